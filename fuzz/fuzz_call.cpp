// The call translator: stored-call texts to statements. The first bytes give the directions
// of the command's parameters; the rest is the call text.
#include "FuzzSupport.h"

#include "dataaccess/CallTranslator.h"

#include <QRegularExpression>

using namespace belvar;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zat::fuzz::startQt(zat::fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t count = data[0] % 16;
    if (size < 1 + count)
        return 0;
    static const RecDirection kinds[] = {rtParamInput, rtParamOutput, rtParamInputOutput, rtParamReturnValue,
                                         rtParamUnknown};
    QList<RecDirection> directions;
    for (size_t i = 0; i < count; ++i)
        directions << kinds[data[1 + i] % 5];
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1 + count), qsizetype(size - 1 - count));

    QString error;
    const auto call = translateCall(text, directions, &error);
    if (!call) {
        if (error.isEmpty())
            zat::fuzz::broken("a refused call without a reason");
        return 0;
    }
    for (int p : call->boundParameters)
        if (p < 0 || p >= directions.size())
            zat::fuzz::broken("a bound parameter outside the command's");
    for (int p : call->outputParameters)
        if (p < 0 || p >= directions.size())
            zat::fuzz::broken("an output parameter outside the command's");
    if (call->kind == TranslatedCall::Kind::Plain) {
        if (call->sql != text)
            zat::fuzz::broken("a plain text was changed");
        return 0;
    }
    // A translated call is built from names, placeholders and a row limit only: nothing of
    // the text can add a statement, a literal or a comment.
    static const QRegularExpression safe(
        QStringLiteral("^SELECT [A-Za-z0-9_$#., *]+ FROM [A-Za-z0-9_$#.]+\\((\\?(, \\?)*)?\\)( LIMIT [0-9]+)?$"));
    if (!safe.match(call->sql).hasMatch())
        zat::fuzz::broken("a translated call carries more than names and placeholders");
    if (call->sql.count(QLatin1Char('?')) != call->boundParameters.size())
        zat::fuzz::broken("placeholders and bound parameters differ");
    return 0;
}
