#include "Pooler.h"
#include "TestDatabase.h"

#include "SqlAssert.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "security/basSecurity.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace zat;
using namespace zat::security;

namespace {

using test::Pooler;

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

    ASSERT_TRUE(SharedConnection().OpenConnection(pool.connectionString(db->name())))
        << SharedConnection().error().toStdString();
    SignInAnswer first;
    QString error;
    ASSERT_TRUE(DB_SignIn("lfernandez", "usuario2024", first, error)) << error.toStdString();
    ASSERT_EQ(first.result, SignInResult::SignedIn);
    const int process = value("SELECT pg_backend_pid()");
    EXPECT_EQ(value("SELECT zat_sesion.usuario()"), 2);
    EXPECT_GT(value("SELECT count(*) FROM vw_pjf"), 0);
    SharedConnection().CloseConnection();

    ASSERT_TRUE(SharedConnection().OpenConnection(pool.connectionString(db->name())))
        << SharedConnection().error().toStdString();
    EXPECT_EQ(value("SELECT pg_backend_pid()"), process);
    QSqlQuery owner(db->direct());
    ASSERT_TRUE(zat::test::execRow(
        owner,
        QStringLiteral("SELECT count(*) FROM zat_sesion.vinculos v JOIN zat_sesion.sesiones s USING (token_hash) "
                       "WHERE v.pid = %1 AND s.id_pjf = 2")
            .arg(process)));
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
