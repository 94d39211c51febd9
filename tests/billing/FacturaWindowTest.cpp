#include "FacturaWindowFixture.h"
#include "Keys.h"

using namespace zat::billing;
using zat::test::FacturaWindow;
using zat::ui::PromptAnswer;

namespace {

TEST_F(FacturaWindow, ANewInvoiceFromTheArticleListIsSavedAndListed)
{
    const qint32 id = saveNewInvoice();
    ASSERT_GT(id, 14) << m_prompts->texts().join('|').toStdString();
    EXPECT_TRUE(m_prompts->texts().isEmpty()) << m_prompts->texts().join('|').toStdString();
    // 2 × 8500 + 1.5 × 6200 at 21 %: 31823.00; in view mode, first in the list and ticked there.
    EXPECT_EQ(rows(QStringLiteral("SELECT id_pjf_cliente, id_factura_ext, total_general, total_letras, id_pjf_vendedor,"
                                  " id_empresa FROM facturas_cabecera WHERE id_factura = %1")
                       .arg(id)),
              QStringList{QStringLiteral("100|0|31823|Treinta y un mil ochocientos veintitres |122|22")});
    EXPECT_EQ(rows(QStringLiteral("SELECT id_item, cantidad FROM facturas_detalle WHERE id_factura = %1 ORDER BY orden")
                       .arg(id)),
              (QStringList{QStringLiteral("1|2"), QStringLiteral("2|1.5")}));
    EXPECT_EQ(w->filaDeFactura(id), 0);
    EXPECT_EQ(w->grdDocumentos->cellText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(w->documento().modo(), ModoFactura::Ver);
    EXPECT_FALSE(w->cmdGrabar->isEnabled());
    EXPECT_TRUE(w->cmdModificar->isEnabled());
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdAnular->isEnabled()); // a draft invoice is not voided
    EXPECT_EQ(w->grdTotales->cellText(5, 1), QStringLiteral("31,823.00"));
}

TEST_F(FacturaWindow, ASaveWhoseViewCannotBeReadAgainIsToldOnceAsStored)
{
    // The session ends while the reads after the commit wait: one notice that the voucher is
    // stored, never the lost-connection words that nothing was.
    m_db->exec(zat::test::CommitStaller::stallReadsOf(QStringLiteral("tipos_de_facturas"), 4243));
    qint32 id = 0;
    {
        zat::test::CommitStaller staller(m_db->name(), QStringLiteral("SELECT pg_advisory_xact_lock(4243)"),
                                         zat::test::CommitStaller::advisoryWaiter(4243));
        id = saveNewInvoice();
        EXPECT_TRUE(staller.finish());
    }
    ASSERT_GT(id, 14);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM facturas_cabecera WHERE id_factura = %1").arg(id)),
              QStringList{"1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM mensajes WHERE subject = 'Alta de Factura Numero interno %1'")
                       .arg(id)),
              QStringList{"1"});
    ASSERT_EQ(m_prompts->texts().size(), 1) << m_prompts->texts().join('|').toStdString();
    EXPECT_TRUE(m_prompts->texts()[0].startsWith(QString::fromUtf8("Factura Numero interno %1 quedó grabado").arg(id)))
        << m_prompts->texts()[0].toStdString();
    EXPECT_FALSE(m_prompts->texts()[0].contains(QString::fromUtf8("no se grabó nada")));
    EXPECT_FALSE(w->cmdGrabar->isEnabled());
}

TEST_F(FacturaWindow, AnAmountThatDoesNotFitIsRefusedWithAMessage)
{
    w->cmdNuevo_Click();
    choose(w->cmbCliente, 100);
    addArticles({1});
    typeInLine(0, 8, QStringLiteral("2"));
    ASSERT_TRUE(m_prompts->texts().isEmpty()) << m_prompts->texts().join('|').toStdString();
    for (const QString& text :
         {QStringLiteral("0.") + QString(130, QLatin1Char('0')) + QStringLiteral("1"),
          QStringLiteral("0.") + QString(200, QLatin1Char('0')) + QStringLiteral("1"), QString(39, QLatin1Char('9'))}) {
        m_prompts->clear();
        typeInLine(0, 8, text);
        ASSERT_EQ(m_prompts->texts().size(), 1);
        EXPECT_TRUE(m_prompts->texts()[0].contains(QString::fromUtf8("no es un importe válido")))
            << m_prompts->texts()[0].toStdString();
        // The line keeps its quantity and the totals theirs.
        EXPECT_EQ(w->documento().lineas()[0].cantidad.toString(), QStringLiteral("2"));
        EXPECT_EQ(w->grdDetalleDocumento->cellText(0, 8), QStringLiteral("2"));
    }
}

