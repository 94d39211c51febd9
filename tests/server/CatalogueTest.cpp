#include "Migrate.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <unistd.h>

// The client's login proved from the catalogue, not from the attacks someone thought of: its
// whole set of rights equals the declared list server/client-rights.txt, and every function
// that runs with its owner's rights is written so that the caller cannot steer it.
using namespace zat::test;

namespace {

// Every right the role holds, one per line: the database, schemas, tables, columns,
// sequences, functions (of pg_catalog those whose rights were ever changed), large objects,
// the role's attributes, memberships and settings.
const char* const kRightsSql = R"SQL(
WITH r AS (SELECT CAST(? AS name) AS role),
app_ns AS (SELECT oid, nspname FROM pg_namespace
            WHERE nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast') AND nspname NOT LIKE 'pg\_temp\_%' AND nspname NOT LIKE 'pg\_toast\_temp\_%'),
lines AS (
  SELECT 'database ' || p AS line FROM r, unnest(ARRAY['CONNECT','TEMPORARY','CREATE']) p
   WHERE has_database_privilege(r.role, current_database(), p)
  UNION ALL
  SELECT 'schema ' || n.nspname || ' ' || p FROM r, pg_namespace n, unnest(ARRAY['USAGE','CREATE']) p
   WHERE n.nspname NOT LIKE 'pg\_temp\_%' AND n.nspname NOT LIKE 'pg\_toast%' AND has_schema_privilege(r.role, n.oid, p)
  UNION ALL
  SELECT CASE c.relkind WHEN 'S' THEN 'sequence ' ELSE 'table ' END || n.nspname || '.' || c.relname || ' ' || p
    FROM r, pg_class c JOIN app_ns n ON n.oid = c.relnamespace,
         unnest(CASE c.relkind WHEN 'S' THEN ARRAY['USAGE','SELECT','UPDATE']
                ELSE ARRAY['SELECT','INSERT','UPDATE','DELETE','TRUNCATE','REFERENCES','TRIGGER'] END) p
   WHERE c.relkind IN ('r','p','v','m','f','S')
     AND CASE c.relkind WHEN 'S' THEN has_sequence_privilege(r.role, c.oid, p) ELSE has_table_privilege(r.role, c.oid, p) END
  UNION ALL
  SELECT 'column ' || n.nspname || '.' || c.relname || '.' || a.attname || ' ' || p
    FROM r, pg_class c JOIN app_ns n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped,
         unnest(ARRAY['SELECT','INSERT','UPDATE','REFERENCES']) p
   WHERE c.relkind IN ('r','p','v','m','f') AND NOT has_table_privilege(r.role, c.oid, p)
     AND has_column_privilege(r.role, c.oid, a.attnum, p)
  UNION ALL
  SELECT 'function ' || p.oid::regprocedure::text || ' EXECUTE'
    FROM r, pg_proc p JOIN app_ns n ON n.oid = p.pronamespace
   WHERE has_function_privilege(r.role, p.oid, 'EXECUTE')
  UNION ALL
  -- Of pg_catalog, the functions whose rights were ever changed from the default, and those
  -- that store, lock or reach other sessions.
  SELECT 'function ' || p.oid::regprocedure::text || ' EXECUTE'
    FROM r, pg_proc p
   WHERE p.pronamespace = 'pg_catalog'::regnamespace AND has_function_privilege(r.role, p.oid, 'EXECUTE')
     AND (p.proacl IS NOT NULL OR p.proname LIKE 'lo\_%' OR p.proname IN ('lowrite', 'loread')
          OR p.proname LIKE '%advisory%' OR p.proname LIKE 'pg\_%backend%' OR p.proname = 'pg_stat_get_activity')
  UNION ALL
  -- Of pg_catalog's relations, those not every role reads (and the others' statements).
  SELECT 'table pg_catalog.' || c.relname || ' SELECT' FROM r, pg_class c
   WHERE c.relnamespace = 'pg_catalog'::regnamespace AND has_table_privilege(r.role, c.oid, 'SELECT')
     AND (c.relname = 'pg_stat_activity'
          OR NOT EXISTS (SELECT 1 FROM aclexplode(coalesce(c.relacl, acldefault('r', c.relowner))) a
                          WHERE a.grantee = 0 AND a.privilege_type = 'SELECT'))
  UNION ALL
  SELECT 'large object ' || m.oid FROM r, pg_largeobject_metadata m
   WHERE m.lomowner = (SELECT oid FROM pg_roles WHERE rolname = r.role) OR m.lomacl::text LIKE '%' || r.role || '=%'
  UNION ALL
  SELECT 'role ' || a FROM r, pg_roles o,
         LATERAL (VALUES ('SUPERUSER', o.rolsuper), ('CREATEROLE', o.rolcreaterole), ('CREATEDB', o.rolcreatedb),
                         ('REPLICATION', o.rolreplication), ('BYPASSRLS', o.rolbypassrls)) v(a, b)
   WHERE o.rolname = r.role AND v.b
  UNION ALL
  SELECT 'member of ' || g.rolname FROM r, pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles u ON u.oid = m.member
   WHERE u.rolname = r.role
  UNION ALL
  SELECT 'setting ' || s FROM r, pg_db_role_setting d, unnest(d.setconfig) s
   WHERE d.setrole = (SELECT oid FROM pg_roles WHERE rolname = r.role) AND d.setdatabase = 0
)
SELECT line FROM lines ORDER BY line COLLATE "C";
)SQL";

class Catalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new EmptyDatabase(QStringLiteral("catalogo_%1").arg(::getpid()));
        const MigrateRun run = migrate(s_db->name(), {"--grant", server().appUser});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        s_grantOutput = run.output;
        const MigrateRun setup = superuserSetup(s_db->name());
        ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    static QStringList rows(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(s_db->direct());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    static inline EmptyDatabase* s_db = nullptr;
    static inline QString s_grantOutput;
};

QStringList declaredRights()
{
    QFile f(QStringLiteral(ZAT_SERVER_DIR "/client-rights.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "server/client-rights.txt";
    QStringList lines;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    return lines;
}

// A grant nobody declared fails here until it is added to the list (and one that went away
// until it is taken out).
TEST_F(Catalogue, TheClientRoleHoldsExactlyTheDeclaredRights)
{
    const QStringList held = rows(QString::fromUtf8(kRightsSql), {server().appUser});
    ASSERT_FALSE(held.isEmpty());
    const QStringList declared = declaredRights();
    const QSet<QString> heldSet(held.begin(), held.end()), declaredSet(declared.begin(), declared.end());
    QStringList undeclared, gone;
    for (const QString& h : held)
        if (!declaredSet.contains(h))
            undeclared << h;
    for (const QString& d : declared)
        if (!heldSet.contains(d))
            gone << d;
    EXPECT_TRUE(undeclared.isEmpty()) << "held but not declared:\n" << undeclared.join('\n').toStdString();
    EXPECT_TRUE(gone.isEmpty()) << "declared but not held:\n" << gone.join('\n').toStdString();
    // What the declared list must never hold, whatever is added to it.
    for (const QString& d : declared) {
        SCOPED_TRACE(d.toStdString());
        EXPECT_FALSE(d.startsWith("database TEMPORARY") || d.startsWith("database CREATE") || d.contains(" CREATE")
                     || d.startsWith("sequence ") || d.startsWith("large object") || d.startsWith("role ")
                     || d.startsWith("member of") || d.contains(".clave ") || d.startsWith("table zat_sesion.")
                     || d.startsWith("table zat_setup.") || d.startsWith("table public.pjf_lista ")
                     || (d.startsWith("table public.mensajes ") && !d.endsWith(" SELECT")) || d.contains("TRUNCATE")
                     || d.contains(" TRIGGER") || d.contains(" REFERENCES"));
    }
}

// Functions that run with their owner's rights: names resolved in pg_catalog first; those the
// client may call check the binding before anything else, but for the sign-in's own; and none
// builds a statement around an identifier it was given, but for those that check it against
// a fixed list first.
TEST_F(Catalogue, OwnerFunctionsCannotBeSteeredByTheirCaller)
{
    QSqlQuery q(s_db->direct());
    ASSERT_TRUE(q.prepare(
        "SELECT p.oid::regprocedure::text, p.prosecdef, has_function_privilege(?, p.oid, 'EXECUTE'), p.prosrc,"
        "       coalesce((SELECT c FROM unnest(p.proconfig) c WHERE c LIKE 'search_path=%'), ''), l.lanname, p.pronargs"
        "  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace JOIN pg_language l ON l.oid = p.prolang"
        " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema', 'zat_demo')"
        "   AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e')"
        " ORDER BY 1"));
    q.addBindValue(server().appUser);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    // Called before a sign-in, or being the check itself; each checks what it needs inside.
    const QSet<QString> beforeSignIn = {
        "zat_sesion.ingresar",
        "zat_sesion.verificar_clave",
        "zat_sesion.ingresar_maestro",
        "zat_sesion.vincular",
        "zat_sesion.salir",
        "zat_sesion.usuario",
        "zat_sesion.tiene_funcion",
        "zat_sesion.exigir_usuario",
        "zat_sesion.exigir_funcion",
        // the sign-in procedures' steps, which refuse to run but inside them
        "zat_sesion.contar_intento",
        "zat_sesion.comprobar_intento",
        // a user without a password chooses it before signing in (checked inside)
        "pkg_security.grabar_password",
    };
    // Identifiers from arguments, each checked against a fixed list before use.
    const QSet<QString> fixedIdentifiers = {
        "zat_setup.delete_list_of_pjf_sin_control", // zat_setup.listas_de_pjf()
        "public.zat_pjf_lista_cambio",              // trigger arguments, written by the migrations
        "public.zat_next_free_id",                  // the same
        "pkg_util.ejecutar_lote",                   // functions looked up in the catalogue, of four packages
        "zat_setup.derechos_cliente",               // the owner's own: a role name, quoted
    };
    static const QRegularExpression check(
        QStringLiteral(
            R"(^\s*(PERFORM\s+zat_sesion\.exigir_(funcion|usuario)\s*\(|SELECT\s+\*\s+INTO\s+\w+\s*,\s*\w+\s+FROM\s+zat_setup\.con_funcion\s*\())"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression declaredCheck(QStringLiteral(R"(:=\s*zat_sesion\.exigir_(usuario|funcion)\s*\()"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dynamic(QStringLiteral(R"(EXECUTE\s+(format\s*\([^;]*%I|'[^']*'\s*\|\|))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comments(QStringLiteral(R"(--[^\n]*)"));
    int definers = 0;
    while (q.next()) {
        const QString sig = q.value(0).toString();
        const QString name = sig.left(sig.indexOf('(')).contains('.')
                                 ? sig.left(sig.indexOf('('))
                                 : QStringLiteral("public.") + sig.left(sig.indexOf('('));
        const bool definer = q.value(1).toBool(), callable = q.value(2).toBool();
        const QString body = q.value(3).toString().remove(comments);
        SCOPED_TRACE(sig.toStdString());
        if (definer) {
            ++definers;
            EXPECT_TRUE(q.value(4).toString().startsWith("search_path=pg_catalog"))
                << q.value(4).toString().toStdString();
            if (callable && !beforeSignIn.contains(name)) {
                // The first statement of the body, or a declared value, is the check.
                const qsizetype begin = body.indexOf(
                    QRegularExpression(QStringLiteral(R"(\bBEGIN\b)"), QRegularExpression::CaseInsensitiveOption));
                const QString declare = begin > 0 ? body.left(begin) : QString();
                const QString first = begin >= 0 ? body.mid(begin + 5) : body;
                EXPECT_TRUE(q.value(5).toString() == "plpgsql"
                            && (first.contains(check) || declare.contains(declaredCheck)))
                    << "callable by the client without a binding check first:\n"
                    << body.toStdString();
            }
        }
        if (body.contains(dynamic) && q.value(6).toInt() + (body.contains("TG_ARGV") ? 1 : 0) > 0
            && (definer || name.startsWith("zat_setup.") || callable)) {
            EXPECT_TRUE(fixedIdentifiers.contains(name)) << "builds a statement from an argument:\n"
                                                         << body.toStdString();
        }
    }
    EXPECT_GT(definers, 10);
}

// The grant itself says nothing but what it did: no warnings about objects that are not the
// owner's to grant.
TEST_F(Catalogue, TheGrantPrintsNoWarnings)
{
    for (const char* word : {"WARNING", "AVISO", "NOTICE", "NOTA"})
        EXPECT_FALSE(s_grantOutput.contains(QLatin1String(word))) << s_grantOutput.toStdString();
    // And a second grant, as after an upgrade, neither.
    const MigrateRun again = migrate(s_db->name(), {"--grant", server().appUser});
    EXPECT_EQ(again.exitCode, 0);
    for (const char* word : {"WARNING", "AVISO", "NOTICE", "NOTA"})
        EXPECT_FALSE(again.output.contains(QLatin1String(word))) << again.output.toStdString();
}

} // namespace
