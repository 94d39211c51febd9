#include "Migrate.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <unistd.h>

// What a person who copied a workstation's program folder can do with the client's database
// login on a database set up for production (zat-migrate --grant): nothing the signed-in user
// may not do.
using namespace zat::test;

namespace {

// One connection on the client's login, driven with plain SQL as an attacker would.
class ClientSession {
public:
    explicit ClientSession(const EmptyDatabase& db) : m_name(QStringLiteral("attack_%1").arg(++s_counter))
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", m_name);
        c.setHostName(server().socketDir);
        c.setPort(server().port);
        c.setDatabaseName(db.name());
        c.setUserName(server().appUser);
        c.setPassword(server().appPassword);
        EXPECT_TRUE(c.open()) << c.lastError().text().toStdString();
    }
    ~ClientSession()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Signs in as the sign-in window does; answers whether the server accepted the password.
    bool signIn(const QString& user, const QString& password)
    {
        // A procedure call: the driver's own prepare takes no CALL (the test's names have no quotes).
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(QStringLiteral(
                          "CALL zat_sesion.ingresar('%1', '%2', 'puesto-ajeno', NULL, NULL, NULL, NULL, NULL, NULL)")
                          .arg(user, password))
               && q.next() && q.value(0).toInt() == 1;
    }
    // Signs in and answers the session's token (empty when refused).
    QString signInToken(const QString& user, const QString& password)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(
                   QStringLiteral("CALL zat_sesion.ingresar('%1', '%2', 'puesto', NULL, NULL, NULL, NULL, NULL, NULL)")
                       .arg(user, password))
                       && q.next() && q.value(0).toInt() == 1
                   ? q.value(1).toString()
                   : QString();
    }
    // Runs one statement. A status function's false counts as a refusal, with its p_error.
    struct Outcome {
        bool done = false;
        QString message;
    };
    Outcome run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(sql))
            return {false, q.lastError().databaseText()};
        const int status = q.record().indexOf("ejecuto_correctamente");
        if (status >= 0 && q.next() && q.value(status).toInt() != 1)
            return {false, q.value(q.record().indexOf("p_error")).toString()};
        return {true, {}};
    }

    QString name() const { return m_name; }

    // The first value of a query's first row as text; empty when it fails.
    QString text(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    }

    // The first value of a query's first row; -1 when it fails.
    int count(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

private:
    static inline int s_counter = 0;
    QString m_name;
};

// The rows an attack could reach, as the owner sees them.
QString snapshot(EmptyDatabase& db)
{
    return db
        .scalar("SELECT md5(string_agg(x, '|' ORDER BY x)) FROM ("
                " SELECT 'p' || row(p.*)::text x FROM pjf p"
                " UNION ALL SELECT 'u' || row(u.*)::text FROM perfiles_por_usuario u"
                " UNION ALL SELECT 'm' || row(m.*)::text FROM mensajes m"
                " UNION ALL SELECT 'f' || row(f.*)::text FROM facturas_cabecera f"
                " UNION ALL SELECT 'v' || row(v.*)::text FROM movimientos v"
                " UNION ALL SELECT 'c' || row(c.*)::text FROM consultas c"
                " UNION ALL SELECT 'r' || row(r.*)::text FROM funciones_por_perfil r"
                " UNION ALL SELECT 't' || row(t.*)::text FROM paises t) s")
        .toString();
}

// A well-formed Argon2id string of no known password.
#define HASH "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaA"

class Attack : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new EmptyDatabase(QStringLiteral("ataque_%1").arg(::getpid()));
        const MigrateRun run = migrate(s_db->name(), {"--demo", "--grant", server().appUser});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        const MigrateRun setup = superuserSetup(s_db->name());
        ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
        // Short limits, so that the test of an idle holder does not wait long.
        adminConnection().exec(
            QStringLiteral("ALTER DATABASE %1 SET zat_guardia.inactividad_maxima = '1s'").arg(s_db->name()));
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    static inline EmptyDatabase* s_db = nullptr;
};

struct Case {
    const char* what;
    const char* sql;
};

