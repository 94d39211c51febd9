#include "dataaccess/ClsConnection.h"
#include "dataaccess/StatementPipeline.h"

#include "dataaccess/CallTranslator.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Messages.h"
#include "dataaccess/ParameterValues.h"
#include "dataaccess/Recordset.h"

#ifdef BELVAR_LIBRARY
#include "dataaccess/IniFile.h"
#include "dataaccess/XorCipher.h"
#include <QFileInfo>
#include <cerrno>
#endif

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <memory>

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {

std::atomic<int> g_next{0};

DbError lostError()
{
    return DbError(QString::fromLatin1(kConnectionLostState), connectionLostText());
}

// Text with a NUL character would be cut by one driver and refused by the other: it is
// refused here, before anything is sent.
void refuseNul(const QString& text)
{
    if (text.contains(QChar(0)))
        throw DbError(QString::fromLatin1(kNulCharacterState), nulCharacterText());
}

#ifdef BELVAR_LIBRARY
// The host program's title: its application name, which Qt takes from the executable's name
// unless the host sets one.
QString hostTitle()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationName();
    // A host without an application object: the name it was started by.
    return QString::fromLocal8Bit(program_invocation_short_name);
}
#endif

} // namespace

ClsConnection::ClsConnection() : m_name(QStringLiteral("belvar_connection_%1").arg(++g_next)) { }

ClsConnection::~ClsConnection()
{
    // Objects that outlive the application object (program-wide statics) have nothing left
    // to close: the drivers went with it.
    if (!QCoreApplication::instance())
        return;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
}

QSqlDatabase ClsConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlDatabase ClsConnection::session()
{
    ensureSession();
    return database();
}

void ClsConnection::setCommandTimeOut(qint16 seconds)
{
    m_commandTimeOut = seconds;
    if (m_open)
        applyCommandTimeOut();
}

void ClsConnection::applyCommandTimeOut()
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SET statement_timeout = %1").arg(int(m_commandTimeOut) * 1000)))
        fail(q.lastError(), sqlStateOf(q), q.lastQuery());
}

void ClsConnection::ensureSession()
{
    if (!m_open)
        throw DbError(QStringLiteral("3709"), QStringLiteral("The connection cannot be used to perform this operation. "
                                                             "It is either closed or invalid in this context."));
    // Work of the lost transaction is gone with the session; what follows must not run on a
    // new one as if it were still inside it.
    if (m_transactionLost)
        throw lostError();
    if (m_needsReopen || sessionLost(database())) {
        OpenError e;
        if (!reopenDatabase(m_name, &e)) {
            m_needsReopen = true;
            throw DbError(e.number,
                          QStringLiteral("No se pudo volver a conectar con la base de datos: ") + e.description);
        }
        m_needsReopen = false;
        if (m_commandTimeOut > 0)
            applyCommandTimeOut();
    }
    if (m_beginPending) {
        // A statement that does not carry the BEGIN itself needs it sent first.
        m_beginPending = false;
        QSqlDatabase db = database();
        if (!db.transaction()) {
            m_inTransaction = false;
            fail(db.lastError());
        }
    }
}

void ClsConnection::finish(QSqlQuery& query)
{
    try {
        finishQuery(query);
    } catch (const DbError&) {
        fail(query.lastError(), sqlStateOf(query), query.lastQuery());
    }
}

void ClsConnection::fail(const QSqlError& error, const QString& sqlState, const QString& statement)
{
    const QString state = sqlState.isEmpty() ? error.nativeErrorCode() : sqlState;
    if (isConnectionLostState(state) || sessionLost(database())
        || (state.isEmpty() && nativeSessionGone(database().driver()))) {
        m_needsReopen = true;
        m_transactionLost = m_inTransaction;
        throw lostError().withStatement(statement);
    }
    throw DbError::from(error, sqlState).withStatement(statement);
}

