#include "security/frmConfirmPass.h"

#include "core/BasTools.h"
#include "core/Globals.h"
#include "forms/FormTools.h"
#include "security/PasswordBox.h"
#include "security/basSecurity.h"
#include "ui/Prompt.h"
#include "ui/SlotGuard.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace zat::security {
namespace {

// The window's own texts; changing a password needs no language file.
const QString kTitle = QStringLiteral("Ingreso de Nueva Contraseña");

constexpr int kMinLength = 6;
constexpr int kMaxLength = 20;

} // namespace

frmConfirmPass::frmConfirmPass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfirmPass"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(kTitle);
    m_lblName = new QLabel(QStringLiteral("Usuario"), this);
    m_lblPass = new QLabel(QStringLiteral("Password Anterior"), this);
    m_lblPassNew = new QLabel(QStringLiteral("Password Nueva"), this);
    m_lblConf = new QLabel(QStringLiteral("Confirmación"), this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setReadOnly(true);
    txtName->setFocusPolicy(Qt::NoFocus);
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPassNew = new QLineEdit(this);
    txtPassNew->setObjectName(QStringLiteral("txtPassNew"));
    txtConf = new QLineEdit(this);
    txtConf->setObjectName(QStringLiteral("txtConf"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(12);
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {m_lblName, txtName}, {m_lblPass, txtPass}, {m_lblPassNew, txtPassNew}, {m_lblConf, txtConf}};
    int r = 0;
    for (const auto& [label, box] : rows) {
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r++, 1);
        if (box != txtName) {
            makePasswordBox(box, kMaxLength);
            box->installEventFilter(this);
        }
    }
    grid->setColumnMinimumWidth(1, 190);

    setFixedSize(sizeHint());
    CentrarForm(this);
}

void frmConfirmPass::SetParamData(qint32 idPjf, const QString& userName, const QString& currentPassword)
{
    m_idPjf = idPjf;
    m_currentPassword = currentPassword;
    txtName->setText(userName);
    txtPass->clear();
    txtPass->setEnabled(!currentPassword.trimmed().isEmpty());
}

void frmConfirmPass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (txtPass->isEnabled())
        txtPass->setFocus();
    else
        txtPassNew->setFocus();
}

void frmConfirmPass::keyPressEvent(QKeyEvent* event)
{
    // Esc does not leave the window: a new password is chosen or the window is closed.
    if (isEsc(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmConfirmPass::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() == QLatin1String("'") || key->text() == QLatin1String("\""))
        return true;
    if (isEsc(key))
        return true;
    if (!isEnter(key))
        return false;
    if (watched == txtPass)
        txtPassNew->setFocus();
    else if (watched == txtPassNew)
        txtConf->setFocus();
    else if (watched == txtConf)
        txtConf_Enter();
    return true;
}

void frmConfirmPass::warn(const QString& text, QLineEdit* focus)
{
    ui::showMessage(text, windowTitle(), ui::PromptIcon::Warning);
    focus->setFocus();
}

void frmConfirmPass::txtConf_Enter()
{
    if (!m_currentPassword.trimmed().isEmpty()
        && !SecureEquals(m_currentPassword.trimmed(), txtPass->text().trimmed())) {
        warn(QStringLiteral("Ingreso de Clave Errónea"), txtPass);
        return;
    }
    if (txtConf->text() != txtPassNew->text()) {
        warn(QStringLiteral("La clave ingresada no concuerda con la confirmación"), txtConf);
        return;
    }
    if (txtPass->text().trimmed() == txtPassNew->text().trimmed()) {
        warn(QStringLiteral("La nueva clave no puede ser igual a la anterior"), txtPassNew);
        return;
    }
    if (txtPassNew->text().size() < kMinLength) {
        warn(QStringLiteral("La clave debe tener como mínimo ") + QString::number(kMinLength)
                 + QStringLiteral(" caracteres\n\nY un máximo de ") + QString::number(kMaxLength),
             txtPassNew);
        return;
    }
    if (ui::showMessage(QStringLiteral("Confirma el ingreso de nueva password ?"), windowTitle(),
                        ui::PromptIcon::Warning, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
        != ui::PromptAnswer::Yes) {
        txtPassNew->setFocus();
        return;
    }
    savePassword();
}

void frmConfirmPass::savePassword()
{
    bool saved = false;
    ui::guardSlot(QStringLiteral("DB_UpdatePass"), [&] {
        const belvar::Status stored = GrabarPassword(m_idPjf, txtPassNew->text());
        if (!stored)
            ui::showMessage(stored.text(), windowTitle(), ui::PromptIcon::Critical);
        saved = stored.ok();
    });
    if (saved) {
        accept();
    } else {
        reject();
    }
}

} // namespace zat::security
