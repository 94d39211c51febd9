// Fetching 100,000 rows x 10 columns through clsRecordset and through a bare QSqlQuery on the
// same connection, on the native and the ODBC path. Run it with benchmarks/run_dataaccess.sh,
// which starts a private server, fills the table, adds psql's copy as the floor and prints
// the ratios.
#include "dataaccess/ClsConnection.h"
#include "dataaccess/clsRecordset.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <benchmark/benchmark.h>

namespace {

const char* kQuery = "SELECT id, nombre, apellido, importe, fecha, cantidad, codigo, activo, tasa, obs FROM bench_rows";

QString connectionString(const char* driver)
{
    return QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
        .arg(qEnvironmentVariable("ZAT_BENCH_USER"), qEnvironmentVariable("ZAT_BENCH_PASSWORD"),
             QString::fromLatin1(driver), qEnvironmentVariable("ZAT_BENCH_SERVER"));
}

std::map<std::string, std::unique_ptr<belvar::ClsConnection>> g_open;

belvar::ClsConnection& connection(const char* driver)
{
    auto& c = g_open[driver];
    if (!c) {
        c = std::make_unique<belvar::ClsConnection>();
        c->setTimeOut(10);
        if (!c->OpenConnection(connectionString(driver)))
            qFatal("%s", qPrintable(c->error()));
    }
    return *c;
}

void touch(const QVariant& v, qint64& bytes)
{
    bytes += v.isNull() ? 0 : v.toString().size();
}

void clsRecordsetFetch(benchmark::State& state, const char* driver)
{
    auto& c = connection(driver);
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 bytes = 0;
        belvar::clsRecordset rs;
        rs.setConnection(&c);
        rs.setSql(QString::fromLatin1(kQuery));
        if (!rs.OpenRecordset())
            qFatal("%s", qPrintable(rs.error()));
        const int n = rs.FieldsCount();
        rows = 0;
        while (!rs.Eof()) {
            for (int i = 0; i < n; ++i)
                touch(rs.GetFieldValue(i), bytes);
            rs.MoveNext();
            ++rows;
        }
        rs.CloseRecordset();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(rows);
}

void bareQueryFetch(benchmark::State& state, const char* driver)
{
    auto& c = connection(driver);
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 bytes = 0;
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        if (!q.exec(QString::fromLatin1(kQuery)))
            qFatal("query failed");
        rows = 0;
        while (q.next()) {
            for (int i = 0; i < 10; ++i)
                touch(q.value(i), bytes);
            ++rows;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK_CAPTURE(bareQueryFetch, native, "PostgreSQL")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(clsRecordsetFetch, native, "PostgreSQL")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(bareQueryFetch, odbc, "PostgreSQL Unicode")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(clsRecordsetFetch, odbc, "PostgreSQL Unicode")->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_open.clear();
    return 0;
}
