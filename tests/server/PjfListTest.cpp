#include "Migrate.h"
#include "ServerFixture.h"
#include "SqlAssert.h"
#include "dataaccess/CallBatch.h"
#include "dataaccess/ParameterValues.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

using zat::test::ServerTest;

namespace {

class PjfListTest : public ServerTest {
protected:
    // Rows of the kept list that the computed definition does not give, and the reverse.
    void expectListMatches(const std::string& when)
    {
        EXPECT_EQ(
            scalar("SELECT count(*) FROM (SELECT * FROM vw_pjf EXCEPT ALL SELECT * FROM pjf_lista_ref) d").toInt(), 0)
            << when;
        EXPECT_EQ(
            scalar("SELECT count(*) FROM (SELECT * FROM pjf_lista_ref EXCEPT ALL SELECT * FROM vw_pjf) d").toInt(), 0)
            << when;
    }
    QString listRows(int id)
    {
        return scalar(QStringLiteral(
                          "SELECT string_agg(v::text, ' / ' ORDER BY v::text) FROM vw_pjf v WHERE nro_cliente = %1")
                          .arg(id))
            .toString();
    }
    void ok(const QString& function, const QList<QVariant>& inputs, belvar::ClsConnection* on = nullptr)
    {
        const Status s = call(function, inputs, 1, on);
        EXPECT_EQ(s.result.toInt(), 1) << function.toStdString() << ": " << s.error().toStdString();
    }
    void exec(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // server/tools/zat-bulk-data adding n PJF to the test's database.
    void bulkData(int n)
    {
        const auto& s = zat::test::server();
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSWORD", s.password);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("bash", {QStringLiteral(ZAT_SERVER_DIR "/tools/zat-bulk-data"), "-h", s.socketDir, "-p",
                         QString::number(s.port), "-U", s.user, db->name(), QString::number(n)});
        ASSERT_TRUE(p.waitForFinished(300000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
    // An address of the PJF in the given locality (province 1 of country 1 in the demo data).
    QList<QVariant> address(int id, int order, int locality, int preferred, const QString& street)
    {
        return {id, order, 1, 1, 1, locality, street, "", "100", "", "1000", preferred, "", "", "", "", "", 0, 0};
    }
};

// A call of the client's form queued into a batch.
void queue(belvar::CallBatch& batch, const QString& function, const QList<QVariant>& inputs)
{
    QStringList marks{QStringLiteral("?")};
    for (int i = 0; i <= inputs.size(); ++i)
        marks << QStringLiteral("?");
    belvar::clsRecordset rs;
    rs.AddParameter(QStringLiteral("Ejecuto_Correctamente"), belvar::rtNumeric, belvar::rtParamReturnValue);
    for (int i = 0; i < inputs.size(); ++i) {
        rs.AddParameter(QStringLiteral("I%1").arg(i), belvar::rtVarChar, belvar::rtParamInput, std::nullopt, 4000);
        rs.SetParameter(qint16(i + 1), inputs[i]);
    }
    rs.AddParameter(QStringLiteral("P_ERROR"), belvar::rtVarChar, belvar::rtParamOutput, std::nullopt, 4000);
    rs.setSql(QStringLiteral("BEGIN ? := %1(%2); END;").arg(function, marks.mid(1).join(QStringLiteral(", "))));
    ASSERT_TRUE(rs.QueueCall(batch)) << rs.error().toStdString();
}

} // namespace

TEST_F(PjfListTest, TheListHoldsTheDefinitionsRowsOnTheDemoAndAGeneratedSet)
{
    ASSERT_GT(scalar("SELECT count(*) FROM vw_pjf").toInt(), 40);
    expectListMatches("demo data");

    // The bulk generator writes every table of the list in large statements.
    ASSERT_NO_FATAL_FAILURE(bulkData(3000));
    EXPECT_GT(scalar("SELECT count(*) FROM vw_pjf").toInt(), 3000);
    expectListMatches("3000 generated PJF");
    // The view keeps the name, columns and order the client reads.
    EXPECT_EQ(scalar("SELECT string_agg(column_name || ':' || data_type, ',' ORDER BY ordinal_position) FROM "
                     "information_schema.columns WHERE table_name = 'vw_pjf'"),
              scalar("SELECT string_agg(column_name || ':' || data_type, ',' ORDER BY ordinal_position) FROM "
                     "information_schema.columns WHERE table_name = 'pjf_lista_ref'"));
}

TEST_F(PjfListTest, TheBulkGeneratorTakesSevenDigitIdsAndLeavesTheListKeptCurrent)
{
    // Ids above two million, as a register of a million PJF reaches: the generated numbers
    // stay in range and the client numbers stay whole and distinct.
    exec("INSERT INTO pjf (id_pjf, nombre, id_perfil) VALUES (1999990, 'Tope', 0)");
    ASSERT_NO_FATAL_FAILURE(bulkData(60));
    EXPECT_EQ(scalar("SELECT count(*) FROM pjf WHERE id_pjf BETWEEN 1999991 AND 2000050").toInt(), 60);
    EXPECT_EQ(scalar("SELECT count(*) FROM registros_pjf WHERE id_tipo_registro = 9 AND id_pjf > 1999990 "
                     "AND valor <> 'C' || id_pjf")
                  .toInt(),
              0);
    EXPECT_GT(scalar("SELECT count(DISTINCT valor) FROM registros_pjf WHERE id_tipo_registro = 9 AND id_pjf > 1999990")
                  .toInt(),
              0);
    expectListMatches("seven-digit ids");
    // The list's triggers are back on: a later write still reaches the list.
    exec("UPDATE pjf SET nombre = 'Renombrado Después' WHERE id_pjf = 2000000");
    EXPECT_TRUE(listRows(2000000).contains("Renombrado Después")) << listRows(2000000).toStdString();
    expectListMatches("after a later write");
}

TEST_F(PjfListTest, TheGeneratorReachesTheIdsOfAMillionPjf)
{
    // Ids past the point where the generated phone numbers and tax ids left the integer range.
    exec("SELECT zat_demo.generar_pjf(1000000, 20)");
    EXPECT_EQ(scalar("SELECT count(*) FROM pjf WHERE id_pjf BETWEEN 1000000 AND 1000019").toInt(), 20);
    EXPECT_EQ(scalar("SELECT count(DISTINCT id_pjf) FROM comunicaciones WHERE id_pjf >= 1000000").toInt(), 20);
    expectListMatches("PJF of ids over a million");
}

TEST_F(PjfListTest, WritesThroughThePackagesAndTheCodeTablesKeepTheListCurrent)
{
    // A new PJF with every list the browser shows.
    const int id = call("PKG_PJF.GET_NEXT_ID_PJF", {}).result.toInt();
    ASSERT_GT(id, 0);
    ok("PKG_PJF.INSERT_PJF", {id, QString::fromUtf8("Lista Ñandú"), 0, "", "", 2});
    ok("PKG_PJF.INSERT_DOCUMENTOS_PJF", {id, 2, 0, "30712345679"});
    ok("PKG_PJF.INSERT_COMUNICACIONES_PJF", {id, 0, 4, "lista@nandu.com", 1, ""});
    ok("PKG_PJF.INSERT_DIRECCIONES_PJF", address(id, 0, 1, 1, "Calle Uno"));
    ok("PKG_PJF.INSERT_ESTADOS_PJF", {id, "alta", "01/02/2024", 1, 1});
    ok("PKG_PJF.INSERT_ACTIVIDAD_PJF", {id, 6, 1});
    expectListMatches("new PJF");
    const QString shown = listRows(id);
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Lista Ñandú"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Calle Uno")) << shown.toStdString();

