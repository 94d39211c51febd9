#pragma once

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace zat::test {

// Debian's PgBouncer in front of the test server, on a socket folder of its own, in the
// given pool mode with `servers` server connections for the database (by default session
// mode and one: every client runs on the same server process, handed over with DISCARD ALL).
class Pooler {
public:
    explicit Pooler(const QString& database, const QString& mode = QStringLiteral("session"), int servers = 1)
    {
        if (!m_dir.isValid())
            return;
        const QString dir = m_dir.path();
        const auto& s = server();
        writeText(dir + "/pgbouncer.ini",
                  QStringLiteral("[databases]\n%1 = host=%2 port=%3 dbname=%1\n"
                                 "[pgbouncer]\nlisten_addr =\nunix_socket_dir = %4\nlisten_port = 6432\n"
                                 "auth_type = scram-sha-256\nauth_file = %4/userlist.txt\n"
                                 "pool_mode = %5\nserver_reset_query = DISCARD ALL\n"
                                 "default_pool_size = %6\nmax_client_conn = 20\nlogfile = %4/pgbouncer.log\n")
                      .arg(database, s.socketDir)
                      .arg(s.port)
                      .arg(dir, mode)
                      .arg(servers));
        writeText(dir + "/userlist.txt", QStringLiteral("\"%1\" \"%2\"\n").arg(s.appUser, s.appPassword));
        QStringList command{QStringLiteral("/usr/sbin/pgbouncer"), dir + "/pgbouncer.ini"};
        // PgBouncer will not run as root: as the server's own user then.
        if (::geteuid() == 0) {
            if (const passwd* pg = ::getpwnam("postgres")) {
                for (const QString& f : {dir, dir + "/pgbouncer.ini", dir + "/userlist.txt"})
                    if (::chown(QFile::encodeName(f).constData(), pg->pw_uid, pg->pw_gid) != 0)
                        return;
                command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
                                      QStringLiteral("--")}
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
    bool running() const
    {
        return m_process.state() == QProcess::Running && QFile::exists(m_dir.path() + "/.s.PGSQL.6432");
    }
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
            .arg(server().appUser, server().appPassword, m_dir.path(), database);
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

} // namespace zat::test
