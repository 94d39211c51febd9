#include "pjfui/frmPJFFastSearch.h"

#include "core/ProgramEnd.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "pjf/PjfLookup.h"
#include "pjfui/frmIngresoPJFInput.h"
#include "pjfui/frmInterrelaciones.h"
#include "ui/Colors.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace zat::pjf {

namespace {

const QString kSupportTitle = QString::fromUtf8("Contacte Soporte Técnico");

ui::GridColumn column(const QString& header, int width)
{
    ui::GridColumn c;
    c.key = header;
    c.header = header;
    c.width = width;
    return c;
}

void applyBackground(QWidget* w, const QColor& back)
{
    if (!back.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void waitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// The window's caption table from its language file; a missing entry or file has been told.
bool loadCaptions(const QString& windowName, CaptionTable& table)
{
    try {
        LoadLanguageFile(windowName, 0, table);
        return true;
    } catch (const ProgramEnd&) {
        return false;
    }
}

QString captionText(const CaptionTable& table, int entry)
{
    return entry >= 0 && entry < table.size() ? table.at(entry).Text : QString();
}

} // namespace

// ---- quick search

frmPJFFastSearch::frmPJFFastSearch(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmPJFFastSearch"));
    auto* layout = new QGridLayout(this);
    m_cmbTipo = new QComboBox(this);
    m_cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    m_cmbTipo->setToolTip(QString::fromUtf8("Tipo de relación"));
    m_txtData = new QLineEdit(this);
    m_txtData->setObjectName(QStringLiteral("txtData"));
    m_txtData->setToolTip(QString::fromUtf8("Parte del nombre; Intro busca"));
    m_txtData->setMaxLength(250);
    m_cmdExecuteQuery =
        new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("&Buscar"), this);
    m_cmdExecuteQuery->setObjectName(QStringLiteral("cmdExecuteQuery_1"));
    m_cmdExecuteQuery->setAutoDefault(true);
    m_grid = new ui::Grid(this);
    m_grid->setObjectName(QStringLiteral("grdData"));
    m_grid->setMinimumSize(390, 300);
    m_lblLimite = new QLabel(this);
    m_lblLimite->setObjectName(QStringLiteral("lblLimite"));
    m_lblLimite->setMinimumHeight(m_lblLimite->fontMetrics().height());
    layout->addWidget(m_cmbTipo, 0, 0);
    layout->addWidget(m_txtData, 0, 1);
    layout->addWidget(m_cmdExecuteQuery, 0, 2);
    layout->addWidget(m_grid, 1, 0, 1, 3);
    layout->addWidget(m_lblLimite, 2, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    // From the text the person moves to the rows found, then to the button.
    setTabOrder(m_cmbTipo, m_txtData);
    setTabOrder(m_txtData, m_grid);
    setTabOrder(m_grid, m_cmdExecuteQuery);
    installKeyRules(m_txtData, {.discardQuotes = true, .selectAllOnFocus = true, .onEnter = [this] { search(); }});
    connect(m_cmdExecuteQuery, &QPushButton::clicked, this, &frmPJFFastSearch::search);
    connect(m_cmbTipo, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!m_loading)
            m_txtData->setFocus();
    });
    connect(m_grid, &ui::Grid::cellDoubleClicked, this, [this](int row, int) { choose(row); });
    m_grid->installEventFilter(this);
}

void frmPJFFastSearch::SetEsteticaFont(qint32 background, qint32 foreground, qint32 base)
{
    m_back = ui::colorFromBgr(quint32(background));
    m_fore = ui::colorFromBgr(quint32(foreground));
    m_base = ui::colorFromBgr(quint32(base));
}

void frmPJFFastSearch::loadWindow()
{
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    applyBackground(this, m_back);
    // Without its language file the window has no headers to show: told, and it closes.
    m_noCaptions = !loadCaptions(objectName(), m_captions);
    if (m_noCaptions)
        return;
    if (m_grid->gridModel()->columnCountRaw() == 0)
        m_grid->setColumns({column(captionText(m_captions, 0), 50), column(captionText(m_captions, 1), 190),
                            column(captionText(m_captions, 2), 120)});
    m_cmbTipo->clear();
    m_txtData->clear();
    PjfLookupTables& shared = SharedLookupTables();
    if (shared.relaciones.empty()) {
        std::vector<TipoItem> tipos;
        QString error;
        if (DB_GetTiposActividad(0, tipos, error)) {
            shared.tiposRelacion = tipos;
            for (const TipoItem& t : tipos)
                shared.relaciones.push_back(LookupItem{qint16(t.id), t.nombre});
        }
    }
    CargarComboLookup(m_cmbTipo, shared.relaciones, QStringLiteral("Errores cargando Interrelaciones"));
}

void frmPJFFastSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_loaded) {
        m_loaded = true;
        loadWindow();
    }
    if (m_noCaptions) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    setWindowTitle(m_title);
    adjustSize();
    setFixedSize(size());
    CentrarForm(this);
    // The preset number serves the first search only; the window is up before it runs, so a
    // failure can close it.
    QTimer::singleShot(0, this, [this] {
        if (m_preset > 0)
            search();
        if (isVisible())
            m_txtData->setFocus(Qt::OtherFocusReason);
    });
}

