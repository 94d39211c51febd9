#include "Pooler.h"
#include "TestDatabase.h"

#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace zat;

namespace {

int backend(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// The workstation's two connections as start-up opens them, through PgBouncer. In session
// mode each has its own server process and both are bound to the signed-in user; in
// transaction mode the second lands on the first one's process, where the session's settings
// and binding would serve whoever comes next, and the program refuses it with its reason.
TEST(PoolMode, TransactionPoolingIsRefusedAndSessionPoolingServes)
{
    struct Case {
        const char* mode;
        bool opens;
    };
    for (const Case c : {Case{"session", true}, Case{"transaction", false}}) {
        SCOPED_TRACE(c.mode);
        auto db = test::TestDatabase::create(); // admin signed in: both connections present the token
        ASSERT_TRUE(db);
        test::Pooler pool(db->name(), QString::fromLatin1(c.mode), 2);
        ASSERT_TRUE(pool.running()) << pool.log().toStdString();
        belvar::OpenError e;
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), pool.connectionString(db->name()), 10, &e))
            << e.description.toStdString();
        belvar::ClsConnection& shared = SharedConnection();
        shared.setTimeOut(10);
        EXPECT_EQ(shared.OpenConnection(pool.connectionString(db->name())), c.opens) << shared.error().toStdString();
        const QSqlDatabase main = QSqlDatabase::database(QStringLiteral("MainConnection"), false);
        if (c.opens) {
            EXPECT_NE(backend(main), backend(shared.database()));
            for (const QSqlDatabase& conn : {main, shared.database()}) {
                QSqlQuery q(conn);
                ASSERT_TRUE(q.exec(QStringLiteral("SELECT zat_sesion.usuario()")) && q.next());
                EXPECT_EQ(q.value(0).toInt(), 1);
            }
        } else {
            EXPECT_TRUE(shared.error().contains(QStringLiteral("modo por transacción")))
                << shared.error().toStdString();
            EXPECT_TRUE(shared.error().contains(QStringLiteral("pool_mode = session"))) << shared.error().toStdString();
            EXPECT_FALSE(shared.database().isOpen());
        }
        shared.CloseConnection();
        QSqlDatabase::database(QStringLiteral("MainConnection"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("MainConnection"));
    }
}
