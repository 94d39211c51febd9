#include "security/frmPass.h"

#include "core/BasTools.h"
#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/ProgramPaths.h"
#include "core/UserSettings.h"
#include "forms/FormTools.h"
#include "security/PasswordBox.h"
#include "security/basSecurity.h"
#include "security/frmConfirmPass.h"
#include "ui/DataCombo.h"
#include "ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zat::security {
namespace {

// The window's own texts; the sign-in needs no language file.
const QString kTitle = QStringLiteral("Ingreso de Usuario al Sistema");
const QString kUser = QStringLiteral("Usuario");
const QString kPassword = QStringLiteral("Password");
const QString kProfile = QStringLiteral("Perfil");
const QString kChangePass = QStringLiteral("&Cambio de contraseña...");

const char* const kCompanies =
    "select nombre,pjf.id_pjf from pjf, relacion where relacion.ID_PJF=pjf.id_pjf and id_tipo_relacion=10";

// The picture on the left: the product's teal with a padlock and the product word.
QPixmap signInPicture()
{
    QPixmap pm(120, 170);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0, 128, 128));
    g.setColorAt(1, QColor(0, 64, 80));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(38, 22, 44, 48), 0, 180 * 16);
    p.drawLine(38, 46, 38, 58);
    p.drawLine(82, 46, 82, 58);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(28, 56, 64, 50), 6, 6);
    p.setBrush(QColor(0, 96, 104));
    p.drawEllipse(QPoint(60, 76), 7, 7);
    p.drawRect(57, 78, 6, 16);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"), 20, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, 116, pm.width(), 40), Qt::AlignCenter, QStringLiteral("ZAT"));
    return pm;
}

QString dbUserName()
{
    return ConectionValue(QStringLiteral("UserName"));
}

} // namespace

frmPass::frmPass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPass"));
    setWindowTitle(QStringLiteral("Ingrese Usuario y Password"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* picture = new QLabel(this);
    picture->setPixmap(signInPicture());
    m_lblName = new QLabel(QStringLiteral("Usuario"), this);
    m_lblPass = new QLabel(QStringLiteral("Password"), this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(20);
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    makePasswordBox(txtPass);
    chkChangePass = new QCheckBox(this);
    chkChangePass->setObjectName(QStringLiteral("chkChangePass"));
    lblTitempresa = new QLabel(QStringLiteral("Empresa"), this);
    cmbEmpresas = new ui::DataCombo(this);
    cmbEmpresas->setObjectName(QStringLiteral("cmbEmpresas"));
    lblPerfil = new QLabel(this);
    cmbPerfil = new QComboBox(this);
    cmbPerfil->setObjectName(QStringLiteral("cmbPerfil"));
    for (QWidget* hidden : std::initializer_list<QWidget*>{lblTitempresa, cmbEmpresas, lblPerfil, cmbPerfil})
        hidden->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(m_lblName, 0, 0);
    fields->addWidget(txtName, 0, 1);
    fields->addWidget(m_lblPass, 1, 0);
    fields->addWidget(txtPass, 1, 1);
    fields->addWidget(chkChangePass, 2, 1);
    fields->addWidget(lblTitempresa, 3, 0);
    fields->addWidget(cmbEmpresas, 3, 1);
    fields->addWidget(lblPerfil, 4, 0);
    fields->addWidget(cmbPerfil, 4, 1);
    fields->setRowStretch(5, 1);
    fields->setColumnMinimumWidth(1, 190);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 16, 0);
    layout->setSpacing(16);
    layout->addWidget(picture);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 24, 0, 12);
    right->addLayout(fields);
    layout->addLayout(right);
    setFixedSize(sizeHint());

    selectAllOnFocus(txtName);
    selectAllOnFocus(txtPass);
    txtName->installEventFilter(this);
    txtPass->installEventFilter(this);
    connect(chkChangePass, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkChangePass_Click();
    });

    Form_Load();
}

void frmPass::Form_Load()
{
    CentrarForm(this);
    LoadAplicationParameters();

    m_lblName->setText(kUser);
    m_lblPass->setText(kPassword);
    lblPerfil->setText(kProfile);
    chkChangePass->setText(kChangePass);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    for (QLabel* l : {m_lblName, m_lblPass, lblTitempresa, lblPerfil}) {
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, QColor(128, 128, 128));
        l->setPalette(lp);
    }
    cmbPerfil->clear();

    txtName->setText(GetUserSetting(programName(), QStringLiteral("LAST_USR")));
    txtPass->clear();

    CargarComboFK(cmbEmpresas, QLatin1String(kCompanies));
    if (cmbEmpresas->count() > 0)
        cmbEmpresas->setCurrentIndex(0);
}

