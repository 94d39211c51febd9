#include "ui/DataCombo.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using zat::ui::DataCombo;

// The drop-down of a list box shows each entry whole on one line, with or without a column
// layout, however narrow the box.
TEST(DataCombo, TheListShowsEveryEntryWholeOnOneLine)
{
    const QList<QStringList> rows{
        {"Responsable Inscripto", "1"}, {"Monotributista", "2"}, {"Consumidor Final", "3"}, {"No Responsable", "4"}};
    for (const QString& layout : {QString(), QStringLiteral("0;60;;|1;0;;ID")}) {
        DataCombo combo;
        combo.setColumnLayout(layout);
        combo.setRows(rows, {"nombre", "id"});
        combo.resize(80, combo.sizeHint().height());
        combo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
        combo.showPopup();
        auto* view = qobject_cast<QTableView*>(combo.view());
        ASSERT_NE(view, nullptr);
        QApplication::processEvents();
        EXPECT_FALSE(view->wordWrap());
        const QFontMetrics fm(view->font());
        for (int r = 0; r < rows.size(); ++r) {
            const QRect cell = view->visualRect(view->model()->index(r, 0));
            EXPECT_GE(cell.width(), fm.horizontalAdvance(rows[r][0])) << layout.toStdString() << " " << r;
            EXPECT_LE(cell.right(), view->viewport()->width()) << layout.toStdString() << " " << r;
        }
        combo.hidePopup();
    }
}

// A name typed whole chooses that entry, spaces included; a space on its own still opens the
// list.
TEST(DataCombo, ANameTypedWithSpacesChoosesThatEntry)
{
    const QList<QStringList> rows{{"Molinos Aguirre S.A.", "100"},
                                  {"Molinos García S.A.", "115"},
                                  {"Papelera Rodríguez S.R.L.", "101"},
                                  {"Papelera Acosta S.A.", "116"}};
    const std::pair<const char*, const char*> cases[] = {
        {"Molinos García", "115"}, {"Molinos Aguirre", "100"}, {"Papelera Acosta S.A.", "116"}, {"Papelera R", "101"}};
    for (const auto& [typed, id] : cases) {
        DataCombo combo;
        combo.setColumnLayout(QStringLiteral("0;250;;|1;0;;ID"));
        combo.setRows(rows);
        combo.setCurrentIndex(-1);
        combo.show();
        combo.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&combo));
        for (const QChar c : QString::fromUtf8(typed)) {
            if (c.unicode() < 127)
                QTest::keyClick(&combo, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, &combo, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        EXPECT_FALSE(combo.view()->isVisible()) << typed;
        EXPECT_EQ(combo.currentValue(), QLatin1String(id)) << typed;
    }
    DataCombo combo;
    combo.setRows(rows);
    combo.show();
    combo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&combo));
    QTest::keyClick(&combo, Qt::Key_Space);
    EXPECT_TRUE(combo.view()->isVisible());
    combo.hidePopup();
}
