// [Conection] ReadServer names the standby: the PJF browser and saved queries read there while
// everything else stays on the primary, and where it cannot be reached they read on the
// shared connection.
#include "ProgramFolder.h"
#include "StandbySupport.h"
#include "TestDatabase.h"

#include "admin/basConsultas.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjfui/frmPjf.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zat::test;

namespace {

void writeIni(const ProgramFolder& program, const QString& readServer)
{
    writeFile(program.path("zat.ini"), "[Reports]\r\nPath=reports\r\n[Lenguaje-0]\r\nfrmPjf=lang\\frmPjf.lng\r\n"
                                           + conectionSection(server().appUser, server().appPassword, {},
                                                              "ReadServer=" + enc(readServer) + "\r\n", "\r\n"));
}

int rowsNamed(zat::pjf::frmPjf& f, const QString& name)
{
    f.cmbBusquedaCols->setCurrentIndex(f.cmbBusquedaCols->findText(QStringLiteral("Nombre / Razón Social")));
    f.cmbBusquedaCriterio->setCurrentIndex(f.cmbBusquedaCriterio->findText(QStringLiteral("Exacta")));
    f.txtDatoBusqueda->setText(name);
    EXPECT_TRUE(f.EjecutarConsulta());
    return f.grdData->rows();
}

QString savedQueryName()
{
    const auto r = zat::admin::EjecutarConsultaArmada(
        {QStringLiteral("SELECT DISTINCT nombre_cliente FROM vw_pjf WHERE nro_cliente = 22"), {}}, 10, 10, nullptr);
    EXPECT_TRUE(r.ok()) << r.text().toStdString();
    return r.ok() && !r.value().filas.isEmpty() ? r.value().filas.front().value(0) : QString();
}

} // namespace

TEST(ReadServer, TheBrowserAndSavedQueriesReadOnTheStandby)
{
    ASSERT_FALSE(standby().socketDir.isEmpty()) << "no standby: run through ctest (fixture zat_standby)";
    auto db = TestDatabase::create();
    ASSERT_TRUE(db);
    waitForReplay();
    ProgramFolder program(db->serverSpec(), server().appUser, server().appPassword);
    writeIni(program, standbySpec(*db));
    QDir().mkpath(program.path("lang"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/resources/lang/frmPjf.lng",
                            program.path("lang/frmPjf.lng")));
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    zat::ui::ScopedScriptedPrompts prompts;
    zat::ConnectionString() = db->connectionString();
    ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), db->connectionString(), 10));
    ASSERT_TRUE(zat::SharedConnection().OpenConnection(db->connectionString()));
    zat::LoginInfo.IdPjf = 1;

    const QString before = QStringLiteral("Laboratorio Analítico del Plata S.A.");
    const QString after = QStringLiteral("Laboratorio del Plata Replicado S.A.");
    auto f = std::make_unique<zat::pjf::frmPjf>();
    f->SetInputParametros(0, 0, QStringLiteral("PJF_Full"));
    ASSERT_TRUE(f->Load());
    {
        ReplayPaused paused;
        ASSERT_TRUE(paused.ok);
        db->exec(QStringLiteral("UPDATE pjf SET nombre = '%1' WHERE id_pjf = 22").arg(after));
        // The standby has not replayed the change: both read the name it holds.
        EXPECT_GT(rowsNamed(*f, before), 0);
        EXPECT_EQ(rowsNamed(*f, after), 0);
        EXPECT_EQ(savedQueryName(), before);
        EXPECT_TRUE(one(zat::ReadConnection().database(), QStringLiteral("SELECT pg_is_in_recovery()")).toBool());
        EXPECT_FALSE(one(zat::SharedConnection().database(), QStringLiteral("SELECT pg_is_in_recovery()")).toBool());

        // A read server that cannot be reached: the shared connection reads, and has the change.
        f.reset();
        zat::CloseConnections();
        writeIni(program, QStringLiteral("/nonexistent:5432/") + db->name());
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), db->connectionString(), 10));
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(db->connectionString()));
        EXPECT_EQ(&zat::ReadConnection(), &zat::SharedConnection());
        EXPECT_EQ(savedQueryName(), after);
        writeIni(program, standbySpec(*db));
    }
    // Tried again after a change of user (not at every read meanwhile).
    EXPECT_EQ(&zat::ReadConnection(), &zat::SharedConnection());
    zat::CloseConnections();
    ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), db->connectionString(), 10));
    ASSERT_TRUE(zat::SharedConnection().OpenConnection(db->connectionString()));
    waitForReplay();
    EXPECT_EQ(savedQueryName(), after);
    EXPECT_NE(&zat::ReadConnection(), &zat::SharedConnection());
    f = std::make_unique<zat::pjf::frmPjf>();
    f->SetInputParametros(0, 0, QStringLiteral("PJF_Full"));
    ASSERT_TRUE(f->Load());
    EXPECT_GT(rowsNamed(*f, after), 0);
    EXPECT_EQ(rowsNamed(*f, before), 0);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    f.reset();
    zat::CloseConnections();
}
