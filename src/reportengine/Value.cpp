#include "reportengine/Value.h"

#include <algorithm>
#include <cmath>

namespace zat::report {

namespace {

constexpr int kMaxScale = 30;

Int128 pow10(int n)
{
    Int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// The largest mantissa magnitude: 10^38 - 1, below the type's limit with room for one sum.
const Int128 kLimit = pow10(38) - 1;

Int128 abs128(Int128 v)
{
    return v < 0 ? -v : v;
}

bool addChecked(Int128 a, Int128 b, Int128* out)
{
    if ((b > 0 && a > kLimit - b) || (b < 0 && a < -kLimit - b))
        return false;
    *out = a + b;
    return true;
}

bool mulChecked(Int128 a, Int128 b, Int128* out)
{
    if (a != 0 && abs128(b) > kLimit / abs128(a))
        return false;
    *out = a * b;
    return true;
}

bool mulPow10(Int128* m, int n)
{
    for (; n > 0; --n)
        if (!mulChecked(*m, 10, m))
            return false;
    return true;
}

QString digits(Int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar('0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

// Divides with ties to even.
Int128 divRound(Int128 n, Int128 d)
{
    const bool neg = (n < 0) != (d < 0);
    n = abs128(n);
    d = abs128(d);
    Int128 q = n / d;
    const Int128 r = n % d;
    // r against d - r, since 2 * r may not fit.
    if (r > d - r || (r == d - r && (q % 2) != 0))
        ++q;
    return neg ? -q : q;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool neg = false;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        ++i;
    }
    // Digits are taken as they come; zeros after the point are held back until a digit other
    // than zero follows, so trailing ones past the 30th decimal are dropped rather than
    // refused. A value needs at most 38 significant digits and 30 decimals, or it is refused:
    // it would not fit.
    Int128 m = 0;
    int scale = 0;
    int pendingZeros = 0;
    bool point = false;
    bool any = false;
    int exponent = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            any = true;
            const int digit = c.digitValue();
            if (point && digit == 0) {
                if (++pendingZeros > kMaxScale)
                    pendingZeros = kMaxScale + 1; // enough to refuse should a digit follow
                continue;
            }
            if (point) {
                scale += pendingZeros + 1;
                if (scale > kMaxScale || !mulPow10(&m, pendingZeros + 1))
                    return std::nullopt;
                pendingZeros = 0;
                m += digit;
            } else {
                if (!mulChecked(m, 10, &m) || !addChecked(m, digit, &m))
                    return std::nullopt;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else if ((c == 'e' || c == 'E') && any) {
            bool ok = false;
            exponent = t.mid(i + 1).toInt(&ok);
            if (!ok)
                return std::nullopt;
            break;
        } else {
            return std::nullopt;
        }
    }
    if (!any)
        return std::nullopt;
    // Trailing zeros keep the scale the text gives ("12.50"), as far as a value holds one.
    while (pendingZeros > 0 && scale < kMaxScale && mulChecked(m, 10, &m)) {
        ++scale;
        --pendingZeros;
    }
    if (exponent > 100 || exponent < -100)
        return std::nullopt;
    scale -= exponent;
    if (scale < 0) {
        if (!mulPow10(&m, -scale))
            return std::nullopt;
        scale = 0;
    }
    if (scale > kMaxScale) {
        // A negative exponent moved digits past the last decimal a value holds: exact only
        // where those digits are zeros.
        const int extra = scale - kMaxScale;
        if (extra > 38) {
            if (m != 0)
                return std::nullopt;
        } else {
            const Int128 dropped = pow10(extra);
            if (m % dropped != 0)
                return std::nullopt;
            m /= dropped;
        }
        scale = kMaxScale;
    }
    return Decimal(neg ? -m : m, scale);
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        return {};
    if (auto d = parse(QString::number(v, 'g', 15)))
        return *d;
    // A tiny number whose digits reach past the last decimal a value holds: the nearest one
    // that has them (a huge one does not fit at all).
    return parse(QString::number(v, 'f', kMaxScale)).value_or(Decimal());
}

bool Decimal::align(Decimal& a, Decimal& b)
{
    if (a.m_scale < b.m_scale) {
        if (!mulPow10(&a.m_mantissa, b.m_scale - a.m_scale))
            return false;
        a.m_scale = b.m_scale;
    } else if (b.m_scale < a.m_scale) {
        if (!mulPow10(&b.m_mantissa, a.m_scale - b.m_scale))
            return false;
        b.m_scale = a.m_scale;
    }
    return true;
}

Decimal Decimal::operator+(const Decimal& o) const
{
    Decimal a = *this, b = o;
    Int128 sum = 0;
    if (!align(a, b) || !addChecked(a.m_mantissa, b.m_mantissa, &sum))
        throw DecimalOverflow();
    return Decimal(sum, a.m_scale);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return *this + o.negated();
}

Decimal Decimal::operator*(const Decimal& o) const
{
    // Decimals beyond what the product can hold are rounded off the more precise factor first.
    Decimal a = *this, b = o;
    Int128 product = 0;
    while (!mulChecked(a.m_mantissa, b.m_mantissa, &product)) {
        Decimal& finer = a.m_scale >= b.m_scale ? a : b;
        if (finer.m_scale == 0)
            throw DecimalOverflow();
        finer = finer.rounded(finer.m_scale - 1);
    }
    Decimal r(product, a.m_scale + b.m_scale);
    return r.m_scale > kMaxScale ? r.rounded(kMaxScale) : r;
}

std::optional<Decimal> Decimal::divided(const Decimal& o) const
{
    if (o.m_mantissa == 0)
        return std::nullopt;
    constexpr int places = 10;
    const Decimal a = trimmed(), b = o.trimmed();
    // (a / 10^sa) / (b / 10^sb) = a * 10^(sb + places - sa) / b / 10^places
    const int shift = b.m_scale + places - a.m_scale;
    Int128 n = a.m_mantissa;
    Int128 d = b.m_mantissa;
    if (!(shift >= 0 ? mulPow10(&n, shift) : mulPow10(&d, -shift)))
        throw DecimalOverflow();
    return Decimal(divRound(n, d), places).trimmed();
}

Decimal Decimal::negated() const
{
    return Decimal(-m_mantissa, m_scale);
}

int Decimal::compare(const Decimal& o) const
{
    Decimal a = *this, b = o;
    if (!align(a, b)) {
        // The one that could not be scaled up is the larger in magnitude.
        const int sa = a.m_mantissa < 0 ? -1 : (a.m_mantissa > 0 ? 1 : 0);
        const int sb = b.m_mantissa < 0 ? -1 : (b.m_mantissa > 0 ? 1 : 0);
        if (sa != sb)
            return sa < sb ? -1 : 1;
        const bool aLarger = m_scale < o.m_scale;
        return aLarger ? sa : -sa;
    }
    return a.m_mantissa < b.m_mantissa ? -1 : (a.m_mantissa > b.m_mantissa ? 1 : 0);
}

Decimal Decimal::rounded(int places) const
{
    places = std::min(places, kMaxScale);
    if (places < 0 || places >= m_scale) {
        Decimal r = *this;
        // More decimals only where the mantissa holds them; the value is the same either way.
        if (places > m_scale && mulPow10(&r.m_mantissa, places - m_scale))
            r.m_scale = places;
        else
            r = *this;
        return r;
    }
    // A divisor past the largest mantissa leaves nothing of it (and would not fit the type).
    if (m_scale - places > 38)
        return Decimal(0, places);
    return Decimal(divRound(m_mantissa, pow10(m_scale - places)), places);
}

Decimal Decimal::trimmed() const
{
    Decimal r = *this;
    while (r.m_scale > 0 && r.m_mantissa % 10 == 0) {
        r.m_mantissa /= 10;
        --r.m_scale;
    }
    return r;
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

QString Decimal::toString() const
{
    return format(-1);
}

QString Decimal::format(int places, QChar thousands, QChar point) const
{
    const Decimal r = places < 0 ? *this : rounded(places);
    QString s = digits(abs128(r.m_mantissa));
    if (r.m_scale > 0 && s.size() <= r.m_scale)
        s.prepend(QString(r.m_scale - s.size() + 1, QLatin1Char('0')));
    QString intPart = r.m_scale > 0 ? s.left(s.size() - r.m_scale) : s;
    const QString frac = r.m_scale > 0 ? s.right(r.m_scale) : QString();
    if (!thousands.isNull())
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, thousands);
    QString out = r.m_mantissa < 0 ? QStringLiteral("-") + intPart : intPart;
    if (!frac.isEmpty())
        out += point + frac;
    return out;
}

Value fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::monostate{};
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: return Decimal(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: return Decimal::parse(QString::number(v.toULongLong())).value_or(Decimal());
    case QMetaType::Double:
    case QMetaType::Float: return Decimal::fromDouble(v.toDouble());
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        // Binary columns (pictures) travel byte for byte as Latin-1 text.
        return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

QVariant toVariant(const Value& v)
{
    return std::visit(
        [](const auto& x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else if constexpr (std::is_same_v<T, Decimal>)
                return x.toString();
            else
                return QVariant(x);
        },
        v);
}

QString toText(const Value& v)
{
    return formatValue(v, ValueFormat());
}

QString formatValue(const Value& v, const ValueFormat& f)
{
    return std::visit(
        [&f](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, Decimal>)
                return x.format(f.decimals, f.thousands ? QLatin1Char(',') : QChar());
            else if constexpr (std::is_same_v<T, QString>)
                return x;
            else if constexpr (std::is_same_v<T, QDate>)
                return x.toString(f.dateFormat);
            else if constexpr (std::is_same_v<T, QDateTime>)
                return x.toString(f.dateTimeFormat);
            else
                return x ? f.trueText : f.falseText;
        },
        v);
}

int compareValues(const Value& a, const Value& b)
{
    if (a.index() == b.index()) {
        if (const auto* d = std::get_if<Decimal>(&a))
            return d->compare(std::get<Decimal>(b));
        if (const auto* s = std::get_if<QString>(&a))
            return s->compare(std::get<QString>(b));
        if (const auto* d = std::get_if<QDate>(&a))
            return *d < std::get<QDate>(b) ? -1 : (*d == std::get<QDate>(b) ? 0 : 1);
        if (const auto* d = std::get_if<QDateTime>(&a))
            return *d < std::get<QDateTime>(b) ? -1 : (*d == std::get<QDateTime>(b) ? 0 : 1);
        if (const auto* x = std::get_if<bool>(&a))
            return int(*x) - int(std::get<bool>(b));
        return 0;
    }
    return toText(a).compare(toText(b));
}

} // namespace zat::report
