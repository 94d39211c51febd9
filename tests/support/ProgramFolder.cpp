#include "ProgramFolder.h"

#include "core/ProgramPaths.h"
#include "dataaccess/XorCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zat::test {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray enc(const QString& credential)
{
    const QByteArray plain = cipher::toCp1252(credential);
    EXPECT_TRUE(cipher::encipherable(plain, cipher::credentialsKey()));
    const QByteArray out = cipher::XorEncrypt(plain, cipher::credentialsKey());
    EXPECT_FALSE(out.contains('\n') || out.contains('\r')) << "pick another test credential";
    return out;
}

QByteArray cxnLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += cipher::XorEncrypt(cipher::toCp1252(l), cipher::lineKey()) + "\r\n";
    return out;
}

QByteArray conectionSection(const QString& user, const QString& password, const QString& server,
                            const QByteArray& extra, const QByteArray& lineEnd)
{
    QByteArray out =
        "[Conection]" + lineEnd + "UserName=" + enc(user) + lineEnd + "Password=" + enc(password) + lineEnd;
    if (!server.isEmpty())
        out += "Server=" + enc(server) + lineEnd;
    return out + extra;
}

ProgramFolder::ProgramFolder()
{
    m_oldDir = programDir();
    m_oldName = programName();
    setProgramDir(m_dir.path());
    setProgramName(QStringLiteral("zat"));
    writeZatIni("[DBConstants]\nMIN_RESULTSET_VAL=100\nMED_RESULTSET_VAL=500\nMAX_RESULTSET_VAL=10000\n"
                "[Financieros]\nIVA=21.0\nMaxItemsXFactura=20\nVENCIMIENTO=30\n"
                "[VALIDACIONES]\nDiferenciaHoraria=90\n[Reports]\nFichaPJF=informes\\ficha.rpt\n");
    writeFile(path("cfg/zat.cxn"), cxnLines({"APP_USR_NAME=Laboratorio Central", "APP_CLIENT=Cliente S.A.",
                                             "MASTER_USERNAME=maestro", "MASTER_PASSWORD=Secreta1"}));
}

ProgramFolder::ProgramFolder(const QString& dsn, const QString& user, const QString& password,
                             const QByteArray& extraIni)
    : m_printer(std::make_unique<PdfPrinterFolder>())
{
    m_oldDir = programDir();
    m_oldName = programName();
    setProgramDir(m_dir.path());
    setProgramName(QStringLiteral("zat"));
    writeFile(path("zat.ini"), "[Reports]\r\nodbc=" + dsn.toUtf8()
                                   + "\r\nPath=reports\r\nFichaPJF=reports\\FichaPJF.rpt\r\n" + extraIni
                                   + conectionSection(user, password, {}, {}, "\r\n"));
    copyTree(QDir(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR")).filePath(QStringLiteral("resources/reports")),
             path(QStringLiteral("reports")));
}

ProgramFolder::~ProgramFolder()
{
    setProgramDir(m_oldDir);
    setProgramName(m_oldName);
}

QString ProgramFolder::path(const QString& relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
}

void ProgramFolder::writeProgramIni(const QByteArray& conection, const QByteArray& extra)
{
    writeFile(path("zat.ini"), "[Componentes]\nPathCXNInstalation=cfg\\zat.cxn\n" + conection + extra);
}

void ProgramFolder::writeZatIni(const QByteArray& text)
{
    writeFile(path("ZAT.INI"), text);
}

void ProgramFolder::writeShippedProgramIni(const QByteArray& conection)
{
    const QDir resources(QDir(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR")).filePath(QStringLiteral("resources")));
    QFile shipped(resources.filePath(QStringLiteral("config/zat.ini.in")));
    EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
    writeFile(path("zat.ini"), shipped.readAll() + conection);
    copyTree(resources.filePath(QStringLiteral("lang")), path(QStringLiteral("lang")));
}

QStringList ProgramFolder::printed() const
{
    return m_printer ? m_printer->printed() : QStringList();
}

void ProgramFolder::copyTree(const QString& from, const QString& to)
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

} // namespace zat::test
