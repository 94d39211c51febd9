#include "pjfui/frmInterrelaciones.h"

#include "forms/FormTools.h"
#include "pjfui/frmIngresoPJFInput.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Prompt.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace zat::pjf {

namespace {

enum { cIdDirecto = 0, cNombre, cDescripcion, cIdInverso, cNombreInverso, cDescripcionInverso };

const QColor kStored(255, 255, 255);
const QColor kAdding(255, 255, 0);
const QColor kEditing(255, 0, 0);

const QString kTitleEdicion = QStringLiteral("Edición de interrelaciones");

ui::GridColumn column(const char* header, int width, bool editable)
{
    ui::GridColumn c;
    c.header = QString::fromUtf8(header);
    c.key = c.header;
    c.width = width;
    c.editable = editable;
    return c;
}

} // namespace

frmInterrelaciones::frmInterrelaciones(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmInterrelaciones"));
    setWindowTitle(QString::fromUtf8("Edición de Interrelaciones"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_cmdConfirmarAlta =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("C&onfirmar"), this);
    m_cmdConfirmarAlta->setObjectName(QStringLiteral("cmdConfirmarAlta"));
    m_cmdConfirmarAlta->setToolTip(QString::fromUtf8("Confirma la operación en curso"));
    m_cmdCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    m_cmdCancelar->setToolTip(QString::fromUtf8("Deshacer operación en curso"));
    m_lblEdicion = new QLabel(this);
    m_lblEdicion->setObjectName(QStringLiteral("lblEdicion"));
    m_lblEdicion->setFont(QFont(QStringLiteral("Verdana"), 12));
    QPalette lp = m_lblEdicion->palette();
    lp.setColor(QPalette::WindowText, Qt::red);
    m_lblEdicion->setPalette(lp);
    top->addWidget(m_cmdConfirmarAlta);
    top->addWidget(m_cmdCancelar);
    top->addWidget(m_lblEdicion, 1);
    // The row keeps its height while the buttons come and go, so the grid never jumps.
    m_lblEdicion->setMinimumHeight(m_cmdConfirmarAlta->sizeHint().height());
    layout->addLayout(top);

    m_grid = new ui::Grid(this);
    m_grid->setObjectName(QStringLiteral("grdInter"));
    layout->addWidget(m_grid);

    auto* bottom = new QHBoxLayout;
    auto* salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("Command1"));
    m_cmdAdd = new QPushButton(QStringLiteral("+"), this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdAdd->setToolTip(QString::fromUtf8("Agrega una interrelación"));
    m_cmdBorra = new QPushButton(QStringLiteral("-"), this);
    m_cmdBorra->setObjectName(QStringLiteral("cmdBorra"));
    m_cmdBorra->setToolTip(QString::fromUtf8("Borra la interrelación seleccionada"));
    for (QPushButton* b : {m_cmdConfirmarAlta, m_cmdCancelar, salir, m_cmdAdd, m_cmdBorra})
        b->setAutoDefault(false);
    bottom->addWidget(salir);
    bottom->addStretch(1);
    bottom->addWidget(m_cmdAdd);
    bottom->addWidget(m_cmdBorra);
    layout->addLayout(bottom);

    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdAdd, &QPushButton::clicked, this, &frmInterrelaciones::add);
    connect(m_cmdBorra, &QPushButton::clicked, this, &frmInterrelaciones::remove);
    connect(m_cmdConfirmarAlta, &QPushButton::clicked, this, &frmInterrelaciones::confirm);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmInterrelaciones::cancel);
    connect(m_grid, &ui::Grid::cellDoubleClicked, this, [this](int row, int) { edit(m_grid->toModelRow(row)); });
    connect(m_grid->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                for (int r = tl.row(); r <= br.row(); ++r)
                    for (int c = tl.column(); c <= br.column(); ++c)
                        cellEdited(r, c);
            });

    reload();
    int width = 0;
    for (int c = 0; c < m_grid->gridModel()->columnCount(); ++c)
        width += m_grid->columnWidth(c);
    m_grid->setMinimumSize(width + m_grid->verticalScrollBar()->sizeHint().width() + 2 * m_grid->frameWidth() + 4, 300);
}

