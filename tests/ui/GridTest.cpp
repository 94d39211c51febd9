#include "ui/Grid.h"
#include "ui/GridPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zat::ui;

namespace {

GridColumn col(const QString& key, const QString& header = {}, GridSortType sort = GridSortType::Text)
{
    GridColumn c;
    c.key = key;
    c.header = header.isEmpty() ? key : header;
    c.sortType = sort;
    return c;
}

QStringList columnTexts(const GridModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rows(); ++r)
        out << m.text(r, c);
    return out;
}

TEST(GridModel, RowsKeepTheirCellsAndStyles)
{
    GridModel m;
    m.setColumns({col("A"), col("B"), col("C")});
    m.addItem("uno|dos|tres");
    m.addRow({"x", "", "z"});
    m.addRow({"short"}); // fewer cells than columns
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m.text(0, 1), "dos");
    EXPECT_EQ(m.text(1, 1), "");
    EXPECT_EQ(m.text(2, 2), "");
    m.setText(2, 2, "late");
    EXPECT_EQ(m.rowTexts(2), QStringList({"short", "", "late"}));
    m.setText(0, 1, "DOS|con barra");
    EXPECT_EQ(m.text(0, 1), "DOS|con barra");
    EXPECT_EQ(m.text(0, 2), "tres");

    // A cell colour wins over its row's; styles travel with the row when it moves.
    m.setRowBackColor(0, QColor(Qt::yellow));
    m.setCellBackColor(0, 2, QColor(Qt::red));
    m.setCellForeColor(1, 0, QColor(Qt::blue));
    m.setRowBold(1, true);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(m.data(m.index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m.data(m.index(1, 1), Qt::BackgroundRole).isValid());
    m.sortRows(0, Qt::AscendingOrder);
    EXPECT_EQ(columnTexts(m, 0), QStringList({"short", "uno", "x"}));
    EXPECT_EQ(m.data(m.index(1, 2), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m.data(m.index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_TRUE(m.rowBold(2));

    m.removeRowAt(0);
    EXPECT_EQ(m.rows(), 2);
    m.clearRows();
    EXPECT_EQ(m.rows(), 0);
    EXPECT_EQ(m.columnCount(), 3);
}

TEST(GridModel, SortsByTheColumnsSortType)
{
    struct Case {
        GridSortType type;
        QStringList values;
        QStringList ascending;
    } cases[] = {
        {GridSortType::Text, {"b", "B", "a", ""}, {"", "B", "a", "b"}},
        {GridSortType::TextNoCase, {"b", "C", "a"}, {"a", "b", "C"}},
        {GridSortType::Numeric, {"10", "9", "-1.5", "1,200.50", "abc"}, {"abc", "-1.5", "9", "10", "1,200.50"}},
        {GridSortType::Date,
         {"02/01/2024", "31/12/2023", "15/06/2023", ""},
         {"", "15/06/2023", "31/12/2023", "02/01/2024"}},
        {GridSortType::DateTime,
         {"01/01/2024 10:00:00", "01/01/2024 09:30:00", "31/12/2023 23:59:59"},
         {"31/12/2023 23:59:59", "01/01/2024 09:30:00", "01/01/2024 10:00:00"}},
    };
    for (const Case& c : cases) {
        GridModel m;
        m.setColumns({col("V", {}, c.type), col("N")});
        for (int i = 0; i < c.values.size(); ++i)
            m.addRow({c.values[i], QString::number(i)});
        m.sortRows(0, Qt::AscendingOrder);
        EXPECT_EQ(columnTexts(m, 0), c.ascending) << int(c.type);
        m.sortRows(0, Qt::DescendingOrder);
        QStringList desc = c.ascending;
        std::reverse(desc.begin(), desc.end());
        EXPECT_EQ(columnTexts(m, 0), desc) << int(c.type);
    }

    // Equal keys keep their order.
    GridModel m;
    m.setColumns({col("K"), col("N")});
    for (const char* k : {"b", "a", "b", "a"})
        m.addRow({k, QString::number(m.rows())});
    m.sortRows(0, Qt::AscendingOrder);
    EXPECT_EQ(columnTexts(m, 1), QStringList({"1", "3", "0", "2"}));
}

TEST(GridModel, MergesEqualCellsOnlyUnderEqualLeftCells)
{
    GridModel m;
    m.setColumns({col("A"), col("B"), col("C")});
    m.addRow({"x", "1", "p"});
    m.addRow({"x", "1", "p"});
    m.addRow({"x", "2", "p"});
    m.addRow({"y", "2", "p"});
    EXPECT_FALSE(m.mergedWithAbove(1, 0)); // merging off
    m.setMergeColumns(2);
    const bool expected[4][3] = {
        {false, false, false},
        {true, true, false}, // column C is past the merged columns
        {true, false, false},
        {false, false, false}, // "2" under "2", but the cell on its left changed
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.mergedWithAbove(r, c), expected[r][c]) << r << "," << c;
            EXPECT_EQ(m.data(m.index(r, c), GridModel::MergedAboveRole).toBool(), expected[r][c]);
        }
    EXPECT_TRUE(m.data(m.index(0, 0), GridModel::MergedBelowRole).toBool());
    EXPECT_FALSE(m.data(m.index(3, 0), GridModel::MergedBelowRole).toBool());
}

TEST(GridModel, CheckBoxAndReadOnlyColumns)
{
    GridModel m;
    GridColumn check = col("SEL");
    check.kind = GridCellKind::CheckBox;
    check.editable = true;
    GridColumn ro = col("NAME");
    GridColumn ed = col("QTY");
    ed.editable = true;
    m.setColumns({check, ro, ed});
    m.addRow({"0", "Ana", "1"});
    m.addRow({"1", "Beto", "2"});
    EXPECT_EQ(m.data(m.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m.data(m.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(m.data(m.index(1, 0), Qt::DisplayRole).isValid());
    EXPECT_TRUE(m.setData(m.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m.text(0, 0), "1");
    EXPECT_TRUE(m.isChecked(0, 0));
    m.setData(m.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(m.text(1, 0), "0");

    EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);
}

TEST(GridModel, RedrawOffAddsRowsWithOneRefresh)
{
    GridModel m;
    m.setColumns({col("A")});
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    m.setRedraw(false);
    for (int i = 0; i < 1000; ++i)
        m.addRow({QString::number(i)});
    EXPECT_EQ(m.rowCount(), 0); // views see nothing half-filled
    m.setRedraw(true);
    EXPECT_EQ(m.rowCount(), 1000);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(reset.count(), 1);
}

TEST(GridModel, EditsKeepEveryRowsTextAcrossTheSharedStorage)
{
    // Many replaced and removed rows leave the store mostly unused text, which it drops.
    GridModel m;
    m.setColumns({col("a"), col("b"), col("c")});
    QList<QStringList> expected;
    const QString longText = QString(5000, QChar(u'ñ'));
    for (int r = 0; r < 2000; ++r) {
        expected << QStringList{QString::number(r), r % 7 ? QStringLiteral("Ñandú %1").arg(r) : QString(), longText};
        m.addRow(expected.last());
    }
    for (int round = 0; round < 3; ++round)
        for (int r = 0; r < m.rows(); ++r) {
            expected[r][1] = QStringLiteral("€ %1/%2 ").arg(r).arg(round);
            m.setText(r, 1, expected[r][1]);
        }
    for (int r = m.rows() - 1; r >= 0; r -= 3) {
        m.removeRowAt(r);
        expected.removeAt(r);
    }
    m.insertRowAt(5, {"x", "", "🙂 fuera del plano básico"});
    expected.insert(5, {"x", "", "🙂 fuera del plano básico"});
    m.setRowBold(6, true);
    ASSERT_EQ(m.rows(), expected.size());
    for (int r = 0; r < m.rows(); ++r)
        ASSERT_EQ(m.rowTexts(r), expected[r]) << r;
    EXPECT_TRUE(m.rowBold(6));
    // Held text stays near what the rows hold: the replaced text was given back.
    qint64 live = 0;
    for (const QStringList& row : expected)
        for (const QString& cell : row)
            live += cell.toUtf8().size();
    EXPECT_LE(m.textBytes(), live * 2);
}

TEST(GridModel, AppendedRowsReachTheViewsWhenPublished)
{
    GridModel m;
    m.setColumns({col("a"), col("b")});
    m.addRow({"0", "cero"});
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    m.setAppending(true);
    const QByteArray bytes = QStringLiteral("1uno|dos").toUtf8();
    const quint32 ends[] = {1, quint32(bytes.size())};
    for (int i = 0; i < 3; ++i)
        m.appendRowUtf8(bytes, ends, 2);
    EXPECT_EQ(m.rowCount(), 1); // not shown yet
    EXPECT_EQ(m.rows(), 4);
    m.publishRows();
    EXPECT_EQ(m.rowCount(), 4);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    m.appendRowUtf8(bytes, ends, 2);
    m.sortRows(0, Qt::DescendingOrder); // shows what was stored first
    EXPECT_EQ(m.rowCount(), 5);
    m.setAppending(false);
    EXPECT_EQ(m.text(0, 1), "uno|dos");
    EXPECT_EQ(m.text(4, 1), "cero");
    EXPECT_EQ(QString::fromUtf8(m.textUtf8(0, 0)), "1");
}

TEST(Grid, TheTwoKindsNumberRowsAsTheirWindowsDo)
{
    Grid withHeader(nullptr, GridKind::HeaderRow);
    withHeader.setColumns({col("ID", "Id"), col("N", "Nombre")});
    EXPECT_EQ(withHeader.rows(), 1);
    EXPECT_EQ(withHeader.cellText(0, 1), "Nombre");
    EXPECT_EQ(withHeader.addItem("7|Ana"), 1);
    EXPECT_EQ(withHeader.cellText(1, 1), "Ana");
    withHeader.setCellText(0, 1, "Razón social");
    EXPECT_EQ(withHeader.gridModel()->column(1).header, "Razón social");
    withHeader.clearRows();
    EXPECT_EQ(withHeader.rows(), 1); // down to the header row

    Grid apart(nullptr, GridKind::TitlesApart);
    apart.setColumns({col("ID", "Id"), col("N", "Nombre")});
    EXPECT_EQ(apart.rows(), 0);
    EXPECT_EQ(apart.addItem("7|Ana"), 0);
    EXPECT_EQ(apart.cellText(0, 1), "Ana");

    // Hidden key columns.
    apart.setColumnVisible(0, false);
    EXPECT_TRUE(apart.isColumnHidden(0));
    EXPECT_FALSE(apart.columnVisible(0));
    EXPECT_EQ(apart.cellText(0, 0), "7");
}

TEST(Grid, SignalsCarryGridRows)
{
    Grid g(nullptr, GridKind::HeaderRow);
    g.resize(400, 300);
    g.setColumns({col("A"), col("B")});
    for (int i = 0; i < 5; ++i)
        g.addRow({QString::number(i), "x"});
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QSignalSpy selected(&g, &Grid::rowSelected);
    QSignalSpy dbl(&g, &Grid::cellDoubleClicked);
    QSignalSpy right(&g, &Grid::cellRightClicked);

    g.selectRow(3);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toInt(), 3); // model row 2 is grid row 3
    EXPECT_EQ(g.selectedRow(), 3);

    const QRect cell = g.visualRect(g.gridModel()->index(1, 1));
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_GE(dbl.count(), 1);
    EXPECT_EQ(dbl.last().at(0).toInt(), 2);
    EXPECT_EQ(dbl.last().at(1).toInt(), 1);
    QTest::mouseClick(g.viewport(), Qt::RightButton, {}, cell.center());
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.last().at(0).toInt(), 2);
}

TEST(Grid, ARowIsChosenOnlyWhenItIsShownSelected)
{
    Grid g(nullptr, GridKind::TitlesApart);
    g.resize(400, 300);
    g.setColumns({col("A"), col("B")});
    for (int i = 0; i < 5; ++i)
        g.addRow({QString::number(i), "x"});
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QSignalSpy selected(&g, &Grid::rowSelected);

    // Taking the focus makes a row current without selecting it: nothing is chosen.
    g.setCurrentIndex(QModelIndex());
    g.selectionModel()->setCurrentIndex(g.gridModel()->index(0, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(selected.count(), 0);

    // A click chooses once; the same row again tells nothing new; arrows choose the next.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.gridModel()->index(2, 0)).center());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toInt(), 2);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.gridModel()->index(2, 1)).center());
    EXPECT_EQ(selected.count(), 1);
    QTest::keyClick(g.viewport(), Qt::Key_Down);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.last().at(0).toInt(), 3);

    // New rows: the same row chosen again is told again.
    g.clearRows();
    for (int i = 0; i < 5; ++i)
        g.addRow({QString::number(i), "y"});
    g.selectRow(3);
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected.last().at(0).toInt(), 3);
}

TEST(Grid, TheKeyboardLeavesWithTabTicksWithSpaceAndEditsByTyping)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* g = new Grid(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(g);
    layout->addWidget(after);
    GridColumn tick = col("TICK");
    tick.kind = GridCellKind::CheckBox;
    tick.editable = true;
    GridColumn qty = col("CANT");
    qty.editable = true;
    g->setColumns({tick, col("CONCEPTO"), qty});
    for (int i = 0; i < 3; ++i)
        g->addRow({"0", QStringLiteral("fila %1").arg(i), "1"});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
    };

    // Tab and Shift+Tab pass through the grid, whatever its current cell.
    before->setFocus();
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), g);
    g->setCurrentIndex(g->gridModel()->index(1, 1));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    key(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), g);
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);

    // Space ticks the current row's box from any of its cells, and again unticks it.
    g->setFocus();
    g->setCurrentIndex(g->gridModel()->index(1, 1));
    key(Qt::Key_Space);
    EXPECT_EQ(g->cellText(1, 0), "1");
    EXPECT_EQ(g->cellText(0, 0), "0");
    key(Qt::Key_Space);
    EXPECT_EQ(g->cellText(1, 0), "0");

    // Typing into an editable cell opens its editor with what was typed; a read-only cell
    // takes no text.
    g->setCurrentIndex(g->gridModel()->index(2, 2));
    key(Qt::Key_2);
    ASSERT_TRUE(g->isEditing());
    QTest::keyClicks(QApplication::focusWidget(), "5");
    key(Qt::Key_Return);
    QApplication::processEvents(); // the editor commits from the event loop
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->cellText(2, 2), "25");
    g->setCurrentIndex(g->gridModel()->index(2, 1));
    key(Qt::Key_7);
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->cellText(2, 1), "fila 2");
}

