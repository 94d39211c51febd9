#include "ui/ExplorerBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QVBoxLayout>

namespace zat::ui {

// ---- item

ExplorerBarItem::ExplorerBarItem(ExplorerBarSection* section, const QString& key, const QString& text, int iconIndex)
    : QWidget(nullptr), m_section(section), m_key(key), m_text(text), m_iconIndex(iconIndex), m_icon(new QLabel(this)),
      m_label(new QLabel(this))
{
    setObjectName(key);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 2, 6, 2);
    l->setSpacing(6);
    m_icon->setFixedSize(16, 16);
    l->addWidget(m_icon);
    l->addWidget(m_label, 1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
    refresh();
}

void ExplorerBarItem::setText(const QString& text)
{
    m_text = text;
    refresh();
}

void ExplorerBarItem::setBold(bool bold)
{
    m_bold = bold;
    refresh();
}

void ExplorerBarItem::setItemEnabled(bool enabled)
{
    m_enabled = enabled;
    setEnabled(enabled);
    refresh();
    if (m_section && m_section->bar())
        m_section->bar()->updateTabStops();
}

void ExplorerBarItem::setColors(const QColor& text, const QColor& hover)
{
    m_textColor = text;
    m_hoverColor = hover;
    refresh();
}

void ExplorerBarItem::setControl(QWidget* panel)
{
    if (m_control)
        m_control->deleteLater();
    m_control = panel;
    if (!panel) {
        m_icon->show();
        m_label->show();
        return;
    }
    m_icon->hide();
    m_label->hide();
    panel->setParent(this);
    layout()->addWidget(panel);
    panel->show();
    setCursor(Qt::ArrowCursor);
    if (m_section && m_section->bar())
        m_section->bar()->updateTabStops();
}

void ExplorerBarItem::click()
{
    if (m_enabled && !m_control && m_section && m_section->bar())
        emit m_section->bar()->itemClicked(this);
}

void ExplorerBarItem::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void ExplorerBarItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hover = true;
    refresh();
    if (m_section && m_section->bar())
        emit m_section->bar()->itemHovered(this);
}

void ExplorerBarItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hover = false;
    refresh();
}

void ExplorerBarItem::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        click();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (m_section && m_section->bar())
            m_section->bar()->moveFocus(this, event->key());
        return;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void ExplorerBarItem::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (ExplorerBar* bar = m_section ? m_section->bar() : nullptr) {
        bar->stopFocused(this);
        // Reaching an item from the keyboard tells what pointing at it tells.
        emit bar->itemHovered(this);
    }
    update();
}

void ExplorerBarItem::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ExplorerBarItem::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!hasFocus())
        return;
    // The item with the focus: a light band in the selection colour and the style's focus frame.
    QPainter p(this);
    QColor band = palette().color(QPalette::Highlight);
    band.setAlpha(48);
    p.fillRect(rect().adjusted(1, 1, -1, -1), band);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(1, 1, -1, -1);
    frame.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &p, this);
    p.setPen(palette().color(QPalette::Highlight));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ExplorerBarItem::refresh()
{
    m_label->setText(m_text);
    QFont f = m_label->font();
    f.setBold(m_bold);
    f.setUnderline(m_hover && m_enabled);
    m_label->setFont(f);
    QPalette p = m_label->palette();
    const QColor c = m_hover && m_enabled ? m_hoverColor : m_textColor;
    p.setColor(QPalette::WindowText, c);
    m_label->setPalette(p);
    const QIcon icon = m_section && m_section->bar() ? m_section->bar()->icon(m_iconIndex) : QIcon();
    m_icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16, m_enabled ? QIcon::Normal : QIcon::Disabled));
}

// ---- section

ExplorerBarSection::ExplorerBarSection(ExplorerBar* bar, const QString& key, const QString& title)
    : QWidget(nullptr), m_bar(bar), m_key(key), m_header(new QToolButton(this)), m_bodyWidget(new QWidget(this))
{
    setObjectName(key);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 6);
    l->setSpacing(0);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setAutoRaise(true);
    m_header->setText(title);
    m_header->setFocusPolicy(Qt::ClickFocus);
    if (bar)
        m_header->installEventFilter(bar);
    QFont f = m_header->font();
    f.setBold(true);
    m_header->setFont(f);
    l->addWidget(m_header);
    m_bodyWidget->setAutoFillBackground(true);
    m_bodyLayout = new QVBoxLayout(m_bodyWidget);
    m_bodyLayout->setContentsMargins(2, 4, 2, 4);
    m_bodyLayout->setSpacing(0);
    l->addWidget(m_bodyWidget);
    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    refresh();
}

