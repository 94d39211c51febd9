#pragma once

#include "core/Language.h"
#include "pjf/PjfRecords.h"
#include "pjfui/PjfBrowserData.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace zat::ui {
class ExplorerBar;
class ExplorerBarItem;
class Grid;
} // namespace zat::ui

namespace zat::pjf {

// The PJF browser: the register over VW_PJF, the details of the selected PJF, new, modify and
// delete, exports, and the selected PJF's access to the system.
class frmPjf : public QWidget {
    Q_OBJECT
public:
    explicit frmPjf(QWidget* parent = nullptr);
    ~frmPjf() override;

    void SetInputParametros(qint32 tipoRelacion, qint16 aplicaConsultas, const QString& internalName);
    void SetInputColorBase(const QColor& base, const QColor& preferido);
    qint32 GetMandatoryTipoRelacion() const { return m_tipoRelacion; }
    qint16 GetMandatoryAplicaConsultas() const { return m_aplicaConsultas; }
    QString GetInternalName() const { return m_internalName; }

    // Builds the window and runs the first query; false when its language file is missing.
    bool Load();
    QString GetCaption(int entry) const;

    // Actions, as the controls run them.
    bool EjecutarConsulta();
    void SeleccionarFila(int row);
    void ItemClick(const QString& key);
    void NuevoPJF(qint32 tipoRelacion);
    void ModificarPJF();
    void BorrarPJF();
    void ImprimirGrilla();
    void ImprimirFicha();
    void cmdSetUsr_Click();
    void cmdRevoke_Click(qint16 temporal);
    void cmdBlankPass_Click();
    void cmdPerfilUsuario_Click();
    void cmdGuardaConfiguracion_Click();
    void cmdGuardaFiltrosCol_Click();

    // The selected PJF (0 / "" when none).
    qint32 selectedId() const { return m_idPjf; }
    QString selectedName() const { return m_nombre; }
    int userMode() const { return m_userMode; }
    const QList<ColumnaGrilla>& columnas() const { return m_columnas; }
    QWidget* visiblePanel() const;
    // Unloads the window when another child of the frame becomes active.
    void watchActivation();

    // Controls, by the names the program gives them.
    ui::ExplorerBar* vEBarMain = nullptr;
    ui::Grid* grdData = nullptr;
    QLabel* stEstadoFilas = nullptr; // panel 1
    QLabel* stEstadoTexto = nullptr; // panel 2
    QComboBox* cmbBusquedaCols = nullptr;
    QComboBox* cmbBusquedaCriterio = nullptr;
    QLineEdit* txtDatoBusqueda = nullptr;
    QPushButton* cmdExecuteQuery = nullptr;
    QPushButton* cmdGuardaConfiguracion = nullptr;
    QList<QCheckBox*> chkCols; // one per non-technical column, in column order
    QCheckBox* chkAll = nullptr;
    QComboBox* cmbOrderBy = nullptr;
    QPushButton* cmdGuardaFiltrosCol = nullptr;

    QStackedWidget* panels = nullptr;
    QWidget* fraData = nullptr;
    ui::ExplorerBar* vEBarDatosPersonales = nullptr;
    QLabel* picDirecciones = nullptr;
    ui::ExplorerBar* vEBarContactos = nullptr;
    ui::Grid* grdContactos = nullptr;
    ui::Grid* grdDocumentos = nullptr;
    ui::ExplorerBar* vEBarEstadoCli = nullptr;
    ui::Grid* grdEstadoCli = nullptr;
    ui::ExplorerBar* vEBarCondiciones = nullptr;
    QLabel* lblCondifionIVA = nullptr;
    QLabel* lblCUIT = nullptr;
    QWidget* fraFamiliares = nullptr;
    ui::Grid* grdFamiliares = nullptr;
    QWidget* fraCapacitacion = nullptr;
    ui::Grid* grdCapacitacion = nullptr;
    QWidget* fraEmpleado = nullptr;
    ui::Grid* grdEmpleados = nullptr;
    QComboBox* cmbFotos = nullptr;
    QLabel* picFoto = nullptr;
    QLabel* stFoto = nullptr;
    QWidget* fraInter = nullptr;
    ui::Grid* grdInter = nullptr;
    QWidget* fraActividad = nullptr;
    ui::Grid* grdActividad = nullptr;
    QWidget* fraPerfilUsr = nullptr;
    QLabel* lblUsername = nullptr;
    ui::Grid* itPerfiles = nullptr;
    QPushButton* cmdSetUsr = nullptr;
    QPushButton* cmdRevoke = nullptr;
    QPushButton* cmdSuspend = nullptr;
    QPushButton* cmdBlankPass = nullptr;
    QPushButton* cmdPerfilUsuario = nullptr;

    // The detail lists of the selected PJF.
    PjfHandOver detalles;
    std::vector<PerfilPjf> perfiles;

private:
    void habilitarModificacion(bool hayPjf);
    void buildControls();
    QWidget* buildPanel(const QString& name, QWidget* body);
    void RefreshBarraMenu();
    void cargarTablas();
    void aplicarConfiguracion();
    void limpiarDetalles();
    void vaciarPaneles();
    bool GetDatosAdic();
    void refrescarPaneles();
    void mostrarDireccion(int index);
    void mostrarFoto(int index);
    void cargarPerfilUsuario();
    bool filaSeleccionada(bool warn);
    void mostrarPanel(QWidget* panel);
    // A bar of the personal data panel as high and as wide as what it holds.
    void ajustarBarra(ui::ExplorerBar* bar);
    QSize contenidoBarra(ui::ExplorerBar* bar);
    void criterioCambiado();
    void mostrarBusqueda(const CriterioBusqueda& c, const QString& orden);
    void showError(const QString& text);
    void seguro(const std::function<void()>& action);
    void abrirIngreso(qint32 id, const QString& nombre, qint32 rel, const QString& relNombre, qint16 modo,
                      qint16 tipoFunc);
    QMdiSubWindow* subWindow() const;

    QSplitter* m_splitRight = nullptr;
    CaptionTable m_captions;
    QList<ColumnaGrilla> m_columnas;
    qint32 m_tipoRelacion = 0;
    qint16 m_aplicaConsultas = 0;
    QString m_internalName = QStringLiteral("PJF_Full");
    QColor m_colorBase = QColor(0, 128, 128);
    QColor m_colorPreferido = QColor(0, 0, 128);
    bool m_loading = true;

    qint32 m_idPjf = 0;
    QString m_nombre;
    QString m_relNombre;
    qint32 m_relId = 0;
    QString m_actividad;
    int m_userMode = 0;
    bool m_puedeAdministrar = false;
};

// Opens the browser as a child of the main frame (or a top-level window without one) with the
// registry's arguments: tipoRelacion, aplicaConsultas, nombreInterno, colorBase, colorPreferido.
frmPjf* openFrmPjf(const QVariantMap& arguments);
// Registers "frmPjf" with the window registry.
void registerFrmPjf();

} // namespace zat::pjf
