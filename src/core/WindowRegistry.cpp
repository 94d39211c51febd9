#include "core/WindowRegistry.h"

#include <QHash>
#include <QMdiArea>
#include <QPointer>

namespace zat {
namespace {

QHash<QString, WindowOpener>& windows()
{
    static QHash<QString, WindowOpener> w;
    return w;
}

QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
}

} // namespace

void registerWindow(const QString& name, WindowOpener opener) { windows().insert(name.toLower(), std::move(opener)); }

bool hasWindow(const QString& name) { return windows().contains(name.toLower()); }

bool openWindow(const QString& name, const QVariantMap& arguments)
{
    const auto it = windows().constFind(name.toLower());
    if (it == windows().constEnd())
        return false;
    (*it)(arguments);
    return true;
}

void setMdiArea(QMdiArea* a) { area() = a; }
QMdiArea* mdiArea() { return area(); }

} // namespace zat
