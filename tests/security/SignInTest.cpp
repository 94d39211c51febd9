#include "../core/CoreFixtures.h"
#include "TestDatabase.h"

#include "Keys.h"
#include "ModalSteps.h"
#include "SqlAssert.h"
#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "security/SignIn.h"
#include "security/basSecurity.h"
#include "security/frmConfirmPass.h"
#include "security/frmPass.h"
#include "security/frmValidacionPermiso.h"
#include "startup/Startup.h"
#include "ui/DataCombo.h"
#include "ui/Prompt.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <atomic>
#include <functional>
#include <thread>

using namespace zat;
using namespace zat::security;

namespace {

using test::enter;
using test::esc;
using test::type;

// A program folder without language files (the sign-in windows have texts of their own), on a
// fresh demo database.
class SignIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(locale.ok());
        db = test::TestDatabase::create();
        ASSERT_TRUE(db);
        qputenv("ZAT_INSTANCE_LOCK", folder.path("zat.lock").toLocal8Bit());
        writeIni();
        SaveUserSetting("zat", "LAST_USR", "");
        installSignIn();
        setMainWindowHandOff([this] { mainShown = true; });
    }
    void TearDown() override
    {
        CloseConnections();
        releaseInstanceLock();
        setSignInHandOff({});
        setMainWindowHandOff({});
    }
    void writeIni(const QByteArray& languages = {})
    {
        folder.writeProgramIni(
            test::conectionSection(test::server().appUser, test::server().appPassword, db->serverSpec()), languages);
    }
    // The next modal window, which must be a W: shown, acted on by `steps` as the user would,
    // hidden; its result is the window's answer.
    template <typename W>
    void onModal(std::function<void(W&)> steps)
    {
        zat::test::onModal<W>(*prompts, std::move(steps));
    }
    // The sign-in window as start-up shows it.
    void onSignIn(std::function<void(frmPass&)> steps)
    {
        onModal<frmPass>([this, steps](frmPass& w) {
            title = w.windowTitle();
            steps(w);
        });
    }
    void onChange(std::function<void(frmConfirmPass&)> steps)
    {
        onModal<frmConfirmPass>([this, steps](frmConfirmPass& w) {
            ++changeWindows;
            steps(w);
        });
    }
    void signInWith(frmPass& w, const QString& name, const QString& password)
    {
        w.txtName->clear();
        type(w.txtName, name);
        enter(w.txtName);
        w.txtPass->clear();
        type(w.txtPass, password);
        enter(w.txtPass);
    }
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0);
    }
    int auditRows(int pjf)
    {
        return scalar(QStringLiteral(
                          "SELECT count(*) FROM mensajes WHERE id_tipo_de_mensaje = 2 AND id_tipo_de_importancia = 2 "
                          "AND subject = 'Cambio de Clave' AND body = 'Cambio de clave desde la pantalla de Login' "
                          "AND de_pjf = 0 AND a_pjf = %1 AND fecha_enviado > localtimestamp - interval '1 minute'")
                          .arg(pjf))
            .toInt();
    }
    // jperez (no password yet) chooses one; `sql` runs while the change window is open. The
    // save must fail with a critical message, keep the old password and write no audit row.
    // Answers the message.
    QString failedChangeMessage(const QString& sql)
    {
        onSignIn([&](frmPass& w) {
            onChange([&](frmConfirmPass& c) {
                db->exec(sql);
                type(c.txtPassNew, "Nueva12");
                type(c.txtConf, "Nueva12");
                prompts->queueAnswer(ui::PromptAnswer::Yes);
                enter(c.txtConf);
                EXPECT_EQ(c.result(), int(QDialog::Rejected));
            });
            signInWith(w, "jperez", "");
            esc(w.txtPass);
        });
        EXPECT_FALSE(Main().running);
        EXPECT_GE(prompts->texts().size(), 2);
        if (prompts->texts().size() < 2)
            return {};
        EXPECT_EQ(prompts->shown()[1].request.icon, ui::PromptIcon::Critical);
        EXPECT_EQ(storedPassword(3), QString());
        EXPECT_EQ(auditRows(3), 0);
        return prompts->texts()[1];
    }

    QString storedPassword(int pjf)
    {
        return scalar(QStringLiteral("SELECT coalesce(clave, '') FROM pjf WHERE id_pjf = %1").arg(pjf)).toString();
    }

    test::ScopedLocale locale{test::kProgramLocale};
    test::ProgramFolder folder;
    std::unique_ptr<test::TestDatabase> db;
    ui::ScopedScriptedPrompts prompts;
    bool mainShown = false;
    int changeWindows = 0;
    QString title;
};

} // namespace

