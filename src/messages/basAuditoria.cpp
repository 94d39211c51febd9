#include "messages/basAuditoria.h"

#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/StatementPipeline.h"
#include "messages/basMensajeria.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace zat::admin {
namespace {

// The addressee's name by an outer join: events for a PJF without a row (the master account,
// users removed later) are listed too, with an empty name. The order key treats a missing sent
// time as 01/01/1900, the way the list shows it; an index of the same expression serves it.
const QString kSelect = QStringLiteral(" SELECT   m.id_mensaje   id_mensaje "
                                       "      ,m.ID_TIPO_DE_MENSAJE   ID_TIPO_DE_MENSAJE "
                                       "      ,m.ID_TIPO_DE_IMPORTANCIA"
                                       "      ,m.DE_PJF"
                                       "      ,m.A_PJF "
                                       "      ,a.NOMBRE   A_PJF_NOMBRE "
                                       "      ,m.FECHA_ENVIADO "
                                       "      ,m.FECHA_LEIDO "
                                       "      ,m.DELETED  FECHA_BORRADO          "
                                       "      ,m.SUBJECT "
                                       "      ,m.BODY "
                                       "      ,CAST(coalesce(m.FECHA_ENVIADO, TIMESTAMP '1900-01-01') AS text) ORDEN "
                                       "   FROM mensajes m LEFT JOIN pjf a ON M.A_PJF=A.ID_PJF");
const QString kOrderKey = QStringLiteral("coalesce(m.FECHA_ENVIADO, TIMESTAMP '1900-01-01')");

QDateTime dateOrNone(const QVariant& v)
{
    const QDateTime d = v.toDateTime();
    return v.isNull() || !d.isValid() ? fechaNula() : d;
}

template <typename T>
std::optional<T> optionalInt(const QVariant& v)
{
    bool ok = false;
    const qlonglong n = v.isNull() ? 0 : v.toLongLong(&ok);
    return ok ? std::optional<T>(T(n)) : std::nullopt;
}

EventoAuditoria readRow(const QSqlQuery& q)
{
    EventoAuditoria e;
    e.id = q.value(0).toInt();
    e.type = optionalInt<qint16>(q.value(1));
    e.importance = optionalInt<qint16>(q.value(2));
    e.from = optionalInt<qint32>(q.value(3));
    e.to = optionalInt<qint32>(q.value(4));
    e.toName = q.value(5).toString();
    e.sent = dateOrNone(q.value(6));
    e.read = dateOrNone(q.value(7));
    e.deleted = dateOrNone(q.value(8));
    e.subject = q.value(9).toString();
    e.body = q.value(10).toString();
    e.orderKey = q.value(11).toString();
    return e;
}

belvar::Result<QList<EventoAuditoria>> readEvents(const QString& sql, const QVariantList& values)
{
    try {
        QSqlQuery q(SharedConnection().session());
        q.setForwardOnly(true);
        belvar::readInOneTrip(q);
        if (!q.prepare(sql))
            throw belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
        QList<EventoAuditoria> rows;
        while (q.next())
            rows.append(readRow(q));
        return rows;
    } catch (const belvar::DbError& e) {
        return belvar::Result<QList<EventoAuditoria>>::failure(QStringLiteral(" Error ") + e.number() + QLatin1Char('(')
                                                                   + e.description() + QStringLiteral("), Funcion:")
                                                                   + QStringLiteral("CargareventosAuditoria"),
                                                               e.number());
    }
}

} // namespace

belvar::Result<QList<EventoAuditoria>> LeerPaginaAuditoria(const std::optional<PosicionAuditoria>& after, int limit,
                                                           bool newer)
{
    QString sql = kSelect;
    QVariantList values;
    if (after) {
        sql += QStringLiteral(" WHERE (") + kOrderKey + QStringLiteral(", m.id_mensaje) ")
               + (newer ? QStringLiteral(">") : QStringLiteral("<"))
               + QStringLiteral(" (CAST(? AS timestamp), CAST(? AS integer))");
        values << after->sentKey << after->id;
    }
    const QString direction = newer ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    sql += QStringLiteral(" ORDER BY ") + kOrderKey + direction + QStringLiteral(", m.id_mensaje") + direction
           + QStringLiteral(" LIMIT CAST(? AS integer)");
    values << std::max(1, limit);
    belvar::Result<QList<EventoAuditoria>> page = readEvents(sql, values);
    if (page && newer)
        std::reverse(page.value().begin(), page.value().end());
    return page;
}

bool CargareventosAuditoria(QList<EventoAuditoria>& list, QString& error)
{
    const auto rows =
        readEvents(kSelect + QStringLiteral(" ORDER BY ") + kOrderKey + QStringLiteral(" DESC, m.id_mensaje DESC"), {});
    if (!rows) {
        if (error.isEmpty())
            error = rows.text();
        return false;
    }
    list = rows.value();
    return !list.isEmpty();
}

} // namespace zat::admin
