#include "DbFixture.h"

#include "SqlAssert.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Messages.h"
#include "dataaccess/ParameterValues.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/clsRecordset.h"

#include <QDate>
#include <QSqlQuery>

using namespace belvar;
using zat::test::DbTest;

class ServerCalls : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        conn.setTimeOut(10);
        ASSERT_TRUE(conn.OpenConnection(connectionString())) << conn.error().toStdString();
    }
    int count(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(zat::test::execOk(q, sql));
        return q.next() ? q.value(0).toInt() : -1;
    }
    ClsConnection conn;
};

TEST_P(ServerCalls, FunctionWithStatusFillsItsOutputs)
{
    struct Case {
        QVariant a, b, text, date;
        QVariant sum, echo, day;
    };
    const Case cases[] = {
        {"2.25", "0.5", "hola", "31/01/1980 15:04:31", "2.75", "hola", "31/01/1980 15:04:31"},
        {12, "", "", QDate(2009, 10, 23), QVariant(), QVariant(), "23/10/2009 00:00:00"},
        {"1", "2", "Ñandú", QVariant(), "3", "Ñandú", QVariant()},
    };
    for (const Case& c : cases) {
        clsRecordset rs;
        rs.setConnection(&conn);
        rs.AddParameter("Ejecuto_Correctamente", rtNumeric, rtParamReturnValue);
        rs.AddParameter("P_A", rtNumeric, rtParamInput);
        rs.AddParameter("P_B", rtNumeric, rtParamInput);
        rs.AddParameter("P_TEXTO", rtVarChar, rtParamInput, std::nullopt, 4000);
        rs.AddParameter("P_FECHA", rtDate, rtParamInput);
        rs.AddParameter("P_SUMA", rtNumeric, rtParamOutput);
        rs.AddParameter("P_ECO", rtVarChar, rtParamOutput, std::nullopt, 4000);
        rs.AddParameter("P_DIA", rtVarChar, rtParamOutput, std::nullopt, 4000);
        rs.AddParameter("P_ERROR", rtVarChar, rtParamOutput, std::nullopt, 4000);
        rs.SetParameter(1, c.a);
        rs.SetParameter(2, c.b);
        rs.SetParameter(3, c.text);
        rs.SetParameter(4, c.date);
        rs.setSql("BEGIN ? := PKG_T.SUMAR(?, ?, ?, ?, ?, ?, ?, ?); END;");
        ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
        EXPECT_EQ(rs.GetParameter(0).toInt(), 1);
        EXPECT_EQ(rs.GetParameter(5).isNull(), c.sum.isNull());
        if (!c.sum.isNull()) {
            EXPECT_EQ(rs.GetParameter(5).toString(), c.sum.toString());
        }
        EXPECT_EQ(rs.GetParameter(6).isNull(), c.echo.isNull());
        EXPECT_EQ(rs.GetParameter(6).toString(), c.echo.toString());
        EXPECT_EQ(rs.GetParameter(7).toString(), c.day.toString());
        EXPECT_TRUE(rs.GetParameter(8).isNull());
        rs.CloseRecordset();
    }
}

TEST_P(ServerCalls, ServerErrorComesBackAsStatus)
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
    EXPECT_EQ(rs.GetParameter(0).toInt(), 0);
    EXPECT_TRUE(rs.GetParameter(3).toString().contains("23503")) << rs.GetParameter(3).toString().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM hijo"), 0);
}

