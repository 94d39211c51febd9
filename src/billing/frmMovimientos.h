#pragma once

#include "billing/Anuladores.h"
#include "billing/MovimientoDocument.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QComboBox;

namespace zat::ui {
class DataCombo;
class ExplorerBar;
class ExplorerBarSection;
class Grid;
} // namespace zat::ui

// "Gastos y Adelantos": the expenses paid for clients and the advances received from them,
// listed under a filter, entered, modified while not billed and voided. A view over
// MovimientoDocument.
namespace zat::billing {

class ClienteCombo;

class frmMovimientos : public QWidget {
    Q_OBJECT
public:
    explicit frmMovimientos(QWidget* parent = nullptr);
    ~frmMovimientos() override;

    // The load event; false when the window cannot work (told).
    bool Load();

    // Actions as the buttons and bar items run them.
    void cmdAplicarFiltro_Click();
    void cmdNuevoGasto_Click();
    void cmdGrabar_Click();
    void cmdModificar_Click();
    void cmdAnular_Click();
    void cmdVolver_Click();
    void cmdCerrar_Click();

    MovimientoDocument& documento() { return *m_doc; }
    const std::vector<Movimiento>& lista() const { return m_lista; }
    // The list row showing the movement, -1 when it is not listed.
    int filaDe(qint32 idMovimiento) const;
    bool marcado(CampoMovimiento campo) const;

    enum Columna {
        colTick,
        colMov,
        colCliente,
        colFecha,
        colConcepto,
        colProveedor,
        colIdTipo,
        colTipo,
        colNroComp,
        colImporte,
        colFactImport,
        colInterno,
        colIdCliente,
        colNotaDeb,
        colFechaAnulada,
        colAnulador,
        colSumaOResta,
        colMoneda,
        colCotizacion,
        colNetoNoGravado,
        colNetoGravado,
        colIva,
        colPercepIva,
        colPercepIb,
        colIdTipoFactura,
        colCount
    };

    // Filter panel
    QCheckBox* ChkCliente;
    ClienteCombo* itcCliente;
    QCheckBox* Chkfecha;
    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QCheckBox* ChkTotal;
    QLineEdit* txtTotDesde;
    QLineEdit* txtTotHasta;
    ui::Grid* grdTipoComprobantes;
    QCheckBox* chkNotaDebito;
    QLineEdit* txtNotaDebito;
    QPushButton* cmdAplicarFiltro;
    // List and edit panel
    ui::Grid* grdDocumentos;
    QLabel* lblIdMovimiento;
    QDateEdit* DTFecha;
    ui::DataCombo* cmbtipoComprobante;
    ui::DataCombo* cmbTipoFactura;
    ClienteCombo* cmbCliente;
    ui::DataCombo* cmbProveedor;
    QLabel* lblTitAnulada;
    QLabel* lblAnulador;
    QLabel* lblFechaAnulado;
    QDateEdit* dtpAnulada;
    QLabel* lblTitNotaDebito;
    QLabel* lblNotaDebito;
    QLineEdit* txtNumeroComprobante;
    QLineEdit* txtInterno;
    QLineEdit* txtFacturaImportacion;
    QPlainTextEdit* txtConcepto;
    ui::DataCombo* cmbMoneda;
    QLineEdit* txtCotDolar;
    QGroupBox* fraImportes;
    QLineEdit* txtImporte;
    QLineEdit* txtImpNetoGravado;
    QLineEdit* txtImpNetoNoGravado;
    QLineEdit* txtImpIVA;
    QLineEdit* txtImpPercepIVA;
    QLineEdit* txtImpPercepIB;
    QLabel* lblModificacion;
    QComboBox* cmbImpresora;
    QPushButton* cmdImprimir;
    QPushButton* cmdVolver;
    QPushButton* cmdAnular;
    QPushButton* cmdModificar;
    QPushButton* cmdGrabar;
    ui::ExplorerBar* barraFiltros;
    ui::ExplorerBar* barraGastos;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    bool cargarListas();
    void llenarCombo(ui::DataCombo* combo, const std::vector<OpcionFactura>& rows);
    void renderLista();
    void renderDatos();
    void resetBotones();
    void pintarMarcas(const std::set<CampoMovimiento>& mal);
    void tomarEntrada();
    void elegirFila(int row);
    void seleccionarMovimiento(qint32 id);
    // After a committed save or void: `aviso` is the document's notice, `tipo` names the type.
    void mostrarGrabado(const QString& aviso, const QString& tipo);
    bool aplicarFiltro(const FiltroMovimientos& f, QString& error);
    QString nombreTipo(qint32 idTipo) const;
    int sumaOResta(qint32 idTipo) const;
    bool leerFiltro(FiltroMovimientos& f);
    QWidget* campo(CampoMovimiento c) const;

    std::unique_ptr<MovimientoDocument> m_doc;
    std::vector<TipoMovimiento> m_tipos;
    std::vector<bool> m_tipoMarcado;
    std::vector<Movimiento> m_lista;
    std::set<CampoMovimiento> m_marcas;
    qint32 m_primeraMoneda = 0;
    bool m_rendering = false;
    ui::ExplorerBarSection* m_secGastos = nullptr;
    ui::ExplorerBarSection* m_secEdicion = nullptr;
    // Voiders' names, each read once while the window is open, not at every list.
    std::optional<Anuladores> m_anuladores;
};

void registerFrmMovimientos();

} // namespace zat::billing
