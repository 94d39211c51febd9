#include "DemoProgram.h"
#include "Keys.h"
#include "RowsAsText.h"

#include "admin/frmManagerSeguridad.h"
#include "admin/frmMensajeria.h"
#include "billing/ClienteCombo.h"
#include "billing/frmMovimientos.h"
#include "pjfui/frmIngresoPJF.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/GroupedGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeView>

// A clerk's tasks with keys alone, through the program's real windows (opened from the main
// window as its function ids do), each checked in the rows the server stored.
using zat::test::key;
using zat::ui::PromptAnswer;

namespace {

QString focusName()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QStringLiteral("none");
}

// Any text, accents included, to whichever control has the focus.
void typeText(const QString& text)
{
    test::type(QApplication::focusWidget(), text);
    QApplication::processEvents();
}

void activate(QWidget* w)
{
    w->activateWindow();
    w->raise();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

class KeyboardTasks : public DemoProgram {
protected:
    QStringList rows(const QString& sql) const { return test::rowsAsText(db->direct(), sql); }
    QString scalar(const QString& sql) const { return rows(sql).value(0); }
};

} // namespace

// A new client typed into the entry form: its activity, its telephone, its billing terms. The
// save first stops at the client number invoicing needs, with the form ready to take it.
TEST_F(KeyboardTasks, ANewClientWithItsBillingTermsAndItsClientNumber)
{
    pjf::frmPjf* browser = openFunction<pjf::frmPjf>(61);
    ASSERT_NE(browser, nullptr);
    const QString name = QString::fromUtf8("Cooperativa Láctea del Oeste");
    QStringList told;
    prompts->queueModal([&](QDialog* d) {
        auto* form = qobject_cast<pjf::frmIngresoPJF*>(d);
        EXPECT_TRUE(form);
        if (!form)
            return int(QDialog::Rejected);
        test::showAtScreenSize(form);
        // The name; Enter moves to the activity, whose Enter adds it and moves to the
        // communication type; its Enter to the value, whose Enter takes the row.
        EXPECT_EQ(focusName(), QStringLiteral("txtId_1"));
        typeText(name);
        key(Qt::Key_Return);
        EXPECT_EQ(focusName(), QStringLiteral("cmbActividad"));
        key(Qt::Key_Return);
        EXPECT_EQ(focusName(), QStringLiteral("cmbContactos"));
        key(Qt::Key_Return);
        typeText(QStringLiteral("0341-4400000"));
        key(Qt::Key_Return);
        // The billing terms: Alt+R opens their section, Ctrl+Tab their tab; the VAT condition
        // typed, then the payment form and the currency.
        key(Qt::Key_R, Qt::AltModifier);
        key(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(focusName(), QStringLiteral("cmbCondIva"));
        typeText(QStringLiteral("Resp"));
        key(Qt::Key_Tab);
        typeText(QStringLiteral("30-71234567-9"));
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Tab);
        EXPECT_EQ(focusName(), QStringLiteral("cmbFormaDePago"));
        typeText(QStringLiteral("Cont"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        EXPECT_EQ(focusName(), QStringLiteral("cmbMoneda"));
        typeText(QStringLiteral("Pes"));

        // Alt+G: the client number is missing; the message says where, the document type is
        // chosen and the number box has the focus.
        key(Qt::Key_G, Qt::AltModifier);
        told = prompts->texts();
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pjf WHERE nombre = '%1'").arg(name)),
                  QStringLiteral("0"));
        EXPECT_EQ(focusName(), QStringLiteral("txtDocumento"));
        EXPECT_EQ(child<QComboBox>(form, "cmbDocumento")->currentText(), QStringLiteral("Nro. Cliente"));
        typeText(QStringLiteral("5521"));
        key(Qt::Key_Return);
        prompts->queueAnswer(PromptAnswer::No); // no other entry
        key(Qt::Key_G, Qt::AltModifier);
        form->hide();
        return form->result();
    });
    browser->ItemClick(QStringLiteral("ssebEBar_2"));
    ASSERT_GE(told.size(), 2) << told.join('|').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Nro. Cliente"))
                && told[0].contains(QString::fromUtf8("Datos Básicos")))
        << told[0].toStdString();
    EXPECT_EQ(told[1], QStringLiteral("Complete los datos obligatorios que faltan cargarse"));

    const QString id = scalar(QStringLiteral("SELECT id_pjf FROM pjf WHERE nombre = '%1'").arg(name));
    ASSERT_FALSE(id.isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT id_tipo_relacion FROM relacion WHERE id_pjf = %1").arg(id)),
              QStringList{"2"});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id_tipo_registro, valor, id_registro_orden FROM registros_pjf WHERE id_pjf = %1")
                 .arg(id)),
        QStringList{"9|5521|0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT descripcion FROM comunicaciones WHERE id_pjf = %1").arg(id)),
              QStringList{"0341-4400000"});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT i.nombre, c.cuit, f.nombre, m.nombre, c.vencimiento FROM pjf_cond_facturacion c "
                            "JOIN tipo_iva i ON i.id_tipo_iva = c.id_cond_iva "
                            "JOIN tipo_formas_de_pago f ON f.id_tipo_forma_de_pago = c.id_forma_de_pago "
                            "JOIN tipos_de_monedas m USING (id_moneda) WHERE c.id_pjf = %1")
                 .arg(id)),
        QStringList{"Responsable Inscripto|30-71234567-9|Contado|Pesos|30"});
}