TEST_F(SignIn, RightPasswordFillsLoginInfoAndHandsOverToTheMainWindow)
{
    onSignIn([&](frmPass& w) {
        EXPECT_EQ(w.focusWidget(), w.txtName); // no last user yet
        EXPECT_FALSE(w.cmbEmpresas->isVisible());
        EXPECT_GT(w.cmbEmpresas->count(), 0);
        signInWith(w, " admin ", "admin2024");
    });
    const StartResult r = Main();
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_TRUE(r.running);
    EXPECT_TRUE(mainShown);
    EXPECT_EQ(title, QStringLiteral("ZAT Versión ") + programVersion());
    EXPECT_EQ(LoginInfo.LoginResult, ek_TRUE);
    EXPECT_EQ(LoginInfo.UserName, QStringLiteral(" admin ")); // as typed
    EXPECT_EQ(LoginInfo.IdPjf, 1);
    // The password was checked by the server: its stored form never reached the program,
    // and the server holds one session of the user, to which the connections are bound.
    EXPECT_EQ(LoginInfo.StoredPassword, QString());
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(*) FROM zat_sesion.sesiones WHERE id_pjf = 1 AND NOT maestro AND puesto = '%1'")
                         .arg(LoginInfo.ComputerName))
                  .toInt(),
              1);
    EXPECT_GE(scalar(QStringLiteral(
                         "SELECT count(*) FROM zat_sesion.vinculos v JOIN zat_sesion.sesiones s USING (token_hash) "
                         "WHERE s.puesto = '%1'")
                         .arg(LoginInfo.ComputerName))
                  .toInt(),
              2);
    EXPECT_EQ(LoginInfo.DbUserName, test::server().appUser);
    EXPECT_TRUE(LoginInfo.CompanyId == 22 || LoginInfo.CompanyId == 23) << LoginInfo.CompanyId;
    EXPECT_EQ(LoginInfo.CompanyName,
              scalar(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = %1").arg(LoginInfo.CompanyId)).toString());
    EXPECT_EQ(GetUserSetting("zat", "LAST_USR"), QStringLiteral("admin"));

    // The next start offers the last user and waits in the password box.
    CloseConnections();
    onSignIn([&](frmPass& w) {
        EXPECT_EQ(w.txtName->text(), QStringLiteral("admin"));
        EXPECT_EQ(w.focusWidget(), w.txtPass);
        EXPECT_FALSE(w.chkChangePass->isChecked());
        esc(w.txtPass);
    });
    const StartResult again = Main();
    EXPECT_FALSE(again.running);
    EXPECT_EQ(LoginInfo.LoginResult, -1);
    EXPECT_EQ(prompts->texts(), QStringList{"No pudo ingresar al sistema por no validarse su usuario y contraseña"});
}

TEST_F(SignIn, WrongPasswordAndUnknownUserAreRefused)
{
    struct Case {
        const char* name;
        QString user;
        QString password;
        QString message;
        const char* focus;
    };
    const Case cases[] = {
        {"wrong password", "lfernandez", "usuario2025",
         QString::fromUtf8("Usuario: Fernández, Lucía\n\nIngreso de Clave Errónea"), "txtPass"},
        {"unknown user", "nadie", "usuario2024", "Usuario: nadie\n\nUsuario Incorrecto", "txtName"},
        {"master name, wrong password", "maestro", "otra", "Usuario: maestro\n\nUsuario Incorrecto", "txtName"},
        {"deleted user", "admin", "admin2024", "Usuario: admin\n\nUsuario Incorrecto", "txtName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (QLatin1String(c.name) == QLatin1String("deleted user"))
            db->exec("UPDATE pjf SET deleted = 1 WHERE id_pjf = 1");
        prompts->clear();
        onSignIn([&](frmPass& w) {
            signInWith(w, c.user, c.password);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.focusWidget()->objectName(), QLatin1String(c.focus));
            esc(w.txtName);
            EXPECT_TRUE(w.txtPass->text().isEmpty());
        });
        const StartResult r = Main();
        EXPECT_FALSE(r.running);
        ASSERT_EQ(prompts->texts(),
                  (QStringList{c.message, "No pudo ingresar al sistema por no validarse su usuario y contraseña"}));
        EXPECT_EQ(prompts->shown()[0].request.title, QStringLiteral("Ingreso de Usuario al Sistema"));
        EXPECT_EQ(prompts->shown()[0].request.icon, ui::PromptIcon::Warning);
        EXPECT_FALSE(mainShown);
        CloseConnections();
    }
}

// A sign-in that meets a lost connection (the server restarted) says so, not "Usuario
// Incorrecto", and the next try connects again and signs in.
TEST_F(SignIn, ALostConnectionAtTheSignInIsToldAndTheNextTryConnects)
{
    QStringList told;
    onSignIn([&](frmPass& w) {
        QSqlQuery(test::adminConnection())
            .exec(QStringLiteral(
                      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' AND usename = '%2'")
                      .arg(db->name(), test::server().appUser));
        signInWith(w, "admin", "admin2024");
        EXPECT_TRUE(w.isVisible());
        told = prompts->texts();
        prompts->clear();
        signInWith(w, "admin", "admin2024");
    });
    const StartResult r = Main();
    EXPECT_EQ(told, QStringList{QStringLiteral("Usuario: admin\n\n") + belvar::connectionLostText()});
    EXPECT_TRUE(r.running) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(LoginInfo.IdPjf, 1);
    CloseConnections();
}

// After five wrong passwords the server refuses every attempt at the name, the right password
// too, for a doubling wait; the window tells it and stays open. A free moment later the right
// password signs in. With every check slot taken the window says the server is busy.
TEST_F(SignIn, RepeatedFailuresMakeTheWindowTellTheWait)
{
    const QString wrong = QString::fromUtf8("Usuario: Fernández, Lucía\n\nIngreso de Clave Errónea");
    const QString wait = QStringLiteral("Usuario: lfernandez\n\nDemasiados intentos fallidos con este usuario. "
                                        "Espere %1 antes de volver a intentarlo.");
    QStringList told;
    onSignIn([&](frmPass& w) {
        for (int i = 1; i <= 5; ++i)
            signInWith(w, "lfernandez", QStringLiteral("mala%1").arg(i));
        signInWith(w, "lfernandez", "usuario2024");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.focusWidget(), w.txtPass);
        // The wait of the sixth failure doubles.
        db->exec("UPDATE zat_sesion.intentos SET ultimo = ultimo - interval '1 second' WHERE usuario = 'LFERNANDEZ'");
        signInWith(w, "lfernandez", "mala6");
        signInWith(w, "lfernandez", "usuario2024");
        db->exec("UPDATE zat_sesion.intentos SET ultimo = ultimo - interval '2 seconds' WHERE usuario = 'LFERNANDEZ'");
        // Every slot held by checks of others: busy, and nothing is counted.
        db->exec("UPDATE zat_sesion.ajustes_ingreso SET espera_ranura = '0.1 s'");
        QSqlDatabase holder = db->direct();
        holder.transaction();
        QSqlQuery hold(holder);
        EXPECT_TRUE(zat::test::execOk(hold, "SELECT * FROM zat_sesion.ranuras FOR UPDATE"));
        signInWith(w, "lfernandez", "usuario2024");
        holder.rollback();
        told = prompts->texts();
        prompts->clear();
        signInWith(w, "lfernandez", "usuario2024");
    });
    const StartResult r = Main();
    EXPECT_TRUE(r.running);
    EXPECT_EQ(LoginInfo.IdPjf, 2);
    EXPECT_EQ(told,
              (QStringList{wrong, wrong, wrong, wrong, wrong, wait.arg("1 segundo"), wrong, wait.arg("2 segundos"),
                           QString::fromUtf8("Usuario: lfernandez\n\nEl servidor está ocupado verificando otras "
                                             "contraseñas. Intente nuevamente en unos segundos.")}));
    for (const auto& shown : prompts->shown())
        EXPECT_EQ(shown.request.title, "Ingreso de Usuario al Sistema");
    // The right password reset the counter; the six failures left six audit rows.
    EXPECT_EQ(scalar("SELECT count(*) FROM zat_sesion.intentos WHERE usuario = 'LFERNANDEZ'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE a_pjf = 2 AND subject = 'Ingreso fallido' "
                     "AND body LIKE 'Contraseña errónea en el ingreso al sistema desde el puesto %'")
                  .toInt(),
              6);
}

TEST_F(SignIn, PasswordKeysWithoutAUserNameOnlyWarn)
{
    onSignIn([&](frmPass& w) {
        type(w.txtPass, "x");
        EXPECT_EQ(w.txtPass->text(), QStringLiteral("x"));
        enter(w.txtPass);
        esc(w.txtPass); // Esc too only warns while the name is blank
        EXPECT_TRUE(w.isVisible());
        w.chkChangePass->click();
        EXPECT_FALSE(w.chkChangePass->isChecked());
        EXPECT_FALSE(w.chkChangePass->isEnabled());
        signInWith(w, "admin", "admin2024");
    });
    const StartResult r = Main();
    EXPECT_TRUE(r.running);
    const QString warning = "Por Favor Ingrese Nombre de Usuario";
    EXPECT_EQ(prompts->texts(), (QStringList{warning, warning, warning, warning}));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("ZAT Versión ") + programVersion());
}

