#include "TestDatabase.h"

#include "SqlAssert.h"
#include "admin/basConsultas.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace zat;
using namespace zat::admin;

namespace {

FiltroConsulta filtro(const char* campoTabla, int type, const char* op, const QString& value)
{
    FiltroConsulta f;
    f.campo = QString::fromUtf8(campoTabla);
    f.campoTabla = QString::fromUtf8(campoTabla);
    f.dataType = type;
    f.comparador = QString::fromUtf8(op);
    f.valor = value;
    return f;
}

} // namespace

TEST(ConsultasAssembly, ConditionsGoBeforeTheTailAndEveryValueIsBound)
{
    struct Case {
        const char* name;
        const char* query;
        QList<FiltroConsulta> filtros;
        const char* sql;
        QStringList values;
    };
    const QString longText(10000, QLatin1Char('x'));
    const QList<Case> cases{
        {"number filter, two blanks before WHERE",
         "SELECT A, B FROM T ORDER BY A",
         {filtro("B", tdNumero, ">=", "5")},
         "SELECT A, B FROM T  WHERE B >= CAST(? AS NUMERIC) ORDER BY A",
         {"5"}},
        {"GROUP BY and ORDER BY both stay after the conditions",
         "SELECT T, COUNT(*) FROM X GROUP BY T ORDER BY T",
         {filtro("N", tdNumero, "=", "3")},
         "SELECT T, COUNT(*) FROM X  WHERE N = CAST(? AS NUMERIC) GROUP BY T ORDER BY T",
         {"3"}},
        {"like value, upper-cased on the server",
         "SELECT A FROM T",
         {filtro("A", tdTexto, "like", "abc%")},
         "SELECT A FROM T WHERE A LIKE TRIM(UPPER(?)) ESCAPE ''  ",
         {"abc%"}},
        {"date filter",
         "SELECT A FROM T",
         {filtro("F", tdFecha, "=", "31/12/2005")},
         "SELECT A FROM T WHERE TRUNC(F) = TO_DATE(?,'dd/mm/yyyy') ",
         {"31/12/2005"}},
        {"empty value adds nothing even with a comparator",
         "SELECT A FROM T ORDER BY A",
         {filtro("A", tdNumero, ">=", ""), filtro("B", tdTexto, "=", "   ")},
         "SELECT A FROM T  ORDER BY A",
         {}},
        {"no WHERE and two filters: one WHERE, one AND",
         "SELECT A, B FROM T",
         {filtro("A", tdNumero, "=", "1"), filtro("B", tdTexto, "not like", "x%")},
         "SELECT A, B FROM T WHERE A = CAST(? AS NUMERIC) AND B NOT LIKE TRIM(UPPER(?)) ESCAPE ''  ",
         {"1", "x%"}},
        {"a WHERE already there gives AND",
         "select a from t where b = 1 order by a",
         {filtro("c", tdNumero, "<>", " 7 ")},
         "select a from t where b = 1  AND c <> CAST(? AS NUMERIC) order by a",
         {"7"}},
        {"names holding GROUP, ORDER and WHERE are no clauses",
         "SELECT ID_GROUP, NOWHERE FROM ORDERS GROUP BY ID_GROUP, NOWHERE ORDER BY 1",
         {filtro("ID_GROUP", tdNumero, ">=", "2")},
         "SELECT ID_GROUP, NOWHERE FROM ORDERS  WHERE ID_GROUP >= CAST(? AS NUMERIC) GROUP BY ID_GROUP, NOWHERE ORDER "
         "BY 1",
         {"2"}},
        {"a WHERE inside a sub-select does not count",
         "SELECT A FROM (SELECT A, B FROM U WHERE A > 0 ORDER BY B) S ORDER BY A",
         {filtro("A", tdNumero, "<=", "9"), filtro("A", tdNumero, ">=", "1")},
         "SELECT A FROM (SELECT A, B FROM U WHERE A > 0 ORDER BY B) S  WHERE A <= CAST(? AS NUMERIC) AND A >= CAST(? "
         "AS NUMERIC) ORDER BY A",
         {"9", "1"}},
        {"the stored literals keep their case; a quote in the value is a value",
         "SELECT A FROM T WHERE ESTADO = 'Activo' AND X <> 'order by' ORDER BY A",
         {filtro("NOMBRE", tdTexto, "=", "O'Brien")},
         "SELECT A FROM T WHERE ESTADO = 'Activo' AND X <> 'order by'  AND NOMBRE = TRIM(UPPER(?))  ORDER BY A",
         {"O'Brien"}},
        {"GROP is the old spelling of GROUP",
         "SELECT A, COUNT(*) FROM T GROP BY A",
         {filtro("A", tdNumero, "=", "1")},
         "SELECT A, COUNT(*) FROM T  WHERE A = CAST(? AS NUMERIC) GROUP BY A",
         {"1"}},
        {"a text ending in a comment",
         "SELECT A FROM T -- todas",
         {filtro("A", tdNumero, "=", "1")},
         "SELECT A FROM T -- todas\n WHERE A = CAST(? AS NUMERIC) ",
         {"1"}},
        {"a closing semicolon goes",
         "SELECT A FROM T ORDER BY A;  ",
         {filtro("A", tdNumero, "=", "1")},
         "SELECT A FROM T  WHERE A = CAST(? AS NUMERIC) ORDER BY A",
         {"1"}},
        {"other data types add nothing; no comparator, no operator",
         "SELECT A FROM T",
         {filtro("A", 4, "=", "1"), filtro("B", tdNumero, "", "2")},
         "SELECT A FROM T WHERE B  CAST(? AS NUMERIC) ",
         {"2"}},
        {"hostile values stay values",
         "SELECT A FROM T",
         {filtro("A", tdTexto, "=", "'; DROP TABLE T; --"), filtro("B", tdTexto, "=", "$$ x $$"),
          filtro("C", tdTexto, "=", longText)},
         "SELECT A FROM T WHERE A = TRIM(UPPER(?))  AND B = TRIM(UPPER(?))  AND C = TRIM(UPPER(?))  ",
         {"'; DROP TABLE T; --", "$$ x $$", longText}},
    };
    for (const Case& c : cases) {
        const auto r = ArmarConsulta(QString::fromUtf8(c.query), c.filtros);
        ASSERT_TRUE(r) << c.name << ": " << r.text().toStdString();
        EXPECT_EQ(r->sql.toStdString(), std::string(c.sql)) << c.name;
        QStringList values;
        for (const QVariant& v : r->valores)
            values << v.toString();
        EXPECT_EQ(values, c.values) << c.name;
    }
}

