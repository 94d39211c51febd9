#include "TestDatabase.h"

#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "security/basSecurity.h"
#include "SqlAssert.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

using namespace zat;
using namespace zat::security;

namespace {

// Debian's PgBouncer in session mode in front of the test server, on a socket folder of its
// own, with one server connection for the database: every client runs on the same server
// process, handed over with DISCARD ALL.
class Pooler {
public:
    explicit Pooler(const QString& database)
    {
        if (!m_dir.isValid())
            return;
        const QString dir = m_dir.path();
        const auto& s = test::server();
        writeText(dir + "/pgbouncer.ini",
                  QStringLiteral("[databases]\n%1 = host=%2 port=%3 dbname=%1\n"
                                 "[pgbouncer]\nlisten_addr =\nunix_socket_dir = %4\nlisten_port = 6432\n"
                                 "auth_type = scram-sha-256\nauth_file = %4/userlist.txt\n"
                                 "pool_mode = session\nserver_reset_query = DISCARD ALL\n"
                                 "default_pool_size = 1\nmax_client_conn = 20\nlogfile = %4/pgbouncer.log\n")
                      .arg(database, s.socketDir)
                      .arg(s.port)
                      .arg(dir));
        writeText(dir + "/userlist.txt", QStringLiteral("\"%1\" \"%2\"\n").arg(s.appUser, s.appPassword));
        QStringList command{QStringLiteral("/usr/sbin/pgbouncer"), dir + "/pgbouncer.ini"};
        // PgBouncer will not run as root: as the server's own user then.
        if (::geteuid() == 0) {
            if (const passwd* pg = ::getpwnam("postgres")) {
                for (const QString& f : {dir, dir + "/pgbouncer.ini", dir + "/userlist.txt"})
                    if (::chown(QFile::encodeName(f).constData(), pg->pw_uid, pg->pw_gid) != 0)
                        return;
                command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")}
                          + command;
            }
        }
        QFile::setPermissions(dir + "/userlist.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(command.takeFirst(), command);
        m_process.waitForStarted(5000);
        for (int i = 0; i < 100 && m_process.state() != QProcess::NotRunning; ++i) {
            if (QFile::exists(dir + "/.s.PGSQL.6432"))
                return;
            QThread::msleep(50);
        }
    }
    ~Pooler()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool running() const { return m_process.state() == QProcess::Running && QFile::exists(m_dir.path() + "/.s.PGSQL.6432"); }
    QString log()
    {
        QFile f(m_dir.path() + "/pgbouncer.log");
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(m_process.readAll() + f.readAll());
    }
    // The program's connection string through the pooler.
    QString connectionString(const QString& database) const
    {
        return QStringLiteral("UID=%1;PWD=%2;DRIVER={PostgreSQL};SERVER=%3:6432/%4;")
            .arg(test::server().appUser, test::server().appPassword, m_dir.path(), database);
    }

private:
    static void writeText(const QString& path, const QString& text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    QTemporaryDir m_dir{QDir::tempPath() + "/zatpool.XXXXXX"};
    QProcess m_process;
};

int value(const QString& sql)
{
    QSqlQuery q(SharedConnection().database());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// Two program sessions in turn on the pooler's one server process: the first signs in and
// goes without signing out; the second finds the process unbound (the earlier binding's row is
// still there, its mark is not), reads and writes nothing of the first user's, and signs in as
// another user on the same process.
TEST(Pooler, TheNextClientOfAServerProcessIsUnbound)
{
    auto db = test::TestDatabase::create();
    ASSERT_TRUE(db);
    belvar::setSessionToken({}); // nobody is signed in yet, as at start-up
    Pooler pool(db->name());
    ASSERT_TRUE(pool.running()) << pool.log().toStdString();
    SharedConnection().setTimeOut(10);

    ASSERT_TRUE(SharedConnection().OpenConnection(pool.connectionString(db->name()))) << SharedConnection().error().toStdString();
    SignInAnswer first;
    QString error;
    ASSERT_TRUE(DB_SignIn("lfernandez", "usuario2024", first, error)) << error.toStdString();
    ASSERT_EQ(first.result, SignInResult::SignedIn);
    const int process = value("SELECT pg_backend_pid()");
    EXPECT_EQ(value("SELECT zat_sesion.usuario()"), 2);
    EXPECT_GT(value("SELECT count(*) FROM vw_pjf"), 0);
    SharedConnection().CloseConnection();

    ASSERT_TRUE(SharedConnection().OpenConnection(pool.connectionString(db->name()))) << SharedConnection().error().toStdString();
    EXPECT_EQ(value("SELECT pg_backend_pid()"), process);
    QSqlQuery owner(db->direct());
    ASSERT_TRUE(zat::test::execRow(owner, QStringLiteral("SELECT count(*) FROM zat_sesion.vinculos v JOIN zat_sesion.sesiones s USING (token_hash) "
                                          "WHERE v.pid = %1 AND s.id_pjf = 2").arg(process)));
    EXPECT_EQ(owner.value(0).toInt(), 1);
    EXPECT_EQ(value("SELECT coalesce(zat_sesion.usuario(), 0)"), 0);
    EXPECT_EQ(value("SELECT count(*) FROM vw_pjf"), 0);
    EXPECT_EQ(value("SELECT count(*) FROM facturas_cabecera"), 0);
    EXPECT_EQ(value("UPDATE paises SET nombre = nombre RETURNING 1"), -1);
    // Signing out here ends nothing of the first user's.
    EXPECT_EQ(value("SELECT 1 FROM zat_sesion.salir()"), 1);
    ASSERT_TRUE(zat::test::execRow(owner, "SELECT count(*) FROM zat_sesion.sesiones WHERE id_pjf = 2"));
    EXPECT_EQ(owner.value(0).toInt(), 1);

    SignInAnswer second;
    ASSERT_TRUE(DB_SignIn("admin", "admin2024", second, error)) << error.toStdString();
    ASSERT_EQ(second.result, SignInResult::SignedIn);
    EXPECT_EQ(value("SELECT pg_backend_pid()"), process);
    EXPECT_EQ(value("SELECT zat_sesion.usuario()"), 1);
    SharedConnection().CloseConnection();
}
