#include "security/frmValidacionPermiso.h"

#include "security/PasswordBox.h"
#include "security/basSecurity.h"
#include "ui/Prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zat::security {
namespace {

const QString kTitle = QStringLiteral("Validación de permisos");
const QString kNoPermission = QStringLiteral("No posee permisos para realizar esa operación");
// The profile that may confirm operations.
constexpr qint32 kAuthorisingProfile = 1;

} // namespace

FrmValidacionPermiso::FrmValidacionPermiso(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      txtName(new QLineEdit(this)), txtPass(new QLineEdit(this)),
      m_lblName(new QLabel(QStringLiteral("Usuario"), this)), m_lblPass(new QLabel(QStringLiteral("Contraseña"), this))
{
    setObjectName(QStringLiteral("FrmValidacionPermiso"));
    setWindowTitle(QStringLiteral("Validacion de permisos"));
    txtName->setObjectName(QStringLiteral("txtName"));
    txtPass->setObjectName(QStringLiteral("txtPass"));
    makePasswordBox(txtPass);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_lblName, 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(m_lblPass, 1, 0);
    grid->addWidget(txtPass, 1, 1);
    txtName->setMinimumWidth(180);
    for (QLineEdit* box : {txtName, txtPass}) {
        selectAllOnFocus(box);
        box->installEventFilter(this);
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void FrmValidacionPermiso::showEvent(QShowEvent* event)
{
    // Each showing asks anew.
    m_puedo = false;
    QDialog::showEvent(event);
}

bool FrmValidacionPermiso::eventFilter(QObject* watched, QEvent* event)
{
    if (const auto used = routeSignInKeys(this, txtName, txtPass, watched, event,
                                          [this](PassKey key) { return txtPass_KeyPress(key); }))
        return *used;
    return QDialog::eventFilter(watched, event);
}

bool FrmValidacionPermiso::txtPass_KeyPress(PassKey key)
{
    try {
        if (const auto used = passKeyBeforeLookUp(
                this, txtName, txtPass, key,
                QStringLiteral("Por Favor Ingrese Nombre de Usuario Autorizado para Confirmar el ingreso ")))
            return *used;
        const QString name = txtName->text().trimmed();

        SignInAnswer answer;
        QString error;
        // A server failure reads as an unknown user, but for a lost connection; the password is
        // checked by the server.
        if (!DB_CheckPassword(name, txtPass->text(), answer, error) || answer.result == SignInResult::UnknownUser) {
            warnUser(name, signInFailureText(error), kTitle);
            txtName->setFocus();
            return true;
        }
        // An attempt the server did not check (a wait after failures, a busy server).
        if (const auto reason = NotCheckedReason(answer)) {
            warnUser(name, *reason, kTitle);
            txtPass->setFocus();
            return true;
        }
        if (answer.result != SignInResult::SignedIn) {
            warnUser(name, kWrongPassText, kTitle);
            txtPass->setFocus();
            return true;
        }
        const qint32 profile = answer.profileId;
        if (profile != kAuthorisingProfile) {
            warnUser(name, kNoPermission, kTitle);
            reject();
            return true;
        }
        m_puedo = true;
        accept();
        return true;
    } catch (const std::exception& e) {
        showKeyHandlerError(e, QStringLiteral("txtPass_KeyPress"));
    }
    return true;
}

} // namespace zat::security
