#include "reportcontrol/DBReport.h"

#include "reportcontrol/RecordsetCursor.h"
#include "reportengine/Output.h"
#include "reportengine/ReportViewer.h"
#include "reportengine/XlsxExport.h"

#include <QResizeEvent>

namespace zat::tarvo {

using zat::report::Application;
using zat::report::Document;

namespace {

// The engine's export formats the control uses.
constexpr int kPortableDocument = 31;
constexpr int kDiskFile = 1;

struct SpreadsheetFormat {
    const char* name;
    const char* extension;
    int code;
};

// The spreadsheet formats are written as .xlsx workbooks, so they carry that extension.
constexpr SpreadsheetFormat kSpreadsheetFormats[] = {
    {"EXCEL50", ".XLSX", 21},
    {"EXCEL70", ".XLSX", 27},
    {"EXCEL80", ".XLSX", 29},
    {"EXCEL97", ".XLSX", 36},
};

bool isSpreadsheetCode(const QString& code)
{
    const QString c = code.trimmed();
    return c == QLatin1String("36") || c == QLatin1String("21") || c == QLatin1String("27") || c == QLatin1String("29");
}

QString variantText(const QVariant& v)
{
    return v.toString();
}

} // namespace

DBReport::DBReport(QWidget* parent, controls::ControlHost* host) : QWidget(parent), m_host(host)
{
    m_viewer = new zat::report::ReportViewer(this);
    m_viewer->setObjectName(QStringLiteral("RepViewer"));
    m_viewer->setGeometry(0, 0, width(), height());
    if (m_host)
        m_viewer->setPromptHooks([this](QDialog* d) { return m_host->execModal(d); },
                                 [this](const QString& t) { m_host->showError(t, QStringLiteral("ExecuteReport")); },
                                 [this](const QString& t) { m_host->showNotice(t, QStringLiteral("Impresión")); });
    m_capturarErrores = true;
    m_destination = rptToWindow;
    m_extraExtensions = QStringList{QString()};
    m_extraCodes = QStringList{QString()};
}

DBReport::~DBReport()
{
    m_report.reset();
    m_application.reset();
}

void DBReport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_viewer->setGeometry(0, 0, width(), height());
}

void DBReport::fail(const QString& description, const QString& title)
{
    if (m_host)
        m_host->showError(m_reportName + QStringLiteral(": ") + description, title);
}

zat::report::Report& DBReport::openReport() const
{
    if (!m_report)
        throw Failure{QStringLiteral("No report is open")};
    return *m_report;
}

void DBReport::configureViewer()
{
    m_viewer->setToolbarVisible(true);
    m_viewer->setPrintButtonVisible(true);
    // Exports go through DestFileName; the viewer offers none of its own.
    m_viewer->setExportButtonVisible(false);
    m_viewer->clear();
}

void DBReport::setReportName(const QString& path)
{
    m_reportName = path;
    m_report.reset();
    try {
        if (!m_application)
            m_application = std::make_unique<Application>();
        QString error;
        auto r = m_application->openReport(path, &error);
        if (!r)
            throw Failure{error};
        m_report = std::move(r);
        configureViewer();
        m_printerName = m_report->printerName().isEmpty() ? zat::report::defaultPrinterName() : m_report->printerName();
    } catch (const Failure& f) {
        if (!m_capturarErrores)
            throw DBReportError(f.description.toStdString());
        fail(f.description, QStringLiteral("RepName: ") + path);
    }
}

bool DBReport::SetFormulaValue(const QString& FieldName, const QVariant& Value)
{
    const QString value = variantText(Value);
    try {
        for (zat::report::Formula& f : openReport().formulas()) {
            const QString full = f.fieldName();
            const QString name = full.mid(2, full.size() - 3);
            if (name.trimmed().toUpper() == FieldName.trimmed().toUpper()) {
                // A quote inside the value is doubled so the formula stays one literal.
                QString literal = value;
                literal.replace(QLatin1Char('\''), QStringLiteral("''"));
                f.setText(QLatin1Char('\'') + literal + QLatin1Char('\''));
                return true;
            }
        }
        if (m_host)
            m_host->showError(m_reportName + QLatin1Char('.') + FieldName + QStringLiteral(" no econtrado"),
                              QStringLiteral("Reportes SetFormulaValue"));
        return false;
    } catch (const Failure& f) {
        fail(f.description, QStringLiteral("Reportes SetFormulaValue ") + FieldName + QLatin1Char('=') + value);
        return false;
    }
}

