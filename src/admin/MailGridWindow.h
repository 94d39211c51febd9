#pragma once

#include "core/Language.h"
#include "ui/GridModel.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

class QAction;
class QMdiSubWindow;
class QMenu;

namespace zat::ui {
class GroupedGrid;
}

// What the mail window and the audit window share: the mail grid with its icons, the column
// menu (sorting, grouping, the group box), the row menu, the caption table and the hand-back
// of the main window's mail poll on deactivation and closing.
namespace zat::admin {

// The icons of the mail grid by their number in the image list.
QIcon ilsIcon(int number);
// A column of the mail grid.
ui::GridColumn mailColumn(const char* key, const QString& header, int width, bool visible,
                          ui::GridSortType sort = ui::GridSortType::Text);

class MailGridWindow : public QWidget {
    Q_OBJECT
public:
    QString GetCaption(int entry) const;
    ui::GroupedGrid* grdOutlook() const { return m_grid; }
    QMenu* mnuContext() const { return m_mnuContext; }
    QMenu* mnuMailContext() const { return m_mnuMailContext; }
    // Item n of the column menu (0 ascending, 1 descending, 2 separator, 3 group, 4 group box)
    // and of the row menu (0 read, 1 unread, 2 delete).
    QAction* mnuContextItem(int n) const;
    QAction* mnuMailContextItem(int n) const;
    // The column the column menu was opened on (-1: none).
    int menuColumn() const { return m_menuColumn; }

    // What a header click does: sorts by the column, toggling the direction.
    void SortByColumn(int col);
    // What a right click on a header does, with the menu shown at `pos` (not shown when null).
    void ShowColumnMenu(int col, const QPoint* pos);
    // The sort order the column was last given: 0 none, 1 ascending, 2 descending.
    int columnSortOrder(int col) const;
    // Runs the deactivation: the main window's mail poll runs from now on.
    void Deactivate();
    void setSubWindow(QMdiSubWindow* sub);

protected:
    MailGridWindow(const QString& name, QWidget* parent);
    // Loads the caption table and puts its texts on the menus and the group-box hint.
    void loadCaptions();
    void setLoading(bool on) { m_loading = on; }
    bool loading() const { return m_loading; }
    // The grid's icon columns take the icons named by their cell text; `name` names the
    // header-less column where a grouping is shown.
    void setIconColumn(int col, const QString& name);
    // The lead text of every error message of the window.
    QString errorLead() const { return GetCaption(16); }
    void showError(const QString& text) const;
    // The width of a "dd/mm/yy hh:mm" column: the design's 96 pixels unless bold text needs more.
    int dateColumnWidth() const;
    // Puts the rows back in the order last chosen after rows were added; false when the rows
    // were never sorted.
    bool reapplySort();
    bool sortedOnce() const { return m_lastSortColumn >= 0; }

    // A right-button release on a data row (after the selection moved to it).
    virtual void rowMenuRequested(int row, const QPoint& globalPos);
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sortAction(int item);
    void groupAction();
    void groupBoxAction();
    void applySort(int col, Qt::SortOrder order);
    void callMainWindow(const char* method) const;
    void openColumnMenuAtCurrent();

    QString m_name;
    CaptionTable m_captions;
    ui::GroupedGrid* m_grid;
    QMenu* m_mnuContext;
    QMenu* m_mnuMailContext;
    int m_menuColumn = -1;
    bool m_loading = false;
    QHash<int, int> m_sortOrder; // column -> 1 ascending, 2 descending
    int m_lastSortColumn = -1;
    Qt::SortOrder m_lastSortOrder = Qt::AscendingOrder;
};

} // namespace zat::admin