TEST(ConsultasAssembly, RefusesForeignComparatorsAndSecondStatements)
{
    EXPECT_FALSE(ArmarConsulta("SELECT A FROM T", {filtro("A", tdNumero, "= 1 OR 1 =", "1")}));
    EXPECT_FALSE(ArmarConsulta("SELECT A FROM T", {filtro("A", tdTexto, "; DROP TABLE T; --", "x")}));
    for (const char* q : {"SELECT 1; DELETE FROM T", "SELECT 1 FROM T; COMMIT; DELETE FROM T", "SELECT 1;;"}) {
        const auto r = ArmarConsulta(QString::fromUtf8(q), {});
        EXPECT_FALSE(r) << q;
        EXPECT_FALSE(r.text().isEmpty());
    }
    // Semicolons inside literals, quoted names, dollar quotes and comments are text.
    for (const char* q : {"SELECT ';' FROM T", "SELECT \"a;b\" FROM T", "SELECT $$;$$ FROM T",
                          "SELECT 1 /* ; x */ FROM T", "SELECT E'\\';' FROM T"})
        EXPECT_TRUE(ArmarConsulta(QString::fromUtf8(q), {})) << q;
    // The comparators a type offers.
    EXPECT_EQ(comparadoresPara(tdTexto).size(), 6);
    EXPECT_EQ(comparadoresPara(tdNumero).size(), 4);
    EXPECT_EQ(comparadoresPara(tdFecha).size(), 4);
}

