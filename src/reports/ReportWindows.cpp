#include "reports/ReportWindows.h"

#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "reports/frmReport.h"
#include "reports/frmReportes.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zat::reports {

namespace {

void showChild(QWidget* w, bool maximised)
{
    if (QMdiArea* area = mdiArea()) {
        QMdiSubWindow* sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (maximised)
            sub->showMaximized();
        else
            sub->show();
    } else if (maximised) {
        w->showMaximized();
    } else {
        w->show();
    }
}

} // namespace

void registerReportWindows()
{
    registerWindow(QStringLiteral("frmReportes"), [](const QVariantMap&) { showChild(new frmReportes, true); });
    registerWindow(QStringLiteral("frmReport"), [](const QVariantMap&) { showChild(new frmReport, false); });
}

} // namespace zat::reports
