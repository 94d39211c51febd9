#pragma once

#include "ui/Prompt.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

// What every fuzz target needs: a Qt application object of the right kind, messages that
// are recorded instead of shown, and a private folder for the files a reader opens by path.
namespace zat::fuzz {

enum class AppKind { Core, Gui, Widgets };

inline void startQt(AppKind kind)
{
    static int argc = 1;
    static char name[] = "zat-fuzz";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own warnings about hostile input would drown the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    switch (kind) {
    case AppKind::Core: new QCoreApplication(argc, argv); break;
    case AppKind::Gui: new QGuiApplication(argc, argv); break;
    case AppKind::Widgets: new QApplication(argc, argv); break;
    }
}

// Messages the readers show go to a scripted service; cleared after every input so the
// record does not grow.
inline ui::ScriptedPromptService& quietPrompts()
{
    static ui::ScriptedPromptService* service = [] {
        auto s = std::make_unique<ui::ScriptedPromptService>();
        auto* raw = s.get();
        ui::installPromptService(std::move(s));
        return raw;
    }();
    return *service;
}

// A folder of this process that lives until it ends.
inline QString workFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zat-fuzz-XXXXXX"));
    return dir.path();
}

inline QString writeInput(const QString& name, const QByteArray& bytes)
{
    const QString path = workFolder() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    f.write(bytes);
    return path;
}

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Stops the run with the input saved as a crash: a property the reader promises is broken.
[[noreturn]] inline void broken(const char* what)
{
    fprintf(stderr, "property broken: %s\n", what);
    abort();
}

} // namespace zat::fuzz
