#pragma once

#include <QString>

// Spreadsheet export: one typed row per detail (numbers stay numbers, dates dates), written
// in libxlsxwriter's constant-memory mode so large reports do not grow the process.
namespace zat::report {

class Report;

struct XlsxOptions {
    bool columnTitles = true; // a first row with the columns' titles
    QString sheetName;        // empty = the report's name
    double columnWidth = 0;   // characters; 0 = from the objects' widths
};

// The columns are the detail section's fields, formulas and parameters from left to right.
bool exportXlsx(Report& report, const QString& path, QString* error, const XlsxOptions& options = {});

} // namespace zat::report