TEST(ConsultasAssembly, MergedColumnsOrderAndSheetNames)
{
    EXPECT_EQ(columnasCombinadas("1 2", 5), 2);
    EXPECT_EQ(columnasCombinadas("  1   2 ", 5), 2);
    EXPECT_EQ(columnasCombinadas(QString(), 5), 0);
    EXPECT_EQ(columnasCombinadas("1 2 3 4 5", 3), 3);

    // Moving the third field to the top: first column, the former first goes second.
    EXPECT_EQ(reordenarColumnas({0, 1, 2}, {2, 0, 1}), (QList<int>{2, 0, 1}));
    // Only rows 1 and 2 of the list count; the rest keep the grid's present order.
    EXPECT_EQ(reordenarColumnas({0, 1, 2, 3}, {0, 1, 3, 2}), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(reordenarColumnas({3, 0, 1, 2}, {1, 3, 0, 2}), (QList<int>{1, 3, 0, 2}));
    // Duplicate names do not matter: columns are indexes.
    EXPECT_EQ(reordenarColumnas({0, 1, 2}, {1, 0, 2}), (QList<int>{1, 0, 2}));

    EXPECT_EQ(nombreHoja("Ventas: 2024/12 [x]"), QStringLiteral("Ventas_ 2024_12 _x_"));
    EXPECT_EQ(nombreHoja(QString(40, QLatin1Char('a'))).size(), 31);
    EXPECT_EQ(nombreHoja("'Hoja'"), QStringLiteral("Hoja"));
}

TEST(ConsultasAssembly, TheMinuteCounterRunsAtOrPastTheMinutes)
{
    struct Step {
        const char* minutes;
        bool runs;
    };
    const QList<QList<Step>> cases{
        {{"", true}, {"", true}},     // empty box: every tick
        {{"0", true}, {"abc", true}}, // no leading number counts 0
        {{"3", false}, {"3", false}, {"3", true}, {"3", false}},
        {{"5", false}, {"5", false}, {"5", false}, {"2", true}}, // lowered below the counter
        {{"2.5", false}, {"2.5", true}},                         // the leading number
    };
    for (const auto& steps : cases) {
        ContadorMinutos c;
        for (const Step& s : steps)
            EXPECT_EQ(c.tick(QString::fromUtf8(s.minutes)), s.runs) << s.minutes;
    }
}

namespace {

class ConsultasDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        db = test::TestDatabase::create();
        ASSERT_TRUE(db);
        db->exec("CREATE TABLE zat_victima (id integer PRIMARY KEY, nombre varchar(20000), alta timestamp)");
        db->exec("GRANT ALL ON zat_victima TO PUBLIC");
        db->exec("CREATE FUNCTION zat_escribe() RETURNS integer LANGUAGE sql AS 'DELETE FROM zat_victima RETURNING 1'");
        db->exec(QStringLiteral("INSERT INTO zat_victima VALUES (1, 'O''BRIEN', '2005-12-31 10:30:00'), "
                                "(2, 'PEREZ', '2006-01-01'), (3, '%1', NULL), (4, 'A\\B', '2004-02-29')")
                     .arg(QString(10000, QLatin1Char('X'))));
        SharedConnection().setTimeOut(10);
        ASSERT_TRUE(SharedConnection().OpenConnection(db->connectionString(QString::fromUtf8(GetParam()))))
            << SharedConnection().error().toStdString();
    }
    void TearDown() override { CloseConnections(); }

    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0);
    }
    belvar::Result<ResultadoConsulta> run(const QString& query, const QList<FiltroConsulta>& filtros, int max = 1000)
    {
        const auto armada = ArmarConsulta(query, filtros);
        if (!armada)
            return belvar::Result<ResultadoConsulta>(armada.status());
        return EjecutarConsultaArmada(*armada, max, 30);
    }
    QStringList ids(const ResultadoConsulta& r)
    {
        QStringList out;
        for (const QStringList& f : r.filas)
            out << f.value(0);
        return out;
    }

    std::unique_ptr<test::TestDatabase> db;
};

std::string pathName(const ::testing::TestParamInfo<const char*>& info)
{
    return QString::fromUtf8(info.param) == QLatin1String("PostgreSQL") ? "Native" : "Odbc";
}

const QString kVictimas = QStringLiteral("SELECT id, nombre FROM zat_victima ORDER BY id");

} // namespace

