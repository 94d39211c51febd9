#include "ServerFixture.h"
#include "SqlAssert.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

using zat::test::ServerTest;

namespace {

struct ReaderCase {
    const char* procedure;
    QStringList inputsWithRows;
    QStringList inputsWithout; // empty: the reader always finds rows in the demo data
    QStringList columns;
};

// Every reader the client calls, with the column lists of its call texts. Demo PJF 107 is
// an employee, 101 a client with a contact; 22 is a company of the house with few lists.
const std::vector<ReaderCase>& readerCases()
{
    static const std::vector<ReaderCase> cases = {
        {"PKG_PJF.TRAER_DATOS_DIRECCION_PJF",
         {"101"},
         {"9999"},
         {"P_ID_PJF",
          "P_ID_DOMICILIO_ORDEN",
          "P_PAIS",
          "P_PROVINCIA",
          "P_LOCALIDAD",
          "P_CALLE",
          "P_ALTURA",
          "P_DPTO",
          "P_CP",
          "P_TIPO",
          "P_DIRECCION_PREFERIDA",
          "P_OBSERVACIONES",
          "P_SECTOR",
          "P_OFICINA",
          "P_DESTINATARIO",
          "P_CAMPOS_OBLIGATORIOS",
          "P_ID_TIPO_DIR",
          "P_ID_PAIS",
          "P_ID_PROV",
          "P_ID_LOC",
          "P_PISO"}},
        {"PKG_PJF.TRAER_DATOS_COMUNICACION_PJF",
         {"101"},
         {"9999"},
         {"P_ID_PJF", "P_ID_TIPO_COMUNICACION", "P_COMUNICACION_PREFERIDA", "P_DESCRIPCION", "P_CONTACTO",
          "P_ID_COMUNICACION_ORDEN", "P_OBSERVACIONES"}},
        {"PKG_PJF.TRAER_DOCUMENTOS_PJF",
         {"101"},
         {"9999"},
         {"P_ID_PJF", "P_ID_REGISTRO_ORDEN", "P_DESCRIPCION", "P_VALOR", "P_ID_TIPO_REGISTRO"}},
        {"PKG_PJF.TRAER_DATOS_ACTIVIDADES_PJF", {"101"}, {"22"}, {"P_ID_PJF", "P_ID_ACT", "P_DESC", "P_PREF"}},
        {"PKG_PJF.TRAER_DATOS_FAMILIARES_PJF",
         {"107"},
         {"22"},
         {"P_ID_PJF", "P_DESCRIPCION", "P_APELLIDO", "P_NOMBRE", "P_FECHA_NACIMIENTO", "P_SEXO", "P_ID_FAMILIAR_ORDEN",
          "P_ID_PJF_REL", "P_ID_TIPO_FAM", "P_ID_PAIS", "P_PAIS"}},
        {"PKG_PJF.TRAER_DATOS_EMPLEADOS_PJF",
         {"107"},
         {"22"},
         {"P_ID_PJF", "P_DESC_EST_CIVIL", "P_FECHA_NACIMIENTO", "P_SEXO", "P_FECHA_INGRESO", "P_ID_DEPARTAMENTO"}},
        {"PKG_PJF.TRAER_ESTADO_CLIENTES_PJF",
         {"101"},
         {"22"},
         {"P_ID_PJF", "P_NOMBRE", "P_DESC_ESTADO_CLIENTE", "P_FECHA", "P_OBSERVACIONES", "P_ID_TIPO"}},
        {"PKG_PJF.TRAER_DATOS_FOTOS_PJF", {"107"}, {"22"}, {"P_ID_PJF", "P_DESCRIPCION", "P_PATH", "P_ID_TIPO_FOTO"}},
        {"PKG_PJF.TRAER_DATOS_CAPACITACION_PJF",
         {"107"},
         {"22"},
         {"P_ID_PJF", "P_FECHA_ACTUALIZACION", "P_FECHA_INICIO", "P_AVANCE", "P_NOMBRE", "P_DURACION",
          "P_TDUR_DESCRIPCION", "P_CAP_ORGANIZADOR", "P_CAP_DOMICILIO", "P_TCAP_DESCRIPCION", "P_ID_CAP",
          "P_ID_TIPO_DUR", "P_ID_TIPO_CAP", "P_OBSERVACIONES"}},
        {"PKG_PJF.TRAER_DATOS_INTER_RELACION",
         {"101"},
         {"22"},
         {"P_ID_PJF_1", "P_PJF_1_NOMBRE", "P_ID_PJF_2", "P_PJF_2_NOMBRE", "P_ID_REL_1", "P_REL_NOMBRE_1",
          "P_REL_DESC_1", "P_ID_REL_2", "P_REL_NOMBRE_2", "P_REL_DESC_2", "P_OBSERVACIONES", "P_CORREO"}},
        {"PKG_PJF.TRAER_DATOS_TIPO_RELACION", {"*"}, {"77"}, {"P_ID_RELACION", "P_NOMBRE", "P_DESCRIPCION"}},
        {"PKG_PJF.TRAER_DATOS_TIPO_EST_CLIENTE", {"2"}, {"77"}, {"P_ID", "P_NOMBRE", "P_DESCRIPCION"}},
        {"PKG_PJF.TRAER_CAPACITACIONES",
         {"*"},
         {"77"},
         {"P_ID_TIPO", "P_ID_CAPACITACION", "P_NOMBRE", "P_ORGANIZADOR"}},
        {"PKG_PJF.TRAER_TIPOS_INTER", {"*"}, {"77"}, {"P_ID_TIPO", "P_NOMBRE", "P_DESC", "P_INV"}},
        {"PKG_PJF.TRAER_DATOS_PROVINCIAS", {"*", "1"}, {"*", "77"}, {"P_ID_PROV", "P_ID_PAIS", "P_NOMBRE"}},
        {"PKG_PJF.TRAER_DATOS_LOCALIDADES",
         {"*", "1", "3"},
         {"*", "1", "77"},
         {"P_ID_LOC", "P_ID_PROV", "P_ID_PAIS", "P_NOMBRE"}},
        {"PKG_PJF.TRAER_DATOS_TIPO_DIRECCION", {"*", "2"}, {"*", "77"}, {"P_ID", "P_DESCRIPCION"}},
        {"PKG_MUESTRAS.TRAER_DATOS_ID_X_PJF",
         {"101"},
         {"22"},
         {"P_ID_SOL", "P_ID_MUESTRA", "P_ID_VERSION", "P_NOM_1", "P_DATO_1", "P_NOM_2", "P_DATO_2", "P_NOM_3",
          "P_DATO_3"}},
        {"PKG_MUESTRAS.TRAER_LUGAR_ALMACENAMIENTO", {"*", "2"}, {"*", "77"}, {"P_ID", "P_DESCRIPCION"}},
    };
    return cases;
}

} // namespace

