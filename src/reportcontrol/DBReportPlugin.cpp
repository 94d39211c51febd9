#include "reportcontrol/ControlPlugin.h"
#include "reportcontrol/DBReport.h"

#include <QObject>

namespace zat::tarvo {

class DBReportsPlugin : public QObject, public controls::ControlFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZatControlFactory_iid FILE "DBReports.json")
    Q_INTERFACES(zat::controls::ControlFactory)
public:
    QStringList progIds() const override { return {QStringLiteral("DBReports.DBReport")}; }
    QWidget* create(const QString& progId, QWidget* parent, controls::ControlHost* host) override
    {
        if (progId.trimmed().compare(QLatin1String("DBReports.DBReport"), Qt::CaseInsensitive) != 0)
            return nullptr;
        auto* w = new DBReport(parent, host);
        w->setObjectName(QStringLiteral("DBReport"));
        return w;
    }
};

} // namespace zat::tarvo

#include "DBReportPlugin.moc"
