#include "FacturaWindowFixture.h"

#include <QPointer>

using namespace zat::billing;
using zat::test::FacturaWindow;
using zat::ui::PromptAnswer;
using zat::ui::PromptIcon;

namespace {

constexpr int kCod = 2, kEnvase = 4, kLtLg = 8;

class FacturaWindowRules : public FacturaWindow {
protected:
    // A new invoice for client 100 with article 1, ready to be saved.
    void startInvoice()
    {
        if (w->documento().modo() == ModoFactura::Nuevo)
            m_prompts->queueAnswer(PromptAnswer::Yes); // drop the one refused before
        w->cmdNuevo_Click();
        choose(w->cmbCliente, 100);
        addArticles({1});
        typeInLine(0, kLtLg, QStringLiteral("2"));
        choose(w->cmbVendedores, 122);
    }
    int headers() { return rows(QStringLiteral("SELECT count(*) FROM facturas_cabecera")).value(0).toInt(); }
    QString lastText() { return m_prompts->last() ? m_prompts->last()->text : QString(); }
    void usePdfPrinter()
    {
        w->cmbImpresora->setCurrentIndex(w->cmbImpresora->findText(zat::report::pdfPrinterName()));
        ASSERT_GE(w->cmbImpresora->currentIndex(), 0);
    }
};

TEST_F(FacturaWindowRules, ThePrintDateChosenIsCheckedAtSaveAndUsedWhenPrinted)
{
    startInvoice();
    const int letra = w->cmbTipoFactura->currentData().toInt();
    const QDate latest = QDate::fromString(
        rows(QStringLiteral("SELECT to_char(max(fecha_impresa), 'YYYY-MM-DD') FROM facturas_cabecera WHERE "
                            "id_empresa = 22 AND id_tipo_documento = 1 AND id_tipo_factura = %1")
                 .arg(letra))
            .value(0),
        Qt::ISODate);
    ASSERT_TRUE(latest.isValid()) << "the demo has printed invoices of the first letter";
    const int before = headers();

    // The series' latest print date is refused; the clerk's date stays in its box.
    ASSERT_TRUE(w->DTFechaImpresa->isEnabled());
    w->DTFechaImpresa->setDateTime(QDateTime(latest, QTime(0, 0)));
    m_prompts->clear();
    w->cmdGrabar_Click();
    EXPECT_EQ(lastText(), QStringLiteral("Complete o corrija los datos marcados en rojo antes de grabar"));
    EXPECT_TRUE(w->documento().validacion().campos.count(CampoFactura::FechaImpresa));
    EXPECT_EQ(w->documento().modo(), ModoFactura::Nuevo);
    EXPECT_EQ(w->DTFechaImpresa->date(), latest);
    EXPECT_EQ(headers(), before);

    // One day later passes; the voucher is stored as a draft without a date.
    w->DTFechaImpresa->setDateTime(QDateTime(latest.addDays(1), QTime(0, 0)));
    m_prompts->clear();
    w->cmdGrabar_Click();
    ASSERT_EQ(w->documento().modo(), ModoFactura::Ver) << m_prompts->texts().join('|').toStdString();
    const qint32 id = w->documento().cabecera().idFactura;
    EXPECT_EQ(headers(), before + 1);
    const QString stored =
        QStringLiteral("SELECT id_factura_ext, to_char(fecha_impresa, 'YYYY-MM-DD') FROM facturas_cabecera "
                       "WHERE id_factura = %1")
            .arg(id);
    EXPECT_EQ(rows(stored), QStringList{QStringLiteral("0|<null>")});

    // On the listed draft the date is chosen for its print: the latest again is refused with
    // nothing numbered, a later one is the date stored.
    ASSERT_TRUE(w->DTFechaImpresa->isEnabled());
    usePdfPrinter();
    w->DTFechaImpresa->setDateTime(QDateTime(latest, QTime(0, 0)));
    m_prompts->clear();
    m_prompts->queueAnswer(PromptAnswer::Yes);
    w->cmdImprimir_Click();
    ASSERT_TRUE(m_prompts->last());
    EXPECT_EQ(m_prompts->last()->icon, PromptIcon::Critical);
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("Error ")) && lastText().endsWith(QStringLiteral(" en 1")))
        << lastText().toStdString();
    EXPECT_EQ(rows(stored), QStringList{QStringLiteral("0|<null>")});
    EXPECT_TRUE(m_program->printed().isEmpty());

    const QDate chosen = latest.addDays(3);
    w->DTFechaImpresa->setDateTime(QDateTime(chosen, QTime(0, 0)));
    m_prompts->clear();
    m_prompts->queueAnswer(PromptAnswer::Yes);
    w->cmdImprimir_Click();
    EXPECT_EQ(rows(stored).value(0).section('|', 1), chosen.toString(Qt::ISODate))
        << m_prompts->texts().join('|').toStdString();
    EXPECT_EQ(m_program->printed().size(), 1);
    // Printed: the date shows and can no longer be changed.
    EXPECT_EQ(w->DTFechaImpresa->date(), chosen);
    EXPECT_FALSE(w->DTFechaImpresa->isEnabled());
}

