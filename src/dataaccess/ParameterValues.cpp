#include "dataaccess/ParameterValues.h"

#include <QDateTime>
#include <QRegularExpression>

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {

bool isDateType(DtType t)
{
    return t == rtDate || t == rtDBDate || t == rtDBTimeStamp || t == rtDBTime || t == rtFileTime;
}

bool isNumberType(DtType t)
{
    switch (t) {
    case rtNumeric:
    case rtDecimal:
    case rtVarNumeric:
    case rtInteger:
    case rtSmallInt:
    case rtTinyInt:
    case rtBigInt:
    case rtUnsignedBigInt:
    case rtUnsignedInt:
    case rtUnsignedSmallInt:
    case rtUnsignedTinyInt:
    case rtDouble:
    case rtSingle:
    case rtCurrency: return true;
    default: return false;
    }
}

QVariant nullOf(DtType t)
{
    if (isDateType(t))
        return QVariant(QMetaType::fromType<QDateTime>());
    if (isNumberType(t))
        return QVariant(QMetaType::fromType<QString>());
    return QVariant(QMetaType::fromType<QString>());
}

QDateTime parseDate(const QString& s)
{
    static const char* formats[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy H:mm:ss",  "dd/MM/yyyy HH:mm",
                                    "dd/MM/yyyy",          "d/M/yyyy H:mm:ss",    "d/M/yyyy",
                                    "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"};
    for (const char* f : formats) {
        const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

QVariant bindValue(const Parameter& p)
{
    const QVariant& v = p.value;
    if (!v.isValid() || v.isNull())
        return nullOf(p.type);
    const int id = v.metaType().id();
    if (id == QMetaType::QString) {
        const QString s = v.toString();
        if (s.isEmpty())
            return nullOf(p.type);
        if (isDateType(p.type)) {
            const QDateTime d = parseDate(s.trimmed());
            return d.isValid() ? QVariant(d) : QVariant(s);
        }
        if (isNumberType(p.type))
            return QVariant(s.trimmed());
        return v;
    }
    if (id == QMetaType::QDate && isDateType(p.type))
        return QVariant(v.toDate().startOfDay());
    if (id == QMetaType::Bool && isNumberType(p.type))
        return QVariant(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    if ((id == QMetaType::Double || id == QMetaType::Float) && isNumberType(p.type))
        return QVariant(QString::number(v.toDouble(), 'g', 15));
    if (isNumberType(p.type) && v.canConvert<qlonglong>() && id != QMetaType::QDateTime && id != QMetaType::QDate)
        return QVariant(v.toString());
    return v;
}

QString nulCharacterText()
{
    return QStringLiteral("El texto contiene un carácter nulo (código 0), que la base de datos no admite. "
                          "Quítelo y vuelva a intentarlo.");
}

QVariant programParameterText(const QVariant& value)
{
    QString text;
    switch (value.metaType().id()) {
    case QMetaType::QDate: text = value.toDate().toString(QStringLiteral("dd/MM/yyyy")); break;
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        text = d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: text = QString::number(value.toDouble(), 'g', 15); break;
    default: text = value.toString();
    }
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QVariant(text.left(200));
}

} // namespace BELVAR_VARIANT
} // namespace belvar
