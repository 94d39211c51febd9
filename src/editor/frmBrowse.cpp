#include "editor/frmBrowse.h"

#include "editor/EditorToolbar.h"

#include "ui/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zat::editor {
namespace {

constexpr int kPathRole = Qt::UserRole;       // the node's key: its folder, ending in "/"
constexpr int kParentRole = Qt::UserRole + 1; // the up node's tag
const QString kUpKey = QStringLiteral("Subir");

// 15 twips a pixel at the usual 96 dpi.
constexpr int twips(int t)
{
    return t / 15;
}

} // namespace

frmBrowse::frmBrowse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBrowse"));
    m_closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    setWindowTitle(QStringLiteral("Seleccione ..."));

    tlbToolbar = acceptToolbar(this, QStyle::SP_DialogApplyButton, QStringLiteral("Aceptar"),
                               {QKeySequence(Qt::ALT | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_Return)},
                               QStringLiteral("Aceptar la selección (Alt+A)"), &actSave);
    connect(actSave, &QAction::triggered, this, [this] { tlbToolbar_ButtonClick(QStringLiteral("Save")); });

    // The "drives" of this platform: the root and the home folder.
    cboUnidad = new QComboBox(this);
    cboUnidad->setObjectName(QStringLiteral("cboUnidad"));
    cboUnidad->addItem(QStringLiteral("/"), QStringLiteral("/"));
    cboUnidad->addItem(QStringLiteral("Carpeta personal (%1)").arg(QDir::homePath()), ValidPath(QDir::homePath()));
    auto* unidad = new QLabel(QStringLiteral("&Unidad"), this);
    unidad->setBuddy(cboUnidad);
    connect(cboUnidad, &QComboBox::activated, this, [this](int i) {
        m_currentFolder.clear();
        CargarCarpeta(cboUnidad->itemData(i).toString());
        tvDir->setFocus();
    });

    tvDir = new QTreeWidget(this);
    tvDir->setObjectName(QStringLiteral("tvDir"));
    tvDir->setHeaderHidden(true);
    tvDir->setMinimumWidth(twips(3000));
    connect(tvDir, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { tvDir_Click(node); });
    // Enter opens the folder too; a double click already came as clicks.
    connect(tvDir, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* node) {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            tvDir_Click(node);
    });

    lstFiles = new QTreeWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setRootIsDecorated(false);
    lstFiles->setColumnCount(3);
    lstFiles->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Tamaño"), QStringLiteral("Creación")});
    lstFiles->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lstFiles->setColumnWidth(0, twips(2000));
    lstFiles->setColumnWidth(1, twips(1000));
    lstFiles->setColumnWidth(2, twips(2000));
    // The chosen file is the selected one: the item that only holds the keyboard focus (the
    // first, when the list is tabbed into) is not a choice.
    connect(lstFiles, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> chosen = lstFiles->selectedItems();
        m_selectedFile = chosen.isEmpty() ? QString() : chosen.front()->text(0);
    });
    connect(lstFiles, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        lstFiles_Click(item);
        tlbToolbar_ButtonClick(QStringLiteral("Save"));
    });

    staInfo = new QStatusBar(this);
    staInfo->setObjectName(QStringLiteral("staInfo"));
    staInfo->setSizeGripEnabled(false);
    m_server = new QLabel(this);
    m_folder = new QLabel(this);
    m_server->setObjectName(QStringLiteral("staInfoPanel1"));
    m_folder->setObjectName(QStringLiteral("staInfoPanel2"));
    staInfo->addWidget(m_server);
    staInfo->addWidget(m_folder, 1);

    auto* panes = new QSplitter(this);
    panes->addWidget(tvDir);
    panes->addWidget(lstFiles);
    panes->setStretchFactor(1, 1);
    panes->setChildrenCollapsible(false);

    auto* drives = new QHBoxLayout;
    drives->addWidget(unidad);
    drives->addWidget(cboUnidad, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(tlbToolbar);
    layout->addLayout(drives);
    layout->addWidget(panes, 1);
    layout->addWidget(staInfo);
    setTabOrder(cboUnidad, tvDir);
    setTabOrder(tvDir, lstFiles);
}

bool frmBrowse::Mostrar()
{
    Load();
    ui::execModal(this);
    return m_changed;
}

void frmBrowse::Load()
{
    m_changed = false;
    m_server->setText(clsManagement::GetServerName());
    if (Mode == 1) {
        setWindowTitle(QStringLiteral("Seleccione la carpeta destino"));
        lstFiles->hide();
        setMinimumSize(twips(4000), twips(4000));
        resize(qMax(width(), 420), qMax(height(), 480));
    } else {
        setWindowTitle(QStringLiteral("Seleccione el archivo destino"));
        lstFiles->show();
        setMinimumSize(twips(6000), twips(4000));
        resize(qMax(width(), 760), qMax(height(), 480));
        // A full path opens in its folder; a bare name (after an earlier opening) keeps the
        // folder of the last choice.
        if (!DefaultFile.trimmed().isEmpty()) {
            const qsizetype slash = DefaultFile.lastIndexOf(QLatin1Char('/'));
            if (slash >= 0) {
                DefaultPath = DefaultFile.left(slash + 1);
                DefaultFile = DefaultFile.mid(slash + 1);
            }
        }
    }
    if (DefaultPath.isEmpty())
        DefaultPath = QStringLiteral("/");
    m_currentFolder.clear();
    CargarCarpeta(DefaultPath);
    tvDir->setFocus();
}

