#include "DbFixture.h"

#include "SqlAssert.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/RowText.h"
#include "dataaccess/StatementPipeline.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace belvar;
using zat::test::DbTest;

namespace {

// Values whose text is easy to get wrong: nulls, empty and padded text, accents, a "|",
// very long text, numbers at their limits, dates and times of every shape the server
// writes, bytes.
const char* kAwkward = R"SQL(
CREATE TABLE public.raros(n integer, i2 smallint, i8 bigint, num numeric(12,2), numl numeric, f4 real,
  f8 double precision, b boolean, d date, ts timestamp, tz timestamptz, t time, tx text,
  vc varchar(40), ch char(6), by bytea, js json, u uuid, o oid, iv interval);
INSERT INTO public.raros VALUES
 (1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (2, 0, 0, 0, 0, 0, 0, false, '2024-01-31', '2024-01-31 00:00:00', '2024-01-31 10:20:30+00', '00:00:00', '', '', '', '', '{}',
  '00000000-0000-0000-0000-000000000000', 0, '0'),
 (3, -32768, -9223372036854775808, -9999999999.99, -0.000000000001, -3.4e38, -1.7976931348623157e308, true, '0001-01-01',
  '1999-12-31 23:59:59.9996', '1999-12-31 23:59:59.5-03', '23:59:59.999999', '  con espacios  ', ' Peñalolén ÁÉÍÓÚ ü ',
  'ab', '\x00ff10', '{"a": "ñ"}', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', 4294967295, '1 year 2 mons 3 days 04:05:06.7'),
 (4, 32767, 9223372036854775807, 9999999999.99, 'NaN', 'Infinity', '-Infinity', true, 'infinity', 'infinity',
  '-infinity', '12:34:56.5', 'uno|dos', E'\u00a0nbsp\u00a0', 'ñandú', 'texto', '[1,2]', NULL, 1, '-1 day'),
 (5, 1, 1, 0.5, 1e-30, 1.5e-7, 1e300, false, '0044-03-15 BC', '2024-02-29 12:00:00.5', '2024-06-01 00:00:00+00',
  '01:02:03', E'línea\nsegunda\ttab', '|', '  ', '\x', 'null', NULL, 2, '00:00:01'),
 (6, NULL, 42, 12.3, 123456789012345678901234567890.123456789, 0.1, 0.1, NULL, '9999-12-31', '2009-10-23 08:07:06.123456',
  NULL, NULL, repeat('Observación larga ', 6000), repeat('x', 40), NULL, decode(repeat('41', 3000), 'hex'), NULL, NULL, NULL, NULL);
)SQL";

// Reads every row of the statement both ways and compares them cell for cell.
void expectSameText(QSqlDatabase db, const QString& sql, bool forwardOnly, TextStyle style, bool trim,
                    bool expectDirect)
{
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    const RowTextReader reader(q, style, trim);
    RowText row;
    int rows = 0;
    while (q.next()) {
        if (rows == 0) {
            EXPECT_EQ(reader.direct(), expectDirect);
        }
        reader.read(row);
        ASSERT_EQ(row.cells(), q.record().count());
        for (int i = 0; i < row.cells(); ++i) {
            QString expected = valueText(q.value(i), style);
            if (trim)
                expected = expected.trimmed();
            EXPECT_EQ(QString::fromUtf8(row.cell(i)), expected)
                << sql.toStdString() << " row " << rows << " column " << q.record().fieldName(i).toStdString()
                << (forwardOnly ? " forward-only" : " scrollable") << (style == TextStyle::Display ? " display" : "")
                << (trim ? " trimmed" : "");
        }
        ++rows;
    }
    EXPECT_FALSE(q.lastError().isValid()) << q.lastError().text().toStdString();
    EXPECT_GT(rows, 0) << sql.toStdString();
}

void expectSameTextAllWays(QSqlDatabase db, const QString& sql, bool expectDirect)
{
    for (bool forwardOnly : {true, false})
        for (TextStyle style : {TextStyle::Variant, TextStyle::Display})
            for (bool trim : {false, true})
                expectSameText(db, sql, forwardOnly, style, trim, expectDirect);
}

class RowTextPaths : public DbTest {
protected:
    QSqlDatabase open()
    {
        OpenError e;
        const QString name = QStringLiteral("rowtext_") + QString::fromUtf8(GetParam());
        EXPECT_TRUE(openDatabase(name, connectionString(), 10, &e)) << e.description.toStdString();
        return QSqlDatabase::database(name, false);
    }
};

} // namespace

TEST_P(RowTextPaths, AwkwardValuesReadAsTheirValuesShow)
{
    db->exec(QString::fromUtf8(kAwkward));
    db->grantClient(QStringLiteral("public.raros"));
    expectSameTextAllWays(open(), QStringLiteral("SELECT * FROM public.raros ORDER BY n"), !odbc());
}

TEST_P(RowTextPaths, EveryDemoTableReadsAsItsValuesShow)
{
    QSqlDatabase conn = open();
    QSqlQuery tables(conn);
    ASSERT_TRUE(tables.exec(QStringLiteral(
        "SELECT quote_ident(table_schema) || '.' || quote_ident(table_name) FROM information_schema.tables"
        " WHERE table_schema NOT IN ('pg_catalog', 'information_schema')"
        // what the client's role may read, as the program reads it
        " AND has_table_privilege(quote_ident(table_schema) || '.' || quote_ident(table_name), 'SELECT')"
        " ORDER BY 1")));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    ASSERT_GT(names.size(), 20);
    int withRows = 0;
    for (const QString& t : names) {
        QSqlQuery count(conn);
        ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM ") + t) && count.next()) << t.toStdString();
        if (count.value(0).toInt() == 0)
            continue;
        ++withRows;
        // Scrollable and forward-only read the same text; one style pair keeps the run short.
        for (TextStyle style : {TextStyle::Variant, TextStyle::Display})
            expectSameText(conn, QStringLiteral("SELECT * FROM ") + t, true, style, false, !odbc());
    }
    EXPECT_GT(withRows, 10);
}

TEST_P(RowTextPaths, AFailurePartWayIsAnErrorNotTheEnd)
{
    QSqlDatabase conn = open();
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    const bool ran = q.exec(QStringLiteral("SELECT n, 1 / (n - 30000) FROM generate_series(1, 40000) n"));
    if (!ran) {
        // A driver that reads the whole result at once fails here instead.
        EXPECT_TRUE(odbc());
        EXPECT_TRUE(q.lastError().isValid());
        return;
    }
    const RowTextReader reader(q, TextStyle::Variant);
    RowText row;
    int rows = 0;
    while (q.next()) {
        reader.read(row);
        ++rows;
    }
    EXPECT_LT(rows, 30000);
    EXPECT_TRUE(q.lastError().isValid());
}

TEST_P(RowTextPaths, BatchesReadEveryRowOnceAndLeaveTheSessionAsItWas)
{
    db->exec(QString::fromUtf8(kAwkward));
    db->grantClient(QStringLiteral("public.raros"));
    QSqlDatabase conn = open();
    const QString sql = QStringLiteral("SELECT g, r.* FROM generate_series(1, 7) g, public.raros r ORDER BY g, r.n");
    QSqlQuery plain(conn);
    plain.setForwardOnly(true);
    plain.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(zat::test::execOk(plain, sql));
    const RowTextReader reader(plain, TextStyle::Display);
    QList<QByteArray> expected;
    RowText row;
    while (plain.next()) {
        reader.read(row);
        expected << row.bytes + QByteArray::number(row.cells());
    }
    ASSERT_EQ(expected.size(), 42);

    // Batch sizes that split the rows at a batch's end, inside one, and not at all.
    for (const auto& [first, batch] : {std::pair{1, 1}, std::pair{5, 6}, std::pair{200, 10000}}) {
        for (bool inTransaction : {false, true}) {
            if (inTransaction) {
                ASSERT_TRUE(conn.transaction());
                // A mark that lives as long as this transaction.
                ASSERT_TRUE(QSqlQuery(conn).exec(QStringLiteral("SELECT set_config('zat.marca', 'abierta', true)")));
            }
            QList<QByteArray> got;
            {
                RowBatches batches(conn, sql, TextStyle::Display, false, first, batch);
                while (batches.next(row))
                    got << row.bytes + QByteArray::number(row.cells());
                EXPECT_FALSE(batches.failed()) << batches.error().text().toStdString();
            }
            EXPECT_TRUE(got == expected) << first << "/" << batch << ": " << got.size() << " rows";
            if (inTransaction) {
                // The caller's transaction is still open and still its own to end.
                QSqlQuery mark(conn);
                ASSERT_TRUE(zat::test::execRow(mark, QStringLiteral("SELECT current_setting('zat.marca', true)")));
                EXPECT_EQ(mark.value(0).toString(), QStringLiteral("abierta"));
                ASSERT_TRUE(conn.rollback());
            }
            QSqlQuery idle(conn);
            ASSERT_TRUE(zat::test::execRow(idle, QStringLiteral("SELECT count(*) FROM pg_cursors")));
            EXPECT_EQ(idle.value(0).toInt(), 0);
        }
    }

    // A failure in a later batch ends the rows with the error.
    RowBatches failing(conn, QStringLiteral("SELECT n, 1 / (n - 300) FROM generate_series(1, 1000) n"),
                       TextStyle::Variant, false, 10, 100);
    int rows = 0;
    while (failing.next(row))
        ++rows;
    EXPECT_TRUE(failing.failed());
    EXPECT_LT(rows, 300);
}

INSTANTIATE_TEST_SUITE_P(Paths, RowTextPaths, ::testing::Values("PostgreSQL", "PostgreSQL Unicode"),
                         zat::test::pathName);

// Statements before the rows run in the rows' transaction: a transaction-local setting reaches
// them and ends with them; a failing one is the error told, and leaves the session idle.
TEST_P(RowTextPaths, StatementsBeforeTheRowsShareTheirTransaction)
{
    QSqlDatabase conn = open();
    const QString sql =
        QStringLiteral("SELECT current_setting('zat.valor_busqueda', true), g FROM generate_series(1, 3) g");
    const struct {
        const char* before;
        bool fails;
    } cases[] = {{"SELECT set_config('zat.valor_busqueda', ?, true)", false},
                 {"SELECT set_config('zat.valor_busqueda', ?, true), 1 / (length(?) - 5)", true}};
    for (const auto& c : cases) {
        const QString value = QStringLiteral("PÉREZ");
        QVariantList values{value};
        if (c.fails)
            values << value;
        QList<QByteArray> got;
        {
            RowBatches batches(conn, sql, TextStyle::Variant, false, 2, 10,
                               {Read{QString::fromLatin1(c.before), values}});
            RowText row;
            while (batches.next(row))
                got << row.bytes;
            EXPECT_EQ(batches.failed(), c.fails) << c.before;
            EXPECT_EQ(batches.error().text().contains(QStringLiteral("division by zero")), c.fails)
                << batches.error().text().toStdString();
        }
        if (!c.fails)
            EXPECT_EQ(got, (QList<QByteArray>{"PÉREZ1", "PÉREZ2", "PÉREZ3"}));
        else
            EXPECT_TRUE(got.isEmpty());
        // The transaction is over: the setting, the cursor and any failure went with it.
        QSqlQuery after(conn);
        ASSERT_TRUE(zat::test::execRow(
            after, QStringLiteral("SELECT coalesce(current_setting('zat.valor_busqueda', true), ''), "
                                  "(SELECT count(*) FROM pg_cursors)")));
        EXPECT_EQ(after.value(0).toString(), QString()) << c.before;
        EXPECT_EQ(after.value(1).toInt(), 0) << c.before;
    }
}
