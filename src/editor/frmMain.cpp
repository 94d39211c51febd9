#include "editor/frmMain.h"

#include "editor/clsManagement.h"
#include "editor/frmBrowse.h"
#include "editor/frmSaveAs.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>

namespace zat::editor {

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Ondrel"));
    setMinimumSize(4000 / 15, 4000 / 15);
    resize(860, 600);

    txtFile = new QPlainTextEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    txtFile->setFont(courier);
    txtFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(txtFile);
    // The box's own paste leaves the selection when the clipboard is empty; the editor's
    // replaces it whatever the clipboard holds.
    txtFile->installEventFilter(this);

    staInfo = statusBar();
    staInfo->setObjectName(QStringLiteral("staInfo"));
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("staInfoPanel1"));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    staInfo->addWidget(m_path, 1);

    mnuArchivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    mnuArchivo->setObjectName(QStringLiteral("mnuArchivo"));
    QAction* nuevo = addAction(mnuArchivo, "mnuNuevo", QStringLiteral("&Nuevo"), QKeySequence::New);
    QAction* abrir = addAction(mnuArchivo, "mnuAbrir", QStringLiteral("&Abrir ..."), QKeySequence::Open);
    mnuArchivo->addSeparator();
    QAction* guardar = addAction(mnuArchivo, "mnuGuardar", QStringLiteral("&Guardar"), QKeySequence::Save);
    QAction* como = addAction(mnuArchivo, "mnuGuardarComo", QStringLiteral("G&uardar como ..."),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuArchivo->addSeparator();
    QAction* salir = addAction(mnuArchivo, "mnuSalir", QStringLiteral("&Salir"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuEdicion = menuBar()->addMenu(QStringLiteral("&Edicion"));
    mnuEdicion->setObjectName(QStringLiteral("mnuEdicion"));
    QAction* copiar = addAction(mnuEdicion, "mnuCopiar", QStringLiteral("&Copiar"), QKeySequence::Copy);
    QAction* pegar = addAction(mnuEdicion, "mnuPegar", QStringLiteral("&Pegar"), QKeySequence::Paste);
    mnuEdicion->addSeparator();
    QAction* todo =
        addAction(mnuEdicion, "mnuSeleccionarTodo", QStringLiteral("&Seleccionar Todo"), QKeySequence::SelectAll);
    connect(nuevo, &QAction::triggered, this, &frmMain::NuevoArchivo);
    connect(abrir, &QAction::triggered, this, &frmMain::AbrirArchivo);
    connect(guardar, &QAction::triggered, this, &frmMain::GuardarArchivo);
    connect(como, &QAction::triggered, this, &frmMain::GuardarComo);
    connect(salir, &QAction::triggered, this, &QWidget::close);
    connect(copiar, &QAction::triggered, this, &frmMain::CopiarTexto);
    connect(pegar, &QAction::triggered, this, &frmMain::PegarTexto);
    connect(todo, &QAction::triggered, this, &frmMain::SeleccionarTexto);

    tlbToolbar = addToolBar(QStringLiteral("Herramientas"));
    tlbToolbar->setObjectName(QStringLiteral("tlbToolbar"));
    tlbToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbToolbar->setMovable(false);
    struct Button {
        const char* key;
        QString text;
        QIcon icon;
    };
    const Button buttons[] = {
        {"New", QStringLiteral("Nuevo"), style()->standardIcon(QStyle::SP_FileIcon)},
        {"Open", QStringLiteral("Abrir"), style()->standardIcon(QStyle::SP_DialogOpenButton)},
        {"Save", QStringLiteral("Guardar"), style()->standardIcon(QStyle::SP_DialogSaveButton)},
        {nullptr, {}, {}},
        {"Copy", QStringLiteral("Copiar"), QIcon::fromTheme(QStringLiteral("edit-copy"))},
        {"Paste", QStringLiteral("Pegar"), QIcon::fromTheme(QStringLiteral("edit-paste"))},
    };
    for (const Button& b : buttons) {
        if (!b.key) {
            tlbToolbar->addSeparator();
            continue;
        }
        QAction* a = tlbToolbar->addAction(b.icon, b.text);
        const QString key = QString::fromLatin1(b.key);
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { tlbToolbar_ButtonClick(key); });
    }

    m_browse = new frmBrowse(this);
    m_saveAs = new frmSaveAs(m_browse, this);
    txtFile->setFocus();
}

QAction* frmMain::addAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(keys);
    return a;
}

void frmMain::Load(const QString& commandLine)
{
    if (commandLine.trimmed().isEmpty())
        return;
    openPath(QFileInfo(commandLine).absoluteFilePath());
}

QString frmMain::currentPath() const
{
    return m_path->text();
}

void frmMain::showPath(const QString& path)
{
    m_path->setText(path);
    setWindowTitle(path.isEmpty() ? QStringLiteral("Ondrel")
                                  : QStringLiteral("Ondrel - ") + QFileInfo(path).fileName());
}