bool DBReport::SetParameterValue(const QString& FieldName, const QVariant& Value)
{
    const QString value = variantText(Value);
    try {
        zat::report::Parameter* p = openReport().findParameter(FieldName);
        if (!p) {
            if (m_host)
                m_host->showError(m_reportName + QLatin1Char('.') + FieldName + QStringLiteral(" no econtrado"),
                                  QStringLiteral("Reportes SetParameterValue"));
            return false;
        }
        // Numbers stay exact decimals rather than binary doubles.
        QString error;
        if (!p->setHostValue(value, &error))
            throw Failure{error};
        return true;
    } catch (const Failure& f) {
        fail(f.description, QStringLiteral("Reportes SetParameterValue ") + FieldName + QLatin1Char('=') + value);
        return false;
    }
}

bool DBReport::Connect(QString DSNName, QString DBUser, QString DBPass)
{
    try {
        if (!DSNName.trimmed().isEmpty()) {
            if (!m_application)
                m_application = std::make_unique<Application>();
            QString error;
            if (!m_application->logOnServer(Application::odbcDriverName(), DSNName, QString(), DBUser, DBPass, &error))
                throw Failure{error};
            m_dsn = DSNName;
            m_user = DBUser;
            m_password = DBPass;
        } else {
            DSNName = m_dsn;
            DBUser = m_user;
            DBPass = m_password;
        }
        if (!m_report)
            return true;
        const QString connect =
            QStringLiteral("ODBC;DSN=") + DSNName + QStringLiteral(";UID=") + DBUser + QStringLiteral(";PWD=") + DBPass;
        for (zat::report::Table& t : m_report->tables())
            t.setTableLocation(QString(), QString(), connect);
        for (zat::report::Report* sub : m_report->subreports()) {
            for (zat::report::Table& t : sub->tables()) {
                t.setTableLocation(QString(), QString(), connect);
                QString error;
                if (!sub->testConnectivity(t, &error)) {
                    if (!m_capturarErrores)
                        throw DBReportError(error.toStdString());
                    fail(error, QStringLiteral("Connect ") + DSNName);
                    return false;
                }
            }
        }
        return true;
    } catch (const Failure& f) {
        if (!m_capturarErrores)
            throw DBReportError(f.description.toStdString());
        fail(f.description, QStringLiteral("Connect ") + DSNName);
        return false;
    }
}

bool DBReport::SetSQLString(const QString& sql, const QString& DSNName, const QString& DBUser, const QString& DBPass,
                            const QString& SubReportName)
{
    try {
        if (!DSNName.trimmed().isEmpty())
            Connect(DSNName, DBUser, DBPass);
        else
            Connect(m_dsn, m_user, m_password);
        zat::report::Report& r = openReport();
        if (SubReportName.trimmed().isEmpty()) {
            if (!sql.trimmed().isEmpty())
                r.setSqlQuery(sql);
        } else {
            zat::report::Report* sub = r.openSubreport(SubReportName);
            if (!sub)
                throw Failure{QStringLiteral("The subreport %1 does not exist").arg(SubReportName)};
            sub->setSqlQuery(sql);
        }
        return true;
    } catch (const Failure& f) {
        if (m_host)
            m_host->showError(m_reportName + QStringLiteral(": ") + f.description + QLatin1Char('\n') + sql,
                              QStringLiteral("SQLSetString"));
        return false;
    } catch (const DBReportError& e) {
        if (m_host)
            m_host->showError(m_reportName + QStringLiteral(": ") + QString::fromStdString(e.what()) + QLatin1Char('\n')
                                  + sql,
                              QStringLiteral("SQLSetString"));
        return false;
    }
}

bool DBReport::exportTo(const Document& doc, const QString& file, int format)
{
    QString error;
    bool ok = false;
    if (format == kPortableDocument) {
        ok = zat::report::writePdf(doc, file, &error);
    } else if (isSpreadsheetCode(QString::number(format))) {
        zat::report::XlsxOptions options;
        options.columnTitles = true;
        ok = zat::report::exportXlsx(*m_report, file, &error, options);
    } else {
        error = QStringLiteral("Unknown export format %1").arg(format);
    }
    if (!ok)
        throw Failure{error};
    return true;
}

