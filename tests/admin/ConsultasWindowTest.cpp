#include "../reportengine/ReportTestUtil.h"
#include "Keys.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include "admin/frmConsultas.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "ui/DataCombo.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zat;
using namespace zat::admin;

namespace {

class ConsultasWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = test::TestDatabase::create();
        ASSERT_TRUE(db);
        program =
            std::make_unique<test::ProgramFolder>(db->serverSpec(), test::server().appUser, test::server().appPassword);
        QDir().mkpath(program->path("Reports"));
        QFile::remove(program->path("Reports/caratula.json"));
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/resources/templates/caratula.json",
                                program->path("Reports/caratula.json")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        qputenv("TMPDIR", temp.path().toUtf8());
        qputenv("ZAT_OPEN_EXPORTS", "0");
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), db->connectionString(), 10));
        SharedConnection().setTimeOut(10);
        ASSERT_TRUE(SharedConnection().OpenConnection(db->connectionString()));
        w = std::make_unique<frmConsultas>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(w->Load());
        w->resize(1200, 760);
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        CloseConnections();
        qunsetenv("TMPDIR");
        program.reset();
        db.reset();
    }

    int scalar(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toInt();
    }
    void choose(const QString& type, const QString& query)
    {
        const int t = w->cmbTipoConsultas->findText(type);
        ASSERT_GE(t, 0) << type.toStdString();
        w->cmbTipoConsultas->setCurrentIndex(t);
        const int q = w->itConsultas->findText(query);
        ASSERT_GE(q, 0) << query.toStdString();
        w->itConsultas->setCurrentIndex(q);
    }
    int filterRow(const QString& caption)
    {
        for (int r = 0; r < w->itParametros->rows(); ++r)
            if (w->itParametros->cellText(r, 0) == caption)
                return r;
        return -1;
    }
    // The comparator as the drop-down sets it, the value typed into its cell.
    void setFilter(const QString& caption, const QString& op, const QString& value)
    {
        const int r = filterRow(caption);
        ASSERT_GE(r, 0) << caption.toStdString();
        ui::GridModel* m = w->itParametros->gridModel();
        m->setData(m->index(r, 1), op, Qt::EditRole);
        w->itParametros->setCurrentIndex(m->index(r, 4));
        // The cell opens its editor as it becomes current; Enter hands the text over.
        auto* editor = w->itParametros->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        test::type(editor, value);
        test::enter(editor);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(w->filtros().value(r).valor, value);
    }
    QStringList headers()
    {
        QStringList out;
        for (int c = 0; c < w->itResultado->gridModel()->columnCountRaw(); ++c)
            out << w->itResultado->cellText(0, c);
        return out;
    }

    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<test::ProgramFolder> program;
    QTemporaryDir settings, temp;
    std::unique_ptr<frmConsultas> w;
};

} // namespace

