// What the entry form refuses before it saves, and the messages that say why.
#include "PjfFormFixture.h"

TEST_F(PjfSaveTest, DocumentTypeIsRefusedTwiceButAcceptedInModifyMode)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    auto* grd = f.grid("grdDocumento");
    f.documento(QStringLiteral("CUIT"), QStringLiteral("30111"));
    f.documento(QStringLiteral("DNI"), QStringLiteral("20222"));
    EXPECT_TRUE(p->texts().isEmpty());
    f.documento(QStringLiteral("CUIT"), QStringLiteral("30999"));
    ASSERT_EQ(p->texts(), QStringList{"No puede cargar dos tipos de documentos iguales para el mismo pjf"});
    EXPECT_EQ(p->last()->title, QString::fromUtf8("Validación"));
    EXPECT_EQ(p->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_EQ(grd->dataRowCount(), 2);
    // Letters never reach the number box.
    f.w<QLineEdit>("txtDocumento")->clear();
    f.type("txtDocumento", QStringLiteral("12ab.3"));
    EXPECT_EQ(f.w<QLineEdit>("txtDocumento")->text(), QStringLiteral("12.3"));
    f.w<QLineEdit>("txtDocumento")->clear();

    f.doubleClick("grdDocumento", 2);
    f.choose("cmbDocumento", QStringLiteral("CUIT"));
    f.w<QLineEdit>("txtDocumento")->clear();
    f.documento(QStringLiteral("CUIT"), QStringLiteral("30333"));
    EXPECT_EQ(p->texts().size(), 1);
    EXPECT_EQ(grd->cellText(2, 0), QStringLiteral("CUIT"));
    EXPECT_EQ(grd->cellText(2, 1), QStringLiteral("30333"));
    EXPECT_TRUE(f.frm->isPreferred(grd, 1));
}

TEST_F(PjfSaveTest, RepeatedAddressTypeAsksOnEveryEnter)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.direccion(QStringLiteral("Fiscal"), {QStringLiteral("Primera")});
    ASSERT_TRUE(p->texts().isEmpty());
    const QString question = QString::fromUtf8(
        "Atención, ya existe un tipo de dirección en la grilla como la que intenta agregar ahora.\r\n"
        "Si se trata de una direccion fiscal (para cliente) puede haber inconsistencias para organizar el correo.\r\n"
        "¿Esta seguro que desea hacer esto?");
    f.choose("cmbDirecciones", QStringLiteral("Fiscal"));
    f.type("txtDireccion_0", QStringLiteral("Segunda"));
    p->queueAnswer(PromptAnswer::Yes);
    f.enter("txtDireccion_0");
    p->queueAnswer(PromptAnswer::Yes);
    f.enter("txtDireccion_1");
    ASSERT_EQ(p->texts(), (QStringList{question, question}));
    EXPECT_EQ(p->last()->title, QStringLiteral("Cuidado!"));
    EXPECT_EQ(p->last()->defaultAnswer, PromptAnswer::No);
    // No at the last box: nothing is taken and the inputs stay.
    p->queueAnswer(PromptAnswer::No);
    f.enter("txtDireccion_8");
    EXPECT_EQ(p->texts().size(), 3);
    EXPECT_EQ(f.grid("grdDireccion")->dataRowCount(), 1);
    EXPECT_EQ(zat::pjf::inputText(f.w("txtDireccion_0")), QStringLiteral("Segunda"));
    p->queueAnswer(PromptAnswer::Yes);
    f.enter("txtDireccion_8");
    EXPECT_EQ(f.grid("grdDireccion")->dataRowCount(), 2);
}

