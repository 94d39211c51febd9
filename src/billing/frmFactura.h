#pragma once

#include "billing/Anuladores.h"
#include "billing/FacturaDocument.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QKeyEvent;
class QResizeEvent;
class QShortcut;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zat::ui {
class ExplorerBar;
class ExplorerBarSection;
class Grid;
} // namespace zat::ui

namespace zat::billing {

class ClienteCombo;

// "Facturas": lists the company's vouchers under a filter and edits, saves, voids and prints
// the one chosen. A view over FacturaDocument: every change goes to the document first and
// the controls are drawn again from it.
class frmFactura : public QWidget {
    Q_OBJECT
public:
    explicit frmFactura(QWidget* parent = nullptr);
    ~frmFactura() override;

    // Builds the controls, fills the lists and applies the filter; false when it cannot work.
    bool Load();

    // The actions, also for tests.
    bool cmdAplicarFiltro_Click();
    void grdDocumentos_Elegir(int row);
    void cmdNuevo_Click();
    // "+" and "-": the voucher list 10 % taller or shorter, within its bounds.
    void zoom(bool mas);
    void cmdVolver_Click();
    void cmdListaArticulosOK_Click();
    void cmdRemoveArticulo_Click();
    void cmdModificar_Click();
    void cmdGrabar_Click();
    void cmdAnular_Click();
    void cmdImprimir_Click();
    void cmdPreview_Click();
    void cmdPrintRemitos_Click();

    const FacturaDocument& documento() const { return m_doc; }
    // Grid row of the voucher in the list, -1 when it is not listed.
    int filaDeFactura(qint32 idFactura) const;

    ui::ExplorerBar* barraOpciones = nullptr;
    ui::ExplorerBar* barraGrilla = nullptr;
    QCheckBox* ChkCliente = nullptr;
    ClienteCombo* itcCliente = nullptr;
    QCheckBox* ChkFechaImpresion = nullptr;
    QDateEdit* dtpDesde = nullptr;
    QDateEdit* dtpHasta = nullptr;
    QCheckBox* ChkTotal = nullptr;
    QLineEdit* txtTotDesde = nullptr;
    QLineEdit* txtTotHasta = nullptr;
    QPushButton* cmdAplicarFiltro = nullptr;
    QPushButton* cmdZoomIn = nullptr;
    QPushButton* cmdZoomout = nullptr;
    // Hidden and ticked: every voucher type is listed.
    QCheckBox* chkFacturas = nullptr;
    QCheckBox* chkND = nullptr;
    QCheckBox* chkNC = nullptr;
    QCheckBox* chKRecibo = nullptr;
    ui::Grid* grdDocumentos = nullptr;
    QComboBox* cmbtipoComprobante = nullptr;
    QComboBox* cmbTipoFactura = nullptr;
    QComboBox* cmbMoneda = nullptr;
    QLineEdit* txtNroFacturaExt = nullptr;
    QDateTimeEdit* DTFechaImpresa = nullptr;
    QLabel* lblIdFactura = nullptr;
    QLineEdit* txtOperador = nullptr;
    QLineEdit* dtpAnulada = nullptr;
    QLabel* lblTitAnulada = nullptr;
    QLabel* lblAnulador = nullptr;
    QTabWidget* STab = nullptr;
    ClienteCombo* cmbCliente = nullptr;
    QLabel* lblDireccion = nullptr;
    QLabel* lblCliNro = nullptr;
    QLabel* lblCUIT = nullptr;
    QLabel* lblCondIva = nullptr;
    QLabel* lblCondVenta = nullptr;
    QComboBox* cmbVendedores = nullptr;
    QLineEdit* txtDescuento = nullptr;
    QLineEdit* txtCotizacionDolar = nullptr;
    QDateEdit* dtVencimiento = nullptr;
    QLabel* lblVencimientoDias = nullptr;
    QComboBox* cmbEntregaDireccion = nullptr;
    QPlainTextEdit* txtEntregaDireccion = nullptr;
    QComboBox* cmbEntregaTelefono = nullptr;
    QLineEdit* txtEntregaZona = nullptr;
    QLineEdit* txtEntregaOrden = nullptr;
    QLineEdit* txtEntregaTelefonos = nullptr;
    QLineEdit* txtEntregaRemito = nullptr;
    QCheckBox* chkSinIncluir = nullptr;
    QPushButton* cmdPrintRemitos = nullptr;
    ui::Grid* grdDetalleDocumento = nullptr;
    QPushButton* cmdAddArticulo = nullptr;
    QPushButton* cmdRemoveArticulo = nullptr;
    QWidget* picListaArticulos = nullptr;
    ui::Grid* grdListaArticulos = nullptr;
    QPushButton* cmdListaArticulosOK = nullptr;
    QPushButton* cmdListaArticulosSalir = nullptr;
    QPlainTextEdit* txtObservaciones = nullptr;
    QLabel* lblModificacion = nullptr;
    ui::Grid* grdTotales = nullptr;
    QPushButton* cmdVolver = nullptr;
    QPushButton* cmdAnular = nullptr;
    QPushButton* cmdModificar = nullptr;
    QPushButton* cmdGrabar = nullptr;
    QComboBox* cmbImpresora = nullptr;
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdImprimir = nullptr;