TEST_F(ConsultasWindow, RunsWithTypedFiltersAndTypedColumns)
{
    ui::ScopedScriptedPrompts prompts;
    // The first type and its first query are chosen at opening.
    EXPECT_EQ(w->cmbTipoConsultas->currentText(), QStringLiteral("Clientes"));
    EXPECT_EQ(w->itConsultas->currentText(), QStringLiteral("Clientes con condiciones de pago"));
    EXPECT_EQ(w->itParametros->rows(), 2);
    EXPECT_TRUE(w->txtMinutos->isHidden());

    choose("Administración", "Altas y bajas de PJF");
    ASSERT_EQ(w->itParametros->rows(), 3);
    setFilter("Nombre", "like", "lab%");
    setFilter("Fecha de alta", ">=", "01/01/2000");
    ASSERT_TRUE(w->cmdEjecutar_Click()) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(prompts->texts().isEmpty());
    const int expected =
        scalar("SELECT count(*) FROM pjf WHERE upper(nombre) LIKE 'LAB%' AND fecha_alta >= '2000-01-01'");
    ASSERT_GT(expected, 0);
    EXPECT_EQ(w->itResultado->rows() - 1, expected);
    // A column a filter names by its plain expression takes the filter's caption, also where the
    // filter compares it through upper() ("nombre").
    EXPECT_EQ(headers(), (QStringList{"Nro. PJF", "Nombre", "Fecha de alta", "fecha_baja", "activo"}));
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^Hora de ejecucion \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.  Total de registros: %1$")
                .arg(expected))
            .match(w->lblTotal->text())
            .hasMatch())
        << w->lblTotal->text().toStdString();
    // A PJF never deregistered: its date shows 01/01/1900 and it is active.
    const ui::GridModel* m = w->itResultado->gridModel();
    EXPECT_EQ(m->column(4).kind, ui::GridCellKind::CheckBox);
    EXPECT_EQ(m->column(0).sortType, ui::GridSortType::Numeric);
    EXPECT_EQ(m->text(0, 3), QStringLiteral("01/01/1900"));
    EXPECT_TRUE(m->isChecked(0, 4));
    // The field list, its first two rows light cyan.
    ASSERT_EQ(w->itOrden->rows(), 5);
    EXPECT_EQ(w->itOrden->gridModel()->data(w->itOrden->gridModel()->index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(0xC0, 0xFF, 0xFF));
    EXPECT_EQ(w->itOrden->gridModel()->data(w->itOrden->gridModel()->index(2, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(0xC0, 0xC0, 0xC0));

    // A value the type refuses: the window's message, the rows and the total stay.
    const QString total = w->lblTotal->text();
    setFilter("Nro. PJF", ">=", "abc");
    EXPECT_FALSE(w->cmdEjecutar_Click());
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts().front().startsWith(QStringLiteral("Errores realizando la consulta. (")))
        << prompts->texts().front().toStdString();
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Consultas"));
    EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Critical);
    EXPECT_EQ(w->itResultado->rows() - 1, expected);
    EXPECT_EQ(w->lblTotal->text(), total);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Choosing another query empties only the filters; another type empties everything.
    choose("Administración", "Mensajes por tipo");
    EXPECT_EQ(w->itResultado->rows() - 1, expected);
    EXPECT_EQ(w->itParametros->rows(), 3);
    w->cmbTipoConsultas->setCurrentIndex(0);
    EXPECT_EQ(w->itResultado->rows(), 1);
    EXPECT_EQ(w->itOrden->rows(), 0);
}

TEST_F(ConsultasWindow, MergedColumnsAndTheFieldOrder)
{
    ui::ScopedScriptedPrompts prompts;
    choose("Facturación", "Totales por tipo y cliente");
    ASSERT_TRUE(w->cmdEjecutar_Click()) << prompts->texts().join('|').toStdString();
    const ui::GridModel* m = w->itResultado->gridModel();
    EXPECT_EQ(m->mergeColumns(), 2);
    ASSERT_GT(m->rows(), 2);
    // Rows of one voucher type read as one cell in the first column.
    bool merged = false;
    for (int r = 1; r < m->rows(); ++r)
        merged = merged || (m->text(r, 0) == m->text(r - 1, 0) && m->mergedWithAbove(r, 0));
    EXPECT_TRUE(merged);
    EXPECT_EQ(m->column(3).alignment & Qt::AlignRight, Qt::AlignRight);

    // The third field moved to the top: first column, the former first goes second.
    EXPECT_EQ(headers(), (QStringList{"tipo", "cliente", "cantidad", "total"}));
    w->itOrden->selectRow(2);
    ASSERT_EQ(w->itOrden->selectedRow(), 2);
    ASSERT_TRUE(w->cmdUp->isVisible()) << w->cmdUp->width();
    w->cmdUp->click();
    w->cmdUp->click();
    EXPECT_EQ(w->itOrden->selectedRow(), 0);
    EXPECT_EQ(w->itOrden->cellText(0, 0), QStringLiteral("cantidad"));
    EXPECT_EQ(headers(), (QStringList{"cantidad", "tipo", "cliente", "total"}));
    // Not above row 1.
    w->cmdUp->click();
    EXPECT_EQ(headers(), (QStringList{"cantidad", "tipo", "cliente", "total"}));
    // The values went with their columns, and the rows follow the first columns.
    for (int r = 0; r < m->rows(); ++r) {
        const int count =
            scalar(QStringLiteral("SELECT count(*) FROM facturas_cabecera f, tipos_de_comprobantes t WHERE "
                                  "f.id_tipo_documento = t.id_tipo_comprobante AND t.nombre = '%1' AND f.nombre = '%2'")
                       .arg(m->text(r, 1), QString(m->text(r, 2)).replace("'", "''")));
        EXPECT_EQ(m->text(r, 0).toInt(), count) << r;
        if (r > 0) {
            EXPECT_LE(m->text(r - 1, 0).toInt(), m->text(r, 0).toInt());
        }
    }
    // Down from the last row does nothing; down from the first moves it back.
    w->itOrden->selectRow(3);
    w->cmdDown->click();
    EXPECT_EQ(w->itOrden->cellText(3, 0), QStringLiteral("total"));
}

