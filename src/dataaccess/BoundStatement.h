#pragma once

#include "dataaccess/Export.h"

#include <QString>
#include <QVariantList>

class QSqlQuery;

namespace belvar {
inline namespace BELVAR_VARIANT {

// Prepares and runs one statement forward-only with its values bound in placeholder order.
// A text with a NUL character is refused before anything is sent; every failure passes to the
// caller as a DbError carrying the server's SQLSTATE.
BELVAR_EXPORT void runBound(QSqlQuery& query, const QString& sql, const QVariantList& values = {});

} // namespace BELVAR_VARIANT
} // namespace belvar
