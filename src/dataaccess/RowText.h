#pragma once

#include "dataaccess/Export.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <memory>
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

// A statement's rows as text, read in batches: on the native driver through a server cursor
// whose every batch arrives as one result (the first batch small, so the first rows come at
// once), inside the session's transaction or one of its own that only reads and is rolled
// back; on other drivers in one forward-only pass. `before` are statements (a transaction-local
// setting, say) that run first in the same transaction: one of its own when the session has
// none. On the native driver the begin, `before`, the cursor and its first batch travel as one
// round trip.
struct Read;
class BELVAR_EXPORT RowBatches {
public:
    RowBatches(const QSqlDatabase& db, const QString& sql, TextStyle style, bool trim = false, int firstBatch = 200,
               int batch = 10000);
    RowBatches(const QSqlDatabase& db, const QString& sql, TextStyle style, bool trim, int firstBatch, int batch,
               const std::vector<Read>& before);
    ~RowBatches();
    RowBatches(const RowBatches&) = delete;
    RowBatches& operator=(const RowBatches&) = delete;

    // The next row into `out`; false at the end and on failure, which error() then tells.
    bool next(RowText& out);
    const QSqlError& error() const { return m_error; }
    bool failed() const { return m_error.isValid(); }

private:
    bool fetch();
    void fail(const QSqlError& e);

    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_query;
    std::unique_ptr<RowTextReader> m_reader;
    QSqlError m_error;
    QString m_cursorName;
    TextStyle m_style;
    bool m_trim;
    int m_firstBatch;
    int m_batch;
    bool m_cursor = false; // reading through the server cursor
    bool m_ownTransaction = false;
    bool m_started = false;
    bool m_lastBatch = false;
    bool m_driverQuery = false; // m_query is the driver's own, not the first batch's answer
    int m_inBatch = 0;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