TEST_F(ConsultasWindow, TheFirstRowsArePaintedWhileTheRestAreRead)
{
    ui::ScopedScriptedPrompts prompts;
    db->exec("INSERT INTO pjf (id_pjf, nombre) SELECT 91000 + g, 'ZZ Masa ' || g FROM generate_series(1, 700) g");
    choose("Administración", "Altas y bajas de PJF");
    setFilter("Nombre", "like", "zz masa%");
    // Rows the view held at each paint while the window still said it was working.
    struct Probe : QObject {
        frmConsultas* w = nullptr;
        QList<int> rows;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && w->lblTotal->text() == QStringLiteral("Trabajando..."))
                rows << w->itResultado->model()->rowCount();
            return false;
        }
    } probe;
    probe.w = w.get();
    w->itResultado->viewport()->installEventFilter(&probe);
    ASSERT_TRUE(w->cmdEjecutar_Click()) << prompts->texts().join('|').toStdString();
    ASSERT_FALSE(probe.rows.isEmpty());
    EXPECT_EQ(probe.rows.last(), 200);
    EXPECT_EQ(w->itResultado->rows() - 1, 700);
    EXPECT_TRUE(w->lblTotal->text().contains(QStringLiteral("Total de registros: 700")))
        << w->lblTotal->text().toStdString();
}

