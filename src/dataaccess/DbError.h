#pragma once

#include "dataaccess/Export.h"

#include <QString>
#include <stdexcept>
#include <utility>

class QSqlError;

namespace belvar {
inline namespace BELVAR_VARIANT {

// A failure of the database layer that the classes pass to their caller unchanged.
// `number` is the SQLSTATE where the server gave one, else the driver's own code.
class BELVAR_EXPORT DbError : public std::runtime_error {
public:
    DbError(QString number, QString description);
    static DbError from(const QSqlError& e, const QString& sqlState = {});

    const QString& number() const { return m_number; }
    const QString& description() const { return m_description; }
    // The statement that failed, where the failure came from one.
    const QString& statement() const { return m_statement; }
    DbError& withStatement(QString sql)
    {
        m_statement = std::move(sql);
        return *this;
    }

private:
    QString m_number;
    QString m_description;
    QString m_statement;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
