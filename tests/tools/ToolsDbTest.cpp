#include "core/BasTools.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/clsRecordset.h"
#include "ui/DataCombo.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include "SqlAssert.h"
#include "TestDatabase.h"
#include "forms/FormTools.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using zat::LookupTable;

namespace {

struct KindCase {
    int kind;
    const char* function; // the reader, for the direct comparison
    const char* text;
    const char* args;
};

// Every kind the loader knows, with the reader it calls.
const KindCase kKinds[] = {
    {1, "pkg_pjf.traer_datos_tipo_registro", "", "'*'"},
    {2, "pkg_pjf.traer_datos_tipo_actividad", "", "'*'"},
    {3, "pkg_pjf.traer_datos_tipo_direccion", "2", "'*', '2'"},
    {4, "pkg_pjf.traer_datos_tipo_comunicacion", "", "'*'"},
    {6, "pkg_pjf.traer_datos_tipo_estado_civil", "", "'*'"},
    {7, "pkg_pjf.traer_datos_tipo_titulos", "", "'*'"},
    {8, "pkg_pjf.traer_datos_tipo_estudios", "", "'*'"},
    {9, "pkg_pjf.traer_datos_tipo_foto", "", "'*'"},
    {10, "pkg_pjf.traer_datos_tipo_capacitacion", "", "'*'"},
    {11, "pkg_pjf.traer_datos_tipo_duracion", "", "'*'"},
    {12, "pkg_pjf.traer_datos_paises", "", "'*'"},
    {13, "pkg_pjf.traer_datos_tipo_perfiles_usr", "", "'*'"},
    {14, "pkg_pjf.traer_datos_tipo_familiar", "", "'*'"},
    {17, "pkg_muestras.traer_productos", "", "'*'"},
    {18, "pkg_muestras.traer_matriz", "", "'*'"},
    {19, "pkg_muestras.traer_destino", "", "'*'"},
    {20, "pkg_muestras.traer_lugar_almacenamiento", "", "'*', '2'"},
};

TEST(DB_CargaLookUpTables, EveryKindReadsItsTableFromTheDemoData)
{
    auto db = zat::test::TestDatabase::create();
    QSqlDatabase conn = db->direct();
    zat::ui::ScopedScriptedPrompts prompts;
    for (const KindCase& k : kKinds) {
        LookupTable table;
        ASSERT_TRUE(zat::DB_CargaLookUpTables(table, k.kind, QString::fromLatin1(k.text), conn)) << k.kind;
        QSqlQuery q(conn);
        ASSERT_TRUE(zat::test::execOk(q, QStringLiteral("SELECT p_id, p_descripcion FROM %1(%2) LIMIT 1000")
                                             .arg(QLatin1String(k.function), QLatin1String(k.args))));
        LookupTable expected;
        while (q.next()) {
            zat::LookupEntry e;
            if (q.value(0).toInt() > 0) {
                e.id = qint16(q.value(0).toInt());
                e.description = q.value(1).toString().trimmed();
            }
            expected.push_back(e);
        }
        ASSERT_FALSE(expected.empty()) << "demo data for kind " << k.kind;
        ASSERT_EQ(table.size(), expected.size()) << k.kind;
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].id, expected[i].id) << k.kind;
            EXPECT_EQ(table[i].description, expected[i].description) << k.kind;
        }
    }
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST(DB_CargaLookUpTables, FailuresAreSilentAndLeaveNoRows)
{
    auto db = zat::test::TestDatabase::create();
    QSqlDatabase conn = db->direct();
    zat::ui::ScopedScriptedPrompts prompts;
    LookupTable table{{5, "old"}};
    EXPECT_FALSE(zat::DB_CargaLookUpTables(table, 5, {}, conn)); // no reader for kind 5
    EXPECT_TRUE(table.empty());

    // A reader that answers its error row.
    db->exec("CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_foto(in_filtro varchar) "
             "RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar) "
             "LANGUAGE sql AS $$ SELECT 1, 'x'::varchar, 0, 'falla'::varchar $$");
    EXPECT_FALSE(zat::DB_CargaLookUpTables(table, 9, {}, conn));
    EXPECT_TRUE(table.empty());
    // A reader that is not there.
    db->exec("DROP FUNCTION pkg_pjf.traer_datos_tipo_estudios(varchar)");
    EXPECT_FALSE(zat::DB_CargaLookUpTables(table, 8, {}, conn));
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST(CargarComboFK, ShowsColumnZeroAndKeepsTheHiddenIds)
{
    auto db = zat::test::TestDatabase::create();
    zat::ui::ScopedScriptedPrompts prompts;
    zat::ui::DataCombo combo;
    combo.setObjectName("cmbPais");
    combo.resize(150, 24);
    zat::CargarComboFK(&combo,
                       "SELECT nombre, id, 'extra' || id FROM (VALUES ('Argentina', 1), ('Uruguay', 2)) v(nombre, id)",
                       db->direct());
    EXPECT_TRUE(prompts->texts().isEmpty());
    EXPECT_EQ(combo.columnLayout(), "0;150;;|1;0;;ID|2;0;;ID2");
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), "Uruguay");
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.currentValue(), "2");
    EXPECT_EQ(combo.currentValue("ID2"), "extra2");
    EXPECT_EQ(combo.hiddenColumnNames(), QStringList({"ID", "ID2"}));
    EXPECT_TRUE(combo.selectValue("1"));
    EXPECT_EQ(combo.currentText(), "Argentina");

    // One column still gets the hidden "ID" column in its layout.
    zat::CargarComboFK(&combo, "SELECT 'solo'", db->direct());
    EXPECT_EQ(combo.columnLayout(), "0;150;;|1;0;;ID");
    EXPECT_EQ(combo.count(), 1);

    zat::CargarComboFK(&combo, "SELECT nombre FROM tabla_que_no_existe", db->direct());
    ASSERT_NE(prompts->last(), nullptr);
    EXPECT_TRUE(prompts->last()->text.startsWith("Error cargando datos del combo "));
    EXPECT_TRUE(prompts->last()->text.contains("tabla_que_no_existe"));
    EXPECT_TRUE(prompts->last()->text.endsWith(" - cmbPais"));
    EXPECT_EQ(prompts->last()->title, "CargarComboFK");
    EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_EQ(combo.count(), 1); // the list stays as it was
}

