#include "../reportengine/ReportTestUtil.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "dataaccess/ClsConnection.h"
#include "forms/FormTools.h"
#include "reportengine/Output.h"
#include "reportengine/ReportViewer.h"
#include "reports/ReportAudit.h"
#include "reports/ReportWindows.h"
#include "reports/frmPrintPreview.h"
#include "reports/frmReport.h"
#include "reports/frmReportes.h"
#include "reports/frmReportesVisibles.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using zat::reports::frmReportes;
using zat::test::ProgramFolder;

namespace {

// A report without data whose parameters are the given (name, type) pairs.
void writeReport(const QString& path, const QList<QPair<QString, QString>>& parameters)
{
    QByteArray xml = "<report version=\"1\" name=\"t\"><parameters>";
    for (const auto& [name, type] : parameters)
        xml += "<parameter name=\"" + name.toUtf8() + "\" type=\"" + type.toUtf8() + "\"/>";
    xml += "</parameters><section kind=\"detail\" height=\"6\"><text width=\"40\" height=\"5\">Prueba</text>";
    for (const auto& p : parameters)
        xml += "<parameter ref=\"" + p.first.toUtf8() + "\" x=\"50\" width=\"40\" height=\"5\"/>";
    xml += "</section></report>";
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
}

struct AuditLog {
    QStringList subjects;
    AuditLog()
    {
        zat::reports::setAuditSender([this](int type, int importance, const QString& subject, const QString& body) {
            EXPECT_EQ(type, 2);
            EXPECT_EQ(importance, 2);
            EXPECT_TRUE(body.isEmpty());
            subjects << subject;
            return true;
        });
    }
    ~AuditLog() { zat::reports::setAuditSender({}); }
};

int rowOf(const zat::ui::Grid& g, const QString& text)
{
    for (int r = 1; r < g.rows(); ++r)
        if (g.cellText(r, 0) == text)
            return r;
    return -1;
}

QStringList column(const zat::ui::Grid& g, int col)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        out << g.cellText(r, col);
    return out;
}

void tick(zat::ui::Grid& g, const QString& display)
{
    const int r = rowOf(g, display);
    ASSERT_GT(r, 0) << display.toStdString();
    g.setCellText(r, 2, QStringLiteral("1"));
}

void setValue(zat::ui::Grid& g, const QString& parameter, const QString& value)
{
    const int r = rowOf(g, parameter);
    ASSERT_GT(r, 0) << parameter.toStdString();
    g.setCellText(r, 1, value);
}

QString documentText(const zat::report::ReportViewer& v)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("v.pdf"));
    QString error;
    if (!v.document() || !zat::report::writePdf(*v.document(), pdf, &error))
        return {};
    return zat::test::squeezed(zat::test::pdfText(pdf));
}

int scalarInt(zat::test::TestDatabase& db, const char* sql)
{
    QSqlQuery q(db.direct());
    return q.exec(QString::fromUtf8(sql)) && q.next() ? q.value(0).toInt() : -1;
}

class Runner : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = zat::test::TestDatabase::create();
        program = std::make_unique<ProgramFolder>(db->serverSpec(), zat::test::server().appUser,
                                                  zat::test::server().appPassword);
        writeReport(program->path(QStringLiteral("reports/Pruebas/b.rpt")),
                    {{QStringLiteral("relacion"), QStringLiteral("number")}});
        writeReport(
            program->path(QStringLiteral("reports/Pruebas/A.rpt")),
            {{QStringLiteral("Texto"), QStringLiteral("string")}, {QStringLiteral("Fecha"), QStringLiteral("date")}});
        writeReport(program->path(QStringLiteral("reports/Pruebas/c.rpt")),
                    {{QStringLiteral("TEXTO"), QStringLiteral("string")}});
        QDir().mkpath(program->path(QStringLiteral("reports/Vacia")));
        QFile txt(program->path(QStringLiteral("reports/Notas/leame.txt")));
        QDir().mkpath(program->path(QStringLiteral("reports/Notas")));
        ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    }

    std::unique_ptr<frmReportes> open()
    {
        auto w = std::make_unique<frmReportes>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }

    zat::ui::ScopedScriptedPrompts prompts;
    AuditLog audit;
    std::unique_ptr<zat::test::TestDatabase> db;
    std::unique_ptr<ProgramFolder> program;
};

} // namespace

