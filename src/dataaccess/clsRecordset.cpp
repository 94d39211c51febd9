#include "dataaccess/clsRecordset.h"

#include "dataaccess/CallBatch.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ParameterValues.h"
#include "dataaccess/Recordset.h"

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {

DbError noSuchItem()
{
    return DbError(QStringLiteral("3265"), QStringLiteral("Item cannot be found in the collection."));
}

} // namespace

clsRecordset::clsRecordset() : m_command(std::make_unique<Command>()), m_recordset(std::make_unique<Recordset>()) { }

clsRecordset::~clsRecordset() = default;

int clsRecordset::column(const QVariant& index) const
{
    const int i = m_recordset->fieldIndex(index);
    if (i < 0)
        throw noSuchItem();
    return i;
}

qint16 clsRecordset::FieldsCount() const
{
    return m_open ? qint16(m_recordset->fieldCount()) : 0;
}

QString clsRecordset::GetFieldName(const QVariant& index) const
{
    return m_recordset->fieldName(column(index));
}
qint16 clsRecordset::GetFieldType(const QVariant& index) const
{
    return qint16(m_recordset->fieldType(column(index)));
}
qint16 clsRecordset::GetFieldActualSize(const QVariant& index) const
{
    return qint16(m_recordset->fieldActualSize(column(index)));
}
qint16 clsRecordset::GetFieldDefinedSize(const QVariant& index) const
{
    return qint16(m_recordset->fieldDefinedSize(column(index)));
}

bool clsRecordset::MoveFirst()
{
    m_recordset->moveFirst();
    return true;
}
bool clsRecordset::MoveLast()
{
    m_recordset->moveLast();
    return true;
}
bool clsRecordset::MovePrevious()
{
    m_recordset->movePrevious();
    return true;
}
bool clsRecordset::MoveNext()
{
    m_recordset->moveNext();
    return true;
}
bool clsRecordset::Refresh()
{
    m_recordset->requery();
    return true;
}

QVariant clsRecordset::GetFieldValue(const QVariant& fieldNameOrIndex) const
{
    return m_recordset->value(column(fieldNameOrIndex));
}

void clsRecordset::GetRowText(RowText& out, TextStyle style, bool trim) const
{
    m_recordset->readRowText(out, style, trim);
}

QVariant clsRecordset::GetParameter(qint16 pIndex) const
{
    if (pIndex < 0 || pIndex >= m_command->parameters.size())
        throw noSuchItem();
    return m_command->parameters[pIndex].value;
}

QVariant clsRecordset::SetParameter(qint16 pIndex, const QVariant& pValue)
{
    if (pIndex < 0 || pIndex >= m_command->parameters.size())
        throw noSuchItem();
#ifdef BELVAR_LIBRARY
    m_command->parameters[pIndex].value = pValue;
#else
    m_command->parameters[pIndex].value = programParameterText(pValue);
#endif
    return QVariant(true);
}

bool clsRecordset::AddParameter(const QString& name, DtType parameterType, RecDirection direction,
                                std::optional<QVariant> value, qint16 size)
{
    Parameter p;
    p.name = name;
    p.type = parameterType;
    p.direction = direction;
    if (size > 0) {
        p.size = size; // a given value is not used: the caller sets it with SetParameter
    } else if (value) {
        p.size = 0;
        p.value = *value;
    } else {
        p.size = size;
    }
    m_command->parameters.append(p);
    return true;
}

bool clsRecordset::QueueCall(CallBatch& batch)
{
    m_error.clear();
    return batch.addCall(m_sql, m_command->parameters, &m_error);
}

int clsRecordset::parameterCount() const
{
    return int(m_command->parameters.size());
}

bool clsRecordset::OpenRecordset()
{
    m_error.clear();
    if (!m_connection) {
        m_error = QStringLiteral("No se ha seteado el objeto conection (ClsConnection).");
        return false;
    }
    if (m_open) {
        m_error = QStringLiteral("El Recordset ya esta abierto.");
        return false;
    }
    try {
        if (!m_command->parameters.isEmpty()) {
            m_command->text = m_sql;
            m_command->timeOut = m_connection->CommandTimeOut();
            if (m_connection->Execute(m_command.get(), m_recordset.get())) {
                m_open = true;
                return true;
            }
            return false;
        }
        m_connection->setSql(m_sql);
        m_connection->setRecordsetType(m_recordsetType);
        if (m_connection->Execute(nullptr, m_recordset.get())) {
            m_recordCount = m_recordset->rowCount();
            m_open = true;
            return true;
        }
        m_error = m_connection->error();
        return false;
    } catch (const DbError& e) {
        m_error = QStringLiteral("Error ") + e.number() + QLatin1Char('(') + e.description()
                  + QStringLiteral(") Funcion: OpenRecordset");
        return false;
    }
}

bool clsRecordset::CloseRecordset()
{
    m_recordset->close();
    m_open = false;
    return true;
}

bool clsRecordset::Eof() const
{
    return m_recordset->eof();
}
bool clsRecordset::Bof() const
{
    return m_recordset->bof();
}

} // namespace BELVAR_VARIANT
} // namespace belvar