TEST_F(ConsultasWindow, RefreshesItselfAfterTheSetMinutes)
{
    ui::ScopedScriptedPrompts prompts;
    choose("Administración", "Altas y bajas de PJF");
    setFilter("Nombre", "like", "zz refresco%");
    ASSERT_TRUE(w->cmdEjecutar_Click());
    EXPECT_EQ(w->itResultado->rows(), 1);

    QTimer* timer = w->tmrActualizar;
    EXPECT_FALSE(timer->isActive());
    QTest::mouseClick(w->chkAutomatica, Qt::LeftButton);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60 * 1000);
    EXPECT_TRUE(w->txtMinutos->isVisible());
    EXPECT_EQ(w->txtMinutos->text(), QStringLiteral("5"));
    w->txtMinutos->selectAll();
    test::type(w->txtMinutos, QStringLiteral("2x"));
    EXPECT_EQ(w->txtMinutos->text(), QStringLiteral("2"));

    db->exec("INSERT INTO pjf (id_pjf, nombre) VALUES (90001, 'ZZ Refresco Uno')");
    // The test is the clock: each timeout is one minute gone.
    const auto minute = [&] { ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout")); };
    minute();
    EXPECT_EQ(w->itResultado->rows(), 1);
    minute();
    EXPECT_EQ(w->itResultado->rows(), 2);
    EXPECT_TRUE(timer->isActive()); // back on after the run
    EXPECT_EQ(w->contadorMinutos(), 0);

    // The counter survives untick and re-tick; an emptied box runs at every minute.
    minute();
    QTest::mouseClick(w->chkAutomatica, Qt::LeftButton);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(w->txtMinutos->isHidden());
    QTest::mouseClick(w->chkAutomatica, Qt::LeftButton);
    EXPECT_EQ(w->contadorMinutos(), 1);
    db->exec("INSERT INTO pjf (id_pjf, nombre) VALUES (90002, 'ZZ Refresco Dos')");
    w->txtMinutos->clear();
    minute();
    EXPECT_EQ(w->itResultado->rows(), 3);
    db->exec("INSERT INTO pjf (id_pjf, nombre) VALUES (90003, 'ZZ Refresco Tres')");
    minute();
    EXPECT_EQ(w->itResultado->rows(), 4);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(ConsultasWindow, ExportsTheGridAndPrintsItToPdf)
{
    ui::ScopedScriptedPrompts prompts;
    choose("Facturación", "Totales por tipo y cliente");
    ASSERT_TRUE(w->cmdEjecutar_Click());
    const ui::GridModel* m = w->itResultado->gridModel();
    ASSERT_GT(m->rows(), 0);

    QTest::mouseClick(w->cmdExcel, Qt::LeftButton);
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join('|').toStdString();
    const QString notice = prompts->texts().front();
    ASSERT_TRUE(notice.startsWith(QStringLiteral("El libro se grabó en:\n"))) << notice.toStdString();
    const QString path = notice.mid(notice.indexOf('\n') + 1);
    EXPECT_TRUE(path.startsWith(temp.path()));
    EXPECT_TRUE(QRegularExpression("Totales por tipo y cliente_\\d{8}_\\d{6}\\.xlsx$").match(path).hasMatch())
        << path.toStdString();
    const auto cells = test::xlsxCells(path);
    EXPECT_EQ(cells.at("A1"), QStringLiteral("Totales por tipo y cliente"));
    EXPECT_EQ(cells.at("A3"), QStringLiteral("tipo"));
    EXPECT_EQ(cells.at("D3"), QStringLiteral("total"));
    EXPECT_EQ(cells.at("A4"), m->text(0, 0));
    EXPECT_EQ(cells.at("B4"), m->text(0, 1));
    EXPECT_DOUBLE_EQ(cells.at("D4").toDouble(), m->text(0, 3).toDouble());
    EXPECT_EQ(cells.count(QStringLiteral("A%1").arg(3 + m->rows())), 1u);

    // The preview carries the query's name and the page texts; printed to a PDF file.
    const QString pdf = temp.filePath("consulta.pdf");
    QString caption;
    prompts->clear();
    prompts->queueModal([&](QDialog* d) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(d);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return int(QDialog::Rejected);
        caption = dialog->windowTitle();
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        EXPECT_TRUE(preview);
        if (preview)
            preview->print();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(w->cmdPrintConsulta, Qt::LeftButton);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d$").match(caption).hasMatch())
        << caption.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = test::squeezed(test::pdfText(pdf));
    EXPECT_TRUE(
        QRegularExpression(
            "^Totales por tipo y cliente - \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d tipo cliente cantidad total")
            .match(text)
            .hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(m->text(0, 1))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1"))) << text.toStdString();
}

// The demo's own text filters name columns stored in mixed case: they compare through upper()
// on both sides, so a value typed in any case finds its rows.
TEST_F(ConsultasWindow, TheDemoTextFiltersMatchMixedCaseColumns)
{
    ui::ScopedScriptedPrompts prompts;
    QSqlQuery first(db->direct());
    ASSERT_TRUE(first.exec("SELECT min(nombre) FROM facturas_cabecera") && first.next());
    const QString facturado = first.value(0).toString();
    ASSERT_TRUE(first.exec("SELECT min(p.nombre) FROM pjf p JOIN pjf_cond_facturacion c USING (id_pjf)")
                && first.next());
    const QString conCondiciones = first.value(0).toString();
    ASSERT_NE(facturado, facturado.toUpper());
    ASSERT_NE(conCondiciones, conCondiciones.toUpper());
    struct Case {
        QString type, query, filter, op, value, expected;
    };
    const QString quoted = QString(facturado).replace("'", "''");
    for (const Case& c :
         {Case{"Clientes", "Clientes por provincia", "Provincia", "=", "Buenos Aires",
               "SELECT count(*) FROM pjf p, relacion r, direccion d, localidades l, provincias pr WHERE p.id_pjf = "
               "r.id_pjf AND r.id_tipo_relacion = 2 AND d.id_pjf = p.id_pjf AND d.id_localidad = l.id_localidad AND "
               "l.id_provincia = pr.id_provincia AND pr.nombre = 'Buenos Aires'"},
          Case{"Clientes", "Clientes con condiciones de pago", "Razón social", "like",
               conCondiciones.left(4).toLower() + "%",
               "SELECT count(*) FROM pjf p, pjf_cond_facturacion c, tipo_formas_de_pago f WHERE p.id_pjf = c.id_pjf "
               "AND f.id_tipo_forma_de_pago = c.id_forma_de_pago AND lower(p.nombre) LIKE '"
                   + QString(conCondiciones.left(4).toLower()).replace("'", "''") + "%'"},
          Case{"Facturación", "Comprobantes emitidos", "Cliente", "=", facturado,
               "SELECT count(*) FROM facturas_cabecera f, tipos_de_comprobantes t WHERE f.id_tipo_documento = "
               "t.id_tipo_comprobante AND f.nombre = '"
                   + quoted + "'"}}) {
        SCOPED_TRACE(c.query.toStdString());
        choose(c.type, c.query);
        setFilter(c.filter, c.op, c.value);
        prompts->clear();
        ASSERT_TRUE(w->cmdEjecutar_Click()) << prompts->texts().join('|').toStdString();
        const int expected = scalar(c.expected);
        EXPECT_GT(expected, 0);
        EXPECT_EQ(w->itResultado->rows() - 1, expected);
        EXPECT_TRUE(w->lblTotal->text().endsWith(QStringLiteral("Total de registros: %1").arg(expected)))
            << w->lblTotal->text().toStdString();
        // The name column keeps the caption of the filter that compares it case-blind.
        if (c.filter == QStringLiteral("Razón social")) {
            EXPECT_TRUE(headers().contains(c.filter)) << headers().join('|').toStdString();
        }
    }
}

TEST_F(ConsultasWindow, TheMinutesBoxTakesDigitsOnly)
{
    QTest::mouseClick(w->chkAutomatica, Qt::LeftButton);
    ASSERT_TRUE(w->txtMinutos->isVisible());
    struct Case {
        QString typed, shown;
    };
    for (const Case& c : {Case{"12", "12"}, Case{"1.5", "15"}, Case{"3,5", "35"}, Case{"-4", "4"}, Case{" 7a", "7"},
                          Case{"2e3", "23"}}) {
        w->txtMinutos->selectAll();
        test::type(w->txtMinutos, c.typed);
        EXPECT_EQ(w->txtMinutos->text(), c.shown) << c.typed.toStdString();
    }
    // A pasted text with anything but digits is refused whole.
    w->txtMinutos->setText("8");
    w->txtMinutos->selectAll();
    QApplication::clipboard()->setText("2.5");
    w->txtMinutos->paste();
    EXPECT_EQ(w->txtMinutos->text(), "8");
    QApplication::clipboard()->setText("25");
    w->txtMinutos->selectAll();
    w->txtMinutos->paste();
    EXPECT_EQ(w->txtMinutos->text(), "25");
}
