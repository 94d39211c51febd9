#include "ChooseClient.h"
#include "CommitStaller.h"
#include "Keys.h"
#include "TestDatabase.h"

#include "billing/frmMovimientos.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace zat;
using namespace zat::billing;

namespace {

const QColor kRojoOscuro(192, 0, 0);
const QColor kVerdeOscuro(0, 128, 0);

class MovimientosWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = test::TestDatabase::create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), db->connectionString(), 10));
        ASSERT_TRUE(SharedConnection().OpenConnection(db->connectionString()));
        LoginInfo.CompanyId = 22;
        LoginInfo.IdPjf = 1;
        w = std::make_unique<frmMovimientos>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(w->Load()) << prompts->texts().join('|').toStdString();
        w->show();
        ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    }
    void TearDown() override
    {
        w.reset();
        CloseConnections();
        ResetLoginInfo();
        db.reset();
    }
    int scalar(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toInt();
    }
    std::set<qint32> listed()
    {
        std::set<qint32> ids;
        for (int r = 0; r < w->grdDocumentos->dataRowCount(); ++r)
            ids.insert(w->grdDocumentos->cellText(w->grdDocumentos->toGridRow(r), frmMovimientos::colMov).toInt());
        return ids;
    }
    QColor colour(qint32 id)
    {
        const int row = w->filaDe(id);
        EXPECT_GE(row, 0) << id;
        ui::GridModel* m = w->grdDocumentos->gridModel();
        return m->data(m->index(w->grdDocumentos->toModelRow(row), frmMovimientos::colCliente), Qt::ForegroundRole)
            .value<QBrush>()
            .color();
    }
    void choose(ui::DataCombo* c, qint32 id) { ASSERT_TRUE(c->selectValue(QString::number(id))) << id; }
    void choose(billing::ClienteCombo* c, qint32 id) { ASSERT_TRUE(test::chooseClient(c, id)); }
    void click(QPushButton* b)
    {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void pick(qint32 id)
    {
        const int row = w->filaDe(id);
        ASSERT_GE(row, 0) << id;
        w->grdDocumentos->selectRow(row);
        ASSERT_EQ(w->documento().actual().idMovimiento, id) << prompts->texts().join('|').toStdString();
    }
    // A new movement typed into the panel as a person does.
    void enter(qint32 tipo, qint32 cliente, const char* total, const char* neto, const char* iva)
    {
        w->barraFiltros->item(QStringLiteral("itemEBar_Nuevo"))->click();
        ASSERT_TRUE(w->cmdGrabar->isEnabled());
        ASSERT_TRUE(w->lblIdMovimiento->text().isEmpty());
        choose(w->cmbtipoComprobante, tipo);
        choose(w->cmbCliente, cliente);
        choose(w->cmbProveedor, 104);
        test::type(w->txtImporte, QString::fromLatin1(total));
        test::type(w->txtImpNetoGravado, QString::fromLatin1(neto));
        test::type(w->txtImpIVA, QString::fromLatin1(iva));
    }

    ui::ScopedScriptedPrompts prompts;
    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<frmMovimientos> w;
};

