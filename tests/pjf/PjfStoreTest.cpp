#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/PjfLookup.h"
#include "pjf/basPJF.h"
#include "ui/Prompt.h"

#include "SqlAssert.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace zat::pjf;

namespace {

class PjfStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = zat::test::TestDatabase::create();
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString(), 10));
    }
    void TearDown() override
    {
        zat::CloseConnections();
        m_db.reset();
    }
    std::unique_ptr<zat::test::TestDatabase> m_db;
};

} // namespace

TEST(PjfStoreText, CallTextCarriesLimitColumnsAndStatus)
{
    EXPECT_EQ(resultSetCallText("{call PKG_PJF.TRAER_DATOS_TIPO_RELACION(?,{resultset ",
                                {"P_ID_RELACION", "P_NOMBRE", "P_DESCRIPCION"}),
              "{call PKG_PJF.TRAER_DATOS_TIPO_RELACION(?,{resultset "
              "500,P_ID_RELACION,P_NOMBRE,P_DESCRIPCION,ERR_STATUS,ERRMSG})}");
    EXPECT_EQ(resultSetCallText("{call PKG_PJF.X(?,{resultset ", {"A", "B"}, " ,"),
              "{call PKG_PJF.X(?,{resultset 500 ,A ,B,ERR_STATUS,ERRMSG})}");
}

TEST_F(PjfStore, LoadsEveryListOfADemoPjf)
{
    QString error;
    // 22: a company of the house with one address, two communications and one document.
    std::vector<DireccionPjf> dirs;
    ASSERT_TRUE(DB_GetDireccionesPJF(22, dirs, error)) << error.toStdString();
    ASSERT_EQ(dirs.size(), 2u); // the rows kept plus one empty element
    EXPECT_EQ(dirs[0].id_pjf, 22);
    EXPECT_EQ(dirs[0].calle, "Av. Santa Fe");
    EXPECT_EQ(dirs[0].altura, "3250");
    EXPECT_EQ(dirs[0].piso, "4");
    EXPECT_EQ(dirs[0].cp, "C1425BGN");
    EXPECT_EQ(dirs[0].direccion_preferida, "1");
    EXPECT_EQ(dirs[0].campos_obligatorios, "000");
    EXPECT_EQ(dirs[1].id_pjf, 0);

    std::vector<ContactoPjf> cont;
    ASSERT_TRUE(DB_GetContactosPJF(22, cont, error)) << error.toStdString();
    ASSERT_EQ(cont.size(), 2u);
    EXPECT_EQ(cont[0].contacto, "011-4821-5500");
    EXPECT_EQ(cont[0].observaciones, "Conmutador");
    EXPECT_EQ(GetContactoPreferido(cont), 0);
    EXPECT_EQ(cont[1].contacto, "info@labplata.com.ar");
    EXPECT_EQ(cont[1].observaciones, ""); // trimmed

    std::vector<DocumentoPjf> docs;
    ASSERT_TRUE(DB_GetDocumentosPJF(22, docs, error)) << error.toStdString();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].valor, "30-70854321-6");
    EXPECT_EQ(docs[0].id_tipo_registro, 2);

    // 1: an employee, with a department.
    std::vector<EmpleadoPjf> emp;
    ASSERT_TRUE(DB_GetEmpleadosPJF(1, emp, error)) << error.toStdString();
    ASSERT_EQ(emp.size(), 1u);
    EXPECT_EQ(emp[0].fecha_nacimiento, "12/04/1975");
    EXPECT_EQ(emp[0].sexo, "M");
    EXPECT_EQ(emp[0].id_departamento, 7);
    EXPECT_EQ(emp[0].id_estado_civil, 0); // not returned

    // 102: a generated employee with photos, family and training.
    std::vector<FotoPjf> fotos;
    ASSERT_TRUE(DB_GetFotosPJF(102, fotos, error)) << error.toStdString();
    ASSERT_FALSE(fotos.empty());
    EXPECT_TRUE(fotos[0].path.endsWith("empleado_102.jpg")) << fotos[0].path.toStdString();
    std::vector<FamiliarPjf> fam;
    EXPECT_TRUE(DB_GetFamiliaresPJF(102, fam, error)) << error.toStdString();
    std::vector<CapacitacionPjf> cap;
    EXPECT_TRUE(DB_GetCapacitacionPJF(102, cap, error)) << error.toStdString();
    std::vector<EstadoPjf> est;
    EXPECT_TRUE(DB_GetEstadoCliPJF(100, est, error)) << error.toStdString();
    std::vector<ActividadPjf> act;
    EXPECT_TRUE(DB_GetActividadesPJF(100, act, error)) << error.toStdString();
    std::vector<InterRelacionPjf> inter;
    EXPECT_TRUE(DB_GetInterRelacionesPJF(100, inter, error)) << error.toStdString();
}

