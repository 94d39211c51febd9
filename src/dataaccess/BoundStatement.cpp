#include "dataaccess/BoundStatement.h"

#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ParameterValues.h"
#include "dataaccess/StatementPipeline.h"

#include <QSqlError>
#include <QSqlQuery>

namespace belvar {
inline namespace BELVAR_VARIANT {

void runBound(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    const auto hasNul = [](const QString& s) { return s.contains(QChar(u'\0')); };
    if (hasNul(sql))
        throw DbError(QString::fromLatin1(kNulCharacterState), nulCharacterText());
    for (const QVariant& v : values)
        if (v.metaType().id() == QMetaType::QString && hasNul(v.toString()))
            throw DbError(QString::fromLatin1(kNulCharacterState), nulCharacterText());
    query.setForwardOnly(true);
    readInOneTrip(query);
    if (!query.prepare(sql))
        throw queryFailure(query);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw queryFailure(query);
}

} // namespace BELVAR_VARIANT
} // namespace belvar