TEST_P(ServerCalls, ResultSetCallReadsRowsAndNoRows)
{
    for (const auto& [filter, expected] : {std::pair<QVariant, QStringList>{"%o%", {"Uno", "Dos"}},
                                           {QVariant(), {"Uno", "Dos", "Tres"}},
                                           {"nadie", {}}}) {
        clsRecordset rs;
        rs.setConnection(&conn);
        rs.AddParameter("P_FILTRO", rtVarChar, rtParamInput, std::nullopt, 4000);
        rs.SetParameter(0, filter);
        rs.setSql("{call PKG_T.GET_PADRES(?,{resultset 500, ID, NOMBRE, ERR_STATUS, ERRMSG})}  ");
        ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
        EXPECT_EQ(rs.FieldsCount(), 4);
        EXPECT_EQ(rs.GetFieldName(1).toUpper(), QStringLiteral("NOMBRE"));
        QStringList names;
        while (!rs.Eof()) {
            EXPECT_EQ(rs.GetFieldValue("err_status").toInt(), 1);
            EXPECT_TRUE(rs.GetFieldValue("ERRMSG").isNull());
            names << rs.GetFieldValue("Nombre").toString();
            rs.MoveNext();
        }
        EXPECT_EQ(names, expected);
        EXPECT_THROW(rs.GetFieldValue(0), DbError);
    }
}

TEST_P(ServerCalls, FailedStatementGivesItsSqlState)
{
    const std::pair<const char*, const char*> cases[] = {
        {"INSERT INTO hijo VALUES (1, 99)", "23503"},
        {"DELETE FROM padre WHERE id = 1", nullptr},
        {"INSERT INTO padre VALUES (1, 'otra vez')", "23505"},
        {"SELECT * FROM no_existe", "42P01"},
    };
    db->exec("INSERT INTO hijo VALUES (5, 1)");
    for (const auto& [sql, state] : cases) {
        SCOPED_TRACE(sql);
        conn.setSql(sql);
        try {
            conn.Execute();
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number().toStdString(), state ? state : "23503") << e.description().toStdString();
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}

TEST_P(ServerCalls, RollBackAfterAFailedStatementLeavesNothing)
{
    conn.BeginTransaction();
    conn.setSql("INSERT INTO padre VALUES (10, 'Diez')");
    EXPECT_TRUE(conn.Execute());
    EXPECT_EQ(conn.RecordCount(), 1);
    conn.setSql("INSERT INTO hijo VALUES (1, 99)");
    EXPECT_THROW(conn.Execute(), DbError);
    conn.RollBackTransaction();
    EXPECT_EQ(count("SELECT count(*) FROM padre WHERE id = 10"), 0);

    conn.BeginTransaction();
    conn.setSql("UPDATE padre SET nombre = upper(nombre)");
    conn.Execute();
    EXPECT_EQ(conn.RecordCount(), 3);
    conn.CommitTransaction();
    EXPECT_EQ(count("SELECT count(*) FROM padre WHERE nombre = 'UNO'"), 1);
}

TEST_P(ServerCalls, OpenRecordsetErrors)
{
    clsRecordset none;
    none.setSql("SELECT 1");
    EXPECT_FALSE(none.OpenRecordset());
    EXPECT_EQ(none.error(), QStringLiteral("No se ha seteado el objeto conection (ClsConnection)."));

    clsRecordset twice;
    twice.setConnection(&conn);
    twice.setSql("SELECT id FROM padre");
    EXPECT_EQ(twice.FieldsCount(), 0);
    ASSERT_TRUE(twice.OpenRecordset());
    EXPECT_FALSE(twice.OpenRecordset());
    EXPECT_EQ(twice.error(), QStringLiteral("El Recordset ya esta abierto."));

    clsRecordset bad;
    bad.setConnection(&conn);
    bad.setSql("SELECT * FROM no_existe");
    EXPECT_FALSE(bad.OpenRecordset());
    EXPECT_TRUE(bad.error().startsWith("Error 42P01(")) << bad.error().toStdString();
    EXPECT_TRUE(bad.error().endsWith(") Funcion: OpenRecordset")) << bad.error().toStdString();
}

TEST_P(ServerCalls, CursorMovesByType)
{
    clsRecordset rs;
    rs.setConnection(&conn);
    rs.setRecordsetType(rtStatic);
    rs.setSql("SELECT id, nombre, NULL AS nada FROM padre ORDER BY id");
    ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Bof());
    EXPECT_TRUE(rs.GetFieldValue("NADA").isNull());
    rs.MoveLast();
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 3);
    rs.MovePrevious();
    EXPECT_EQ(rs.GetFieldValue("id").toInt(), 2);
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    rs.MoveFirst();
    EXPECT_EQ(rs.GetFieldValue("ID").toInt(), 1);
    db->exec("INSERT INTO padre VALUES (4, 'Cuatro')");
    rs.Refresh();
    rs.MoveLast();
    EXPECT_EQ(rs.GetFieldValue("id").toInt(), 4);
    EXPECT_THROW(rs.GetFieldValue("no_such_column"), DbError);

    clsRecordset fwd;
    fwd.setConnection(&conn);
    fwd.setSql("SELECT id FROM padre ORDER BY id");
    ASSERT_TRUE(fwd.OpenRecordset());
    // A forward-only cursor streams its rows and does not know their count.
    EXPECT_EQ(fwd.RecordCount(), -1);
    fwd.MoveNext();
    EXPECT_EQ(fwd.GetFieldValue(0).toInt(), 2);
    EXPECT_THROW(fwd.MovePrevious(), DbError);
    fwd.MoveFirst(); // runs the statement again
    EXPECT_EQ(fwd.GetFieldValue(0).toInt(), 1);
}

