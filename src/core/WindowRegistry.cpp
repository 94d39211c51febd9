#include "core/WindowRegistry.h"

#include <QHash>

namespace zat {
namespace {

QHash<QString, WindowOpener>& windows()
{
    static QHash<QString, WindowOpener> w;
    return w;
}

} // namespace

void registerWindow(const QString& name, WindowOpener opener)
{
    windows().insert(name.toLower(), std::move(opener));
}

bool hasWindow(const QString& name)
{
    return windows().contains(name.toLower());
}

bool openWindow(const QString& name, const QVariantMap& arguments)
{
    const auto it = windows().constFind(name.toLower());
    if (it == windows().constEnd())
        return false;
    (*it)(arguments);
    return true;
}

} // namespace zat
