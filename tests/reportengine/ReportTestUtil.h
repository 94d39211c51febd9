#pragma once

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <map>

// Reading back what the engine wrote: the text of a PDF (pdftotext), its page count
// (pdfinfo) and the cells of an xlsx workbook's first sheet (python3).
namespace zat::test {

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& path)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

inline int pdfPages(const QString& path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One member of a zip file (an xlsx workbook), through Python's zipfile.
inline QString zipMember(const QString& path, const QString& member)
{
    return runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                        "sys.stdout.buffer.write(z.read(sys.argv[2]) if sys.argv[2] in z.namelist() else b'')"),
         path, member});
}

// Cells of the first sheet by reference ("A1"), shared strings resolved.
inline std::map<QString, QString> xlsxCells(const QString& path)
{
    const QString strings = zipMember(path, QStringLiteral("xl/sharedStrings.xml"));
    QStringList shared;
    QRegularExpression si(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"));
    for (auto it = si.globalMatch(strings); it.hasNext();)
        shared << it.next().captured(1);
    const QString sheet = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    std::map<QString, QString> cells;
    // Values (<v>) or, in constant-memory files, inline strings (<is><t>).
    QRegularExpression c(QStringLiteral(
        "<c r=\"([A-Z]+\\d+)\"([^>]*)>(?:<f>[^<]*</f>)?(?:<v>([^<]*)</v>|<is><t[^>]*>([^<]*)</t></is>)</c>"));
    for (auto it = c.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        QString v = m.captured(3).isNull() ? m.captured(4) : m.captured(3);
        if (m.captured(2).contains(QLatin1String("t=\"s\"")))
            v = shared.value(v.toInt());
        cells[m.captured(1)] = v;
    }
    return cells;
}

// Collapses runs of blanks so layout spacing does not matter to a comparison.
inline QString squeezed(const QString& text)
{
    return text.simplified();
}

} // namespace zat::test
