#include "DbFixture.h"

#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ServerError.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace belvar;
using zat::test::DbTest;

class ServerErrors : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(conn.OpenConnection(connectionString())) << conn.error().toStdString();
    }
    ClsConnection conn;
};

// Real failures of the server on either driver: what they mean comes from their SQLSTATE,
// and the failure carries the statement that met it.
TEST_P(ServerErrors, KindFollowsTheServersStateAndTheStatementTravels)
{
    db->exec("INSERT INTO hijo VALUES (5, 1)");
    const std::pair<const char*, ServerErrorKind> cases[] = {
        {"INSERT INTO hijo VALUES (1, 99)", ServerErrorKind::ForeignKey},
        {"DELETE FROM padre WHERE id = 1", ServerErrorKind::ForeignKey},
        {"INSERT INTO padre VALUES (2, 'otra vez')", ServerErrorKind::UniqueKey},
        {"INSERT INTO padre VALUES (NULL, 'sin id')", ServerErrorKind::NotNull},
        {"SELECT 1 / (id - id) FROM padre", ServerErrorKind::InvalidValue},
        {"SELECT * FROM pg_authid", ServerErrorKind::AccessDenied},
        {"SELECT * FROM no_existe", ServerErrorKind::Other},
    };
    for (const auto& [sql, kind] : cases) {
        SCOPED_TRACE(sql);
        conn.setSql(sql);
        try {
            conn.Execute();
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(classifySqlState(e.number()), kind)
                << e.number().toStdString() << " " << e.description().toStdString();
            const Error carried = errorOf(e);
            EXPECT_EQ(carried.statement, QString::fromUtf8(sql));
            EXPECT_EQ(carried.code, e.number());
            EXPECT_EQ(carried.text, e.description());
        }
    }
    EXPECT_EQ(classifySqlState(QString()), ServerErrorKind::Other);
    EXPECT_EQ(classifySqlState(QStringLiteral("08006")), ServerErrorKind::ConnectionLost);
}

// A package function answers its failure as text (pkg_util.error_text on the server); the
// state it ends with is what counts, not words of the message.
TEST_P(ServerErrors, APackagesErrorTextGivesItsState)
{
    QSqlQuery q(db->direct());
    ASSERT_TRUE(q.exec("SELECT p_error FROM pkg_t.agregar_hijo(10, 99)"
                       " UNION ALL SELECT pkg_util.error_text('Fila repetida', '23505') || ', Funcion:DB_Grabar'"))
        << q.lastError().text().toStdString();
    const ServerErrorKind expected[] = {ServerErrorKind::ForeignKey, ServerErrorKind::UniqueKey};
    for (ServerErrorKind kind : expected) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(classifySqlState(sqlStateInText(q.value(0).toString())), kind) << q.value(0).toString().toStdString();
    }
    EXPECT_EQ(sqlStateInText("violates foreign key constraint 23503"), QString());
}

ZAT_BOTH_PATHS(ServerErrors);
