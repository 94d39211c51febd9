#include "security/PasswordBox.h"

#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "ui/Prompt.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QTimer>

namespace zat::security {
namespace {

class HashMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto* box = static_cast<QLineEdit*>(watched);
            // After the focus change settles: a mouse click would place the cursor otherwise.
            QTimer::singleShot(0, box, [box] {
                if (!box->text().trimmed().isEmpty())
                    box->selectAll();
            });
        }
        return false;
    }
};

} // namespace

void makePasswordBox(QLineEdit* box, int maxLength)
{
    auto* style = new HashMaskStyle;
    style->setParent(box);
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(maxLength);
}

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool isEsc(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Escape;
}

bool isTypedKey(const QKeyEvent* event)
{
    if (isEnter(event) || isEsc(event) || event->key() == Qt::Key_Backspace)
        return true;
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    const QString text = event->text();
    return !text.isEmpty() && (text[0].isPrint() || text[0].unicode() < 32);
}

void selectAllOnFocus(QLineEdit* box)
{
    box->installEventFilter(new SelectOnFocus(box));
}

std::optional<bool> routeSignInKeys(QDialog* window, QLineEdit* userBox, QLineEdit* passBox, QObject* watched,
                                    QEvent* event, const std::function<bool(PassKey)>& onPassKey)
{
    if (event->type() != QEvent::KeyPress)
        return std::nullopt;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == userBox) {
        if (isEsc(key)) {
            passBox->clear();
            window->reject();
            return true;
        }
        if (isEnter(key)) {
            passBox->setFocus();
            return true;
        }
        return false;
    }
    if (watched == passBox && isTypedKey(key))
        return onPassKey(isEnter(key) ? PassKey::Enter : isEsc(key) ? PassKey::Esc : PassKey::Other);
    return std::nullopt;
}

std::optional<bool> passKeyBeforeLookUp(QDialog* window, QLineEdit* userBox, QLineEdit* passBox, PassKey key,
                                        const QString& blankName)
{
    if (userBox->text().trimmed().isEmpty()) {
        ui::showMessage(blankName, window->windowTitle(), ui::PromptIcon::Warning);
        return key != PassKey::Other;
    }
    if (key == PassKey::Esc) {
        passBox->clear();
        window->reject();
        return true;
    }
    if (key != PassKey::Enter)
        return false;
    return std::nullopt;
}

QString signInFailureText(const QString& serverError)
{
    return serverError == belvar::connectionLostText() ? serverError : kUnknownUserText;
}

void warnUser(const QString& who, const QString& reason, const QString& title)
{
    ui::showMessage(QStringLiteral("Usuario: ") + who + QStringLiteral("\n\n") + reason, title,
                    ui::PromptIcon::Warning);
}

void showKeyHandlerError(const std::exception& e, const QString& routine)
{
    const auto* db = dynamic_cast<const belvar::DbError*>(&e);
    const QString text = db ? QStringLiteral("Error ") + db->number() + QLatin1Char('(') + db->description()
                            : QStringLiteral("Error 0(") + QString::fromUtf8(e.what());
    ui::showMessage(text + QStringLiteral("), en ") + routine, QStringLiteral("Consulte a Sistemas"),
                    ui::PromptIcon::Critical);
}

} // namespace zat::security
