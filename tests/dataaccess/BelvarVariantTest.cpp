#include "TestDatabase.h"

#include "SqlAssert.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Messages.h"
#include "dataaccess/clsRecordset.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The library's own copy of the deciphering direction is what it links; the writer here is
// the test's, built from the algorithm.
static QByteArray encipher(const QByteArray& p, const QByteArray& key)
{
    QByteArray out(p.size(), '\0');
    const int L = int(key.size());
    for (int i = 1; i <= p.size(); ++i) {
        const int k = i % L == 0 ? L : i % L;
        const int K = static_cast<unsigned char>(key[k - 1]);
        int n = ((static_cast<unsigned char>(p[i - 1])) ^ K) + K + (L - k);
        if (n > 255)
            n -= 255;
        out[i - 1] = char(n);
    }
    return out;
}

using namespace belvar;

namespace {

// An INI file of the library's form with the test database's credentials.
QString writeIni(const QTemporaryDir& dir, const zat::test::TestDatabase& db)
{
    const QString ini = dir.filePath("app.ini");
    QFile f(ini);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray key = "QUMBRA";
    f.write("[Conection]\nServer=" + encipher(db.serverSpec().toLatin1(), key)
            + "\nUserName=" + encipher(zat::test::server().appUser.toLatin1(), key)
            + "\nPassword=" + encipher(zat::test::server().appPassword.toLatin1(), key) + "\n");
    return ini;
}

// Opens a recordset on the statement with one text input per value; answers its error.
QString openWith(ClsConnection& conn, const QString& sql, const QStringList& values)
{
    clsRecordset rs;
    rs.setConnection(&conn);
    for (const QString& v : values)
        rs.AddParameter("P", rtVarChar, rtParamInput, QVariant(v));
    rs.setSql(sql);
    return rs.OpenRecordset() ? QString() : rs.error();
}

} // namespace

TEST(BelvarVariant, ValidatesBeforeConnecting)
{
    struct Case {
        int timeOut;
        const char *user, *password, *server;
        const char* error;
    };
    const Case cases[] = {
        {0, "u", "p", "s", "Error El TimeOut debe ser mayor a 0 (CERO)Funcion: OpenConncection"},
        {5, "", "p", "s", "Error Debe pasar un Userid por parametroFuncion: OpenConncection"},
        {5, "u", "", "s", "Error Debe pasar una Password por parametroFuncion: OpenConncection"},
        {5, "u", "p", "", "Error Debe pasar un sevidor para la conexionFuncion: OpenConncection"},
    };
    for (const Case& c : cases) {
        ClsConnection conn;
        conn.setTimeOut(qint16(c.timeOut));
        conn.setUserId(c.user);
        conn.setUserPassword(c.password);
        conn.setServer(c.server);
        EXPECT_FALSE(conn.OpenConnection());
        EXPECT_EQ(conn.error().toStdString(), c.error);
    }
}

TEST(BelvarVariant, OpensFromTheIniCredentialsOnce)
{
    auto db = zat::test::TestDatabase::create();
    ASSERT_TRUE(db);
    QTemporaryDir dir;
    const QString ini = writeIni(dir, *db);

    ClsConnection conn;
    conn.setTimeOut(10);
    ASSERT_TRUE(conn.OpenConnection(ini)) << conn.error().toStdString();
    EXPECT_EQ(conn.UserId(), zat::test::server().appUser);
    EXPECT_FALSE(conn.OpenConnection(ini));
    EXPECT_EQ(conn.error(), QStringLiteral("La conexion ya esta abierta, Funcion: OpenConnection"));

    // The library keeps parameter values as given.
    clsRecordset rs;
    rs.setConnection(&conn);
    rs.AddParameter("A", rtVarChar, rtParamInput);
    rs.SetParameter(0, QString(250, 'y') + "\"");
    rs.setSql("SELECT length(?::text) AS n, 1 AS uno");
    ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
    EXPECT_EQ(rs.GetFieldValue("N").toInt(), 251);

    // The missing-INI box carries the host program's title.
    QStringList shown;
    setMessageHandler([&](const QString& text, const QString& caption) { shown << caption << text; });
    const QString host = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Programa Anfitrión");
    ClsConnection missing;
    missing.setTimeOut(10);
    EXPECT_FALSE(missing.OpenConnection(dir.filePath("none.ini")));
    setMessageHandler({});
    QCoreApplication::setApplicationName(host);
    EXPECT_EQ(shown,
              (QStringList{"Programa Anfitrión", "No se ha encontrado el archivo de inicio\n\nConsulte a Sistemas"}));
    EXPECT_EQ(missing.error(), QStringLiteral("Error Debe pasar un Userid por parametroFuncion: OpenConncection"));
}

