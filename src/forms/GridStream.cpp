#include "forms/GridStream.h"

#include "ui/Grid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace zat {
namespace {

// Rows shown at once, and the pause between later steps.
constexpr int kFirstRows = 100;
constexpr int kStepMs = 150;

// Keeps the rest of the program from acting while the rows arrive: input reaches only the
// grid (left button, keys, wheel) and the frame of its window, timers wait, and a close of a
// window holding the grid is held back until the stream ends.
class StreamFilter : public QObject {
public:
    explicit StreamFilter(ui::Grid* grid) : m_grid(grid) { }

    bool stopRequested() const { return m_stop; }
    QWidget* closer() const { return m_closer; }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The program's timers wait: what they run may use the connection the rows come on,
        // inside its reading transaction. A repeating one skips its turns, a single one fires
        // once the stream ends.
        if (e->type() == QEvent::Timer)
            return qobject_cast<QTimer*>(watched) != nullptr;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !m_grid)
            return false;
        switch (e->type()) {
        case QEvent::Close:
            if (w == m_grid || w->isAncestorOf(m_grid)) {
                m_closer = w;
                m_stop = true;
                e->ignore();
                return true;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
                return true;
            // The frame of the grid's window keeps its buttons, so it can be closed meanwhile.
            if (qobject_cast<QMdiSubWindow*>(w) && w->isAncestorOf(m_grid))
                return false;
            return !inGrid(w);
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride: return !inGrid(w);
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
        case QEvent::Shortcut: return true;
        default: return false;
        }
    }

private:
    bool inGrid(QWidget* w) const { return w == m_grid || m_grid->isAncestorOf(w); }

    QPointer<ui::Grid> m_grid;
    QPointer<QWidget> m_closer;
    bool m_stop = false;
};

} // namespace

GridStream::GridStream(ui::Grid* grid) : m_grid(grid)
{
    if (!grid)
        return;
    m_firstRow = grid->gridModel()->rows();
    grid->gridModel()->setAppending(true);
    auto filter = std::make_unique<StreamFilter>(grid);
    QCoreApplication::instance()->installEventFilter(filter.get());
    m_filter = std::move(filter);
    m_sinceShown.start();
}

GridStream::~GridStream()
{
    finish();
}

bool GridStream::stopped() const
{
    return !m_grid || static_cast<StreamFilter*>(m_filter.get())->stopRequested();
}

bool GridStream::add(const belvar::RowText& row, bool splitBars)
{
    if (m_done || stopped())
        return false;
    ui::GridModel* model = m_grid->gridModel();
    const QByteArrayView bytes(row.bytes);
    if (splitBars && bytes.contains('|')) {
        m_split.clear();
        for (int c = 0; c < row.cells(); ++c) {
            for (const char ch : row.cell(c)) {
                if (ch == '|')
                    m_split.ends.push_back(quint32(m_split.bytes.size()));
                else
                    m_split.bytes.append(ch);
            }
            m_split.ends.push_back(quint32(m_split.bytes.size()));
        }
        model->appendRowUtf8(m_split.bytes, m_split.ends.data(), m_split.cells());
    } else {
        model->appendRowUtf8(bytes, row.ends.data(), row.cells());
    }
    ++m_rows;
    if ((!m_shown && m_rows >= kFirstRows) || ((m_rows & 63) == 0 && m_sinceShown.elapsed() >= kStepMs))
        show();
    return !stopped();
}

void GridStream::show()
{
    if (!m_grid)
        return;
    m_grid->gridModel()->publishRows();
    m_shown = true;
    // The rows are painted now: a paint left to the event loop may wait for the window
    // system's next frame, which may be the next step. Painted first, the rows are not painted
    // again by the events let through after them (the rest of the window, input).
    m_grid->executeDelayedItemsLayout();
    m_grid->viewport()->repaint();
    QCoreApplication::processEvents();
    m_sinceShown.restart();
}

void GridStream::finish()
{
    if (m_done)
        return;
    m_done = true;
    auto* filter = static_cast<StreamFilter*>(m_filter.get());
    if (filter)
        QCoreApplication::instance()->removeEventFilter(filter);
    if (m_grid)
        m_grid->gridModel()->setAppending(false);
    if (filter && filter->closer())
        QMetaObject::invokeMethod(filter->closer(), &QWidget::close, Qt::QueuedConnection);
    m_filter.reset();
}

void GridStream::discard()
{
    if (m_grid) {
        ui::GridModel* model = m_grid->gridModel();
        model->setAppending(false);
        if (m_firstRow == 0)
            model->clearRows();
        while (model->rows() > m_firstRow)
            model->removeRowAt(model->rows() - 1);
    }
    finish();
}

} // namespace zat
