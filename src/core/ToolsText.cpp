#include "core/BasTools.h"

#include <QRegularExpression>

#include <array>

namespace zat {

namespace {

const std::array<const char*, 10> kUnits = {"",       "uno ",  "dos ",   "tres ", "cuatro ",
                                            "cinco ", "seis ", "siete ", "ocho ", "nueve "};
const std::array<const char*, 10> kHundreds = {"",
                                               "",
                                               "doscientos ",
                                               "trescientos ",
                                               "cuatrocientos ",
                                               "quinientos ",
                                               "seiscientos ",
                                               "setecientos ",
                                               "ochocientos ",
                                               "novecientos "};
const std::array<const char*, 6> kTeens = {"diez ", "once ", "doce ", "trece ", "catorce ", "quince "};
const std::array<const char*, 10> kTens = {"",           "",         "veinte ",  "treinta ", "cuarenta ",
                                           "cincuenta ", "sesenta ", "setenta ", "ochenta ", "noventa "};

// One group of three digits; the units group says "uno", the others "un".
QString groupWords(int group, bool unitsGroup)
{
    const int h = group / 100;
    const int t = (group / 10) % 10;
    const int u = group % 10;
    QString out;
    if (h == 1)
        out += QLatin1String(t == 0 && u == 0 ? "cien " : "ciento ");
    else
        out += QLatin1String(kHundreds[size_t(h)]);

    const QString unitWord = u == 1 && !unitsGroup ? QStringLiteral("un ") : QString::fromLatin1(kUnits[size_t(u)]);
    if (t == 1) {
        if (u <= 5)
            out += QLatin1String(kTeens[size_t(u)]);
        else
            out += QLatin1String("dieci") + unitWord;
    } else if (t == 2) {
        out += u == 0 ? QStringLiteral("veinte ") : QLatin1String("veinti") + unitWord;
    } else if (t >= 3) {
        QString w = QString::fromLatin1(kTens[size_t(t)]);
        out += u == 0 ? w : w + QLatin1String("y ") + unitWord;
    } else {
        out += unitWord;
    }
    return out;
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString NumeroALetras(const QString& number)
{
    const QString text = number.trimmed();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? text : text.left(dot);
    QString decimals = dot < 0 ? QString() : text.mid(dot + 1);
    if (decimals.size() == 1)
        decimals += QLatin1Char('0');

    bool negative = false;
    if (intPart.startsWith(QLatin1Char('-'))) {
        negative = true;
        intPart.remove(0, 1);
    } else if (intPart.startsWith(QLatin1Char('+'))) {
        intPart.remove(0, 1);
    }
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    if (!allDigits(intPart) || !allDigits(decimals))
        return {};
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.size() > 9)
        return {};
    const qint64 value = intPart.toLongLong();
    // 999999999 with any decimals is already above the limit.
    const bool hasFraction = decimals.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (value == 999999999 && hasFraction)
        return {};
    if (value == 0 && negative && !hasFraction)
        negative = false;

    const int millions = int(value / 1000000);
    const int thousands = int((value / 1000) % 1000);
    const int units = int(value % 1000);
    QString words;
    if (millions > 0)
        words +=
            groupWords(millions, false) + (millions == 1 ? QStringLiteral("millón ") : QStringLiteral("millones "));
    if (thousands > 0)
        words += groupWords(thousands, false) + QLatin1String("mil ");
    words += groupWords(units, true);

    QString result = negative ? QStringLiteral("menos ") + words : words;
    if (!decimals.isEmpty())
        result += QLatin1String("con ") + decimals + QLatin1String("/100");
    result = result.toLower();
    if (!result.isEmpty())
        result[0] = result[0].toUpper();
    return result.left(101);
}

int SoloNumericos(int keyAscii)
{
    switch (keyAscii) {
    case 8:
    case 13:
    case 27:
    case 46: return keyAscii;
    default: return keyAscii >= 48 && keyAscii <= 57 ? keyAscii : 0;
    }
}

} // namespace zat
