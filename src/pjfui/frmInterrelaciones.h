#pragma once

#include "pjf/basInterrelaciones.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;

namespace zat::ui {
class Grid;
}

// "Edición de Interrelaciones": the inter-relation type pairs, added, renamed and deleted. The
// grid is a view over `pares()`; only the pending row (yellow when added, red when edited)
// takes typing, and its cells are written into the pending pair.
namespace zat::pjf {

class frmInterrelaciones : public QDialog {
    Q_OBJECT
public:
    // Refused: an add the server refused or that failed; its yellow row stays to be mended
    // ("+" takes it up again) while "+" and "-" work and the confirm button is hidden.
    enum class Mode { None, Adding, Editing, Refused };

    explicit frmInterrelaciones(QWidget* parent = nullptr);

    void reload();
    void add();         // "+"
    void edit(int row); // the gesture on a data row (0-based)
    void confirm();     // cmdConfirmarAlta
    void cancel();      // cmdCancelar
    void remove();      // "-" on the selected row

    Mode mode() const { return m_mode; }
    const std::vector<ParInterRelacion>& pares() const { return m_pares; }
    // The pair being added or edited; nullptr without one.
    ParInterRelacion* pending();
    ui::Grid* grid() const { return m_grid; }

private:
    void render();
    void setPendingUi(bool on);
    void cellEdited(int row, int col);

    std::vector<ParInterRelacion> m_pares;
    Mode m_mode = Mode::None;
    int m_pendingIndex = -1;
    bool m_rendering = false;
    ui::Grid* m_grid;
    QPushButton* m_cmdConfirmarAlta;
    QPushButton* m_cmdCancelar;
    QPushButton* m_cmdAdd;
    QPushButton* m_cmdBorra;
    QLabel* m_lblEdicion;
};

} // namespace zat::pjf
