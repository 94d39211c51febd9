#include "admin/frmAuditoria.h"

#include "messages/basMensajeria.h"
#include "ui/GroupedGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>

namespace zat::admin {
namespace {

QString shownDate(const QDateTime& d)
{
    return d == fechaNula() ? QString() : d.toString(QStringLiteral("dd/MM/yy HH:mm"));
}

template <typename T>
QString shownNumber(const std::optional<T>& v)
{
    return v ? QString::number(*v) : QString();
}

// VB's Trim: blanks only, so a closing line feed still counts.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

} // namespace

frmAuditoria::frmAuditoria(QWidget* parent)
    : MailGridWindow(QStringLiteral("frmAuditoria"), parent), m_lblCargados(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Eventos de Auditoría"));
    m_lblCargados->setObjectName(QStringLiteral("lblCargados"));
    static_cast<QVBoxLayout*>(layout())->addWidget(m_lblCargados);
    QTreeView* v = grdOutlook()->view();
    connect(v, &QTreeView::doubleClicked, this, [this] { AlternarExpansion(); });
    // The grid's other activation: Enter on the current row.
    v->installEventFilter(this);
    connect(v->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmAuditoria::scrolled);
    // A dragged scroll bar reads where it is let go: at the end, the oldest rows themselves.
    connect(v->verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        QScrollBar* bar = grdOutlook()->view()->verticalScrollBar();
        if (m_fetching || loading())
            return;
        if (bar->value() >= bar->maximum() - 2)
            IrAlMasAntiguo();
        else if (bar->value() == 0)
            CargarMasNuevos();
    });
}

bool frmAuditoria::Load()
{
    setLoading(true);
    loadCaptions();
    for (int i = 0; i < 3; ++i)
        mnuMailContextItem(i)->setEnabled(false);
    ui::GroupedGrid* g = grdOutlook();
    g->setDefaultRowHeight(18);
    g->setRowTextColor(QColor(0, 0, 191));
    g->setColumns({
        mailColumn("urgency", QString(), 28, true, ui::GridSortType::Numeric),
        mailColumn("type", QString(), 28, true, ui::GridSortType::Numeric),
        mailColumn("received", GetCaption(3), dateColumnWidth(), true, ui::GridSortType::DateTime),
        mailColumn("Read", GetCaption(17), dateColumnWidth(), true, ui::GridSortType::DateTime),
        mailColumn("Deleted", GetCaption(18), dateColumnWidth(), true, ui::GridSortType::DateTime),
        mailColumn("A_nombre", GetCaption(19), 96, true),
        mailColumn("subject", GetCaption(2), 256, true),
        mailColumn("body", QString(), 544, false),
        mailColumn("de_pjf", QString(), 28, false, ui::GridSortType::Numeric),
        mailColumn("A_pjf", QString(), 28, false, ui::GridSortType::Numeric),
        mailColumn("read", QString(), 0, false),
        mailColumn("ID", QString(), 0, false, ui::GridSortType::Numeric),
    });
    setIconColumn(colUrgency, QStringLiteral("Importancia"));
    setIconColumn(colType, QStringLiteral("Tipo"));
    const bool read = CargarMasAntiguos();
    setLoading(false);
    return read;
}

QStringList frmAuditoria::cells(const EventoAuditoria& e) const
{
    QString urgency;
    if (e.importance && *e.importance >= 1 && *e.importance <= 3)
        urgency = QString::number(6 + *e.importance);
    QString type;
    if (e.type) {
        switch (*e.type) {
        case 1: type = e.read != fechaNula() ? QStringLiteral("4") : QStringLiteral("2"); break;
        case 2: type = QStringLiteral("19"); break;
        case 3: type = QStringLiteral("21"); break;
        case 4: type = QStringLiteral("20"); break;
        default: break;
        }
    }
    return {urgency,
            type,
            shownDate(e.sent),
            shownDate(e.read),
            shownDate(e.deleted),
            e.toName,
            e.subject,
            e.body,
            shownNumber(e.from),
            shownNumber(e.to),
            e.read != fechaNula() ? QStringLiteral("READ") : QStringLiteral("NOTREAD"),
            QString::number(e.id)};
}

void frmAuditoria::addEvents(const QList<EventoAuditoria>& events, bool atTop)
{
    m_rowsRead += events.size();
    ui::GridModel* m = grdOutlook()->gridModel();
    QTreeView* v = grdOutlook()->view();
    const int before = v->verticalScrollBar()->value();
    m->setRedraw(false);
    int at = 0;
    bool red = v->property("zatRed").toBool();
    for (const EventoAuditoria& e : events) {
        const int row = atTop ? at++ : m->rows();
        m->insertRowAt(row, cells(e));
        m->setRowText(row, e.body);
        m->setRowBold(row, e.read == fechaNula());
        if (e.type && *e.type >= 2 && *e.type <= 4)
            red = true;
    }
    Page page{{events.first().orderKey, events.first().id}, {events.last().orderKey, events.last().id}, {}};
    for (const EventoAuditoria& e : events)
        page.ids.insert(e.id);
    if (atTop)
        m_pages.push_front(page);
    else
        m_pages.push_back(page);
    int removedAbove = 0;
    if (int(m_pages.size()) > kMaxPages) {
        // Let go of the page at the far end from where the reading goes.
        removedAbove = atTop ? 0 : int(m_pages.front().ids.size());
        dropPage(!atTop);
    }
    m->setRedraw(true);
    reapplySort();
    if (red) {
        // An audit or configuration row turns the grid's text red.
        v->setProperty("zatRed", true);
        QPalette p = v->palette();
        p.setColor(QPalette::Text, Qt::red);
        v->setPalette(p);
    }
    v->doItemsLayout();
    if (grdOutlook()->groupColumn() < 0 && !reordered())
        v->verticalScrollBar()->setValue(atTop ? before + int(events.size()) : std::max(0, before - removedAbove));
    refreshCount();
}

