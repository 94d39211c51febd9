#include "../core/CoreFixtures.h"
#include "Migrate.h"

#include "SignInByKeys.h"
#include "SqlAssert.h"
#include "core/Globals.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "messages/basMensajeria.h"
#include "security/SignIn.h"
#include "security/basSecurity.h"
#include "security/frmPass.h"
#include "shell/MDIForm1.h"
#include "startup/Startup.h"
#include "ui/ExplorerBar.h"
#include "ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <unistd.h>

using namespace zat;
using namespace zat::test;

namespace {

QString uniqueName(const char* prefix)
{
    static int counter = 0;
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix)).arg(::getpid()).arg(++counter);
}

QStringList keys(ui::ExplorerBarSection* s)
{
    QStringList out;
    if (s)
        for (auto* item : s->items())
            out << item->key();
    return out;
}

// The real start-up of the program (sign-in window driven by keys, then the main window)
// on a database made the way a new site makes it.
class NewSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(locale.ok());
        ASSERT_TRUE(db.ok());
        qputenv("ZAT_INSTANCE_LOCK", folder.path("zat.lock").toLocal8Bit());
        const QString resources = qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/resources/";
        QDir().mkpath(folder.path("lang"));
        for (const QString& f : QDir(resources + "lang").entryList({QStringLiteral("*.lng")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(resources + "lang/" + f, folder.path(QStringLiteral("lang/") + f)));
        QFile shipped(resources + "config/ZAT.INI");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        folder.writeZatIni(shipped.readAll());
        const auto& s = server();
        folder.writeProgramIni("[Conection]\nUserName=" + enc(s.appUser) + "\nPassword=" + enc(s.appPassword)
                                   + "\nServer=" + enc(db.serverSpec()) + "\n",
                               "[Lenguaje-0]\n"
                               "MDIForm1=lang\\MDIForm1.lng\n");
        SaveUserSetting("zat", "LAST_USR", "");
        security::installSignIn();
        installMainWindow();
    }
    void TearDown() override
    {
        delete mainWindow();
        CloseConnections();
        releaseInstanceLock();
    }

    // Runs start-up; the sign-in window gets the name and the password as typed keys.
    MDIForm1* signIn(const QString& user, const QString& password)
    {
        queueSignIn(prompts, user, password);
        const StartResult r = Main();
        EXPECT_TRUE(r.running);
        MDIForm1* w = mainWindow();
        if (w)
            w->setEndProgram([](int) {});
        return w;
    }

    ScopedLocale locale{kProgramLocale};
    ProgramFolder folder;
    EmptyDatabase db{uniqueName("site")};
    ui::ScopedScriptedPrompts prompts;
};

} // namespace

// Without the demo data: the first administrator, made by zat-migrate, signs in through the
// sign-in window, the sign-in is audited without any message, the main window lists the
// functions of every module, and the master account's audit rows are listed with a name.
TEST_F(NewSite, FirstAdministratorSignsInAuditsAndSeesTheFunctions)
{
    const MigrateRun run = migrate(db.name(), {"--grant", server().appUser, "--create-admin", "jefe"}, "Clave.2026\n");
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("created the administrator jefe")) << run.output.toStdString();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pjf WHERE usuario IS NOT NULL").toInt(), 1);
    const int id = db.scalar("SELECT id_pjf FROM pjf WHERE usuario = 'jefe'").toInt();
    EXPECT_GT(id, 0);
    EXPECT_NE(id, 9999);
    EXPECT_TRUE(
        security::PasswordMatches("Clave.2026", db.scalar("SELECT clave FROM pjf WHERE usuario = 'jefe'").toString()));

    MDIForm1* w = signIn("jefe", "Clave.2026");
    ASSERT_TRUE(w);
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(LoginInfo.IdPjf, id);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(*) FROM mensajes WHERE id_tipo_de_mensaje = 2 AND subject = 'Inicio' "
                                 "AND body = 'Ingreso al sistema' AND a_pjf = %1")
                      .arg(id))
            .toInt(),
        1);

    struct Module {
        const char* key;
        QStringList functions;
    };
    const Module expected[] = {
        {"_1", {"_20", "_40", "_61", "_64"}},
        {"_2", {"_100", "_110", "_140"}},
        {"_3", {"_0"}}, // the line that says it has none
        {"_4", {"_160", "_170"}},
    };
    ui::ExplorerBarSection* modules = w->vbalModulos()->section("secEBar_Modulos");
    ASSERT_TRUE(modules);
    EXPECT_EQ(keys(modules), (QStringList{"_1", "_2", "_3", "_4"}));
    for (const Module& m : expected) {
        SCOPED_TRACE(m.key);
        ui::ExplorerBarItem* item = modules->item(QLatin1String(m.key));
        ASSERT_TRUE(item);
        EXPECT_NE(item->tag().toString(), QStringLiteral("-1")); // granted
        item->click();
        EXPECT_EQ(keys(w->vbalOpciones()->section("secEBar_Funciones")), m.functions);
    }
    // The module without functions here says so where the user points at it.
    EXPECT_TRUE(modules->item("_3")->toolTip().contains("ZAT no tiene funciones en este módulo"));

    // A master session's own event (written here by the owner: the user signed in is jefe, and
    // an audit row is only ever the bound user's).
    db.exec("INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, fecha_enviado, fecha_leido,"
            " subject, body, de_pjf, a_pjf, deleted) SELECT coalesce(max(id_mensaje), 0) + 1, 2, 2, localtimestamp,"
            " DATE '1900-01-01', 'Seguridad', 'Maestro', 0, 9999, DATE '1900-01-01' FROM mensajes");
    QString error;
    EXPECT_EQ(admin::RDB_SendMail(SharedConnection(), admin::tmAuditoria, 2, "Seguridad", "Maestro", 9999, error), 0)
        << "an audit row of another user than the bound one";
    EXPECT_EQ(db.scalar("SELECT count(*) FROM mensajes m, pjf a WHERE m.a_pjf = a.id_pjf AND a.id_pjf = 9999").toInt(),
              1);
}

