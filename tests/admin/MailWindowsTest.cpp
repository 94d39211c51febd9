#include "../shell/ShellFixture.h"

#include "SqlAssert.h"
#include "admin/MailWindows.h"
#include "admin/frmAuditoria.h"
#include "admin/frmMensajeria.h"
#include "forms/FormTools.h"
#include "messages/basAuditoria.h"
#include "ui/GroupedGrid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

using namespace zat;
using namespace zat::admin;

namespace {

// The real start-up signed in as the demo's administrator, with the shipped language files of
// the frame and of both windows.
class MailWindows : public test::ShellTest {
protected:
    void SetUp() override
    {
        test::ShellTest::SetUp();
        const QString lang = qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/resources/lang/";
        for (const char* name : {"frmMensajeria.lng", "frmAuditoria.lng"}) {
            QFile f(lang + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
            test::writeFile(folder.path(QStringLiteral("lang/") + name), f.readAll());
        }
        folder.writeProgramIni(
            test::conectionSection(test::server().appUser, test::server().appPassword, db->serverSpec()),
            "[Lenguaje-0]\nMDIForm1=lang\\MDIForm1.lng\nfrmMensajeria=lang\\frmMensajeria.lng\n"
            "frmAuditoria=lang\\frmAuditoria.lng\n");
        registerMailWindows();
    }

    template <typename W>
    W* window()
    {
        for (QMdiSubWindow* sub : mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        return nullptr;
    }
    static QMdiSubWindow* subOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    // The grid's row that shows the subject, by the hidden id column.
    static int rowOfSubject(ui::GroupedGrid* g, const QString& subject)
    {
        const int col = g->gridModel()->columnIndex("subject");
        for (int r = 0; r < g->gridModel()->rows(); ++r)
            if (g->gridModel()->text(r, col) == subject)
                return r;
        return -1;
    }
    static void selectRows(ui::GroupedGrid* g, const QList<int>& rows)
    {
        g->view()->clearSelection();
        for (int r : rows)
            g->view()->selectionModel()->select(g->groupModel()->indexOfSourceRow(r),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A right click on the row as a person gives it: the press selects it, the release opens the menu.
    static void rightClick(ui::GroupedGrid* g, int row)
    {
        const QRect r = g->view()->visualRect(g->groupModel()->indexOfSourceRow(row, 5));
        QTest::mouseClick(g->view()->viewport(), Qt::RightButton, {}, r.center());
    }
    QString cell(ui::GroupedGrid* g, int row, const char* key)
    {
        return g->gridModel()->text(row, g->gridModel()->columnIndex(key));
    }
    QStringList subjectsInViewOrder(ui::GroupedGrid* g)
    {
        QStringList out;
        const int col = g->gridModel()->columnIndex("subject");
        for (int r = 0; r < g->groupModel()->rowCount(); ++r)
            out << g->groupModel()->index(r, col).data().toString();
        return out;
    }
    QString label(MDIForm1* w) { return test::ShellTest::label(w, "lblMensajes")->text(); }
};

const char* kMail =
    "DELETE FROM mensajes WHERE a_pjf = 1 AND id_tipo_de_mensaje = 1;"
    "INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, fecha_enviado, fecha_leido, "
    "subject, body, de_pjf, a_pjf) VALUES "
    "(9001, 1, 2, '2024-06-10 08:00', '1900-01-01', 'Reactivos', 'Se terminan los reactivos.', 2, 1),"
    "(9002, 1, 1, '2024-06-11 09:00', '1900-01-01', 'Calibración', 'El técnico viene el lunes.', 3, 1),"
    "(9003, 1, 1, '2024-06-09 10:00', '1900-01-01', 'Clientes', 'Tres clientes nuevos.', 2, 1),"
    "(9004, 1, 1, '2024-06-08 11:00', '2024-06-08 12:00', 'Informe', 'El informe de mayo.', 3, 1),"
    "(9005, 2, 2, '2024-06-12 12:00', '1900-01-01', 'Auditoria', 'Abre pantalla de Auditoría', 0, 1);";

} // namespace

TEST_F(MailWindows, ReadingMailCountsDownAndTheIndicatorFollows)
{
    db->exec(kMail);
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    w->AbrirForm(20);
    frmMensajeria* mail = window<frmMensajeria>();
    ASSERT_TRUE(mail);
    EXPECT_TRUE(subOf(mail)->isMaximized());
    ui::GroupedGrid* g = mail->grdOutlook();
    // Mail only: the audit row addressed to the user is not listed.
    ASSERT_EQ(g->gridModel()->rows(), 4);
    EXPECT_EQ(rowOfSubject(g, "Auditoria"), -1);
    const int reactivos = rowOfSubject(g, "Reactivos");
    const int informe = rowOfSubject(g, "Informe");
    EXPECT_EQ(cell(g, reactivos, "type"), "1");
    EXPECT_EQ(cell(g, reactivos, "urgency"), "8");
    EXPECT_EQ(cell(g, reactivos, "received"), "10/06/24 08:00");
    EXPECT_EQ(cell(g, informe, "type"), "4");
    EXPECT_TRUE(g->gridModel()->rowBold(reactivos));
    EXPECT_FALSE(g->gridModel()->rowBold(informe));
    // Unread rows show their body under them; read ones do not.
    EXPECT_GT(g->gridModel()->rowHeight(reactivos), 18);
    EXPECT_EQ(g->gridModel()->rowHeight(informe), 18);
    EXPECT_EQ(g->view()->header()->model()->headerData(2, Qt::Horizontal).toString(), "Recibido");

    // Another window taking the focus is a deactivation: the poll starts.
    EXPECT_FALSE(w->Timer1()->isActive());
    auto* other = mdiArea()->addSubWindow(new QWidget);
    other->show();
    mdiArea()->setActiveSubWindow(other);
    EXPECT_TRUE(w->Timer1()->isActive());
    other->close();
    w->Timer1()->stop();
    mdiArea()->setActiveSubWindow(subOf(mail));

    // Closing starts the poll: three unread, the count and the blinking indicator.
    subOf(mail)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window<frmMensajeria>(), nullptr);
    EXPECT_TRUE(w->Timer1()->isActive());
    w->Timer1Tick();
    EXPECT_EQ(label(w), "Mensajes nuevos(3)");
    EXPECT_TRUE(w->Timer2()->isActive());
    QLabel* picMail = test::ShellTest::label(w, "picMail");
    const bool shown = picMail->isVisible();
    w->Timer2Tick();
    EXPECT_NE(picMail->isVisible(), shown);

    // Read one in the window (right click, "Marcar como leído"), close it: two left.
    w->AbrirForm(20);
    mail = window<frmMensajeria>();
    ASSERT_TRUE(mail);
    g = mail->grdOutlook();
    const int row = rowOfSubject(g, "Reactivos");
    rightClick(g, row);
    EXPECT_EQ(g->selectedRows(), std::vector<int>{row});
    EXPECT_TRUE(mail->mnuMailContext()->isVisible());
    EXPECT_TRUE(mail->mnuMailContextItem(0)->isVisible());
    EXPECT_EQ(mail->mnuMailContextItem(0)->text(), "Marcar como &leído");
    mail->mnuMailContext()->hide();
    mail->mnuMailContextItem(0)->trigger();
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE id_mensaje = 9001 AND fecha_leido > localtimestamp - "
                     "interval '1 minute'"),
              1);
    EXPECT_EQ(cell(g, row, "type"), "4");
    EXPECT_EQ(cell(g, row, "read"), "READ");
    EXPECT_FALSE(g->gridModel()->rowBold(row));
    EXPECT_EQ(g->gridModel()->rowHeight(row), 18);
    subOf(mail)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->Timer2()->isActive());
    EXPECT_TRUE(picMail->isHidden());
    w->Timer1Tick();
    EXPECT_EQ(label(w), "Mensajes nuevos(2)");