ParInterRelacion* frmInterrelaciones::pending()
{
    return m_pendingIndex >= 0 && m_pendingIndex < int(m_pares.size()) ? &m_pares[size_t(m_pendingIndex)] : nullptr;
}

void frmInterrelaciones::reload()
{
    m_grid->setColumns({column("id Rel. Directa", 90, false), column("Relación Directa", 115, true),
                        column("Desc. Relacion Directa", 160, true), column("id. Rel. Inversa", 90, false),
                        column("Relación. Inversa", 115, true), column("Desc. Relacion Inversa", 160, true)});
    m_pares.clear();
    m_mode = Mode::None;
    m_pendingIndex = -1;
    auto list = DB_GetParesInterRelacion();
    if (list)
        m_pares = *list;
    render();
    setPendingUi(false);
    m_lblEdicion->clear();
    if (!list)
        ui::showMessage(list.text(), QStringLiteral("Carga de datos"), ui::PromptIcon::Critical);
}

void frmInterrelaciones::render()
{
    m_rendering = true;
    const int selected = m_grid->selectedRow();
    m_grid->clearRows();
    ui::GridModel* model = m_grid->gridModel();
    for (size_t i = 0; i < m_pares.size(); ++i) {
        const ParInterRelacion& p = m_pares[i];
        const bool adding = m_mode == Mode::Adding || m_mode == Mode::Refused;
        const bool isNew = adding && int(i) == m_pendingIndex;
        const int row = m_grid->toModelRow(
            m_grid->addRow({isNew ? QString() : QString::number(p.idDirecto), p.nombre, p.descripcion,
                            isNew ? QString() : QString::number(p.idInverso), p.nombreInverso, p.descripcionInverso}));
        QColor back = kStored;
        if (int(i) == m_pendingIndex)
            back = adding ? kAdding : kEditing;
        for (int c = cNombre; c <= cDescripcionInverso; ++c)
            model->setCellBackColor(row, c, back);
    }
    if (selected >= 0 && selected < m_grid->rows())
        m_grid->selectRow(selected);
    fitColumnsToHeaders(m_grid);
    fitColumnsToContents(m_grid);
    m_rendering = false;
}

void frmInterrelaciones::setPendingUi(bool on)
{
    m_cmdConfirmarAlta->setVisible(on);
    m_cmdCancelar->setVisible(on);
    m_cmdAdd->setEnabled(!on);
    m_cmdBorra->setEnabled(!on);
}

// Only the pending row takes typing; any other edit is drawn back from the records.
void frmInterrelaciones::cellEdited(int row, int col)
{
    if (m_rendering)
        return;
    ParInterRelacion* p = pending();
    const bool editable = p && row == m_pendingIndex
                          && (col == cDescripcion || col == cNombreInverso || col == cDescripcionInverso
                              || (col == cNombre && (m_mode == Mode::Adding || m_mode == Mode::Refused)));
    if (!editable) {
        render();
        return;
    }
    const QString text = m_grid->gridModel()->text(row, col);
    switch (col) {
    case cNombre: p->nombre = text; break;
    case cDescripcion: p->descripcion = text; break;
    case cNombreInverso: p->nombreInverso = text; break;
    default: p->descripcionInverso = text; break;
    }
}

void frmInterrelaciones::add()
{
    if (m_mode == Mode::Refused) {
        m_mode = Mode::Adding;
    } else {
        if (m_mode != Mode::None)
            return;
        m_pares.push_back(ParInterRelacion{});
        m_mode = Mode::Adding;
        m_pendingIndex = int(m_pares.size()) - 1;
    }
    render();
    setPendingUi(true);
    const int row = m_grid->toGridRow(m_pendingIndex);
    m_grid->selectRow(row);
    m_grid->setCurrentIndex(m_grid->model()->index(m_pendingIndex, cNombre));
    m_grid->setFocus();
}