TEST_F(Runner, ListsAreTheFoldersWithReportsAndFilesSortIgnoringCase)
{
    auto w = open();
    QStringList lists = column(*w->grdLista(), 0);
    lists.sort();
    EXPECT_EQ(lists, (QStringList{QStringLiteral("Listados"), QStringLiteral("Pruebas")}));
    EXPECT_FALSE(w->grdParametros()->isVisibleTo(w.get()));

    w->grdLista_Click(rowOf(*w->grdLista(), QStringLiteral("Pruebas")));
    EXPECT_EQ(column(*w->grdReportes(), 0),
              (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(column(*w->grdReportes(), 1),
              (QStringList{QStringLiteral("A.rpt"), QStringLiteral("b.rpt"), QStringLiteral("c.rpt")}));
    EXPECT_EQ(column(*w->grdReportes(), 2), QStringList(3, QStringLiteral("0")));
}

TEST_F(Runner, TickedReportsShareOneRowPerParameterName)
{
    auto w = open();
    w->grdLista_Click(rowOf(*w->grdLista(), QStringLiteral("Pruebas")));
    tick(*w->grdReportes(), QStringLiteral("A"));
    tick(*w->grdReportes(), QStringLiteral("c"));
    // "TEXTO" of c is the "Texto" of A.
    EXPECT_EQ(column(*w->grdParametros(), 0), (QStringList{QStringLiteral("Texto"), QStringLiteral("Fecha")}));
    EXPECT_TRUE(w->grdParametros()->isVisibleTo(w.get()));
    w->grdReportes()->setCellText(rowOf(*w->grdReportes(), QStringLiteral("A")), 2, QStringLiteral("0"));
    EXPECT_EQ(column(*w->grdParametros(), 0), (QStringList{QStringLiteral("TEXTO")}));

    w->grdLista_Click(rowOf(*w->grdLista(), QStringLiteral("Listados")));
    EXPECT_FALSE(w->grdParametros()->isVisibleTo(w.get()));
    tick(*w->grdReportes(), QStringLiteral("PJF por relacion"));
    tick(*w->grdReportes(), QStringLiteral("Altas de PJF"));
    EXPECT_EQ(column(*w->grdParametros(), 0),
              (QStringList{QStringLiteral("Relacion"), QStringLiteral("Año"), QStringLiteral("Nombre")}));
}

TEST_F(Runner, ProducesEachTickedReportInItsTabWithTheSharedValues)
{
    auto w = open();
    w->grdLista_Click(rowOf(*w->grdLista(), QStringLiteral("Listados")));
    tick(*w->grdReportes(), QStringLiteral("PJF por relacion"));
    tick(*w->grdReportes(), QStringLiteral("Altas de PJF"));
    setValue(*w->grdParametros(), QStringLiteral("Relacion"), QStringLiteral(" 2 "));
    setValue(*w->grdParametros(), QStringLiteral("Año"), QStringLiteral("2015"));
    setValue(*w->grdParametros(), QStringLiteral("Nombre"), QStringLiteral("s"));
    w->cmdEjecutar_Click();
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();

    auto* v = w->visibles();
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->windowTitle().startsWith(QStringLiteral("Reportes: ")));
    ASSERT_EQ(v->tabCount(), 2);
    EXPECT_EQ(v->TabCtrl()->tabText(0), QStringLiteral("Altas de PJF")); // the report's name, not its file's
    EXPECT_EQ(v->TabCtrl()->tabText(1), QStringLiteral("PJF por relacion"));
    EXPECT_FALSE(w->lblEspere()->isVisible());
    const QString base = program->path(QStringLiteral("reports/Listados/"));
    EXPECT_EQ(audit.subjects,
              (QStringList{QStringLiteral("Se generó el reporte ") + base + QStringLiteral("Altas de PJF.rpt"),
                           QStringLiteral("Se generó el reporte ") + base + QStringLiteral("PJF por relacion.rpt")}));
    // Both got the shared "Relacion"; each its own others.
    for (int slot : {0, 1})
        EXPECT_EQ(zat::report::toText(w->reportInSlot(slot)->findParameter(QStringLiteral("relacion"))->currentValue()),
                  QStringLiteral("2"));
    const QString altas = documentText(*v->RepViewer(0));
    EXPECT_TRUE(altas.contains(QStringLiteral("Altas de PJF por año"))) << altas.left(200).toStdString();
    EXPECT_TRUE(altas.contains(QStringLiteral("Altas del año:")));
    // The demo's clients: the formula, the parameter, the data and the page numbers.
    const QString lista = documentText(*v->RepViewer(1));
    EXPECT_TRUE(lista.contains(QStringLiteral("PJF de tipo Cliente Nombre contiene: s")))
        << lista.left(300).toStdString();
    EXPECT_TRUE(lista.contains(QStringLiteral("105 Agropecuaria Benítez S.A. 011-4831495")));
    EXPECT_TRUE(lista.contains(QStringLiteral("Cantidad:")));
    EXPECT_TRUE(lista.contains(QStringLiteral("Página 1 de")));

    // The first tab's viewer is in front at its place; a tab change brings the other.
    v->resize(900, 700);
    EXPECT_TRUE(v->RepViewer(0)->isVisible());
    EXPECT_FALSE(v->RepViewer(1)->isVisible());
    EXPECT_EQ(v->RepViewer(0)->geometry(), QRect(0, 500 / 15, 900 - 200 / 15, 700 - 1000 / 15));
    v->TabCtrl()->setCurrentIndex(1);
    EXPECT_FALSE(v->RepViewer(0)->isVisible());
    EXPECT_TRUE(v->RepViewer(1)->isVisible());
}

TEST_F(Runner, ARelationTypeIsChosenByNameAndKeepsItsNumber)
{
    zat::CloseConnections();
    ASSERT_TRUE(zat::SharedConnection().OpenConnection(db->connectionString(QStringLiteral("PostgreSQL"))))
        << zat::SharedConnection().error().toStdString();
    auto w = open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->grdLista_Click(rowOf(*w->grdLista(), QStringLiteral("Listados")));
    tick(*w->grdReportes(), QStringLiteral("PJF por relacion"));
    zat::ui::Grid* g = w->grdParametros();
    const int row = rowOf(*g, QStringLiteral("Relacion"));
    ASSERT_GT(row, 0);
    const QModelIndex cell = g->gridModel()->index(g->toModelRow(row), 1);
    g->setCurrentIndex(cell);
    g->edit(cell);
    auto* combo = g->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    const int client = combo->findText(QStringLiteral("2 - Cliente"));
    ASSERT_GE(client, 0) << combo->itemText(0).toStdString();
    EXPECT_EQ(combo->count(), scalarInt(*db, "SELECT count(*) FROM tipo_relacion"));
    combo->setCurrentIndex(client);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g->cellText(row, 1), QStringLiteral("2"));
    // The other parameters are still typed.
    const QModelIndex name = g->gridModel()->index(g->toModelRow(rowOf(*g, QStringLiteral("Nombre"))), 1);
    g->edit(name);
    QApplication::processEvents();
    EXPECT_NE(g->viewport()->findChild<QLineEdit*>(), nullptr);
    zat::CloseConnections();
}

