#pragma once

#include <QFont>
#include <QString>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Printing a grid page by page: a text on the first page, a page text on every page with
// "[page]" and "[pages]" filled in, the column titles repeated on each page.
namespace zat::ui {

class Grid;

struct GridPrintSettings {
    QString printerName;   // "" = the system's current printer
    QString firstPageText; // printed above the grid on page 1
    QString pageText = QStringLiteral("Página [page] de [pages]");
    QFont font = QFont(QStringLiteral("Verdana"), 8);
    QString documentName;
};

// Lays out and paints the grid on the printer; answers the number of pages.
int renderGrid(QPrinter* printer, const Grid& grid, const GridPrintSettings& settings);
// Prints to a PDF file; answers false with the reason.
bool printGridToPdf(const Grid& grid, const QString& path, const GridPrintSettings& settings, QString* error = nullptr);
// The print preview window, shown modally through the prompt service; from it the user
// prints on a printer or to PDF. Answers the dialog's result.
int showGridPrintPreview(const Grid& grid, const GridPrintSettings& settings, const QString& caption,
                         QWidget* parent = nullptr);

} // namespace zat::ui