TEST_F(ServerTest, ReadersAnswerTheirColumnsOrOneStatusRow)
{
    for (const ReaderCase& c : readerCases()) {
        SCOPED_TRACE(c.procedure);
        auto rows = reader(c.procedure, c.inputsWithRows, c.columns);
        ASSERT_FALSE(rows.empty());
        for (const auto& r : rows) {
            EXPECT_EQ(r.status(), 1);
            EXPECT_FALSE(r.values[0].isNull());
        }
        rows = reader(c.procedure, c.inputsWithout, c.columns);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].status(), 1);
        for (int i = 0; i < c.columns.size(); ++i)
            EXPECT_TRUE(rows[0].values[i].isNull()) << c.columns[i].toStdString();
    }
}

TEST_F(ServerTest, CodeTableReadersListEveryKind)
{
    const char* procedures[] = {"TRAER_DATOS_TIPO_REGISTRO",     "TRAER_DATOS_TIPO_ACTIVIDAD",
                                "TRAER_DATOS_TIPO_COMUNICACION", "TRAER_DATOS_TIPO_ESTADO_CIVIL",
                                "TRAER_DATOS_TIPO_TITULOS",      "TRAER_DATOS_TIPO_ESTUDIOS",
                                "TRAER_DATOS_TIPO_FOTO",         "TRAER_DATOS_TIPO_CAPACITACION",
                                "TRAER_DATOS_TIPO_DURACION",     "TRAER_DATOS_PAISES",
                                "TRAER_DATOS_TIPO_PERFILES_USR", "TRAER_DATOS_TIPO_FAMILIAR"};
    for (const char* p : procedures) {
        SCOPED_TRACE(p);
        auto rows = reader(QStringLiteral("PKG_PJF.") + p, {"*"}, {"P_ID", "P_DESCRIPCION"}, 1000);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_GT(rows[0].values[0].toInt(), 0);
        EXPECT_FALSE(rows[0].values[1].toString().trimmed().isEmpty());
    }
    for (const char* p : {"TRAER_PRODUCTOS", "TRAER_MATRIZ", "TRAER_DESTINO"})
        EXPECT_GE(reader(QStringLiteral("PKG_MUESTRAS.") + p, {"*"}, {"P_ID", "P_DESCRIPCION"}, 1000).size(), 2u) << p;
    // Register types 9 and 10 carry meaning for billing.
    auto types = reader("PKG_PJF.TRAER_DATOS_TIPO_REGISTRO", {"*"}, {"P_ID", "P_DESCRIPCION"}, 1000);
    QList<int> ids;
    for (const auto& r : types)
        ids << r.values[0].toInt();
    EXPECT_TRUE(ids.contains(9) && ids.contains(10));
}