TEST_F(MovimientosWindow, ANewExpenseAndANewAdvanceAreSavedAndListedInTheirColours)
{
    EXPECT_EQ(w->grdDocumentos->dataRowCount(), 13);
    EXPECT_EQ(colour(9), kRojoOscuro);
    EXPECT_EQ(colour(3), kVerdeOscuro);
    const int next = scalar("SELECT max(id_movimiento) + 1 FROM movimientos");

    enter(1, 101, "1210.50", "1000.41", "210.09");
    test::type(w->txtNumeroComprobante, QStringLiteral("0003-00099999"));
    w->txtConcepto->setFocus();
    QTest::keyClicks(w->txtConcepto, QStringLiteral("Flete de muestras"));
    w->DTFecha->setDate(QDate(2024, 8, 2));
    click(w->cmdGrabar);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(w->lblIdMovimiento->text(), QString::number(next));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM movimientos WHERE id_movimiento = %1 AND id_pjf_cliente = 101 "
                              "AND importe_total = 1210.50 AND iva = 210.09 AND fecha = '2024-08-02' "
                              "AND concepto = 'Flete de muestras' AND nro_comprobante = '0003-00099999'")
                   .arg(next)),
        1);
    EXPECT_EQ(colour(next), kRojoOscuro);
    EXPECT_EQ(w->grdDocumentos->cellText(w->filaDe(next), frmMovimientos::colTick), QStringLiteral("1"));
    EXPECT_FALSE(w->cmdGrabar->isEnabled());
    EXPECT_TRUE(w->cmdModificar->isEnabled());

    // An advance for the company itself, which only the new movement's list offers.
    enter(2, 22, "20000", "", "");
    EXPECT_TRUE(w->txtConcepto->isHidden()); // advances have no supplier document
    click(w->cmdGrabar);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(colour(next + 1), kVerdeOscuro);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mensajes WHERE a_pjf = 1 AND subject IN ("
                                    "'Alta de GAS:Gasto a recuperar Numero interno %1', "
                                    "'Alta de ADE:Adelanto de cliente Numero interno %2')")
                         .arg(next)
                         .arg(next + 1)),
              2);

    // Marked fields: the window's message, nothing stored.
    enter(1, 101, "100", "0", "101");
    w->cmbProveedor->setCurrentIndex(-1);
    click(w->cmdGrabar);
    ASSERT_EQ(prompts->texts(), QStringList{QStringLiteral("Complete los datos marcados en rojo antes de grabar")});
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Gastos y Adelantos"));
    EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Critical);
    EXPECT_TRUE(w->marcado(CampoMovimiento::Iva));
    EXPECT_TRUE(w->marcado(CampoMovimiento::Proveedor));
    EXPECT_FALSE(w->marcado(CampoMovimiento::Total));
    EXPECT_EQ(scalar("SELECT max(id_movimiento) FROM movimientos"), next + 1);
}

TEST_F(MovimientosWindow, ASaveWhoseViewCannotBeReadAgainIsToldOnceAsStored)
{
    // The session ends while the reads after the commit wait: one notice that the movement is
    // stored, never the lost-connection words that nothing was.
    db->exec(test::CommitStaller::stallReadsOf(QStringLiteral("tipo_de_movimientos"), 4243));
    const int next = scalar("SELECT max(id_movimiento) + 1 FROM movimientos");
    enter(1, 101, "1210.50", "1000.41", "210.09");
    {
        test::CommitStaller staller(db->name(), QStringLiteral("SELECT pg_advisory_xact_lock(4243)"),
                                    test::CommitStaller::advisoryWaiter(4243));
        click(w->cmdGrabar);
        EXPECT_TRUE(staller.finish());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM movimientos WHERE id_movimiento = %1").arg(next)), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mensajes WHERE subject LIKE 'Alta de %% Numero interno %1'")
                         .arg(next)),
              1);
    ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(prompts->texts()[0].contains(QString::fromUtf8("Numero interno %1 quedó grabado").arg(next)))
        << prompts->texts()[0].toStdString();
    EXPECT_FALSE(prompts->texts()[0].contains(QString::fromUtf8("no se grabó nada")));
    EXPECT_FALSE(w->cmdGrabar->isEnabled());
}

TEST_F(MovimientosWindow, TheFilterListsByClientDatesTypesAndNote)
{
    EXPECT_FALSE(w->itcCliente->isEnabled());
    w->ChkCliente->click();
    EXPECT_TRUE(w->itcCliente->isEnabled());
    choose(w->itcCliente, 101);
    click(w->cmdAplicarFiltro);
    EXPECT_EQ(listed(), (std::set<qint32>{3, 5, 7, 8}));
    w->ChkCliente->click();

    w->Chkfecha->click();
    w->dtpDesde->setDate(QDate(2024, 6, 1));
    w->dtpHasta->setDate(QDate(2024, 6, 30));
    click(w->cmdAplicarFiltro);
    EXPECT_EQ(listed(), (std::set<qint32>{4, 5, 6, 7, 8}));
    w->Chkfecha->click();

    // Types: untick expenses and shipments; unticking all lists every type.
    ui::GridModel* tipos = w->grdTipoComprobantes->gridModel();
    for (int r : {0, 2})
        tipos->setData(tipos->index(r, 0), Qt::Unchecked, Qt::CheckStateRole);
    click(w->cmdAplicarFiltro);
    EXPECT_EQ(listed(), (std::set<qint32>{3, 5, 12, 13}));
    for (int r : {1, 3})
        tipos->setData(tipos->index(r, 0), Qt::Unchecked, Qt::CheckStateRole);
    click(w->cmdAplicarFiltro);
    EXPECT_EQ(listed().size(), 13u);

    w->chkNotaDebito->click();
    click(w->cmdAplicarFiltro);
    EXPECT_EQ(listed(), (std::set<qint32>{1, 2, 7, 8}));
    test::type(w->txtNotaDebito, QStringLiteral("10"));
    click(w->cmdAplicarFiltro);
    EXPECT_EQ(listed(), (std::set<qint32>{7, 8}));

    w->ChkTotal->click();
    test::type(w->txtTotDesde, QStringLiteral("1.2.3"));
    click(w->cmdAplicarFiltro);
    EXPECT_EQ(prompts->texts().size(), 1u);
    EXPECT_EQ(listed(), (std::set<qint32>{7, 8})); // the list stays as it was
}

