#include "reports/frmReportes.h"

#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/ProgramPaths.h"
#include "core/UserSettings.h"
#include "core/WindowRegistry.h"
#include "dataaccess/BoundStatement.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "forms/FormTools.h"
#include "reportengine/ReportViewer.h"
#include "reports/ReportAudit.h"
#include "reports/ReportLogon.h"
#include "reports/frmReportesVisibles.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTime>

namespace zat::reports {

namespace {

constexpr int kTickColumn = 2;

// The bare parameter name from the engine's "{?name}".
QString bareParameterName(const QString& fieldName)
{
    return fieldName.mid(2, fieldName.size() - 3);
}

QString normal(const QString& s)
{
    return s.trimmed().toUpper();
}

ui::Grid* makeGrid(QWidget* parent, const QString& name)
{
    auto* g = new ui::Grid(parent, ui::GridKind::HeaderRow);
    g->setObjectName(name);
    QFont f = g->font();
    f.setPointSize(10);
    g->setFont(f);
    return g;
}

// A relation type is chosen from the server's list, by name; the cell keeps the type's number,
// which is what the reports compare.
class RelacionDelegate : public QStyledItemDelegate {
public:
    RelacionDelegate(QList<std::pair<QString, QString>> tipos, QObject* parent)
        : QStyledItemDelegate(parent), m_tipos(std::move(tipos))
    { }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        for (const auto& [id, nombre] : m_tipos)
            combo->addItem(QStringLiteral("%1 - %2").arg(id, nombre), id);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toString().trimmed()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData().toString(), Qt::EditRole);
    }

private:
    QList<std::pair<QString, QString>> m_tipos;
};

// The relation types (number, name); empty when they cannot be read, the box then takes a number.
QList<std::pair<QString, QString>> tiposRelacion()
{
    QList<std::pair<QString, QString>> out;
    try {
        QSqlQuery q(SharedConnection().session());
        belvar::runBound(q, QStringLiteral("SELECT id_tipo_relacion, nombre FROM tipo_relacion ORDER BY 1"), {});
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString().trimmed()});
    } catch (const belvar::DbError&) {
        out.clear();
    }
    return out;
}

} // namespace

