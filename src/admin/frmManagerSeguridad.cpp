#include "admin/frmManagerSeguridad.h"

#include "core/Globals.h"
#include "core/ProgramEnd.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "ui/ExplorerBar.h"
#include "ui/ListRows.h"
#include "ui/Prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace zat::admin {
namespace {

// Entries of the language file, in file order.
enum Caption {
    cCaption,
    cFraModPerfilActivo,
    cLblTitModulo,
    cLblTitPerfil,
    cFrmPerfiles,
    cFrmUsuarios,
    cFrame1,
    cLblNombre,
    cLblComentario,
    cCmdOKNuevo,
    cCmdCancelNuevo,
    cSecModulos,
    cSecPerfiles,
    cSecEdicion,
    cSecDescripcion,
    cSecEdicionDescripcion,
    cNuevo,
    cNuevoTip,
    cEdicionTip,
    cBorrar,
    cBorrarTip,
    cColId,
    cColDescripcion,
    cColSiNo,
    cColIdPjf,
    cColNombre,
    cColUsuario,
    cColIdPerfil,
    cColPerfil,
    cAyudaGrillas,
    cAyudaUsuarios,
};

const QString kTitulo = QStringLiteral("ZAT-Manager Seguridad");
const QString kSecModulos = QStringLiteral("secEBar_Modulos");
const QString kSecPerfiles = QStringLiteral("secEBar_Perfiles");
const QString kSecEdicion = QStringLiteral("secEBar_Edicion");
const QString kNuevo = QStringLiteral("o_Nuevo");
const QString kHolder = QStringLiteral("o_Edición");
const QString kBorrar = QStringLiteral("o_Borrar");
const QString kSi = QStringLiteral("SI");
const QString kNo = QStringLiteral("NO");
// Light yellow, C0FFFF in blue-green-red.
const QColor kAmarillo(0xFF, 0xFF, 0xC0);

constexpr int twips(int t)
{
    return (t + 7) / 15;
}

QString num(int n)
{
    return QString::number(n);
}

enum UsuarioCol { uIdPjf, uNombre, uUsuario, uIdPerfil, uPerfil };

} // namespace

// ---- the profile cell

QWidget* PerfilUsuarioDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cmbPerfilUsuario"));
    for (const PerfilSeguridad& p : perfiles)
        combo->addItem(p.Nombre, int(p.IdPerfil));
    // Picking an entry finishes the choice at once.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        emit const_cast<PerfilUsuarioDelegate*>(this)->commitData(combo);
        emit const_cast<PerfilUsuarioDelegate*>(this)->closeEditor(combo);
    });
    return combo;
}

void PerfilUsuarioDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    const QString actual = index.model()->index(index.row(), uIdPerfil).data(Qt::EditRole).toString();
    combo->setCurrentIndex(combo->findData(actual.toInt()));
}

void PerfilUsuarioDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo || combo->currentIndex() < 0)
        return;
    const qint16 elegido = qint16(combo->currentData().toInt());
    // Leaving the list on the profile the user already holds changes nothing.
    if (model->index(index.row(), uIdPerfil).data(Qt::EditRole).toString() == num(elegido))
        return;
    emit perfilElegido(index.row(), elegido);
}

// ---- the window

frmManagerSeguridad::frmManagerSeguridad(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmManagerSeguridad"));
    setAttribute(Qt::WA_DeleteOnClose);
}

QString frmManagerSeguridad::GetCaption(int entry) const
{
    return entry >= 0 && entry < m_captions.size() ? m_captions.at(entry).Text : QString();
}

