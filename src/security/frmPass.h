#pragma once

#include "security/PasswordBox.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace zat::ui {
class DataCombo;
}

namespace zat::security {

// The sign-in window. It fills LoginInfo and closes on success; Esc closes it with the
// sign-in not done. Loading it reads the application parameters again, which may end the
// program (ProgramEnd).
class frmPass : public QDialog {
    Q_OBJECT
public:
    explicit frmPass(QWidget* parent = nullptr);

    // The PJF id the server answered for the last user typed.
    qint32 idPjf() const { return m_idPjf; }

    QLineEdit* txtName;
    QLineEdit* txtPass;
    QCheckBox* chkChangePass;
    ui::DataCombo* cmbEmpresas;
    QLabel* lblTitempresa;
    QComboBox* cmbPerfil;
    QLabel* lblPerfil;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    // Answers true when the key is used up.
    bool txtPass_KeyPress(PassKey key);
    void chkChangePass_Click();
    void openChangePassword(qint32 idPjf, const QString& userName, const QString& currentPassword);
    void signedIn(const QString& storedPassword, qint32 idPjf, const QString& sessionToken);

    QLabel* m_lblName;
    QLabel* m_lblPass;
    qint32 m_idPjf = 0;
};

} // namespace zat::security
