#include "reports/frmReportesVisibles.h"

#include "reportengine/ReportViewer.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>

namespace zat::reports {

namespace {
// 15 twips are one pixel.
constexpr int twips(int t)
{
    return t / 15;
}
} // namespace

frmReportesVisibles::frmReportesVisibles(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Reportes"));
    resize(900, 650);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabCtrl"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) { TabCtrl_Click(); });
    for (int i = 0; i < kViewers; ++i) {
        m_viewers[size_t(i)] = new zat::report::ReportViewer(this);
        m_viewers[size_t(i)]->setObjectName(QStringLiteral("RepViewer_%1").arg(i));
        m_viewers[size_t(i)]->hide();
    }
    layoutViewers();
}

void frmReportesVisibles::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViewers();
}

void frmReportesVisibles::layoutViewers()
{
    m_tabs->setGeometry(0, 0, width(), height());
    const int w = std::max(0, m_tabs->width() - twips(200));
    const int h = std::max(0, m_tabs->height() - twips(1000));
    for (auto* v : m_viewers)
        if (v->isVisible())
            v->setGeometry(0, twips(500), w, h);
}

void frmReportesVisibles::removeAllTabs()
{
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete page;
    }
}

int frmReportesVisibles::addTab(const QString& caption)
{
    const QSignalBlocker block(m_tabs);
    return m_tabs->addTab(new QWidget(m_tabs), caption);
}

void frmReportesVisibles::setTabCaption(int i, const QString& caption)
{
    m_tabs->setTabText(i, caption);
}

int frmReportesVisibles::tabCount() const
{
    return m_tabs->count();
}

void frmReportesVisibles::hideViewers()
{
    for (auto* v : m_viewers) {
        v->hide();
        v->setGeometry(0, 0, 0, 0);
    }
}

void frmReportesVisibles::showWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The window has no layout to size it by: a report page needs the frame's whole room.
        if (!sub->isVisible() && sub->mdiArea())
            sub->setGeometry(QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size()));
        sub->show();
        sub->raise();
    }
    show();
    layoutViewers();
}

void frmReportesVisibles::applyViewerOptions(int viewer)
{
    if (viewer < 0 || viewer >= kViewers)
        return;
    auto* v = m_viewers[size_t(viewer)];
    v->setToolbarVisible(true);
    v->setPrintButtonVisible(true);
    v->setExportButtonVisible(true);
}

void frmReportesVisibles::TabCtrl_Click()
{
    const int index = std::max(0, m_tabs->currentIndex());
    applyViewerOptions(index);
    for (int i = 0; i < std::min(m_tabs->count(), int(kViewers)); ++i)
        m_viewers[size_t(i)]->hide();
    if (index < kViewers) {
        m_tabs->lower();
        m_viewers[size_t(index)]->show();
        m_viewers[size_t(index)]->raise();
    }
    layoutViewers();
}

} // namespace zat::reports