bool DBReport::ExecuteReport()
{
    if (m_copies == 0)
        m_copies = 1;
    try {
        if (m_destination != rptToWindow && m_destination != rptToPrinter && m_destination != rptToFile)
            return true;
        zat::report::Report& r = openReport();
        QString error;
        auto doc = r.render(&error);
        if (!doc)
            throw Failure{error};
        switch (m_destination) {
        case rptToWindow:
            m_viewer->setPrinterName(m_printerName);
            m_viewer->setDocument(doc);
            break;
        case rptToPrinter: {
            zat::report::PrintJob job;
            if (!zat::report::printDocument(*doc, r.printerName(), m_copies, &error, &job))
                throw Failure{error};
            // Where no printer exists the job is a PDF file: the person learns where it is.
            if (const QString notice = zat::report::printJobNotice(job); !notice.isEmpty()) {
                if (m_host)
                    m_host->showNotice(notice, QStringLiteral("Impresión"));
                else
                    zat::report::announcePrintJob(job);
            }
            break;
        }
        case rptToFile: {
            if (m_exportDestinationType != kDiskFile || m_exportFile.isEmpty())
                throw Failure{QStringLiteral("No export file is set")};
            const QString baseName = m_exportFile;
            exportTo(*doc, baseName, m_exportFormat);
            // Each additional export goes beside the document, named after it.
            for (int i = 1; i < m_extraCodes.size(); ++i) {
                m_exportFormat = m_extraCodes[i].toInt();
                m_exportFile = changeExtension(baseName, m_extraExtensions[i]);
                exportTo(*doc, m_exportFile, m_exportFormat);
            }
            m_extraExtensions = QStringList{QString()};
            m_extraCodes = QStringList{QString()};
            m_exportAllPages = true;
            break;
        }
        }
        return true;
    } catch (const Failure& f) {
        if (!m_capturarErrores)
            throw DBReportError(f.description.toStdString());
        fail(f.description, QStringLiteral("ExecuteReport"));
        return false;
    }
}

bool DBReport::PrinterSetup(QWidget* w)
{
    try {
        zat::report::Report& r = openReport();
        const auto chosen = zat::report::choosePrinter(
            w, m_printerName, [this](QDialog* d) { return m_host ? m_host->execModal(d) : int(QDialog::Rejected); });
        if (chosen)
            r.setPrinterName(*chosen);
        m_printerName = r.printerName().isEmpty() ? m_printerName : r.printerName();
        return true;
    } catch (const Failure& f) {
        fail(f.description, QStringLiteral("PrinterSetup"));
        return false;
    }
}

bool DBReport::DestFileName(const QString& DestName)
{
    try {
        openReport();
        m_destination = rptToFile;
        m_exportDestinationType = kDiskFile;
        m_exportFile = DestName;
        m_exportFormat = kPortableDocument;
        m_exportAllPages = true;
        return true;
    } catch (const Failure& f) {
        fail(f.description, QStringLiteral("DestName: ") + DestName);
        return false;
    }
}

bool DBReport::SetDataSourceCursor(std::shared_ptr<zat::report::DataCursor> DS, const QString& SubReportName)
{
    try {
        zat::report::Report& r = openReport();
        if (!SubReportName.trimmed().isEmpty()) {
            zat::report::Report* sub = r.openSubreport(SubReportName);
            if (!sub)
                throw Failure{QStringLiteral("The subreport %1 does not exist").arg(SubReportName)};
            sub->setDataSource(std::move(DS));
        } else {
            r.setDataSource(std::move(DS));
        }
        return true;
    } catch (const Failure& f) {
        fail(f.description, QStringLiteral("SetDataSource"));
        return false;
    }
}

bool DBReport::SetDataSource(belvar::clsRecordset* DS, const QString& SubReportName)
{
    if (!DS) {
        fail(QStringLiteral("No recordset given"), QStringLiteral("SetDataSource"));
        return false;
    }
    return SetDataSourceCursor(std::make_shared<RecordsetCursor>(DS), SubReportName);
}

bool DBReport::SetDataFile(const QString& S)
{
    if (!m_report || m_report->tables().empty())
        return false;
    m_report->tables().front().setLocation(S, QString());
    m_report->tables().front().setConnectText(QString());
    return true;
}

bool DBReport::SetAddditionalExportTypes(const QString& ExpType, QString& sErr)
{
    m_exportTypes = ExpType;
    bool result = true;
    sErr.clear();
    for (const QString& written : ExpType.split(QLatin1Char(','))) {
        const QString name = written.trimmed().toUpper();
        const SpreadsheetFormat* found = nullptr;
        for (const SpreadsheetFormat& f : kSpreadsheetFormats)
            if (name == QLatin1String(f.name))
                found = &f;
        if (found) {
            m_extraExtensions << QString::fromLatin1(found->extension);
            m_extraCodes << QString::number(found->code);
        } else {
            result = false;
            sErr += QStringLiteral("* No existe el tipo ") + written + QLatin1Char(' ');
        }
    }
    return result;
}

QString DBReport::changeExtension(const QString& fileName, const QString& extension)
{
    if (fileName.size() >= 4 && fileName.at(fileName.size() - 4) == QLatin1Char('.'))
        return fileName.left(fileName.size() - 4) + extension;
    return fileName + extension;
}

} // namespace zat::tarvo
