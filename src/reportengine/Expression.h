#pragma once

#include "reportengine/Value.h"

#include <QString>
#include <memory>

// Formula texts: literals ('text', "text", 12.50), references ({field}, {table.field},
// {?parameter}, {@formula}), + - * / & = <> < <= > >=, parentheses and a few functions
// (IIf, ToText, Trim, UpperCase, LowerCase, Round, IsNull). See docs/report-format.md.
namespace zat::report {

class EvalContext {
public:
    virtual ~EvalContext() = default;
    // Each answers false when the name is unknown.
    virtual bool field(const QString& name, Value* out) const = 0;
    virtual bool parameter(const QString& name, Value* out) const = 0;
    virtual bool formula(const QString& name, Value* out) const = 0;
};

struct ExprNode;

class Expression {
public:
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // Answers false with the reason when the text is not a valid formula.
    static bool compile(const QString& text, Expression* out, QString* error);
    // Answers false with the reason (an unknown reference, a division by zero, a type clash).
    bool evaluate(const EvalContext& ctx, Value* out, QString* error) const;
    bool isEmpty() const { return !m_root; }

private:
    std::unique_ptr<ExprNode> m_root;
};

} // namespace zat::report
