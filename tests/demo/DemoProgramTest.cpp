#include "DemoProgram.h"
#include "../core/CoreFixtures.h"
#include "../reportengine/ReportTestUtil.h"
#include "TestDatabase.h"

#include "ChooseClient.h"
#include "DemoSteps.h"
#include "SignInByKeys.h"
#include "SqlAssert.h"
#include "admin/frmABMs.h"
#include "admin/frmAuditoria.h"
#include "admin/frmConsultas.h"
#include "admin/frmManagerSeguridad.h"
#include "admin/frmMensajeria.h"
#include "billing/frmFactura.h"
#include "billing/frmMovimientos.h"
#include "core/Globals.h"
#include "core/ProgramPaths.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "pjfui/frmIngresoPJF.h"
#include "pjfui/frmPJFFastSearch.h"
#include "pjfui/frmPjf.h"
#include "reportengine/Output.h"
#include "reportengine/ReportViewer.h"
#include "reports/frmReportes.h"
#include "reports/frmReportesVisibles.h"
#include "security/frmPass.h"
#include "shell/MDIForm1.h"
#include "startup/Startup.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/GroupedGrid.h"
#include "ui/Prompt.h"
#include "zat/ProgramStart.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMultiMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace zat;
using zat::ui::PromptAnswer;

namespace {

int rowOf(const ui::Grid& g, const QString& text, int first = 1)
{
    for (int r = first; r < g.rows(); ++r)
        if (g.cellText(r, 0) == text)
            return r;
    return -1;
}

QStringList workbookValues(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral(ZAT_PYTHON), {QStringLiteral(ZAT_READ_XLSX), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList out;
    const QJsonObject data = QJsonDocument::fromJson(p.readAllStandardOutput()).object()["data"].toObject();
    for (const QString& sheet : data.keys()) {
        const QJsonObject cells = data[sheet].toObject()["cells"].toObject();
        for (const QString& ref : cells.keys())
            out << cells[ref].toObject()["v"].toVariant().toString();
    }
    return out;
}

// The path a "grabó ... en:\n<path>" notice names.
QString noticedPath(const QString& notice)
{
    const qsizetype at = notice.indexOf(QLatin1String(":\n"));
    return at < 0 ? QString() : notice.mid(at + 2).section(QLatin1Char('\n'), 0, 0);
}

// The Alt letter a control's caption gives ('&' before it, "&&" being a plain '&'), or none.
QChar mnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return text[i + 1].toLower();
        }
    return {};
}

// Every control of a window whose caption gives an Alt letter another one of it gives too,
// hidden ones (on other tabs or panels) included: such a letter reaches whichever one shows.
// A child of the main frame counts alone: its letters work only while it is the active one.
QStringList keyboardAndNameFaults(QWidget* window)
{
    QMultiMap<QChar, QString> owners;
    const auto add = [&owners](const QString& text, const QObject* o) {
        if (const QChar c = mnemonicOf(text); !c.isNull())
            owners.insert(c, QStringLiteral("%1 \"%2\"").arg(o->metaObject()->className(), text));
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text(), b);
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            add(l->text(), l);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title(), g);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(t->tabText(i), t);
    }
    QStringList repeated;
    // A button showing only signs ("...", "+", "?") says what it does in its tip (which a
    // screen reader gives as its description).
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const QString shown = b->text().remove(QLatin1Char('&')).trimmed();
        const bool signs =
            !shown.isEmpty() && std::none_of(shown.begin(), shown.end(), [](QChar c) { return c.isLetterOrNumber(); });
        const auto* tool = qobject_cast<QToolButton*>(b);
        const QString name = tool && tool->defaultAction() ? tool->defaultAction()->objectName() : b->objectName();
        // An action's tip defaults to its text, which says no more than the signs.
        const QString tip = b->toolTip().remove(QLatin1Char('&')).trimmed();
        if (signs && (tip.isEmpty() || tip == shown))
            repeated << QStringLiteral("\"%1\" %2 has no tip").arg(shown, name);
    }
    for (const QChar c : owners.uniqueKeys())
        if (owners.count(c) > 1)
            repeated
                << QStringLiteral("Alt+%1: %2").arg(c).arg(QStringList(owners.values(c)).join(QStringLiteral(", ")));
    return repeated;
}

} // namespace

