#include "admin/frmABMs.h"

#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "messages/basMensajeria.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"
#include "ui/SlotGuard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zat::admin {
namespace {

constexpr int twips(int t)
{
    return t / 15;
}

const QString kCuidado = QStringLiteral("Cuidado");

QString defaultCaption(const QString& table)
{
    QString t = table.toLower();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

} // namespace

frmABMs::frmABMs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmABMs"));
    m_grilla = new ui::Grid(this);
    m_grilla->setObjectName(QStringLiteral("Grilla"));
    m_grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grilla->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                              | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grilla2 = new ui::Grid(this);
    m_grilla2->setObjectName(QStringLiteral("Grilla2"));
    m_grilla2->hide();
    m_grilla->horizontalHeader()->setStretchLastSection(true);

    m_cmdAdd = new QPushButton(QStringLiteral("+"), this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdAdd->setToolTip(QStringLiteral("Agregar un registro (Insert)"));
    m_cmdRemove = new QPushButton(QStringLiteral("-"), this);
    m_cmdRemove->setObjectName(QStringLiteral("cmdremove"));
    m_cmdRemove->setToolTip(QStringLiteral("Borrar el registro elegido (Supr)"));
    m_cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setToolTip(QStringLiteral("Graba los cambios realizados"));
    m_cmdRem = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cmdRem->setObjectName(QStringLiteral("cmdRem"));
    m_cmdRem->setToolTip(QStringLiteral("Cierra sin grabar"));
    for (QPushButton* b : {m_cmdAdd, m_cmdRemove, m_cmdOK, m_cmdRem})
        b->setAutoDefault(false);
    m_cmdAdd->setFixedWidth(32);
    m_cmdRemove->setFixedWidth(32);

    auto* side = new QVBoxLayout;
    side->addWidget(m_cmdAdd);
    side->addWidget(m_cmdRemove);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_grilla, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_cmdOK);
    bottom->addWidget(m_cmdRem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(m_cmdAdd, &QPushButton::clicked, this,
            [this] { ui::guardSlot(QStringLiteral("cmdAdd"), [this] { agregar(); }); });
    connect(m_cmdRemove, &QPushButton::clicked, this,
            [this] { ui::guardSlot(QStringLiteral("cmdremove"), [this] { quitar(); }); });
    connect(m_cmdOK, &QPushButton::clicked, this,
            [this] { ui::guardSlot(QStringLiteral("cmdOK"), [this] { grabar(); }); });
    connect(m_cmdRem, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grilla->gridModel(), &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_filling)
            m_cmdOK->setEnabled(true);
    });
}

bool frmABMs::AbrirABM(const QString& table, const QString& caption, int left, int top)
{
    const std::optional<AbmConfig> config = ConfiguracionABM(table);
    if (!config) {
        ui::showMessage(QStringLiteral("La tabla ") + table + QString::fromUtf8(" no tiene configuración de edición."),
                        kCuidado, ui::PromptIcon::Information);
        return false;
    }
    m_config = *config;
    setProperty("tabla", m_config.table);
    if (!ConfigurarABM())
        return false;
    setWindowTitle(caption.trimmed().isEmpty() ? defaultCaption(m_config.table) : caption);

    const QString t = m_config.table;
    if (t == QLatin1String("ITEMS_A_FACTURAR")) {
        top = 2000;
        left = 4000;
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    } else {
        if (t == QLatin1String("TIPO_ACTIVIDAD"))
            top = 1000;
        else if (t == QLatin1String("TIPO_REGISTRO") || t == QLatin1String("TIPO_COMUNICACION"))
            top = 500;
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    }
    adjustSize();
    const QScreen* screen = QApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        QSize s = size().boundedTo(area.size());
        resize(s);
        const int x =
            std::clamp(area.left() + twips(left), area.left(), std::max(area.left(), area.right() - s.width()));
        const int y = std::clamp(area.top() + twips(top), area.top(), std::max(area.top(), area.bottom() - s.height()));
        move(x, y);
    }
    if (t == QLatin1String("ITEMS_A_FACTURAR"))
        setFixedSize(size());
    return true;
}

