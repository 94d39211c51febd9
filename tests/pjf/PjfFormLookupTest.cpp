// Quick search, sample ids and inter-relations reached from the entry form.
#include "PjfFormFixture.h"

TEST_F(PjfSaveTest, InterRelationsAddedAndRemovedReachBothPjfAndTheMailRouting)
{
    // Client 101 and the contacts it shares its mail with.
    const QStringList shared =
        rows("SELECT id_pjf2 FROM inter_relaciones WHERE id_pjf1 = 101 AND comparte_correo = 1 ORDER BY 1");
    ASSERT_FALSE(shared.isEmpty()) << "demo data";
    const int proveedor = scalar("SELECT min(r.id_pjf) FROM relacion r WHERE r.id_tipo_relacion = 4").toInt();
    const QString nombreProveedor =
        scalar(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = %1").arg(proveedor)).toString();
    ASSERT_GT(proveedor, 0);
    handOver(101);
    ScopedScriptedPrompts p;
    FormDriver f(1, 8, 101, scalar("SELECT nombre FROM pjf WHERE id_pjf = 101").toString(), 2);
    auto* routing = f.frm->correo()->grdDireccionesIndirectas();
    const int routed = routing->dataRowCount();
    const int loaded = f.grid("grdInter")->dataRowCount();
    ASSERT_GT(loaded, 0);

    // Removing the first row lets the mail routing go of that PJF first.
    const int removed = f.grid("grdInter")->cellText(1, 4).toInt();
    f.grid("grdInter")->selectRow(1);
    f.click("cmdRemInter");
    EXPECT_EQ(f.grid("grdInter")->dataRowCount(), loaded - 1);
    EXPECT_EQ(routing->dataRowCount(), routed - (shared.contains(QString::number(removed)) ? 1 : 0));

    // Adding one through the quick search; the same PJF with the same type again, and the PJF
    // itself, are refused.
    f.choose("cmbInter", QStringLiteral("Factura a nombre de"));
    answerQuickSearch(*p, QStringLiteral("Proveedor"), nombreProveedor);
    f.click("cmdSearchInter");
    f.w<QCheckBox>("chkComparteCorreo")->setChecked(false);
    f.type("txtInter_2", QStringLiteral("paga"));
    f.enter("txtInter_2");
    EXPECT_EQ(f.grid("grdInter")->dataRowCount(), loaded);
    EXPECT_EQ(routing->dataRowCount(), routed - (shared.contains(QString::number(removed)) ? 1 : 0) + 1);
    // The take emptied the boxes, the inverse too: the type is chosen again.
    f.choose("cmbInter", QStringLiteral("Factura a nombre de"));
    answerQuickSearch(*p, QStringLiteral("Proveedor"), nombreProveedor);
    f.click("cmdSearchInter");
    f.click("cmdAddInter");
    EXPECT_EQ(p->last()->text, QString::fromUtf8("La PJF ya tiene esa relación con la PJF elegida."));
    answerQuickSearch(*p, QStringLiteral("Cliente"), scalar("SELECT nombre FROM pjf WHERE id_pjf = 101").toString());
    f.click("cmdSearchInter");
    f.click("cmdAddInter");
    EXPECT_EQ(p->last()->text, QString::fromUtf8("Una PJF no puede relacionarse consigo misma."));
    EXPECT_EQ(f.grid("grdInter")->dataRowCount(), loaded);
    // A search closed without a choice keeps the PJF chosen before.
    const QString chosen = f.w<QLineEdit>("txtInter_0")->text();
    answerQuickSearch(*p, QStringLiteral("Proveedor"), nombreProveedor, false);
    f.click("cmdSearchInter");
    EXPECT_EQ(f.w<QLineEdit>("txtInter_0")->text(), chosen);

    f.click("cmdGrabar");
    ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(count(QStringLiteral(
                        "inter_relaciones WHERE (id_pjf1 = 101 AND id_pjf2 = %1) OR (id_pjf1 = %1 AND id_pjf2 = 101)")
                        .arg(removed)),
              0);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id_pjf1, id_tipo_relacion1, observaciones, comparte_correo FROM inter_relaciones "
                            "WHERE 101 IN (id_pjf1, id_pjf2) AND %1 IN (id_pjf1, id_pjf2) ORDER BY 1")
                 .arg(proveedor)),
        (QStringList{"101|3|paga|0", QStringLiteral("%1|-3|paga|0").arg(proveedor)}));
    auto routingRows = DB_GetCorreoRelacionados(101);
    ASSERT_TRUE(routingRows) << routingRows.text().toStdString();
    for (const CorreoRelacionado& c : *routingRows)
        EXPECT_NE(c.idPjf, removed);
}

