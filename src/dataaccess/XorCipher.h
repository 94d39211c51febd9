#pragma once

#include <QByteArray>
#include <QString>

// The character cipher of the INI credentials and the application file. It works on the
// bytes of the single-byte code page (Windows-1252); positions restart with every text.
namespace zat::cipher {

QByteArray XorDecrypt(const QByteArray& text, const QByteArray& key);
QByteArray XorEncrypt(const QByteArray& text, const QByteArray& key);

// True when every byte of `plain` survives a round trip with `key` (a byte whose XOR with
// its key byte is 255 cannot be represented).
bool encipherable(const QByteArray& plain, const QByteArray& key);

// The first position (0-based) of `plain` that cannot stand in a line of the application
// file under `key`: it would not read back, or it enciphers to a line break or NUL, which
// splits or cuts the line for a reader. -1 when the whole line can be stored.
qsizetype unstorableLinePosition(const QByteArray& plain, const QByteArray& key);

// Windows-1252 <-> Unicode. Bytes without a character in the code page map to U+FFFD and
// characters outside it to '?', so callers can tell a text will not survive.
QString fromCp1252(const QByteArray& bytes);
QByteArray toCp1252(const QString& text, bool* ok = nullptr);

// The installation's keys: built-in defaults, replaced by the environment variables
// ZAT_CREDENTIALS_KEY / ZAT_LINE_KEY or by a key file (lines CredentialsKey=..., LineKey=...,
// PasswordOffset=...) named by ZAT_KEY_FILE or set with setKeyFile().
QByteArray credentialsKey();
QByteArray lineKey();
int passwordOffset();
void setKeyFile(const QString& path);

} // namespace zat::cipher