TEST(CargarGrillaDesdeRecordset, FillsTheGridFromTheHeaderRowDown)
{
    auto db = zat::test::TestDatabase::create();
    belvar::ClsConnection conn;
    ASSERT_TRUE(conn.OpenConnection(db->connectionString())) << conn.error().toStdString();
    zat::ui::Grid grid(nullptr, zat::ui::GridKind::HeaderRow);
    zat::ui::GridColumn a, b, c;
    a.header = "Id";
    b.header = "Nombre";
    c.header = "Nota";
    grid.setColumns({a, b, c});
    grid.addItem("old|row|x");

    belvar::clsRecordset rs;
    rs.setConnection(&conn);
    rs.setSql("SELECT n, 'p' || n, CASE WHEN n = 2 THEN NULL ELSE '  t ' END FROM generate_series(1, 3) n ORDER BY n");
    ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
    zat::CargarGrillaDesdeRecordset(rs, &grid);
    rs.CloseRecordset();
    ASSERT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.cellText(0, 1), "Nombre");
    EXPECT_EQ(grid.cellText(1, 0), "1");
    EXPECT_EQ(grid.cellText(3, 1), "p3");
    EXPECT_EQ(grid.cellText(2, 2), "");
    EXPECT_EQ(grid.cellText(1, 2), "  t "); // the whole-row fill keeps values as they are

    // One row from named columns: cell n+1 holds field n, trimmed.
    belvar::clsRecordset one;
    one.setConnection(&conn);
    one.setSql("SELECT '  a  ', NULL::text");
    ASSERT_TRUE(one.OpenRecordset());
    zat::AgregarFilaGrilla(&grid, one, {"A", "B"});
    one.CloseRecordset();
    ASSERT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.cellText(4, 0), "");
    EXPECT_EQ(grid.cellText(4, 1), "a");
    EXPECT_EQ(grid.cellText(4, 2), "");
}

TEST(GridDropDown, ListsTheRowsOfAQuery)
{
    auto db = zat::test::TestDatabase::create();
    zat::ui::Grid grid;
    grid.setColumns({zat::ui::GridColumn{}});
    grid.addRow({"2"});
    QString error;
    ASSERT_TRUE(grid.setColumnDropDownQuery(
        0, db->direct(), "SELECT id, nombre FROM (VALUES (1, 'Uno'), (2, 'Dos')) v(id, nombre)", 1, 0, &error))
        << error.toStdString();
    EXPECT_EQ(grid.gridModel()->data(grid.gridModel()->index(0, 0)).toString(), "Dos");
    EXPECT_FALSE(grid.setColumnDropDownQuery(0, db->direct(), "SELECT * FROM nada", 1, 0, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(grid.gridModel()->column(0).dropDownRows.size(), 2); // kept
}

} // namespace
