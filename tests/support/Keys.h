#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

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
inline void enter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
}
inline void esc(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Escape);
}

// The window shown and active at the size of an ordinary screen, for keys to reach it.
inline void showAtScreenSize(QWidget* w)
{
    w->resize(1280, 740);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

inline void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
    // Editors commit and the window redraws in later turns; a button's Alt letter presses it
    // as a click does, a moment later.
    if (m & Qt::AltModifier)
        QTest::qWait(250);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// Each character to whichever control has the focus by then: the first one typed into a cell
// opens its editor, which takes the rest.
inline void typeKeys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

} // namespace zat::test
