#include "ui/GroupedGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>

namespace zat::ui {

// ---- grouping

GroupProxyModel::GroupProxyModel(GridModel* source, QObject* parent) : QAbstractItemModel(parent), m_source(source)
{
    // Any change of the rows regroups; the mail grid holds a few hundred rows at most.
    connect(source, &QAbstractItemModel::modelReset, this, [this] { rebuild(); });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] { rebuild(); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { rebuild(); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { rebuild(); });
    connect(source, &QAbstractItemModel::columnsInserted, this, [this] { rebuild(); });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
                if (m_groupCol >= tl.column() && m_groupCol <= br.column()) {
                    rebuild();
                    return;
                }
                for (int r = tl.row(); r <= br.row(); ++r)
                    emit dataChanged(indexOfSourceRow(r, tl.column()), indexOfSourceRow(r, br.column()), roles);
            });
    rebuild();
}

void GroupProxyModel::setGroupColumn(int col)
{
    m_groupCol = col >= 0 && col < m_source->columnCountRaw() ? col : -1;
    rebuild();
}

void GroupProxyModel::rebuild()
{
    beginResetModel();
    m_groups.clear();
    const int n = m_source->rows();
    m_groupOfRow.assign(size_t(n), -1);
    m_posInGroup.assign(size_t(n), -1);
    if (m_groupCol >= 0) {
        std::map<QString, int> byValue; // groups in the order of their values
        for (int r = 0; r < n; ++r)
            byValue.emplace(m_source->text(r, m_groupCol), 0);
        for (auto& [value, g] : byValue) {
            g = int(m_groups.size());
            m_groups.push_back(Group{value, {}});
        }
        for (int r = 0; r < n; ++r) {
            Group& g = m_groups[size_t(byValue[m_source->text(r, m_groupCol)])];
            m_groupOfRow[size_t(r)] = int(&g - m_groups.data());
            m_posInGroup[size_t(r)] = int(g.rows.size());
            g.rows.push_back(r);
        }
    }
    endResetModel();
}

void GroupProxyModel::setColumnIcons(int col, const QHash<QString, QIcon>& icons, const QString& name)
{
    m_icons.insert(col, icons);
    m_names.insert(col, name);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString GroupProxyModel::columnName(int col) const
{
    const QString header = col >= 0 && col < m_source->columnCountRaw() ? m_source->column(col).header : QString();
    return header.isEmpty() ? m_names.value(col) : header;
}

bool GroupProxyModel::isGroupHeader(const QModelIndex& index) const
{
    return index.isValid() && m_groupCol >= 0 && index.internalId() == 0;
}

int GroupProxyModel::sourceRow(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    if (m_groupCol < 0)
        return index.row();
    if (index.internalId() == 0)
        return -1;
    const Group& g = m_groups[size_t(index.internalId() - 1)];
    return g.rows[size_t(index.row())];
}

QModelIndex GroupProxyModel::indexOfSourceRow(int row, int col) const
{
    if (row < 0 || row >= m_source->rows())
        return {};
    if (m_groupCol < 0)
        return createIndex(row, col, quintptr(0));
    return createIndex(m_posInGroup[size_t(row)], col, quintptr(m_groupOfRow[size_t(row)] + 1));
}

QModelIndex GroupProxyModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid())
        return row < rowCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (!isGroupHeader(parent) || row >= int(m_groups[size_t(parent.row())].rows.size()))
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GroupProxyModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || m_groupCol < 0 || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int GroupProxyModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_groupCol < 0 ? m_source->rows() : int(m_groups.size());
    if (isGroupHeader(parent) && parent.column() == 0)
        return int(m_groups[size_t(parent.row())].rows.size());
    return 0;
}

int GroupProxyModel::columnCount(const QModelIndex&) const
{
    return m_source->columnCount();
}

