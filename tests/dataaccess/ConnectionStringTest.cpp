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
}

TEST(ConnectionString, TheDriverMapDecidesThePath)
{
    setDriverMap({{QStringLiteral("Mi Driver"), QStringLiteral("qpsql")}});
    EXPECT_EQ(parseConnectionString(QStringLiteral("DRIVER={mi driver};SERVER=h;"))->qtDriver, QStringLiteral("QPSQL"));
    EXPECT_EQ(parseConnectionString(QStringLiteral("DRIVER={PostgreSQL};SERVER=h;"))->qtDriver, QStringLiteral("QODBC"));
    setDriverMap({});
    EXPECT_EQ(parseConnectionString(QStringLiteral("DRIVER={PostgreSQL};SERVER=h;"))->qtDriver, QStringLiteral("QPSQL"));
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
        {"[unixODBC]bad string DRIVER={PostgreSQL Unicode};SERVER=h;PWD=ho;UID=a", "[unixODBC]bad string DRIVER={PostgreSQL Unicode};SERVER=h;PWD=****;UID=a"},
        {"invalid option: host=h password=Clave-Muy-Secreta-123 dbname=zat", "invalid option: host=h password=**** dbname=zat"},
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
