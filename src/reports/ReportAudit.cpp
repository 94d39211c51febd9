#include "reports/ReportAudit.h"

#include "core/Globals.h"
#include "messages/basMensajeria.h"

namespace zat::reports {

namespace {
AuditSender& sender()
{
    static AuditSender s;
    return s;
}

// The program's message store, addressed to the signed-in user; it shows its own message.
bool sendThroughMessageStore(int type, int importance, const QString& subject, const QString& body)
{
    QString error;
    return admin::RDB_SendMail(qint16(type), qint16(importance), subject, body, LoginInfo.IdPjf, error) == 1;
}
} // namespace

void setAuditSender(AuditSender s)
{
    sender() = std::move(s);
}

bool auditReportGenerated(const QString& path)
{
    const QString subject = QStringLiteral("Se generó el reporte ") + path;
    if (sender())
        return sender()(2, 2, subject, QString());
    return sendThroughMessageStore(2, 2, subject, QString());
}

} // namespace zat::reports
