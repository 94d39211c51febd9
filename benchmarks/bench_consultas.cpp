// Assembling a saved query: a stored text of the column's full 4000 characters (literals,
// sub-selects, comments) with ten filled filters, against a short text with two.
// Run: build/bin/bench_consultas
#include "admin/basConsultas.h"

#include <benchmark/benchmark.h>

namespace {

using zat::admin::FiltroConsulta;

QList<FiltroConsulta> filtros(int n)
{
    QList<FiltroConsulta> out;
    for (int i = 0; i < n; ++i) {
        FiltroConsulta f;
        f.campoTabla = QStringLiteral("t.c%1").arg(i);
        f.dataType = 1 + i % 3;
        f.comparador = i % 3 == 1 ? QStringLiteral("like") : QStringLiteral(">=");
        f.valor = i % 3 == 2 ? QStringLiteral("31/12/2005") : QStringLiteral("valor %1").arg(i);
        out << f;
    }
    return out;
}

QString longQuery()
{
    QString q = QStringLiteral("SELECT t.a, t.b, (SELECT max(x) FROM u WHERE u.id = t.id) m");
    int i = 0;
    while (q.size() < 3900)
        q += QStringLiteral(", decode(t.e%1, 1, 'uno; order by', 2, 'dos') /* c%1 */ d%1").arg(i++);
    return q + QStringLiteral(" FROM t WHERE t.a > 0 GROUP BY t.a, t.b ORDER BY 1");
}

void BM_AssembleLong(benchmark::State& state)
{
    const QString q = longQuery();
    const auto f = filtros(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(zat::admin::ArmarConsulta(q, f));
    state.counters["chars"] = double(q.size());
}

void BM_AssembleShort(benchmark::State& state)
{
    const QString q = QStringLiteral("SELECT A, B FROM T ORDER BY A");
    const auto f = filtros(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(zat::admin::ArmarConsulta(q, f));
}

} // namespace

BENCHMARK(BM_AssembleLong);
BENCHMARK(BM_AssembleShort);
BENCHMARK_MAIN();
