#include "reportengine/Expression.h"

#include <algorithm>
#include <vector>

namespace zat::report {

enum class NodeKind { Literal, Field, Parameter, Formula, Unary, Binary, Call };

struct ExprNode {
    NodeKind kind = NodeKind::Literal;
    Value literal;
    QString name; // reference or function name; operator for Unary/Binary
    std::vector<std::unique_ptr<ExprNode>> args;
};

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

namespace {

struct SyntaxError {
    QString text;
};

class ExprParser {
public:
    explicit ExprParser(const QString& t) : m_t(t) { }

    std::unique_ptr<ExprNode> parseAll()
    {
        auto n = comparison();
        skip();
        if (m_i < m_t.size())
            error(QStringLiteral("unexpected \"%1\"").arg(m_t.mid(m_i, 10)));
        return n;
    }

private:
    [[noreturn]] void error(const QString& what)
    {
        throw SyntaxError{QStringLiteral("%1 at position %2").arg(what).arg(m_i + 1)};
    }

    void skip()
    {
        while (m_i < m_t.size() && m_t[m_i].isSpace())
            ++m_i;
    }

    bool eat(const QString& op)
    {
        skip();
        if (m_t.mid(m_i, op.size()) == op) {
            m_i += op.size();
            return true;
        }
        return false;
    }

    static std::unique_ptr<ExprNode> binary(const QString& op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = NodeKind::Binary;
        n->name = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<ExprNode> comparison()
    {
        auto a = concat();
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (eat(QString::fromLatin1(op)))
                return binary(QString::fromLatin1(op), std::move(a), concat());
        }
        return a;
    }

    std::unique_ptr<ExprNode> concat()
    {
        auto a = additive();
        while (eat(QStringLiteral("&")))
            a = binary(QStringLiteral("&"), std::move(a), additive());
        return a;
    }

    std::unique_ptr<ExprNode> additive()
    {
        auto a = term();
        for (;;) {
            if (eat(QStringLiteral("+")))
                a = binary(QStringLiteral("+"), std::move(a), term());
            else if (eat(QStringLiteral("-")))
                a = binary(QStringLiteral("-"), std::move(a), term());
            else
                return a;
        }
    }

    std::unique_ptr<ExprNode> term()
    {
        auto a = unary();
        for (;;) {
            if (eat(QStringLiteral("*")))
                a = binary(QStringLiteral("*"), std::move(a), unary());
            else if (eat(QStringLiteral("/")))
                a = binary(QStringLiteral("/"), std::move(a), unary());
            else
                return a;
        }
    }

    std::unique_ptr<ExprNode> unary()
    {
        if (eat(QStringLiteral("-"))) {
            auto n = std::make_unique<ExprNode>();
            n->kind = NodeKind::Unary;
            n->name = QStringLiteral("-");
            n->args.push_back(unary());
            return n;
        }
        return primary();
    }