TEST_F(MovimientosWindow, AnUnbilledMovementIsModifiedABilledOneRefuses)
{
    pick(9);
    EXPECT_EQ(w->DTFecha->date(), QDate(2024, 7, 4));
    ASSERT_TRUE(w->cmdModificar->isEnabled());
    click(w->cmdModificar);
    EXPECT_TRUE(w->lblModificacion->isVisible());
    w->txtImporte->selectAll();
    test::type(w->txtImporte, QStringLiteral("1300"));
    click(w->cmdGrabar);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_FALSE(w->lblModificacion->isVisible());
    // The movement's own date stays; the total changed.
    EXPECT_EQ(scalar("SELECT count(*) FROM movimientos WHERE id_movimiento = 9 AND importe_total = 1300 "
                     "AND fecha = '2024-07-04' AND concepto = 'Traslado a planta'"),
              1);
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE subject = "
                     "'Modificación de GAS:Gasto a recuperar Numero interno 9'"),
              1);

    // A billed movement offers neither action; one billed meanwhile refuses with the message.
    pick(7);
    EXPECT_FALSE(w->cmdModificar->isEnabled());
    EXPECT_FALSE(w->cmdAnular->isEnabled());
    EXPECT_TRUE(w->lblNotaDebito->isVisible());
    EXPECT_EQ(w->lblNotaDebito->text(), QStringLiteral("10"));
    pick(11);
    db->exec(QStringLiteral("UPDATE movimientos SET id_nota_debito = 10 WHERE id_movimiento = 11"));
    click(w->cmdModificar);
    ASSERT_EQ(prompts->texts(),
              QStringList{
                  QStringLiteral("El documento ya ha sido incluido en una nota de débito, no pude modificarse mas.")});
    EXPECT_FALSE(w->cmdGrabar->isEnabled());
}

TEST_F(MovimientosWindow, VoidAsksAndStoresTheVoid)
{
    pick(9);
    prompts->queueAnswer(ui::PromptAnswer::No);
    click(w->cmdAnular);
    ASSERT_EQ(prompts->texts(), QStringList{QStringLiteral("¿Está seguro de anular este Movimiento?")});
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Confirme Anulación"));
    EXPECT_EQ(prompts->last()->defaultAnswer, ui::PromptAnswer::No);
    EXPECT_EQ(scalar("SELECT count(*) FROM movimientos WHERE fecha_anulado IS NOT NULL"), 1);

    prompts->clear();
    prompts->queueAnswer(ui::PromptAnswer::Yes);
    click(w->cmdAnular);
    ASSERT_EQ(prompts->texts().size(), 1u) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM movimientos WHERE id_movimiento = 9 AND fecha_anulado IS NOT NULL "
                     "AND id_pjf_anulador = 1"),
              1);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM mensajes WHERE subject = 'Anulación de GAS:Gasto a recuperar Numero interno 9'"),
        1);
    EXPECT_TRUE(w->lblTitAnulada->isVisible());
    EXPECT_FALSE(w->lblAnulador->text().isEmpty());
    EXPECT_FALSE(w->cmdAnular->isEnabled());
    EXPECT_FALSE(w->cmdModificar->isEnabled());
    EXPECT_GE(w->filaDe(9), 0); // voided movements stay listed

    // Voided rows are drawn apart from live ones, with when and by whom in their tool tip: the
    // demo's voided 4 and the one just voided; 1 is live.
    ui::GridModel* m = w->grdDocumentos->gridModel();
    const QString voider = w->lblAnulador->text().trimmed();
    for (const auto& [id, voided] : {std::pair{4, true}, std::pair{9, true}, std::pair{1, false}}) {
        const QModelIndex cell = m->index(w->grdDocumentos->toModelRow(w->filaDe(id)), 2);
        EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().strikeOut(), voided) << id;
        EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::darkGray), voided) << id;
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString().endsWith(QStringLiteral(" por ") + voider), voided)
            << id << " " << cell.data(Qt::ToolTipRole).toString().toStdString();
    }
    EXPECT_TRUE(m->index(w->grdDocumentos->toModelRow(w->filaDe(4)), 2)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("Anulado el 06/06/2024 por ")));
}

