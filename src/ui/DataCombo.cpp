#include "ui/DataCombo.h"

#include "ui/RowListModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>

namespace zat::ui {

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent), m_rows(new RowListModel(this))
{
    auto* view = new QTableView(this);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    // Entries keep one line each, as wide as they need: wrapped, they were cut.
    view->setWordWrap(false);
    view->horizontalHeader()->setStretchLastSection(true);
    setView(view);
    setModel(m_rows);
    setModelColumn(0);
}

void DataCombo::setColumnLayout(const QString& layout)
{
    m_layoutText = layout;
    m_layout.clear();
    for (const QString& part : layout.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList f = part.split(QLatin1Char(';'));
        LayoutColumn c;
        c.index = f.value(0).toInt();
        c.width = f.value(1).toInt();
        c.name = f.value(3);
        m_layout << c;
    }
    applyLayout();
}

QStringList DataCombo::hiddenColumnNames() const
{
    QStringList out;
    for (const LayoutColumn& c : m_layout)
        if (c.width == 0)
            out << c.name;
    return out;
}

void DataCombo::setRows(const QList<QStringList>& rows, const QStringList& headers)
{
    m_rows->setRows(rows, headers);
    setModelColumn(0);
    applyLayout();
}

bool DataCombo::loadQuery(const QSqlDatabase& db, const QString& sql, QString* error)
{
    if (!m_rows->loadQuery(db, sql, error))
        return false;
    setModelColumn(0);
    applyLayout();
    return true;
}

QString DataCombo::columnText(int row, int col) const
{
    return m_rows->text(row, col);
}

QString DataCombo::columnText(int row, const QString& name) const
{
    for (const LayoutColumn& c : m_layout)
        if (!c.name.isEmpty() && c.name.compare(name, Qt::CaseInsensitive) == 0)
            return m_rows->text(row, c.index);
    bool ok = false;
    const int col = name.toInt(&ok);
    return ok ? m_rows->text(row, col) : QString();
}

bool DataCombo::selectValue(const QString& value, const QString& name)
{
    for (int r = 0; r < m_rows->rowCount(); ++r)
        if (columnText(r, name) == value) {
            setCurrentIndex(r);
            return true;
        }
    return false;
}

void DataCombo::applyLayout()
{
    auto* v = qobject_cast<QTableView*>(view());
    if (!v)
        return;
    const int cols = m_rows->columnCount();
    int total = 0;
    for (int c = 0; c < cols; ++c) {
        int width = -1;
        for (const LayoutColumn& l : m_layout)
            if (l.index == c)
                width = l.width;
        // Columns the layout does not name stay hidden like the named hidden ones.
        const bool shown = c == 0 || width > 0;
        v->setColumnHidden(c, !shown);
        if (shown)
            total += shownWidth(c, width);
    }
    v->setMinimumWidth(total + v->frameWidth() * 2);
}

int DataCombo::shownWidth(int col, int layoutWidth)
{
    auto* v = static_cast<QTableView*>(view());
    // The layout's width, widened to the widest entry.
    int widest = 0;
    const QFontMetrics fm(v->font());
    for (int r = 0; r < m_rows->rowCount(); ++r)
        widest = std::max(widest, fm.horizontalAdvance(m_rows->text(r, col)));
    const int width = std::max(layoutWidth, widest + 2 * v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12);
    v->setColumnWidth(col, width);
    return width;
}

// A space typed within a name ("Molinos García") goes on with the search; only a space on its
// own opens the list, as before. Otherwise the rest of the name went to the opened list and
// the first entry sharing the first word was chosen.
void DataCombo::keyPressEvent(QKeyEvent* event)
{
    const bool typing = m_typing.isValid() && m_typing.elapsed() < QApplication::keyboardInputInterval();
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && typing && !isEditable()) {
        QKeyEvent text(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral(" "));
        QComboBox::keyPressEvent(&text);
        m_typing.restart();
        return;
    }
    QComboBox::keyPressEvent(event);
    const QString t = event->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isSpace()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        m_typing.restart();
    else
        m_typing.invalidate();
}

} // namespace zat::ui
