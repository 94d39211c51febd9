#pragma once

#include "reportengine/Report.h"

#include <QString>

// What the program's report runs share: the INI values of the reports' logon (section
// "Reports" key "odbc", and the enciphered "Conection" user and password) and the path of a
// report named in the INI file.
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
// The program folder followed by a relative path (backslashes allowed), matched regardless of
// case where the file system would not find it.
QString programRelativePath(const QString& relative);

} // namespace zat::reports