    std::unique_ptr<ExprNode> primary()
    {
        skip();
        if (m_i >= m_t.size())
            error(QStringLiteral("the formula ends too early"));
        const QChar c = m_t[m_i];
        auto n = std::make_unique<ExprNode>();
        if (c == '\'' || c == '"') {
            ++m_i;
            QString s;
            for (;;) {
                if (m_i >= m_t.size())
                    error(QStringLiteral("unterminated text"));
                if (m_t[m_i] == c) {
                    if (m_i + 1 < m_t.size() && m_t[m_i + 1] == c) {
                        s += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                s += m_t[m_i++];
            }
            n->literal = s;
            return n;
        }
        if (c.isDigit() || c == '.') {
            const qsizetype start = m_i;
            while (m_i < m_t.size() && (m_t[m_i].isDigit() || m_t[m_i] == '.'))
                ++m_i;
            const auto d = Decimal::parse(m_t.mid(start, m_i - start));
            if (!d)
                error(QStringLiteral("invalid number"));
            n->literal = *d;
            return n;
        }
        if (c == '{') {
            const qsizetype end = m_t.indexOf('}', m_i);
            if (end < 0)
                error(QStringLiteral("missing }"));
            QString ref = m_t.mid(m_i + 1, end - m_i - 1).trimmed();
            m_i = end + 1;
            n->kind = NodeKind::Field;
            if (ref.startsWith('?')) {
                n->kind = NodeKind::Parameter;
                ref = ref.mid(1).trimmed();
            } else if (ref.startsWith('@')) {
                n->kind = NodeKind::Formula;
                ref = ref.mid(1).trimmed();
            }
            if (ref.isEmpty())
                error(QStringLiteral("empty reference"));
            n->name = ref;
            return n;
        }
        if (c == '(') {
            ++m_i;
            auto inner = comparison();
            if (!eat(QStringLiteral(")")))
                error(QStringLiteral("missing )"));
            return inner;
        }
        if (c.isLetter()) {
            const qsizetype start = m_i;
            while (m_i < m_t.size() && (m_t[m_i].isLetterOrNumber() || m_t[m_i] == '_'))
                ++m_i;
            const QString word = m_t.mid(start, m_i - start);
            if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                n->literal = true;
                return n;
            }
            if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                n->literal = false;
                return n;
            }
            if (!eat(QStringLiteral("(")))
                error(QStringLiteral("unknown word \"%1\"").arg(word));
            n->kind = NodeKind::Call;
            n->name = word.toLower();
            static const QStringList known = {QStringLiteral("iif"),       QStringLiteral("totext"),
                                              QStringLiteral("trim"),      QStringLiteral("uppercase"),
                                              QStringLiteral("lowercase"), QStringLiteral("round"),
                                              QStringLiteral("isnull")};
            if (!known.contains(n->name))
                error(QStringLiteral("unknown function \"%1\"").arg(word));
            if (!eat(QStringLiteral(")"))) {
                do
                    n->args.push_back(comparison());
                while (eat(QStringLiteral(",")));
                if (!eat(QStringLiteral(")")))
                    error(QStringLiteral("missing )"));
            }
            return n;
        }
        error(QStringLiteral("unexpected \"%1\"").arg(c));
    }

    const QString& m_t;
    qsizetype m_i = 0;
};

struct EvalError {
    QString text;
};

class Evaluator {
public:
    explicit Evaluator(const EvalContext& ctx) : m_ctx(ctx) { }

    Value eval(const ExprNode& n)
    {
        switch (n.kind) {
        case NodeKind::Literal: return n.literal;
        case NodeKind::Field:
        case NodeKind::Parameter:
        case NodeKind::Formula: {
            Value v;
            const bool ok = n.kind == NodeKind::Field       ? m_ctx.field(n.name, &v)
                            : n.kind == NodeKind::Parameter ? m_ctx.parameter(n.name, &v)
                                                            : m_ctx.formula(n.name, &v);
            if (!ok) {
                const QString prefix = n.kind == NodeKind::Field       ? QString()
                                       : n.kind == NodeKind::Parameter ? QStringLiteral("?")
                                                                       : QStringLiteral("@");
                throw EvalError{QStringLiteral("unknown reference {%1%2}").arg(prefix, n.name)};
            }
            return v;
        }
        case NodeKind::Unary: {
            const Value v = eval(*n.args[0]);
            if (isNull(v))
                return v;
            return number(v).negated();
        }
        case NodeKind::Binary: return binary(n.name, eval(*n.args[0]), eval(*n.args[1]));
        case NodeKind::Call: return call(n);
        }
        return {};
    }

private:
    // A count of decimals from a formula's number: beyond what a Decimal holds, as many as it
    // holds (the conversion to int of a larger number is undefined).
    static int decimalsOf(const Decimal& d) { return int(std::clamp(d.toDouble(), -100.0, 100.0)); }

    static Decimal number(const Value& v)
    {
        if (const auto* d = std::get_if<Decimal>(&v))
            return *d;
        if (const auto* s = std::get_if<QString>(&v))
            if (auto d = Decimal::parse(*s))
                return *d;
        throw EvalError{QStringLiteral("\"%1\" is not a number").arg(toText(v))};
    }

