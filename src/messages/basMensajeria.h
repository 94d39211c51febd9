#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "dataaccess/Fwd.h"
#include "dataaccess/Result.h"

// The message store: internal mail (type 1) and the audit trail (types 2 and 3) share the
// table MENSAJES. Statements run on the program's shared connection.
namespace zat::admin {

// Message types of TIPOS_DE_MENSAJES.
enum TipoMensaje : qint16 { tmCorreo = 1, tmAuditoria = 2, tmConfiguracion = 3 };

// 01/01/1900 stands for "no date" in FECHA_LEIDO and DELETED.
QDateTime fechaNula();

struct Mensaje {
    qint32 id = 0;
    qint16 type = 0;
    qint16 importance = 0;
    QDateTime sent;
    QDateTime read;
    QString subject;
    QString body;
    qint32 from = 0;
    qint32 to = 0;
    QString fromName; // the sender's name; empty for the system's own rows (sender 0)
};

// Writes one row addressed to `addressee` (audit calls pass the signed-in user). Answers 1, or
// 0 after showing the error under "Auditoría"; callers go on either way.
qint16 RDB_SendMail(qint16 type, qint16 importance, const QString& subject, const QString& body, qint32 addressee,
                    QString& error);
// The same on a given connection, without showing anything (several writers at once).
qint16 RDB_SendMail(belvar::ClsConnection& connection, qint16 type, qint16 importance, const QString& subject,
                    const QString& body, qint32 addressee, QString& error);
// The same with the server's code kept: inside a caller's transaction a change and its audit
// row then stand or fall together.
belvar::Status EnviarMensaje(belvar::ClsConnection& connection, qint16 type, qint16 importance, const QString& subject,
                             const QString& body, qint32 addressee);
// The statement EnviarMensaje runs, with its values: for a writer that sends it with its own.
struct MensajeEnviado {
    QString sql;
    QVariantList values;
};
MensajeEnviado mensajeAEnviar(qint16 type, qint16 importance, const QString& subject, const QString& body,
                              qint32 addressee);

// The mail (type 1 only) of one addressee, or of all; true when at least one row was read.
bool CargarMensajes(qint32 idPjf, QList<Mensaje>& list, bool includeDeleted, QString& error, bool allAddressees);

// Read sets FECHA_LEIDO to the server's clock; unread puts back 01/01/1900.
bool RDB_MarkReadMail(qint32 idMensaje, bool read, QString& error);
// Marks the row deleted; rows are never removed.
bool RDB_DeleteMail(qint32 idMensaje, QString& error);

} // namespace zat::admin
