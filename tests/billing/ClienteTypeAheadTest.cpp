#include "FacturaWindowFixture.h"
#include "Keys.h"

#include <QAbstractItemView>
#include <QCompleter>

using namespace zat::billing;
using zat::test::FacturaWindow;
using zat::test::key;
using zat::test::showAtScreenSize;
using zat::test::typeKeys;

namespace {

class ClienteTypeAhead : public FacturaWindow {
protected:
    void SetUp() override
    {
        FacturaWindow::SetUp();
        if (HasFatalFailure())
            return;
        showAtScreenSize(w);
        w->cmdNuevo_Click();
        w->cmbCliente->setFocus();
        ASSERT_TRUE(w->cmbCliente->hasFocus());
    }
    // The clients a typed name's beginning matches, in the order the box lists them, as the
    // server holds them.
    QStringList matches(const QString& prefix)
    {
        return rows(
            QStringLiteral("SELECT p.id_pjf FROM pjf p JOIN relacion r ON r.id_pjf = p.id_pjf"
                           " WHERE r.id_tipo_relacion = 2 AND r.deleted = 0 AND upper(p.nombre) LIKE upper('%1') || '%'"
                           " ORDER BY upper(p.nombre), p.id_pjf")
                .arg(prefix));
    }
    qint32 chosen() const { return w->documento().cabecera().idPjfCliente; }
    // Lets the pause after the last key pass, so the box asks the server.
    void pause() { QTest::qWait(400); }
};

TEST_F(ClienteTypeAhead, AClientIsChosenByItsTypedNameOrNumberWithKeys)
{
    const QString name = rows(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = 100")).value(0);
    ASSERT_FALSE(name.isEmpty());
    const QString prefix = name.left(4).toLower();
    const QStringList byPrefix = matches(prefix);
    ASSERT_GE(byPrefix.size(), 2) << "the demo needs two clients sharing " << prefix.toStdString();
    // The client number the window shows as "Cli.Nro".
    const QString number =
        rows(QStringLiteral("SELECT valor FROM registros_pjf WHERE id_pjf = 101 AND id_tipo_registro = 9")).value(0);
    ASSERT_FALSE(number.isEmpty());
    struct Case {
        const char* what;
        QString typed;
        std::vector<int> keys; // after the text; Down waits for the matches to open first
        qint32 expected;
    };
    const Case cases[] = {
        {"whole name in lower case, Enter", name.toLower(), {Qt::Key_Return}, 100},
        {"number, Enter", QStringLiteral("100"), {Qt::Key_Return}, 100},
        {"number, Tab", QStringLiteral("100"), {Qt::Key_Tab}, 100},
        {"client number in lower case, Enter", number.toLower(), {Qt::Key_Return}, 101},
        {"beginning, Enter takes the first match", prefix, {Qt::Key_Return}, byPrefix[0].toInt()},
        {"beginning, the list walked down to the second", prefix, {Qt::Key_Down, Qt::Key_Return}, byPrefix[1].toInt()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (chosen() != 0)
            m_prompts->queueAnswer(zat::ui::PromptAnswer::Yes); // the previous case's voucher goes
        w->cmdNuevo_Click();
        const qsizetype told = m_prompts->texts().size();
        w->cmbCliente->setFocus();
        ASSERT_EQ(chosen(), 0);
        typeKeys(c.typed);
        for (const int k : c.keys) {
            if (k == Qt::Key_Down)
                pause();
            key(k);
        }
        EXPECT_EQ(chosen(), c.expected) << m_prompts->texts().join('|').toStdString();
        // What the box shows is the client the voucher got, with its billing terms.
        EXPECT_EQ(w->cmbCliente->currentData().toInt(), c.expected);
        EXPECT_EQ(w->cmbCliente->currentText(),
                  rows(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = %1").arg(c.expected)).value(0));
        EXPECT_FALSE(w->lblCondVenta->text().isEmpty());
        if (c.keys.back() == Qt::Key_Tab) {
            EXPECT_FALSE(w->cmbCliente->hasFocus());
        }
        EXPECT_EQ(m_prompts->texts().size(), told) << m_prompts->texts().join('|').toStdString();
    }
}

TEST_F(ClienteTypeAhead, APrefixOfMoreClientsThanTheLimitListsTheLimitAndNarrowsAsTyped)
{
    const int limit = w->cmbCliente->limite();
    m_db->exec(
        QStringLiteral("INSERT INTO pjf (id_pjf, nombre) SELECT 900000 + g, 'Tipeo Cliente ' || lpad(g::text, 3, '0')"
                       " FROM generate_series(1, %1) g")
            .arg(limit + 10));
    m_db->exec(QStringLiteral(
        "INSERT INTO relacion (id_pjf, id_tipo_relacion) SELECT id_pjf, 2 FROM pjf WHERE id_pjf > 900000"));
    typeKeys(QStringLiteral("tipeo"));
    pause();
    EXPECT_EQ(w->cmbCliente->count(), limit);
    EXPECT_EQ(w->cmbCliente->aviso(),
              QStringLiteral("Se muestran los primeros %1 clientes que coinciden; escriba más para acotar la búsqueda.")
                  .arg(limit));
    EXPECT_TRUE(w->cmbCliente->completer()->popup()->isVisible());
    // A client beyond the first rows is reached by typing more.
    const QString last = QStringLiteral(" cliente %1").arg(limit + 10, 3, 10, QLatin1Char('0'));
    typeKeys(last);
    key(Qt::Key_Return);
    EXPECT_EQ(chosen(), 900000 + limit + 10);
    EXPECT_EQ(w->cmbCliente->currentText(),
              QStringLiteral("Tipeo Cliente %1").arg(limit + 10, 3, 10, QLatin1Char('0')));
    EXPECT_TRUE(w->cmbCliente->aviso().isEmpty());
}

TEST_F(ClienteTypeAhead, TextThatMatchesNoClientChoosesNoneAndSaysSo)
{
    // Wildcards typed are letters like any other: they match no name here.
    for (const QString& typed :
         {QStringLiteral("Zzzz"), QStringLiteral("%"), QStringLiteral("_olinos"), QStringLiteral("' or 1=1 --")}) {
        SCOPED_TRACE(typed.toStdString());
        w->cmdNuevo_Click();
        w->cmbCliente->setFocus();
        typeKeys(typed);
        key(Qt::Key_Return);
        EXPECT_EQ(chosen(), 0);
        EXPECT_EQ(w->cmbCliente->currentIndex(), -1);
        EXPECT_EQ(w->cmbCliente->count(), 0);
        EXPECT_EQ(w->cmbCliente->aviso(), QString::fromUtf8("Ningún cliente coincide con \"%1\".").arg(typed));
        EXPECT_EQ(w->cmbCliente->currentText(), typed); // what was typed stays to be corrected
        EXPECT_TRUE(m_prompts->texts().isEmpty()) << m_prompts->texts().join('|').toStdString();
    }
}

TEST_F(ClienteTypeAhead, TheStoredVoucherHoldsTheClientShownAndShowsItWhenListed)
{
    const QString name = rows(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = 100")).value(0);
    typeKeys(name);
    key(Qt::Key_Return);
    ASSERT_EQ(chosen(), 100);
    addArticles({1});
    typeInLine(0, 8, QStringLiteral("2"));
    choose(w->cmbVendedores, 122);
    const QString shownId = w->cmbCliente->currentData().toString();
    const QString shownName = w->cmbCliente->currentText();
    w->cmdGrabar_Click();
    const qint32 id = w->documento().cabecera().idFactura;
    ASSERT_GT(id, 0) << m_prompts->texts().join('|').toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id_pjf_cliente, nombre FROM facturas_cabecera WHERE id_factura = %1").arg(id)),
        QStringList{shownId + QLatin1Char('|') + shownName});
    EXPECT_EQ(shownName, name);

    // Listed again after its client's relation is removed, the voucher still shows it.
    m_db->exec(QStringLiteral("UPDATE relacion SET deleted = 1 WHERE id_pjf = 100 AND id_tipo_relacion = 2"));
    w->cmdNuevo_Click();
    chooseVoucher(id);
    EXPECT_EQ(w->cmbCliente->currentData().toInt(), 100);
    EXPECT_EQ(w->cmbCliente->currentText(), name);

    // The filter's box chooses by keys too and lists that client's vouchers only.
    w->ChkCliente->setChecked(true);
    w->itcCliente->setFocus();
    typeKeys(QStringLiteral("101"));
    key(Qt::Key_Return);
    ASSERT_EQ(w->itcCliente->currentData().toInt(), 101);
    w->cmdAplicarFiltro_Click();
    const QStringList listed = rows(QStringLiteral("SELECT id_factura FROM facturas_cabecera WHERE id_empresa = 22 AND"
                                                   " id_pjf_cliente = 101 ORDER BY id_factura DESC"));
    ASSERT_FALSE(listed.isEmpty());
    QStringList shown;
    for (int r = 0; r < w->grdDocumentos->rows(); ++r)
        shown << w->grdDocumentos->cellText(r, 3);
    EXPECT_EQ(shown, listed);
}

} // namespace
