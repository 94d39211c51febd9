#pragma once

#include "dataaccess/Enums.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Turns the program's stored-call texts into PostgreSQL statements:
//   {call PKG.PROC(?, ?, {resultset N, COL1, COL2})}  ->  SELECT COL1, COL2 FROM PKG.PROC(?, ?) LIMIT N
//   {call PKG.PROC(?, ?)}                             ->  SELECT * FROM PKG.PROC(?, ?)
//   BEGIN ? := PKG.F(?, ?, ?); END;                   ->  SELECT * FROM PKG.F(<input placeholders>)
// A package is a schema of functions. Any other text passes unchanged with every parameter
// an input.
namespace belvar {
inline namespace BELVAR_VARIANT {

struct TranslatedCall {
    enum class Kind { Plain, ResultSet, Function };
    Kind kind = Kind::Plain;
    QString sql;
    // The called package function as written ("PKG.PROC"); empty for plain statements.
    QString function;
    // Command parameters bound to the statement's placeholders, in order.
    QList<int> boundParameters;
    // Command parameters filled from the first result row, column by column (functions).
    QList<int> outputParameters;
};

// `directions` holds one entry per command parameter, in the order they were added.
// Answers nothing, with a reason, when a call text is malformed.
std::optional<TranslatedCall> translateCall(const QString& text, const QList<RecDirection>& directions,
                                            QString* error = nullptr);

} // namespace BELVAR_VARIANT
} // namespace belvar
