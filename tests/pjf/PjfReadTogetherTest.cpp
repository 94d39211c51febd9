// A PJF's lists read together answer what the same readers answer one by one, a failure of one
// included.
#include "core/Globals.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/basPJF.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace zat::pjf;

namespace {

class PjfReadTogether : public ::testing::Test {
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

    // The lists of a PJF as text, with the readers' answer and error.
    QStringList lists(qint32 id)
    {
        std::vector<DireccionPjf> dirs;
        std::vector<ContactoPjf> cont;
        std::vector<FotoPjf> fotos;
        std::vector<DocumentoPjf> docs;
        QString error;
        const bool ok = DB_GetDireccionesPJF(id, dirs, error) && DB_GetContactosPJF(id, cont, error)
                        && DB_GetFotosPJF(id, fotos, error) && DB_GetDocumentosPJF(id, docs, error);
        QStringList out{QStringLiteral("ok=%1 error=%2").arg(ok).arg(error)};
        for (const DireccionPjf& d : dirs)
            out << QStringLiteral("dir %1 %2 %3").arg(d.id_pjf).arg(d.calle, d.altura);
        for (const ContactoPjf& c : cont)
            out << QStringLiteral("con %1 %2").arg(c.id_tipo_comunicacion).arg(c.contacto);
        for (const FotoPjf& f : fotos)
            out << QStringLiteral("foto %1").arg(f.path);
        for (const DocumentoPjf& d : docs)
            out << QStringLiteral("doc %1 %2").arg(d.id_tipo_registro).arg(d.valor);
        return out;
    }
    QStringList together(qint32 id)
    {
        QStringList out;
        ReadPjfTogether([&] {
            out = lists(id);
            return true;
        });
        return out;
    }

    std::unique_ptr<zat::test::TestDatabase> m_db;
};

} // namespace

TEST_F(PjfReadTogether, ListsAndFailuresAreThoseOfTheReadersAlone)
{
    for (const qint32 id : {22, 100, 9999}) {
        const QStringList alone = lists(id);
        EXPECT_TRUE(alone.front().startsWith(QLatin1String("ok=1"))) << alone.front().toStdString();
        EXPECT_EQ(together(id), alone) << id;
    }
    // A reader the server cannot answer fails where it stands, alone and together; the ones
    // before it are filled, and the session reads on.
    m_db->exec(QStringLiteral("DO $$ DECLARE f regprocedure; BEGIN SELECT oid INTO f FROM pg_proc "
                              "WHERE proname = 'traer_datos_fotos_pjf'; EXECUTE format('ALTER FUNCTION %s RENAME TO "
                              "traer_datos_fotos_pjf_x', f); END $$"));
    const QStringList alone = lists(22);
    ASSERT_TRUE(alone.front().startsWith(QLatin1String("ok=0"))) << alone.join('\n').toStdString();
    EXPECT_TRUE(alone.front().contains(QLatin1String("DB_GetFotosPJF"))) << alone.front().toStdString();
    EXPECT_EQ(together(22), alone);
    std::vector<DireccionPjf> dirs;
    QString error;
    EXPECT_TRUE(DB_GetDireccionesPJF(22, dirs, error)) << error.toStdString();
}
