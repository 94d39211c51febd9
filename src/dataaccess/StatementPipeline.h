#pragma once

#include "dataaccess/DbError.h"
#include "dataaccess/Export.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace belvar {
inline namespace BELVAR_VARIANT {

class ClsConnection;

// Plain statements with positional `?` values, queued and then run in order on a connection.
// On the native driver they travel in libpq's pipeline mode: every statement (with the same
// text, `?` numbered as the driver numbers it, and its values as the driver's text) and then
// one sync, so the whole queue costs one round trip; the server skips everything after the
// first failure up to the sync. On other drivers, or with pipelines switched off, they run one
// by one as QSqlQuery runs them (a statement with the same text as the one before it is
// prepared once).
//
// A check (a row count, a value of the rows) runs on each statement's result in order, and the
// first statement that fails or fails its check ends the run. In pipeline mode the statements
// after it have reached the server by then: run a queue whose checks can fail inside a
// transaction and roll it back on a failure. Results are meant to be small (writes, a row or
// a few): they are read after everything was sent.
class BELVAR_EXPORT StatementPipeline {
public:
    struct Result {
        int rowsAffected = -1;          // of a write; -1 for a statement that returns rows
        std::vector<QVariantList> rows; // of a statement that returns rows
    };
    // Throws DbError to fail the statement it was given with.
    using Check = std::function<void(const Result&)>;

    struct Failure {
        int index = 0; // 0-based in the order queued
        DbError error;
        bool checked = false; // the check refused it (error is the check's); else the server did
    };

    int add(const QString& sql, const QVariantList& values = {}, Check check = {});
    int size() const { return int(m_statements.size()); }
    void clear();

    // Runs the queue. Nothing = every statement succeeded and passed its check.
    std::optional<Failure> run(ClsConnection& connection);
    // The result of each statement of the last run that got one.
    const Result& result(int index) const { return m_results.at(size_t(index)); }
    // Messages sent to the server by the last run: prepares and executions one by one, one per
    // statement in a pipeline.
    int messagesSent() const { return m_sent; }
    // Whether the last run went as a pipeline.
    bool pipelined() const { return m_pipelined; }

    // Process-wide: whether the native driver runs queues as pipelines (default yes); off,
    // they go one by one there too.
    static void setEnabled(bool enabled);
    static bool enabled();

    // The statement as the native driver sends it: `?` outside quotes becomes $1, $2, ...
    static QString numberedPlaceholders(const QString& sql);

private:
    struct Statement {
        QString sql;
        QVariantList values;
        Check check;
    };
    std::optional<Failure> runOneByOne(ClsConnection& connection);
    std::optional<Failure> runPipelined(void* conn, bool begin);
    std::optional<Failure> checked(int index);

    std::vector<Statement> m_statements;
    std::vector<Result> m_results;
    int m_sent = 0;
    bool m_pipelined = false;
};

// Runs one statement and answers its rows, whose cells are text on the native path. Its
// values travel as protocol parameters on either path, never inside the statement's text,
// where the server's statement log and every session of the same role (pg_stat_activity)
// would read them: for secrets (passwords, their stored strings, session tokens). The native
// driver itself writes bound values into an EXECUTE's text, so the statement goes through
// libpq on its connection; the ODBC path runs it as a forward-only prepared statement, which
// psqlODBC sends with the protocol's own Bind message. Throws DbError.
BELVAR_EXPORT std::vector<QVariantList> runWithParameters(const QSqlDatabase& db, const QString& sql,
                                                          const QVariantList& values);

// Makes the query's next prepared statement one round trip on the native driver: its values go
// as libpq's parameters with the statement (the driver itself sends PREPARE, EXECUTE and
// DEALLOCATE), its rows are read at once and read back as the driver reads them. Leaves any
// other driver's query as it is.
BELVAR_EXPORT void readInOneTrip(QSqlQuery& query);
// Process-wide, default on; off, readInOneTrip leaves every query to the driver (for
// measuring both side by side).
BELVAR_EXPORT void setOneTripReads(bool enabled);
BELVAR_EXPORT bool oneTripReads();

// Independent reads sent together, as one round trip on the native driver (one libpq pipeline,
// then the answers), each answered as its query standing before its first row, in order. A
// read that fails leaves its query inactive with the server's error; the reads after it run
// again on their own. Other drivers, or one-trip reads switched off: one by one.
struct Read {
    QString sql;
    QVariantList values;
};
BELVAR_EXPORT std::vector<QSqlQuery> readTogether(const QSqlDatabase& db, const std::vector<Read>& reads,
                                                  QSql::NumericalPrecisionPolicy policy = QSql::LowPrecisionDouble);

} // namespace BELVAR_VARIANT
} // namespace belvar
