#include "admin/frmManagerSeguridad.h"

#include "ui/ListRows.h"
#include "admin/basMensajeria.h"
#include "core/Globals.h"
#include "core/ProgramEnd.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "ui/ExplorerBar.h"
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
    loadSecPerfiles(m_idModulo, lblModulo->text());
    loadSecEdicion();
    perfilInicial();
    loadGrd(Lista::Funciones, m_idModulo, m_idPerfil);
    loadGrd(Lista::Reportes, m_idModulo, m_idPerfil);
    loadGrdUsuarios(m_idModulo);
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
    txtNombre->setMaxLength(50);
    lblNombre->setBuddy(txtNombre);
    auto* lblComentario = label("lblComentario", GetCaption(cLblComentario));
    txtComentario = new QLineEdit(picNuevoPerfil);
    txtComentario->setObjectName(QStringLiteral("txtComentario"));
    txtComentario->setMaxLength(250);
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
    m_idModulo = id;
    lblModulo->setText(nombre);
    lblIdModulo->setText(num(id));
}

void frmManagerSeguridad::setPerfil(qint16 id, const QString& nombre)
{
    marcarActivo(vbalModulos->section(kSecPerfiles), QStringLiteral("p_") + num(id));
    m_idPerfil = id;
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

void frmManagerSeguridad::loadGrd(Lista lista, qint16 idModulo, qint16 idPerfil)
{
    const bool funciones = lista == Lista::Funciones;
    ui::Grid* grid = funciones ? itGrdFunciones : itGrdReportes;
    QList<ItemSeguridad> items;
    QString error;
    if (!(funciones ? CargarTodasLasFunciones(items, error) : CargarTodosLosReportes(items, error))) {
        ui::showMessage(funciones ? QStringLiteral("Errores en la carga de las funciones del sistema")
                                  : QStringLiteral("Errores en la carga de los reportes del sistema"));
        return;
    }
    grid->clearRows();
    for (const ItemSeguridad& i : items)
        grid->addRow({num(i.Id), i.Descripcion, kNo});
    for (int r = 0; r < grid->rows(); ++r)
        pintarFila(grid, r, false);
    QList<qint16> otorgados;
    if (!(funciones ? CargarFuncionesPorPerfil(idModulo, idPerfil, otorgados, error)
                    : CargarReportesPorPerfil(idModulo, idPerfil, otorgados, error))) {
        ui::showMessage(QStringLiteral("Errores en la carga de funciones  para el modulo ") + num(idModulo)
                        + QStringLiteral(" y el perfil ") + num(idPerfil));
        return;
    }
    for (qint16 id : otorgados)
        for (int r = 0; r < grid->rows(); ++r)
            if (grid->cellText(r, 0) == num(id)) {
                pintarFila(grid, r, true);
                break;
            }
}

void frmManagerSeguridad::loadGrdUsuarios(qint16 idModulo)
{
    try {
        QList<UsuarioSeguridad> usuarios;
        QString error;
        if (!CargarUsuarios(usuarios, error)) {
            ui::showMessage(QStringLiteral(" errores en la carga de usuarios "));
            return;
        }
        itGrdUsuarios->clearRows();
        for (const UsuarioSeguridad& u : usuarios)
            itGrdUsuarios->addRow(
                {num(u.IdPjf), u.Nombre, u.Usuario, QStringLiteral("0"), QStringLiteral("Deshabilitado")});

        QList<PerfilSeguridad> perfiles;
        if (!CargarPerfilesModulo(idModulo, perfiles, error)) {
            ui::showMessage(QStringLiteral(" errores en la carga de perfiles del modulo") + num(idModulo));
            return;
        }
        m_perfilDelegate->perfiles = perfiles;
        ui::GridColumn& col = itGrdUsuarios->gridModel()->columnRef(uPerfil);
        col.dropDownRows.clear();
        for (const PerfilSeguridad& p : perfiles)
            col.dropDownRows << QStringList{p.Nombre, num(p.IdPerfil)};
        itGrdUsuarios->gridModel()->columnChanged(uPerfil);

        QList<PerfilDeUsuario> asignados;
        if (!CargarPerfilUsuario(idModulo, asignados, error)) {
            ui::showMessage(QStringLiteral(" errores en la carga de perfiles para el usuario ") + num(idModulo));
            return;
        }
        // The last row of a user in the reader's order wins.
        QHash<qint32, qint16> ultimo;
        for (const PerfilDeUsuario& a : asignados)
            ultimo.insert(a.IdPjf, a.IdPerfil);
        for (int r = 0; r < itGrdUsuarios->rows(); ++r) {
            const auto it = ultimo.constFind(itGrdUsuarios->cellText(r, uIdPjf).toInt());
            if (it == ultimo.constEnd())
                continue;
            itGrdUsuarios->setCellText(r, uIdPerfil, num(*it));
            for (const PerfilSeguridad& p : perfiles)
                if (p.IdPerfil == *it) {
                    // The cell keeps the id; the column shows the profile's name.
                    itGrdUsuarios->setCellText(r, uPerfil, num(*it));
                    break;
                }
        }
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral(" errores en la carga de la grilla de usuarios ") + QString::fromUtf8(e.what()));
    }
}

