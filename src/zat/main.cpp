#include "core/Globals.h"
#include "core/ProgramPaths.h"
#include "startup/Startup.h"
#include "dataaccess/Messages.h"
#include "pjf/frmIngresoPJF.h"
#include "pjf/frmPjf.h"
#include "reports/ReportWindows.h"
#include "security/SignIn.h"
#include "shell/MDIForm1.h"
#include "ui/Prompt.h"
#include "ui/PromptDialogs.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zat::ui::installDialogPrompts();
    QApplication::setOrganizationName(QStringLiteral("ZAT"));
    QApplication::setApplicationName(QStringLiteral("ZAT"));
    // No display name of its own: the platform would add it to every window title.

    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("program-dir"),
                       QStringLiteral("Folder of the INI, language and report files (default: the executable's)."),
                       QStringLiteral("dir")});
    options.process(app);
    if (options.isSet(QStringLiteral("program-dir")))
        zat::setProgramDir(options.value(QStringLiteral("program-dir")));

    belvar::setMessageHandler([](const QString& text, const QString& caption) {
        zat::ui::showMessage(text, caption, zat::ui::PromptIcon::Critical);
    });

    zat::installMainWindow();
    zat::pjf::registerFrmPjf();
    zat::pjf::registerFrmIngresoPJF();
    zat::reports::registerReportWindows();
    zat::security::installSignIn();
    const zat::StartResult start = zat::Main();
    const int code = start.running ? app.exec() : start.exitCode;
    zat::CloseConnections();
    return code;
}
