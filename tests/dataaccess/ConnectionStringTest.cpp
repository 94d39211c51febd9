#include "dataaccess/ConnectionString.h"

#include <gtest/gtest.h>

using namespace belvar;

TEST(ConnectionString, PicksThePathAndSplitsTheServer)
{
    struct Case {
        const char* s;
        const char* qtDriver;
        const char* host;
        int port;
        const char* db;
    };
    qputenv("ZAT_DATABASE", "zat");
    const Case cases[] = {
        {"UID=a;PWD=b;driver={PostgreSQL};SERVER=dbhost;", "QPSQL", "dbhost", -1, "zat"},
        {"UID=a;PWD=b;DRIVER={PostgreSQL Unicode};SERVER=dbhost:5433/prod;", "QODBC", "dbhost", 5433, "prod"},
        {"UID=a;PWD=b;DRIVER={postgresql};SERVER=/tmp/s:5432/t_1;", "QPSQL", "/tmp/s", 5432, "t_1"},
        {"UID=a;PWD=b;DRIVER={PostgreSQL};SERVER=/var/run/postgresql;", "QPSQL", "/var/run/postgresql", -1, "zat"},
        {"UID=a;PWD=b;DRIVER={PostgreSQL};SERVER=h/other;DATABASE=third;PORT=7;", "QPSQL", "h", 7, "third"},
        {"UID=a;PWD=b;driver={Microsoft ODBC para Oracle};SERVER=h;", "QODBC", "h", -1, "zat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const auto t = parseConnectionString(QString::fromUtf8(c.s));
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->qtDriver.toStdString(), c.qtDriver);
        EXPECT_EQ(t->host.toStdString(), c.host);
        EXPECT_EQ(t->port, c.port);
        EXPECT_EQ(t->database.toStdString(), c.db);
        EXPECT_EQ(t->user, QStringLiteral("a"));
        EXPECT_EQ(t->password, QStringLiteral("b"));
    }
}

TEST(ConnectionString, BracesProtectSeparators)
{
    const auto t = parseConnectionString(QStringLiteral("UID={us;er};PWD={p}}w;d};DRIVER={PostgreSQL};SERVER=h;"));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->user, QStringLiteral("us;er"));
    EXPECT_EQ(t->password, QStringLiteral("p}w;d"));
    EXPECT_FALSE(parseConnectionString(QStringLiteral("UID=a;DRIVER={PostgreSQL};SERVER=h:port;")).has_value());
    // The provider form of the picture connection reads the same way.
    const auto items = connectionStringItems(
        QStringLiteral("Provider=OraOLEDB.Oracle;Data Source={h;x};User Id= u ;Password={p;w}}d;Data Source=otro};"));
    EXPECT_EQ(items.value(QStringLiteral("DATA SOURCE")), QStringLiteral("h;x"));
    EXPECT_EQ(items.value(QStringLiteral("USER ID")), QStringLiteral("u"));
    EXPECT_EQ(items.value(QStringLiteral("PASSWORD")), QStringLiteral("p;w}d;Data Source=otro"));
}

// The ODBC path spells the SERVER form out again: a value that needed braces in the program's
// string keeps them there, so it cannot add an item (here a second UID) nor end the string.
TEST(ConnectionString, TheOdbcPathsStringKeepsEveryValueInItsOwnItem)
{
    struct Case {
        const char* s;
        const char* host;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"UID=zat;PWD=p;DRIVER={PostgreSQL Unicode};SERVER={h;UID=intruso};", "h;UID=intruso", "zat", "p"},
        {"UID=zat;PWD=p;DRIVER={PostgreSQL Unicode};SERVER={h}};PWD=x}:5433/db;", "h};PWD=x", "zat", "p"},
        {"UID={a;b};PWD={ c };DRIVER={PostgreSQL Unicode};SERVER={ h };", " h ", "a;b", " c "},
        {"UID=zat;PWD=p;DRIVER={PostgreSQL Unicode};SERVER=dbhost:5432/zat;", "dbhost", "zat", "p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const auto t = parseConnectionString(QString::fromUtf8(c.s));
        ASSERT_TRUE(t.has_value());
        ASSERT_EQ(t->qtDriver, QStringLiteral("QODBC"));
        EXPECT_EQ(t->host.toStdString(), c.host);
        QString odbc;
        ASSERT_TRUE(odbcConnectionString(*t, &odbc));
        const auto back = parseConnectionString(odbc);
        ASSERT_TRUE(back.has_value()) << odbc.toStdString();
        EXPECT_EQ(back->host.toStdString(), c.host) << odbc.toStdString();
        EXPECT_EQ(back->user.toStdString(), c.user) << odbc.toStdString();
        EXPECT_EQ(back->password.toStdString(), c.password) << odbc.toStdString();
        EXPECT_EQ(back->database, t->database);
        EXPECT_EQ(back->port, t->port);
    }
    // A driver name cannot stand in braces with a closing brace in it: refused, never opened.
    const auto bad = parseConnectionString(QStringLiteral("UID=a;PWD=b;DRIVER={Otro}}};PWD=x};SERVER=h;"));
    ASSERT_TRUE(bad.has_value());
    QString odbc, error;
    EXPECT_FALSE(odbcConnectionString(*bad, &odbc, &error));
    EXPECT_FALSE(error.isEmpty());
    OpenError open;
    EXPECT_FALSE(
        openDatabase(QStringLiteral("refused"), QStringLiteral("UID=a;PWD=b;DRIVER={Otro}}};SERVER=h;"), 1, &open));
    EXPECT_EQ(open.description, error);
}

TEST(ConnectionString, TheDriverMapDecidesThePath)
{
    setDriverMap({{QStringLiteral("Mi Driver"), QStringLiteral("qpsql")}});
    EXPECT_EQ(parseConnectionString(QStringLiteral("DRIVER={mi driver};SERVER=h;"))->qtDriver, QStringLiteral("QPSQL"));
    EXPECT_EQ(parseConnectionString(QStringLiteral("DRIVER={PostgreSQL};SERVER=h;"))->qtDriver,
              QStringLiteral("QODBC"));
    setDriverMap({});
    EXPECT_EQ(parseConnectionString(QStringLiteral("DRIVER={PostgreSQL};SERVER=h;"))->qtDriver,
              QStringLiteral("QPSQL"));
}

TEST(ConnectionString, PasswordIsMaskedOnlyInItsOwnPlace)
{
    struct Case {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        // Free text keeps every letter, however short the password that shares them.
        {"could not translate host name \"dbhost\" to address", "could not translate host name \"dbhost\" to address"},
        {"password authentication failed for user \"zat\"", "password authentication failed for user \"zat\""},
        // An echoed connection string or conninfo loses only the value.
        {"[unixODBC]bad string DRIVER={PostgreSQL Unicode};SERVER=h;PWD=ho;UID=a",
         "[unixODBC]bad string DRIVER={PostgreSQL Unicode};SERVER=h;PWD=****;UID=a"},
        {"invalid option: host=h password=Clave-Muy-Secreta-123 dbname=zat",
         "invalid option: host=h password=**** dbname=zat"},
        {"PWD={a;b}}c};UID=x", "PWD=****;UID=x"},
        {"password = 'it\\'s long' dbname=x", "password = **** dbname=x"},
        {"Password=\"q\"; User Id=z", "Password=****; User Id=z"},
        {"pwd=s", "pwd=****"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(maskPassword(QString::fromUtf8(c.text)).toStdString(), c.masked);
    }
}
