#pragma once

#include "pjf/PjfDocument.h"

#include <QColor>
#include <QObject>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zat::ui {
class Grid;
}

// The entry form's detail sections: employee data with photos, family members, states,
// training and inter-relations. Each panel is a view over the document's lists: a take or a
// removal changes the record, then the grid is drawn again.
namespace zat::pjf {

class frmIngresoPJFCorreo;

// A code list of the shared tables, read once; a list that cannot be read is said so.
const LookupList& SharedCodeList(int kind, const QString& filter, const QString& failure);

class frmIngresoPJFDetalle : public QObject {
    Q_OBJECT
public:
    struct Host {
        QWidget* window = nullptr; // parent of the panels and of the dialogs they open
        PjfDocument* document = nullptr;
        frmIngresoPJFCorreo* correo = nullptr; // the mail routing told of inter-relation rows
        std::function<bool()> loading;
        std::function<void()> markModified;
        std::function<void(int)> openEditor; // the form's table-editor buttons, by index
        std::function<QString()> title;
    };

    explicit frmIngresoPJFDetalle(Host host);

    // The panel of a section key ("secEBar_Empleado" ...); nullptr for other keys.
    QWidget* panel(const QString& key);
    // The input that takes the focus when the section opens.
    QWidget* firstInput(const QString& key) const;
    // Opening and another entry: combos filled, inputs cleared; a new employee takes the inputs.
    void reset(qint32 idRelacion, const QColor& background, const QColor& text, const QColor& base);
    // Draws the document's lists and the employee record.
    void render();
    // After a failed training check: the row shown and the progress box or the update date focused.
    void focusCapacitacion(int row, bool fechas);

    // ---- actions, as the buttons and Enter run them
    void addFoto();
    void removeFoto();
    void showFoto(int index);
    void takeFamiliar(bool fromButton);
    void removeFamiliar();
    void showFamiliar(int row);
    void estadoChosen();
    void takeEstado();
    void clearEstadoInputs();
    void removeEstado();
    void showEstado(int row);
    void takeCapacitacion(bool fromButton);
    void removeCapacitacion();
    void showCapacitacion(int row);
    void cursoTipoChosen();
    void interChosen();
    void searchInter();
    void takeInter(bool fromButton);
    void clearInterInputs();
    void removeInter();
    void showInter(int row);
    void openInterrelaciones();

    // ---- controls, for the form and its tests
    QComboBox* cmbEstCivil = nullptr;
    QDateEdit* dtFecNacEmp = nullptr;
    QComboBox* cmbSexoEmp = nullptr;
    QDateEdit* dtFecIngEmp = nullptr;
    QComboBox* cmbDepartamento = nullptr;
    QListWidget* lstFotos = nullptr;
    QComboBox* cmbTipoFoto = nullptr;
    QLabel* imgFoto = nullptr;
    QLabel* stFoto = nullptr;
    ui::Grid* grdFam = nullptr;
    QComboBox* cmbFam = nullptr;
    QComboBox* cmbPaisFam = nullptr;
    QComboBox* cmbSexoFam = nullptr;
    QLineEdit* txtFam0 = nullptr;
    QLineEdit* txtFam1 = nullptr;
    QDateEdit* dtFechaNacFam = nullptr;
    QPushButton* cmdRemFam = nullptr;
    ui::Grid* grdEstado = nullptr;
    QComboBox* cmbEst = nullptr;
    QLineEdit* txtEst0 = nullptr; // observations
    QLineEdit* txtEst1 = nullptr; // description of the state type
    QPushButton* cmdRemEst = nullptr;
    ui::Grid* grdCap = nullptr;
    QDateEdit* dtCapAct = nullptr;
    QDateEdit* dtCapInicio = nullptr;
    QComboBox* cmbCapTipoCurso = nullptr;
    QComboBox* cmbCapCurso = nullptr;
    QLineEdit* txtCap0 = nullptr; // progress
    QComboBox* cmbCapAvance = nullptr;
    QLineEdit* txtCap1 = nullptr; // observations
    ui::Grid* grdInter = nullptr;
    QComboBox* cmbInter = nullptr;
    QLineEdit* txtInter0 = nullptr; // the other PJF
    QLineEdit* txtInter1 = nullptr; // the inverse type
    QLineEdit* txtInter2 = nullptr; // observations
    QPushButton* cmdSearchInter = nullptr;
    QCheckBox* chkComparteCorreo = nullptr;
    QPushButton* cmdRemInter = nullptr;

    qint32 otroIdPjf() const { return m_otroId; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEmpleado();
    QWidget* buildFamiliares();
    QWidget* buildEstados();
    QWidget* buildCapacitacion();
    QWidget* buildInterRelaciones();
    void renderEmpleado();
    void renderFotos();
    void renderFamiliares();
    void renderEstados();
    void renderCapacitaciones();
    void renderInterRelaciones();
    void fillCombos();
    void fillTiposInterRelacion();
    void empleadoFromInputs();
    void estadoInputsChanged();
    void mark()
    {
        if (m_host.markModified)
            m_host.markModified();
    }
    bool loading() const { return m_rendering || (m_host.loading && m_host.loading()); }

    Host m_host;
    PjfDocument& m_doc;
    qint32 m_idRelacion = 0;
    QColor m_background, m_text, m_base;
    qint32 m_otroId = 0;
    qint16 m_inversoId = 0;
    bool m_rendering = false;
    std::vector<TipoItem> m_tiposEstado;
};

} // namespace zat::pjf
