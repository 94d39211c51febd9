#include "DbFixture.h"

#include "SqlAssert.h"
#include "core/Globals.h"
#include "core/ServerCalls.h"
#include "dataaccess/BoundStatement.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/RowText.h"
#include "dataaccess/TransactionGuard.h"
#include "dataaccess/clsRecordset.h"
#include "ui/RowListModel.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace belvar;

namespace {

// A server of the test's own, so it can be stopped and started under a running session
// without disturbing the other tests of the run.
class RestartableServer {
public:
    RestartableServer()
    {
        m_state = m_dir.filePath(QStringLiteral("pg.state"));
        run(QStringLiteral("start"), {qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + QStringLiteral("/server")});
        m_info = zat::test::readServerState(m_state);
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("loss_admin"));
        admin.setHostName(m_info.socketDir);
        admin.setPort(m_info.port);
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(QStringLiteral("postgres"));
        admin.setPassword(m_info.adminPassword);
        EXPECT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        QSqlQuery q(admin);
        EXPECT_TRUE(zat::test::execOk(q, QStringLiteral("CREATE DATABASE loss OWNER ") + m_info.user));
        admin.close();
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("loss_admin"));
        exec(QStringLiteral("CREATE TABLE t(id integer PRIMARY KEY)"));
    }
    ~RestartableServer() { run(QStringLiteral("stop"), {}); }

    // Stops the server (its sessions end) and starts it again.
    void halt() { run(QStringLiteral("halt"), {}); }
    void resume() { run(QStringLiteral("resume"), {}); }
    void restart()
    {
        halt();
        resume();
    }
    // kill -9 of the postmaster, then a start with crash recovery.
    void crash() { run(QStringLiteral("crash"), {}); }
    QString serverSpec() const { return QStringLiteral("%1:%2/loss").arg(m_info.socketDir).arg(m_info.port); }
    QString connectionString(const QString& driver) const
    {
        return QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
            .arg(m_info.user, m_info.password, driver, serverSpec());
    }
    QString user() const { return m_info.user; }
    QString password() const { return m_info.password; }

    // Each check uses a session of its own: the server may have restarted since the last.
    QVariant value(const QString& sql)
    {
        QVariant v;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("loss_check"));
            db.setHostName(m_info.socketDir);
            db.setPort(m_info.port);
            db.setDatabaseName(QStringLiteral("loss"));
            db.setUserName(m_info.user);
            db.setPassword(m_info.password);
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            if (q.next())
                v = q.value(0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("loss_check"));
        return v;
    }
    void exec(const QString& sql) { value(sql); }
    QString ids()
    {
        return value(QStringLiteral("select coalesce(string_agg(id::text, ',' order by id), '') from t")).toString();
    }

private:
    void run(const QString& command, QStringList args)
    {
        args.prepend(m_state);
        args.prepend(command);
        args.prepend(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + QStringLiteral("/tests/support/pgcluster.sh"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), args);
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << command.toStdString() << ": " << p.readAll().toStdString();
    }

    QTemporaryDir m_dir;
    QString m_state;
    zat::test::ServerInfo m_info;
};

class ConnectionLoss : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        conn.setTimeOut(10);
        ASSERT_TRUE(conn.OpenConnection(connectionString())) << conn.error().toStdString();
    }
    QString connectionString() const { return server.connectionString(QString::fromUtf8(GetParam())); }
    // Runs a statement; the error text when it threw.
    QString run(const QString& sql)
    {
        conn.setSql(sql);
        try {
            EXPECT_TRUE(conn.Execute());
            return {};
        } catch (const DbError& e) {
            return e.description();
        }
    }

    RestartableServer server;
    ClsConnection conn;
};

