#pragma once

#include "TestDatabase.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

// zat-migrate run as an administrator runs it, on databases of the test run's server.
namespace zat::test {

struct MigrateRun {
    int exitCode = -1;
    QString output;
};

// `input` is what the tool reads on standard input (the administrator's password); `env`
// adds variables (ZAT_CIPHER). `script` replaces the tool by another copy of it.
inline MigrateRun migrate(const QString& database, const QStringList& extra = {}, const QByteArray& input = {},
                          const QStringList& env = {},
                          const QString& script = QStringLiteral(ZAT_SERVER_DIR "/zat-migrate"))
{
    const auto& s = server();
    QProcess p;
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("PGPASSWORD", s.password);
    e.insert("ZAT_CIPHER", qEnvironmentVariable("ZAT_TEST_BINARY_DIR") + "/bin/zat-cipher");
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("bash", QStringList{script} + extra
                        + QStringList{"-h", s.socketDir, "-p", QString::number(s.port), "-U", s.user, database});
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// server/setup/superuser.sql on a database, as the site's superuser runs it; the output.
inline MigrateRun superuserSetup(const QString& database, const QStringList& extra = {})
{
    const auto& s = server();
    QProcess p;
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("PGPASSWORD", s.adminPassword);
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("psql", QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", s.socketDir, "-p", QString::number(s.port),
                                "-U", "postgres", "-d", database, "-v", "cliente=" + s.appUser}
                        + extra + QStringList{"-f", ZAT_SERVER_DIR "/setup/superuser.sql"});
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// An empty database of the run's server, owned by the test role, dropped at the end.
class EmptyDatabase {
public:
    explicit EmptyDatabase(const QString& name) : m_name(name)
    {
        QSqlQuery q(adminConnection());
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        m_ok = q.exec(
            QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0").arg(name, server().user));
        EXPECT_TRUE(m_ok) << q.lastError().text().toStdString();
    }
    ~EmptyDatabase()
    {
        if (QSqlDatabase::contains(m_name)) {
            QSqlDatabase::database(m_name, false).close();
            QSqlDatabase::removeDatabase(m_name);
        }
        QSqlQuery q(adminConnection());
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    bool ok() const { return m_ok; }
    QString name() const { return m_name; }
    QString serverSpec() const
    {
        return QStringLiteral("%1:%2/%3").arg(server().socketDir).arg(server().port).arg(m_name);
    }
    QSqlDatabase direct()
    {
        if (!QSqlDatabase::contains(m_name)) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", m_name);
            db.setHostName(server().socketDir);
            db.setPort(server().port);
            db.setDatabaseName(m_name);
            db.setUserName(server().user);
            db.setPassword(server().password);
        }
        QSqlDatabase db = QSqlDatabase::database(m_name);
        EXPECT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        return db;
    }
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(direct());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    void exec(const QString& sql)
    {
        QSqlQuery q(direct());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

private:
    QString m_name;
    bool m_ok = false;
};

} // namespace zat::test
