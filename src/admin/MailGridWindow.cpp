#include "admin/MailGridWindow.h"

#include "ui/GroupedGrid.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>
#include <QVBoxLayout>

namespace zat::admin {
namespace {

struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

void envelope(QPainter& p, bool open)
{
    const QRectF body(1.5, 4.5, 13, 9);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(open ? QColor(235, 235, 235) : QColor(255, 226, 120));
    p.drawRect(body);
    if (open) {
        QPainterPath flap;
        flap.moveTo(1.5, 4.5);
        flap.lineTo(8, 0.5);
        flap.lineTo(14.5, 4.5);
        p.drawPath(flap);
        p.drawLine(QPointF(1.5, 4.5), QPointF(8, 9.5));
        p.drawLine(QPointF(14.5, 4.5), QPointF(8, 9.5));
    } else {
        p.drawLine(QPointF(1.5, 4.5), QPointF(8, 9.5));
        p.drawLine(QPointF(14.5, 4.5), QPointF(8, 9.5));
    }
}

void badge(QPainter& p, const QColor& colour, const QString& text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

} // namespace

ui::GridColumn mailColumn(const char* key, const QString& header, int width, bool visible, ui::GridSortType sort)
{
    ui::GridColumn c;
    c.key = QLatin1String(key);
    c.header = header;
    c.width = width;
    c.visible = visible;
    c.sortType = sort;
    return c;
}

QIcon ilsIcon(int number)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (number) {
    case 1:
    case 2: envelope(p, false); break;
    case 4: envelope(p, true); break;
    case 7: // importance 1: low
        p.setPen(QPen(QColor(0, 70, 200), 2));
        p.drawLine(QPointF(8, 2), QPointF(8, 13));
        p.drawLine(QPointF(4, 9), QPointF(8, 13));
        p.drawLine(QPointF(12, 9), QPointF(8, 13));
        break;
    case 8: // importance 2: high
        badge(p, QColor(200, 30, 30), QStringLiteral("!"));
        break;
    case 9: badge(p, QColor(130, 0, 0), QStringLiteral("!!")); break;
    case 17: // sorted ascending
    case 18: // sorted descending
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 90));
        const QPolygonF up({QPointF(3, 11), QPointF(13, 11), QPointF(8, 4)});
        const QPolygonF down({QPointF(3, 5), QPointF(13, 5), QPointF(8, 12)});
        p.drawPolygon(number == 17 ? up : down);
        break;
    }
    case 19: // audit event
        badge(p, QColor(40, 110, 170), QStringLiteral("A"));
        break;
    case 20: badge(p, QColor(110, 80, 160), QStringLiteral("S")); break;
    case 21: // configuration change
        badge(p, QColor(200, 120, 0), QStringLiteral("C"));
        break;
    default: return {};
    }
    p.end();
    return QIcon(pm);
}