TEST_F(MovimientosWindow, AFailedSaveKeepsTheEditAndStoresNothing)
{
    const int rows = scalar("SELECT count(*) FROM movimientos");
    enter(1, 101, "10", "5", "1");
    // The supplier vanishes between the choice and the save: the insert fails on the server.
    db->exec(QStringLiteral(
        "ALTER TABLE movimientos ADD CONSTRAINT test_sin_proveedor_104 CHECK (id_pjf_proveedor <> 104) NOT VALID"));
    click(w->cmdGrabar);
    ASSERT_EQ(prompts->texts().size(), 1u);
    EXPECT_TRUE(prompts->texts().front().startsWith(QStringLiteral("Error grabando movimiento ")))
        << prompts->texts().front().toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM movimientos"), rows);
    EXPECT_EQ(w->documento().modo(), ModoMovimiento::Nuevo);
    EXPECT_TRUE(w->cmdGrabar->isEnabled());
    EXPECT_EQ(w->txtImporte->text(), QStringLiteral("10"));
}

} // namespace

namespace {

TEST_F(MovimientosWindow, TabWalksTheEditPanelFromTheDate)
{
    w->barraFiltros->item(QStringLiteral("itemEBar_Nuevo"))->click();
    w->activateWindow();
    w->DTFecha->setFocus();
    QApplication::processEvents();
    const QList<QWidget*> order{w->cmbtipoComprobante, w->cmbCliente, w->cmbProveedor, w->cmbTipoFactura,
                                w->txtNumeroComprobante};
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
}

TEST_F(MovimientosWindow, TheClientIsTypedTheCompanyIncludedAndAListedMovementShowsItsOwn)
{
    const auto name = [this](qint32 id) {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = %1").arg(id)) && q.next());
        return q.value(0).toString();
    };
    w->barraFiltros->item(QStringLiteral("itemEBar_Nuevo"))->click();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->cmbCliente->setFocus();
    // The company of the house is among the clients a movement may be for.
    test::type(w->cmbCliente, name(22).toLower());
    test::key(Qt::Key_Return);
    EXPECT_EQ(w->documento().entrada().idCliente, 22);
    EXPECT_EQ(w->cmbCliente->currentText(), name(22));
    // Text left behind that chooses nobody gives way to the client the movement holds.
    test::type(w->cmbCliente, QStringLiteral("zzz"));
    test::key(Qt::Key_Tab);
    EXPECT_FALSE(w->cmbCliente->hasFocus());
    EXPECT_EQ(w->documento().entrada().idCliente, 22);
    EXPECT_EQ(w->cmbCliente->currentText(), name(22));
    EXPECT_EQ(w->cmbCliente->currentValue(), QStringLiteral("22"));

    // A listed movement shows the client stored with it.
    const qint32 mov = scalar(QStringLiteral("SELECT max(id_movimiento) FROM movimientos WHERE id_empresa = 22"));
    const qint32 cliente =
        scalar(QStringLiteral("SELECT id_pjf_cliente FROM movimientos WHERE id_movimiento = %1").arg(mov));
    w->cmdVolver->click();
    pick(mov);
    EXPECT_EQ(w->cmbCliente->currentValue().toInt(), cliente);
    EXPECT_EQ(w->cmbCliente->currentText(), name(cliente));
}

} // namespace
