#include "core/ServerCalls.h"

#include <optional>
#include <utility>

#include "core/Globals.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/clsRecordset.h"
#include "ui/SlotGuard.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zat {

QString serverErrorText(const QString& serverMessage, const QString& routine)
{
    return serverMessage + QStringLiteral(", Funcion:") + routine;
}

QString noRowsErrorText(const QString& routine)
{
    return QStringLiteral("ERROR Accediendo a DB, Funcion:") + routine;
}

QString openErrorText(const QString& recordsetError, const QString& routine)
{
    return QStringLiteral("Error: ") + recordsetError + QStringLiteral(", Funcion: ") + routine;
}

QString platformErrorText(const QString& number, const QString& description, const QString& routine)
{
    // A session the server ended reads in the program's words, whichever routine met it.
    return ui::dbErrorText(number, belvar::isConnectionLostState(number) ? belvar::connectionLostText() : description,
                           routine);
}

QString platformErrorText(const QSqlQuery& query, const QString& routine)
{
    return platformErrorText(belvar::sqlStateOf(query), query.lastError().text().trimmed(), routine);
}

bool OpenResultSetCall(belvar::clsRecordset& rs, const QString& routine, QString& error)
{
    error.clear();
    try {
        if (!rs.OpenRecordset()) {
            error = openErrorText(rs.error(), routine);
            return false;
        }
        if (rs.Eof()) {
            error = noRowsErrorText(routine);
            return false;
        }
        const QVariant status = rs.GetFieldValue(QStringLiteral("ERR_STATUS"));
        if (!status.isNull() && status.toInt() == 0) {
            error = rs.GetFieldValue(QStringLiteral("ERRMSG")).toString().trimmed();
            return false;
        }
        return true;
    } catch (const belvar::DbError& e) {
        error = platformErrorText(e.number(), e.description(), routine);
        return false;
    }
}

bool RunStatusCall(belvar::clsRecordset& rs, const QString& routine, QString& error)
{
    error.clear();
    try {
        if (!rs.OpenRecordset()) {
            error = openErrorText(rs.error(), routine);
            return false;
        }
        const QVariant result = rs.GetParameter(0);
        if (!result.isNull() && result.toInt() == ek_FALSE) {
            error = serverErrorText(rs.GetParameter(qint16(rs.parameterCount() - 1)).toString(), routine);
            return false;
        }
        return true;
    } catch (const belvar::DbError& e) {
        error = platformErrorText(e.number(), e.description(), routine);
        return false;
    }
}

namespace {

// One row read on MainConnection. A read that met a session the server dropped (a restart)
// runs once more on the reopened one: it changes nothing, and the clock check would otherwise
// end the program for a server that is back.
bool readMainRow(const QString& sql, QSqlQuery& q)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        q = QSqlQuery(MainConnection());
        if (q.exec(sql) && q.next())
            return true;
        if (!belvar::sessionLost(QSqlDatabase::database(QStringLiteral("MainConnection"), false)))
            return false;
    }
    return false;
}

} // namespace

bool ServerDateTime(QDateTime& now, QString& error)
{
    QSqlQuery q;
    if (!readMainRow(QStringLiteral("select localtimestamp"), q)) {
        error = belvar::queryErrorText(q);
        return false;
    }
    now = q.value(0).toDateTime();
    return true;
}

namespace {
std::optional<QString>& notedHostName()
{
    static std::optional<QString> host;
    return host;
}
} // namespace

QString instanceHostNameSql()
{
    return QStringLiteral("select host_name from v$instance");
}

void noteInstanceHostName(const QString& host)
{
    notedHostName() = host;
}

QString InstanceHostName()
{
    if (std::optional<QString> noted = std::exchange(notedHostName(), std::nullopt))
        return *noted;
    QSqlQuery q;
    if (readMainRow(instanceHostNameSql(), q))
        return q.value(0).toString();
    return {};
}

} // namespace zat