TEST(Grid, DropDownCellsListRowsAndStoreTheirValue)
{
    Grid g;
    GridColumn country = col("PAIS");
    country.kind = GridCellKind::DropDown;
    country.editable = true;
    country.dropDownRows = {{"1", "Argentina"}, {"2", "Uruguay"}};
    country.dropDownDisplayColumn = 1;
    country.dropDownValueColumn = 0;
    g.setColumns({country});
    g.addRow({"2"});
    const QModelIndex idx = g.gridModel()->index(0, 0);
    EXPECT_EQ(idx.data(Qt::DisplayRole).toString(), "Uruguay");
    EXPECT_EQ(idx.data(Qt::EditRole).toString(), "2");

    auto* delegate = g.itemDelegate();
    QStyleOptionViewItem opt;
    std::unique_ptr<QWidget> editor(delegate->createEditor(g.viewport(), opt, idx));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    delegate->setEditorData(combo, idx);
    EXPECT_EQ(combo->currentText(), "Uruguay");
    combo->setCurrentIndex(0);
    delegate->setModelData(combo, g.gridModel(), idx);
    EXPECT_EQ(g.cellText(0, 0), "1");
    EXPECT_EQ(idx.data(Qt::DisplayRole).toString(), "Argentina");
}

TEST(GridPrint, PagesCarryTheFirstPageTextAndPageNumbers)
{
    Grid g;
    g.setColumns({col("N", "Nombre"), col("C", "Ciudad")});
    for (int i = 0; i < 150; ++i)
        g.addRow({QStringLiteral("Persona %1").arg(i), "Rosario"});
    GridPrintSettings s;
    s.firstPageText = "Consulta de prueba - 01/02/2024";
    const QString pdf =
        QDir::temp().filePath(QStringLiteral("zat_gridprint_%1.pdf").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(printGridToPdf(g, pdf, s, &error)) << error.toStdString();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QFile::remove(pdf);
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(text.count("Consulta de prueba - 01/02/2024"), 1);
    EXPECT_TRUE(pages[0].contains("Consulta de prueba"));
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages.size()))) << i;
        EXPECT_TRUE(pages[i].contains("Nombre")) << i; // titles repeat on every page
    }
    EXPECT_TRUE(text.contains("Persona 0"));
    EXPECT_TRUE(text.contains("Persona 149"));
}

} // namespace

namespace {

TEST(Grid, AColumnIsNeverNarrowerThanItsTitle)
{
    Grid g;
    GridColumn narrow = col("DESC", QString::fromUtf8("Descripción relación"));
    narrow.width = 30;
    GridColumn wide = col("N", "Nº");
    wide.width = 200;
    g.setColumns({narrow, wide});
    g.addRow({"x", "1"});
    const int title = g.horizontalHeader()->fontMetrics().horizontalAdvance(QString::fromUtf8("Descripción relación"));
    EXPECT_GE(g.columnWidth(0), title);
    EXPECT_EQ(g.columnWidth(1), 200); // a wider column keeps its width
    g.setColumnWidthPx(0, 10);
    EXPECT_GE(g.columnWidth(0), title);
}

} // namespace
