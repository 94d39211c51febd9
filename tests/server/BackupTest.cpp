#include "../core/CoreFixtures.h"
#include "Migrate.h"
#include "PjfTenOfEach.h"
#include "RowsAsText.h"

#include "SignInByKeys.h"
#include "SqlAssert.h"
#include "billing/FacturaDocument.h"
#include "billing/MovimientoDocument.h"
#include "billing/MovimientoStore.h"
#include "core/Globals.h"
#include "core/Regional.h"
#include "core/UserSettings.h"
#include "messages/basMensajeria.h"
#include "pjf/basPJFWrite.h"
#include "security/SignIn.h"
#include "security/frmPass.h"
#include "shell/MDIForm1.h"
#include "startup/Startup.h"
#include "ui/Prompt.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <unistd.h>

// zat-backup and zat-restore as an administrator runs them: a demo database with new
// vouchers, movements, mail and a PJF with every list, saved through the program; backed up,
// dropped, restored into a new database as the site's superuser; every table compared row for
// row with what it held, every right and setting with what it had; then the program signs in
// to the restored database through its real start-up.
using namespace zat;
using namespace zat::test;

namespace {

const QString kTools = QStringLiteral(ZAT_SERVER_DIR "/tools/");

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// One of the tools, connected as `user` (the owner or the superuser postgres).
ToolRun tool(const QString& script, const QStringList& arguments, bool asSuperuser)
{
    const auto& s = server();
    QProcess p;
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("PGPASSWORD", asSuperuser ? s.adminPassword : s.password);
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("bash", QStringList{script, "-h", s.socketDir, "-p", QString::number(s.port), "-U",
                                asSuperuser ? QStringLiteral("postgres") : s.user}
                        + arguments);
    p.waitForFinished(180000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

QSqlDatabase connectTo(const QString& database)
{
    const QString name = QStringLiteral("backup_") + database;
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(server().socketDir);
        db.setPort(server().port);
        db.setDatabaseName(database);
        db.setUserName("postgres");
        db.setPassword(server().adminPassword);
    }
    QSqlDatabase db = QSqlDatabase::database(name);
    EXPECT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    return db;
}

void disconnect(const QString& database)
{
    const QString name = QStringLiteral("backup_") + database;
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

void dropDatabase(const QString& database)
{
    disconnect(database);
    QSqlQuery q(adminConnection());
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
}

// Every row of every table of the program's schemas, by table, read as the superuser (no
// row rule hides any): text of the whole row, sorted.
std::map<QString, QStringList> everyRow(const QString& database)
{
    QSqlDatabase db = connectTo(database);
    std::map<QString, QStringList> out;
    const QStringList tables = rowsAsText(
        db,
        "SELECT format('%I.%I', n.nspname, c.relname) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
        "AND n.nspname NOT LIKE 'pg\\_%' ORDER BY 1");
    for (const QString& t : tables)
        out[t] = rowsAsText(db, QStringLiteral("SELECT t::text FROM %1 t ORDER BY t::text COLLATE \"C\"").arg(t));
    return out;
}

// What a dump of the objects does not prove by itself: owners and rights of every object,
// of the database, the database's settings, the client role's settings and rights.
QStringList rightsAndSettings(const QString& database)
{
    return rowsAsText(connectTo(database), QStringLiteral(R"SQL(
SELECT 'relation', n.nspname || '.' || c.relname, pg_get_userbyid(c.relowner), c.relacl::text, c.relrowsecurity::text
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_%'
UNION ALL
SELECT 'column', attrelid::regclass::text || '.' || attname, '', attacl::text, '' FROM pg_attribute
 WHERE attacl IS NOT NULL
UNION ALL
SELECT 'function', p.oid::regprocedure::text, pg_get_userbyid(p.proowner), p.proacl::text, p.prosecdef::text
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname <> 'information_schema' AND (n.nspname <> 'pg_catalog' OR p.proacl IS NOT NULL)
UNION ALL
SELECT 'schema', nspname, pg_get_userbyid(nspowner), nspacl::text, '' FROM pg_namespace WHERE nspname NOT LIKE 'pg\_%'
UNION ALL
SELECT 'database', '', pg_get_userbyid(datdba), replace(datacl::text, datname, '<db>'), '' FROM pg_database
 WHERE datname = current_database()
UNION ALL
SELECT 'setting', coalesce(r.rolname, '<database>'), '', s, '' FROM pg_db_role_setting d
  LEFT JOIN pg_roles r ON r.oid = d.setrole, unnest(d.setconfig) s
 WHERE d.setdatabase IN (0, (SELECT oid FROM pg_database WHERE datname = current_database()))
UNION ALL
SELECT 'client', p, '', has_database_privilege('zat_app', current_database(), p)::text, ''
  FROM unnest(ARRAY['CONNECT', 'TEMPORARY', 'CREATE']) p
ORDER BY 1, 2
)SQL"));
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(locale.ok());
        ASSERT_TRUE(copies.isValid());
        qputenv("ZAT_INSTANCE_LOCK", folder.path("zat.lock").toLocal8Bit());
        const QString resources = qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/resources/";
        QDir().mkpath(folder.path("lang"));
        for (const QString& f : QDir(resources + "lang").entryList({QStringLiteral("*.lng")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(resources + "lang/" + f, folder.path(QStringLiteral("lang/") + f)));
        QFile shipped(resources + "config/ZAT.INI");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        folder.writeZatIni(shipped.readAll());
        security::installSignIn();
        installMainWindow();
    }
    void TearDown() override
    {
        endProgram();
        dropDatabase(source);
        dropDatabase(restored);
    }
    void endProgram()
    {
        delete mainWindow();
        CloseConnections();
        releaseInstanceLock();
    }

    // The program folder pointing at `database`, then the real start-up: the sign-in window
    // gets the name and the password as typed keys.
    MDIForm1* signIn(const QString& database, const QString& user, const QString& password)
    {
        const auto& s = server();
        folder.writeProgramIni("[Conection]\nUserName=" + enc(s.appUser) + "\nPassword=" + enc(s.appPassword)
                                   + "\nServer="
                                   + enc(QStringLiteral("%1:%2/%3").arg(s.socketDir).arg(s.port).arg(database)) + "\n",
                               "[Lenguaje-0]\nMDIForm1=lang\\MDIForm1.lng\n");
        SaveUserSetting("zat", "LAST_USR", "");
        queueSignIn(prompts, user, password);
        const StartResult r = Main();
        EXPECT_TRUE(r.running);
        MDIForm1* w = mainWindow();
        if (w)
            w->setEndProgram([](int) {});
        return w;
    }

    // The demo database as a site makes one: zat-migrate with the demo data and the grant,
    // the superuser step, the host name the status bar shows.
    void makeDemoDatabase()
    {
        QSqlQuery create(adminConnection());
        ASSERT_TRUE(create.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0")
                                    .arg(source, server().user)))
            << create.lastError().text().toStdString();
        const MigrateRun run = migrate(source, {"--demo", "--grant", server().appUser});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        const MigrateRun setup = superuserSetup(source);
        ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
        QSqlQuery q(adminConnection());
        ASSERT_TRUE(
            zat::test::execOk(q, QStringLiteral("ALTER DATABASE %1 SET zat.host_name = 'copias01'").arg(source)));
    }

    ScopedLocale locale{kProgramLocale};
    ProgramFolder folder;
    QTemporaryDir copies;
    ui::ScopedScriptedPrompts prompts;
    QString source = QStringLiteral("copia_origen_%1").arg(::getpid());
    QString restored = QStringLiteral("copia_restaurada_%1").arg(::getpid());
};

// Saves through the program, signed in as the demo's administrator: a voucher, a movement,
// a mail and a PJF with ten of every list.
void addWork(int& facturas, int& movimientos)
{
    billing::FacturaDocument d(SharedConnection(), 22, LoginInfo.IdPjf, QString());
    ASSERT_TRUE(d.nuevo(1, QStringLiteral("Factura"), 1, QStringLiteral("A"), 1));
    ASSERT_TRUE(d.elegirCliente(100, QStringLiteral("Cliente 100")));
    auto& c = d.cabecera();
    c.idPjfVendedor = 122;
    c.idDireccionEntrega = 1;
    c.direccionEntrega = QStringLiteral("Av. Corrientes 1000");
    c.idTelefonoContacto = 1;
    c.telefonoContacto = QStringLiteral("011-4000-0000");
    int chosen = 0;
    for (size_t i = 0; i < d.articulos().size() && chosen < 3; ++i)
        if (d.articulos()[i].tipoItem == 1 && d.marcarArticulo(i, true))
            ++chosen;
    ASSERT_EQ(chosen, 3);
    d.AgregarListaADetalle();
    for (auto& l : d.lineas())
        l.cantidad = *billing::Monto::parse(QStringLiteral("2"));
    d.AcumularTotales();
    d.cabecera().observaciones = QStringLiteral("Copia de seguridad: comprobante");
    ASSERT_TRUE(d.grabar()) << d.validacion().texto.toStdString();
    ++facturas;

    std::vector<billing::TipoMovimiento> tipos;
    std::vector<billing::OpcionFactura> proveedores, clientes;
    QString error;
    auto& conn = SharedConnection();
    ASSERT_TRUE(billing::movimientos::CargarRSTipoGastos(conn, tipos, error)) << error.toStdString();
    ASSERT_TRUE(billing::movimientos::cargarProveedoresMovimiento(conn, proveedores, error)) << error.toStdString();
    ASSERT_TRUE(billing::movimientos::cargarClientesMovimiento(conn, LoginInfo.CompanyId, true, clientes, error));
    ASSERT_FALSE(tipos.empty() || proveedores.empty() || clientes.empty());
    billing::MovimientoDocument m(conn, LoginInfo.CompanyId, LoginInfo.IdPjf);
    m.nuevo(1);
    auto& e = m.entrada();
    e.idTipo = tipos.front().id;
    e.idCliente = clientes.front().id;
    e.idProveedor = proveedores.front().id;
    e.idMoneda = 1;
    e.total = QStringLiteral("1234.56");
    e.concepto = QStringLiteral("Copia de seguridad: movimiento");
    ASSERT_TRUE(m.validar().empty());
    ASSERT_TRUE(m.grabar(tipos.front().texto, error)) << error.toStdString();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ++movimientos;

    ASSERT_EQ(admin::RDB_SendMail(1, 1, QStringLiteral("Copia de seguridad"),
                                  QString::fromUtf8("Año, ñandú y «comillas» 'simples'"), 2, error),
              1)
        << error.toStdString();

    TenOfEach pjf;
    qint32 id = 0;
    ASSERT_TRUE(pjf::SaveData(0, 0, 0, pjf, id));
    ASSERT_GT(id, 0);
}

} // namespace

TEST_F(Backup, ARestoredCopyHoldsEveryRowAndRightAndTheProgramSignsIn)
{
    makeDemoDatabase();
    ASSERT_FALSE(HasFatalFailure());
    int facturas = 0, movimientos = 0;
    {
        ASSERT_TRUE(signIn(source, "admin", "admin2024"));
        addWork(facturas, movimientos);
        endProgram();
    }
    ASSERT_FALSE(HasFatalFailure());
    const std::map<QString, QStringList> before = everyRow(source);
    const QStringList rightsBefore = rightsAndSettings(source);
    // The work saved above is among the rows compared.
    const auto contains = [&](const char* table, const char* text) {
        const QStringList& rows = before.at(QString::fromLatin1(table));
        return std::any_of(rows.begin(), rows.end(),
                           [&](const QString& r) { return r.contains(QString::fromUtf8(text)); });
    };
    EXPECT_TRUE(contains("public.facturas_cabecera", "Copia de seguridad: comprobante"));
    EXPECT_TRUE(contains("public.movimientos", "Copia de seguridad: movimiento"));
    EXPECT_TRUE(contains("public.mensajes", "ñandú"));
    EXPECT_TRUE(contains("public.pjf", "Cliente de banco de pruebas"));
    EXPECT_GT(before.size(), size_t(50));

    // The copy, by the owner, as the nightly service runs it.
    const ToolRun backup = tool(kTools + "zat-backup", {"--dir", copies.path(), source}, false);
    ASSERT_EQ(backup.exitCode, 0) << backup.output.toStdString();
    const QStringList dumps = QDir(copies.path()).entryList({source + "-*.dump"}, QDir::Files);
    ASSERT_EQ(dumps.size(), 1) << backup.output.toStdString();
    const QString dump = copies.filePath(dumps.front());
    EXPECT_TRUE(backup.output.contains("read back")) << backup.output.toStdString();
    QFile globals(QString(dump).replace(".dump", ".globals.sql"));
    ASSERT_TRUE(globals.open(QIODevice::ReadOnly));
    const QString globalsText = QString::fromUtf8(globals.readAll());
    // The roles the database needs, without their passwords.
    EXPECT_TRUE(globalsText.contains("CREATE ROLE zat_app WITH NOSUPERUSER")) << globalsText.toStdString();
    EXPECT_TRUE(globalsText.contains("CREATE ROLE " + server().user + " WITH")) << globalsText.toStdString();
    EXPECT_FALSE(globalsText.contains("PASSWORD")) << globalsText.toStdString();
    EXPECT_FALSE(globalsText.contains("CREATE ROLE postgres"));

    dropDatabase(source);

    const ToolRun restore = tool(kTools + "zat-restore", {dump, restored}, true);
    ASSERT_EQ(restore.exitCode, 0) << restore.output.toStdString();
    EXPECT_TRUE(restore.output.contains("granted zat_app")) << restore.output.toStdString();
    EXPECT_TRUE(restore.output.contains("ran the superuser step")) << restore.output.toStdString();

    const std::map<QString, QStringList> after = everyRow(restored);
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [table, rows] : before) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(after.count(table));
        EXPECT_EQ(after.at(table), rows);
    }
    const QStringList rightsAfter = rightsAndSettings(restored);
    QStringList lost, gained;
    for (const QString& r : rightsBefore)
        if (!rightsAfter.contains(r))
            lost << r;
    for (const QString& r : rightsAfter)
        if (!rightsBefore.contains(r))
            gained << r;
    EXPECT_EQ(lost, QStringList());
    EXPECT_EQ(gained, QStringList());
    // Among them: the client may connect and nothing more, the database keeps its settings.
    EXPECT_TRUE(rightsAfter.contains("client|TEMPORARY||false|")) << rightsAfter.join("\n").toStdString();
    EXPECT_TRUE(rightsAfter.contains("setting|<database>||zat.host_name=copias01|"))
        << rightsAfter.join("\n").toStdString();
    EXPECT_TRUE(rightsAfter.contains("setting|<database>||jit=off|")) << rightsAfter.join("\n").toStdString();
    disconnect(restored);

    // The program signs in to the restored database, and its sign-in is audited there.
    const int signIns =
        scalarOf(connectTo(restored), "SELECT count(*) FROM mensajes WHERE subject = 'Inicio' AND a_pjf = 1").toInt();
    MDIForm1* w = signIn(restored, "admin", "admin2024");
    ASSERT_TRUE(w);
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(LoginInfo.IdPjf, 1);
    EXPECT_EQ(
        scalarOf(connectTo(restored), "SELECT count(*) FROM mensajes WHERE subject = 'Inicio' AND a_pjf = 1").toInt(),
        signIns + 1);
    endProgram();
}

// What zat-restore refuses, and that a refusal leaves the server as it was: a database that
// exists (without --replace), a copy newer than the installed migrations, one whose history
// names a migration these files do not have, a file that is no copy.
TEST_F(Backup, RestoreRefusesWhatItCannotKeep)
{
    makeDemoDatabase();
    ASSERT_FALSE(HasFatalFailure());
    const ToolRun backup = tool(kTools + "zat-backup", {"--dir", copies.path(), source}, false);
    ASSERT_EQ(backup.exitCode, 0) << backup.output.toStdString();
    const QString dump = copies.filePath(QDir(copies.path()).entryList({source + "-*.dump"}, QDir::Files).value(0));

    // Installed copies of the tools with fewer or renamed migrations.
    QTemporaryDir older, renamed;
    const QStringList migrations = QDir(ZAT_SERVER_DIR "/migrations").entryList({"*.sql"}, QDir::Files, QDir::Name);
    for (QTemporaryDir* d : {&older, &renamed}) {
        QDir().mkpath(d->filePath("tools"));
        QDir().mkpath(d->filePath("migrations"));
        QDir().mkpath(d->filePath("setup"));
        ASSERT_TRUE(QFile::copy(kTools + "zat-restore", d->filePath("tools/zat-restore")));
        ASSERT_TRUE(QFile::copy(ZAT_SERVER_DIR "/setup/superuser.sql", d->filePath("setup/superuser.sql")));
        for (const QString& m : migrations) {
            if (d == &older && m == migrations.last())
                continue;
            ASSERT_TRUE(QFile::copy(
                ZAT_SERVER_DIR "/migrations/" + m,
                d->filePath("migrations/" + (d == &renamed && m == migrations.first() ? "0001_otra.sql" : m))));
        }
    }
    QFile junk(copies.filePath("basura.dump"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("PGDMP no es una copia");
    junk.close();

    const int rowsBefore = scalarOf(connectTo(source), "SELECT count(*) FROM pjf").toInt();
    struct Case {
        const char* what;
        QString script, dump, database;
        int exitCode;
        const char* message;
    } cases[] = {
        {"existing database", kTools + "zat-restore", dump, source, 2, "exists"},
        {"newer than the migrations", older.filePath("tools/zat-restore"), dump, restored, 3,
         "newer than the installed migrations"},
        {"another history", renamed.filePath("tools/zat-restore"), dump, restored, 3,
         "which the installed migrations do not have"},
        {"not a copy", kTools + "zat-restore", junk.fileName(), restored, 1, "not a readable copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = tool(c.script, {c.dump, c.database}, true);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.message))) << run.output.toStdString();
        EXPECT_EQ(scalarOf(adminConnection(),
                           QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(restored))
                      .toInt(),
                  0);
    }
    EXPECT_EQ(scalarOf(connectTo(source), "SELECT count(*) FROM pjf").toInt(), rowsBefore);

    // Restored by the owner (a role with CREATEDB, no superuser): restored and granted, and what
    // only a superuser may do is printed for one to run.
    {
        const ToolRun byOwner = tool(kTools + "zat-restore", {dump, restored}, false);
        ASSERT_EQ(byOwner.exitCode, 0) << byOwner.output.toStdString();
        EXPECT_TRUE(byOwner.output.contains("not run as a superuser")) << byOwner.output.toStdString();
        EXPECT_TRUE(byOwner.output.contains(
            QStringLiteral("ALTER DATABASE \"%1\" SET \"zat.host_name\" = 'copias01';").arg(restored)))
            << byOwner.output.toStdString();
        EXPECT_TRUE(byOwner.output.contains(QStringLiteral("-d %1 -v cliente=zat_app -f ").arg(restored)
                                            + ZAT_SERVER_DIR "/setup/superuser.sql"))
            << byOwner.output.toStdString();
        EXPECT_EQ(
            scalarOf(connectTo(restored), "SELECT has_database_privilege('zat_app', current_database(), 'TEMPORARY')")
                .toBool(),
            false);
        EXPECT_EQ(scalarOf(connectTo(restored), "SELECT count(*) FROM pjf").toInt(), rowsBefore);
        dropDatabase(restored);
    }

    // With --replace the copy takes the name only once it is restored; the old one is kept.
    QSqlQuery q(connectTo(source));
    ASSERT_TRUE(zat::test::execOk(q, "UPDATE pjf SET nombre = 'Cambiado después de la copia' WHERE id_pjf = 100"));
    disconnect(source);
    const ToolRun replace = tool(kTools + "zat-restore", {"--replace", dump, source}, true);
    ASSERT_EQ(replace.exitCode, 0) << replace.output.toStdString();
    const QString kept = QRegularExpression("kept as (\\S+)").match(replace.output).captured(1);
    ASSERT_FALSE(kept.isEmpty()) << replace.output.toStdString();
    EXPECT_NE(scalarOf(connectTo(source), "SELECT nombre FROM pjf WHERE id_pjf = 100").toString(),
              "Cambiado después de la copia");
    EXPECT_EQ(scalarOf(connectTo(kept), "SELECT nombre FROM pjf WHERE id_pjf = 100").toString(),
              "Cambiado después de la copia");
    dropDatabase(kept);
}
