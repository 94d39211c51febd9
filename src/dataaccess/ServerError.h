#pragma once

#include "dataaccess/Export.h"
#include "dataaccess/Result.h"

#include <QString>

namespace belvar {
inline namespace BELVAR_VARIANT {

class DbError;

// What a server failure means to the program, decided by its SQLSTATE alone: the text of a
// message changes with the server's language and version, its code does not.
enum class ServerErrorKind {
    Other,
    ForeignKey,     // 23503: a referenced row missing (insert) or a child row (delete)
    UniqueKey,      // 23505
    NotNull,        // 23502
    Check,          // 23514
    InvalidValue,   // class 22: a value the server cannot take
    AccessDenied,   // 42501
    Conflict,       // 40001, 40P01, 55P03: another session's work; retrying may succeed
    Canceled,       // 57014: a statement time-out or cancel
    ConnectionLost, // the session went (class 08, the server shutting down)
};

BELVAR_EXPORT ServerErrorKind classifySqlState(const QString& sqlState);

// The SQLSTATE a package function's p_error carries, "... (SQLSTATE nnnnn)", wherever the
// text then goes (the last one when there are several); empty when it names none.
BELVAR_EXPORT QString sqlStateInText(const QString& text);

// A thrown failure as a routine hands it back: its code, its text and the statement.
BELVAR_EXPORT Error errorOf(const DbError& e);

} // namespace BELVAR_VARIANT
} // namespace belvar
