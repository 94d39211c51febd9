#include "core/VbConvert.h"

#include <QRegularExpression>
#include <cmath>

namespace zat {
namespace {

ConversionError typeMismatch()
{
    return ConversionError(13, QStringLiteral("No coinciden los tipos"));
}
ConversionError overflow()
{
    return ConversionError(6, QStringLiteral("Desbordamiento"));
}

} // namespace

QString toDecimalText(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    static const QRegularExpression rx(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!rx.match(t).hasMatch())
        throw typeMismatch();
    return t;
}

double toDouble(const QString& text)
{
    bool ok = false;
    const double d = toDecimalText(text).toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw overflow();
    return d;
}

static long long roundedInteger(const QString& text, long long lo, long long hi)
{
    const double d = toDouble(text);
    const double r = std::nearbyint(d); // the default rounding mode: halves to even
    if (r < double(lo) || r > double(hi))
        throw overflow();
    return static_cast<long long>(r);
}

qint16 toInt16(const QString& text)
{
    return qint16(roundedInteger(text, -32768, 32767));
}

} // namespace zat
