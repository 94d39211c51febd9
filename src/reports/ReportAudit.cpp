#include "reports/ReportAudit.h"

namespace zat::reports {

namespace {
AuditSender& sender()
{
    static AuditSender s;
    return s;
}
} // namespace

void setAuditSender(AuditSender s) { sender() = std::move(s); }

bool auditReportGenerated(const QString& path)
{
    if (!sender())
        return true;
    return sender()(2, 2, QStringLiteral("Se generó el reporte ") + path, QString());
}

} // namespace zat::reports