MailGridWindow::MailGridWindow(const QString& name, QWidget* parent)
    : QWidget(parent), m_name(name), m_grid(new ui::GroupedGrid(this)), m_mnuContext(new QMenu(this)),
      m_mnuMailContext(new QMenu(this))
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid->setObjectName(QStringLiteral("grdOutlook"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_grid);

    m_mnuContext->setObjectName(QStringLiteral("mnuContext"));
    m_mnuMailContext->setObjectName(QStringLiteral("mnuMailContext"));
    const char* columnItems[] = {"Sort &Ascending", "Sort &Descending", nullptr, "Group by this &Field", "&Group Box"};
    for (int i = 0; i < 5; ++i) {
        QAction* a = columnItems[i] ? m_mnuContext->addAction(QString::fromLatin1(columnItems[i]))
                                    : m_mnuContext->addSeparator();
        a->setObjectName(QStringLiteral("mnuContext_%1").arg(i));
        if (i != 2 && i != 3)
            a->setCheckable(true);
    }
    const char* mailItems[] = {"Mark as Rea&d", "Mark as &Unread", "&Delete"};
    for (int i = 0; i < 3; ++i)
        m_mnuMailContext->addAction(QString::fromLatin1(mailItems[i]))
            ->setObjectName(QStringLiteral("mnuMailContext_%1").arg(i));

    connect(mnuContextItem(0), &QAction::triggered, this, [this] { sortAction(0); });
    connect(mnuContextItem(1), &QAction::triggered, this, [this] { sortAction(1); });
    connect(mnuContextItem(3), &QAction::triggered, this, [this] { groupAction(); });
    connect(mnuContextItem(4), &QAction::triggered, this, [this] { groupBoxAction(); });
    connect(m_grid, &ui::GroupedGrid::headerClicked, this, &MailGridWindow::SortByColumn);
    connect(m_grid, &ui::GroupedGrid::headerRightClicked, this,
            [this](int col, const QPoint& pos) { ShowColumnMenu(col, &pos); });
    connect(m_grid, &ui::GroupedGrid::rowRightClicked, this, [this](int row, const QPoint& pos) {
        if (row >= 0)
            rowMenuRequested(row, pos);
    });
    // The menu key opens the row menu at the current row, so the window works without a mouse.
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (QApplication::mouseButtons() & Qt::RightButton)
            return; // the release opens it
        const QModelIndex current = m_grid->view()->currentIndex();
        const int row = m_grid->groupModel()->sourceRow(current);
        if (row >= 0) {
            const QRect r = m_grid->view()->visualRect(current);
            rowMenuRequested(row, m_grid->view()->viewport()->mapToGlobal(r.isValid() ? r.bottomLeft() : p));
        }
    });
    m_grid->view()->header()->setSortIndicatorShown(false);
    m_grid->setSortIcons(ilsIcon(17), ilsIcon(18));
    m_grid->view()->header()->setMinimumSectionSize(26);
    // The column menu from the keyboard: Ctrl+menu key (or Ctrl+Shift+F10), on the current column.
    m_grid->view()->installEventFilter(this);
    m_grid->view()->viewport()->installEventFilter(this);
    // Ctrl+F4 or Ctrl+W closes the window, as the frame's other windows do.
    auto* close = new QAction(this);
    close->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QAction::triggered, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            this->close();
    });
    addAction(close);
}