TEST_F(ServerTest, ReaderFailureIsOneRowWithStatusZero)
{
    for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("-4"), QString()}) {
        auto rows = reader("PKG_PJF.TRAER_DATOS_DIRECCION_PJF", {bad}, {"P_ID_PJF", "P_CALLE"});
        ASSERT_EQ(rows.size(), 1u) << bad.toStdString();
        EXPECT_EQ(rows[0].status(), 0);
        EXPECT_TRUE(rows[0].message().contains("SQLSTATE")) << rows[0].message().toStdString();
    }
}

TEST_F(ServerTest, QuickSearchAcceptsOnlyTheClientsTwoShapes)
{
    auto names = [&](const QString& condition) {
        auto rows =
            reader("PKG_PJF.TRAER_DATOS_PJF_FAST", {condition}, {"P_ID_PJF", "P_NAME", "P_NOM_TIPO_RELACION"}, 1000);
        return rows;
    };
    // Fragment matched without regard to case, inside the name, for one relation type.
    auto rows = names("ID_TIPO_RELACION = 2 AND UPPER(NOMBRE_CLIENTE) LIKE '%AGUIRRE%'");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        EXPECT_EQ(r.status(), 1);
        EXPECT_TRUE(r.values[1].toString().toUpper().contains("AGUIRRE"));
        EXPECT_EQ(r.values[2].toString(), "Cliente");
    }
    // An empty fragment lists every PJF of the type.
    rows = names("ID_TIPO_RELACION = 10 AND UPPER(NOMBRE_CLIENTE) LIKE '%%'");
    EXPECT_EQ(rows.size(), 2u);
    rows = names("NRO_CLIENTE = 22");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].values[0].toInt(), 22);
    // Nothing found: one status row.
    rows = names("ID_TIPO_RELACION = 2 AND UPPER(NOMBRE_CLIENTE) LIKE '%ZZZZ%'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status(), 1);
    EXPECT_TRUE(rows[0].values[0].isNull());
    // Anything else is refused and runs nothing.
    for (const char* bad : {"1=1", "NRO_CLIENTE = 22 OR 1=1", "NRO_CLIENTE = 22; DELETE FROM pjf",
                            "ID_TIPO_RELACION = 2 AND UPPER(NOMBRE_CLIENTE) LIKE '%A%' OR '1'='1%'", ""}) {
        rows = names(bad);
        ASSERT_EQ(rows.size(), 1u) << bad;
        EXPECT_EQ(rows[0].status(), 0) << bad;
    }
    EXPECT_GT(scalar("SELECT count(*) FROM pjf").toInt(), 50);
}

