#include "ui/GridModel.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace zat::ui {

namespace {

constexpr quint32 kFirstBlock = 4096;      // small grids stay small
constexpr quint32 kLargestBlock = 1 << 20; // a full block wastes at most its tail

// Variable-length numbers: seven bits a byte, low bits first.
inline quint32 readLength(const uchar*& p)
{
    quint32 v = *p & 0x7f;
    int shift = 7;
    while (*p++ & 0x80) {
        v |= quint32(*p & 0x7f) << shift;
        shift += 7;
    }
    return v;
}

inline int lengthSize(quint32 v)
{
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

inline char* writeLength(char* p, quint32 v)
{
    while (v >= 0x80) {
        *p++ = char(v | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
    return p;
}

// The bytes of the row written from `start`: its lengths and its text.
quint32 rowBytes(const char* start)
{
    const uchar* p = reinterpret_cast<const uchar*>(start);
    const quint32 n = readLength(p);
    quint32 text = 0;
    for (quint32 i = 0; i < n; ++i)
        text += readLength(p);
    return quint32(p - reinterpret_cast<const uchar*>(start)) + text;
}

} // namespace

quint32 GridModel::cellCount(Row r) const
{
    const uchar* p = reinterpret_cast<const uchar*>(m_blocks[size_t(r >> 32)].data.get() + quint32(r));
    return readLength(p);
}

QByteArrayView GridModel::cell(Row r, int c) const
{
    const uchar* p = reinterpret_cast<const uchar*>(m_blocks[size_t(r >> 32)].data.get() + quint32(r));
    const quint32 n = readLength(p);
    if (c < 0 || quint32(c) >= n)
        return {};
    quint32 from = 0, len = 0;
    for (quint32 i = 0; i < n; ++i) {
        const quint32 l = readLength(p);
        if (i < quint32(c))
            from += l;
        else if (i == quint32(c))
            len = l;
    }
    return QByteArrayView(reinterpret_cast<const char*>(p) + from, qsizetype(len));
}

quint32 GridModel::rowSize(Row r) const
{
    return rowBytes(m_blocks[size_t(r >> 32)].data.get() + quint32(r));
}

char* GridModel::reserve(quint32 bytes, Row& ref)
{
    // A large row gets a block of its own, so the block being filled keeps its free tail.
    const bool own = bytes > kLargestBlock / 4;
    if (own || m_blocks.empty() || m_blocks[m_filling].size - m_blocks[m_filling].used < bytes) {
        const quint32 last = m_blocks.empty() ? kFirstBlock / 2 : m_blocks[m_filling].size;
        Block b;
        b.size = own ? bytes : std::max(bytes, std::clamp(last * 2, kFirstBlock, kLargestBlock));
        b.data.reset(new char[b.size]);
        m_blocks.push_back(std::move(b));
        if (!own || m_blocks.size() == 1)
            m_filling = m_blocks.size() - 1;
    }
    const size_t at = own ? m_blocks.size() - 1 : m_filling;
    Block& b = m_blocks[at];
    ref = (Row(at) << 32) | b.used;
    char* p = b.data.get() + b.used;
    b.used += bytes;
    m_used += bytes;
    return p;
}

GridModel::Row GridModel::storeRow(const QStringList& cells)
{
    m_scratch.clear();
    m_scratchEnds.clear();
    for (const QString& s : cells) {
        // Most cells are plain ASCII: copied a character at a time without a conversion buffer.
        const QChar* p = s.constData();
        const qsizetype n = s.size();
        qsizetype i = 0;
        while (i < n && p[i].unicode() < 0x80)
            ++i;
        if (i == n) {
            const qsizetype at = m_scratch.size();
            m_scratch.resize(at + n);
            char* out = m_scratch.data() + at;
            for (qsizetype k = 0; k < n; ++k)
                out[k] = char(p[k].unicode());
        } else {
            m_scratch.append(s.toUtf8());
        }
        m_scratchEnds.push_back(quint32(m_scratch.size()));
    }
    return storeRow(m_scratch, m_scratchEnds.data(), int(m_scratchEnds.size()));
}

GridModel::Row GridModel::storeRow(QByteArrayView bytes, const quint32* ends, int cells)
{
    const quint32 n = quint32(std::max(0, cells));
    quint32 header = quint32(lengthSize(n));
    quint32 prev = 0;
    for (quint32 i = 0; i < n; ++i) {
        header += quint32(lengthSize(ends[i] - prev));
        prev = ends[i];
    }
    // The cells' text is what the ends cover; bytes past the last end are not a cell's.
    const quint32 text = n ? ends[n - 1] : 0;
    Row ref = 0;
    char* p = reserve(header + text, ref);
    p = writeLength(p, n);
    prev = 0;
    for (quint32 i = 0; i < n; ++i) {
        p = writeLength(p, ends[i] - prev);
        prev = ends[i];
    }
    if (text)
        std::memcpy(p, bytes.data(), text);
    return ref;
}

void GridModel::release(Row r)
{
    m_garbage += rowSize(r);
    m_extras.erase(r);
}

void GridModel::compact()
{
    if (!(m_garbage > (1 << 20) && m_garbage * 2 > m_used))
        return;
    std::vector<Block> old = std::move(m_blocks);
    m_blocks.clear();
    m_filling = 0;
    m_used = m_garbage = 0;
    std::unordered_map<Row, std::unique_ptr<RowExtras>> extras;
    extras.reserve(m_extras.size());
    for (Row& r : m_rows) {
        const char* from = old[size_t(r >> 32)].data.get() + quint32(r);
        const quint32 size = rowBytes(from);
        Row ref = 0;
        std::memcpy(reserve(size, ref), from, size);
        if (auto e = m_extras.find(r); e != m_extras.end())
            extras.emplace(ref, std::move(e->second));
        r = ref;
    }
    m_extras = std::move(extras);
}

void GridModel::squeezeAfterBulk()
{
    // Only a fill that made up much of the grid: giving back a few rows' slack would copy the
    // whole store on every small change.
    const int added = rows() - m_rowsBeforeBulk;
    if (added > 1024 && added * 4 > rows())
        squeeze();
}

void GridModel::squeeze()
{
    // The last block's unused tail and the row list's growth slack go back after a fill.
    if (!m_blocks.empty()) {
        Block& b = m_blocks[m_filling];
        if (b.size - b.used > 4096) {
            std::unique_ptr<char[]> d(new char[std::max<quint32>(b.used, 1)]);
            std::memcpy(d.get(), b.data.get(), b.used);
            b.data = std::move(d);
            b.size = std::max<quint32>(b.used, 1);
        }
    }
    if (m_rows.capacity() > m_rows.size() + m_rows.size() / 4)
        m_rows.shrink_to_fit();
}

qint64 GridModel::storageBytes() const
{
    qint64 n = qint64(m_rows.capacity() * sizeof(Row)) + qint64(m_blocks.capacity() * sizeof(Block));
    for (const Block& b : m_blocks)
        n += b.size;
    n += qint64(m_extras.bucket_count() * sizeof(void*))
         + qint64(m_extras.size() * (sizeof(RowExtras) + sizeof(Row) + 2 * sizeof(void*)));
    return n;
}

GridModel::CellStyle& GridModel::RowExtras::cell(int col)
{
    for (CellStyle& s : cells)
        if (s.col == col)
            return s;
    cells.push_back(CellStyle{col, std::nullopt, std::nullopt});
    return cells.back();
}

const GridModel::CellStyle* GridModel::RowExtras::findCell(int col) const
{
    for (const CellStyle& s : cells)
        if (s.col == col)
            return &s;
    return nullptr;
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) { }
GridModel::~GridModel() = default;

void GridModel::setColumns(const QList<GridColumn>& columns)
{
    if (!m_redraw) {
        m_columns = columns;
        return;
    }
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int GridModel::addColumn(const GridColumn& column)
{
    const int c = int(m_columns.size());
    if (!m_redraw) {
        m_columns.push_back(column);
        return c;
    }
    beginInsertColumns({}, c, c);
    m_columns.push_back(column);
    endInsertColumns();
    return c;
}

int GridModel::columnIndex(const QString& key) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].key.compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void GridModel::columnChanged(int c)
{
    if (!m_redraw)
        return;
    emit headerDataChanged(Qt::Horizontal, c, c);
    if (!m_rows.empty())
        emit dataChanged(index(0, c), index(rows() - 1, c));
}

int GridModel::addRow(const QStringList& cells)
{
    const int r = rows();
    insertRowAt(r, cells);
    return r;
}

int GridModel::addItem(const QString& joined)
{
    return addRow(joined.split(QLatin1Char('|')));
}

void GridModel::insertStored(int row, Row r)
{
    if (m_appending && row >= rows()) {
        m_rows.push_back(std::move(r));
        if (!m_redraw)
            m_pendingReset = true;
        return;
    }
    publishRows();
    row = std::clamp(row, 0, rows());
    if (!m_redraw) {
        m_rows.insert(m_rows.begin() + row, std::move(r));
        m_pendingReset = true;
        return;
    }
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, std::move(r));
    if (m_appending)
        m_published = rows();
    endInsertRows();
}

void GridModel::insertRowAt(int row, const QStringList& cells)
{
    insertStored(row, storeRow(cells));
}

int GridModel::appendRowUtf8(QByteArrayView bytes, const quint32* ends, int cells)
{
    const int at = rows();
    insertStored(at, storeRow(bytes, ends, cells));
    return at;
}

void GridModel::setAppending(bool on)
{
    if (on == m_appending)
        return;
    if (on) {
        m_published = rows();
        m_rowsBeforeBulk = rows();
        m_appending = true;
        return;
    }
    publishRows();
    m_appending = false;
    squeezeAfterBulk();
}

void GridModel::publishRows()
{
    if (!m_appending || !m_redraw || m_published >= rows())
        return;
    beginInsertRows({}, m_published, rows() - 1);
    m_published = rows();
    endInsertRows();
}

void GridModel::removeRowAt(int row)
{
    publishRows();
    if (row < 0 || row >= rows())
        return;
    if (!m_redraw) {
        release(m_rows[size_t(row)]);
        m_rows.erase(m_rows.begin() + row);
        m_pendingReset = true;
        compact();
        return;
    }
    beginRemoveRows({}, row, row);
    release(m_rows[size_t(row)]);
    m_rows.erase(m_rows.begin() + row);
    if (m_appending)
        m_published = rows();
    compact();
    endRemoveRows();
}

void GridModel::clearRows()
{
    const auto drop = [this] {
        m_rows.clear();
        m_blocks.clear();
        m_filling = 0;
        m_extras.clear();
        m_used = m_garbage = 0;
        m_published = 0;
    };
    if (!m_redraw) {
        drop();
        m_pendingReset = true;
        return;
    }
    beginResetModel();
    drop();
    endResetModel();
}

void GridModel::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    if (!on) {
        // Views must not read rows while they change without notice.
        beginResetModel();
        m_redraw = false;
        m_pendingReset = true;
        if (!m_appending)
            m_rowsBeforeBulk = rows();
        return;
    }
    m_redraw = true;
    m_pendingReset = false;
    m_published = rows();
    if (!m_appending)
        squeezeAfterBulk();
    endResetModel();
}

bool GridModel::validCell(int row, int col) const
{
    return row >= 0 && row < rows() && col >= 0 && col < m_columns.size();
}

QString GridModel::text(int row, int col) const
{
    if (row < 0 || row >= rows())
        return {};
    return cellString(m_rows[size_t(row)], col);
}

QByteArrayView GridModel::textUtf8(int row, int col) const
{
    if (row < 0 || row >= rows())
        return {};
    return cell(m_rows[size_t(row)], col);
}

QStringList GridModel::rowTexts(int row) const
{
    QStringList out;
    if (row < 0 || row >= rows())
        return out;
    const Row& r = m_rows[size_t(row)];
    const int n = std::max(int(m_columns.size()), int(cellCount(r)));
    out.reserve(n);
    for (int c = 0; c < n; ++c)
        out << cellString(r, c);
    return out;
}

void GridModel::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rows() || col < 0)
        return;
    publishRows();
    QStringList cells = rowTexts(row);
    while (cells.size() <= col)
        cells << QString();
    cells[col] = text;
    Row& old = m_rows[size_t(row)];
    const Row r = storeRow(cells);
    if (auto e = m_extras.find(old); e != m_extras.end()) {
        auto moved = std::move(e->second);
        m_extras.erase(e);
        m_extras.emplace(r, std::move(moved));
    }
    release(old);
    old = r;
    compact();
    if (m_redraw) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
        if (col < m_mergeColumns && row + 1 < rows())
            emit dataChanged(index(row + 1, 0), index(row + 1, m_mergeColumns - 1));
    }
}

