#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace zat::ui {
class Grid;
}

// Output services other windows call: the grid-to-spreadsheet export.
namespace zat::billing {

// The look of every exported workbook, read from the spreadsheet template
// "Reports/caratula.json" in the program folder, which an administrator may edit.
struct ExportTemplate {
    QStringList sheets{QStringLiteral("Hoja1"), QStringLiteral("Hoja2"), QStringLiteral("Hoja3")};
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10;
    double titleSize = 15;
    bool titleBold = true;
    QColor titleColor = Qt::black;
    bool firstRowBold = true;
    QColor firstRowColor = Qt::white;
    QColor firstRowBackground = QColor(0x44, 0x72, 0xC4);
    // The table format of the filled block: alternating row fills, cell borders, a filter.
    QList<QColor> bandColors{QColor(0xFF, 0xFF, 0xFF), QColor(0xD9, 0xE1, 0xF2)};
    QColor borderColor = QColor(0x8E, 0xA9, 0xDB);
    bool autofilter = true;
    bool gridColumnWidths = true; // column widths follow the grid's
    double columnWidth = 15;      // characters, when they do not
    bool numbersAsNumbers = true; // plain decimal texts become numeric cells
    bool landscape = true;
    QString pageHeader;
    QString pageFooter = QStringLiteral("&CPágina &P de &N");
    QString author = QStringLiteral("ZAT");
};

// Reads a template; answers false with the reason when the file is missing or malformed.
bool loadExportTemplate(const QString& path, ExportTemplate* out, QString* error);
QString exportTemplatePath();
// The workbook a file name gives: the temporary folder, the name with characters that could
// leave the folder replaced, and ".xlsx".
QString exportFilePath(const QString& fileName);
// Off when ZAT_OPEN_EXPORTS=0 or the user setting Export/OpenWhenDone is "0", "false" or "no".
bool openExportsEnabled();

// Writes the grid as one sheet of a new workbook at `path` (Algorithm of the export without
// the prompts): row and column counters as the callers keep them. Answers false with the
// reason; the file at `path` is then left as it was.
bool writeGridWorkbook(const QString& title, const ui::Grid& grid, const QString& path, int sheetNumber,
                       const QString& sheetName, const ExportTemplate& tpl, int& rowCounter, int& colCounter,
                       QString* error);

// Whether the desktop lists an application that opens xlsx workbooks.
bool spreadsheetApplicationInstalled();
// Tells where a written workbook is when it could not be opened, and offers to open its folder.
void offerExportFolder(const QString& path);

// Exports the grid to a workbook in the temporary folder and opens it in the desktop's
// spreadsheet application (unless the close flag is set or opening is switched off); where
// none opens it, the person is told where it was written. A grid without data rows exports
// nothing. With a template flag the workbook already there receives the grid in its sheet
// and keeps the rest. Errors show "Errores generando reporte en excel : ...". Answers whether
// a workbook was written.
bool ExportarGrillaExcel(const QString& title, const ui::Grid* grid, const QString& fileName, qint16 sheetNumber,
                         const QString& sheetName, const QString& templateFlag, int& rowCounter, int& colCounter,
                         qint16 closeFlag);

} // namespace zat::billing
