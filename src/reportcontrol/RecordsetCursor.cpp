#include "reportcontrol/RecordsetCursor.h"

#include "dataaccess/DbError.h"
#include "dataaccess/clsRecordset.h"

namespace zat::tarvo {

bool RecordsetCursor::open(QString* error)
{
    if (!m_rs || !m_rs->isOpen()) {
        if (error)
            *error = QStringLiteral("The recordset is not open");
        return false;
    }
    // A forward-only recordset cannot go back; it is read from where it stands.
    m_rs->MoveFirst();
    m_columns.clear();
    for (qint16 i = 0; i < m_rs->FieldsCount(); ++i)
        m_columns << m_rs->GetFieldName(QVariant(int(i)));
    m_started = false;
    return true;
}

bool RecordsetCursor::next()
{
    try {
        if (m_started)
            m_rs->MoveNext();
    } catch (const belvar::DbError& e) {
        // A read that failed part way ends the data with the reason, not as if it were all.
        m_error = QStringLiteral("Error ") + e.number() + QLatin1Char('(') + e.description() + QLatin1Char(')');
        return false;
    }
    m_started = true;
    return !m_rs->Eof();
}

zat::report::Value RecordsetCursor::value(int column) const
{
    const QVariant v = m_rs->GetFieldValue(column);
    // Exact numbers: a double from the recordset is read back through its shortest text.
    if (v.typeId() == QMetaType::Double)
        return zat::report::Decimal::parse(QString::number(v.toDouble(), 'g', 15)).value_or(zat::report::Decimal());
    return zat::report::fromVariant(v);
}

} // namespace zat::tarvo
