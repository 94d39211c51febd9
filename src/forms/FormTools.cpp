#include "forms/FormTools.h"

#include "core/BasTools.h"
#include "core/Globals.h"
#include "core/UserSettings.h"

#include "dataaccess/DbError.h"
#include "dataaccess/clsRecordset.h"
#include "forms/GridStream.h"
#include "ui/Colors.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>

namespace zat {

namespace {

// Restores the pointer however the routine ends.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

QPointer<QMdiArea>& frame()
{
    static QPointer<QMdiArea> a;
    return a;
}

} // namespace

void setMdiArea(QMdiArea* a)
{
    frame() = a;
}
QMdiArea* mdiArea()
{
    return frame();
}

FrameChild openInFrame(QWidget* window, const std::function<bool()>& load)
{
    FrameChild child;
    if (QMdiArea* area = mdiArea()) {
        child.frame = area->addSubWindow(window);
        child.frame->setAttribute(Qt::WA_DeleteOnClose);
    }
    child.loaded = load();
    if (!child.loaded) {
        if (child.frame)
            child.frame->close();
        else
            window->close();
        child.frame = nullptr;
    }
    return child;
}

// ---- lists

void CargarComboFK(ui::DataCombo* combo, const QString& sql)
{
    CargarComboFK(combo, sql, MainConnection());
}

void CargarComboFK(ui::DataCombo* combo, const QString& sql, const QSqlDatabase& db)
{
    if (!combo)
        return;
    QString error;
    if (!combo->loadQuery(db, sql, &error)) {
        ui::showMessage(QStringLiteral("Error cargando datos del combo ") + error + QStringLiteral(" - ")
                            + combo->objectName(),
                        QStringLiteral("CargarComboFK"), ui::PromptIcon::Critical);
        return;
    }
    // A one-column statement still gets its hidden "ID" column.
    combo->setColumnLayout(comboFKLayout(combo->width(), std::max(2, combo->model()->columnCount())));
}

void CargarCriteriosBusqueda(QComboBox* list, const QString& windowName)
{
    if (!list)
        return;
    list->clear();
    list->addItems({QStringLiteral("Exacta"), QStringLiteral("Comienzo"), QStringLiteral("Terminacion"),
                    QStringLiteral("Contenga"), QStringLiteral("Todos")});
    const QString saved = GetUserSetting(windowName + QStringLiteral("_QuerysCols"), list->objectName()).trimmed();
    if (saved.isEmpty())
        return;
    int i = list->findText(saved, Qt::MatchFixedString);
    bool isIndex = false;
    const int n = saved.toInt(&isIndex);
    if (i < 0 && isIndex && n >= 0 && n < list->count())
        i = n;
    if (i >= 0)
        list->setCurrentIndex(i);
}

// ---- grids and bars

void AgregarFilaGrilla(ui::Grid* grid, belvar::clsRecordset& rs, const QStringList& columns)
{
    if (!grid)
        return;
    QStringList cells(columns.size() + 1);
    for (int n = 0; n < columns.size(); ++n)
        cells[n + 1] = fieldText(rs.GetFieldValue(n)).trimmed();
    grid->addRow(cells);
}

void CargarGrillaDesdeRecordset(belvar::clsRecordset& rs, ui::Grid* grid)
{
    if (!grid)
        return;
    grid->clearRows();
    GridStream stream(grid);
    try {
        if (!rs.Bof())
            rs.MoveFirst();
        belvar::RowText row;
        while (!rs.Eof()) {
            rs.GetRowText(row, belvar::TextStyle::Variant);
            // Rows are joined with "|" as the bought grid took them.
            if (!stream.add(row, true))
                break;
            rs.MoveNext();
        }
    } catch (const belvar::DbError& e) {
        // A read that failed part way leaves no rows that would pass for all of them.
        stream.discard();
        ui::showMessage(QStringLiteral("Error ") + e.number() + QLatin1Char('(') + e.description()
                            + QStringLiteral(") Funcion: CargarGrillaDesdeRecordset"),
                        QStringLiteral("CargarGrillaDesdeRecordset"), ui::PromptIcon::Critical);
    }
}

void OrdenarGrillaPorColumna(ui::Grid* grid, int col)
{
    if (!grid || col < 0 || col >= grid->gridModel()->columnCountRaw())
        return;
    WaitCursor wait;
    ui::GridColumn& c = grid->gridModel()->columnRef(col);
    Qt::SortOrder order;
    if (c.tag == QLatin1String("DESC")) {
        order = Qt::DescendingOrder;
        c.tag.clear();
    } else {
        order = Qt::AscendingOrder;
        c.tag = QStringLiteral("DESC");
    }
    grid->sortByColumnOrder(col, order);
}

void ColorearBarra(ui::ExplorerBarSection* group, bool useColour, quint32 bgrColour)
{
    if (!group)
        return;
    const QColor body = useColour ? ui::colorFromBgr(bgrColour) : group->bodyColor();
    group->setColors(group->titleTextColor(), Qt::white, QColor(192, 192, 192), body);
}

void ColorearItemBarra(ui::ExplorerBarItem* item)
{
    if (item)
        item->setColors(Qt::black, QColor(128, 128, 128));
}

// ---- windows

void CentrarForm(QWidget* window)
{
    if (!window)
        return;
    QWidget* target = window;
    QRect area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->mdiArea()) {
        target = sub;
        area = QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    } else if (auto* own = qobject_cast<QMdiSubWindow*>(window); own && own->mdiArea()) {
        area = QRect(QPoint(0, 0), own->mdiArea()->viewport()->size());
    } else {
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // The work area: the screen less the panels and task bars the windowing system reserves.
        area = screen->availableGeometry();
    }
    const QSize size = target->frameGeometry().size();
    target->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void AplicarFormatoForm(QWidget* window)
{
    AplicarFormatoForm(window, SharedControlFont());
}

void AplicarFormatoForm(QWidget* window, const QFont& font)
{
    if (!window)
        return;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        QWidget* container = w->parentWidget() ? w->parentWidget() : window;
        const QColor back = container->palette().color(container->backgroundRole());
        const bool plain = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w)
                           || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QRadioButton*>(w)
                           || qobject_cast<QCheckBox*>(w) || qobject_cast<QListView*>(w);
        if (plain) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, back);
            p.setColor(w->backgroundRole(), back);
            p.setColor(QPalette::WindowText, Qt::black);
            p.setColor(QPalette::Text, Qt::black);
            w->setPalette(p);
            w->setFont(font);
        } else if (qobject_cast<QPushButton*>(w)) {
            QPalette p = w->palette();
            p.setColor(QPalette::Button, back);
            w->setPalette(p);
            w->setFont(font);
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            QPalette p = frame->palette();
            p.setColor(QPalette::Window, back);
            frame->setPalette(p);
            frame->setFlat(false);
            frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid black; margin-top: 0.6em; }"
                                                " QGroupBox::title { subcontrol-origin: margin; left: 6px; }"));
            frame->setFont(font);
        }
    }
}

