#pragma once

#include <QKeySequence>
#include <QList>
#include <QStyle>

class QAction;
class QToolBar;
class QWidget;

namespace zat::editor {

// The one-button toolbar ("Save", which accepts) of the browser and save-as windows.
QToolBar* acceptToolbar(QWidget* window, QStyle::StandardPixmap icon, const QString& text,
                        const QList<QKeySequence>& keys, const QString& toolTip, QAction** action);

} // namespace zat::editor
