#include "ui/ExplorerBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zat::ui {

// ---- item

ExplorerBarItem::ExplorerBarItem(ExplorerBarSection* section, const QString& key, const QString& text, int iconIndex)
    : QWidget(nullptr), m_section(section), m_key(key), m_text(text), m_iconIndex(iconIndex),
      m_icon(new QLabel(this)), m_label(new QLabel(this))
{
    setObjectName(key);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 2, 6, 2);
    l->setSpacing(6);
    m_icon->setFixedSize(16, 16);
    l->addWidget(m_icon);
    l->addWidget(m_label, 1);
    setCursor(Qt::PointingHandCursor);
    refresh();
}

void ExplorerBarItem::setText(const QString& text)
{
    m_text = text;
    refresh();
}

void ExplorerBarItem::setIconIndex(int index)
{
    m_iconIndex = index;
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
    if (m_bar)
        emit m_bar->sectionToggled(this, expanded);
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

ExplorerBarItem* ExplorerBarSection::addItem(const QString& key, const QString& text, int iconIndex, const QString& toolTip)
{
    auto* item = new ExplorerBarItem(this, key, text, iconIndex);
    item->setToolTip(toolTip);
    item->setParent(m_bodyWidget);
    m_bodyLayout->addWidget(item);
    item->show(); // also when the bar is already on screen
    m_items << item;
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
    }
}

void ExplorerBarSection::refresh()
{
    m_bodyWidget->setVisible(m_expanded);
    m_header->setArrowType(m_expanded ? Qt::UpArrow : Qt::DownArrow);
    m_header->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 4px; text-align: left;"
                                           " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %2, stop:1 %3); }")
                                .arg(m_titleText.name(), m_titleLight.name(), m_titleDark.name()));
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
}

ExplorerBarSection* ExplorerBar::addSection(const QString& key, const QString& title, const QString& toolTip)
{
    auto* s = new ExplorerBarSection(this, key, title);
    s->setTitleToolTip(toolTip);
    s->setParent(m_content);
    m_layout->insertWidget(m_layout->count() - 1, s); // before the stretch
    s->show();
    m_sections << s;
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
    }
}

void ExplorerBar::clear()
{
    qDeleteAll(m_sections);
    m_sections.clear();
}

ExplorerBarItem* ExplorerBar::item(const QString& key) const
{
    for (ExplorerBarSection* s : m_sections)
        if (ExplorerBarItem* i = s->item(key))
            return i;
    return nullptr;
}

} // namespace zat::ui
