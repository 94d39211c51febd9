#pragma once

#include "ui/GridModel.h"

#include <QStyledItemDelegate>
#include <QTableView>

class QSqlDatabase;

// The grid of the program's windows: a table view over a GridModel. Two kinds exist, as the
// windows expect them: one whose header counts as its row 0 (rows() includes it, data rows are
// 1..rows()-1) and one whose rows are all data rows and keeps its titles apart.
namespace zat::ui {

enum class GridKind { HeaderRow, TitlesApart };

// Paints colours, merged cells and grid lines; edits drop-down cells with a list.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    QColor gridColor = QColor(192, 192, 192);
};

class Grid : public QTableView {
    Q_OBJECT
public:
    // Lays out rows added since the last layout now rather than at the next event loop turn.
    using QTableView::executeDelayedItemsLayout;
    // Whether a cell's editor is open (its value may be being committed right now).
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    explicit Grid(QWidget* parent = nullptr, GridKind kind = GridKind::TitlesApart);

    GridKind kind() const { return m_kind; }
    GridModel* gridModel() const { return m_model; }

    // Columns: visibility, width and kind follow the column description.
    void setColumns(const QList<GridColumn>& columns);
    int addColumn(const GridColumn& column);
    void setColumnVisible(int col, bool visible);
    bool columnVisible(int col) const;
    void setColumnWidthPx(int col, int pixels);
    // Fills a drop-down column's list from a query. Answers false with the message in *error.
    bool setColumnDropDownQuery(int col, const QSqlDatabase& db, const QString& sql, int displayColumn = 0,
                                int valueColumn = 0, QString* error = nullptr);

    // Rows as the window sees them (see the two kinds above).
    int rows() const;
    int dataRowCount() const { return m_model->rows(); }
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    int addItem(const QString& joined) { return toGridRow(m_model->addItem(joined)); }
    int addRow(const QStringList& cells) { return toGridRow(m_model->addRow(cells)); }
    // Empties the grid down to its header row.
    void clearRows() { m_model->clearRows(); }
    void setRedraw(bool on);

    void setDefaultRowHeight(int pixels);
    int selectedRow() const; // grid row of the current row, -1 without one
    void selectRow(int row);

    // Sorting marks the header with the direction.
    void sortByColumnOrder(int col, Qt::SortOrder order);
    void setMergeColumns(int n) { m_model->setMergeColumns(n); }

    // Grid rows to model rows and back (the header-row kind shifts by one).
    int toModelRow(int gridRow) const { return m_kind == GridKind::HeaderRow ? gridRow - 1 : gridRow; }
    int toGridRow(int modelRow) const { return m_kind == GridKind::HeaderRow ? modelRow + 1 : modelRow; }

signals:
    // Rows in grid numbering.
    void rowSelected(int row);
    void cellDoubleClicked(int row, int col);
    void cellRightClicked(int row, int col, const QPoint& globalPos);
    void headerClicked(int col);
    void headerRightClicked(int col, const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_chosenRow = -1;    // model row last told as chosen
    int checkColumn() const; // the first visible tickable column, -1 without one
    void applyColumn(int col);

    GridModel* m_model;
    GridKind m_kind;
};

} // namespace zat::ui
