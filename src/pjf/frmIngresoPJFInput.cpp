#include "pjf/frmIngresoPJFInput.h"

#include "core/BasTools.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace zat::pjf {

namespace {

class KeyRulesFilter : public QObject {
public:
    KeyRulesFilter(QObject* parent, KeyRules rules) : QObject(parent), m_rules(std::move(rules)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && m_rules.selectAllOnFocus) {
            // After the focus change has settled, or the click would undo the selection.
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, line, [line] { line->selectAll(); });
            else if (auto* box = qobject_cast<QPlainTextEdit*>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!m_rules.onEnter)
                return false;
            m_rules.onEnter();
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty()) {
            if (m_rules.discardQuotes && (text.contains(QLatin1Char('\'')) || text.contains(QLatin1Char('"'))))
                return true;
            if (m_rules.numeric && SoloNumericos(text.at(0).unicode()) == 0)
                return true;
        }
        if (m_rules.onKey)
            m_rules.onKey();
        return false;
    }

private:
    KeyRules m_rules;
};

} // namespace

void installKeyRules(QWidget* widget, KeyRules rules)
{
    widget->installEventFilter(new KeyRulesFilter(widget, std::move(rules)));
}

QString inputText(const QWidget* widget)
{
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(widget))
        return box->toPlainText();
    return {};
}

void setInputText(QWidget* widget, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(text);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
        box->setPlainText(text);
}

} // namespace zat::pjf