TEST_F(Runner, BlankValuesNoReportsAndThirteenReportsStopTheRun)
{
    auto w = open();
    w->grdLista_Click(rowOf(*w->grdLista(), QStringLiteral("Listados")));
    w->cmdEjecutar_Click();
    ASSERT_TRUE(prompts->last());
    EXPECT_EQ(prompts->last()->text, QStringLiteral("No eligio ningun reporte"));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Error"));
    EXPECT_FALSE(w->visibles()->isVisible()); // no empty results window behind the message

    tick(*w->grdReportes(), QStringLiteral("PJF por relacion"));
    setValue(*w->grdParametros(), QStringLiteral("Relacion"), QStringLiteral("2"));
    setValue(*w->grdParametros(), QStringLiteral("Nombre"), QStringLiteral("   "));
    w->cmdEjecutar_Click();
    EXPECT_EQ(prompts->last()->text, QStringLiteral("No ingreso el parametro Nombre"));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Error"));
    EXPECT_FALSE(w->visibles()->isVisible());
    EXPECT_EQ(w->slotCount(), 0);
    EXPECT_TRUE(audit.subjects.isEmpty());

    // Thirteen ticked reports: the warning and nothing produced; twelve are all produced.
    for (int i = 1; i <= 13; ++i)
        writeReport(program->path(QStringLiteral("reports/Muchos/r%1.rpt").arg(i, 2, 10, QLatin1Char('0'))), {});
    auto many = open();
    many->grdLista_Click(rowOf(*many->grdLista(), QStringLiteral("Muchos")));
    for (int r = 1; r < many->grdReportes()->rows(); ++r)
        many->grdReportes()->setCellText(r, 2, QStringLiteral("1"));
    prompts->clear();
    many->cmdEjecutar_Click();
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("No se pueden mostrar mas de 12 reportes.")});
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Error"));
    EXPECT_EQ(many->slotCount(), 0);
    EXPECT_EQ(many->visibles()->tabCount(), 0);
    EXPECT_TRUE(audit.subjects.isEmpty());

    many->grdReportes()->setCellText(13, 2, QStringLiteral("0"));
    prompts->clear();
    many->cmdEjecutar_Click();
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(many->visibles()->tabCount(), 12);
    EXPECT_EQ(audit.subjects.size(), 12);
    EXPECT_EQ(many->visibles()->RepViewer(11)->pageCount(), 1);
}

