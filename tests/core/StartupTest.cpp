#include "CoreFixtures.h"
#include "TestDatabase.h"

#include "SqlAssert.h"
#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/Regional.h"
#include "dataaccess/ClsConnection.h"
#include "startup/Startup.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

using namespace zat;

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(locale.ok());
        db = zat::test::TestDatabase::create();
        ASSERT_TRUE(db);
        lockPath = folder.path("zat.lock");
        qputenv("ZAT_INSTANCE_LOCK", lockPath.toLocal8Bit());
        setSignInHandOff({});
        setMainWindowHandOff({});
    }
    void TearDown() override
    {
        CloseConnections();
        releaseInstanceLock();
        setSignInHandOff({});
        setMainWindowHandOff({});
    }
    QByteArray conection(const QString& password, const QByteArray& drivers = {})
    {
        return zat::test::conectionSection(zat::test::server().appUser, password, db->serverSpec(), drivers);
    }
    QString password() const { return zat::test::server().appPassword; }

    zat::test::ScopedLocale locale{zat::test::kProgramLocale};
    zat::test::ProgramFolder folder;
    std::unique_ptr<zat::test::TestDatabase> db;
    QString lockPath;
};

TEST_F(Startup, OpensTheConnectionsAndReadsTheServerConstants)
{
    folder.writeProgramIni(conection(password()));
    ui::ScopedScriptedPrompts prompts;
    ek_TRUE = ek_FALSE = 99;
    const StartResult r = Main();
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_FALSE(r.running); // nothing signs in yet
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(MainConnection().isOpen());
    EXPECT_TRUE(SharedConnection().isOpen());
    EXPECT_EQ(SharedConnection().TimeOut(), 10);
    EXPECT_TRUE(ConnectionString().contains("driver={PostgreSQL};"));
    EXPECT_EQ(ek_TRUE, 1);
    EXPECT_EQ(ek_FALSE, 0);
    EXPECT_EQ(applicationInfo().Client, QStringLiteral("Cliente S.A."));
    EXPECT_FALSE(LoginInfo.ComputerName.isEmpty());
    EXPECT_EQ(LoginInfo.IdPjf, -1);
    // The large-object connection opens when first asked for.
    EXPECT_TRUE(OleConnection().isOpen());
    QSqlQuery q(OleConnection());
    EXPECT_TRUE(zat::test::execRow(q, "select host_name from v$instance"));
    EXPECT_FALSE(q.value(0).toString().isEmpty());
}