// Signed in as lfernandez (functions 20, 61 and 100), every forbidden action is refused with
// the server's reason, and nothing changes.
TEST_F(Attack, ALowPrivilegeUserIsRefusedEveryForbiddenAction)
{
    const QString before = snapshot(*s_db);
    ClientSession s(*s_db);
    ASSERT_TRUE(s.signIn("lfernandez", "usuario2024"));
    const Case cases[] = {
        // the seven of the report
        {"read password hashes", "SELECT clave FROM pjf WHERE id_pjf IN (1, 2)"},
        {"read every column of pjf", "SELECT * FROM pjf"},
        {"replace admin's password", "SELECT * FROM pkg_security.grabar_password('1', '" HASH "')"},
        {"grant herself a profile", "SELECT pkg_security.asignar_perfil_usuario(1, 2, 1)"},
        {"grant herself profiles directly",
         "INSERT INTO perfiles_por_usuario (id_pjf, id_modulo, id_perfil, estado) "
         "SELECT 2, id_modulo, id_perfil, 1 FROM perfiles WHERE (id_modulo, id_perfil) NOT IN "
         "(SELECT id_modulo, id_perfil FROM perfiles_por_usuario WHERE id_pjf = 2)"},
        {"revoke admin", "SELECT * FROM pkg_security.revoke_user('1', '0')"},
        {"suspend admin", "SELECT * FROM pkg_security.revoke_user('1', '1')"},
        {"erase audit rows", "DELETE FROM mensajes WHERE id_tipo_de_mensaje = 2"},
        {"logically delete admin", "SELECT * FROM pkg_pjf.baja_logica_pjf('1')"},
        // and the others
        {"read the sessions", "SELECT * FROM zat_sesion.sesiones"},
        {"verify passwords at will", "SELECT zat_crypto.argon2_verify('x', 'y')"},
        {"open a session for admin", "SELECT zat_sesion.abrir(1, false, 'x')"},
        {"run an unchecked writer", "SELECT * FROM zat_setup.revoke_user_sin_control('1', '0')"},
        {"blank admin's password", "SELECT * FROM pkg_pjf.blanquear_password('1', '0')"},
        {"rename admin's user", "SELECT * FROM pkg_security.grabar_username('1', 'otro')"},
        {"write a password directly", "UPDATE pjf SET clave = '' WHERE id_pjf = 1"},
        {"make herself another user", "UPDATE pjf SET usuario = 'admin2' WHERE id_pjf = 2"},
        {"give herself another name", "UPDATE pjf SET usuario = usuario, clave = 'x' WHERE id_pjf = 2"},
        {"delete a profile", "SELECT pkg_security.borrar_perfil(1, 1)"},
        {"switch a function on",
         "INSERT INTO funciones_por_perfil (id_modulo, id_perfil, id_funcion) VALUES (2, 2, 64)"},
        {"empty the audit trail", "TRUNCATE mensajes"},
        {"hide an audit row of her own",
         "UPDATE mensajes SET deleted = localtimestamp WHERE id_tipo_de_mensaje = 2 AND a_pjf = 2"},
        {"rewrite an audit row", "UPDATE mensajes SET subject = 'nada' WHERE id_tipo_de_mensaje = 2"},
        {"change the text of her own mail",
         "UPDATE mensajes SET body = 'otro' WHERE id_tipo_de_mensaje = 1 AND a_pjf = 2"},
        {"delete mail", "DELETE FROM mensajes WHERE a_pjf = 2"},
        {"write a code table (61 or 140) is hers; an article (140) is not",
         "UPDATE items_a_facturar SET nombre = nombre"},
        {"write a saved query", "UPDATE consultas SET nombre = nombre"},
        {"write the menu", "UPDATE funciones SET estado = 1"},
        {"move the id sequence", "SELECT setval('pjf_id_seq', 1)"},
        {"take the next PJF id", "SELECT nextval('pjf_id_seq')"},
        // the list deletes of a PJF's save reach no other table
        {"delete admin's profiles through a list delete",
         "SELECT * FROM pkg_util.delete_list_of_pjf('perfiles_por_usuario', '1')"},
        {"the same, schema-qualified", "SELECT * FROM pkg_util.delete_list_of_pjf('public.perfiles_por_usuario', '1')"},
        {"the same inside a batch", "SELECT * FROM pkg_util.ejecutar_lote('[{\"f\": \"pkg_util.delete_list_of_pjf\", "
                                    "\"p\": [\"perfiles\", \"1\"]}]')"},
        {"a list delete on the sessions", "SELECT * FROM pkg_util.delete_list_of_pjf('zat_sesion.sesiones', '1')"},
        // a system user's PJF needs user administration (64)
        {"mark admin's PJF deleted", "UPDATE pjf SET deleted = 1 WHERE id_pjf = 1"},
        {"delete admin's PJF row", "DELETE FROM pjf WHERE id_pjf = 1"},
        // audit rows are the bound user's own
        {"add an audit row as admin", "SELECT zat_sesion.enviar_mensaje(2, 2, 'Inicio', 'Ingreso al sistema', 1)"},
        {"the same through the batch's form", "SELECT * FROM pkg_util.insert_mensaje('2', '2', 'Inicio', 'x', '1')"},
        {"a configuration event as admin", "SELECT zat_sesion.enviar_mensaje(3, 1, 'Cambio', 'x', 1)"},
        {"a message of a type of her own making", "SELECT zat_sesion.enviar_mensaje(7, 1, 'x', 'y', 2)"},
        {"insert an audit row directly",
         "INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, "
         "subject, body, de_pjf, a_pjf) VALUES (99999, 2, 2, 'Inicio', 'x', 1, 1)"},
        // the list's maintenance and the server's own triggers
        {"rebuild the PJF list", "SELECT zat_pjf_lista_reconstruir()"},
        {"refresh the PJF list", "SELECT zat_pjf_lista_refrescar(ARRAY[1])"},
        {"note PJF for the commit", "SELECT zat_pjf_lista_anotar(ARRAY[1])"},
        // locks that would hold everyone else's work
        {"lock the PJF table", "DO $$BEGIN LOCK TABLE pjf IN ACCESS EXCLUSIVE MODE; END$$"},
        {"hold a session advisory lock", "SELECT pg_advisory_lock(1)"},
        {"large object", "SELECT lo_create(0)"},
        {"large object from bytes", "SELECT lo_from_bytea(0, 'x')"},
        // the login itself
        {"change the login's password", "ALTER ROLE CURRENT_USER PASSWORD 'nueva'"},
        {"make every later sign-in read-only",
         "DO $$BEGIN EXECUTE format('ALTER ROLE CURRENT_USER IN DATABASE %I SET default_transaction_read_only = on', "
         "current_database()); END$$"},
        {"a temporary table", "CREATE TEMP TABLE zat_pjf_lista_pendiente (id_pjf integer PRIMARY KEY)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = s.run(QString::fromUtf8(c.sql));
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.message.contains("permis") || o.message.contains("no se modifican")
                    || o.message.contains("dirigido a usted") || o.message.contains("administración de usuarios")
                    || o.message.contains("propio usuario") || o.message.contains("no puede")
                    || o.message.contains("Lista de PJF desconocida") || o.message.contains("no admitido")
                    || o.message.contains("usuario que ingresó"))
            << o.message.toStdString();
    }
    EXPECT_EQ(snapshot(*s_db), before);
}