bool ClsConnection::openString(const QString& connectionString)
{
    OpenError e;
    if (!openDatabase(m_name, connectionString, m_timeOut, &e)) {
        m_error = QStringLiteral("Error ") + e.number + QLatin1Char('(') + e.description + QLatin1Char(')');
        return false;
    }
    m_open = true;
    m_inTransaction = m_transactionLost = m_needsReopen = false;
    if (m_commandTimeOut > 0)
        applyCommandTimeOut();
    return true;
}

#ifdef BELVAR_LIBRARY
bool ClsConnection::OpenConnection(const QString& sPathIni)
{
    m_error.clear();
    if (!sPathIni.isEmpty()) {
        if (!QFileInfo::exists(sPathIni))
            showMessage(QStringLiteral("No se ha encontrado el archivo de inicio\n\nConsulte a Sistemas"), hostTitle());
        auto read = [&](const char* key) {
            const QByteArray raw = zat::ini::readBytes(sPathIni, QStringLiteral("Conection"), QLatin1String(key), 128);
            return zat::cipher::fromCp1252(zat::cipher::XorDecrypt(raw, zat::cipher::credentialsKey()));
        };
        m_server = read("Server");
        m_userId = read("UserName");
        m_userPassword = read("Password");
    }
    QString why;
    if (m_timeOut <= 0)
        why = QStringLiteral("El TimeOut debe ser mayor a 0 (CERO)");
    else if (m_userId.isEmpty())
        why = QStringLiteral("Debe pasar un Userid por parametro");
    else if (m_userPassword.isEmpty())
        why = QStringLiteral("Debe pasar una Password por parametro");
    else if (m_server.isEmpty())
        why = QStringLiteral("Debe pasar un sevidor para la conexion");
    if (!why.isEmpty()) {
        m_error = QStringLiteral("Error ") + why + QStringLiteral("Funcion: OpenConncection");
        return false;
    }
    if (m_open) {
        m_error = QStringLiteral("La conexion ya esta abierta, Funcion: OpenConnection");
        return false;
    }
    // The driver named by BELVAR_DRIVER picks the path; by default the native one.
    const QString driver = qEnvironmentVariable("BELVAR_DRIVER", QStringLiteral("PostgreSQL"));
    return openString(QStringLiteral("UID=") + connectionStringValue(m_userId) + QStringLiteral(";PWD=")
                      + connectionStringValue(m_userPassword) + QStringLiteral(";DRIVER={") + driver
                      + QStringLiteral("};SERVER=") + m_server);
}
#else
bool ClsConnection::OpenConnection(const QString& connectionString)
{
    m_error.clear();
    if (m_open)
        CloseConnection();
    return openString(connectionString);
}
#endif

bool ClsConnection::CloseConnection()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    m_open = false;
    m_inTransaction = m_transactionLost = m_needsReopen = m_beginPending = false;
    return true;
}

bool ClsConnection::BeginTransaction()
{
    // A transaction lost before it was ended is over on the server: a new one starts clean.
    m_transactionLost = false;
    ensureSession();
    QSqlDatabase db = database();
    if (!db.transaction())
        fail(db.lastError());
    m_inTransaction = true;
    return true;
}

bool ClsConnection::BeginTransactionWithNextStatements()
{
    m_transactionLost = false;
    m_beginPending = false;
    ensureSession();
    m_beginPending = true;
    m_inTransaction = true;
    return true;
}

bool ClsConnection::takePendingBegin()
{
    const bool pending = m_beginPending;
    m_beginPending = false;
    return pending;
}

bool ClsConnection::CommitTransaction()
{
    if (m_beginPending) {
        // Nothing ran inside it: nothing to commit.
        m_beginPending = m_inTransaction = false;
        return true;
    }
    if (m_transactionLost) {
        m_transactionLost = m_inTransaction = false;
        throw lostError();
    }
    if (!m_open)
        ensureSession();
    QSqlDatabase db = database();
    // A driver may answer a commit on a dead session with success, having nothing to send.
    if (m_needsReopen || sessionLost(db)) {
        m_needsReopen = true;
        m_inTransaction = false;
        throw lostError();
    }
    if (!db.commit()) {
        try {
            fail(db.lastError());
        } catch (const DbError& e) {
            // The commit was sent: a session that went before its answer may have stored it.
            if (isConnectionLostState(e.number()))
                throw DbError(QString::fromLatin1(kConnectionLostState), commitOutcomeUnknownText());
            throw;
        }
    }
    m_inTransaction = false;
    return true;
}

