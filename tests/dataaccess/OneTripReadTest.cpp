// A prepared read sent as one round trip answers what the Qt driver's own PREPARE/EXECUTE
// answers: the driver is the reference, statement by statement, value by value.
#include "DbFixture.h"

#include "dataaccess/BoundStatement.h"
#include "dataaccess/DbError.h"
#include "dataaccess/StatementPipeline.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>

using namespace belvar;

namespace {

class OneTripRead : public zat::test::DbTest {
protected:
    void SetUp() override
    {
        // A zone away from UTC with clock changes, on the client and the session.
        qputenv("TZ", "America/Santiago");
        tzset();
        DbTest::SetUp();
        ASSERT_TRUE(QSqlQuery(db->direct()).exec(QStringLiteral("SET TimeZone = 'America/Santiago'")));
    }

    // Every row of the statement, cells described with their type; the field list first.
    static QStringList rows(QSqlQuery& q)
    {
        QStringList out;
        const QSqlRecord r = q.record();
        QStringList fields;
        for (int i = 0; i < r.count(); ++i)
            fields << QStringLiteral("%1:%2:%3:%4")
                          .arg(r.field(i).name(), r.field(i).metaType().name())
                          .arg(r.field(i).length())
                          .arg(r.field(i).precision());
        out << fields.join(QLatin1Char(','));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i) {
                const QVariant v = q.value(i);
                QString shown = v.toString();
                if (v.metaType().id() == QMetaType::QDateTime)
                    shown = v.toDateTime().toString(Qt::ISODateWithMs) + QStringLiteral(" time kind ")
                            + QString::number(int(v.toDateTime().timeSpec()));
                else if (v.metaType().id() == QMetaType::Double && std::isnan(v.toDouble()))
                    shown = QStringLiteral("nan");
                else if (v.metaType().id() == QMetaType::QByteArray)
                    shown = QString::fromLatin1(v.toByteArray().toHex());
                cells << QStringLiteral("%1=%2%3").arg(QString::fromLatin1(v.metaType().name()), shown,
                                                       q.isNull(i) ? QStringLiteral(" null") : QString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    QStringList read(bool oneTrip, const QString& sql, const QVariantList& values,
                     QSql::NumericalPrecisionPolicy policy, QString* error = nullptr)
    {
        QSqlQuery q(db->direct());
        q.setNumericalPrecisionPolicy(policy);
        q.setForwardOnly(true);
        if (oneTrip)
            readInOneTrip(q);
        EXPECT_EQ(q.result() && q.driver() == db->direct().driver(), true);
        // The driver finds some faults at its PREPARE, this path at the execution.
        const bool prepared = q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!prepared || !q.exec()) {
            if (error)
                *error = q.lastError().nativeErrorCode();
            return {};
        }
        return rows(q);
    }
};

} // namespace

TEST_F(OneTripRead, ValuesAndFieldsReadAsTheDriverReadsThem)
{
    const struct {
        const char* sql;
        QVariantList values;
    } cases[] = {
        {"SELECT 7::smallint AS s, -7 AS i, 9007199254740993::bigint AS b, -5::bigint AS nb, 26::oid AS o", {}},
        {"SELECT 12.50::numeric(12,2) AS n, 1.5::real AS r, 'NaN'::float8 AS nan, '-Infinity'::float8 AS inf, "
         "3::numeric AS bare",
         {}},
        {"SELECT true AS t, false AS f, NULL::boolean AS nb", {}},
        {"SELECT DATE '2024-02-29' AS d, TIME '23:59:58.5' AS t, TIME WITH TIME ZONE '10:00:00-03' AS tz", {}},
        {"SELECT TIMESTAMP '2024-04-06 23:30:00.125' AS ts, TIMESTAMPTZ '2024-04-07 03:30:00+00' AS tstz,"
         " TIMESTAMPTZ '2024-09-08 05:00:00+05:30' AS half",
         {}},
        {"SELECT 'año ñandú'::varchar(20) AS v, 'x'::char(3) AS c, ''::text AS e, NULL::text AS n, '\\x00ff10'::bytea "
         "AS by",
         {}},
        {"SELECT NULL::integer AS i, NULL::numeric AS n, NULL::date AS d, NULL::timestamptz AS t, NULL::bytea AS b",
         {}},
        {"SELECT g, g * 1.5 AS m FROM generate_series(1, 3) g WHERE g >= ?", {2}},
        // Bound values as the driver binds them: a null text is NULL, an empty one is ''.
        {"SELECT ?::text IS NULL, ?::text IS NULL, length(?), ? + 1, ?::date, ?::bool, ?::numeric * 2",
         {QVariant(QString()), QString(), QStringLiteral("ñu"), 41, QDate(2024, 2, 29), true, 1.25}},
        {"SELECT ?::timestamptz AS at, extract(epoch FROM ?::timestamptz)::bigint AS epoch",
         {QDateTime(QDate(2024, 4, 6), QTime(23, 30)), QDateTime(QDate(2024, 4, 6), QTime(23, 30))}},
        // A time stamp into a timestamp, a date and a function of each.
        {"SELECT ?::timestamp, ?::date, make_interval(secs => extract(epoch FROM ?::timestamp)::int % 86400)",
         {QDateTime(QDate(2024, 4, 6), QTime(23, 30)), QDateTime(QDate(2024, 4, 6), QTime(23, 30)),
          QDateTime(QDate(2024, 9, 8), QTime(0, 15), Qt::UTC)}},
        {"SELECT length(?::bytea), ? = 'it''s', ?::smallint + 1::smallint",
         {QByteArray("\x00\x01\xff", 3), QStringLiteral("it's"), 3}},
        {"SELECT 1 WHERE false", {}},
    };
    for (const auto policy : {QSql::HighPrecision, QSql::LowPrecisionDouble}) {
        for (const auto& c : cases) {
            const QString sql = QString::fromUtf8(c.sql);
            const QStringList driver = read(false, sql, c.values, policy);
            ASSERT_FALSE(driver.isEmpty()) << c.sql;
            EXPECT_EQ(read(true, sql, c.values, policy), driver) << c.sql << " policy " << int(policy);
        }
    }
}

TEST_F(OneTripRead, FailuresCarryTheServersStateAndTheQueryStaysUsable)
{
    const struct {
        const char* sql;
        QVariantList values;
    } cases[] = {
        {"SELECT 1 / ?", {0}},
        {"SELECT * FROM no_such_table WHERE id = ?", {1}},
        {"SELECT ?::integer", {QStringLiteral("doce")}},
        {"SELEC 1", {}},
    };
    for (const auto& c : cases) {
        QString byDriver, oneTrip;
        read(false, QString::fromUtf8(c.sql), c.values, QSql::HighPrecision, &byDriver);
        read(true, QString::fromUtf8(c.sql), c.values, QSql::HighPrecision, &oneTrip);
        EXPECT_FALSE(byDriver.isEmpty()) << c.sql;
        EXPECT_EQ(oneTrip, byDriver) << c.sql;
    }
    // runBound reports it as a DbError with the state, and the session goes on.
    QSqlQuery q(db->direct());
    try {
        runBound(q, QStringLiteral("SELECT 1 / ?"), {0});
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), QStringLiteral("22012"));
    }
    runBound(q, QStringLiteral("SELECT ? || '!'"), {QStringLiteral("sigue")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("sigue!"));
    EXPECT_FALSE(q.next());
}

