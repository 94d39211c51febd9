#pragma once

#include "dataaccess/Result.h"

#include <QString>

#include <optional>

// Server calls of the sign-in and user administration, and the password hashing.
namespace zat::security {

// Identifies a user by name. On true the outputs hold the server's answer (null numbers 0,
// null texts ""); on false `error` tells why. The stored password never leaves the server:
// `storedPassword` is "" for a user who must choose one, else a mark that matches nothing.
bool DB_IngresoUsuario(const QString& userName, QString& storedPassword, qint32& idPjf, QString& fullName,
                       qint32& profileId, QString& error);
// The server's answer to a sign-in: the password is checked inside the database. After a few
// failures of a user name the server makes the next attempt wait (MustWait, waitSeconds left,
// the password unchecked); Busy when too many checks were running at once.
enum class SignInResult {
    UnknownUser = 0,
    SignedIn = 1,
    MustChoosePassword = 2,
    WrongPassword = 3,
    MustWait = 4,
    Busy = 5
};
struct SignInAnswer {
    SignInResult result = SignInResult::UnknownUser;
    QString token; // the server session's token (SignedIn only)
    qint32 idPjf = 0;
    QString fullName;
    qint32 profileId = 0;
    int waitSeconds = 0; // MustWait only
};
// What the sign-in windows tell for an attempt the server did not check (MustWait, Busy);
// nothing for the other answers.
std::optional<QString> NotCheckedReason(const SignInAnswer& answer);
// Signs the user in on the server. On SignedIn the connection that asked is bound to the user
// and `token` binds the others (BindConnections). False (with `error`) when the server failed.
bool DB_SignIn(const QString& userName, const QString& password, SignInAnswer& answer, QString& error);
// Checks a user's password on the server without signing in (SignedIn when it matches).
bool DB_CheckPassword(const QString& userName, const QString& password, SignInAnswer& answer, QString& error);
// The server session of the application file's master account (PJF 9999, no profiles): the
// server checks the password against the one its administrator set. False (with `error`) when
// it refused the password or failed.
bool DB_SignInMaster(const QString& password, QString& token, QString& error);
// Ends the server session SharedConnection is bound to (a sign-in of the window that was not
// used), so that another user may sign in on it.
bool DB_SignOut(QString& error);

// Stores an encoded password (EncodePassword) for the PJF.
bool DB_UpdatePass(qint32 idPjf, const QString& encodedPassword, QString& error);
// The change of a user's password: encodes it and stores it in a transaction of its own (the
// server writes the change's audit row in it). A failed begin, write or commit answers the
// text to show; the old password then stays.
belvar::Status GrabarPassword(qint32 idPjf, const QString& newPassword);
// Makes the PJF a system user under the name.
bool DB_UpdateUsrName(qint32 idPjf, const QString& userName, QString& error);

// The stored form of a password: a salted Argon2id string (a new salt each time), so two
// encodings of one password differ and neither can be turned back. "" stays "": a blank
// stored password means the user must choose one.
QString EncodePassword(const QString& password);
// True when the typed password is the one the stored form was made from. A blank stored
// password matches nothing.
bool PasswordMatches(const QString& typed, const QString& stored);
// Comparison whose time does not depend on where the texts differ.
bool SecureEquals(const QString& a, const QString& b);

} // namespace zat::security
