#include "startup/Startup.h"

#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPaths.h"
#include "core/ServerCalls.h"
#include "core/UserSettings.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/IniFile.h"
#include "dataaccess/clsRecordset.h"
#include "startup/Splash.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QDateTime>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

namespace zat {
namespace {

const QString kSistemas = QStringLiteral("Consulte a Sistemas");

struct HandOff {
    std::function<void()> showSignIn;
    std::function<void()> showMainWindow;
};

HandOff& handOff()
{
    static HandOff h;
    return h;
}

QString templateFor(const QString& driverName)
{
    QString d = driverName;
    d.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QStringLiteral("UID=%x;PWD=%x;driver={") + d + QStringLiteral("};SERVER=%x;");
}

void readDriverMap()
{
    QHash<QString, QString> map;
    for (const auto& [name, qtDriver] : ini::readSection(resolvePath(programIniFile()), QStringLiteral("Drivers")))
        map.insert(name, qtDriver);
    belvar::setDriverMap(map);
}

} // namespace

QString ReplacePlaceholders(const QString& tmpl, const QStringList& values)
{
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 >= tmpl.size())
            break; // a "%" at the very end is dropped
        const QChar n = tmpl[++i];
        if (n == QLatin1Char('x'))
            out += next < values.size() ? values[next++] : QString();
        else if (n == QLatin1Char('%'))
            out += QLatin1Char('%');
        else
            out += n;
    }
    return out;
}

qint32 GetZATConstant(const QString& name)
{
    int step = 1;
    belvar::clsRecordset rs;
    try {
        step = 2;
        rs.setConnection(&SharedConnection());
        step = 3;
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!identifier.match(name).hasMatch())
            throw belvar::DbError(QStringLiteral("-1"), QStringLiteral("Nombre de constante no válido"));
        step = 4;
        rs.setSql(QStringLiteral("SELECT const.") + name + QStringLiteral("()"));
        step = 5;
        if (!rs.OpenRecordset()) {
            ui::showMessage(QStringLiteral("Error: ") + rs.error() + QStringLiteral(", Funcion: GetZATConstant(") + name
                                + QStringLiteral(") (") + QString::number(step) + QLatin1Char(')'),
                            kSistemas, ui::PromptIcon::Critical);
            return 2147483647;
        }
        step = 6;
        const QVariant v = rs.Eof() ? QVariant() : rs.GetFieldValue(0);
        step = 7;
        rs.CloseRecordset();
        return v.isNull() ? 0 : v.toInt();
    } catch (const belvar::DbError& e) {
        ui::showMessage(QStringLiteral("Error: ") + e.description() + QStringLiteral(", Funcion: GetZATConstant(")
                            + name + QStringLiteral(") (") + QString::number(step) + QLatin1Char(')'),
                        kSistemas, ui::PromptIcon::Critical);
        return 2147483647;
    }
}

void GetZATConstants()
{
    try {
        auto as16 = [](qint32 v) {
            if (v < -32768 || v > 32767)
                throw std::make_pair(6, QStringLiteral("Desbordamiento"));
            return qint16(v);
        };
        ek_FALSE = as16(GetZATConstant(QStringLiteral("ek_FALSE")));
        ek_TRUE = as16(GetZATConstant(QStringLiteral("ek_TRUE")));
        ek_DISABLED = as16(GetZATConstant(QStringLiteral("ek_DISABLED")));
        ek_ENABLED = as16(GetZATConstant(QStringLiteral("ek_ENABLED")));
    } catch (const std::pair<int, QString>& e) {
        ui::showMessage(QStringLiteral("Error: ") + QString::number(e.first) + QLatin1Char(' ') + e.second.trimmed()
                            + QStringLiteral(" (Sub GetZATConstants)"),
                        kSistemas, ui::PromptIcon::Critical);
    }
}

void setSignInHandOff(std::function<void()> f)
{
    handOff().showSignIn = std::move(f);
}
void setMainWindowHandOff(std::function<void()> f)
{
    handOff().showMainWindow = std::move(f);
}