// What the tool refuses leaves the database as it was and says why.
TEST(NewSiteAdministrator, RefusedPasswordsAndNamesChangeNothing)
{
    EmptyDatabase db{uniqueName("site")};
    ASSERT_TRUE(db.ok());
    struct Case {
        const char* name;
        QByteArray input;
        QStringList env;
        const char* message;
    };
    const Case cases[] = {
        {"short password", "corta\n", {}, "6 to 20 characters"},
        {"password the sign-in window cannot take", "con'apostrofo\n", {}, "cannot take"},
        {"no password", "", {}, "no password on standard input"},
        {"no zat-cipher", "Clave.2026\n", {"ZAT_CIPHER=/nonexistent/zat-cipher"}, "zat-cipher not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MigrateRun run = migrate(db.name(), {"--create-admin", "jefe"}, c.input, c.env);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.output.contains(QLatin1String(c.message))) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("applied")) << run.output.toStdString();
        EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'pjf'").toInt(), 0);
    }

    ASSERT_EQ(migrate(db.name(), {"--create-admin", "jefe"}, "Clave.2026\n").exitCode, 0);
    // A name already taken, in any case, is refused; the first user keeps its password.
    const QString stored = db.scalar("SELECT clave FROM pjf WHERE usuario = 'jefe'").toString();
    const MigrateRun again = migrate(db.name(), {"--create-admin", "JEFE"}, "Otra.Clave1\n");
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.output.contains("Ya existe el usuario JEFE")) << again.output.toStdString();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pjf WHERE usuario IS NOT NULL").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT clave FROM pjf WHERE usuario = 'jefe'").toString(), stored);
    // The server never takes a password in the clear.
    QSqlQuery q(db.direct());
    EXPECT_FALSE(q.exec("SELECT zat_setup.crear_administrador('otro', 'Clave.2026')"));
    EXPECT_TRUE(q.lastError().text().contains("Argon2id")) << q.lastError().text().toStdString();
    // The demo data goes only into a new database.
    const MigrateRun demo = migrate(db.name(), {"--demo"});
    EXPECT_EQ(demo.exitCode, 2);
    EXPECT_TRUE(demo.output.contains("only into a new database")) << demo.output.toStdString();
}

