// Saving a voucher with a header and 20 lines as the voucher window's "Grabar" stores it
// (GrabarFactura: the voucher and its audit row in one transaction): a new voucher and a modification of
// the unprinted one, with the statements sent one by one (before) and as one pipeline
// (after), on the native path, and one by one on the ODBC path, which has no pipeline. Run it
// with benchmarks/run_facturasave.sh, which starts a private server, counts the round trips
// of each save through benchmarks/rtproxy, and times them on loopback and through the proxy.
#include "billing/FacturaStore.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/StatementPipeline.h"

#include "FacturaBench.h"
#include "ProxyRoundTrips.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

using namespace zat::billing;

QString connectionString(const char* driver)
{
    return QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
        .arg(qEnvironmentVariable("ZAT_BENCH_USER"), qEnvironmentVariable("ZAT_BENCH_PASSWORD"),
             QString::fromLatin1(driver), qEnvironmentVariable("ZAT_BENCH_SERVER"));
}

belvar::ClsConnection& connection(const char* driver)
{
    static std::unique_ptr<belvar::ClsConnection> c;
    static std::string current;
    if (!c || current != driver) {
        c = std::make_unique<belvar::ClsConnection>();
        if (!c->OpenConnection(connectionString(driver)))
            qFatal("%s", qPrintable(c->error()));
        current = driver;
    }
    return *c;
}

// One save as the window stores it: the voucher and its audit row in one transaction.
void save(belvar::ClsConnection& c, ModoFactura modo, CabeceraFactura cab, const TotalesFactura& tot,
          const std::vector<LineaFactura>& lineas, qint32& id)
{
    QString error;
    cab.nombreTipoDocumento = QStringLiteral("Factura");
    if (!GrabarFactura(c, modo, cab, tot, lineas, 1, id, error))
        qFatal("save failed: %s", qPrintable(error));
}

// A voucher with 20 lines; a modification saves it once first and then rewrites it.
void saves(benchmark::State& state, const char* driver, bool pipeline, ModoFactura modo)
{
    belvar::ClsConnection& c = connection(driver);
    belvar::StatementPipeline::setEnabled(pipeline);
    CabeceraFactura cab;
    TotalesFactura tot;
    std::vector<LineaFactura> lineas;
    bench::voucher(20, cab, tot, lineas);
    if (modo == ModoFactura::Modificar)
        save(c, ModoFactura::Nuevo, cab, tot, lineas, cab.idFactura);
    for (auto _ : state) {
        qint32 id = 0;
        save(c, modo, cab, tot, lineas, id);
    }
}

void saveNew(benchmark::State& state, const char* driver, bool pipeline)
{
    saves(state, driver, pipeline, ModoFactura::Nuevo);
}

void saveModification(benchmark::State& state, const char* driver, bool pipeline)
{
    saves(state, driver, pipeline, ModoFactura::Modificar);
}

int countRoundTrips()
{
    CabeceraFactura cab;
    TotalesFactura tot;
    std::vector<LineaFactura> lineas;
    bench::voucher(20, cab, tot, lineas);
    const struct {
        const char* driver;
        bool pipeline;
        const char* name;
    } paths[] = {{"PostgreSQL", false, "native/single"},
                 {"PostgreSQL", true, "native/pipeline"},
                 {"PostgreSQL Unicode", false, "odbc/single"}};
    for (const auto& p : paths) {
        belvar::ClsConnection& c = connection(p.driver);
        belvar::StatementPipeline::setEnabled(p.pipeline);
        CabeceraFactura saved = cab;
        for (const ModoFactura modo : {ModoFactura::Nuevo, ModoFactura::Modificar}) {
            const long before = proxyRoundTrips();
            const long long sentBefore = sentenciasEnviadas();
            qint32 id = 0;
            save(c, modo, saved, tot, lineas, id);
            saved.idFactura = id;
            const long after = proxyRoundTrips();
            std::printf("%-16s %-13s %4ld round trips counted by the proxy (%lld statements of the voucher sent)\n",
                        p.name, modo == ModoFactura::Nuevo ? "new voucher" : "modification", after - before,
                        sentenciasEnviadas() - sentBefore);
        }
    }
    return 0;
}

} // namespace

BENCHMARK_CAPTURE(saveNew, native / single, "PostgreSQL", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveNew, native / pipeline, "PostgreSQL", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, native / single, "PostgreSQL", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, native / pipeline, "PostgreSQL", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveNew, odbc / single, "PostgreSQL Unicode", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, odbc / single, "PostgreSQL Unicode", false)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    belvar::ensurePrivateOdbcConfig();
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("--count-round-trips"))
        return countRoundTrips();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    belvar::StatementPipeline::setEnabled(true);
    return 0;
}
