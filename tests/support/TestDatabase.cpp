#include "TestDatabase.h"

#include "dataaccess/ConnectionString.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zat::test {
namespace {

ServerInfo readState()
{
    return readServerState(qEnvironmentVariable("ZAT_TEST_DB_STATE"));
}

std::atomic<int> counter{0};

} // namespace

ServerInfo readServerState(const QString& path)
{
    ServerInfo s;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return s;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString k = line.left(eq), v = line.mid(eq + 1);
        if (k == "ZAT_PG_SOCKET")
            s.socketDir = v;
        else if (k == "ZAT_PG_PORT")
            s.port = v.toInt();
        else if (k == "ZAT_PG_USER")
            s.user = v;
        else if (k == "ZAT_PG_PASSWORD")
            s.password = v;
        else if (k == "ZAT_PG_APP_USER")
            s.appUser = v;
        else if (k == "ZAT_PG_APP_PASSWORD")
            s.appPassword = v;
        else if (k == "ZAT_PG_ADMIN_PASSWORD")
            s.adminPassword = v;
        else if (k == "ZAT_PG_TEMPLATE")
            s.templateName = v;
        else if (k == "ZAT_PG_DIR")
            s.folder = v;
        else if (k == "ZAT_PG_TEMPLATE_NEW")
            s.newTemplateName = v;
    }
    return s;
}

const ServerInfo& server()
{
    static const ServerInfo info = readState();
    return info;
}

QSqlDatabase adminConnection()
{
    const QString name = QStringLiteral("zat_test_admin");
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name);
        if (db.isOpen())
            return db;
    }
    QSqlDatabase db =
        QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(server().socketDir);
    db.setPort(server().port);
    db.setDatabaseName("postgres");
    db.setUserName("postgres");
    db.setPassword(server().adminPassword);
    if (!db.open())
        ADD_FAILURE() << "admin connection: " << db.lastError().text().toStdString();
    return db;
}

std::unique_ptr<TestDatabase> TestDatabase::create(Contents contents)
{
    if (server().socketDir.isEmpty()) {
        ADD_FAILURE() << "no test server: run the tests through ctest (ZAT_TEST_DB_STATE)";
        return nullptr;
    }
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    t->m_name = QStringLiteral("t_%1_%2").arg(::getpid()).arg(++counter);
    QSqlQuery q(adminConnection());
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
                    .arg(t->m_name, contents == Contents::Demo ? server().templateName : server().newTemplateName,
                         server().user))) {
        ADD_FAILURE() << "create database: " << q.lastError().text().toStdString();
        return nullptr;
    }
    // A copy does not carry the database's rights: take temporary objects away again, as the
    // client's grant does.
    if (!q.exec(QStringLiteral("REVOKE TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(t->m_name))) {
        ADD_FAILURE() << "revoke: " << q.lastError().text().toStdString();
        return nullptr;
    }
    if (contents == Contents::Demo) {
        t->signIn(1);
    } else {
        QSqlQuery a(t->direct());
        if (!a.exec(QStringLiteral("SELECT id_pjf FROM pjf WHERE usuario = 'admin'")) || !a.next()) {
            ADD_FAILURE() << "no administrator: " << a.lastError().text().toStdString();
            return nullptr;
        }
        t->signIn(a.value(0).toInt());
    }
    return t;
}

TestDatabase::~TestDatabase()
{
    // A database made before this one went may have signed in since.
    if (belvar::sessionToken() == m_token)
        belvar::setSessionToken({});
    if (!m_connName.isEmpty()) {
        QSqlDatabase::database(m_connName, false).close();
        QSqlDatabase::removeDatabase(m_connName);
    }
    QSqlQuery q(adminConnection());
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
}

QString TestDatabase::serverSpec() const
{
    return QStringLiteral("%1:%2/%3").arg(server().socketDir).arg(server().port).arg(m_name);
}

QString TestDatabase::connectionString(const QString& driverName) const
{
    return QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
        .arg(server().appUser, server().appPassword, driverName, serverSpec());
}

QSqlDatabase TestDatabase::direct()
{
    if (m_connName.isEmpty()) {
        m_connName = QStringLiteral("direct_") + m_name;
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", m_connName);
        db.setHostName(server().socketDir);
        db.setPort(server().port);
        db.setDatabaseName(m_name);
        db.setUserName(server().user);
        db.setPassword(server().password);
        if (!db.open())
            ADD_FAILURE() << "direct connection: " << db.lastError().text().toStdString();
    }
    return QSqlDatabase::database(m_connName);
}

void TestDatabase::signIn(int idPjf)
{
    QSqlQuery q(direct());
    // The owner's connection that opens the session is bound to it too: the earlier user's
    // session ends first.
    if (!q.exec(QStringLiteral("SELECT zat_sesion.salir()"))
        || !q.exec(QStringLiteral("SELECT zat_sesion.abrir(%1, false, 'pruebas')").arg(idPjf)) || !q.next()) {
        ADD_FAILURE() << "sign-in: " << q.lastError().text().toStdString();
        return;
    }
    m_token = q.value(0).toString();
    belvar::setSessionToken(m_token);
    // The program's connections to this database; the fixtures' own are the owner's. A change
    // of user signs out first, as the program does: a bound connection takes no other user.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() && name != m_connName && name != QLatin1String("zat_test_admin")) {
            QSqlQuery(db).exec(QStringLiteral("select zat_sesion.salir()"));
            belvar::bindSession(db);
        }
    }
}

void TestDatabase::grantClient(const QString& tables, const QString& schema)
{
    if (!tables.isEmpty())
        exec(QStringLiteral("GRANT ALL ON %1 TO %2").arg(tables, server().appUser));
    if (!schema.isEmpty())
        exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2; GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %1 TO %2")
                 .arg(schema, server().appUser));
}

QString TestDatabase::selfTerminationSql()
{
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION public.zat_prueba_fin_de_sesion() RETURNS boolean"
                        " LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS"
                        " 'SELECT pg_terminate_backend(pg_backend_pid())'"));
    exec(QStringLiteral("GRANT EXECUTE ON FUNCTION public.zat_prueba_fin_de_sesion() TO %1").arg(server().appUser));
    return QStringLiteral("select public.zat_prueba_fin_de_sesion()");
}

void TestDatabase::exec(const QString& sql)
{
    QSqlQuery q(direct());
    if (!q.exec(sql))
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << "\n  " << q.lastError().text().toStdString();
}

} // namespace zat::test
