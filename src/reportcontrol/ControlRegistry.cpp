#include "reportcontrol/ControlRegistry.h"

#include "reportcontrol/ControlPlugin.h"
#include "ui/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

namespace zat::controls {

namespace {

class PromptHost : public ControlHost {
public:
    void showError(const QString& text, const QString& title) override
    {
        ui::showMessage(text, title, ui::PromptIcon::Critical);
    }
    int execModal(QDialog* dialog) override { return ui::execModal(dialog); }
    void showNotice(const QString& text, const QString& title) override
    {
        ui::showMessage(text, title, ui::PromptIcon::Information);
    }
};

QStringList& extraFolders()
{
    static QStringList folders;
    return folders;
}

// Loaded factories by identifier (upper-cased); plugins stay loaded for the program's life.
QHash<QString, ControlFactory*>& factories()
{
    static QHash<QString, ControlFactory*> f;
    return f;
}

ControlFactory* findFactory(const QString& progId, QString* error)
{
    const QString key = progId.trimmed().toUpper();
    if (ControlFactory* f = factories().value(key))
        return f;
    for (const QString& folder : pluginFolders()) {
        const QDir dir(folder);
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files)) {
            if (!QLibrary::isLibrary(fi.fileName()))
                continue;
            QPluginLoader loader(fi.absoluteFilePath());
            const QJsonObject meta = loader.metaData();
            if (meta.value(QLatin1String("IID")).toString() != QLatin1String(ZatControlFactory_iid))
                continue;
            const QJsonArray ids =
                meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("progIds")).toArray();
            bool offers = false;
            for (const auto& id : ids)
                offers = offers || id.toString().toUpper() == key;
            if (!offers)
                continue;
            auto* factory = qobject_cast<ControlFactory*>(loader.instance());
            if (!factory) {
                if (error)
                    *error = QStringLiteral("%1: %2").arg(fi.absoluteFilePath(), loader.errorString());
                return nullptr;
            }
            for (const QString& id : factory->progIds())
                factories().insert(id.toUpper(), factory);
            return factory;
        }
    }
    if (error)
        *error = QStringLiteral("No control is registered as %1").arg(progId);
    return nullptr;
}

} // namespace

QStringList pluginFolders()
{
    QStringList out = extraFolders();
    for (const QString& f : qEnvironmentVariable("ZAT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts))
        out << f;
    const QString app = QCoreApplication::applicationDirPath();
    out << QDir(app).filePath(QStringLiteral("plugins")) << QDir(app).filePath(QStringLiteral("../lib"));
    return out;
}

QWidget* createControl(const QString& progId, QWidget* parent, QString* error)
{
    static PromptHost host;
    ControlFactory* f = findFactory(progId, error);
    if (!f)
        return nullptr;
    QWidget* w = f->create(progId, parent, &host);
    if (!w && error)
        *error = QStringLiteral("The plugin did not create %1").arg(progId);
    return w;
}

} // namespace zat::controls