TEST_F(SignIn, MasterAccountSignsInWithThePasswordTheServerHolds)
{
    // The application file's master password (Secreta1) is checked there and by the server,
    // against what its administrator set: the demo's is another, no server password is none.
    for (const char* server : {"Maestro2026", ""}) {
        SCOPED_TRACE(server);
        db->exec(QStringLiteral("SELECT zat_setup.fijar_clave_maestro(%1)")
                     .arg(*server ? "'" + EncodePassword(server) + "'" : QStringLiteral("NULL")));
        prompts->clear();
        onSignIn([&](frmPass& w) {
            signInWith(w, "maestro", "Secreta1");
            esc(w.txtName);
        });
        EXPECT_FALSE(Main().running);
        EXPECT_EQ(prompts->texts().value(0), QStringLiteral("Usuario: maestro\n\nUsuario Incorrecto"));
        EXPECT_EQ(scalar("SELECT count(*) FROM zat_sesion.sesiones WHERE maestro").toInt(), 0);
        CloseConnections();
    }
    db->exec(QStringLiteral("SELECT zat_setup.fijar_clave_maestro('%1')").arg(EncodePassword("Secreta1")));
    prompts->clear();
    // Without the server's identification by name the master account still gets in.
    db->exec("DROP FUNCTION pkg_security.ingreso_usuario");
    onSignIn([&](frmPass& w) { signInWith(w, "maestro", " Secreta1 "); });
    const StartResult r = Main();
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_TRUE(r.running);
    EXPECT_EQ(LoginInfo.IdPjf, 9999);
    EXPECT_EQ(LoginInfo.LoginResult, ek_TRUE);
    EXPECT_TRUE(LoginInfo.StoredPassword.startsWith("$argon2id$"));
    EXPECT_TRUE(PasswordMatches("Secreta1", LoginInfo.StoredPassword));
    CloseConnections();

    // An application file without a master password has no master account.
    test::writeFile(folder.path("cfg/zat.cxn"),
                    test::cxnLines({"APP_USR_NAME=Lab", "MASTER_USERNAME=maestro", "MASTER_PASSWORD="}));
    onSignIn([&](frmPass& w) {
        signInWith(w, "maestro", "");
        esc(w.txtName);
    });
    EXPECT_FALSE(Main().running);
    EXPECT_EQ(prompts->texts().value(0), QStringLiteral("Usuario: maestro\n\nUsuario Incorrecto"));
}

TEST_F(SignIn, BlankStoredPasswordChoosesOneAndWritesTheAuditRow)
{
    onSignIn([&](frmPass& w) {
        onChange([&](frmConfirmPass& c) {
            EXPECT_EQ(c.windowTitle(), QString::fromUtf8("Ingreso de Nueva Contraseña"));
            QStringList labels;
            for (const QLabel* l : c.findChildren<QLabel*>())
                labels << l->text();
            EXPECT_EQ(labels, QStringList({"Usuario", "Password Anterior", "Password Nueva",
                                           QString::fromUtf8("Confirmación")}));
            EXPECT_EQ(c.txtName->text(), QStringLiteral("jperez"));
            EXPECT_FALSE(c.txtPass->isEnabled());
            EXPECT_EQ(c.focusWidget(), c.txtPassNew);
            type(c.txtPassNew, "Nueva1");
            enter(c.txtPassNew);
            EXPECT_EQ(c.focusWidget(), c.txtConf);
            type(c.txtConf, "Nueva1");
            prompts->queueAnswer(ui::PromptAnswer::Yes);
            enter(c.txtConf);
            EXPECT_EQ(c.result(), int(QDialog::Accepted));
        });
        signInWith(w, "jperez", "cualquiera");
        EXPECT_EQ(changeWindows, 1);
        EXPECT_TRUE(w.isVisible()); // signs in with the new password
        EXPECT_TRUE(w.txtPass->text().isEmpty());
        EXPECT_EQ(w.focusWidget(), w.txtPass);
        type(w.txtPass, "Nueva1");
        enter(w.txtPass);
    });
    const StartResult r = Main();
    EXPECT_TRUE(r.running);
    ASSERT_EQ(prompts->texts(), QStringList{"Confirma el ingreso de nueva password ?"});
    EXPECT_EQ(prompts->last()->defaultAnswer, ui::PromptAnswer::No);
    EXPECT_EQ(prompts->last()->title, QString::fromUtf8("Ingreso de Nueva Contraseña"));
    EXPECT_EQ(LoginInfo.IdPjf, 3);
    const QString stored = storedPassword(3);
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_TRUE(PasswordMatches("Nueva1", stored));
    EXPECT_EQ(auditRows(3), 1);
    // Neither the password nor its hash is in the trail.
    EXPECT_EQ(
        scalar("SELECT count(*) FROM mensajes WHERE subject || body LIKE '%Nueva1%' OR subject || body LIKE '%argon%'")
            .toInt(),
        0);
}

