#include "ui/Grid.h"

#include "ui/RowListModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

namespace zat::ui {

namespace {

const GridModel* gridModelOf(const QModelIndex& index)
{
    return qobject_cast<const GridModel*>(index.model());
}

} // namespace

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool mergedAbove = index.data(GridModel::MergedAboveRole).toBool();
    if (mergedAbove)
        opt.text.clear();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    else
        QStyledItemDelegate::paint(painter, option, index);

    painter->save();
    painter->setPen(gridColor);
    const QRect r = option.rect;
    painter->drawLine(r.topRight(), r.bottomRight());
    if (!index.data(GridModel::MergedBelowRole).toBool())
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const GridModel* m = gridModelOf(index);
    if (!m || m->column(index.column()).kind != GridCellKind::DropDown)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const GridColumn& col = m->column(index.column());
    auto* combo = new QComboBox(parent);
    auto* list = new RowListModel(combo);
    list->setRows(col.dropDownRows);
    if (list->columnCount() > 1) {
        // The list shows every column of the rows, as a small table.
        auto* view = new QTableView(combo);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        combo->setView(view);
    }
    combo->setModel(list);
    if (auto* table = qobject_cast<QTableView*>(combo->view());
        table && col.dropDownHideValue && col.dropDownValueColumn != col.dropDownDisplayColumn)
        table->setColumnHidden(col.dropDownValueColumn, true);
    combo->setModelColumn(col.dropDownDisplayColumn);
    return combo;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    const GridModel* m = gridModelOf(index);
    if (!combo || !m) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const GridColumn& col = m->column(index.column());
    const QString v = index.data(Qt::EditRole).toString();
    for (int i = 0; i < col.dropDownRows.size(); ++i)
        if (col.dropDownRows[i].value(col.dropDownValueColumn) == v) {
            combo->setCurrentIndex(i);
            return;
        }
    combo->setCurrentIndex(-1);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    const GridModel* m = gridModelOf(index);
    if (!combo || !m) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const GridColumn& col = m->column(index.column());
    const int i = combo->currentIndex();
    if (i >= 0 && i < col.dropDownRows.size())
        model->setData(index, col.dropDownRows[i].value(col.dropDownValueColumn), Qt::EditRole);
}

Grid::Grid(QWidget* parent, GridKind kind) : QTableView(parent), m_model(new GridModel(this)), m_kind(kind)
{
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Typing into an editable cell starts its editor with what was typed, and Tab moves on to
    // the window's next control rather than from cell to cell.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights keep very long grids cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Grid::headerClicked);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        emit headerRightClicked(horizontalHeader()->logicalIndexAt(p), horizontalHeader()->mapToGlobal(p));
    });
    // A row counts as chosen when it is both current and selected: the view makes the first row
    // current without selecting it when it takes the focus, which must not pick a row the grid
    // does not show as chosen.
    const auto chosen = [this] {
        const QModelIndex cur = currentIndex();
        if (!cur.isValid() || !selectionModel()->isRowSelected(cur.row(), QModelIndex())) {
            if (!selectionModel()->hasSelection())
                m_chosenRow = -1;
            return;
        }
        if (cur.row() == m_chosenRow)
            return;
        m_chosenRow = cur.row();
        emit rowSelected(toGridRow(cur.row()));
    };
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, chosen);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, chosen);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_chosenRow = -1;
        for (int c = 0; c < m_model->columnCountRaw(); ++c)
            applyColumn(c);
    });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int c = first; c <= last; ++c)
            applyColumn(c);
    });
}

void Grid::applyColumn(int col)
{
    const GridColumn& c = m_model->column(col);
    setColumnHidden(col, !c.visible);
    // A shown column is never narrower than its title (with the header's margins): cut
    // titles left the person guessing what a column holds.
    if (c.visible && c.width > 0) {
        const int title = c.header.isEmpty() || horizontalHeader()->isHidden()
                              ? 0
                              : horizontalHeader()->fontMetrics().horizontalAdvance(c.header) + 12;
        setColumnWidth(col, std::max(c.width, title));
    }
}

