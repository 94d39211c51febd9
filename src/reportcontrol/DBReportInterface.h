#pragma once

#include <QString>
#include <QVariant>
#include <QtPlugin>
#include <memory>
#include <stdexcept>

class QWidget;
#include "dataaccess/Fwd.h"
namespace zat::report {
class Report;
class DataCursor;
class ReportViewer;
} // namespace zat::report

// The report control DBReport ("DBReports.DBReport") as hosts see it: create it through the
// control registry and qobject_cast the widget to IDBReport.
namespace zat::tarvo {

// A fixed underlying type: hosts hand in any number, and one outside the three does nothing.
enum RepDestination : int { rptToWindow = 1, rptToPrinter = 2, rptToFile = 3 };

// What Connect, ExecuteReport and the ReportName assignment throw while CapturarErrores is false.
class DBReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IDBReport {
public:
    virtual ~IDBReport() = default;

    // Properties
    virtual std::shared_ptr<zat::report::Report> Report() const = 0;
    virtual void setReport(std::shared_ptr<zat::report::Report> report) = 0;
    virtual bool CapturarErrores() const = 0;
    virtual void setCapturarErrores(bool on) = 0;
    virtual void setDestination(RepDestination destination) = 0;
    virtual void setCopiesToPrint(qint16 copies) = 0;
    virtual QString PrinterName() const = 0;
    virtual QString ReportName() const = 0;
    virtual void setReportName(const QString& path) = 0;

    // Methods
    virtual bool SetFormulaValue(const QString& FieldName, const QVariant& Value) = 0;
    virtual bool SetParameterValue(const QString& FieldName, const QVariant& Value) = 0;
    virtual bool Connect(QString DSNName, QString DBUser, QString DBPass) = 0;
    virtual bool SetSQLString(const QString& sql, const QString& DSNName = {}, const QString& DBUser = {},
                              const QString& DBPass = {}, const QString& SubReportName = {}) = 0;
    virtual bool ExecuteReport() = 0;
    virtual bool PrinterSetup(QWidget* w) = 0;
    virtual bool DestFileName(const QString& DestName) = 0;
    // The recordset is read when the report runs; it must stay open until then.
    virtual bool SetDataSource(belvar::clsRecordset* DS, const QString& SubReportName = {}) = 0;
    virtual bool SetDataSourceCursor(std::shared_ptr<zat::report::DataCursor> DS,
                                     const QString& SubReportName = {}) = 0;
    virtual bool SetDataFile(const QString& S) = 0;
    virtual bool SetAddditionalExportTypes(const QString& ExpType, QString& sErr) = 0;

    // State a host may inspect: the additional exports waiting for the next file run
    // (index 0 carries none), the export file and format, and the viewer.
    virtual QStringList extraExportExtensions() const = 0;
    virtual QStringList extraExportCodes() const = 0;
    virtual QString exportFileName() const = 0;
    virtual int exportFormat() const = 0;
    virtual zat::report::ReportViewer* viewer() const = 0;
};

} // namespace zat::tarvo

#define ZatIDBReport_iid "org.zat.DBReports.DBReport/1.0"
Q_DECLARE_INTERFACE(zat::tarvo::IDBReport, ZatIDBReport_iid)
