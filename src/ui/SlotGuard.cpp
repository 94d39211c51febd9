#include "ui/SlotGuard.h"

#include "dataaccess/DbError.h"
#include "ui/Prompt.h"

#include <QGuiApplication>
#include <exception>

namespace zat::ui {
namespace {

void fail(const QString& text)
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    showMessage(text, programTitle(), PromptIcon::Critical);
}

} // namespace

QString dbErrorText(const QString& number, const QString& description, const QString& routine)
{
    return QStringLiteral(" Error ") + number + QLatin1Char('(') + description + QStringLiteral("), Funcion: ")
           + routine;
}

bool guardSlot(const QString& routine, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const belvar::DbError& e) {
        fail(dbErrorText(e.number(), e.description(), routine));
    } catch (const std::exception& e) {
        fail(QStringLiteral("Error (") + QString::fromUtf8(e.what()) + QStringLiteral("), Funcion: ") + routine);
    } catch (...) {
        fail(QStringLiteral("Error desconocido, Funcion: ") + routine);
    }
    return false;
}

} // namespace zat::ui