TEST_F(Runner, ParameterConversionErrorsDoNotStopTheRunButAFailedLogonDoes)
{
    auto w = open();
    w->grdLista_Click(rowOf(*w->grdLista(), QStringLiteral("Pruebas")));
    tick(*w->grdReportes(), QStringLiteral("b"));
    tick(*w->grdReportes(), QStringLiteral("A"));
    setValue(*w->grdParametros(), QStringLiteral("Texto"), QStringLiteral("Hola"));
    setValue(*w->grdParametros(), QStringLiteral("Fecha"), QStringLiteral("01/02/2024"));
    setValue(*w->grdParametros(), QStringLiteral("relacion"), QStringLiteral("dos"));
    w->cmdEjecutar_Click();
    ASSERT_EQ(prompts->shown().size(), 1u) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Reportes SetParameterValue relacion=dos"));
    EXPECT_TRUE(prompts->last()->text.startsWith(QStringLiteral("SetParameterValue: ")));
    EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);
    ASSERT_EQ(w->visibles()->tabCount(), 2);
    EXPECT_EQ(w->visibles()->RepViewer(1)->pageCount(), 1); // b shown without its value
    // The date parameter is cleared and gets no value; the text one does.
    EXPECT_FALSE(w->reportInSlot(0)->findParameter(QStringLiteral("Fecha"))->hasCurrentValue());
    EXPECT_TRUE(documentText(*w->visibles()->RepViewer(0)).contains(QStringLiteral("Prueba Hola")));

    EXPECT_FALSE(w->SetParameterValue(0, QStringLiteral("Nada"), QStringLiteral("1")));
    EXPECT_EQ(prompts->last()->text, QStringLiteral("SetParameterValue.Nada no econtrado"));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Reportes SetParameterValue"));

    ProgramFolder wrong(db->serverSpec(), zat::test::server().appUser, QStringLiteral("otra-clave"));
    writeReport(wrong.path(QStringLiteral("reports/Pruebas/A.rpt")),
                {{QStringLiteral("Texto"), QStringLiteral("string")}});
    auto w2 = open();
    w2->grdLista_Click(rowOf(*w2->grdLista(), QStringLiteral("Pruebas")));
    tick(*w2->grdReportes(), QStringLiteral("A"));
    setValue(*w2->grdParametros(), QStringLiteral("Texto"), QStringLiteral("x"));
    w2->cmdEjecutar_Click();
    EXPECT_TRUE(prompts->last()->text.startsWith(QStringLiteral("Errores (Cannot log on to ")))
        << prompts->last()->text.toStdString();
    EXPECT_TRUE(prompts->last()->text.endsWith(QStringLiteral(") mostrando reporte")));
    EXPECT_FALSE(prompts->last()->text.contains(QLatin1String("otra-clave")));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Reportes"));
    EXPECT_TRUE(w2->visibles()->TabCtrl()->isVisible());
    EXPECT_FALSE(w2->lblEspere()->isVisible());
}

