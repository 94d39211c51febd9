#pragma once

#include <QFile>
#include <QString>

// The round trips benchmarks/rtproxy has counted so far (its statistics file, named by
// ZAT_BENCH_PROXY_STATS), or -1 when no proxy counts.
inline long proxyRoundTrips()
{
    const QString path = qEnvironmentVariable("ZAT_BENCH_PROXY_STATS");
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 1).trimmed().toLong();
}