TEST_F(DemoProgram, BrowserSearchesExportsAndPrintsTheRecordCard)
{
    pjf::frmPjf* f = browserWith(QStringLiteral("laboratorio anal"));
    ASSERT_NE(f, nullptr);
    auto* grid = child<ui::Grid>(f, "grdData");
    ASSERT_NE(grid, nullptr);
    int row = -1;
    for (int r = 0; r < grid->rows() && row < 0; ++r)
        if (grid->cellText(r, 0) == QLatin1String("22"))
            row = r;
    ASSERT_GE(row, 0) << "no PJF 22 in the search";
    grid->selectRow(row);

    // No spreadsheet application here: the person learns where the workbook went.
    prompts->clear();
    prompts->queueAnswer(PromptAnswer::No);
    f->ItemClick(QStringLiteral("itemEBar_ImprimirGrilla"));
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join('|').toStdString();
    const QString notice = prompts->texts().front();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("El libro se grabó en:\n"))) << notice.toStdString();
    const QString workbook = noticedPath(notice);
    ASSERT_TRUE(QFile::exists(workbook)) << notice.toStdString();
    EXPECT_TRUE(workbook.startsWith(work.filePath("tmp")));
    const QStringList values = workbookValues(workbook);
    EXPECT_TRUE(values.contains(QStringLiteral("Listado de PJF"))) << values.join('|').toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("Laboratorio Analítico del Plata S.A.")))
        << values.join('|').toStdString();
    // The sheet carries the list's own column titles.
    auto* list = child<ui::Grid>(f, "grdData");
    int titles = 0;
    for (int c = 0; c < list->gridModel()->columnCountRaw(); ++c)
        if (list->columnVisible(c)) {
            ++titles;
            EXPECT_TRUE(values.contains(list->gridModel()->column(c).header))
                << list->gridModel()->column(c).header.toStdString() << "\n"
                << values.join('|').toStdString();
        }
    EXPECT_GT(titles, 3);

    // The record card goes to the PDF printer, which names its file.
    prompts->clear();
    f->ItemClick(QStringLiteral("itemEBar_ImprimirFicha"));
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join('|').toStdString();
    ASSERT_EQ(prompts->last()->icon, ui::PromptIcon::Information) << prompts->texts().join('|').toStdString();
    const QString card = noticedPath(prompts->texts().front());
    ASSERT_TRUE(card.startsWith(work.filePath("printed"))) << prompts->texts().front().toStdString();
    const QString text = test::squeezed(test::pdfText(card));
    EXPECT_TRUE(text.contains(QStringLiteral("Nro PJF: 22"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Laboratorio Analítico del Plata S.A."))) << text.toStdString();
}

TEST_F(DemoProgram, TheReportRunnerPrintsAListingToThePdfPrinter)
{
    auto* w = openFunction<reports::frmReportes>(160);
    ASSERT_NE(w, nullptr);
    auto* lista = child<ui::Grid>(w, "grdLista");
    auto* reportes = child<ui::Grid>(w, "grdReportes");
    auto* parametros = child<ui::Grid>(w, "grdParametros");
    ASSERT_TRUE(lista && reportes && parametros);
    w->grdLista_Click(rowOf(*lista, QStringLiteral("Listados")));
    const int report = rowOf(*reportes, QStringLiteral("PJF por relacion"));
    ASSERT_GT(report, 0);
    reportes->setCellText(report, 2, QStringLiteral("1"));
    const int relacion = rowOf(*parametros, QStringLiteral("Relacion"));
    const int nombre = rowOf(*parametros, QStringLiteral("Nombre"));
    ASSERT_GT(relacion, 0);
    ASSERT_GT(nombre, 0);
    parametros->setCellText(relacion, 1, QStringLiteral("2"));
    parametros->setCellText(nombre, 1, QStringLiteral("lab"));
    QTest::mouseClick(child<QPushButton>(w, "cmdEjecutar"), Qt::LeftButton);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();

    report::ReportViewer* viewer = w->visibles()->RepViewer(0);
    ASSERT_TRUE(viewer->document());
    prompts->queueModal([](QDialog* d) {
        auto* pd = qobject_cast<report::PrinterDialog*>(d);
        EXPECT_TRUE(pd);
        if (!pd)
            return int(QDialog::Rejected);
        pd->setSelectedPrinter(report::pdfPrinterName());
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(viewer->printWithDialog()) << prompts->texts().join('|').toStdString();
    ASSERT_EQ(prompts->texts().size(), 1);
    const QString pdf = noticedPath(prompts->texts().front());
    ASSERT_TRUE(pdf.startsWith(work.filePath("printed"))) << prompts->texts().front().toStdString();
    const QString text = test::squeezed(test::pdfText(pdf));
    // The title above the column headings, then the demo's clients.
    EXPECT_TRUE(text.startsWith(QStringLiteral("PJF de tipo Cliente Nombre contiene: lab Nro Nombre Contacto")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("123 Laboratorios López Hnos. S.A."))) << text.toStdString();
}

TEST_F(DemoProgram, TheEntryFormSavesANewEmployeeThatTheBrowserThenFinds)
{
    pjf::frmPjf* f = openFunction<pjf::frmPjf>(61);
    ASSERT_NE(f, nullptr);
    bool formShown = false;
    prompts->queueModal([&](QDialog* d) {
        auto* form = qobject_cast<pjf::frmIngresoPJF*>(d);
        EXPECT_TRUE(form);
        if (!form)
            return int(QDialog::Rejected);
        formShown = true;
        form->show();
        type(child<QLineEdit>(form, "txtId_1"), QStringLiteral("Empleada de Demostración"));
        auto* tipos = child<QComboBox>(form, "cmbContactos");
        const int celular = tipos->findText(QStringLiteral("Celular"));
        EXPECT_GE(celular, 0);
        tipos->setCurrentIndex(celular);
        emit tipos->activated(celular);
        type(child<QLineEdit>(form, "txtContactos_0"), QStringLiteral("15-4444-0000"));
        QTest::mouseClick(child<QPushButton>(form, "cmdAddCont"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form, "cmdGrabar"), Qt::LeftButton);
        form->hide();
        return form->result();
    });
    prompts->queueAnswer(PromptAnswer::No); // no other entry
    f->ItemClick(QStringLiteral("ssebEBar_1"));
    ASSERT_TRUE(formShown);
    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execRow(
        q, QString::fromUtf8("SELECT count(*) FROM pjf p JOIN relacion r ON r.id_pjf = p.id_pjf "
                             "WHERE p.nombre = 'Empleada de Demostración' AND r.id_tipo_relacion = 1")));
    EXPECT_EQ(q.value(0).toInt(), 1) << prompts->texts().join('|').toStdString();

    search(f, QStringLiteral("de demostración"));
    auto* grid = child<ui::Grid>(f, "grdData");
    bool found = false;
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->gridModel()->columnCount() && !found; ++c)
            found = grid->cellText(r, c) == QString::fromUtf8("Empleada de Demostración");
    EXPECT_TRUE(found);
}

TEST_F(DemoProgram, TheArticleTableAddsAnArticle)
{
    bool shown = false;
    prompts->queueModal([&](QDialog* d) {
        auto* w = qobject_cast<admin::frmABMs*>(d);
        EXPECT_TRUE(w);
        if (!w)
            return int(QDialog::Rejected);
        shown = true;
        w->show();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Artículos"));
        ui::GridModel* m = w->grilla()->gridModel();
        QTest::mouseClick(child<QPushButton>(w, "cmdAdd"), Qt::LeftButton);
        const int r = m->rows() - 1;
        const QString cells[][2] = {{"CODIGO", "DE-001"},
                                    {"NOMBRE", "Análisis de demostración"},
                                    {"LU-1-ID_TIPO_ITEM", "2"},
                                    {"IMPORTE", "1234.50"}};
        for (const auto& c : cells)
            m->setData(m->index(r, m->columnIndex(c[0])), c[1], Qt::EditRole);
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        w->hide();
        return int(QDialog::Accepted);
    });
    main->AbrirForm(140);
    ASSERT_TRUE(shown) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    QSqlQuery q(db->direct());
    ASSERT_TRUE(
        zat::test::execOk(q, QString::fromUtf8("SELECT codigo, id_tipo_item, importe::text FROM items_a_facturar "
                                               "WHERE nombre = 'Análisis de demostración'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "DE-001");
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toString(), "1234.50");
    ASSERT_TRUE(zat::test::execRow(
        q, "SELECT count(*) FROM mensajes WHERE subject = 'Cambios en tabla ITEMS_A_FACTURAR' AND a_pjf = 1"));
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(DemoProgram, TheSecurityManagerSwitchesAFunctionOfAProfile)
{
    auto* f = openFunction<admin::frmManagerSeguridad>(64);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    f->vbalModulos->item(QStringLiteral("p_2"))->click();
    ASSERT_EQ(f->lblPerfil->text(), QStringLiteral("Operador"));
    auto* grid = f->itGrdFunciones;
    const int row = rowOf(*grid, QStringLiteral("100"), 0);
    ASSERT_GE(row, 0);
    const auto held = [&] {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(
            zat::test::execRow(q, "SELECT count(*) FROM funciones_por_perfil WHERE id_modulo = 1 AND id_perfil = 2 "
                                  "AND id_funcion = 100"));
        return q.value(0).toInt();
    };
    const auto audited = [&](const char* subject) {
        QSqlQuery q(db->direct());
        q.prepare("SELECT count(*) FROM mensajes WHERE subject = ? AND a_pjf = 1 AND id_tipo_de_mensaje = 2");
        q.addBindValue(QString::fromUtf8(subject));
        EXPECT_TRUE(zat::test::execRow(q));
        return q.value(0).toInt();
    };
    grid->setFocus();
    grid->selectRow(row);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->cellText(row, 2), QStringLiteral("SI"));
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(audited("Asignación de Funcionalidad"), 1);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->cellText(row, 2), QStringLiteral("NO"));
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(audited("Quita de Funcionalidad"), 1);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(DemoProgram, SavedQueriesRunWithAFilter)
{
    auto* w = openFunction<admin::frmConsultas>(170);
    ASSERT_NE(w, nullptr);
    w->cmbTipoConsultas->setCurrentIndex(w->cmbTipoConsultas->findText(QStringLiteral("Facturación")));
    w->itConsultas->setCurrentIndex(w->itConsultas->findText(QStringLiteral("Totales por tipo y cliente")));
    ASSERT_EQ(w->itParametros->rows(), 3);
    // Clients whose name holds "lab", as the filter grid takes them.
    ui::GridModel* m = w->itParametros->gridModel();
    m->setData(m->index(1, 1), QStringLiteral("like"), Qt::EditRole);
    m->setData(m->index(1, 4), QStringLiteral("%lab%"), Qt::EditRole);
    QTest::mouseClick(child<QPushButton>(w, "cmdEjecutar"), Qt::LeftButton);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    ASSERT_EQ(w->itResultado->rows(), 2);
    EXPECT_EQ(w->itResultado->cellText(1, 1), QStringLiteral("Laboratorios Herrera Hnos. S.A."));
    // The total is the demo's own, whatever vouchers it holds.
    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execRow(q, "SELECT sum(total_general)::numeric(14,2)::text FROM facturas_cabecera "
                                      "WHERE upper(nombre) LIKE '%LAB%'"));
    EXPECT_EQ(w->itResultado->cellText(1, 3), q.value(0).toString());
    EXPECT_TRUE(w->lblTotal->text().endsWith(QStringLiteral("Total de registros: 1")))
        << w->lblTotal->text().toStdString();
}

TEST_F(DemoProgram, TheEntryFormSavesAnInterRelationChosenInTheQuickSearch)
{
    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execRow(q, QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = 101")));
    const QString cliente = q.value(0).toString();
    pjf::frmPjf* f = openFunction<pjf::frmPjf>(61);
    ASSERT_NE(f, nullptr);
    bool searched = false;
    prompts->queueModal([&](QDialog* d) {
        auto* form = qobject_cast<pjf::frmIngresoPJF*>(d);
        EXPECT_TRUE(form);
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        type(child<QLineEdit>(form, "txtId_1"), QStringLiteral("Empleado Relacionado"));
        auto* tipos = child<QComboBox>(form, "cmbContactos");
        tipos->setCurrentIndex(tipos->findText(QStringLiteral("Celular")));
        emit tipos->activated(tipos->currentIndex());
        type(child<QLineEdit>(form, "txtContactos_0"), QStringLiteral("15-4444-1111"));
        QTest::mouseClick(child<QPushButton>(form, "cmdAddCont"), Qt::LeftButton);
        form->explorerBar()->section(QStringLiteral("secEBar_InterRelacion"))->setExpanded(true);
        auto* relacion = child<QComboBox>(form, "cmbInter");
        relacion->setCurrentIndex(relacion->findText(QStringLiteral("Factura a nombre de")));
        emit relacion->activated(relacion->currentIndex());
        // The quick search, typed into as a person does.
        prompts->queueModal([&](QDialog* sd) {
            auto* s = qobject_cast<pjf::frmPJFFastSearch*>(sd);
            EXPECT_TRUE(s);
            if (!s)
                return int(QDialog::Rejected);
            s->show();
            QApplication::processEvents();
            s->cmbTipo()->setCurrentIndex(s->cmbTipo()->findText(QStringLiteral("Cliente")));
            type(s->txtData(), cliente.toLower());
            QTest::keyClick(s->txtData(), Qt::Key_Return);
            searched = s->grdData()->dataRowCount() > 0;
            s->grdData()->setFocus();
            QTest::keyClick(s->grdData(), Qt::Key_Return);
            s->hide();
            return s->result();
        });
        QTest::mouseClick(child<QPushButton>(form, "cmdSearchInter"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form, "cmdAddInter"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form, "cmdGrabar"), Qt::LeftButton);
        form->hide();
        return form->result();
    });
    prompts->queueAnswer(PromptAnswer::No); // no other entry
    f->ItemClick(QStringLiteral("ssebEBar_1"));
    ASSERT_TRUE(searched) << prompts->texts().join('|').toStdString();
    ASSERT_TRUE(zat::test::execOk(
        q, QStringLiteral("SELECT i.id_pjf1 = 101, i.id_tipo_relacion1 FROM inter_relaciones i JOIN pjf p "
                          "ON p.id_pjf IN (i.id_pjf1, i.id_pjf2) WHERE p.nombre = 'Empleado Relacionado' "
                          "AND 101 IN (i.id_pjf1, i.id_pjf2) ORDER BY 1")));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString() + ":" + q.value(1).toString();
    EXPECT_EQ(stored, (QStringList{"false:3", "true:-3"})) << prompts->texts().join('|').toStdString();
}

// Standard dialogs speak the program's language.
TEST(ProgramStart, QuestionBoxesAnswerSiAndNo)
{
    ASSERT_TRUE(program::installQtTranslations(*QCoreApplication::instance()));
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove(QLatin1Char('&'));
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ui::showMessage(QStringLiteral("¿Continúa?"), QStringLiteral("ZAT"), ui::PromptIcon::Question,
                              ui::PromptButtons::YesNo),
              PromptAnswer::No);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Sí")}));
}

TEST_F(DemoProgram, MailAndAuditWindowsOpenAndTheUnreadCountFollowsTheReading)
{
    auto closeWindow = [](QWidget* w) {
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto* unread = child<QLabel>(main, "lblMensajes");
    auto* mail = openFunction<admin::frmMensajeria>(20);
    ASSERT_NE(mail, nullptr);
    ui::GroupedGrid* g = mail->grdOutlook();
    ASSERT_GE(g->gridModel()->rows(), 4);
    closeWindow(mail);
    main->Timer1Tick();
    EXPECT_EQ(unread->text(), QStringLiteral("Mensajes nuevos(3)"));
    EXPECT_TRUE(main->Timer2()->isActive());

    mail = openFunction<admin::frmMensajeria>(20);
    ASSERT_NE(mail, nullptr);
    g = mail->grdOutlook();
    int row = -1;
    for (int r = 0; r < g->gridModel()->rows(); ++r)
        if (g->gridModel()->text(r, admin::frmMensajeria::colSubject) == QStringLiteral("Pedido de reactivos"))
            row = r;
    ASSERT_GE(row, 0);
    g->view()->selectionModel()->select(g->groupModel()->indexOfSourceRow(row),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    mail->mnuMailContextItem(0)->trigger();
    closeWindow(mail);
    main->Timer1Tick();
    EXPECT_EQ(unread->text(), QStringLiteral("Mensajes nuevos(2)"));

    auto* audit = openFunction<admin::frmAuditoria>(40);
    ASSERT_NE(audit, nullptr);
    // The newest first: the opening's own audit row.
    EXPECT_EQ(audit->grdOutlook()->gridModel()->text(0, admin::frmAuditoria::colSubject), QStringLiteral("Auditoria"));
    EXPECT_EQ(audit->grdOutlook()->gridModel()->text(0, admin::frmAuditoria::colName), QStringLiteral("Gómez, Martín"));
    closeWindow(audit);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(DemoProgram, AccountMovementsSaveANewExpense)
{
    auto* w = openFunction<billing::frmMovimientos>(110);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Gastos y Adelantos"));
    const int before = int(w->lista().size());
    ASSERT_GT(before, 0);
    ASSERT_NO_FATAL_FAILURE(test::enterExpense(w, QStringLiteral("605"), QStringLiteral("500"), QStringLiteral("105")));
    QTest::mouseClick(w->cmdGrabar, Qt::LeftButton);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    const qint32 id = w->documento().actual().idMovimiento;
    EXPECT_GT(id, 0);
    EXPECT_EQ(int(w->lista().size()), before + 1);
    EXPECT_EQ(w->lista().front().idMovimiento, id);
    QSqlQuery q(db->direct());
    ASSERT_TRUE(
        zat::test::execRow(q, QStringLiteral("SELECT importe_total::text, id_empresa, id_pjf_cliente FROM movimientos "
                                             "WHERE id_movimiento = %1")
                                  .arg(id)));
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("605.00"));
    EXPECT_EQ(q.value(2).toInt(), 100);
    EXPECT_EQ(q.value(1).toInt(), LoginInfo.CompanyId);
    w->cmdCerrar_Click();
}

TEST_F(DemoProgram, NoTwoControlsOfAWindowShareAnAcceleratorKeyAndSignButtonsAreNamed)
{
    std::map<QString, QStringList> found;
    const auto check = [&found](QWidget* w, const QString& name) {
        if (const QStringList r = keyboardAndNameFaults(w); !r.isEmpty())
            found[name] = r;
    };
    for (const qint16 id : {20, 40, 61, 64, 100, 110, 160, 170}) {
        main->AbrirForm(id);
        QApplication::processEvents();
    }
    const QList<QMdiSubWindow*> subs = mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 8) << prompts->texts().join('|').toStdString();
    for (QMdiSubWindow* sub : subs)
        check(sub->widget(), sub->widget()->metaObject()->className());

    // The windows that open modally: the entry form (an employee, with every section) and the
    // table editor.
    int modal = 0;
    const auto inspect = [&](QDialog* d) {
        ++modal;
        d->show();
        QApplication::processEvents();
        check(d, d->metaObject()->className());
        d->hide();
        return int(QDialog::Rejected);
    };
    openModalWindows(inspect, {QStringLiteral("ssebEBar_1")});
    EXPECT_EQ(modal, 2) << prompts->texts().join('|').toStdString();
    for (const auto& [window, repeated] : found)
        ADD_FAILURE() << window.toStdString() << ": " << repeated.join(QStringLiteral("; ")).toStdString();
}

TEST_F(DemoProgram, TheVoucherWindowSavesANewInvoiceBuiltFromTheArticleList)
{
    auto* w = openFunction<billing::frmFactura>(100);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Facturas"));
    ASSERT_NO_FATAL_FAILURE(test::enterVoucher(w, QStringLiteral("Molinos Aguirre S.A."), QStringLiteral("3")));
    QTest::mouseClick(w->cmdGrabar, Qt::LeftButton);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    const qint32 id = w->documento().cabecera().idFactura;
    ASSERT_GT(id, 0);
    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execRow(
        q, QStringLiteral("SELECT nombre, total_general::text FROM facturas_cabecera WHERE id_factura = %1").arg(id)));
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Molinos Aguirre S.A."));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("30855.00")); // 3 × 8500 + 21 %
    EXPECT_EQ(w->filaDeFactura(id), 0);
}
