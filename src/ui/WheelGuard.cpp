#include "ui/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

namespace zat::ui {
namespace {

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // The popup list of an open combo box scrolls as usual.
        if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            return false;
        if (w->hasFocus())
            return false;
        // The scroll area that holds the box scrolls instead (a resent wheel event does not
        // travel up to it by itself).
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
                const auto* wheel = static_cast<QWheelEvent*>(event);
                const QPointF at = area->viewport()->mapFromGlobal(wheel->globalPosition());
                QWheelEvent resent(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                                   wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
                QCoreApplication::sendEvent(area->viewport(), &resent);
                break;
            }
        }
        return true;
    }
};

} // namespace

void installWheelGuard(QObject* application)
{
    if (!application || application->property("zatWheelGuard").toBool())
        return;
    application->setProperty("zatWheelGuard", true);
    application->installEventFilter(new WheelGuard(application));
}

} // namespace zat::ui