bool frmABMs::ConfigurarABM()
{
    belvar::Result<AbmTable> loaded = [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        return CargarTablaABM(m_config);
    }();
    if (!loaded) {
        ui::showMessage(QStringLiteral("ABMS ") + loaded.text(), QStringLiteral("Error"), ui::PromptIcon::Critical);
        return false;
    }
    m_loaded = std::move(loaded).value();

    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    const int gridWidth = twips(m_config.gridWidthTwips + 1000);
    QList<ui::GridColumn> columns;
    for (int c = 0; c < m_loaded.columns.size(); ++c) {
        const AbmColumn& col = m_loaded.columns[c];
        ui::GridColumn g;
        g.key = col.key;
        g.header = col.alias;
        g.visible = !col.hidden;
        g.editable = m_config.canEdit() && c != m_loaded.keyColumn;
        if (col.type == AbmType::Number && col.lookup < 0) {
            g.alignment = Qt::AlignRight | Qt::AlignVCenter;
            g.sortType = ui::GridSortType::Numeric;
        }
        if (col.lookup >= 0) {
            g.kind = ui::GridCellKind::DropDown;
            g.dropDownRows = col.lookupRows;
            g.dropDownDisplayColumn = 0;
            g.dropDownValueColumn = 1;
            g.dropDownHideValue = true;
        }
        if (c >= 1 && c - 1 < m_config.shares.size())
            g.width = gridWidth * m_config.shares[c - 1] / 100;
        // A caption is never cut.
        g.width =
            std::max(g.width, QFontMetrics(m_grilla->horizontalHeader()->font()).horizontalAdvance(g.header) + 16);
        columns << g;
    }
    for (ui::Grid* grid : {m_grilla, m_grilla2}) {
        grid->clearRows();
        grid->setColumns(columns);
        for (const QStringList& row : m_loaded.rows)
            grid->addRow(row);
    }
    // Cells are shown whole: a column wider than its share when its texts ask for it.
    int used = 0;
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].visible)
            continue;
        const int share = m_grilla->columnWidth(c);
        m_grilla->resizeColumnToContents(c);
        m_grilla->setColumnWidthPx(c, std::max(share, std::min(m_grilla->columnWidth(c) + 8, 420)));
        used += m_grilla->columnWidth(c);
    }
    m_grilla->setMinimumWidth(std::max(gridWidth, used + 4 + m_grilla->verticalScrollBar()->sizeHint().width()));
    m_grilla->setMinimumHeight(20 * 14);
    m_grilla->setEditTriggers(m_config.canEdit() ? m_grilla->editTriggers() : QAbstractItemView::NoEditTriggers);
    m_cmdOK->setEnabled(false);
    return true;
}

void frmABMs::appendRow(ui::Grid* grid, const QStringList& cells)
{
    grid->addRow(cells);
}

bool frmABMs::lastRowIsBlank() const
{
    const int n = m_grilla->dataRowCount();
    if (n == 0)
        return false;
    const QStringList last = m_grilla->gridModel()->rowTexts(n - 1);
    if (!last.value(m_loaded.keyColumn).trimmed().isEmpty())
        return false;
    for (int c = 0; c < last.size(); ++c)
        if (m_grilla->columnVisible(c) && !last[c].trimmed().isEmpty())
            return false;
    return true;
}

void frmABMs::agregar()
{
    if (!m_config.canAdd()) {
        ui::showMessage(QStringLiteral("No tiene permiso para agregar registros"), kCuidado,
                        ui::PromptIcon::Information);
        return;
    }
    if (lastRowIsBlank())
        return;
    {
        m_filling = true;
        const auto done = qScopeGuard([this] { m_filling = false; });
        appendRow(m_grilla, QStringList(m_loaded.columns.size(), QString()));
    }
    const int row = m_grilla->dataRowCount() - 1;
    int col = 0;
    while (col < m_loaded.columns.size() && !m_grilla->columnVisible(col))
        ++col;
    m_grilla->setFocus();
    const QModelIndex index = m_grilla->gridModel()->index(row, col);
    m_grilla->setCurrentIndex(index);
    m_grilla->scrollTo(index);
    m_grilla->edit(index);
    m_cmdOK->setEnabled(true);
}

