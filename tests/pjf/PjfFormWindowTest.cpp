// The entry form as a window over its document: titles, opening, keys, focus, size and faults.
#include "PjfFormFixture.h"

TEST_F(PjfSaveTest, TitlesFollowTheModeAndAnUnchangedWindowClosesAtOnce)
{
    const struct {
        qint16 mode;
        const char* title;
    } cases[] = {
        {0, "Alta de nueva Persona Jurídica Física - Cliente"},
        {1, "Modificación de Persona Jurídica Física - Cliente: ACME"},
        {2, "Baja de Persona Jurídica Física - Cliente"},
        {3, "Consulta de datos de Persona Jurídica Física - Cliente"},
    };
    for (const auto& c : cases) {
        ScopedScriptedPrompts p;
        FormDriver f(c.mode, 0, 0, QStringLiteral("  ACME "));
        EXPECT_EQ(f.frm->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_TRUE(f.frm->explorerBar()->section("secEBar_DatosPersonales")->shown());
        EXPECT_TRUE(f.frm->explorerBar()->section("secEBar_Correo")->shown());
        if (c.mode == 0) {
            // Windows the program does not hold answer with a plain message.
            f.click("cmdABM_0");
            f.click("cmdABM_11");
            EXPECT_EQ(p->texts(),
                      QStringList(2, QString::fromUtf8("Esta función todavía no está disponible en esta versión.")));
            p->clear();
        }
        f.frm->cancelar();
        EXPECT_TRUE(p->texts().isEmpty());
        EXPECT_EQ(f.frm->result(), QDialog::Rejected);
        EXPECT_FALSE(f.frm->isVisible());
    }
}

TEST_F(PjfSaveTest, TheRegistryOpensTheFormWithItsArguments)
{
    registerFrmIngresoPJF();
    ScopedScriptedPrompts p;
    QString title;
    p->queueModal([&](QDialog* d) {
        title = d->windowTitle();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(
        zat::openWindow(QStringLiteral("frmIngresoPJF"),
                        {{"IdPjf", 0}, {"IdRelacion", 2}, {"Relacion", "Cliente"}, {"Modo", 0}, {"TipoFunc", 0}}));
    EXPECT_EQ(title, QString::fromUtf8("Alta de nueva Persona Jurídica Física - Cliente"));
}

TEST(frmIngresoPJFCorreo, MailRoutingIsAViewOverTheAddressAndInterRelationRecords)
{
    PjfDocument doc;
    doc.setup(0, 0, 0, QString(), 2, QStringLiteral("Cliente"));
    frmIngresoPJFCorreo c;
    c.setDocument(&doc);
    // Addresses: one own-address row per address record, with the record's flags.
    DireccionPjf fiscal;
    fiscal.id_pjf = 1;
    fiscal.tipo = QStringLiteral("Fiscal");
    fiscal.id_tipo_dir = 1;
    fiscal.calle = QStringLiteral("Mitre");
    fiscal.localidad = QStringLiteral("Salta");
    DireccionPjf entrega = fiscal;
    entrega.tipo = QStringLiteral("Entrega");
    entrega.id_tipo_dir = 2;
    entrega.calle = QStringLiteral("Ruta 8");
    entrega.altura = QStringLiteral("12");
    entrega.dpto = QStringLiteral("B");
    entrega.localidad.clear();
    doc.direcciones = {fiscal, entrega};
    c.renderMailGrids();
    zat::ui::GridModel* own = c.grdDireccionesPropias()->gridModel();
    ASSERT_EQ(own->rows(), 2);
    EXPECT_EQ(own->rowTexts(0), (QStringList{"0", "-", "0", "1", "Fiscal", "Mitre ---(Salta)", "0", "0"}));
    EXPECT_EQ(own->rowTexts(1).mid(2, 4), (QStringList{"1", "2", "Entrega", "Ruta 8 12-B "}));
    // A tick lands on the record, and stays with it when an address before it goes.
    own->setData(own->index(1, 6), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(doc.direcciones[1].fa, 1);
    EXPECT_EQ(doc.direcciones[1].pr, 0);
    doc.direcciones.erase(doc.direcciones.begin());
    c.ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::DireccionQuitada, 1);
    ASSERT_EQ(own->rows(), 1);
    EXPECT_EQ(own->rowTexts(0).mid(2), (QStringList{"0", "2", "Entrega", "Ruta 8 12-B ", "1", "0"}));

    // Inter-relations: ticks become cg and co; a row that stops sharing is greyed and cleared.
    CorreoRowData r{"", "", "3", "Factura a", "", 42, "Pagador SA", true};
    c.ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::InterRelacionAgregada, 1, r);
    zat::ui::GridModel* rel = c.grdDireccionesIndirectas()->gridModel();
    ASSERT_EQ(rel->rows(), 1);
    rel->setData(rel->index(0, 7), Qt::Checked, Qt::CheckStateRole);
    std::vector<InterRelacionPjf> list(1);
    list[0].id_pjf1 = 500;
    list[0].id_pjf2 = 42;
    doc.prepareInterRelations(500, list);
    EXPECT_EQ(list[0].cg, 0);
    EXPECT_EQ(list[0].co, 1);
    r.comparteCorreo = false;
    c.ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::InterRelacionModificada, 1, r);
    EXPECT_EQ(rel->text(0, 7), QStringLiteral("0"));
    EXPECT_EQ(doc.relacionados[0].flags[1], 0);
    rel->setData(rel->index(0, 6), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(rel->text(0, 6), QStringLiteral("0"));
    EXPECT_EQ(doc.relacionados[0].flags[0], 0);
    c.ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::InterRelacionQuitada, 1);
    EXPECT_EQ(rel->rows(), 0);
    EXPECT_TRUE(doc.relacionados.empty());
}

// ---- the document and the faults found by running the program

class PjfDocumentTest : public PjfSaveTest {
protected:
    // Every row of every table a save touches, for one PJF, as text.
    QStringList dump(qint32 id)
    {
        const char* tables[] = {"pjf",
                                "relacion",
                                "actividades_pjf",
                                "comunicaciones",
                                "registros_pjf",
                                "direccion",
                                "estados_pjf",
                                "familiares",
                                "empleados",
                                "fotos_pjf",
                                "capacitaciones_empleado",
                                "pjf_cond_facturacion",
                                "pjf_escalas_honorarios"};
        QStringList out;
        for (const char* t : tables)
            for (const QString& r : rows(QStringLiteral("SELECT t::text FROM %1 t WHERE id_pjf = %2 ORDER BY 1")
                                             .arg(QLatin1String(t))
                                             .arg(id)))
                out << QLatin1String(t) + QLatin1Char(':') + r;
        for (const QString& r :
             rows(QStringLiteral("SELECT t::text FROM inter_relaciones t WHERE %1 IN (id_pjf1, id_pjf2) ORDER BY 1")
                      .arg(id)))
            out << QStringLiteral("inter_relaciones:") + r;
        return out;
    }
    QString nombre(qint32 id)
    {
        return scalar(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = %1").arg(id)).toString();
    }
    qint16 relation(qint32 id)
    {
        return qint16(
            scalar(QStringLiteral("SELECT min(id_tipo_relacion) FROM relacion WHERE id_pjf = %1").arg(id)).toInt());
    }
    void prepareDocument(PjfDocument& doc, qint32 id)
    {
        handOver(id);
        const qint16 rel = relation(id);
        doc.setup(1, rel == 1 ? 9 : 8, id, nombre(id), rel, QStringLiteral("Cliente"));
        doc.messageTitle = QStringLiteral("Prueba");
    }
};

TEST_F(PjfDocumentTest, AnUntouchedSaveStoresExactlyWhatWasLoaded)
{
    // Client 101 shares its mail with a contact whose certificate tick sits in a greyed row.
    ASSERT_EQ(
        scalar(
            "SELECT certificados_generales FROM inter_relaciones WHERE id_pjf1 = 101 AND comparte_correo = 1 LIMIT 1")
            .toInt(),
        1);
    QList<qint32> ids{101};
    // A client, an employee and a contact, whose own row of the relation with 101 carries flags too.
    m_db->exec(
        QStringLiteral("UPDATE inter_relaciones SET facturas_oficiales = 1 WHERE id_pjf1 = 106 AND id_pjf2 = 101"));
    for (const QString& r :
         rows("SELECT min(r.id_pjf) FROM relacion r WHERE r.id_tipo_relacion IN (1, 2, 3) AND r.id_pjf <> 101 "
              "AND EXISTS (SELECT 1 FROM comunicaciones c WHERE c.id_pjf = r.id_pjf) GROUP BY r.id_tipo_relacion"))
        ids << r.toInt();
    ASSERT_EQ(ids.size(), 4) << "demo data";
    ASSERT_TRUE(ids.contains(106));
    for (const qint32 id : ids) {
        SCOPED_TRACE(id);
        ScopedScriptedPrompts p;
        // Without widgets: load, validate, save.
        const QStringList before = dump(id);
        PjfDocument doc;
        prepareDocument(doc, id);
        ASSERT_TRUE(doc.load(HandOver()).ok());
        // A contact has no billing terms to pass the check with; its save still runs here.
        const bool valid = !doc.validate().has_value();
        EXPECT_TRUE(valid || relation(id) == 3);
        qint32 saved = 0;
        ASSERT_TRUE(doc.save(saved)) << p->texts().join(" / ").toStdString();
        EXPECT_EQ(saved, id);
        EXPECT_EQ(dump(id), before);
        // The same on the ODBC path of the writes.
        zat::SharedConnection().CloseConnection();
        ASSERT_TRUE(
            zat::SharedConnection().OpenConnection(m_db->connectionString(QStringLiteral("PostgreSQL Unicode"))));
        ASSERT_TRUE(doc.save(saved)) << p->texts().join(" / ").toStdString();
        EXPECT_EQ(dump(id), before);
        zat::SharedConnection().CloseConnection();
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString()));

        if (!valid)
            continue;
        // The window over the same records: open, press "Grabar", nothing else.
        handOver(id);
        FormDriver f(1, relation(id) == 1 ? 9 : 8, id, nombre(id), relation(id));
        f.click("cmdGrabar");
        ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
        EXPECT_EQ(dump(id), before);
    }
}

