// What a person waits for in the PJF browser, through the real window in a main-window frame:
// from the window's opening (with the last order by number, then by name) and from a "contains"
// search run (rare and common values, in both orders) to the first paint of the list holding
// rows, and to the end of the whole load, with the process's peak memory. Run it with
// benchmarks/run_pjfopen.sh, which makes the data and prints the table.
#include "BenchConnections.h"
#include "core/Globals.h"
#include "core/ProgramPaths.h"
#include "core/WindowRegistry.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "forms/FormTools.h"
#include "pjfui/PjfBrowserData.h"
#include "pjfui/frmPjf.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

double benchStatusKb(const char* key);
void benchResetPeak();

namespace {

// The time of the first paint of a browser's list with rows in it, from a timer started by the
// caller.
class FirstRowsPaint : public QObject {
public:
    QElapsedTimer timer;
    double firstMs = -1;  // the list painted with rows
    double windowMs = -1; // anything of the browser painted
    void start()
    {
        firstMs = windowMs = -1;
        timer.start();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (firstMs < 0 && event->type() == QEvent::Paint)
            for (QObject* o = watched; o; o = o->parent())
                if (auto* f = qobject_cast<zat::pjf::frmPjf*>(o)) {
                    const double now = double(timer.nsecsElapsed()) / 1e6;
                    if (windowMs < 0)
                        windowMs = now;
                    if (f->grdData && watched == f->grdData->viewport() && f->grdData->rows() > 0)
                        firstMs = now;
                    break;
                }
        return false;
    }
};

struct Figure {
    std::vector<double> window, first, full;
    int rows = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void print(const char* what, const Figure& f)
{
    std::printf("%-44s rows %8d   window drawn %7.1f ms   first rows drawn %7.1f ms   whole list %8.1f ms\n", what,
                f.rows, median(f.window), median(f.first), median(f.full));
    std::fflush(stdout);
}

zat::pjf::frmPjf* openBrowser(QMdiArea& area, FirstRowsPaint& paint, Figure& fig)
{
    paint.start();
    if (!zat::openWindow(QStringLiteral("frmPjf"),
                         {{"tipoRelacion", 0}, {"aplicaConsultas", 0}, {"nombreInterno", "PJF_Full"}}))
        qFatal("the browser did not open");
    fig.full.push_back(double(paint.timer.nsecsElapsed()) / 1e6);
    fig.first.push_back(paint.firstMs);
    fig.window.push_back(paint.windowMs);
    auto* f = qobject_cast<zat::pjf::frmPjf*>(area.subWindowList().value(0)->widget());
    fig.rows = f->grdData->dataRowCount();
    return f;
}

void closeAll(QMdiArea& area)
{
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir settings, program;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // A program folder with the browser's language file.
    QDir(program.path()).mkpath(QStringLiteral("lang"));
    QFile::copy(qEnvironmentVariable("ZAT_BENCH_SOURCE_DIR") + QStringLiteral("/resources/lang/frmPjf.lng"),
                program.filePath(QStringLiteral("lang/frmPjf.lng")));
    {
        QFile ini(program.filePath(QStringLiteral("zat.ini")));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[Lenguaje-0]\r\nfrmPjf=lang\\frmPjf.lng\r\n") < 0)
            qFatal("cannot write the program folder");
    }
    zat::setProgramDir(program.path());
    zat::setProgramName(QStringLiteral("zat"));
    benchOpenProgramConnections();
    zat::LoginInfo.IdPjf = 1;

    QMdiArea area;
    area.resize(1280, 900);
    area.show();
    zat::setMdiArea(&area);
    zat::pjf::registerFrmPjf();
    FirstRowsPaint paint;
    app.installEventFilter(&paint);
    const zat::pjf::CriterioBusqueda todos{QStringLiteral("Todos"), {}, {}};

    const std::pair<const char*, const char*> orders[] = {{"number", "NRO_CLIENTE"}, {"name", "NOMBRE_CLIENTE"}};
    double peakMb = 0;
    for (const auto& [label, campo] : orders) {
        Figure fig;
        for (int i = 0; i < runs; ++i) {
            zat::pjf::GuardarUltimaBusqueda(QStringLiteral("PJF_Full"), todos, QString::fromLatin1(campo));
            benchResetPeak();
            openBrowser(area, paint, fig);
            peakMb = std::max(peakMb, benchStatusKb("VmHWM:") / 1024.0);
            closeAll(area);
        }
        print(qPrintable(QStringLiteral("open, last order by %1").arg(QLatin1String(label))), fig);
    }
    std::printf("peak memory of an opening %.1f MB\n", peakMb);

    // Searches typed in the open window, Enter pressed.
    const QString rare = qEnvironmentVariable("ZAT_BENCH_RARE", QStringLiteral("LABORATORIO ANAL"));
    const QString common = qEnvironmentVariable("ZAT_BENCH_COMMON", QStringLiteral("GONZ"));
    for (const auto& [label, campo] : orders) {
        zat::pjf::GuardarUltimaBusqueda(QStringLiteral("PJF_Full"), todos, QString::fromLatin1(campo));
        Figure ignored;
        zat::pjf::frmPjf* f = openBrowser(area, paint, ignored);
        for (const auto& [kind, value] : {std::pair{"rare", rare}, std::pair{"common", common}}) {
            Figure fig;
            for (int i = 0; i < runs; ++i) {
                f->cmbBusquedaCriterio->setCurrentIndex(f->cmbBusquedaCriterio->findText(QStringLiteral("Contenga")));
                f->cmbBusquedaCols->setCurrentIndex(f->cmbBusquedaCols->findData(1));
                f->txtDatoBusqueda->setText(value);
                paint.start();
                f->EjecutarConsulta();
                fig.full.push_back(double(paint.timer.nsecsElapsed()) / 1e6);
                fig.first.push_back(paint.firstMs);
                fig.window.push_back(0);
                fig.rows = f->grdData->dataRowCount();
            }
            print(
                qPrintable(
                    QStringLiteral("contains %1 \"%2\", by %3").arg(QLatin1String(kind), value, QLatin1String(label))),
                fig);
        }
        closeAll(area);
    }
    zat::setMdiArea(nullptr);
    zat::CloseConnections();
    return 0;
}
