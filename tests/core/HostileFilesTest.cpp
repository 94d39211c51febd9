// The workstation's own files, damaged or hostile, met by the real start-up: each ends in a
// message that names what is wrong, and nothing goes further.
#include "CoreFixtures.h"

#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/XorCipher.h"
#include "startup/Startup.h"
#include "ui/Prompt.h"

#include <QRandomGenerator>
#include <atomic>
#include <dlfcn.h>
#include <netdb.h>

using namespace zat;

namespace {
std::atomic<int> g_lookups{0};
}

// Every name lookup of the process, libpq's and the ODBC driver's included, passes here
// (the executable exports it, so it comes before the C library's).
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res)
{
    using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node)
        ++g_lookups;
    return real(node, service, hints, res);
}

namespace {

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(locale.ok());
        qputenv("ZAT_INSTANCE_LOCK", folder.path("zat.lock").toLocal8Bit());
        setSignInHandOff({});
        setMainWindowHandOff({});
    }
    void TearDown() override
    {
        CloseConnections();
        releaseInstanceLock();
    }
    // The program's INI with a server that is never reached by these cases.
    void writeProgramIni(const QByteArray& server = "localhost/zat")
    {
        QByteArray conection = zat::test::conectionSection("zat_app", "clave");
        conection += "Server=" + server + "\n";
        folder.writeProgramIni(conection);
    }
    // Runs the start-up; answers its one message.
    QString startUp()
    {
        ui::ScopedScriptedPrompts prompts;
        const StartResult r = Main();
        EXPECT_FALSE(r.running);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_EQ(prompts->texts().size(), 1) << prompts->texts().join(" | ").toStdString();
        return prompts->texts().value(0);
    }

    zat::test::ScopedLocale locale{zat::test::kProgramLocale};
    zat::test::ProgramFolder folder;
};

TEST_F(HostileFiles, AMissingProgramIniIsNotReplacedByZatIni)
{
    // The folder holds ZAT.INI only: the program's zat.ini is missing, whatever the case.
    ASSERT_TRUE(QFile::exists(folder.path("ZAT.INI")));
    EXPECT_EQ(startUp(), QStringLiteral("No se ha encontrado el archivo.INI de la aplicación, Consulte a Sistemas"));
    EXPECT_FALSE(ExisteArchivo(programIniFile()));
    // And the other way round: ZAT.INI missing beside zat.ini is missing too.
    writeProgramIni();
    ASSERT_TRUE(QFile::remove(folder.path("ZAT.INI")));
    EXPECT_FALSE(ExisteArchivo(zatIniFile()));
    EXPECT_TRUE(ExisteArchivo(programIniFile()));
    // A folder's name still matches regardless of case.
    EXPECT_TRUE(ExisteArchivo(folder.path("CFG/zat.cxn")));
}

TEST_F(HostileFiles, AnApplicationFileWithoutAnInstallationIsRefusedByName)
{
    QRandomGenerator random(36);
    QByteArray noise;
    while (noise.size() < 400) {
        const char c = char(random.bounded(1, 256));
        noise += c;
    }
    QByteArray withNul = zat::test::cxnLines({"APP_USR_NAME=Laboratorio", "APP_CLIENT=Cliente"});
    withNul.insert(withNul.indexOf('\n') + 4, '\0');
    const struct {
        const char* what;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"empty", {}, "El archivo está vacío."},
        {"blank lines only", zat::test::cxnLines({"", "   "}), "El archivo está vacío."},
        {"random bytes", noise, "Ninguna de sus líneas, descifrada, tiene una clave conocida"},
        {"not enciphered", "APP_USR_NAME=Laboratorio\r\nAPP_CLIENT=Cliente\r\n",
         "Ninguna de sus líneas, descifrada, tiene una clave conocida"},
        {"a NUL byte", withNul, "La línea 2 contiene caracteres nulos"},
    };
    writeProgramIni();
    const QString cxn = folder.path("cfg/zat.cxn");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zat::test::writeFile(cxn, c.bytes);
        applicationInfo() = ApplicationInfo{};
        const QString message = startUp();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Error! Archivo de aplicación no válido\n") + cxn + "\n\n"))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        // Nothing of it reached the installation record the main window's title is made of.
        EXPECT_TRUE(applicationInfo().UserName.isEmpty() && applicationInfo().Client.isEmpty());
    }
}