QString ExplorerBarSection::title() const
{
    return m_header->text();
}

void ExplorerBarSection::setTitle(const QString& title)
{
    m_header->setText(title);
}

void ExplorerBarSection::setTitleToolTip(const QString& tip)
{
    m_header->setToolTip(tip);
}

QString ExplorerBarSection::titleToolTip() const
{
    return m_header->toolTip();
}

void ExplorerBarSection::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    refresh();
    if (m_bar) {
        m_bar->updateTabStops();
        emit m_bar->sectionToggled(this, expanded);
    }
}

void ExplorerBarSection::setShown(bool shown)
{
    setVisible(shown);
    m_shown = shown;
    if (m_bar)
        m_bar->updateTabStops();
}

void ExplorerBarSection::setColors(const QColor& titleText, const QColor& titleLight, const QColor& titleDark,
                                   const QColor& body)
{
    m_titleText = titleText;
    m_titleLight = titleLight;
    m_titleDark = titleDark;
    m_body = body;
    refresh();
}

ExplorerBarItem* ExplorerBarSection::addItem(const QString& key, const QString& text, int iconIndex,
                                             const QString& toolTip)
{
    auto* item = new ExplorerBarItem(this, key, text, iconIndex);
    item->setToolTip(toolTip);
    item->setParent(m_bodyWidget);
    m_bodyLayout->addWidget(item);
    item->show(); // also when the bar is already on screen
    m_items << item;
    if (m_bar)
        m_bar->updateTabStops();
    return item;
}

ExplorerBarItem* ExplorerBarSection::item(const QString& key) const
{
    for (ExplorerBarItem* i : m_items)
        if (i->key() == key)
            return i;
    return nullptr;
}

void ExplorerBarSection::removeItem(const QString& key)
{
    if (ExplorerBarItem* i = item(key)) {
        m_items.removeOne(i);
        delete i;
        if (m_bar)
            m_bar->updateTabStops();
    }
}

void ExplorerBarSection::refresh()
{
    m_bodyWidget->setVisible(m_expanded);
    m_header->setArrowType(m_expanded ? Qt::UpArrow : Qt::DownArrow);
    m_header->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 1px solid transparent; padding: 3px;"
                                           " text-align: left; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                           " stop:0 %2, stop:1 %3); }"
                                           " QToolButton:focus { border: 1px solid %4; }")
                                .arg(m_titleText.name(), m_titleLight.name(), m_titleDark.name(),
                                     palette().color(QPalette::Highlight).name()));
    QPalette p = m_bodyWidget->palette();
    p.setColor(QPalette::Window, m_body);
    m_bodyWidget->setPalette(p);
}

// ---- bar

ExplorerBar::ExplorerBar(QWidget* parent) : QScrollArea(parent), m_content(new QWidget)
{
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(8, 8, 8, 8);
    m_layout->setSpacing(8);
    m_layout->addStretch(1);
    setWidget(m_content);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab stops at the bar, which hands the focus on to its current title or item.
    setFocusPolicy(Qt::NoFocus);
    // The content's size changes reach its own layout or, above it, the viewport.
    m_content->installEventFilter(this);
    viewport()->installEventFilter(this);
}

ExplorerBarSection* ExplorerBar::addSection(const QString& key, const QString& title, const QString& toolTip)
{
    auto* s = new ExplorerBarSection(this, key, title);
    s->setTitleToolTip(toolTip);
    s->setParent(m_content);
    m_layout->insertWidget(m_layout->count() - 1, s); // before the stretch
    s->show();
    m_sections << s;
    updateTabStops();
    return s;
}

ExplorerBarSection* ExplorerBar::section(const QString& key) const
{
    for (ExplorerBarSection* s : m_sections)
        if (s->key() == key)
            return s;
    return nullptr;
}

void ExplorerBar::removeSection(const QString& key)
{
    if (ExplorerBarSection* s = section(key)) {
        m_sections.removeOne(s);
        delete s;
        updateTabStops();
    }
}

void ExplorerBar::clear()
{
    qDeleteAll(m_sections);
    m_sections.clear();
    updateTabStops();
}

ExplorerBarItem* ExplorerBar::item(const QString& key) const
{
    for (ExplorerBarSection* s : m_sections)
        if (ExplorerBarItem* i = s->item(key))
            return i;
    return nullptr;
}

