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

QString programIniFile()
{
    return programPath(programName() + QStringLiteral(".ini"));
}
QString zatIniFile()
{
    return programPath(QStringLiteral("ZAT.INI"));
}

QString programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(ZAT_VERSION_MAJOR).arg(ZAT_VERSION_MINOR).arg(ZAT_VERSION_PATCH);
}

void ReadCXNFile(const QString& path, ApplicationInfo& target)
{
    // Filled aside: a file refused halfway leaves nothing of it behind.
    ApplicationInfo info = target;
    QFile f(resolvePath(path));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("No se puede abrir el archivo %1").arg(path).toStdString());
    const QByteArray key = cipher::lineKey();
    const QByteArray all = f.readAll();
    int number = 0;
    bool anyKnown = false;
    bool anyText = false;
    for (QByteArray line : all.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        // The cipher never writes a NUL: such a line is damage, and would read as garbage.
        if (line.contains('\0'))
            throw InvalidApplicationFile(
                QStringLiteral("La línea %1 contiene caracteres nulos: el archivo está dañado.").arg(number));
        const QString plain = cipher::fromCp1252(cipher::XorDecrypt(line, key));
        if (plain.trimmed().isEmpty())
            continue;
        anyText = true;
        const qsizetype eq = plain.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? plain : plain.left(eq)).trimmed().toUpper();
        static const QStringList known = {
            "APP_USR_NAME",      "APP_SHORT_NAME", "APP_CLIENT",    "APP_SHORT_CLIENT_NAME", "APP_ADDRESS_STRING",
            "APP_PHONES_STRING", "APP_CREATE_LOG", "APP_LOG_LEVEL", "MASTER_USERNAME",       "MASTER_PASSWORD"};
        if (!known.contains(name))
            continue;
        anyKnown = true;
        if (eq < 0)
            throw std::runtime_error("Subíndice fuera del intervalo");
        const QString value = plain.mid(eq + 1).trimmed();
        if (name == QLatin1String("APP_USR_NAME"))
            info.UserName = value;
        else if (name == QLatin1String("APP_SHORT_NAME"))
            info.ShortName = value;
        else if (name == QLatin1String("APP_CLIENT"))
            info.Client = value;
        else if (name == QLatin1String("APP_SHORT_CLIENT_NAME"))
            info.ShortClientName = value;
        else if (name == QLatin1String("APP_ADDRESS_STRING"))
            info.AddressString = value;
        else if (name == QLatin1String("APP_PHONES_STRING"))
            info.PhonesString = value;
        else if (name == QLatin1String("APP_CREATE_LOG"))
            info.CreateLog = value;
        else if (name == QLatin1String("APP_LOG_LEVEL"))
            info.LogLevel = toInt16(value);
        else if (name == QLatin1String("MASTER_USERNAME"))
            info.MasterUserName = value;
        else if (name == QLatin1String("MASTER_PASSWORD"))
            info.MasterPassword = value;
    }
    // An empty file, or one whose lines decipher to no key at all (a plain, random or otherwise
    // enciphered file), holds no installation.
    if (!anyText)
        throw InvalidApplicationFile(QStringLiteral("El archivo está vacío."));
    if (!anyKnown)
        throw InvalidApplicationFile(QStringLiteral("Ninguna de sus líneas, descifrada, tiene una clave conocida: el "
                                                    "archivo no está cifrado con la clave de líneas o está dañado."));
    target = info;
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
    // A value that is no number of its type says which key of which file holds it.
    auto converted = [&](const char* section, const char* key, const QString& v, auto convert) {
        try {
            return convert(v);
        } catch (const ConversionError& e) {
            const QString shown = v.size() > 40 ? v.left(40) + QStringLiteral("…") : v;
            throw ConversionError(e.number(), QStringLiteral("%1: el valor «%2» de la clave %3 de la sección [%4] "
                                                             "del archivo %5")
                                                  .arg(QString::fromStdString(e.what()), shown, QLatin1String(key),
                                                       QLatin1String(section), file));
        }
    };
    auto int16Or = [&](const char* section, const char* key, qint16 fallback) -> qint16 {
        const QString v = read(section, key);
        return v.isEmpty() ? fallback : converted(section, key, v, toInt16);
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
    c.IVA = converted("Financieros", "IVA", iva, toDouble);
    c.IVAText = converted("Financieros", "IVA", iva, toDecimalText);
    c.MaxItemsXFactura =
        converted("Financieros", "MaxItemsXFactura", fatal("Financieros", "MaxItemsXFactura"), toInt16);
    c.VENCIMIENTO = converted("Financieros", "VENCIMIENTO", fatal("Financieros", "VENCIMIENTO"), toInt16);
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
    const QString cxn =
        LeerArchivoIni(QStringLiteral("Componentes"), QStringLiteral("PathCXNInstalation"), programIniFile());
    if (cxn.trimmed().isEmpty())
        endWith(QStringLiteral("Error! Leyendo archivo INI\n LoadAplicationParameters"));
    const QString cxnPath = programPath(cxn);
    if (!ExisteArchivo(cxnPath))
        endWith(QStringLiteral("Error! Archivo no encontrado\n") + cxnPath);
    try {
        ReadCXNFile(cxnPath, applicationInfo());
    } catch (const InvalidApplicationFile& e) {
        endWith(QStringLiteral("Error! Archivo de aplicación no válido\n") + cxnPath + QStringLiteral("\n\n")
                + QString::fromStdString(e.what()));
    }
    applicationInfo().IniFileName = programName() + QStringLiteral(".ini");
    applicationInfo().Version = programVersion();
    ReadConstantsformIni();
}

} // namespace zat
