#include "core/BasTools.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

struct WordsCase {
    const char* number;
    const char* words;
};

TEST(NumeroALetras, Table)
{
    const WordsCase cases[] = {
        {"1234.5", "Un mil doscientos treinta y cuatro con 50/100"},
        {"100", "Cien "},
        {"16", "Dieciseis "},
        {"21", "Veintiuno "},
        {"10005", "Diez mil cinco "},
        {"101", "Ciento uno "},
        {"115", "Ciento quince "},
        {"30", "Treinta "},
        {"45", "Cuarenta y cinco "},
        {"1001", "Un mil uno "},
        {"1100", "Un mil cien "},
        {"31000", "Treinta y un mil "},
        {"200001", "Doscientos mil uno "},
        {"1000000", "Un millón "},
        {"1000001", "Un millón uno "},
        {"2500000", "Dos millones quinientos mil "},
        {"21000000", "Veintiun millones "},
        {"12.3", "Doce con 30/100"},
        {"12.05", "Doce con 05/100"},
        {"0.50", "Con 50/100"},
        {"-15.25", "Menos quince con 25/100"},
        {"-7", "Menos siete "},
        {"999999999",
         "Novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos noventa y nueve "},
        {"-999999999",
         "Menos novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos noventa y nuev"},
        // Cut at 101 characters.
        {"777777777.77",
         "Setecientos setenta y siete millones setecientos setenta y siete mil setecientos setenta y siete con "},
        {"1000000000", ""},
        {"-1000000000", ""},
        {"999999999.01", ""},
        {"abc", ""},
        {"12a", ""},
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(zat::NumeroALetras(QString::fromUtf8(c.number)), QString::fromUtf8(c.words)) << c.number;
}

TEST(NumeroALetras, NeverLongerThan101)
{
    for (const char* n : {"777777777.77", "-777777777.77", "888888888.88"})
        EXPECT_LE(zat::NumeroALetras(QString::fromLatin1(n)).size(), 101) << n;
}

TEST(SoloNumericos, PassesDigitsPointAndControlKeys)
{
    for (int key = 0; key < 256; ++key) {
        const bool passes = key == 8 || key == 13 || key == 27 || key == 46 || (key >= '0' && key <= '9');
        EXPECT_EQ(zat::SoloNumericos(key), passes ? key : 0) << key;
    }
    // Several points pass: the field's owner validates the value.
    QString typed;
    for (QChar c : QStringLiteral("1.2.a3"))
        if (int k = zat::SoloNumericos(c.unicode()))
            typed += QChar(k);
    EXPECT_EQ(typed, QStringLiteral("1.2.3"));
}

} // namespace
