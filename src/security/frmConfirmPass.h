#pragma once

#include "core/Language.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zat::security {

// The change of a user's password. SetParamData before it is shown; a blank current
// password (a user who has none yet) leaves the old-password box disabled.
class frmConfirmPass : public QDialog {
    Q_OBJECT
public:
    explicit frmConfirmPass(QWidget* parent = nullptr);

    void SetParamData(qint32 idPjf, const QString& userName, const QString& currentPassword);

    QLineEdit* txtName;
    QLineEdit* txtPass;
    QLineEdit* txtPassNew;
    QLineEdit* txtConf;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void txtConf_Enter();
    void warn(const QString& text, QLineEdit* focus);
    void savePassword();

    QLabel* m_lblName;
    QLabel* m_lblPass;
    QLabel* m_lblPassNew;
    QLabel* m_lblConf;
    qint32 m_idPjf = 0;
    QString m_currentPassword;
};

} // namespace zat::security