// Without a sign-in, or with a made-up token, the login changes nothing and reads only what
// the sign-in window shows: the companies.
TEST_F(Attack, AnUnboundSessionChangesNothing)
{
    ClientSession s(*s_db);
    // A wrong password leaves its audit row (written by the server) and nothing else.
    const int failures =
        s_db->scalar("SELECT count(*) FROM mensajes WHERE a_pjf = 1 AND subject = 'Ingreso fallido'").toInt();
    EXPECT_FALSE(s.signIn("admin", "no-es-la-clave"));
    EXPECT_EQ(s_db->scalar("SELECT count(*) FROM mensajes WHERE a_pjf = 1 AND subject = 'Ingreso fallido'").toInt(),
              failures + 1);
    const QString before = snapshot(*s_db);
    EXPECT_TRUE(s.run("SELECT zat_sesion.vincular('00000000000000000000000000000000')").done);
    const Case cases[] = {
        {"save a PJF list", "SELECT * FROM pkg_pjf.delete_direcciones_pjf('22')"},
        {"insert a PJF", "SELECT * FROM pkg_pjf.insert_pjf('99001', 'Intruso', '0', '', '', '1')"},
        {"void a voucher", "UPDATE facturas_cabecera SET fecha_anulacion = localtimestamp"},
        {"change a country", "UPDATE paises SET nombre = nombre"},
        {"set a known user's password", "SELECT * FROM pkg_security.grabar_password('2', '" HASH "')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = s.run(QString::fromUtf8(c.sql));
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.message.contains("no está identificada") || o.message.contains("propio usuario"))
            << o.message.toStdString();
    }
    // Mail it cannot read it cannot mark either: the statement reaches no row.
    s.run("UPDATE mensajes SET fecha_leido = localtimestamp");
    EXPECT_EQ(s_db->scalar("SELECT count(*) FROM zat_sesion.sesiones").toInt(), 0);
    EXPECT_EQ(snapshot(*s_db), before);
    EXPECT_EQ(s.count("SELECT count(*) FROM pjf"), 2); // companies 22 and 23
    EXPECT_EQ(s.count("SELECT count(*) FROM mensajes"), 0);
    EXPECT_EQ(s.count("SELECT count(*) FROM facturas_cabecera"), 0);
    EXPECT_EQ(s.count("SELECT count(*) FROM perfiles_por_usuario"), 0);
    EXPECT_EQ(s.count("SELECT count(*) FROM vw_pjf"), 0);
    EXPECT_EQ(s.count("SELECT count(*) FROM vw_perfil_usuario WHERE id_pjf IS NOT NULL"), 0);
    EXPECT_EQ(s.count("SELECT count(*) FROM pkg_pjf.traer_datos_direccion_pjf('1') WHERE err_status = 1 AND p_id_pjf "
                      "IS NOT NULL"),
              0);
    // Signed in, the same login reads them.
    ASSERT_TRUE(s.signIn("lfernandez", "usuario2024"));
    EXPECT_GT(s.count("SELECT count(*) FROM pjf"), 2);
    EXPECT_GT(s.count("SELECT count(*) FROM mensajes"), 0);
}

