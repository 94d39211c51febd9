#include "dataaccess/RowText.h"

#include "dataaccess/ConnectionString.h"
#include "dataaccess/LibpqHandle.h"
#include "dataaccess/StatementPipeline.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTimeZone>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {

// Type numbers of the server's catalogue.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kNumeric = 1700, kDate = 1082, kTimestamp = 1114;
// Types the native driver turns into numbers, dates, times or bytes: their shown text is not
// the server's, so they go through the driver's values unless handled below.
constexpr Oid kValueTypes[] = {17, 24, 28, 29, 700, 701, 702, 703, 1083, 1184, 1266, 2278};

// The libpq object behind a driver handle; the driver names its type by the typedef or by
// the struct behind it, by Qt version.
template <typename T>
T* libpqHandle(const QVariant& h, const char* typedefName, const char* structName)
{
    if (!h.isValid() || (qstrcmp(h.typeName(), typedefName) != 0 && qstrcmp(h.typeName(), structName) != 0))
        return nullptr;
    return *static_cast<T* const*>(h.constData());
}

} // namespace

PGconn* nativeConnection(const QSqlDriver* driver)
{
    return driver ? libpqHandle<PGconn>(driver->handle(), "PGconn*", "pg_conn*") : nullptr;
}

PGconn* nativeConnection(const QSqlDatabase& db)
{
    return nativeConnection(db.driver());
}