bool frmManagerSeguridad::Load()
{
    try {
        LoadLanguageFile(objectName(), 0, m_captions);
    } catch (const ProgramEnd&) {
        return false;
    }
    m_cargando = true;
    buildControls();
    loadSecModulos();
    ui::ExplorerBarSection* modulos = vbalModulos->section(kSecModulos);
    ui::ExplorerBarItem* primero = modulos && !modulos->items().isEmpty() ? modulos->items().first() : nullptr;
    if (primero)
        setModulo(qint16(primero->tag().toInt()), primero->text());
    loadSecPerfiles(m_doc.idModulo(), lblModulo->text());
    loadSecEdicion();
    perfilInicial();
    loadGrd(Lista::Funciones);
    loadGrd(Lista::Reportes);
    loadGrdUsuarios();
    // The bar keeps its own look: the shared font is for the frames and the new-profile panel.
    AplicarFormatoForm(findChild<QWidget*>(QStringLiteral("picDerecha")));
    AplicarFormatoForm(picNuevoPerfil);
    m_cargando = false;
    return true;
}

void frmManagerSeguridad::buildControls()
{
    setWindowTitle(GetCaption(cCaption));
    auto* layout = new QHBoxLayout(this);

    vbalModulos = new ui::ExplorerBar(this);
    vbalModulos->setObjectName(QStringLiteral("vbalModulos"));
    vbalModulos->setFixedWidth(270);
    // The editing items' pictures are this window's own, at the numbers they are given.
    QList<QIcon> iconos = m_iconos;
    while (iconos.size() <= 29)
        iconos << QIcon();
    iconos[11] = style()->standardIcon(QStyle::SP_FileIcon);
    iconos[29] = style()->standardIcon(QStyle::SP_TrashIcon);
    vbalModulos->setImageList(iconos);
    layout->addWidget(vbalModulos);
    connect(vbalModulos, &ui::ExplorerBar::itemClicked, this, &frmManagerSeguridad::itemClick);

    auto* rightPanel = new QWidget(this);
    rightPanel->setObjectName(QStringLiteral("picDerecha"));
    auto* right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rightPanel, 1);

    fraModPerfilActivo = new QGroupBox(GetCaption(cFraModPerfilActivo), this);
    fraModPerfilActivo->setObjectName(QStringLiteral("fraModPerfilActivo"));
    auto* head = new QGridLayout(fraModPerfilActivo);
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    head->addWidget(label("lblTitModulo", GetCaption(cLblTitModulo)), 0, 0);
    lblModulo = label("lblModulo", {});
    head->addWidget(lblModulo, 0, 1);
    head->addWidget(label("lblTitPerfil", GetCaption(cLblTitPerfil)), 1, 0);
    lblPerfil = label("lblPerfil", {});
    head->addWidget(lblPerfil, 1, 1);
    lblIdModulo = label("lblIdModulo", {});
    lblIdModulo->hide();
    lblIdPerfil = label("lblIdPerfil", {});
    lblIdPerfil->hide();
    head->setColumnStretch(1, 1);
    right->addWidget(fraModPerfilActivo);

    const auto checkGrid = [this](QGroupBox*& frame, ui::Grid*& grid, const char* frameName, const char* gridName,
                                  int caption) {
        frame = new QGroupBox(GetCaption(caption), this);
        frame->setObjectName(QLatin1String(frameName));
        auto* l = new QVBoxLayout(frame);
        grid = new ui::Grid(frame);
        grid->setObjectName(QLatin1String(gridName));
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab leaves the grid; the arrows walk its rows.
        grid->setTabKeyNavigation(false);
        grid->setToolTip(GetCaption(cAyudaGrillas));
        grid->setColumns({ui::GridColumn{QStringLiteral("id"), GetCaption(cColId), 0, false},
                          ui::GridColumn{QStringLiteral("descripcion"), GetCaption(cColDescripcion), twips(6235)},
                          ui::GridColumn{QStringLiteral("perfil"), GetCaption(cColSiNo), twips(800)}});
        // The description takes the room left, so the Si/No column is always in sight.
        grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->installEventFilter(this);
        l->addWidget(grid);
        return frame;
    };
    auto* grants = new QHBoxLayout;
    grants->addWidget(checkGrid(frmPerfiles, itGrdFunciones, "frmPerfiles", "itGrdFunciones", cFrmPerfiles), 1);
    // The report grants are switched like the functions, so their grid is shown beside them.
    grants->addWidget(checkGrid(Frame1, itGrdReportes, "Frame1", "itGrdReportes", cFrame1), 1);
    right->addLayout(grants, 3);

    frmUsuarios = new QGroupBox(GetCaption(cFrmUsuarios), this);
    frmUsuarios->setObjectName(QStringLiteral("frmUsuarios"));
    auto* ul = new QVBoxLayout(frmUsuarios);
    itGrdUsuarios = new ui::Grid(frmUsuarios);
    itGrdUsuarios->setObjectName(QStringLiteral("itGrdUsuarios"));
    ui::keepRowsShown(itGrdUsuarios, 8);
    itGrdUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    itGrdUsuarios->setTabKeyNavigation(false);
    itGrdUsuarios->setToolTip(GetCaption(cAyudaUsuarios));
    ui::GridColumn perfil{QStringLiteral("Perfil"), GetCaption(cColPerfil), twips(2500)};
    perfil.editable = true;
    perfil.kind = ui::GridCellKind::DropDown;
    perfil.dropDownDisplayColumn = 0;
    perfil.dropDownValueColumn = 1;
    itGrdUsuarios->setColumns({ui::GridColumn{QStringLiteral("id_pjf"), GetCaption(cColIdPjf), 0, false},
                               ui::GridColumn{QStringLiteral("Nombre"), GetCaption(cColNombre), twips(2500)},
                               ui::GridColumn{QStringLiteral("usuario"), GetCaption(cColUsuario), twips(2500)},
                               ui::GridColumn{QStringLiteral("id_perfil"), GetCaption(cColIdPerfil), 0, false},
                               perfil});
    itGrdUsuarios->horizontalHeader()->setStretchLastSection(true);
    m_perfilDelegate = new PerfilUsuarioDelegate(itGrdUsuarios);
    itGrdUsuarios->setItemDelegateForColumn(uPerfil, m_perfilDelegate);
    connect(m_perfilDelegate, &PerfilUsuarioDelegate::perfilElegido, this, &frmManagerSeguridad::perfilElegido);
    ul->addWidget(itGrdUsuarios);
    right->addWidget(frmUsuarios, 2);

    picNuevoPerfil = new QWidget(this);
    picNuevoPerfil->setObjectName(QStringLiteral("picNuevoPerfil"));
    auto* pl = new QVBoxLayout(picNuevoPerfil);
    pl->setContentsMargins(2, 2, 2, 2);
    auto* lblNombre = label("lblNombre", GetCaption(cLblNombre));
    txtNombre = new QLineEdit(picNuevoPerfil);
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    lblNombre->setBuddy(txtNombre);
    auto* lblComentario = label("lblComentario", GetCaption(cLblComentario));
    txtComentario = new QLineEdit(picNuevoPerfil);
    txtComentario->setObjectName(QStringLiteral("txtComentario"));
    lblComentario->setBuddy(txtComentario);
    cmdOKNuevo = new QPushButton(GetCaption(cCmdOKNuevo), picNuevoPerfil);
    cmdOKNuevo->setObjectName(QStringLiteral("cmdOKNuevo"));
    cmdCancelNuevo = new QPushButton(GetCaption(cCmdCancelNuevo), picNuevoPerfil);
    cmdCancelNuevo->setObjectName(QStringLiteral("cmdCancelNuevo"));
    pl->addWidget(lblNombre);
    pl->addWidget(txtNombre);
    pl->addWidget(lblComentario);
    pl->addWidget(txtComentario);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOKNuevo);
    buttons->addWidget(cmdCancelNuevo);
    pl->addLayout(buttons);
    picNuevoPerfil->hide();
    connect(txtNombre, &QLineEdit::returnPressed, txtComentario, [this] { txtComentario->setFocus(); });
    connect(txtComentario, &QLineEdit::returnPressed, cmdOKNuevo, [this] { cmdOKNuevo->setFocus(); });
    connect(cmdOKNuevo, &QPushButton::clicked, this, &frmManagerSeguridad::cmdOKNuevo_Click);
    connect(cmdCancelNuevo, &QPushButton::clicked, this, &frmManagerSeguridad::cmdCancelNuevo_Click);
}

