#pragma once

#include <QString>
#include <QStringList>
#include <QtPlugin>

class QDialog;
class QWidget;

// The contract between control plugins and the programs that host them. A host creates a
// control by its programmatic identifier through the registry (ControlRegistry.h); the
// control shows its messages and modal dialogs through the host, so they reach the host's
// prompt service rather than a copy of its own.
namespace zat::controls {

class ControlHost {
public:
    virtual ~ControlHost() = default;
    // A message with the critical icon and an OK button.
    virtual void showError(const QString& text, const QString& title) = 0;
    virtual int execModal(QDialog* dialog) = 0;
    // A message with the information icon and an OK button.
    virtual void showNotice(const QString& text, const QString& title) = 0;
};

class ControlFactory {
public:
    virtual ~ControlFactory() = default;
    virtual QStringList progIds() const = 0;
    // A new control for one of progIds(), or nullptr.
    virtual QWidget* create(const QString& progId, QWidget* parent, ControlHost* host) = 0;
};

} // namespace zat::controls

#define ZatControlFactory_iid "org.zat.ControlFactory/1.0"
Q_DECLARE_INTERFACE(zat::controls::ControlFactory, ZatControlFactory_iid)