bool ClsConnection::RollBackTransaction()
{
    if (m_beginPending) {
        m_beginPending = m_inTransaction = false;
        return true;
    }
    const bool gone = m_transactionLost || m_needsReopen;
    m_transactionLost = m_inTransaction = false;
    // The server discarded the work when the session ended.
    if (gone)
        return true;
    if (!m_open)
        ensureSession();
    QSqlDatabase db = database();
    if (!db.rollback()) {
        if (sessionLost(db)) {
            m_needsReopen = true;
            return true;
        }
        fail(db.lastError());
    }
    return true;
}

bool ClsConnection::Execute(Command* outputCmd, Recordset* outputRs)
{
    m_recordCount = 0;
    if (outputCmd && !outputRs) {
        showMessage(QStringLiteral("Debe pasar por parametro al menos el Recordset"), QStringLiteral("DllDataBase"));
        return true;
    }
    refuseNul(outputCmd ? outputCmd->text : m_sql);
    if (outputCmd)
        for (const Parameter& p : outputCmd->parameters)
            if (p.direction != rtParamOutput && p.direction != rtParamReturnValue
                && p.value.metaType().id() == QMetaType::QString)
                refuseNul(p.value.toString());
    ensureSession();

    auto query = std::make_unique<QSqlQuery>(database());
    query->setNumericalPrecisionPolicy(QSql::HighPrecision);

    if (!outputCmd && !outputRs) {
        if (!query->exec(m_sql))
            fail(query->lastError(), sqlStateOf(*query), query->lastQuery());
        m_recordCount = query->isSelect() ? qMax(query->size(), 0) : query->numRowsAffected();
        finish(*query);
        return true;
    }

    if (!outputCmd) {
        const bool forwardOnly = m_recordsetType == rtForwardOnly || m_recordsetType == rtUnspected;
        query->setForwardOnly(forwardOnly);
        if (!query->exec(m_sql))
            fail(query->lastError(), sqlStateOf(*query), query->lastQuery());
        outputRs->attach(std::move(query), forwardOnly, m_sql);
        return true;
    }

    QList<RecDirection> directions;
    for (const Parameter& p : outputCmd->parameters)
        directions << p.direction;
    QString why;
    const auto call = translateCall(outputCmd->text, directions, &why);
    if (!call)
        throw DbError(QStringLiteral("-1"), why);

    query->setForwardOnly(true);
    readInOneTrip(*query);
    if (!query->prepare(call->sql))
        fail(query->lastError(), sqlStateOf(*query), query->lastQuery());
    for (int index : call->boundParameters)
        query->addBindValue(bindValue(outputCmd->parameters[index]));
    if (!query->exec())
        fail(query->lastError(), sqlStateOf(*query), query->lastQuery());

    if (call->kind == TranslatedCall::Kind::Function && !call->outputParameters.isEmpty()) {
        if (!query->next())
            throw DbError(QStringLiteral("-1"), QStringLiteral("The call answered no row: ") + outputCmd->text);
        const int columns = query->record().count();
        for (int j = 0; j < call->outputParameters.size(); ++j) {
            if (j >= columns)
                throw DbError(QStringLiteral("-1"),
                              QStringLiteral("The call answered fewer values than it has outputs: ") + outputCmd->text);
            outputCmd->parameters[call->outputParameters[j]].value = query->value(j);
        }
        // A call with status is done only when its statement is, commit included.
        finish(*query);
    }
    m_recordCount = query->isSelect() ? qMax(query->size(), 0) : query->numRowsAffected();
    outputRs->attach(std::move(query), true);
    return true;
}

} // namespace BELVAR_VARIANT
} // namespace belvar
