#pragma once

#include "reportcontrol/ControlPlugin.h"
#include "reportcontrol/DBReportInterface.h"
#include "reportengine/Report.h"

#include <QWidget>

namespace zat::report {
class ReportViewer;
}

namespace zat::tarvo {

// The report control: a viewer at its full size and the calls that prepare and run a report.
// Every call answers true or false and shows its own failure through the host.
class DBReport : public QWidget, public IDBReport {
    Q_OBJECT
    Q_INTERFACES(zat::tarvo::IDBReport)
public:
    DBReport(QWidget* parent, controls::ControlHost* host);
    ~DBReport() override;

    std::shared_ptr<zat::report::Report> Report() const override { return m_report; }
    void setReport(std::shared_ptr<zat::report::Report> report) override { m_report = std::move(report); }
    bool CapturarErrores() const override { return m_capturarErrores; }
    void setCapturarErrores(bool on) override { m_capturarErrores = on; }
    void setDestination(RepDestination destination) override { m_destination = destination; }
    void setCopiesToPrint(qint16 copies) override { m_copies = copies; }
    QString PrinterName() const override { return m_printerName; }
    QString ReportName() const override { return m_reportName; }
    void setReportName(const QString& path) override;

    bool SetFormulaValue(const QString& FieldName, const QVariant& Value) override;
    bool SetParameterValue(const QString& FieldName, const QVariant& Value) override;
    bool Connect(QString DSNName, QString DBUser, QString DBPass) override;
    bool SetSQLString(const QString& sql, const QString& DSNName = {}, const QString& DBUser = {},
                      const QString& DBPass = {}, const QString& SubReportName = {}) override;
    bool ExecuteReport() override;
    bool PrinterSetup(QWidget* w) override;
    bool DestFileName(const QString& DestName) override;
    bool SetDataSource(belvar::clsRecordset* DS, const QString& SubReportName = {}) override;
    bool SetDataSourceCursor(std::shared_ptr<zat::report::DataCursor> DS, const QString& SubReportName = {}) override;
    bool SetDataFile(const QString& S) override;
    bool SetAddditionalExportTypes(const QString& ExpType, QString& sErr) override;

    QStringList extraExportExtensions() const override { return m_extraExtensions; }
    QStringList extraExportCodes() const override { return m_extraCodes; }
    QString exportFileName() const override { return m_exportFile; }
    int exportFormat() const override { return m_exportFormat; }
    zat::report::ReportViewer* viewer() const override { return m_viewer; }

    // The export file name with its extension changed: when the fourth character from the end
    // is '.', the last four characters give way to the new extension; otherwise it is appended.
    static QString changeExtension(const QString& fileName, const QString& extension);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Failure {
        QString description;
    };
    void fail(const QString& description, const QString& title);
    void configureViewer();
    zat::report::Report& openReport() const; // throws Failure without one
    bool exportTo(const zat::report::Document& doc, const QString& file, int format);

    controls::ControlHost* m_host;
    zat::report::ReportViewer* m_viewer;
    std::shared_ptr<zat::report::Report> m_report;
    std::unique_ptr<zat::report::Application> m_application;
    bool m_capturarErrores = true;
    QString m_reportName;
    RepDestination m_destination = rptToWindow;
    qint16 m_copies = 0;
    QString m_printerName;
    QString m_exportTypes;
    QStringList m_extraExtensions;
    QStringList m_extraCodes;
    QString m_exportFile;
    int m_exportFormat = 0;
    int m_exportDestinationType = 0;
    bool m_exportAllPages = false;
    QString m_dsn, m_user, m_password;
};

} // namespace zat::tarvo
