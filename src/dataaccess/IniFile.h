#pragma once

#include <QByteArray>
#include <QString>

// Private-profile INI reading: sections and keys match regardless of case, values are
// trimmed, a missing key or section reads as empty, and the first occurrence wins. Values
// come back as the file's bytes (enciphered values are not text) or decoded as UTF-8, falling
// back to Windows-1252 for bytes that are not UTF-8. The program never writes INI files.
namespace zat::ini {

// The raw bytes of a value, cut to bufferSize - 1 bytes as a fixed buffer would.
QByteArray readBytes(const QString& file, const QString& section, const QString& key, int bufferSize = 500);
QString readText(const QString& file, const QString& section, const QString& key, int bufferSize = 500);
// All keys of a section in file order, with their decoded values.
QList<QPair<QString, QString>> readSection(const QString& file, const QString& section);

QString decodeText(const QByteArray& bytes);

} // namespace zat::ini