TEST_F(ServerTest, SaveOfANewPjfRoundTripsThroughTheReaders)
{
    auto next = call("PKG_PJF.GET_NEXT_ID_PJF", {});
    const int id = next.result.toInt();
    ASSERT_GT(id, 0) << next.error().toStdString();
    const QString sid = QString::number(id);
    ASSERT_TRUE(conn.BeginTransaction());
    EXPECT_EQ(call("PKG_PJF.INSERT_PJF", {id, "  Ñandú Química S.A. ", "0", "", "", 2}).result.toInt(), 1);
    EXPECT_EQ(call("PKG_PJF.INSERT_DIRECCIONES_PJF",
                   {id, 0, 1, 1, 3, 11, " ", " ", "1200", " ", "5000", 1, " ", "Compras", " ", "Sra. Paz", "101", 1, 0})
                  .result.toInt(),
              1);
    EXPECT_EQ(call("PKG_PJF.INSERT_COMUNICACIONES_PJF", {id, 0, 4, "compras@nandu.com.ar", 1, " "}).result.toInt(), 1);
    EXPECT_EQ(call("PKG_PJF.INSERT_DOCUMENTOS_PJF", {id, 9, 0, "C009001"}).result.toInt(), 1);
    EXPECT_EQ(call("PKG_PJF.INSERT_ESTADOS_PJF", {id, " ", "05/06/2024 14:30:00", 0, 1}).result.toInt(), 1);
    EXPECT_EQ(call("PKG_PJF.INSERT_INTER_RELACIONES", {id, 22, 3, -3, "Factura a la casa", 1, 1, 0, 0, 0, 0, 0, 0, 1})
                  .result.toInt(),
              1);
    EXPECT_EQ(call("PKG_PJF.INSERT_INTER_RELACIONES", {22, id, -3, 3, "Factura a la casa", 0, 0, 0, 0, 0, 0, 0, 0, 1})
                  .result.toInt(),
              1);
    ASSERT_TRUE(conn.CommitTransaction());

    auto dir = reader("PKG_PJF.TRAER_DATOS_DIRECCION_PJF", {sid},
                      {"P_ID_PJF", "P_CALLE", "P_LOCALIDAD", "P_CAMPOS_OBLIGATORIOS", "P_DESTINATARIO"});
    ASSERT_EQ(dir.size(), 1u);
    EXPECT_EQ(dir[0].values[1].toString(), " "); // a blank street is stored as one space
    EXPECT_EQ(dir[0].values[2].toString(), "Córdoba");
    EXPECT_EQ(dir[0].values[3].toString(), "101");
    auto est = reader("PKG_PJF.TRAER_ESTADO_CLIENTES_PJF", {sid}, {"P_ID_PJF", "P_FECHA"});
    ASSERT_EQ(est.size(), 1u);
    EXPECT_EQ(est[0].values[1].toDateTime().toString("dd/MM/yyyy hh:mm:ss"), "05/06/2024 14:30:00");
    // The other PJF sees the relation from its own end.
    auto inter =
        reader("PKG_PJF.TRAER_DATOS_INTER_RELACION", {"22"}, {"P_ID_PJF_1", "P_ID_PJF_2", "P_ID_REL_1", "P_CORREO"});
    ASSERT_EQ(inter.size(), 1u);
    EXPECT_EQ(inter[0].values[1].toInt(), id);
    EXPECT_EQ(inter[0].values[2].toInt(), -3);
    EXPECT_EQ(scalar("SELECT nombre_cliente FROM vw_pjf WHERE nro_cliente = " + sid).toString(), "Ñandú Química S.A.");

    // A modification replaces the lists; deleting the inter-relations clears both ends.
    EXPECT_EQ(call("PKG_PJF.UPDATE_PJF", {id, "Ñandú Química S.R.L."}).result.toInt(), 1);
    EXPECT_EQ(call("PKG_PJF.DELETE_INTER_RELACIONES_PJF", {id}).result.toInt(), 1);
    EXPECT_TRUE(reader("PKG_PJF.TRAER_DATOS_INTER_RELACION", {"22"}, {"P_ID_PJF_1"})[0].values[0].isNull());
    // Logical delete hides it from the browser and the quick search.
    EXPECT_EQ(call("PKG_PJF.BAJA_LOGICA_PJF", {id}).result.toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM vw_pjf WHERE nro_cliente = " + sid).toInt(), 0);
    EXPECT_EQ(scalar("SELECT deleted FROM relacion WHERE id_pjf = " + sid).toInt(), 1);
}

TEST_F(ServerTest, WriterFailuresAnswerFalseWithTheServerMessageAndChangeNothing)
{
    struct Case {
        const char* function;
        QList<QVariant> inputs;
        const char* sqlState;
    };
    const Case cases[] = {
        // Referenced rows that do not exist.
        {"PKG_PJF.INSERT_COMUNICACIONES_PJF", {101, 9, 99, "x", 0, " "}, "23503"},
        {"PKG_PJF.INSERT_ACTIVIDAD_PJF", {101, 99, 0}, "23503"},
        {"PKG_PJF.INSERT_DIRECCIONES_PJF",
         {101, 9, 1, 1, 3, 999, "a", " ", "1", " ", " ", 0, " ", " ", " ", " ", "000", 0, 0},
         "23503"},
        {"PKG_PJF.INSERT_PJF", {990001, "Sin relación", 0, "", "", 77}, "23503"},
        // Repeated key, bad values, unknown PJF.
        {"PKG_PJF.INSERT_COMUNICACIONES_PJF", {101, 0, 1, "x", 0, " "}, "23505"},
        {"PKG_PJF.INSERT_ESTADOS_PJF", {101, " ", "31/02/2024", 5, 1}, "22007"},
        {"PKG_PJF.INSERT_FOTO_PJF", {"uno", 1, "a.jpg", "/x/"}, "22P02"},
        {"PKG_PJF.UPDATE_PJF", {990002, "Nadie"}, "P0002"},
        {"PKG_PJF.BLANQUEAR_PASSWORD", {990002, 0}, "P0002"},
    };
    const int before = scalar("SELECT (SELECT count(*) FROM comunicaciones) + (SELECT count(*) FROM pjf) + "
                              "(SELECT count(*) FROM direccion) + (SELECT count(*) FROM actividades_pjf)")
                           .toInt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        auto s = call(c.function, c.inputs);
        EXPECT_EQ(s.result.toInt(), 0);
        EXPECT_TRUE(s.error().contains(QStringLiteral("SQLSTATE ") + c.sqlState)) << s.error().toStdString();
    }
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM comunicaciones) + (SELECT count(*) FROM pjf) + "
                     "(SELECT count(*) FROM direccion) + (SELECT count(*) FROM actividades_pjf)")
                  .toInt(),
              before);
}