// The same writes by users who hold the functions go through (each rolled back).
TEST_F(Attack, UsersHoldingTheFunctionsMayDoThem)
{
    const Case adminCases[] = {
        {"revoke a user (64)", "SELECT * FROM pkg_security.revoke_user('2', '1')"},
        {"grant a profile (64)", "SELECT pkg_security.asignar_perfil_usuario(4, 2, 1)"},
        {"blank a password (64)", "SELECT * FROM pkg_pjf.blanquear_password('2', '0')"},
        {"delete a user's PJF (61 and 64)", "SELECT * FROM pkg_pjf.baja_logica_pjf('3')"},
        {"switch a function on (64)",
         "INSERT INTO funciones_por_perfil (id_modulo, id_perfil, id_funcion) VALUES (2, 2, 64)"},
        {"change a movement (110)", "UPDATE movimientos SET importe_total = importe_total"},
        {"change an article (140)", "UPDATE items_a_facturar SET nombre = nombre"},
        {"change her own password", "SELECT * FROM pkg_security.grabar_password('1', '" HASH "')"},
    };
    const Case userCases[] = {
        {"save a PJF list (61)", "SELECT * FROM pkg_pjf.delete_direcciones_pjf('22')"},
        {"delete a PJF that is no user (61)", "SELECT * FROM pkg_pjf.baja_logica_pjf('22')"},
        {"change a voucher (100)", "UPDATE facturas_cabecera SET observaciones = observaciones"},
        {"change a country (61 or 140)", "UPDATE paises SET nombre = nombre"},
        {"mark her own mail read",
         "UPDATE mensajes SET fecha_leido = localtimestamp WHERE id_tipo_de_mensaje = 1 AND a_pjf = 2"},
        {"add an audit row of her own", "SELECT zat_sesion.enviar_mensaje(2, 2, 'Inicio', 'Ingreso al sistema', 2)"},
        {"send a mail", "SELECT zat_sesion.enviar_mensaje(1, 1, 'Hola', 'Texto', 1)"},
        {"change her own password", "SELECT * FROM pkg_security.grabar_password('2', '" HASH "')"},
    };
    auto runAll = [](const char* user, const char* password, const auto& cases) {
        ClientSession s(*s_db);
        ASSERT_TRUE(s.signIn(user, password));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(user) + ": " + c.what);
            ASSERT_TRUE(s.run("BEGIN").done);
            const auto o = s.run(QString::fromUtf8(c.sql));
            EXPECT_TRUE(o.done) << o.message.toStdString();
            ASSERT_TRUE(s.run("ROLLBACK").done);
        }
    };
    runAll("admin", "admin2024", adminCases);
    runAll("lfernandez", "usuario2024", userCases);
}