TEST_F(SignIn, ChangeBoxAppliesEveryRuleOfTheNewPassword)
{
    const QString before = storedPassword(2);
    struct Attempt {
        const char* name;
        QString old, fresh, confirm;
        std::optional<ui::PromptAnswer> answer;
        QString message;
        const char* focus;
    };
    const QString tooShort = QString::fromUtf8("La clave debe tener como mínimo 6 caracteres\n\nY un máximo de 20");
    const Attempt attempts[] = {
        {"wrong old password",
         "usuario2025",
         "abcdef",
         "abcdef",
         {},
         QString::fromUtf8("Ingreso de Clave Errónea"),
         "txtPass"},
        {"confirmation differs",
         "usuario2024",
         "abcdef",
         "abcdeg",
         {},
         QString::fromUtf8("La clave ingresada no concuerda con la confirmación"),
         "txtConf"},
        {"same as the old one",
         "usuario2024",
         "usuario2024",
         "usuario2024",
         {},
         "La nueva clave no puede ser igual a la anterior",
         "txtPassNew"},
        {"five characters", "usuario2024", "abcde", "abcde", {}, tooShort, "txtPassNew"},
        {"six characters, not confirmed", "usuario2024", "abc'de\"f", "abcdef", ui::PromptAnswer::No,
         "Confirma el ingreso de nueva password ?", "txtPassNew"},
    };
    onSignIn([&](frmPass& w) {
        onChange([&](frmConfirmPass& c) {
            EXPECT_TRUE(c.txtPass->isEnabled());
            EXPECT_TRUE(c.txtPass->text().isEmpty());
            EXPECT_EQ(c.focusWidget(), c.txtPass);
            for (const Attempt& a : attempts) {
                SCOPED_TRACE(a.name);
                prompts->clear();
                for (QLineEdit* box : {c.txtPass, c.txtPassNew, c.txtConf})
                    box->clear();
                type(c.txtPass, a.old);
                enter(c.txtPass);
                type(c.txtPassNew, a.fresh);
                enter(c.txtPassNew);
                type(c.txtConf, a.confirm);
                if (a.answer)
                    prompts->queueAnswer(*a.answer);
                enter(c.txtConf);
                ASSERT_EQ(prompts->texts(), QStringList{a.message});
                EXPECT_EQ(prompts->last()->title, QString::fromUtf8("Ingreso de Nueva Contraseña"));
                EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Warning);
                EXPECT_EQ(c.focusWidget()->objectName(), QLatin1String(a.focus));
                EXPECT_TRUE(c.isVisible());
            }
            // Quotes never reach the boxes; Esc does not leave the window.
            EXPECT_EQ(c.txtPassNew->text(), QStringLiteral("abcdef"));
            esc(c.txtConf);
            QTest::keyClick(&c, Qt::Key_Escape);
            EXPECT_TRUE(c.isVisible());
            // The last attempt stands as typed; now it is confirmed.
            prompts->clear();
            prompts->queueAnswer(ui::PromptAnswer::Yes);
            enter(c.txtConf);
            EXPECT_EQ(c.result(), int(QDialog::Accepted));
        });
        w.txtName->setText("lfernandez");
        type(w.txtPass, "usuario2024");
        QTest::keyClick(w.chkChangePass, Qt::Key_Space);
        EXPECT_EQ(changeWindows, 1);
        EXPECT_FALSE(w.chkChangePass->isChecked());
        EXPECT_FALSE(w.chkChangePass->isEnabled());
        w.txtPass->clear();
        type(w.txtPass, "abcdef");
        enter(w.txtPass);
    });
    const StartResult r = Main();
    EXPECT_TRUE(r.running);
    EXPECT_EQ(LoginInfo.IdPjf, 2);
    EXPECT_NE(storedPassword(2), before);
    EXPECT_TRUE(PasswordMatches("abcdef", storedPassword(2)));
    EXPECT_EQ(auditRows(2), 1);
}

TEST_F(SignIn, ChangeBoxWithAWrongPasswordOpensNothing)
{
    onSignIn([&](frmPass& w) {
        w.txtName->setText("lfernandez");
        type(w.txtPass, "incorrecta");
        QTest::keyClick(w.chkChangePass, Qt::Key_Space);
        EXPECT_EQ(changeWindows, 0);
        EXPECT_EQ(w.focusWidget(), w.txtPass);
        esc(w.txtPass);
    });
    EXPECT_FALSE(Main().running);
    EXPECT_EQ(prompts->texts().value(0), QString::fromUtf8("Usuario: Fernández, Lucía\n\nIngreso de Clave Errónea"));
    EXPECT_EQ(auditRows(2), 0);
}

TEST_F(SignIn, FailedSaveKeepsTheOldPasswordAndLeavesNoAuditRow)
{
    // The user is removed while the window is open: the server refuses the save.
    EXPECT_EQ(failedChangeMessage("UPDATE pjf SET deleted = 1 WHERE id_pjf = 3"),
              QStringLiteral("No existe el PJF 3 (SQLSTATE P0002), Funcion:DB_UpdatePass"));
}

TEST_F(SignIn, RefusedCommitKeepsTheOldPasswordAndTellsTheServersReason)
{
    // The write goes through; the server refuses the transaction only when it commits.
    const QString told = failedChangeMessage(
        "CREATE FUNCTION refuse_at_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'cambio rechazado al confirmar'; END $$;"
        "CREATE CONSTRAINT TRIGGER refuse_at_commit AFTER UPDATE ON pjf DEFERRABLE INITIALLY DEFERRED "
        "FOR EACH ROW WHEN (OLD.clave IS DISTINCT FROM NEW.clave) EXECUTE FUNCTION refuse_at_commit()");
    EXPECT_TRUE(told.startsWith(" Error P0001(") && told.contains("cambio rechazado al confirmar")
                && told.endsWith("), Funcion:DB_UpdatePass"))
        << told.toStdString();
}