    // Mark unread again, then delete two at once (the read and unread items hide for several).
    w->AbrirForm(20);
    mail = window<frmMensajeria>();
    ASSERT_TRUE(mail);
    g = mail->grdOutlook();
    selectRows(g, {rowOfSubject(g, "Informe")});
    mail->mnuMailContextItem(1)->trigger();
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE id_mensaje = 9004 AND fecha_leido = '1900-01-01'"), 1);
    EXPECT_TRUE(g->gridModel()->rowBold(rowOfSubject(g, "Informe")));
    EXPECT_EQ(cell(g, rowOfSubject(g, "Informe"), "type"), "1");

    const int a = rowOfSubject(g, "Calibración");
    const int b = rowOfSubject(g, "Clientes");
    selectRows(g, {a, b});
    rightClick(g, b); // inside the selection: the selection stays
    EXPECT_EQ(g->selectedRows().size(), 2u);
    EXPECT_FALSE(mail->mnuMailContextItem(0)->isVisible());
    EXPECT_FALSE(mail->mnuMailContextItem(1)->isVisible());
    EXPECT_TRUE(mail->mnuMailContextItem(2)->isVisible());
    mail->mnuMailContext()->hide();
    // Deleting asks first; No keeps both.
    prompts->queueAnswer(ui::PromptAnswer::No);
    mail->mnuMailContextItem(2)->trigger();
    EXPECT_EQ(prompts->texts(), QStringList{"¿Borra los 2 mensajes seleccionados?"});
    EXPECT_EQ(prompts->last()->defaultAnswer, ui::PromptAnswer::No);
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE id_mensaje IN (9002, 9003) AND deleted > '1900-01-01'"), 0);
    EXPECT_EQ(g->gridModel()->rows(), 4);
    prompts->clear();
    prompts->queueAnswer(ui::PromptAnswer::Yes);
    mail->mnuMailContextItem(2)->trigger();
    prompts->clear();
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE id_mensaje IN (9002, 9003) AND deleted > '1900-01-01'"), 2);
    EXPECT_EQ(g->gridModel()->rows(), 2);
    EXPECT_EQ(rowOfSubject(g, "Calibración"), -1);
    subOf(mail)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deleted mail no longer counts; "Informe" is unread again.
    w->Timer1Tick();
    EXPECT_EQ(label(w), "Mensajes nuevos(1)");
    db->exec("UPDATE mensajes SET fecha_leido = localtimestamp WHERE a_pjf = 1");
    w->Timer1Tick();
    EXPECT_EQ(label(w), "");
    EXPECT_FALSE(w->Timer2()->isActive());
    EXPECT_TRUE(picMail->isHidden());
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(MailWindows, MailSortsAndGroupsFromHeadersAndTheColumnMenu)
{
    db->exec(kMail);
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    w->AbrirForm(20);
    frmMensajeria* mail = window<frmMensajeria>();
    ASSERT_TRUE(mail);
    ui::GroupedGrid* g = mail->grdOutlook();
    const int received = g->gridModel()->columnIndex("received");
    const int subject = g->gridModel()->columnIndex("subject");

    // Header clicks: ascending first, then descending, by date (not by the text "dd/mm/yy").
    QHeaderView* h = g->view()->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(received) + 10, 5));
    EXPECT_EQ(subjectsInViewOrder(g), QStringList({"Informe", "Clientes", "Reactivos", "Calibración"}));
    EXPECT_EQ(mail->columnSortOrder(received), 1);
    EXPECT_EQ(h->sortIndicatorSection(), received);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    mail->SortByColumn(received);
    EXPECT_EQ(subjectsInViewOrder(g), QStringList({"Calibración", "Reactivos", "Clientes", "Informe"}));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);

    // The column menu: ticks after the order, the group item's two texts, none without a column.
    mail->ShowColumnMenu(subject, nullptr);
    EXPECT_FALSE(mail->mnuContextItem(0)->isChecked());
    EXPECT_EQ(mail->mnuContextItem(0)->text(), "Orden &ascendente");
    EXPECT_EQ(mail->mnuContextItem(3)->text(), "A&grupar por este campo");
    mail->mnuContextItem(0)->trigger();
    EXPECT_EQ(subjectsInViewOrder(g), QStringList({"Calibración", "Clientes", "Informe", "Reactivos"}));
    EXPECT_EQ(mail->columnSortOrder(received), 0); // the other column lost its mark
    mail->ShowColumnMenu(subject, nullptr);
    EXPECT_TRUE(mail->mnuContextItem(0)->isChecked());
    mail->mnuContextItem(0)->trigger(); // ticked: unticks
    EXPECT_EQ(mail->columnSortOrder(subject), 0);
    mail->ShowColumnMenu(subject, nullptr);
    EXPECT_FALSE(mail->mnuContextItem(0)->isChecked());
    mail->ShowColumnMenu(-1, nullptr);
    EXPECT_FALSE(mail->mnuContextItem(0)->isEnabled());
    EXPECT_FALSE(mail->mnuContextItem(3)->isEnabled());

    // Grouping by the type column: unread and read mail under two headers.
    const int type = g->gridModel()->columnIndex("type");
    mail->ShowColumnMenu(type, nullptr);
    mail->mnuContextItem(3)->trigger();
    EXPECT_EQ(g->groupColumn(), type);
    ASSERT_EQ(g->groupModel()->rowCount(), 2);
    EXPECT_EQ(g->groupModel()->rowCount(g->groupModel()->index(0, 0)), 3); // icon 1, unread
    mail->ShowColumnMenu(type, nullptr);
    EXPECT_EQ(mail->mnuContextItem(3)->text(), "&Quitar el agrupamiento");
    // Delete with the whole grid selected, headers included: only messages go, and all of them.
    g->view()->selectAll();
    prompts->queueAnswer(ui::PromptAnswer::Yes);
    mail->mnuMailContextItem(2)->trigger();
    EXPECT_EQ(prompts->texts(), QStringList{"¿Borra los 4 mensajes seleccionados?"});
    prompts->clear();
    EXPECT_EQ(g->gridModel()->rows(), 0);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM mensajes WHERE a_pjf = 1 AND id_tipo_de_mensaje = 1 AND deleted = '1900-01-01'"),
        0);
    mail->ShowColumnMenu(type, nullptr);
    mail->mnuContextItem(3)->trigger();
    EXPECT_EQ(g->groupColumn(), -1);

    // The group box shows or hides, and its item ticks to match.
    const bool box = g->groupBoxVisible();
    mail->mnuContextItem(4)->trigger();
    EXPECT_NE(g->groupBoxVisible(), box);
    EXPECT_EQ(mail->mnuContextItem(4)->isChecked(), g->groupBoxVisible());
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(MailWindows, AMessageOpensWithItsSenderAgainOnceReadAndDeleteAsks)
{
    db->exec(kMail);
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    w->AbrirForm(20);
    frmMensajeria* mail = window<frmMensajeria>();
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->windowTitle(), "Correo");
    ui::GroupedGrid* g = mail->grdOutlook();
    // The sender is a column of its own, by name.
    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execRow(q, "SELECT nombre FROM pjf WHERE id_pjf = 3"));
    const QString sender = q.value(0).toString().trimmed();
    EXPECT_EQ(cell(g, rowOfSubject(g, "Informe"), "from"), sender);
    EXPECT_FALSE(g->view()->isColumnHidden(frmMensajeria::colFrom));
    EXPECT_EQ(g->gridModel()->column(frmMensajeria::colFrom).header, "De");

    // Enter opens the current message whole, an already read one too, as often as asked.
    mail->show();
    g->view()->setFocus();
    for (const char* subject : {"Informe", "Informe", "Reactivos"}) {
        selectRows(g, {rowOfSubject(g, subject)});
        g->view()->setCurrentIndex(g->groupModel()->indexOfSourceRow(rowOfSubject(g, subject)));
        prompts->clear();
        QTest::keyClick(g->view(), Qt::Key_Return);
        ASSERT_EQ(prompts->shown().size(), 1u) << subject;
        EXPECT_TRUE(prompts->last()->text.contains(QStringLiteral("Asunto: ") + subject))
            << prompts->last()->text.toStdString();
        EXPECT_TRUE(prompts->last()->text.contains(QStringLiteral("De: "))) << prompts->last()->text.toStdString();
    }
    EXPECT_TRUE(prompts->last()->text.endsWith("Se terminan los reactivos."));
    // Opening marks it read.
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE id_mensaje = 9001 AND fecha_leido > '1900-01-01'"), 1);
    EXPECT_EQ(cell(g, rowOfSubject(g, "Reactivos"), "read"), "READ");

    // Delete asks, naming the message; No keeps it.
    prompts->clear();
    prompts->queueAnswer(ui::PromptAnswer::No);
    QTest::keyClick(g->view(), Qt::Key_Delete);
    EXPECT_EQ(prompts->texts(), QStringList{"¿Borra el mensaje «Reactivos»?"});
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE id_mensaje = 9001 AND deleted = '1900-01-01'"), 1);
    EXPECT_GE(rowOfSubject(g, "Reactivos"), 0);
}

