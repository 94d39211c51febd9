#include "dataaccess/ClsConnection.h"
#include "dataaccess/clsRecordset.h"
#include "forms/FormTools.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include "TestDatabase.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr int kRows = 60000;

// Notes the rows the view had each time it painted while the fill was going on.
struct PaintProbe : QObject {
    bool filling = false;
    QList<int> rowsAtPaint;
    QAbstractItemModel* model = nullptr;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && filling)
            rowsAtPaint << model->rowCount();
        return false;
    }
};

class GridStreamFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = zat::test::TestDatabase::create();
        ASSERT_TRUE(conn.OpenConnection(db->connectionString())) << conn.error().toStdString();
        window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        grid = new zat::ui::Grid(window, zat::ui::GridKind::HeaderRow);
        zat::ui::GridColumn id, name;
        id.header = "Id";
        id.sortType = zat::ui::GridSortType::Numeric;
        name.header = "Nombre";
        grid->setColumns({id, name});
        button = new QPushButton(QStringLiteral("Otra acción"), window);
        layout->addWidget(grid);
        layout->addWidget(button);
        window->resize(600, 400);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        probe.model = grid->model();
        grid->viewport()->installEventFilter(&probe);
    }
    void TearDown() override { delete window.data(); }

    void fill(const QString& sql)
    {
        rs.setConnection(&conn);
        rs.setSql(sql);
        ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
        probe.filling = true;
        zat::CargarGrillaDesdeRecordset(rs, grid);
        probe.filling = false;
        rs.CloseRecordset();
    }

    std::unique_ptr<zat::test::TestDatabase> db;
    belvar::ClsConnection conn;
    belvar::clsRecordset rs;
    QPointer<QWidget> window;
    zat::ui::Grid* grid = nullptr;
    QPushButton* button = nullptr;
    PaintProbe probe;
};

const QString kRowsSql =
    QStringLiteral("SELECT n, 'Persona ' || n || ' Peñalolén' FROM generate_series(1, %1) n").arg(kRows);

} // namespace

TEST_F(GridStreamFill, FirstRowsArePaintedAndTheGridStaysUsableWhileTheRestArrive)
{
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // A program timer, as the main window's mail poll, does not run in the middle.
    QTimer poll;
    int ticksDuring = 0, ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++ticks;
        if (probe.filling)
            ++ticksDuring;
    });
    poll.start(1);
    QTimer later;
    later.setSingleShot(true);
    bool laterFired = false;
    QObject::connect(&later, &QTimer::timeout, [&] { laterFired = true; });
    later.start(1);
    // Acted on once the first rows are shown, while the fill still runs.
    int rowsWhenActing = -1;
    QTimer::singleShot(0, grid, [&] {
        rowsWhenActing = grid->gridModel()->rowCount();
        zat::OrdenarGrillaPorColumna(grid, 0); // sorts ascending; rows keep arriving after
        zat::OrdenarGrillaPorColumna(grid, 0); // and descending
        grid->selectRow(3);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::mouseClick(button, Qt::LeftButton); // the rest of the window waits
    });
    fill(kRowsSql);

    ASSERT_FALSE(probe.rowsAtPaint.isEmpty()) << "no paint during the fill";
    EXPECT_GT(probe.rowsAtPaint.first(), 0);
    EXPECT_LT(probe.rowsAtPaint.first(), kRows);
    EXPECT_GT(rowsWhenActing, 0);
    EXPECT_LT(rowsWhenActing, kRows);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(grid->selectedRow(), 4); // the key moved the selection within the grid

    // Every row arrived exactly once, whatever the sort did meanwhile.
    ASSERT_EQ(grid->rows(), kRows + 1);
    QSet<int> ids;
    for (int r = 1; r <= kRows; ++r) {
        const int id = grid->cellText(r, 0).toInt();
        ids.insert(id);
        if (id == 77) {
            EXPECT_EQ(grid->cellText(r, 1), QStringLiteral("Persona 77 Peñalolén"));
        }
    }
    EXPECT_EQ(ids.size(), kRows);
    EXPECT_TRUE(ids.contains(1) && ids.contains(kRows));

    EXPECT_EQ(ticksDuring, 0);
    EXPECT_FALSE(laterFired);
    QTest::qWait(50);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(laterFired); // held back, not lost

    // Input reaches the rest of the window again.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GridStreamFill, ClosingTheWindowStopsTheFillAndClosesItAfter)
{
    QTimer::singleShot(0, window, [&] { window->close(); });
    fill(kRowsSql);
    ASSERT_TRUE(window); // still there while the fill unwound
    EXPECT_LT(grid->rows(), kRows + 1);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(GridStreamFill, AServerFailurePartWayShowsTheMessageAndNoRows)
{
    zat::ui::ScopedScriptedPrompts prompts;
    fill(QStringLiteral("SELECT n, 10 / (n - 40000) FROM generate_series(1, 50000) n"));
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->last()->text.startsWith("Error "));
    EXPECT_TRUE(prompts->last()->text.contains("division by zero"));
    EXPECT_TRUE(prompts->last()->text.endsWith(") Funcion: CargarGrillaDesdeRecordset"));
    EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_EQ(grid->rows(), 1); // the header row only
}

TEST_F(GridStreamFill, NullEmptyAndLongCellsReadBackAsTheServerHasThem)
{
    // NULL and empty cells, text of every length class and script, over several store blocks.
    const QString sql = QStringLiteral(
        "SELECT n, CASE n % 4 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE 'Ñandú ' || n || ' ' || repeat('€', n % 300) END,"
        " CASE WHEN n % 5 = 0 THEN NULL ELSE repeat('x', n % 130) || 'ü' END FROM generate_series(1, 20000) n");
    fill(sql);
    ASSERT_EQ(grid->rows(), 20000 + 1);
    // Sorted after storage: the largest id first.
    zat::OrdenarGrillaPorColumna(grid, 0);
    zat::OrdenarGrillaPorColumna(grid, 0);
    QSqlQuery q(conn.database());
    ASSERT_TRUE(q.exec(sql + QStringLiteral(" ORDER BY n DESC"))) << q.lastError().text().toStdString();
    int r = 1;
    while (q.next()) {
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(grid->cellText(r, c), q.value(c).isNull() ? QString() : q.value(c).toString()) << r << "," << c;
        ++r;
    }
    EXPECT_EQ(r, 20000 + 1);
}