TEST(ReportWindows, FrmReportHoldsTheControlAndThePreviewShowsAGrid)
{
    zat::reports::frmReport host;
    ASSERT_TRUE(host.control()) << host.loadError().toStdString();
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Reportes"));
    host.show();
    host.resize(700, 500);
    EXPECT_EQ(host.control()->geometry(), QRect(0, 0, 700 - 100 / 15, 500));

    zat::ui::Grid grid(nullptr, zat::ui::GridKind::HeaderRow);
    grid.setColumns({zat::ui::GridColumn{QStringLiteral("a"), QStringLiteral("Código"), 80},
                     zat::ui::GridColumn{QStringLiteral("b"), QStringLiteral("Nombre"), 200}});
    for (int i = 0; i < 150; ++i)
        grid.addRow({QString::number(i), QStringLiteral("Fila número %1").arg(i)});
    QTemporaryDir printed;
    qputenv("ZAT_PDF_PRINTER_DIR", printed.path().toUtf8());
    QPointer<zat::reports::frmPrintPreview> preview = new zat::reports::frmPrintPreview;
    preview->Init(&grid, QStringLiteral("Consulta"));
    EXPECT_TRUE(preview->isVisible());
    EXPECT_GT(preview->pageCount(), 1);
    preview->resize(600, 400);
    EXPECT_EQ(preview->itPP()->geometry().bottom(), 399);
    QString error;
    ASSERT_TRUE(preview->printTo(zat::report::pdfPrinterName(), &error)) << error.toStdString();
    const QStringList files = QDir(printed.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(zat::test::pdfText(QDir(printed.path()).filePath(files[0])).contains(QStringLiteral("Fila número 0")));
    qunsetenv("ZAT_PDF_PRINTER_DIR");
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
}

TEST_F(Runner, InsideTheMainFrameTheViewerWindowIsReusedAfterItIsClosed)
{
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    zat::setMdiArea(&area);
    zat::reports::registerReportWindows();
    ASSERT_TRUE(zat::openWindow(QStringLiteral("frmReportes")));
    ASSERT_EQ(area.subWindowList().size(), 2); // the runner and its hidden viewer window
    frmReportes* w = nullptr;
    for (QMdiSubWindow* s : area.subWindowList())
        if (auto* r = qobject_cast<frmReportes*>(s->widget()))
            w = r;
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->parentWidget()->isMaximized());
    QMdiSubWindow* viewerFrame = qobject_cast<QMdiSubWindow*>(w->visibles()->parentWidget());
    ASSERT_TRUE(viewerFrame);
    EXPECT_FALSE(viewerFrame->isVisible());

    w->grdLista_Click(rowOf(*w->grdLista(), QStringLiteral("Pruebas")));
    tick(*w->grdReportes(), QStringLiteral("c"));
    setValue(*w->grdParametros(), QStringLiteral("TEXTO"), QStringLiteral("uno"));
    for (int run = 0; run < 2; ++run) {
        w->cmdEjecutar_Click();
        ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
        EXPECT_TRUE(viewerFrame->isVisible()) << run;
        EXPECT_EQ(w->visibles()->RepViewer(0)->pageCount(), 1);
        // It opens over the frame's room with its first report in sight, not as a title bar.
        EXPECT_EQ(viewerFrame->size(), area.viewport()->size()) << run;
        EXPECT_TRUE(w->visibles()->RepViewer(0)->isVisible()) << run;
        EXPECT_GT(w->visibles()->RepViewer(0)->height(), 400) << run;
        viewerFrame->close();
        EXPECT_FALSE(viewerFrame->isVisible());
    }
    w->cmdRem()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    zat::setMdiArea(nullptr);
}

TEST_F(Runner, RestoredInTheFrameEveryNameAndPromptShowsWhole)
{
    // The frame of the main window on a 1280x800 screen.
    QMdiArea area;
    area.resize(1090, 730);
    area.show();
    zat::setMdiArea(&area);
    zat::reports::registerReportWindows();
    ASSERT_TRUE(zat::openWindow(QStringLiteral("frmReportes")));
    frmReportes* w = nullptr;
    for (QMdiSubWindow* s : area.subWindowList())
        if (auto* r = qobject_cast<frmReportes*>(s->widget()))
            w = r;
    ASSERT_TRUE(w);
    w->parentWidget()->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.rect().contains(w->parentWidget()->geometry())) << w->parentWidget()->width();

    w->grdLista_Click(rowOf(*w->grdLista(), QStringLiteral("Listados")));
    tick(*w->grdReportes(), QStringLiteral("PJF por relacion"));
    tick(*w->grdReportes(), QStringLiteral("Altas de PJF"));
    QCoreApplication::processEvents();
    for (QWidget* control : {static_cast<QWidget*>(w->grdLista()), static_cast<QWidget*>(w->grdReportes()),
                             static_cast<QWidget*>(w->grdParametros()), static_cast<QWidget*>(w->cmdEjecutar()),
                             static_cast<QWidget*>(w->cmdRem())})
        EXPECT_TRUE(w->rect().contains(QRect(control->mapTo(w, QPoint(0, 0)), control->size())))
            << control->objectName().toStdString();
    // The tick column stays in view.
    zat::ui::Grid& reports = *w->grdReportes();
    EXPECT_LE(reports.columnViewportPosition(2) + reports.columnWidth(2), reports.viewport()->width());

    zat::ui::Grid& params = *w->grdParametros();
    // A shared name shows the prompt of the first report that asks for it.
    const QStringList shownPrompts = {QStringLiteral("Tipo de relación (1 empleado, 2 cliente, 4 proveedor)"),
                                      QStringLiteral("Desde el año"), QStringLiteral("Parte del nombre")};
    EXPECT_EQ(column(params, 2), shownPrompts);
    const QFontMetrics fm(params.font());
    for (int r = 1; r < params.rows(); ++r)
        for (int c : {0, 2})
            EXPECT_GE(params.columnWidth(c), fm.horizontalAdvance(params.cellText(r, c)))
                << params.cellText(r, c).toStdString();
    EXPECT_LE(params.columnViewportPosition(1) + params.columnWidth(1), params.viewport()->width());
    zat::setMdiArea(nullptr);
}