TEST_F(ServerTest, ChildRowsBlockDeletesOfCodeRows)
{
    QSqlQuery q(db->direct());
    EXPECT_FALSE(q.exec("delete from tipo_inter_relaciones where (id_tipo_relacionado=2 or id_tipo_relacionado=-2)"));
    EXPECT_EQ(q.lastError().nativeErrorCode(), "23503");
    EXPECT_FALSE(q.exec("delete from paises where id_pais=1"));
    EXPECT_EQ(q.lastError().nativeErrorCode(), "23503");
    // An unused pair goes in one statement.
    EXPECT_TRUE(zat::test::execOk(
        q, "delete from tipo_inter_relaciones where (id_tipo_relacionado=4 or id_tipo_relacionado=-4)"));
    EXPECT_EQ(q.numRowsAffected(), 2);
}

TEST_F(ServerTest, SignInAndUserAdministration)
{
    auto s = call("PKG_SECURITY.INGRESO_USUARIO", {" LFernandez "}, 5);
    ASSERT_EQ(s.result.toInt(), 1) << s.error().toStdString();
    EXPECT_EQ(s.outputs[0].toInt(), 2);
    EXPECT_EQ(s.outputs[1].toString(), "Fernández, Lucía");
    EXPECT_EQ(s.outputs[2].toInt(), 2);
    // The stored password never leaves the server: a mark stands for it.
    EXPECT_EQ(s.outputs[3].toString(), "*");
    EXPECT_EQ(call("PKG_SECURITY.INGRESO_USUARIO", {"nadie"}, 5).result.toInt(), 0);

    // A password that was blanked reads back empty.
    EXPECT_EQ(call("PKG_PJF.BLANQUEAR_PASSWORD", {2, 0}).result.toInt(), 1);
    EXPECT_EQ(call("PKG_SECURITY.INGRESO_USUARIO", {"lfernandez"}, 5).outputs[3].toString(), "");
    EXPECT_EQ(call("PKG_SECURITY.GRABAR_PASSWORD", {2, "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"}).result.toInt(),
              1);
    EXPECT_EQ(call("PKG_SECURITY.INGRESO_USUARIO", {"lfernandez"}, 5).outputs[3].toString(), "*");

    // User names are unique whatever their case.
    s = call("PKG_SECURITY.GRABAR_USERNAME", {101, "ADMIN"});
    EXPECT_EQ(s.result.toInt(), 0);
    EXPECT_TRUE(s.error().contains("23505")) << s.error().toStdString();
    EXPECT_EQ(call("PKG_SECURITY.GRABAR_USERNAME", {101, "maguirre"}).result.toInt(), 1);

    // Suspension disables the profiles, revocation removes them.
    EXPECT_EQ(call("PKG_SECURITY.REVOKE_USER", {2, 1}).result.toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles_por_usuario WHERE id_pjf = 2 AND estado = 1").toInt(), 0);
    EXPECT_GT(scalar("SELECT count(*) FROM perfiles_por_usuario WHERE id_pjf = 2").toInt(), 0);
    EXPECT_EQ(call("PKG_SECURITY.REVOKE_USER", {2, 0}).result.toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles_por_usuario WHERE id_pjf = 2").toInt(), 0);
    EXPECT_EQ(call("PKG_SECURITY.REVOKE_USER", {105, 0}).result.toInt(), 0); // not a user
}

TEST_F(ServerTest, ProfileViewShowsEveryModuleAndOnlyTheUsersGrants)
{
    const QString modules = " SELECT id_modulo,  modulo, sum(CASE WHEN estado_modulo = 0 THEN 0 ELSE id_pjf END), "
                            "comentario,icono_modulo, bck_color"
                            "            FROM vw_perfil_usuario WHERE id_pjf = %1 OR id_pjf IS NULL "
                            "         group by id_modulo, modulo, comentario, icono_modulo, bck_color order by 1";
    auto granted = [&](int pjf) {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(zat::test::execOk(q, modules.arg(pjf)));
        QList<int> ids;
        int all = 0;
        while (q.next()) {
            ++all;
            if (!q.value(2).isNull())
                ids << q.value(0).toInt();
        }
        EXPECT_EQ(all, 4);
        return ids;
    };
    EXPECT_EQ(granted(1), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(granted(2), (QList<int>{1, 2}));
    EXPECT_EQ(granted(105), QList<int>{});

    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execOk(
        q, "select FORMULARIO,CONTENEDOR,ID_FUNCION from vw_perfil_usuario where id_pjf=2 and id_modulo=1 "
           "order by id_modulo,id_funcion"));
    QList<int> functions;
    while (q.next()) {
        EXPECT_EQ(q.value(0).toString().toLower(), "mdiform1");
        EXPECT_EQ(q.value(1).toString(), "vbalOpciones");
        functions << q.value(2).toInt();
    }
    EXPECT_EQ(functions, (QList<int>{20, 61}));
    // The administrator holds every function of the main window.
    EXPECT_EQ(scalar("SELECT count(DISTINCT id_funcion) FROM vw_perfil_usuario WHERE id_pjf = 1 AND lower(formulario) "
                     "= 'mdiform1'"),
              scalar("SELECT count(*) FROM funciones WHERE lower(formulario) = 'mdiform1' AND estado = 1"));
}

// The two writers that take a PJF id answer a bad one with their status, as every status
// function answers its failures, and change nothing.
TEST_F(ServerTest, WritersTakingAPjfIdAnswerABadOneWithTheirStatus)
{
    const QString hash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
    struct Case {
        const char* function;
        QList<QVariant> inputs;
        const char* sqlState;
    };
    const Case cases[] = {
        {"PKG_SECURITY.GRABAR_PASSWORD", {"abc", hash}, "22P02"},
        {"PKG_SECURITY.GRABAR_PASSWORD", {"", hash}, "22023"},
        {"PKG_SECURITY.GRABAR_PASSWORD", {"-4", hash}, "22023"},
        {"PKG_SECURITY.GRABAR_PASSWORD", {"987654", hash}, "P0002"},
        {"PKG_SECURITY.GRABAR_PASSWORD", {"99999999999", hash}, "22003"},
        {"PKG_PJF.BAJA_LOGICA_PJF", {"abc"}, "22P02"},
        {"PKG_PJF.BAJA_LOGICA_PJF", {""}, "22023"},
        {"PKG_PJF.BAJA_LOGICA_PJF", {"0"}, "22023"},
        {"PKG_PJF.BAJA_LOGICA_PJF", {"987654"}, "P0002"},
        {"PKG_PJF.BAJA_LOGICA_PJF", {"99999999999"}, "22003"},
    };
    const QString before = scalar("SELECT md5(string_agg(row(p.*)::text, '|' ORDER BY id_pjf)) FROM pjf p").toString();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.inputs[0].toString().toStdString());
        const auto s = call(c.function, c.inputs);
        EXPECT_EQ(s.result.toInt(), 0);
        EXPECT_TRUE(s.error().endsWith(QStringLiteral("(SQLSTATE ") + c.sqlState + ")")) << s.error().toStdString();
    }
    EXPECT_EQ(scalar("SELECT md5(string_agg(row(p.*)::text, '|' ORDER BY id_pjf)) FROM pjf p").toString(), before);
}
