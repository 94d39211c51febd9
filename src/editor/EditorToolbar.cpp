#include "editor/EditorToolbar.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace zat::editor {

QToolBar* acceptToolbar(QWidget* window, QStyle::StandardPixmap icon, const QString& text,
                        const QList<QKeySequence>& keys, const QString& toolTip, QAction** action)
{
    auto* bar = new QToolBar(window);
    bar->setObjectName(QStringLiteral("tlbToolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* a = bar->addAction(window->style()->standardIcon(icon), text);
    a->setObjectName(QStringLiteral("Save"));
    a->setShortcuts(keys);
    a->setToolTip(toolTip);
    *action = a;
    return bar;
}

} // namespace zat::editor
