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
// The path as it is, or the entry of its folder whose name differs only in case: the INI
// files are named "ZAT.INI" and "<program>.ini", which are one file where names ignore case.
QString resolvePath(const QString& path);

} // namespace zat
