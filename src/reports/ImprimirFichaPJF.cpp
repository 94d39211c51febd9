#include "reports/ImprimirFichaPJF.h"

#include "core/UserSettings.h"
#include "reportengine/Output.h"
#include "reports/ReportLogon.h"
#include "ui/Prompt.h"

namespace zat {

namespace {

QString recordCardPrinter()
{
    const QString slot = GetUserSetting(QStringLiteral("IMPRESORAS"), QStringLiteral("11"));
    if (slot.isEmpty() || slot == QLatin1String("No Asignada"))
        return report::defaultPrinterName();
    return slot;
}

} // namespace

bool ImprimirFichaPJF(qint32 idPjf)
{
    QString error;
    if (reports::printReportFromIni(QStringLiteral("FichaPJF"), QStringLiteral("PJF"), report::Decimal(idPjf),
                                    recordCardPrinter(), 1, &error))
        return true;
    ui::showMessage(QStringLiteral("Error ") + error + QStringLiteral(" en ") + QStringLiteral("1"),
                    QStringLiteral("Impresión de Etiquetas"), ui::PromptIcon::Critical);
    return false;
}

} // namespace zat