void frmPass::Form_Activate()
{
    {
        const QSignalBlocker quiet(chkChangePass);
        chkChangePass->setChecked(false);
    }
    setWindowTitle(QStringLiteral("ZAT Versión ") + programVersion());
    if (!txtName->text().trimmed().isEmpty())
        txtPass->setFocus();
    else
        txtName->setFocus();
}

void frmPass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

bool frmPass::eventFilter(QObject* watched, QEvent* event)
{
    if (const auto used = routeSignInKeys(this, txtName, txtPass, watched, event,
                                          [this](PassKey key) { return txtPass_KeyPress(key); }))
        return *used;
    return QDialog::eventFilter(watched, event);
}

void frmPass::chkChangePass_Click()
{
    txtPass_KeyPress(PassKey::Enter);
    const QSignalBlocker quiet(chkChangePass);
    chkChangePass->setChecked(false);
    chkChangePass->setEnabled(false);
}

bool frmPass::txtPass_KeyPress(PassKey key)
{
    try {
        if (const auto used =
                passKeyBeforeLookUp(this, txtName, txtPass, key, QStringLiteral("Por Favor Ingrese Nombre de Usuario")))
            return *used;
        const QString name = txtName->text().trimmed();

        const ApplicationInfo& app = applicationInfo();
        // The master account of the application file is checked here, against that file, and
        // then by the server against the password its administrator set; the server gives it
        // only the small identity of PJF 9999. Without a master password in that file there is
        // no master account.
        if (!app.MasterUserName.trimmed().isEmpty() && !app.MasterPassword.trimmed().isEmpty()
            && SecureEquals(name, app.MasterUserName.trimmed())
            && SecureEquals(txtPass->text().trimmed(), app.MasterPassword.trimmed())) {
            QString token, error;
            if (!DB_SignInMaster(txtPass->text().trimmed(), token, error)) {
                warnUser(name, signInFailureText(error), kTitle);
                txtName->setFocus();
                return true;
            }
            signedIn(EncodePassword(app.MasterPassword.trimmed()), 9999, token);
            return true;
        }

        // The server checks the password: the stored one never reaches the workstation.
        SignInAnswer answer;
        QString error;
        if (!DB_SignIn(name, txtPass->text(), answer, error) || answer.result == SignInResult::UnknownUser) {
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
        m_idPjf = answer.idPjf;
        if (answer.result == SignInResult::MustChoosePassword) {
            txtPass->clear();
            openChangePassword(answer.idPjf, name, QString());
            return true;
        }
        const bool matches = answer.result == SignInResult::SignedIn;
        if (matches && chkChangePass->isChecked()) {
            // The right password opened a session on this connection, which the change of
            // password uses; the person signs in again afterwards, maybe as someone else, so
            // it ends here (a connection bound to one user takes no other's sign-in).
            openChangePassword(answer.idPjf, name, txtPass->text());
            QString ignored;
            DB_SignOut(ignored);
            return true;
        }
        if (!matches) {
            warnUser(answer.fullName.trimmed(), kWrongPassText, kTitle);
            txtPass->setFocus();
            return true;
        }
        signedIn(QString(), answer.idPjf, answer.token);
        return true;
    } catch (const std::exception& e) {
        showKeyHandlerError(e, QString());
    }
    return true;
}

void frmPass::openChangePassword(qint32 idPjf, const QString& userName, const QString& currentPassword)
{
    frmConfirmPass confirm(this);
    confirm.SetParamData(idPjf, userName, currentPassword);
    ui::execModal(&confirm);
    Form_Activate();
}

void frmPass::signedIn(const QString& storedPassword, qint32 idPjf, const QString& sessionToken)
{
    // Both sign-ins run on SharedConnection, which the server bound with the new session.
    BindConnections(sessionToken, true);
    SaveUserSetting(programName(), QStringLiteral("LAST_USR"), txtName->text().trimmed());
    LoginInfo.UserName = txtName->text();
    LoginInfo.StoredPassword = storedPassword;
    LoginInfo.IdPjf = idPjf;
    LoginInfo.LoginResult = ek_TRUE;
    const int row = cmbEmpresas->currentIndex();
    if (row >= 0) {
        LoginInfo.CompanyName = cmbEmpresas->columnText(row, 0);
        LoginInfo.CompanyId = qint16(cmbEmpresas->columnText(row, 1).toInt());
    }
    LoginInfo.DbUserName = dbUserName();
    accept();
}

} // namespace zat::security
