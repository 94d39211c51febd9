#include "ui/GroupedGrid.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace zat::ui;

namespace {

class GroupedGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GridColumn from, subject, read;
        from.key = "from";
        from.header = "De";
        subject.key = "subject";
        subject.header = "Asunto";
        subject.width = 256;
        read.key = "read";
        read.visible = false;
        grid.setColumns({from, subject, read});
        GridModel* m = grid.gridModel();
        m->addRow({"ana", "Hola", "NOTREAD"});
        m->addRow({"beto", "Factura", "READ"});
        m->addRow({"ana", "Reunión", "READ"});
        m->setRowText(0, "Cuerpo del mensaje de Ana");
        grid.resize(500, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    GroupedGrid grid;
};

TEST_F(GroupedGridTest, GroupsRowsUnderHeadersByAColumn)
{
    GroupProxyModel* p = grid.groupModel();
    EXPECT_EQ(p->rowCount(), 3); // flat
    EXPECT_TRUE(grid.view()->isColumnHidden(2));
    grid.setGroupColumn(0);
    ASSERT_EQ(p->rowCount(), 2);
    const QModelIndex ana = p->index(0, 0);
    EXPECT_TRUE(p->isGroupHeader(ana));
    EXPECT_EQ(p->data(ana).toString(), "De: ana (2)");
    ASSERT_EQ(p->rowCount(ana), 2);
    EXPECT_EQ(p->sourceRow(p->index(1, 1, ana)), 2);
    EXPECT_EQ(p->data(p->index(1, 1, ana)).toString(), "Reunión");
    EXPECT_EQ(p->sourceRow(ana), -1);

    // Edits reach the rows; a change of the grouped value regroups.
    grid.gridModel()->setText(1, 0, "ana");
    EXPECT_EQ(p->rowCount(), 1);
    EXPECT_EQ(p->rowCount(p->index(0, 0)), 3);

    // The selection names data rows only.
    grid.view()->selectAll();
    EXPECT_EQ(grid.selectedRows(), std::vector<int>({0, 1, 2}));
    grid.setGroupColumn(-1);
    EXPECT_EQ(p->rowCount(), 3);
}

TEST_F(GroupedGridTest, TallRowsShowTheirTextLine)
{
    grid.setDefaultRowHeight(18);
    const int tall = grid.rowHeightWithText(0);
    EXPECT_GT(tall, 18 + 4);
    EXPECT_EQ(grid.rowHeightWithText(1), 18); // no text
    grid.gridModel()->setRowHeight(0, tall);
    grid.view()->doItemsLayout();
    QCoreApplication::processEvents();
    const QRect r0 = grid.view()->visualRect(grid.groupModel()->index(0, 1));
    EXPECT_EQ(r0.height(), tall);
    EXPECT_EQ(grid.view()->visualRect(grid.groupModel()->index(1, 1)).height(), 18);

    // The line is painted in the row text colour under the cells.
    grid.setRowTextColor(QColor(0, 0, 191));
    grid.view()->clearSelection();
    const QImage img = grid.view()->viewport()->grab().toImage();
    bool found = false;
    for (int y = r0.top() + 18; y < r0.bottom() && !found; ++y)
        for (int x = 0; x < img.width() && !found; ++x) {
            const QColor c = img.pixelColor(x, y);
            found = c.blue() > 120 && c.red() < 90 && c.green() < 90;
        }
    EXPECT_TRUE(found);
}

TEST_F(GroupedGridTest, GroupBoxNamesTheGroupingOrShowsTheHint)
{
    grid.setGroupBoxHint("Arrastre una columna aquí");
    auto* box = grid.findChild<QLabel*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Arrastre una columna aquí");
    grid.setGroupColumn(0);
    EXPECT_EQ(box->text(), "[De]");
    grid.setGroupBoxVisible(false);
    EXPECT_FALSE(grid.groupBoxVisible());
}

} // namespace
