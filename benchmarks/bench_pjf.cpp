// The PJF browser's full load of VW_PJF against the bare query it runs, side by side: the
// same statement fetched with a QSqlQuery, and DB_GetDataPJF filling the browser's grid (with
// the time to its first rows). Run it with benchmarks/run_pjf.sh, which starts a private
// server with 100,000 generated PJF and prints the ratio and the peak memory.
#include "BenchConnections.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjfui/PjfBrowserData.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>

double benchStatusKb(const char* key);
void benchResetPeak();

namespace {

const QList<zat::pjf::ColumnaGrilla>& columns()
{
    static const QList<zat::pjf::ColumnaGrilla> c = zat::pjf::DefinirColumnas();
    return c;
}

QString statement()
{
    QStringList campos;
    for (const auto& c : columns())
        campos << c.campo;
    return QStringLiteral("select ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM VW_PJF where 1=1  ");
}

void bareQuery(benchmark::State& state)
{
    qint64 rows = 0;
    benchResetPeak();
    for (auto _ : state) {
        QSqlQuery q(zat::MainConnection());
        q.setForwardOnly(true);
        if (!q.exec(statement()))
            qFatal("query failed");
        qint64 bytes = 0;
        rows = 0;
        const int n = int(columns().size());
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                bytes += q.value(i).toString().size();
            ++rows;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = benchStatusKb("VmHWM:") / 1024.0;
}

void browserLoad(benchmark::State& state)
{
    qint64 rows = 0;
    double firstMs = 0;
    double storageMB = 0, textMB = 0, heldMB = 0;
    benchResetPeak();
    for (auto _ : state) {
        zat::ui::Grid grid;
        QList<zat::ui::GridColumn> cols;
        for (const auto& c : columns()) {
            zat::ui::GridColumn g;
            g.header = c.campo;
            cols << g;
        }
        grid.setColumns(cols);
        grid.resize(1000, 600);
        grid.show();
        QElapsedTimer t;
        t.start();
        QString error;
        const zat::pjf::CriterioBusqueda todos{QStringLiteral("Todos"), {}, {}};
        if (!zat::pjf::DB_GetDataPJF(&grid, columns(), todos, {}, 0, QStringLiteral("PJF_Bench"), error, [&] {
                QCoreApplication::processEvents();
                firstMs = double(t.nsecsElapsed()) / 1e6;
            }))
            qFatal("%s", qPrintable(error));
        QCoreApplication::processEvents();
        rows = grid.dataRowCount();
        storageMB = double(grid.gridModel()->storageBytes()) / 1048576.0;
        // The shown text as UTF-8, read back cell by cell apart from the store's own count.
        double text = 0;
        for (int r = 0; r < grid.gridModel()->rows(); ++r)
            for (int c = 0; c < grid.gridModel()->columnCountRaw(); ++c)
                text += double(grid.gridModel()->textUtf8(r, c).size());
        textMB = text / 1048576.0;
        heldMB = benchStatusKb("VmRSS:") / 1024.0;
    }
    state.counters["rows"] = double(rows);
    state.counters["first_rows_ms"] = firstMs;
    state.counters["peak_MB"] = benchStatusKb("VmHWM:") / 1024.0;
    state.counters["held_rss_MB"] = heldMB;
    state.counters["grid_storage_MB"] = storageMB;
    state.counters["grid_text_utf8_MB"] = textMB;
}

} // namespace

BENCHMARK(bareQuery)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(browserLoad)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchOpenProgramConnections();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zat::CloseConnections();
    return 0;
}