TEST_P(ConnectionLoss, NextActionReconnectsAfterAClearMessage)
{
    EXPECT_EQ(run("insert into t values (1)"), QString());
    server.restart();
    // The statement that meets the loss fails in the person's words; the connection still
    // counts as open and the next statement runs on a new session.
    EXPECT_EQ(run("insert into t values (2)"), connectionLostText());
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(run("insert into t values (3)"), QString());
    EXPECT_EQ(server.ids(), "1,3");

    // The same through a recordset, the path of every stored call.
    server.restart();
    clsRecordset first;
    first.setConnection(&conn);
    first.setSql("select count(*) from t");
    EXPECT_FALSE(first.OpenRecordset());
    EXPECT_TRUE(first.error().contains(connectionLostText())) << first.error().toStdString();
    clsRecordset second;
    second.setConnection(&conn);
    second.setSql("select count(*) from t");
    ASSERT_TRUE(second.OpenRecordset()) << second.error().toStdString();
    EXPECT_EQ(second.GetFieldValue(0).toInt(), 2);
    second.CloseRecordset();

    // Statements run directly on the session get a reopened one after the loss, too.
    server.restart();
    QSqlQuery direct(conn.session());
    EXPECT_FALSE(direct.exec(QStringLiteral("select 1")));
    QSqlQuery again(conn.session());
    EXPECT_TRUE(again.exec(QStringLiteral("select 1"))) << again.lastError().text().toStdString();
    again = QSqlQuery();

    // A server that stays down a while: each action says so, the first after it is back works.
    server.halt();
    EXPECT_EQ(run("insert into t values (4)"), connectionLostText());
    EXPECT_TRUE(run("insert into t values (5)").startsWith("No se pudo volver a conectar con la base de datos"));
    server.resume();
    EXPECT_EQ(run("insert into t values (6)"), QString());
    EXPECT_EQ(server.ids(), "1,3,6");
}

TEST_P(ConnectionLoss, TransactionOpenWhenTheSessionWentIsNotContinued)
{
    // Lost in the middle: the rest of the transaction is refused, not run on a new session.
    ASSERT_TRUE(conn.BeginTransaction());
    EXPECT_EQ(run("insert into t values (1)"), QString());
    server.restart();
    EXPECT_EQ(run("insert into t values (2)"), connectionLostText());
    EXPECT_EQ(run("insert into t values (3)"), connectionLostText());
    EXPECT_THROW(conn.session(), DbError);
    try {
        conn.CommitTransaction();
        ADD_FAILURE() << "a commit of a lost transaction reported success";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), connectionLostText());
    }
    EXPECT_EQ(server.ids(), "");
    EXPECT_EQ(run("insert into t values (4)"), QString());
    EXPECT_EQ(server.ids(), "4");

    // Lost between the last statement and the commit.
    ASSERT_TRUE(conn.BeginTransaction());
    EXPECT_EQ(run("insert into t values (5)"), QString());
    server.restart();
    EXPECT_THROW(conn.CommitTransaction(), DbError);
    EXPECT_TRUE(conn.RollBackTransaction());
    EXPECT_EQ(server.ids(), "4");
    EXPECT_EQ(run("insert into t values (6)"), QString());
    EXPECT_EQ(server.ids(), "4,6");
}

TEST_P(ConnectionLoss, GuardedSaveFailsAndRollsBack)
{
    // A save that meets the loss half-way keeps nothing and says why.
    {
        TransactionGuard tx(conn);
        ASSERT_TRUE(tx.active()) << tx.began().text().toStdString();
        EXPECT_EQ(run("insert into t values (1)"), QString());
        server.restart();
        EXPECT_EQ(run("insert into t values (2)"), connectionLostText());
        const Status s = tx.commit();
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.text(), connectionLostText());
    }
    EXPECT_EQ(server.ids(), "");

    // A save begun on a session that went while idle fails as a whole, too.
    EXPECT_EQ(run("select 1"), QString());
    server.restart();
    {
        TransactionGuard tx(conn);
        if (tx.active()) {
            EXPECT_EQ(run("insert into t values (3)"), connectionLostText());
            EXPECT_FALSE(tx.commit().ok());
        } else {
            EXPECT_EQ(tx.began().text(), connectionLostText());
        }
    }
    EXPECT_EQ(server.ids(), "");

    // And the next save goes through on a new session.
    {
        TransactionGuard tx(conn);
        ASSERT_TRUE(tx.active()) << tx.began().text().toStdString();
        EXPECT_EQ(run("insert into t values (4)"), QString());
        EXPECT_TRUE(tx.commit().ok());
    }
    EXPECT_EQ(server.ids(), "4");
}

