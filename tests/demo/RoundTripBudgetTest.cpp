// Round trips of the main actions of the program as it ships, counted at the socket: the
// demo's program folder names a proxy in front of the server (benchmarks/rtproxy), which counts
// every exchange that the program starts after an answer. Counts, not times, so they hold on
// any machine; a fault that adds a read to an action fails its budget.
#include "../core/CoreFixtures.h"
#include "TestDatabase.h"

#include "DemoSteps.h"
#include "Keys.h"
#include "admin/frmABMs.h"
#include "billing/frmFactura.h"
#include "billing/frmMovimientos.h"
#include "core/Globals.h"
#include "core/ProgramPaths.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "core/WindowRegistry.h"
#include "dataaccess/StatementPipeline.h"
#include "forms/FormTools.h"
#include "pjfui/frmIngresoPJF.h"
#include "pjfui/frmPjf.h"
#include "security/frmPass.h"
#include "shell/MDIForm1.h"
#include "startup/Startup.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"
#include "zat/ProgramStart.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>

using namespace zat;
using zat::ui::PromptAnswer;

namespace {

// The proxy in front of the test server's socket. It adds no delay, unless the slow-link
// benchmark (benchmarks/run_slowlink.sh) asks for one in ZAT_BENCH_DELAY_MS.
class CountingProxy {
public:
    bool start(const QString& socket, const QString& folder)
    {
        m_stats = folder + QStringLiteral("/trips");
        const QString portFile = folder + QStringLiteral("/port");
        const QString delay = qEnvironmentVariable("ZAT_BENCH_DELAY_MS", QStringLiteral("0"));
        m_process.start(QStringLiteral(ZAT_RTPROXY),
                        {QStringLiteral("--delay-ms"), delay, QStringLiteral("--target"), socket,
                         QStringLiteral("--port-file"), portFile, QStringLiteral("--stats-file"), m_stats,
                         QStringLiteral("--lifetime"), QStringLiteral("600")});
        if (!m_process.waitForStarted())
            return false;
        for (int i = 0; i < 200 && !QFile::exists(portFile); ++i)
            QThread::msleep(10);
        QFile f(portFile);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        m_port = f.readAll().trimmed().toInt();
        return m_port > 0;
    }
    ~CountingProxy()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }
    int port() const { return m_port; }
    // The proxy rewrites its count as each round trip starts; the program waits for every
    // answer it reads, so the count is complete when an action returns.
    long trips() const
    {
        QFile f(m_stats);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 1).trimmed().toLong();
    }

private:
    QProcess m_process;
    QString m_stats;
    int m_port = 0;
};