void frmManagerSeguridad::loadSecModulos()
{
    try {
        ui::ExplorerBarSection* sec =
            vbalModulos->addSection(kSecModulos, GetCaption(cSecModulos), GetCaption(cSecDescripcion));
        QList<ModuloSeguridad> modulos;
        QString error;
        if (!CargarModulos(modulos, error)) {
            ui::showMessage(QStringLiteral(" errores"));
            return;
        }
        for (const ModuloSeguridad& m : modulos) {
            ui::ExplorerBarItem* item =
                sec->addItem(QStringLiteral("m_") + num(m.IdModulo), m.Nombre, m.Icono, m.Comentario);
            item->setTag(int(m.IdModulo));
        }
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("Errores configurando pantalla de Seguridad ") + QString::fromUtf8(e.what()),
                        windowTitle(), ui::PromptIcon::Critical);
    }
}

void frmManagerSeguridad::loadSecPerfiles(qint16 idModulo, const QString& nombreModulo)
{
    try {
        const QString titulo = GetCaption(cSecPerfiles) + QLatin1Char(' ') + nombreModulo;
        ui::ExplorerBarSection* sec = vbalModulos->section(kSecPerfiles);
        if (sec) {
            for (ui::ExplorerBarItem* i : sec->items())
                sec->removeItem(i->key());
            sec->setTitle(titulo);
        } else {
            sec = vbalModulos->addSection(kSecPerfiles, titulo, GetCaption(cSecDescripcion));
        }
        QList<PerfilSeguridad> perfiles;
        QString error;
        if (!CargarPerfiles(idModulo, perfiles, error)) {
            ui::showMessage(QStringLiteral(" errores en la carga de perfiles para el modulo ") + num(idModulo)
                            + QStringLiteral(" : ") + error);
            return;
        }
        for (const PerfilSeguridad& p : perfiles) {
            ui::ExplorerBarItem* item =
                sec->addItem(QStringLiteral("p_") + num(p.IdPerfil), p.Nombre, -1, p.Comentario);
            item->setTag(int(p.IdPerfil));
        }
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("Errores Configurando pantalla de Seguridad ") + QString::fromUtf8(e.what()),
                        windowTitle(), ui::PromptIcon::Critical);
    }
}