TEST_F(PjfStore, EmptyListsNullDepartmentAndServerFailures)
{
    QString error;
    // 9999 has no address: one empty element, which consumers skip.
    std::vector<DireccionPjf> dirs;
    ASSERT_TRUE(DB_GetDireccionesPJF(9999, dirs, error)) << error.toStdString();
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0].id_pjf, 0);
    std::vector<DocumentoPjf> docs;
    ASSERT_TRUE(DB_GetDocumentosPJF(9999, docs, error));
    EXPECT_TRUE(docs.empty());

    m_db->exec(
        "INSERT INTO empleados (id_pjf, id_estado_civil, fecha_nacimiento, sexo, fecha_ingreso, id_tipo_departamento) "
        "VALUES (9999, 1, '1970-01-01', 'F', '2000-01-01', NULL)");
    std::vector<EmpleadoPjf> emp;
    ASSERT_TRUE(DB_GetEmpleadosPJF(9999, emp, error)) << error.toStdString();
    ASSERT_EQ(emp.size(), 1u);
    EXPECT_EQ(emp[0].id_departamento, -1);

    // ERR_STATUS 0 in the first row: the server's message, nothing loaded.
    std::vector<ContactoPjf> cont;
    EXPECT_FALSE(DB_GetContactosPJF(0, cont, error));
    EXPECT_TRUE(error.contains("Identificador inválido")) << error.toStdString();
    EXPECT_TRUE(error.contains("22023")) << error.toStdString();
    EXPECT_TRUE(cont.empty());
}

TEST_F(PjfStore, CodeTablesDepartmentsAndProfiles)
{
    QString error;
    std::vector<TipoItem> all, one;
    ASSERT_TRUE(DB_GetTiposActividad(0, all, error)) << error.toStdString();
    ASSERT_TRUE(DB_GetTiposActividad(2, one, error)) << error.toStdString();
    QSqlQuery q(m_db->direct());
    ASSERT_TRUE(zat::test::execRow(q, "SELECT count(*) FROM tipo_relacion"));
    EXPECT_EQ(int(all.size()), q.value(0).toInt()); // 0 asks for "*"
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].id, 2);

    std::vector<TipoInterRelacion> inter;
    ASSERT_TRUE(DB_GetTiposInterRelacion("*", inter, error)) << error.toStdString();
    ASSERT_FALSE(inter.empty());
    qint16 inverse = -1;
    const QString text = GetInverseInterRelacion(inter, inter[0].id, inverse);
    EXPECT_NE(inverse, 0);
    EXPECT_TRUE(text.contains(" - "));
    EXPECT_EQ(GetInverseInterRelacion(inter, 32000, inverse), "");
    EXPECT_EQ(inverse, 0);

    std::vector<CursoItem> cursos;
    ASSERT_TRUE(DB_GetCapacitaciones("*", cursos, error)) << error.toStdString();
    ASSERT_FALSE(cursos.empty());
    QComboBox combo;
    CargarComboCapacitaciones(&combo, cursos, cursos[0].id_tipo);
    ASSERT_GT(combo.count(), 0);
    EXPECT_EQ(combo.itemText(0), cursos[0].nombre + " - " + cursos[0].organizador);

    LookupList provs, locs, deps;
    ASSERT_TRUE(DB_CargaProvincias(1, provs, error)) << error.toStdString();
    ASSERT_FALSE(provs.empty());
    ASSERT_TRUE(DB_CargaLocalidades(1, provs[0].id, locs, error)) << error.toStdString();
    ASSERT_TRUE(DB_GetDepartamentos(deps, error)) << error.toStdString();
    EXPECT_FALSE(deps.empty());
    m_db->exec("UPDATE empleados SET id_tipo_departamento = NULL; DELETE FROM tipo_departamentos");
    EXPECT_FALSE(DB_GetDepartamentos(deps, error));
    EXPECT_EQ(error, "No se encontraron departamentos en la tabla, Funcion:DB_GetDepartamentos");

    std::vector<PerfilPjf> perfiles;
    ASSERT_TRUE(DB_GetPerfilPJF(1, perfiles, error)) << error.toStdString();
    ASSERT_FALSE(perfiles.empty());
    EXPECT_EQ(perfiles[0].id_pjf, 1);
    EXPECT_FALSE(perfiles[0].modulo.isEmpty());
    ASSERT_TRUE(DB_GetPerfilPJF(100, perfiles, error)); // not a user: one empty element
    ASSERT_EQ(perfiles.size(), 1u);
    EXPECT_EQ(perfiles[0].id_pjf, 0);
}

TEST(PjfLookups, PhotoNamesAndPreferredElements)
{
    zat::ui::ScopedScriptedPrompts prompts;
    struct Case {
        QString full, path, file;
    } cases[] = {
        {"\\\\srv\\fotos\\emp_1.jpg", "\\\\srv\\fotos\\", "emp_1.jpg"},
        {"C:\\fotos\\", "C:\\", "fotos\\"}, // the final character is not looked at
        {"sinCarpeta.jpg", "", "sinCarpeta.jpg"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFotoPath(c.full), c.path) << c.full.toStdString();
        EXPECT_EQ(GetFotoFileName(c.full), c.file) << c.full.toStdString();
    }
    std::vector<DireccionPjf> dirs(3);
    dirs[0].id_pjf = dirs[1].id_pjf = 5;
    dirs[1].direccion_preferida = "1";
    EXPECT_EQ(GetDireccionPreferida(dirs), 1);
    dirs[1].direccion_preferida = "0";
    EXPECT_EQ(GetDireccionPreferida(dirs), 0);
    EXPECT_TRUE(prompts->texts().isEmpty());
}
