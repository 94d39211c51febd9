#pragma once

#include <QString>

// Server calls of the sign-in and user administration, and the password hashing.
namespace zat::security {

// Identifies a user by name. On true the outputs hold the server's answer (null numbers 0,
// null texts ""); on false `error` tells why.
bool DB_IngresoUsuario(const QString& userName, QString& storedPassword, qint32& idPjf, QString& fullName,
                       qint32& profileId, QString& error);
// Stores an encoded password (EncodePassword) for the PJF.
bool DB_UpdatePass(qint32 idPjf, const QString& encodedPassword, QString& error);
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
