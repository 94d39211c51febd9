#include "DbFixture.h"

#include "RowsAsText.h"

#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/StatementPipeline.h"
#include "dataaccess/TransactionGuard.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

using namespace belvar;

namespace {

// Switches pipelines for the scope; on again after it.
struct PipelinesOn {
    explicit PipelinesOn(bool on) { StatementPipeline::setEnabled(on); }
    ~PipelinesOn() { StatementPipeline::setEnabled(true); }
};

class Pipeline : public zat::test::DbTest {
protected:
    void SetUp() override
    {
        // A zone away from UTC, with clock changes, so a time stamp read in the wrong zone shows.
        qputenv("TZ", "Europe/Madrid");
        tzset();
        DbTest::SetUp();
        db->exec(QStringLiteral(
            "CREATE TABLE valores(id integer PRIMARY KEY, n integer, texto varchar(60), monto numeric(18,6),"
            " dia timestamp, dia_zona timestamptz, fecha date, flag boolean, real double precision, nada "
            "varchar(10))"));
        db->grantClient(QStringLiteral("valores"));
        conn.setTimeOut(10);
        ASSERT_TRUE(conn.OpenConnection(connectionString())) << conn.error().toStdString();
    }
    int padres(const char* where)
    {
        return zat::test::scalarOf(db->direct(),
                                   QStringLiteral("SELECT count(*) FROM padre WHERE ") + QLatin1String(where))
            .toInt();
    }

