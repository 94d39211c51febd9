#pragma once

#include "editor/clsManagement.h"

#include <QDialog>
#include <QIcon>

class QAction;
class QComboBox;
class QLabel;
class QStatusBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace zat::editor {

// Chooses a folder (mode 1) or a file of one extension (mode 2) in a tree of folders beside a
// list of files. Created once; it opens again in the folder of the last choice.
class frmBrowse : public QDialog {
    Q_OBJECT
public:
    explicit frmBrowse(QWidget* parent = nullptr);

    int Mode = 2;
    QString FileExtension;
    QString DefaultPath;
    QString DefaultFile;
    bool Changed() const { return m_changed; }

    // Prepares the window as its load does and shows it modally; answers Changed().
    bool Mostrar();

    // What the window shows, for its tests.
    QString currentFolder() const { return m_currentFolder; }
    QString selectedFile() const { return m_selectedFile; }
    QTreeWidgetItem* nodeOf(const QString& path) const;

    QComboBox* cboUnidad = nullptr;
    QTreeWidget* tvDir = nullptr;
    QTreeWidget* lstFiles = nullptr;
    QStatusBar* staInfo = nullptr;
    QToolBar* tlbToolbar = nullptr;
    QAction* actSave = nullptr;

public slots:
    void CargarCarpeta(const QString& path);
    void tvDir_Click(QTreeWidgetItem* node);
    void lstFiles_Click(QTreeWidgetItem* item);
    void tlbToolbar_ButtonClick(const QString& key);

private:
    void Load();
    void fillFiles(const clsFolder& folder);
    QTreeWidgetItem* folderNode(QTreeWidgetItem* parent, const clsFolder& folder);
    void addSubFolders(QTreeWidgetItem* parent, const clsFolder& folder);

    bool m_changed = false;
    QString m_currentFolder;
    QString m_selectedFile;
    QIcon m_closed;
    QLabel* m_server = nullptr;
    QLabel* m_folder = nullptr;
};

} // namespace zat::editor
