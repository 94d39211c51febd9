#include "dataaccess/StatementPipeline.h"

#include "dataaccess/BoundStatement.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/LibpqHandle.h"
#include "dataaccess/ParameterValues.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {

std::atomic<bool> g_enabled{true};
std::atomic<bool> g_oneTripReads{true};

constexpr Oid kTimestampTz = 1184;

DbError nulRefused()
{
    return DbError(QString::fromLatin1(kNulCharacterState), nulCharacterText());
}

bool hasNul(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QString && v.toString().contains(QChar(u'\0'));
}

// A value as the native driver writes it into its EXECUTE, without the quotes: the server
// reads the same text. A date-time goes, as there, as a time stamp with time zone in UTC,
// which the server turns into the column's type in the session's time zone.
struct ParamText {
    QByteArray text;
    bool null = false;
    Oid type = 0; // 0: left to the server, as the driver's untyped literals are
};

ParamText paramText(const QVariant& v)
{
    ParamText p;
    if (!v.isValid() || v.isNull()) {
        p.null = true;
        return p;
    }
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid()) {
            p.null = true;
            break;
        }
        p.text = QLocale::c().toString(d.toUTC(), u"yyyy-MM-ddThh:mm:ss.zzz").toLatin1() + 'Z';
        p.type = kTimestampTz;
        break;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            p.null = true;
        else
            p.text = d.toString(Qt::ISODate).toLatin1();
        break;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid())
            p.null = true;
        else
            p.text = t.toString(u"hh:mm:ss.zzz").toLatin1();
        break;
    }
    case QMetaType::Bool: p.text = v.toBool() ? "TRUE" : "FALSE"; break;
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        p.text = std::isnan(d)   ? QByteArray("NaN")
                 : std::isinf(d) ? QByteArray(d < 0 ? "-Infinity" : "Infinity")
                                 : v.toString().toLatin1();
        break;
    }
    case QMetaType::QByteArray: p.text = "\\x" + v.toByteArray().toHex(); break;
    default: p.text = v.toString().toUtf8(); break;
    }
    return p;
}

// A statement's values as libpq takes them: texts (null for NULL) and types.
struct LibpqValues {
    explicit LibpqValues(const QVariantList& values)
    {
        params.reserve(size_t(values.size()));
        for (const QVariant& v : values)
            params.push_back(paramText(v));
        for (const ParamText& p : params) {
            texts.push_back(p.null ? nullptr : p.text.constData());
            types.push_back(p.type);
        }
    }
    int count() const { return int(params.size()); }
    std::vector<ParamText> params;
    std::vector<const char*> texts;
    std::vector<Oid> types;
};

// The failure of a statement as the native driver reports it: the server's message followed
// by "(SQLSTATE)"; a lost session reads as such.
QSqlError serverSqlError(PGconn* conn, const PGresult* r)
{
    QString state = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
    if (r)
        message += QStringLiteral("(%1)").arg(state);
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), message, QSqlError::StatementError, state);
}

DbError serverError(PGconn* conn, const PGresult* r)
{
    if (PQstatus(conn) != CONNECTION_OK)
        return DbError(QString::fromLatin1(kConnectionLostState), connectionLostText());
    const QSqlError e = serverSqlError(conn, r);
    return DbError::from(e, e.nativeErrorCode());
}

// A forward-only query of the driver still being read holds libpq: its rest is dropped first,
// as the driver's next statement would. False when libpq still cannot take a statement.
bool settleDriverQuery(const QSqlDatabase& db, PGconn* conn)
{
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        QSqlQuery flush(db);
        flush.exec(QStringLiteral("SELECT 1"));
    }
    return PQtransactionStatus(conn) != PQTRANS_ACTIVE;
}

// The rows of a result, each cell as its text (null as a null QVariant).
std::vector<QVariantList> resultRows(const PGresult* r)
{
    std::vector<QVariantList> rows;
    const int count = PQntuples(r), columns = PQnfields(r);
    for (int row = 0; row < count; ++row) {
        QVariantList cells;
        for (int c = 0; c < columns; ++c)
            cells << (PQgetisnull(r, row, c) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(r, row, c))));
        rows.push_back(cells);
    }
    return rows;
}