TEST_P(ConnectionLoss, ProgramWideConnectionsReopen)
{
    const QString cs = connectionString();
    zat::ConnectionString() = cs;
    zat::OleConnectionString() = QStringLiteral("Provider=OraOLEDB.Oracle;Data Source=") + server.serverSpec()
                                 + QStringLiteral(";User Id=") + server.user() + QStringLiteral(";Password=")
                                 + server.password() + QStringLiteral(";");
    OpenError e;
    ASSERT_TRUE(openDatabase(QStringLiteral("MainConnection"), cs, 15, &e)) << e.description.toStdString();
    zat::SharedConnection().setTimeOut(10);
    ASSERT_TRUE(zat::SharedConnection().OpenConnection(cs)) << zat::SharedConnection().error().toStdString();
    ASSERT_TRUE(zat::OleConnection().isOpen());

    // Down for a while: the connections fail while it is, and come back with it.
    server.halt();
    for (auto get : {&zat::MainConnection, &zat::OleConnection}) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            QSqlQuery lost(get());
            EXPECT_FALSE(lost.exec(QStringLiteral("select 1")));
        }
    }
    server.resume();
    for (auto get : {&zat::MainConnection, &zat::OleConnection}) {
        QSqlQuery next(get());
        EXPECT_TRUE(next.exec(QStringLiteral("select 1")) && next.next()) << next.lastError().text().toStdString();
    }
    // The main window's clock check reads through a restart without ending the program.
    server.restart();
    QDateTime serverNow;
    QString error;
    EXPECT_TRUE(zat::ServerDateTime(serverNow, error)) << error.toStdString();
    EXPECT_TRUE(serverNow.isValid());

    server.restart();
    for (auto get : {&zat::MainConnection, &zat::OleConnection}) {
        QSqlQuery lost(get());
        EXPECT_FALSE(lost.exec(QStringLiteral("select 1")));
        QSqlQuery next(get());
        EXPECT_TRUE(next.exec(QStringLiteral("select 1")) && next.next()) << next.lastError().text().toStdString();
    }
    clsRecordset lost;
    lost.setConnection(&zat::SharedConnection());
    lost.setSql("select 1");
    EXPECT_FALSE(lost.OpenRecordset());
    clsRecordset next;
    next.setConnection(&zat::SharedConnection());
    next.setSql("select 1");
    EXPECT_TRUE(next.OpenRecordset()) << next.error().toStdString();
    next.CloseRecordset();
    zat::CloseConnections();
}

TEST_P(ConnectionLoss, StatementsOfTheWindowsTellTheLossInTheProgramsWords)
{
    // The windows' own statements (MainConnection) and those run directly on the shared
    // session meet the restart with the program's message, not the driver's English, and the
    // next one works.
    const QString cs = connectionString();
    zat::ConnectionString() = cs;
    OpenError e;
    ASSERT_TRUE(openDatabase(QStringLiteral("MainConnection"), cs, 15, &e)) << e.description.toStdString();
    for (int round = 0; round < 2; ++round) {
        server.restart();
        for (bool direct : {false, true}) {
            QSqlQuery lost(direct ? conn.session() : zat::MainConnection());
            try {
                runBound(lost, QStringLiteral("select count(*) from t where id > ?"), {QVariant(round)});
                ADD_FAILURE() << "a statement on a lost session succeeded";
            } catch (const DbError& d) {
                EXPECT_EQ(d.description(), connectionLostText())
                    << (direct ? "session: " : "MainConnection: ") << d.description().toStdString();
                EXPECT_TRUE(d.number().startsWith(QLatin1String("08")) || d.number().startsWith(QLatin1String("57P")))
                    << d.number().toStdString();
            }
            QSqlQuery next(direct ? conn.session() : zat::MainConnection());
            EXPECT_NO_THROW(runBound(next, QStringLiteral("select 1")));
        }
        // The routines that word a failed query themselves (number, text, routine).
        server.restart();
        {
            QSqlQuery raw(zat::MainConnection());
            EXPECT_FALSE(raw.exec(QStringLiteral("select 1")));
            const QString text =
                zat::platformErrorText(sqlStateOf(raw), raw.lastError().text(), QStringLiteral("DB_GetVendedores"));
            EXPECT_TRUE(text.contains(connectionLostText())
                        && text.endsWith(QLatin1String("Funcion: DB_GetVendedores")))
                << text.toStdString();
            QSqlQuery next(zat::MainConnection());
            EXPECT_TRUE(next.exec(QStringLiteral("select 1"))) << next.lastError().text().toStdString();
        }
    }
    zat::CloseConnections();
}