bool GridModel::isChecked(int row, int col) const
{
    if (!validCell(row, col))
        return false;
    return cellString(m_rows[size_t(row)], col) == m_columns[col].checkedValue;
}

GridModel::RowExtras& GridModel::extras(int row)
{
    auto& e = m_extras[m_rows[size_t(row)]];
    if (!e)
        e = std::make_unique<RowExtras>();
    return *e;
}

const GridModel::RowExtras* GridModel::extrasOf(int row) const
{
    if (m_extras.empty())
        return nullptr;
    const auto e = m_extras.find(m_rows[size_t(row)]);
    return e == m_extras.end() ? nullptr : e->second.get();
}

void GridModel::rowChanged(int row)
{
    if (m_redraw && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::setCellForeColor(int row, int col, std::optional<QColor> c)
{
    if (!validCell(row, col))
        return;
    extras(row).cell(col).fore = c;
    rowChanged(row);
}

void GridModel::setCellBackColor(int row, int col, std::optional<QColor> c)
{
    if (!validCell(row, col))
        return;
    extras(row).cell(col).back = c;
    rowChanged(row);
}

void GridModel::setRowForeColor(int row, std::optional<QColor> c)
{
    if (row < 0 || row >= rows())
        return;
    extras(row).fore = c;
    rowChanged(row);
}

void GridModel::setRowBackColor(int row, std::optional<QColor> c)
{
    if (row < 0 || row >= rows())
        return;
    extras(row).back = c;
    rowChanged(row);
}

void GridModel::setRowBold(int row, bool bold)
{
    if (row < 0 || row >= rows())
        return;
    extras(row).bold = bold;
    rowChanged(row);
}

bool GridModel::rowBold(int row) const
{
    const RowExtras* e = row >= 0 && row < rows() ? extrasOf(row) : nullptr;
    return e && e->bold;
}

void GridModel::setRowVoided(int row, const QString& toolTip)
{
    if (row < 0 || row >= rows())
        return;
    RowExtras& e = extras(row);
    e.voided = true;
    e.fore = QColor(Qt::darkGray);
    e.toolTip = toolTip;
    rowChanged(row);
}

bool GridModel::rowVoided(int row) const
{
    const RowExtras* e = row >= 0 && row < rows() ? extrasOf(row) : nullptr;
    return e && e->voided;
}

void GridModel::setRowText(int row, const QString& text)
{
    if (row < 0 || row >= rows())
        return;
    extras(row).rowText = text;
    rowChanged(row);
}

QString GridModel::rowText(int row) const
{
    const RowExtras* e = row >= 0 && row < rows() ? extrasOf(row) : nullptr;
    return e ? e->rowText : QString();
}

void GridModel::setRowHeight(int row, int pixels)
{
    if (row < 0 || row >= rows())
        return;
    extras(row).height = std::max(0, pixels);
    rowChanged(row);
}

int GridModel::rowHeight(int row) const
{
    const RowExtras* e = row >= 0 && row < rows() ? extrasOf(row) : nullptr;
    return e ? e->height : 0;
}

namespace {

// Numbers as the program shows them: "." for decimals, "," for thousands.
double numericKey(QStringView s, bool* ok)
{
    QString t = s.trimmed().toString();
    t.remove(QLatin1Char(','));
    return t.toDouble(ok);
}

qint64 dateKey(QStringView s, bool withTime, bool* ok)
{
    const QString t = s.trimmed().toString();
    if (withTime) {
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yy HH:mm", "dd/MM/yyyy"}) {
            const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
            if (d.isValid()) {
                *ok = true;
                return d.toSecsSinceEpoch();
            }
        }
    } else {
        for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy"}) {
            const QDate d = QDate::fromString(t, QLatin1String(f));
            if (d.isValid()) {
                *ok = true;
                return d.toJulianDay();
            }
        }
    }
    *ok = false;
    return 0;
}

} // namespace

