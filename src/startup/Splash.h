#pragma once

#include <QWidget>

namespace zat {

// The window shown while the program connects.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(const QString& version, QWidget* parent = nullptr);
};

} // namespace zat
