// The audit window over a long trail, against reading the whole table the way the list was
// once read, side by side: the window's first rows, a scroll from the newest to the oldest
// row, and the peak memory of each. Run it with benchmarks/run_auditoria.sh, which starts a
// private server with 1,000,000 generated rows of MENSAJES.
#include "admin/frmAuditoria.h"
#include "core/Globals.h"
#include "core/ProgramPaths.h"
#include "dataaccess/ClsConnection.h"
#include "messages/basAuditoria.h"
#include "ui/GroupedGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

double benchStatusKb(const char* key);
void benchResetPeak();

namespace {

void wholeTable(benchmark::State& state)
{
    qint64 rows = 0;
    benchResetPeak();
    for (auto _ : state) {
        QList<zat::admin::EventoAuditoria> list;
        QString error;
        if (!zat::admin::CargareventosAuditoria(list, error))
            qFatal("%s", qPrintable(error));
        rows = list.size();
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = benchStatusKb("VmHWM:") / 1024.0;
}

void windowFirstRows(benchmark::State& state)
{
    benchResetPeak();
    qint64 rows = 0;
    for (auto _ : state) {
        zat::admin::frmAuditoria w;
        w.resize(1280, 760);
        w.show();
        w.Load();
        QCoreApplication::processEvents();
        rows = w.loadedRows();
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = benchStatusKb("VmHWM:") / 1024.0;
}

void windowFullScroll(benchmark::State& state)
{
    qint64 seen = 0;
    double firstMs = 0;
    benchResetPeak();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        zat::admin::frmAuditoria w;
        w.resize(1280, 760);
        w.show();
        w.Load();
        QCoreApplication::processEvents();
        firstMs = double(t.nsecsElapsed()) / 1e6;
        QScrollBar* bar = w.grdOutlook()->view()->verticalScrollBar();
        // A person holding the End key: every page read is shown once.
        while (!w.atEnd()) {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
        seen = w.rowsRead();
    }
    state.counters["first_rows_ms"] = firstMs;
    state.counters["rows_seen"] = double(seen);
    state.counters["peak_MB"] = benchStatusKb("VmHWM:") / 1024.0;
}

// Ctrl+End in the open window: from the key to the oldest rows painted.
void windowCtrlEnd(benchmark::State& state)
{
    qint64 read = 0;
    QString oldest;
    for (auto _ : state) {
        state.PauseTiming();
        zat::admin::frmAuditoria w;
        w.resize(1280, 760);
        w.show();
        w.Load();
        QCoreApplication::processEvents();
        const qint64 before = w.rowsRead();
        QWidget* view = w.grdOutlook()->view();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(view, &press);
        view->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        read = w.rowsRead() - before;
        const auto* m = w.grdOutlook()->gridModel();
        oldest = m->text(m->rows() - 1, zat::admin::frmAuditoria::colId);
        if (!w.atEnd())
            qFatal("Ctrl+End did not reach the oldest rows");
        state.ResumeTiming();
    }
    state.counters["rows_read"] = double(read);
    state.counters["oldest_id"] = oldest.toDouble();
}

} // namespace

BENCHMARK(windowCtrlEnd)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(windowFirstRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(windowFullScroll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(wholeTable)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // A program folder with the window's language file.
    QTemporaryDir program;
    QDir().mkpath(program.filePath(QStringLiteral("lang")));
    QFile::copy(QStringLiteral(ZAT_SOURCE_DIR "/resources/lang/frmAuditoria.lng"),
                program.filePath(QStringLiteral("lang/frmAuditoria.lng")));
    QFile ini(program.filePath(QStringLiteral("zat.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        qFatal("cannot write the program folder");
    ini.write("[Lenguaje-0]\nfrmAuditoria=lang\\frmAuditoria.lng\n");
    ini.close();
    zat::setProgramDir(program.path());
    zat::setProgramName(QStringLiteral("zat"));
    const QString cs = QStringLiteral("UID=%1;PWD=%2;DRIVER={PostgreSQL};SERVER=%3;")
                           .arg(qEnvironmentVariable("ZAT_BENCH_USER"), qEnvironmentVariable("ZAT_BENCH_PASSWORD"),
                                qEnvironmentVariable("ZAT_BENCH_SERVER"));
    if (!zat::SharedConnection().OpenConnection(cs))
        qFatal("%s", qPrintable(zat::SharedConnection().error()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zat::CloseConnections();
    return 0;
}