// A prepared statement of the native driver costs three round trips (PREPARE, EXECUTE,
// DEALLOCATE). This result sends it as one: the statement with its values as libpq's own
// parameters, its rows read at once. Values read back as the driver reads them.
class OneTripResult final : public QSqlResult {
public:
    explicit OneTripResult(const QSqlDriver* driver) : QSqlResult(driver) { }

protected:
    bool savePrepare(const QString& sql) override { return prepare(sql); }
    bool prepare(const QString& sql) override
    {
        clearResult();
        setQuery(sql);
        return true;
    }
    bool reset(const QString& sql) override
    {
        setQuery(sql);
        boundValues().clear();
        return exec();
    }
    bool exec() override
    {
        clearResult();
        PGconn* conn = nativeConnection(driver());
        if (conn && PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
            // A forward-only read of the driver still holds libpq: its rest is dropped, as the
            // driver's own next statement would drop it.
            QSqlQuery flush(driver()->createResult());
            flush.exec(QStringLiteral("SELECT 1"));
        }
        if (!conn || PQstatus(conn) != CONNECTION_OK || PQpipelineStatus(conn) != PQ_PIPELINE_OFF
            || PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
            setLastError(QSqlError(QStringLiteral("QPSQL: Unable to send query"),
                                   conn ? QString::fromUtf8(PQerrorMessage(conn)) : QString(),
                                   QSqlError::StatementError));
            return false;
        }
        QVariantList values = boundValues();
        for (QVariant& v : values) {
            // Null texts and byte strings go as NULL, as the driver binds them.
            if ((v.metaType().id() == QMetaType::QString && v.toString().isNull())
                || (v.metaType().id() == QMetaType::QByteArray && v.toByteArray().isNull()))
                v = QVariant();
            // A time stamp goes untyped, as local time with its offset: a timestamp or date
            // parameter takes the client's wall time (the session runs in the client's zone),
            // a timestamptz one the instant, as the driver's cast gives them.
            if (v.metaType().id() == QMetaType::QDateTime) {
                const QDateTime d = v.toDateTime().toLocalTime();
                v = d.isValid() ? QVariant(d.toOffsetFromUtc(d.offsetFromUtc()).toString(Qt::ISODateWithMs))
                                : QVariant();
            }
        }
        const QByteArray text = StatementPipeline::numberedPlaceholders(lastQuery()).toUtf8();
        const LibpqValues p(values);
        m_result.reset(
            PQexecParams(conn, text.constData(), p.count(), p.types.data(), p.texts.data(), nullptr, nullptr, 0));
        const ExecStatusType status = m_result ? PQresultStatus(m_result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            setLastError(serverSqlError(conn, m_result.get()));
            m_result.reset();
            return false;
        }
        setSelect(status == PGRES_TUPLES_OK);
        setActive(true);
        return true;
    }
    bool fetch(int i) override
    {
        if (!isActive() || !m_result || i < 0 || i >= PQntuples(m_result.get()))
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return m_result && fetch(PQntuples(m_result.get()) - 1); }
    int size() override { return m_result && isSelect() && !isForwardOnly() ? PQntuples(m_result.get()) : -1; }
    int numRowsAffected() override { return m_result ? QByteArray(PQcmdTuples(m_result.get())).toInt() : -1; }
    bool isNull(int i) override { return !m_result || PQgetisnull(m_result.get(), at(), i); }
    QVariant data(int i) override;
    QSqlRecord record() const override;
    QVariant handle() const override { return QVariant(); }

public:
    // Takes the answer of a statement that travelled in a pipeline.
    void adopt(const QString& sql, PGresult* result, PGconn* conn)
    {
        clearResult();
        setQuery(sql);
        m_result.reset(result);
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            setLastError(serverSqlError(conn, result));
            m_result.reset();
            return;
        }
        setSelect(status == PGRES_TUPLES_OK);
        setActive(true);
    }

private:
    void clearResult()
    {
        m_result.reset();
        setAt(QSql::BeforeFirstRow);
        setActive(false);
    }

    std::unique_ptr<PGresult, decltype(&PQclear)> m_result{nullptr, &PQclear};
};

QMetaType driverType(Oid type)
{
    switch (type) {
    case 16: return QMetaType(QMetaType::Bool);
    case 20: return QMetaType(QMetaType::LongLong);
    case 21:
    case 23: return QMetaType(QMetaType::Int);
    case 1700:
    case 700:
    case 701: return QMetaType(QMetaType::Double);
    case 1082: return QMetaType(QMetaType::QDate);
    case 1083:
    case 1266: return QMetaType(QMetaType::QTime);
    case 1114:
    case 1184: return QMetaType(QMetaType::QDateTime);
    case 17: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
    }
}