TEST_F(PjfDocumentTest, AFailedReadIsShownAndNeverSavedAsDefaults)
{
    const QStringList before = dump(101);
    m_db->exec(QStringLiteral("ALTER TABLE pjf_escalas_honorarios RENAME TO escalas_fuera"));
    ScopedScriptedPrompts p;
    PjfDocument doc;
    prepareDocument(doc, 101);
    const belvar::Status loaded = doc.load(HandOver());
    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.text().contains(QStringLiteral("DB_GetCondFacturacion"))) << loaded.text().toStdString();
    qint32 saved = 0;
    EXPECT_FALSE(doc.save(saved));
    EXPECT_EQ(p->texts(), QStringList{loaded.text()});

    // The window says so when it opens, and its save writes nothing.
    p->clear();
    handOver(101);
    FormDriver f(1, 8, 101, nombre(101));
    ASSERT_EQ(p->texts().size(), 1);
    EXPECT_TRUE(p->texts()[0].startsWith(QStringLiteral("Errores cargando datos de la PJF ")))
        << p->texts()[0].toStdString();
    p->clear();
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts(), (QStringList{loaded.text(), "Error grabando datos de la PJF"}));
    EXPECT_TRUE(f.frm->isVisible());
    m_db->exec(QStringLiteral("ALTER TABLE escalas_fuera RENAME TO pjf_escalas_honorarios"));
    EXPECT_EQ(dump(101), before);
}

