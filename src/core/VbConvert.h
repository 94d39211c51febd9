#pragma once

#include <QString>
#include <stdexcept>

// Text-to-number conversions with the rules the program has always applied: thousands
// separators ignored, halves rounded to even, and a run-time error when the text is no
// number or the number does not fit.
namespace zat {

class ConversionError : public std::runtime_error {
public:
    ConversionError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number)
    { }
    int number() const { return m_number; }

private:
    int m_number;
};

qint16 toInt16(const QString& text);
double toDouble(const QString& text);
// The text of a plain decimal number ("1,234.50" -> "1234.50"); throws when it is none.
QString toDecimalText(const QString& text);

} // namespace zat