void frmManagerSeguridad::loadSecEdicion()
{
    // Built after the profiles section, which a module click rebuilds in place.
    ui::ExplorerBarSection* sec =
        vbalModulos->addSection(kSecEdicion, GetCaption(cSecEdicion), GetCaption(cSecEdicionDescripcion));
    sec->addItem(kNuevo, GetCaption(cNuevo), 11, GetCaption(cNuevoTip));
    m_holder = sec->addItem(kHolder, QString(), -1, GetCaption(cEdicionTip));
    sec->addItem(kBorrar, GetCaption(cBorrar), 29, GetCaption(cBorrarTip));
}

namespace {

// The active item of a section is shown bold.
void marcarActivo(ui::ExplorerBarSection* sec, const QString& key)
{
    if (sec)
        for (ui::ExplorerBarItem* i : sec->items())
            i->setBold(i->key() == key);
}

} // namespace

void frmManagerSeguridad::setModulo(qint16 id, const QString& nombre)
{
    marcarActivo(vbalModulos->section(kSecModulos), QStringLiteral("m_") + num(id));
    m_doc.setModulo(id, nombre);
    lblModulo->setText(nombre);
    lblIdModulo->setText(num(id));
}

void frmManagerSeguridad::setPerfil(qint16 id, const QString& nombre)
{
    marcarActivo(vbalModulos->section(kSecPerfiles), QStringLiteral("p_") + num(id));
    m_doc.setPerfil(id, nombre);
    lblPerfil->setText(nombre);
    lblIdPerfil->setText(id ? num(id) : QString());
}

