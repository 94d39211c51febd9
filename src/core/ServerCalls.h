#pragma once

class QSqlQuery;

#include <QDateTime>
#include <QString>

#include "dataaccess/Fwd.h"

// The conventions of the server's packages, for the data routines: how a call failed and the
// error text the calling window shows.
namespace zat {

// The four shapes of an error text.
QString serverErrorText(const QString& serverMessage, const QString& routine); // P_ERROR + ", Funcion:" + routine
QString noRowsErrorText(const QString& routine); // "ERROR Accediendo a DB, Funcion:" + routine
QString openErrorText(const QString& recordsetError,
                      const QString& routine); // "Error: " + error + ", Funcion: " + routine
QString platformErrorText(const QString& number, const QString& description, const QString& routine);
// The same for a failed query, whose session may have gone under it.
QString platformErrorText(const QSqlQuery& query, const QString& routine);

// Opens a result-set call whose rows end in ERR_STATUS and ERRMSG. False with the error text
// when it could not open, came back without rows, or its first row says ERR_STATUS 0 (then the
// text is the trimmed ERRMSG alone). On true the recordset stands on its first row.
bool OpenResultSetCall(belvar::clsRecordset& rs, const QString& routine, QString& error);

// Runs a function with status (parameter 0 the return value, the last output P_ERROR). False
// with the error text when it could not run or answered ek_FALSE.
bool RunStatusCall(belvar::clsRecordset& rs, const QString& routine, QString& error);

// The server's date and time ("select sysdate from dual") and the instance host, on MainConnection.
bool ServerDateTime(QDateTime& now, QString& error);
QString InstanceHostName();
// The host's read, and its answer when it travelled with the sign-in's binding of
// MainConnection: the next InstanceHostName() takes it instead of reading again.
QString instanceHostNameSql();
void noteInstanceHostName(const QString& host);

} // namespace zat
