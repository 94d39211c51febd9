#pragma once

#include "TestDatabase.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

// A fresh database with a small package of test functions, for each connection path.
namespace zat::test {

inline const char* kTestPackage = R"SQL(
CREATE SCHEMA pkg_t;
CREATE TABLE padre(id integer PRIMARY KEY, nombre varchar(40));
CREATE TABLE hijo(id integer PRIMARY KEY, id_padre integer NOT NULL REFERENCES padre(id));
INSERT INTO padre VALUES (1, 'Uno'), (2, 'Dos'), (3, 'Tres');
CREATE FUNCTION pkg_t.sumar(p_a numeric, p_b numeric, p_texto varchar, p_fecha timestamp,
    OUT ejecuto_correctamente numeric, OUT p_suma numeric, OUT p_eco varchar, OUT p_dia varchar,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
  p_suma := p_a + p_b;
  p_eco := p_texto;
  p_dia := to_char(p_fecha, 'DD/MM/YYYY HH24:MI:SS');
  ejecuto_correctamente := const.ek_true();
END $$;
CREATE FUNCTION pkg_t.agregar_hijo(p_id numeric, p_padre numeric,
    OUT ejecuto_correctamente numeric, OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO hijo VALUES (p_id, p_padre);
  ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
  ejecuto_correctamente := const.ek_false();
  p_error := SQLERRM || ' (SQLSTATE ' || SQLSTATE || ')';
END $$;
CREATE FUNCTION pkg_t.get_padres(p_filtro varchar)
RETURNS TABLE(id integer, nombre varchar, err_status integer, errmsg varchar)
LANGUAGE sql AS $$
  SELECT p.id, p.nombre, 1, NULL::varchar FROM padre p
   WHERE p_filtro IS NULL OR p.nombre LIKE p_filtro ORDER BY p.id
$$;
)SQL";

class DbTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        db = TestDatabase::create();
        ASSERT_TRUE(db);
        db->exec(QString::fromUtf8(kTestPackage));
        db->grantClient(QStringLiteral("padre, hijo"), QStringLiteral("pkg_t"));
    }
    QString connectionString() const { return db->connectionString(QString::fromUtf8(GetParam())); }
    bool odbc() const { return QString::fromUtf8(GetParam()) != QLatin1String("PostgreSQL"); }

    std::unique_ptr<TestDatabase> db;
};

inline std::string pathName(const ::testing::TestParamInfo<const char*>& info)
{
    return QString::fromUtf8(info.param) == QLatin1String("PostgreSQL") ? "Native" : "Odbc";
}

#define ZAT_BOTH_PATHS(suite)                                                                                          \
    INSTANTIATE_TEST_SUITE_P(Paths, suite, ::testing::Values("PostgreSQL", "PostgreSQL Unicode"), zat::test::pathName)

} // namespace zat::test