// A new expense in the movements window: Ctrl+N, the type, client and supplier chosen by
// typing, the amounts, Alt+G.
TEST_F(KeyboardTasks, ANewExpenseInTheMovementsWindow)
{
    auto* w = openFunction<billing::frmMovimientos>(110);
    ASSERT_NE(w, nullptr);
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->showMaximized();
    activate(main);
    w->grdDocumentos->setFocus();
    const QString before = scalar(QStringLiteral("SELECT count(*) FROM movimientos"));
    // A client whose first word another one shares, and that sorts after it.
    const QString client = scalar(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = 115"));
    const QString supplier = scalar(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = 104"));
    key(Qt::Key_N, Qt::ControlModifier);
    key(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(w->cmbtipoComprobante->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == w->cmbtipoComprobante)
        << focusName().toStdString();
    key(Qt::Key_Down);
    const QString tipo = w->cmbtipoComprobante->currentValue();
    key(Qt::Key_C, Qt::AltModifier);
    typeText(client);
    key(Qt::Key_Return);
    key(Qt::Key_R, Qt::AltModifier);
    typeText(supplier);
    key(Qt::Key_Return);
    EXPECT_EQ(w->cmbCliente->currentValue(), QStringLiteral("115"));
    EXPECT_EQ(w->cmbProveedor->currentValue(), QStringLiteral("104"));
    // The amounts, reached by Tab from the supplier on.
    QStringList trail;
    for (int i = 0; i < 20 && QApplication::focusWidget() != w->txtImpNetoGravado; ++i) {
        key(Qt::Key_Tab);
        trail << focusName();
    }
    ASSERT_EQ(QApplication::focusWidget(), w->txtImpNetoGravado) << trail.join(' ').toStdString();
    typeText(QStringLiteral("500"));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    typeText(QStringLiteral("105"));
    key(Qt::Key_I, Qt::AltModifier);
    key(Qt::Key_T, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->txtImporte) << focusName().toStdString();
    typeText(QStringLiteral("605"));
    key(Qt::Key_G, Qt::AltModifier);
    ASSERT_FALSE(tipo.isEmpty());
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM movimientos")).toInt(), before.toInt() + 1);
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT id_tipo_comprobante, id_pjf_cliente, id_pjf_proveedor, importe_total::text, neto_gravado::text, "
            "iva::text FROM movimientos ORDER BY id_movimiento DESC LIMIT 1")),
        QStringList{tipo + "|115|104|605.00|500.00|105.00"});
}

