#pragma once

#include <QString>
#include <stdexcept>

// The installation record, the constants of "ZAT.INI" and the application file.
namespace zat {

struct ApplicationInfo {
    QString UserName;
    QString ShortName;
    QString Client;
    QString ShortClientName;
    QString AddressString;
    QString PhonesString;
    QString CreateLog;
    qint16 LogLevel = 0;
    QString MasterUserName;
    QString MasterPassword;
    QString Version;
    QString IniFileName;
};

// Values of "ZAT.INI" held for the whole run.
struct ProgramConstants {
    qint16 MIN_RESULTSET_VAL = 100;
    qint16 MED_RESULTSET_VAL = 500;
    qint16 MAX_RESULTSET_VAL = 10000;
    double IVA = 0;
    QString IVAText; // the rate exactly as written, for money arithmetic
    qint16 MaxItemsXFactura = 0;
    qint16 VENCIMIENTO = 0;
    qint16 DiferenciaHoraria = 60;
};

ApplicationInfo& applicationInfo();
ProgramConstants& programConstants();

// The program's INI file (program name + ".ini") and the fixed "ZAT.INI", in the program folder.
QString programIniFile();
QString zatIniFile();
QString programVersion();

// An application file that holds no installation: empty, damaged, or not enciphered with the
// line key. what() says which, in Spanish.
class InvalidApplicationFile : public std::runtime_error {
public:
    explicit InvalidApplicationFile(const QString& reason) : std::runtime_error(reason.toStdString()) { }
};

// Reads the application file into `info`; a known key without "=" or a non-numeric
// APP_LOG_LEVEL throws a run-time error (std::runtime_error); a file with a NUL byte or without
// any known key throws InvalidApplicationFile.
void ReadCXNFile(const QString& path, ApplicationInfo& info);
// Reads "ZAT.INI" into programConstants(); a missing fatal key ends the program (ProgramEnd).
void ReadConstantsformIni();
QString GetReportPath(const QString& key);
// A [Conection] value of the program's INI file ("UserName", "Password", "Server"), deciphered
// with the credentials key.
QString ConectionValue(const QString& key);
// VerifyStartConditions, the application file, IniFileName, Version, the constants.
void LoadAplicationParameters();

} // namespace zat