StartResult Main()
{
    std::unique_ptr<frmSplash> splash;
    try {
        // 1-3: the platform version flag; the splash while connecting.
        OsVersion51 = false;
        splash = std::make_unique<frmSplash>(programVersion());
        splash->show();
        QApplication::processEvents();

        // 4-5
        ResetLoginInfo();
        QString computer = QHostInfo::localHostName().left(255);
        if (const qsizetype zero = computer.indexOf(QChar(0)); zero >= 0)
            computer.truncate(zero);
        LoginInfo.ComputerName = computer;
        // Nobody is signed in yet: the connections open unbound until the sign-in binds them.
        belvar::setSessionToken({});

        // 6-7
        applicationInfo().IniFileName = programName() + QStringLiteral(".ini");
        if (!ExisteArchivo(programIniFile())) {
            ui::showMessage(QStringLiteral("No se ha encontrado el archivo.INI de la aplicación, Consulte a Sistemas"),
                            ui::programTitle(), ui::PromptIcon::Critical);
            return {false, 1};
        }
        HelpFile = programPath(QStringLiteral("zat_tmphhp/zat.chm")) + QStringLiteral(">hWindow");

        // 8
        LoadAplicationParameters();

        // 9-10
        const QString user = ConectionValue(QStringLiteral("UserName"));
        const QString password = ConectionValue(QStringLiteral("Password"));
        const QString server = ConectionValue(QStringLiteral("Server"));
        SharedControlFont() = QFont(QStringLiteral("Arial"), 10, QFont::Bold);

        // A server that is no host name or socket folder (a value enciphered with another key,
        // say) never reaches a name lookup.
        if (!belvar::validServerName(server)) {
            splash.reset();
            ui::showMessage(
                QStringLiteral("Imposible obtener conexión con la base de datos. El valor de la clave Server "
                               "de la sección [Conection] del archivo ")
                    + programIniFile()
                    + QStringLiteral(" no es un nombre de servidor ni una carpeta de socket válidos: "
                                     "verifique que se haya cifrado con la clave de las credenciales."),
                ui::programTitle(), ui::PromptIcon::Critical);
            return {false, 1};
        }

        // 11: native path first, the ODBC path as the fallback.
        readDriverMap();
        QString driver1 = LeerArchivoIni(QStringLiteral("Conection"), QStringLiteral("Driver1"), programIniFile());
        QString driver2 = LeerArchivoIni(QStringLiteral("Conection"), QStringLiteral("Driver2"), programIniFile());
        if (driver1.isEmpty())
            driver1 = QStringLiteral("PostgreSQL");
        if (driver2.isEmpty())
            driver2 = QStringLiteral("PostgreSQL Unicode");
        const QStringList values{belvar::connectionStringValue(user), belvar::connectionStringValue(password),
                                 belvar::connectionStringValue(server)};
        QString connection = ReplacePlaceholders(templateFor(driver1), values);
        belvar::OpenError openError;
        if (!belvar::openDatabase(QStringLiteral("MainConnection"), connection, 15, &openError)) {
            connection = ReplacePlaceholders(templateFor(driver2), values);
            if (!belvar::openDatabase(QStringLiteral("MainConnection"), connection, 15, &openError)) {
                splash.reset();
                ui::showMessage(QStringLiteral("Imposible obtener conexión con la base de datos. ")
                                    + QStringLiteral("Error ") + openError.number + QLatin1Char('(')
                                    + openError.description + QLatin1Char(')'),
                                ui::programTitle(), ui::PromptIcon::Critical);
                return {false, 1};
            }
        }
        ConnectionString() = connection;

        // 12: the large-object connection opens on first use.
        // Quoted like the main string: a ';' in a value must not cut it or add an item.
        OleConnectionString() = QStringLiteral("Provider=OraOLEDB.Oracle;Data Source=")
                                + belvar::connectionStringValue(server) + QStringLiteral(";User Id=")
                                + belvar::connectionStringValue(user) + QStringLiteral(";Password=")
                                + belvar::connectionStringValue(password) + QStringLiteral(";");

        // 13
        belvar::ClsConnection& shared = SharedConnection();
        shared.CloseConnection();
        shared.setTimeOut(10);
        if (!shared.OpenConnection(connection)) {
            ui::showMessage(QStringLiteral("Imposible obtener conexión con la base de datos. ") + shared.error());
            // Nothing but the splash is left: the program ends here.
            splash.reset();
            return {false, 1};
        }

        // 14: server constants, then sign-in.
        GetZATConstants();
        QApplication::processEvents();
        splash.reset();
        if (!handOff().showSignIn) {
            std::printf("ZAT %s: conectado a la base de datos (%s). MainConnection y SharedConnection abiertas; "
                        "ek_TRUE=%d, ek_FALSE=%d.\nLa ventana de ingreso al sistema todavía no está construida: "
                        "el programa termina aquí.\n",
                        qPrintable(programVersion()), qPrintable(server), ek_TRUE, ek_FALSE);
            std::fflush(stdout);
            return {false, 0};
        }
        handOff().showSignIn();
        if (LoginInfo.LoginResult != ek_TRUE) {
            ui::showMessage(QStringLiteral("No pudo ingresar al sistema por no validarse su usuario y contraseña"),
                            QStringLiteral("Fin de aplicación"), ui::PromptIcon::Critical, ui::PromptButtons::Ok,
                            std::nullopt, true);
            return {false, 1};
        }

        // 15-17: the main window; its status bar shows the host.
        LoginInfo.HostName = InstanceHostName();
        if (!handOff().showMainWindow) {
            std::printf("ZAT %s: %s ingresó al sistema (PJF %d). La ventana principal todavía no está construida: "
                        "el programa termina aquí.\n",
                        qPrintable(programVersion()), qPrintable(LoginInfo.UserName.trimmed()), LoginInfo.IdPjf);
            std::fflush(stdout);
            return {false, 0};
        }
        handOff().showMainWindow();
        return {true, 0};
    } catch (const ProgramEnd& end) {
        return {false, end.exitCode};
    } catch (const std::exception& e) {
        splash.reset();
        ui::showMessage(QStringLiteral("Errores cargando formulario principal. (")
                            + QString::fromUtf8(e.what()).left(250) + QLatin1Char(')'),
                        QStringLiteral("Error"), ui::PromptIcon::Critical);
        return {false, 1};
    }
}

} // namespace zat
