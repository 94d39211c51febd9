#pragma once

#include "pjf/PjfDocument.h"

#include <QColor>
#include <QDialog>
#include <QVariantMap>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zat::ui {
class ExplorerBar;
class Grid;
} // namespace zat::ui

// The PJF entry form: one PJF with its basic data, activities, communications, documents,
// addresses, billing terms, mail routing and the detail sections (employee data and photos,
// family members, states, training, inter-relations), saved in one transaction. The form is a view
// over a PjfDocument: every take, removal and tick changes the document's records, the grids
// are drawn from them, and the save reads the records (docs/window-pattern.md).
//
// The opener calls, before showing it modally:
//   SetIDPjf(id, name, relation type id, relation name, activity text)  (id 0 for a new PJF)
//   SetTipoFunc(mode, function type)  mode 0 new, 1 modification, 2 deletion, 3 consultation
//   SetEsteticaForm(background, text colour, base colour, mandatory colour)  (BGR values)
// Through the window registry the same values travel as the arguments "IdPjf", "Nombre",
// "IdRelacion", "Relacion", "Actividad", "Modo", "TipoFunc", "ColorFondo", "ColorTexto",
// "ColorBase" and "ColorObligatorio"; see openFrmIngresoPJF().
// The form opens, through the same registry, the table editor "frmABM" (arguments "Tabla",
// "Filtro", "Ancho", "Alto") and the places editor "frmABMPaisProvLoc"; while no subsystem has
// registered them their buttons say so.
namespace zat::pjf {

class frmIngresoPJFCorreo;
class frmIngresoPJFDetalle;

class frmIngresoPJF : public QDialog {
    Q_OBJECT
public:
    explicit frmIngresoPJF(QWidget* parent = nullptr);
    ~frmIngresoPJF() override;

    void SetIDPjf(qint32 idPjf, const QString& nombre, qint32 idRelacion, const QString& relacion,
                  const QString& actividad);
    void SetTipoFunc(qint16 mode, qint16 funcType);
    void SetEsteticaForm(qint32 background, qint32 textColour, qint32 baseColour, qint32 mandatoryColour);

    // Fills the window (done on first show).
    void loadWindow();

    // The toolbar's actions.
    void grabar();
    void cancelar();
    bool ValidateData();

    bool modified() const { return m_modified; }
    qint16 mode() const { return m_mode; }
    qint32 savedId() const { return m_savedId; }
    ui::ExplorerBar* explorerBar() const { return m_bar; }
    frmIngresoPJFCorreo* correo() const { return m_correo; }
    frmIngresoPJFDetalle* detalle() const { return m_detalle; }
    // True when the row's first cell is drawn in the base colour.
    bool isPreferred(ui::Grid* grid, int row) const;

    PjfDocument& document() { return m_doc; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPanels();
    QWidget* buildDatosBasicos();
    void installDatosBasicosKeys();
    QWidget* buildDireccion();
    void buildExplorerBar();
    void resetPanels();
    void fillCombos();
    void loadPjf();
    void expandDatosBasicos();
    void expandSection(const QString& key);
    // Shows the document's lists again.
    void renderAll();
    void renderActividades();
    void renderContactos();
    void renderDocumentos();
    void renderDirecciones();
    // After a failed validation: its message, then the section and input it names.
    void showMissing(const PjfMissing& missing);
    void focusMissing(const PjfMissing& missing);
    void fitToScreen();
    QString titleText() const;

    // Grids
    void wireListGrid(ui::Grid* grid, void (frmIngresoPJF::*show)(int), const QList<QWidget*>& boxes,
                      QPushButton* remove);
    void setPreferred(ui::Grid* grid, int row, bool preferred);
    void makeOnlyPreferred(ui::Grid* grid, int row);

    void takeContacto(bool fromObservations, bool fromButton);
    void removeContacto();
    void showContacto(int row);
    void takeDocumento(bool fromButton);
    void removeDocumento();
    void showDocumento(int row);
    void showTipoDocumento();
    void addActividad();
    void removeActividad();
    void direccionEnter(int box);
    void takeDireccion();
    void removeDireccion();
    void showDireccion(int row);
    void paisChosen();
    void provinciaChosen();
    void openEditor(int index);
    DireccionPjf direccionFromInputs() const;

    void markModified()
    {
        if (!m_loading)
            m_modified = true;
    }

    // Window state
    qint16 m_mode = 0;
    qint16 m_funcType = 0;
    qint32 m_idPjf = 0;
    QString m_nombre;
    qint32 m_idRelacion = 0;
    QString m_relacion;
    QString m_actividad;
    QColor m_back, m_text, m_base, m_mandatory;
    bool m_modified = false;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_asking = false; // the cancel question is up
    qint32 m_savedId = 0;
    PjfDocument m_doc;

    // Controls
    QAction* m_actGrabar = nullptr;
    QAction* m_actCancelar = nullptr;
    QAction* m_actMuestras = nullptr;
    ui::ExplorerBar* m_bar = nullptr;
    QLineEdit* m_txtId0 = nullptr;
    QLineEdit* m_txtId1 = nullptr;
    QComboBox* m_cmbActividad = nullptr;
    QListWidget* m_lstActividad = nullptr;
    ui::Grid* m_grdContactos = nullptr;
    QComboBox* m_cmbContactos = nullptr;
    QLineEdit* m_txtContactos0 = nullptr;
    QPlainTextEdit* m_txtContactos1 = nullptr;
    QPushButton* m_cmdRemCont = nullptr;
    ui::Grid* m_grdDocumento = nullptr;
    QComboBox* m_cmbDocumento = nullptr;
    QLabel* m_lblDescDocumento = nullptr;
    QLineEdit* m_txtDocumento = nullptr;
    QPushButton* m_cmdRemDoc = nullptr;
    QComboBox* m_cmbPerfil = nullptr;
    QLineEdit* m_txtUsuario = nullptr;
    QCheckBox* m_chkAcceso = nullptr;
    ui::Grid* m_grdDireccion = nullptr;
    QComboBox* m_cmbDirecciones = nullptr;
    QComboBox* m_cmbPais = nullptr;
    QComboBox* m_cmbProvincia = nullptr;
    QComboBox* m_cmbLocalidad = nullptr;
    QList<QWidget*> m_txtDireccion;   // 0..8
    QList<QCheckBox*> m_chkDireccion; // Sector, Oficina, Destinatario (6, 7, 8)
    QPushButton* m_cmdRemDir = nullptr;
    frmIngresoPJFCorreo* m_correo = nullptr;
    frmIngresoPJFDetalle* m_detalle = nullptr;
    QList<QWidget*> m_mandatoryFrames;
};

// Opens the form modally from the window registry's arguments (see above) and answers the
// dialog's result.
int openFrmIngresoPJF(const QVariantMap& arguments);
// Registers "frmIngresoPJF" with the window registry.
void registerFrmIngresoPJF();

} // namespace zat::pjf
