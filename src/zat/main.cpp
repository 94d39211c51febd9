#include "core/Globals.h"
#include "core/ProgramPaths.h"
#include "startup/Startup.h"
#include "ui/PromptDialogs.h"
#include "ui/WheelGuard.h"
#include "zat/ProgramStart.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zat::ui::installDialogPrompts();
    zat::ui::installWheelGuard(&app);
    QApplication::setOrganizationName(QStringLiteral("ZAT"));
    QApplication::setApplicationName(QStringLiteral("ZAT"));
    // No display name of its own: the platform would add it to every window title.
    zat::program::installQtTranslations(app);

    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("program-dir"),
                       QStringLiteral("Folder of the INI, language and report files (default: the executable's)."),
                       QStringLiteral("dir")});
    options.process(app);
    if (options.isSet(QStringLiteral("program-dir")))
        zat::setProgramDir(options.value(QStringLiteral("program-dir")));

    zat::program::registerProgramWindows();
    const zat::StartResult start = zat::Main();
    const int code = start.running ? app.exec() : start.exitCode;
    zat::EndSession();
    zat::CloseConnections();
    return code;
}
