#pragma once

#include <QList>
#include <QString>

// Window captions from language files: entries numbered from 0 in file order.
namespace zat {

struct CaptionEntry {
    QString Text;
    int Id = 0;
};

using CaptionTable = QList<CaptionEntry>;

// Loads the language file of a window named in the program's INI ("Lenguaje-<n>", key = the
// window's name). A missing entry or file is told and ends the program.
void LoadLanguageFile(const QString& windowName, int languageNumber, CaptionTable& table);
// Reads one language file; answers false when it cannot be opened.
bool ReadLanguageFile(const QString& path, CaptionTable& table);

} // namespace zat
