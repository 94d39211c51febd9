#pragma once

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The data behind every grid of the program. Each row is one run of UTF-8 in a chain of
// blocks: its cell count and cell lengths as variable-length numbers (one byte for a cell
// under 128 bytes), then the cells end to end. A row is named by one 64-bit reference and
// styles live apart, keyed by it, so a grid of a million rows holds little more than its
// text; the blocks never move while they fill, so a fill needs no copy of what it holds.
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
    void reserveRows(int n) { m_rows.reserve(size_t(std::max(0, n))); }
    // A row from UTF-8 cells given end to end with their end offsets. While appending is on,
    // rows added at the end are stored without telling the views; publishRows() shows those
    // stored so far.
    int appendRowUtf8(QByteArrayView bytes, const quint32* ends, int cells);
    void setAppending(bool on);
    bool appending() const { return m_appending; }
    void publishRows();
    // Bytes the rows hold (text and lengths, replaced text excluded), and all storage of
    // the rows (blocks, row references, styles).
    qint64 textBytes() const { return m_used - m_garbage; }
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
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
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
    // A row's reference: its block in the high 32 bits, its offset in the low ones.
    using Row = quint64;
    struct Block {
        std::unique_ptr<char[]> data;
        quint32 size = 0;
        quint32 used = 0;
    };

    QByteArrayView cell(Row r, int c) const;
    quint32 cellCount(Row r) const;
    // The bytes a row takes in its block.
    quint32 rowSize(Row r) const;
    QString cellString(Row r, int c) const { return QString::fromUtf8(cell(r, c)); }
    Row storeRow(const QStringList& cells);
    Row storeRow(QByteArrayView bytes, const quint32* ends, int cells);
    char* reserve(quint32 bytes, Row& ref);
    void release(Row r);
    // Rewrites the blocks without the text of replaced and removed rows once it is mostly that.
    void compact();
    void squeeze();
    void squeezeAfterBulk();
    void insertStored(int row, Row r);
    int visibleRows() const { return m_appending ? m_published : rows(); }

    RowExtras& extras(int row);
    const RowExtras* extrasOf(int row) const;
    void rowChanged(int row);
    bool validCell(int row, int col) const;

    QList<GridColumn> m_columns;
    std::vector<Row> m_rows;
    std::vector<Block> m_blocks;
    size_t m_filling = 0; // the block small rows go to
    // Rows with styles only, so a plain row costs its reference alone.
    std::unordered_map<Row, std::unique_ptr<RowExtras>> m_extras;
    qint64 m_used = 0;    // block bytes rows were written to
    qint64 m_garbage = 0; // of those, bytes no row uses
    // Scratch of storeRow(QStringList), kept to spare an allocation per row.
    QByteArray m_scratch;
    std::vector<quint32> m_scratchEnds;
    bool m_appending = false;
    int m_published = 0;
    int m_rowsBeforeBulk = 0; // rows when the present bulk fill began
    int m_mergeColumns = 0;
    bool m_redraw = true;
    bool m_pendingReset = false;
};

} // namespace zat::ui
