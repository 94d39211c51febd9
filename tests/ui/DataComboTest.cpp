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
    const QList<QStringList> rows{{"Responsable Inscripto", "1"}, {"Monotributista", "2"},
                                  {"Consumidor Final", "3"}, {"No Responsable", "4"}};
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