void frmManagerSeguridad::itemClick(ui::ExplorerBarItem* item)
{
    if (!item)
        return;
    try {
        const QString key = item->key();
        if (key.startsWith(QLatin1Char('m'))) {
            setModulo(qint16(item->tag().toInt()), item->text());
            loadSecPerfiles(m_idModulo, item->text());
            perfilInicial();
            if (m_idPerfil) {
                loadGrd(Lista::Funciones, m_idModulo, m_idPerfil);
                loadGrd(Lista::Reportes, m_idModulo, m_idPerfil);
            }
            loadGrdUsuarios(m_idModulo);
        } else if (key.startsWith(QLatin1Char('p'))) {
            setPerfil(qint16(item->tag().toInt()), item->text());
            loadGrd(Lista::Funciones, m_idModulo, m_idPerfil);
            loadGrd(Lista::Reportes, m_idModulo, m_idPerfil);
            loadGrdUsuarios(m_idModulo);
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
        loadGrd(Lista::Funciones, m_idModulo, m_idPerfil);
        loadGrd(Lista::Reportes, m_idModulo, m_idPerfil);
        loadGrdUsuarios(m_idModulo);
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
    const QString lead = QStringLiteral("No se pudo dar de alta el nuevo perfil; ");
    const ValidacionPerfil v = ValidarCampos(txtNombre->text(), txtComentario->text());
    if (!v.ok()) {
        ui::showMessage(lead + v.mensaje);
        (v.nombreMal ? txtNombre : txtComentario)->setFocus();
        return;
    }
    qint16 nuevo = 0;
    QString error;
    if (!AltaPerfil(m_idModulo, txtNombre->text(), txtComentario->text(), nuevo, error)) {
        ui::showMessage(lead + error);
        return;
    }
    audit(QStringLiteral("Creación de perfil"),
          QStringLiteral("Se creo el perfil ") + txtNombre->text() + QStringLiteral(" al módulo ") + num(m_idModulo));
    txtNombre->clear();
    txtComentario->clear();
    ocultarPanel();
    // The section shows the module the profile was created in.
    loadSecPerfiles(m_idModulo, lblModulo->text());
    setPerfil(m_idPerfil, lblPerfil->text());
}

void frmManagerSeguridad::borrarPerfil()
{
    if (!m_idPerfil)
        return;
    const QString enUsoTexto = QStringLiteral("El perfil esta en uso. Primero elimine la utilizacion del mismo");
    QList<qint32> usuarios;
    QString error;
    if (!PuedeBorrarse(m_idModulo, m_idPerfil, usuarios, error)) {
        ui::showMessage(QStringLiteral(" Errores en la consulta de usuarios por perfil para borrarlo .(") + error
                            + QLatin1Char(')'),
                        kTitulo, ui::PromptIcon::Critical);
        return;
    }
    if (!usuarios.isEmpty()) {
        ui::showMessage(enUsoTexto);
        return;
    }
    const QString perfil = lblPerfil->text();
    const QString modulo = lblModulo->text();
    if (ui::showMessage(QStringLiteral("¿Esta seguro de borrar el perfil ") + perfil + QStringLiteral(" del módulo ")
                            + modulo + QLatin1Char('?'),
                        QStringLiteral("ZAT-Manager de Seguridad"), ui::PromptIcon::Question,
                        ui::PromptButtons::OkCancel)
        != ui::PromptAnswer::Ok)
        return;
    bool enUso = false;
    if (!DeletePerfil(m_idModulo, m_idPerfil, enUso, error)) {
        ui::showMessage(error, kTitulo, ui::PromptIcon::Critical);
        return;
    }
    if (enUso) {
        // A user was given the profile after the check above.
        ui::showMessage(enUsoTexto);
        return;
    }
    audit(QStringLiteral("Borrado de Perfil"),
          QStringLiteral("Se Borró el perfil ") + perfil + QStringLiteral(" del módulo ") + modulo);
    ui::ExplorerBarSection* modulos = vbalModulos->section(kSecModulos);
    if (modulos && !modulos->items().isEmpty())
        itemClick(modulos->items().first());
}

void frmManagerSeguridad::toggle(Lista lista, int row)
{
    ui::Grid* grid = lista == Lista::Funciones ? itGrdFunciones : itGrdReportes;
    if (m_cargando || !m_idPerfil || row < 0 || row >= grid->rows())
        return;
    const qint16 id = qint16(grid->cellText(row, 0).toInt());
    const bool agregar = grid->cellText(row, 2) == kNo;
    const bool funciones = lista == Lista::Funciones;
    QString error;
    bool ok = false;
    if (funciones)
        ok = agregar ? AddFunctionToPerfil(m_idModulo, m_idPerfil, id, error)
                     : DeleteFunctionFromPerfil(m_idModulo, m_idPerfil, id, error);
    else
        ok = agregar ? AddReporteToPerfil(m_idModulo, m_idPerfil, id, error)
                     : DeleteReporteFromPerfil(m_idModulo, m_idPerfil, id, error);
    if (!ok) {
        ui::showMessage((agregar ? QStringLiteral("No se pudo agregar la funcion al perfil ")
                                 : QStringLiteral("No se pudo sacar la funcion del perfil "))
                        + error);
        return;
    }
    pintarFila(grid, row, agregar);
    const QString destino = num(m_idModulo) + QStringLiteral("/ Perfil ") + num(m_idPerfil);
    if (funciones && agregar)
        audit(QStringLiteral("Asignación de Funcionalidad"),
              QStringLiteral("Se Asignó la funcion ") + num(id) + QStringLiteral(" al módulo ") + destino);
    else if (funciones)
        audit(QStringLiteral("Quita de Funcionalidad"),
              QStringLiteral("Se Quitó la funcion ") + num(id) + QStringLiteral(" del módulo ") + destino);
    else if (agregar)
        audit(QStringLiteral("Asignación de Reporte"),
              QStringLiteral("Se Asignó el reporte ") + num(id) + QStringLiteral(" al módulo ") + destino);
    else
        audit(QStringLiteral("Quita de Reporte"),
              QStringLiteral("Se Quitó el reporte ") + num(id) + QStringLiteral(" del módulo ") + destino);
}

void frmManagerSeguridad::perfilElegido(int row, qint16 idPerfil)
{
    if (row < 0 || row >= itGrdUsuarios->rows())
        return;
    const qint32 idPjf = itGrdUsuarios->cellText(row, uIdPjf).toInt();
    QString error;
    if (!UpdatePerfilUsuario(m_idModulo, idPjf, idPerfil, error)) {
        ui::showMessage(error, kTitulo, ui::PromptIcon::Critical);
        return;
    }
    itGrdUsuarios->setCellText(row, uIdPerfil, num(idPerfil));
    itGrdUsuarios->setCellText(row, uPerfil, num(idPerfil));
    audit(QStringLiteral("Asignación de Perfil a Usuario"), QStringLiteral("Se Asignó el perfil ") + num(idPerfil)
                                                                + QStringLiteral(" del módulo ") + num(m_idModulo)
                                                                + QStringLiteral(" al usuario ") + num(idPjf));
}

void frmManagerSeguridad::audit(const QString& subject, const QString& body)
{
    QString error;
    RDB_SendMail(tmAuditoria, 1, subject, body, LoginInfo.IdPjf, error);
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
