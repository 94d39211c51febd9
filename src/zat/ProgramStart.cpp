#include "zat/ProgramStart.h"

#include "admin/MailWindows.h"
#include "admin/frmABMs.h"
#include "admin/frmConsultas.h"
#include "admin/frmManagerSeguridad.h"
#include "billing/frmFactura.h"
#include "billing/frmMovimientos.h"
#include "dataaccess/Messages.h"
#include "pjfui/frmIngresoPJF.h"
#include "pjfui/frmPJFFastSearch.h"
#include "pjfui/frmPjf.h"
#include "reports/ReportWindows.h"
#include "security/Permission.h"
#include "security/SignIn.h"
#include "shell/ImageOpciones.h"
#include "shell/MDIForm1.h"
#include "startup/Startup.h"
#include "ui/Prompt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zat::program {

bool installQtTranslations(QCoreApplication& app)
{
    // The program's own texts are Spanish whatever the locale (which start-up requires to be
    // one of DD/MM/YYYY dates), so Qt's must be too.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void registerProgramWindows()
{
    belvar::setMessageHandler(
        [](const QString& text, const QString& caption) { ui::showMessage(text, caption, ui::PromptIcon::Critical); });
    installMainWindow();
    admin::registerABMWindows();
    pjf::registerFrmPjf();
    pjf::registerFrmIngresoPJF();
    pjf::registerPjfDetailWindows();
    reports::registerReportWindows();
    admin::registerFrmManagerSeguridad(security::UsuarioTieneFuncion, ImageOpciones);
    admin::registerFrmConsultas();
    admin::registerMailWindows();
    billing::registerFrmMovimientos();
    billing::registerFrmFactura();
    security::installSignIn();
}

} // namespace zat::program
