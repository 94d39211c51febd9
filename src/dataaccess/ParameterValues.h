#pragma once

#include "dataaccess/Recordset.h"

#include <QVariant>

namespace belvar {
inline namespace BELVAR_VARIANT {

// The value bound for a parameter, converted by its declared type: text of a number stays
// exact, text of a date becomes a date-time, and an empty text is NULL (as the program's
// server always read it).
QVariant bindValue(const Parameter& p);

// A text value or statement with a NUL character is refused before it is sent: the drivers
// would cut it or fail on it. The SQLSTATE is the server's own for that character.
QString nulCharacterText();
inline constexpr const char* kNulCharacterState = "22021";

// The text the program's own SetParameter stores: double quotes become single quotes and
// only the first 200 characters are kept.
QVariant programParameterText(const QVariant& value);

} // namespace BELVAR_VARIANT
} // namespace belvar