    ClsConnection conn;
};

TEST(PipelinePlaceholders, NumberedAsTheDriverNumbersThem)
{
    const struct {
        const char* sql;
        const char* numbered;
    } cases[] = {
        {"select ?", "select $1"},
        {"insert into t values (?, ?,?)", "insert into t values ($1, $2,$3)"},
        {"a = ? and b = '?' and c = ?", "a = $1 and b = '?' and c = $2"},
        {"x = 'it''s ?' and \"q?\" = ?", "x = 'it''s ?' and \"q?\" = $1"},
        {"no placeholders", "no placeholders"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatementPipeline::numberedPlaceholders(QString::fromUtf8(c.sql)), QString::fromUtf8(c.numbered))
            << c.sql;
}

TEST_P(Pipeline, ValuesArriveAsTheyDoOneByOne)
{
    // Each kind of value the stores bind, stored once in a pipeline and once one by one: the
    // rows must read the same on the server, to the digit and the second.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime withMs(QDate(2024, 10, 27), QTime(1, 30, 15, 123));
    const QVariantList values{
        42,
        QStringLiteral("O'Brien \\ \"Núñez\" ?"),
        QStringLiteral("1234.565000"),
        withMs,
        now,
        QDate(2024, 2, 29),
        true,
        0.1,
        QVariant(QMetaType::fromType<QString>()),
    };
    const QString insert = QStringLiteral("insert into valores values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const bool on : {true, false}) {
        PipelinesOn scope(on);
        StatementPipeline p;
        p.add(insert, QVariantList{on ? 1 : 2} + values);
        p.add(QStringLiteral("update valores set dia_zona = ? where id = ?"), {now.date().startOfDay(), on ? 1 : 2},
              [](const StatementPipeline::Result& r) { EXPECT_EQ(r.rowsAffected, 1); });
        p.add(QStringLiteral("select texto, nada from valores where id = ?"), {on ? 1 : 2},
              [&](const StatementPipeline::Result& r) {
                  ASSERT_EQ(r.rows.size(), 1u);
                  EXPECT_EQ(r.rows[0].value(0).toString(), values[1].toString());
                  EXPECT_TRUE(r.rows[0].value(1).isNull());
              });
        const auto failure = p.run(conn);
        EXPECT_FALSE(failure) << failure->error.description().toStdString();
        EXPECT_EQ(p.pipelined(), on && !odbc());
    }
    const QStringList rows = zat::test::rowsAsText(
        db->direct(), QStringLiteral("SELECT n, texto, monto::text, dia::text, dia_zona::text, fecha::text, flag,"
                                     " real::text, nada FROM valores ORDER BY id"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], rows[1]);
    // The wall-clock time as the client gave it, in the session's zone (the client's).
    EXPECT_TRUE(rows[0].contains(QStringLiteral("|2024-10-27 01:30:15.123|"))) << rows[0].toStdString();
}

TEST_P(Pipeline, AFailureEndsTheRunAtItsStatementAndItsTransactionLeavesNothing)
{
    // The third statement fails, by the server (a name longer than its column) or by its
    // check (no row to change); the message is that statement's, the same both ways.
    const struct {
        const char* what;
        const char* third;
        bool checked;
    } cases[] = {
        {"server", "insert into padre values (12, repeat('x', 41))", false},
        {"check", "update padre set nombre = 'x' where id = 99", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString messages[2];
        for (const bool on : {true, false}) {
            PipelinesOn scope(on);
            TransactionGuard tx(conn);
            ASSERT_TRUE(tx.active());
            StatementPipeline p;
            p.add(QStringLiteral("insert into padre values (?, ?)"), {10, QStringLiteral("Diez")});
            p.add(QStringLiteral("insert into padre values (?, ?)"), {11, QStringLiteral("Once")});
            p.add(QString::fromLatin1(c.third), {}, [](const StatementPipeline::Result& r) {
                if (r.rowsAffected != 1)
                    throw DbError(QString(), QStringLiteral("ninguna fila"));
            });
            p.add(QStringLiteral("insert into padre values (?, ?)"), {13, QStringLiteral("Trece")});
            const auto failure = p.run(conn);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->index, 2);
            EXPECT_EQ(failure->checked, c.checked);
            messages[on ? 0 : 1] = failure->error.description();
            EXPECT_TRUE(tx.rollback());
            EXPECT_EQ(padres("id >= 10"), 0);
            // The session goes on as before, out of pipeline mode.
            StatementPipeline next;
            next.add(QStringLiteral("select count(*) from padre"));
            EXPECT_FALSE(next.run(conn));
            EXPECT_EQ(next.result(0).rows.at(0).value(0).toInt(), 3);
        }
        EXPECT_EQ(messages[0], messages[1]);
        if (!c.checked)
            EXPECT_TRUE(messages[0].contains(QStringLiteral("character varying(40)"))) << messages[0].toStdString();
        else
            EXPECT_EQ(messages[0], QStringLiteral("ninguna fila"));
    }
}

TEST_P(Pipeline, ASessionLostMidRunEndsItWithTheLostMessageAndTheNextRunReconnects)
{
    TransactionGuard tx(conn);
    ASSERT_TRUE(tx.active());
    StatementPipeline p;
    p.add(QStringLiteral("insert into padre values (?, ?)"), {20, QStringLiteral("Veinte")});
    p.add(db->selfTerminationSql());
    p.add(QStringLiteral("insert into padre values (?, ?)"), {21, QStringLiteral("Veintiuno")});
    const auto failure = p.run(conn);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->index, 1);
    EXPECT_EQ(failure->error.description(), connectionLostText());
    (void)tx.rollback();
    EXPECT_EQ(padres("id >= 20"), 0);
    StatementPipeline again;
    again.add(QStringLiteral("insert into padre values (?, ?)"), {22, QStringLiteral("Veintidós")});
    const auto next = again.run(conn);
    EXPECT_FALSE(next) << next->error.description().toStdString();
    EXPECT_EQ(padres("id = 22"), 1);
}

TEST_P(Pipeline, TextWithANulCharacterIsRefusedBeforeAnythingIsSent)
{
    StatementPipeline p;
    p.add(QStringLiteral("insert into padre values (?, ?)"), {30, QStringLiteral("Treinta")});
    p.add(QStringLiteral("insert into padre values (?, ?)"),
          {31, QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")});
    const auto failure = p.run(conn);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->index, 1);
    EXPECT_EQ(p.messagesSent(), 0);
    EXPECT_EQ(padres("id >= 30"), 0);
}

// A transaction whose BEGIN waits for the next statements: whatever runs first (a pipeline or
// a plain statement) runs inside it, a failure in the pipeline leaves nothing, and the end the
// guard gives is the one that holds.
TEST_P(Pipeline, ABeginSentWithTheNextStatementsHoldsThemAsABeginOfItsOwn)
{
    const struct {
        const char* what;
        bool plainFirst;
        bool failing;
        bool commit;
        int stored;
    } cases[] = {
        {"pipeline, rolled back", false, false, false, 0},
        {"pipeline, committed", false, false, true, 2},
        {"plain statement first, rolled back", true, false, false, 0},
        {"plain statement first, committed", true, false, true, 3},
        {"pipeline failing at its second statement", false, true, true, 0},
    };
    for (const auto& c : cases) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (on ? ", pipelined" : ", one by one"));
            PipelinesOn scope(on);
            {
                TransactionGuard tx(conn, TransactionGuard::Begin::WithNextStatements);
                ASSERT_TRUE(tx.active());
                if (c.plainFirst) {
                    QSqlQuery q(conn.session());
                    ASSERT_TRUE(q.exec(QStringLiteral("insert into padre values (20, 'Veinte')")));
                }
                StatementPipeline p;
                p.add(QStringLiteral("insert into padre values (?, ?)"), {21, QStringLiteral("Veintiuno")});
                p.add(QStringLiteral("insert into padre values (?, ?)"),
                      {22, c.failing ? QString(50, u'x') : QStringLiteral("Veintidós")});
                const auto failure = p.run(conn);
                EXPECT_EQ(failure.has_value(), c.failing);
                if (failure) {
                    EXPECT_EQ(failure->index, 1);
                }
                // Not yet ended: another session sees nothing.
                EXPECT_EQ(padres("id >= 20"), 0);
                if (c.commit && !c.failing) {
                    EXPECT_TRUE(tx.commit());
                }
            }
            EXPECT_EQ(padres("id >= 20"), c.stored);
            // The session is out of any transaction.
            QSqlQuery idle(conn.session());
            ASSERT_TRUE(idle.exec(QStringLiteral("select count(*) from padre where id >= 20")) && idle.next());
            EXPECT_EQ(idle.value(0).toInt(), c.stored);
            db->direct().exec(QStringLiteral("DELETE FROM padre WHERE id >= 20"));
        }
    }
    // A guard that ran nothing commits nothing and leaves the session free.
    {
        TransactionGuard tx(conn, TransactionGuard::Begin::WithNextStatements);
        EXPECT_TRUE(tx.commit());
    }
    TransactionGuard next(conn);
    EXPECT_TRUE(next.active());
}

ZAT_BOTH_PATHS(Pipeline);

} // namespace
