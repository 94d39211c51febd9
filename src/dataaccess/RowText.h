#pragma once

#include "dataaccess/Export.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

class QSqlQuery;

// Rows read as text for grids and exports: the cells of one row as UTF-8, end to end, with
// their end offsets. On the native PostgreSQL driver the text comes straight from the
// driver's result (no value object per cell); on other drivers, and for the few types whose
// shown text differs from the server's, through the query's values.
namespace belvar {
inline namespace BELVAR_VARIANT {

// How values become text: as QVariant::toString() gives it (the recordset fillers), or with
// dates as dd/MM/yyyy and timestamps as dd/MM/yyyy hh:mm:ss (the list windows).
enum class TextStyle { Variant, Display };

// The text of one value in a style; null is empty.
BELVAR_EXPORT QString valueText(const QVariant& value, TextStyle style);

struct RowText {
    QByteArray bytes;
    std::vector<quint32> ends; // one per cell, offsets into bytes

    void clear()
    {
        bytes.clear();
        ends.clear();
    }
    int cells() const { return int(ends.size()); }
    QByteArrayView cell(int c) const
    {
        const quint32 start = c == 0 ? 0 : ends[size_t(c) - 1];
        return QByteArrayView(bytes.constData() + start, qsizetype(ends[size_t(c)] - start));
    }
};

class BELVAR_EXPORT RowTextReader {
public:
    RowTextReader(const QSqlQuery& query, TextStyle style, bool trim = false);

    // The query's current row (it must stand on one), replacing what `out` held.
    void read(RowText& out) const;
    // True when the cells come from the driver's text rather than its values.
    bool direct() const;

private:
    const QSqlQuery& m_query;
    TextStyle m_style;
    bool m_trim;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
