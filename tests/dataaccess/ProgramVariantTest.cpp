#include "DbFixture.h"

#include "dataaccess/ClsConnection.h"
#include "dataaccess/clsRecordset.h"

#include <QRegularExpression>

using namespace belvar;
using zat::test::DbTest;

class ProgramVariant : public DbTest { };

TEST_P(ProgramVariant, ParameterTextIsCutAndQuotesTurnSingle)
{
    ClsConnection conn;
    conn.setTimeOut(10);
    ASSERT_TRUE(conn.OpenConnection(connectionString())) << conn.error().toStdString();
    const QString longText = QString(250, QLatin1Char('x'));
    for (const auto& [in, out] :
         {std::pair<QString, QString>{longText, longText.left(200)}, {"dijo \"hola\"", "dijo 'hola'"}}) {
        clsRecordset rs;
        rs.setConnection(&conn);
        rs.AddParameter("Ejecuto_Correctamente", rtNumeric, rtParamReturnValue);
        for (const char* n : {"P_A", "P_B"})
            rs.AddParameter(n, rtNumeric, rtParamInput);
        // A size given with a value: the value is not used until SetParameter.
        rs.AddParameter("P_TEXTO", rtVarChar, rtParamInput, QVariant("ignorado"), 100);
        rs.AddParameter("P_FECHA", rtDate, rtParamInput);
        for (const char* n : {"P_SUMA", "P_ECO", "P_DIA", "P_ERROR"})
            rs.AddParameter(n, rtVarChar, rtParamOutput, std::nullopt, 4000);
        EXPECT_TRUE(rs.GetParameter(3).isNull());
        rs.SetParameter(1, 1.5);
        rs.SetParameter(2, 2);
        rs.SetParameter(3, in);
        rs.setSql("BEGIN ? := PKG_T.SUMAR(?, ?, ?, ?, ?, ?, ?, ?); END;");
        ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
        EXPECT_EQ(rs.GetParameter(5).toDouble(), 3.5);
        EXPECT_EQ(rs.GetParameter(6).toString(), out);
    }
}

TEST_P(ProgramVariant, WrongPasswordFailsWithoutShowingIt)
{
    ClsConnection conn;
    conn.setTimeOut(10);
    // A short password shares letters with the driver's message, which must stay readable.
    for (const QString& secret : {QStringLiteral("Clave-Muy-Secreta-123"), QStringLiteral("a"), QStringLiteral("ti")}) {
        SCOPED_TRACE(secret.toStdString());
        QString s = connectionString();
        s.replace(QRegularExpression("PWD=[^;]*;"), "PWD=" + secret + ";");
        EXPECT_FALSE(conn.OpenConnection(s));
        EXPECT_TRUE(conn.error().startsWith("Error ")) << conn.error().toStdString();
        EXPECT_TRUE(conn.error().contains("authentication failed")) << conn.error().toStdString();
        EXPECT_FALSE(conn.error().contains("****")) << conn.error().toStdString();
        if (secret.size() > 3) {
            EXPECT_FALSE(conn.error().contains(secret));
        }
        EXPECT_FALSE(conn.isOpen());
    }
    // The same object opens once the string is right, and again after a close.
    EXPECT_TRUE(conn.OpenConnection(connectionString())) << conn.error().toStdString();
    EXPECT_TRUE(conn.error().isEmpty());
    conn.CloseConnection();
    EXPECT_TRUE(conn.OpenConnection(connectionString()));
}

ZAT_BOTH_PATHS(ProgramVariant);
