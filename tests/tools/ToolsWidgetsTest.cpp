#include "core/BasTools.h"
#include "core/UserSettings.h"
#include "forms/FormTools.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(OrdenarGrillaPorColumna, AlternatesThroughTheColumnsMark)
{
    zat::ui::Grid grid;
    zat::ui::GridColumn n;
    n.sortType = zat::ui::GridSortType::Numeric;
    grid.setColumns({n});
    for (const char* v : {"10", "2", "33"})
        grid.addRow({v});
    auto values = [&] {
        QStringList out;
        for (int r = 0; r < grid.rows(); ++r)
            out << grid.cellText(r, 0);
        return out;
    };
    zat::OrdenarGrillaPorColumna(&grid, 0);
    EXPECT_EQ(values(), QStringList({"2", "10", "33"}));
    EXPECT_EQ(grid.gridModel()->column(0).tag, "DESC");
    zat::OrdenarGrillaPorColumna(&grid, 0);
    EXPECT_EQ(values(), QStringList({"33", "10", "2"}));
    EXPECT_EQ(grid.gridModel()->column(0).tag, "");
    zat::OrdenarGrillaPorColumna(&grid, 0);
    EXPECT_EQ(values(), QStringList({"2", "10", "33"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CargarComboFK, LayoutNamesEveryFurtherColumn)
{
    EXPECT_EQ(zat::comboFKLayout(120, 1), "0;120;;|1;0;;ID");
    EXPECT_EQ(zat::comboFKLayout(120, 2), "0;120;;|1;0;;ID");
    EXPECT_EQ(zat::comboFKLayout(80, 4), "0;80;;|1;0;;ID|2;0;;ID2|3;0;;ID3");
}

TEST(CargarCriteriosBusqueda, ListsTheCriteriaAndSelectsTheSavedOne)
{
    zat::SaveUserSetting("frmPjf_QuerysCols", "cmbCriterio", ""); // no saved choice
    QComboBox list;
    list.setObjectName("cmbCriterio");
    zat::CargarCriteriosBusqueda(&list, "frmPjf");
    ASSERT_EQ(list.count(), 5);
    const QStringList expected{"Exacta", "Comienzo", "Terminacion", "Contenga", "Todos"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.itemText(i), expected[i]);
    EXPECT_EQ(list.currentIndex(), 0);
    zat::SaveUserSetting("frmPjf_QuerysCols", "cmbCriterio", "Contenga");
    zat::CargarCriteriosBusqueda(&list, "frmPjf");
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.currentText(), "Contenga");
    zat::SaveUserSetting("frmPjf_QuerysCols", "cmbCriterio", "");
}

TEST(ColorearBarra, GivesTheSharedColours)
{
    zat::ui::ExplorerBar bar;
    auto* s = bar.addSection("secEBar_A", "A");
    auto* item = s->addItem("itemEBar_A", "A");
    const QColor before = s->bodyColor();
    zat::ColorearBarra(s, false, 0x808000);
    EXPECT_EQ(s->titleLightColor(), QColor(Qt::white));
    EXPECT_EQ(s->titleDarkColor(), QColor(192, 192, 192));
    EXPECT_EQ(s->bodyColor(), before);
    zat::ColorearBarra(s, true, 0x808000); // blue-green-red: RGB 0,128,128
    EXPECT_EQ(s->bodyColor(), QColor(0, 128, 128));
    item->setColors(Qt::red, Qt::red);
    zat::ColorearItemBarra(item);
    EXPECT_EQ(item->textColor(), QColor(Qt::black));
    EXPECT_EQ(item->hoverColor(), QColor(128, 128, 128));
}

TEST(CentrarForm, CentresInTheWorkAreaOrTheFrame)
{
    QWidget top;
    top.resize(300, 200);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    zat::CentrarForm(&top);
    const QRect area = top.screen()->availableGeometry();
    const QRect frame = top.frameGeometry();
    EXPECT_NEAR(frame.center().x(), area.center().x(), 1);
    EXPECT_NEAR(frame.center().y(), area.center().y(), 1);

    QMdiArea mdi;
    mdi.resize(800, 600);
    mdi.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
    auto* child = new QWidget;
    QMdiSubWindow* sub = mdi.addSubWindow(child);
    sub->resize(200, 100);
    sub->show();
    zat::CentrarForm(child);
    const QSize client = mdi.viewport()->size();
    EXPECT_EQ(sub->pos(), QPoint((client.width() - 200) / 2, (client.height() - 100) / 2));
}

TEST(AdaptarTamanio, ScalesPlainControlsToTheScreen)
{
    QWidget w;
    auto* label = new QLabel("Nombre", &w);
    label->setGeometry(10, 20, 100, 30);
    QFont f = label->font();
    f.setPointSizeF(8);
    label->setFont(f);
    auto* combo = new QComboBox(&w);
    combo->setGeometry(50, 50, 80, 20);
    const double comboFont = combo->font().pointSizeF();
    auto* grid = new zat::ui::Grid(&w);
    grid->setGeometry(0, 100, 300, 200);

    zat::AdaptarTamanio(&w, QSize(1024, 768)); // the design size: only shown
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(label->geometry(), QRect(10, 20, 100, 30));

    zat::AdaptarTamanio(&w, QSize(2048, 1152)); // factors 2 and 1.5
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    EXPECT_EQ(label->geometry(), QRect(20, 30, 200, 45));
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 12.0);
    EXPECT_EQ(combo->geometry(), QRect(100, 75, 160, 30));
    EXPECT_DOUBLE_EQ(combo->font().pointSizeF(), comboFont); // lists keep their font
    EXPECT_EQ(grid->geometry(), QRect(0, 100, 300, 200));    // the grid sizes itself
}

TEST(AplicarFormatoForm, GivesControlsTheSharedFontAndBlackText)
{
    QWidget w;
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(200, 220, 240));
    w.setPalette(p);
    auto* label = new QLabel("x", &w);
    auto* edit = new QLineEdit(&w);
    auto* button = new QPushButton("ok", &w);
    auto* frame = new QGroupBox("Datos", &w);
    auto* other = new QComboBox(&w);
    const QFont comboFont = other->font();
    QFont shared("Arial", 10);
    shared.setBold(true);
    zat::AplicarFormatoForm(&w, shared);
    for (QWidget* c : std::initializer_list<QWidget*>{label, edit, button, frame})
        EXPECT_EQ(c->font(), shared) << c->metaObject()->className();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(200, 220, 240));
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(200, 220, 240));
    EXPECT_EQ(other->font(), comboFont); // other controls are left alone
}

} // namespace