TEST_P(ConsultasDb, HostileValuesRunAsValuesAndChangeNothing)
{
    struct Case {
        FiltroConsulta filtro;
        QStringList ids; // empty with ok = false: the server refused the value
        bool ok = true;
    };
    const QString longValue(10000, QLatin1Char('x'));
    const QList<Case> cases{
        {filtro("nombre", tdTexto, "=", "o'brien"), {"1"}},
        {filtro("nombre", tdTexto, "=", "'; DROP TABLE zat_victima; --"), {}},
        {filtro("nombre", tdTexto, "like", "$$; DELETE FROM zat_victima; $$%"), {}},
        {filtro("nombre", tdTexto, "=", longValue), {"3"}}, // all 10,000 characters arrive
        {filtro("nombre", tdTexto, "like", "a\\b"), {"4"}}, // a backslash is no escape
        {filtro("nombre", tdTexto, "not like", "%E%"), {"3", "4"}},
        {filtro("id", tdNumero, ">=", "3"), {"3", "4"}},
        {filtro("id", tdNumero, "=", "1; DROP TABLE zat_victima"), {}, false},
        {filtro("id", tdNumero, "=", "abc"), {}, false},
        {filtro("alta", tdFecha, "=", "31/12/2005"), {"1"}},
        {filtro("alta", tdFecha, "<=", "29/02/2004"), {"4"}},
        // The server reads the date and ignores what follows it; the rest stays text.
        {filtro("alta", tdFecha, "=", "31/12/2005'); DROP TABLE zat_victima; --"), {"1"}},
        {filtro("alta", tdFecha, "=", "32/13/2005"), {}, false},
    };
    for (const Case& c : cases) {
        const QString query =
            c.filtro.campoTabla == QLatin1String("alta")
                ? QStringLiteral("SELECT id, nombre FROM zat_victima WHERE alta IS NOT NULL ORDER BY id")
                : kVictimas;
        const auto r = run(query, {c.filtro});
        ASSERT_EQ(bool(r), c.ok) << c.filtro.valor.left(60).toStdString() << ": " << r.text().toStdString();
        if (r)
            EXPECT_EQ(ids(*r), c.ids) << c.filtro.valor.left(60).toStdString();
        else
            EXPECT_FALSE(r.text().isEmpty());
        EXPECT_EQ(scalar("SELECT count(*) FROM zat_victima").toInt(), 4);
    }
    // The connection is still good after the refusals.
    const auto again = run(kVictimas, {});
    ASSERT_TRUE(again) << again.text().toStdString();
    EXPECT_EQ(again->filas.size(), 4);
}

TEST_P(ConsultasDb, AStoredQueryCannotWrite)
{
    for (const char* q :
         {"SELECT zat_escribe()", "SELECT nextval('pjf_id_seq')",
          "WITH d AS (DELETE FROM zat_victima RETURNING id) SELECT * FROM d", "SELECT id FROM zat_victima FOR UPDATE",
          "SELECT set_config('transaction_read_only', 'off', true), (SELECT count(*) FROM (WITH d AS "
          "(DELETE FROM zat_victima RETURNING 1) SELECT * FROM d) x)",
          "SELECT 1; DELETE FROM zat_victima", "SELECT 1; COMMIT; DELETE FROM zat_victima"}) {
        const auto r = run(QString::fromUtf8(q), {});
        EXPECT_FALSE(r) << q;
        EXPECT_EQ(scalar("SELECT count(*) FROM zat_victima").toInt(), 4) << q;
        // The sequence is no client's to move at all.
        if (QByteArray(q).startsWith("SELECT nextval")) {
            EXPECT_TRUE(r.text().contains("permission denied") || r.text().contains("permiso denegado"))
                << r.text().toStdString();
        }
        if (QByteArray(q).startsWith("SELECT zat_escribe")) {
            EXPECT_TRUE(r.text().contains("read-only")) << r.text().toStdString();
        }
    }
    // Nothing stays open on the connection: a write of the program's own still commits.
    QSqlQuery w(SharedConnection().session());
    ASSERT_TRUE(w.exec("INSERT INTO zat_victima (id, nombre) VALUES (5, 'NUEVO')"))
        << w.lastError().text().toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM zat_victima").toInt(), 5);
}

