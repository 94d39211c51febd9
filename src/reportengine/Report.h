#pragma once

#include "reportengine/DataCursor.h"
#include "reportengine/Document.h"
#include "reportengine/ReportDefinition.h"

#include <QDateTime>
#include <memory>
#include <vector>

// An open report: its definition plus what a host sets before running it (parameter values,
// formula texts, table locations and connect texts, the SQL text, a data source).
namespace zat::report {

class Report;

class Parameter {
public:
    explicit Parameter(ParameterDef def);
    const QString& name() const { return m_def.name; }
    // "{?" + name + "}", the way hosts see parameter names.
    QString fieldName() const { return QStringLiteral("{?") + m_def.name + QLatin1Char('}'); }
    ParameterType valueType() const { return m_def.type; }
    int valueTypeCode() const { return int(m_def.type); }
    const QString& prompt() const { return m_def.prompt; }

    void clearCurrentValueAndRange() { m_values.clear(); }
    // Converts text to the parameter's type; answers false with the reason when it cannot.
    bool addCurrentValue(const Value& v, QString* error = nullptr);
    // The value a host hands in as text, the way the report control and the runner set it:
    // clears the current values, then a number parameter gets the exact number (false with the
    // reason when the text is none), a string parameter the text, other types no value.
    bool setHostValue(const QString& text, QString* error);
    bool hasCurrentValue() const { return !m_values.empty(); }
    Value currentValue() const { return m_values.empty() ? Value() : m_values.front(); }
    const std::vector<Value>& currentValues() const { return m_values; }
    // False for a subreport parameter fed by a link from the outer report.
    bool needsCurrentValue() const { return !m_linked; }
    void setLinked(bool linked) { m_linked = linked; }

private:
    ParameterDef m_def;
    std::vector<Value> m_values;
    bool m_linked = false;
};

class Formula {
public:
    explicit Formula(FormulaDef def) : m_def(std::move(def)) { }
    const QString& name() const { return m_def.name; }
    QString fieldName() const { return QStringLiteral("{@") + m_def.name + QLatin1Char('}'); }
    const QString& text() const { return m_def.text; }
    void setText(const QString& text) { m_def.text = text; }

private:
    FormulaDef m_def;
};

class Table {
public:
    explicit Table(TableDef def) : m_def(std::move(def)) { }
    const QString& name() const { return m_def.name; }
    const QString& location() const { return m_def.location; }
    QString subLocation() const { return m_subLocation; }
    const QString& connectText() const { return m_def.connect; }
    void setLocation(const QString& location, const QString& subLocation = {})
    {
        m_def.location = location;
        m_subLocation = subLocation;
    }
    // Points the table at a data source; an empty location keeps the table's own.
    void setTableLocation(const QString& location, const QString& subLocation, const QString& connect)
    {
        if (!location.isEmpty())
            m_def.location = location;
        m_subLocation = subLocation;
        m_def.connect = connect;
    }
    void setConnectText(const QString& connect) { m_def.connect = connect; }

private:
    TableDef m_def;
    QString m_subLocation;
};

class Report {
public:
    // Opens a report file; answers nullptr and the reason when it cannot be read.
    static std::unique_ptr<Report> open(const QString& path, QString* error);
    explicit Report(std::shared_ptr<const ReportDefinition> def);
    ~Report();

    const ReportDefinition& definition() const { return *m_def; }
    QString filePath() const { return m_def->filePath; }
    QString name() const { return m_def->name; }

    std::vector<Parameter>& parameters() { return m_parameters; }
    const std::vector<Parameter>& parameters() const { return m_parameters; }
    // By name regardless of case and surrounding blanks; "{?name}" is accepted too.
    Parameter* findParameter(const QString& name);
    std::vector<Formula>& formulas() { return m_formulas; }
    Formula* findFormula(const QString& name);

    std::vector<Table>& tables() { return m_tables; }
    QString sqlQuery() const { return m_sql; }
    void setSqlQuery(const QString& sql) { m_sql = sql; }
    // Data handed in by the host; it replaces the tables and the SQL text.
    void setDataSource(std::shared_ptr<DataCursor> cursor) { m_dataSource = std::move(cursor); }
    bool hasDataSource() const { return bool(m_dataSource); }
    // Opens the table's connection and runs a statement on it; false with the reason.
    bool testConnectivity(const Table& table, QString* error) const;

    // The data source the application logged on to: it fills a table's connect text where the
    // text leaves the data source, user or password out.
    void setLogOnInfo(const ConnectInfo& info) { m_logon = info; }
    const ConnectInfo& logOnInfo() const { return m_logon; }
    ConnectInfo effectiveConnectInfo(const Table& table) const;

    // Subreports in section order; names compare regardless of case and blanks.
    std::vector<Report*> subreports() const;
    Report* openSubreport(const QString& name) const;

    // Parameter prompting: this engine never prompts; a parameter without a value is NULL.
    void setEnableParameterPrompting(bool on) { m_prompting = on; }
    bool enableParameterPrompting() const { return m_prompting; }

    QString printerName() const { return m_printer; }
    void setPrinterName(const QString& name) { m_printer = name; }

    // When the report is run; fixed by the host for reproducible output.
    void setPrintDateTime(const QDateTime& t) { m_printTime = t; }
    QDateTime printDateTime() const { return m_printTime.isValid() ? m_printTime : QDateTime::currentDateTime(); }

    // Lays the report out. Answers nullptr and the reason on any failure.
    std::shared_ptr<Document> render(QString* error);

private:
    friend class Paginator;
    friend class XlsxWriterRun;
    friend class DataRun;

    std::shared_ptr<const ReportDefinition> m_def;
    std::vector<Parameter> m_parameters;
    std::vector<Formula> m_formulas;
    std::vector<Table> m_tables;
    QString m_sql;
    std::shared_ptr<DataCursor> m_dataSource;
    ConnectInfo m_logon;
    bool m_prompting = true;
    QString m_printer;
    QDateTime m_printTime;
    // One runtime report per subreport object, keyed by the object's address in the definition.
    std::vector<std::pair<const ObjectDef*, std::unique_ptr<Report>>> m_subreports;
};

// The engine's application object: the data source it logged on to, and the reports it opens,
// which read through that logon where their tables name no data source of their own.
class Application {
public:
    // The engine's database driver for ODBC data sources.
    static QString odbcDriverName() { return QStringLiteral("crdb_odbc.dll"); }

    // Connects once to check the data source and the credentials; answers false with the reason.
    bool logOnServer(const QString& driverName, const QString& serverName, const QString& databaseName,
                     const QString& user, const QString& password, QString* error);
    std::unique_ptr<Report> openReport(const QString& path, QString* error) const;
    const ConnectInfo& logOnInfo() const { return m_logon; }

private:
    ConnectInfo m_logon;
};

} // namespace zat::report