QList<QWidget*> ExplorerBar::stops() const
{
    QList<QWidget*> out;
    for (ExplorerBarSection* s : m_sections) {
        if (!s->shown())
            continue;
        out << s->header();
        if (s->expanded())
            for (ExplorerBarItem* i : s->items())
                if (i->itemEnabled() && !i->control())
                    out << i;
    }
    return out;
}

void ExplorerBar::keepContentWidth()
{
    const int needed =
        m_content->minimumSizeHint().width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    // Never wider than the screen (a small one, or a large scale): past that it scrolls sideways.
    const int room = screen() ? screen()->availableGeometry().width() - 48 : needed;
    const int width = std::min(needed, room);
    if (minimumWidth() < width && width <= maximumWidth())
        setMinimumWidth(width);
    setHorizontalScrollBarPolicy(needed > width ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

QWidget* ExplorerBar::currentStop() const
{
    const QList<QWidget*> all = stops();
    if (m_current && all.contains(m_current.data()))
        return m_current;
    for (QWidget* w : all)
        if (qobject_cast<ExplorerBarItem*>(w))
            return w;
    return all.value(0);
}

void ExplorerBar::updateTabStops()
{
    for (ExplorerBarSection* s : m_sections)
        for (ExplorerBarItem* i : s->items())
            i->setFocusPolicy(i->control() ? Qt::NoFocus : Qt::ClickFocus);
    setFocusPolicy(currentStop() ? Qt::TabFocus : Qt::NoFocus);
}

void ExplorerBar::stopFocused(QWidget* stop)
{
    m_current = stop;
    ensureWidgetVisible(stop, 0, 4);
}

namespace {

bool takesTab(const QWidget* w)
{
    // A part that hands its focus to the whole (a date or spin box's text) is no stop of its own.
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(w->window()) && w->isEnabled() && !w->focusProxy();
}

} // namespace

QList<QWidget*> ExplorerBar::tabSequence() const
{
    QList<QWidget*> out;
    if (QWidget* stop = currentStop())
        out << stop;
    // The fields of the panels that items hold, panel by panel, each in its own Tab order.
    for (ExplorerBarSection* s : m_sections) {
        if (!s->shown() || !s->expanded())
            continue;
        for (ExplorerBarItem* i : s->items()) {
            QWidget* panel = i->control();
            if (!panel)
                continue;
            for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain())
                if (panel->isAncestorOf(w) && takesTab(w) && !out.contains(w))
                    out << w;
        }
    }
    return out;
}

void ExplorerBar::focusInEvent(QFocusEvent* event)
{
    QScrollArea::focusInEvent(event);
    const QList<QWidget*> sequence = tabSequence();
    if (sequence.isEmpty())
        return;
    (event->reason() == Qt::BacktabFocusReason ? sequence.last() : sequence.first())->setFocus(event->reason());
}

bool ExplorerBar::focusNextPrevChild(bool next)
{
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // Inside the bar Tab goes from the current title or item through the panels' fields.
    const QList<QWidget*> sequence = tabSequence();
    const qsizetype at = sequence.indexOf(window()->focusWidget());
    const qsizetype to = at < 0 ? -1 : at + (next ? 1 : -1);
    if (to >= 0 && to < sequence.size()) {
        sequence[to]->setFocus(reason);
        return true;
    }
    // Then it leaves the bar for the next widget of the window that takes Tab.
    for (QWidget* w = this;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            return false;
        if (isAncestorOf(w) || w->window() != window())
            continue;
        if (takesTab(w)) {
            w->setFocus(reason);
            return true;
        }
    }
}

bool ExplorerBar::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_content || watched == viewport()) && event->type() == QEvent::LayoutRequest)
        keepContentWidth();
    auto* header = qobject_cast<QToolButton*>(watched);
    if (header && event->type() == QEvent::FocusIn) {
        stopFocused(header);
    } else if (header && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End) {
            moveFocus(header, key);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            header->click();
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ExplorerBar::moveFocus(QWidget* from, int key)
{
    const QList<QWidget*> all = stops();
    if (all.isEmpty())
        return;
    qsizetype at = all.indexOf(from);
    switch (key) {
    case Qt::Key_Up: at = at <= 0 ? 0 : at - 1; break;
    case Qt::Key_Down: at = at < 0 ? 0 : qMin(at + 1, all.size() - 1); break;
    case Qt::Key_Home: at = 0; break;
    case Qt::Key_End: at = all.size() - 1; break;
    default: return;
    }
    all[at]->setFocus(Qt::OtherFocusReason);
}

} // namespace zat::ui