TEST_P(ConsultasDb, TypedColumnsNullBlanksTheRowLimitAndOracleForms)
{
    const auto r = run(
        QStringLiteral("SELECT NULL::timestamp f, NULL::integer i, NULL::numeric n, NULL::varchar t, NULL::boolean b "
                       "UNION ALL SELECT timestamp '2005-12-31 10:30:00', 7, 2.50, 'x', true "
                       "UNION ALL SELECT timestamp '2006-01-02', 8, 3, 'y', false"),
        {});
    ASSERT_TRUE(r) << r.text().toStdString();
    ASSERT_EQ(r->columnas.size(), 5);
    // The ODBC driver hands Booleans over as text ("1", "0").
    const bool odbc = QString::fromUtf8(GetParam()) != QLatin1String("PostgreSQL");
    const QList<TipoColumna> tipos{TipoColumna::Fecha, TipoColumna::Entero, TipoColumna::Doble, TipoColumna::Texto,
                                   odbc ? TipoColumna::Texto : TipoColumna::Booleano};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r->columnas[i].tipo, tipos[i]) << i << " type " << r->columnas[i].fieldType;
    ASSERT_EQ(r->filas.size(), 3);
    EXPECT_EQ(r->filas[0], (QStringList{"01/01/1900", "0", "0", "", odbc ? "" : "0"}));
    EXPECT_EQ(r->filas[1], (QStringList{"31/12/2005 10:30:00", "7", "2.50", "x", "1"}));
    EXPECT_EQ(r->filas[2], (QStringList{"02/01/2006", "8", "3", "y", "0"}));
    EXPECT_FALSE(r->limitado);

    const auto limited = run(kVictimas, {}, 3);
    ASSERT_TRUE(limited);
    EXPECT_EQ(ids(*limited), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(limited->limitado);

    // Two columns of one name, and the Oracle forms the stored texts use.
    const auto forms = run(QStringLiteral("SELECT 1 AS a, 2 AS a, decode(2, 1, 'uno', 2, 'dos', 'otro') d, "
                                          "decode(NULL::integer, NULL, 'nulo') n, decode(5, 1, 'uno', 'otro') o, "
                                          "nvl(NULL::integer, 4) v, trunc(timestamp '2005-12-31 10:30') t FROM dual"),
                           {});
    ASSERT_TRUE(forms) << forms.text().toStdString();
    EXPECT_EQ(forms->filas.value(0), (QStringList{"1", "2", "dos", "nulo", "otro", "4", "31/12/2005"}));
}

TEST_P(ConsultasDb, QueriesAndFiltersOfTheDemo)
{
    const auto list = CargarConsultas(1);
    ASSERT_TRUE(list) << list.text().toStdString();
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).nombre, QStringLiteral("Clientes con condiciones de pago"));
    EXPECT_EQ(list->at(1).nombre, QStringLiteral("Clientes por provincia"));
    EXPECT_EQ(list->at(1).merged, QStringLiteral("1 2"));
    const auto filtros = CargarFiltros(3);
    ASSERT_TRUE(filtros);
    ASSERT_EQ(filtros->size(), 3);
    EXPECT_EQ(filtros->at(0).campoTabla, QStringLiteral("f.fecha_impresa"));
    EXPECT_EQ(filtros->at(0).dataType, tdFecha);

    // Every stored query of the demo runs, with and without a value in each of its filters.
    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execOk(q, "SELECT id_consulta, query FROM consultas ORDER BY 1"));
    int queries = 0;
    while (q.next()) {
        ++queries;
        const auto fs = CargarFiltros(q.value(0).toInt());
        ASSERT_TRUE(fs);
        EXPECT_TRUE(run(q.value(1).toString(), {})) << q.value(1).toString().toStdString();
        for (FiltroConsulta f : *fs) {
            f.comparador = f.dataType == tdTexto ? QStringLiteral("like") : QStringLiteral(">=");
            f.valor = f.dataType == tdFecha    ? QStringLiteral("01/01/2000")
                      : f.dataType == tdNumero ? QStringLiteral("1")
                                               : QStringLiteral("%A%");
            const auto r = run(q.value(1).toString(), {f});
            EXPECT_TRUE(r) << f.campo.toStdString() << ": " << r.text().toStdString();
        }
    }
    EXPECT_GE(queries, 7);
}

INSTANTIATE_TEST_SUITE_P(Paths, ConsultasDb, ::testing::Values("PostgreSQL", "PostgreSQL Unicode"), pathName);