TEST_F(SignIn, TheWindowKeepsItsOwnTextsWithoutALanguageFile)
{
    // The program folder has neither a language entry nor a language file for the window.
    onSignIn([&](frmPass& w) {
        QStringList labels;
        for (const QLabel* l : w.findChildren<QLabel*>())
            labels << l->text();
        EXPECT_TRUE(labels.contains("Usuario"));
        EXPECT_TRUE(labels.contains("Password"));
        EXPECT_EQ(w.lblPerfil->text(), "Perfil");
        EXPECT_EQ(w.chkChangePass->text(), QStringLiteral("&Cambio de contraseña..."));
        signInWith(w, "lfernandez", "usuario2025");
        signInWith(w, "nadie", "usuario2024");
        signInWith(w, "lfernandez", "usuario2024");
    });
    const StartResult r = Main();
    EXPECT_TRUE(r.running);
    EXPECT_EQ(LoginInfo.IdPjf, 2);
    ASSERT_EQ(prompts->texts(), QStringList({QString::fromUtf8("Usuario: Fernández, Lucía\n\nIngreso de Clave Errónea"),
                                             "Usuario: nadie\n\nUsuario Incorrecto"}));
    for (const auto& shown : prompts->shown())
        EXPECT_EQ(shown.request.title, "Ingreso de Usuario al Sistema");
}

TEST_F(SignIn, WithoutAMainWindowTheProgramEndsAfterSigningIn)
{
    setMainWindowHandOff({});
    onSignIn([&](frmPass& w) { signInWith(w, "admin", "admin2024"); });
    const StartResult r = Main();
    EXPECT_FALSE(r.running);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(LoginInfo.LoginResult, ek_TRUE);
    EXPECT_EQ(prompts->texts(), QStringList());
}

// The server calls of the module, on the program's shared connection.
class SecurityCalls : public SignIn {
protected:
    void SetUp() override
    {
        SignIn::SetUp();
        // Nobody is signed in yet, as at start-up: a connection bound to one user takes no
        // other's sign-in.
        belvar::setSessionToken({});
        SharedConnection().setTimeOut(10);
        ASSERT_TRUE(SharedConnection().OpenConnection(db->connectionString()));
    }
};

TEST_F(SecurityCalls, IngresoUsuarioAnswersTheStoredValues)
{
    QString stored, name, error;
    qint32 id = -1, profile = -1;
    // Before a sign-in the server tells nobody which user names exist.
    EXPECT_FALSE(DB_IngresoUsuario("lfernandez", stored, id, name, profile, error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("no está identificada"))) << error.toStdString();
    EXPECT_TRUE(name.isEmpty());
    SignInAnswer signedIn;
    ASSERT_TRUE(DB_SignIn("admin", "admin2024", signedIn, error)) << error.toStdString();
    ASSERT_EQ(signedIn.result, SignInResult::SignedIn);
    belvar::setSessionToken(signedIn.token);
    for (const char* driver : {"PostgreSQL Unicode", "PostgreSQL"}) {
        SCOPED_TRACE(driver);
        ASSERT_TRUE(SharedConnection().OpenConnection(db->connectionString(driver)));
        ASSERT_TRUE(DB_IngresoUsuario("  LFERNANDEZ ", stored, id, name, profile, error)) << error.toStdString();
        EXPECT_EQ(id, 2);
        EXPECT_EQ(name, QString::fromUtf8("Fernández, Lucía"));
        EXPECT_EQ(profile, 2);
        // The stored password stays on the server: a mark that matches nothing.
        EXPECT_EQ(stored, QStringLiteral("*"));
        EXPECT_FALSE(PasswordMatches("usuario2024", stored));
    }
    db->exec("UPDATE pjf SET clave = NULL WHERE id_pjf = 2");
    ASSERT_TRUE(DB_IngresoUsuario("lfernandez", stored, id, name, profile, error));
    EXPECT_EQ(stored, QString());

    EXPECT_FALSE(DB_IngresoUsuario("nadie", stored, id, name, profile, error));
    EXPECT_EQ(error, QStringLiteral("Usuario inexistente: nadie (SQLSTATE P0002), Funcion:"));
    SharedConnection().CloseConnection();
    EXPECT_FALSE(DB_IngresoUsuario("admin", stored, id, name, profile, error));
    EXPECT_TRUE(error.startsWith("Error: ") && error.endsWith(", Funcion: ")) << error.toStdString();
}

