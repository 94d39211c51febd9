#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The file-system and file operations of the editor: folder listings for its browser windows,
// and the application file read deciphered and written enciphered.
namespace zat::editor {

struct clsFile {
    QString Name;
    qint64 Size = 0;
    QDateTime CreationDate;
};

struct clsFolder {
    QString Path;         // absolute; the root is "/"
    QString Name;         // "/" for the root
    QString ParentFolder; // empty for the root
    QList<clsFile> Files;
    QList<clsFolder> SubFolders; // one level deep
};

struct LoadResult {
    enum class State { Read, Missing, Unreadable };
    State state = State::Read;
    QString text;  // lines ended by "\n"
    QString error; // Unreadable: why
};

struct SaveResult {
    enum class State { Written, Refused, Failed };
    State state = State::Written;
    int line = 0;                 // Refused: 1-based line of the text
    qsizetype column = 0;         // Refused: 0-based position in that line
    bool outsideCodePage = false; // Refused: the character has no code in Windows-1252
    QString error;                // Failed: the system's reason
    bool ok() const { return state == State::Written; }
};

class clsManagement {
public:
    // The folder `strBaseDir` with its subfolders and, when `blnFiles`, its files whose name
    // ends in "." + `strExtension` (any case). A folder that does not exist gives the root when
    // `rootWhenMissing`, else nothing; a folder that cannot be read gives nothing. Entries that
    // cannot be examined are left out.
    static std::optional<clsFolder> GetDirectories(const QString& strBaseDir, bool blnFiles,
                                                   const QString& strExtension, bool rootWhenMissing = true);
    static QString GetServerName();
    static bool IsValidDirectory(const QString& strPath);
    static bool IsValidFile(const QString& strFile);
    static std::optional<QList<clsFile>> GetFiles(const QString& strDataPath);

    // Each line deciphered with the line key (when `blnDecrypt`) and ended by "\n".
    static LoadResult LoadFile(const QString& strFile, bool blnDecrypt);
    // Writes the lines of `strContents`, enciphered with the line key when `blnEncrypted`, each
    // ended by CR LF. A line the cipher cannot store refuses the save before anything is
    // written. A new file is readable by its owner only. An existing one keeps its mode, owner,
    // group and hard links: it is written aside and renamed over the old one (a failed save
    // leaves the old file whole) where the new file can take its owner and group and it has no
    // other name; otherwise it is written in place, and a failed write puts the old contents back.
    static SaveResult SaveFile(const QString& strFile, const QString& strContents, bool blnEncrypted);

    // The lines of an edited text: split at CR LF, LF or CR; a final line break ends the last
    // line rather than starting an empty one.
    static QStringList splitLines(const QString& text);
    static bool hasExtension(const QString& fileName, const QString& extension);
};

// A path with "/" at its end; an empty path is the root.
QString ValidPath(const QString& path);

} // namespace zat::editor
