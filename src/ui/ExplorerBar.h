#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

// The explorer bar of the program's windows: a column of sections, each with a title bar that
// collapses it and a list of items; an item is a clickable text with an icon, or hosts a panel.
// From the keyboard the bar is one stop of its window's Tab order: Tab brings the focus to the
// last item used (else the first), then through the fields of the panels items hold; the
// arrow keys, Home and End move between the section titles and the items, Enter or Space
// opens an item or folds a section.
namespace zat::ui {

class ExplorerBar;
class ExplorerBarSection;

class ExplorerBarItem : public QWidget {
    Q_OBJECT
public:
    ExplorerBarItem(ExplorerBarSection* section, const QString& key, const QString& text, int iconIndex);

    QString key() const { return m_key; }
    ExplorerBarSection* section() const { return m_section; }
    QString text() const { return m_text; }
    void setText(const QString& text);
    int iconIndex() const { return m_iconIndex; }
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant& tag) { m_tag = tag; }
    bool bold() const { return m_bold; }
    void setBold(bool bold);
    void setItemEnabled(bool enabled);
    bool itemEnabled() const { return m_enabled; }
    // Text colour and the colour of the text under the pointer.
    QColor textColor() const { return m_textColor; }
    QColor hoverColor() const { return m_hoverColor; }
    void setColors(const QColor& text, const QColor& hover);
    // Hosts a panel instead of a text; the item takes ownership.
    void setControl(QWidget* panel);
    QWidget* control() const { return m_control; }
    // Fires the click as the user's click does (enabled items only).
    void click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ExplorerBarSection* m_section;
    QString m_key, m_text;
    int m_iconIndex;
    QVariant m_tag;
    bool m_bold = false;
    bool m_enabled = true;
    bool m_hover = false;
    QColor m_textColor = Qt::black;
    QColor m_hoverColor = QColor(128, 128, 128);
    QLabel* m_icon;
    QLabel* m_label;
    QPointer<QWidget> m_control;
};

class ExplorerBarSection : public QWidget {
    Q_OBJECT
public:
    ExplorerBarSection(ExplorerBar* bar, const QString& key, const QString& title);

    QString key() const { return m_key; }
    ExplorerBar* bar() const { return m_bar; }
    QString title() const;
    void setTitle(const QString& title);
    void setTitleToolTip(const QString& tip);
    QString titleToolTip() const;
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Shown or hidden as a whole (a hidden section takes no room).
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    // Title text, the light and dark title colours and the body colour.
    void setColors(const QColor& titleText, const QColor& titleLight, const QColor& titleDark, const QColor& body);
    QColor titleTextColor() const { return m_titleText; }
    QColor titleLightColor() const { return m_titleLight; }
    QColor titleDarkColor() const { return m_titleDark; }
    QColor bodyColor() const { return m_body; }

    ExplorerBarItem* addItem(const QString& key, const QString& text, int iconIndex = -1, const QString& toolTip = {});
    ExplorerBarItem* item(const QString& key) const;
    QList<ExplorerBarItem*> items() const { return m_items; }
    void removeItem(const QString& key);
    QToolButton* header() const { return m_header; }

private:
    void refresh();

    ExplorerBar* m_bar;
    QString m_key;
    bool m_expanded = true;
    bool m_shown = true;
    QColor m_titleText = Qt::black, m_titleLight = Qt::white, m_titleDark = QColor(192, 192, 192),
           m_body = QColor(240, 240, 240);
    QToolButton* m_header;
    QWidget* m_bodyWidget;
    QVBoxLayout* m_bodyLayout;
    QList<ExplorerBarItem*> m_items;
};

class ExplorerBar : public QScrollArea {
    Q_OBJECT
public:
    explicit ExplorerBar(QWidget* parent = nullptr);

    void setImageList(const QList<QIcon>& icons) { m_icons = icons; }
    QIcon icon(int index) const { return m_icons.value(index); }

    ExplorerBarSection* addSection(const QString& key, const QString& title, const QString& toolTip = {});
    ExplorerBarSection* section(const QString& key) const;
    QList<ExplorerBarSection*> sections() const { return m_sections; }
    void removeSection(const QString& key);
    void clear();
    // Finds an item in any section.
    ExplorerBarItem* item(const QString& key) const;
    // Where Tab brings the focus: the title or item that had it last, else the first item open
    // to the keyboard, else the first title; null for an empty bar.
    QWidget* currentStop() const;

signals:
    void itemClicked(zat::ui::ExplorerBarItem* item);
    void itemHovered(zat::ui::ExplorerBarItem* item);
    void sectionToggled(zat::ui::ExplorerBarSection* section, bool expanded);

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ExplorerBarItem;
    friend class ExplorerBarSection;
    // What the arrows walk, in order: the titles of shown sections and the items of open ones
    // that are enabled and hold no panel.
    QList<QWidget*> stops() const;
    void updateTabStops();
    void moveFocus(QWidget* from, int key);
    void stopFocused(QWidget* stop);
    // What Tab walks inside the bar: the current stop, then the fields of the items' panels.
    QList<QWidget*> tabSequence() const;
    // Never narrower than its content: the bar has no horizontal scroll bar, so a narrower
    // bar would cut its panels off. Raises the minimum width only.
    void keepContentWidth();

    QWidget* m_content;
    QPointer<QWidget> m_current;
    QVBoxLayout* m_layout;
    QList<ExplorerBarSection*> m_sections;
    QList<QIcon> m_icons;
};

} // namespace zat::ui