// The master account's password is the administrator's to set (and change): zat-migrate
// reads it like the administrator's, the server keeps its Argon2id string where no client
// reads it, and a new site has none, so no master session opens until it is set.
TEST(NewSiteAdministrator, SetsTheMasterAccountsPassword)
{
    EmptyDatabase db{uniqueName("maestro")};
    ASSERT_TRUE(db.ok());
    ASSERT_EQ(migrate(db.name(), {"--grant", server().appUser}).exitCode, 0);
    belvar::setSessionToken({});
    auto master = [&](const QString& password) {
        EXPECT_TRUE(belvar::openDatabase("maestro_client",
                                         QStringLiteral("UID=%1;PWD=%2;DRIVER={PostgreSQL};SERVER=%3;")
                                             .arg(server().appUser, server().appPassword, db.serverSpec()),
                                         10));
        QSqlDatabase c = QSqlDatabase::database("maestro_client");
        QSqlQuery q(c);
        q.prepare("SELECT zat_sesion.ingresar_maestro(?, 'puesto') IS NOT NULL, coalesce(zat_sesion.usuario(), 0)");
        q.addBindValue(password);
        const bool in = q.exec() && q.next() && q.value(0).toBool();
        QSqlQuery who(c);
        EXPECT_TRUE(zat::test::execRow(who, "SELECT coalesce(zat_sesion.usuario(), 0)"));
        EXPECT_EQ(who.value(0).toInt(), in ? 9999 : 0);
        q = QSqlQuery();
        who = QSqlQuery();
        c.close();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase("maestro_client");
        return in;
    };
    EXPECT_FALSE(master("Llave.2026"));
    EXPECT_FALSE(master(""));

    const MigrateRun refused = migrate(db.name(), {"--master-password"}, "corta\n");
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.output.contains("6 to 20 characters")) << refused.output.toStdString();
    const MigrateRun both = migrate(db.name(), {"--master-password", "--create-admin", "jefe"}, "Llave.2026\n");
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM zat_sesion.maestro").toInt(), 0);

    // Under a log of every statement: the stored string is not in it.
    QSqlQuery(adminConnection()).exec(QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(db.name()));
    QFile log(server().folder + QStringLiteral("/log/pg.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(log.size());
    const MigrateRun set = migrate(db.name(), {"--master-password"}, "Llave.2026\n");
    ASSERT_EQ(set.exitCode, 0) << set.output.toStdString();
    EXPECT_TRUE(set.output.contains("set the master account's password")) << set.output.toStdString();
    const QString stored = db.scalar("SELECT clave FROM zat_sesion.maestro").toString();
    EXPECT_TRUE(security::PasswordMatches("Llave.2026", stored));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains("fijar_clave_maestro"));
    EXPECT_FALSE(logged.contains(stored.section('$', 4)));
    EXPECT_TRUE(master("Llave.2026"));
    EXPECT_FALSE(master("Llave.2027"));
    // Set again, the old one no longer opens anything.
    ASSERT_EQ(migrate(db.name(), {"--master-password"}, "Otra.Llave9\n").exitCode, 0);
    EXPECT_FALSE(master("Llave.2026"));
    EXPECT_TRUE(master("Otra.Llave9"));
    // The server never takes it in the clear, nor from the client.
    QSqlQuery q(db.direct());
    EXPECT_FALSE(q.exec("SELECT zat_setup.fijar_clave_maestro('Otra.Llave9')"));
    EXPECT_TRUE(q.lastError().text().contains("Argon2id")) << q.lastError().text().toStdString();
}

