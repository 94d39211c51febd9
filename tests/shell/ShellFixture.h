#pragma once

#include "../core/CoreFixtures.h"
#include "TestDatabase.h"

#include "core/Globals.h"
#include "core/Regional.h"
#include "core/ServerCalls.h"
#include "shell/MDIForm1.h"
#include "startup/Startup.h"
#include "ui/ExplorerBar.h"
#include "ui/Prompt.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTimer>
#include <optional>

namespace zat::test {

// A full start-up against a fresh demo database: program folder with the window's language
// file, a sign-in that signs in the named demo user, and the real main window.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(locale.ok());
        db = TestDatabase::create();
        ASSERT_TRUE(db);
        qputenv("ZAT_INSTANCE_LOCK", folder.path("zat.lock").toLocal8Bit());
        // The clock tolerance of the shipped file.
        folder.writeZatIni("[DBConstants]\nMIN_RESULTSET_VAL=100\nMED_RESULTSET_VAL=500\nMAX_RESULTSET_VAL=10000\n"
                           "[Financieros]\nIVA=21.0\nMaxItemsXFactura=20\nVENCIMIENTO=30\n"
                           "[VALIDACIONES]\nDiferenciaHoraria=60\n");
        QFile lng(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/resources/lang/MDIForm1.lng");
        ASSERT_TRUE(lng.open(QIODevice::ReadOnly));
        writeFile(folder.path("lang/MDIForm1.lng"), lng.readAll());
        writeIni();
        installMainWindow();
        setSignInHandOff([this] { signIn(); });
    }

    void TearDown() override
    {
        delete mainWindow();
        CloseConnections();
        releaseInstanceLock();
        setSignInHandOff({});
        setMainWindowHandOff({});
    }

    // `drivers` adds lines to the [Conection] section (Driver1, Driver2).
    void writeIni(const QByteArray& drivers = {})
    {
        folder.writeProgramIni(conectionSection(server().appUser, server().appPassword, db->serverSpec(), drivers),
                               "[Lenguaje-0]\nMDIForm1=lang\\MDIForm1.lng\n");
    }

    // Runs start-up as the demo user; the window's ending of the program is recorded.
    MDIForm1* start(const QString& user)
    {
        nextUser = user;
        const StartResult r = Main();
        EXPECT_TRUE(r.running);
        MDIForm1* w = mainWindow();
        EXPECT_NE(w, nullptr);
        if (w)
            w->setEndProgram([this](int code) { ended = code; });
        return w;
    }

    void signIn()
    {
        if (nextUser.isEmpty())
            return; // the user gave up: sign-in not done
        QSqlQuery q(db->direct());
        q.prepare("SELECT id_pjf FROM pjf WHERE usuario = ?");
        q.addBindValue(nextUser);
        ASSERT_TRUE(q.exec() && q.next()) << nextUser.toStdString();
        LoginInfo.UserName = nextUser;
        LoginInfo.IdPjf = q.value(0).toInt();
        db->signIn(LoginInfo.IdPjf); // as the window's right password does on the server
        LoginInfo.LoginResult = ek_TRUE;
        LoginInfo.CompanyId = 22;
        LoginInfo.CompanyName = QStringLiteral("Laboratorio Central S.A.");
    }

    int scalar(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toInt();
    }

    static QLabel* label(MDIForm1* w, const char* name) { return w->findChild<QLabel*>(QLatin1String(name)); }
    static ui::ExplorerBarSection* modules(MDIForm1* w) { return w->vbalModulos()->section("secEBar_Modulos"); }
    static ui::ExplorerBarSection* functions(MDIForm1* w) { return w->vbalOpciones()->section("secEBar_Funciones"); }
    static QStringList keys(ui::ExplorerBarSection* s)
    {
        QStringList out;
        if (s)
            for (auto* item : s->items())
                out << item->key();
        return out;
    }

    ScopedLocale locale{kProgramLocale};
    ProgramFolder folder;
    std::unique_ptr<TestDatabase> db;
    QString nextUser;
    std::optional<int> ended;
};

} // namespace zat::test