// Separators and braces in the credentials reach every connection whole, the picture
// connection's provider string included.
TEST_F(Startup, APasswordWithSeparatorsOpensEveryConnection)
{
    const QString role = QStringLiteral("zat_sep_%1").arg(QCoreApplication::applicationPid());
    const QString password = QStringLiteral("a;Data Source=x}y{z");
    QSqlQuery admin(zat::test::adminConnection());
    ASSERT_TRUE(zat::test::execOk(
        admin,
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3").arg(role, password, zat::test::server().user)));
    folder.writeProgramIni(zat::test::conectionSection(role, password, db->serverSpec(), {}));
    ui::ScopedScriptedPrompts prompts;
    Main();
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_TRUE(MainConnection().isOpen());
    EXPECT_TRUE(OleConnection().isOpen());
    QSqlQuery q(OleConnection());
    EXPECT_TRUE(zat::test::execRow(q, "select current_user"));
    EXPECT_EQ(q.value(0).toString(), role);
    CloseConnections();
    EXPECT_TRUE(admin.exec(QStringLiteral("DROP ROLE %1").arg(role))) << admin.lastError().text().toStdString();
}

TEST_F(Startup, FallsBackToTheSecondTemplate)
{
    folder.writeProgramIni(conection(password(), "Driver1=Oracle Inexistente\nDriver2=PostgreSQL Unicode\n"));
    ui::ScopedScriptedPrompts prompts;
    const StartResult r = Main();
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(ConnectionString().contains("driver={PostgreSQL Unicode};"));
    EXPECT_EQ(SharedConnection().database().driverName(), QStringLiteral("QODBC"));
    EXPECT_EQ(MainConnection().driverName(), QStringLiteral("QODBC"));
}

TEST_F(Startup, HandsOverToSignInAndEndsWhenItFails)
{
    folder.writeProgramIni(conection(password()));
    for (const bool signedIn : {false, true}) {
        bool mainShown = false;
        setSignInHandOff([&] { LoginInfo.LoginResult = signedIn ? ek_TRUE : ek_FALSE; });
        setMainWindowHandOff([&] { mainShown = true; });
        ui::ScopedScriptedPrompts prompts;
        const StartResult r = Main();
        EXPECT_EQ(r.running, signedIn);
        EXPECT_EQ(mainShown, signedIn);
        if (!signedIn) {
            ASSERT_EQ(prompts->texts(),
                      QStringList{"No pudo ingresar al sistema por no validarse su usuario y contraseña"});
            EXPECT_EQ(prompts->last()->title, QStringLiteral("Fin de aplicación"));
            EXPECT_TRUE(prompts->last()->systemModal);
        } else {
            EXPECT_FALSE(LoginInfo.HostName.isEmpty());
        }
        CloseConnections();
    }
}

TEST_F(Startup, TellsEachFailureAndEnds)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
    };
    std::unique_ptr<QLockFile> other;
    const Case cases[] = {
        {"no program INI",
         [&] {
             QFile::remove(folder.path("zat.ini"));
             QFile::remove(folder.path("ZAT.INI"));
         },
         "No se ha encontrado el archivo.INI de la aplicación, Consulte a Sistemas"},
        {"application file missing",
         [&] {
             folder.writeZatIni("[Financieros]\nIVA=21\nMaxItemsXFactura=9\nVENCIMIENTO=30\n");
             zat::test::writeFile(folder.path("zat.ini"),
                                  "[Componentes]\nPathCXNInstalation=falta.cxn\n" + conection(password()));
         },
         "Error! Archivo no encontrado\n" + folder.path("falta.cxn")},
        {"bad application-file line",
         [&] {
             folder.writeProgramIni(conection(password()));
             zat::test::writeFile(folder.path("cfg/zat.cxn"), zat::test::cxnLines({"APP_CLIENT"}));
         },
         "Errores cargando formulario principal. (Subíndice fuera del intervalo)"},
        {"second instance",
         [&] {
             zat::test::writeFile(folder.path("cfg/zat.cxn"), zat::test::cxnLines({"APP_CLIENT=x"}));
             other = std::make_unique<QLockFile>(lockPath);
             ASSERT_TRUE(other->tryLock(0));
         },
         "Verifique que la aplicación no se encuentre abierta."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ui::ScopedScriptedPrompts prompts;
        const StartResult r = Main();
        EXPECT_FALSE(r.running);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_EQ(prompts->texts(), QStringList{c.message});
        CloseConnections();
        releaseInstanceLock();
    }
}

TEST_F(Startup, ConnectionFailuresNeverShowThePassword)
{
    const QString secret = QStringLiteral("NoEsLaClave-77");
    for (const QString& pw : {secret, QString()}) {
        folder.writeProgramIni(conection(pw));
        ui::ScopedScriptedPrompts prompts;
        const StartResult r = Main();
        EXPECT_FALSE(r.running);
        ASSERT_EQ(prompts->texts().size(), 1);
        EXPECT_TRUE(prompts->texts()[0].startsWith("Imposible obtener conexión con la base de datos. Error "))
            << prompts->texts()[0].toStdString();
        if (!pw.isEmpty()) {
            EXPECT_FALSE(prompts->texts()[0].contains(pw));
        }
        CloseConnections();
    }
}

TEST_F(Startup, ConstantFailuresAreTold)
{
    folder.writeProgramIni(conection(password()));
    ui::ScopedScriptedPrompts prompts;
    Main();
    prompts->clear();
    EXPECT_EQ(GetZATConstant("ek_NO_EXISTE"), 2147483647);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].startsWith("Error: Error 42883(")) << prompts->texts()[0].toStdString();
    EXPECT_TRUE(prompts->texts()[0].endsWith(", Funcion: GetZATConstant(ek_NO_EXISTE) (5)"));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Consulte a Sistemas"));

    db->exec("CREATE OR REPLACE FUNCTION const.ek_true() RETURNS integer LANGUAGE sql AS 'SELECT 40000'");
    prompts->clear();
    GetZATConstants();
    EXPECT_EQ(prompts->texts(), QStringList{"Error: 6 Desbordamiento (Sub GetZATConstants)"});
}

