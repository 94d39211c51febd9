#include "core/Globals.h"
#include "core/ProgramPaths.h"
#include "shell/ImageOpciones.h"
#include "startup/Startup.h"
#include "ui/DateEntry.h"
#include "ui/PromptDialogs.h"
#include "ui/WheelGuard.h"
#include "zat/ProgramStart.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zat::ui::installDialogPrompts();
    zat::ui::installWheelGuard(&app);
    zat::ui::installDateEntry(&app);
    QApplication::setOrganizationName(QStringLiteral("ZAT"));
    QApplication::setApplicationName(QStringLiteral("ZAT"));
    // The desktop entry it is installed with, for the desktop's icon and name.
    QApplication::setDesktopFileName(QStringLiteral("zat"));
    // Every window, the sign-in and the message boxes too, carries the program's picture.
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(zat::shellPicture(zat::ShellPicture::Programa, size));
    QApplication::setWindowIcon(icon);
    // No display name of its own: the platform would add it to every window title.
    zat::program::installQtTranslations(app);

    QCommandLineParser options;
    options.addHelpOption();
    options.addOption(
        {QStringLiteral("program-dir"),
         QStringLiteral("Carpeta de los archivos INI, de idioma y de reportes (por omisión, la del programa)."),
         QStringLiteral("carpeta")});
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
