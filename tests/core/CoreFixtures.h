#pragma once

#include "QtPrinters.h"
#include "core/ProgramPaths.h"
#include "dataaccess/XorCipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>

namespace zat::test {

// Compiles the locales the tests switch between into the build's own folder (LOCPATH), once
// per build: test processes run in parallel, so each locale is built aside and moved in.
inline QString localeDir()
{
    static QString path;
    if (path.isEmpty()) {
        path = qEnvironmentVariable("ZAT_TEST_BINARY_DIR") + "/test-locales";
        QDir().mkpath(path);
        const QString fixtures = qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/tests/core/fixtures/";
        for (const auto& [source, name] : {std::pair<QString, QString>{"en_SG", "en_SG.UTF-8"},
                                           {fixtures + "zz_TEST", "zz_TEST.UTF-8"}}) {
            const QString target = path + "/" + name;
            if (QFile::exists(target + "/LC_CTYPE"))
                continue;
            const QString aside = target + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
            const int rc = QProcess::execute("localedef", {"-i", source, "-f", "UTF-8", aside});
            EXPECT_TRUE(rc == 0 || rc == 1) << "localedef " << source.toStdString() << " rc " << rc;
            if (!QDir().rename(aside, target))
                QDir(aside).removeRecursively(); // another process was first
        }
        qputenv("LOCPATH", path.toLocal8Bit());
    }
    return path;
}

// Runs under a POSIX locale for the scope of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
    {
        localeDir();
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, "C.UTF-8"); }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray cxnLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += cipher::XorEncrypt(cipher::toCp1252(l), cipher::lineKey()) + "\r\n";
    return out;
}

inline QByteArray enc(const QString& credential)
{
    return cipher::XorEncrypt(cipher::toCp1252(credential), cipher::credentialsKey());
}

// A program folder with both INI files and an application file.
struct ProgramFolder {
    QTemporaryDir dir;
    ProgramFolder()
    {
        setProgramDir(dir.path());
        setProgramName("zat");
        writeZatIni("[DBConstants]\nMIN_RESULTSET_VAL=100\nMED_RESULTSET_VAL=500\nMAX_RESULTSET_VAL=10000\n"
                    "[Financieros]\nIVA=21.0\nMaxItemsXFactura=20\nVENCIMIENTO=30\n"
                    "[VALIDACIONES]\nDiferenciaHoraria=90\n[Reports]\nFichaPJF=informes\\ficha.rpt\n");
        writeFile(path("cfg/zat.cxn"), cxnLines({"APP_USR_NAME=Laboratorio Central", "APP_CLIENT=Cliente S.A.",
                                                 "MASTER_USERNAME=maestro", "MASTER_PASSWORD=Secreta1"}));
    }
    ~ProgramFolder()
    {
        setProgramDir({});
        setProgramName({});
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The program's own INI "zat.ini" and the fixed "ZAT.INI" are two files here; where only
    // one of them exists, names that differ in case find it.
    void writeProgramIni(const QByteArray& conection, const QByteArray& extra = {})
    {
        writeFile(path("zat.ini"), "[Componentes]\nPathCXNInstalation=cfg\\zat.cxn\n" + conection + extra);
    }
    void writeZatIni(const QByteArray& text) { writeFile(path("ZAT.INI"), text); }
};

} // namespace zat::test