TEST_F(FacturaWindow, OverTheOdbcPathAnInvoiceIsSavedAndAnUntouchedModifyKeepsIt)
{
    delete w;
    zat::CloseConnections();
    const QString odbc = m_db->connectionString(QStringLiteral("PostgreSQL Unicode"));
    ASSERT_TRUE(zat::SharedConnection().OpenConnection(odbc)) << zat::SharedConnection().error().toStdString();
    ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), odbc, 10));
    w = new frmFactura;
    ASSERT_TRUE(w->Load()) << m_prompts->texts().join('|').toStdString();
    const qint32 id = saveNewInvoice();
    ASSERT_GT(id, 0) << m_prompts->texts().join('|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT total_general FROM facturas_cabecera WHERE id_factura = %1").arg(id)),
              QStringList{QStringLiteral("31823")});
    const QString before = stored(id);
    chooseVoucher(id);
    w->cmdModificar_Click();
    w->cmdGrabar_Click();
    EXPECT_EQ(stored(id), before) << m_prompts->texts().join('|').toStdString();
}

TEST_F(FacturaWindow, TheFieldsACheckMarksArePaintedRedUntilTheyPass)
{
    const QString red = QStringLiteral("rgb(255, 0, 0)");
    w->cmdNuevo_Click();
    choose(w->cmbCliente, 100);
    addArticles({1});
    typeInLine(0, 8, QStringLiteral("1"));
    w->cmdGrabar_Click(); // no seller
    ASSERT_TRUE(m_prompts->last());
    EXPECT_EQ(m_prompts->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_TRUE(w->cmbVendedores->styleSheet().contains(red));
    EXPECT_FALSE(w->txtDescuento->styleSheet().contains(red));
    // The seller is on the second tab: the window shows it, the field ready to be chosen.
    EXPECT_TRUE(w->STab->currentWidget()->isAncestorOf(w->cmbVendedores));
    EXPECT_EQ(w->focusWidget(), w->cmbVendedores);
    choose(w->cmbVendedores, 122);
    w->cmdGrabar_Click();
    EXPECT_GT(w->documento().cabecera().idFactura, 0) << m_prompts->texts().join('|').toStdString();
    EXPECT_FALSE(w->cmbVendedores->styleSheet().contains(red));
}

TEST_F(FacturaWindow, LinesAndTotalsShowTheirStateInTheirColours)
{
    w->cmdNuevo_Click();
    choose(w->cmbCliente, 100);
    addArticles({1, 2, 3});
    typeInLine(0, 8, QStringLiteral("2"));
    // Line 3 (an even row) left out: its cells take the even rows' colour with black text.
    auto* m = w->grdDetalleDocumento->gridModel();
    ASSERT_TRUE(m->setData(m->index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(m->setData(m->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    const QColor base(0, 128, 128), foco(255, 255, 192);
    const auto back = [&](int r, int c) { return m->data(m->index(r, c), Qt::BackgroundRole).value<QColor>(); };
    const auto fore = [&](int r, int c) { return m->data(m->index(r, c), Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(back(0, 8), base);
    EXPECT_EQ(fore(0, 8), foco);
    EXPECT_EQ(back(0, 9), base);
    EXPECT_EQ(fore(0, 9), QColor(0, 255, 255)); // the subtotal of a class-1 line
    EXPECT_EQ(back(1, 8), foco);                // row 2: even
    EXPECT_EQ(fore(1, 8), QColor(Qt::black));
    EXPECT_EQ(back(2, 9), QColor(Qt::white)); // row 3: odd
    // The class-1 subtotal row of the totals, above 0, on the base colour; the empty class-2 row plain.
    auto* t = w->grdTotales->gridModel();
    EXPECT_EQ(t->data(t->index(0, 1), Qt::BackgroundRole).value<QColor>(), base);
    EXPECT_EQ(t->data(t->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 255));
    EXPECT_NE(t->data(t->index(1, 1), Qt::BackgroundRole).value<QColor>(), base);

    // The delivery-note number box takes the focus colour on every change and white on leaving.
    w->txtEntregaRemito->setFocus();
    QTest::keyClicks(w->txtEntregaRemito, QStringLiteral("R-1"));
    EXPECT_EQ(w->txtEntregaRemito->palette().color(QPalette::Base), foco);
    w->txtEntregaZona->setFocus();
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w->txtEntregaRemito, &out);
    EXPECT_EQ(w->txtEntregaRemito->palette().color(QPalette::Base), QColor(Qt::white));
}

// Qt's complaints while a test runs, kept for the test to read.
QStringList g_warnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

TEST_F(FacturaWindow, AQuantityTypedInItsCellEditorCountsOnceTheEditorCloses)
{
    w->cmdNuevo_Click();
    choose(w->cmbCliente, 100);
    addArticles({1});
    zat::ui::Grid* g = w->grdDetalleDocumento;
    const QModelIndex cell = g->gridModel()->index(0, 8); // LT/LG.
    g->setCurrentIndex(cell);
    g->edit(cell);
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("3"));
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    // The editor commits and closes in a later turn of the event loop, the window redraws in
    // the turn after.
    QTest::keyClick(editor, Qt::Key_Return);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    const LineaFactura& l = w->documento().lineas()[0];
    EXPECT_EQ(l.cantidad, Monto(3));
    EXPECT_EQ(l.subtotal, l.importeUnit * Monto(3));
    EXPECT_EQ(w->documento().totales().total, l.subtotal);
    EXPECT_EQ(g->gridModel()->data(g->gridModel()->index(0, 8), Qt::DisplayRole).toString(), QStringLiteral("3"));
    EXPECT_TRUE(g_warnings.filter(QStringLiteral("closeEditor")).isEmpty()) << g_warnings.join('|').toStdString();
}

TEST_F(FacturaWindow, AnIncompleteInvoiceIsRefusedAndNothingIsStored)
{
    const QString before = rows(QStringLiteral("SELECT count(*) FROM facturas_cabecera")).join(',');
    w->cmdNuevo_Click();
    choose(w->cmbCliente, 100);
    w->cmdGrabar_Click(); // no lines, no seller
    ASSERT_TRUE(m_prompts->last());
    EXPECT_EQ(m_prompts->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_EQ(m_prompts->last()->title, QStringLiteral("Facturas"));
    EXPECT_EQ(w->documento().modo(), ModoFactura::Nuevo);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM facturas_cabecera")).join(','), before);
    // The box of other voucher types stays hidden for an invoice.
    ASSERT_NE(w->findChild<QCheckBox*>(QStringLiteral("chkSinIncluir")), nullptr);
    EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("chkSinIncluir"))->isVisibleTo(w));

    // Another voucher type empties the lines, says so and stays chosen with its articles.
    addArticles({1});
    ASSERT_EQ(w->documento().lineas().size(), 1u);
    m_prompts->clear();
    choose(w->cmbtipoComprobante, tcNotaDebito);
    EXPECT_EQ(m_prompts->texts(), QStringList{QStringLiteral("Funcionalidad no disponible en esta versión")});
    EXPECT_TRUE(w->documento().lineas().empty());
    EXPECT_EQ(w->documento().cabecera().idTipoDocumento, tcNotaDebito);
    EXPECT_EQ(w->grdListaArticulos->rows(), 4); // the debit note's articles
}

TEST_F(FacturaWindow, ModifyingADraftRewritesItAndAnUntouchedModifyKeepsItExactly)
{
    const qint32 id = saveNewInvoice();
    ASSERT_GT(id, 0) << m_prompts->texts().join('|').toStdString();
    chooseVoucher(id);
    const QString before = stored(id);
    w->cmdModificar_Click();
    ASSERT_EQ(w->documento().modo(), ModoFactura::Modificar) << m_prompts->texts().join('|').toStdString();
    EXPECT_TRUE(w->lblModificacion->isVisibleTo(w));
    w->cmdGrabar_Click();
    EXPECT_TRUE(m_prompts->texts().isEmpty()) << m_prompts->texts().join('|').toStdString();
    EXPECT_EQ(stored(id), before);

    w->cmdModificar_Click();
    w->txtDescuento->setText(QStringLiteral("10"));
    w->cmdGrabar_Click(); // without Enter: the percentage still applies
    EXPECT_EQ(rows(QStringLiteral("SELECT descuento = 2630, total_general = 28640.70 FROM facturas_cabecera WHERE "
                                  "id_factura = %1")
                       .arg(id)),
              QStringList{QStringLiteral("true|true")});
    EXPECT_EQ(w->txtDescuento->text(), QStringLiteral("10.00"));
    EXPECT_FALSE(w->lblModificacion->isVisibleTo(w));

    // A printed voucher cannot be modified: the button is off.
    chooseVoucher(1);
    EXPECT_FALSE(w->cmdModificar->isEnabled());
}

TEST_F(FacturaWindow, VoidingAPrintedVoucherAsksAndNoKeepsIt)
{
    chooseVoucher(2);
    ASSERT_TRUE(w->cmdAnular->isEnabled());
    m_prompts->queueAnswer(PromptAnswer::No);
    w->cmdAnular_Click();
    EXPECT_EQ(m_prompts->last()->text, QStringLiteral("¿Está seguro de anular esta factura?"));
    EXPECT_EQ(m_prompts->last()->title, QStringLiteral("Confirme Anulación"));
    EXPECT_EQ(m_prompts->last()->defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(rows(QStringLiteral("SELECT fecha_anulacion FROM facturas_cabecera WHERE id_factura = 2")),
              QStringList{QStringLiteral("<null>")});

    m_prompts->queueAnswer(PromptAnswer::Yes);
    w->cmdAnular_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT fecha_anulacion IS NOT NULL, id_pjf_anulador FROM facturas_cabecera WHERE "
                                  "id_factura = 2")),
              QStringList{QStringLiteral("true|1")});
    EXPECT_TRUE(w->documento().cabecera().fechaAnulacion.isValid());
    EXPECT_FALSE(w->cmdAnular->isEnabled());
    EXPECT_TRUE(w->lblTitAnulada->isVisibleTo(w));
}

TEST_F(FacturaWindow, PrintingAsksWithTheNumberNoLeavesItUnnumberedYesPrintsIt)
{
    const qint32 id = saveNewInvoice();
    ASSERT_GT(id, 0);
    m_prompts->clear();

    w->cmbImpresora->setCurrentIndex(-1);
    w->cmdImprimir_Click();
    EXPECT_EQ(m_prompts->last()->text, QStringLiteral("Selecciones una impresora"));

    w->cmbImpresora->setCurrentIndex(w->cmbImpresora->findText(zat::report::pdfPrinterName()));
    ASSERT_GE(w->cmbImpresora->currentIndex(), 0);
    m_prompts->clear();
    m_prompts->queueAnswer(PromptAnswer::No);
    w->cmdImprimir_Click();
    ASSERT_EQ(m_prompts->shown().size(), 2u) << m_prompts->texts().join('|').toStdString();
    const zat::ui::PromptRequest& q = m_prompts->shown()[0].request;
    // Company 22 has printed invoice A numbers 1 to 3 in the demo (3 voided): the next one is 4.
    EXPECT_EQ(q.text, QStringLiteral("¿Usted está seguro de imprimir esta Factura?\nVerifique el el formulario "
                                     "preimpreso con el Número 4  se encuentre en la impresora \n")
                          + zat::report::pdfPrinterName());
    EXPECT_TRUE(q.systemModal);
    EXPECT_EQ(q.defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(m_prompts->last()->text, QStringLiteral("Impresión cancelada por el usuario"));
    EXPECT_EQ(w->txtNroFacturaExt->text(), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT id_factura_ext, fecha_impresa FROM facturas_cabecera WHERE id_factura = %1")
                       .arg(id)),
              QStringList{QStringLiteral("0|<null>")});
    EXPECT_TRUE(m_program->printed().isEmpty());

    // A missing report file is told before anything is numbered.
    const QString report = m_program->path(QStringLiteral("reports/factura.rpt"));
    ASSERT_TRUE(QFile::rename(report, report + QStringLiteral(".aparte")));
    m_prompts->clear();
    m_prompts->queueAnswer(PromptAnswer::Yes);
    w->cmdImprimir_Click();
    EXPECT_EQ(m_prompts->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_TRUE(m_prompts->last()->text.endsWith(QStringLiteral(" en 1"))) << m_prompts->last()->text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT id_factura_ext FROM facturas_cabecera WHERE id_factura = %1").arg(id)),
              QStringList{QStringLiteral("0")});
    ASSERT_TRUE(QFile::rename(report + QStringLiteral(".aparte"), report));

    m_prompts->clear();
    m_prompts->queueAnswer(PromptAnswer::Yes);
    w->cmdImprimir_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT id_factura_ext, fecha_impresa IS NOT NULL FROM facturas_cabecera WHERE "
                                  "id_factura = %1")
                       .arg(id)),
              QStringList{QStringLiteral("4|true")});
    ASSERT_EQ(m_program->printed().size(), 1) << m_prompts->texts().join('|').toStdString();
    EXPECT_EQ(m_prompts->last()->text,
              QStringLiteral("La impresora \"ZAT PDF\" grabó el documento en:\n") + m_program->printed().back());
    const QString text = pdfOf(m_program->printed().back());
    for (const char* expected :
         {"Factura A", "Número: 4", "Molinos Aguirre S.A.", "Belgrano 3800", "30-50760700-0", "químico de agua",
          "Análisis bacteriológico de agua", "8,500.00", "17,000.00", "9,300.00", "Subtotal: 26,300.00",
          "IVA 21% 5,523.00", "31,823.00", "Son: Treinta y un mil ochocientos veintitres", "Datos de entrega"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The screen writes the amounts as the paper does: the total, a line's price and subtotal.
    for (const QString& shown : {w->grdTotales->cellText(5, 1), w->grdDetalleDocumento->cellText(0, 7),
                                 w->grdDetalleDocumento->cellText(0, 9)})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(w->grdTotales->cellText(5, 1), QStringLiteral("31,823.00"));
    EXPECT_EQ(w->txtNroFacturaExt->text(), QStringLiteral("4"));
    EXPECT_FALSE(w->cmdModificar->isEnabled());
    EXPECT_TRUE(w->cmdAnular->isEnabled());

    // Printed once, never again.
    m_prompts->clear();
    w->cmdImprimir_Click();
    EXPECT_EQ(m_prompts->texts(), QStringList{QStringLiteral("Esta factura ya fue impresa")});
    EXPECT_EQ(m_program->printed().size(), 1);
}

TEST_F(FacturaWindow, ThePrintedAmountsAreTheComputedAndStoredOnesAlsoOnTies)
{
    // Amounts that end in a half cent: the paper shows what the window computed and stored,
    // rounded as the window rounds (ties to the even digit), and its rows add up.
    const struct {
        const char* unit;
        const char* quantity;
        const char* discount;
        std::vector<const char*> printed; // figures the paper must show
        std::vector<const char*> never;   // what the server's round() would print instead
    } cases[] = {
        {"10.50", "1", "", {"10.50", "IVA 21% 2.20", "12.70"}, {"2.21", "12.71"}},
        {"10.25", "0.5", "", {"5.12", "IVA 21% 1.08", "6.20"}, {"5.13"}},
        {"10.50", "1", "5", {"Descuento: 0.52", "Neto gravado: 9.98", "IVA 21% 2.10", "12.07"}, {"0.53"}},
    };
    w->cmbImpresora->setCurrentIndex(w->cmbImpresora->findText(zat::report::pdfPrinterName()));
    ASSERT_GE(w->cmbImpresora->currentIndex(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        w->cmdNuevo_Click();
        choose(w->cmbCliente, 100);
        addArticles({1});
        typeInLine(0, 7, QString::fromLatin1(c.unit));
        typeInLine(0, 8, QString::fromLatin1(c.quantity));
        w->txtDescuento->setText(QString::fromLatin1(c.discount));
        emit w->txtDescuento->editingFinished();
        choose(w->cmbVendedores, 122);
        m_prompts->clear();
        w->cmdGrabar_Click();
        ASSERT_TRUE(m_prompts->texts().isEmpty()) << m_prompts->texts().join('|').toStdString();
        const qint32 id = w->documento().cabecera().idFactura;
        const TotalesFactura t = w->documento().totales();
        const LineaFactura linea = w->documento().lineas().at(0);
        m_prompts->queueAnswer(PromptAnswer::Yes);
        const qsizetype printedBefore = m_program->printed().size();
        w->cmdImprimir_Click();
        ASSERT_EQ(m_program->printed().size(), printedBefore + 1) << m_prompts->texts().join('|').toStdString();
        const QString text = pdfOf(m_program->printed().back());
        // The model's figures, as the window shows them.
        auto shown = [](const Monto& m) { return m.format(2, QLatin1Char(',')); };
        for (const QString& figure :
             {shown(linea.subtotal), QStringLiteral("Subtotal: ") + shown(t.subtotal21),
              QStringLiteral("Descuento: ") + shown(t.descuento), QStringLiteral("Neto gravado: ") + shown(t.total),
              QStringLiteral("IVA 21% ") + shown(t.iva), shown(round2(t.neto))})
            EXPECT_TRUE(text.contains(figure)) << figure.toStdString() << "\n" << text.toStdString();
        for (const char* figure : c.printed)
            EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure << "\n" << text.toStdString();
        for (const char* figure : c.never)
            EXPECT_FALSE(text.contains(QString::fromUtf8(figure))) << figure << "\n" << text.toStdString();
        // The stored amounts are the model's, with all their decimals.
        EXPECT_EQ(rows(QStringLiteral(
                           "SELECT total_iva::text, total_general::text FROM facturas_cabecera WHERE id_factura = %1")
                           .arg(id)),
                  QStringList{t.iva.toString() + QLatin1Char('|') + round2(t.neto).toString()});
    }
}

TEST_F(FacturaWindow, WhenTheSeriesMovesWhileTheClerkConfirmsTheQuestionComesAgain)
{
    // Another workstation prints in the series while the question is on the screen: the
    // window asks again with the new number and stores and prints that one.
    const qint32 first = saveNewInvoice();
    const qint32 id = saveNewInvoice();
    ASSERT_GT(first, 0);
    ASSERT_GT(id, first);
    w->cmbImpresora->setCurrentIndex(w->cmbImpresora->findText(zat::report::pdfPrinterName()));
    belvar::ClsConnection other;
    other.setTimeOut(10);
    ASSERT_TRUE(other.OpenConnection(m_db->connectionString(QStringLiteral("PostgreSQL Unicode"))));
    qint32 printedThere = 0;
    QString otherError;
    auto previous = zat::ui::setBeforePromptHook([&] {
        if (printedThere == 0)
            printedThere = NumerarEImprimir(other, first, 22, QDateTime::currentDateTime(), QString(), otherError);
    });
    m_prompts->clear();
    m_prompts->queueAnswer(PromptAnswer::Yes);
    m_prompts->queueAnswer(PromptAnswer::Yes);
    w->cmdImprimir_Click();
    zat::ui::setBeforePromptHook(previous);
    ASSERT_EQ(printedThere, 4) << otherError.toStdString();
    ASSERT_GE(m_prompts->shown().size(), 2u);
    EXPECT_TRUE(m_prompts->shown()[0].request.text.contains(QStringLiteral("con el Número 4 ")));
    const QString again = m_prompts->shown()[1].request.text;
    EXPECT_TRUE(again.startsWith(QString::fromUtf8("Otro puesto imprimió en la serie"))) << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("con el Número 5 "))) << again.toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id_factura, id_factura_ext FROM facturas_cabecera WHERE id_factura IN (%1, %2) "
                            "ORDER BY 1")
                 .arg(first)
                 .arg(id)),
        (QStringList{QStringLiteral("%1|4").arg(first), QStringLiteral("%1|5").arg(id)}));
    ASSERT_EQ(m_program->printed().size(), 1);
    EXPECT_TRUE(pdfOf(m_program->printed().back()).contains(QStringLiteral("Número: 5")));
    EXPECT_EQ(w->txtNroFacturaExt->text(), QStringLiteral("5"));
    other.CloseConnection();
}

