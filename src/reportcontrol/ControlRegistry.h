#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Creates controls by programmatic identifier ("DBReports.DBReport") from the plugins found in
// the plugin folders: ZAT_PLUGIN_PATH (folders separated by ':'), then "plugins" beside the
// program and "../lib" from it. Only a plugin whose metadata names the identifier is loaded.
namespace zat::controls {

QStringList pluginFolders();

// The control, parented to `parent`; nullptr with the reason when no plugin offers it.
QWidget* createControl(const QString& progId, QWidget* parent, QString* error = nullptr);

} // namespace zat::controls