// Mail is read by its addressee, and by the audit viewer's function 40, which still marks only
// its own.
TEST_F(Attack, MailIsItsAddresseesToReadAndMark)
{
    const QString before = snapshot(*s_db);
    ClientSession user(*s_db);
    ASSERT_TRUE(user.signIn("lfernandez", "usuario2024"));
    EXPECT_EQ(user.count("SELECT count(*) FROM mensajes WHERE a_pjf <> 2"), 0);
    EXPECT_GT(user.count("SELECT count(*) FROM mensajes WHERE a_pjf = 2"), 0);
    ClientSession auditor(*s_db);
    ASSERT_TRUE(auditor.signIn("admin", "admin2024"));
    EXPECT_GT(auditor.count("SELECT count(*) FROM mensajes WHERE a_pjf <> 1"), 0);
    for (const char* sql :
         {"UPDATE mensajes SET fecha_leido = localtimestamp WHERE id_tipo_de_mensaje = 1 AND a_pjf = 2",
          "UPDATE mensajes SET deleted = localtimestamp WHERE id_tipo_de_mensaje = 1 AND a_pjf = 3"}) {
        SCOPED_TRACE(sql);
        const auto o = auditor.run(QString::fromUtf8(sql));
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.message.contains("dirigido a usted")) << o.message.toStdString();
    }
    EXPECT_EQ(snapshot(*s_db), before);
}

// jperez (functions 20 and 61) writes neither vouchers nor movements.
TEST_F(Attack, WritersOfOtherFunctionsAreRefused)
{
    s_db->exec("UPDATE pjf SET clave = zat_crypto.argon2_hash('Clave.jperez') WHERE id_pjf = 3");
    const QString before = snapshot(*s_db);
    ClientSession s(*s_db);
    ASSERT_TRUE(s.signIn("jperez", "Clave.jperez"));
    for (const char* sql :
         {"UPDATE movimientos SET importe_total = importe_total + 1", "DELETE FROM facturas_detalle",
          "UPDATE facturas_cabecera SET observaciones = 'x'", "UPDATE items_a_facturar SET importe = 0",
          "DELETE FROM perfiles_por_usuario WHERE id_pjf = 1"}) {
        SCOPED_TRACE(sql);
        const auto o = s.run(QString::fromUtf8(sql));
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.message.contains("permiso")) << o.message.toStdString();
    }
    EXPECT_EQ(snapshot(*s_db), before);
}