bool frmAuditoria::reordered() const
{
    return sortedOnce() || grdOutlook()->groupColumn() >= 0;
}

void frmAuditoria::dropPage(bool first)
{
    const Page page = first ? m_pages.front() : m_pages.back();
    if (first) {
        m_pages.pop_front();
        m_atStart = false;
    } else {
        m_pages.pop_back();
        m_atEnd = false;
    }
    // The page's rows by id, wherever sorting or grouping put them.
    ui::GridModel* m = grdOutlook()->gridModel();
    for (int r = m->rows() - 1; r >= 0; --r)
        if (page.ids.contains(m->text(r, colId).toInt()))
            m->removeRowAt(r);
}

void frmAuditoria::refreshCount()
{
    m_lblCargados->setText(QString::number(loadedRows()) + QStringLiteral(" cargados"));
}

int frmAuditoria::loadedRows() const
{
    return grdOutlook()->gridModel()->rows();
}

bool frmAuditoria::CargarMasAntiguos()
{
    if (m_atEnd || m_fetching)
        return false;
    m_fetching = true;
    const std::optional<PosicionAuditoria> after =
        m_pages.empty() ? std::nullopt : std::optional<PosicionAuditoria>(m_pages.back().last);
    const auto page = LeerPaginaAuditoria(after, kPageRows);
    m_fetching = false;
    if (!page) {
        m_atEnd = true;
        showError(page.text());
        return false;
    }
    if (page->size() < kPageRows)
        m_atEnd = true;
    if (page->isEmpty())
        return false;
    m_fetching = true;
    addEvents(page.value(), false);
    m_fetching = false;
    return true;
}

bool frmAuditoria::CargarMasNuevos()
{
    if (m_atStart || m_pages.empty() || m_fetching)
        return false;
    m_fetching = true;
    const auto page = LeerPaginaAuditoria(m_pages.front().first, kPageRows, true);
    m_fetching = false;
    if (!page) {
        showError(page.text());
        return false;
    }
    if (page->size() < kPageRows)
        m_atStart = true;
    if (page->isEmpty())
        return false;
    m_fetching = true;
    addEvents(page.value(), true);
    m_fetching = false;
    return true;
}

bool frmAuditoria::IrAlMasAntiguo()
{
    if (m_fetching)
        return false;
    QTreeView* v = grdOutlook()->view();
    if (!m_atEnd) {
        m_fetching = true;
        const auto page = LeerPaginaAuditoria(std::nullopt, kPageRows, true);
        m_fetching = false;
        if (!page) {
            showError(page.text());
            return false;
        }
        if (page->isEmpty())
            return false;
        // Rows between what was held and the oldest page are read as the person scrolls up.
        m_fetching = true;
        ui::GridModel* m = grdOutlook()->gridModel();
        m->setRedraw(false);
        m->clearRows();
        m->setRedraw(true);
        m_pages.clear();
        m_atStart = page->size() < kPageRows;
        m_atEnd = true;
        addEvents(page.value(), false);
        m_fetching = false;
    }
    const QModelIndex last = v->model()->index(v->model()->rowCount() - 1, 0);
    if (last.isValid()) {
        v->setCurrentIndex(last);
        v->scrollTo(last, QAbstractItemView::PositionAtBottom);
    }
    return true;
}

void frmAuditoria::scrolled(int value)
{
    if (m_fetching || loading())
        return;
    QScrollBar* bar = grdOutlook()->view()->verticalScrollBar();
    if (bar->isSliderDown())
        return;
    if (value >= bar->maximum() - 2)
        CargarMasAntiguos();
    else if (value == 0)
        CargarMasNuevos();
}

int frmAuditoria::expandedHeight(int row) const
{
    ui::GridModel* m = grdOutlook()->gridModel();
    const QFontMetrics fm(grdOutlook()->view()->font());
    const int lineFeeds = int(trimBlanks(m->rowText(row)).count(QLatin1Char('\n')));
    const int d = grdOutlook()->defaultRowHeight();
    return fm.boundingRect(m->text(row, colSubject)).height() + d * lineFeeds + d + 4;
}

bool frmAuditoria::expanded(int row) const
{
    const int h = grdOutlook()->gridModel()->rowHeight(row);
    return h > grdOutlook()->defaultRowHeight();
}

void frmAuditoria::AlternarExpansion()
{
    ui::GridModel* m = grdOutlook()->gridModel();
    for (int row : grdOutlook()->selectedRows())
        m->setRowHeight(row, expanded(row) ? 0 : expandedHeight(row));
    grdOutlook()->view()->doItemsLayout();
}

bool frmAuditoria::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdOutlook()->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AlternarExpansion();
            return true;
        }
        if (key == Qt::Key_End && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)) {
            IrAlMasAntiguo();
            return true;
        }
    }
    return MailGridWindow::eventFilter(watched, event);
}

void frmAuditoria::rowMenuRequested(int, const QPoint& globalPos)
{
    // Read-only: the menu opens with its items disabled.
    mnuMailContext()->popup(globalPos);
}

} // namespace zat::admin
