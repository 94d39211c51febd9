#include "ui/DateEntry.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace zat::ui {
namespace {

class DateEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        auto* line = qobject_cast<QLineEdit*>(watched);
        auto* box = line ? qobject_cast<QDateTimeEdit*>(line->parentWidget()) : nullptr;
        if (!box || box->isReadOnly())
            return false;
        // After the box has placed its cursor where the click fell; a drag's own selection stays.
        QTimer::singleShot(0, box, [box = QPointer<QDateTimeEdit>(box), line = QPointer<QLineEdit>(line)] {
            if (box && line && !line->hasSelectedText() && box->hasFocus())
                box->setSelectedSection(box->currentSection());
        });
        return false;
    }
};

} // namespace

void installDateEntry(QObject* application)
{
    if (!application || application->property("zatDateEntry").toBool())
        return;
    application->setProperty("zatDateEntry", true);
    application->installEventFilter(new DateEntry(application));
}

} // namespace zat::ui
