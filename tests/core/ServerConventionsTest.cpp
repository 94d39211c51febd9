#include "../dataaccess/DbFixture.h"

#include "core/Globals.h"
#include "core/ServerCalls.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/clsRecordset.h"

using namespace belvar;

namespace {

const char* kStatusRows = R"SQL(
CREATE FUNCTION pkg_t.get_estado(p_modo varchar)
RETURNS TABLE(id integer, nombre varchar, err_status integer, errmsg varchar)
LANGUAGE plpgsql AS $$
BEGIN
  IF p_modo = 'falla' THEN
    RETURN QUERY SELECT NULL::integer, NULL::varchar, 0, '  No existe la persona (SQLSTATE P0002)  '::varchar;
  ELSIF p_modo = 'vacio' THEN
    RETURN;
  ELSE
    RETURN QUERY SELECT p.id, p.nombre, 1, NULL::varchar FROM padre p ORDER BY p.id;
  END IF;
END $$;
)SQL";

} // namespace

class ServerConventions : public zat::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        db->exec(QString::fromUtf8(kStatusRows));
        conn.setTimeOut(10);
        ASSERT_TRUE(conn.OpenConnection(connectionString())) << conn.error().toStdString();
    }
    bool resultSet(const char* sql, const QVariant& mode, QString& error)
    {
        clsRecordset rs;
        rs.setConnection(&conn);
        rs.AddParameter("P_MODO", rtVarChar, rtParamInput, std::nullopt, 4000);
        rs.SetParameter(0, mode);
        rs.setSql(QString::fromUtf8(sql));
        const bool ok = zat::OpenResultSetCall(rs, "DB_GetEstado", error);
        if (ok)
            firstName = rs.GetFieldValue("NOMBRE").toString();
        return ok;
    }
    ClsConnection conn;
    QString firstName;
};

TEST_P(ServerConventions, ResultSetCallsReportTheFourShapes)
{
    const char* call = "{call PKG_T.GET_ESTADO(?,{resultset 500, ID, NOMBRE, ERR_STATUS, ERRMSG})}  ";
    QString error;
    EXPECT_TRUE(resultSet(call, "todos", error)) << error.toStdString();
    EXPECT_EQ(firstName, QStringLiteral("Uno"));
    EXPECT_FALSE(resultSet(call, "falla", error));
    EXPECT_EQ(error, QStringLiteral("No existe la persona (SQLSTATE P0002)"));
    EXPECT_FALSE(resultSet(call, "vacio", error));
    EXPECT_EQ(error, QStringLiteral("ERROR Accediendo a DB, Funcion:DB_GetEstado"));
    EXPECT_FALSE(resultSet("{call PKG_T.NO_EXISTE(?,{resultset 500, ID, ERR_STATUS, ERRMSG})}", "x", error));
    EXPECT_TRUE(error.startsWith("Error: Error 42883(")) << error.toStdString();
    EXPECT_TRUE(error.endsWith(") Funcion: OpenRecordset, Funcion: DB_GetEstado")) << error.toStdString();
    // A result without the status column is a platform error of the reading.
    EXPECT_FALSE(resultSet("{call PKG_T.GET_ESTADO(?,{resultset 500, ID, NOMBRE})}", "todos", error));
    EXPECT_TRUE(error.startsWith(" Error 3265(")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("), Funcion: DB_GetEstado"));
}

TEST_P(ServerConventions, StatusCallsCompareWithTheServerFalse)
{
    zat::ek_FALSE = 0;
    for (const auto& [padre, ok] : {std::pair<int, bool>{1, true}, {99, false}}) {
        clsRecordset rs;
        rs.setConnection(&conn);
        rs.AddParameter("Ejecuto_Correctamente", rtNumeric, rtParamReturnValue);
        rs.AddParameter("P_ID", rtNumeric, rtParamInput);
        rs.AddParameter("P_PADRE", rtNumeric, rtParamInput);
        rs.AddParameter("P_ERROR", rtVarChar, rtParamOutput, std::nullopt, 4000);
        rs.SetParameter(1, padre + 100);
        rs.SetParameter(2, padre);
        rs.setSql("BEGIN ? := PKG_T.AGREGAR_HIJO(?, ?, ?); END;");
        QString error;
        EXPECT_EQ(zat::RunStatusCall(rs, "DB_AgregarHijo", error), ok);
        if (!ok) {
            EXPECT_TRUE(error.contains("(SQLSTATE 23503), Funcion:DB_AgregarHijo")) << error.toStdString();
        }
    }
}

ZAT_BOTH_PATHS(ServerConventions);
