#include "admin/frmABMPaisProvLoc.h"

#include "admin/basABM.h"
#include "messages/basMensajeria.h"
#include "core/Globals.h"
#include "forms/FormTools.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"
#include "ui/SlotGuard.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace zat::admin {
namespace {

constexpr int twips(int t)
{
    return t / 15;
}

struct LevelTexts {
    const char* key;
    const char* frame;
    const char* header;
    int widthTwips; // 0: the grid's default
    const char* add;
    const char* remove;
    const char* confirm;
    const char* grid;
    const char* label;
    const char* activeCaption;
    const char* duplicate;
    const char* duplicateTitle;
    const char* addError;
    const char* refused;
    const char* refusedTitle;
    const char* removeError;
    const char* audit;
};

const LevelTexts kTexts[3] = {
    {"Pais", "Paises", "Nombre del Pais", 2600, "cmdAddPais", "cmdBorrarPais", "cmdConfirmarAltaPais", "grdPaises",
     "lblPaisActivo", "País activo:", "Ese pais ya existe", "Alta de pais",
     "Error dando de alta un nuevo pais : ", "No puede borrar este Pais. Posee datos asociados.", "Paises",
     "Error Borrando pais: ", "Se da de alta un nuevo país: "},
    {"Provincia", "Provincias", "Nombre de Provincia", 3000, "cmdAddProvincia", "cmdBorrarProvincia",
     "cmdConfirmarAltaProvincia", "grdProvincias", "lblProvinciaActiva", "Provincia activa:", "Esa provincia ya existe",
     "Alta de provincias",
     "Error dando de alta un nuevo provincia : ", "No puede borrar esta provincia. Posee datos asociados.",
     "provincias", "Error Borrando provicncia: ", "Se da de alta una nueva provincia: "},
    {"Localidad", "Localidades", "Nombre de Localidad", 3000, "cmdAddLocalidad", "cmdBorrarLocalidad",
     "cmdConfirmarAltaLocalidad", "grdLocalidades", "lblLocalidadActiva",
     "Localidad activa:", "Esa localidad ya existe", "Alta de localidades",
     "Error dando de alta una nueva localidad : ", "No puede borrar esta localidad. Posee datos asociados.",
     "localidades", "Error Borrando localidad: ", "Se da de alta una nueva localidad: "},
};

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

frmABMPaisProvLoc::frmABMPaisProvLoc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmABMPaisProvLoc"));
    setWindowTitle(QStringLiteral("ABM Paises/Provincias/Localidades"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* levels = new QHBoxLayout;
    auto* actives = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        const LevelTexts& t = kTexts[i];
        LevelWidgets& l = m_levels[i];
        l.frame = new QGroupBox(u8(t.frame), this);
        l.grid = new ui::Grid(l.frame);
        l.grid->setObjectName(u8(t.grid));
        l.grid->setSelectionMode(QAbstractItemView::SingleSelection);
        l.grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
        ui::GridColumn id;
        id.key = QStringLiteral("ID");
        id.header = QStringLiteral("ID");
        id.width = 0;
        id.visible = false;
        ui::GridColumn name;
        name.key = QStringLiteral("NOMBRE");
        name.header = u8(t.header);
        name.width = twips(t.widthTwips);
        l.grid->setColumns({id, name});
        l.grid->horizontalHeader()->setStretchLastSection(true);
        l.grid->setMinimumSize(twips(t.widthTwips) + 24, 300);
        l.add = new QPushButton(QStringLiteral("+"), l.frame);
        l.add->setObjectName(u8(t.add));
        l.add->setToolTip(QStringLiteral("Agregar"));
        l.remove = new QPushButton(QStringLiteral("-"), l.frame);
        l.remove->setObjectName(u8(t.remove));
        l.remove->setToolTip(QStringLiteral("Borrar"));
        l.confirm = new QPushButton(QStringLiteral("C&onfirmar"), l.frame);
        l.confirm->setObjectName(u8(t.confirm));
        l.confirm->setToolTip(QStringLiteral("Confirma el alta"));
        for (QPushButton* b : {l.add, l.remove, l.confirm})
            b->setAutoDefault(false);
        l.add->setFixedWidth(32);
        l.remove->setFixedWidth(32);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(l.add);
        buttons->addWidget(l.remove);
        buttons->addStretch();
        buttons->addWidget(l.confirm);
        auto* box = new QVBoxLayout(l.frame);
        box->addWidget(l.grid, 1);
        box->addLayout(buttons);
        levels->addWidget(l.frame);

        auto* caption = new QLabel(u8(t.activeCaption), this);
        l.active = new QLabel(this);
        l.active->setObjectName(u8(t.label));
        l.active->setStyleSheet(QStringLiteral("color: blue;"));
        l.active->setMinimumWidth(twips(2600));
        actives->addWidget(caption, 0, 2 * i);
        actives->addWidget(l.active, 0, 2 * i + 1);

        const Level level = Level(i);
        connect(l.add, &QPushButton::clicked, this,
                [this, level] { ui::guardSlot(QStringLiteral("agregar"), [=, this] { agregar(level); }); });
        connect(l.remove, &QPushButton::clicked, this,
                [this, level] { ui::guardSlot(QStringLiteral("borrar"), [=, this] { borrar(level); }); });
        connect(l.confirm, &QPushButton::clicked, this,
                [this, level] { ui::guardSlot(QStringLiteral("confirmar"), [=, this] { confirmar(level); }); });
        connect(l.grid, &ui::Grid::rowSelected, this, [this, level](int row) {
            if (!m_filling)
                ui::guardSlot(QStringLiteral("elegir"), [=, this] { elegir(level, row); });
        });
        // A new name typed and entered leads on to its confirmation.
        connect(l.grid->gridModel(), &QAbstractItemModel::dataChanged, this, [this, level] {
            if (!m_filling && m_levels[level].adding)
                m_levels[level].confirm->setFocus();
        });
    }
    m_command2 = new QPushButton(QStringLiteral("&Cerrar"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setAutoDefault(false);
    connect(m_command2, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(actives);
    bottom->addStretch();
    bottom->addWidget(m_command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(levels, 1);
    layout->addLayout(bottom);
    AplicarFormatoForm(this);
    load();
}

qint32 frmABMPaisProvLoc::activeId(Level level) const
{
    return m_levels[level].active->property("id").toInt();
}

void frmABMPaisProvLoc::setActive(Level level, qint32 id, const QString& name)
{
    m_levels[level].active->setText(name);
    m_levels[level].active->setProperty("id", id > 0 ? QVariant(id) : QVariant());
}

int frmABMPaisProvLoc::rowOfId(Level level, qint32 id) const
{
    const ui::Grid* g = m_levels[level].grid;
    for (int r = 0; r < g->dataRowCount(); ++r)
        if (g->cellText(r, 0).toInt() == id)
            return r;
    return -1;
}

void frmABMPaisProvLoc::fill(Level level, qint32 idPais, qint32 idProvincia)
{
    belvar::Result<QList<Lugar>> rows = level == Pais        ? CargarPaises()
                                        : level == Provincia ? CargarProvincias(idPais)
                                                             : PoblarLocalidadDeProvincia(idPais, idProvincia);
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    ui::Grid* g = m_levels[level].grid;
    g->clearRows();
    if (!rows) {
        ui::showMessage(rows.text(), QStringLiteral("Error"), ui::PromptIcon::Critical);
        return;
    }
    for (const Lugar& l : *rows)
        g->addRow({QString::number(l.id), l.nombre});
}

void frmABMPaisProvLoc::load()
{
    fill(Pais);
    m_levels[Provincia].grid->clearRows();
    m_levels[Localidad].grid->clearRows();
    for (int i = 0; i < 3; ++i)
        clearActive(Level(i));
    normalButtons();
}

void frmABMPaisProvLoc::normalButtons()
{
    for (LevelWidgets& l : m_levels) {
        l.add->setEnabled(true);
        l.remove->setEnabled(true);
        l.confirm->hide();
        l.grid->setEnabled(true);
        l.adding = false;
        auto* model = l.grid->gridModel();
        model->columnRef(1).editable = false;
        model->columnChanged(1);
    }
}

void frmABMPaisProvLoc::fullReload(qint32 idPais, qint32 idProvincia)
{
    fill(Pais);
    const int row = rowOfId(Pais, idPais);
    if (row < 0) {
        m_levels[Provincia].grid->clearRows();
        m_levels[Localidad].grid->clearRows();
    } else {
        m_filling = true;
        m_levels[Pais].grid->selectRow(row);
        m_filling = false;
        fill(Provincia, idPais);
        if (idProvincia > 0) {
            fill(Localidad, idPais, idProvincia);
            const int prow = rowOfId(Provincia, idProvincia);
            if (prow >= 0) {
                m_filling = true;
                m_levels[Provincia].grid->selectRow(prow);
                m_filling = false;
            }
        } else {
            m_levels[Localidad].grid->clearRows();
        }
    }
    m_levels[Pais].remove->setEnabled(false);
}

void frmABMPaisProvLoc::elegir(Level level, int row)
{
    ui::Grid* g = m_levels[level].grid;
    if (m_levels[level].adding || row < 0 || row >= g->dataRowCount())
        return;
    const qint32 id = g->cellText(row, 0).toInt();
    if (id <= 0)
        return;
    setActive(level, id, g->cellText(row, 1));
    if (level == Pais) {
        clearActive(Provincia);
        clearActive(Localidad);
        fill(Provincia, id);
        m_levels[Localidad].grid->clearRows();
        m_levels[Pais].remove->setEnabled(m_levels[Provincia].grid->dataRowCount() == 0);
    } else if (level == Provincia) {
        if (activeId(Pais) <= 0)
            return;
        clearActive(Localidad);
        fill(Localidad, activeId(Pais), id);
    }
}

void frmABMPaisProvLoc::agregar(Level level)
{
    if ((level >= Provincia && activeId(Pais) <= 0) || (level == Localidad && activeId(Provincia) <= 0))
        return;
    LevelWidgets& l = m_levels[level];
    l.adding = true;
    for (int i = 0; i <= int(level); ++i) {
        m_levels[i].add->setEnabled(false);
        m_levels[i].remove->setEnabled(false);
        if (i < int(level))
            m_levels[i].grid->setEnabled(false);
    }
    if (level == Pais) {
        m_levels[Provincia].grid->setEnabled(false);
        m_levels[Localidad].grid->setEnabled(false);
    }
    auto* model = l.grid->gridModel();
    model->columnRef(1).editable = true;
    model->columnChanged(1);
    m_filling = true;
    const int row = l.grid->toModelRow(l.grid->addRow({QString(), QString()}));
    m_filling = false;
    l.confirm->show();
    const QModelIndex index = model->index(row, 1);
    l.grid->setFocus();
    l.grid->setCurrentIndex(index);
    l.grid->scrollTo(index);
    l.grid->edit(index);
}

void frmABMPaisProvLoc::endAdding(Level level)
{
    normalButtons();
    if (level == Pais)
        m_levels[Pais].remove->setEnabled(m_levels[Provincia].grid->dataRowCount() == 0 && activeId(Pais) > 0);
}

void frmABMPaisProvLoc::confirmar(Level level)
{
    LevelWidgets& l = m_levels[level];
    if (!l.adding)
        return;
    // A name still in its editor counts.
    if (QWidget* focus = QApplication::focusWidget(); focus && l.grid->isAncestorOf(focus))
        l.confirm->setFocus();
    const int row = l.grid->dataRowCount() - 1;
    const QString typed = row >= 0 ? l.grid->cellText(row, 1) : QString();
    if (typed.trimmed().isEmpty())
        return;
    const LevelTexts& t = kTexts[level];
    const qint32 pais = activeId(Pais), provincia = activeId(Provincia);
    belvar::Result<qint32> added = level == Pais        ? AltaPais(typed)
                                   : level == Provincia ? AltaProvincia(pais, typed)
                                                        : AltaLocalidad(pais, provincia, typed);
    if (!added && added.code() == kLugarDuplicado) {
        ui::showMessage(u8(t.duplicate), u8(t.duplicateTitle), ui::PromptIcon::Warning);
    } else if (!added) {
        ui::showMessage(u8(t.addError) + added.text(), QStringLiteral("Error"), ui::PromptIcon::Critical);
    } else {
        // The active country stays, and the active province for a new locality.
        if (level == Provincia) {
            clearActive(Provincia);
            clearActive(Localidad);
        }
        fullReload(pais, level == Localidad ? provincia : 0);
        QString error;
        RDB_SendMail(tmConfiguracion, 1, QString::fromUtf8("Cambio en Configuración"), u8(t.audit) + typed.trimmed(),
                     LoginInfo.IdPjf, error);
        const int newRow = rowOfId(level, *added);
        normalButtons();
        if (level == Pais)
            m_levels[Pais].remove->setEnabled(false);
        if (newRow >= 0) {
            m_levels[level].grid->setFocus();
            m_levels[level].grid->scrollTo(m_levels[level].grid->gridModel()->index(newRow, 1));
        }
        return;
    }
    endAdding(level);
}

void frmABMPaisProvLoc::borrar(Level level)
{
    LevelWidgets& l = m_levels[level];
    const LevelTexts& t = kTexts[level];
    belvar::Status done;
    const qint32 pais = activeId(Pais), provincia = activeId(Provincia);
    if (level == Pais) {
        const int row = l.grid->selectedRow();
        if (row < 0 || row >= l.grid->dataRowCount() || !l.remove->isEnabled())
            return;
        done = BorrarPais(l.grid->cellText(row, 0).toInt());
    } else if (level == Provincia) {
        const int row = l.grid->selectedRow();
        if (l.grid->dataRowCount() == 0 || row < 0 || row >= l.grid->dataRowCount())
            return;
        done = BorrarProvincia(l.grid->cellText(row, 0).toInt());
    } else {
        if (pais <= 0 || provincia <= 0 || activeId(Localidad) <= 0)
            return;
        done = BorrarLocalidad(activeId(Localidad));
    }
    if (!done) {
        if (done.code() == kLugarConDatos)
            ui::showMessage(u8(t.refused), u8(t.refusedTitle), ui::PromptIcon::Information);
        else
            ui::showMessage(u8(t.removeError) + done.text(), QStringLiteral("Error"), ui::PromptIcon::Critical);
        return;
    }
    if (level == Pais) {
        for (int i = 0; i < 3; ++i)
            clearActive(Level(i));
        fullReload(0);
    } else if (level == Provincia) {
        clearActive(Provincia);
        clearActive(Localidad);
        fullReload(pais);
    } else {
        clearActive(Localidad);
        fullReload(pais, provincia);
    }
}

void frmABMPaisProvLoc::keyPressEvent(QKeyEvent* event)
{
    // Escape while adding drops the new row; otherwise it closes the window.
    if (event->key() == Qt::Key_Escape) {
        for (int i = 0; i < 3; ++i)
            if (m_levels[i].adding) {
                const Level level = Level(i);
                const qint32 pais = activeId(Pais), provincia = activeId(Provincia);
                endAdding(level);
                if (level == Pais)
                    fill(Pais);
                else
                    fill(level, pais, provincia);
                return;
            }
    }
    QDialog::keyPressEvent(event);
}

void openFrmABMPaisProvLoc(const QVariantMap&)
{
    QWidget* owner = QApplication::activeWindow();
    frmABMPaisProvLoc w(owner);
    w.adjustSize();
    if (owner) {
        const QRect o = owner->frameGeometry();
        w.move(o.center() - QPoint(w.width() / 2, w.height() / 2));
    } else {
        CentrarForm(&w);
    }
    ui::execModal(&w);
}

} // namespace zat::admin
