#pragma once

#include <QDialog>

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace zat::editor {

class frmBrowse;

// Asks for a folder and a file name to save under. Created once; its boxes keep what was typed.
class frmSaveAs : public QDialog {
    Q_OBJECT
public:
    explicit frmSaveAs(frmBrowse* browser, QWidget* parent = nullptr);

    QString Folder;   // ends in "/"
    QString FileName; // ends in ".cxn"
    bool Changed = false;

    // Shows the window modally; answers Changed. `proposedFolder` fills an empty folder box.
    bool Mostrar(const QString& proposedFolder = {});

    // A name that cannot stand as one file name in the folder: a separator, a control
    // character, or only "." or "..".
    static bool isAcceptableName(const QString& name);

    QGroupBox* fraFile = nullptr;
    QLineEdit* txtFolder = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QLineEdit* txtFileName = nullptr;
    QToolBar* tlbToolbar = nullptr;
    QAction* actSave = nullptr;

public slots:
    void cmdBuscar_Click();
    void tlbToolbar_ButtonClick(const QString& key);

private:
    frmBrowse* m_browser;
};

} // namespace zat::editor