void GridModel::sortRows(int col, Qt::SortOrder order)
{
    if (col < 0 || col >= m_columns.size())
        return;
    sortRows(col, order, m_columns[col].sortType);
}

void GridModel::sortRows(int col, Qt::SortOrder order, GridSortType type)
{
    publishRows();
    if (col < 0 || col >= m_columns.size() || m_rows.size() < 2)
        return;
    const size_t n = m_rows.size();
    std::vector<quint32> perm(n);
    std::iota(perm.begin(), perm.end(), 0u);
    const bool desc = order == Qt::DescendingOrder;

    if (type == GridSortType::Text || type == GridSortType::TextNoCase) {
        std::vector<QString> keys(n);
        for (size_t i = 0; i < n; ++i) {
            keys[i] = cellString(m_rows[i], col);
            if (type == GridSortType::TextNoCase)
                keys[i] = keys[i].toCaseFolded();
        }
        std::stable_sort(perm.begin(), perm.end(),
                         [&](quint32 a, quint32 b) { return desc ? keys[b] < keys[a] : keys[a] < keys[b]; });
    } else {
        // Cells that do not read as the type sort before all others, in text order.
        struct Key {
            bool ok;
            double v;
        };
        std::vector<Key> keys(n);
        for (size_t i = 0; i < n; ++i) {
            bool ok = false;
            double v = 0;
            const QString s = cellString(m_rows[i], col);
            if (type == GridSortType::Numeric)
                v = numericKey(s, &ok);
            else
                v = double(dateKey(s, type == GridSortType::DateTime, &ok));
            keys[i] = Key{ok, ok ? v : 0.0};
        }
        auto less = [&](quint32 a, quint32 b) {
            const Key& x = keys[a];
            const Key& y = keys[b];
            if (x.ok != y.ok)
                return !x.ok;
            if (!x.ok)
                return cellString(m_rows[a], col) < cellString(m_rows[b], col);
            return x.v < y.v;
        };
        std::stable_sort(perm.begin(), perm.end(),
                         [&](quint32 a, quint32 b) { return desc ? less(b, a) : less(a, b); });
    }

    if (m_redraw)
        emit layoutAboutToBeChanged();
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (quint32 i : perm)
        sorted.push_back(std::move(m_rows[i]));
    m_rows = std::move(sorted);
    if (m_redraw)
        emit layoutChanged();
}

