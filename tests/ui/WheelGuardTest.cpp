#include "ui/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// One notch of the wheel turned down over the middle of the widget, as the window system sends it.
void wheelDown(QWidget* w)
{
    const QPointF at = QPointF(w->rect().center());
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(WheelGuard, ScrollingAFormChangesNoBoxThePointerPassesOver)
{
    zat::ui::installWheelGuard(QApplication::instance());
    QScrollArea area;
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    auto* combo = new QComboBox;
    combo->addItems({"Casado/a", "Soltero/a", "Viudo/a"});
    auto* date = new QDateEdit(QDate(2026, 12, 24));
    layout->addWidget(combo);
    layout->addWidget(date);
    layout->addSpacing(2000);
    area.setWidget(form);
    area.resize(300, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    struct Case {
        QWidget* box;
        std::function<QString()> value;
    } cases[] = {{combo, [&] { return combo->currentText(); }},
                 {date, [&] { return date->date().toString(Qt::ISODate); }}};
    for (const Case& c : cases) {
        area.verticalScrollBar()->setValue(0);
        area.setFocus();
        const QString before = c.value();
        wheelDown(c.box);
        EXPECT_EQ(c.value(), before) << "without the focus the box keeps its value";
        EXPECT_GT(area.verticalScrollBar()->value(), 0) << "and the form scrolls";

        c.box->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(c.box->hasFocus());
        wheelDown(c.box);
        EXPECT_NE(c.value(), before) << "with the focus the wheel changes it";
    }
}
