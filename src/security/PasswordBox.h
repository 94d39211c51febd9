#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QDialog;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;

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

enum class PassKey { Enter, Esc, Other };
// The keys of a window with a user box and a password box, for its event filter: Esc in the
// user box clears the password and closes the window (rejected), Enter moves to the password;
// typed keys of the password box go to `onPassKey`, which answers whether it used them up.
// Answers nothing for events that are not such keys.
std::optional<bool> routeSignInKeys(QDialog* window, QLineEdit* userBox, QLineEdit* passBox, QObject* watched,
                                    QEvent* event, const std::function<bool(PassKey)>& onPassKey);

// What a password-box key does before the user is looked up: with a blank user name, warns
// `blankName` (answering whether the key is used up); Esc clears the password and closes the
// window (rejected); any key but Enter is left to the box. Answers nothing for Enter with a name.
std::optional<bool> passKeyBeforeLookUp(QDialog* window, QLineEdit* userBox, QLineEdit* passBox, PassKey key,
                                        const QString& blankName);

// The refusals both sign-in windows give, each after "Usuario: " + the user and two line breaks.
inline const QString kWrongPassText = QStringLiteral("Ingreso de Clave Errónea");
inline const QString kUnknownUserText = QStringLiteral("Usuario Incorrecto");
// What a failed sign-in call tells: the lost connection as such (the next try connects
// again), any other server failure as an unknown user.
QString signInFailureText(const QString& serverError);
// Warns "Usuario: " + who + two line breaks + reason under the window's title.
void warnUser(const QString& who, const QString& reason, const QString& title);
// A run-time error in a key handler: "Error " + number + "(" + description + "), en " + routine,
// critical, titled "Consulte a Sistemas" (the number is 0 for errors not of the database).
void showKeyHandlerError(const std::exception& e, const QString& routine);

} // namespace zat::security
