#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The start routine and what it leans on.
namespace zat {

// "%x" takes the next value, "%%" is one "%", "%" before any other character is dropped,
// and a "%" at the very end is dropped.
QString ReplacePlaceholders(const QString& tmpl, const QStringList& values);

// One server constant; 2147483647 (after telling) when it cannot be read.
qint32 GetZATConstant(const QString& name);
void GetZATConstants();

// The hand-off after the connections: the sign-in window (shown modally; it fills LoginInfo)
// and the main window (shown, with its status labels) are registered by the subsystems that
// build them. Empty functions remove them.
void setSignInHandOff(std::function<void()> showSignIn);
void setMainWindowHandOff(std::function<void()> showMainWindow);

struct StartResult {
    bool running = false; // the program goes on in its event loop
    int exitCode = 0;
};

// The whole start-up sequence. Every failure is told; the result says whether to go on.
StartResult Main();

} // namespace zat
