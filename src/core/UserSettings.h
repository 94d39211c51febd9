#pragma once

#include <QString>

// INI and per-user settings access of the tools module.
namespace zat {

// The value of a key of an INI file, trimmed; "" when missing. A missing file is told.
QString LeerArchivoIni(const QString& section, const QString& key, const QString& file);
// The raw bytes of an INI value (enciphered values are not text); "" when missing.
QByteArray LeerArchivoIniBytes(const QString& section, const QString& key, const QString& file);
bool ExisteArchivo(const QString& path);

// The per-user settings store under the product "ZAT": section, then key. Values trimmed.
QString GetUserSetting(const QString& section, const QString& key);
void SaveUserSetting(const QString& section, const QString& key, const QString& value);

} // namespace zat
