// Saving one PJF with ten elements in every list (activities, communications, documents,
// addresses, family, states, training, inter-relations, fee scales) through SaveData on
// SharedConnection: a new PJF and a modification of it, on the native and the ODBC path, with
// the calls sent one by one and as one batch. Run it with benchmarks/run_pjfsave.sh, which
// starts a private server, counts the statements one save sends from the server's statement
// log, runs it on loopback and through benchmarks/rtproxy.py, and prints the figures.
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/PjfBilling.h"
#include "pjf/basPJFWrite.h"

#include "PjfTenOfEach.h"
#include "ProxyRoundTrips.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <cstdio>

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

// How the save's calls travel: one per round trip in a client transaction, as one batch, and
// as one batch with the PJF list's triggers switched off (what keeping the list costs).
enum class Mode { Single, Batch, BatchWithoutList };

void listTriggers(bool enabled)
{
    QSqlQuery q(zat::MainConnection());
    const QString sql = QStringLiteral("DO $$ DECLARE t record; BEGIN FOR t IN SELECT c.relname, g.tgname FROM "
                                       "pg_trigger g JOIN pg_class c ON c.oid = g.tgrelid "
                                       "WHERE g.tgname LIKE '%\\_lista\\_%' AND c.relpersistence <> 't' LOOP EXECUTE "
                                       "format('ALTER TABLE %I %1 TRIGGER %I', t.relname, t.tgname); "
                                       "END LOOP; END $$");
    if (!q.exec(sql.arg(enabled ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"))))
        qFatal("switching the list triggers failed: %s", qPrintable(q.lastError().text()));
}

void useMode(Mode mode)
{
    SetSaveAsBatch(mode != Mode::Single);
    static bool listOff = false;
    if (listOff != (mode == Mode::BatchWithoutList)) {
        listOff = mode == Mode::BatchWithoutList;
        listTriggers(!listOff);
    }
}

void saveNew(benchmark::State& state, const char* driver, Mode mode)
{
    useDriver(driver);
    useMode(mode);
    TenOfEach source;
    for (auto _ : state) {
        qint32 id = 0;
        if (!SaveData(0, 0, 0, source, id))
            qFatal("save failed");
        g_saved = id;
    }
}

void saveModification(benchmark::State& state, const char* driver, Mode mode)
{
    useDriver(driver);
    useMode(mode);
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

BENCHMARK_CAPTURE(saveNew, native / single, "PostgreSQL", Mode::Single)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveNew, native / batch, "PostgreSQL", Mode::Batch)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveNew, native / batch_without_list, "PostgreSQL", Mode::BatchWithoutList)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, native / single, "PostgreSQL", Mode::Single)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, native / batch, "PostgreSQL", Mode::Batch)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, native / batch_without_list, "PostgreSQL", Mode::BatchWithoutList)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveNew, odbc / single, "PostgreSQL Unicode", Mode::Single)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveNew, odbc / batch, "PostgreSQL Unicode", Mode::Batch)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, odbc / single, "PostgreSQL Unicode", Mode::Single)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveModification, odbc / batch, "PostgreSQL Unicode", Mode::Batch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    belvar::ensurePrivateOdbcConfig();
    const QString first = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (first == QLatin1String("--count-statements") || first == QLatin1String("--count-round-trips")) {
        // One save of each kind and mode: between markers the script finds in the statement
        // log, and the proxy's count of round trips around each save.
        useDriver("PostgreSQL");
        bool ok = true;
        for (Mode mode : {Mode::Single, Mode::Batch}) {
            useMode(mode);
            const char* m = mode == Mode::Single ? "single" : "batch";
            TenOfEach source;
            qint32 id = 0, same = 0;
            auto one = [&](const char* kind, auto save) {
                mark(qPrintable(QStringLiteral("bench-%1-%2-start").arg(QLatin1String(kind), QLatin1String(m))));
                const long before = proxyRoundTrips();
                ok = save() && ok;
                const long after = proxyRoundTrips();
                mark(qPrintable(QStringLiteral("bench-%1-%2-end").arg(QLatin1String(kind), QLatin1String(m))));
                if (before >= 0)
                    std::printf("%-6s %-12s %4ld round trips counted by the proxy\n", m,
                                kind == std::string("new") ? "new PJF" : "modification", after - before);
            };
            one("new", [&] { return SaveData(0, 0, 0, source, id); });
            one("mod", [&] { return SaveData(1, 8, id, source, same); });
        }
        zat::CloseConnections();
        return ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    useMode(Mode::Batch); // the list's triggers on again
    zat::CloseConnections();
    return 0;
}
