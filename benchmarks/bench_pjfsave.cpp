// Saving one PJF with ten elements in every list (activities, communications, documents,
// addresses, family, states, training, inter-relations, fee scales) through SaveData on
// SharedConnection: a new PJF and a modification of it, on the native and the ODBC path.
// Run it with benchmarks/run_pjfsave.sh, which starts a private server, counts the statements
// one save sends from the server's statement log and prints the figures.
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/PjfBilling.h"
#include "pjf/basPJFWrite.h"

#include "PjfTenOfEach.h"

#include <QApplication>
#include <QSqlQuery>
#include <QVariant>
#include <benchmark/benchmark.h>

namespace {

using namespace zat::pjf;
using zat::test::TenOfEach;

QString connectionString(const char* driver)
{
    return QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
        .arg(qEnvironmentVariable("ZAT_BENCH_USER"), qEnvironmentVariable("ZAT_BENCH_PASSWORD"),
             QString::fromLatin1(driver), qEnvironmentVariable("ZAT_BENCH_SERVER"));
}

void useDriver(const char* driver)
{
    static std::string current;
    if (current == driver)
        return;
    zat::CloseConnections();
    if (!belvar::openDatabase(QStringLiteral("MainConnection"), connectionString(driver), 10))
        qFatal("MainConnection failed");
    if (!zat::SharedConnection().OpenConnection(connectionString(driver)))
        qFatal("%s", qPrintable(zat::SharedConnection().error()));
    current = driver;
}

void mark(const char* text)
{
    QSqlQuery q(zat::SharedConnection().database());
    q.exec(QStringLiteral("SELECT '%1'").arg(QLatin1String(text)));
}

qint32 g_saved = 0;

void saveNew(benchmark::State& state, const char* driver)
{
    useDriver(driver);
    TenOfEach source;
    for (auto _ : state) {
        qint32 id = 0;
        if (!SaveData(0, 0, 0, source, id))
            qFatal("save failed");
        g_saved = id;
    }
}

void saveModification(benchmark::State& state, const char* driver)
{
    useDriver(driver);
    TenOfEach source;
    qint32 id = 0;
    if (!SaveData(0, 0, 0, source, id))
        qFatal("save failed");
    for (auto _ : state) {
        qint32 same = 0;
        if (!SaveData(1, 8, id, source, same))
            qFatal("save failed");
    }
}

} // namespace

BENCHMARK_CAPTURE(saveNew, native, "PostgreSQL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, native, "PostgreSQL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveNew, odbc, "PostgreSQL Unicode")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, odbc, "PostgreSQL Unicode")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    belvar::ensurePrivateOdbcConfig();
    if (argc > 1 && QString::fromLatin1(argv[1]) == QLatin1String("--count-statements")) {
        // One save of each kind between markers the script finds in the statement log.
        useDriver("PostgreSQL");
        TenOfEach source;
        qint32 id = 0, same = 0;
        mark("bench-new-start");
        const bool ok = SaveData(0, 0, 0, source, id);
        mark("bench-new-end");
        mark("bench-mod-start");
        const bool ok2 = SaveData(1, 8, id, source, same);
        mark("bench-mod-end");
        zat::CloseConnections();
        return ok && ok2 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zat::CloseConnections();
    return 0;
}