// A security change: a profile chosen in the bar by arrows and Enter, a function granted with
// Space in the functions grid, then taken back.
TEST_F(KeyboardTasks, ASecurityChangeInTheSecurityManager)
{
    auto* f = openFunction<admin::frmManagerSeguridad>(64);
    ASSERT_NE(f, nullptr);
    qobject_cast<QMdiSubWindow*>(f->parentWidget())->showMaximized();
    activate(main);
    const QString held = QStringLiteral(
        "SELECT count(*) FROM funciones_por_perfil WHERE id_modulo = 1 AND id_perfil = 2 AND id_funcion = 100");
    ASSERT_EQ(scalar(held), QStringLiteral("0"));
    // The profile "Operador" of Administración, the bar's item p_2, reached by Down from the
    // first item of the bar.
    ui::ExplorerBarItem* target = f->vbalModulos->item(QStringLiteral("p_2"));
    ASSERT_NE(target, nullptr);
    f->vbalModulos->sections().front()->items().front()->setFocus();
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), target) << focusName().toStdString();
    key(Qt::Key_Return);
    ASSERT_EQ(f->lblPerfil->text(), QStringLiteral("Operador"));
    // Tab reaches the functions grid; Down walks to function 100; Space grants it.
    for (int i = 0; i < 20 && QApplication::focusWidget() != f->itGrdFunciones; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->itGrdFunciones) << focusName().toStdString();
    key(Qt::Key_Home);
    for (int i = 0; i < f->itGrdFunciones->rows()
                    && f->itGrdFunciones->cellText(f->itGrdFunciones->currentIndex().row(), 0) != "100";
         ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(f->itGrdFunciones->cellText(f->itGrdFunciones->currentIndex().row(), 0), QStringLiteral("100"));
    key(Qt::Key_Space);
    EXPECT_EQ(scalar(held), QStringLiteral("1"));
    EXPECT_EQ(scalar(QString::fromUtf8(
                  "SELECT count(*) FROM mensajes WHERE subject = 'Asignación de Funcionalidad' AND a_pjf = 1")),
              QStringLiteral("1"));
    key(Qt::Key_Space);
    EXPECT_EQ(scalar(held), QStringLiteral("0"));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

// Reading a mail: arrows to the unread one, Enter shows it and the server marks it read;
// Enter again shows it again.
TEST_F(KeyboardTasks, AMailReadFromTheMailWindow)
{
    auto* mail = openFunction<admin::frmMensajeria>(20);
    ASSERT_NE(mail, nullptr);
    qobject_cast<QMdiSubWindow*>(mail->parentWidget())->showMaximized();
    activate(main);
    const QString unread = QStringLiteral("SELECT count(*) FROM mensajes WHERE subject = 'Pedido de reactivos' "
                                          "AND fecha_leido = TIMESTAMP '1900-01-01'");
    ASSERT_EQ(scalar(unread), QStringLiteral("1"));
    ui::GroupedGrid* g = mail->grdOutlook();
    g->view()->setFocus();
    key(Qt::Key_Home);
    const auto subject = [&] {
        const int row = g->groupModel()->sourceRow(g->view()->currentIndex());
        return row < 0 ? QString() : g->gridModel()->text(row, admin::frmMensajeria::colSubject);
    };
    for (int i = 0; i < 30 && subject() != QStringLiteral("Pedido de reactivos"); ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(subject(), QStringLiteral("Pedido de reactivos"));
    key(Qt::Key_Return);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].contains(QStringLiteral("Pedido de reactivos")))
        << prompts->texts()[0].toStdString();
    EXPECT_EQ(scalar(unread), QStringLiteral("0"));
    key(Qt::Key_Return);
    EXPECT_EQ(prompts->texts().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), g->view());
}