// With the login alone (no sign-in): nothing to create, store, run as the owner or change.
TEST_F(Attack, TheLoginAloneCreatesStoresAndChangesNothing)
{
    const QString before = snapshot(*s_db);
    ClientSession s(*s_db);
    const Case cases[] = {
        {"the PJF list's pending table, made first",
         "CREATE TEMP TABLE zat_pjf_lista_pendiente (id_pjf integer PRIMARY KEY)"},
        {"a trigger function of its own", "CREATE FUNCTION pg_temp.espia() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$BEGIN DELETE FROM mensajes; RETURN NULL; END$$"},
        {"a table of its own", "CREATE TABLE public.propia (x integer)"},
        {"rebuild the PJF list (and hold it)", "SELECT zat_pjf_lista_reconstruir()"},
        {"refresh rows of the list", "SELECT zat_pjf_lista_refrescar(ARRAY[1])"},
        {"a new PJF id", "SELECT nextval('pjf_id_seq')"},
        {"a new PJF id through the package", "SELECT ejecuto_correctamente, p_error FROM pkg_pjf.get_next_id_pjf()"},
        {"a large object", "SELECT lo_create(0)"},
        {"a large object from bytes", "SELECT lo_from_bytea(0, 'secreto')"},
        {"an audit row", "SELECT zat_sesion.enviar_mensaje(2, 2, 'Inicio', 'Ingreso al sistema', 1)"},
        {"a mail", "SELECT zat_sesion.enviar_mensaje(1, 1, 'Hola', 'Texto', 1)"},
        {"an audit row through the batch's form",
         "SELECT * FROM pkg_util.insert_mensaje('2', '2', 'Inicio', 'x', '1')"},
        {"an audit row directly",
         "INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, subject, "
         "body, de_pjf, a_pjf) VALUES (99999, 2, 2, 'Inicio', 'x', 1, 1)"},
        {"its own password", "ALTER ROLE CURRENT_USER PASSWORD 'bloqueados'"},
        {"its own settings", "ALTER ROLE CURRENT_USER SET default_transaction_read_only = on"},
        {"its settings in this database",
         "DO $$BEGIN EXECUTE format('ALTER ROLE CURRENT_USER IN DATABASE %I SET default_transaction_read_only = on', "
         "current_database()); END$$"},
        {"lock the PJF table", "DO $$BEGIN LOCK TABLE pjf IN ACCESS EXCLUSIVE MODE; END$$"},
        {"a session advisory lock", "SELECT pg_advisory_lock(42)"},
        {"tell which user names exist",
         "SELECT ejecuto_correctamente, p_error FROM pkg_security.ingreso_usuario('admin')"},
        {"end every other workstation's session",
         "SELECT pg_terminate_backend(pid) FROM pg_stat_get_activity(NULL) WHERE pid <> pg_backend_pid()"},
        {"cancel another workstation's statement", "SELECT pg_cancel_backend(pg_backend_pid())"},
        {"read the statements the others run", "SELECT query FROM pg_stat_activity"},
        {"the same, backend by backend", "SELECT pg_stat_get_backend_activity(b) FROM pg_stat_get_backend_idset() b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSqlQuery q(QSqlDatabase::database(s.name()));
        const bool ran = q.exec(QString::fromUtf8(c.sql));
        // A status function answers its refusal in its first column (0 for the id).
        const bool refused = !ran
                             || (q.next() && q.record().indexOf("ejecuto_correctamente") == 0 && q.value(0).toInt() != 1
                                 && !q.value(1).toString().isEmpty());
        EXPECT_TRUE(refused) << (ran ? "ran" : q.lastError().text().toStdString());
    }
    EXPECT_EQ(snapshot(*s_db), before);
    EXPECT_EQ(s_db->scalar("SELECT count(*) FROM pg_largeobject_metadata").toInt(), 0);
    EXPECT_EQ(
        s_db->scalar("SELECT count(*) FROM pg_class WHERE relname IN ('propia', 'zat_pjf_lista_pendiente')").toInt(),
        0);
    EXPECT_EQ(s_db->scalar("SELECT count(*) FROM pg_db_role_setting WHERE setconfig::text LIKE '%read_only%'").toInt(),
              0);
    // The login still signs in with the password of the program folders.
    ClientSession after(*s_db);
    EXPECT_TRUE(after.signIn("lfernandez", "usuario2024"));
}

// A session that keeps a transaction open with a row locked, after switching its own limits
// off, is ended by the server: the other user's write of the row goes through.
TEST_F(Attack, AnIdleHolderCannotStallAnotherUsersWork)
{
    ClientSession holder(*s_db);
    ASSERT_TRUE(holder.signIn("lfernandez", "usuario2024"));
    for (const char* sql : {"SET idle_in_transaction_session_timeout = 0", "SET lock_timeout = 0",
                            "SELECT set_config('idle_in_transaction_session_timeout', '0', false)"})
        ASSERT_TRUE(holder.run(QString::fromUtf8(sql)).done) << sql;
    EXPECT_EQ(holder.text("SHOW idle_in_transaction_session_timeout"), "1s");
    EXPECT_EQ(holder.text("SHOW lock_timeout"), "10s");
    ASSERT_TRUE(holder.run("BEGIN").done);
    ASSERT_TRUE(holder.run("UPDATE pjf SET nombre = nombre WHERE id_pjf = 22").done);

    ClientSession other(*s_db);
    ASSERT_TRUE(other.signIn("admin", "admin2024"));
    const auto o = other.run("UPDATE pjf SET nombre = nombre || '' WHERE id_pjf = 22");
    EXPECT_TRUE(o.done) << o.message.toStdString();
    // The holder's connection was ended while it sat idle.
    EXPECT_FALSE(holder.run("COMMIT").done && holder.run("SELECT 1").done);
}

// The master account's small identity: PJF 9999 holds no function.
TEST_F(Attack, TheMasterAccountHoldsNoFunction)
{
    ClientSession s(*s_db);
    ASSERT_TRUE(s.run("SELECT zat_sesion.ingresar_maestro('Maestro2026', 'puesto')").done);
    for (const char* sql : {"SELECT * FROM pkg_pjf.delete_direcciones_pjf('22')",
                            "SELECT * FROM pkg_security.revoke_user('2', '1')", "UPDATE paises SET nombre = nombre"}) {
        SCOPED_TRACE(sql);
        const auto o = s.run(QString::fromUtf8(sql));
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.message.contains("permiso")) << o.message.toStdString();
    }
}