void frmPJFFastSearch::search()
{
    waitCursor();
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const qint16 tipo = m_cmbTipo->currentIndex() >= 0 ? qint16(m_cmbTipo->currentData().toInt()) : qint16(0);
    QString error;
    const bool ok = DB_GetDatosPJFFast(m_preset, m_rows, tipo, m_txtData->text().trimmed(), error);
    m_preset = 0;
    m_grid->clearRows();
    if (!ok) {
        QApplication::restoreOverrideCursor();
        ui::showMessage(error, kSupportTitle, ui::PromptIcon::Critical);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        reject();
        return;
    }
    for (const PjfFastRow& r : m_rows)
        m_grid->addRow({QString::number(r.idPjf), r.nombre, r.tipoRelacion});
    if (m_rows.empty())
        m_lblLimite->setText(QString::fromUtf8("No se encontraron PJF con esos datos."));
    else if (int(m_rows.size()) >= kFastSearchLimit)
        m_lblLimite->setText(
            QString::fromUtf8("Se muestran las primeras %1 coincidencias: precise la búsqueda.").arg(kFastSearchLimit));
    else
        m_lblLimite->clear();
    if (!m_rows.empty())
        m_grid->selectRow(m_grid->toGridRow(0));
}

void frmPJFFastSearch::choose(int row)
{
    const int index = m_grid->toModelRow(row);
    if (row < 0 || index < 0 || index >= int(m_rows.size()))
        return;
    m_outId = m_rows[size_t(index)].idPjf;
    m_outName = m_rows[size_t(index)].nombre.trimmed();
    accept();
}

// Enter on a grid row chooses it, as a double click does.
bool frmPJFFastSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(m_grid->selectedRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- sample ids

frmDatosIDPjf::frmDatosIDPjf(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmDatosIDPjf"));
    auto* layout = new QVBoxLayout(this);
    m_grid = new ui::Grid(this);
    m_grid->setObjectName(QStringLiteral("grdData"));
    layout->addWidget(m_grid);
}

bool frmDatosIDPjf::loadWindow()
{
    if (!loadCaptions(objectName(), m_captions))
        return false;
    if (m_grid->gridModel()->columnCountRaw() > 0)
        return true;
    const int widths[9] = {70, 50, 40, 94, 80, 70, 85, 80, 60};
    QList<ui::GridColumn> columns;
    for (int i = 0; i < 9; ++i) {
        ui::GridColumn c;
        c.key = QString::number(i + 1);
        c.header = i < 3 ? GetCaption(qint16(i)) : QString();
        c.width = widths[i];
        columns << c;
    }
    m_grid->setColumns(columns);
    fitColumnsToHeaders(m_grid);
    int width = 0;
    for (int i = 0; i < 9; ++i)
        width += m_grid->columnWidth(i);
    m_grid->setMinimumSize(width + 40, 260);
    return true;
}

QString frmDatosIDPjf::GetCaption(qint16 entry) const
{
    return captionText(m_captions, entry);
}

void frmDatosIDPjf::SetEsteticaFont(qint32 background, qint32, qint32)
{
    m_back = ui::colorFromBgr(quint32(background));
}

void frmDatosIDPjf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_loaded) {
        m_loaded = true;
        m_noCaptions = !loadWindow();
        adjustSize();
    }
    if (m_noCaptions) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    applyBackground(this, m_back);
    setWindowTitle(m_title);
    CentrarForm(this);
    if (m_idPjf > 0)
        QTimer::singleShot(0, this, [this] { fill(); });
}

void frmDatosIDPjf::fill()
{
    std::vector<MuestraIdRow> rows;
    QString error;
    bool ok;
    {
        waitCursor();
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        ok = DB_GetIdsMuestraPJF(m_idPjf, rows, error);
        m_idPjf = 0;
    }
    if (!ok) {
        ui::showMessage(error, kSupportTitle, ui::PromptIcon::Critical);
        reject();
        return;
    }
    m_grid->clearRows();
    ui::GridModel* model = m_grid->gridModel();
    for (const MuestraIdRow& r : rows) {
        const int row = m_grid->toModelRow(m_grid->addRow(QStringList(r.cells.begin(), r.cells.end())));
        for (int c : {3, 5, 7})
            model->setCellBackColor(row, c, QColor(192, 192, 192));
        for (int c : {4, 6, 8})
            model->setCellForeColor(row, c, QColor(255, 0, 0));
    }
    // No value is cut: the columns widen and the window with them, within the screen.
    fitColumnsToContents(m_grid);
    int width = 0;
    for (int i = 0; i < 9; ++i)
        width += m_grid->columnWidth(i);
    m_grid->setMinimumWidth(std::min(width + 40, 1200));
    adjustSize();
    CentrarForm(this);
}

// ---- registry

void registerPjfDetailWindows()
{
    registerWindow(QStringLiteral("frmDatosIDPjf"), [](const QVariantMap& a) {
        frmDatosIDPjf w(QApplication::activeWindow());
        w.SetFormTitle(a.value(QStringLiteral("Titulo"), QStringLiteral("Ids de muestras de la PJF")).toString());
        w.SetIDPjf(a.value(QStringLiteral("IdPjf")).toInt());
        ui::execModal(&w);
    });
    registerWindow(QStringLiteral("frmInterrelaciones"), [](const QVariantMap&) {
        frmInterrelaciones w(QApplication::activeWindow());
        ui::execModal(&w);
    });
}

} // namespace zat::pjf