void frmABMs::quitar()
{
    if (!m_config.canRemove()) {
        ui::showMessage(QStringLiteral("No tiene permiso para borrar registros"), kCuidado,
                        ui::PromptIcon::Information);
        return;
    }
    const int row = m_grilla->currentIndex().isValid() ? m_grilla->currentIndex().row() : -1;
    if (row < 0 || row >= m_grilla->dataRowCount())
        return;
    if (ui::showMessage(QStringLiteral("Esta seguro de querer borrar este registro ?"), kCuidado,
                        ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
        != ui::PromptAnswer::Yes)
        return;
    m_grilla->gridModel()->removeRowAt(row);
    m_cmdOK->setEnabled(true);
    m_grilla->setFocus();
}

QList<QStringList> frmABMs::editedRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_grilla->dataRowCount(); ++r)
        rows << m_grilla->gridModel()->rowTexts(r);
    return rows;
}

bool frmABMs::grabar()
{
    belvar::Result<AbmSaveResult> saved = [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        return GrabarABM(m_config, m_loaded, editedRows());
    }();
    if (!saved) {
        ui::showMessage(QStringLiteral("ABMS ") + saved.text(), QStringLiteral("Error"), ui::PromptIcon::Critical);
        return false;
    }
    {
        // The rest of the save is stored; each refused row comes back.
        m_filling = true;
        const auto done = qScopeGuard([this] { m_filling = false; });
        for (int r : saved->refused) {
            ui::showMessage(QStringLiteral("No puede borrar el registro ") + QString::number(r + 1)
                                + QStringLiteral(" porque tiene registros relacionados."),
                            kCuidado, ui::PromptIcon::Warning);
            appendRow(m_grilla, m_loaded.rows[r]);
        }
    }
    QString error;
    RDB_SendMail(tmAuditoria, 1, QStringLiteral("Cambios en tabla ") + m_config.table,
                 CortarCuerpoAuditoria(saved->audit), LoginInfo.IdPjf, error);
    // The editor opens again on the same table, as it now stands.
    ConfigurarABM();
    return true;
}

void frmABMs::keyPressEvent(QKeyEvent* event)
{
    if (m_grilla->hasFocus()) {
        if (event->key() == Qt::Key_Insert) {
            ui::guardSlot(QStringLiteral("cmdAdd"), [this] { agregar(); });
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            ui::guardSlot(QStringLiteral("cmdremove"), [this] { quitar(); });
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void openFrmABMs(const QVariantMap& a)
{
    const auto value = [&a](const char* lower, const char* upper) {
        const QString l = QLatin1String(lower), u = QLatin1String(upper);
        return a.contains(l) ? a.value(l) : a.value(u);
    };
    frmABMs w(QApplication::activeWindow());
    const QString table = value("tabla", "Tabla").toString();
    QString caption = value("titulo", "Titulo").toString();
    if (caption.isEmpty())
        caption = value("filtro", "Filtro").toString();
    if (!w.AbrirABM(table, caption, value("ancho", "Ancho").toInt(), value("alto", "Alto").toInt()))
        return;
    ui::execModal(&w);
}

} // namespace zat::admin

#include "admin/frmABMPaisProvLoc.h"

namespace zat::admin {

void registerABMWindows()
{
    registerWindow(QStringLiteral("frmABMs"), [](const QVariantMap& a) { openFrmABMs(a); });
    registerWindow(QStringLiteral("frmABM"), [](const QVariantMap& a) { openFrmABMs(a); });
    registerWindow(QStringLiteral("frmABMPaisProvLoc"), [](const QVariantMap& a) { openFrmABMPaisProvLoc(a); });
}

} // namespace zat::admin
