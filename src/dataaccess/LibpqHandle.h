#pragma once

#include "dataaccess/Export.h"

#include <QSqlDatabase>

struct pg_conn;

namespace belvar {
inline namespace BELVAR_VARIANT {

// The libpq connection behind a session of the native driver; null on any other driver.
pg_conn* nativeConnection(const QSqlDatabase& db);

} // namespace BELVAR_VARIANT
} // namespace belvar
