#pragma once

#include "dataaccess/Export.h"

#include <QSqlDatabase>

class QSqlDriver;
struct pg_conn;

namespace belvar {
inline namespace BELVAR_VARIANT {

// The libpq connection behind a session of the native driver; null on any other driver.
pg_conn* nativeConnection(const QSqlDatabase& db);
pg_conn* nativeConnection(const QSqlDriver* driver);

} // namespace BELVAR_VARIANT
} // namespace belvar