// A database made before the catalogue was a migration, holding a site's own rows: the
// upgrade adds what is missing, keeps the site's names and never widens a profile.
TEST(ExistingDatabase, UpgradeKeepsTheSitesRowsAndGrants)
{
    EmptyDatabase db{uniqueName("old")};
    ASSERT_TRUE(db.ok());
    QTemporaryDir older;
    ASSERT_TRUE(QDir().mkpath(older.filePath("migrations")));
    ASSERT_TRUE(QFile::copy(ZAT_SERVER_DIR "/zat-migrate", older.filePath("zat-migrate")));
    for (const QFileInfo& f : QDir(ZAT_SERVER_DIR "/migrations").entryInfoList({"*.sql"})) {
        if (f.fileName().left(4).toInt() <= 8) {
            ASSERT_TRUE(QFile::copy(f.filePath(), older.filePath("migrations/" + f.fileName())));
        }
    }
    const MigrateRun first = migrate(db.name(), {}, {}, {}, older.filePath("zat-migrate"));
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    db.exec("INSERT INTO tipos_de_mensajes VALUES (1, 'Mail'), (2, 'Auditoría del sitio'), (3, 'Configuración')");
    db.exec("INSERT INTO modulos (id_modulo, nombre) VALUES (1, 'Administración del sitio')");
    db.exec("INSERT INTO perfiles (id_modulo, id_perfil, nombre) VALUES (1, 1, 'Correo solamente')");
    db.exec("INSERT INTO funciones (id_funcion, nombre, formulario, contenedor) VALUES (20, 'Mi correo', 'mdiform1', "
            "'vbalOpciones')");
    db.exec("INSERT INTO funciones_por_perfil VALUES (1, 1, 20)");
    db.exec("INSERT INTO tipo_relacion VALUES (1, 'Personal', 'propio')");
    db.exec("INSERT INTO pjf (id_pjf, nombre, usuario, clave) VALUES (7, 'Usuario Viejo', 'viejo', '')");
    db.exec("INSERT INTO perfiles_por_usuario (id_pjf, id_modulo, id_perfil) VALUES (7, 1, 1)");

    const MigrateRun up = migrate(db.name(), {"--grant", server().appUser});
    ASSERT_EQ(up.exitCode, 0) << up.output.toStdString();
    EXPECT_TRUE(up.output.contains("applied 0009_catalogo.sql")) << up.output.toStdString();
    EXPECT_EQ(db.scalar("SELECT nombre FROM tipos_de_mensajes WHERE id_tipo_de_mensaje = 2").toString(),
              "Auditoría del sitio");
    EXPECT_EQ(db.scalar("SELECT nombre FROM modulos WHERE id_modulo = 1").toString(), "Administración del sitio");
    EXPECT_EQ(db.scalar("SELECT nombre FROM funciones WHERE id_funcion = 20").toString(), "Mi correo");
    EXPECT_EQ(db.scalar("SELECT nombre FROM tipo_relacion WHERE id_tipo_relacion = 1").toString(), "Personal");
    EXPECT_EQ(
        db.scalar("SELECT string_agg(id_funcion::text, ',') FROM funciones_por_perfil WHERE id_modulo = 1").toString(),
        "20");
    EXPECT_EQ(db.scalar("SELECT string_agg(id_modulo::text, ',' ORDER BY id_modulo) FROM modulos").toString(),
              "1,2,3,4");
    EXPECT_EQ(
        db.scalar("SELECT count(*) FROM funciones WHERE id_funcion IN (20, 40, 61, 64, 100, 110, 130, 140, 160, 170)")
            .toInt(),
        10);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM perfiles_por_usuario WHERE id_pjf = 7").toInt(), 1);
    // The site's user still audits, with the site's own message types.
    belvar::ClsConnection c;
    ASSERT_TRUE(c.OpenConnection(QStringLiteral("UID=%1;PWD=%2;DRIVER={PostgreSQL};SERVER=%3;")
                                     .arg(server().appUser, server().appPassword, db.serverSpec())))
        << c.error().toStdString();
    // Signed in, once the administrator has given the user a password.
    db.exec(QStringLiteral("UPDATE pjf SET clave = '%1' WHERE id_pjf = 7").arg(security::EncodePassword("Viejo.2026")));
    QSqlQuery signIn(c.session());
    ASSERT_TRUE(
        signIn.exec("CALL zat_sesion.ingresar('viejo', 'Viejo.2026', 'puesto', NULL, NULL, NULL, NULL, NULL, NULL)")
        && signIn.next())
        << signIn.lastError().text().toStdString();
    ASSERT_EQ(signIn.value(0).toInt(), 1);
    QString error;
    EXPECT_EQ(admin::RDB_SendMail(c, admin::tmAuditoria, 2, "Inicio", "Ingreso al sistema", 7, error), 1)
        << error.toStdString();
    c.CloseConnection();

    // An administrator added afterwards holds every profile, the site's own too.
    ASSERT_EQ(migrate(db.name(), {"--create-admin", "jefe"}, "Clave.2026\n").exitCode, 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM perfiles_por_usuario pu JOIN pjf p ON p.id_pjf = pu.id_pjf "
                        "WHERE p.usuario = 'jefe'")
                  .toInt(),
              db.scalar("SELECT count(*) FROM perfiles").toInt());
}

// The demo database: each module the administrator holds lists functions, or says it has
// none; the fixed rows come once, from the migrations.
TEST(DemoDatabase, EveryModuleListsFunctionsOrSaysItHasNone)
{
    auto db = TestDatabase::create();
    ASSERT_TRUE(db);
    QSqlQuery q(db->direct());
    // The main window lists a function when its window and container are the main window's.
    ASSERT_TRUE(
        zat::test::execOk(q, "SELECT v.id_modulo, max(v.comentario), count(v.id_funcion) FILTER (WHERE "
                             "lower(trim(v.formulario)) = 'mdiform1' AND lower(trim(v.contenedor)) = 'vbalopciones') "
                             "FROM vw_perfil_usuario v WHERE v.id_pjf = 1 GROUP BY 1 ORDER BY 1"));
    int modules = 0;
    while (q.next()) {
        ++modules;
        SCOPED_TRACE(q.value(0).toInt());
        EXPECT_TRUE(q.value(2).toInt() > 0 || q.value(1).toString().contains("no tiene funciones"))
            << q.value(1).toString().toStdString();
    }
    EXPECT_EQ(modules, 4);
    QSqlQuery c(db->direct());
    ASSERT_TRUE(zat::test::execRow(
        c, "SELECT (SELECT count(*) FROM tipos_de_mensajes), (SELECT count(*) FROM pjf WHERE id_pjf = 9999), "
           "(SELECT nombre FROM perfiles WHERE id_modulo = 3 AND id_perfil = 1)"));
    EXPECT_EQ(c.value(0).toInt(), 3);
    EXPECT_EQ(c.value(1).toInt(), 1);
    EXPECT_EQ(c.value(2).toString(), "Jefe de Laboratorio");
}