    static bool truth(const Value& v)
    {
        if (const auto* b = std::get_if<bool>(&v))
            return *b;
        if (isNull(v))
            return false;
        if (const auto* d = std::get_if<Decimal>(&v))
            return !d->isZero();
        return !toText(v).isEmpty();
    }

    Value binary(const QString& op, const Value& a, const Value& b)
    {
        if (op == QLatin1String("&"))
            return toText(a) + toText(b);
        if (op == QLatin1String("+") && (std::holds_alternative<QString>(a) || std::holds_alternative<QString>(b)))
            return toText(a) + toText(b);
        static const QStringList comparisons = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                                QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
        if (comparisons.contains(op)) {
            const int c = compareValues(a, b);
            if (op == QLatin1String("="))
                return c == 0;
            if (op == QLatin1String("<>"))
                return c != 0;
            if (op == QLatin1String("<"))
                return c < 0;
            if (op == QLatin1String("<="))
                return c <= 0;
            if (op == QLatin1String(">"))
                return c > 0;
            return c >= 0;
        }
        if (isNull(a) || isNull(b))
            return std::monostate{};
        const Decimal x = number(a), y = number(b);
        if (op == QLatin1String("+"))
            return x + y;
        if (op == QLatin1String("-"))
            return x - y;
        if (op == QLatin1String("*"))
            return x * y;
        const auto q = x.divided(y);
        if (!q)
            throw EvalError{QStringLiteral("division by zero")};
        return *q;
    }

    void arity(const ExprNode& n, size_t lo, size_t hi)
    {
        if (n.args.size() < lo || n.args.size() > hi)
            throw EvalError{QStringLiteral("wrong number of arguments for %1").arg(n.name)};
    }

    Value call(const ExprNode& n)
    {
        const QString& f = n.name;
        if (f == QLatin1String("iif")) {
            arity(n, 3, 3);
            return truth(eval(*n.args[0])) ? eval(*n.args[1]) : eval(*n.args[2]);
        }
        if (f == QLatin1String("isnull")) {
            arity(n, 1, 1);
            return isNull(eval(*n.args[0]));
        }
        if (f == QLatin1String("round")) {
            arity(n, 1, 2);
            const Value v = eval(*n.args[0]);
            if (isNull(v))
                return v;
            const int places = n.args.size() > 1 ? decimalsOf(number(eval(*n.args[1]))) : 0;
            return number(v).rounded(places);
        }
        if (f == QLatin1String("totext")) {
            arity(n, 1, 2);
            const Value v = eval(*n.args[0]);
            ValueFormat fmt;
            if (n.args.size() > 1) {
                const Value p = eval(*n.args[1]);
                if (std::holds_alternative<QString>(p))
                    fmt.dateFormat = fmt.dateTimeFormat = std::get<QString>(p);
                else
                    fmt.decimals = decimalsOf(number(p));
            }
            return formatValue(v, fmt);
        }
        arity(n, 1, 1);
        const QString s = toText(eval(*n.args[0]));
        if (f == QLatin1String("trim"))
            return s.trimmed();
        if (f == QLatin1String("uppercase"))
            return s.toUpper();
        return s.toLower();
    }

    const EvalContext& m_ctx;
};

} // namespace

bool Expression::compile(const QString& text, Expression* out, QString* error)
{
    try {
        out->m_root = text.trimmed().isEmpty() ? nullptr : ExprParser(text).parseAll();
        return true;
    } catch (const SyntaxError& e) {
        if (error)
            *error = e.text;
        return false;
    }
}

bool Expression::evaluate(const EvalContext& ctx, Value* out, QString* error) const
{
    if (!m_root) {
        *out = std::monostate{};
        return true;
    }
    try {
        *out = Evaluator(ctx).eval(*m_root);
        return true;
    } catch (const EvalError& e) {
        if (error)
            *error = e.text;
        return false;
    } catch (const DecimalOverflow&) {
        if (error)
            *error = QStringLiteral("the result has more digits than a number holds");
        return false;
    }
}

} // namespace zat::report
