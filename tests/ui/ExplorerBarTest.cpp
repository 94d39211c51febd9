#include "ui/ExplorerBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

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

TEST(ExplorerBarKeys, TabReachesTheBarArrowsMoveEnterOpens)
{
    // A window with a box before and after the bar, as the bar sits in the program's windows.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* bar = new ExplorerBar(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(bar);
    layout->addWidget(after);
    ExplorerBarSection* one = bar->addSection("secEBar_Uno", "Uno");
    ExplorerBarItem* a = one->addItem("itemEBar_A", "A");
    ExplorerBarItem* b = one->addItem("itemEBar_B", "B");
    ExplorerBarItem* off = one->addItem("itemEBar_Apagado", "Apagado");
    off->setItemEnabled(false);
    ExplorerBarSection* two = bar->addSection("secEBar_Dos", "Dos");
    ExplorerBarItem* c = two->addItem("itemEBar_C", "C");
    auto* panel = new QWidget;
    auto* fields = new QVBoxLayout(panel);
    auto* first = new QLineEdit(panel);
    auto* second = new QLineEdit(panel);
    fields->addWidget(first);
    fields->addWidget(second);
    two->addItem("itemEBar_Panel", "")->setControl(panel);
    window.resize(240, 420);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QSignalSpy clicked(bar, &ExplorerBar::itemClicked);
    QSignalSpy hovered(bar, &ExplorerBar::itemHovered);
    auto key = [&](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };

    // Tab: into the bar at its first item, through the panel's fields, then out of it; Backtab
    // the same way back.
    before->setFocus();
    for (QWidget* lands : std::initializer_list<QWidget*>{a, first, second, after}) {
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), lands);
    }
    EXPECT_EQ(hovered.count(), 1);
    for (QWidget* lands : std::initializer_list<QWidget*>{second, first, a, before}) {
        key(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), lands);
    }

    // The arrows walk titles and the items that can open, across sections; Home and End go to
    // the ends.
    struct Step {
        int key;
        QWidget* lands;
    };
    a->setFocus();
    for (const Step& s : {Step{Qt::Key_Down, b}, Step{Qt::Key_Down, two->header()}, Step{Qt::Key_Down, c},
                          Step{Qt::Key_Down, c}, Step{Qt::Key_Up, two->header()}, Step{Qt::Key_Home, one->header()},
                          Step{Qt::Key_Up, one->header()}, Step{Qt::Key_End, c}}) {
        key(s.key);
        EXPECT_EQ(QApplication::focusWidget(), s.lands) << s.lands->objectName().toStdString();
    }
    // The last one reached is where Tab comes back to.
    before->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c);
    EXPECT_EQ(bar->currentStop(), c);

    // Enter, the keypad's Enter and Space open the item with the focus.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    ASSERT_EQ(QApplication::focusWidget(), b);
    for (const int k : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)})
        key(k);
    ASSERT_EQ(clicked.count(), 3);
    for (const auto& args : clicked)
        EXPECT_EQ(args.at(0).value<ExplorerBarItem*>(), b);

    // The focus shows: the item looks different with and without it.
    const QImage focused = b->grab().toImage();
    after->setFocus();
    EXPECT_NE(b->grab().toImage(), focused);

    // Enter on a title folds its section; its items leave the walk.
    b->setFocus();
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    ASSERT_EQ(QApplication::focusWidget(), one->header());
    key(Qt::Key_Return);
    EXPECT_FALSE(one->expanded());
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), two->header());
    key(Qt::Key_Space);
    EXPECT_FALSE(two->expanded());
    EXPECT_EQ(bar->currentStop(), two->header());
    bar->clear();
    EXPECT_EQ(bar->currentStop(), nullptr);
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
}

TEST(ExplorerBarPanels, AreNeverCutByANarrowBar)
{
    // As in the PJF browser: the bar beside a wide grid in a splitter of a window too narrow
    // for both.
    QSplitter window(Qt::Horizontal);
    auto* bar = new ExplorerBar(&window);
    bar->setMinimumWidth(120);
    auto* grid = new QLabel(QString(200, QLatin1Char('x')), &window);
    window.addWidget(bar);
    window.addWidget(grid);
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    for (const char* text : {"Buscar", "Guardar criterio", "Borrar criterio"})
        row->addWidget(new QPushButton(QLatin1String(text), panel));
    bar->addSection("secEBar_Busqueda", "Búsqueda")->addItem("itemEBar_Criterio", "")->setControl(panel);
    window.resize(700, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
    EXPECT_GE(bar->viewport()->width(), bar->widget()->minimumSizeHint().width());
}

} // namespace