TEST_F(MailWindows, AFailedMarkStopsAndSaysSo)
{
    db->exec(kMail);
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    w->AbrirForm(20);
    frmMensajeria* mail = window<frmMensajeria>();
    ASSERT_TRUE(mail);
    ui::GroupedGrid* g = mail->grdOutlook();
    const int row = rowOfSubject(g, "Reactivos");
    selectRows(g, {row});
    db->exec("ALTER TABLE mensajes ADD CONSTRAINT sin_lectura CHECK "
             "(fecha_leido = '1900-01-01' OR id_mensaje <> 9001) NOT VALID");
    mail->mnuMailContextItem(0)->trigger();
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_TRUE(prompts->last()->text.startsWith("Error en la mensajería: Error "))
        << prompts->last()->text.toStdString();
    EXPECT_TRUE(prompts->last()->text.endsWith("Funcion:RDB_MarkReadMail"));
    EXPECT_EQ(prompts->last()->title, "Correo"); // the window's caption, from its language file
    EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Critical);
    EXPECT_EQ(cell(g, row, "read"), "NOTREAD");
    EXPECT_TRUE(g->gridModel()->rowBold(row));
}

TEST_F(MailWindows, AuditListsEveryEventNewestFirst)
{
    // Nulls other programs may leave, an addressee without a PJF row, deleted mail, a long body.
    db->exec(
        "ALTER TABLE mensajes ALTER COLUMN id_tipo_de_importancia DROP NOT NULL, "
        "ALTER COLUMN de_pjf DROP NOT NULL, ALTER COLUMN fecha_enviado DROP NOT NULL;"
        "INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, fecha_enviado, fecha_leido, "
        "subject, body, de_pjf, a_pjf, deleted) VALUES "
        "(9101, 2, NULL, '2030-01-01 10:00', '1900-01-01', 'Sin importancia', 'Una línea', NULL, 1, '1900-01-01'),"
        "(9102, 3, 1, '2030-01-01 09:00', '1900-01-01', 'Sin PJF', E'uno\ndos\ntres\ncuatro', 0, 777777, "
        "'1900-01-01'),"
        "(9103, 1, 2, '2029-12-31 23:00', '2030-01-01 08:00', 'Borrado', 'Correo borrado', 2, 1, "
        "'2030-01-02 07:30'),"
        "(9104, 2, 1, NULL, '1900-01-01', 'Sin fecha', 'x', 0, 1, '1900-01-01')");
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    const int audits = scalar("SELECT count(*) FROM mensajes");
    w->AbrirForm(40);
    frmAuditoria* audit = window<frmAuditoria>();
    ASSERT_TRUE(audit);
    EXPECT_EQ(audit->windowTitle(), "Eventos de Auditoría");
    EXPECT_TRUE(subOf(audit)->isMaximized());
    ui::GroupedGrid* g = audit->grdOutlook();
    // Every row, the audit row of this opening among them; the newest first, no date last.
    ASSERT_EQ(g->gridModel()->rows(), audits + 1);
    EXPECT_EQ(cell(g, 0, "subject"), "Sin importancia");
    EXPECT_EQ(cell(g, 1, "subject"), "Sin PJF");
    EXPECT_EQ(cell(g, 2, "subject"), "Borrado");
    EXPECT_EQ(cell(g, g->gridModel()->rows() - 1, "subject"), "Sin fecha");
    EXPECT_EQ(cell(g, g->gridModel()->rows() - 1, "received"), "");
    EXPECT_EQ(audit->lblCargados()->text(), QString::number(audits + 1) + " cargados");
    // The null integer columns show empty.
    EXPECT_EQ(cell(g, 0, "urgency"), "");
    EXPECT_EQ(cell(g, 0, "de_pjf"), "");
    EXPECT_EQ(cell(g, 0, "type"), "19");
    EXPECT_EQ(cell(g, 0, "A_nombre"), "Gómez, Martín");
    EXPECT_EQ(cell(g, 1, "A_nombre"), "");
    EXPECT_EQ(cell(g, 1, "A_pjf"), "777777");
    EXPECT_EQ(cell(g, 1, "type"), "21");
    EXPECT_EQ(cell(g, 2, "Deleted"), "02/01/30 07:30");
    EXPECT_EQ(cell(g, 2, "Read"), "01/01/30 08:00");
    EXPECT_EQ(cell(g, 2, "type"), "4");
    EXPECT_EQ(cell(g, 2, "urgency"), "8");
    EXPECT_TRUE(g->gridModel()->rowBold(0));
    EXPECT_FALSE(g->gridModel()->rowBold(2));
    // Audit rows turn the grid's text red; headers from the language file.
    EXPECT_EQ(g->view()->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(g->gridModel()->headerData(g->gridModel()->columnIndex("A_nombre"), Qt::Horizontal).toString(),
              "Destinatario");

    // Rows start collapsed; a double click expands the first time, even an unread row; a body
    // of four lines grows three default rows more than one of one line.
    EXPECT_EQ(g->gridModel()->rowHeight(0), 0);
    selectRows(g, {0});
    // The view's double-click signal itself: synthesised double clicks depend on the test
    // machine's timing.
    emit g->view()->doubleClicked(g->groupModel()->indexOfSourceRow(0, 6));
    EXPECT_TRUE(audit->expanded(0));
    selectRows(g, {1});
    QTest::keyClick(g->view(), Qt::Key_Return);
    EXPECT_TRUE(audit->expanded(1));
    EXPECT_EQ(g->gridModel()->rowHeight(1) - g->gridModel()->rowHeight(0), 3 * 18);
    QTest::keyClick(g->view(), Qt::Key_Return);
    EXPECT_FALSE(audit->expanded(1));
    EXPECT_EQ(g->gridModel()->text(0, frmAuditoria::colReadFlag), "NOTREAD"); // nothing marked
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE id_mensaje = 9101 AND fecha_leido = '1900-01-01'"), 1);

    // The row menu opens with every item disabled.
    rightClick(g, 2);
    EXPECT_TRUE(audit->mnuMailContext()->isVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(audit->mnuMailContextItem(i)->isEnabled()) << i;
    audit->mnuMailContext()->hide();

    // Sorting and grouping as in the mail window.
    const int subject = g->gridModel()->columnIndex("subject");
    audit->SortByColumn(subject);
    QStringList sorted = subjectsInViewOrder(g);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(subjectsInViewOrder(g), sorted);
    audit->ShowColumnMenu(g->gridModel()->columnIndex("type"), nullptr);
    audit->mnuContextItem(3)->trigger();
    EXPECT_GE(g->groupModel()->rowCount(), 3);

    // Ctrl+menu key opens the column menu on the current column.
    g->view()->setCurrentIndex(g->groupModel()->index(0, subject));
    QTest::keyClick(g->view(), Qt::Key_Menu, Qt::ControlModifier);
    EXPECT_TRUE(audit->mnuContext()->isVisible());
    EXPECT_EQ(audit->menuColumn(), subject);
    audit->mnuContext()->hide();

    // Closing hands the poll back to the main window.
    subOf(audit)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->Timer1()->isActive());
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(MailWindows, AuditPagesThroughALongTrailHoldingOnlyAWindowOfIt)
{
    // 6,000 rows, many sent at the same instant: pages must neither skip nor repeat rows.
    db->exec(
        "DELETE FROM mensajes;"
        "INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, fecha_enviado, subject, body, a_pjf) "
        "SELECT g, 2, TIMESTAMP '2024-01-01' + (g / 7) * interval '1 second' + (g % 3) * interval '1 microsecond', "
        "'Evento ' || g, 'cuerpo', 1 FROM generate_series(1, 6000) g");
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    db->exec("DELETE FROM mensajes WHERE id_mensaje > 6000"); // the sign-in's own row
    frmAuditoria* audit = openFrmAuditoria();
    ASSERT_TRUE(audit);
    ui::GroupedGrid* g = audit->grdOutlook();
    EXPECT_EQ(g->gridModel()->rows(), frmAuditoria::kPageRows);
    EXPECT_EQ(audit->lblCargados()->text(), "500 cargados");

    // The expected order: newest first, ties by the id.
    QList<int> expected;
    {
        QSqlQuery q(db->direct());
        ASSERT_TRUE(
            zat::test::execOk(q, "SELECT id_mensaje FROM mensajes ORDER BY fecha_enviado DESC, id_mensaje DESC"));
        while (q.next())
            expected << q.value(0).toInt();
    }
    auto ids = [&] {
        QList<int> out;
        for (int r = 0; r < g->gridModel()->rows(); ++r)
            out << cell(g, r, "ID").toInt();
        return out;
    };
    // Scrolling to the end reads page after page; never more than the window is held.
    QScrollBar* bar = g->view()->verticalScrollBar();
    QList<int> seen = ids();
    int maxHeld = 0;
    for (int i = 0; i < 40 && !audit->atEnd(); ++i) {
        bar->setValue(bar->maximum());
        maxHeld = std::max(maxHeld, audit->loadedRows());
        const QList<int> now = ids();
        for (int id : now.mid(now.indexOf(seen.last()) + 1))
            seen << id;
    }
    EXPECT_TRUE(audit->atEnd());
    EXPECT_EQ(seen, expected);
    EXPECT_LE(maxHeld, frmAuditoria::kPageRows * frmAuditoria::kMaxPages);
    EXPECT_EQ(ids().last(), expected.last());
    EXPECT_NE(ids().first(), expected.first()); // the newest pages were let go
    // The view stays where the person scrolled to, not jumped by the rows let go above.
    EXPECT_GT(bar->value(), 0);

    // Back to the top: the newer pages come back in order.
    for (int i = 0; i < 40 && ids().first() != expected.first(); ++i)
        bar->setValue(0);
    EXPECT_EQ(ids(), expected.mid(0, audit->loadedRows()));
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(MailWindows, AuditPageReaderContinuesExactlyAfterItsLastRow)
{
    db->exec("DELETE FROM mensajes;"
             "INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, fecha_enviado, subject, a_pjf) VALUES "
             "(1, 2, '2024-01-01 10:00:00.000001', 'a', 1), (2, 2, '2024-01-01 10:00:00.000002', 'b', 1),"
             "(3, 2, '2024-01-01 10:00:00.000002', 'c', 1), (4, 2, '2024-01-01 10:00:00.000003', 'd', 4242)");
    ui::ScopedScriptedPrompts prompts;
    ASSERT_TRUE(start("admin"));
    db->exec("DELETE FROM mensajes WHERE id_mensaje > 4");
    auto subjects = [](const QList<EventoAuditoria>& l) {
        QStringList out;
        for (const auto& e : l)
            out << e.subject;
        return out;
    };
    const auto first = LeerPaginaAuditoria(std::nullopt, 2);
    ASSERT_TRUE(first) << first.text().toStdString();
    EXPECT_EQ(subjects(*first), QStringList({"d", "c"}));
    const PosicionAuditoria after{first->last().orderKey, first->last().id};
    const auto second = LeerPaginaAuditoria(after, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(subjects(*second), QStringList({"b", "a"}));
    const auto back = LeerPaginaAuditoria(PosicionAuditoria{second->first().orderKey, second->first().id}, 5, true);
    ASSERT_TRUE(back);
    EXPECT_EQ(subjects(*back), QStringList({"d", "c"}));
    QList<EventoAuditoria> all;
    QString error;
    ASSERT_TRUE(CargareventosAuditoria(all, error)) << error.toStdString();
    EXPECT_EQ(subjects(all), QStringList({"d", "c", "b", "a"}));
    EXPECT_EQ(all.first().toName, "");
    EXPECT_EQ(all.first().to, 4242);

    // A failed read answers the routine's text.
    db->exec("ALTER TABLE mensajes RENAME TO mensajes_x");
    const auto failed = LeerPaginaAuditoria(std::nullopt, 2);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.text().endsWith("Funcion:CargareventosAuditoria")) << failed.text().toStdString();
    db->exec("ALTER TABLE mensajes_x RENAME TO mensajes");
}

namespace {
QImage iconImage(const QVariant& v)
{
    return v.value<QIcon>().pixmap(16, 16).toImage();
}
} // namespace

TEST_F(MailWindows, AuditColumnsTakeTheirWidthsAndSortsShowTheirIcons)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    w->AbrirForm(40);
    frmAuditoria* audit = window<frmAuditoria>();
    ASSERT_TRUE(audit);
    ui::GroupedGrid* g = audit->grdOutlook();
    QHeaderView* h = g->view()->header();
    const auto width = [&](const char* key) { return h->sectionSize(g->gridModel()->columnIndex(key)); };
    EXPECT_EQ(width("urgency"), 28);
    EXPECT_EQ(width("type"), 28);
    EXPECT_EQ(width("A_nombre"), 96);
    EXPECT_EQ(width("subject"), 256);
    // A name longer than its column reads whole in the cell's tooltip.
    const int name = g->gridModel()->columnIndex("A_nombre");
    ASSERT_GT(g->gridModel()->rows(), 0);
    EXPECT_EQ(g->groupModel()->indexOfSourceRow(0, name).data(Qt::ToolTipRole).toString(),
              g->gridModel()->text(0, name));
    EXPECT_FALSE(g->gridModel()->text(0, name).isEmpty());
    // The dates take their 96 pixels, more only where the bold text would not fit in them.
    QFont bold = g->view()->font();
    bold.setBold(true);
    const int text = QFontMetrics(bold).horizontalAdvance("00/00/00 00:00");
    for (const char* key : {"received", "Read", "Deleted"}) {
        EXPECT_GE(width(key), 96) << key;
        EXPECT_GE(width(key), text) << key;
        if (text + 16 <= 96) {
            EXPECT_EQ(width(key), 96) << key;
        }
    }

    // A header click marks its column with icon 17, the next with 18; no other column is marked
    // and the style's own arrow is not drawn.
    const int subject = g->gridModel()->columnIndex("subject");
    const int received = g->gridModel()->columnIndex("received");
    const auto mark = [&](int col) { return g->groupModel()->headerData(col, Qt::Horizontal, Qt::DecorationRole); };
    EXPECT_FALSE(mark(subject).isValid());
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(subject) + 10, 5));
    EXPECT_EQ(audit->columnSortOrder(subject), 1);
    EXPECT_EQ(iconImage(mark(subject)), ilsIcon(17).pixmap(16, 16).toImage());
    EXPECT_NE(iconImage(mark(subject)), ilsIcon(18).pixmap(16, 16).toImage());
    EXPECT_FALSE(h->isSortIndicatorShown());
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(subject) + 10, 5));
    EXPECT_EQ(audit->columnSortOrder(subject), 2);
    EXPECT_EQ(iconImage(mark(subject)), ilsIcon(18).pixmap(16, 16).toImage());
    audit->SortByColumn(received);
    EXPECT_FALSE(mark(subject).isValid());
    EXPECT_EQ(iconImage(mark(received)), ilsIcon(17).pixmap(16, 16).toImage());
    // Unticking the order in the column menu takes the mark away.
    audit->ShowColumnMenu(received, nullptr);
    audit->mnuContextItem(0)->trigger();
    audit->mnuContext()->hide();
    EXPECT_FALSE(mark(received).isValid());
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(MailWindows, AuditJumpsToItsOldestRowsReadingThatEndDirectly)
{
    db->exec("DELETE FROM mensajes;"
             "INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, fecha_enviado, subject, body, a_pjf) "
             "SELECT g, 2, TIMESTAMP '2024-01-01' + (g / 7) * interval '1 second', 'Evento ' || g, 'cuerpo', 1 "
             "FROM generate_series(1, 6000) g");
    ui::ScopedScriptedPrompts prompts;
    ASSERT_TRUE(start("admin"));
    db->exec("DELETE FROM mensajes WHERE id_mensaje > 6000");
    QList<int> expected;
    {
        QSqlQuery q(db->direct());
        ASSERT_TRUE(q.exec("SELECT id_mensaje FROM mensajes ORDER BY fecha_enviado DESC, id_mensaje DESC"));
        while (q.next())
            expected << q.value(0).toInt();
    }
    // The two ways a person goes to the end: the keyboard and the scroll bar let go there.
    const QList<std::pair<const char*, std::function<void(QTreeView*)>>> gestures = {
        {"Ctrl+End", [](QTreeView* v) { QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier); }},
        {"scroll bar",
         [](QTreeView* v) {
             QScrollBar* bar = v->verticalScrollBar();
             bar->setSliderDown(true);
             bar->setSliderPosition(bar->maximum());
             bar->setSliderDown(false);
         }},
    };
    for (const auto& [name, gesture] : gestures) {
        SCOPED_TRACE(name);
        frmAuditoria* audit = openFrmAuditoria();
        ASSERT_TRUE(audit);
        ui::GroupedGrid* g = audit->grdOutlook();
        auto ids = [&] {
            QList<int> out;
            for (int r = 0; r < g->gridModel()->rows(); ++r)
                out << cell(g, r, "ID").toInt();
            return out;
        };
        const qint64 before = audit->rowsRead();
        gesture(g->view());
        // The oldest page, in order, its last row current and in view; the pages between were
        // never read (at most one more page on the way, as the scroll bar passes the end).
        EXPECT_EQ(ids(), expected.mid(expected.size() - frmAuditoria::kPageRows));
        EXPECT_LE(audit->rowsRead() - before, 2 * frmAuditoria::kPageRows);
        EXPECT_TRUE(audit->atEnd());
        const QModelIndex current = g->view()->currentIndex();
        EXPECT_EQ(current.row(), g->gridModel()->rows() - 1);
        EXPECT_TRUE(g->view()->viewport()->rect().intersects(g->view()->visualRect(current)));
        // Scrolling up reads the rows just newer, without gap or repeat.
        QScrollBar* bar = g->view()->verticalScrollBar();
        bar->setValue(0);
        EXPECT_EQ(ids(), expected.mid(expected.size() - 2 * frmAuditoria::kPageRows));
        subOf(audit)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(prompts->texts(), QStringList());
}