namespace {

PGresult* nativeResult(const QSqlQuery& q)
{
    return q.result() ? libpqHandle<PGresult>(q.result()->handle(), "PGresult*", "pg_result*") : nullptr;
}

bool digits(const char* s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

bool isoDate(const char* v, int len)
{
    return len >= 10 && digits(v, 4) && v[4] == '-' && digits(v + 5, 2) && v[7] == '-' && digits(v + 8, 2);
}

void appendDisplayDate(QByteArray& out, const char* v)
{
    out.append(v + 8, 2).append('/').append(v + 5, 2).append('/').append(v, 4);
}

// The driver reads a timestamp without zone as local time, which moves readings that fall in
// a clock change; only a zone without changes keeps every reading as the server wrote it.
bool localTimeFixed()
{
    static const bool fixed = [] {
        const QTimeZone tz = QTimeZone::systemTimeZone();
        return !tz.hasTransitions()
               || !tz.nextTransition(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)).atUtc.isValid();
    }();
    return fixed;
}

// A timestamp without zone, "yyyy-MM-dd HH:mm:ss[.ffffff]", as the driver would show it; false
// for any other shape (then the driver's value is used).
bool appendTimestamp(QByteArray& out, const char* v, int len, TextStyle style)
{
    if (!localTimeFixed() || len < 19 || !isoDate(v, len) || v[10] != ' ' || !digits(v + 11, 2) || v[13] != ':'
        || !digits(v + 14, 2) || v[16] != ':' || !digits(v + 17, 2))
        return false;
    int ms = 0;
    if (len > 19) {
        if (v[19] != '.' || len == 20 || !digits(v + 20, len - 20))
            return false;
        // The driver keeps milliseconds, rounded; a fraction that would round up to the next
        // second is left to it.
        ms = int(std::lround(std::strtod(v + 19, nullptr) * 1000.0));
        if (ms >= 1000)
            return false;
    }
    if (style == TextStyle::Display) {
        appendDisplayDate(out, v);
        out.append(' ').append(v + 11, 8);
        return true;
    }
    const char frac[4] = {'.', char('0' + ms / 100), char('0' + ms / 10 % 10), char('0' + ms % 10)};
    out.append(v, 10).append('T').append(v + 11, 8).append(frac, 4);
    return true;
}

bool spaceByte(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

QString valueText(const QVariant& v, TextStyle style)
{
    if (v.isNull())
        return {};
    if (style == TextStyle::Display) {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    }
    return v.toString();
}

RowTextReader::RowTextReader(const QSqlQuery& query, TextStyle style, bool trim)
    : m_query(query), m_style(style), m_trim(trim)
{ }

bool RowTextReader::direct() const
{
    return nativeResult(m_query) != nullptr;
}

void RowTextReader::read(RowText& out) const
{
    out.clear();
    PGresult* res = nativeResult(m_query);
    const int fields = res ? PQnfields(res) : m_query.record().count();
    const int row = m_query.isForwardOnly() ? 0 : m_query.at();
    const bool highPrecision = m_query.numericalPrecisionPolicy() == QSql::HighPrecision;
    out.ends.reserve(size_t(fields));
    for (int i = 0; i < fields; ++i) {
        bool done = false;
        if (res && row >= 0 && row < PQntuples(res)) {
            done = true;
            if (!PQgetisnull(res, row, i)) {
                const char* v = PQgetvalue(res, row, i);
                int len = PQgetlength(res, row, i);
                const Oid type = PQftype(res, i);
                switch (type) {
                case kBool: out.bytes.append(v[0] == 't' ? "true" : "false"); break;
                case kInt2:
                case kInt4:
                case kInt8: out.bytes.append(v, len); break;
                case kNumeric:
                    if (highPrecision)
                        out.bytes.append(v, len);
                    else
                        done = false;
                    break;
                case kDate:
                    if (len == 10 && isoDate(v, len)) {
                        if (m_style == TextStyle::Display)
                            appendDisplayDate(out.bytes, v);
                        else
                            out.bytes.append(v, len);
                    } else {
                        done = false;
                    }
                    break;
                case kTimestamp: done = appendTimestamp(out.bytes, v, len, m_style); break;
                default:
                    if (std::find(std::begin(kValueTypes), std::end(kValueTypes), type) != std::end(kValueTypes)) {
                        done = false;
                        break;
                    }
                    if (m_trim) {
                        while (len > 0 && spaceByte(*v))
                            ++v, --len;
                        while (len > 0 && spaceByte(v[len - 1]))
                            --len;
                        // Spaces beyond ASCII are Unicode's to judge.
                        if (len > 0 && ((v[0] & 0x80) || (v[len - 1] & 0x80))) {
                            done = false;
                            break;
                        }
                    }
                    out.bytes.append(v, len);
                    break;
                }
            }
        }
        if (!done) {
            QString text = valueText(m_query.value(i), m_style);
            if (m_trim)
                text = text.trimmed();
            out.bytes.append(text.toUtf8());
        }
        out.ends.push_back(quint32(out.bytes.size()));
    }
}

RowBatches::RowBatches(const QSqlDatabase& db, const QString& sql, TextStyle style, bool trim, int firstBatch,
                       int batch)
    : RowBatches(db, sql, style, trim, firstBatch, batch, std::vector<Read>{})
{ }

RowBatches::RowBatches(const QSqlDatabase& db, const QString& sql, TextStyle style, bool trim, int firstBatch,
                       int batch, const std::vector<Read>& before)
    : m_db(db), m_style(style), m_trim(trim), m_firstBatch(std::max(1, firstBatch)), m_batch(std::max(1, batch))
{
    m_query = std::make_unique<QSqlQuery>(m_db);
    m_query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The statements before the rows; false (with the error) when one failed.
    const auto runBefore = [&] {
        for (const Read& r : before) {
            QSqlQuery q(m_db);
            if (!q.prepare(r.sql)) {
                fail(q.lastError());
                return false;
            }
            for (const QVariant& v : r.values)
                q.addBindValue(v);
            if (!q.exec()) {
                fail(q.lastError());
                return false;
            }
        }
        return true;
    };
    PGconn* conn = nativeConnection(m_db);
    if (!conn) {
        // A transaction of its own only where settings must reach the rows' statement.
        if (!before.empty() && m_db.driver()->hasFeature(QSqlDriver::Transactions)) {
            if (!m_db.transaction()) {
                fail(m_db.lastError());
                return;
            }
            m_ownTransaction = true;
        }
        if (!runBefore())
            return;
        m_query->setForwardOnly(true);
        if (!m_query->exec(sql))
            fail(m_query->lastError());
        m_reader = std::make_unique<RowTextReader>(*m_query, m_style, m_trim);
        return;
    }
    // A cursor lives in a transaction: the session's when one is open, else one of its own.
    // A statement still being read leaves the session's state unknown until its rest is
    // dropped, as any next statement does.
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE && !m_query->exec(QStringLiteral("SELECT 1"))) {
        fail(m_query->lastError());
        return;
    }
    m_ownTransaction = PQtransactionStatus(conn) == PQTRANS_IDLE;
    m_cursor = true;
    static std::atomic<int> cursors{0};
    m_cursorName = QStringLiteral("zat_rows_%1").arg(++cursors);
    const QString declare = QStringLiteral("DECLARE ") + m_cursorName + QStringLiteral(" NO SCROLL CURSOR FOR ") + sql;
    if (!oneTripReads()) {
        // Statement by statement, as the driver runs them.
        if (m_ownTransaction && !m_db.transaction()) {
            m_ownTransaction = false;
            fail(m_db.lastError());
            return;
        }
        if (!runBefore())
            return;
        if (!m_query->exec(declare)) {
            fail(m_query->lastError());
            return;
        }
        // Each batch is read whole as one result, not row by row.
        m_query->setForwardOnly(false);
        m_driverQuery = true;
        m_reader = std::make_unique<RowTextReader>(*m_query, m_style, m_trim);
        return;
    }
    // The begin, the settings, the cursor and its first batch travel together; the later
    // batches are FETCHes of the driver.
    std::vector<Read> reads;
    if (m_ownTransaction)
        reads.push_back(Read{QStringLiteral("BEGIN"), {}});
    reads.insert(reads.end(), before.begin(), before.end());
    reads.push_back(Read{declare, {}});
    reads.push_back(Read{QStringLiteral("FETCH %1 FROM %2").arg(m_firstBatch).arg(m_cursorName), {}});
    std::vector<QSqlQuery> answers = readTogether(m_db, reads, QSql::HighPrecision);
    m_started = true;
    // A begin that failed left no transaction to roll back.
    if (m_ownTransaction && !answers.front().isActive())
        m_ownTransaction = false;
    // The first failure is the one to tell: the statements after it fail for its sake.
    for (QSqlQuery& answer : answers) {
        if (!answer.isActive()) {
            fail(answer.lastError());
            return;
        }
    }
    // Read whole as one result, as every later batch is.
    QSqlQuery& first = answers.back();
    first.setForwardOnly(false);
    *m_query = std::move(first);
    int rows = 0;
    if (m_query->last())
        rows = m_query->at() + 1;
    m_query->seek(QSql::BeforeFirstRow);
    m_inBatch = rows;
    m_lastBatch = rows < m_firstBatch;
    m_reader = std::make_unique<RowTextReader>(*m_query, m_style, m_trim);
}

RowBatches::~RowBatches()
{
    if (m_cursor && !m_ownTransaction && m_db.isOpen()) {
        QSqlQuery close(m_db);
        close.exec(QStringLiteral("CLOSE ") + m_cursorName);
    }
    m_reader.reset();
    m_query.reset();
    if (m_ownTransaction)
        m_db.rollback();
}

void RowBatches::fail(const QSqlError& e)
{
    // A session that went under the reading is told in the program's words, with its state.
    if (isConnectionLostState(e.nativeErrorCode()) || sessionLost(m_db))
        m_error = QSqlError(QString(), connectionLostText(), QSqlError::ConnectionError,
                            QString::fromLatin1(kConnectionLostState));
    else
        m_error = e;
    m_lastBatch = true;
}

bool RowBatches::fetch()
{
    const int n = m_started ? m_batch : m_firstBatch;
    m_started = true;
    if (!m_driverQuery) {
        // The first batch came with the cursor's declaration; the rest are the driver's.
        *m_query = QSqlQuery(m_db);
        m_query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        m_driverQuery = true;
    }
    if (!m_query->exec(QStringLiteral("FETCH %1 FROM %2").arg(n).arg(m_cursorName))) {
        fail(m_query->lastError());
        return false;
    }
    m_inBatch = m_query->size();
    m_lastBatch = m_inBatch < n;
    return true;
}

bool RowBatches::next(RowText& out)
{
    if (m_error.isValid() || !m_reader)
        return false;
    if (!m_cursor) {
        if (!m_query->next()) {
            if (m_query->lastError().isValid())
                fail(m_query->lastError());
            return false;
        }
        m_reader->read(out);
        return true;
    }
    while (!m_query->isActive() || !m_query->next()) {
        if (m_started && m_lastBatch)
            return false;
        if (!fetch())
            return false;
    }
    m_reader->read(out);
    return true;
}

} // namespace BELVAR_VARIANT
} // namespace belvar