TEST_F(PjfSaveTest, ValidationStopsAtTheFirstMissingItemInOrder)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    const QString complete = QStringLiteral("Complete los datos obligatorios que faltan cargarse");
    struct Step {
        std::function<void()> fill;
        QStringList expected;
    };
    const Step steps[] = {
        {[] {}, {complete}},
        {[&] { f.type("txtId_1", QStringLiteral("Cliente Validado")); },
         {"Debe asignarle al menos una actividad.", complete}},
        {[&] {
             f.choose("cmbActividad", QStringLiteral("Servicios"));
             f.click("cmdAddAct");
         },
         {"Debe definir un contacto preferido", complete}},
        {[&] {
             f.contacto(QStringLiteral("Teléfono"), QStringLiteral("1"));
             f.contacto(QStringLiteral("Fax"), QStringLiteral("2"));
             f.rightClick("grdContactos", 2);
             // The preferred state lives in the records; two preferred rows can only come from there.
             f.frm->document().comunicaciones[0].comunicacion_preferida = 1;
         },
         {"Debe definir solo un contacto preferido", complete}},
        {[&] {
             f.rightClick("grdContactos", 1);
             f.documento(QStringLiteral("DNI"), QStringLiteral("1"));
             f.rightClick("grdDocumento", 1);
             f.frm->document().documentos[0].id_registro_orden = 1;
         },
         {"Debe definir un documento preferido", complete}},
        // The billing check shows nothing of its own.
        {[&] { f.rightClick("grdDocumento", 1); }, {complete}},
    };
    for (const Step& s : steps) {
        s.fill();
        p->clear();
        f.click("cmdGrabar");
        EXPECT_EQ(p->texts(), s.expected);
    }
    EXPECT_EQ(count("pjf WHERE nombre = 'Cliente Validado'"), 0);
    // A changed window asks before it closes.
    p->clear();
    p->queueAnswer(PromptAnswer::No);
    f.frm->cancelar();
    EXPECT_EQ(p->texts(), QStringList{"Hay modificaciones sin grabar. \rDesea salir de todas formas ?"});
    EXPECT_TRUE(f.frm->isVisible());
}

TEST_F(PjfSaveTest, ScaleCheckNeedsStrictlyRisingIntervals)
{
    struct Case {
        std::vector<EscalaHonorarios> rows;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        {{{"0", "1000", "5"}, {"1000", "5000", "2"}}, false, " Intervalo Desde-Hasta solapado entre filas 1 y 2\r\n"},
        {{{"0", "1000", "5"}, {"1001", "5000", "2"}}, true, ""},
        {{{"0", "1000", "5"}, {"1000.01", "5000", "2"}}, true, ""},
        {{{"0", "1000", "5"}, {"2000", "2000", "2"}},
         false,
         " Intervalo Desde-Hasta mal definido, probablemente invertido. En fila 2"},
        {{{"0", "1000", "5"}, {"900", "800", "2"}},
         false,
         " Intervalo Desde-Hasta solapado entre filas 1 y 2\r\n Intervalo Desde-Hasta mal definido, probablemente "
         "invertido. En fila 2"},
        // The first row's own interval is not looked at.
        {{{"500", "100", "5"}}, true, ""},
        {{{"0", "1000", "5"}, {"abc", "5000", "2"}}, false, nullptr},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(CheckEscalas(c.rows, text), c.ok) << c.rows.size();
        if (c.text) {
            EXPECT_EQ(text, QString::fromLatin1(c.text));
        }
    }
    EXPECT_EQ(compareDecimalText("1000.10", "1000.1"), 0);
    EXPECT_EQ(compareDecimalText("-2", "1"), -1);
    EXPECT_EQ(compareDecimalText("10", "9.99"), 1);

    // The grid: Enter shows the check's text; "-" removes the ticked rows.
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    auto* g = f.frm->correo()->grdEscala();
    for (int i = 0; i < 3; ++i)
        f.click("cmdAddEscala");
    g->gridModel()->setText(0, 2, QStringLiteral("1000"));
    g->gridModel()->setText(1, 1, QStringLiteral("1000"));
    g->gridModel()->setText(1, 2, QStringLiteral("5000"));
    g->gridModel()->setText(2, 1, QStringLiteral("5001"));
    g->gridModel()->setText(2, 2, QStringLiteral("6000"));
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(p->texts(), QStringList{"Error  Intervalo Desde-Hasta solapado entre filas 1 y 2\r\n"});
    g->gridModel()->setText(0, 0, QStringLiteral("1"));
    g->gridModel()->setText(2, 0, QStringLiteral("1"));
    f.click("cmdRemoveEscala");
    ASSERT_EQ(g->dataRowCount(), 1);
    EXPECT_EQ(g->cellText(1, 2), QStringLiteral("5000"));
}