bool frmMain::openPath(const QString& path)
{
    const LoadResult r = clsManagement::LoadFile(path, true);
    if (r.state == LoadResult::State::Unreadable) {
        // An existing file the editor cannot read is never shown empty: a save would wipe it.
        ui::showMessage(QStringLiteral("No se ha podido leer el archivo %1\n\nVerifique que exista y que tenga permiso "
                                       "para leerlo.")
                            .arg(path),
                        windowTitle(), ui::PromptIcon::Warning);
        return false;
    }
    txtFile->setPlainText(r.text);
    txtFile->document()->setModified(false);
    showPath(path);
    return true;
}

void frmMain::NuevoArchivo()
{
    if (!mayDiscard())
        return;
    txtFile->clear();
    txtFile->document()->setModified(false);
    showPath({});
}

void frmMain::AbrirArchivo()
{
    if (!mayDiscard())
        return;
    m_browse->Mode = 2;
    m_browse->FileExtension = QStringLiteral("CXN");
    if (m_browse->DefaultFile.isEmpty() && !currentPath().isEmpty())
        m_browse->DefaultFile = currentPath();
    if (m_browse->Mostrar())
        openPath(m_browse->DefaultFile);
}

bool frmMain::save(const QString& path)
{
    const SaveResult r = clsManagement::SaveFile(path, txtFile->toPlainText(), true);
    if (r.ok()) {
        txtFile->document()->setModified(false);
        return true;
    }
    QString text = QStringLiteral("No se ha podido guardar el archivo ") + path + QStringLiteral("\n\n");
    if (r.state == SaveResult::State::Refused) {
        const QTextBlock block = txtFile->document()->findBlockByNumber(r.line - 1);
        const QString line = block.text();
        const QChar c = r.column < line.size() ? line[r.column] : QChar();
        text += QStringLiteral("La línea %1 tiene en la posición %2 el carácter «%3» (código %4), ")
                    .arg(r.line)
                    .arg(r.column + 1)
                    .arg(c.isPrint() ? QString(c) : QString())
                    .arg(c.unicode());
        text += r.outsideCodePage ? QStringLiteral("que el archivo no puede guardar: no pertenece a la página de "
                                                   "códigos Windows-1252.")
                                  : QStringLiteral("que la clave de líneas no puede cifrar allí: el programa no "
                                                   "podría volver a leer esa línea.");
        text += QStringLiteral("\n\nCambie ese carácter e intente nuevamente. El archivo no se ha modificado.");
        QTextCursor at(block);
        at.setPosition(block.position() + int(r.column));
        at.setPosition(block.position() + int(r.column) + 1, QTextCursor::KeepAnchor);
        txtFile->setTextCursor(at);
    } else {
        text += QStringLiteral("Verifique la ruta y el nombre especificados e intente nuevamente");
    }
    ui::showMessage(text, windowTitle(), ui::PromptIcon::Warning);
    txtFile->setFocus();
    return false;
}

bool frmMain::GuardarArchivo()
{
    if (currentPath().isEmpty())
        return GuardarComo();
    return save(currentPath());
}

bool frmMain::GuardarComo()
{
    const QString folder = currentPath().isEmpty() ? QString() : QFileInfo(currentPath()).absolutePath();
    if (!m_saveAs->Mostrar(folder))
        return false;
    const QString path = m_saveAs->Folder + m_saveAs->FileName;
    if (!save(path))
        return false;
    m_path->setText(path);
    setWindowTitle(QStringLiteral("Ondrel - ") + m_saveAs->FileName);
    return true;
}

void frmMain::CopiarTexto()
{
    txtFile->copy();
}

void frmMain::PegarTexto()
{
    // The selection is replaced by the clipboard's text, an empty clipboard's too.
    QTextCursor cursor = txtFile->textCursor();
    cursor.insertText(QGuiApplication::clipboard()->text());
    txtFile->setTextCursor(cursor);
}

void frmMain::SeleccionarTexto()
{
    txtFile->selectAll();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFile && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            if (event->type() == QEvent::KeyPress)
                PegarTexto();
            event->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::tlbToolbar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("New"))
        NuevoArchivo();
    else if (key == QLatin1String("Open"))
        AbrirArchivo();
    else if (key == QLatin1String("Save"))
        GuardarArchivo();
    else if (key == QLatin1String("Copy"))
        CopiarTexto();
    else if (key == QLatin1String("Paste"))
        PegarTexto();
}

bool frmMain::mayDiscard()
{
    if (!txtFile->document()->isModified())
        return true;
    const ui::PromptAnswer a =
        ui::showMessage(QStringLiteral("El texto tiene cambios que no se han guardado.\n\n¿Desea guardarlos?"),
                        windowTitle(), ui::PromptIcon::Question, ui::PromptButtons::YesNoCancel, ui::PromptAnswer::Yes);
    if (a == ui::PromptAnswer::Yes)
        return GuardarArchivo();
    return a == ui::PromptAnswer::No;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (mayDiscard())
        event->accept();
    else
        event->ignore();
}

} // namespace zat::editor