TEST_F(FacturaWindow, ProofPrintAndDeliveryNoteChangeNothingStored)
{
    chooseVoucher(5);
    const QString before = stored(5);
    w->cmbImpresora->setCurrentIndex(w->cmbImpresora->findText(zat::report::pdfPrinterName()));

    w->cmdPreview_Click();
    ASSERT_EQ(m_program->printed().size(), 1) << m_prompts->texts().join('|').toStdString();
    EXPECT_TRUE(pdfOf(m_program->printed().back()).contains(QStringLiteral("Número: 0")));
    EXPECT_EQ(stored(5), before);

    m_prompts->clear();
    w->txtEntregaRemito->clear();
    w->cmdPrintRemitos_Click();
    EXPECT_EQ(m_prompts->texts(),
              QStringList{QStringLiteral("Ingrese el Número de remito con que desea que salga impreso")});
    w->txtEntregaRemito->setText(QStringLiteral("R-0001-778"));
    w->cmdPrintRemitos_Click();
    ASSERT_EQ(m_program->printed().size(), 2) << m_prompts->texts().join('|').toStdString();
    const QString remito = pdfOf(m_program->printed().back());
    for (const char* expected : {"REMITO", "Remito Nro: R-0001-778", "Entregar en:", "Análisis de e",
                                 "Informe técnico adicional", "Recibí conforme"})
        EXPECT_TRUE(remito.contains(QString::fromUtf8(expected))) << expected << "\n" << remito.toStdString();
    EXPECT_FALSE(remito.contains(QStringLiteral("8,500.00"))); // no prices on a delivery note
    EXPECT_EQ(stored(5), before);

    w->cmbImpresora->setCurrentIndex(-1);
    m_prompts->clear();
    w->cmdPreview_Click();
    w->cmdPrintRemitos_Click();
    EXPECT_EQ(m_prompts->texts(),
              (QStringList{QStringLiteral("Selecciones una impresora"), QStringLiteral("Selecciones una impresora")}));
    EXPECT_EQ(m_program->printed().size(), 2);
}

