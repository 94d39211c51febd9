#include "dataaccess/CallTranslator.h"

#include <QRegularExpression>

namespace belvar {
inline namespace BELVAR_VARIANT {
namespace {

const QRegularExpression& identifierRx()
{
    static const QRegularExpression rx(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)*$"));
    return rx;
}

bool isOutput(RecDirection d)
{
    return d == rtParamOutput || d == rtParamReturnValue;
}
bool isInput(RecDirection d)
{
    return d == rtParamInput || d == rtParamInputOutput || d == rtParamUnknown;
}

// Splits the argument list at top-level commas (braces nest).
QStringList splitArgs(const QString& s)
{
    QStringList out;
    int depth = 0;
    QString cur;
    for (QChar c : s) {
        if (c == '{' || c == '(')
            ++depth;
        else if (c == '}' || c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.trimmed().isEmpty() || !out.isEmpty())
        out << cur.trimmed();
    return out;
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// The "?" places of a plain statement, outside quoted text, dollar-quoted bodies and comments.
int countPlaceholders(const QString& sql)
{
    int count = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? n : end;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            i = end < 0 ? n : end;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == '$') {
            static const QRegularExpression tagRx(QStringLiteral("\\$[A-Za-z_]*\\$"));
            const auto m =
                tagRx.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                const qsizetype end = sql.indexOf(m.captured(), i + m.capturedLength());
                i = end < 0 ? n : end + m.capturedLength() - 1;
            }
        } else if (c == '?') {
            ++count;
        }
    }
    return count;
}

QString tooManyParameters(const QString& text)
{
    return QStringLiteral("More parameters than placeholders in call: ") + text;
}

// Parses "NAME(args)" into its parts.
bool parseInvocation(const QString& text, QString* name, QStringList* args, QString* error)
{
    const qsizetype open = text.indexOf('(');
    if (open < 0) {
        *name = text.trimmed();
        args->clear();
    } else {
        if (!text.trimmed().endsWith(')'))
            return fail(error, QStringLiteral("Unbalanced parentheses in call: ") + text);
        *name = text.left(open).trimmed();
        const QString inner = text.trimmed();
        *args = splitArgs(inner.mid(open + 1, inner.size() - open - 2));
    }
    if (!identifierRx().match(*name).hasMatch())
        return fail(error, QStringLiteral("Invalid procedure name in call: ") + *name);
    return true;
}

} // namespace

std::optional<TranslatedCall> translateCall(const QString& text, const QList<RecDirection>& directions, QString* error)
{
    const QString t = text.trimmed();
    static const QRegularExpression callRx(QStringLiteral("^\\{\\s*call\\s+(.*)\\}$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blockRx(QStringLiteral("^BEGIN\\s+\\?\\s*:=\\s*(.*?)\\s*;\\s*END\\s*;?$"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);

    TranslatedCall out;
    QString name;
    QStringList args;

    if (const auto m = callRx.match(t); m.hasMatch()) {
        if (!parseInvocation(m.captured(1), &name, &args, error))
            return std::nullopt;
        QStringList placeholders;
        QString columns = QStringLiteral("*");
        QString limit;
        int param = 0;
        for (const QString& a : args) {
            if (a == QLatin1String("?")) {
                if (param < directions.size() && isInput(directions[param])) {
                    out.boundParameters << param;
                    placeholders << QStringLiteral("?");
                } else if (param < directions.size()) {
                    out.outputParameters << param;
                } else {
                    return fail(error, QStringLiteral("More placeholders than parameters in call: ") + t), std::nullopt;
                }
                ++param;
                continue;
            }
            static const QRegularExpression rsRx(QStringLiteral("^\\{\\s*resultset\\s+(\\d+)\\s*(,(.*))?\\}$"),
                                                 QRegularExpression::CaseInsensitiveOption
                                                     | QRegularExpression::DotMatchesEverythingOption);
            const auto rs = rsRx.match(a);
            if (!rs.hasMatch())
                return fail(error, QStringLiteral("Unexpected argument in call: ") + a), std::nullopt;
            limit = rs.captured(1);
            QStringList cols;
            for (const QString& c : splitArgs(rs.captured(3))) {
                if (c.isEmpty())
                    continue;
                if (!identifierRx().match(c).hasMatch())
                    return fail(error, QStringLiteral("Invalid result column in call: ") + c), std::nullopt;
                cols << c;
            }
            if (!cols.isEmpty())
                columns = cols.join(QStringLiteral(", "));
        }
        if (param < directions.size())
            return fail(error, tooManyParameters(t)), std::nullopt;
        out.kind = limit.isEmpty() ? TranslatedCall::Kind::Function : TranslatedCall::Kind::ResultSet;
        out.function = name;
        out.sql = QStringLiteral("SELECT %1 FROM %2(%3)").arg(columns, name, placeholders.join(QStringLiteral(", ")));
        if (!limit.isEmpty())
            out.sql += QStringLiteral(" LIMIT ") + limit;
        return out;
    }

    if (const auto m = blockRx.match(t); m.hasMatch()) {
        if (!parseInvocation(m.captured(1), &name, &args, error))
            return std::nullopt;
        if (directions.isEmpty())
            return fail(error, QStringLiteral("A function call needs its return-value parameter: ") + t), std::nullopt;
        out.kind = TranslatedCall::Kind::Function;
        out.function = name;
        out.outputParameters << 0;
        QStringList placeholders;
        int param = 1;
        for (const QString& a : args) {
            if (a != QLatin1String("?"))
                return fail(error, QStringLiteral("Unexpected argument in call: ") + a), std::nullopt;
            if (param >= directions.size())
                return fail(error, QStringLiteral("More placeholders than parameters in call: ") + t), std::nullopt;
            if (isInput(directions[param])) {
                out.boundParameters << param;
                placeholders << QStringLiteral("?");
            }
            if (isOutput(directions[param]) || directions[param] == rtParamInputOutput)
                out.outputParameters << param;
            ++param;
        }
        if (param < directions.size())
            return fail(error, tooManyParameters(t)), std::nullopt;
        out.sql = QStringLiteral("SELECT * FROM %1(%2)").arg(name, placeholders.join(QStringLiteral(", ")));
        return out;
    }

    out.kind = TranslatedCall::Kind::Plain;
    out.sql = text;
    for (int i = 0; i < directions.size(); ++i)
        if (isInput(directions[i]))
            out.boundParameters << i;
    // A value without its place would be dropped unseen, a place without its value sent empty.
    const int places = countPlaceholders(text);
    if (places > out.boundParameters.size())
        return fail(error, QStringLiteral("More placeholders than parameters in statement: ") + t), std::nullopt;
    if (places < out.boundParameters.size())
        return fail(error, QStringLiteral("More parameters than placeholders in statement: ") + t), std::nullopt;
    return out;
}

} // namespace BELVAR_VARIANT
} // namespace belvar
