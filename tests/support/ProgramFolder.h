#pragma once

#include "PdfPrinterFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace zat::test {

// Writes the file, making its folders.
void writeFile(const QString& path, const QByteArray& bytes);

// A credential enciphered as the installer writes it into the INI file.
QByteArray enc(const QString& credential);
// Lines of an installation file (.cxn), each enciphered with the line key.
QByteArray cxnLines(const QStringList& lines);
// The [Conection] section of an INI file, credentials enciphered; no Server line when the
// server is empty. `extra` lines (Driver1=...) follow.
QByteArray conectionSection(const QString& user, const QString& password, const QString& server = {},
                            const QByteArray& extra = {}, const QByteArray& lineEnd = "\n");

// A program folder of its own, made the program's for the object's lifetime (the previous
// folder and name come back afterwards).
class ProgramFolder {
public:
    // The configuration of start-up: ZAT.INI (constants, financial values, validations, the
    // record card) and the installation file cfg/zat.cxn; the program's zat.ini is written
    // by the test (writeProgramIni).
    ProgramFolder();
    // The reports' folder: zat.ini with the report logon on the data source and the
    // [Conection] credentials, the repository's report files, and a PDF printer folder.
    ProgramFolder(const QString& dsn, const QString& user, const QString& password, const QByteArray& extraIni = {});
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path(const QString& relative = {}) const;
    // The program's own INI "zat.ini" and the fixed "ZAT.INI" are two files here; where only
    // one of them exists, names that differ in case find it.
    void writeProgramIni(const QByteArray& conection, const QByteArray& extra = {});
    void writeZatIni(const QByteArray& text);
    // zat.ini as the program ships it (its language entries among the rest), with the
    // shipped language files in lang/, and `conection` after it.
    void writeShippedProgramIni(const QByteArray& conection = {});
    // What the PDF printer wrote, oldest first (reports' folder only).
    QStringList printed() const;

    static void copyTree(const QString& from, const QString& to);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PdfPrinterFolder> m_printer;
    QString m_oldDir;
    QString m_oldName;
};

} // namespace zat::test
