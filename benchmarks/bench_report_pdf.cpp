// A 10,000-row report to PDF: the whole run (layout and writing) against writing the same
// primitives straight onto a PDF writer, with pages per second and the peak memory; and the
// same details to xlsx. Peak memory is the process's high-water mark, reset per run.
// Run: build/bin/bench_report_pdf
#include "reportengine/Output.h"
#include "reportengine/Report.h"
#include "reportengine/XlsxExport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// From bench_grid_memory.cpp.
double benchStatusKb(const char* key);
void benchResetPeak();

using namespace zat::report;

namespace {

constexpr qint64 kRows = 10000;

const char* kReport = R"(<report version="1" name="Bench" title="Bench">
  <page size="A4" margin-left="15" margin-top="12" margin-right="15" margin-bottom="12"/>
  <parameters><parameter name="Empresa" type="string" value="Laboratorio"/></parameters>
  <formulas><formula name="ConIva">{importe} * 1.21</formula></formulas>
  <groups><group name="Zona" field="zona"/></groups>
  <section kind="page-header" height="8">
    <parameter ref="Empresa" x="0" y="0" width="60" height="6" bold="true"/>
    <text x="100" y="0" width="40" height="6" bold="true" align="right">Importe</text>
    <line x="0" y="7" width="180" height="0"/>
  </section>
  <section kind="group-header" group="Zona" height="7"><field ref="zona" x="0" y="0" width="60" height="6" bold="true"/></section>
  <section kind="detail" height="5">
    <field ref="id" x="0" y="0" width="15" height="5"/>
    <field ref="cliente" x="15" y="0" width="80" height="5"/>
    <field ref="importe" x="100" y="0" width="40" height="5" align="right" decimals="2" thousands="true"/>
    <formula ref="ConIva" x="145" y="0" width="35" height="5" align="right" decimals="2"/>
  </section>
  <section kind="group-footer" group="Zona" height="7">
    <summary function="sum" ref="importe" reset-group="Zona" x="100" y="0" width="40" height="6" align="right" decimals="2"/>
  </section>
  <section kind="page-footer" height="8"><special kind="page-n-of-m" x="130" y="1" width="50" height="6" align="right"/></section>
</report>)";

std::unique_ptr<Report> makeReport()
{
    QString error;
    auto def = parseReport(QByteArray(kReport), {}, &error);
    auto r = std::make_unique<Report>(def);
    r->setDataSource(std::make_shared<GeneratedCursor>(
        QStringList{QStringLiteral("id"), QStringLiteral("zona"), QStringLiteral("cliente"), QStringLiteral("importe")},
        [](qint64 row, std::vector<Value>* out) {
            if (row >= kRows)
                return false;
            out->push_back(Decimal(row + 1));
            out->push_back(QStringLiteral("Zona %1").arg(row / 500));
            out->push_back(QStringLiteral("Cliente número %1").arg(row + 1));
            out->push_back(
                *Decimal::parse(QStringLiteral("%1.%2").arg(row * 7 % 100000).arg(row % 100, 2, 10, QLatin1Char('0'))));
            return true;
        }));
    return r;
}

double peakMb()
{
    return benchStatusKb("VmHWM:") / 1024.0;
}

void BM_RenderToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    size_t pages = 0;
    benchResetPeak();
    for (auto _ : state) {
        auto r = makeReport();
        QString error;
        auto doc = r->render(&error);
        if (!doc || !writePdf(*doc, path, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        pages = doc->pages.size();
    }
    state.counters["pages"] = double(pages);
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakMb();
}

void BM_LayoutOnly(benchmark::State& state)
{
    size_t pages = 0;
    for (auto _ : state) {
        auto r = makeReport();
        QString error;
        auto doc = r->render(&error);
        pages = doc ? doc->pages.size() : 0;
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}

// The floor: the same primitives, already laid out, drawn straight onto a PDF writer.
void BM_DrawPrimitivesOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("direct.pdf"));
    auto r = makeReport();
    QString error;
    auto doc = r->render(&error);
    for (auto _ : state)
        writePdf(*doc, path, &error);
    state.counters["pages_per_s"] =
        benchmark::Counter(double(doc->pages.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The same report's details to a spreadsheet, one typed row each.
void BM_ExportXlsx(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    benchResetPeak();
    for (auto _ : state) {
        auto r = makeReport();
        QString error;
        if (!exportXlsx(*r, path, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakMb();
}

} // namespace

BENCHMARK(BM_RenderToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawPrimitivesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