void frmManagerSeguridad::perfilInicial()
{
    ui::ExplorerBarSection* sec = vbalModulos->section(kSecPerfiles);
    if (sec && !sec->items().isEmpty())
        setPerfil(qint16(sec->items().first()->tag().toInt()), sec->items().first()->text());
    else
        setPerfil(0, QString());
}

void frmManagerSeguridad::pintarFila(ui::Grid* grid, int row, bool si)
{
    grid->setCellText(row, 2, si ? kSi : kNo);
    for (int c = 1; c < grid->gridModel()->columnCountRaw(); ++c)
        grid->gridModel()->setCellBackColor(grid->toModelRow(row), c, si ? kAmarillo : QColor(Qt::white));
}

void frmManagerSeguridad::loadGrd(Lista lista)
{
    const belvar::Status loaded = m_doc.cargarLista(lista);
    renderGrd(lista);
    if (!loaded)
        ui::showMessage(loaded.text());
}

void frmManagerSeguridad::renderGrd(Lista lista)
{
    ui::Grid* grid = lista == Lista::Funciones ? itGrdFunciones : itGrdReportes;
    grid->clearRows();
    const QList<PermisoFila>& filas = m_doc.filas(lista);
    for (const PermisoFila& f : filas)
        grid->addRow({num(f.id), f.descripcion, kNo});
    for (int r = 0; r < filas.size(); ++r)
        pintarFila(grid, r, filas[r].otorgado);
}

void frmManagerSeguridad::loadGrdUsuarios()
{
    try {
        const belvar::Status loaded = m_doc.cargarUsuarios();
        renderUsuarios();
        if (!loaded)
            ui::showMessage(loaded.text());
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral(" errores en la carga de la grilla de usuarios ") + QString::fromUtf8(e.what()));
    }
}

void frmManagerSeguridad::renderUsuarios()
{
    const QList<PerfilSeguridad>& perfiles = m_doc.perfilesElegibles();
    m_perfilDelegate->perfiles = perfiles;
    ui::GridColumn& col = itGrdUsuarios->gridModel()->columnRef(uPerfil);
    col.dropDownRows.clear();
    QSet<qint16> elegibles;
    for (const PerfilSeguridad& p : perfiles) {
        col.dropDownRows << QStringList{p.Nombre, num(p.IdPerfil)};
        elegibles.insert(p.IdPerfil);
    }
    itGrdUsuarios->gridModel()->columnChanged(uPerfil);
    itGrdUsuarios->clearRows();
    for (const UsuarioFila& u : m_doc.usuarios())
        // The cell keeps the id of a profile it can show by name; the column shows the name.
        itGrdUsuarios->addRow(
            {num(u.idPjf), u.nombre, u.usuario, num(u.idPerfil),
             u.idPerfil && elegibles.contains(u.idPerfil) ? num(u.idPerfil) : QStringLiteral("Deshabilitado")});
}

void frmManagerSeguridad::itemClick(ui::ExplorerBarItem* item)
{
    if (!item)
        return;
    try {
        const QString key = item->key();
        if (key.startsWith(QLatin1Char('m'))) {
            setModulo(qint16(item->tag().toInt()), item->text());
            loadSecPerfiles(m_doc.idModulo(), item->text());
            perfilInicial();
            if (m_doc.idPerfil()) {
                loadGrd(Lista::Funciones);
                loadGrd(Lista::Reportes);
            }
            loadGrdUsuarios();
        } else if (key.startsWith(QLatin1Char('p'))) {
            setPerfil(qint16(item->tag().toInt()), item->text());
            loadGrd(Lista::Funciones);
            loadGrd(Lista::Reportes);
            loadGrdUsuarios();
        } else if (key == kNuevo) {
            nuevoPerfil();
        } else if (key.startsWith(QLatin1Char('o'))) {
            ocultarPanel();
            if (key == kBorrar)
                borrarPerfil();
        }
    } catch (const std::exception& e) {
        ui::showMessage(QString::fromUtf8(e.what()), kTitulo, ui::PromptIcon::Critical);
    }
}

