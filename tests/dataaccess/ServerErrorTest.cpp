#include "DbFixture.h"

#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ServerError.h"
#include "dataaccess/clsRecordset.h"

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
            EXPECT_EQ(classifySqlState(e.number()), kind) << e.number().toStdString() << " " << e.description().toStdString();
            const Error carried = errorOf(e);
            EXPECT_EQ(carried.statement, QString::fromUtf8(sql));
            EXPECT_EQ(carried.code, e.number());
            EXPECT_EQ(carried.text, e.description());
        }
    }
    EXPECT_EQ(classifySqlState(QString()), ServerErrorKind::Other);
    EXPECT_EQ(classifySqlState(QStringLiteral("08006")), ServerErrorKind::ConnectionLost);
}

// A package function answers its failure as text; the state at its end is what counts, not
// words of the message.
TEST_P(ServerErrors, APackagesErrorTextGivesItsState)
{
    clsRecordset rs;
    rs.setConnection(&conn);
    rs.AddParameter("Ejecuto_Correctamente", rtNumeric, rtParamReturnValue);
    rs.AddParameter("P_ID", rtNumeric, rtParamInput);
    rs.AddParameter("P_PADRE", rtNumeric, rtParamInput);
    rs.AddParameter("P_ERROR", rtVarChar, rtParamOutput, std::nullopt, 4000);
    rs.SetParameter(1, 10);
    rs.SetParameter(2, 99);
    rs.setSql("BEGIN ? := PKG_T.AGREGAR_HIJO(?, ?, ?); END;");
    ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
    const QString error = rs.GetParameter(3).toString();
    EXPECT_EQ(classifySqlState(sqlStateInText(error)), ServerErrorKind::ForeignKey) << error.toStdString();
    EXPECT_EQ(sqlStateInText(" Error en fila 2 (SQLSTATE 23505), Funcion:DB_Grabar"), "23505");
    EXPECT_EQ(sqlStateInText("violates foreign key constraint 23503"), QString());
}

ZAT_BOTH_PATHS(ServerErrors);
