#pragma once

#include "admin/basABM.h"

#include <QDialog>
#include <QVariantMap>

class QPushButton;

namespace zat::ui {
class Grid;
} // namespace zat::ui

// The generic code-table editor: one table shown after its fixed configuration in an editable
// grid (`Grilla`) beside the rows as loaded (`Grilla2`, hidden); "Aceptar" writes the
// differences in one transaction and records one audit event.
namespace zat::admin {

class frmABMs : public QDialog {
    Q_OBJECT
public:
    explicit frmABMs(QWidget* parent = nullptr);

    // Builds the window for the table; false, after a message, for a name without a
    // configuration or a table that cannot be read. Left and top in twips.
    bool AbrirABM(const QString& table, const QString& caption, int left, int top);

    // The buttons' actions.
    void agregar();
    void quitar();
    // Answers whether the save was written.
    bool grabar();

    ui::Grid* grilla() const { return m_grilla; }
    const AbmConfig& config() const { return m_config; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ConfigurarABM();
    bool lastRowIsBlank() const;
    QList<QStringList> editedRows() const;
    void appendRow(ui::Grid* grid, const QStringList& cells);

    AbmConfig m_config;
    AbmTable m_loaded;
    ui::Grid* m_grilla;
    ui::Grid* m_grilla2;
    QPushButton* m_cmdAdd;
    QPushButton* m_cmdRemove;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdRem;
    bool m_filling = false;
};

// Opens the editor modally from the registry's arguments: "tabla"/"Tabla", "titulo"/"Filtro"
// (the caption), "ancho"/"Ancho" (left) and "alto"/"Alto" (top), in twips.
void openFrmABMs(const QVariantMap& arguments);

} // namespace zat::admin

namespace zat::admin {
// Registers the table editor (as "frmABMs" and "frmABM") and the places editor.
void registerABMWindows();
} // namespace zat::admin
