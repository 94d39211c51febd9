#pragma once

#include "TestDatabase.h"

#include "core/ProgramPaths.h"
#include "dataaccess/XorCipher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program folder of its own: the INI file with the reports' logon (credentials enciphered
// as the installer writes them), the report files of the repository, and a PDF printer folder.
namespace zat::test {

class ProgramFolder {
public:
    explicit ProgramFolder(const QString& dsn, const QString& user, const QString& password,
                           const QByteArray& extraIni = {})
    {
        m_oldDir = zat::programDir();
        m_oldName = zat::programName();
        zat::setProgramDir(m_dir.path());
        zat::setProgramName(QStringLiteral("zat"));
        QByteArray ini = "[Reports]\r\nodbc=" + dsn.toUtf8() + "\r\nPath=reports\r\nFichaPJF=reports\\FichaPJF.rpt\r\n"
                       + extraIni + "[Conection]\r\nUserName=" + enciphered(user) + "\r\nPassword=" + enciphered(password) + "\r\n";
        QFile f(m_dir.filePath(QStringLiteral("zat.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        copyTree(QDir(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR")).filePath(QStringLiteral("resources/reports")),
                 m_dir.filePath(QStringLiteral("reports")));
        qputenv("ZAT_PDF_PRINTER_DIR", m_printed.path().toUtf8());
    }
    ~ProgramFolder()
    {
        zat::setProgramDir(m_oldDir);
        zat::setProgramName(m_oldName);
        qunsetenv("ZAT_PDF_PRINTER_DIR");
    }

    QString path(const QString& relative = {}) const { return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative); }
    QStringList printed() const
    {
        QStringList out;
        for (const QString& f : QDir(m_printed.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            out << QDir(m_printed.path()).filePath(f);
        return out;
    }

    static void copyTree(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        const QDir src(from);
        for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                copyTree(fi.filePath(), QDir(to).filePath(fi.fileName()));
            else
                QFile::copy(fi.filePath(), QDir(to).filePath(fi.fileName()));
        }
    }

private:
    static QByteArray enciphered(const QString& text)
    {
        const QByteArray plain = zat::cipher::toCp1252(text);
        EXPECT_TRUE(zat::cipher::encipherable(plain, zat::cipher::credentialsKey()));
        const QByteArray out = zat::cipher::XorEncrypt(plain, zat::cipher::credentialsKey());
        EXPECT_FALSE(out.contains('\n') || out.contains('\r')) << "pick another test credential";
        return out;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_printed;
    QString m_oldDir;
    QString m_oldName;
};

} // namespace zat::test