// Ends the shared connection's session from outside when the billing terms are stored.
class DroppingDocument : public PjfDocument {
public:
    std::function<void()> drop;
    bool storeBilling(qint32 id) override
    {
        const bool ok = PjfDocument::storeBilling(id);
        drop();
        return ok;
    }
};

TEST_F(PjfDocumentTest, ALostConnectionMidSaveEndsInAMessageAndTheFormStaysOpen)
{
    const QStringList before = dump(101);
    auto terminate = [this] {
        // The program's sessions are the client role's: the superuser ends them.
        QSqlQuery(zat::test::adminConnection())
            .exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                                 "AND usename = '%2'")
                      .arg(m_db->name(), zat::test::server().appUser));
    };
    {
        // Mid-save, the session goes: what followed fails, nothing is kept.
        ScopedScriptedPrompts p;
        DroppingDocument doc;
        doc.drop = terminate;
        prepareDocument(doc, 101);
        ASSERT_TRUE(doc.load(HandOver()).ok());
        doc.datos.nombre = QStringLiteral("Nunca grabado");
        qint32 saved = 0;
        EXPECT_FALSE(doc.save(saved));
        ASSERT_EQ(p->texts().size(), 1);
        EXPECT_FALSE(p->texts()[0].trimmed().isEmpty());
    }
    EXPECT_EQ(dump(101), before);

    // A save that cannot begin: the message, the cursor back, the window open for another try.
    zat::CloseConnections();
    ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString(), 10));
    ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString()));
    ScopedScriptedPrompts p;
    handOver(101);
    FormDriver f(1, 8, 101, nombre(101));
    terminate();
    f.click("cmdGrabar");
    ASSERT_GE(p->texts().size(), 2) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(p->texts().last(), QStringLiteral("Error grabando datos de la PJF"));
    EXPECT_FALSE(p->texts()[0].trimmed().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f.frm->isVisible());
    EXPECT_TRUE(f.frm->modified());
    EXPECT_EQ(dump(101), before);

    // The next try opens the connection again and saves what the form holds.
    const qsizetype shown = p->texts().size();
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts().size(), shown) << p->texts().join(" / ").toStdString();
    EXPECT_FALSE(f.frm->isVisible());
    EXPECT_EQ(dump(101), before);
}