    // Every list replaced, and a second relation type.
    ok("PKG_PJF.UPDATE_PJF", {id, "Lista Cambiada"});
    for (const char* del : {"DELETE_DOCUMENTOS_PJF", "DELETE_CONTACTOS_PJF", "DELETE_DIRECCIONES_PJF",
                            "DELETE_ESTADOS_PJF", "DELETE_ACTIVIDADES_PJF"})
        ok(QStringLiteral("PKG_PJF.") + del, {id});
    expectListMatches("lists emptied");
    ok("PKG_PJF.INSERT_DOCUMENTOS_PJF", {id, 1, 0, "20111222"});
    ok("PKG_PJF.INSERT_COMUNICACIONES_PJF", {id, 0, 1, "4555-1234", 0, ""});
    ok("PKG_PJF.INSERT_DIRECCIONES_PJF", address(id, 0, 1, 0, "Calle Dos"));
    ok("PKG_PJF.INSERT_DIRECCIONES_PJF", address(id, 1, 2, 1, "Calle Tres"));
    ok("PKG_PJF.INSERT_ESTADOS_PJF", {id, "baja", "01/03/2024", 2, 1});
    ok("PKG_PJF.INSERT_ACTIVIDAD_PJF", {id, 10, 0});
    exec(QStringLiteral("INSERT INTO relacion (id_pjf, id_tipo_relacion, deleted) VALUES (%1, 4, 0)").arg(id));
    expectListMatches("lists replaced");
    EXPECT_TRUE(listRows(id).contains("Calle Tres")) << listRows(id).toStdString();

