#include "DbFixture.h"

#include "CommitStaller.h"
#include "RowsAsText.h"

#include "dataaccess/CallBatch.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ParameterValues.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/StatementPipeline.h"
#include "dataaccess/TransactionGuard.h"
#include "dataaccess/clsRecordset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>

using namespace belvar;

// Faults that land on the commit itself: a deferred constraint that fails there, and the
// session ended while its commit waits. Every write path must report them as failures.
namespace {

const char* kCommitFixture = R"SQL(
CREATE TABLE confirmados(id integer PRIMARY KEY,
    id_padre integer REFERENCES padre(id) DEFERRABLE INITIALLY DEFERRED);
-- Rows from 1000 up make their commit wait for an advisory lock the test holds.
CREATE FUNCTION esperar_al_confirmar() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.id >= 1000 THEN
    PERFORM pg_advisory_xact_lock(4242);
  END IF;
  RETURN NULL;
END $$;
CREATE CONSTRAINT TRIGGER confirmados_espera AFTER INSERT ON confirmados
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION esperar_al_confirmar();
-- A function with status of one of the packages, so a batch may call it too.
CREATE FUNCTION pkg_util.t_confirmar(p_id text, p_padre text,
    OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO confirmados VALUES (p_id::integer, p_padre::integer);
  ejecuto_correctamente := const.ek_true();
END $$;
GRANT EXECUTE ON FUNCTION pkg_util.t_confirmar(text, text) TO zat_app;
)SQL";

// One way of writing a row of `confirmados`: answers whether the path reported success, with
// its error text otherwise. `id` and `padre` are the row's values.
struct WritePath {
    const char* name;
    std::function<bool(ClsConnection&, int id, int padre, QString& error)> write;
};

bool statusCall(ClsConnection& c, int id, int padre, QString& error)
{
    clsRecordset rs;
    rs.setConnection(&c);
    rs.AddParameter("Ejecuto_Correctamente", rtNumeric, rtParamReturnValue);
    rs.AddParameter("P_ID", rtNumeric, rtParamInput);
    rs.AddParameter("P_PADRE", rtNumeric, rtParamInput);
    rs.AddParameter("P_ERROR", rtVarChar, rtParamOutput, std::nullopt, 4000);
    rs.SetParameter(1, id);
    rs.SetParameter(2, padre);
    rs.setSql("BEGIN ? := PKG_UTIL.T_CONFIRMAR(?, ?, ?); END;");
    try {
        if (!rs.OpenRecordset()) {
            error = rs.error();
            return false;
        }
    } catch (const DbError& e) {
        error = e.description();
        return false;
    }
    if (rs.GetParameter(0).toInt() != 1) {
        error = rs.GetParameter(3).toString();
        return false;
    }
    return true;
}

bool inTransaction(ClsConnection& c, const std::function<bool(QString&)>& steps, QString& error)
{
    TransactionGuard tx(c);
    if (!tx.active()) {
        error = tx.began().text();
        return false;
    }
    if (!steps(error))
        return false;
    const Status s = tx.commit();
    error = s.text();
    return s.ok();
}

bool pipeline(ClsConnection& c, const QString& sql, int id, int padre, QString& error)
{
    StatementPipeline p;
    p.add(QStringLiteral("select 1"));
    p.add(sql, {id, padre});
    const auto failure = p.run(c);
    if (failure)
        error = failure->error.description();
    return !failure;
}

bool statement(ClsConnection& c, const QString& sql, QString& error)
{
    c.setSql(sql);
    try {
        return c.Execute();
    } catch (const DbError& e) {
        error = e.description();
        return false;
    }
}

const QString kInsert = QStringLiteral("insert into confirmados values (?, ?)");
const QString kSelectCall = QStringLiteral("select ejecuto_correctamente from pkg_util.t_confirmar(?::text, ?::text)");

const WritePath kPaths[] = {
    {"batch",
     [](ClsConnection& c, int id, int padre, QString& error) {
         CallBatch batch;
         batch.addCall(QStringLiteral("BEGIN ? := PKG_UTIL.T_CONFIRMAR(?, ?, ?); END;"),
                       {Parameter{QStringLiteral("r"), rtNumeric, rtParamReturnValue, {}, 0},
                        Parameter{QStringLiteral("a"), rtNumeric, rtParamInput, id, 0},
                        Parameter{QStringLiteral("b"), rtNumeric, rtParamInput, padre, 0},
                        Parameter{QStringLiteral("e"), rtVarChar, rtParamOutput, {}, 4000}},
                       &error);
         try {
             if (const auto f = batch.run(c)) {
                 error = f->message;
                 return false;
             }
         } catch (const DbError& e) {
             error = e.description();
             return false;
         }
         return true;
     }},
    {"single call", statusCall},
    {"single calls in a transaction",
     [](ClsConnection& c, int id, int padre, QString& error) {
         return inTransaction(
             c, [&](QString& e) { return statusCall(c, id, padre, e); }, error);
     }},
    {"pipeline",
     [](ClsConnection& c, int id, int padre, QString& error) { return pipeline(c, kInsert, id, padre, error); }},
    {"pipeline of a call",
     [](ClsConnection& c, int id, int padre, QString& error) { return pipeline(c, kSelectCall, id, padre, error); }},
    {"pipeline in a transaction",
     [](ClsConnection& c, int id, int padre, QString& error) {
         return inTransaction(
             c, [&](QString& e) { return pipeline(c, kInsert, id, padre, e); }, error);
     }},
    {"statement",
     [](ClsConnection& c, int id, int padre, QString& error) {
         return statement(c, QStringLiteral("insert into confirmados values (%1, %2)").arg(id).arg(padre), error);
     }},
    {"statement of a call",
     [](ClsConnection& c, int id, int padre, QString& error) {
         return statement(c, QStringLiteral("select * from pkg_util.t_confirmar('%1', '%2')").arg(id).arg(padre),
                          error);
     }},
};

class CommitFailure : public zat::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        db->exec(QString::fromUtf8(kCommitFixture));
        db->grantClient(QStringLiteral("confirmados"));
        conn.setTimeOut(10);
        ASSERT_TRUE(conn.OpenConnection(connectionString())) << conn.error().toStdString();
    }
    int stored(int id)
    {
        return zat::test::scalarOf(db->direct(),
                                   QStringLiteral("SELECT count(*) FROM confirmados WHERE id = %1").arg(id))
            .toInt();
    }
    ClsConnection conn;
};

