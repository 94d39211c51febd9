#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <variant>

// Values that flow through a report: data fields, parameters, formula results. Numbers are
// exact decimals so amounts print exactly as the database holds them.
namespace zat::report {

__extension__ typedef __int128 Int128;

// Thrown by Decimal arithmetic whose exact result has more digits than a Decimal holds.
class DecimalOverflow : public std::overflow_error {
public:
    DecimalOverflow() : std::overflow_error("decimal overflow") { }
};

// Up to 38 significant digits and 30 decimals. Arithmetic throws DecimalOverflow where the
// result does not fit.
class Decimal {
public:
    Decimal() = default;
    Decimal(long long v) : m_mantissa(v) { }
    static std::optional<Decimal> parse(const QString& text);
    static Decimal fromDouble(double v);

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Quotient to 10 decimals, ties to even. Answers std::nullopt for a zero divisor.
    std::optional<Decimal> divided(const Decimal& o) const;
    Decimal negated() const;
    int compare(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return compare(o) == 0; }

    // Rounded to `places` decimals, ties to even.
    Decimal rounded(int places) const;
    bool isZero() const { return m_mantissa == 0; }
    int scale() const { return m_scale; }
    double toDouble() const;
    // Plain digits with a '.' decimal point, keeping the scale ("12.50").
    QString toString() const;
    // With `places` decimals (-1 keeps the scale) and an optional thousands separator.
    QString format(int places, QChar thousands = QChar(), QChar point = QLatin1Char('.')) const;

private:
    Decimal(Int128 m, int s) : m_mantissa(m), m_scale(s) { }
    // Brings both to the larger scale; false when a mantissa would not fit.
    static bool align(Decimal& a, Decimal& b);
    Decimal trimmed() const;
    Int128 m_mantissa = 0;
    int m_scale = 0;
};

// The value of one field, parameter or formula; monostate is SQL NULL / no value.
using Value = std::variant<std::monostate, Decimal, QString, QDate, QDateTime, bool>;

inline bool isNull(const Value& v)
{
    return std::holds_alternative<std::monostate>(v);
}
// Numbers exactly (Qt's high-precision text, integers), dates, texts, booleans.
Value fromVariant(const QVariant& v);
QVariant toVariant(const Value& v);
// Text as a report shows it when no format is given.
QString toText(const Value& v);
// Orders and compares values of the same kind; different kinds compare by their text.
int compareValues(const Value& a, const Value& b);

// How a field prints: decimals (-1 = as stored), thousands separator, date format (Qt).
struct ValueFormat {
    int decimals = -1;
    bool thousands = false;
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QString dateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    QString trueText = QStringLiteral("True");
    QString falseText = QStringLiteral("False");
};
QString formatValue(const Value& v, const ValueFormat& f);

} // namespace zat::report
