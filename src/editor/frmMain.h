#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;

namespace zat::editor {

class frmBrowse;
class frmSaveAs;

// Ondrel's window: the application file deciphered as plain text, edited and saved enciphered.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // The window load: the file of the command line, when it names one.
    void Load(const QString& commandLine);

    QString currentPath() const;
    frmBrowse* browser() const { return m_browse; }
    frmSaveAs* saveAs() const { return m_saveAs; }

    QPlainTextEdit* txtFile = nullptr;
    QStatusBar* staInfo = nullptr;
    QToolBar* tlbToolbar = nullptr;
    QMenu* mnuArchivo = nullptr;
    QMenu* mnuEdicion = nullptr;

public slots:
    void NuevoArchivo();
    void AbrirArchivo();
    bool GuardarArchivo();
    bool GuardarComo();
    void CopiarTexto();
    void PegarTexto();
    void SeleccionarTexto();
    void tlbToolbar_ButtonClick(const QString& key);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens `path` into the window; answers false, with a message, when it exists but cannot be
    // read (the window then stays as it was).
    bool openPath(const QString& path);
    bool save(const QString& path);
    void showPath(const QString& path);
    // Asks before unsaved changes are discarded; answers whether to go on.
    bool mayDiscard();
    QAction* addAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys);

    QLabel* m_path = nullptr;
    frmBrowse* m_browse = nullptr;
    frmSaveAs* m_saveAs = nullptr;
};

} // namespace zat::editor
