#include "dataaccess/Messages.h"

#include <cstdio>

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {
MessageHandler& handler()
{
    static MessageHandler h;
    return h;
}
} // namespace

void setMessageHandler(MessageHandler h)
{
    handler() = std::move(h);
}

void showMessage(const QString& text, const QString& caption)
{
    if (handler())
        handler()(text, caption);
    else
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
}

} // namespace BELVAR_VARIANT
} // namespace belvar
