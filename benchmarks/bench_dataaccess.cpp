// Fetching 100,000 rows x 10 columns: the floor is a raw libpq read of the same statement on
// the same connection parameters; against it the rows read as text for grids (RowBatches), the
// per-value path (GetFieldValue and its text) and a bare QSqlQuery, on the native and the ODBC
// path. Run it with benchmarks/run_dataaccess.sh, which starts a private server, fills the
// table and prints the ratios.
#include "dataaccess/ClsConnection.h"
#include "dataaccess/RowText.h"
#include "dataaccess/clsRecordset.h"

#include <libpq-fe.h>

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

void rowTextFetch(benchmark::State& state, const char* driver)
{
    auto& c = connection(driver);
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 bytes = 0;
        belvar::RowBatches batches(c.database(), QString::fromLatin1(kQuery), belvar::TextStyle::Variant);
        belvar::RowText row;
        rows = 0;
        while (batches.next(row)) {
            bytes += row.bytes.size();
            ++rows;
        }
        if (batches.failed())
            qFatal("%s", qPrintable(batches.error().text()));
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(rows);
}

// The floor: libpq alone, every value's text touched, on the parameters the other paths use.
void rawLibpqFetch(benchmark::State& state)
{
    const QString server = qEnvironmentVariable("ZAT_BENCH_SERVER"); // socket:port/database
    const qsizetype slash = server.lastIndexOf(QLatin1Char('/'));
    const qsizetype colon = server.lastIndexOf(QLatin1Char(':'), slash);
    const QString host = server.left(colon);
    const QString port = server.mid(colon + 1, slash - colon - 1);
    const QString dbname = server.mid(slash + 1);
    const QByteArray info =
        QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' password='%5' client_encoding=UTF8")
            .arg(host, port, dbname, qEnvironmentVariable("ZAT_BENCH_USER"), qEnvironmentVariable("ZAT_BENCH_PASSWORD"))
            .toUtf8();
    PGconn* conn = PQconnectdb(info.constData());
    if (PQstatus(conn) != CONNECTION_OK)
        qFatal("%s", PQerrorMessage(conn));
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 bytes = 0;
        PGresult* res = PQexec(conn, kQuery);
        if (PQresultStatus(res) != PGRES_TUPLES_OK)
            qFatal("%s", PQerrorMessage(conn));
        rows = PQntuples(res);
        const int fields = PQnfields(res);
        for (int r = 0; r < rows; ++r)
            for (int f = 0; f < fields; ++f) {
                const char* v = PQgetvalue(res, r, f);
                bytes += PQgetlength(res, r, f) + (v[0] != 0);
            }
        PQclear(res);
        benchmark::DoNotOptimize(bytes);
    }
    PQfinish(conn);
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

BENCHMARK(rawLibpqFetch)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(rowTextFetch, native, "PostgreSQL")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(bareQueryFetch, native, "PostgreSQL")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(clsRecordsetFetch, native, "PostgreSQL")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(rowTextFetch, odbc, "PostgreSQL Unicode")->Unit(benchmark::kMillisecond)->MinTime(3);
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