using zat::test::key;
using zat::test::showAtScreenSize;
using zat::test::typeKeys;

TEST_F(FacturaWindow, ANewInvoiceIsTypedSavedWithKeysAlone)
{
    showAtScreenSize(w);
    const QString client = rows(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = 100")).value(0);
    ASSERT_FALSE(client.isEmpty());
    w->barraOpciones->item(QStringLiteral("Nuevo"))->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(w->documento().modo(), ModoFactura::Nuevo);
    key(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(w->cmbCliente->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == w->cmbCliente);
    typeKeys(client);
    key(Qt::Key_Return);
    ASSERT_EQ(w->documento().cabecera().idPjfCliente, 100) << m_prompts->texts().join('|').toStdString();

    // Insert opens the article list at its first row; Space, Down, Space tick the first two;
    // Alt+A adds them.
    key(Qt::Key_Insert);
    ASSERT_EQ(QApplication::focusWidget(), w->grdListaArticulos);
    EXPECT_FALSE(w->STab->isVisible()); // the list has the tabs' room
    EXPECT_GE(w->grdListaArticulos->height() / w->grdListaArticulos->verticalHeader()->defaultSectionSize(), 8);
    for (int k : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Space})
        key(k);
    key(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(w->documento().lineas().size(), 2u) << m_prompts->texts().join('|').toStdString();
    ASSERT_EQ(QApplication::focusWidget(), w->grdDetalleDocumento);
    EXPECT_TRUE(w->STab->isVisible());

    // The quantities are typed straight into the LT/LG. cells (no F2), the next line reached by Down.
    key(Qt::Key_Home);
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Right);
    const auto at = [this] {
        const QModelIndex c = w->grdDetalleDocumento->currentIndex();
        return std::pair{c.row(), c.column()};
    };
    EXPECT_EQ(QApplication::focusWidget(), w->grdDetalleDocumento); // Home at the first cell stays in the grid
    ASSERT_EQ(at(), (std::pair{0, 8}));
    typeKeys(QStringLiteral("2"));
    key(Qt::Key_Return);
    ASSERT_EQ(at(), (std::pair{0, 8})); // the redraw keeps the place
    key(Qt::Key_Down);
    ASSERT_EQ(at(), (std::pair{1, 8}));
    typeKeys(QStringLiteral("1.5"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->documento().lineas()[0].cantidad, Monto(2));
    EXPECT_EQ(w->documento().lineas()[1].cantidad, parseMonto(QStringLiteral("1.5")).value());

    // Tab leaves the line grid; Alt+N reaches the seller on its own tab.
    key(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->grdDetalleDocumento);
    key(Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->cmbVendedores);
    key(Qt::Key_Down);
    const int seller = w->cmbVendedores->currentData().toInt();
    ASSERT_GT(seller, 0);
    key(Qt::Key_G, Qt::AltModifier);
    const qint32 id = w->documento().cabecera().idFactura;
    ASSERT_GT(id, 14) << m_prompts->texts().join('|').toStdString();
    EXPECT_TRUE(m_prompts->texts().isEmpty()) << m_prompts->texts().join('|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT id_pjf_cliente, id_pjf_vendedor FROM facturas_cabecera WHERE id_factura = %1")
                       .arg(id)),
              QStringList{QStringLiteral("100|%1").arg(seller)});
    EXPECT_EQ(rows(QStringLiteral("SELECT id_item, cantidad FROM facturas_detalle WHERE id_factura = %1 ORDER BY orden")
                       .arg(id)),
              (QStringList{QStringLiteral("1|2"), QStringLiteral("2|1.5")}));
}

TEST_F(FacturaWindow, LeavingADraftAsksFirstAndVolverBringsTheListBack)
{
    showAtScreenSize(w);
    const int tall = w->grdDocumentos->height();
    const QString stored = rows(QStringLiteral("SELECT count(*) FROM facturas_cabecera")).value(0);
    w->cmdNuevo_Click();
    // An empty new voucher holds nothing of the person's: Volver leaves it without a word.
    key(Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(m_prompts->texts().isEmpty()) << m_prompts->texts().join('|').toStdString();

    w->cmdNuevo_Click();
    choose(w->cmbCliente, 100);
    addArticles({1});
    // Alt+V, Escape and "Nuevo" ask; No keeps the draft as it was.
    const QString question = QStringLiteral("¿Descarta los cambios del comprobante en edición?");
    for (const auto& leave : std::initializer_list<std::function<void()>>{
             [] { key(Qt::Key_V, Qt::AltModifier); }, [] { key(Qt::Key_Escape); }, [this] { w->cmdNuevo_Click(); }}) {
        m_prompts->queueAnswer(PromptAnswer::No);
        leave();
        ASSERT_EQ(m_prompts->texts().value(0), question);
        m_prompts->clear();
        EXPECT_EQ(w->documento().cabecera().idPjfCliente, 100);
        EXPECT_EQ(w->documento().lineas().size(), 1u);
    }
    // Yes drops it; the list is back at its full height with the focus.
    m_prompts->queueAnswer(PromptAnswer::Yes);
    key(Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(m_prompts->texts(), QStringList{question});
    EXPECT_EQ(w->documento().cabecera().idPjfCliente, 0);
    EXPECT_TRUE(w->documento().lineas().empty());
    EXPECT_GE(w->grdDocumentos->height(), tall);
    EXPECT_GE(w->grdDocumentos->height() / w->grdDocumentos->verticalHeader()->defaultSectionSize(), 8);
    EXPECT_EQ(QApplication::focusWidget(), w->grdDocumentos);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM facturas_cabecera")).value(0), stored);
}

TEST_F(FacturaWindow, DraftsShowNoPrintDateAndVoidedVouchersAreStruckThrough)
{
    // 9 is a draft, 1 printed on 04/03/2024, 14 printed and voided on 06/07/2024.
    chooseVoucher(9);
    EXPECT_TRUE(w->DTFechaImpresa->text().trimmed().isEmpty()) << w->DTFechaImpresa->text().toStdString();
    chooseVoucher(1);
    EXPECT_EQ(w->DTFechaImpresa->text(), QStringLiteral("04/03/2024"));
    auto* m = w->grdDocumentos->gridModel();
    for (const auto& [id, voided] : {std::pair{14, true}, std::pair{9, false}, std::pair{3, true}}) {
        const QModelIndex cell = m->index(w->grdDocumentos->toModelRow(w->filaDeFactura(id)), 6);
        EXPECT_EQ(m->rowVoided(cell.row()), voided) << id;
        EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().strikeOut(), voided) << id;
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("Anulada el ")), voided) << id;
    }
    EXPECT_EQ(m->index(w->grdDocumentos->toModelRow(w->filaDeFactura(14)), 6).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Anulada el 06/07/2024 por ")
                  + rows(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = 1")).value(0));
}

TEST_F(FacturaWindow, AClientWithoutItsNumberIsToldWhatIsMissingAndWhere)
{
    QSqlQuery q(m_db->direct());
    ASSERT_TRUE(
        zat::test::execOk(q, QStringLiteral("DELETE FROM registros_pjf WHERE id_pjf = 100 AND id_tipo_registro = 9")));
    const QString before = rows(QStringLiteral("SELECT count(*) FROM facturas_cabecera")).value(0);
    w->cmdNuevo_Click();
    choose(w->cmbCliente, 100);
    addArticles({1});
    typeInLine(0, 8, QStringLiteral("1"));
    choose(w->cmbVendedores, 122);
    w->cmdGrabar_Click();
    ASSERT_TRUE(m_prompts->last());
    const QString text = m_prompts->last()->text;
    EXPECT_TRUE(
        text.contains(QStringLiteral("- Nro. Cliente: en \"Datos Básicos\", un documento del tipo \"Nro. Cliente\"")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Administración → PJF"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CUIT"))) << text.toStdString(); // what it has is not named
    EXPECT_EQ(w->lblCliNro->toolTip(), text.section(QStringLiteral("\n\n"), 1));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM facturas_cabecera")).value(0), before);
}

TEST_F(FacturaWindow, TheFilterNarrowsTheListToTheCompanyClientAndTotals)
{
    auto ids = [this] {
        QStringList out;
        for (int r = 0; r < w->grdDocumentos->rows(); ++r)
            out << w->grdDocumentos->cellText(r, 3);
        return out;
    };
    // Company 22 only, newest first (12 and 13 are the second company's).
    EXPECT_EQ(ids(), (QStringList{"14", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    w->ChkCliente->setChecked(true);
    choose(w->itcCliente, 100);
    w->cmdAplicarFiltro_Click();
    EXPECT_EQ(ids(), (QStringList{"14", "6", "1"}));
    w->ChkTotal->setChecked(true);
    w->txtTotDesde->setText(QStringLiteral("5000"));
    w->cmdAplicarFiltro_Click();
    EXPECT_EQ(ids(), (QStringList{"6", "1"}));
    // The list's zoom stops near 6667 and 2150 twips (15 a pixel).
    for (int i = 0; i < 30; ++i)
        w->zoom(true);
    EXPECT_GE(w->grdDocumentos->height(), 6667 / 15);
    EXPECT_LT(w->grdDocumentos->height(), 6667 * 11 / 10 / 15);
    for (int i = 0; i < 30; ++i)
        w->zoom(false);
    EXPECT_LE(w->grdDocumentos->height(), 2150 / 15);
    EXPECT_GT(w->grdDocumentos->height(), 1935 / 15);
}

} // namespace