// The server checks the password, on both driver paths; only a right one opens a session.
TEST_F(SecurityCalls, SignInIsCheckedByTheServer)
{
    db->exec("UPDATE pjf SET clave = '' WHERE id_pjf = 3");
    struct Case {
        const char* user;
        const char* password;
        SignInResult result;
        qint32 id;
    };
    const Case cases[] = {
        {" LFERNANDEZ ", "usuario2024", SignInResult::SignedIn, 2},
        {"lfernandez", "usuario2025", SignInResult::WrongPassword, 2},
        {"lfernandez", "", SignInResult::WrongPassword, 2},
        {"jperez", "cualquiera", SignInResult::MustChoosePassword, 3},
        {"nadie", "usuario2024", SignInResult::UnknownUser, 0},
    };
    for (const char* driver : {"PostgreSQL Unicode", "PostgreSQL"}) {
        ASSERT_TRUE(SharedConnection().OpenConnection(db->connectionString(driver)));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(driver) + " " + c.user + " " + c.password);
            db->exec("DELETE FROM zat_sesion.sesiones WHERE puesto IS DISTINCT FROM 'pruebas'");
            SignInAnswer a;
            QString error;
            ASSERT_TRUE(DB_SignIn(c.user, c.password, a, error)) << error.toStdString();
            EXPECT_EQ(a.result, c.result);
            EXPECT_EQ(a.idPjf, c.id);
            const bool in = c.result == SignInResult::SignedIn;
            EXPECT_EQ(a.token.isEmpty(), !in);
            EXPECT_EQ(
                scalar("SELECT count(*) FROM zat_sesion.sesiones WHERE puesto IS DISTINCT FROM 'pruebas'").toInt(),
                in ? 1 : 0);
            QSqlQuery who(SharedConnection().database());
            ASSERT_TRUE(zat::test::execRow(who, "SELECT zat_sesion.usuario()"));
            EXPECT_EQ(who.value(0).toInt(), in ? c.id : 0);

            SignInAnswer check;
            ASSERT_TRUE(DB_CheckPassword(c.user, c.password, check, error)) << error.toStdString();
            EXPECT_EQ(check.result,
                      c.result == SignInResult::MustChoosePassword ? SignInResult::WrongPassword : c.result);
        }
        // The master account proves its password to the server (the demo's, set by the
        // administrator) and gets PJF 9999, which holds no function; a wrong one gets nothing.
        QString token, error;
        EXPECT_FALSE(DB_SignInMaster("Maestro2025", token, error));
        ASSERT_TRUE(DB_SignInMaster("Maestro2026", token, error)) << error.toStdString();
        QSqlQuery who(SharedConnection().database());
        ASSERT_TRUE(zat::test::execRow(who, "SELECT zat_sesion.usuario(), zat_sesion.tiene_funcion(64)"));
        EXPECT_EQ(who.value(0).toInt(), 9999);
        EXPECT_FALSE(who.value(1).toBool());
        SharedConnection().CloseConnection();
    }
    // A server failure is an error, not an answer.
    SignInAnswer a;
    QString error;
    EXPECT_FALSE(DB_SignIn("admin", "admin2024", a, error));
    EXPECT_FALSE(error.isEmpty());
}

// A connection that opens or reopens after the sign-in is bound with the token; after
// sign-out none is.
TEST_F(SecurityCalls, EveryConnectionIsBoundUntilSignOut)
{
    SignInAnswer a;
    QString error;
    ASSERT_TRUE(DB_SignIn("admin", "admin2024", a, error)) << error.toStdString();
    ASSERT_EQ(a.result, SignInResult::SignedIn);
    ConnectionString() = db->connectionString();
    ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), db->connectionString(), 10));
    BindConnections(a.token);
    auto boundTo = [](const QSqlDatabase& c) {
        QSqlQuery q(c);
        return q.exec("SELECT coalesce(zat_sesion.usuario(), 0)") && q.next() ? q.value(0).toInt() : -1;
    };
    EXPECT_EQ(boundTo(MainConnection()), 1);
    EXPECT_EQ(boundTo(SharedConnection().database()), 1);
    ASSERT_TRUE(belvar::reopenDatabase(QStringLiteral("MainConnection")));
    EXPECT_EQ(boundTo(MainConnection()), 1);
    // A token that is not the server's binds nothing.
    belvar::setSessionToken(QStringLiteral("0123456789abcdef"));
    EXPECT_FALSE(belvar::bindSession(MainConnection()));
    EXPECT_EQ(boundTo(MainConnection()), 0);
    BindConnections(a.token);
    // Signing in again on the same connection (a change of password at the sign-in) leaves
    // no session behind that nothing is bound to.
    const auto own = [this] {
        return scalar("SELECT count(*) FROM zat_sesion.sesiones WHERE puesto IS DISTINCT FROM 'pruebas'").toInt();
    };
    EXPECT_EQ(own(), 1);
    SignInAnswer again;
    ASSERT_TRUE(DB_SignIn("admin", "admin2024", again, error)) << error.toStdString();
    EXPECT_EQ(own(), 2); // the main connection still holds the first
    BindConnections(again.token);
    EXPECT_EQ(own(), 1);
    EXPECT_EQ(boundTo(MainConnection()), 1);
    a = again;
    EndSession();
    EXPECT_EQ(scalar("SELECT count(*) FROM zat_sesion.sesiones WHERE puesto IS DISTINCT FROM 'pruebas'").toInt(), 0);
    EXPECT_EQ(boundTo(MainConnection()), 0);
    EXPECT_TRUE(belvar::sessionToken().isEmpty());
}

// A read sent with the binding never costs the binding, nor the binding the read: a failing
// read leaves the connection bound, a refused token leaves the read answered.
TEST_F(SecurityCalls, AReadSentWithTheBindingStandsApartFromIt)
{
    SignInAnswer a;
    QString error;
    ASSERT_TRUE(DB_SignIn("admin", "admin2024", a, error)) << error.toStdString();
    ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), db->connectionString(), 10));
    const struct {
        const char* read;
        bool token; // the server's own token, or one it does not know
        bool readOk;
        int boundTo;
    } cases[] = {
        {"select host_name from v$instance", true, true, 1},
        {"select 1 / 0", true, false, 1},
        {"select host_name from v$instance", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.read) + (c.token ? "" : ", unknown token"));
        ASSERT_TRUE(belvar::reopenDatabase(QStringLiteral("MainConnection")));
        belvar::setSessionToken(c.token ? a.token : QStringLiteral("0123456789abcdef0123456789abcdef"));
        QSqlQuery read;
        EXPECT_EQ(belvar::bindSession(MainConnection(), QString::fromLatin1(c.read), read), c.boundTo == 1);
        EXPECT_EQ(read.isActive() && read.next(), c.readOk) << read.lastError().text().toStdString();
        QSqlQuery q(MainConnection());
        ASSERT_TRUE(zat::test::execRow(q, "SELECT coalesce(zat_sesion.usuario(), 0)"));
        EXPECT_EQ(q.value(0).toInt(), c.boundTo);
    }
    belvar::setSessionToken({});
}