void frmInterrelaciones::edit(int row)
{
    if (m_mode == Mode::Refused) {
        if (row == m_pendingIndex)
            return;
        reload(); // the refused row goes; it was the last one, so `row` still names its pair
    }
    if (m_mode != Mode::None || row < 0 || row >= int(m_pares.size()))
        return;
    m_mode = Mode::Editing;
    m_pendingIndex = row;
    m_grid->gridModel()->columnRef(cNombre).editable = false;
    m_grid->gridModel()->columnChanged(cNombre);
    render();
    setPendingUi(true);
    m_lblEdicion->setText(QString::fromUtf8("Edición de interrelación (") + m_pares[size_t(row)].nombre
                          + QLatin1Char(')'));
}

void frmInterrelaciones::confirm()
{
    ParInterRelacion* p = pending();
    if (!p || m_mode == Mode::Refused)
        return;
    const ParInterRelacion pair = *p;
    if (m_mode == Mode::Editing) {
        m_mode = Mode::None;
        const belvar::Status done = DB_RenameParInterRelacion(pair);
        if (!done)
            ui::showMessage(QString::fromUtf8("Error renombrando una interrelación: ") + done.text(),
                            QStringLiteral("Error"), ui::PromptIcon::Critical);
        reload();
        return;
    }
    const auto added = DB_AddParInterRelacion(pair);
    if (added) {
        reload();
        return;
    }
    // The yellow row stays until a cancel or the next change; "+" and "-" come back.
    m_mode = Mode::Refused;
    setPendingUi(false);
    m_cmdCancelar->setVisible(true);
    if (added.code() == kDuplicadoInterRelacion)
        ui::showMessage(QString::fromUtf8("Se encontró una interrelación con el mismo nombre"),
                        QStringLiteral("Alta de interrelaciones"), ui::PromptIcon::Warning);
    else
        ui::showMessage(QString::fromUtf8("Error dando de alta una nueva interrelación: ") + added.text(),
                        kTitleEdicion, ui::PromptIcon::Critical);
}

void frmInterrelaciones::cancel()
{
    reload();
}

void frmInterrelaciones::remove()
{
    if (m_mode != Mode::None && m_mode != Mode::Refused)
        return;
    const int row = m_grid->toModelRow(m_grid->selectedRow());
    if (m_grid->selectedRow() < 0 || row < 0 || row >= int(m_pares.size()))
        return;
    // The refused row was never stored: it just goes.
    if (m_mode == Mode::Refused && row == m_pendingIndex) {
        reload();
        return;
    }
    const ParInterRelacion p = m_pares[size_t(row)];
    const auto answer = ui::showMessage(
        QString::fromUtf8("¿Esta Ud. Seguro de Borrar la interrelacion ") + p.descripcion + QStringLiteral(" y ")
            + p.nombreInverso + QStringLiteral(" ?"),
        QStringLiteral("Interrelaciones"), ui::PromptIcon::Warning, ui::PromptButtons::YesNo, ui::PromptAnswer::No);
    if (answer != ui::PromptAnswer::Yes)
        return;
    const belvar::Status done = DB_DeleteParInterRelacion(p.idDirecto, p.idInverso);
    if (!done) {
        if (done.code() == kInterRelacionEnUso)
            ui::showMessage(QString::fromUtf8("No puede borrar esta interrelación. Posee datos asociados."),
                            kTitleEdicion, ui::PromptIcon::Information);
        else
            ui::showMessage(QString::fromUtf8("Error Borrando interrelación: ") + done.text(), kTitleEdicion,
                            ui::PromptIcon::Critical);
        return;
    }
    reload();
}

} // namespace zat::pjf
