#pragma once

#include <functional>

#include <QFont>
#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "dataaccess/Fwd.h"

class QComboBox;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace zat::ui {
class DataCombo;
class ExplorerBarItem;
class ExplorerBarSection;
class Grid;
} // namespace zat::ui

// Routines many windows share: lists and grids filled from SQL, bar colours, the standard look
// and placement of windows.
namespace zat {

// The frame that hosts the child windows, once the main window exists.
void setMdiArea(QMdiArea* area);
QMdiArea* mdiArea();

// Puts a new window in the frame (deleted when closed; stand-alone without a frame) and runs its
// load. A window whose load fails is closed and `loaded` is false; `frame` is its frame child.
struct FrameChild {
    QMdiSubWindow* frame = nullptr;
    bool loaded = false;
};
FrameChild openInFrame(QWidget* window, const std::function<bool()>& load);

// ---- lists

// Fills the list from the statement on the connection (the program's main one by default).
// Failures show "Error cargando datos del combo ..." and leave the list as it was.
void CargarComboFK(ui::DataCombo* combo, const QString& sql);
void CargarComboFK(ui::DataCombo* combo, const QString& sql, const QSqlDatabase& db);

// The search criteria, with the user's saved choice for this list selected.
void CargarCriteriosBusqueda(QComboBox* list, const QString& windowName);

// ---- grids and bars

// One row whose cell n+1 holds the trimmed field n, for n in 0..columns.size()-1.
void AgregarFilaGrilla(ui::Grid* grid, belvar::clsRecordset& rs, const QStringList& columns);
// Empties the grid to its header row and adds every record as one row.
void CargarGrillaDesdeRecordset(belvar::clsRecordset& rs, ui::Grid* grid);
// Sorts by the column, alternating the direction through the mark kept in its tag.
void OrdenarGrillaPorColumna(ui::Grid* grid, int col);
// The shared colours of explorer-bar groups and items (colour in blue-green-red).
void ColorearBarra(ui::ExplorerBarSection* group, bool useColour, quint32 bgrColour);
void ColorearItemBarra(ui::ExplorerBarItem* item);

// ---- windows

// Centres the window: a child of the main frame in the frame's client area, any other window
// in the desktop's work area.
void CentrarForm(QWidget* window);
// The standard look of the window's labels, text boxes, buttons, check boxes and frames.
void AplicarFormatoForm(QWidget* window);
void AplicarFormatoForm(QWidget* window, const QFont& font);
// Scales a window designed for 1024 x 768 to the present screen, then shows it.
void AdaptarTamanio(QWidget* window);
void AdaptarTamanio(QWidget* window, const QSize& screenPixels);

} // namespace zat
