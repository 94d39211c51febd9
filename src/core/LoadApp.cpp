#include "core/LoadApp.h"

#include "core/ProgramEnd.h"
#include "core/ProgramPaths.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "core/VbConvert.h"
#include "dataaccess/IniFile.h"
#include "dataaccess/XorCipher.h"
#include "ui/Prompt.h"

#include <QFile>

namespace zat {
namespace {

const QString kSupport = QStringLiteral("Contacte Soporte Técnico");

[[noreturn]] void endWith(const QString& text)
{
    ui::showMessage(text, kSupport, ui::PromptIcon::Critical);
    throw ProgramEnd{};
}

} // namespace

ApplicationInfo& applicationInfo()
{
    static ApplicationInfo info;
    return info;
}

ProgramConstants& programConstants()
{
    static ProgramConstants c;
    return c;
}

QString programIniFile() { return programPath(programName() + QStringLiteral(".ini")); }
QString zatIniFile() { return programPath(QStringLiteral("ZAT.INI")); }

QString programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(ZAT_VERSION_MAJOR).arg(ZAT_VERSION_MINOR).arg(ZAT_VERSION_PATCH);
}

void ReadCXNFile(const QString& path, ApplicationInfo& info)
{
    QFile f(resolvePath(path));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("No se puede abrir el archivo %1").arg(path).toStdString());
    const QByteArray key = cipher::lineKey();
    const QByteArray all = f.readAll();
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString plain = cipher::fromCp1252(cipher::XorDecrypt(line, key));
        if (plain.trimmed().isEmpty())
            continue;
        const qsizetype eq = plain.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? plain : plain.left(eq)).trimmed().toUpper();
        static const QStringList known = {"APP_USR_NAME", "APP_SHORT_NAME", "APP_CLIENT", "APP_SHORT_CLIENT_NAME",
                                          "APP_ADDRESS_STRING", "APP_PHONES_STRING", "APP_CREATE_LOG",
                                          "APP_LOG_LEVEL", "MASTER_USERNAME", "MASTER_PASSWORD"};
        if (!known.contains(name))
            continue;
        if (eq < 0)
            throw std::runtime_error("Subíndice fuera del intervalo");
        const QString value = plain.mid(eq + 1).trimmed();
        if (name == QLatin1String("APP_USR_NAME")) info.UserName = value;
        else if (name == QLatin1String("APP_SHORT_NAME")) info.ShortName = value;
        else if (name == QLatin1String("APP_CLIENT")) info.Client = value;
        else if (name == QLatin1String("APP_SHORT_CLIENT_NAME")) info.ShortClientName = value;
        else if (name == QLatin1String("APP_ADDRESS_STRING")) info.AddressString = value;
        else if (name == QLatin1String("APP_PHONES_STRING")) info.PhonesString = value;
        else if (name == QLatin1String("APP_CREATE_LOG")) info.CreateLog = value;
        else if (name == QLatin1String("APP_LOG_LEVEL")) info.LogLevel = toInt16(value);
        else if (name == QLatin1String("MASTER_USERNAME")) info.MasterUserName = value;
        else if (name == QLatin1String("MASTER_PASSWORD")) info.MasterPassword = value;
    }
}

void ReadConstantsformIni()
{
    const QString file = zatIniFile();
    ProgramConstants& c = programConstants();
    auto read = [&](const char* section, const char* key) -> QString {
        const QString v = LeerArchivoIni(QLatin1String(section), QLatin1String(key), file).trimmed();
        if (v.isEmpty())
            ui::showMessage(QStringLiteral("Error! Leyendo archivo INI\n ReadConstantsformIni"), kSupport,
                            ui::PromptIcon::Critical);
        return v;
    };
    // A missing key either takes its default or ends the program, in the file's order.
    auto int16Or = [&](const char* section, const char* key, qint16 fallback) -> qint16 {
        const QString v = read(section, key);
        return v.isEmpty() ? fallback : toInt16(v);
    };
    auto fatal = [&](const char* section, const char* key) -> QString {
        const QString v = read(section, key);
        if (v.isEmpty())
            throw ProgramEnd{};
        return v;
    };
    c.MIN_RESULTSET_VAL = int16Or("DBConstants", "MIN_RESULTSET_VAL", 100);
    c.MED_RESULTSET_VAL = int16Or("DBConstants", "MED_RESULTSET_VAL", 500);
    c.MAX_RESULTSET_VAL = int16Or("DBConstants", "MAX_RESULTSET_VAL", 10000);
    const QString iva = fatal("Financieros", "IVA");
    c.IVA = toDouble(iva);
    c.IVAText = toDecimalText(iva);
    c.MaxItemsXFactura = toInt16(fatal("Financieros", "MaxItemsXFactura"));
    c.VENCIMIENTO = toInt16(fatal("Financieros", "VENCIMIENTO"));
    c.DiferenciaHoraria = int16Or("VALIDACIONES", "DiferenciaHoraria", 60);
}

QString GetReportPath(const QString& key)
{
    try {
        QString v = ini::readText(resolvePath(zatIniFile()), QStringLiteral("Reports"), key).trimmed();
        v.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return programDir() + QStringLiteral("/") + v;
    } catch (...) {
        return {};
    }
}

QString ConectionValue(const QString& key)
{
    const QByteArray raw = LeerArchivoIniBytes(QStringLiteral("Conection"), key, programIniFile());
    return cipher::fromCp1252(cipher::XorDecrypt(raw, cipher::credentialsKey())).trimmed();
}

void LoadAplicationParameters()
{
    VerifyStartConditions();
    const QString cxn = LeerArchivoIni(QStringLiteral("Componentes"), QStringLiteral("PathCXNInstalation"), programIniFile());
    if (cxn.trimmed().isEmpty())
        endWith(QStringLiteral("Error! Leyendo archivo INI\n LoadAplicationParameters"));
    const QString cxnPath = programPath(cxn);
    if (!ExisteArchivo(cxnPath))
        endWith(QStringLiteral("Error! Archivo no encontrado\n") + cxnPath);
    ReadCXNFile(cxnPath, applicationInfo());
    applicationInfo().IniFileName = programName() + QStringLiteral(".ini");
    applicationInfo().Version = programVersion();
    ReadConstantsformIni();
}

} // namespace zat
