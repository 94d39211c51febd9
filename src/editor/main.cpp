// Ondrel: the editor of the enciphered application file. Started by hand, optionally with the
// path of a file to open.
#include "editor/frmMain.h"
#include "ui/PromptDialogs.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZAT"));
    QApplication::setApplicationName(QStringLiteral("Ondrel"));
    // The desktop entry it is installed with, for the desktop's icon and name.
    QApplication::setDesktopFileName(QStringLiteral("ondrel"));
    // Its icon where the package installed it; none in a build tree.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ondrel")));
    zat::ui::installDialogPrompts();
    // Its texts are Spanish, so the standard buttons and dialogs are too.
    QTranslator qtSpanish;
    if (qtSpanish.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);

    zat::editor::frmMain window;
    window.show();
    // The platform has already split and unquoted the command line.
    window.Load(app.arguments().value(1));
    return app.exec();
}
