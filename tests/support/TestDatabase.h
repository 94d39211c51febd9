#pragma once

#include "QtPrinters.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

// A fresh copy of the template database of the test run's private server, dropped when the
// object goes. Tests that need a server call TestDatabase::create().
namespace zat::test {

struct ServerInfo {
    QString socketDir;
    int port = 5432;
    QString user; // the schema owner: fixtures and checks
    QString password;
    QString appUser; // the client's restricted login: the program under test
    QString appPassword;
    QString adminPassword;
    QString templateName;
    QString folder; // the server's folder: data/, sock/ and log/pg.log, its log
    QString newTemplateName;
};

// Reads a state file that tests/support/pgcluster.sh wrote; empty fields when there is none.
ServerInfo readServerState(const QString& stateFile);

// Reads the state file the run's server fixture wrote; fails the test when there is none.
const ServerInfo& server();

class TestDatabase {
public:
    // Demo: the demo data, admin (PJF 1) signed in. NewSite: as a site's database is made, the
    // migrations and the administrator admin only, who is signed in.
    enum class Contents { Demo, NewSite };
    static std::unique_ptr<TestDatabase> create(Contents contents = Contents::Demo);
    ~TestDatabase();

    QString name() const { return m_name; }
    // SERVER value for connection strings: socket folder, port and this database.
    QString serverSpec() const;
    // A complete connection string of the program's form for the given ODBC driver name
    // ("PostgreSQL" takes the native path, "PostgreSQL Unicode" the ODBC path), on the
    // client's restricted login.
    QString connectionString(const QString& driverName = QStringLiteral("PostgreSQL")) const;
    // A direct Qt connection (native driver) as the schema owner, for setting up and checking
    // data.
    QSqlDatabase direct();
    // Runs statements on the direct connection; fails the test on error.
    void exec(const QString& sql);
    // Signs the PJF in on the server as the sign-in window does after a right password, and
    // binds the program's connections to it (open ones now, later ones as they open). Every
    // test database starts with admin (PJF 1) signed in; tests of the sign-in sign in
    // themselves.
    void signIn(int idPjf);
    // Gives the client's role every right on a test's own tables ("t1, t2") and, when named,
    // the use of its own schema and functions: the program's tables keep their restricted set.
    void grantClient(const QString& tables, const QString& schema = {});
    // A statement that ends the session running it, as a crash of the server would; the
    // client's login may not end sessions itself. Made on first use.
    QString selfTerminationSql();

private:
    TestDatabase() = default;
    QString m_name;
    QString m_connName;
    QString m_token;
};

// A Qt connection as the server's superuser to the maintenance database.
QSqlDatabase adminConnection();

} // namespace zat::test