void GridModel::setMergeColumns(int n)
{
    n = std::max(0, n);
    if (n == m_mergeColumns)
        return;
    m_mergeColumns = n;
    if (m_redraw && !m_rows.empty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rows() - 1, columnCount() - 1));
}

bool GridModel::mergedWithAbove(int row, int col) const
{
    if (row <= 0 || row >= rows() || col < 0 || col >= m_mergeColumns)
        return false;
    const Row cur = m_rows[size_t(row)];
    const Row prev = m_rows[size_t(row) - 1];
    for (int c = 0; c <= col; ++c)
        if (cell(cur, c) != cell(prev, c))
            return false;
    return true;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_redraw ? 0 : visibleRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!m_redraw || !validCell(index.row(), index.column()) || index.row() >= visibleRows())
        return {};
    const int r = index.row();
    const int c = index.column();
    const GridColumn& col = m_columns[c];
    const Row row = m_rows[size_t(r)];
    switch (role) {
    case Qt::DisplayRole:
        if (col.kind == GridCellKind::CheckBox)
            return {};
        if (col.kind == GridCellKind::DropDown) {
            const QString v = cellString(row, c);
            for (const QStringList& opt : col.dropDownRows)
                if (opt.value(col.dropDownValueColumn) == v)
                    return opt.value(col.dropDownDisplayColumn);
        }
        return cellString(row, c);
    case Qt::EditRole: return cellString(row, c);
    case Qt::CheckStateRole:
        if (col.kind == GridCellKind::CheckBox)
            return cellString(row, c) == col.checkedValue ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: return QVariant::fromValue(col.alignment);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        const RowExtras* e = extrasOf(r);
        if (!e)
            return {};
        const bool fore = role == Qt::ForegroundRole;
        if (const CellStyle* s = e->findCell(c)) {
            const auto& v = fore ? s->fore : s->back;
            if (v)
                return *v;
        }
        const auto& v = fore ? e->fore : e->back;
        return v ? QVariant(*v) : QVariant();
    }
    case Qt::FontRole:
        if (const RowExtras* e = extrasOf(r); e && (e->bold || e->voided)) {
            QFont f;
            f.setBold(e->bold);
            f.setStrikeOut(e->voided);
            return f;
        }
        return {};
    case Qt::ToolTipRole: {
        const RowExtras* e = extrasOf(r);
        return e && !e->toolTip.isEmpty() ? QVariant(e->toolTip) : QVariant();
    }
    case RowTextRole: {
        const RowExtras* e = extrasOf(r);
        return e ? e->rowText : QString();
    }
    case RowHeightRole: {
        const RowExtras* e = extrasOf(r);
        return e ? e->height : 0;
    }
    case MergedAboveRole: return mergedWithAbove(r, c);
    case MergedBelowRole: return mergedWithAbove(r + 1, c);
    default: return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!validCell(index.row(), index.column()))
        return false;
    const GridColumn& col = m_columns[index.column()];
    if (role == Qt::CheckStateRole && col.kind == GridCellKind::CheckBox) {
        const bool on = value.toInt() == Qt::Checked;
        setText(index.row(), index.column(), on ? col.checkedValue : col.uncheckedValue);
        return true;
    }
    if (role == Qt::EditRole) {
        setText(index.row(), index.column(), value.toString());
        return true;
    }
    return false;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns[section].header;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_columns[section].alignment);
        return {};
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

bool GridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= m_columns.size())
        return false;
    m_columns[section].header = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& col = m_columns[index.column()];
    if (col.kind == GridCellKind::CheckBox) {
        if (col.editable)
            f |= Qt::ItemIsUserCheckable;
    } else if (col.editable) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

} // namespace zat::ui
