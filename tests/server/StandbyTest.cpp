// A hot standby of the run's server (the fixture's pg_basebackup, streaming): a workstation
// signed in on the primary reads there with its token, which the standby checks without a
// write; the record card printed from the standby shows what the standby holds.
#include "../reportengine/ReportTestUtil.h"
#include "ProgramFolder.h"
#include "StandbySupport.h"
#include "TestDatabase.h"

#include "core/UserSettings.h"
#include "dataaccess/ConnectionString.h"
#include "reports/ImprimirFichaPJF.h"
#include "ui/Prompt.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace zat::test;

namespace {

int usuario(const QSqlDatabase& db)
{
    return one(db, QStringLiteral("SELECT coalesce(zat_sesion.usuario(), 0)")).toInt();
}
int pjfRows(const QSqlDatabase& db)
{
    return one(db, QStringLiteral("SELECT count(*) FROM vw_pjf")).toInt();
}

} // namespace

// On both of the program's paths: the signed-in workstation's token opens the standby's rows;
// a forged one, one the primary let expire and one it signed out open nothing, and neither
// does the connection a pooler hands on after DISCARD ALL. A write is refused there.
TEST(Standby, TheTokenIsCheckedThereWithoutAWrite)
{
    ASSERT_FALSE(standby().socketDir.isEmpty()) << "no standby: run through ctest (fixture zat_standby)";
    for (const QString& driver : {QStringLiteral("PostgreSQL"), QStringLiteral("PostgreSQL Unicode")}) {
        SCOPED_TRACE(driver.toStdString());
        auto db = TestDatabase::create(); // admin, PJF 1, signed in on the primary
        ASSERT_TRUE(db);
        waitForReplay();
        belvar::OpenError e;
        const QString name = QStringLiteral("standby_read");
        ASSERT_TRUE(belvar::openDatabase(name, standbyConnectionString(*db, driver), 10, &e))
            << e.description.toStdString();
        QSqlDatabase read = QSqlDatabase::database(name, false);
        EXPECT_TRUE(one(read, QStringLiteral("SELECT pg_is_in_recovery()")).toBool());
        EXPECT_EQ(usuario(read), 1);
        const int rows = pjfRows(read);
        EXPECT_GT(rows, 0);
        EXPECT_EQ(rows, one(db->direct(), QStringLiteral("SELECT count(*) FROM vw_pjf")).toInt());
        QSqlQuery write(read);
        EXPECT_FALSE(write.exec(QStringLiteral("UPDATE paises SET nombre = nombre")));
        EXPECT_EQ(belvar::sqlStateOf(write), QStringLiteral("25006"));

        // A pooler's next client of this server process.
        ASSERT_TRUE(QSqlQuery(read).exec(QStringLiteral("DISCARD ALL")));
        EXPECT_EQ(usuario(read), 0);
        EXPECT_EQ(pjfRows(read), 0);
        EXPECT_TRUE(belvar::bindSession(read));
        EXPECT_EQ(usuario(read), 1);
        // A forged token, set directly or presented: nothing.
        QSqlQuery forged(read);
        ASSERT_TRUE(forged.exec(QStringLiteral("SELECT set_config('zat_sesion.token', md5('x') || md5('y'), false)")));
        EXPECT_EQ(usuario(read), 0);
        EXPECT_EQ(pjfRows(read), 0);
        EXPECT_TRUE(belvar::bindSession(read));

        // Changes the primary makes to the session, once replayed, reach the bound connection
        // and a new one alike.
        struct Change {
            const char* what;
            const char* sql;
            const char* undo;
        };
        const Change changes[] = {
            {"expired", "UPDATE zat_sesion.sesiones SET expira = now() - interval '1 second'",
             "UPDATE zat_sesion.sesiones SET expira = now() + interval '1 hour'"},
            {"signed out", "DELETE FROM zat_sesion.sesiones", nullptr},
        };
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(usuario(read), 1);
            db->exec(QString::fromLatin1(c.sql));
            waitForReplay();
            EXPECT_EQ(usuario(read), 0);
            EXPECT_EQ(pjfRows(read), 0);
            EXPECT_FALSE(belvar::bindSession(read));
            ASSERT_TRUE(belvar::reopenDatabase(name, &e)) << e.description.toStdString();
            read = QSqlDatabase::database(name, false);
            EXPECT_EQ(usuario(read), 0);
            if (c.undo) {
                db->exec(QString::fromLatin1(c.undo));
                waitForReplay();
                EXPECT_TRUE(belvar::bindSession(read));
            }
        }
        read = QSqlDatabase();
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

// [Reports] odbc names the standby: the record card reads there. With the standby's replay
// paused, a name changed on the primary is not on the card; once replayed, it is.
TEST(Standby, TheRecordCardIsReadFromTheStandby)
{
    ASSERT_FALSE(standby().socketDir.isEmpty()) << "no standby: run through ctest (fixture zat_standby)";
    auto db = TestDatabase::create();
    ASSERT_TRUE(db);
    waitForReplay();
    ProgramFolder program(standbySpec(*db), server().appUser, server().appPassword);
    zat::ui::ScopedScriptedPrompts prompts;
    zat::SaveUserSetting(QStringLiteral("IMPRESORAS"), QStringLiteral("11"), QStringLiteral("ZAT PDF"));
    const QString before = QStringLiteral("Laboratorio Analítico del Plata S.A.");
    const QString after = QStringLiteral("Laboratorio del Plata Replicado S.A.");
    auto card = [&]() {
        const int printed = int(program.printed().size());
        EXPECT_TRUE(zat::ImprimirFichaPJF(22)) << prompts->texts().join('|').toStdString();
        EXPECT_EQ(int(program.printed().size()), printed + 1);
        return program.printed().isEmpty() ? QString() : squeezed(pdfText(program.printed().back()));
    };
    {
        ReplayPaused paused;
        ASSERT_TRUE(paused.ok);
        db->exec(QStringLiteral("UPDATE pjf SET nombre = '%1' WHERE id_pjf = 22").arg(after));
        const QString text = card();
        EXPECT_TRUE(text.contains(before)) << text.toStdString();
        EXPECT_FALSE(text.contains(after));
    }
    waitForReplay();
    const QString text = card();
    EXPECT_TRUE(text.contains(after)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nro PJF: 22")));
}

// A SERVER naming the standby first and the primary second reaches the primary, on both
// paths: the standby takes no writes, so libpq goes on to the next server.
TEST(Standby, AServerListReachesTheServerThatTakesWrites)
{
    ASSERT_FALSE(standby().socketDir.isEmpty()) << "no standby: run through ctest (fixture zat_standby)";
    auto db = TestDatabase::create();
    ASSERT_TRUE(db);
    waitForReplay();
    const QString list = QStringLiteral("%1:%2,%3:%4/%5")
                             .arg(standby().socketDir)
                             .arg(standby().port)
                             .arg(server().socketDir)
                             .arg(server().port)
                             .arg(db->name());
    for (const QString& driver : {QStringLiteral("PostgreSQL"), QStringLiteral("PostgreSQL Unicode")}) {
        SCOPED_TRACE(driver.toStdString());
        belvar::OpenError e;
        const QString name = QStringLiteral("server_list");
        ASSERT_TRUE(belvar::openDatabase(name,
                                         QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
                                             .arg(server().appUser, server().appPassword, driver, list),
                                         10, &e))
            << e.description.toStdString();
        QSqlDatabase db2 = QSqlDatabase::database(name, false);
        EXPECT_FALSE(one(db2, QStringLiteral("SELECT pg_is_in_recovery()")).toBool());
        EXPECT_EQ(usuario(db2), 1);
        EXPECT_EQ(one(db2, QStringLiteral("SELECT current_database()")).toString(), db->name());
        db2 = QSqlDatabase();
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}
