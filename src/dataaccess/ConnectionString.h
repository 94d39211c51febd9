#pragma once

#include "dataaccess/Export.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class QSqlDriver;
class QSqlQuery;

// Connection strings keep the program's ODBC form "UID=..;PWD=..;DRIVER={..};SERVER=..;".
// The DRIVER name picks the path: names mapped to QPSQL go to the native PostgreSQL driver,
// every other name to the ODBC driver manager.
//
// SERVER is one of
//   host | host:port | host:port/database | host/database   a TCP server
//   /socket/folder | /socket/folder:port/database            a local server's socket folder
//   name                                                     a PostgreSQL service (native path),
//                                                            when the service file defines it
//   host1:port1,host2:port2/database (or socket folders)     servers tried in turn until one takes
//                                                            writes (a primary and its standby):
//                                                            libpq's target_session_attrs=read-write
// A DATABASE= (or PORT=) item in the string wins over the SERVER form; the database defaults
// to ZAT_DATABASE or "zat".
namespace belvar {
inline namespace BELVAR_VARIANT {

struct ConnectionTarget {
    QString qtDriver;   // "QPSQL" or "QODBC"
    QString driverName; // the DRIVER value without braces
    QString user;
    QString password;
    QString host;
    int port = -1;
    QString database;
    QString service;
    // Several servers: host holds them comma-separated, ports the port of each (0 = default)
    // and targetSessionAttrs what the chosen one must be.
    QList<int> ports;
    QString targetSessionAttrs;
};

// DRIVER name (case-insensitive) -> Qt driver. Default: "PostgreSQL" -> "QPSQL".
void setDriverMap(const QHash<QString, QString>& map);
QHash<QString, QString> driverMap();

// A value as it goes into a connection string: wrapped in braces (with "}" doubled) when it
// holds ";", a brace or surrounding blanks, so it cannot add or change items.
QString connectionStringValue(const QString& value);

// The items of a "KEY=value;KEY={value};" string: keys upper-cased and trimmed, braces
// (with "}}" for a brace) taken off, the first of a repeated key kept.
QHash<QString, QString> connectionStringItems(const QString& connectionString);

// Whether a SERVER value has one of the forms above: host names of letters, digits, "-" and
// "_" in dot-separated labels (IPv4 addresses among them), a bracketed IPv6 address, a port
// of 1 to 65535, a socket folder of printable characters; several hosts may be given
// separated by ",". An empty value (the driver's default) passes. Checked before a name can
// reach a name lookup.
bool validServerName(const QString& server);

std::optional<ConnectionTarget> parseConnectionString(const QString& connectionString, QString* error = nullptr);

// The string the ODBC path hands the driver manager: the SERVER form spelled out as the
// PostgreSQL driver's own keywords, every value quoted as connectionStringValue() does.
// Refuses a driver name that cannot stand in braces.
bool odbcConnectionString(const ConnectionTarget& target, QString* out, QString* error = nullptr);

struct OpenError {
    QString number;
    QString description;
};

// Opens a named Qt connection for the string, with a login time-out in seconds (0 = none).
// Answers the error instead of the database when it fails; the password never appears in it.
bool openDatabase(const QString& connectionName, const QString& connectionString, int loginTimeoutSeconds,
                  OpenError* error = nullptr);

// The SQLSTATE of the last failure of a query, from whichever driver ran it; 08006 when the
// session went under it without a state of the server's.
QString sqlStateOf(const QSqlQuery& query);

// The text of a driver's message with the password's own places masked: the values of the
// password keywords it echoes ("password=..", "PWD=..", quoted or in braces). Other text,
// even where it happens to contain the password's characters, is left as it is.
QString maskPassword(const QString& text);

// Whether the session of a connection that was opened has gone (server restart, network),
// as the driver saw it on its last call; and whether an SQLSTATE says so.
bool sessionLost(const QSqlDatabase& db);
bool sessionLost(const QSqlDriver* driver);
bool isConnectionLostState(const QString& sqlState);
// After a failure without a state of the server's, on the native driver: libpq may not have
// marked the session bad yet when the server went away under the statement (a crash, a full
// disk). An empty statement tells; it is sent only where no result is being read.
bool nativeSessionGone(const QSqlDriver* driver);
// What the person reads when it has: the operation did not complete and the next one
// reconnects.
QString connectionLostText();
// What a person is told when the session went while its commit was under way: the server
// may have stored the work before it went.
QString commitOutcomeUnknownText();
inline constexpr const char* kConnectionLostState = "08006";
// The error of a failed query: the lost connection where the session has gone, else the
// driver's error with its SQLSTATE.
class DbError;
DbError queryFailure(const QSqlQuery& query);
// The text of a query's failure as the person reads it: the lost connection in the program's
// words (a crash or restart leaves only the driver's English), else the driver's full text.
QString queryErrorText(const QSqlQuery& query);
// Reads the rest of a query's rows and throws queryFailure() when the server failed after
// them. Outside a transaction a statement commits when it ends, after its rows have been
// sent: a failure of that commit (a deferred constraint, the session ended) comes last, and
// a statement read only to its first row would read as done.
void finishQuery(QSqlQuery& query);

// Closes and opens again a named connection with the settings it was opened with; the
// session is prepared as on the first open.
bool reopenDatabase(const QString& connectionName, OpenError* error = nullptr);

// The token of the signed-in user's server session. While one is set, every connection the
// program opens or reopens presents it first, so the server knows whose session it is; an
// empty token (before sign-in, after sign-out) presents nothing.
void setSessionToken(const QString& token);
QString sessionToken();
// Presents the token on an open connection; false when the server refused it (expired,
// signed out) or there is none.
bool bindSession(const QSqlDatabase& db);
// The same with a read of the caller's (no secret in it) sent ahead of the binding: one round
// trip for both on the native driver, where the binding runs again on its own when the read
// fails; elsewhere the read runs first on its own. `read` answers as readTogether's do.
bool bindSession(const QSqlDatabase& db, const QString& readSql, QSqlQuery& read);

// The client's time zone as the server should use it: the system's IANA name, else the
// current offset from UTC ("+hh:mm").
QString clientTimeZoneName();
QString clientTimeZoneOffset();

// Points the ODBC driver manager at a private driver file (ODBCSYSINI) that registers the
// PostgreSQL ODBC drivers with their logging off, unless the environment already names one.
void ensurePrivateOdbcConfig();

} // namespace BELVAR_VARIANT
} // namespace belvar