QVariant OneTripResult::data(int i)
{
    if (!m_result || i < 0 || i >= PQnfields(m_result.get()) || at() < 0)
        return QVariant();
    const Oid oid = PQftype(m_result.get(), i);
    const QMetaType type = driverType(oid);
    if (PQgetisnull(m_result.get(), at(), i))
        return QVariant(type, nullptr);
    const char* val = PQgetvalue(m_result.get(), at(), i);
    switch (type.id()) {
    case QMetaType::Bool: return QVariant(val[0] == 't');
    case QMetaType::LongLong:
        return val[0] == '-' ? QVariant(QByteArray(val).toLongLong()) : QVariant(QByteArray(val).toULongLong());
    case QMetaType::Int: return QVariant(std::atoi(val));
    case QMetaType::Double: {
        if (oid == 1700 && numericalPrecisionPolicy() == QSql::HighPrecision)
            return QString::fromLatin1(val);
        bool ok = false;
        double d = QByteArray(val).toDouble(&ok);
        if (!ok) {
            if (qstricmp(val, "NaN") == 0)
                d = qQNaN();
            else if (qstricmp(val, "Infinity") == 0)
                d = qInf();
            else if (qstricmp(val, "-Infinity") == 0)
                d = -qInf();
            else
                return QVariant();
        }
        if (oid == 1700 && numericalPrecisionPolicy() == QSql::LowPrecisionInt64)
            return QVariant(qlonglong(d));
        if (oid == 1700 && numericalPrecisionPolicy() == QSql::LowPrecisionInt32)
            return QVariant(int(d));
        return QVariant(d);
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(val), Qt::ISODate));
    case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(val), Qt::ISODate));
    case QMetaType::QDateTime: {
        QString text = QString::fromLatin1(val);
        if (text.size() < 10)
            return QVariant(QDateTime());
        // An offset of whole hours ("-03") reads as one with minutes.
        const QChar sign = text.size() >= 3 ? text[text.size() - 3] : QChar();
        if (sign == u'-' || sign == u'+')
            text += QStringLiteral(":00");
        return QVariant(QDateTime::fromString(text, Qt::ISODate).toLocalTime());
    }
    case QMetaType::QByteArray: {
        size_t len = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &len);
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(len));
        PQfreemem(bytes);
        return out;
    }
    default: return QString::fromUtf8(val);
    }
}

QSqlRecord OneTripResult::record() const
{
    QSqlRecord info;
    if (!isActive() || !isSelect() || !m_result)
        return info;
    for (int i = 0; i < PQnfields(m_result.get()); ++i) {
        QSqlField f(QString::fromUtf8(PQfname(m_result.get(), i)), driverType(PQftype(m_result.get(), i)));
        const Oid oid = PQftype(m_result.get(), i);
        int len = PQfsize(m_result.get(), i);
        int precision = PQfmod(m_result.get(), i);
        constexpr int varHeader = 4;
        if (oid == 1114 || oid == 1184) {
            precision = 3;
        } else if (oid == 1700) {
            if (precision != -1) {
                len = precision >> 16;
                precision = (precision - varHeader) & 0xffff;
            }
        } else if (oid == 1560 || oid == 1562) {
            len = precision;
            precision = -1;
        } else if (len == -1 && precision >= varHeader) {
            len = precision - varHeader;
            precision = -1;
        }
        f.setLength(len);
        f.setPrecision(precision);
        info.append(f);
    }
    return info;
}

} // namespace

std::vector<QVariantList> runWithParameters(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    if (sql.contains(QChar(u'\0')) || std::any_of(values.begin(), values.end(), hasNul))
        throw nulRefused();
    PGconn* conn = nativeConnection(db);
    if (!conn) {
        QSqlQuery q(db);
        runBound(q, sql, values);
        std::vector<QVariantList> rows;
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList cells;
            for (int c = 0; c < columns; ++c)
                cells << q.value(c);
            rows.push_back(cells);
        }
        if (q.lastError().isValid())
            throw queryFailure(q);
        return rows;
    }
    if (PQstatus(conn) != CONNECTION_OK || PQpipelineStatus(conn) != PQ_PIPELINE_OFF || !settleDriverQuery(db, conn))
        throw serverError(conn, nullptr);
    const QByteArray text = StatementPipeline::numberedPlaceholders(sql).toUtf8();
    const LibpqValues p(values);
    std::unique_ptr<PGresult, decltype(&PQclear)> r(
        PQexecParams(conn, text.constData(), p.count(), p.types.data(), p.texts.data(), nullptr, nullptr, 0), &PQclear);
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw serverError(conn, r.get());
    return resultRows(r.get());
}

