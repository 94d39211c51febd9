// The voucher window's open as a person waits for it: from the action to the window drawn,
// with the resident memory it adds, on the database of ZAT_BENCH_SERVER. One open per process,
// so each figure is that of a fresh program. With the type-ahead boxes it also times the
// search of a typed name's beginning. Behind benchmarks/rtproxy it counts the open's round trips.
//   bench_facturaopen          prints "open_ms=… rss_kb=… trips=… [search_ms=… rows=…]"
#include "ProxyRoundTrips.h"
#include "billing/frmFactura.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#if __has_include("billing/ClienteCombo.h")
#include "billing/ClienteCombo.h"
#define ZAT_BENCH_TYPEAHEAD 1
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {

QString connectionString(const QString& driver)
{
    return QStringLiteral("UID=%1;PWD=%2;DRIVER={%3};SERVER=%4;")
        .arg(qEnvironmentVariable("ZAT_BENCH_USER"), qEnvironmentVariable("ZAT_BENCH_PASSWORD"), driver,
             qEnvironmentVariable("ZAT_BENCH_SERVER"));
}

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    belvar::ensurePrivateOdbcConfig();
    if (!zat::SharedConnection().OpenConnection(connectionString(QStringLiteral("PostgreSQL")))
        || !belvar::openDatabase(QStringLiteral("MainConnection"), connectionString(QStringLiteral("PostgreSQL")),
                                 10)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(zat::SharedConnection().error()));
        return 1;
    }
    zat::LoginInfo.CompanyId = 22;
    zat::LoginInfo.IdPjf = 1;
    zat::LoginInfo.UserName = QStringLiteral("admin");
    // The program's own start-up has drawn windows before: one is drawn first so the fonts and
    // styles are not counted against the voucher window.
    {
        QWidget warm;
        warm.resize(200, 100);
        warm.show();
        warm.repaint();
        QCoreApplication::processEvents();
    }
    const long before = rssKb();
    const long tripsBefore = proxyRoundTrips();
    QElapsedTimer t;
    t.start();
    auto* w = new zat::billing::frmFactura;
    if (!w->Load()) {
        std::fprintf(stderr, "the window did not load\n");
        return 1;
    }
    w->resize(1280, 740);
    w->show();
    w->repaint();
    QCoreApplication::processEvents();
    const double openMs = double(t.nsecsElapsed()) / 1e6;
    const long grown = rssKb() - before;
    const long trips = tripsBefore < 0 ? -1 : proxyRoundTrips() - tripsBefore;
    std::printf("open_ms=%.1f rss_kb=%ld trips=%ld", openMs, grown, trips);
#ifdef ZAT_BENCH_TYPEAHEAD
    const QString prefix = qEnvironmentVariable("ZAT_BENCH_PREFIX", QStringLiteral("MOL"));
    w->cmdNuevo_Click();
    t.restart();
    w->cmbCliente->buscar(prefix);
    std::printf(" search_ms=%.1f rows=%d", double(t.nsecsElapsed()) / 1e6, w->cmbCliente->count());
#endif
    std::printf("\n");
    delete w;
    return 0;
}
