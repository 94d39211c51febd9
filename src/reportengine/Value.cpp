#include "reportengine/Value.h"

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

Int128 abs128(Int128 v) { return v < 0 ? -v : v; }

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
    if (r * 2 > d || (r * 2 == d && (q % 2) != 0))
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
    Int128 m = 0;
    int scale = 0;
    bool point = false;
    bool any = false;
    int exponent = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            if (m > pow10(36))
                return std::nullopt;
            m = m * 10 + c.digitValue();
            any = true;
            if (point)
                ++scale;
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
    scale -= exponent;
    if (scale < 0) {
        if (-scale > 36)
            return std::nullopt;
        m *= pow10(-scale);
        scale = 0;
    }
    Decimal d(neg ? -m : m, scale);
    if (scale > kMaxScale)
        d = d.rounded(kMaxScale);
    return d;
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        return {};
    return parse(QString::number(v, 'g', 15)).value_or(Decimal());
}

void Decimal::align(Decimal& a, Decimal& b)
{
    if (a.m_scale < b.m_scale) {
        a.m_mantissa *= pow10(b.m_scale - a.m_scale);
        a.m_scale = b.m_scale;
    } else if (b.m_scale < a.m_scale) {
        b.m_mantissa *= pow10(a.m_scale - b.m_scale);
        b.m_scale = a.m_scale;
    }
}

Decimal Decimal::operator+(const Decimal& o) const
{
    Decimal a = *this, b = o;
    align(a, b);
    return Decimal(a.m_mantissa + b.m_mantissa, a.m_scale);
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + o.negated(); }

Decimal Decimal::operator*(const Decimal& o) const
{
    Decimal r(m_mantissa * o.m_mantissa, m_scale + o.m_scale);
    return r.m_scale > kMaxScale ? r.rounded(kMaxScale) : r;
}

std::optional<Decimal> Decimal::divided(const Decimal& o) const
{
    if (o.m_mantissa == 0)
        return std::nullopt;
    constexpr int places = 10;
    // (a / 10^sa) / (b / 10^sb) = a * 10^(sb + places - sa) / b / 10^places
    const int shift = o.m_scale + places - m_scale;
    Int128 n = m_mantissa;
    Int128 d = o.m_mantissa;
    if (shift >= 0)
        n *= pow10(shift);
    else
        d *= pow10(-shift);
    return Decimal(divRound(n, d), places).trimmed();
}

Decimal Decimal::negated() const { return Decimal(-m_mantissa, m_scale); }

int Decimal::compare(const Decimal& o) const
{
    Decimal a = *this, b = o;
    align(a, b);
    return a.m_mantissa < b.m_mantissa ? -1 : (a.m_mantissa > b.m_mantissa ? 1 : 0);
}

Decimal Decimal::rounded(int places) const
{
    if (places < 0 || places >= m_scale) {
        Decimal r = *this;
        if (places > m_scale) {
            r.m_mantissa *= pow10(places - m_scale);
            r.m_scale = places;
        }
        return r;
    }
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

double Decimal::toDouble() const { return toString().toDouble(); }

QString Decimal::toString() const { return format(-1); }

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
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return Decimal(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return Decimal::parse(QString::number(v.toULongLong())).value_or(Decimal());
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble());
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        // Binary columns (pictures) travel byte for byte as Latin-1 text.
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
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

QString toText(const Value& v) { return formatValue(v, ValueFormat()); }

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
