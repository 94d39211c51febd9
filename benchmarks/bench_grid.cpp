// Filling, painting and sorting a grid of 300,000 rows x 22 columns.
// Run: build/bin/bench_grid   (peak memory is the process's high-water mark, reset per run;
// the fill time includes making the cell texts, as a fill from a recordset does)
#include "ui/Grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>

// From bench_grid_memory.cpp.
double benchStatusKb(const char* key);
void benchResetPeak();

namespace {

constexpr int kRows = 300000;
constexpr int kCols = 22;


// Waits for the viewport's first paint after the fill.
struct FirstPaint : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

QStringList rowCells(int r)
{
    QStringList cells;
    cells.reserve(kCols);
    cells << QString::number(r + 1) << QStringLiteral("Apellido%1, Nombre").arg(r % 9973)
          << QStringLiteral("%1/%2/20%3").arg(1 + r % 28, 2, 10, QLatin1Char('0')).arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(10 + r % 14);
    for (int c = 3; c < kCols; ++c)
        cells << QStringLiteral("v%1.%2").arg(r % 1000).arg(c);
    return cells;
}

void setColumns(zat::ui::Grid& g)
{
    QList<zat::ui::GridColumn> cols;
    for (int c = 0; c < kCols; ++c) {
        zat::ui::GridColumn col;
        col.key = QStringLiteral("C%1").arg(c);
        col.header = col.key;
        col.width = 80;
        col.visible = c != 0; // a hidden key column
        if (c == 0)
            col.sortType = zat::ui::GridSortType::Numeric;
        cols << col;
    }
    g.setColumns(cols);
}

void BM_GridFillToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        benchResetPeak();
        const double heapBefore = double(mallinfo2().uordblks);
        auto grid = std::make_unique<zat::ui::Grid>();
        grid->resize(1200, 800);
        setColumns(*grid);
        grid->show();
        QCoreApplication::processEvents();
        FirstPaint probe;
        grid->viewport()->installEventFilter(&probe);
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        grid->setRedraw(false);
        grid->gridModel()->reserveRows(kRows);
        for (int r = 0; r < kRows; ++r)
            grid->addRow(rowCells(r));
        grid->setRedraw(true);
        const double fillMs = t.elapsed();
        while (!probe.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const double paintMs = t.elapsed();

        state.PauseTiming();
        state.counters["fill_ms"] = fillMs;
        state.counters["first_paint_ms"] = paintMs;
        state.counters["peak_rss_MB"] = benchStatusKb("VmHWM:") / 1024.0;
        // Heap held by the filled grid (rows, cells and the view's bookkeeping).
        state.counters["grid_heap_MB"] = (double(mallinfo2().uordblks) - heapBefore) / 1048576.0;

        // Sorting and scrolling to the end keep the view responsive.
        QElapsedTimer s;
        s.start();
        grid->sortByColumnOrder(0, Qt::DescendingOrder);
        state.counters["sort_numeric_ms"] = s.elapsed();
        s.restart();
        grid->scrollToBottom();
        grid->viewport()->repaint();
        state.counters["scroll_end_paint_ms"] = s.elapsed();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridFillToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