TEST_F(HostileFiles, ABadNumberInZatIniNamesItsKeyAndFile)
{
    const QString file = folder.path("ZAT.INI");
    const struct {
        const char* section;
        const char* key;
        const char* value;
        QString error;
    } cases[] = {
        {"DBConstants", "MIN_RESULTSET_VAL", "cien", "No coinciden los tipos"},
        {"DBConstants", "MAX_RESULTSET_VAL", "40000", "Desbordamiento"},
        {"Financieros", "IVA", "veintiuno", "No coinciden los tipos"},
        {"Financieros", "VENCIMIENTO", "treinta", "No coinciden los tipos"},
        {"VALIDACIONES", "DiferenciaHoraria", "1e9", "Desbordamiento"},
    };
    writeProgramIni();
    const QByteArray good = "[DBConstants]\nMIN_RESULTSET_VAL=100\nMED_RESULTSET_VAL=500\nMAX_RESULTSET_VAL=10000\n"
                            "[Financieros]\nIVA=21\nMaxItemsXFactura=20\nVENCIMIENTO=30\n"
                            "[VALIDACIONES]\nDiferenciaHoraria=60\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QByteArray ini = good;
        const QByteArray line = QByteArray(c.key) + "=";
        const qsizetype at = ini.indexOf(line) + line.size();
        ini.replace(at, ini.indexOf('\n', at) - at, c.value);
        folder.writeZatIni(ini);
        EXPECT_EQ(startUp(),
                  QStringLiteral("Errores cargando formulario principal. (%1: el valor «%2» de la clave %3 de "
                                 "la sección [%4] del archivo %5)")
                      .arg(c.error, QLatin1String(c.value), QLatin1String(c.key), QLatin1String(c.section), file));
    }
}

TEST_F(HostileFiles, AServerNameThatIsNoHostIsRefusedBeforeAnyLookup)
{
    // The counter sees the lookups of the connection path: a host name is looked up.
    const int before = g_lookups;
    belvar::OpenError error;
    EXPECT_FALSE(belvar::openDatabase(
        QStringLiteral("probe"), QStringLiteral("UID=x;PWD=y;driver={PostgreSQL};SERVER=localhost:1/zat;"), 2, &error));
    EXPECT_GT(g_lookups - before, 0);

    // "localhost/zat" enciphered with the line key instead of the credentials key.
    const QByteArray wrong = cipher::XorEncrypt("localhost/zat", cipher::lineKey());
    const QString deciphered = cipher::fromCp1252(cipher::XorDecrypt(wrong, cipher::credentialsKey()));
    ASSERT_FALSE(belvar::validServerName(deciphered.trimmed())) << deciphered.toStdString();
    ASSERT_FALSE(wrong.contains('\n') || wrong.contains('\r'));
    writeProgramIni(wrong);
    const int atStart = g_lookups;
    EXPECT_EQ(startUp(),
              QStringLiteral("Imposible obtener conexión con la base de datos. El valor de la clave Server de "
                             "la sección [Conection] del archivo ")
                  + folder.path("zat.ini")
                  + QStringLiteral(" no es un nombre de servidor ni una carpeta de socket válidos: verifique "
                                   "que se haya cifrado con la clave de las credenciales."));
    EXPECT_EQ(g_lookups - atStart, 0);
    EXPECT_FALSE(MainConnection().isOpen());
}

TEST(ServerNames, TheFormsOfServerAndWhatIsNoneOfThem)
{
    const struct {
        const char* server;
        bool valid;
    } cases[] = {
        {"", true},
        {"localhost", true},
        {"db-1.laboratorio.example:5432/zat", true},
        {"10.0.0.7/zat", true},
        {"[::1]:5433/zat", true},
        {"/var/run/postgresql", true},
        {"/tmp/sockets:5433/zat", true},
        {"zat_servicio", true},
        {"a,b.example:5433/zat", true},
        {"nombre con blancos", false},
        {"host;PWD=x", false},
        {"-empieza", false},
        {"dos..puntos", false},
        {"host:0", false},
        {"host:99999/zat", false},
        {"host:+5", false},
        {"[no-es-ipv6]:5432", false},
        {"servidor\x01", false},
        {"/tmp/\x7f", false},
        {"\xc3\xb1"
         "and\xc3\xba",
         false},
        {"host/zat\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(belvar::validServerName(QString::fromUtf8(c.server)), c.valid);
    }
}

} // namespace