TEST_P(CommitFailure, EveryWritePathReportsACommitThatFailed)
{
    int next = 0;
    for (const WritePath& path : kPaths) {
        SCOPED_TRACE(path.name);
        // The constraint fails at the commit: the path must say so, and nothing is stored.
        {
            const int id = ++next;
            QString error;
            EXPECT_FALSE(path.write(conn, id, 99, error));
            EXPECT_TRUE(error.contains(QStringLiteral("confirmados_id_padre_fkey"))) << error.toStdString();
            EXPECT_EQ(stored(id), 0);
        }
        // The session ends while its commit waits: the lost-connection message, nothing stored;
        // where the commit was the program's own or a save batch's, the person is told the
        // outcome is open (the client cannot know whether the server stored it).
        {
            const int id = 1000 + ++next;
            QString error;
            bool ok = true;
            bool terminated = false;
            {
                zat::test::CommitStaller staller(db->name(), QStringLiteral("SELECT pg_advisory_xact_lock(4242)"),
                                                 zat::test::CommitStaller::advisoryWaiter(4242));
                ok = path.write(conn, id, 1, error);
                terminated = staller.finish();
            }
            EXPECT_TRUE(terminated);
            EXPECT_FALSE(ok);
            const bool ownCommit =
                QByteArray(path.name).endsWith("in a transaction") || QByteArray(path.name) == "batch";
            EXPECT_TRUE(error.contains(ownCommit ? commitOutcomeUnknownText() : connectionLostText()))
                << error.toStdString();
            EXPECT_EQ(stored(id), 0);
        }
        // The same path then stores a good row on a new session.
        {
            const int id = ++next;
            QString error;
            EXPECT_TRUE(path.write(conn, id, 1, error)) << error.toStdString();
            EXPECT_EQ(stored(id), 1);
        }
    }
}

ZAT_BOTH_PATHS(CommitFailure);

} // namespace
