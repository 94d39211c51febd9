#pragma once

#include <QString>
#include <functional>

// The audit event the report runner writes for every report it produces. It goes through the
// program's message store (RDB_SendMail); tests may install another sender.
namespace zat::reports {

// (type, importance, subject, body) -> false when the event could not be written; the sender
// shows its own message then.
using AuditSender = std::function<bool(int type, int importance, const QString& subject, const QString& body)>;

void setAuditSender(AuditSender sender);
// Writes "Se generó el reporte " + path as an event of type 2 and importance 2.
bool auditReportGenerated(const QString& path);

} // namespace zat::reports
