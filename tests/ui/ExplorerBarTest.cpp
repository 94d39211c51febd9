#include "ui/ExplorerBar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zat::ui;

namespace {

class ExplorerBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.resize(220, 400);
        QPixmap px(16, 16);
        px.fill(Qt::red);
        bar.setImageList({QIcon(px), QIcon(px)});
        modif = bar.addSection("secEBar_Modif", "Modificar", "Cambios del registro");
        alta = modif->addItem("itemEBar_Alta", "Alta", 0, "Nuevo registro");
        baja = modif->addItem("itemEBar_Baja", "Baja", 1);
        datos = bar.addSection("secEBar_DatosAdic", "Datos adicionales");
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    ExplorerBar bar;
    ExplorerBarSection* modif = nullptr;
    ExplorerBarSection* datos = nullptr;
    ExplorerBarItem* alta = nullptr;
    ExplorerBarItem* baja = nullptr;
};

TEST_F(ExplorerBarTest, FindsSectionsAndItemsByKey)
{
    EXPECT_EQ(bar.section("secEBar_Modif"), modif);
    EXPECT_EQ(bar.item("itemEBar_Baja"), baja);
    EXPECT_EQ(modif->item("itemEBar_Alta"), alta);
    EXPECT_EQ(bar.item("itemEBar_Nada"), nullptr);
    EXPECT_EQ(modif->titleToolTip(), "Cambios del registro");
    EXPECT_EQ(alta->toolTip(), "Nuevo registro");
    alta->setTag(42);
    EXPECT_EQ(bar.item("itemEBar_Alta")->tag().toInt(), 42);
    modif->removeItem("itemEBar_Baja");
    EXPECT_EQ(bar.item("itemEBar_Baja"), nullptr);
    bar.removeSection("secEBar_DatosAdic");
    EXPECT_EQ(bar.sections().size(), 1);
}

TEST_F(ExplorerBarTest, ClicksReachTheBarOnlyFromEnabledItems)
{
    QSignalSpy clicked(&bar, &ExplorerBar::itemClicked);
    QTest::mouseClick(alta, Qt::LeftButton, {}, alta->rect().center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.last().at(0).value<ExplorerBarItem*>(), alta);
    baja->setItemEnabled(false);
    QTest::mouseClick(baja, Qt::LeftButton, {}, baja->rect().center());
    baja->click();
    EXPECT_EQ(clicked.count(), 1);
    baja->setItemEnabled(true);
    baja->click();
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(ExplorerBarTest, SectionsCollapseAndHide)
{
    QSignalSpy toggled(&bar, &ExplorerBar::sectionToggled);
    EXPECT_TRUE(modif->expanded());
    EXPECT_TRUE(alta->isVisible());
    modif->findChild<QToolButton*>()->click(); // the title bar
    EXPECT_FALSE(modif->expanded());
    EXPECT_FALSE(alta->isVisible());
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled.last().at(1).toBool());
    modif->setExpanded(true);
    EXPECT_TRUE(alta->isVisible());
    datos->setShown(false);
    EXPECT_FALSE(datos->isVisible());
    EXPECT_FALSE(datos->shown());
}

TEST_F(ExplorerBarTest, ItemsHostPanelsAndKeepTheirLook)
{
    auto* panel = new QLabel("panel");
    auto* host = datos->addItem("itemEBar_Panel", "");
    host->setControl(panel);
    EXPECT_EQ(host->control(), panel);
    EXPECT_EQ(panel->parentWidget(), host);
    EXPECT_TRUE(panel->isVisible());
    QSignalSpy clicked(&bar, &ExplorerBar::itemClicked);
    host->click(); // a panel is not a link
    EXPECT_EQ(clicked.count(), 0);

    alta->setBold(true);
    alta->setColors(Qt::black, QColor(128, 128, 128));
    EXPECT_TRUE(alta->bold());
    EXPECT_EQ(alta->hoverColor(), QColor(128, 128, 128));
    auto* label = alta->findChildren<QLabel*>().at(1);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    QSignalSpy hovered(&bar, &ExplorerBar::itemHovered);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(alta, &enter);
    ASSERT_EQ(hovered.count(), 1);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 128, 128));
}

} // namespace