TEST_P(ServerCalls, CommandTimeOutCancelsLongStatements)
{
    conn.setCommandTimeOut(1);
    conn.setSql("SELECT pg_sleep(5)");
    try {
        conn.Execute();
        ADD_FAILURE() << "the statement was not cancelled";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), QStringLiteral("57014")) << e.description().toStdString();
    }
    conn.setCommandTimeOut(0);
    conn.setSql("SELECT pg_sleep(1.5)");
    EXPECT_TRUE(conn.Execute());
}

TEST_P(ServerCalls, ExecuteWithOnlyACommandAsksForARecordset)
{
    QStringList shown;
    setMessageHandler([&](const QString& text, const QString& caption) { shown << caption + ": " + text; });
    Command cmd;
    EXPECT_TRUE(conn.Execute(&cmd, nullptr));
    setMessageHandler({});
    EXPECT_EQ(shown, QStringList{"DllDataBase: Debe pasar por parametro al menos el Recordset"});
}

TEST_P(ServerCalls, TextWithNulIsRefusedBeforeItIsSent)
{
    const QString nul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    // A parameter of a stored call.
    clsRecordset rs;
    rs.setConnection(&conn);
    rs.AddParameter("P_FILTRO", rtVarChar, rtParamInput, std::nullopt, 4000);
    rs.SetParameter(0, nul);
    rs.setSql("{call PKG_T.GET_PADRES(?,{resultset 500, ID, NOMBRE, ERR_STATUS, ERRMSG})}  ");
    EXPECT_FALSE(rs.OpenRecordset());
    EXPECT_TRUE(rs.error().contains(nulCharacterText())) << rs.error().toStdString();

    // The statement text, on the connection and through a recordset.
    const int before = count("select count(*) from padre");
    conn.setSql(QStringLiteral("insert into padre values (9, '") + nul + QStringLiteral("')"));
    try {
        conn.Execute();
        ADD_FAILURE() << "a statement with a NUL character was sent";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), nulCharacterText());
        EXPECT_EQ(e.number(), kNulCharacterState);
    }
    clsRecordset query;
    query.setConnection(&conn);
    query.setSql(QStringLiteral("select '") + nul + QStringLiteral("'"));
    EXPECT_FALSE(query.OpenRecordset());
    EXPECT_TRUE(query.error().contains(nulCharacterText()));
    EXPECT_EQ(count("select count(*) from padre"), before);

    // Nothing of the refusal stays on the connection.
    conn.setSql("insert into padre values (9, 'Nueve')");
    EXPECT_TRUE(conn.Execute());
    EXPECT_EQ(count("select count(*) from padre where nombre = 'Nueve'"), 1);
}

ZAT_BOTH_PATHS(ServerCalls);
