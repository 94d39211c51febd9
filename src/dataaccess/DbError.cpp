#include "dataaccess/DbError.h"

#include "dataaccess/ConnectionString.h"

#include <QSqlError>

namespace belvar {
inline namespace BELVAR_VARIANT {

DbError::DbError(QString number, QString description)
    : std::runtime_error(description.toStdString()), m_number(std::move(number)), m_description(std::move(description))
{ }

DbError DbError::from(const QSqlError& e, const QString& sqlState)
{
    QString number = sqlState.isEmpty() ? e.nativeErrorCode() : sqlState;
    // However a statement meets the loss, the person reads the program's words, not the
    // driver's English.
    if (isConnectionLostState(number))
        return DbError(number, connectionLostText());
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    // A driver that refuses without saying why (Qt's "database not open" is only a warning)
    // still leaves the person a cause to read.
    if (e.type() == QSqlError::NoError && text.isEmpty())
        return DbError(number.isEmpty() ? QStringLiteral("-1") : number,
                       QStringLiteral("La base de datos no respondió a la operación ni dio su causa."));
    if (number.isEmpty())
        number = QString::number(int(e.type()));
    return DbError(number, text);
}

} // namespace BELVAR_VARIANT
} // namespace belvar
