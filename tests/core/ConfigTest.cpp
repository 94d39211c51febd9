#include "CoreFixtures.h"

#include "core/Language.h"
#include "core/LoadApp.h"
#include "core/ProgramEnd.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "core/VbConvert.h"
#include "startup/Splash.h"
#include "startup/Startup.h"
#include "ui/Prompt.h"

#include <QLabel>
#include <langinfo.h>

using namespace zat;
using zat::test::ProgramFolder;

TEST(ReplacePlaceholders, FollowsItsRules)
{
    EXPECT_EQ(ReplacePlaceholders("A%xB%%C%", {"P", "Q"}), QStringLiteral("APB%C"));
    EXPECT_EQ(ReplacePlaceholders("UID=%x;PWD=%x;SERVER=%x;", {"u", "p", "s"}),
              QStringLiteral("UID=u;PWD=p;SERVER=s;"));
    EXPECT_EQ(ReplacePlaceholders("%a%x%", {"1"}), QStringLiteral("a1"));
    EXPECT_EQ(ReplacePlaceholders("%x%x", {"only"}), QStringLiteral("only"));
}

TEST(RegionalSettings, ReportsTheLastFailingCheck)
{
    struct Case {
        const char* locale;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {zat::test::kProgramLocale, true, ""},
        // Date and decimal separator wrong: only the decimal-separator message remains.
        {"zz_TEST.UTF-8", false, "Configure el Separador de Decimales como '.' (punto) en 'Configuración Regional'"},
        // Month-first two-digit dates and no thousands separator.
        {"C.UTF-8", false, "Configure el Separador de Miles como ',' (coma) en 'Configuración Regional'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        zat::test::ScopedLocale locale(c.locale);
        ASSERT_TRUE(locale.ok());
        QString message = "stale";
        EXPECT_EQ(RegionalSettingsOK(message), c.ok);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    // The shipped locale keeps the Spanish names of its source.
    zat::test::ScopedLocale shipped(zat::test::kProgramLocale);
    EXPECT_EQ(GetLocaleValue(31), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(GetLocaleValue(4099), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(GetLocaleValue(14), QStringLiteral("."));
    EXPECT_EQ(GetLocaleValue(15), QStringLiteral(","));
    EXPECT_EQ(QString::fromUtf8(nl_langinfo(MON_1)), QStringLiteral("enero"));
    EXPECT_EQ(QString::fromUtf8(nl_langinfo(DAY_4)), QStringLiteral("miércoles"));
    EXPECT_EQ(QString::fromUtf8(nl_langinfo(ABMON_8)), QStringLiteral("ago"));
}

TEST(ApplicationFile, ReadsKeysValuesAndSkipsTheRest)
{
    ProgramFolder folder;
    const QString path = folder.path("a.cxn");
    zat::test::writeFile(
        path, zat::test::cxnLines({"APP_USR_NAME=Primero", "", "  app_client  =  Cliente  S.A.  ",
                                   "MASTER_PASSWORD=a=b=c", "OTRA_CLAVE=ignorada", "   ", "APP_USR_NAME=Laboratorio",
                                   "APP_LOG_LEVEL= 3", "APP_SHORT_CLIENT_NAME=CSA", "sin igual y desconocida"}));
    ApplicationInfo info;
    ReadCXNFile(path, info);
    EXPECT_EQ(info.UserName, QStringLiteral("Laboratorio"));
    EXPECT_EQ(info.Client, QStringLiteral("Cliente  S.A."));
    EXPECT_EQ(info.MasterPassword, QStringLiteral("a=b=c"));
    EXPECT_EQ(info.LogLevel, 3);
    EXPECT_EQ(info.ShortClientName, QStringLiteral("CSA"));

    for (const char* bad : {"APP_CLIENT", "APP_LOG_LEVEL=tres"}) {
        SCOPED_TRACE(bad);
        zat::test::writeFile(path, zat::test::cxnLines({"APP_USR_NAME=x", QString::fromUtf8(bad)}));
        EXPECT_THROW(ReadCXNFile(path, info), std::runtime_error);
    }
}

TEST(ZatIni, DefaultsMessagesAndFatalKeys)
{
    ProgramFolder folder;
    ui::ScopedScriptedPrompts prompts;
    const QString missing = QStringLiteral("Error! Leyendo archivo INI\n ReadConstantsformIni");

    folder.writeZatIni("[Financieros]\nIVA=10.5\nMaxItemsXFactura=1,000\nVENCIMIENTO=2.5\n");
    ReadConstantsformIni();
    const ProgramConstants& c = programConstants();
    EXPECT_EQ(c.MIN_RESULTSET_VAL, 100);
    EXPECT_EQ(c.MED_RESULTSET_VAL, 500);
    EXPECT_EQ(c.MAX_RESULTSET_VAL, 10000);
    EXPECT_EQ(c.DiferenciaHoraria, 60);
    EXPECT_EQ(c.IVAText, QStringLiteral("10.5"));
    EXPECT_EQ(c.MaxItemsXFactura, 1000);
    EXPECT_EQ(c.VENCIMIENTO, 2); // halves round to even
    EXPECT_EQ(prompts->texts(), QStringList(4, missing));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Contacte Soporte Técnico"));

    for (const QByteArray& text : {QByteArray("[Financieros]\nMaxItemsXFactura=1\nVENCIMIENTO=1\n"),
                                   QByteArray("[Financieros]\nIVA=1\nVENCIMIENTO=1\n"),
                                   QByteArray("[Financieros]\nIVA=1\nMaxItemsXFactura=1\n")}) {
        folder.writeZatIni(text);
        EXPECT_THROW(ReadConstantsformIni(), ProgramEnd);
    }
    folder.writeZatIni(
        "[DBConstants]\nMAX_RESULTSET_VAL=40000\n[Financieros]\nIVA=1\nMaxItemsXFactura=1\nVENCIMIENTO=1\n");
    EXPECT_THROW(ReadConstantsformIni(), ConversionError);
    folder.writeZatIni("[Financieros]\nIVA=veintiuno\nMaxItemsXFactura=1\nVENCIMIENTO=1\n");
    EXPECT_THROW(ReadConstantsformIni(), ConversionError);
}

TEST(ZatIni, ReportPathsAndMissingFile)
{
    ProgramFolder folder;
    EXPECT_EQ(GetReportPath("FichaPJF"), folder.path() + "/informes/ficha.rpt");
    ui::ScopedScriptedPrompts prompts;
    EXPECT_EQ(LeerArchivoIni("Reports", "FichaPJF", folder.path("otro.ini")), QString());
    EXPECT_EQ(prompts->texts(), QStringList{"No se ha encontrado el archivo de inicio\n\nConsulte a Sistemas"});
    EXPECT_FALSE(ExisteArchivo(folder.path("otro.ini")));
    // INI files are found by their exact names: "zat.ini" does not find "ZAT.INI".
    EXPECT_FALSE(ExisteArchivo(folder.path("zat.ini")));
    EXPECT_FALSE(ExisteArchivo(folder.path()));
}

TEST(LanguageFiles, NumberEntriesInOrderWithoutGaps)
{
    ProgramFolder folder;
    folder.writeProgramIni("", "[Lenguaje-0]\nfrmPass=lang\\frmPass.lng\nfrmOtro=lang\\no.lng\n");
    zat::test::writeFile(folder.path("lang/frmPass.lng"),
                         "titulo = Ingreso al sistema\n\n\nusuario=Usuario:\r\n  \nclave=Clave = secreta\n");
    CaptionTable table;
    LoadLanguageFile("frmPass", 0, table);
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[0].Text, QStringLiteral("Ingreso al sistema"));
    EXPECT_EQ(table[1].Text, QStringLiteral("Usuario:"));
    EXPECT_EQ(table[2].Text, QStringLiteral("Clave = secreta"));
    EXPECT_EQ(table[2].Id, 2);

    ui::ScopedScriptedPrompts prompts;
    EXPECT_THROW(LoadLanguageFile("frmNada", 0, table), ProgramEnd);
    EXPECT_THROW(LoadLanguageFile("frmOtro", 0, table), ProgramEnd);
    EXPECT_EQ(prompts->texts(), (QStringList{"No se encuentra entrada para Lenguaje en el archivo ZAT.INI",
                                             "No se encuentra eñ archivo de lenguaje " + folder.path("lang/no.lng")}));
}

TEST(UserSettings, TrimBothWaysAndMissingReadsEmpty)
{
    SaveUserSetting("zat", "LAST_USR", "  jperez  ");
    EXPECT_EQ(GetUserSetting("zat", "LAST_USR"), QStringLiteral("jperez"));
    EXPECT_EQ(GetUserSetting("zat", "NO_EXISTE"), QString());
    SaveUserSetting("IMPRESORAS", "11", "No Asignada");
    EXPECT_EQ(GetUserSetting("impresoras", "11").isEmpty(), false);
}

TEST(ApplicationParameters, ApplicationFilePathFailures)
{
    zat::test::ScopedLocale locale(zat::test::kProgramLocale);
    qputenv("ZAT_INSTANCE_LOCK", QByteArray(QDir::tempPath().toLocal8Bit() + "/zat-config-test.lock"));
    ProgramFolder folder;
    ui::ScopedScriptedPrompts prompts;
    zat::test::writeFile(folder.path("zat.ini"), "[Componentes]\nPathCXNInstalation=  \n");
    EXPECT_THROW(LoadAplicationParameters(), ProgramEnd);
    zat::test::writeFile(folder.path("zat.ini"), "[Componentes]\nPathCXNInstalation=cfg\\falta.cxn\n");
    EXPECT_THROW(LoadAplicationParameters(), ProgramEnd);
    EXPECT_EQ(prompts->texts(), (QStringList{"Error! Leyendo archivo INI\n LoadAplicationParameters",
                                             "Error! Archivo no encontrado\n" + folder.path("cfg/falta.cxn")}));
    folder.writeProgramIni("");
    LoadAplicationParameters();
    EXPECT_EQ(applicationInfo().UserName, QStringLiteral("Laboratorio Central"));
    EXPECT_EQ(applicationInfo().IniFileName, QStringLiteral("zat.ini"));
    EXPECT_EQ(applicationInfo().Version.count('.'), 2);
    EXPECT_EQ(programConstants().DiferenciaHoraria, 90);
    releaseInstanceLock();
}

TEST(Splash, ShowsProductVersionAndConnectingText)
{
    zat::frmSplash splash(QStringLiteral("1.2.3"));
    QStringList texts;
    for (const QLabel* l : splash.findChildren<QLabel*>())
        texts << l->text();
    EXPECT_EQ(texts, (QStringList{"ZAT", "1.2.3 Date: 23-Oct-2009", "Conectando con la base de datos..."}));
    EXPECT_EQ(splash.cursor().shape(), Qt::WaitCursor);
}
