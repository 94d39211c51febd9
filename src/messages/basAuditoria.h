#pragma once

#include "dataaccess/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The readers of the audit window: every row of MENSAJES, newest first.
namespace zat::admin {

// One row of MENSAJES as the audit window lists it. The integer columns may hold nulls in
// rows other programs wrote; those stay empty instead of reading as 0.
struct EventoAuditoria {
    qint32 id = 0;
    std::optional<qint16> type;
    std::optional<qint16> importance;
    std::optional<qint32> from;
    std::optional<qint32> to;
    QString toName; // empty when the addressee has no PJF row
    QDateTime sent; // 01/01/1900 when null
    QDateTime read;
    QDateTime deleted;
    QString subject;
    QString body;
    // Where the row stands in the newest-first order, exactly as the server compares it.
    QString orderKey;
};

// A position in the newest-first order: the sent time as the server wrote it and the id.
struct PosicionAuditoria {
    QString sentKey;
    qint32 id = 0;
};

// Up to `limit` events after `after` in the newest-first order (from the newest when none);
// with `newer`, the ones just before it, still answered newest first.
belvar::Result<QList<EventoAuditoria>> LeerPaginaAuditoria(const std::optional<PosicionAuditoria>& after, int limit,
                                                           bool newer = false);

// The whole table, newest first; true when at least one row was read.
bool CargareventosAuditoria(QList<EventoAuditoria>& list, QString& error);

} // namespace zat::admin
