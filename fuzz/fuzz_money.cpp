// The money parser: amounts typed in voucher cells and movements, report parameters and
// formula literals, and the numbers read back from the server. Whatever it accepts must fit
// (38 significant digits, 30 decimals), read back as the same value from its own text, keep
// the sign the text gives and survive the arithmetic and rounding the voucher does.
#include "FuzzSupport.h"

#include "billing/FacturaModel.h"
#include "reportengine/Value.h"

using zat::report::Decimal;
using zat::report::DecimalOverflow;

namespace {

// The sign a plain decimal text gives: -1, 0 or 1 (0 for a text of zeros).
int signOf(const QString& text)
{
    const QString t = text.trimmed();
    bool nonZero = false;
    for (const QChar c : t) {
        if (c == u'e' || c == u'E')
            break;
        if (c.digitValue() > 0)
            nonZero = true;
    }
    if (!nonZero)
        return 0;
    return t.startsWith(QLatin1Char('-')) ? -1 : 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zat::fuzz::startQt(zat::fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto d = Decimal::parse(text);
    const auto m = zat::billing::parseMonto(text);
    if (m && !d)
        zat::fuzz::broken("an amount the voucher accepts that the parser refuses");
    if (!d)
        return 0;
    if (d->scale() < 0 || d->scale() > 30)
        zat::fuzz::broken("a scale outside 0 to 30");
    const QString written = d->toString();
    const auto again = Decimal::parse(written);
    if (!again || again->compare(*d) != 0 || again->toString() != written)
        zat::fuzz::broken("a value that does not read back from its own text");
    const int sign = d->compare(Decimal());
    if (!text.contains(QLatin1Char('e'), Qt::CaseInsensitive) && sign != signOf(text))
        zat::fuzz::broken("a value whose sign is not the text's");
    // Rounding as the voucher rounds never turns the sign nor moves more than half a cent.
    const Decimal r = zat::billing::round2(*d);
    if (r.compare(Decimal()) * sign < 0)
        zat::fuzz::broken("rounding turned the sign");
    try {
        const Decimal diff = (*d - r);
        const Decimal half = *Decimal::parse(QStringLiteral("0.005"));
        if (diff.compare(half) > 0 || diff.negated().compare(half) > 0)
            zat::fuzz::broken("rounding moved more than half a cent");
    } catch (const DecimalOverflow&) { }
    // The voucher's arithmetic either answers or says it does not fit.
    try {
        (void)(*d + *d);
        (void)(*d * *d).rounded(2);
        (void)d->divided(Decimal(3));
    } catch (const DecimalOverflow&) { }
    (void)d->format(2, QLatin1Char(','));
    return 0;
}
