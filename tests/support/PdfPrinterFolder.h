#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

namespace zat::test {

// The PDF printer's output folder of its own (ZAT_PDF_PRINTER_DIR) for the object's lifetime.
class PdfPrinterFolder {
public:
    PdfPrinterFolder() { qputenv("ZAT_PDF_PRINTER_DIR", m_dir.path().toUtf8()); }
    ~PdfPrinterFolder() { qunsetenv("ZAT_PDF_PRINTER_DIR"); }
    PdfPrinterFolder(const PdfPrinterFolder&) = delete;
    PdfPrinterFolder& operator=(const PdfPrinterFolder&) = delete;

    // The printed files, oldest first, with their full paths.
    QStringList printed() const
    {
        const QDir dir(m_dir.path());
        QStringList out;
        for (const QString& f : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            out << dir.filePath(f);
        return out;
    }
    void clear() const
    {
        for (const QString& f : printed())
            QFile::remove(f);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace zat::test