QTreeWidgetItem* frmBrowse::folderNode(QTreeWidgetItem* parent, const clsFolder& folder)
{
    auto* node = new QTreeWidgetItem({folder.Name});
    node->setData(0, kPathRole, ValidPath(folder.Path));
    node->setIcon(0, m_closed);
    node->setToolTip(0, ValidPath(folder.Path));
    if (parent)
        parent->addChild(node);
    return node;
}

void frmBrowse::addSubFolders(QTreeWidgetItem* parent, const clsFolder& folder)
{
    // One insertion for the lot: a folder may hold a great many subfolders.
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(folder.SubFolders.size());
    for (const clsFolder& sub : folder.SubFolders)
        nodes.append(folderNode(nullptr, sub));
    parent->addChildren(nodes);
}

void frmBrowse::fillFiles(const clsFolder& folder)
{
    lstFiles->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem*> items;
    for (const clsFile& f : folder.Files) {
        auto* item = new QTreeWidgetItem({f.Name, QString::number(f.Size) + QStringLiteral(" Bytes"),
                                          f.CreationDate.toString(QStringLiteral("dd/MM/yyyy HH:mm"))});
        item->setIcon(0, icon);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    lstFiles->addTopLevelItems(items);
    // Wide enough for what they hold, never narrower than their design widths.
    // (the last one stretches).
    for (int c = 0; c < 2; ++c) {
        lstFiles->resizeColumnToContents(c);
        lstFiles->setColumnWidth(c, qMax(lstFiles->columnWidth(c) + 12, c == 1 ? twips(1000) : twips(2000)));
    }
}

void frmBrowse::CargarCarpeta(const QString& path)
{
    std::optional<clsFolder> folder = clsManagement::GetDirectories(path, Mode == 2, FileExtension);
    if (!folder) {
        ui::showMessage(QStringLiteral("No se puede leer la carpeta %1\n\nSe muestra la carpeta raíz.").arg(path),
                        windowTitle(), ui::PromptIcon::Warning);
        folder = clsManagement::GetDirectories(QStringLiteral("/"), Mode == 2, FileExtension);
    }
    tvDir->clear();
    lstFiles->clear();
    m_selectedFile.clear();
    if (!folder) {
        m_currentFolder.clear();
        m_folder->clear();
        return;
    }
    auto* up = new QTreeWidgetItem(tvDir, {QStringLiteral("Subir un nivel ...")});
    up->setData(0, kPathRole, kUpKey);
    up->setData(0, kParentRole, ValidPath(folder->ParentFolder));
    up->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogToParent));
    QTreeWidgetItem* top = folderNode(nullptr, *folder);
    tvDir->addTopLevelItem(top);
    addSubFolders(top, *folder);
    fillFiles(*folder);
    top->setExpanded(true);
    tvDir->setCurrentItem(top);
    m_currentFolder = top->data(0, kPathRole).toString();
    m_folder->setText(m_currentFolder);
    const QString home = cboUnidad->itemData(1).toString();
    cboUnidad->setCurrentIndex(m_currentFolder.startsWith(home) ? 1 : 0);
}

void frmBrowse::tvDir_Click(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString key = node->data(0, kPathRole).toString();
    if (key == m_currentFolder)
        return;
    if (QTreeWidgetItem* current = nodeOf(m_currentFolder))
        current->setIcon(0, m_closed);
    if (key == kUpKey) {
        m_currentFolder.clear();
        CargarCarpeta(node->data(0, kParentRole).toString());
        return;
    }
    const std::optional<clsFolder> folder = clsManagement::GetDirectories(key, Mode == 2, FileExtension, false);
    if (!folder) {
        // The folder shown and its files stay together: a file of it is never taken as one of
        // the folder that could not be read.
        if (QTreeWidgetItem* current = nodeOf(m_currentFolder)) {
            current->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
            tvDir->setCurrentItem(current);
        }
        ui::showMessage(QStringLiteral("No se puede leer la carpeta %1").arg(key), windowTitle(),
                        ui::PromptIcon::Warning);
        return;
    }
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_currentFolder = key;
    if (node->childCount() == 0)
        addSubFolders(node, *folder);
    fillFiles(*folder);
    node->setExpanded(true);
    m_folder->setText(key);
    m_selectedFile.clear();
}

void frmBrowse::lstFiles_Click(QTreeWidgetItem* item)
{
    if (!item)
        return;
    lstFiles->setCurrentItem(item);
    item->setSelected(true);
    m_selectedFile = item->text(0);
}

void frmBrowse::tlbToolbar_ButtonClick(const QString& key)
{
    if (key != QLatin1String("Save"))
        return;
    if (Mode != 2) {
        DefaultPath = m_currentFolder;
        m_changed = true;
        accept();
        return;
    }
    if (m_selectedFile.isEmpty() || m_currentFolder.isEmpty()) {
        ui::showMessage(QStringLiteral("Debe seleccionar un archivo válido!"), windowTitle(), ui::PromptIcon::Warning);
        return;
    }
    DefaultFile = m_currentFolder + m_selectedFile;
    m_changed = true;
    accept();
}

QTreeWidgetItem* frmBrowse::nodeOf(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(tvDir); *it; ++it)
        if ((*it)->data(0, kPathRole).toString() == path)
            return *it;
    return nullptr;
}

} // namespace zat::editor
