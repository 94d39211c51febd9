#include "admin/basABM.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/basInterrelaciones.h"

#include "ConnectedDatabase.h"
#include "RowsAsText.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// A removal the server refuses because rows still name the code: the data routines tell it
// by the refusal's SQLSTATE, hand back the failing statement, and the row stays.
class ForeignKeyRefusal : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.open(zat::test::TestDatabase::Contents::Demo, QString::fromUtf8(GetParam())));
        zat::LoginInfo.IdPjf = scalar("SELECT id_pjf FROM pjf WHERE usuario = 'admin'").toInt();
    }
    void TearDown() override { m_db.close(); }
    QVariant scalar(const QString& sql) { return zat::test::scalarOf(m_db->direct(), sql); }
    zat::test::ConnectedDatabase m_db;
};

TEST_P(ForeignKeyRefusal, ACodeInUseIsToldAsSuchAndKept)
{
    const int pais = scalar("SELECT min(id_pais) FROM provincias").toInt();
    ASSERT_GT(pais, 0);
    const belvar::Status place = zat::admin::BorrarPais(pais);
    ASSERT_FALSE(place.ok());
    EXPECT_EQ(place.code(), zat::admin::kLugarConDatos) << place.text().toStdString();
    EXPECT_TRUE(place.error().statement.contains("paises", Qt::CaseInsensitive))
        << place.error().statement.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM paises WHERE id_pais = %1").arg(pais)).toInt(), 1);

    const QVariant used = scalar("SELECT min(id_tipo_relacion1) FROM inter_relaciones");
    ASSERT_FALSE(used.isNull());
    const int t1 = used.toInt();
    const int t2 =
        scalar(
            QStringLiteral("SELECT min(id_tipo_relacion2) FROM inter_relaciones WHERE id_tipo_relacion1 = %1").arg(t1))
            .toInt();
    const belvar::Status type = zat::pjf::DB_DeleteParInterRelacion(t1, t2);
    ASSERT_FALSE(type.ok());
    EXPECT_EQ(type.code(), zat::pjf::kInterRelacionEnUso) << type.text().toStdString();
    EXPECT_TRUE(type.error().statement.contains("tipo_inter_relaciones")) << type.error().statement.toStdString();
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM tipo_inter_relaciones WHERE id_tipo_inter_relacion IN (%1, %2)")
                   .arg(t1)
                   .arg(t2))
            .toInt(),
        t1 == t2 ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Paths, ForeignKeyRefusal, ::testing::Values("PostgreSQL", "PostgreSQL Unicode"),
                         [](const auto& path) {
                             return QString::fromUtf8(path.param) == "PostgreSQL" ? "Native" : "Odbc";
                         });

} // namespace
