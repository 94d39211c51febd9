#pragma once

#include "dataaccess/Enums.h"
#include "dataaccess/Export.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace belvar {
inline namespace BELVAR_VARIANT {

class ClsConnection;
class Command;
class Recordset;
struct RowText;
enum class TextStyle;
class CallBatch;

// One statement or stored call over a ClsConnection: its parameters and its rows. Used once:
// parameters accumulate and the object stays open until CloseRecordset().
class BELVAR_EXPORT clsRecordset {
public:
    clsRecordset();
    ~clsRecordset();
    clsRecordset(const clsRecordset&) = delete;
    clsRecordset& operator=(const clsRecordset&) = delete;

    RecType RecordsetType() const { return m_recordsetType; }
    void setRecordsetType(RecType t) { m_recordsetType = t; }
    QString sql() const { return m_sql; }
    void setSql(const QString& v) { m_sql = v; }
    // Shared, not owned.
    void setConnection(ClsConnection* connection) { m_connection = connection; }
    qint32 RecordCount() const { return m_recordCount; }
    QString error() const { return m_error; }

    qint16 FieldsCount() const;
    QString GetFieldName(const QVariant& index) const;
    qint16 GetFieldType(const QVariant& index) const;
    qint16 GetFieldActualSize(const QVariant& index) const;
    qint16 GetFieldDefinedSize(const QVariant& index) const;

    bool MoveFirst();
    bool MoveLast();
    bool MovePrevious();
    bool MoveNext();
    bool Refresh();

    // The current row's value of a column given by name (any case) or number; null stays null.
    QVariant GetFieldValue(const QVariant& fieldNameOrIndex) const;
    QVariant GetFieldValue(const char* fieldName) const
    {
        return GetFieldValue(QVariant(QString::fromUtf8(fieldName)));
    }
    QVariant GetFieldValue(int index) const { return GetFieldValue(QVariant(index)); }
    // Every value of the current row as the text a grid shows, read in one go.
    void GetRowText(RowText& out, TextStyle style, bool trim = false) const;

    QVariant GetParameter(qint16 pIndex) const;
    QVariant SetParameter(qint16 pIndex, const QVariant& pValue);
    bool AddParameter(const QString& name, DtType parameterType, RecDirection direction,
                      std::optional<QVariant> value = std::nullopt, qint16 size = 0);

    bool OpenRecordset();
    // Queues this call with its parameters into a batch instead of running it; false with
    // error() when the text is not a call a batch can carry.
    bool QueueCall(CallBatch& batch);
    bool CloseRecordset();
    bool Eof() const;
    bool Bof() const;

    bool isOpen() const { return m_open; }
    int parameterCount() const;

private:
    int column(const QVariant& index) const;

    QString m_sql;
    ClsConnection* m_connection = nullptr;
    qint32 m_recordCount = 0;
    QString m_error;
    RecType m_recordsetType = rtForwardOnly;
    std::unique_ptr<Command> m_command;
    std::unique_ptr<Recordset> m_recordset;
    bool m_open = false;
};

} // namespace BELVAR_VARIANT
} // namespace belvar
