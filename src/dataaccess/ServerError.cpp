#include "dataaccess/ServerError.h"

#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"

#include <QRegularExpression>

namespace belvar {
inline namespace BELVAR_VARIANT {

ServerErrorKind classifySqlState(const QString& sqlState)
{
    const QString s = sqlState.trimmed().toUpper();
    if (s.size() != 5)
        return ServerErrorKind::Other;
    if (isConnectionLostState(s))
        return ServerErrorKind::ConnectionLost;
    if (s == QLatin1String("23503"))
        return ServerErrorKind::ForeignKey;
    if (s == QLatin1String("23505"))
        return ServerErrorKind::UniqueKey;
    if (s == QLatin1String("23502"))
        return ServerErrorKind::NotNull;
    if (s == QLatin1String("23514"))
        return ServerErrorKind::Check;
    if (s.startsWith(QLatin1String("22")))
        return ServerErrorKind::InvalidValue;
    if (s == QLatin1String("42501"))
        return ServerErrorKind::AccessDenied;
    if (s == QLatin1String("40001") || s == QLatin1String("40P01") || s == QLatin1String("55P03"))
        return ServerErrorKind::Conflict;
    if (s == QLatin1String("57014"))
        return ServerErrorKind::Canceled;
    return ServerErrorKind::Other;
}

QString sqlStateInText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("\\(SQLSTATE ([0-9A-Z]{5})\\)"));
    QString state;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        state = it.next().captured(1);
    return state;
}

Error errorOf(const DbError& e)
{
    return Error{e.number(), e.description(), e.statement()};
}

} // namespace BELVAR_VARIANT
} // namespace belvar