void frmManagerSeguridad::nuevoPerfil()
{
    if (!m_holder->control()) {
        // The holder owns a frame of its own; the panel goes back to the window when taken out.
        auto* frame = new QWidget;
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(picNuevoPerfil);
        m_holder->setControl(frame);
    }
    picNuevoPerfil->show();
    txtNombre->setFocus();
    ui::ExplorerBarSection* sec = vbalModulos->section(kSecPerfiles);
    if (sec && !sec->items().isEmpty()) {
        perfilInicial();
        loadGrd(Lista::Funciones);
        loadGrd(Lista::Reportes);
        loadGrdUsuarios();
    }
}

void frmManagerSeguridad::ocultarPanel()
{
    picNuevoPerfil->hide();
    picNuevoPerfil->setParent(this);
    picNuevoPerfil->hide();
    if (m_holder->control())
        m_holder->setControl(nullptr);
}

void frmManagerSeguridad::cmdCancelNuevo_Click()
{
    txtNombre->clear();
    txtComentario->clear();
    ocultarPanel();
}

void frmManagerSeguridad::cmdOKNuevo_Click()
{
    const belvar::Status alta = m_doc.altaPerfil(txtNombre->text(), txtComentario->text());
    if (!alta) {
        ui::showMessage(alta.text());
        if (alta.code() == SeguridadDocument::kValidacion)
            (m_doc.validacion().nombreMal ? txtNombre : txtComentario)->setFocus();
        return;
    }
    txtNombre->clear();
    txtComentario->clear();
    ocultarPanel();
    // The section shows the module the profile was created in.
    loadSecPerfiles(m_doc.idModulo(), lblModulo->text());
    setPerfil(m_doc.idPerfil(), lblPerfil->text());
}

void frmManagerSeguridad::borrarPerfil()
{
    if (!m_doc.idPerfil())
        return;
    const belvar::Result<bool> enUso = m_doc.perfilEnUso();
    if (!enUso) {
        ui::showMessage(enUso.text(), kTitulo, ui::PromptIcon::Critical);
        return;
    }
    if (*enUso) {
        ui::showMessage(QStringLiteral("El perfil esta en uso. Primero elimine la utilizacion del mismo"));
        return;
    }
    if (ui::showMessage(QStringLiteral("¿Esta seguro de borrar el perfil ") + m_doc.nombrePerfil()
                            + QStringLiteral(" del módulo ") + m_doc.nombreModulo() + QLatin1Char('?'),
                        QStringLiteral("ZAT-Manager de Seguridad"), ui::PromptIcon::Question,
                        ui::PromptButtons::OkCancel)
        != ui::PromptAnswer::Ok)
        return;
    const belvar::Status borrado = m_doc.borrarPerfil();
    if (!borrado) {
        // A user given the profile after the check above is told as the check tells it.
        if (borrado.code() == SeguridadDocument::kEnUso)
            ui::showMessage(borrado.text());
        else
            ui::showMessage(borrado.text(), kTitulo, ui::PromptIcon::Critical);
        return;
    }
    ui::ExplorerBarSection* modulos = vbalModulos->section(kSecModulos);
    if (modulos && !modulos->items().isEmpty())
        itemClick(modulos->items().first());
}