// A token left unpresented past its validity binds no new connection; a connection bound
// before keeps its user, and presenting the token again renews it.
TEST_F(SecurityCalls, AnExpiredTokenBindsNoNewConnection)
{
    SignInAnswer a;
    QString error;
    ASSERT_TRUE(DB_SignIn("lfernandez", "usuario2024", a, error)) << error.toStdString();
    belvar::setSessionToken(a.token);
    ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), db->connectionString(), 10));
    db->exec("UPDATE zat_sesion.sesiones SET expira = now() - interval '1 minute' WHERE id_pjf = 2");
    QSqlQuery q(SharedConnection().database());
    ASSERT_TRUE(zat::test::execRow(q, "SELECT zat_sesion.usuario()"));
    EXPECT_EQ(q.value(0).toInt(), 2);
    // The reopened connection presents the token and is refused.
    ASSERT_TRUE(belvar::reopenDatabase(QStringLiteral("MainConnection")));
    EXPECT_FALSE(belvar::bindSession(MainConnection()));
    db->exec("UPDATE zat_sesion.sesiones SET expira = now() + interval '1 hour' WHERE id_pjf = 2");
    EXPECT_TRUE(belvar::bindSession(MainConnection()));
    EXPECT_TRUE(
        scalar("SELECT expira > now() + interval '13 hours' FROM zat_sesion.sesiones WHERE id_pjf = 2").toBool());
    belvar::setSessionToken({});
}

TEST_F(SecurityCalls, UpdatesAnswerTheirErrorTexts)
{
    db->signIn(1); // the administrator's
    QString error;
    EXPECT_TRUE(DB_UpdateUsrName(3, " jjperez ", error)) << error.toStdString();
    EXPECT_EQ(scalar("SELECT usuario FROM pjf WHERE id_pjf = 3").toString(), QStringLiteral("jjperez"));
    EXPECT_FALSE(DB_UpdateUsrName(3, "admin", error));
    EXPECT_TRUE(error.contains("(SQLSTATE 23505), Funcion:DB_UpdateUsrName")) << error.toStdString();
    EXPECT_FALSE(DB_UpdatePass(123456, EncodePassword("abcdef"), error));
    EXPECT_EQ(error, QStringLiteral("No existe el PJF 123456 (SQLSTATE P0002), Funcion:DB_UpdatePass"));
    SharedConnection().CloseConnection();
    EXPECT_FALSE(DB_UpdatePass(1, "x", error));
    EXPECT_TRUE(error.startsWith("Error: ") && error.endsWith(", Funcion:DB_UpdatePass")) << error.toStdString();
}

TEST(PasswordHash, IsSaltedVerifiedAndKeepsTheBlankRule)
{
    const QString a = EncodePassword("Ñandú2024"), b = EncodePassword("Ñandú2024");
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith("$argon2id$"));
    EXPECT_FALSE(a.contains("Ñandú"));
    EXPECT_TRUE(PasswordMatches("Ñandú2024", a));
    EXPECT_TRUE(PasswordMatches("Ñandú2024", " " + b + " "));
    EXPECT_FALSE(PasswordMatches("ñandú2024", a));
    EXPECT_FALSE(PasswordMatches("", a));
    EXPECT_EQ(EncodePassword(""), QString());
    EXPECT_FALSE(PasswordMatches("", ""));
    EXPECT_FALSE(PasswordMatches("x", "texto que no es un hash"));
    EXPECT_TRUE(SecureEquals("maestro", "maestro"));
    EXPECT_FALSE(SecureEquals("maestro", "maestr0"));
    EXPECT_FALSE(SecureEquals("maestro", "maestro "));
}

