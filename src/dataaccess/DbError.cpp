#include "dataaccess/DbError.h"

#include "dataaccess/ConnectionString.h"

#include <QSqlError>

namespace belvar {
inline namespace BELVAR_VARIANT {

DbError::DbError(QString number, QString description)
    : std::runtime_error(description.toStdString()), m_number(std::move(number)),
      m_description(std::move(description))
{
}

DbError DbError::from(const QSqlError& e, const QString& sqlState)
{
    QString number = sqlState.isEmpty() ? e.nativeErrorCode() : sqlState;
    if (number.isEmpty())
        number = QString::number(int(e.type()));
    // However a statement meets the loss, the person reads the program's words, not the
    // driver's English.
    if (isConnectionLostState(number))
        return DbError(number, connectionLostText());
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    return DbError(number, text);
}

} // namespace BELVAR_VARIANT
} // namespace belvar
