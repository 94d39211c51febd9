#pragma once

#include <QWidget>
#include <functional>

namespace zat {

// The window shown while the program connects. It stays on top, so it hides itself before
// any message of the program appears: a message under it would look like a hung program.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(const QString& version, QWidget* parent = nullptr);
    ~frmSplash() override;

private:
    std::function<void()> m_previousHook;
};

} // namespace zat