TEST_P(ConnectionLoss, ReadsMeetingACrashTellTheLossInTheProgramsWords)
{
    // The server is killed under open sessions and a list read half way: every kind of read
    // tells the program's lost-connection message, never the driver's words.
    const QString cs = connectionString();
    ASSERT_TRUE(openDatabase(QStringLiteral("loss_grid"), cs, 15));
    ASSERT_TRUE(openDatabase(QStringLiteral("loss_combo"), cs, 15));
    ASSERT_TRUE(openDatabase(QStringLiteral("loss_raw"), cs, 15));
    ClsConnection reading;
    reading.setTimeOut(10);
    ASSERT_TRUE(reading.OpenConnection(cs));
    clsRecordset half;
    half.setConnection(&reading);
    half.setSql(QStringLiteral("select g, repeat('x', 100) from generate_series(1, 300000) g"));
    ASSERT_TRUE(half.OpenRecordset()) << half.error().toStdString();
    ASSERT_TRUE(half.MoveNext());

    server.crash();

    {
        clsRecordset rs;
        rs.setConnection(&conn);
        rs.setSql(QStringLiteral("select id from t"));
        QString text;
        try {
            if (!rs.OpenRecordset())
                text = rs.error();
        } catch (const DbError& e) {
            text = e.description();
        }
        EXPECT_TRUE(text.contains(connectionLostText())) << "recordset: " << text.toStdString();
    }
    {
        // The native driver reads the rows as they come, so the loss meets the reading; the
        // ODBC driver had them all before the first.
        QString text;
        try {
            while (!half.Eof())
                half.MoveNext();
        } catch (const DbError& e) {
            text = e.description();
        }
        if (QString::fromUtf8(GetParam()) == QLatin1String("PostgreSQL"))
            EXPECT_EQ(text, connectionLostText()) << "rows read half way";
        else
            EXPECT_TRUE(text.isEmpty() || text == connectionLostText()) << text.toStdString();
    }
    {
        RowBatches batches(QSqlDatabase::database(QStringLiteral("loss_grid"), false),
                           QStringLiteral("select id from t"), TextStyle::Display);
        RowText row;
        while (batches.next(row)) { }
        EXPECT_TRUE(batches.failed());
        EXPECT_EQ(batches.error().text(), connectionLostText());
        EXPECT_TRUE(isConnectionLostState(batches.error().nativeErrorCode()));
    }
    {
        zat::ui::RowListModel model;
        QString text;
        EXPECT_FALSE(model.loadQuery(QSqlDatabase::database(QStringLiteral("loss_combo"), false),
                                     QStringLiteral("select id from t"), &text));
        EXPECT_EQ(text, connectionLostText());
    }
    {
        QSqlQuery raw(QSqlDatabase::database(QStringLiteral("loss_raw"), false));
        EXPECT_FALSE(raw.exec(QStringLiteral("select 1")));
        const QString text = zat::platformErrorText(raw, QStringLiteral("DB_GetVendedores"));
        EXPECT_TRUE(text.contains(connectionLostText()) && text.endsWith(QLatin1String("Funcion: DB_GetVendedores")))
            << text.toStdString();
    }
    for (const char* name : {"loss_grid", "loss_combo", "loss_raw"})
        QSqlDatabase::removeDatabase(QLatin1String(name));
    // The next read works on a new session.
    EXPECT_EQ(run(QStringLiteral("select 1")), QString());
}

ZAT_BOTH_PATHS(ConnectionLoss);

} // namespace