    // The names the list shows from code tables.
    exec("UPDATE localidades SET nombre = nombre || ' Norte' WHERE id_localidad = 2");
    exec("UPDATE provincias SET nombre = nombre || ' Sur' WHERE id_provincia = 1");
    exec("UPDATE tipo_relacion SET descripcion = descripcion || ' (lista)' WHERE id_tipo_relacion = 2");
    exec("UPDATE tipo_actividad SET descripcion = 'Actividad renombrada' WHERE id_actividad = 10");
    exec("UPDATE tipos_de_estados SET nombre = 'Estado renombrado' WHERE id_estado = 1");
    expectListMatches("renamed codes");
    EXPECT_TRUE(listRows(id).contains(" Norte")) << listRows(id).toStdString();

    // A save that fails leaves the list as it was.
    const QString before = listRows(id);
    ASSERT_TRUE(conn.BeginTransaction());
    ok("PKG_PJF.UPDATE_PJF", {id, "Nunca Guardado"});
    ok("PKG_PJF.DELETE_DIRECCIONES_PJF", {id});
    EXPECT_EQ(call("PKG_PJF.INSERT_DIRECCIONES_PJF", address(id, 0, 32000, 1, "Calle Rota")).result.toInt(), 0);
    ASSERT_TRUE(conn.RollBackTransaction());
    EXPECT_EQ(listRows(id), before);
    expectListMatches("failed save");

    // A logical delete takes the PJF out of the list; a row removed by hand too.
    ok("PKG_PJF.BAJA_LOGICA_PJF", {id});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM vw_pjf WHERE nro_cliente = %1").arg(id)).toInt(), 0);
    exec("DELETE FROM comunicaciones WHERE id_pjf = 101");
    exec("UPDATE pjf SET deleted = 0 WHERE id_pjf = " + QString::number(id));
    expectListMatches("logical delete and direct writes");
}

TEST_F(PjfListTest, TheClientsRoleReadsTheListThroughItsViewOnlyAndItsSavesKeepItCurrent)
{
    // The program's own login, bound to a user: the list is the server's to write, and read
    // through the view that checks the session.
    QSqlQuery q(conn.session());
    for (const char* sql :
         {"SELECT count(*) FROM pjf_lista", "DELETE FROM pjf_lista", "UPDATE pjf_lista SET nombre_cliente = 'x'",
          "INSERT INTO pjf_lista SELECT * FROM pjf_lista_ref LIMIT 1", "TRUNCATE pjf_lista"}) {
        EXPECT_FALSE(q.exec(QLatin1String(sql))) << sql;
        EXPECT_EQ(q.lastError().nativeErrorCode(), "42501") << sql;
    }
    ok("PKG_PJF.UPDATE_PJF", {101, "Cambio Sin Derechos"});
    ASSERT_TRUE(zat::test::execRow(q, "SELECT count(*) FROM vw_pjf WHERE nombre_cliente = 'Cambio Sin Derechos'"));
    EXPECT_GE(q.value(0).toInt(), 1);
    expectListMatches("write by the client's role");
}

