// The grid's row store: texts of every size and script come back as stored, through every
// way rows arrive and change, and styles stay with their rows.
#include "ui/GridModel.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

using namespace zat::ui;

namespace {

GridColumn col(const QString& key, GridSortType sort = GridSortType::Text)
{
    GridColumn c;
    c.key = key;
    c.header = key;
    c.sortType = sort;
    return c;
}

// Cells whose lengths take one, two and three bytes to write, and one larger than a block.
QList<QStringList> awkwardRows()
{
    return {
        {"", "", ""},
        {"Ñandú", "€ 1.234,50", "🙂 fuera del plano básico"},
        {"e\u0301", QString(127, QChar(u'a')), QString(128, QChar(u'b'))},
        {QString(64, QChar(u'ñ')), QString(8192, QChar(u'€')), "x"},
        {"solo uno"},
        {},
        {"a|b", QString(3 << 20, QChar(u'z')), "después del grande"},
        {"\t espacios \n", "0", "1"},
    };
}

// The row padded with empty cells to the grid's width, as rowTexts() answers.
QStringList padded(QStringList cells, int n)
{
    while (cells.size() < n)
        cells << QString();
    return cells;
}

void appendUtf8(GridModel& m, const QStringList& cells)
{
    QByteArray bytes;
    std::vector<quint32> ends;
    for (const QString& c : cells) {
        bytes += c.toUtf8();
        ends.push_back(quint32(bytes.size()));
    }
    m.appendRowUtf8(bytes, ends.data(), int(ends.size()));
}

TEST(GridStore, TextComesBackAsStoredWhicheverWayRowsArrive)
{
    const QList<QStringList> rows = awkwardRows();
    for (const bool asUtf8 : {false, true}) {
        GridModel m;
        m.setColumns({col("a"), col("b"), col("c")});
        m.setAppending(asUtf8);
        // Enough rows to fill several blocks, the awkward ones among them.
        QList<QStringList> expected;
        for (int r = 0; r < 6000; ++r) {
            const QStringList cells = r % 500 < rows.size()
                                          ? rows[r % 500]
                                          : QStringList{QString::number(r), QStringLiteral("Pérez %1").arg(r), {}};
            asUtf8 ? appendUtf8(m, cells) : void(m.addRow(cells));
            expected << cells;
        }
        m.setAppending(false);
        ASSERT_EQ(m.rows(), expected.size());
        for (int r = 0; r < m.rows(); ++r) {
            ASSERT_EQ(m.rowTexts(r), padded(expected[r], 3)) << asUtf8 << " row " << r;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(m.textUtf8(r, c), expected[r].value(c).toUtf8()) << r << "," << c;
            EXPECT_EQ(m.text(r, 3), QString());
            EXPECT_EQ(m.text(r, -1), QString());
        }
        // The store holds the text and a little more, not a copy per growth step.
        qint64 utf8 = 0;
        for (const QStringList& row : expected)
            for (const QString& c : row)
                utf8 += c.toUtf8().size();
        EXPECT_GE(m.textBytes(), utf8);
        EXPECT_LE(m.storageBytes(), utf8 * 13 / 10);
    }
}

TEST(GridStore, SortedRowsKeepTheirCellsAndStyles)
{
    GridModel m;
    m.setColumns(
        {col("id", GridSortType::Numeric), col("nombre", GridSortType::TextNoCase), col("fecha", GridSortType::Date)});
    const QList<QStringList> rows = {
        {"3", "Óscar", "02/01/2024"}, {"10", "ángel", ""},         {"", "Zoe", "31/12/2023"},
        {"2", "beto", "15/06/2023"},  {"1,000", "", "01/01/2020"}, {"-1", "Ñoño " + QString(300, QChar(u'ñ')), "x"},
    };
    for (const QStringList& r : rows)
        m.addRow(r);
    // Styles named by the row's id, to find them after the rows moved.
    m.setRowBold(0, true);
    m.setCellBackColor(3, 1, QColor(Qt::yellow));
    m.setRowVoided(5, "anulada");
    m.setRowText(1, "debajo del diez");

    struct Case {
        int col;
        Qt::SortOrder order;
        QStringList ids;
    } cases[] = {
        {0, Qt::AscendingOrder, {"", "-1", "2", "3", "10", "1,000"}},
        {0, Qt::DescendingOrder, {"1,000", "10", "3", "2", "-1", ""}},
        {2, Qt::AscendingOrder, {"10", "-1", "1,000", "2", "", "3"}},
    };
    for (const Case& c : cases) {
        m.sortRows(c.col, c.order);
        QStringList ids;
        for (int r = 0; r < m.rows(); ++r) {
            ids << m.text(r, 0);
            const QStringList original =
                *std::find_if(rows.begin(), rows.end(), [&](const QStringList& o) { return o[0] == ids.last(); });
            EXPECT_EQ(m.rowTexts(r), original);
            const QString id = ids.last();
            EXPECT_EQ(m.rowBold(r), id == "3") << id.toStdString();
            EXPECT_EQ(m.rowVoided(r), id == "-1") << id.toStdString();
            EXPECT_EQ(m.rowText(r), id == "10" ? "debajo del diez" : "") << id.toStdString();
            EXPECT_EQ(m.data(m.index(r, 1), Qt::BackgroundRole).value<QColor>() == QColor(Qt::yellow), id == "2");
            EXPECT_EQ(m.data(m.index(r, 0), Qt::ToolTipRole).toString(), id == "-1" ? "anulada" : "");
        }
        EXPECT_EQ(ids, c.ids) << c.col;
    }
    // Text without case: accented letters after the plain ones, as the strings compare.
    m.sortRows(1, Qt::AscendingOrder);
    QStringList names;
    for (int r = 0; r < m.rows(); ++r)
        names << m.text(r, 1).left(4);
    EXPECT_EQ(names, QStringList({"", "beto", "Zoe", "ánge", "Ñoño", "Ósca"}));
}

TEST(GridStore, EditsChangeOneCellAndKeepTheRest)
{
    GridModel m;
    GridColumn check = col("marca");
    check.kind = GridCellKind::CheckBox;
    check.editable = true;
    GridColumn edit = col("texto");
    edit.editable = true;
    m.setColumns({col("id"), edit, check});
    QList<QStringList> expected;
    for (int r = 0; r < 3000; ++r) {
        expected << QStringList{QString::number(r), QStringLiteral("€%1").arg(r), "0"};
        m.addRow(expected.last());
    }
    m.setRowForeColor(10, QColor(Qt::red));
    m.setCellForeColor(11, 1, QColor(Qt::blue));

    struct Case {
        int row;
        QString text;
    } cases[] = {
        {10, QString(5000, QChar(u'ü'))}, // longer, several length bytes
        {10, ""},                         // emptied
        {11, "🙂"},
        {0, "a|b"},
        {2999, QString(200, QChar(u'x'))},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m.setData(m.index(c.row, 1), c.text, Qt::EditRole));
        expected[c.row][1] = c.text;
    }
    ASSERT_TRUE(m.setData(m.index(11, 2), Qt::Checked, Qt::CheckStateRole));
    expected[11][2] = "1";
    // Many rewrites of long text make the store drop what no row uses.
    for (int round = 0; round < 3; ++round)
        for (int r = 100; r < 2000; ++r) {
            expected[r][1] = QString(600 + round, QChar(u'ß'));
            m.setText(r, 1, expected[r][1]);
        }
    for (int r = 0; r < m.rows(); ++r)
        ASSERT_EQ(m.rowTexts(r), expected[r]) << r;
    EXPECT_TRUE(m.isChecked(11, 2));
    EXPECT_EQ(m.data(m.index(11, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m.data(m.index(10, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m.data(m.index(11, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(m.data(m.index(12, 1), Qt::ForegroundRole).isValid());

    // A removed row takes its styles along: the row moving into its place has none.
    m.removeRowAt(10);
    expected.removeAt(10);
    EXPECT_FALSE(m.data(m.index(10, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(m.data(m.index(10, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    m.insertRowAt(0, {"nueva", "ñ", "1"});
    expected.insert(0, {"nueva", "ñ", "1"});
    for (int r = 0; r < m.rows(); ++r)
        ASSERT_EQ(m.rowTexts(r), expected[r]) << r;
    qint64 live = 0;
    for (const QStringList& row : expected)
        for (const QString& cell : row)
            live += cell.toUtf8().size();
    EXPECT_LE(m.textBytes(), live * 2);

    m.clearRows();
    EXPECT_EQ(m.rows(), 0);
    EXPECT_EQ(m.textBytes(), 0);
    m.addRow({"otra", "vez"});
    EXPECT_EQ(m.rowTexts(0), QStringList({"otra", "vez", ""}));
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::ForegroundRole).isValid());
}

TEST(GridStore, MergedCellsCompareStoredText)
{
    GridModel m;
    m.setColumns({col("a"), col("b")});
    for (const QStringList& r : QList<QStringList>{{"Ñ", "x"}, {"Ñ", "x"}, {"N", "x"}, {"", ""}, {"", ""}, {"é", ""}})
        m.addRow(r);
    m.setMergeColumns(2);
    const bool above[][2] = {{false, false}, {true, true}, {false, false},
                             {false, false}, {true, true}, {false, false}};
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(m.mergedWithAbove(r, c), above[r][c]) << r << "," << c;
}

} // namespace
