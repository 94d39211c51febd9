#include "Migrate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zat::test;

namespace {

// A copy of the server folder the test may change, as an administrator's checkout would be.
struct ServerCopy {
    QTemporaryDir dir;
    QString root() const { return dir.path() + "/server"; }
    QString script() const { return root() + "/zat-migrate"; }
    bool make()
    {
        return dir.isValid() && QProcess::execute("cp", {"-r", ZAT_SERVER_DIR, dir.path() + "/server"}) == 0;
    }
    void append(const QString& relative, const QByteArray& text)
    {
        QFile f(root() + "/" + relative);
        ASSERT_TRUE(f.open(QIODevice::Append)) << relative.toStdString();
        f.write(text);
    }
};

QString sha256Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

// version -> checksum as the database recorded it ("" for none).
std::map<int, QString> recorded(EmptyDatabase& db)
{
    std::map<int, QString> out;
    QSqlQuery q(db.direct());
    EXPECT_TRUE(q.exec("SELECT version, coalesce(checksum, '') FROM zat_schema_version"))
        << q.lastError().text().toStdString();
    while (q.next())
        out[q.value(0).toInt()] = q.value(1).toString();
    return out;
}

} // namespace

// Each applied file is recorded with the SHA-256 of its bytes, computed here independently.
// A database from before checksums gets them on its next run, and then an edit of an applied
// file is refused before anything else is applied.
TEST(MigrateHistory, RecordsChecksumsAndRefusesAChangedAppliedFile)
{
    EmptyDatabase db(QStringLiteral("zat_migrate_history"));
    ASSERT_TRUE(db.ok());
    ServerCopy copy;
    ASSERT_TRUE(copy.make());

    MigrateRun first = migrate(db.name(), {}, {}, {}, copy.script());
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    const QStringList files =
        QDir(copy.root() + "/migrations").entryList({"[0-9][0-9][0-9][0-9]_*.sql"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    auto sums = recorded(db);
    ASSERT_EQ(sums.size(), size_t(files.size()));
    for (const QString& f : files)
        EXPECT_EQ(sums[f.left(4).toInt()], sha256Of(copy.root() + "/migrations/" + f)) << f.toStdString();

    // As a database migrated before checksums were kept.
    db.exec("UPDATE zat_schema_version SET checksum = NULL");
    MigrateRun upgrade = migrate(db.name(), {}, {}, {}, copy.script());
    ASSERT_EQ(upgrade.exitCode, 0) << upgrade.output.toStdString();
    EXPECT_TRUE(upgrade.output.contains(QStringLiteral("recorded the checksums of %1 applied files").arg(files.size())))
        << upgrade.output.toStdString();
    EXPECT_EQ(recorded(db), sums);

    // An applied file edited afterwards, and a new file beside it: neither reaches the database.
    const QString edited = files.at(files.size() / 2);
    copy.append("migrations/" + edited, "\nCREATE TABLE deriva (x int);\n");
    QFile added(copy.root() + "/migrations/9990_nueva.sql");
    ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    added.write("CREATE TABLE nueva (x int);\n");
    added.close();
    MigrateRun refused = migrate(db.name(), {}, {}, {}, copy.script());
    EXPECT_EQ(refused.exitCode, 4) << refused.output.toStdString();
    EXPECT_TRUE(refused.output.contains(edited + " differs from the file this database applied"))
        << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains("applied 9990"));
    EXPECT_EQ(recorded(db), sums);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_class WHERE relname IN ('deriva', 'nueva')").toInt(), 0);
}

// The package files are applied after the versioned ones on every run, keeping the grants;
// a failing one leaves every function as it was.
TEST(MigrateHistory, PackageFilesApplyOnEveryRunAllOrNone)
{
    EmptyDatabase db(QStringLiteral("zat_migrate_packages"));
    ASSERT_TRUE(db.ok());
    ServerCopy copy;
    ASSERT_TRUE(copy.make());
    const QString app = server().appUser;
    MigrateRun first = migrate(db.name(), {"--grant", app}, {}, {}, copy.script());
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    const QString call = QStringLiteral("SELECT pkg_util.error_text('m', '23503')");
    EXPECT_EQ(db.scalar(call).toString(), "m (SQLSTATE 23503)");

    copy.append("packages/20_pkg_util.sql",
                "\nCREATE OR REPLACE FUNCTION pkg_util.error_text(p_message text, p_state text) RETURNS varchar\n"
                "LANGUAGE sql IMMUTABLE AS $$ SELECT (p_message || ' [' || p_state || ']')::varchar $$;\n");
    MigrateRun changed = migrate(db.name(), {}, {}, {}, copy.script());
    ASSERT_EQ(changed.exitCode, 0) << changed.output.toStdString();
    EXPECT_EQ(db.scalar(call).toString(), "m [23503]");
    EXPECT_TRUE(
        db.scalar(QStringLiteral("SELECT has_function_privilege('%1', 'pkg_util.error_text(text, text)', 'EXECUTE')")
                      .arg(app))
            .toBool());

    // A later package file that fails: the earlier file's change is undone with it.
    copy.append("packages/20_pkg_util.sql",
                "\nCREATE OR REPLACE FUNCTION pkg_util.error_text(p_message text, p_state text) RETURNS varchar\n"
                "LANGUAGE sql IMMUTABLE AS $$ SELECT 'otra'::varchar $$;\n");
    copy.append("packages/50_pkg_muestras.sql", "\nCREATE OR REPLACE FUNCTION pkg_muestras.rota( RETURNS int;\n");
    MigrateRun broken = migrate(db.name(), {}, {}, {}, copy.script());
    EXPECT_EQ(broken.exitCode, 1) << broken.output.toStdString();
    EXPECT_TRUE(broken.output.contains("the package files failed")) << broken.output.toStdString();
    EXPECT_EQ(db.scalar(call).toString(), "m [23503]");
}

// A function of a package has one definition, in its schema's package file: no versioned
// migration creates one, and every one the database holds is created in exactly one place.
TEST(MigrateHistory, EachPackageFunctionIsDefinedInItsPackageFileOnly)
{
    const QRegularExpression create(
        QStringLiteral(
            R"(CREATE\s+(?:OR\s+REPLACE\s+)?(?:FUNCTION|PROCEDURE)\s+(const|pkg_util|pkg_security|pkg_pjf|pkg_muestras|zat_setup)\.(\w+)\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    auto read = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll());
    };
    const QDir migrations(ZAT_SERVER_DIR "/migrations");
    for (const QString& f : migrations.entryList({"*.sql"}, QDir::Files)) {
        auto m = create.match(read(migrations.filePath(f)));
        EXPECT_FALSE(m.hasMatch()) << f.toStdString() << " defines " << m.captured(1).toStdString() << "."
                                   << m.captured(2).toStdString() << "; it belongs in packages/";
    }
    std::map<QString, QStringList> definedIn; // schema.name -> files
    const QDir packages(ZAT_SERVER_DIR "/packages");
    const QStringList files = packages.entryList({"[0-9][0-9]_*.sql"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files) {
        const QString schema = f.mid(3).chopped(4);
        auto it = create.globalMatch(read(packages.filePath(f)));
        while (it.hasNext()) {
            auto m = it.next();
            EXPECT_EQ(m.captured(1).toLower(), schema) << f.toStdString() << ": " << m.captured(0).toStdString();
            definedIn[m.captured(1).toLower() + "." + m.captured(2).toLower()] << f;
        }
    }
    EmptyDatabase db(QStringLiteral("zat_migrate_definitions"));
    ASSERT_TRUE(db.ok());
    MigrateRun run = migrate(db.name());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    QSqlQuery q(db.direct());
    ASSERT_TRUE(q.exec(
        "SELECT n.nspname || '.' || p.proname, count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
        " WHERE n.nspname IN ('const', 'pkg_util', 'pkg_security', 'pkg_pjf', 'pkg_muestras', 'zat_setup')"
        " GROUP BY 1"))
        << q.lastError().text().toStdString();
    int seen = 0;
    while (q.next()) {
        ++seen;
        const QString name = q.value(0).toString();
        // An overloaded name is defined once per signature, in its schema's file.
        EXPECT_EQ(definedIn[name].size(), q.value(1).toInt())
            << name.toStdString() << " in " << definedIn[name].join(", ").toStdString();
    }
    EXPECT_GT(seen, 0);
}
