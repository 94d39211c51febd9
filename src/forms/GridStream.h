#pragma once

#include "dataaccess/RowText.h"

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

class QObject;
class QWidget;

namespace zat::ui {
class Grid;
}

// Rows streamed into a grid as they are read: the first ones are shown at once and the rest
// follow in steps, with paints let through between them. While the stream lasts the grid
// itself stays usable (selection, scrolling, sorting by its header) and the rest of the
// program, its timers included, waits; closing the grid's window stops the stream and closes
// it afterwards.
namespace zat {

class GridStream {
public:
    explicit GridStream(ui::Grid* grid);
    ~GridStream();
    GridStream(const GridStream&) = delete;
    GridStream& operator=(const GridStream&) = delete;

    // Adds a row; with `splitBars` a "|" inside a cell starts a new cell (the joined-row form
    // some fills keep). False once the stream should stop: the grid is gone or its window
    // was asked to close.
    bool add(const belvar::RowText& row, bool splitBars = false);
    // Shows every row added so far; the rows stay in the grid.
    void finish();
    // A failure part way: the rows added are taken away again.
    void discard();

    int rows() const { return m_rows; }
    bool firstRowsShown() const { return m_shown; }
    bool stopped() const;

private:
    void show();

    QPointer<ui::Grid> m_grid;
    std::unique_ptr<QObject> m_filter;
    QElapsedTimer m_sinceShown;
    int m_rows = 0;
    int m_firstRow = 0;
    bool m_shown = false;
    bool m_done = false;
    belvar::RowText m_split;
};

} // namespace zat