bool MailGridWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The menu key with Ctrl held: the column menu rather than the row menu.
    if ((watched == m_grid->view() || watched == m_grid->view()->viewport()) && event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Keyboard && (menu->modifiers() & Qt::ControlModifier)) {
            openColumnMenuAtCurrent();
            return true;
        }
    }
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl
            && (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier)))) {
            openColumnMenuAtCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MailGridWindow::openColumnMenuAtCurrent()
{
    QTreeView* v = m_grid->view();
    const int col = std::max(0, v->currentIndex().column());
    const QPoint at =
        v->header()->mapToGlobal(QPoint(v->header()->sectionViewportPosition(col), v->header()->height()));
    ShowColumnMenu(col, &at);
}

QAction* MailGridWindow::mnuContextItem(int n) const
{
    return m_mnuContext->actions().value(n);
}

QAction* MailGridWindow::mnuMailContextItem(int n) const
{
    return m_mnuMailContext->actions().value(n);
}

QString MailGridWindow::GetCaption(int entry) const
{
    return entry >= 0 && entry < m_captions.size() ? m_captions.at(entry).Text : QString();
}

void MailGridWindow::loadCaptions()
{
    LoadLanguageFile(m_name, 0, m_captions);
    mnuContextItem(0)->setText(GetCaption(6));
    mnuContextItem(1)->setText(GetCaption(7));
    mnuContextItem(3)->setText(GetCaption(9));
    mnuContextItem(4)->setText(GetCaption(9));
    for (int i = 0; i < 3; ++i)
        mnuMailContextItem(i)->setText(GetCaption(11 + i));
    m_grid->setGroupBoxHint(GetCaption(15));
}

void MailGridWindow::setIconColumn(int col, const QString& name)
{
    QHash<QString, QIcon> icons;
    for (int n : {1, 2, 4, 7, 8, 9, 19, 20, 21})
        icons.insert(QString::number(n), ilsIcon(n));
    m_grid->setColumnIcons(col, icons, name);
}

void MailGridWindow::showError(const QString& text) const
{
    ui::showMessage(text, windowTitle(), ui::PromptIcon::Critical);
}

int MailGridWindow::dateColumnWidth() const
{
    QFont bold = m_grid->view()->font();
    bold.setBold(true);
    return std::max(96, QFontMetrics(bold).horizontalAdvance(QStringLiteral("00/00/00 00:00")) + 16);
}

int MailGridWindow::columnSortOrder(int col) const
{
    return m_sortOrder.value(col, 0);
}

void MailGridWindow::applySort(int col, Qt::SortOrder order)
{
    Hourglass wait;
    m_sortOrder.insert(col, order == Qt::AscendingOrder ? 1 : 2);
    // Only the sorted column keeps its mark, unless another one is the grouped column.
    for (auto it = m_sortOrder.begin(); it != m_sortOrder.end();)
        it = it.key() != col && it.key() != m_grid->groupColumn() ? m_sortOrder.erase(it) : std::next(it);
    m_lastSortColumn = col;
    m_lastSortOrder = order;
    m_grid->sortByColumnOrder(col, order);
}

bool MailGridWindow::reapplySort()
{
    if (m_lastSortColumn < 0)
        return false;
    m_grid->sortByColumnOrder(m_lastSortColumn, m_lastSortOrder);
    return true;
}

void MailGridWindow::SortByColumn(int col)
{
    if (col < 0)
        return;
    applySort(col, columnSortOrder(col) == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void MailGridWindow::ShowColumnMenu(int col, const QPoint* pos)
{
    m_menuColumn = col;
    const bool onColumn = col >= 0;
    for (int i : {0, 1, 3})
        mnuContextItem(i)->setEnabled(onColumn);
    mnuContextItem(0)->setChecked(onColumn && columnSortOrder(col) == 1);
    mnuContextItem(1)->setChecked(onColumn && columnSortOrder(col) == 2);
    mnuContextItem(3)->setText(onColumn && m_grid->groupColumn() == col ? GetCaption(14) : GetCaption(8));
    mnuContextItem(4)->setChecked(m_grid->groupBoxVisible());
    if (pos)
        m_mnuContext->popup(*pos);
}

void MailGridWindow::sortAction(int item)
{
    const int col = m_menuColumn;
    if (col < 0)
        return;
    const int wanted = item == 0 ? 1 : 2;
    if (columnSortOrder(col) == wanted) {
        // Ticked: untick and forget the order; the rows stay as they are.
        m_sortOrder.remove(col);
        m_grid->clearSortMark();
        return;
    }
    applySort(col, item == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void MailGridWindow::groupAction()
{
    const int col = m_menuColumn;
    if (col < 0)
        return;
    Hourglass wait;
    m_grid->setGroupColumn(m_grid->groupColumn() == col ? -1 : col);
}

void MailGridWindow::groupBoxAction()
{
    m_grid->setGroupBoxVisible(!m_grid->groupBoxVisible());
    mnuContextItem(4)->setChecked(m_grid->groupBoxVisible());
}

void MailGridWindow::rowMenuRequested(int, const QPoint& globalPos)
{
    m_mnuMailContext->popup(globalPos);
}

void MailGridWindow::callMainWindow(const char* method) const
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MDIForm1"))
            QMetaObject::invokeMethod(w, method);
}

void MailGridWindow::Deactivate()
{
    callMainWindow("HabilitarControlMensajes");
}

void MailGridWindow::setSubWindow(QMdiSubWindow* sub)
{
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
            Deactivate();
    });
}

void MailGridWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        callMainWindow("VentanaMensajesCerrada");
}

} // namespace zat::admin
