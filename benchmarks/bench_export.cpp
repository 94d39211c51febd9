// Exporting a grid of 100,000 rows x 20 columns to a workbook.
// Run: build/bin/bench_export   (peak memory is the process's high-water mark, reset per run)
#include "output/ModPrint.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

// From bench_grid_memory.cpp.
double benchStatusKb(const char* key);
void benchResetPeak();

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 20;

void BM_ExportGrid(benchmark::State& state)
{
    zat::ui::Grid grid(nullptr, zat::ui::GridKind::HeaderRow);
    QList<zat::ui::GridColumn> cols;
    for (int c = 0; c < kCols; ++c) {
        zat::ui::GridColumn col;
        col.header = QStringLiteral("Columna %1").arg(c + 1);
        cols << col;
    }
    grid.setColumns(cols);
    grid.setRedraw(false);
    for (int r = 0; r < kRows; ++r) {
        QStringList cells;
        for (int c = 0; c < kCols; ++c)
            cells << (c % 4 == 0 ? QString::number(r * 10 + c) + QStringLiteral(".25")
                                 : QStringLiteral("texto %1-%2").arg(r).arg(c));
        grid.addRow(cells);
    }
    grid.setRedraw(true);
    zat::billing::ExportTemplate tpl;
    const QString path = QDir::temp().filePath(QStringLiteral("zat_bench_export.xlsx"));
    const double rssGrid = benchStatusKb("VmRSS:");
    for (auto _ : state) {
        benchResetPeak();
        int row = 1, col = 0;
        QString error;
        if (!zat::billing::writeGridWorkbook(QStringLiteral("Benchmark"), grid, path, 1, QStringLiteral("Datos"), tpl,
                                             row, col, &error))
            state.SkipWithError(error.toUtf8().constData());
        state.counters["peak_rss_MB"] = benchStatusKb("VmHWM:") / 1024.0;
        state.counters["export_extra_peak_MB"] = (benchStatusKb("VmHWM:") - rssGrid) / 1024.0;
        state.counters["file_MB"] = QFileInfo(path).size() / 1048576.0;
    }
    state.counters["grid_rss_MB"] = rssGrid / 1024.0;
    QFile::remove(path);
}
BENCHMARK(BM_ExportGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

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
