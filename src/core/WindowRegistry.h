#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

// Windows of one subsystem open windows of another by name through this registry, so the
// libraries never include each other in a circle. A subsystem registers its windows when the
// program starts (see src/zat/main.cpp).
namespace zat {

using WindowOpener = std::function<void(const QVariantMap& arguments)>;

void registerWindow(const QString& name, WindowOpener opener);
bool hasWindow(const QString& name);
// Opens the window; false when no subsystem has registered it.
bool openWindow(const QString& name, const QVariantMap& arguments = {});

} // namespace zat