TEST_F(PjfSaveTest, QuickSearchFindsByFragmentOrNumberAndHandsBackTheChoice)
{
    m_db->exec(
        QStringLiteral("INSERT INTO pjf (id_pjf, nombre) VALUES (90001, 'Barra A\\B SRL'), (90002, 'Cien%Sur SA')"));
    m_db->exec(QStringLiteral("INSERT INTO relacion (id_pjf, id_tipo_relacion) VALUES (90001, 2), (90002, 2)"));
    // The condition the server accepts, quotes never inside.
    EXPECT_EQ(FastSearchFilter(5, 2, QStringLiteral("x")), QStringLiteral("NRO_CLIENTE = 5"));
    EXPECT_EQ(FastSearchFilter(0, 2, QStringLiteral(" o'b\"r ")),
              QStringLiteral("ID_TIPO_RELACION = 2 AND UPPER(NOMBRE_CLIENTE) LIKE '%OBR%'"));
    const struct {
        qint32 preset;
        qint16 tipo;
        const char* fragment;
        QList<qint32> ids; // empty: compare the count only
        int atLeast;
    } cases[] = {
        {0, 2, "a\\b", {90001}, 1},           // a backslash is a plain character
        {0, 2, "barra a", {90001}, 1},        // lower case matches
        {0, 2, "cien%sur", {90002}, 1},       // % stays a wildcard
        {0, 2, "no existe nadie así", {}, 0}, // no match: no rows, no failure
        {0, 1, "barra", {}, 0},               // other relation type
        {90002, 1, "barra", {90002}, 1},      // by number only
        {0, 2, "", {}, 2},                    // every client
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        std::vector<PjfFastRow> found;
        QString error;
        ASSERT_TRUE(DB_GetDatosPJFFast(c.preset, found, c.tipo, QString::fromUtf8(c.fragment), error))
            << error.toStdString();
        EXPECT_GE(int(found.size()), c.atLeast);
        EXPECT_LE(int(found.size()), kFastSearchLimit);
        if (!c.ids.isEmpty() || c.atLeast == 0) {
            QList<qint32> ids;
            for (const PjfFastRow& r : found)
                ids << r.idPjf;
            EXPECT_EQ(ids, c.ids);
        }
    }

    // The window: a preset number searches at once by number, the next search by type and text.
    ScopedScriptedPrompts p;
    frmPJFFastSearch s;
    s.SetFormTitle(QStringLiteral("Buscar"));
    s.SetIDPjf(90001);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QApplication::processEvents();
    ASSERT_EQ(s.rows().size(), 1u);
    EXPECT_EQ(s.rows()[0].idPjf, 90001);
    s.cmbTipo()->setCurrentIndex(s.cmbTipo()->findText(QStringLiteral("Cliente")));
    EXPECT_EQ(QApplication::focusWidget(), s.txtData());
    zat::test::type(s.txtData(), QStringLiteral("O'Sur\""));
    EXPECT_EQ(s.txtData()->text(), QStringLiteral("OSur"));
    s.txtData()->setText(QStringLiteral("cien%"));
    zat::test::enter(s.txtData());
    ASSERT_EQ(s.grdData()->dataRowCount(), 1);
    EXPECT_EQ(s.grdData()->cellText(0, 1), QStringLiteral("Cien%Sur SA"));
    // Nothing found: a double click changes nothing and the window stays.
    s.txtData()->setText(QStringLiteral("zzz no existe"));
    zat::test::enter(s.txtData());
    EXPECT_EQ(s.grdData()->dataRowCount(), 0);
    QTest::mouseDClick(s.grdData()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.GetOutIdPJF(), 0);
    EXPECT_TRUE(s.GetOutNamePJF().isEmpty());
    // Enter on a row chooses it.
    s.txtData()->setText(QStringLiteral("barra a\\"));
    zat::test::enter(s.txtData());
    s.grdData()->setFocus();
    zat::test::enter(s.grdData());
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(s.GetOutIdPJF(), 90001);
    EXPECT_EQ(s.GetOutNamePJF(), QStringLiteral("Barra A\\B SRL"));
    EXPECT_TRUE(p->shown().empty()) << p->texts().join(" / ").toStdString();

    // A failing server: its message under the window's title, and the window closes.
    m_db->exec(QStringLiteral("ALTER FUNCTION pkg_pjf.traer_datos_pjf_fast(varchar) RENAME TO traer_fuera"));
    frmPJFFastSearch t;
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    zat::test::enter(t.txtData());
    ASSERT_FALSE(p->shown().empty());
    EXPECT_EQ(p->last()->title, QString::fromUtf8("Contacte Soporte Técnico"));
    EXPECT_EQ(p->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_EQ(t.result(), QDialog::Rejected);
    EXPECT_FALSE(t.isVisible());
}

TEST_F(PjfSaveTest, SampleIdsListTheRequestsOfAPjf)
{
    const int id =
        scalar("SELECT min(s.id_pjf) FROM solicitudes s JOIN muestras m ON m.id_solicitud = s.id_solicitud").toInt();
    ASSERT_GT(id, 0) << "demo data";
    std::vector<MuestraIdRow> found;
    QString error;
    ASSERT_TRUE(DB_GetIdsMuestraPJF(id, found, error)) << error.toStdString();
    const int versiones = count(
        QStringLiteral("muestras_versiones v JOIN solicitudes s ON s.id_solicitud = v.id_solicitud WHERE s.id_pjf = %1")
            .arg(id));
    ASSERT_EQ(int(found.size()), versiones);
    ASSERT_TRUE(DB_GetIdsMuestraPJF(999999, found, error)) << error.toStdString();
    EXPECT_TRUE(found.empty());

    ScopedScriptedPrompts p;
    frmDatosIDPjf w;
    w.SetIDPjf(id);
    w.SetFormTitle(QStringLiteral("Muestras"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    auto* g = w.grdData();
    ASSERT_EQ(g->dataRowCount(), versiones);
    EXPECT_EQ(g->cellText(0, 3), QStringLiteral("Producto"));
    EXPECT_EQ(g->gridModel()->data(g->gridModel()->index(0, 3), Qt::BackgroundRole).value<QColor>(),
              QColor(192, 192, 192));
    EXPECT_EQ(g->gridModel()->data(g->gridModel()->index(0, 4), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Muestras"));
    // Shown again, it does not read again.
    m_db->exec(QStringLiteral("ALTER FUNCTION pkg_muestras.traer_datos_id_x_pjf(varchar) RENAME TO fuera"));
    w.hide();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(g->dataRowCount(), versiones);
    EXPECT_TRUE(p->shown().empty());
}

TEST_F(PjfSaveTest, InterRelationTypesComeInPairsKeptConsistentInBothDirections)
{
    ScopedScriptedPrompts p;
    frmInterrelaciones w;
    const size_t pares = w.pares().size();
    ASSERT_GE(pares, 4u) << "demo data";
    // Adding: the pair takes the next id n as (n, -n) and (-n, n).
    w.add();
    ASSERT_EQ(w.mode(), frmInterrelaciones::Mode::Adding);
    auto* model = w.grid()->gridModel();
    const int row = int(pares);
    model->setText(row, 1, QStringLiteral("Auditor"));
    model->setText(row, 2, QStringLiteral("Audita a"));
    model->setText(row, 4, QStringLiteral("Auditado"));
    model->setText(row, 5, QStringLiteral("Es auditado por"));
    // Typing in a stored row does not stick.
    model->setText(0, 2, QStringLiteral("otra cosa"));
    EXPECT_NE(model->text(0, 2), QStringLiteral("otra cosa"));
    w.confirm();
    ASSERT_EQ(w.mode(), frmInterrelaciones::Mode::None) << p->texts().join(" / ").toStdString();
    const int n = scalar("SELECT max(id_tipo_inter_relacion) FROM tipo_inter_relaciones").toInt();
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT id_tipo_inter_relacion, nombre, descripcion, id_tipo_relacionado FROM tipo_inter_relaciones "
                 "WHERE abs(id_tipo_inter_relacion) = %1 ORDER BY 1 DESC")
                 .arg(n)),
        (QStringList{QStringLiteral("%1|Auditor|Audita a|-%1").arg(n),
                     QStringLiteral("-%1|Auditado|Es auditado por|%1").arg(n)}));
    ASSERT_EQ(w.pares().size(), pares + 1);

    // A name any row already holds, trimmed and in any case, is refused; so is an empty one.
    const struct {
        const char* nombre;
        const char* inverso;
        const char* message;
    } refused[] = {
        {" auditado ", "Nuevo", "Se encontró una interrelación con el mismo nombre"},
        {"Nuevo", "CASA MATRIZ", "Se encontró una interrelación con el mismo nombre"},
        {"", "Nuevo", "Error dando de alta una nueva interrelación: "},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.nombre);
        w.add();
        model->setText(int(w.pares().size()) - 1, 1, QString::fromUtf8(r.nombre));
        model->setText(int(w.pares().size()) - 1, 4, QString::fromUtf8(r.inverso));
        w.confirm();
        ASSERT_NE(p->last(), nullptr);
        EXPECT_TRUE(p->last()->text.startsWith(QString::fromUtf8(r.message))) << p->last()->text.toStdString();
        EXPECT_EQ(count("tipo_inter_relaciones"), int(2 * (pares + 1)));
        w.cancel();
    }

    // Editing: the direct name stays, the other texts change on both rows.
    w.edit(row);
    ASSERT_EQ(w.mode(), frmInterrelaciones::Mode::Editing);
    model->setText(row, 1, QStringLiteral("Otro nombre"));
    model->setText(row, 2, QStringLiteral("Revisa a"));
    model->setText(row, 4, QStringLiteral("Revisado"));
    w.confirm();
    EXPECT_EQ(rows(QStringLiteral("SELECT nombre, descripcion FROM tipo_inter_relaciones WHERE "
                                  "abs(id_tipo_inter_relacion) = %1 ORDER BY 1")
                       .arg(n)),
              (QStringList{"Auditor|Revisa a", "Revisado|Es auditado por"}));

    // Deleting removes both rows: a negated pair, a pair linked by positive ids; a pair in use stays.
    m_db->exec(QStringLiteral("INSERT INTO tipo_inter_relaciones VALUES (50, 'Socio', 'Es socio de', 51), (51, "
                              "'Consocio', 'Tiene por socio a', 50)"));
    w.reload();
    auto selectPair = [&](int id) {
        for (size_t i = 0; i < w.pares().size(); ++i)
            if (w.pares()[i].idDirecto == id)
                w.grid()->selectRow(w.grid()->toGridRow(int(i)));
    };
    EXPECT_EQ(
        std::count_if(w.pares().begin(), w.pares().end(), [](const ParInterRelacion& r) { return r.idDirecto == 50; }),
        1);
    for (int id : {n, 50}) {
        SCOPED_TRACE(id);
        selectPair(id);
        p->queueAnswer(PromptAnswer::Yes);
        w.remove();
        EXPECT_EQ(count(QStringLiteral("tipo_inter_relaciones WHERE abs(id_tipo_inter_relacion) IN (%1, %2)")
                            .arg(id)
                            .arg(id + 1 == 51 ? 51 : id)),
                  0);
    }
    EXPECT_TRUE(p->shown()[p->shown().size() - 2].request.text.startsWith(
        QString::fromUtf8("¿Esta Ud. Seguro de Borrar la interrelacion ")));
    selectPair(2);
    p->queueAnswer(PromptAnswer::Yes);
    w.remove();
    EXPECT_EQ(p->last()->text, QString::fromUtf8("No puede borrar esta interrelación. Posee datos asociados."));
    EXPECT_EQ(count("tipo_inter_relaciones WHERE abs(id_tipo_inter_relacion) = 2"), 2);
    // "No" deletes nothing; without a selected row there is nothing to ask.
    selectPair(1);
    p->queueAnswer(PromptAnswer::No);
    w.remove();
    EXPECT_EQ(count("tipo_inter_relaciones WHERE abs(id_tipo_inter_relacion) = 1"), 2);
}
