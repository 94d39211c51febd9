#include "reports/ImprimirFichaPJF.h"

#include "core/UserSettings.h"
#include "reportengine/Output.h"
#include "reports/ReportLogon.h"
#include "ui/Prompt.h"

namespace zat {

namespace {

struct Failure {
    QString description;
};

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
    try {
        QString error;
        report::Application app;
        auto card = app.openReport(reports::reportFilePath(QStringLiteral("FichaPJF")), &error);
        if (!card)
            throw Failure{error};
        if (!reports::logOnReports(app, &error))
            throw Failure{error};
        card->setLogOnInfo(app.logOnInfo());
        report::Parameter* p = card->findParameter(QStringLiteral("PJF"));
        if (!p)
            throw Failure{QStringLiteral("The report has no parameter PJF")};
        p->clearCurrentValueAndRange();
        p->addCurrentValue(report::Decimal(idPjf));
        card->setEnableParameterPrompting(false);
        const QString printer = recordCardPrinter();
        card->setPrinterName(printer);
        auto doc = card->render(&error);
        if (!doc)
            throw Failure{error};
        if (!report::printDocument(*doc, printer, 1, &error))
            throw Failure{error};
        return true;
    } catch (const Failure& f) {
        ui::showMessage(QStringLiteral("Error ") + f.description + QStringLiteral(" en ") + QStringLiteral("1"),
                        QStringLiteral("Impresión de Etiquetas"), ui::PromptIcon::Critical);
        return false;
    }
}

} // namespace zat