QVariant GroupProxyModel::data(const QModelIndex& index, int role) const
{
    if (isGroupHeader(index)) {
        const Group& g = m_groups[size_t(index.row())];
        const auto icons = m_icons.constFind(m_groupCol);
        if (role == Qt::DisplayRole && index.column() == 0) {
            // An icon column's group shows the icon, not the number behind it.
            if (icons != m_icons.constEnd())
                return QStringLiteral("%1 (%2)").arg(columnName(m_groupCol)).arg(g.rows.size());
            return QStringLiteral("%1: %2 (%3)").arg(columnName(m_groupCol), g.value).arg(g.rows.size());
        }
        if (role == Qt::DecorationRole && index.column() == 0 && icons != m_icons.constEnd())
            return icons->value(g.value);
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    const int r = sourceRow(index);
    if (r < 0)
        return {};
    if (const auto icons = m_icons.constFind(index.column()); icons != m_icons.constEnd()) {
        if (role == Qt::DecorationRole)
            return icons->value(m_source->text(r, index.column()));
        if (role == Qt::DisplayRole)
            return {};
    }
    const QModelIndex source = m_source->index(r, index.column());
    // A text cut short by its column's width can still be read whole.
    if (role == Qt::ToolTipRole) {
        const QVariant own = m_source->data(source, role);
        return own.isValid() ? own : m_source->data(source, Qt::DisplayRole);
    }
    return m_source->data(source, role);
}

bool GroupProxyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int r = sourceRow(index);
    return r >= 0 && m_source->setData(m_source->index(r, index.column()), value, role);
}

QVariant GroupProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DecorationRole && orientation == Qt::Horizontal && section == m_sortCol && hasSortIcons())
        return m_sortIcons[m_sortOrder == Qt::AscendingOrder ? 0 : 1];
    return m_source->headerData(section, orientation, role);
}

void GroupProxyModel::setSortIcons(const QIcon& ascending, const QIcon& descending)
{
    m_sortIcons[0] = ascending;
    m_sortIcons[1] = descending;
}

void GroupProxyModel::setSortMark(int col, Qt::SortOrder order)
{
    m_sortCol = col;
    m_sortOrder = order;
    const int last = columnCount() - 1;
    if (last >= 0)
        emit headerDataChanged(Qt::Horizontal, 0, last);
}

Qt::ItemFlags GroupProxyModel::flags(const QModelIndex& index) const
{
    if (isGroupHeader(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int r = sourceRow(index);
    return r < 0 ? Qt::NoItemFlags : m_source->flags(m_source->index(r, index.column()));
}

// ---- row text

QSize RowTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const int h = index.data(GridModel::RowHeightRole).toInt();
    s.setHeight(h > 0 ? h : defaultRowHeight);
    return s;
}

void RowTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(GridModel::RowTextRole).toString();
    const int extra = option.rect.height() - defaultRowHeight;
    if (text.isEmpty() || extra <= 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell itself in the top part, the text line across the whole row below it.
    QStyleOptionViewItem top(option);
    top.rect.setHeight(defaultRowHeight);
    QStyleOptionViewItem bottom(option);
    bottom.rect.setTop(option.rect.top() + defaultRowHeight);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(bottom.rect, option.palette.highlight());
    QStyledItemDelegate::paint(painter, top, index);

    int left = option.rect.left();
    if (m_view) {
        const QHeaderView* h = m_view->header();
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c)) {
                left = h->sectionViewportPosition(c);
                break;
            }
        // Rows under a group header start where their first cell does.
        if (index.parent().isValid())
            left += m_view->indentation() * (m_view->rootIsDecorated() ? 2 : 1);
    }
    painter->save();
    painter->setClipRect(bottom.rect);
    painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color() : rowTextColor);
    QFont f = option.font;
    f.setBold(false);
    painter->setFont(f);
    const QRect line(left + 4, bottom.rect.top(), m_view ? m_view->viewport()->width() : option.rect.width(),
                     bottom.rect.height());
    painter->drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    painter->restore();
}

// ---- widget

namespace {

class MailTreeView : public QTreeView {
public:
    using QTreeView::QTreeView;
    std::function<void(QMouseEvent*)> onRightRelease;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QTreeView::mouseReleaseEvent(e);
        if (e->button() == Qt::RightButton && onRightRelease)
            onRightRelease(e);
    }
};

} // namespace