namespace {

// Answers like the scripted service and notes, for every message, whether the splash was on
// screen when it appeared.
class SplashWatchingPrompts : public ui::ScriptedPromptService {
public:
    ui::PromptAnswer message(const ui::PromptRequest& request) override
    {
        bool covered = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            covered = covered || (w->objectName() == QStringLiteral("frmSplash") && w->isVisible());
        underSplash << covered;
        return ScriptedPromptService::message(request);
    }
    QList<bool> underSplash;
};

} // namespace

TEST_F(Startup, NoStartUpMessageHidesUnderTheSplash)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString firstMessage;
    };
    std::unique_ptr<QLockFile> other;
    std::unique_ptr<zat::test::ScopedLocale> wrongRegion;
    auto zatIni = [](const QByteArray& without = {}) {
        QByteArray text = "[DBConstants]\nMIN_RESULTSET_VAL=100\nMED_RESULTSET_VAL=500\nMAX_RESULTSET_VAL=10000\n"
                          "[Financieros]\nIVA=21\nMaxItemsXFactura=9\nVENCIMIENTO=30\n"
                          "[VALIDACIONES]\nDiferenciaHoraria=90\n";
        return without.isEmpty() ? text : text.replace(without, "");
    };
    const Case cases[] = {
        {"no program INI",
         [&] {
             QFile::remove(folder.path("zat.ini"));
             QFile::remove(folder.path("ZAT.INI"));
         },
         "No se ha encontrado el archivo.INI de la aplicación, Consulte a Sistemas"},
        {"second instance",
         [&] {
             other = std::make_unique<QLockFile>(lockPath);
             ASSERT_TRUE(other->tryLock(0));
         },
         "Verifique que la aplicación no se encuentre abierta."},
        {"regional settings", [&] { wrongRegion = std::make_unique<zat::test::ScopedLocale>("zz_TEST.UTF-8"); },
         "Configure el Separador de Decimales como '.' (punto) en 'Configuración Regional'"},
        {"application file missing",
         [&] {
             zat::test::writeFile(folder.path("zat.ini"),
                                  "[Componentes]\nPathCXNInstalation=falta.cxn\n" + conection(password()));
         },
         "Error! Archivo no encontrado\n" + folder.path("falta.cxn")},
        {"ZAT.INI key missing", [&] { folder.writeZatIni(zatIni("MaxItemsXFactura=9\n")); },
         "Error! Leyendo archivo INI\n ReadConstantsformIni"},
        {"wrong password", [&] { folder.writeProgramIni(conection(QStringLiteral("NoEsLaClave-77"))); },
         "Imposible obtener conexión con la base de datos. Error "},
        {"constant out of range",
         [&] { db->exec("CREATE OR REPLACE FUNCTION const.ek_true() RETURNS integer LANGUAGE sql AS 'SELECT 40000'"); },
         "Error: 6 Desbordamiento (Sub GetZATConstants)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.writeProgramIni(conection(password()));
        folder.writeZatIni(zatIni());
        c.arrange();
        auto watching = std::make_unique<SplashWatchingPrompts>();
        SplashWatchingPrompts* prompts = watching.get();
        auto previous = ui::installPromptService(std::move(watching));
        Main();
        ASSERT_FALSE(prompts->texts().isEmpty());
        EXPECT_TRUE(prompts->texts()[0].startsWith(c.firstMessage)) << prompts->texts()[0].toStdString();
        EXPECT_FALSE(prompts->underSplash.contains(true));
        ui::installPromptService(std::move(previous));
        other.reset();
        if (wrongRegion) {
            wrongRegion.reset();
            ASSERT_TRUE(std::setlocale(LC_ALL, zat::test::kProgramLocale));
        }
        CloseConnections();
        releaseInstanceLock();
    }
}
