#include "core/Language.h"

#include "core/LoadApp.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPaths.h"
#include "core/UserSettings.h"
#include "ui/Prompt.h"

#include <QFile>

namespace zat {

bool ReadLanguageFile(const QString& path, CaptionTable& table)
{
    table.clear();
    table.reserve(1001);
    QFile f(resolvePath(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    int n = 0;
    for (QByteArray raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        table.append({eq < 0 ? line : line.mid(eq + 1).trimmed(), n});
        ++n;
    }
    table.squeeze();
    return true;
}

void LoadLanguageFile(const QString& windowName, int languageNumber, CaptionTable& table)
{
    const QString title = QStringLiteral("Contacte Soporte Técnico");
    const QString entry =
        LeerArchivoIni(QStringLiteral("Lenguaje-%1").arg(languageNumber), windowName, programIniFile());
    if (entry.trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("No se encuentra entrada para Lenguaje en el archivo ZAT.INI"), title,
                        ui::PromptIcon::Critical);
        throw ProgramEnd{};
    }
    const QString path = programPath(entry);
    if (!ExisteArchivo(path) || !ReadLanguageFile(path, table)) {
        ui::showMessage(QStringLiteral("No se encuentra eñ archivo de lenguaje ") + path.trimmed(), title,
                        ui::PromptIcon::Critical);
        throw ProgramEnd{};
    }
}

} // namespace zat