void AdaptarTamanio(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    AdaptarTamanio(window, screen ? screen->geometry().size() : QSize(1024, 768));
}

void AdaptarTamanio(QWidget* window, const QSize& screenPixels)
{
    if (!window)
        return;
    // Designed for 15360 x 11520 twips at 15 twips a pixel.
    const double fx = screenPixels.width() * 15.0 / 15360.0;
    const double fy = screenPixels.height() * 15.0 / 11520.0;
    if (fx == 1.0 && fy == 1.0) {
        window->show();
        return;
    }
    window->hide();
    window->move(0, 0);
    window->resize(screenPixels);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        // Widgets placed by a layout follow it; the grid and the explorer bar size themselves.
        QWidget* parent = w->parentWidget();
        if (!parent || parent->layout() || w->isWindow())
            continue;
        if (qobject_cast<ui::Grid*>(w) || qobject_cast<ui::ExplorerBar*>(w))
            continue;
        bool insideExcluded = false;
        for (QWidget* p = parent; p && p != window; p = p->parentWidget())
            if (qobject_cast<ui::Grid*>(p) || qobject_cast<ui::ExplorerBar*>(p) || qobject_cast<QComboBox*>(p))
                insideExcluded = true;
        if (insideExcluded)
            continue;
        const QRect g = w->geometry();
        w->setGeometry(qRound(g.x() * fx), qRound(g.y() * fy), qRound(g.width() * fx), qRound(g.height() * fy));
        const bool listOrCombo = qobject_cast<QListView*>(w) || qobject_cast<QComboBox*>(w);
        auto* line = qobject_cast<QFrame*>(w);
        const bool isLine = line && (line->frameShape() == QFrame::HLine || line->frameShape() == QFrame::VLine);
        if (isLine) {
            line->setLineWidth(std::max(1, qRound(line->lineWidth() * fy)));
        } else if (!listOrCombo) {
            QFont f = w->font();
            if (f.pointSizeF() > 0) {
                f.setPointSizeF(f.pointSizeF() * fy);
                w->setFont(f);
            }
        }
    }
    window->show();
}

} // namespace zat