TEST_F(FacturaWindowRules, CodesAndContainersLongerThanFifteenAreRefusedNotCut)
{
    const QString sixteen = QStringLiteral("ABCDEFGHIJKLMNOP"), fifteen = sixteen.left(15);
    struct Case {
        QString codigo, envase;
        std::optional<MarcaLinea> marca; // none: saved
    };
    const Case cases[] = {{sixteen, fifteen, MarcaLinea::Codigo},
                          {fifteen, sixteen, MarcaLinea::Envase},
                          {fifteen, fifteen, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.codigo + '/' + c.envase).toStdString());
        startInvoice();
        typeInLine(0, kCod, c.codigo);
        typeInLine(0, kEnvase, c.envase);
        EXPECT_EQ(w->grdDetalleDocumento->cellText(0, kCod), c.codigo);
        EXPECT_EQ(w->grdDetalleDocumento->cellText(0, kEnvase), c.envase);
        const int before = headers();
        m_prompts->clear();
        w->cmdGrabar_Click();
        if (c.marca) {
            EXPECT_EQ(lastText(), QStringLiteral("Complete o corrija los datos marcados en rojo antes de grabar"));
            EXPECT_TRUE(w->documento().validacion().lineas.count({0, *c.marca}));
            EXPECT_EQ(w->documento().modo(), ModoFactura::Nuevo);
            EXPECT_EQ(headers(), before);
            // Still as typed, for the clerk to correct.
            EXPECT_EQ(w->grdDetalleDocumento->cellText(0, kCod), c.codigo);
            EXPECT_EQ(w->grdDetalleDocumento->cellText(0, kEnvase), c.envase);
        } else {
            ASSERT_EQ(w->documento().modo(), ModoFactura::Ver) << m_prompts->texts().join('|').toStdString();
            EXPECT_EQ(rows(QStringLiteral("SELECT codigo, envase FROM facturas_detalle WHERE id_factura = %1")
                               .arg(w->documento().cabecera().idFactura)),
                      QStringList{c.codigo + '|' + c.envase});
        }
    }
}

TEST_F(FacturaWindowRules, ClientTermsAndArticleListErrorsCarryTheirOwnTitle)
{
    struct Case {
        const char* table;
        std::function<void()> action;
        const char* lead;
    };
    const Case cases[] = {
        {"pjf_cond_facturacion", [this] { choose(w->cmbCliente, 100); }, "Errores certificado de nin. ("},
        {"items_por_tipo_comprobante", [this] { choose(w->cmbtipoComprobante, tcFactura); },
         "Errores cargando lista. ("},
    };
    w->cmdNuevo_Click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The table out of reach for a moment: the read fails at the server.
        m_db->exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_aparte").arg(QLatin1String(c.table)));
        m_prompts->clear();
        c.action();
        m_db->exec(QStringLiteral("ALTER TABLE %1_aparte RENAME TO %1").arg(QLatin1String(c.table)));
        ASSERT_TRUE(m_prompts->last());
        EXPECT_TRUE(lastText().startsWith(QLatin1String(c.lead))) << lastText().toStdString();
        EXPECT_EQ(m_prompts->last()->title, QStringLiteral("Certificado de nin"));
        EXPECT_EQ(m_prompts->last()->icon, PromptIcon::Critical);
    }
}

