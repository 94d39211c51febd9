#include "Migrate.h"
#include "SqlAssert.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace zat::test;

// The administrator's path: an empty database, an upgrade that has nothing to do, and a
// database newer than the files.
TEST(Migrate, AppliesToAnEmptyDatabaseUpgradesAndRefusesANewerOne)
{
    const auto& s = server();
    const QString name = QStringLiteral("zat_migrate_test");
    {
        QSqlDatabase admin = adminConnection();
        QSqlQuery q(admin);
        q.exec("DROP DATABASE IF EXISTS " + name);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, s.user)))
            << q.lastError().text().toStdString();
    }
    QElapsedTimer t;
    t.start();
    MigrateRun first = migrate(name, {"--demo"});
    const qint64 ms = t.elapsed();
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains("applied 0002_schema.sql"));
    std::printf("all migrations and the demo data: %lld ms\n", static_cast<long long>(ms));

    MigrateRun again = migrate(name);
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_FALSE(again.output.contains("applied"));

    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", "migrate_check");
        c.setHostName(s.socketDir);
        c.setPort(s.port);
        c.setUserName(s.user);
        c.setPassword(s.password);
        c.setDatabaseName(name);
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(
            zat::test::execOk(q, "INSERT INTO zat_schema_version(version, name) VALUES (9999, '9999_futura.sql')"));
        c.close();
    }
    QSqlDatabase::removeDatabase("migrate_check");
    MigrateRun newer = migrate(name);
    EXPECT_EQ(newer.exitCode, 3) << newer.output.toStdString();
    EXPECT_TRUE(newer.output.contains("newer"));

    QSqlQuery q(adminConnection());
    q.exec("DROP DATABASE IF EXISTS " + name);
}
