#pragma once

#include <QString>
#include <functional>

namespace zat::ui {

// The text of a database failure: " Error <number>(<description>), Funcion: <routine>".
QString dbErrorText(const QString& number, const QString& description, const QString& routine);

// Runs a slot's body so that nothing escapes into Qt's event loop. A belvar::DbError, any other
// exception or anything else thrown ends the body: the wait cursors it set are restored (a
// slot starts with none) and the failure is told through the prompt service, naming `routine`.
// Answers whether the body ran to its end.
bool guardSlot(const QString& routine, const std::function<void()>& body);

} // namespace zat::ui
