#pragma once

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The data behind every grid of the program. All cell texts live in one UTF-8 arena, each
// row a run of it with its cells' end offsets in one shared array, so a grid of several
// hundred thousand rows holds little more than its text and no object per cell or row.
namespace zat::ui {

enum class GridSortType { Text, TextNoCase, Numeric, Date, DateTime };
enum class GridCellKind { Text, CheckBox, DropDown };

struct GridColumn {
    QString key;
    QString header;
    int width = 96; // pixels
    bool visible = true;
    bool editable = false;
    GridCellKind kind = GridCellKind::Text;
    GridSortType sortType = GridSortType::Text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Free for the caller; the sort routine keeps its direction mark here.
    QString tag;
    // Check-box cells: the texts of unticked and ticked.
    QString uncheckedValue = QStringLiteral("0");
    QString checkedValue = QStringLiteral("1");
    // Drop-down cells: the rows offered; the cell keeps the value column's text and the
    // list shows the display column.
    QList<QStringList> dropDownRows;
    int dropDownDisplayColumn = 0;
    int dropDownValueColumn = 0;
    // The list shows the value column too unless this is set.
    bool dropDownHideValue = false;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        RowTextRole = Qt::UserRole + 1, // the text line shown under a row
        MergedAboveRole,                // bool: the cell continues the one above
        MergedBelowRole,                // bool: the cell below continues this one
        RowHeightRole,                  // int pixels, 0 = the grid's default
    };

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // Columns
    void setColumns(const QList<GridColumn>& columns);
    int addColumn(const GridColumn& column);
    const GridColumn& column(int c) const { return m_columns.at(c); }
    GridColumn& columnRef(int c) { return m_columns[c]; }
    int columnIndex(const QString& key) const; // -1 when no column has the key
    int columnCountRaw() const { return int(m_columns.size()); }
    // Tells views about a change made through columnRef().
    void columnChanged(int c);

    // Rows
    int rows() const { return int(m_rows.size()); }
    int addRow(const QStringList& cells);
    // One row from the cells joined with "|".
    int addItem(const QString& joined);
    void insertRowAt(int row, const QStringList& cells);
    void removeRowAt(int row);
    void clearRows();
    void reserveRows(int n) { m_rows.reserve(size_t(n)); }
    // A row from UTF-8 cells given end to end with their end offsets. While appending is on,
    // rows added at the end are stored without telling the views; publishRows() shows those
    // stored so far.
    int appendRowUtf8(QByteArrayView bytes, const quint32* ends, int cells);
    void setAppending(bool on);
    bool appending() const { return m_appending; }
    void publishRows();
    // Bytes of cell text held, and all storage of the rows (text, offsets, row entries).
    qint64 textBytes() const { return qint64(m_arena.size()) - m_garbage; }
    qint64 storageBytes() const;
    // With redraw off rows are added without telling the views; switching it back on
    // refreshes them once. Filling a large grid this way costs one reset.
    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }

    QString text(int row, int col) const;
    // The cell's UTF-8 text, valid until the grid changes.
    QByteArrayView textUtf8(int row, int col) const;
    QStringList rowTexts(int row) const;
    void setText(int row, int col, const QString& text);
    bool isChecked(int row, int col) const;

    // Styles (std::nullopt = the grid's default)
    void setCellForeColor(int row, int col, std::optional<QColor> c);
    void setCellBackColor(int row, int col, std::optional<QColor> c);
    void setRowForeColor(int row, std::optional<QColor> c);
    void setRowBackColor(int row, std::optional<QColor> c);
    void setRowBold(int row, bool bold);
    bool rowBold(int row) const;
    // A voided row: struck through in grey, with what voided it as its tool tip.
    void setRowVoided(int row, const QString& toolTip);
    bool rowVoided(int row) const;
    void setRowText(int row, const QString& text);
    QString rowText(int row) const;
    void setRowHeight(int row, int pixels);
    int rowHeight(int row) const;

    // Sorts the rows by a column (stable), after the column's sort type.
    void sortRows(int col, Qt::SortOrder order);
    void sortRows(int col, Qt::SortOrder order, GridSortType type);

    // Equal adjacent cells in the first n columns read as one; a cell merges with the one
    // above only when the cells to its left merge too.
    void setMergeColumns(int n);
    int mergeColumns() const { return m_mergeColumns; }
    bool mergedWithAbove(int row, int col) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct CellStyle {
        int col;
        std::optional<QColor> fore, back;
    };
    struct RowExtras {
        std::optional<QColor> fore, back;
        bool bold = false;
        bool voided = false;
        QString toolTip;
        int height = 0;
        QString rowText;
        std::vector<CellStyle> cells;
        CellStyle& cell(int col);
        const CellStyle* findCell(int col) const;
    };
    // A row: its text from `start` in the arena, its cells' ends (relative to start) from
    // `firstEnd` in the ends array.
    struct Row {
        quint64 start = 0;
        quint32 firstEnd = 0;
        quint32 cells = 0;
        std::unique_ptr<RowExtras> extras;
    };

    QByteArrayView cell(const Row& r, int c) const;
    QString cellString(const Row& r, int c) const { return QString::fromUtf8(cell(r, c)); }
    Row storeRow(const QStringList& cells);
    Row storeRow(QByteArrayView bytes, const quint32* ends, int cells);
    void release(const Row& r);
    // Rewrites the arena without the text of replaced and removed rows once it is mostly that.
    void compact();
    void squeeze();
    void squeezeAfterBulk();
    void insertStored(int row, Row r);
    int visibleRows() const { return m_appending ? m_published : rows(); }

    RowExtras& extras(int row);
    const RowExtras* extrasOf(int row) const { return m_rows[size_t(row)].extras.get(); }
    void rowChanged(int row);
    bool validCell(int row, int col) const;

    QList<GridColumn> m_columns;
    std::vector<Row> m_rows;
    std::vector<char> m_arena;
    std::vector<quint32> m_ends;
    qint64 m_garbage = 0;     // arena bytes no row uses
    qint64 m_garbageEnds = 0; // offsets no row uses
    bool m_appending = false;
    int m_published = 0;
    int m_rowsBeforeBulk = 0; // rows when the present bulk fill began
    int m_mergeColumns = 0;
    bool m_redraw = true;
    bool m_pendingReset = false;
};

} // namespace zat::ui