TEST_F(PjfDocumentTest, EscapeAsksLikeCancelInAModifiedForm)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    QTest::keyClick(f.w("txtId_1"), Qt::Key_Escape);
    EXPECT_TRUE(p->texts().isEmpty());
    EXPECT_FALSE(f.frm->isVisible()); // nothing to lose: it closes at once

    FormDriver g(0, 0);
    g.type("txtId_1", QStringLiteral("Cliente a medias"));
    p->queueAnswer(PromptAnswer::No);
    QTest::keyClick(g.w("txtId_1"), Qt::Key_Escape);
    EXPECT_EQ(p->texts(), QStringList{"Hay modificaciones sin grabar. \rDesea salir de todas formas ?"});
    EXPECT_TRUE(g.frm->isVisible());
    p->queueAnswer(PromptAnswer::Yes);
    QTest::keyClick(g.w("txtDireccion_0"), Qt::Key_Escape);
    EXPECT_FALSE(g.frm->isVisible());
    EXPECT_EQ(g.frm->result(), QDialog::Rejected);
}

TEST_F(PjfDocumentTest, QuotesNeverGetInAndBoxesHoldNoMoreThanTheirColumns)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    struct Box {
        const char* name;
        const char* table;
        const char* column;
    };
    const Box boxes[] = {
        {"txtId_1", "pjf", "nombre"},
        {"txtContactos_0", "comunicaciones", "descripcion"},
        {"txtContactos_1", "comunicaciones", "observaciones"},
        {"txtDocumento", "registros_pjf", "valor"},
        {"txtDireccion_0", "direccion", "calle"},
        {"txtDireccion_4", "direccion", "cp"},
        {"txtDireccion_5", "direccion", "observaciones"},
        {"txtDireccion_6", "direccion", "sector"},
        {"txtDireccion_7", "direccion", "oficina"},
        {"txtDireccion_8", "direccion", "destinatario"},
        {"txtCUIT", "pjf_cond_facturacion", "cuit"},
        {"txtIngresoBruto", "pjf_cond_facturacion", "ing_bruto"},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        QWidget* w = f.w(b.name);
        const int column = scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                                 "WHERE table_name = '%1' AND column_name = '%2'")
                                      .arg(QLatin1String(b.table), QLatin1String(b.column)))
                               .toInt();
        ASSERT_GT(column, 0);
        // Set, pasted and dropped (inserted at the caret) text alike.
        setInputText(w, QStringLiteral("O'Brien \"SA\""));
        EXPECT_EQ(inputText(w), QStringLiteral("OBrien SA"));
        QApplication::clipboard()->setText(QStringLiteral("12'3\""));
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->clear();
            line->paste();
            EXPECT_EQ(line->text(), QStringLiteral("123"));
            line->insert(QStringLiteral("\"4'"));
            EXPECT_EQ(line->text(), QStringLiteral("1234"));
        } else {
            auto* box = qobject_cast<QPlainTextEdit*>(w);
            box->clear();
            box->paste();
            EXPECT_EQ(box->toPlainText(), QStringLiteral("123"));
        }
        setInputText(w, QString(3000, QLatin1Char('9')));
        EXPECT_LE(inputText(w).size(), column);
        EXPECT_GT(inputText(w).size(), 0);
        setInputText(w, QString());
    }
    EXPECT_EQ(f.w<QLineEdit>("txtId_1")->maxLength(), 50);
    EXPECT_EQ(f.w<QLineEdit>("txtCUIT")->maxLength(), 20);
}

