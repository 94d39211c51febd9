#pragma once

#include "reportengine/Expression.h"
#include "reportengine/Report.h"

#include <QHash>

// One pass over a report's data: its cursor, the current row and the row after it, the
// compiled formulas, and the values references resolve to. Shared by the paginator and the
// spreadsheet export.
namespace zat::report {

class DataRun : public EvalContext {
public:
    // `outer` is the run of the report that holds this one as a subreport (links and the shared
    // connection come from it).
    DataRun(Report& report, DataRun* outer = nullptr);
    ~DataRun() override;
    DataRun(const DataRun&) = delete;
    DataRun& operator=(const DataRun&) = delete;

    // Compiles the formulas and opens the data. Called once per run.
    bool prepare(QString* error);
    // Starts the data from its first row (again, for a subreport under each outer row).
    bool start(QString* error);
    // Makes the next row current; false at the end of the data (or on error()).
    bool advance();
    bool hasNext() const { return m_hasNext; }
    qint64 recordNumber() const { return m_record; }
    const QString& error() const { return m_error; }

    // Column index of a field reference; -1 when the data has no such column.
    int column(const QString& name) const;
    const Value& current(int column) const;
    const Value& upcoming(int column) const;

    bool field(const QString& name, Value* out) const override;
    bool parameter(const QString& name, Value* out) const override;
    bool formula(const QString& name, Value* out) const override;
    // Evaluates a formula and answers false with a message naming it.
    bool evaluateFormula(const QString& name, Value* out, QString* error) const;

    Report& report() { return m_report; }
    QSqlDatabase database() const { return m_db; }

    // Link values the outer run hands this subreport run for the current outer row.
    void setLinkValues(QHash<QString, Value> values) { m_links = std::move(values); }

private:
    bool readRow(std::vector<Value>* row);

    Report& m_report;
    DataRun* m_outer;
    std::shared_ptr<DataCursor> m_cursor;
    ConnectInfo m_info;
    QSqlDatabase m_db;
    bool m_ownsDb = false;
    bool m_virtualRow = false; // a report without data prints its details once
    bool m_virtualDone = false;
    std::vector<Value> m_current;
    std::vector<Value> m_next;
    bool m_hasCurrent = false;
    bool m_hasNext = false;
    qint64 m_record = 0;
    QString m_error;
    QHash<QString, int> m_columnCache;
    QHash<QString, Value> m_links;
    std::vector<std::pair<QString, Expression>> m_formulas;
    mutable int m_depth = 0;
    mutable QString m_formulaError;
};

} // namespace zat::report
