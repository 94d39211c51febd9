// The save's two paths (one batch, single calls) and its failures mid-way and at the commit.
#include "PjfFormFixture.h"

// A save driven without a window: a list whose third element fails.
class ListSource : public PjfSaveSource {
public:
    void buildSaveLists(qint32 id, PjfSaveLists& l) override
    {
        l.datos.id_pjf = id;
        l.datos.nombre = QStringLiteral("Fuente de prueba");
        l.datos.id_rel = 2;
        for (int i = 0; i < 3; ++i) {
            DireccionPjf d;
            d.id_pjf = id;
            d.id_domicilio_orden = qint16(i);
            d.id_tipo_dir = 1;
            d.id_pais = 1;
            d.id_prov = 1;
            d.id_loc = qint16(i == 2 ? badLocality : 1);
            d.direccion_preferida = i == 0 ? QStringLiteral("1") : QStringLiteral("0");
            l.direcciones.push_back(d);
        }
        ContactoPjf c;
        c.id_pjf = id;
        c.id_tipo_comunicacion = 1;
        c.contacto = QStringLiteral("1");
        c.comunicacion_preferida = 1;
        l.comunicaciones.push_back(c);
    }
    void prepareAddresses(qint32, std::vector<DireccionPjf>& d) override { prepared = int(d.size()); }
    void prepareInterRelations(qint32, std::vector<InterRelacionPjf>&) override { }
    bool storeBilling(qint32) override { return billing; }
    QString saveTitle() const override { return QStringLiteral("Prueba"); }

    int badLocality = 1;
    bool billing = true;
    int prepared = 0;
};

TEST_F(PjfSaveTest, AFailingCallInTheMiddleOfAListLeavesNothingOnEitherPath)
{
    // The ODBC driver keeps a transaction going after a failed statement; the save rolls back
    // itself. Calls sent one by one and as one batch end the same way.
    onEverySavePath([&] {
        ScopedScriptedPrompts p;
        const int before = count("pjf");
        ListSource source;
        source.badLocality = 32000;
        qint32 id = 0;
        EXPECT_FALSE(SaveData(0, 0, 0, source, id));
        EXPECT_EQ(source.prepared, 3);
        ASSERT_EQ(p->texts().size(), 1);
        EXPECT_EQ(p->texts()[0], deletedReferenceMessage(QString::fromUtf8("Tipo de Dirección")));
        EXPECT_EQ(count("pjf"), before);
        EXPECT_EQ(count(QStringLiteral("direccion WHERE id_pjf = %1").arg(id)), 0);
        EXPECT_EQ(count(QStringLiteral("comunicaciones WHERE id_pjf = %1").arg(id)), 0);

        // A failing billing store rolls back too, without a second message.
        p->clear();
        source.badLocality = 1;
        source.billing = false;
        EXPECT_FALSE(SaveData(0, 0, 0, source, id));
        EXPECT_TRUE(p->texts().isEmpty());
        EXPECT_EQ(count("pjf"), before);
        // The same source saves once nothing fails, and its new id is a fresh one.
        source.billing = true;
        qint32 saved = 0;
        ASSERT_TRUE(SaveData(0, 0, 0, source, saved));
        EXPECT_GT(saved, id);
        EXPECT_EQ(count(QStringLiteral("direccion WHERE id_pjf = %1").arg(saved)), 3);
        // A modification of a PJF that does not exist fails with the server's text.
        p->clear();
        EXPECT_FALSE(SaveData(1, 8, 999999, source, id));
        ASSERT_EQ(p->texts().size(), 1);
        EXPECT_TRUE(p->texts()[0].endsWith(QStringLiteral(", Funcion:DB_UpdPJF"))) << p->texts()[0].toStdString();
    });
}

TEST_F(PjfSaveTest, ASaveWhoseCommitFailsIsReportedAndLeavesNothing)
{
    // The list's refresh runs at the commit: a row it cannot store, or the session ended while
    // the refresh waits for the list, fails the save after every call of it has answered.
    m_db->exec(QStringLiteral(
        "ALTER TABLE pjf_lista ADD CONSTRAINT t_al_confirmar CHECK (nombre_cliente <> 'Fuente de prueba')"));
    onEverySavePath([&] {
        const int before = count("pjf");
        const int audited = count("mensajes");
        {
            ScopedScriptedPrompts p;
            ListSource source;
            qint32 id = 0;
            EXPECT_FALSE(SaveData(0, 0, 0, source, id));
            ASSERT_EQ(p->texts().size(), 1);
            EXPECT_TRUE(p->texts()[0].contains(QStringLiteral("t_al_confirmar"))) << p->texts()[0].toStdString();
        }
        {
            ScopedScriptedPrompts p;
            ListSource source;
            qint32 id = 0;
            zat::test::CommitStaller staller(m_db->name(), QStringLiteral("LOCK TABLE pjf_lista IN SHARE MODE"),
                                             zat::test::CommitStaller::tableWaiter(QStringLiteral("pjf_lista")));
            EXPECT_FALSE(SaveData(0, 0, 0, source, id));
            EXPECT_TRUE(staller.finish());
            ASSERT_EQ(p->texts().size(), 1);
            // The session went while the commit was under way: the outcome is open to the client.
            EXPECT_TRUE(p->texts()[0].contains(belvar::commitOutcomeUnknownText())) << p->texts()[0].toStdString();
        }
        EXPECT_EQ(count("pjf"), before);
        EXPECT_EQ(count("mensajes"), audited);
    });
}

