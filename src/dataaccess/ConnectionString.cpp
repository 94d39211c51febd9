#include "dataaccess/ConnectionString.h"

#include "dataaccess/DbError.h"
#include "dataaccess/LibpqHandle.h"
#include "dataaccess/StatementPipeline.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimeZone>

#include <algorithm>
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {

QHash<QString, QString>& mapStorage()
{
    static QHash<QString, QString> m{{QStringLiteral("postgresql"), QStringLiteral("QPSQL")}};
    return m;
}

// Splits "K=V;K={V;V};" into upper-cased keys and values; braces protect ';'.
QHash<QString, QString> splitItems(const QString& s)
{
    QHash<QString, QString> items;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype eq = s.indexOf('=', i);
        if (eq < 0)
            break;
        const QString key = s.mid(i, eq - i).trimmed().toUpper();
        qsizetype j = eq + 1;
        QString value;
        while (j < s.size() && s[j] == ' ')
            ++j;
        if (j < s.size() && s[j] == '{') {
            ++j;
            while (j < s.size()) {
                if (s[j] == '}') {
                    if (j + 1 < s.size() && s[j + 1] == '}') {
                        value += '}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s[j++];
            }
            const qsizetype semi = s.indexOf(';', j);
            i = semi < 0 ? s.size() : semi + 1;
        } else {
            const qsizetype semi = s.indexOf(';', j);
            value = s.mid(j, (semi < 0 ? s.size() : semi) - j).trimmed();
            i = semi < 0 ? s.size() : semi + 1;
        }
        if (!key.isEmpty() && !items.contains(key))
            items.insert(key, value);
    }
    return items;
}

QStringList serviceFiles()
{
    QStringList files;
    if (qEnvironmentVariableIsSet("PGSERVICEFILE"))
        files << qEnvironmentVariable("PGSERVICEFILE");
    files << QDir::homePath() + QStringLiteral("/.pg_service.conf");
    if (qEnvironmentVariableIsSet("PGSYSCONFDIR"))
        files << qEnvironmentVariable("PGSYSCONFDIR") + QStringLiteral("/pg_service.conf");
    files << QStringLiteral("/etc/postgresql-common/pg_service.conf");
    return files;
}

bool isService(const QString& name)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z_][A-Za-z0-9_-]*$"));
    if (!word.match(name).hasMatch())
        return false;
    const QString header = QLatin1Char('[') + name + QLatin1Char(']');
    for (const QString& path : serviceFiles()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QTextStream in(&f);
        while (!in.atEnd())
            if (in.readLine().trimmed().compare(header, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

// The ports of a server list as libpq takes them: one per server, empty for the default.
QString portList(const ConnectionTarget& t)
{
    QStringList out;
    for (int p : t.ports)
        out << (p > 0 ? QString::number(p) : QString());
    return out.join(QLatin1Char(','));
}

// One server of SERVER: host, port and database into t. A service name only where allowed.
bool parseServer(const QString& server, bool serviceAllowed, ConnectionTarget& t, QString* error)
{
    if (server.startsWith('/')) {
        const qsizetype colon = server.indexOf(':');
        t.host = colon < 0 ? server : server.left(colon);
        if (colon >= 0) {
            const QString rest = server.mid(colon + 1);
            const qsizetype slash = rest.indexOf('/');
            t.port = (slash < 0 ? rest : rest.left(slash)).toInt();
            if (slash >= 0)
                t.database = rest.mid(slash + 1);
        }
    } else if (!server.isEmpty()) {
        QString hostPort = server;
        const qsizetype slash = server.indexOf('/');
        if (slash >= 0) {
            hostPort = server.left(slash);
            t.database = server.mid(slash + 1);
        }
        const qsizetype colon = hostPort.lastIndexOf(':');
        if (colon >= 0 && !hostPort.contains(']')) {
            bool ok = false;
            const int p = hostPort.mid(colon + 1).toInt(&ok);
            if (!ok) {
                if (error)
                    *error = QStringLiteral("Invalid port in SERVER");
                return false;
            }
            t.port = p;
            hostPort = hostPort.left(colon);
        }
        if (slash < 0 && colon < 0 && serviceAllowed && isService(hostPort))
            t.service = hostPort;
        else
            t.host = hostPort;
    }
    return true;
}

QString findOdbcLibrary(const QString& fileName)
{
    const QString fromEnv = qEnvironmentVariable("ZAT_PSQLODBC_DIR");
    QStringList dirs;
    if (!fromEnv.isEmpty())
        dirs << fromEnv;
    dirs << QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc") << QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc")
         << QStringLiteral("/usr/lib64") << QStringLiteral("/usr/lib/odbc") << QStringLiteral("/usr/local/lib");
    for (const QString& d : dirs) {
        const QString p = QDir(d).filePath(fileName);
        if (QFileInfo::exists(p))
            return p;
    }
    return fileName;
}

// The ODBC driver's connection handle, or null on the native path.
SQLHANDLE odbcHandle(const QVariant& h)
{
    if (!h.isValid() || (qstrcmp(h.typeName(), "SQLHANDLE") != 0 && qstrcmp(h.typeName(), "void*") != 0))
        return nullptr;
    return *static_cast<const SQLHANDLE*>(h.constData());
}

OpenError openErrorOf(const QSqlDatabase& db)
{
    const QSqlError e = db.lastError();
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    return {e.nativeErrorCode().isEmpty() ? QStringLiteral("-1") : e.nativeErrorCode(), maskPassword(text)};
}

QString& tokenStorage()
{
    static QString token;
    return token;
}

// The server process (pid and start) each open connection of this program runs on. Two
// connections on one process mean a pooler that hands processes out per transaction: the
// session's settings and its binding would then reach other clients' transactions.
QHash<QString, QString>& serverProcesses()
{
    static QHash<QString, QString> processes;
    return processes;
}

// The server process of a session: its pid on its server (the postmaster's start tells the
// servers and their restarts apart).
const QString processIdentitySql = QStringLiteral("pg_backend_pid()::text || ' ' || pg_postmaster_start_time()::text");

QString sharedProcessText()
{
    return QStringLiteral("Dos conexiones de este puesto llegaron al mismo proceso del servidor: hay un agrupador de "
                          "conexiones (PgBouncer) en modo por transacción. ZAT necesita el modo por sesión "
                          "(pool_mode = session), en el que cada conexión tiene su propio proceso del servidor.");
}

// Sets the session's time zone to the client's, so the server's local time is the person's,
// and binds it to the signed-in user. Refuses (with the reason) a server process another open
// connection of the program already runs on.
bool prepareSession(const QSqlDatabase& db, QString* error)
{
    // The program's statements are short: JIT compiling the PJF list costs more than running
    // it. The database has it off as well; this covers databases copied from a template.
    QSqlQuery(db).exec(QStringLiteral("SET jit = off"));
    QString process;
    for (const QString& zone : {clientTimeZoneName(), clientTimeZoneOffset()}) {
        if (zone.isEmpty())
            continue;
        QSqlQuery q(db);
        readInOneTrip(q);
        // Bound, so a zone name can never become part of a statement. The process comes in
        // the same round trip.
        if (q.prepare(QStringLiteral("select set_config('TimeZone', ?, false), ") + processIdentitySql)) {
            q.addBindValue(zone);
            if (q.exec() && q.next()) {
                process = q.value(1).toString();
                break;
            }
        }
    }
    static QMutex mutex;
    {
        QMutexLocker lock(&mutex);
        QHash<QString, QString>& known = serverProcesses();
        for (auto it = known.begin(); it != known.end();) {
            // A process is named with its start, so a closed connection's entry matches no later one.
            if (it.key() == db.connectionName() || !QSqlDatabase::contains(it.key())) {
                it = known.erase(it);
                continue;
            }
            if (!process.isEmpty() && it.value() == process) {
                // The other connection may have lost its session, and a pooler handed its
                // process on: it is asked again before this one is refused.
                const QSqlDatabase other = QSqlDatabase::database(it.key(), false);
                QSqlQuery again(other);
                if (other.isOpen() && again.exec(QStringLiteral("select ") + processIdentitySql) && again.next()
                    && again.value(0).toString() == process) {
                    if (error)
                        *error = sharedProcessText();
                    return false;
                }
                it = known.erase(it);
                continue;
            }
            ++it;
        }
        if (!process.isEmpty())
            known.insert(db.connectionName(), process);
    }
    if (!tokenStorage().isEmpty())
        bindSession(db);
    return true;
}

} // namespace

void setSessionToken(const QString& token)
{
    tokenStorage() = token;
}

QString sessionToken()
{
    return tokenStorage();
}

namespace {
const QString kBindSql = QStringLiteral("select zat_sesion.vincular(?)::integer");
}

bool bindSession(const QSqlDatabase& db)
{
    if (tokenStorage().isEmpty() || !db.isOpen())
        return false;
    try {
        // The token binds whoever presents it: never in the statement's text.
        const auto rows = runWithParameters(db, kBindSql, {tokenStorage()});
        return !rows.empty() && !rows.front().isEmpty() && rows.front().front().toInt() == 1;
    } catch (const DbError&) {
        return false;
    }
}

bool bindSession(const QSqlDatabase& db, const QString& readSql, QSqlQuery& read)
{
    // Together only where every try of the binding sends the token as a parameter of libpq's.
    if (tokenStorage().isEmpty() || !db.isOpen() || !oneTripReads() || !nativeConnection(db)) {
        read = QSqlQuery(db);
        read.setForwardOnly(true);
        read.exec(readSql);
        return bindSession(db);
    }
    // The read goes first: its failure leaves the binding to run again on its own, while a
    // failed binding after it cannot undo a read.
    std::vector<QSqlQuery> answers = readTogether(db, {Read{readSql, {}}, Read{kBindSql, {tokenStorage()}}});
    read = std::move(answers[0]);
    QSqlQuery& bound = answers[1];
    return bound.isActive() && bound.next() && bound.value(0).toInt() == 1;
}

QString maskPassword(const QString& text)
{
    // A keyword, "=", then a value in braces (with "}}"), single or double quotes, or bare.
    static const QRegularExpression re(
        QStringLiteral(
            R"((\b(?:password|passwd|pwd)\s*=\s*)(\{(?:[^}]|\}\})*\}?|'(?:[^'\\]|\\.)*'?|"[^"]*"?|[^;\s]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1****"));
    return out;
}

bool sessionLost(const QSqlDatabase& db)
{
    return db.isValid() && sessionLost(db.driver());
}

bool sessionLost(const QSqlDriver* driver)
{
    if (!driver)
        return false;
    const QVariant h = driver->handle();
    if (h.isValid() && (qstrcmp(h.typeName(), "pg_conn*") == 0 || qstrcmp(h.typeName(), "PGconn*") == 0)) {
        const PGconn* conn = nativeConnection(driver);
        // The native driver marks itself closed when it finds its session gone, but keeps the
        // session's handle; a close asked for lets the handle go. A reopen that failed
        // leaves an open error.
        if (!driver->isOpen())
            return conn != nullptr || driver->isOpenError();
        return conn && PQstatus(conn) != CONNECTION_OK;
    }
    if (!driver->isOpen())
        return driver->isOpenError();
    if (SQLHANDLE dbc = odbcHandle(h)) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
            return dead == SQL_CD_TRUE;
    }
    return false;
}

bool isConnectionLostState(const QString& state)
{
    // Class 08 (connection exception) and the server going down under the session.
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
           || state == QLatin1String("57P03");
}

DbError queryFailure(const QSqlQuery& query)
{
    const QString state = sqlStateOf(query);
    // A query on a session that has gone fails without a word from the driver, or with its
    // own text but no state: either way the person is told the connection was lost.
    if (isConnectionLostState(state) || sessionLost(query.driver()))
        return DbError(QString::fromLatin1(kConnectionLostState), connectionLostText())
            .withStatement(query.lastQuery());
    return DbError::from(query.lastError(), state).withStatement(query.lastQuery());
}

QString queryErrorText(const QSqlQuery& query)
{
    if (isConnectionLostState(sqlStateOf(query)) || sessionLost(query.driver()))
        return connectionLostText();
    return query.lastError().text();
}

void finishQuery(QSqlQuery& query)
{
    if (query.isActive() && query.isSelect())
        while (query.next()) { }
    if (query.lastError().isValid())
        throw queryFailure(query);
}

QString connectionLostText()
{
    return QStringLiteral("Se perdió la conexión con la base de datos. La operación no se completó y no se "
                          "grabó nada de ella; la próxima operación vuelve a conectar.");
}

QString commitOutcomeUnknownText()
{
    return QStringLiteral("Se perdió la conexión con la base de datos mientras se confirmaba la operación: puede "
                          "haber quedado grabada o no. Búsquela antes de volver a hacerla; la próxima operación "
                          "vuelve a conectar.");
}

QString clientTimeZoneName()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

QString clientTimeZoneOffset()
{
    // Hours east of UTC, the numeric form the server reads in the SQL sign convention.
    return QString::number(QDateTime::currentDateTime().offsetFromUtc() / 3600.0, 'g', 8);
}

bool reopenDatabase(const QString& connectionName, OpenError* error)
{
    if (!QSqlDatabase::contains(connectionName))
        return false;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    db.close();
    if (!db.open()) {
        if (error)
            *error = openErrorOf(db);
        return false;
    }
    QString refused;
    if (!prepareSession(db, &refused)) {
        db.close();
        if (error)
            *error = {QStringLiteral("-1"), refused};
        return false;
    }
    return true;
}

// Braces only where a value needs them: the PostgreSQL driver reads them for PWD but not
// for every keyword.
QString connectionStringValue(const QString& v)
{
    if (!v.contains(';') && !v.contains('{') && !v.contains('}') && v.trimmed() == v)
        return v;
    QString out = v;
    out.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + out + QLatin1Char('}');
}

void setDriverMap(const QHash<QString, QString>& map)
{
    QHash<QString, QString> m;
    for (auto it = map.begin(); it != map.end(); ++it)
        m.insert(it.key().trimmed().toLower(), it.value().trimmed().toUpper());
    if (m.isEmpty())
        m.insert(QStringLiteral("postgresql"), QStringLiteral("QPSQL"));
    mapStorage() = m;
}

QHash<QString, QString> driverMap()
{
    return mapStorage();
}

QHash<QString, QString> connectionStringItems(const QString& connectionString)
{
    return splitItems(connectionString);
}

static bool printable(const QString& text)
{
    for (const QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

bool validServerName(const QString& server)
{
    if (server.isEmpty())
        return true;
    if (server.startsWith(QLatin1Char('/')))
        return printable(server);
    const qsizetype slash = server.indexOf(QLatin1Char('/'));
    if (slash >= 0 && !printable(server.mid(slash + 1)))
        return false;
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9_](?:[A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?(?:\\.[A-Za-z0-9_](?:[A-Za-z0-9_-"
                       "]{0,61}[A-Za-z0-9_])?)*\\.?$"));
    for (QString host : server.left(slash < 0 ? server.size() : slash).split(QLatin1Char(','))) {
        const qsizetype bracket = host.lastIndexOf(QLatin1Char(']'));
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > bracket) {
            bool ok = false;
            const int port = host.mid(colon + 1).toInt(&ok);
            if (!ok || port < 1 || port > 65535 || !host.at(colon + 1).isDigit())
                return false;
            host.truncate(colon);
        }
        if (host.startsWith(QLatin1Char('['))) {
            in6_addr address{};
            if (!host.endsWith(QLatin1Char(']'))
                || inet_pton(AF_INET6, host.mid(1, host.size() - 2).toLatin1().constData(), &address) != 1)
                return false;
        } else if (!name.match(host).hasMatch()) {
            return false;
        }
    }
    return true;
}

std::optional<ConnectionTarget> parseConnectionString(const QString& connectionString, QString* error)
{
    const QHash<QString, QString> items = splitItems(connectionString);
    ConnectionTarget t;
    t.driverName = items.value(QStringLiteral("DRIVER")).trimmed();
    if (t.driverName.startsWith('{') && t.driverName.endsWith('}'))
        t.driverName = t.driverName.mid(1, t.driverName.size() - 2);
    t.qtDriver = mapStorage().value(t.driverName.toLower(), QStringLiteral("QODBC"));
    t.user = items.value(QStringLiteral("UID"));
    t.password = items.value(QStringLiteral("PWD"));
    QString server = items.value(QStringLiteral("SERVER"));
    if (server.isEmpty())
        server = items.value(QStringLiteral("SERVERNAME"));

    if (server.contains(QLatin1Char(','))) {
        // Each server in the single forms below; the database may follow the last.
        QStringList hosts;
        for (const QString& one : server.split(QLatin1Char(','))) {
            ConnectionTarget part;
            if (one.trimmed().isEmpty()) {
                if (error)
                    *error = QStringLiteral("Empty server in the SERVER list");
                return std::nullopt;
            }
            if (!parseServer(one.trimmed(), false, part, error))
                return std::nullopt;
            if (!part.database.isEmpty())
                t.database = part.database;
            hosts << part.host;
            t.ports << std::max(part.port, 0);
        }
        t.host = hosts.join(QLatin1Char(','));
        t.targetSessionAttrs = QStringLiteral("read-write");
    } else if (!parseServer(server, t.qtDriver == QLatin1String("QPSQL"), t, error)) {
        return std::nullopt;
    }
    if (items.contains(QStringLiteral("DATABASE")))
        t.database = items.value(QStringLiteral("DATABASE"));
    if (items.contains(QStringLiteral("PORT")))
        t.port = items.value(QStringLiteral("PORT")).toInt();
    if (t.database.isEmpty() && t.service.isEmpty())
        t.database = qEnvironmentVariable("ZAT_DATABASE", QStringLiteral("zat"));
    return t;
}

bool odbcConnectionString(const ConnectionTarget& target, QString* out, QString* error)
{
    // Inside braces a "}" ends the name; the driver manager knows no escape for it.
    if (target.driverName.contains(QLatin1Char('}'))) {
        if (error)
            *error = QStringLiteral("Invalid DRIVER name");
        return false;
    }
    QString s = QStringLiteral("DRIVER={%1};SERVER=%2;").arg(target.driverName, connectionStringValue(target.host));
    if (!target.ports.isEmpty())
        s += QStringLiteral("PORT=%1;").arg(portList(target));
    else if (target.port > 0)
        s += QStringLiteral("PORT=%1;").arg(target.port);
    // The driver hands its connection to libpq, which tries the servers in turn.
    if (!target.targetSessionAttrs.isEmpty())
        s += QStringLiteral("pqopt={target_session_attrs=%1};").arg(target.targetSessionAttrs);
    s += QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;")
             .arg(connectionStringValue(target.database), connectionStringValue(target.user),
                  connectionStringValue(target.password));
    *out = s;
    return true;
}

bool openDatabase(const QString& connectionName, const QString& connectionString, int loginTimeoutSeconds,
                  OpenError* error)
{
    QString parseError;
    const auto target = parseConnectionString(connectionString, &parseError);
    if (!target) {
        if (error)
            *error = {QStringLiteral("-1"), parseError};
        return false;
    }
    QString odbcString;
    if (target->qtDriver != QLatin1String("QPSQL") && !odbcConnectionString(*target, &odbcString, &parseError)) {
        if (error)
            *error = {QStringLiteral("-1"), parseError};
        return false;
    }
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    if (target->qtDriver == QLatin1String("QODBC"))
        ensurePrivateOdbcConfig();
    QSqlDatabase db = QSqlDatabase::addDatabase(target->qtDriver, connectionName);
    if (!db.isValid()) {
        if (error)
            *error = {QStringLiteral("-1"), QStringLiteral("Driver not loaded: ") + target->qtDriver};
        return false;
    }
    if (target->qtDriver == QLatin1String("QPSQL")) {
        QStringList options;
        if (!target->service.isEmpty())
            options << QStringLiteral("service=") + target->service;
        if (loginTimeoutSeconds > 0)
            options << QStringLiteral("connect_timeout=%1").arg(loginTimeoutSeconds);
        if (!target->ports.isEmpty())
            options << QStringLiteral("port=") + portList(*target);
        if (!target->targetSessionAttrs.isEmpty())
            options << QStringLiteral("target_session_attrs=") + target->targetSessionAttrs;
        db.setConnectOptions(options.join(';'));
        if (!target->host.isEmpty())
            db.setHostName(target->host);
        if (target->port > 0)
            db.setPort(target->port);
        if (!target->database.isEmpty())
            db.setDatabaseName(target->database);
        db.setUserName(target->user);
        db.setPassword(target->password);
    } else {
        db.setDatabaseName(odbcString);
        if (loginTimeoutSeconds > 0)
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeoutSeconds));
    }
    if (!db.open()) {
        if (error)
            *error = openErrorOf(db);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return false;
    }
    QString refused;
    if (!prepareSession(db, &refused)) {
        if (error)
            *error = {QStringLiteral("-1"), refused};
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return false;
    }
    return true;
}

// The state the driver reported for the last failure.
static QString reportedSqlState(const QSqlQuery& query);

bool nativeSessionGone(const QSqlDriver* driver)
{
    PGconn* conn = nativeConnection(driver);
    if (!conn)
        return false;
    if (PQstatus(conn) != CONNECTION_OK)
        return true;
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE || PQpipelineStatus(conn) != PQ_PIPELINE_OFF)
        return false;
    PQclear(PQexec(conn, ""));
    return PQstatus(conn) != CONNECTION_OK;
}

QString sqlStateOf(const QSqlQuery& query)
{
    const QString state = reportedSqlState(query);
    // A session that went under the statement leaves no state of the server's (the native
    // driver has no result to read it from; the ODBC driver calls it a general error): the
    // loss is a connection failure all the same.
    // A query refused without a word (a driver that found its session closed) reads the same.
    if (!isConnectionLostState(state)
        && (sessionLost(query.driver())
            || (query.lastError().isValid() && state.isEmpty() && nativeSessionGone(query.driver()))))
        return QStringLiteral("08006");
    return state;
}

static QString reportedSqlState(const QSqlQuery& query)
{
    const QSqlError e = query.lastError();
    const QSqlResult* result = query.result();
    if (!result)
        return e.nativeErrorCode();
    // The ODBC driver hands out its statement handle; the native driver's code is the state.
    const QVariant h = result->handle();
    SQLHANDLE stmt = odbcHandle(h);
    if (!stmt)
        return e.nativeErrorCode();
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH];
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRecA(SQL_HANDLE_STMT, stmt, 1, state, &native, message, sizeof message, &length)))
        return QString::fromLatin1(reinterpret_cast<const char*>(state), 5);
    return e.nativeErrorCode();
}

void ensurePrivateOdbcConfig()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    static bool done = false;
    if (done)
        return;
    done = true;
    if (qEnvironmentVariableIsSet("ODBCSYSINI"))
        return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString dir = base + QStringLiteral("/zat-odbc");
    QDir().mkpath(dir);
    // Programs starting at the same moment each write the whole file aside and rename it into
    // place, so the driver manager never reads a half-written one.
    QSaveFile f(dir + QStringLiteral("/odbcinst.ini"));
    if (!f.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&f);
    const QString unicode = findOdbcLibrary(QStringLiteral("psqlodbcw.so"));
    const QString ansi = findOdbcLibrary(QStringLiteral("psqlodbca.so"));
    // Logging stays off: the driver's default writes a log file per connection.
    auto section = [&](const QString& name, const QString& lib) {
        out << '[' << name << "]\nDescription=PostgreSQL ODBC driver\nDriver=" << lib
            << "\nDebug=0\nCommLog=0\nUsageCount=1\n\n";
    };
    section(QStringLiteral("PostgreSQL Unicode"), unicode);
    section(QStringLiteral("PostgreSQL ANSI"), ansi);
    out.flush();
    if (!f.commit())
        return;
    qputenv("ODBCSYSINI", dir.toLocal8Bit());
}

} // namespace BELVAR_VARIANT
} // namespace belvar
