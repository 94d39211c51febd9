#pragma once

#include "security/PasswordBox.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zat::security {

// Lets a second person confirm an operation with their own user name and password. The caller
// shows it modally and, once it has hidden, reads PuedoHacerEsto().
class FrmValidacionPermiso : public QDialog {
    Q_OBJECT
public:
    explicit FrmValidacionPermiso(QWidget* parent = nullptr);

    // True when the last confirmation succeeded: a known user, the right password, profile 1.
    bool PuedoHacerEsto() const { return m_puedo; }

    QLineEdit* txtName;
    QLineEdit* txtPass;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Answers true when the key is used up.
    bool txtPass_KeyPress(PassKey key);

    QLabel* m_lblName;
    QLabel* m_lblPass;
    bool m_puedo = false;
};

} // namespace zat::security
