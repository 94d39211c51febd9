#pragma once

class QKeyEvent;
class QLineEdit;

// Helpers the sign-in windows share for their text boxes.
namespace zat::security {

// A password box: shows "#" for each character and takes at most `maxLength` characters.
void makePasswordBox(QLineEdit* box, int maxLength = 20);
// Keys that reach a text box as typed characters (letters, digits, Enter, Esc, backspace);
// Tab, arrows and modifiers alone do not.
bool isTypedKey(const QKeyEvent* event);
bool isEnter(const QKeyEvent* event);
bool isEsc(const QKeyEvent* event);
// Both boxes of the sign-in select their whole text when they get the focus and are not blank.
void selectAllOnFocus(QLineEdit* box);

} // namespace zat::security