GroupedGrid::GroupedGrid(QWidget* parent)
    : QWidget(parent), m_model(new GridModel(this)), m_proxy(new GroupProxyModel(m_model, this)),
      m_view(new MailTreeView(this)), m_delegate(new RowTextDelegate(m_view, this)), m_groupBox(new QLabel(this))
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    m_groupBox->setFrameShape(QFrame::StyledPanel);
    m_groupBox->setMargin(4);
    l->addWidget(m_groupBox);
    l->addWidget(m_view, 1);
    m_view->setModel(m_proxy);
    m_view->setItemDelegate(m_delegate);
    m_view->setUniformRowHeights(false);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->header()->setSectionsClickable(true);
    m_view->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view->header(), &QHeaderView::sectionClicked, this, &GroupedGrid::headerClicked);
    connect(m_view->header(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        emit headerRightClicked(m_view->header()->logicalIndexAt(p), m_view->header()->mapToGlobal(p));
    });
    static_cast<MailTreeView*>(m_view)->onRightRelease = [this](QMouseEvent* e) {
        emit rowRightClicked(m_proxy->sourceRow(m_view->indexAt(e->position().toPoint())),
                             e->globalPosition().toPoint());
    };
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        const int r = m_proxy->sourceRow(i);
        if (r >= 0)
            emit rowDoubleClicked(r);
    });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < m_model->columnCountRaw(); ++c) {
            m_view->setColumnHidden(c, !m_model->column(c).visible);
            // The first column makes room for the indentation of grouped rows, so its cells stay whole.
            const int indent = c == 0 && m_proxy->groupColumn() >= 0 ? 2 * m_view->indentation() : 0;
            if (m_model->column(c).width > 0)
                m_view->setColumnWidth(c, m_model->column(c).width + indent);
        }
        m_view->expandAll();
        for (int g = 0; g < m_proxy->groupCount(); ++g)
            m_view->setFirstColumnSpanned(g, {}, true);
    });
    refreshGroupBox();
}

void GroupedGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
}

void GroupedGrid::setGroupColumn(int col)
{
    m_proxy->setGroupColumn(col);
    m_view->setRootIsDecorated(m_proxy->groupColumn() >= 0);
    refreshGroupBox();
}

void GroupedGrid::setGroupBoxVisible(bool visible)
{
    m_groupBox->setVisible(visible);
}

bool GroupedGrid::groupBoxVisible() const
{
    return !m_groupBox->isHidden();
}

void GroupedGrid::setGroupBoxHint(const QString& hint)
{
    m_hint = hint;
    refreshGroupBox();
}

void GroupedGrid::refreshGroupBox()
{
    const int g = m_proxy->groupColumn();
    m_groupBox->setText(g >= 0 ? QStringLiteral("[%1]").arg(m_proxy->columnName(g)) : m_hint);
}

void GroupedGrid::setDefaultRowHeight(int pixels)
{
    m_delegate->defaultRowHeight = pixels;
    m_view->doItemsLayout();
}

int GroupedGrid::rowHeightWithText(int row) const
{
    const QString text = m_model->rowText(row);
    if (text.isEmpty())
        return m_delegate->defaultRowHeight;
    const QFontMetrics fm(m_view->font());
    const int width = std::max(100, m_view->viewport()->width() - 8);
    return m_delegate->defaultRowHeight + fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text).height()
           + 4;
}

std::vector<int> GroupedGrid::selectedRows() const
{
    std::vector<int> out;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows()) {
        const int r = m_proxy->sourceRow(i);
        if (r >= 0)
            out.push_back(r);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void GroupedGrid::sortByColumnOrder(int col, Qt::SortOrder order)
{
    m_model->sortRows(col, order);
    // The header remembers the order either way; it draws its own arrow only without icons.
    m_view->header()->setSortIndicatorShown(!m_proxy->hasSortIcons());
    m_view->header()->setSortIndicator(col, order);
    m_proxy->setSortMark(col, order);
}

void GroupedGrid::setSortIcons(const QIcon& ascending, const QIcon& descending)
{
    m_proxy->setSortIcons(ascending, descending);
}

void GroupedGrid::clearSortMark()
{
    m_view->header()->setSortIndicatorShown(false);
    m_proxy->setSortMark(-1, Qt::AscendingOrder);
}

} // namespace zat::ui
