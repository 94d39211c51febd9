#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Typing into windows the way a person does.
namespace zat::test {

// Each character as a key press; the test library refuses key clicks outside ASCII, so those
// characters go as text events.
inline void type(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 32 && ch.unicode() < 127)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
inline void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
inline void esc(QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }

} // namespace zat::test