// Every row a save leaves for the PJF, the ids of the PJF left out, as text.
QStringList savedRows(QSqlDatabase db, qint32 id)
{
    QStringList out;
    QSqlQuery tables(db);
    EXPECT_TRUE(zat::test::execOk(
        tables, "SELECT DISTINCT table_name FROM information_schema.columns WHERE table_schema = 'public' "
                "AND table_name <> 'mensajes' AND column_name IN ('id_pjf', 'id_pjf1', 'id_pjf2') "
                "AND table_name IN (SELECT table_name FROM information_schema.tables WHERE table_type = 'BASE TABLE') "
                "UNION SELECT 'pjf_lista' ORDER BY 1"));
    const QString v = QString::number(id);
    while (tables.next()) {
        const QString t = tables.value(0).toString();
        // Columns holding the id, and the moment of the insert, differ between two saves.
        const QString row = QStringLiteral("(SELECT jsonb_object_agg(k, e) FROM jsonb_each(to_jsonb(x)) j(k, e) "
                                           "WHERE e <> to_jsonb(%1) AND k NOT IN ('fecha_alta', 'nro_cliente'))::text")
                                .arg(v);
        const QString where =
            t == QLatin1String("pjf_lista")
                ? QStringLiteral("nro_cliente = %1").arg(v)
                : QStringLiteral("to_jsonb(x) @> '{\"id_pjf\": %1}' OR to_jsonb(x) @> '{\"id_pjf1\": %1}' "
                                 "OR to_jsonb(x) @> '{\"id_pjf2\": %1}'")
                      .arg(v);
        out += zat::test::rowsAsText(
            db, QStringLiteral("SELECT '%1: ' || %2 FROM %1 x WHERE %3 ORDER BY 1").arg(t, row, where), QString());
    }
    out += zat::test::rowsAsText(
        db,
        QStringLiteral("SELECT id_tipo_de_mensaje, id_tipo_de_importancia, replace(subject, '%1', 'ID'), "
                       "body, de_pjf, a_pjf, fecha_leido, deleted FROM mensajes "
                       "WHERE subject LIKE '%PJF%1' ORDER BY id_mensaje")
            .arg(v),
        QString());
    return out;
}

TEST_F(PjfSaveTest, ABatchedSaveWritesWhatSingleCallsWrite)
{
    struct RestoreBatch {
        ~RestoreBatch() { SetSaveAsBatch(true); }
    } restore;
    std::map<bool, QStringList> created, modified;
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "single calls");
        SetSaveAsBatch(batch);
        ScopedScriptedPrompts p;
        zat::test::TenOfEach source;
        qint32 id = 0, same = 0;
        ASSERT_TRUE(SaveData(0, 0, 0, source, id)) << p->texts().join(" / ").toStdString();
        created[batch] = savedRows(m_db->direct(), id);
        source.variant = QStringLiteral(" bis");
        ASSERT_TRUE(SaveData(1, 8, id, source, same)) << p->texts().join(" / ").toStdString();
        modified[batch] = savedRows(m_db->direct(), id);
        EXPECT_TRUE(p->texts().isEmpty());
    }
    // Ten of every list, both ends of the inter-relations, the billing terms and the audit row.
    EXPECT_GT(created[false].size(), 100);
    EXPECT_EQ(created[true], created[false]);
    EXPECT_EQ(modified[true], modified[false]);
    EXPECT_NE(modified[true], created[true]);
}

TEST_F(PjfSaveTest, InterRelationsAreWrittenBothWaysAndSingleCallsWork)
{
    const QStringList ids =
        rows("SELECT id_pjf FROM pjf WHERE id_pjf > 3 AND deleted = 0 AND id_pjf NOT IN "
             "(SELECT id_pjf1 FROM inter_relaciones UNION SELECT id_pjf2 FROM inter_relaciones) ORDER BY 1 LIMIT 2");
    ASSERT_EQ(ids.size(), 2);
    const int a = ids[0].toInt(), b = ids[1].toInt();
    InterRelacionPjf r;
    r.id_pjf1 = a;
    r.id_pjf2 = b;
    r.id_rel1 = 3;
    r.id_rel2 = -3;
    r.observaciones = QStringLiteral("  paga  ");
    r.cg = 1;
    r.co = 1;
    r.correo = 1;
    QString error;
    ASSERT_TRUE(DB_BeginTransaction());
    ASSERT_TRUE(DB_AddNewInterRelacionPJF(a, {r}, error)) << error.toStdString();
    ASSERT_TRUE(DB_CommitTransaction());
    EXPECT_EQ(
        rows(
            QStringLiteral(
                "SELECT id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, observaciones, certificados_generales, "
                "certificados_oficiales, comparte_correo FROM inter_relaciones WHERE id_pjf1 IN (%1, %2) ORDER BY 1")
                .arg(a)
                .arg(b)),
        (QStringList{QStringLiteral("%1|%2|3|-3|paga|1|1|1").arg(a).arg(b),
                     QStringLiteral("%1|%2|-3|3|paga|0|0|1").arg(b).arg(a)}));

    ASSERT_TRUE(DB_BlankPass(1, 0, error)) << error.toStdString();
    EXPECT_EQ(scalar("SELECT coalesce(clave, '') FROM pjf WHERE id_pjf = 1").toString(), QString());
    ASSERT_TRUE(DB_BajaLogicaPJF(b, error)) << error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT deleted FROM pjf WHERE id_pjf = %1").arg(b)).toInt(), 1);
    EXPECT_FALSE(DB_BajaLogicaPJF(b, error));
    EXPECT_TRUE(error.endsWith(QStringLiteral(", Funcion:DB_BajaLogicaPJF"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("SQLSTATE"))) << error.toStdString();
    const qint32 n1 = DB_GetNextIdPJF(error), n2 = DB_GetNextIdPJF(error);
    EXPECT_GT(n1, 0);
    EXPECT_GT(n2, n1);
}
