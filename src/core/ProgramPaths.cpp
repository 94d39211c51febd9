#include "core/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zat {
namespace {
QString g_dir;
QString g_name;
} // namespace

QString programDir()
{
    if (!g_dir.isEmpty())
        return g_dir;
    const QString env = qEnvironmentVariable("ZAT_PROGRAM_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void setProgramDir(const QString& dir)
{
    g_dir = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString programName()
{
    if (!g_name.isEmpty())
        return g_name;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void setProgramName(const QString& name)
{
    g_name = name;
}

QString programPath(const QString& relative)
{
    QString r = relative.trimmed();
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(r))
        return resolvePath(r);
    return resolvePath(QDir(programDir()).filePath(r));
}

QString resolvePath(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // Walk the path and match each missing part regardless of case.
    QString p = QDir::cleanPath(path);
    const QStringList parts = p.split(QLatin1Char('/'));
    QString current = p.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        const QString candidate = current.isEmpty() ? part : QDir(current).filePath(part);
        if (QFileInfo::exists(candidate)) {
            current = candidate;
            continue;
        }
        // The program's INI and "ZAT.INI" are two files here: an INI file is found by its
        // exact name only, so that one never stands in for the other.
        if (&part == &parts.last() && part.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
            return path;
        QString found;
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        for (const QString& entry :
             dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        if (found.isEmpty())
            return path;
        current = current.isEmpty() ? found : QDir(current).filePath(found);
    }
    return current;
}

} // namespace zat