class RoundTrips : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(locale.ok());
        db = test::TestDatabase::create();
        ASSERT_TRUE(db);
        const auto& s = test::server();
        ASSERT_TRUE(proxy.start(QStringLiteral("%1/.s.PGSQL.%2").arg(s.socketDir).arg(s.port), work.path()));
        const QString dir = work.filePath("program");
        ASSERT_TRUE(
            test::writeDemoProgramFolder(dir, QStringLiteral("127.0.0.1:%1/%2").arg(proxy.port()).arg(db->name())));
        oldDir = programDir();
        setProgramDir(dir);
        setProgramName(QStringLiteral("zat"));
        qputenv("ZAT_INSTANCE_LOCK", work.filePath("zat.lock").toLocal8Bit());
        SaveUserSetting("zat", "LAST_USR", "");

        // The slow-link benchmark runs the actions once with reads left to the driver.
        belvar::setOneTripReads(qEnvironmentVariable("ZAT_BENCH_ONE_TRIP_READS") != QLatin1String("0"));
        program::registerProgramWindows();
        // Enter in the password box to the main window, as the person waits for it.
        long beforeEnter = -1;
        prompts->queueModal([&](QDialog* d) {
            auto* w = qobject_cast<security::frmPass*>(d);
            EXPECT_TRUE(w);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            test::type(w->txtName, QStringLiteral("admin"));
            test::enter(w->txtName);
            test::type(w->txtPass, QStringLiteral("admin2024"));
            beforeEnter = proxy.trips();
            signInClock.start();
            test::enter(w->txtPass);
            w->hide();
            return w->result();
        });
        const StartResult r = Main();
        ASSERT_TRUE(r.running) << prompts->texts().join('|').toStdString();
        main = mainWindow();
        ASSERT_NE(main, nullptr);
        main->setEndProgram([](int) {});
        main->show();
        QApplication::processEvents();
        signInTrips = proxy.trips() - beforeEnter;
        signInMs = double(signInClock.nsecsElapsed()) / 1e6;
        ASSERT_GE(beforeEnter, 0);
        ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    }

    void TearDown() override
    {
        belvar::setOneTripReads(true);
        delete mainWindow();
        CloseConnections();
        releaseInstanceLock();
        setSignInHandOff({});
        setMainWindowHandOff({});
        setProgramDir(oldDir);
        qunsetenv("ZAT_INSTANCE_LOCK");
    }

    template <typename W>
    W* window() const
    {
        for (QMdiSubWindow* sub : mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        return nullptr;
    }

    // The round trips of an action, and its wall time up to what it draws; `what` names it
    // in the run's output.
    template <typename F>
    long counted(const char* what, F&& action)
    {
        const long before = proxy.trips();
        QElapsedTimer t;
        t.start();
        action();
        QApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const long n = proxy.trips() - before;
        report(what, n, ms);
        return n;
    }
    static void report(const char* what, long trips, double ms)
    {
        std::printf("round trips  %-38s %3ld   %8.1f ms\n", what, trips, ms);
        std::fflush(stdout);
    }

    // The browser open, its first rows drawn.
    pjf::frmPjf* openBrowser(long& trips)
    {
        pjf::frmPjf* f = nullptr;
        trips = counted("open the PJF browser", [&] {
            main->AbrirForm(61);
            f = window<pjf::frmPjf>();
            QElapsedTimer t;
            t.start();
            while (f && f->findChild<ui::Grid*>(QStringLiteral("grdData"))->dataRowCount() == 0 && t.elapsed() < 10000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        });
        return f;
    }

    test::ScopedLocale locale{test::kProgramLocale};
    QTemporaryDir work;
    CountingProxy proxy;
    std::unique_ptr<test::TestDatabase> db;
    ui::ScopedScriptedPrompts prompts;
    QString oldDir;
    MDIForm1* main = nullptr;
    long signInTrips = -1;
    QElapsedTimer signInClock;
    double signInMs = 0;
};

} // namespace