TEST_F(PjfListTest, ABatchThatFailsAtItsThirdCallLeavesNothingOnEitherPath)
{
    for (const char* driver : {"PostgreSQL", "PostgreSQL Unicode"}) {
        SCOPED_TRACE(driver);
        belvar::ClsConnection c;
        c.setTimeOut(10);
        ASSERT_TRUE(c.OpenConnection(db->connectionString(QLatin1String(driver)))) << c.error().toStdString();
        const QString names =
            scalar("SELECT string_agg(nombre, ',' ORDER BY id_pjf) FROM pjf WHERE id_pjf IN (101, 102)").toString();
        const int documents = scalar("SELECT count(*) FROM registros_pjf").toInt();
        belvar::CallBatch batch;
        queue(batch, "PKG_PJF.UPDATE_PJF", {101, "Primero"});
        queue(batch, "PKG_PJF.INSERT_DOCUMENTOS_PJF", {101, 1, 90, "111"});
        queue(batch, "PKG_PJF.INSERT_DOCUMENTOS_PJF", {101, 32000, 91, "222"}); // no such register type
        queue(batch, "PKG_PJF.UPDATE_PJF", {102, "Cuarto"});
        const auto failed = batch.run(c);
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(failed->index, 2);
        EXPECT_TRUE(failed->message.contains("SQLSTATE 23503")) << failed->message.toStdString();
        EXPECT_EQ(
            scalar("SELECT string_agg(nombre, ',' ORDER BY id_pjf) FROM pjf WHERE id_pjf IN (101, 102)").toString(),
            names);
        EXPECT_EQ(scalar("SELECT count(*) FROM registros_pjf").toInt(), documents);
        expectListMatches("failed batch");

        // The same calls without the failing one: all done, each return value answered.
        belvar::CallBatch good;
        queue(good, "PKG_PJF.UPDATE_PJF", {101, "Primero"});
        queue(good, "PKG_PJF.GET_NEXT_ID_PJF", {});
        queue(good, "PKG_PJF.DELETE_DOCUMENTOS_PJF", {102});
        EXPECT_FALSE(good.run(c).has_value());
        ASSERT_EQ(good.results().size(), 3);
        EXPECT_GT(good.results()[1].toInt(), 1);
        EXPECT_EQ(scalar("SELECT nombre_cliente FROM vw_pjf WHERE nro_cliente = 101 LIMIT 1").toString(), "Primero");
        EXPECT_EQ(scalar("SELECT count(*) FROM registros_pjf WHERE id_pjf = 102").toInt(), 0);
        exec("UPDATE pjf SET nombre = split_part('" + names + "', ',', 1) WHERE id_pjf = 101");
        c.CloseConnection();
    }
}

TEST_F(PjfListTest, TheBatchRunsOnlyFunctionsWithStatusOfThePackages)
{
    struct Case {
        const char* why;
        QString payload;
        int failedCall; // 1-based as the server answers; 0 = the batch as a whole
    };
    const QString ok = R"({"f":"pkg_pjf.update_pjf","p":["101","Cambiado"]})";
    const std::vector<Case> cases = {
        {"outside the packages", ok + R"(,{"f":"public.nvl","p":["1","2"]})", 2},
        {"a catalogue function", R"({"f":"pg_catalog.pg_sleep","p":["1"]})", 1},
        {"the administrator's schema", R"({"f":"zat_setup.crear_administrador","p":["x","y"]})", 1},
        {"SQL after the name", R"({"f":"pkg_pjf.update_pjf(1,'x'); DROP TABLE pjf; --","p":["101","x"]})", 1},
        {"a quoted name", R"({"f":"pkg_pjf.\"update_pjf\"","p":["101","x"]})", 1},
        {"three parts", R"({"f":"pkg_pjf.update_pjf.x","p":["101","x"]})", 1},
        {"a reader without status", R"({"f":"pkg_pjf.traer_datos_tipo_relacion","p":["*"]})", 1},
        {"the batch itself", R"({"f":"pkg_util.ejecutar_lote","p":["[]"]})", 1},
        {"a helper that raises", R"({"f":"pkg_util.to_int","p":["x"]})", 1},
        {"too few values", R"({"f":"pkg_pjf.update_pjf","p":["101"]})", 1},
        {"values not a list", R"({"f":"pkg_pjf.update_pjf","p":"101"})", 1},
        {"no name", R"({"p":["101","x"]})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QSqlQuery q(db->direct());
        ASSERT_TRUE(q.prepare("SELECT ejecuto_correctamente, p_llamada, p_error FROM pkg_util.ejecutar_lote(?)"));
        q.addBindValue(QStringLiteral("[") + c.payload + QStringLiteral("]"));
        ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        EXPECT_EQ(q.value(0).toInt(), 0);
        EXPECT_EQ(q.value(1).toInt(), c.failedCall);
        EXPECT_TRUE(q.value(2).toString().contains(QString::fromUtf8("no admitida en un lote")))
            << q.value(2).toString().toStdString();
        EXPECT_NE(scalar("SELECT nombre FROM pjf WHERE id_pjf = 101").toString(), "Cambiado");
        EXPECT_TRUE(scalar("SELECT to_regclass('pjf') IS NOT NULL").toBool());
    }
    for (const char* malformed : {"no es json", "{\"f\":\"pkg_pjf.update_pjf\"}", ""}) {
        SCOPED_TRACE(malformed);
        QSqlQuery q(db->direct());
        ASSERT_TRUE(q.prepare("SELECT ejecuto_correctamente, p_llamada, p_error FROM pkg_util.ejecutar_lote(?)"));
        q.addBindValue(QString::fromLatin1(malformed));
        ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        EXPECT_EQ(q.value(0).toInt(), 0);
        EXPECT_EQ(q.value(1).toInt(), 0);
        EXPECT_FALSE(q.value(2).toString().isEmpty());
    }
    // The client side queues only calls of functions with status.
    belvar::CallBatch batch;
    belvar::clsRecordset plain;
    plain.setSql("DELETE FROM pjf");
    EXPECT_FALSE(plain.QueueCall(batch));
    EXPECT_TRUE(batch.isEmpty());
}