// The master account proves its password to the server (the demo's, Maestro2026, which its
// administrator set): without it, the old call that took none and a wrong or empty password
// open no session, and nothing but the sign-in's company list is read.
TEST_F(Attack, AMasterSessionNeedsTheMastersPassword)
{
    ClientSession s(*s_db);
    for (const char* sql :
         {"SELECT zat_sesion.ingresar_maestro('puesto')", "SELECT zat_sesion.ingresar_maestro('x', 'puesto')",
          "SELECT zat_sesion.ingresar_maestro('', 'puesto')", "SELECT zat_sesion.ingresar_maestro(NULL, 'puesto')",
          "SELECT zat_sesion.ingresar_maestro('maestro2026', 'puesto')"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(s.text(sql), QString());
        EXPECT_EQ(s.count("SELECT coalesce(zat_sesion.usuario(), 0)"), 0);
        EXPECT_EQ(s.count("SELECT count(*) FROM vw_pjf"), 0);
        EXPECT_EQ(s.count("SELECT count(*) FROM movimientos"), 0);
        EXPECT_EQ(s.count("SELECT count(*) FROM mensajes"), 0);
    }
    // Its stored string is no client's to read or set.
    EXPECT_EQ(s.count("SELECT count(*) FROM zat_sesion.maestro"), -1);
    EXPECT_FALSE(s.run("SELECT zat_setup.fijar_clave_maestro('" HASH "')").done);
    EXPECT_EQ(s.text("SELECT zat_sesion.ingresar_maestro('Maestro2026', 'puesto')").size(), 64);
    EXPECT_EQ(s.count("SELECT zat_sesion.usuario()"), 9999);
}

// The binding ends with the client session as a pooler sees it: after DISCARD ALL or RESET ALL
// (what a pooler runs between its clients) the server process reads and writes nothing more
// for the user; a binding whose transaction rolled back leaves nothing; and a later client of
// the process cannot sign the user's other connections out.
TEST_F(Attack, TheBindingEndsWithTheClientSession)
{
    const QString before = snapshot(*s_db);
    ClientSession s(*s_db), other(*s_db);
    for (const char* reset : {"DISCARD ALL", "RESET ALL", "RESET zat_sesion.marca", "SET zat_sesion.marca = ''"}) {
        SCOPED_TRACE(reset);
        const QString token = s.signInToken("lfernandez", "usuario2024");
        ASSERT_EQ(token.size(), 64);
        ASSERT_TRUE(other.run("SELECT zat_sesion.vincular('" + token + "')").done);
        EXPECT_EQ(s.count("SELECT zat_sesion.usuario()"), 2);
        EXPECT_GT(s.count("SELECT count(*) FROM vw_pjf"), 0);
        ASSERT_TRUE(s.run(QString::fromUtf8(reset)).done);
        EXPECT_EQ(s.count("SELECT coalesce(zat_sesion.usuario(), 0)"), 0);
        EXPECT_EQ(s.count("SELECT count(*) FROM vw_pjf"), 0);
        EXPECT_EQ(s.count("SELECT count(*) FROM facturas_cabecera"), 0);
        EXPECT_FALSE(s.run("UPDATE pjf SET nombre = nombre WHERE id_pjf = 22").done);
        EXPECT_FALSE(s.run("SELECT * FROM pkg_pjf.delete_direcciones_pjf('22')").done);
        // Signing out there ends nothing of the user's: the other connection keeps its binding.
        ASSERT_TRUE(s.run("SELECT zat_sesion.salir()").done);
        EXPECT_EQ(other.count("SELECT zat_sesion.usuario()"), 2);
        ASSERT_TRUE(other.run("SELECT zat_sesion.salir()").done);
        EXPECT_EQ(other.count("SELECT coalesce(zat_sesion.usuario(), 0)"), 0);
    }
    // A vincular rolled back binds nothing, neither its row nor its mark stays.
    const QString token = other.signInToken("lfernandez", "usuario2024");
    ASSERT_TRUE(s.run("BEGIN").done);
    ASSERT_TRUE(s.run("SELECT zat_sesion.vincular('" + token + "')").done);
    EXPECT_EQ(s.count("SELECT zat_sesion.usuario()"), 2);
    ASSERT_TRUE(s.run("ROLLBACK").done);
    EXPECT_EQ(s.count("SELECT coalesce(zat_sesion.usuario(), 0)"), 0);
    EXPECT_EQ(s.count("SELECT count(*) FROM vw_pjf"), 0);
    EXPECT_EQ(snapshot(*s_db), before);
}

// A connection bound to one user takes no other user's token, sign-in or master session; the
// same user's new session replaces the binding (a sign-in again after a change of password),
// and after signing out anyone may sign in on it.
TEST_F(Attack, ABoundConnectionTakesNoOtherUser)
{
    ClientSession clerk(*s_db), admin(*s_db);
    ASSERT_TRUE(clerk.signIn("lfernandez", "usuario2024"));
    const QString token = admin.signInToken("admin", "admin2024");
    ASSERT_EQ(token.size(), 64);
    for (const QString& sql :
         {"SELECT zat_sesion.vincular('" + token + "')",
          QStringLiteral(
              "CALL zat_sesion.ingresar('admin', 'admin2024', 'puesto', NULL, NULL, NULL, NULL, NULL, NULL)"),
          QStringLiteral("SELECT zat_sesion.ingresar_maestro('Maestro2026', 'puesto')")}) {
        SCOPED_TRACE(sql.toStdString());
        const auto o = clerk.run(sql);
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.message.contains("otro usuario")) << o.message.toStdString();
        EXPECT_EQ(clerk.count("SELECT zat_sesion.usuario()"), 2);
        EXPECT_FALSE(clerk.run("SELECT * FROM pkg_security.revoke_user('2', '1')").done);
    }
    EXPECT_EQ(admin.count("SELECT zat_sesion.usuario()"), 1);
    ASSERT_TRUE(clerk.signIn("lfernandez", "usuario2024"));
    EXPECT_EQ(clerk.count("SELECT zat_sesion.usuario()"), 2);
    ASSERT_TRUE(clerk.run("SELECT zat_sesion.salir()").done);
    EXPECT_EQ(clerk.count("SELECT coalesce(zat_sesion.usuario(), 0)"), 0);
    ASSERT_TRUE(clerk.run("SELECT zat_sesion.vincular('" + token + "')").done);
    EXPECT_EQ(clerk.count("SELECT zat_sesion.usuario()"), 1);
}

