#include "reports/ReportLogon.h"

#include "core/LoadApp.h"
#include "core/ProgramPaths.h"
#include "core/UserSettings.h"
#include "reportengine/Output.h"
#include "reportengine/ReportViewer.h"

namespace zat::reports {

ReportLogon readReportLogon()
{
    // An empty value is the program's own server: one installation, one database.
    QString server = LeerArchivoIni(QStringLiteral("Reports"), QStringLiteral("odbc"), programIniFile()).trimmed();
    if (server.isEmpty())
        server = ConectionValue(QStringLiteral("Server"));
    return {server, ConectionValue(QStringLiteral("UserName")), ConectionValue(QStringLiteral("Password"))};
}

bool logOnReports(zat::report::Application& app, QString* error)
{
    const ReportLogon l = readReportLogon();
    return app.logOnServer(zat::report::Application::odbcDriverName(), l.dsn, QString(), l.user, l.password, error);
}

QString programRelativePath(const QString& relative)
{
    QString v = relative.trimmed();
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The folder is "immediately followed" by the value; a value without its own leading
    // separator still names a file inside the folder.
    QString dir = programDir();
    if (!dir.endsWith(QLatin1Char('/')) && !v.startsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return resolvePath(dir + v);
}

bool printReportFromIni(const QString& key, const QString& parameter, const zat::report::Value& value,
                        const QString& printer, int copies, QString* error)
{
    return printReportFromIni(key, {{parameter, value}}, printer, copies, error);
}

bool printReportFromIni(const QString& key, const QList<std::pair<QString, zat::report::Value>>& parameters,
                        const QString& printer, int copies, QString* error)
{
    zat::report::Application app;
    auto report = app.openReport(reportFilePath(key), error);
    if (!report || !logOnReports(app, error))
        return false;
    report->setLogOnInfo(app.logOnInfo());
    for (const auto& [parameter, value] : parameters) {
        zat::report::Parameter* p = report->findParameter(parameter);
        if (!p) {
            *error = QStringLiteral("The report has no parameter %1").arg(parameter);
            return false;
        }
        p->clearCurrentValueAndRange();
        if (!p->addCurrentValue(value, error))
            return false;
    }
    report->setEnableParameterPrompting(false);
    report->setPrinterName(printer);
    auto doc = report->render(error);
    zat::report::PrintJob job;
    if (!doc || !zat::report::printDocument(*doc, printer, copies, error, &job))
        return false;
    zat::report::announcePrintJob(job);
    return true;
}

QString reportFilePath(const QString& key)
{
    return programRelativePath(LeerArchivoIni(QStringLiteral("Reports"), key, programIniFile()));
}

} // namespace zat::reports
