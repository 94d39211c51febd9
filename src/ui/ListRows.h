#pragma once

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace zat::ui {

// Makes a list at least tall enough for `rows` rows under its column titles (and a horizontal
// scroll bar where one may show), so a short window cannot squeeze it to a slit.
inline void keepRowsShown(QAbstractItemView* view, int rows)
{
    int row = std::max(view->fontMetrics().lineSpacing() + 6, view->sizeHintForRow(0));
    int header = 0;
    if (auto* t = qobject_cast<QTableView*>(view)) {
        row = std::max(row, t->verticalHeader()->defaultSectionSize());
        // The titles may not be set yet: their height is the header font's line and margins.
        if (!t->horizontalHeader()->isHidden())
            header = std::max(t->horizontalHeader()->sizeHint().height(),
                              t->horizontalHeader()->fontMetrics().height()
                                  + 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view) + 2);
    }
    int bar = 0;
    if (view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumHeight(std::max(view->minimumHeight(), rows * row + header + bar + 2 * view->frameWidth()));
}

} // namespace zat::ui
