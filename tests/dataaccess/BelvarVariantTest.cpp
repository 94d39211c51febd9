#include "TestDatabase.h"

#include "dataaccess/ClsConnection.h"
#include "dataaccess/Messages.h"
#include "dataaccess/clsRecordset.h"

#include <QFile>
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
    const QString ini = dir.filePath("app.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray key = "QUMBRA";
    f.write("[Conection]\nServer=" + encipher(db->serverSpec().toLatin1(), key) + "\nUserName="
            + encipher(zat::test::server().appUser.toLatin1(), key) + "\nPassword="
            + encipher(zat::test::server().appPassword.toLatin1(), key) + "\n");
    f.close();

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

    QStringList shown;
    setMessageHandler([&](const QString& text, const QString&) { shown << text; });
    ClsConnection missing;
    missing.setTimeOut(10);
    EXPECT_FALSE(missing.OpenConnection(dir.filePath("none.ini")));
    setMessageHandler({});
    EXPECT_EQ(shown, QStringList{"No se ha encontrado el archivo de inicio\n\nConsulte a Sistemas"});
    EXPECT_EQ(missing.error(), QStringLiteral("Error Debe pasar un Userid por parametroFuncion: OpenConncection"));
}