frmReportes::frmReportes(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Reporteador"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Restored from maximised it still shows both lists, the parameters and the buttons.
    setMinimumSize(760, 460);

    m_lista = makeGrid(this, QStringLiteral("grdLista"));
    m_lista->setColumns({ui::GridColumn{QStringLiteral("Lista"), QStringLiteral("Lista"), 250}});
    m_reportes = makeGrid(this, QStringLiteral("grdReportes"));
    ui::GridColumn tick{QString(), QString(), 24};
    tick.kind = ui::GridCellKind::CheckBox;
    tick.editable = true;
    ui::GridColumn internal{QStringLiteral("NombreInterno"), QStringLiteral("NombreInterno"), 0};
    internal.visible = false;
    m_reportes->setColumns(
        {ui::GridColumn{QStringLiteral("Reporte"), QStringLiteral("Reporte"), 5900 / 15}, internal, tick});
    m_parametros = makeGrid(this, QStringLiteral("grdParametros"));
    ui::GridColumn valor{QStringLiteral("Valor"), QStringLiteral("Valor"), 200};
    valor.editable = true;
    // The report's own prompt beside each value tells what to type.
    ui::GridColumn prompt{QStringLiteral("Descripcion"), QStringLiteral("Descripción"), 300};
    m_parametros->setColumns(
        {ui::GridColumn{QStringLiteral("Parametro"), QStringLiteral("Parametro"), 200}, valor, prompt});
    m_parametros->hide();

    m_espere = new QLabel(this);
    m_espere->setObjectName(QStringLiteral("lblEspere"));
    QFont big = m_espere->font();
    big.setPointSize(18);
    big.setBold(true);
    m_espere->setFont(big);
    m_espere->hide();
    m_rem = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    m_rem->setObjectName(QStringLiteral("cmdRem"));
    m_ejecutar = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QString(), this);
    m_ejecutar->setObjectName(QStringLiteral("cmdEjecutar"));
    m_rem->setToolTip(QStringLiteral("Cerrar"));
    m_ejecutar->setToolTip(QStringLiteral("Generar los reportes marcados"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lista"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Reportes de la lista"), this), 0, 1);
    layout->addWidget(m_lista, 1, 0, 3, 1);
    layout->addWidget(m_reportes, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Parametros"), this), 2, 1);
    layout->addWidget(m_parametros, 3, 1);
    layout->addWidget(m_espere, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ejecutar);
    buttons->addWidget(m_rem);
    layout->addLayout(buttons, 5, 0, 1, 2);
    layout->setColumnStretch(1, 2);

    // Closing unloads the window, with its frame when it sits in the main frame.
    connect(m_rem, &QPushButton::clicked, this, [this] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });
    connect(m_ejecutar, &QPushButton::clicked, this, &frmReportes::cmdEjecutar_Click);
    // A click picks a list (not a change of the current row, which focus alone can bring).
    connect(m_lista, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { grdLista_Click(m_lista->toGridRow(i.row())); });
    connect(m_reportes->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                if (from.column() <= kTickColumn && to.column() >= kTickColumn)
                    grdReportes_Click();
            });

    // Load: the folder, the viewer window (hidden, reused by every run) and the lists.
    m_folder = programRelativePath(LeerArchivoIni(QStringLiteral("Reports"), QStringLiteral("Path"), programIniFile()));
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    m_visibles = new frmReportesVisibles;
    m_visibles->applyViewerOptions(0);
    // In the program the viewer window is a child of the main frame too; closing it hides it
    // for the next run.
    if (QMdiArea* area = mdiArea()) {
        QMdiSubWindow* frame = area->addSubWindow(m_visibles);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->hide();
    }
    fillLists();
}

frmReportes::~frmReportes()
{
    // The frame may have gone first, when the main frame closes with both windows in it.
    if (m_visibles) {
        QWidget* frame = m_visibles->parentWidget();
        delete m_visibles.data();
        delete frame;
    }
}

frmReportesVisibles* frmReportes::visibles() const
{
    return m_visibles.data();
}

void frmReportes::fillLists()
{
    const QDir dir(m_folder);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        const QDir list(dir.filePath(entry));
        if (!list.entryList({QStringLiteral("*.rpt")}, QDir::Files).isEmpty())
            m_lista->addRow({entry});
    }
}

void frmReportes::grdLista_Click(int row)
{
    if (row < 1 || row >= m_lista->rows())
        return;
    m_list = m_lista->cellText(row, 0);
    m_rebuilding = true;
    m_reportes->clearRows();
    QStringList files = QDir(m_folder + m_list).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Unsorted);
    // An exchange sort on the upper-cased names.
    for (qsizetype i = 0; i < files.size(); ++i)
        for (qsizetype j = i + 1; j < files.size(); ++j)
            if (files[j].toUpper() < files[i].toUpper())
                files.swapItemsAt(i, j);
    for (const QString& f : files)
        m_reportes->addRow({f.left(f.size() - 4), f, QStringLiteral("0")});
    m_rebuilding = false;
    grdReportes_Click();
}

QString frmReportes::selectedList() const
{
    return m_list;
}

QStringList frmReportes::tickedFiles() const
{
    QStringList out;
    for (int r = 1; r < m_reportes->rows(); ++r)
        if (m_reportes->cellText(r, kTickColumn) == QLatin1String("1"))
            out << m_reportes->cellText(r, 1);
    return out;
}

