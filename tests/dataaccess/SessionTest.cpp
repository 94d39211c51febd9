#include "DbFixture.h"

#include "SqlAssert.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/clsRecordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace belvar;
using zat::test::DbTest;

class Session : public DbTest { };

TEST_P(Session, LocalTimeIsTheClientsWhereverTheServerIs)
{
    // A database zone three hours or more away from the client's, as a server abroad has it.
    const int clientOffset = QDateTime::currentDateTime().offsetFromUtc();
    const QString zone =
        clientOffset == -3 * 3600 ? QStringLiteral("Asia/Tokyo") : QStringLiteral("America/Argentina/Buenos_Aires");
    db->exec(QStringLiteral("ALTER DATABASE %1 SET timezone = '%2'").arg(db->name(), zone));
    ClsConnection fresh;
    fresh.setTimeOut(10);
    ASSERT_TRUE(fresh.OpenConnection(connectionString())) << fresh.error().toStdString();
    OpenError e;
    ASSERT_TRUE(openDatabase(QStringLiteral("session_main"), connectionString(), 10, &e))
        << e.description.toStdString();
    clsRecordset rs;
    rs.setConnection(&fresh);
    rs.setSql("select localtimestamp, current_setting('TimeZone')");
    ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("session_main"), false));
    ASSERT_TRUE(zat::test::execRow(q, QStringLiteral("select localtimestamp")));
    const QDateTime now = QDateTime::currentDateTime();
    for (const QDateTime& server : {rs.GetFieldValue(0).toDateTime(), q.value(0).toDateTime()}) {
        // Compared as wall-clock readings, as the main window's clock check does.
        const QDateTime wall(server.date(), server.time());
        EXPECT_LT(qAbs(wall.secsTo(QDateTime(now.date(), now.time()))), 60)
            << "server " << wall.toString(Qt::ISODate).toStdString() << " client "
            << now.toString(Qt::ISODate).toStdString() << " zone " << rs.GetFieldValue(1).toString().toStdString();
    }
    q = QSqlQuery();
    QSqlDatabase::removeDatabase(QStringLiteral("session_main"));
}

ZAT_BOTH_PATHS(Session);

// Programs started at the same moment on the ODBC path each write the private driver file;
// none of them may find it half-written.
TEST(OdbcStarts, SimultaneousStartsAllConnect)
{
    auto db = zat::test::TestDatabase::create();
    ASSERT_TRUE(db);
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/dataaccess_odbc_probe");
    ASSERT_TRUE(QFile::exists(probe)) << probe.toStdString();
    int failed = 0;
    QString why;
    for (int round = 0; round < 3; ++round) {
        // A new runtime folder for each round: every start writes the file anew.
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("ODBCSYSINI"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < 16; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            starts.push_back(std::move(p));
        }
        for (auto& p : starts)
            p->start(probe, {db->connectionString(QStringLiteral("PostgreSQL Unicode"))});
        for (auto& p : starts) {
            ASSERT_TRUE(p->waitForFinished(60000));
            if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
                ++failed;
                why = QString::fromLocal8Bit(p->readAll());
            }
        }
    }
    EXPECT_EQ(failed, 0) << "of 48 starts; last: " << why.toStdString();
}
