#include "../core/CoreFixtures.h"
#include "EditorFixture.h"
#include "Keys.h"
#include "TestDatabase.h"

#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/ProgramPaths.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "security/basSecurity.h"
#include "security/frmPass.h"
#include "shell/MDIForm1.h"
#include "startup/Startup.h"
#include "zat/ProgramStart.h"

#include <QLineEdit>

using namespace zat;

namespace {

// The demo's program folder on a fresh demo database: Ondrel edits its application file and
// the program's real start-up reads what was saved.
class OndrelAndStartUp : public test::EditorWindow {
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        ASSERT_TRUE(locale.ok());
        db = test::TestDatabase::create();
        ASSERT_TRUE(db);
        const QString dir = work.filePath("program");
        test::writeDemoProgramFolder(dir, test::server().appUser, db->serverSpec(), test::server().appPassword);
        cxnPath = dir + "/cfg/zat.cxn";
        oldDir = programDir();
        setProgramDir(dir);
        setProgramName(QStringLiteral("zat"));
        qputenv("ZAT_INSTANCE_LOCK", work.filePath("zat.lock").toLocal8Bit());
        SaveUserSetting("zat", "LAST_USR", "");
        program::registerProgramWindows();
    }
    void TearDown() override
    {
        delete mainWindow();
        CloseConnections();
        releaseInstanceLock();
        setSignInHandOff({});
        setMainWindowHandOff({});
        setProgramDir(oldDir);
        qunsetenv("ZAT_INSTANCE_LOCK");
    }
    // Replaces the value of `key` in the editor as a person would: select it, type over it.
    void retype(const QString& key, const QString& oldValue, const QString& newValue)
    {
        select(key + "=" + oldValue);
        test::type(window->txtFile, key + "=" + newValue);
    }

    test::ScopedLocale locale{test::kProgramLocale};
    std::unique_ptr<test::TestDatabase> db;
    QString cxnPath;
    QString oldDir;
};

TEST_F(OndrelAndStartUp, TheProgramStartsWithTheValuesOndrelSaved)
{
    window->Load(cxnPath);
    retype("APP_CLIENT", "Demostración", "Sucursal Añelo");
    retype("MASTER_PASSWORD", "Maestro2026", "Otra.Clave7");
    QTest::keyClick(window->txtFile, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    ASSERT_FALSE(window->txtFile->document()->isModified());

    // The start-up reading of the application file.
    ApplicationInfo info;
    ReadCXNFile(cxnPath, info);
    EXPECT_EQ(info.Client, QStringLiteral("Sucursal Añelo"));
    EXPECT_EQ(info.UserName, QStringLiteral("Laboratorio de Análisis Clínicos del Sur"));
    EXPECT_EQ(info.MasterPassword, QStringLiteral("Otra.Clave7"));

    // The real start-up: the master account signs in with the new password (set on the server
    // too, as its administrator does), and the main window shows the new client.
    db->exec(QStringLiteral("SELECT zat_setup.fijar_clave_maestro('%1')").arg(security::EncodePassword("Otra.Clave7")));
    onModal<security::frmPass>([](security::frmPass& w) {
        test::type(w.txtName, QStringLiteral("maestro"));
        test::enter(w.txtName);
        test::type(w.txtPass, QStringLiteral("Otra.Clave7"));
        test::enter(w.txtPass);
    });
    const StartResult r = Main();
    ASSERT_TRUE(r.running) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(LoginInfo.IdPjf, 9999);
    ASSERT_NE(mainWindow(), nullptr);
    mainWindow()->setEndProgram([](int) {});
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Laboratorio de Análisis Clínicos del Sur / Sucursal Añelo"));
}

} // namespace