void frmReportes::grdReportes_Click()
{
    if (m_rebuilding)
        return;
    // The rows are built again: a row's own list goes with it.
    for (int r = 0; r < m_parametros->model()->rowCount(); ++r)
        m_parametros->setItemDelegateForRow(r, nullptr);
    m_parametros->clearRows();
    for (const QString& file : tickedFiles()) {
        QString error;
        zat::report::Application app;
        auto report = app.openReport(m_folder + m_list + QLatin1Char('/') + file, &error);
        if (!report)
            continue; // an unreadable file adds no rows
        for (const zat::report::Parameter& p : report->parameters()) {
            const QString name = bareParameterName(p.fieldName());
            bool known = false;
            for (int r = 1; r < m_parametros->rows() && !known; ++r)
                known = normal(m_parametros->cellText(r, 0)) == normal(name);
            if (!known) {
                const int row = m_parametros->addRow({name, QString(), p.prompt()});
                // A relation type is offered as a list of the types rather than typed as a code.
                if (normal(name) == QLatin1String("RELACION")) {
                    if (!m_relacion)
                        if (auto tipos = tiposRelacion(); !tipos.isEmpty())
                            m_relacion = new RelacionDelegate(std::move(tipos), this);
                    if (m_relacion)
                        m_parametros->setItemDelegateForRow(m_parametros->toModelRow(row), m_relacion);
                }
            }
        }
    }
    m_parametros->setVisible(m_parametros->rows() > 1);
    fitColumns();
}

QSize frmReportes::sizeHint() const
{
    return {1000, 640};
}

void frmReportes::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void frmReportes::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitColumns();
}

void frmReportes::fitColumns()
{
    // Whole names: a column is as wide as its longest text, and the tick column stays in view.
    const auto widest = [](const ui::Grid& g, int col) {
        const QFontMetrics fm(g.font());
        int w = 0;
        for (int r = 0; r < g.rows(); ++r)
            w = std::max(w, fm.horizontalAdvance(g.cellText(r, col)));
        return w + 2 * fm.averageCharWidth() + 8;
    };
    const int tick = 24;
    const int reportes = m_reportes->viewport()->width();
    m_reportes->setColumnWidthPx(0, std::max({widest(*m_reportes, 0), reportes - tick - 8, 120}));
    m_reportes->setColumnWidthPx(kTickColumn, tick);

    const int available = m_parametros->viewport()->width();
    const int name = std::max(widest(*m_parametros, 0), available / 4);
    const int value = std::max(140, available / 4);
    m_parametros->setColumnWidthPx(0, name);
    m_parametros->setColumnWidthPx(1, value);
    m_parametros->setColumnWidthPx(2, std::max(widest(*m_parametros, 2), available - name - value));
}

