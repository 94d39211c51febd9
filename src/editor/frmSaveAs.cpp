#include "editor/frmSaveAs.h"

#include "editor/EditorToolbar.h"
#include "editor/clsManagement.h"
#include "editor/frmBrowse.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace zat::editor {

frmSaveAs::frmSaveAs(frmBrowse* browser, QWidget* parent) : QDialog(parent), m_browser(browser)
{
    setObjectName(QStringLiteral("frmSaveAs"));
    setWindowTitle(QStringLiteral("Guardar Como ..."));

    tlbToolbar = acceptToolbar(this, QStyle::SP_DialogSaveButton, QStringLiteral("Guardar"),
                               {QKeySequence(Qt::ALT | Qt::Key_G), QKeySequence(Qt::CTRL | Qt::Key_S)},
                               QStringLiteral("Guardar con este nombre (Alt+G)"), &actSave);
    connect(actSave, &QAction::triggered, this, [this] { tlbToolbar_ButtonClick(QStringLiteral("Save")); });

    fraFile = new QGroupBox(this);
    fraFile->setObjectName(QStringLiteral("fraFile"));
    txtFolder = new QLineEdit(fraFile);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    txtFolder->setMinimumWidth(360);
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar ..."), fraFile);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setAutoDefault(false);
    txtFileName = new QLineEdit(fraFile);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    auto* carpeta = new QLabel(QStringLiteral("&Carpeta"), fraFile);
    carpeta->setBuddy(txtFolder);
    auto* nombre = new QLabel(QStringLiteral("&Nombre Archivo"), fraFile);
    nombre->setBuddy(txtFileName);

    auto* grid = new QGridLayout(fraFile);
    grid->addWidget(carpeta, 0, 0);
    grid->addWidget(txtFolder, 0, 1);
    grid->addWidget(cmdBuscar, 0, 2);
    grid->addWidget(nombre, 1, 0);
    grid->addWidget(txtFileName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral(".CXN"), fraFile), 1, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tlbToolbar);
    layout->addWidget(fraFile);

    connect(cmdBuscar, &QPushButton::clicked, this, &frmSaveAs::cmdBuscar_Click);
    // Enter in either box accepts, as the toolbar button does.
    for (QLineEdit* box : {txtFolder, txtFileName})
        connect(box, &QLineEdit::returnPressed, this, [this] { tlbToolbar_ButtonClick(QStringLiteral("Save")); });
    setTabOrder(txtFolder, cmdBuscar);
    setTabOrder(cmdBuscar, txtFileName);
}

bool frmSaveAs::Mostrar(const QString& proposedFolder)
{
    Changed = false;
    if (txtFolder->text().trimmed().isEmpty())
        txtFolder->setText(proposedFolder);
    if (txtFolder->text().isEmpty())
        txtFolder->setFocus();
    else
        txtFileName->setFocus();
    ui::execModal(this);
    return Changed;
}

bool frmSaveAs::isAcceptableName(const QString& name)
{
    const QString bare = name.trimmed();
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

void frmSaveAs::cmdBuscar_Click()
{
    m_browser->Mode = 1;
    if (clsManagement::IsValidDirectory(txtFolder->text()))
        m_browser->DefaultPath = ValidPath(txtFolder->text());
    if (m_browser->Mostrar())
        txtFolder->setText(m_browser->DefaultPath);
    txtFileName->setFocus();
}

void frmSaveAs::tlbToolbar_ButtonClick(const QString& key)
{
    if (key != QLatin1String("Save"))
        return;
    const QString folder = ValidPath(txtFolder->text());
    if (txtFolder->text().isEmpty() || !clsManagement::IsValidDirectory(folder)) {
        ui::showMessage(QStringLiteral("Debe informar una carpeta válida!"), windowTitle(), ui::PromptIcon::Warning);
        txtFolder->setFocus();
        return;
    }
    // A name that is empty, or that would name another folder's file, is not a file name.
    if (!isAcceptableName(txtFileName->text())) {
        ui::showMessage(QStringLiteral("Debe informar nombre de archivo válido!"), windowTitle(),
                        ui::PromptIcon::Warning);
        txtFileName->setFocus();
        return;
    }
    Folder = ValidPath(QDir::cleanPath(QDir(folder).absolutePath()));
    FileName = txtFileName->text() + QStringLiteral(".cxn");
    Changed = true;
    accept();
}

} // namespace zat::editor