TEST_F(RoundTrips, SignInAndEveryWindowOpenKeepTheirBudgets)
{
    report("Enter at sign-in to the main window", signInTrips, signInMs);
    EXPECT_LE(signInTrips, 4);
    EXPECT_GT(signInTrips, 0); // the proxy does count this program's traffic

    long browser = -1;
    ASSERT_NE(openBrowser(browser), nullptr) << prompts->texts().join('|').toStdString();
    EXPECT_LE(browser, 4); // to reach: 3

    // `budget` is the count to reach; `reached` what the program needs now, a ceiling that
    // holds the gains made so far where the two still differ.
    const struct {
        qint16 id;
        const char* window;
        const char* what;
        long budget, reached;
    } windows[] = {{20, "zat::admin::frmMensajeria", "open the mail window", 8, 8},
                   {40, "zat::admin::frmAuditoria", "open the audit window", 8, 8},
                   {64, "zat::admin::frmManagerSeguridad", "open the security manager", 8, 10},
                   {100, "zat::billing::frmFactura", "open the voucher window", 8, 8},
                   {110, "zat::billing::frmMovimientos", "open the movements window", 8, 8},
                   {160, "zat::reports::frmReportes", "open the report runner", 8, 8},
                   {170, "zat::admin::frmConsultas", "open the saved queries", 8, 8}};
    for (const auto& w : windows) {
        const auto shown = [&] {
            for (QMdiSubWindow* sub : mdiArea()->subWindowList())
                if (sub->widget() && sub->widget()->inherits(w.window))
                    return true;
            return false;
        };
        // Some windows open from the event loop: the count ends when the window is there.
        const long n = counted(w.what, [&] {
            main->AbrirForm(w.id);
            QElapsedTimer t;
            t.start();
            while (!shown() && t.elapsed() < 10000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        });
        EXPECT_TRUE(shown()) << w.what << ": " << prompts->texts().join('|').toStdString();
        EXPECT_LE(n, std::max(w.budget, w.reached)) << w.what;
    }
    // The table editor opens modally.
    bool shown = false;
    long table = -1;
    const long before = proxy.trips();
    QElapsedTimer clock;
    double ms = 0;
    clock.start();
    prompts->queueModal([&](QDialog* d) {
        d->show();
        QApplication::processEvents();
        ms = double(clock.nsecsElapsed()) / 1e6;
        table = proxy.trips() - before;
        shown = qobject_cast<admin::frmABMs*>(d) != nullptr;
        d->hide();
        return int(QDialog::Rejected);
    });
    main->AbrirForm(140);
    report("open the article table", table, ms);
    EXPECT_TRUE(shown);
    EXPECT_LE(table, 8);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(RoundTrips, ModifyingAPjfOpensAndSavesWithinItsBudget)
{
    long browser = -1;
    pjf::frmPjf* f = openBrowser(browser);
    ASSERT_NE(f, nullptr);
    auto* grid = f->findChild<ui::Grid*>(QStringLiteral("grdData"));
    // A PJF that the form saves as it is: one with an activity.
    QSqlQuery q(db->direct());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT min(id_pjf) FROM actividades_pjf")) && q.next());
    const QString id = q.value(0).toString();
    int row = -1;
    for (int r = 0; r < grid->rows() && row < 0; ++r)
        if (grid->cellText(r, 0) == id)
            row = r;
    ASSERT_GE(row, 0) << id.toStdString();
    // Its lists travel together: held to what that needs.
    EXPECT_LE(counted("select a PJF in the browser", [&] { grid->selectRow(row); }), 7);

    long open = -1, save = -1;
    const long before = proxy.trips();
    QString savedName;
    QElapsedTimer clock;
    double ms = 0;
    clock.start();
    prompts->queueModal([&](QDialog* d) {
        auto* form = qobject_cast<pjf::frmIngresoPJF*>(d);
        EXPECT_TRUE(form);
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        QApplication::processEvents();
        open = proxy.trips() - before;
        ms = double(clock.nsecsElapsed()) / 1e6;
        auto* name = form->findChild<QLineEdit*>(QStringLiteral("txtId_1"));
        name->setFocus();
        test::type(name, QStringLiteral(" II"));
        savedName = name->text().trimmed();
        save = counted("PJF save", [&] {
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdGrabar")), Qt::LeftButton);
        });
        form->hide();
        return form->result();
    });
    f->ItemClick(QStringLiteral("itemEBar_Modif"));
    report("open a PJF for modification", open, ms);
    EXPECT_LE(open, 12);
    EXPECT_GT(open, 0);
    EXPECT_LE(save, 2);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    // The save reached the server: what the person typed is stored.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = %1").arg(id)) && q.next());
    EXPECT_EQ(q.value(0).toString(), savedName);
}

TEST_F(RoundTrips, AVoucherAndAMovementSaveWithinTheirBudgets)
{
    main->AbrirForm(100);
    auto* w = window<billing::frmFactura>();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(test::enterVoucher(w, QStringLiteral("Molinos Aguirre S.A."), QStringLiteral("2")));
    const long grabar =
        counted("voucher Grabar with its reload", [&] { QTest::mouseClick(w->cmdGrabar, Qt::LeftButton); });
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_LE(grabar, 9); // to reach: 8
    const qint32 id = w->documento().cabecera().idFactura;
    ASSERT_GT(id, 0);
    EXPECT_EQ(w->filaDeFactura(id), 0); // reloaded: the new voucher heads the list
    QSqlQuery q(db->direct());
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT total_general::text FROM facturas_cabecera WHERE id_factura = %1").arg(id))
        && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("20570.00")); // 2 × 8500 + 21 %

    main->AbrirForm(110);
    auto* m = window<billing::frmMovimientos>();
    ASSERT_NE(m, nullptr);
    const int listed = int(m->lista().size());
    ASSERT_NO_FATAL_FAILURE(test::enterExpense(m, QStringLiteral("121"), QStringLiteral("100"), QStringLiteral("21")));
    const long movement = counted("movement save", [&] { QTest::mouseClick(m->cmdGrabar, Qt::LeftButton); });
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_LE(movement, 5); // to reach: 4
    EXPECT_EQ(int(m->lista().size()), listed + 1);
    const qint32 mid = m->documento().actual().idMovimiento;
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT importe_total::text FROM movimientos WHERE id_movimiento = %1").arg(mid))
                && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("121.00"));
}
