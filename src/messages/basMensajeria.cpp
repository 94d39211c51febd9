#include "messages/basMensajeria.h"

#include "core/Globals.h"
#include "dataaccess/BoundStatement.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/StatementPipeline.h"
#include "ui/Prompt.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace zat::admin {
namespace {

// " Error n(description), Funcion:" + routine, without the blank the shared shape has.
QString routineError(const belvar::DbError& e, const QString& routine)
{
    return QStringLiteral(" Error ") + e.number() + QLatin1Char('(') + e.description() + QStringLiteral("), Funcion:")
           + routine;
}

QDateTime dateOrNone(const QVariant& v)
{
    const QDateTime d = v.toDateTime();
    return v.isNull() || !d.isValid() ? fechaNula() : d;
}

// The update of one message by id; the error text is only set when the caller left it empty.
bool updateMessage(const QString& sql, qint32 idMensaje, QString& error, const char* routine)
{
    try {
        QSqlQuery q(SharedConnection().session());
        belvar::runBound(q, sql, {QVariant(idMensaje)});
        return true;
    } catch (const belvar::DbError& e) {
        if (error.isEmpty())
            error = routineError(e, QLatin1String(routine));
        return false;
    }
}

} // namespace

QDateTime fechaNula()
{
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

MensajeEnviado mensajeAEnviar(qint16 type, qint16 importance, const QString& subject, const QString& body,
                              qint32 addressee)
{
    // The server writes the row: the sender is the user the connection is bound to, and an
    // audit event can only be that user's own.
    QString oneLineSubject = subject;
    oneLineSubject.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return {QStringLiteral("SELECT zat_sesion.enviar_mensaje(?, ?, ?, ?, ?)"),
            {QVariant(int(type)), QVariant(int(importance)), QVariant(oneLineSubject), QVariant(body),
             QVariant(addressee)}};
}

belvar::Status EnviarMensaje(belvar::ClsConnection& connection, qint16 type, qint16 importance, const QString& subject,
                             const QString& body, qint32 addressee)
{
    const MensajeEnviado m = mensajeAEnviar(type, importance, subject, body, addressee);
    try {
        if (!connection.isOpen())
            throw belvar::DbError(QStringLiteral("3709"),
                                  QStringLiteral("La conexión con la base de datos no está abierta"));
        // One round trip on the native driver (the save it records may have cost no more).
        belvar::StatementPipeline insert;
        insert.add(m.sql, m.values);
        if (const auto failure = insert.run(connection))
            throw failure->error;
        return belvar::Status::success();
    } catch (const belvar::DbError& e) {
        return belvar::Status::failure(e.description(), e.number());
    }
}

qint16 RDB_SendMail(belvar::ClsConnection& connection, qint16 type, qint16 importance, const QString& subject,
                    const QString& body, qint32 addressee, QString& error)
{
    const belvar::Status sent = EnviarMensaje(connection, type, importance, subject, body, addressee);
    if (!sent) {
        error = sent.text();
        return 0;
    }
    return 1;
}

qint16 RDB_SendMail(qint16 type, qint16 importance, const QString& subject, const QString& body, qint32 addressee,
                    QString& error)
{
    const qint16 done = RDB_SendMail(SharedConnection(), type, importance, subject, body, addressee, error);
    if (!done)
        ui::showMessage(error, QStringLiteral("Auditoría"), ui::PromptIcon::Critical);
    return done;
}

bool CargarMensajes(qint32 idPjf, QList<Mensaje>& list, bool includeDeleted, QString& error, bool allAddressees)
{
    QString sql = QStringLiteral(
        "  select ID_MENSAJE, ID_TIPO_DE_MENSAJE,  ID_TIPO_DE_IMPORTANCIA, FECHA_ENVIADO,  FECHA_LEIDO, SUBJECT, BODY, "
        "DE_PJF, A_PJF ,a.USUARIO, coalesce(d.nombre, '') from mensajes m left join pjf d on d.id_pjf = m.de_pjf,"
        " pjf a where  a.id_pjf=m.a_pjf ");
    QVariantList values;
    if (!allAddressees) {
        sql += QStringLiteral(" and m.A_PJF =? ");
        values << QVariant(idPjf);
    }
    if (!includeDeleted)
        sql += QStringLiteral("    AND m.deleted = TIMESTAMP '1900-01-01'");
    sql += QStringLiteral(" and m.ID_TIPO_DE_MENSAJE  in (1)");
    try {
        QSqlQuery q(SharedConnection().session());
        belvar::runBound(q, sql, values);
        QList<Mensaje> rows;
        while (q.next()) {
            Mensaje m;
            m.id = q.value(0).toInt();
            m.type = qint16(q.value(1).toInt());
            m.importance = qint16(q.value(2).toInt());
            m.sent = dateOrNone(q.value(3));
            m.read = dateOrNone(q.value(4));
            m.subject = q.value(5).toString();
            m.body = q.value(6).toString();
            m.from = q.value(7).toInt();
            m.to = q.value(8).toInt();
            m.fromName = q.value(10).toString().trimmed();
            rows.append(m);
        }
        list = rows;
        return !list.isEmpty();
    } catch (const belvar::DbError& e) {
        if (error.isEmpty())
            error = routineError(e, QStringLiteral("CargarMensajes"));
        return false;
    }
}

bool RDB_MarkReadMail(qint32 idMensaje, bool read, QString& error)
{
    return updateMessage(
        read ? QStringLiteral("update mensajes set FECHA_LEIDO=localtimestamp where id_mensaje=?")
             : QStringLiteral("update mensajes set FECHA_LEIDO= TIMESTAMP '1900-01-01' where id_mensaje=?"),
        idMensaje, error, "RDB_MarkReadMail");
}

bool RDB_DeleteMail(qint32 idMensaje, QString& error)
{
    return updateMessage(QStringLiteral("update mensajes set deleted=localtimestamp where id_mensaje=?"), idMensaje,
                         error, "RDB_DeleteMail");
}

} // namespace zat::admin
