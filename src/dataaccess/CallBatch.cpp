#include "dataaccess/CallBatch.h"

#include "dataaccess/CallTranslator.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ParameterValues.h"
#include "dataaccess/Recordset.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {

// The text a bound value reaches the server as.
QJsonValue jsonText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime d = v.toDateTime();
        return d.toString(d.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                          : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return v.toString();
}

} // namespace

bool CallBatch::addCall(const QString& callText, const QList<Parameter>& parameters, QString* error)
{
    QList<RecDirection> directions;
    for (const Parameter& p : parameters)
        directions << p.direction;
    const auto call = translateCall(callText, directions, error);
    if (!call)
        return false;
    if (call->kind != TranslatedCall::Kind::Function || call->function.isEmpty()) {
        if (error)
            *error = QStringLiteral("Only calls of functions with status can be sent in a batch: ") + callText;
        return false;
    }
    Call c;
    c.function = call->function;
    for (int index : call->boundParameters) {
        const QVariant v = bindValue(parameters[index]);
        if (v.metaType().id() == QMetaType::QString && v.toString().contains(QChar(u'\0'))) {
            if (error)
                *error = nulCharacterText();
            return false;
        }
        c.values << v;
    }
    m_calls << c;
    return true;
}

void CallBatch::clear()
{
    m_calls.clear();
    m_results.clear();
}

QString CallBatch::payload() const
{
    QJsonArray calls;
    for (const Call& c : m_calls) {
        QJsonArray values;
        for (const QVariant& v : c.values)
            values << jsonText(v);
        calls << QJsonObject{{QStringLiteral("f"), c.function}, {QStringLiteral("p"), values}};
    }
    return QString::fromUtf8(QJsonDocument(calls).toJson(QJsonDocument::Compact));
}

std::optional<CallBatch::Failure> CallBatch::run(ClsConnection& connection)
{
    m_results.clear();
    if (m_calls.isEmpty())
        return std::nullopt;
    QSqlDatabase db = connection.session();
    // One simple statement, so one round trip: the batch goes as a string literal quoted by the
    // driver; no part of it is ever read as SQL.
    QSqlField field(QStringLiteral("p_llamadas"), QMetaType(QMetaType::QString));
    field.setValue(payload());
    const QString sql =
        QStringLiteral("SELECT ejecuto_correctamente, p_llamada, p_resultados, p_error FROM pkg_util.ejecutar_lote(")
        + db.driver()->formatValue(field) + QStringLiteral("::text)");
    // Outside a transaction of the caller's the batch commits as its statement ends: a session
    // lost before the answer may have stored it all.
    const bool commitsItself = !connection.inTransaction();
    int status = 0;
    int failed = 0;
    QString results_;
    QString message;
    try {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw queryFailure(q);
        if (!q.next()) {
            finishQuery(q);
            throw DbError(QStringLiteral("-1"), QStringLiteral("The batch answered no row"));
        }
        status = q.value(0).toInt();
        failed = q.value(1).toInt();
        results_ = q.value(2).toString();
        message = q.value(3).toString();
        // The batch is done only when its statement is, commit included.
        finishQuery(q);
    } catch (const DbError& e) {
        if (commitsItself && isConnectionLostState(e.number()))
            throw DbError(QString::fromLatin1(kConnectionLostState), commitOutcomeUnknownText());
        throw;
    }
    if (status == 0)
        return Failure{failed - 1, message};
    const QJsonArray results = QJsonDocument::fromJson(results_.toUtf8()).array();
    for (const QJsonValue& v : results)
        m_results << v.toVariant();
    return std::nullopt;
}

} // namespace BELVAR_VARIANT
} // namespace belvar
