// Ondrel's file browser over a folder of 100,000 subfolders and 10,000 application files: the
// listing alone, and the whole rebuild of tree and list that opening the folder does.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_editor
#include "editor/frmBrowse.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFolders = 100000;
constexpr int kFiles = 10000;

const QString& bigFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        QDir d(dir.path());
        for (int i = 0; i < kFolders; ++i)
            d.mkdir(QStringLiteral("carpeta%1").arg(i));
        for (int i = 0; i < kFiles; ++i) {
            QFile f(dir.filePath(QStringLiteral("archivo%1.cxn").arg(i)));
            if (f.open(QIODevice::WriteOnly))
                f.write("x");
        }
        made = true;
    }
    static const QString path = dir.path();
    return path;
}

void BM_GetDirectories(benchmark::State& state)
{
    const QString path = bigFolder();
    for (auto _ : state) {
        auto folder = zat::editor::clsManagement::GetDirectories(path, true, QStringLiteral("CXN"));
        benchmark::DoNotOptimize(folder);
    }
    state.counters["folders"] = kFolders;
    state.counters["files"] = kFiles;
}
BENCHMARK(BM_GetDirectories)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CargarCarpeta(benchmark::State& state)
{
    const QString path = bigFolder();
    zat::editor::frmBrowse browser;
    browser.Mode = 2;
    browser.FileExtension = QStringLiteral("CXN");
    browser.show();
    for (auto _ : state) {
        browser.CargarCarpeta(path);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_CargarCarpeta)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