void frmReportes::cmdEjecutar_Click()
{
    frmReportesVisibles& v = *m_visibles;
    // What is missing is told before the results window opens, so no empty window stays.
    for (int r = 1; r < m_parametros->rows(); ++r) {
        if (m_parametros->cellText(r, 1).trimmed().isEmpty()) {
            ui::showMessage(QStringLiteral("No ingreso el parametro ") + m_parametros->cellText(r, 0),
                            QStringLiteral("Error"), ui::PromptIcon::Warning);
            m_parametros->setFocus();
            m_parametros->setCurrentIndex(m_parametros->gridModel()->index(m_parametros->toModelRow(r), 1));
            return;
        }
    }
    const QStringList files = tickedFiles();
    if (files.isEmpty()) {
        ui::showMessage(QStringLiteral("No eligio ningun reporte"), QStringLiteral("Error"), ui::PromptIcon::Warning);
        return;
    }
    if (files.size() > kMaxReports) {
        ui::showMessage(QStringLiteral("No se pueden mostrar mas de 12 reportes."), QStringLiteral("Error"),
                        ui::PromptIcon::Warning);
        return;
    }
    v.TabCtrl()->show();
    m_espere->show();
    v.setWindowTitle(QStringLiteral("Reportes: ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    v.hideViewers();
    v.showWindow();
    v.removeAllTabs();
    for (int i = 0; i < files.size(); ++i)
        v.addTab(QStringLiteral("Generando..."));
    produce(files);
}

void frmReportes::produce(const QStringList& files)
{
    frmReportesVisibles& v = *m_visibles;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One slot a ticked report; a kept slot's objects stay until the slot is overwritten.
    m_slots.resize(size_t(files.size()));
    try {
        for (int n = 0; n < files.size(); ++n) {
            const QString& file = files[n];
            v.setTabCaption(n, QFileInfo(file).completeBaseName()); // the report's name, without ".rpt"
            QString base = programDir();
            if (!base.endsWith(QLatin1Char('/')))
                base += QLatin1Char('/');
            QString pathValue = LeerArchivoIni(QStringLiteral("Reports"), QStringLiteral("Path"), programIniFile());
            pathValue.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (!pathValue.endsWith(QLatin1Char('/')))
                pathValue += QLatin1Char('/');
            const QString path = resolvePath(base + pathValue + selectedList() + QLatin1Char('/') + file);
            m_espere->setText(QStringLiteral("Aguarde un momento por favor, generando reporte: ") + file);
            m_espere->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

            Slot& slot = m_slots[size_t(n)];
            slot.report.reset();
            slot.application = std::make_unique<zat::report::Application>();
            QString error;
            slot.report = slot.application->openReport(path, &error);
            if (!slot.report)
                throw std::runtime_error(error.toStdString());
            auditReportGenerated(path);
            if (!logOnReports(*slot.application, &error))
                throw std::runtime_error(error.toStdString());
            slot.report->setLogOnInfo(slot.application->logOnInfo());
            for (const zat::report::Parameter& p : std::vector<zat::report::Parameter>(slot.report->parameters())) {
                const QString name = bareParameterName(p.fieldName());
                for (int r = 1; r < m_parametros->rows(); ++r)
                    if (normal(m_parametros->cellText(r, 0)) == normal(name)) {
                        SetParameterValue(n, name, m_parametros->cellText(r, 1));
                        break;
                    }
            }
            slot.report->setEnableParameterPrompting(false);
            auto doc = slot.report->render(&error);
            if (!doc)
                throw std::runtime_error(error.toStdString());
            zat::report::ReportViewer* viewer = v.RepViewer(n);
            viewer->setPrinterName(slot.report->printerName());
            viewer->setDocument(doc);
            viewer->hide();
        }
        v.TabCtrl()->setCurrentIndex(0);
        v.TabCtrl_Click();
        v.TabCtrl()->show();
        v.showWindow();
        m_espere->hide();
        v.layoutViewers();
    } catch (const std::exception& e) {
        v.TabCtrl()->show();
        m_espere->hide();
        QApplication::restoreOverrideCursor();
        ui::showMessage(QStringLiteral("Errores (") + QString::fromStdString(e.what()).left(250)
                            + QStringLiteral(") mostrando reporte"),
                        QStringLiteral("Reportes"), ui::PromptIcon::Critical);
        return;
    }
    QApplication::restoreOverrideCursor();
}

bool frmReportes::SetParameterValue(int slot, const QString& name, const QString& value)
{
    zat::report::Report* report = reportInSlot(slot);
    zat::report::Parameter* p = report ? report->findParameter(name) : nullptr;
    if (!p) {
        ui::showMessage(QStringLiteral("SetParameterValue.") + name + QStringLiteral(" no econtrado"),
                        QStringLiteral("Reportes SetParameterValue"), ui::PromptIcon::Critical);
        return false;
    }
    if (!p->needsCurrentValue()) {
        p->clearCurrentValueAndRange();
        return true;
    }
    // Numbers stay exact decimals rather than binary doubles.
    QString error;
    if (!p->setHostValue(value, &error)) {
        ui::showMessage(QStringLiteral("SetParameterValue: ") + error,
                        QStringLiteral("Reportes SetParameterValue ") + name + QLatin1Char('=') + value,
                        ui::PromptIcon::Critical);
        return false;
    }
    return true;
}

zat::report::Report* frmReportes::reportInSlot(int slot) const
{
    return slot >= 0 && size_t(slot) < m_slots.size() ? m_slots[size_t(slot)].report.get() : nullptr;
}

} // namespace zat::reports