    // Whether an edit in progress may be dropped: asks when it holds something of the person's.
    bool descartarEdicion();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void configurarGrillas();
    void cmbtipoComprobante_Click();
    void cmbCliente_Click();
    void limpiar();
    void renderCabecera();
    void renderLineas();
    // The widget that shows a field the checks mark, and the red paint of the marked ones.
    QWidget* campo(CampoFactura c) const;
    void pintarMarcas();
    void mostrarPrimeraMarca();
    void renderArticulos();
    void renderTotales();
    void render();
    void leerCabecera();
    void setBotones();
    // The list and the voucher read again; `trasGrabar` after a committed change.
    void recargarYMostrar(qint32 idFactura, bool trasGrabar = false);
    bool aplicarFiltro(QString& err);
    void lineaEditada(int row, int col);
    void articuloMarcado(int row);
    bool imprimirReporte(const QString& clave, int copias);
    std::optional<int> copias(const QString& clave);
    bool hayImpresora();
    void error(const QString& text);
    // A failed client-terms or article-list read, under its own title.
    void errorCertificado(const belvar::Status& s);
    // The print date in its box; invalid when blank.
    QDateTime fechaImpresaElegida() const;
    void cargarEntrega(qint32 idCliente);
    void cmbEntregaDireccion_Click();
    void cmbEntregaTelefono_Click();
    void ocultarArticulos();
    void abrirEdicion();
    // The list's height while the edit panel is closed: the room the window has.
    int altoListaCompleta() const;
    // Gives each field's Alt letter on a tab of STab a way to reach it from the other tabs.
    void atajosDePestanas();
    // Redraws a grid's rows keeping its current cell.
    void conCeldaActual(ui::Grid* grid, const std::function<void()>& redibujar);

    FacturaDocument m_doc;
    std::vector<OpcionEntrega> m_direcciones;
    std::vector<OpcionEntrega> m_telefonos;
    bool m_cargando = false;
    bool m_dibujando = false;
    bool m_filaElegida = false;
    qint32 m_idActual = 0;
    QLabel* m_lblFechaAnulado = nullptr;
    ui::ExplorerBarSection* m_secDocumentos = nullptr;
    ui::ExplorerBarSection* m_secEdicion = nullptr;
    std::vector<std::pair<QShortcut*, QWidget*>> m_atajos; // shortcut, the tab page of its field
    // Voiders' names, each read once while the window is open, not at every list.
    std::optional<Anuladores> m_anuladores;
};

// Registers "frmFactura" with the window registry: a maximised child of the main frame.
void registerFrmFactura();

} // namespace zat::billing
