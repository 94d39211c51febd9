#pragma once

#include "dataaccess/Export.h"

#include <QString>
#include <functional>

// The two message boxes of the data classes go through a handler the host installs; a host
// without windows gets them on standard error.
namespace belvar {
inline namespace BELVAR_VARIANT {

using MessageHandler = std::function<void(const QString& text, const QString& caption)>;
BELVAR_EXPORT void setMessageHandler(MessageHandler handler);
BELVAR_EXPORT void showMessage(const QString& text, const QString& caption);

} // namespace BELVAR_VARIANT
} // namespace belvar
