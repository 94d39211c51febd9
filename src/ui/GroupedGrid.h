#pragma once

#include "ui/GridModel.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <vector>

class QLabel;

// The mail-style member of the grid family: rows of a GridModel grouped under header rows by
// one column's value, and a text line painted under a row when the row is tall enough.
namespace zat::ui {

// Group header rows on top, the source rows as their children (or flat without grouping).
class GroupProxyModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit GroupProxyModel(GridModel* source, QObject* parent = nullptr);

    GridModel* source() const { return m_source; }
    void setGroupColumn(int col); // -1 = no grouping
    int groupColumn() const { return m_groupCol; }
    bool isGroupHeader(const QModelIndex& index) const;
    // The source row behind an index; -1 for a group header.
    int sourceRow(const QModelIndex& index) const;
    QModelIndex indexOfSourceRow(int row, int col = 0) const;
    int groupCount() const { return int(m_groups.size()); }
    // The column shows the icon its cell text names instead of the text (which still sorts
    // and groups); `name` stands for its empty header where a grouping is named.
    void setColumnIcons(int col, const QHash<QString, QIcon>& icons, const QString& name = {});
    // The column's header, or the name given with its icons.
    QString columnName(int col) const;
    // The header of the sorted column shows one of the two icons; col -1 shows none.
    void setSortIcons(const QIcon& ascending, const QIcon& descending);
    bool hasSortIcons() const { return !m_sortIcons[0].isNull(); }
    void setSortMark(int col, Qt::SortOrder order);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Group {
        QString value;
        std::vector<int> rows;
    };
    void rebuild();

    GridModel* m_source;
    int m_groupCol = -1;
    std::vector<Group> m_groups;
    std::vector<int> m_groupOfRow; // source row -> group
    std::vector<int> m_posInGroup; // source row -> child index
    QHash<int, QHash<QString, QIcon>> m_icons;
    QHash<int, QString> m_names;
    QIcon m_sortIcons[2];
    int m_sortCol = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class RowTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RowTextDelegate(QTreeView* view, QObject* parent = nullptr) : QStyledItemDelegate(parent), m_view(view) { }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int defaultRowHeight = 18;
    QColor rowTextColor = QColor(0, 0, 191);

private:
    QTreeView* m_view;
};

class GroupedGrid : public QWidget {
    Q_OBJECT
public:
    explicit GroupedGrid(QWidget* parent = nullptr);

    GridModel* gridModel() const { return m_model; }
    GroupProxyModel* groupModel() const { return m_proxy; }
    QTreeView* view() const { return m_view; }

    void setColumns(const QList<GridColumn>& columns);
    void setGroupColumn(int col);
    int groupColumn() const { return m_proxy->groupColumn(); }
    void setColumnIcons(int col, const QHash<QString, QIcon>& icons, const QString& name = {})
    {
        m_proxy->setColumnIcons(col, icons, name);
    }
    // The band above the grid that names the grouping and shows the hint when there is none.
    void setGroupBoxVisible(bool visible);
    bool groupBoxVisible() const;
    void setGroupBoxHint(const QString& hint);
    void setDefaultRowHeight(int pixels);
    int defaultRowHeight() const { return m_delegate->defaultRowHeight; }
    void setRowTextColor(const QColor& c) { m_delegate->rowTextColor = c; }
    // Height that shows the row's text line under it.
    int rowHeightWithText(int row) const;
    // Source rows of the selection; group headers are left out unless asked for.
    std::vector<int> selectedRows() const;
    void sortByColumnOrder(int col, Qt::SortOrder order);
    // Sort marks drawn as these icons in the header instead of the style's arrows.
    void setSortIcons(const QIcon& ascending, const QIcon& descending);
    // The rows stay as they are; no column shows a sort mark.
    void clearSortMark();

signals:
    void rowRightClicked(int row, const QPoint& globalPos); // row -1: a group header or nothing
    void headerRightClicked(int col, const QPoint& globalPos);
    void headerClicked(int col);
    void rowDoubleClicked(int row);

private:
    void refreshGroupBox();

    GridModel* m_model;
    GroupProxyModel* m_proxy;
    QTreeView* m_view;
    RowTextDelegate* m_delegate;
    QLabel* m_groupBox;
    QString m_hint;
};

} // namespace zat::ui