namespace {

// A session watching what the database's other sessions run in pg_stat_activity, until it is
// stopped. The client's role may no longer read it; the server's superuser, who sees every
// session's statement, watches instead.
class ActivitySampler {
public:
    explicit ActivitySampler(const QString& database) : m_thread([this, database] { watch(database); }) { }
    ~ActivitySampler() { stop(); }
    QSet<QString> stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_seen;
    }

private:
    void watch(const QString& database)
    {
        const QString name = QStringLiteral("sampler_%1").arg(quintptr(this));
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", name);
            c.setHostName(test::server().socketDir);
            c.setPort(test::server().port);
            c.setDatabaseName(database);
            c.setUserName(QStringLiteral("postgres"));
            c.setPassword(test::server().adminPassword);
            if (c.open()) {
                QSqlQuery q(c);
                while (!m_stop) {
                    if (q.exec("SELECT query FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                               "pg_backend_pid()"))
                        while (q.next())
                            m_seen.insert(q.value(0).toString());
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
            } else {
                m_seen.insert(QStringLiteral("sampler: ") + c.lastError().text());
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::atomic<bool> m_stop{false};
    QSet<QString> m_seen;
    std::thread m_thread;
};

class SecretsInTransit : public SignIn, public ::testing::WithParamInterface<const char*> { };

QString fresh(const char* lead)
{
    return QLatin1String(lead) + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

} // namespace

// Passwords, their stored strings and the session token travel as protocol parameters on both
// paths: through the real windows (a sign-in with a change of password, the sign-in with the new
// one binding every connection, the authorising window, the master account's sign-in at the
// next start) under a statement log of everything,
// neither the log nor a session watching pg_stat_activity reads any of them.
TEST_P(SecretsInTransit, NoSecretReachesTheStatementLogOrAnotherSession)
{
    const bool odbc = QLatin1String(GetParam()) != QLatin1String("PostgreSQL");
    const QString oldPassword = fresh("Ant"), newPassword = fresh("Nue"), adminPassword = fresh("Adm");
    db->exec(
        QStringLiteral("UPDATE pjf SET clave = '%1' WHERE id_pjf = 2; UPDATE pjf SET clave = '%2' WHERE id_pjf = 1")
            .arg(EncodePassword(oldPassword), EncodePassword(adminPassword)));
    QSqlQuery(test::adminConnection())
        .exec(QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(db->name()));
    if (odbc)
        folder.writeProgramIni(test::conectionSection(test::server().appUser, test::server().appPassword,
                                                      db->serverSpec(), "Driver1=PostgreSQL Unicode\n"));
    QFile log(test::server().folder + QStringLiteral("/log/pg.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    log.seek(log.size());

    ActivitySampler sampler(db->name());
    onSignIn([&](frmPass& w) {
        onChange([&](frmConfirmPass& c) {
            type(c.txtPass, oldPassword);
            enter(c.txtPass);
            type(c.txtPassNew, newPassword);
            enter(c.txtPassNew);
            type(c.txtConf, newPassword);
            prompts->queueAnswer(ui::PromptAnswer::Yes);
            enter(c.txtConf);
            EXPECT_EQ(c.result(), int(QDialog::Accepted));
        });
        w.txtName->setText("lfernandez");
        type(w.txtPass, oldPassword);
        QTest::keyClick(w.chkChangePass, Qt::Key_Space);
        EXPECT_EQ(changeWindows, 1);
        w.txtPass->clear();
        type(w.txtPass, newPassword);
        enter(w.txtPass);
    });
    const StartResult r = Main();
    ASSERT_TRUE(r.running) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(LoginInfo.IdPjf, 2);
    EXPECT_EQ(SharedConnection().database().driverName(), odbc ? "QODBC" : "QPSQL");
    EXPECT_EQ(MainConnection().driverName(), odbc ? "QODBC" : "QPSQL");
    const QString token = belvar::sessionToken();
    const QString stored = storedPassword(2);
    EXPECT_TRUE(PasswordMatches(newPassword, stored));
    // The large-object connection opens later, and presents the token too.
    QSqlQuery ole(OleConnection());
    ASSERT_TRUE(zat::test::execRow(ole, "SELECT zat_sesion.usuario()"));
    EXPECT_EQ(ole.value(0).toInt(), 2);
    {
        FrmValidacionPermiso d;
        d.show();
        type(d.txtName, "admin");
        enter(d.txtName);
        type(d.txtPass, adminPassword);
        enter(d.txtPass);
        EXPECT_TRUE(d.PuedoHacerEsto()) << prompts->texts().join('|').toStdString();
    }
    // The next start: the master account of the application file, which the server checks too.
    const QString masterPassword = fresh("Mae");
    db->exec(QStringLiteral("SELECT zat_setup.fijar_clave_maestro('%1')").arg(EncodePassword(masterPassword)));
    test::writeFile(folder.path("cfg/zat.cxn"), test::cxnLines({"APP_USR_NAME=Lab", "MASTER_USERNAME=maestro",
                                                                "MASTER_PASSWORD=" + masterPassword}));
    CloseConnections();
    onSignIn([&](frmPass& w) { signInWith(w, "maestro", masterPassword); });
    ASSERT_TRUE(Main().running) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(LoginInfo.IdPjf, 9999);
    const QString masterToken = belvar::sessionToken();
    const QSet<QString> seen = sampler.stop();
    QSqlQuery(test::adminConnection()).exec(QStringLiteral("ALTER DATABASE %1 RESET log_statement").arg(db->name()));
    const QString logged = QString::fromUtf8(log.readAll());

    // What was looked for was there to see: the calls, the other session's statements.
    for (const char* call : {"zat_sesion.ingresar(", "grabar_password(", "zat_sesion.verificar_clave(",
                             "zat_sesion.vincular(", "zat_sesion.ingresar_maestro("})
        EXPECT_TRUE(logged.contains(QLatin1String(call), Qt::CaseInsensitive)) << call;
    EXPECT_GT(seen.size(), 3);
    EXPECT_FALSE(token.isEmpty());
    struct Secret {
        const char* what;
        QString text;
    };
    for (const Secret& secret :
         {Secret{"old password", oldPassword}, Secret{"new password", newPassword},
          Secret{"its Argon2id string", stored}, Secret{"its salt", stored.section('$', 4, 4)},
          Secret{"the token", token}, Secret{"the authoriser's password", adminPassword},
          Secret{"the master password", masterPassword}, Secret{"the master's token", masterToken}}) {
        SCOPED_TRACE(secret.what);
        ASSERT_GE(secret.text.size(), 10);
        EXPECT_FALSE(logged.contains(secret.text));
        for (const QString& query : seen)
            EXPECT_FALSE(query.contains(secret.text)) << query.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SecretsInTransit, ::testing::Values("PostgreSQL", "PostgreSQL Unicode"),
                         [](const ::testing::TestParamInfo<const char*>& path) {
                             return std::string(QLatin1String(path.param) == QLatin1String("PostgreSQL") ? "Native"
                                                                                                         : "Odbc");
                         });

// A right password with the change box ticked binds the sign-in's connection while the change
// window is open; left without a change, the window's session ends, so that another user can
// sign in on the same connection (a connection bound to one user takes no other's sign-in).
TEST_F(SignIn, AnotherUserSignsInAfterAChangeOfPasswordWasLeft)
{
    onSignIn([&](frmPass& w) {
        onModal<frmConfirmPass>([](frmConfirmPass& c) { c.reject(); });
        w.txtName->setText("lfernandez");
        type(w.txtPass, "usuario2024");
        QTest::keyClick(w.chkChangePass, Qt::Key_Space);
        EXPECT_EQ(scalar("SELECT count(*) FROM zat_sesion.sesiones WHERE id_pjf = 2").toInt(), 0);
        signInWith(w, "admin", "admin2024");
    });
    const StartResult r = Main();
    ASSERT_TRUE(r.running) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(LoginInfo.IdPjf, 1);
    QSqlQuery who(SharedConnection().database());
    ASSERT_TRUE(zat::test::execRow(who, "SELECT zat_sesion.usuario()"));
    EXPECT_EQ(who.value(0).toInt(), 1);
}

TEST(SignInRefusal, TellsTheWaitInMinutesAndSeconds)
{
    const QString lead = QStringLiteral("Demasiados intentos fallidos con este usuario. Espere ");
    const std::pair<int, const char*> waits[] = {{0, "1 segundo"},
                                                 {1, "1 segundo"},
                                                 {59, "59 segundos"},
                                                 {60, "1 minuto"},
                                                 {61, "1 minuto y 1 segundo"},
                                                 {128, "2 minutos y 8 segundos"},
                                                 {900, "15 minutos"}};
    for (const auto& [seconds, text] : waits) {
        SignInAnswer a;
        a.result = SignInResult::MustWait;
        a.waitSeconds = seconds;
        EXPECT_EQ(NotCheckedReason(a), lead + text + QStringLiteral(" antes de volver a intentarlo."));
    }
    for (const SignInResult checked : {SignInResult::UnknownUser, SignInResult::SignedIn,
                                       SignInResult::MustChoosePassword, SignInResult::WrongPassword}) {
        SignInAnswer a;
        a.result = checked;
        EXPECT_FALSE(NotCheckedReason(a).has_value());
    }
}