TEST_F(PjfListTest, JitIsOffForTheDatabaseAndForEveryProgramConnection)
{
    // A database made by the migrations has it off for any session, whatever its name.
    zat::test::EmptyDatabase fresh(QStringLiteral("zat_jit_%1").arg(db->name().right(6)));
    ASSERT_TRUE(fresh.ok());
    const auto run = zat::test::migrate(fresh.name());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(fresh.scalar("SHOW jit").toString(), "off");

    // A copy of the template does not carry database settings: the program turns it off on
    // each of its connections, on both paths.
    for (const char* driver : {"PostgreSQL", "PostgreSQL Unicode"}) {
        SCOPED_TRACE(driver);
        belvar::ClsConnection c;
        c.setTimeOut(10);
        ASSERT_TRUE(c.OpenConnection(db->connectionString(QLatin1String(driver)))) << c.error().toStdString();
        QSqlQuery q(c.session());
        ASSERT_TRUE(zat::test::execRow(q, "SHOW jit"));
        EXPECT_EQ(q.value(0).toString(), "off");
        c.CloseConnection();
    }
}

TEST_F(PjfListTest, BatchValuesReachTheServerAsSingleCallsSendThem)
{
    // Text that a statement's quoting, the ODBC driver's escapes or placeholders could bend.
    const QString tricky = QString::fromUtf8("O'Brien \\ \"x\" {call y} ? $$ ;-- ñ\u00e9 %s");
    // What a single call of the program sends for it (its parameters turn " into ').
    const QString sent = belvar::programParameterText(tricky).toString();
    for (const char* driver : {"PostgreSQL", "PostgreSQL Unicode"}) {
        SCOPED_TRACE(driver);
        belvar::ClsConnection c;
        c.setTimeOut(10);
        ASSERT_TRUE(c.OpenConnection(db->connectionString(QLatin1String(driver)))) << c.error().toStdString();
        belvar::CallBatch batch;
        queue(batch, "PKG_PJF.INSERT_COMUNICACIONES_PJF", {101, 77, 1, tricky, 0, QString()});
        queue(batch, "PKG_PJF.INSERT_ESTADOS_PJF", {101, tricky, "02/03/2024 10:11:12", 77, 1});
        EXPECT_FALSE(batch.run(c).has_value());
        EXPECT_EQ(scalar("SELECT descripcion FROM comunicaciones WHERE id_pjf = 101 AND id_comunicacion_orden = 77")
                      .toString(),
                  sent);
        EXPECT_TRUE(
            scalar("SELECT observaciones IS NULL FROM comunicaciones WHERE id_pjf = 101 AND id_comunicacion_orden = 77")
                .toBool());
        EXPECT_EQ(
            scalar("SELECT observaciones || '|' || fecha FROM estados_pjf WHERE id_pjf = 101 AND id_estado_pjf = 77")
                .toString(),
            sent + "|2024-03-02 10:11:12");
        exec("DELETE FROM comunicaciones WHERE id_pjf = 101 AND id_comunicacion_orden = 77");
        exec("DELETE FROM estados_pjf WHERE id_pjf = 101 AND id_estado_pjf = 77");
        expectListMatches("after the tricky texts");

        // A NUL character is refused before anything is sent.
        belvar::CallBatch nul;
        belvar::clsRecordset rs;
        rs.AddParameter("R", belvar::rtNumeric, belvar::rtParamReturnValue);
        rs.AddParameter("I", belvar::rtVarChar, belvar::rtParamInput, std::nullopt, 100);
        rs.SetParameter(1, QString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")));
        rs.AddParameter("P_ERROR", belvar::rtVarChar, belvar::rtParamOutput, std::nullopt, 100);
        rs.setSql("BEGIN ? := PKG_PJF.DELETE_DOCUMENTOS_PJF(?, ?); END;");
        EXPECT_FALSE(rs.QueueCall(nul));
        EXPECT_TRUE(nul.isEmpty());
        c.CloseConnection();
    }
}
