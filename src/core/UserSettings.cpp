#include "core/UserSettings.h"

#include "core/ProgramPaths.h"
#include "dataaccess/IniFile.h"
#include "ui/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zat {

bool ExisteArchivo(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(resolvePath(path));
    return info.exists() && info.isFile();
}

static bool iniPresent(const QString& file)
{
    if (ExisteArchivo(file))
        return true;
    ui::showMessage(QStringLiteral("No se ha encontrado el archivo de inicio\n\nConsulte a Sistemas"),
                    ui::programTitle(), ui::PromptIcon::Critical);
    return false;
}

QString LeerArchivoIni(const QString& section, const QString& key, const QString& file)
{
    if (!iniPresent(file))
        return {};
    return ini::readText(resolvePath(file), section, key, 500);
}

QByteArray LeerArchivoIniBytes(const QString& section, const QString& key, const QString& file)
{
    if (!iniPresent(file))
        return {};
    return ini::readBytes(resolvePath(file), section, key, 500);
}

// Sections and keys match regardless of case, as they always have.
static QString settingsKey(const QString& section, const QString& key)
{
    QString s = section.trimmed().toLower(), k = key.trimmed().toLower();
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    k.replace(QLatin1Char('/'), QLatin1Char('_'));
    return s + QLatin1Char('/') + k;
}

QString GetUserSetting(const QString& section, const QString& key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZAT"), QStringLiteral("ZAT"));
    return settings.value(settingsKey(section, key)).toString().trimmed();
}

void SaveUserSetting(const QString& section, const QString& key, const QString& value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZAT"), QStringLiteral("ZAT"));
    settings.setValue(settingsKey(section, key), value.trimmed());
}

} // namespace zat