void frmManagerSeguridad::toggle(Lista lista, int row)
{
    ui::Grid* grid = lista == Lista::Funciones ? itGrdFunciones : itGrdReportes;
    if (m_cargando || row < 0 || row >= grid->rows())
        return;
    // The row's key finds its record; what the profile holds is the document's to say.
    const qint16 id = qint16(grid->cellText(row, 0).toInt());
    const QList<PermisoFila>& filas = m_doc.filas(lista);
    int fila = -1;
    for (int i = 0; i < filas.size() && fila < 0; ++i)
        if (filas[i].id == id)
            fila = i;
    const belvar::Status done = m_doc.alternar(lista, fila);
    if (!done) {
        ui::showMessage(done.text());
        return;
    }
    if (fila >= 0)
        pintarFila(grid, row, m_doc.filas(lista)[fila].otorgado);
}

void frmManagerSeguridad::perfilElegido(int row, qint16 idPerfil)
{
    if (row < 0 || row >= itGrdUsuarios->rows())
        return;
    const qint32 idPjf = itGrdUsuarios->cellText(row, uIdPjf).toInt();
    const QList<UsuarioFila>& usuarios = m_doc.usuarios();
    int fila = -1;
    for (int i = 0; i < usuarios.size() && fila < 0; ++i)
        if (usuarios[i].idPjf == idPjf)
            fila = i;
    if (fila < 0)
        return;
    const belvar::Status done = m_doc.asignarPerfil(fila, idPerfil);
    if (!done) {
        ui::showMessage(done.text(), kTitulo, ui::PromptIcon::Critical);
        return;
    }
    itGrdUsuarios->setCellText(row, uIdPerfil, num(idPerfil));
    itGrdUsuarios->setCellText(row, uPerfil, num(idPerfil));
}

bool frmManagerSeguridad::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
        && (watched == itGrdFunciones || watched == itGrdReportes)) {
        auto* grid = static_cast<ui::Grid*>(watched);
        const QModelIndex cur = grid->currentIndex();
        if (cur.isValid())
            toggle(grid == itGrdFunciones ? Lista::Funciones : Lista::Reportes, grid->toGridRow(cur.row()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

frmManagerSeguridad* openFrmManagerSeguridad(const PermisoFuncion& permiso, const QList<QIcon>& iconos)
{
    QMdiArea* area = mdiArea();
    if (area)
        for (QMdiSubWindow* sub : area->subWindowList())
            if (auto* abierto = qobject_cast<frmManagerSeguridad*>(sub->widget())) {
                area->setActiveSubWindow(sub);
                return abierto;
            }
    // The window itself is the last check: its other doors may count grants that do not.
    const QString titulo = QStringLiteral("Configuración de Seguridad del Sistema");
    bool tiene = false;
    QString error;
    if (!permiso || !permiso(LoginInfo.IdPjf, 64, tiene, error, MainConnection())) {
        ui::showMessage(error, titulo, ui::PromptIcon::Critical);
        return nullptr;
    }
    if (!tiene) {
        ui::showMessage(QStringLiteral("No posee permisos para realizar esa operación"), titulo,
                        ui::PromptIcon::Warning);
        return nullptr;
    }
    auto* frm = new frmManagerSeguridad;
    frm->setIconos(iconos);
    const FrameChild child = openInFrame(frm, [frm] { return frm->Load(); });
    if (!child.loaded)
        return nullptr;
    QMdiSubWindow* sub = child.frame;
    if (sub) {
        sub->showMaximized();
        area->setActiveSubWindow(sub);
    } else {
        frm->showMaximized();
    }
    return frm;
}

void registerFrmManagerSeguridad(PermisoFuncion permiso, std::function<QList<QIcon>()> iconos)
{
    registerWindow(QStringLiteral("frmManagerSeguridad"), [permiso, iconos](const QVariantMap&) {
        openFrmManagerSeguridad(permiso, iconos ? iconos() : QList<QIcon>());
    });
}

} // namespace zat::admin