TEST_F(PjfSaveTest, EmployeeNeedsNoActivityAndStoresNoBillingTerms)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 2, 0, {}, 1, QStringLiteral("Empleado"));
    EXPECT_FALSE(f.frm->explorerBar()->section("secEBar_Correo")->shown());
    f.type("txtId_1", QStringLiteral("Empleado Nuevo"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-1"));
    p->queueAnswer(PromptAnswer::Yes); // another entry
    f.click("cmdGrabar");
    ASSERT_TRUE(f.frm->isVisible()) << p->texts().join(" / ").toStdString();
    const int id = f.frm->savedId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(count(QStringLiteral("pjf_cond_facturacion WHERE id_pjf = %1").arg(id)), 0);
    EXPECT_EQ(count(QStringLiteral("relacion WHERE id_tipo_relacion = 1 AND id_pjf = %1").arg(id)), 1);
    // The window starts over for another employee.
    EXPECT_TRUE(f.w<QLineEdit>("txtId_1")->text().isEmpty());
    EXPECT_EQ(f.grid("grdContactos")->dataRowCount(), 0);
    f.type("txtId_1", QStringLiteral("Segundo Empleado"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-2"));
    p->queueAnswer(PromptAnswer::No);
    f.click("cmdGrabar");
    EXPECT_GT(f.frm->savedId(), id);
    EXPECT_EQ(f.frm->result(), QDialog::Accepted);
}

TEST_F(PjfSaveTest, RemovedCommunicationTypeGivesTheLongMessageAndSavesNothing)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.basics(QStringLiteral("Cliente Huerfano"));
    f.contacto(QStringLiteral("Interno"), QStringLiteral("204"));
    f.documento(QStringLiteral("Nro. Cliente"), QStringLiteral("4411"));
    f.billing();
    // Another workstation removes the type meanwhile.
    m_db->exec(QStringLiteral("DELETE FROM comunicaciones WHERE id_tipo_comunicacion = 6"));
    m_db->exec(QStringLiteral("DELETE FROM tipo_comunicacion WHERE id_tipo_comunicacion = 6"));
    f.click("cmdGrabar");
    const QString k = QStringLiteral("Tipo de Contacto");
    ASSERT_EQ(p->texts(),
              (QStringList{QString::fromUtf8("Se intenta dar de alta un registro cuyo Tipo de Contacto fue borrado.\r\n"
                                             "No se guardó ningún cambio realizado\r\n"
                                             "Revise si borró algún regisro de la tabla de referencia o elimine el "
                                             "Tipo de Contacto ingresado"),
                           "Error grabando datos de la PJF"}));
    EXPECT_EQ(p->shown()[0].request.icon, zat::ui::PromptIcon::Information);
    EXPECT_EQ(p->shown()[1].request.title, QString::fromUtf8("Contacte Soporte Técnico"));
    EXPECT_TRUE(f.frm->isVisible());
    EXPECT_EQ(count("pjf WHERE nombre = 'Cliente Huerfano'"), 0);
    EXPECT_EQ(
        count("mensajes WHERE subject LIKE 'Alta de PJF%' AND fecha_enviado > localtimestamp - interval '1 minute'"),
        0);
    EXPECT_EQ(f.grid("grdContactos")->dataRowCount(), 1); // the inputs stay
}

TEST_F(PjfSaveTest, AnUnreadableAmountEndsTheSaveWithTheBillingMessageAndNoRows)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.basics(QStringLiteral("Cliente Monto Malo"));
    f.contacto(QStringLiteral("Fax"), QStringLiteral("4444"));
    f.documento(QStringLiteral("Nro. Cliente"), QStringLiteral("4412"));
    f.billing();
    // The numeric filter lets several points through; the server refuses the amount.
    f.type("txtMinimoValor", QStringLiteral("1.2.3"));
    EXPECT_EQ(f.w<QLineEdit>("txtMinimoValor")->text(), QStringLiteral("1.2.3"));
    f.click("cmdGrabar");
    ASSERT_EQ(p->texts().size(), 2) << p->texts().join(" / ").toStdString();
    EXPECT_TRUE(p->texts()[0].startsWith(QString::fromUtf8("Errores grabando datos de facturación ")))
        << p->texts()[0].toStdString();
    EXPECT_EQ(p->shown()[0].request.title, f.frm->windowTitle());
    EXPECT_EQ(p->texts()[1], QStringLiteral("Error grabando datos de la PJF"));
    EXPECT_EQ(count("pjf WHERE nombre = 'Cliente Monto Malo'"), 0);
    EXPECT_TRUE(f.frm->isVisible());
}
