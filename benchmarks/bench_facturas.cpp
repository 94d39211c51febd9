// Vouchers under load. Run it with benchmarks/run_facturas.sh, which starts a private server.
//   --concurrency [STATIONS] [VOUCHERS]  STATIONS workstations (own connections, own threads)
//       each save VOUCHERS invoices and print each one in the same series at the same time;
//       prints duplicates, failures, vouchers per second and p95 of save and of numbering.
//   --save20 DRIVER [N]  N saves of a header with 20 lines on one connection, between markers
//       the script finds in the statement log; prints milliseconds per save.
#include "billing/FacturaStore.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"

#include "FacturaBench.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

using namespace zat::billing;
using Clock = std::chrono::steady_clock;
using zat::billing::bench::voucher;

namespace {

QString connectionString(const QString& driver)
{
    return QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
        .arg(qEnvironmentVariable("ZAT_BENCH_USER"), qEnvironmentVariable("ZAT_BENCH_PASSWORD"), driver,
             qEnvironmentVariable("ZAT_BENCH_SERVER"));
}

double p95(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
}

double ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

int concurrency(int stations, int vouchers)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zat.ini")); // the series is already under way
    CabeceraFactura cab;
    TotalesFactura tot;
    std::vector<LineaFactura> lineas;
    voucher(3, cab, tot, lineas);
    std::latch start(stations + 1);
    std::vector<std::vector<double>> save(static_cast<size_t>(stations)), number(static_cast<size_t>(stations));
    std::vector<int> failed(static_cast<size_t>(stations), 0);
    std::vector<QString> firstError(static_cast<size_t>(stations));
    std::vector<std::thread> threads;
    for (int w = 0; w < stations; ++w)
        threads.emplace_back([&, w] {
            belvar::ClsConnection c;
            const bool open = c.OpenConnection(connectionString(QStringLiteral("PostgreSQL")));
            start.arrive_and_wait();
            if (!open) {
                failed[size_t(w)] = vouchers;
                firstError[size_t(w)] = c.error();
                return;
            }
            for (int i = 0; i < vouchers; ++i) {
                QString error;
                qint32 id = 0;
                const auto t0 = Clock::now();
                const bool ok = GrabarFactura(c, ModoFactura::Nuevo, cab, tot, lineas, 1, id, error);
                const auto t1 = Clock::now();
                const qint32 n = ok ? NumerarEImprimir(c, id, 22, QDateTime::currentDateTime(), ini, error) : 0;
                const auto t2 = Clock::now();
                save[size_t(w)].push_back(ms(t0, t1));
                if (ok)
                    number[size_t(w)].push_back(ms(t1, t2));
                if (!ok || n <= 0) {
                    ++failed[size_t(w)];
                    if (firstError[size_t(w)].isEmpty())
                        firstError[size_t(w)] = error;
                }
            }
            c.CloseConnection();
        });
    start.arrive_and_wait();
    const auto begin = Clock::now();
    for (auto& t : threads)
        t.join();
    const double seconds = ms(begin, Clock::now()) / 1000;

    std::vector<double> allSave, allNumber;
    int failures = 0;
    for (int w = 0; w < stations; ++w) {
        allSave.insert(allSave.end(), save[size_t(w)].begin(), save[size_t(w)].end());
        allNumber.insert(allNumber.end(), number[size_t(w)].begin(), number[size_t(w)].end());
        failures += failed[size_t(w)];
        if (!firstError[size_t(w)].isEmpty())
            std::fprintf(stderr, "station %d: %s\n", w, qPrintable(firstError[size_t(w)]));
    }
    belvar::ClsConnection check;
    if (!check.OpenConnection(connectionString(QStringLiteral("PostgreSQL"))))
        return 2;
    QSqlQuery q(check.session());
    q.exec(QStringLiteral(
        "SELECT count(*) - count(DISTINCT id_factura),"
        " (SELECT count(*) - count(DISTINCT id_factura_ext) FROM facturas_cabecera"
        "   WHERE id_empresa = 22 AND id_tipo_documento = 1 AND id_tipo_factura = 1 AND id_factura_ext <> 0),"
        " (SELECT max(id_factura_ext) - min(id_factura_ext) + 1 - count(*) FROM facturas_cabecera"
        "   WHERE id_empresa = 22 AND id_tipo_documento = 1 AND id_tipo_factura = 1 AND id_factura_ext <> 0)"
        " FROM facturas_cabecera"));
    q.next();
    const int total = stations * vouchers;
    std::printf("%d workstations x %d vouchers: %d saved and printed in %.2f s\n", stations, vouchers, total - failures,
                seconds);
    std::printf("duplicate internal numbers: %d   duplicate pre-printed numbers: %d   gaps in the series: %d   "
                "failed saves or prints: %d\n",
                q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), failures);
    std::printf("vouchers per second (save + print): %.1f\n", double(total - failures) / seconds);
    std::printf("p95 save (header + 3 lines): %.2f ms   p95 numbering and marking: %.2f ms\n", p95(allSave),
                p95(allNumber));
    return failures == 0 && q.value(0).toInt() == 0 && q.value(1).toInt() == 0 ? 0 : 1;
}

void mark(belvar::ClsConnection& c, const char* text)
{
    QSqlQuery q(c.session());
    q.exec(QStringLiteral("SELECT '%1'").arg(QLatin1String(text)));
}

int save20(const QString& driver, int n)
{
    belvar::ClsConnection c;
    if (!c.OpenConnection(connectionString(driver))) {
        std::fprintf(stderr, "%s\n", qPrintable(c.error()));
        return 2;
    }
    CabeceraFactura cab;
    TotalesFactura tot;
    std::vector<LineaFactura> lineas;
    voucher(20, cab, tot, lineas);
    QString error;
    qint32 id = 0;
    // One save between markers for the statement count, a few to warm up, then the timed ones.
    mark(c, "bench-save-start");
    const long long before = sentenciasEnviadas();
    bool ok = GrabarFactura(c, ModoFactura::Nuevo, cab, tot, lineas, 1, id, error);
    const long long sent = sentenciasEnviadas() - before;
    mark(c, "bench-save-end");
    for (int i = 0; i < 5 && ok; ++i)
        ok = GrabarFactura(c, ModoFactura::Nuevo, cab, tot, lineas, 1, id, error);
    std::vector<double> times;
    for (int i = 0; i < n && ok; ++i) {
        const auto t0 = Clock::now();
        ok = GrabarFactura(c, ModoFactura::Nuevo, cab, tot, lineas, 1, id, error);
        times.push_back(ms(t0, Clock::now()));
    }
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-18s save of a header + 20 lines: median %.2f ms, p95 %.2f ms over %d saves; "
                "%lld statements prepared or executed by the client (plus begin and commit)\n",
                qPrintable(driver), times[times.size() / 2], p95(times), n, sent);
    c.CloseConnection();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    belvar::ensurePrivateOdbcConfig();
    const QStringList args = app.arguments();
    if (args.size() > 1 && args[1] == QLatin1String("--concurrency"))
        return concurrency(args.size() > 2 ? args[2].toInt() : 8, args.size() > 3 ? args[3].toInt() : 100);
    if (args.size() > 2 && args[1] == QLatin1String("--save20"))
        return save20(args[2], args.size() > 3 ? args[3].toInt() : 200);
    std::fprintf(stderr, "usage: bench_facturas --concurrency [STATIONS] [VOUCHERS] | --save20 DRIVER [N]\n");
    return 2;
}
