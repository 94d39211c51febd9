#include "dataaccess/ConnectionString.h"

#include <gtest/gtest.h>

using namespace belvar;

// SERVER naming several servers: each in the single forms, the database after the last, and
// the servers tried until one takes writes.
TEST(ServerList, EachServerKeepsItsOwnPort)
{
    struct Case {
        const char* server;
        const char* hosts;
        QList<int> ports;
        const char* db;
        const char* odbc; // the ODBC path's SERVER and PORT items
    };
    qputenv("ZAT_DATABASE", "zat");
    const Case cases[] = {
        {"db1:5432,db2:5433/prod", "db1,db2", {5432, 5433}, "prod", "SERVER=db1,db2;PORT=5432,5433;"},
        {"db1,db2:6000", "db1,db2", {0, 6000}, "zat", "SERVER=db1,db2;PORT=,6000;"},
        {"/run/a:5432,/run/b:5432/zat_2",
         "/run/a,/run/b",
         {5432, 5432},
         "zat_2",
         "SERVER=/run/a,/run/b;PORT=5432,5432;"},
        {"10.0.0.1:5432,10.0.0.2:5432,10.0.0.3/lab",
         "10.0.0.1,10.0.0.2,10.0.0.3",
         {5432, 5432, 0},
         "lab",
         "SERVER=10.0.0.1,10.0.0.2,10.0.0.3;PORT=5432,5432,;"},
    };
    for (const char* driver : {"PostgreSQL", "PostgreSQL Unicode"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(driver) + " " + c.server);
            const auto t = parseConnectionString(QStringLiteral("UID=u;PWD=p;DRIVER={%1};SERVER=%2;")
                                                     .arg(QString::fromLatin1(driver), QString::fromLatin1(c.server)));
            ASSERT_TRUE(t.has_value());
            EXPECT_EQ(t->host.toStdString(), c.hosts);
            EXPECT_EQ(t->ports, c.ports);
            EXPECT_EQ(t->database.toStdString(), c.db);
            EXPECT_EQ(t->targetSessionAttrs, QStringLiteral("read-write"));
            EXPECT_TRUE(t->service.isEmpty());
            QString odbc;
            ASSERT_TRUE(odbcConnectionString(*t, &odbc));
            EXPECT_TRUE(odbc.contains(QString::fromLatin1(c.odbc))) << odbc.toStdString();
            EXPECT_TRUE(odbc.contains(QStringLiteral("pqopt={target_session_attrs=read-write};")))
                << odbc.toStdString();
        }
    }
    // One server: no list, nothing asked of it.
    const auto single = parseConnectionString(QStringLiteral("UID=u;PWD=p;DRIVER={PostgreSQL};SERVER=db1:5432/prod;"));
    ASSERT_TRUE(single.has_value());
    EXPECT_TRUE(single->ports.isEmpty());
    EXPECT_TRUE(single->targetSessionAttrs.isEmpty());
}

TEST(ServerList, AMalformedListIsRefused)
{
    for (const char* server : {"db1:x,db2", "db1,,db2", "db1,db2:5432x/zat", ",db2"}) {
        SCOPED_TRACE(server);
        QString error;
        EXPECT_FALSE(
            parseConnectionString(
                QStringLiteral("UID=u;PWD=p;DRIVER={PostgreSQL};SERVER=%1;").arg(QString::fromLatin1(server)), &error)
                .has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}
