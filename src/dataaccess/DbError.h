#pragma once

#include "dataaccess/Export.h"

#include <QString>
#include <stdexcept>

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

private:
    QString m_number;
    QString m_description;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
