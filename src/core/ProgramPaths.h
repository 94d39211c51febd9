#pragma once

#include <QString>

// Where the program finds its INI, language and report files: the executable's folder, unless
// the option --program-dir or the environment variable ZAT_PROGRAM_DIR names another.
namespace zat {

QString programDir();
void setProgramDir(const QString& dir);
// The program's file name without extension ("zat" for the installed program).
QString programName();
void setProgramName(const QString& name);
// program folder + "\" + name, for a name written with either kind of slash.
QString programPath(const QString& relative);
// The path as it is, or the one whose folders and file differ from it only in case. An INI
// file ("ZAT.INI", "<program>.ini") is matched by its exact name, its folders regardless of case:
// the two are distinct files here, and a missing one is reported as missing.
QString resolvePath(const QString& path);

} // namespace zat
