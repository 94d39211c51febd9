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
          << QStringLiteral("%1/%2/20%3")
                 .arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                 .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                 .arg(10 + r % 14);
    for (int c = 3; c < kCols; ++c)
        cells << QStringLiteral("v%1.%2").arg(r % 1000).arg(c);
    return cells;
}

// Heap in use, blocks the allocator maps apart for large requests included.
double heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// The data as UTF-8, the measure the grid's storage is held to, counted apart from the grid.
double utf8Bytes()
{
    static const double bytes = [] {
        double n = 0;
        for (int r = 0; r < kRows; ++r)
            for (const QString& c : rowCells(r))
                n += double(c.toUtf8().size());
        return n;
    }();
    return bytes;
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

// An empty grid on screen, its first paint after now watched by the probe.
std::unique_ptr<zat::ui::Grid> shownGrid(FirstPaint& probe)
{
    auto grid = std::make_unique<zat::ui::Grid>();
    grid->resize(1200, 800);
    setColumns(*grid);
    grid->show();
    QCoreApplication::processEvents();
    grid->viewport()->installEventFilter(&probe);
    return grid;
}

void BM_GridFillToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        utf8Bytes();
        FirstPaint probe;
        auto grid = shownGrid(probe);
        malloc_trim(0);
        benchResetPeak();
        const double heapBefore = heapBytes();
        const double rssBeforeKb = benchStatusKb("VmRSS:");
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
        // Heap held by the filled grid (rows, cells and the view's bookkeeping), as the
        // allocator counts it.
        const double heapMB = (heapBytes() - heapBefore) / 1048576.0;
        state.counters["grid_heap_MB"] = heapMB;
        const double utf8MB = utf8Bytes() / 1048576.0;
        state.counters["text_utf8_MB"] = utf8MB;
        state.counters["cell_storage_MB"] = double(grid->gridModel()->storageBytes()) / 1048576.0;
        state.counters["storage_per_utf8"] = double(grid->gridModel()->storageBytes()) / 1048576.0 / utf8MB;
        state.counters["heap_per_utf8"] = heapMB / utf8MB;
        // The resident peak of the fill and paint (the kernel's high-water mark, reset before
        // the fill) over the heap the filled grid holds.
        const double peakMB = (benchStatusKb("VmHWM:") - rssBeforeKb) / 1024.0;
        state.counters["fill_peak_MB"] = peakMB;
        state.counters["peak_per_held"] = peakMB / heapMB;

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

// The fill as rows arrive from a list: appended and shown in steps, the first ones at once.
void BM_GridStreamedFill(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FirstPaint probe;
        auto grid = shownGrid(probe);
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        zat::ui::GridModel* model = grid->gridModel();
        model->setAppending(true);
        double firstPaintMs = -1;
        QElapsedTimer step;
        step.start();
        for (int r = 0; r < kRows; ++r) {
            grid->addRow(rowCells(r));
            if (r == 100 || (r % 4096 == 0 && step.elapsed() >= 150)) {
                model->publishRows();
                QCoreApplication::processEvents();
                grid->viewport()->repaint();
                step.restart();
                if (firstPaintMs < 0 && probe.painted)
                    firstPaintMs = t.nsecsElapsed() / 1e6;
            }
        }
        model->setAppending(false);
        const double fillMs = t.nsecsElapsed() / 1e6;
        state.counters["fill_ms"] = fillMs;
        state.counters["first_paint_ms"] = firstPaintMs;
        state.counters["first_paint_share"] = firstPaintMs / fillMs;
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridStreamedFill)->Unit(benchmark::kMillisecond)->Iterations(3);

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
