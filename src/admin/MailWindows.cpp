#include "admin/MailWindows.h"

#include "admin/frmAuditoria.h"
#include "admin/frmMensajeria.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "ui/GroupedGrid.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeView>
#include <memory>

namespace zat::admin {
namespace {

template <typename W>
W* openMailWindow(const QVariantMap& arguments, const std::function<void(W*)>& load)
{
    QMdiArea* area = mdiArea();
    if (area)
        for (QMdiSubWindow* sub : area->subWindowList())
            if (auto* open = qobject_cast<W*>(sub->widget())) {
                area->setActiveSubWindow(sub);
                return open;
            }
    // A language file that cannot be read ends the program from inside the load.
    auto holder = std::make_unique<W>();
    if (arguments.value(QStringLiteral("abiertaAntes")).toBool())
        holder->Deactivate();
    load(holder.get());
    W* w = holder.release();
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        w->setSubWindow(sub);
        sub->showMaximized();
        area->setActiveSubWindow(sub);
    } else {
        w->showMaximized();
    }
    // Keys work at once: the list has the focus and a current row.
    QTreeView* view = w->grdOutlook()->view();
    if (view->model()->rowCount() > 0)
        view->setCurrentIndex(
            view->model()->index(0, std::max(0, w->grdOutlook()->gridModel()->columnIndex(QStringLiteral("subject")))));
    view->setFocus(Qt::OtherFocusReason);
    return w;
}

} // namespace

frmMensajeria* openFrmMensajeria(const QVariantMap& arguments)
{
    return openMailWindow<frmMensajeria>(arguments, [](frmMensajeria* w) { w->Load(); });
}

frmAuditoria* openFrmAuditoria(const QVariantMap& arguments)
{
    return openMailWindow<frmAuditoria>(arguments, [](frmAuditoria* w) { w->Load(); });
}

void registerMailWindows()
{
    registerWindow(QStringLiteral("frmMensajeria"), [](const QVariantMap& a) { openFrmMensajeria(a); });
    registerWindow(QStringLiteral("frmAuditoria"), [](const QVariantMap& a) { openFrmAuditoria(a); });
}

} // namespace zat::admin
