#include "ui/DateEntry.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Clicks into a date box's text at the character `at`, as the mouse does.
void clickAtCharacter(QDateTimeEdit* box, int at)
{
    auto* line = box->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    const QString text = line->text();
    const int x = line->contentsRect().left() + line->textMargins().left() + 2
                  + line->fontMetrics().horizontalAdvance(text.left(at))
                  + line->fontMetrics().horizontalAdvance(text.mid(at, 1)) / 2;
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
    QApplication::processEvents();
}

} // namespace

TEST(DateEntry, DigitsTypedAfterAClickReplaceTheSectionUnderThePointer)
{
    zat::ui::installDateEntry(QApplication::instance());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* date = new QDateEdit(QDate(2026, 12, 24));
    auto* stamp = new QDateTimeEdit(QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
    for (QDateTimeEdit* d : {static_cast<QDateTimeEdit*>(date), stamp}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        layout->addWidget(d);
    }
    window.resize(300, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        QDateTimeEdit* box;
        int character; // where the click falls: 0 the day, 4 the month, 8 the year
        const char* typed;
        QDate expected;
    } cases[] = {
        {date, 0, "15", QDate(2026, 12, 15)},
        {date, 4, "05", QDate(2026, 5, 24)},
        {date, 8, "2025", QDate(2025, 12, 24)},
        {stamp, 4, "11", QDate(2024, 11, 4)},
    };
    for (const Case& c : cases) {
        const QDateTime before = c.box->dateTime();
        clickAtCharacter(c.box, c.character);
        ASSERT_TRUE(c.box->hasFocus());
        QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.box->date(), c.expected)
            << c.character << " " << c.typed << " in " << c.box->findChild<QLineEdit*>()->text().toStdString();
        c.box->setDateTime(before);
    }
}
