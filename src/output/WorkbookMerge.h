#pragma once

#include <QString>

namespace zat::billing {

// Puts sheet `sheetNumber` of the workbook `fresh` into the workbook at `existing`, which
// otherwise stays as it is: the fresh sheet's cells over the existing sheet's (the others
// kept), its formats added to the existing ones, its merged ranges and filter added, and the
// sheet renamed to `sheetName` unless that is empty. The existing file is replaced in one step;
// on failure it is left unchanged and `error` says why.
bool mergeSheetInto(const QString& existing, const QString& fresh, int sheetNumber, const QString& sheetName,
                    QString* error);

} // namespace zat::billing