TEST_F(OneTripRead, AReadLeavesNoPreparedStatementBehindAndWritesCountTheirRows)
{
    QSqlQuery q(db->direct());
    runBound(q, QStringLiteral("CREATE TEMP TABLE t(n integer)"));
    runBound(q, QStringLiteral("INSERT INTO t SELECT generate_series(1, ?)"), {5});
    EXPECT_EQ(q.numRowsAffected(), 5);
    runBound(q, QStringLiteral("UPDATE t SET n = n + 1 WHERE n > ?"), {3});
    EXPECT_EQ(q.numRowsAffected(), 2);
    // Statements the driver would have prepared by name are none here.
    runBound(q, QStringLiteral("SELECT count(*) FROM pg_prepared_statements"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    // A driver's forward-only read left half read does not block the next one.
    QSqlQuery half(db->direct());
    half.setForwardOnly(true);
    ASSERT_TRUE(half.exec(QStringLiteral("SELECT generate_series(1, 1000)")) && half.next());
    runBound(q, QStringLiteral("SELECT ?::int + 1"), {1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    // A scrollable query moves both ways and knows its size.
    QSqlQuery s(db->direct());
    readInOneTrip(s);
    ASSERT_TRUE(s.prepare(QStringLiteral("SELECT n FROM t ORDER BY n")) && s.exec());
    EXPECT_EQ(s.size(), 5);
    ASSERT_TRUE(s.last());
    EXPECT_EQ(s.value(0).toInt(), 6);
    ASSERT_TRUE(s.first());
    EXPECT_EQ(s.value(0).toInt(), 1);
}

TEST_F(OneTripRead, ReadsSentTogetherAnswerEachAsAloneEvenAfterAFailure)
{
    const std::vector<Read> reads{
        {QStringLiteral("SELECT g, g::text || ? FROM generate_series(1, ?) g"), {QStringLiteral("º"), 3}},
        {QStringLiteral("SELECT 1 / ?"), {0}},
        {QStringLiteral("SELECT ?::date + 1"), {QDate(2024, 2, 28)}},
        {QStringLiteral("SELECT * FROM no_such_table"), {}},
        {QStringLiteral("SELECT 12.50::numeric(12,2)"), {}}};
    // The driver's own forward-only read leaves libpq in single-row mode, which a pipeline's
    // first statement would inherit.
    {
        QSqlQuery driver(db->direct());
        driver.setForwardOnly(true);
        ASSERT_TRUE(driver.exec(QStringLiteral("SELECT generate_series(1, 2)")));
        while (driver.next()) { }
    }
    std::vector<QSqlQuery> together = readTogether(db->direct(), reads, QSql::HighPrecision);
    // Left to the driver, as on other drivers: one by one, each answer whole.
    setOneTripReads(false);
    std::vector<QSqlQuery> byDriver = readTogether(db->direct(), reads, QSql::HighPrecision);
    setOneTripReads(true);
    ASSERT_EQ(together.size(), reads.size());
    ASSERT_EQ(byDriver.size(), reads.size());
    for (size_t i = 0; i < reads.size(); ++i) {
        const QStringList got = byDriver[i].isActive() ? rows(byDriver[i]) : QStringList();
        EXPECT_EQ(got, read(false, reads[i].sql, reads[i].values, QSql::HighPrecision)) << "driver " << i;
    }
    for (size_t i = 0; i < reads.size(); ++i) {
        QString alone, joint;
        const QStringList expected = read(false, reads[i].sql, reads[i].values, QSql::HighPrecision, &alone);
        const QStringList got = together[i].isActive() ? rows(together[i]) : QStringList();
        if (!together[i].isActive())
            joint = together[i].lastError().nativeErrorCode();
        EXPECT_EQ(got, expected) << i;
        EXPECT_EQ(joint, alone) << i;
    }
    EXPECT_EQ(together[1].lastError().nativeErrorCode(), QStringLiteral("22012"));
    EXPECT_EQ(together[3].lastError().nativeErrorCode(), QStringLiteral("42P01"));
    // The session is out of its pipeline and takes the next read.
    QSqlQuery q(db->direct());
    runBound(q, QStringLiteral("SELECT ?::int * 2"), {21});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 42);
}
