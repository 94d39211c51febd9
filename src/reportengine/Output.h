#pragma once

#include "reportengine/Document.h"

#include <QString>
#include <QStringList>

// Where a laid-out report goes: a PDF file or a printer. Machines without printers (and
// tests) print to the engine's own PDF printer, which writes one PDF file per print job.
namespace zat::report {

bool writePdf(const Document& doc, const QString& path, QString* error);

// The engine's PDF printer: its device name and the folder its files go to (ZAT_PDF_PRINTER_DIR,
// else "zat-printer" in the temporary folder).
QString pdfPrinterName();
QString pdfPrinterFolder();

// Installed printers, then the PDF printer.
QStringList availablePrinters();
// The system's default printer; the PDF printer when the system has none.
QString defaultPrinterName();

struct PrintJob {
    QString printer;    // device that received the job
    QString outputFile; // the PDF printer's file; empty for a real printer
    int copies = 1;
    int pagesDrawn = 0;
};

// Prints every page `copies` times (0 counts as 1) on the named device without a dialog; a
// blank name is the default printer. When the device makes the copies itself each page is
// drawn once.
bool printDocument(const Document& doc, const QString& printerName, int copies, QString* error,
                   PrintJob* job = nullptr);

// The last job printed in this process (tests and the viewer's status read it).
PrintJob lastPrintJob();

} // namespace zat::report
