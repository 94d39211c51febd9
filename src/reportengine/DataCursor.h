#pragma once

#include "reportengine/Value.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <memory>
#include <vector>

// Forward-only data for a report: the engine reads one row ahead and never moves back.
namespace zat::report {

class DataCursor {
public:
    virtual ~DataCursor() = default;
    // (Re)starts the data from its first row; answers false with the reason.
    virtual bool open(QString* error) = 0;
    // Moves to the next row; false at the end or on an error (see error()).
    virtual bool next() = 0;
    virtual QStringList columns() const = 0;
    virtual Value value(int column) const = 0;
    virtual QString error() const { return {}; }
    // Column index by name (case-insensitive; "table.col" also matches "col"); -1 if unknown.
    int indexOf(const QString& name) const;
};

// Rows handed in by the host.
class RowsCursor : public DataCursor {
public:
    RowsCursor(QStringList columns, std::vector<std::vector<Value>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    { }
    bool open(QString*) override
    {
        m_pos = -1;
        return true;
    }
    bool next() override { return ++m_pos < qsizetype(m_rows.size()); }
    QStringList columns() const override { return m_columns; }
    Value value(int column) const override;

private:
    QStringList m_columns;
    std::vector<std::vector<Value>> m_rows;
    qsizetype m_pos = -1;
};

// Rows produced by a generator the host gives (large or computed data without a copy).
class GeneratedCursor : public DataCursor {
public:
    using Generator = std::function<bool(qint64 row, std::vector<Value>* out)>;
    GeneratedCursor(QStringList columns, Generator gen) : m_columns(std::move(columns)), m_gen(std::move(gen)) { }
    bool open(QString*) override
    {
        m_pos = -1;
        return true;
    }
    bool next() override;
    QStringList columns() const override { return m_columns; }
    Value value(int column) const override;

private:
    QStringList m_columns;
    Generator m_gen;
    std::vector<Value> m_row;
    qint64 m_pos = -1;
};

// A data file: comma-separated UTF-8 text whose first line names the columns; fields may be
// quoted with '"' (a doubled quote inside stands for one). Numbers stay text unless they parse.
class CsvCursor : public DataCursor {
public:
    explicit CsvCursor(QString path) : m_path(std::move(path)) { }
    bool open(QString* error) override;
    bool next() override;
    QStringList columns() const override { return m_columns; }
    Value value(int column) const override;

    static QStringList splitLine(const QString& line, bool* complete);

private:
    QString m_path;
    QStringList m_columns;
    std::vector<QStringList> m_rows;
    qsizetype m_pos = -1;
};

// A SQL query on an open connection. "{?name}" references in the text become bound
// placeholders; the values come from the binder each time the cursor opens, so one prepared
// statement serves every master row of a subreport.
class SqlCursor : public DataCursor {
public:
    using Binder = std::function<bool(const QString& parameter, Value* out)>;
    SqlCursor(QSqlDatabase db, QString sql, Binder binder);
    bool open(QString* error) override;
    bool next() override;
    QStringList columns() const override { return m_columns; }
    Value value(int column) const override;
    QString error() const override { return m_error; }

    // The statement as sent and the parameter names in placeholder order.
    static QString translate(const QString& sql, QStringList* parameters);

private:
    QSqlDatabase m_db;
    QString m_sql;
    QStringList m_parameters;
    Binder m_binder;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_prepared = false;
    QStringList m_columns;
    std::vector<bool> m_numeric;
    QString m_error;
};

// The parts of a connect text "ODBC;DSN=...;UID=...;PWD=..." (keys in any case).
struct ConnectInfo {
    QString dsn;
    QString user;
    QString password;
    QString driver; // optional DRIVER item: picks the path as in the program's strings
};
ConnectInfo parseConnectText(const QString& connect);

// How a data-source name becomes a connection: the DSN is the SERVER of the program's
// connection string and the driver name picks the native or the ODBC path. The default driver
// is "PostgreSQL" (native); ZAT_REPORT_DRIVER or setDefaultDriver() change it.
void setDefaultDriver(const QString& driverName);
QString defaultDriver();
QString programConnectionString(const ConnectInfo& info);

// Opens a connection under a fresh name; answers an invalid database and the reason on failure.
// The caller closes it with closeConnection().
QSqlDatabase openConnection(const ConnectInfo& info, QString* error);
void closeConnection(QSqlDatabase& db);

} // namespace zat::report
