#include "reports/frmReport.h"

#include "core/BasTools.h"
#include "forms/FormTools.h"
#include "reportcontrol/ControlRegistry.h"

namespace zat::reports {

frmReport::frmReport(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Reportes"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 600);
    m_control = controls::createControl(QStringLiteral("DBReports.DBReport"), this, &m_error);
    if (m_control)
        m_control->setObjectName(QStringLiteral("DBReport"));
    AplicarFormatoForm(this);
    placeControl();
}

void frmReport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControl();
}

void frmReport::placeControl()
{
    // 100 twips narrower than the window (15 twips a pixel).
    if (m_control)
        m_control->setGeometry(0, 0, std::max(0, width() - 100 / 15), height());
}

} // namespace zat::reports