TEST_F(FacturaWindowRules, AVoucherThatCannotBeLoadedClosesTheWindow)
{
    // A stored line whose article the price list of its type does not offer.
    m_db->exec(QStringLiteral("INSERT INTO items_a_facturar (id_item, codigo, nombre, id_tipo_item, importe) VALUES "
                              "(9999, 'X', 'Huérfano', 1, 1)"));
    m_db->exec(QStringLiteral("INSERT INTO facturas_detalle (id_factura, id_item, item, id_tipo_item, monto, orden, "
                              "cantidad, subtotal) VALUES (1, 9999, 'Huérfano', 1, 1, 99, 1, 1)"));
    w->show();
    QPointer<frmFactura> window(w);
    const int row = w->filaDeFactura(1);
    ASSERT_GE(row, 0);
    m_prompts->clear();
    w->grdDocumentos_Elegir(row);
    ASSERT_TRUE(m_prompts->last());
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("Errores actualizando datos de factura Atencion, el articulo :")))
        << lastText().toStdString();
    EXPECT_EQ(m_prompts->last()->icon, PromptIcon::Critical);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    if (window.isNull())
        w = nullptr;
}

TEST_F(FacturaWindowRules, AnAmountThatCannotBeReadIsAGridError)
{
    startInvoice();
    m_prompts->clear();
    typeInLine(0, kLtLg, QStringLiteral("1.2.3"));
    ASSERT_EQ(m_prompts->texts().size(), 1);
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("Error actualizando grilla o totales \"1.2.3\"")))
        << lastText().toStdString();
    EXPECT_EQ(m_prompts->last()->icon, PromptIcon::Critical);
    EXPECT_EQ(w->documento().lineas()[0].cantidad.toString(), QStringLiteral("2"));
}

TEST_F(FacturaWindowRules, AServerFailureOfTheSaveOrVoidIsToldWithItsDescriptionAndStoresNothing)
{
    // The server refuses the step itself: a new voucher's lines, a void's update.
    m_db->exec(
        QStringLiteral("CREATE FUNCTION pg_temp_rechazo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                       "'rechazado por la prueba'; END $$"));
    struct Case {
        const char* trigger;
        std::function<void()> action;
        const char* lead;
    };
    const Case cases[] = {
        {"BEFORE INSERT ON facturas_detalle",
         [this] {
             startInvoice();
             w->cmdGrabar_Click();
         },
         "Error grabando documento "},
        {"BEFORE UPDATE ON facturas_cabecera",
         [this] {
             chooseVoucher(1);
             m_prompts->queueAnswer(PromptAnswer::Yes);
             w->cmdAnular_Click();
         },
         "Error anulando documento "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        m_db->exec(QStringLiteral("CREATE TRIGGER rechazo %1 FOR EACH ROW EXECUTE FUNCTION pg_temp_rechazo()")
                       .arg(QLatin1String(c.trigger)));
        const QString before = rows(QStringLiteral("SELECT * FROM facturas_cabecera ORDER BY id_factura")).join('\n');
        const QString lines = rows(QStringLiteral("SELECT count(*) FROM facturas_detalle")).join(',');
        m_prompts->clear();
        c.action();
        m_db->exec(QStringLiteral("DROP TRIGGER rechazo ON %1").arg(QString::fromLatin1(c.trigger).section(' ', -1)));
        ASSERT_TRUE(m_prompts->last());
        EXPECT_EQ(m_prompts->last()->icon, PromptIcon::Critical);
        // The routine's text, ".  " and the description of the error that failed it.
        const QString text = lastText(), lead = QLatin1String(c.lead);
        ASSERT_TRUE(text.startsWith(lead)) << text.toStdString();
        const qsizetype n = (text.size() - lead.size() - 3) / 2;
        const QString description = text.mid(lead.size(), n);
        EXPECT_TRUE(description.contains(QStringLiteral("rechazado por la prueba"))) << text.toStdString();
        EXPECT_EQ(text, lead + description + QStringLiteral(".  ") + description);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM facturas_cabecera ORDER BY id_factura")).join('\n'), before);
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM facturas_detalle")).join(','), lines);
    }
}

} // namespace
