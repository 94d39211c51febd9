#pragma once

#include "dataaccess/Enums.h"
#include "dataaccess/Export.h"

#include <QSqlDatabase>

class QSqlQuery;
#include <QString>

namespace belvar {
inline namespace BELVAR_VARIANT {

class Command;
class Recordset;

// One database connection: transactions and statements. Operations answer true when done and
// leave a readable message in error(); where noted, a DbError passes to the caller instead.
class BELVAR_EXPORT ClsConnection {
public:
    ClsConnection();
    ~ClsConnection();
    ClsConnection(const ClsConnection&) = delete;
    ClsConnection& operator=(const ClsConnection&) = delete;

    RecType RecordsetType() const { return m_recordsetType; }
    void setRecordsetType(RecType t) { m_recordsetType = t; }
    qint16 TimeOut() const { return m_timeOut; }
    void setTimeOut(qint16 seconds) { m_timeOut = seconds; }
    qint16 CommandTimeOut() const { return m_commandTimeOut; }
    // Also sets the statement time-out of the open session.
    void setCommandTimeOut(qint16 seconds);
    QString UserId() const { return m_userId; }
    void setUserId(const QString& v) { m_userId = v; }
    QString UserPassword() const { return m_userPassword; }
    void setUserPassword(const QString& v) { m_userPassword = v; }
    QString Server() const { return m_server; }
    void setServer(const QString& v) { m_server = v; }
    QString error() const { return m_error; }
    QString sql() const { return m_sql; }
    void setSql(const QString& v) { m_sql = v; }
    qint32 RecordCount() const { return m_recordCount; }

    // Neither given: runs sql(), affected rows to RecordCount(). Both: runs the command and
    // hands its rows to the recordset. Only the recordset: opens it on sql() with
    // RecordsetType(). Only the command: tells the caller a recordset is needed.
    // Answers true; database failures throw DbError.
    bool Execute(Command* outputCmd = nullptr, Recordset* outputRs = nullptr);

#ifdef BELVAR_LIBRARY
    // Reads Server, UserName and Password of [Conection] from the INI file when one is named.
    bool OpenConnection(const QString& sPathIni = {});
#else
    // Opens the complete connection string.
    bool OpenConnection(const QString& connectionString);
#endif
    bool CloseConnection();
    bool BeginTransaction();
    // Begins a transaction whose BEGIN travels with the next StatementPipeline run on this
    // connection; any other statement sends it first, on its own, as BeginTransaction does.
    bool BeginTransactionWithNextStatements();
    // Hands the BEGIN still to be sent to the one who sends it (StatementPipeline).
    bool takePendingBegin();
    bool CommitTransaction();
    bool RollBackTransaction();

    bool isOpen() const
    {
        return m_open;
    }
    bool inTransaction() const
    {
        return m_inTransaction;
    }
    QString connectionName() const
    {
        return m_name;
    }
    QSqlDatabase database() const;
    // The open session for statements run directly on it: reopened first when the server
    // dropped it. Throws DbError when it cannot be had, or while a transaction it carried
    // was lost and not yet ended.
    QSqlDatabase session();

private:
    bool openString(const QString& connectionString);
    void applyCommandTimeOut();
    // Reopens a session that has gone; refuses while a transaction it carried is not ended.
    void ensureSession();
    // STATEMENT is the failing statement, carried by the error.
    [[noreturn]] void fail(const QSqlError& error, const QString& sqlState = {}, const QString& statement = {});
    // Reads the query to its end; a failure after its rows fails the operation.
    void finish(QSqlQuery& query);

    qint16 m_timeOut = 0;
    qint16 m_commandTimeOut = 0;
    QString m_userId, m_userPassword, m_server;
    QString m_error;
    QString m_sql;
    RecType m_recordsetType = rtForwardOnly;
    qint32 m_recordCount = 0;
    QString m_name;
    bool m_open = false;
    bool m_inTransaction = false;
    // The session went while a transaction was open: only its end is accepted.
    bool m_transactionLost = false;
    bool m_needsReopen = false;
    bool m_beginPending = false;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