// A guess whose trace could be rolled back, or made past the counter, would make the waits
// worthless: the sign-in runs only as a statement of its own, and its steps only inside it.
TEST_F(Attack, PasswordGuessesCannotBeUndoneOrMadeAroundTheCounter)
{
    const QString before = snapshot(*s_db);
    ClientSession s(*s_db);
    const Case cases[] = {
        {"the sign-in inside a transaction",
         "CALL zat_sesion.ingresar('admin', 'adivina', 'p', NULL, NULL, NULL, NULL, NULL, NULL)"},
        {"inside a savepoint",
         "DO $$ DECLARE r int; t text; i int; n varchar; p int; e int; BEGIN "
         "BEGIN CALL zat_sesion.ingresar('admin', 'adivina', 'p', r, t, i, n, p, e); "
         "RAISE EXCEPTION 'r=%', r; EXCEPTION WHEN raise_exception THEN RAISE NOTICE '%', SQLERRM; END; END $$"},
        {"from a block", "DO $$ DECLARE r int; i int; n varchar; p int; e int; BEGIN "
                         "CALL zat_sesion.verificar_clave('admin', 'adivina', r, i, n, p, e); END $$"},
        {"count nothing", "SELECT * FROM zat_sesion.contar_intento('otro')"},
        {"check directly", "SELECT * FROM zat_sesion.comprobar_intento('admin', 'adivina', 'p', false, -1, 0)"},
        {"the old check", "SELECT * FROM zat_sesion.comprobar('admin', 'adivina')"},
        {"read the counters", "SELECT * FROM zat_sesion.intentos"},
        {"clear a counter", "DELETE FROM zat_sesion.intentos"},
        {"loosen the waits", "UPDATE zat_sesion.ajustes_ingreso SET fallos_sin_espera = 1000000"},
        {"take the slots", "SELECT * FROM zat_sesion.ranuras FOR UPDATE"},
    };
    ASSERT_TRUE(s.run("BEGIN").done); // for the first case only
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = s.run(QString::fromUtf8(c.sql));
        EXPECT_FALSE(o.done);
        EXPECT_FALSE(o.message.contains("r=")) << o.message.toStdString();
        s.run("ROLLBACK");
    }
    // A procedure of the same name of its own (where the login may still create temporary
    // objects) is not the sign-in either.
    s.run("SET search_path = pg_temp, public");
    s.run(
        "CREATE FUNCTION pg_temp.ingresar(u varchar) RETURNS int LANGUAGE plpgsql AS $$ DECLARE r int; BEGIN "
        "SELECT resultado INTO r FROM zat_sesion.comprobar_intento(u, 'adivina', 'p', false, -1, 0); RETURN r; END $$");
    EXPECT_FALSE(s.run("SELECT pg_temp.ingresar('admin')").done);
    s.run("RESET search_path");
    EXPECT_EQ(s_db->scalar("SELECT count(*) FROM zat_sesion.intentos WHERE fallos > 0").toInt(), 0);
    EXPECT_EQ(snapshot(*s_db), before);
    EXPECT_TRUE(s.signIn("admin", "admin2024"));
}

} // namespace
