#pragma once

#include "reportengine/Report.h"

#include <QList>
#include <QString>
#include <utility>

// What the program's report runs share: the INI values of the reports' logon (section
// "Reports" key "odbc", or the "Conection" server when it is empty, and the enciphered
// "Conection" user and password) and the path of a report named in the INI file.
namespace zat::reports {

struct ReportLogon {
    QString dsn;
    QString user;
    QString password;
};

ReportLogon readReportLogon();
// Logs the engine application on with the program's report logon; false with the reason.
bool logOnReports(zat::report::Application& app, QString* error);
// The program folder followed by the value of a "Reports" key of the program's INI file.
QString reportFilePath(const QString& key);
// The printing of a report named in the INI file ("FichaPJF", "Factura", "Remito"): opens it,
// logs on as above, gives the parameter its value, and prints `copies` copies on the device
// without a dialog; a job of the PDF printer tells where its file went. False with the reason;
// nothing is printed then.
bool printReportFromIni(const QString& key, const QString& parameter, const zat::report::Value& value,
                        const QString& printer, int copies, QString* error);
// The same with several parameters, each given its value.
bool printReportFromIni(const QString& key, const QList<std::pair<QString, zat::report::Value>>& parameters,
                        const QString& printer, int copies, QString* error);
// The program folder followed by a relative path (backslashes allowed), matched regardless of
// case where the file system would not find it.
QString programRelativePath(const QString& relative);

} // namespace zat::reports