void Grid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c)
        applyColumn(c);
}

int Grid::addColumn(const GridColumn& column)
{
    const int c = m_model->addColumn(column);
    applyColumn(c);
    return c;
}

void Grid::setColumnVisible(int col, bool visible)
{
    if (col < 0 || col >= m_model->columnCountRaw())
        return;
    m_model->columnRef(col).visible = visible;
    applyColumn(col);
}

bool Grid::columnVisible(int col) const
{
    return col >= 0 && col < m_model->columnCountRaw() && m_model->column(col).visible;
}

void Grid::setColumnWidthPx(int col, int pixels)
{
    if (col < 0 || col >= m_model->columnCountRaw())
        return;
    m_model->columnRef(col).width = pixels;
    applyColumn(col);
}

bool Grid::setColumnDropDownQuery(int col, const QSqlDatabase& db, const QString& sql, int displayColumn,
                                  int valueColumn, QString* error)
{
    if (col < 0 || col >= m_model->columnCountRaw()) {
        if (error)
            *error = QStringLiteral("columna inexistente");
        return false;
    }
    RowListModel rows;
    if (!rows.loadQuery(db, sql, error))
        return false;
    GridColumn& c = m_model->columnRef(col);
    c.kind = GridCellKind::DropDown;
    c.dropDownRows = rows.rowList();
    c.dropDownDisplayColumn = displayColumn;
    c.dropDownValueColumn = valueColumn;
    m_model->columnChanged(col);
    return true;
}

int Grid::rows() const
{
    return m_model->rows() + (m_kind == GridKind::HeaderRow ? 1 : 0);
}

QString Grid::cellText(int row, int col) const
{
    if (m_kind == GridKind::HeaderRow && row == 0)
        return col >= 0 && col < m_model->columnCountRaw() ? m_model->column(col).header : QString();
    return m_model->text(toModelRow(row), col);
}

void Grid::setCellText(int row, int col, const QString& text)
{
    if (m_kind == GridKind::HeaderRow && row == 0) {
        m_model->setHeaderData(col, Qt::Horizontal, text);
        return;
    }
    m_model->setText(toModelRow(row), col, text);
}

void Grid::setRedraw(bool on)
{
    m_model->setRedraw(on);
}

void Grid::setDefaultRowHeight(int pixels)
{
    verticalHeader()->setDefaultSectionSize(pixels);
}

int Grid::selectedRow() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? toGridRow(cur.row()) : -1;
}

void Grid::selectRow(int row)
{
    const int r = toModelRow(row);
    if (r < 0 || r >= m_model->rows())
        return;
    setCurrentIndex(m_model->index(r, 0));
    QTableView::selectRow(r);
}

void Grid::sortByColumnOrder(int col, Qt::SortOrder order)
{
    m_model->sortRows(col, order);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(col, order);
}

int Grid::checkColumn() const
{
    for (int c = 0; c < m_model->columnCountRaw(); ++c) {
        const GridColumn& col = m_model->column(c);
        if (col.kind == GridCellKind::CheckBox && col.editable && col.visible)
            return c;
    }
    return -1;
}

void Grid::keyPressEvent(QKeyEvent* event)
{
    // Space ticks the current row's box wherever the current cell is in the row.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && !isEditing()) {
        const QModelIndex cur = currentIndex();
        const int c = checkColumn();
        if (cur.isValid() && c >= 0) {
            const QModelIndex box = m_model->index(cur.row(), c);
            const bool on = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            m_model->setData(box, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
    // The moving keys stay the grid's even at its edge: passed on, a bar holding the grid
    // would take them and move the focus out of it.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: event->accept(); break;
    default: break;
    }
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        const QModelIndex i = indexAt(event->position().toPoint());
        emit cellRightClicked(i.isValid() ? toGridRow(i.row()) : -1, i.isValid() ? i.column() : -1,
                              event->globalPosition().toPoint());
    }
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && event->button() == Qt::LeftButton)
        emit cellDoubleClicked(toGridRow(i.row()), i.column());
}

} // namespace zat::ui