TEST(BelvarVariant, RefusesValuesWithoutTheirPlaces)
{
    auto db = zat::test::TestDatabase::create();
    ASSERT_TRUE(db);
    QTemporaryDir dir;
    ClsConnection conn;
    conn.setTimeOut(10);
    ASSERT_TRUE(conn.OpenConnection(writeIni(dir, *db))) << conn.error().toStdString();
    const QString sql = "SELECT ?::text || ?::text AS junto";
    EXPECT_EQ(openWith(conn, sql, {"a", "b"}), QString());
    // Too many values and too few are refused alike, before anything runs.
    EXPECT_EQ(openWith(conn, sql, {"a", "b", "c"}),
              "Error -1(More parameters than placeholders in statement: " + sql + ") Funcion: OpenRecordset");
    EXPECT_EQ(openWith(conn, sql, {"a"}),
              "Error -1(More placeholders than parameters in statement: " + sql + ") Funcion: OpenRecordset");
    const QString call = "BEGIN ? := CONST.EK_TRUE(); END;";
    clsRecordset rs;
    rs.setConnection(&conn);
    rs.AddParameter("Ejecuto_Correctamente", rtNumeric, rtParamReturnValue);
    rs.AddParameter("P_DEMAS", rtVarChar, rtParamInput, QVariant("x"));
    rs.setSql(call);
    EXPECT_FALSE(rs.OpenRecordset());
    EXPECT_EQ(rs.error(), "Error -1(More parameters than placeholders in call: " + call + ") Funcion: OpenRecordset");
}

TEST(BelvarVariant, NamesALostConnectionAndReconnects)
{
    auto db = zat::test::TestDatabase::create();
    ASSERT_TRUE(db);
    QTemporaryDir dir;
    const QString ini = writeIni(dir, *db);
    for (const char* driver : {"PostgreSQL", "PostgreSQL Unicode"}) {
        SCOPED_TRACE(driver);
        qputenv("BELVAR_DRIVER", driver);
        ClsConnection conn;
        conn.setTimeOut(10);
        ASSERT_TRUE(conn.OpenConnection(ini)) << conn.error().toStdString();
        ASSERT_EQ(openWith(conn, "SELECT 1", {}), QString());
        clsRecordset held;
        held.setConnection(&conn);
        held.setRecordsetType(rtStatic);
        held.setSql("SELECT 1 AS uno");
        ASSERT_TRUE(held.OpenRecordset()) << held.error().toStdString();
        const auto killSessions = [&] {
            QSqlQuery kill(zat::test::adminConnection());
            ASSERT_TRUE(
                zat::test::execOk(kill, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '"
                                            + db->name() + "' AND pid <> pg_backend_pid()"));
        };
        killSessions();
        // A requery passes the failure to the caller, named, however often it is tried.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                held.Refresh();
                ADD_FAILURE() << "a requery on a lost session succeeded";
            } catch (const DbError& e) {
                EXPECT_EQ(e.number(), QStringLiteral("08006"));
                EXPECT_TRUE(e.description().startsWith("Se perdió la conexión con la base de datos."))
                    << e.description().toStdString();
            }
        }
        // The next action reconnects; an open that meets the loss says so in its error text.
        EXPECT_EQ(openWith(conn, "SELECT 1", {}), QString());
        killSessions();
        const QString error = openWith(conn, "SELECT 1", {});
        EXPECT_TRUE(error.startsWith("Error 08006(Se perdió la conexión con la base de datos.")) << error.toStdString();
        EXPECT_EQ(openWith(conn, "SELECT 1", {}), QString());
        EXPECT_EQ(openWith(conn, "SELECT ?::int AS n", {"7"}), QString());
        conn.CloseConnection();
    }
    qunsetenv("BELVAR_DRIVER");
}
