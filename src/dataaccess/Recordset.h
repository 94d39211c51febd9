#pragma once

#include "dataaccess/Enums.h"
#include "dataaccess/Export.h"
#include "dataaccess/RowText.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

// The command and the row cursor behind ClsConnection and clsRecordset, and the arguments of
// ClsConnection::Execute(outputCmd, outputRs) for callers that run a command themselves.
namespace belvar {
inline namespace BELVAR_VARIANT {

struct Parameter {
    QString name;
    DtType type = rtVarChar;
    RecDirection direction = rtParamInput;
    QVariant value;
    int size = 0;
};

class BELVAR_EXPORT Command {
public:
    QString text;
    QList<Parameter> parameters;
    int timeOut = 0;
};

class BELVAR_EXPORT Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Takes an executed query and stands on its first row. `sql` is the text that ran when
    // the query was not prepared, so a requery can run it again.
    void attach(std::unique_ptr<QSqlQuery> query, bool forwardOnly, const QString& sql = {});
    void close();
    bool isOpen() const { return m_query != nullptr; }

    int fieldCount() const { return m_fieldCount; }
    // Column number for a name (any case) or a number; -1 when there is none.
    int fieldIndex(const QVariant& nameOrIndex) const;
    QString fieldName(int index) const;
    int fieldType(int index) const;
    int fieldDefinedSize(int index) const;
    int fieldActualSize(int index) const;
    // The current row's value; throws when there is no current row.
    QVariant value(int index) const;
    // The current row as text; throws when there is no current row.
    void readRowText(RowText& out, TextStyle style, bool trim) const;

    // Rows in the result when the driver knows it; else counted when the cursor can move
    // back, -1 for a forward-only cursor.
    int rowCount();

    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void moveNext();
    void movePrevious();
    void moveFirst();
    void moveLast();
    void requery();

    QSqlQuery* query() { return m_query.get(); }

private:
    void checkRow() const;
    void readFields();

    std::unique_ptr<QSqlQuery> m_query;
    QString m_sql;
    bool m_forwardOnly = true;
    bool m_eof = true;
    bool m_bof = true;
    int m_fieldCount = 0;
    QHash<QString, int> m_names;
    QList<int> m_types;
    QList<int> m_sizes;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