void readInOneTrip(QSqlQuery& query)
{
    if (!g_oneTripReads || !nativeConnection(query.driver()))
        return;
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    const bool forwardOnly = query.isForwardOnly();
    query = QSqlQuery(new OneTripResult(query.driver()));
    query.setNumericalPrecisionPolicy(policy);
    query.setForwardOnly(forwardOnly);
}

void setOneTripReads(bool enabled)
{
    g_oneTripReads = enabled;
}

bool oneTripReads()
{
    return g_oneTripReads;
}

std::vector<QSqlQuery> readTogether(const QSqlDatabase& db, const std::vector<Read>& reads,
                                    QSql::NumericalPrecisionPolicy policy)
{
    std::vector<QSqlQuery> out;
    const auto oneByOne = [&](size_t from) {
        for (size_t i = from; i < reads.size(); ++i) {
            QSqlQuery q(db);
            q.setNumericalPrecisionPolicy(policy);
            // Read whole: a driver's forward-only read is dropped by the next statement.
            q.setForwardOnly(false);
            readInOneTrip(q);
            if (q.prepare(reads[i].sql)) {
                for (const QVariant& v : reads[i].values)
                    q.addBindValue(v);
                q.exec();
            }
            out.push_back(std::move(q));
        }
    };
    const auto refused = [](const Read& r) {
        return r.sql.contains(QChar(u'\0')) || std::any_of(r.values.begin(), r.values.end(), hasNul);
    };
    PGconn* conn = g_oneTripReads ? nativeConnection(db) : nullptr;
    if (!conn || reads.size() < 2 || std::any_of(reads.begin(), reads.end(), refused) || PQstatus(conn) != CONNECTION_OK
        || PQpipelineStatus(conn) != PQ_PIPELINE_OFF || !settleDriverQuery(db, conn)
        || PQenterPipelineMode(conn) != 1) {
        oneByOne(0);
        return out;
    }
    size_t sent = 0;
    for (const Read& r : reads) {
        const QByteArray sql = StatementPipeline::numberedPlaceholders(r.sql).toUtf8();
        const LibpqValues p(r.values);
        if (PQsendQueryParams(conn, sql.constData(), p.count(), p.types.data(), p.texts.data(), nullptr, nullptr, 0)
            != 1)
            break;
        ++sent;
    }
    const bool synced = PQpipelineSync(conn) == 1;
    // Each statement's answer, then a null; after a failure the rest come back aborted and
    // run again on their own, so one read's fault is not the others'.
    size_t answered = 0;
    for (; synced && answered < sent; ++answered) {
        PGresult* first = PQgetResult(conn);
        if (!first)
            break;
        // A single-row mode the driver set for its last statement still holds for the first
        // one here (libpq resets it only outside pipelines): its rows come one result each,
        // then the end; they are joined into one result.
        std::vector<PGresult*> singles;
        while (first && PQresultStatus(first) == PGRES_SINGLE_TUPLE) {
            singles.push_back(first);
            first = PQgetResult(conn);
        }
        if (first && !singles.empty() && PQresultStatus(first) == PGRES_TUPLES_OK) {
            PGresult* joined = PQcopyResult(first, PG_COPYRES_ATTRS);
            for (int row = 0; joined && row < int(singles.size()); ++row)
                for (int c = 0; c < PQnfields(singles[size_t(row)]); ++c) {
                    const PGresult* one = singles[size_t(row)];
                    const bool null = PQgetisnull(one, 0, c);
                    PQsetvalue(joined, row, c, null ? nullptr : PQgetvalue(one, 0, c),
                               null ? -1 : PQgetlength(one, 0, c));
                }
            if (joined) {
                PQclear(first);
                first = joined;
            }
        }
        for (PGresult* one : singles)
            PQclear(one);
        if (!first)
            break;
        while (PGresult* more = PQgetResult(conn))
            PQclear(more);
        if (PQresultStatus(first) == PGRES_PIPELINE_ABORTED) {
            PQclear(first);
            break;
        }
        auto* result = new OneTripResult(db.driver());
        QSqlQuery q(result);
        q.setNumericalPrecisionPolicy(policy);
        q.setForwardOnly(true);
        result->adopt(reads[answered].sql, first, conn);
        out.push_back(std::move(q));
    }
    // What is left up to the sync is read and dropped.
    for (size_t nulls = 0; PQstatus(conn) == CONNECTION_OK && nulls <= sent + 1;) {
        PGresult* r = PQgetResult(conn);
        if (!r) {
            if (!synced)
                break;
            ++nulls;
            continue;
        }
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
    PQexitPipelineMode(conn);
    oneByOne(out.size());
    return out;
}

void StatementPipeline::setEnabled(bool enabled)
{
    g_enabled = enabled;
}

bool StatementPipeline::enabled()
{
    return g_enabled;
}

int StatementPipeline::add(const QString& sql, const QVariantList& values, Check check)
{
    m_statements.push_back(Statement{sql, values, std::move(check)});
    return int(m_statements.size()) - 1;
}

void StatementPipeline::clear()
{
    m_statements.clear();
    m_results.clear();
    m_sent = 0;
}

QString StatementPipeline::numberedPlaceholders(const QString& sql)
{
    // As the driver numbers them: quotes of either kind (and backquotes) hide a `?`.
    QString out;
    out.reserve(sql.size() + sql.size() / 4);
    QChar closing;
    int n = 0;
    for (const QChar ch : sql) {
        if (!closing.isNull()) {
            if (ch == closing)
                closing = QChar();
            out += ch;
        } else if (ch == u'?') {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            if (ch == u'\'' || ch == u'"' || ch == u'`')
                closing = ch;
            out += ch;
        }
    }
    return out;
}

std::optional<StatementPipeline::Failure> StatementPipeline::checked(int index)
{
    const Statement& s = m_statements[size_t(index)];
    if (!s.check)
        return std::nullopt;
    try {
        s.check(m_results[size_t(index)]);
    } catch (const DbError& e) {
        return Failure{index, e, true};
    }
    return std::nullopt;
}

std::optional<StatementPipeline::Failure> StatementPipeline::run(ClsConnection& connection)
{
    m_results.clear();
    m_sent = 0;
    m_pipelined = false;
    if (m_statements.empty())
        return std::nullopt;
    for (int i = 0; i < size(); ++i) {
        const Statement& s = m_statements[size_t(i)];
        if (s.sql.contains(QChar(u'\0')) || std::any_of(s.values.begin(), s.values.end(), hasNul))
            return Failure{i, nulRefused()};
    }
    // A transaction begun for these statements: its BEGIN goes ahead of them.
    const bool begin = connection.takePendingBegin();
    QSqlDatabase db;
    try {
        db = connection.session();
    } catch (const DbError& e) {
        return Failure{0, e};
    }
    PGconn* conn = g_enabled ? nativeConnection(db) : nullptr;
    if (conn && PQpipelineStatus(conn) == PQ_PIPELINE_OFF && PQstatus(conn) == CONNECTION_OK) {
        if (settleDriverQuery(db, conn) && PQenterPipelineMode(conn) == 1)
            return runPipelined(conn, begin);
    }
    if (begin && !db.transaction()) {
        const QSqlError e = db.lastError();
        if (sessionLost(db))
            return Failure{0, DbError(QString::fromLatin1(kConnectionLostState), connectionLostText())};
        return Failure{0, DbError::from(e, e.nativeErrorCode())};
    }
    return runOneByOne(connection);
}

std::optional<StatementPipeline::Failure> StatementPipeline::runOneByOne(ClsConnection& connection)
{
    std::unique_ptr<QSqlQuery> q;
    const QString* prepared = nullptr;
    for (int i = 0; i < size(); ++i) {
        const Statement& s = m_statements[size_t(i)];
        try {
            QSqlDatabase db = connection.session();
            if (!q || !prepared || *prepared != s.sql) {
                q = std::make_unique<QSqlQuery>(db);
                q->setForwardOnly(true);
                q->setNumericalPrecisionPolicy(QSql::HighPrecision);
                ++m_sent;
                if (!q->prepare(s.sql)) {
                    prepared = nullptr;
                    return Failure{i, queryFailure(*q)};
                }
                prepared = &s.sql;
            }
            for (int v = 0; v < s.values.size(); ++v)
                q->bindValue(v, s.values[v]);
            ++m_sent;
            if (!q->exec())
                return Failure{i, queryFailure(*q)};
        } catch (const DbError& e) {
            return Failure{i, e};
        }
        Result r;
        if (q->isSelect()) {
            const int columns = q->record().count();
            while (q->next()) {
                QVariantList row;
                for (int c = 0; c < columns; ++c)
                    row << q->value(c);
                r.rows.push_back(row);
            }
            if (q->lastError().isValid())
                return Failure{i, queryFailure(*q)};
        } else {
            r.rowsAffected = q->numRowsAffected();
        }
        m_results.push_back(std::move(r));
        if (auto f = checked(i))
            return f;
    }
    return std::nullopt;
}

std::optional<StatementPipeline::Failure> StatementPipeline::runPipelined(void* handle, bool begin)
{
    auto* conn = static_cast<PGconn*>(handle);
    m_pipelined = true;
    std::optional<Failure> failure, sendFailure;
    int queued = 0;
    bool beginSent = false;
    if (begin) {
        beginSent = PQsendQueryParams(conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        if (!beginSent)
            sendFailure = Failure{0, serverError(conn, nullptr)};
    }
    for (const Statement& s : m_statements) {
        if (begin && !beginSent)
            break;
        const QByteArray sql = numberedPlaceholders(s.sql).toUtf8();
        const LibpqValues p(s.values);
        if (PQsendQueryParams(conn, sql.constData(), p.count(), p.types.data(), p.texts.data(), nullptr, nullptr, 0)
            != 1) {
            sendFailure = Failure{queued, serverError(conn, nullptr)};
            break;
        }
        ++queued;
    }
    m_sent = queued;
    const bool synced = PQstatus(conn) == CONNECTION_OK && PQpipelineSync(conn) == 1;
    // The BEGIN's answer comes first; its failure is the first statement's.
    if (beginSent && synced) {
        while (PGresult* r = PQgetResult(conn)) {
            if (!failure && PQresultStatus(r) != PGRES_COMMAND_OK)
                failure = Failure{0, serverError(conn, r)};
            PQclear(r);
        }
    }

    // Every statement sent gets its results and a null; the ones after a failure come back
    // aborted. A session that went ends the reading.
    for (int i = 0; i < queued && synced; ++i) {
        bool any = false;
        // Rows may also come one result each (single-row mode), then the statement's end.
        Result res;
        while (PGresult* r = PQgetResult(conn)) {
            any = true;
            const ExecStatusType status = PQresultStatus(r);
            if (!failure) {
                if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE) {
                    if (status != PGRES_COMMAND_OK) {
                        for (QVariantList& row : resultRows(r))
                            res.rows.push_back(std::move(row));
                        if (status == PGRES_SINGLE_TUPLE) {
                            PQclear(r);
                            continue;
                        }
                    } else {
                        res.rowsAffected = QByteArray(PQcmdTuples(r)).toInt();
                    }
                    m_results.push_back(std::move(res));
                    failure = checked(i);
                } else {
                    failure = Failure{i, serverError(conn, r)};
                }
            }
            PQclear(r);
        }
        if (!any && PQstatus(conn) != CONNECTION_OK)
            break;
    }
    if (PQstatus(conn) == CONNECTION_OK && synced) {
        // The sync's own result ends the pipeline. Outside a transaction the sync commits the
        // statements: a failure of that commit comes before it, and fails the run.
        // Such a failure is followed by a null of its own before the sync's result.
        for (int nulls = 0; nulls < 3 && PQstatus(conn) == CONNECTION_OK;) {
            PGresult* r = PQgetResult(conn);
            if (!r) {
                ++nulls;
                continue;
            }
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_FATAL_ERROR && !failure)
                failure = Failure{size() - 1, serverError(conn, r)};
            PQclear(r);
            if (status == PGRES_PIPELINE_SYNC)
                break;
        }
    }
    if (PQstatus(conn) == CONNECTION_OK && !synced) {
        // Nothing can be read without a sync; what was queued is dropped with it.
        PQpipelineSync(conn);
        while (PGresult* r = PQgetResult(conn)) {
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync)
                break;
        }
    }
    PQexitPipelineMode(conn);
    if (PQstatus(conn) != CONNECTION_OK) {
        const int at = failure ? failure->index : int(m_results.size());
        return Failure{std::min(at, size() - 1),
                       DbError(QString::fromLatin1(kConnectionLostState), connectionLostText())};
    }
    // A statement that could not be sent fails where the ones before it did not.
    if (!failure && sendFailure)
        failure = sendFailure;
    if (!failure && int(m_results.size()) < size())
        failure = Failure{int(m_results.size()), serverError(conn, nullptr)};
    return failure;
}

} // namespace BELVAR_VARIANT
} // namespace belvar
