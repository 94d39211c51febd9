#include "dataaccess/Recordset.h"

#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {

DbError noCurrentRow()
{
    return DbError(QStringLiteral("3021"),
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}

DbError notAllowed(const char* what)
{
    return DbError(QStringLiteral("3219"),
                   QStringLiteral("Operation is not allowed in this context (%1 on a forward-only cursor).")
                       .arg(QLatin1String(what)));
}

int typeCode(const QSqlField& f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int: return rtInteger;
    case QMetaType::Short: return rtSmallInt;
    case QMetaType::LongLong: return rtBigInt;
    case QMetaType::UInt: return rtUnsignedInt;
    case QMetaType::ULongLong: return rtUnsignedBigInt;
    case QMetaType::Double: return f.precision() > 0 || f.length() > 0 ? rtNumeric : rtDouble;
    case QMetaType::Float: return rtSingle;
    case QMetaType::Bool: return rtBoolean;
    case QMetaType::QDate: return rtDBDate;
    case QMetaType::QTime: return rtDBTime;
    case QMetaType::QDateTime: return rtDBTimeStamp;
    case QMetaType::QByteArray: return rtLongVarBinary;
    case QMetaType::QString: return rtVarChar;
    default: return rtVariant;
    }
}

} // namespace

void Recordset::attach(std::unique_ptr<QSqlQuery> query, bool forwardOnly, const QString& sql)
{
    m_query = std::move(query);
    m_sql = sql;
    m_forwardOnly = forwardOnly;
    readFields();
    const bool any = m_query->isSelect() && m_query->next();
    m_eof = !any;
    m_bof = !any;
    if (!any && m_query->lastError().isValid())
        throw queryFailure(*m_query);
}

void Recordset::readFields()
{
    const QSqlRecord rec = m_query->record();
    m_fieldCount = rec.count();
    m_names.clear();
    m_types.clear();
    m_sizes.clear();
    for (int i = 0; i < m_fieldCount; ++i) {
        const QSqlField f = rec.field(i);
        m_names.insert(f.name().toUpper(), i);
        m_types << typeCode(f);
        m_sizes << f.length();
    }
}

void Recordset::close()
{
    m_query.reset();
    m_fieldCount = 0;
    m_names.clear();
    m_eof = m_bof = true;
}

int Recordset::fieldIndex(const QVariant& nameOrIndex) const
{
    if (nameOrIndex.metaType().id() == QMetaType::QString) {
        const QString name = nameOrIndex.toString().trimmed().toUpper();
        return m_names.value(name, -1);
    }
    bool ok = false;
    const int i = nameOrIndex.toInt(&ok);
    return ok && i >= 0 && i < m_fieldCount ? i : -1;
}

QString Recordset::fieldName(int index) const
{
    if (!m_query || index < 0 || index >= m_fieldCount)
        throw DbError(QStringLiteral("3265"), QStringLiteral("Item cannot be found in the collection."));
    return m_query->record().fieldName(index);
}

int Recordset::fieldType(int index) const
{
    if (index < 0 || index >= m_fieldCount)
        throw DbError(QStringLiteral("3265"), QStringLiteral("Item cannot be found in the collection."));
    return m_types[index];
}

int Recordset::fieldDefinedSize(int index) const
{
    if (index < 0 || index >= m_fieldCount)
        throw DbError(QStringLiteral("3265"), QStringLiteral("Item cannot be found in the collection."));
    return m_sizes[index];
}

int Recordset::fieldActualSize(int index) const
{
    const QVariant v = value(index);
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QByteArray)
        return int(v.toByteArray().size());
    return int(v.toString().size());
}

void Recordset::checkRow() const
{
    if (!m_query || m_eof || m_bof)
        throw noCurrentRow();
}

QVariant Recordset::value(int index) const
{
    checkRow();
    if (index < 0 || index >= m_fieldCount)
        throw DbError(QStringLiteral("3265"), QStringLiteral("Item cannot be found in the collection."));
    return m_query->value(index);
}

void Recordset::readRowText(RowText& out, TextStyle style, bool trim) const
{
    checkRow();
    RowTextReader(*m_query, style, trim).read(out);
}

int Recordset::rowCount()
{
    if (!m_query)
        return 0;
    const int size = m_query->size();
    if (size >= 0)
        return size;
    if (m_forwardOnly || !m_query->isSelect())
        return m_query->isSelect() ? -1 : m_query->numRowsAffected();
    const int at = m_query->at();
    int count = 0;
    if (m_query->last())
        count = m_query->at() + 1;
    if (at >= 0)
        m_query->seek(at);
    else
        m_query->first();
    return count;
}

void Recordset::moveNext()
{
    if (!m_query || m_eof)
        throw noCurrentRow();
    m_bof = false;
    if (!m_query->next()) {
        m_eof = true;
        // A server failure part way through must not read as the end of the rows.
        if (m_query->lastError().isValid())
            throw queryFailure(*m_query);
    }
}

void Recordset::movePrevious()
{
    if (m_forwardOnly)
        throw notAllowed("MovePrevious");
    if (!m_query || m_bof)
        throw noCurrentRow();
    m_eof = false;
    if (!m_query->previous())
        m_bof = true;
}

void Recordset::moveFirst()
{
    if (!m_query)
        throw noCurrentRow();
    if (m_forwardOnly) {
        if (m_query->at() != 0)
            requery(); // a forward-only cursor goes back by running the statement again
        return;
    }
    const bool any = m_query->first();
    m_eof = m_bof = !any;
}

void Recordset::moveLast()
{
    if (m_forwardOnly)
        throw notAllowed("MoveLast");
    if (!m_query)
        throw noCurrentRow();
    const bool any = m_query->last();
    m_eof = m_bof = !any;
}

void Recordset::requery()
{
    if (!m_query)
        throw noCurrentRow();
    const bool ok = m_sql.isEmpty() ? m_query->exec() : m_query->exec(m_sql);
    if (!ok)
        throw queryFailure(*m_query);
    readFields();
    const bool any = m_query->isSelect() && m_query->next();
    m_eof = m_bof = !any;
}

} // namespace BELVAR_VARIANT
} // namespace belvar