TEST_F(PjfDocumentTest, ReturningToTheWindowNeverMovesTheFocusOrSelectsText)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.type("txtId_1", QStringLiteral("Laboratorio Norte"));
    auto* calle = f.w<QLineEdit>("txtDireccion_0");
    calle->setFocus(Qt::OtherFocusReason);
    f.type("txtDireccion_0", QStringLiteral("Mitre"));
    // A message box came and went: the window is active again.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(f.frm.get(), &activation);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(calle, &back);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), calle);
    EXPECT_TRUE(calle->selectedText().isEmpty());
    f.type("txtDireccion_0", QStringLiteral(" 12"));
    EXPECT_EQ(calle->text(), QStringLiteral("Mitre 12"));
    EXPECT_EQ(f.w<QLineEdit>("txtId_1")->text(), QStringLiteral("Laboratorio Norte"));
    // Moving into a box with Tab still selects its text.
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(f.w("txtId_1"), &tab);
    QApplication::processEvents();
    EXPECT_EQ(f.w<QLineEdit>("txtId_1")->selectedText(), QStringLiteral("Laboratorio Norte"));
}

TEST_F(PjfDocumentTest, MissingBillingItemsOpenTheirSectionOnTheFirstMissingInput)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.basics(QStringLiteral("Cliente Sin Iva"));
    f.contacto(QStringLiteral("Teléfono"), QStringLiteral("4444"));
    for (auto* s : f.frm->explorerBar()->sections())
        s->setExpanded(s->key() == QLatin1String("secEBar_DatosPersonales"));
    const QString complete = QStringLiteral("Complete los datos obligatorios que faltan cargarse");
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts(), QStringList{complete});
    EXPECT_TRUE(f.frm->explorerBar()->section("secEBar_Correo")->expanded());
    EXPECT_EQ(f.frm->correo()->tabs()->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.frm->correo()->cmbCondIva());
    auto* iva = f.frm->correo()->cmbCondIva();
    iva->setCurrentIndex(iva->findText(QStringLiteral("Responsable Inscripto")));
    p->clear();
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts(), QStringList{complete});
    EXPECT_EQ(QApplication::focusWidget(), f.frm->correo()->cmbMoneda());
    EXPECT_EQ(count("pjf WHERE nombre = 'Cliente Sin Iva'"), 0);
}

// Tab walks the form as it reads: out of the digits-only and the many-line boxes (neither
// keeps the key for itself) and, in the billing terms, from each list to its own "..." button.
TEST_F(PjfDocumentTest, TabLeavesEveryBoxAndReachesEachListsButton)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.frm->correo()->tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    struct Step {
        const char* from;
        const char* to;
    };
    for (const Step& s :
         {Step{"txtVencimiento", "cmbFormaDePago"}, Step{"cmbFormaDePago", "cmdABM_12"}, Step{"cmdABM_12", "cmbMoneda"},
          Step{"txtContactos_1", "cmdAddCont"}, Step{"txtDireccion_5", nullptr}}) {
        QWidget* from = f.w(s.from);
        const QString before = zat::pjf::inputText(from);
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* now = f.frm->focusWidget();
        EXPECT_NE(now, from) << s.from;
        if (s.to) {
            EXPECT_EQ(now ? now->objectName() : QString(), QLatin1String(s.to)) << s.from;
        }
        EXPECT_EQ(zat::pjf::inputText(from), before) << s.from;
    }
}

TEST_F(PjfDocumentTest, TheFormOpensAtASizeThatShowsItsContent)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    const QRect area = f.frm->screen()->availableGeometry();
    EXPECT_LE(f.frm->width(), area.width());
    EXPECT_LE(f.frm->height(), area.height());
    EXPECT_GE(f.frm->width(), std::min(f.frm->correo()->minimumSizeHint().width(), area.width() - 16));
    for (const char* name : {"ChkDireccion_6", "ChkDireccion_7", "ChkDireccion_8"})
        EXPECT_FALSE(f.w<QCheckBox>(name)->text().isEmpty()) << name;
    // Every input of the billing tab gets at least the room it asks for.
    f.frm->correo()->tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    for (QWidget* w : f.frm->correo()->tabs()->currentWidget()->findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))) {
            EXPECT_GE(w->width(), std::min(w->minimumSizeHint().width(), 40)) << w->objectName().toStdString();
        }
}
