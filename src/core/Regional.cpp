#include "core/Regional.h"

#include "core/ProgramEnd.h"
#include "ui/Prompt.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QStandardPaths>
#include <clocale>
#include <ctime>
#include <langinfo.h>
#include <memory>

namespace zat {
namespace {

const QString kSupport = QStringLiteral("Contacte Soporte Técnico");

QString formatWith(const char* format, const std::tm& t)
{
    char buffer[128] = {0};
    const size_t n = std::strftime(buffer, sizeof buffer, format, &t);
    return QString::fromLocal8Bit(buffer, qsizetype(n));
}

QString patternFromPosix(const QString& posix)
{
    QString out;
    for (qsizetype i = 0; i < posix.size(); ++i) {
        if (posix[i] != QLatin1Char('%') || i + 1 >= posix.size()) {
            out += posix[i];
            continue;
        }
        const QChar c = posix[++i];
        switch (c.toLatin1()) {
        case 'd': out += QStringLiteral("dd"); break;
        case 'e': out += QStringLiteral("d"); break;
        case 'm': out += QStringLiteral("MM"); break;
        case 'Y': out += QStringLiteral("yyyy"); break;
        case 'y': out += QStringLiteral("yy"); break;
        case 'H': out += QStringLiteral("HH"); break;
        case 'I': out += QStringLiteral("hh"); break;
        case 'M': out += QStringLiteral("mm"); break;
        case 'S': out += QStringLiteral("ss"); break;
        case 'p': out += QStringLiteral("tt"); break;
        case 'T': out += QStringLiteral("HH:mm:ss"); break;
        case 'R': out += QStringLiteral("HH:mm"); break;
        case 'D': out += QStringLiteral("MM/dd/yy"); break;
        case 'F': out += QStringLiteral("yyyy-MM-dd"); break;
        default: out += QLatin1Char('%') + c;
        }
    }
    return out;
}

std::unique_ptr<QLockFile>& instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

} // namespace

QString GetLocaleValue(int item)
{
    switch (item) {
    case 14: return QString::fromLocal8Bit(nl_langinfo(RADIXCHAR));
    case 15: return QString::fromLocal8Bit(nl_langinfo(THOUSEP));
    case 31: return patternFromPosix(QString::fromLocal8Bit(nl_langinfo(D_FMT)));
    case 4099: return patternFromPosix(QString::fromLocal8Bit(nl_langinfo(T_FMT)));
    default: return {};
    }
}

bool RegionalSettingsOK(QString& message)
{
    message.clear();
    if (QGuiApplication::instance())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::tm t{};
    t.tm_year = 80;
    t.tm_mon = 0;
    t.tm_mday = 31;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 31;
    if (formatWith(nl_langinfo(D_FMT), t) != QLatin1String("31/01/1980"))
        message = QStringLiteral("Configure el Formato de Fecha en 'Configuración Regional' como DD/MM/YYYY");
    if (formatWith(nl_langinfo(T_FMT), t) != QLatin1String("15:04:31"))
        message = QStringLiteral("Configure el Formato de Hora en 'Configuración Regional' como HH:MM:SS");
    if (GetLocaleValue(14) != QLatin1String("."))
        message = QStringLiteral("Configure el Separador de Decimales como '.' (punto) en 'Configuración Regional'");
    if (GetLocaleValue(15) != QLatin1String(","))
        message = QStringLiteral("Configure el Separador de Miles como ',' (coma) en 'Configuración Regional'");
    if (QGuiApplication::instance())
        QGuiApplication::restoreOverrideCursor();
    return message.isEmpty();
}

bool acquireInstanceLock()
{
    auto& lock = instanceLock();
    if (lock && lock->isLocked())
        return true; // ours: start-up runs again on a change of user
    QString path = qEnvironmentVariable("ZAT_INSTANCE_LOCK");
    if (path.isEmpty()) {
        QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (dir.isEmpty())
            dir = QDir::tempPath();
        path = QDir(dir).filePath(QStringLiteral("zat.lock"));
    }
    lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        lock.reset();
        return false;
    }
    return true;
}

void releaseInstanceLock()
{
    instanceLock().reset();
}

void VerifyStartConditions()
{
    if (!acquireInstanceLock()) {
        ui::showMessage(QStringLiteral("Verifique que la aplicación no se encuentre abierta."), kSupport,
                        ui::PromptIcon::Warning);
        throw ProgramEnd{};
    }
    QString message;
    if (!RegionalSettingsOK(message)) {
        ui::showMessage(message, kSupport, ui::PromptIcon::Warning);
        throw ProgramEnd{};
    }
}

} // namespace zat
