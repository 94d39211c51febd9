#include "pjfui/frmIngresoPJFInput.h"

#include "ui/Colors.h"

#include <QPalette>

#include <QPushButton>

#include "core/BasTools.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace zat::pjf {

namespace {

// The person moved into the box; a window that comes back keeps the caret where it was.
bool selectsOnFocus(const QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason: return true;
    default: return false;
    }
}

QString withoutQuotes(QString text)
{
    text.remove(QLatin1Char('\''));
    text.remove(QLatin1Char('"'));
    return text;
}

// Whatever way text got into the box, the quotes leave it and the length holds.
void enforceText(QWidget* widget, const KeyRules& rules)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (rules.maxLength > 0)
            line->setMaxLength(rules.maxLength);
        if (!rules.discardQuotes)
            return;
        QObject::connect(line, &QLineEdit::textChanged, line, [line](const QString& text) {
            const QString clean = withoutQuotes(text);
            if (clean == text)
                return;
            const int cursor = int(withoutQuotes(text.left(line->cursorPosition())).size());
            line->setText(clean);
            line->setCursorPosition(cursor);
        });
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        const bool quotes = rules.discardQuotes;
        const int limit = rules.maxLength;
        if (!quotes && limit <= 0)
            return;
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, quotes, limit] {
            const QString text = box->toPlainText();
            QString clean = quotes ? withoutQuotes(text) : text;
            if (limit > 0 && clean.size() > limit)
                clean.truncate(limit);
            if (clean == text)
                return;
            const int cursor = std::min(int(box->textCursor().position()), int(clean.size()));
            box->setPlainText(clean);
            QTextCursor c = box->textCursor();
            c.setPosition(cursor);
            box->setTextCursor(c);
        });
    }
}

class KeyRulesFilter : public QObject {
public:
    KeyRulesFilter(QObject* parent, KeyRules rules) : QObject(parent), m_rules(std::move(rules)) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && m_rules.selectAllOnFocus
            && selectsOnFocus(static_cast<QFocusEvent*>(event))) {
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
        if (key->key() == Qt::Key_Escape)
            return false; // leaving changes nothing
        const QString text = key->text();
        // Only printable keys are filtered: Tab and Backtab (whose text is a control
        // character) move on to the next field.
        if (!text.isEmpty() && text.at(0).isPrint()) {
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
    enforceText(widget, rules);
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

void fitColumnsToHeaders(ui::Grid* grid)
{
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics metrics(header->font());
    for (int c = 0; c < header->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        const int wanted =
            std::max(header->sectionSizeHint(c), metrics.horizontalAdvance(title) + 2 * metrics.averageCharWidth() + 8);
        // Kept in the column itself, which the grid applies again whenever its rows are reset.
        ui::GridColumn& column = grid->gridModel()->columnRef(c);
        column.width = std::max(column.width, wanted);
        grid->setColumnWidth(c, std::max(grid->columnWidth(c), column.width));
    }
}

void fitColumnsToContents(ui::Grid* grid)
{
    // Widens, never narrows: a column keeps the width it was given where its values fit.
    for (int c = 0; c < grid->horizontalHeader()->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const int given = grid->columnWidth(c);
        grid->resizeColumnToContents(c);
        if (grid->columnWidth(c) < given)
            grid->setColumnWidth(c, given);
    }
}

ui::GridColumn gridColumn(const char* header, int width, bool visible)
{
    ui::GridColumn c;
    c.header = QString::fromUtf8(header);
    c.key = c.header;
    c.width = width;
    c.visible = visible;
    return c;
}

void setGridModifyMode(ui::Grid* grid, bool on, const QList<QWidget*>& boxes, QPushButton* remove)
{
    static const QColor modifyBack = ui::colorFromBgr(0xC0FFFF);
    grid->setProperty("tag", on ? QStringLiteral("M") : QString());
    for (QWidget* b : boxes) {
        if (!b)
            continue;
        QPalette p = b->palette();
        p.setColor(QPalette::Base, on ? modifyBack : QColor(Qt::white));
        b->setPalette(p);
    }
    if (remove)
        remove->setEnabled(!on);
}

bool gridInModifyMode(const ui::Grid* grid)
{
    return grid->property("tag").toString() == QLatin1String("M");
}

} // namespace zat::pjf
