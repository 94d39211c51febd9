#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace zat::ui {
class Grid;
struct GridColumn;
} // namespace zat::ui

// Key rules shared by the inputs of the PJF entry form: the quote characters discarded, the
// numeric filter, Enter handed to the form and every key marking the form modified.
namespace zat::pjf {

struct KeyRules {
    bool discardQuotes = false; // typed, pasted, dropped or set: ' and " never stay
    bool numeric = false;       // keys pass through SoloNumericos
    // The whole text is selected when the person moves into the box (Tab, click, shortcut),
    // never when the window merely becomes active again or the program moves the focus.
    bool selectAllOnFocus = false;
    int maxLength = 0;             // the stored column's length; 0 = no limit
    std::function<void()> onEnter; // Enter (or Return) is consumed when set
    std::function<void()> onKey;   // every other key that reaches the box
};

// Installs the rules on a line edit, a multi-line box or a combo; the filter lives with the widget.
void installKeyRules(QWidget* widget, KeyRules rules);

// Text of a line edit or multi-line box; setting it likewise.
QString inputText(const QWidget* widget);
void setInputText(QWidget* widget, const QString& text);

// A read-only grid column whose key is its header.
ui::GridColumn gridColumn(const char* header, int width, bool visible = true);

// Widens every shown column that is narrower than its header, so no title is cut.
void fitColumnsToHeaders(ui::Grid* grid);
// Widens the visible columns whose values would be cut.
void fitColumnsToContents(ui::Grid* grid);

// A list grid in modify mode: the selected row's record is being edited, so the next take
// rewrites it. Its input boxes show the modify colour and its remove button is off meanwhile
// (boxes and button may be left out).
void setGridModifyMode(ui::Grid* grid, bool on, const QList<QWidget*>& boxes, QPushButton* remove);
bool gridInModifyMode(const ui::Grid* grid);

} // namespace zat::pjf
