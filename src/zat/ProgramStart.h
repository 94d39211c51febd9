#pragma once

class QCoreApplication;

// The start of the `zat` program before its start routine runs: Qt's own texts in Spanish and
// the windows the program registers. Its main() and the tests of the shipped program share it.
namespace zat::program {

// Loads Qt's Spanish translations (standard buttons, file dialogs) from Qt's translations
// folder; false when they are not installed, and the standard texts stay English.
bool installQtTranslations(QCoreApplication& app);
// Registers the main window, the sign-in and every window the main window opens by id, and
// routes the data-access messages to the prompt service.
void registerProgramWindows();

} // namespace zat::program
