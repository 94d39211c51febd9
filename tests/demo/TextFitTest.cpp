#include "DemoProgram.h"

#include "pjfui/frmIngresoPJF.h"
#include "ui/ExplorerBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <set>

// Every window of the program on the screen it runs on: no caption is cut and every list
// shows at least eight rows. The driver (text_fit.sh) runs this under a window manager on
// displays of several sizes and scales; under the offscreen platform it proves nothing.

using zat::ui::PromptAnswer;

namespace {

constexpr int kRowsShown = 8;

QString shownText(QString text)
{
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// The widest line of a caption as the widget's font draws it.
int textWidth(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : shownText(text).split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

QString describe(const QWidget* w, const QString& text)
{
    QString name = w->objectName();
    for (const QWidget* p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
        name = p->objectName().isEmpty() ? QString() : p->objectName() + QStringLiteral("/…");
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), name, text);
}

// A widget inside a scrolled area may reach beyond what shows: the person scrolls to it.
bool scrolled(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

void checkLabel(const QLabel* l, QStringList& faults)
{
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return;
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    QString plain = l->text();
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(plain))) {
        QTextDocument d;
        d.setDefaultFont(l->font());
        d.setHtml(plain);
        plain = d.toPlainText();
    }
    if (l->wordWrap()) {
        if (l->heightForWidth(l->width()) > l->height() + 1)
            faults << describe(l, plain)
                          + QStringLiteral(" needs %1 px of height, has %2")
                                .arg(l->heightForWidth(l->width()))
                                .arg(l->height());
        return;
    }
    const QFontMetrics fm(l->font());
    const int need = l->textFormat() == Qt::PlainText || l->buddy() ? textWidth(fm, plain)
                                                                    : fm.horizontalAdvance(plain.section('\n', 0, 0));
    const int lines = int(plain.count(QLatin1Char('\n'))) + 1;
    if (need > room.width() || fm.height() * lines > room.height() + 1)
        faults << describe(l, plain)
                      + QStringLiteral(" needs %1×%2 px, has %3×%4")
                            .arg(need)
                            .arg(fm.height() * lines)
                            .arg(room.width())
                            .arg(room.height());
}

// A read-only box shows a value as a label does.
void checkShownValue(const QLineEdit* e, QStringList& faults)
{
    if (!e->isReadOnly() || e->text().isEmpty())
        return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 4;
    const int need = e->fontMetrics().horizontalAdvance(e->text());
    if (need > room)
        faults << describe(e, e->text()) + QStringLiteral(" needs %1 px, has %2").arg(need).arg(room);
}

// The chosen entry of a drop-down list shows whole in its box.
void checkCombo(const QComboBox* c, QStringList& faults)
{
    if (c->isEditable() || c->currentText().isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.currentText = c->currentText();
    const int room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width() - 2;
    const int need = c->fontMetrics().horizontalAdvance(c->currentText());
    if (need > room)
        faults << describe(c, c->currentText()) + QStringLiteral(" needs %1 px, has %2").arg(need).arg(room);
}

void checkButton(QAbstractButton* b, QStringList& faults)
{
    const QString text = shownText(b->text());
    if (text.trimmed().isEmpty())
        return;
    const QFontMetrics fm(b->font());
    int room = 0;
    if (auto* p = qobject_cast<QPushButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(p);
        opt.text = p->text();
        opt.icon = p->icon();
        opt.iconSize = p->iconSize();
        opt.features = p->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        room = p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p).width();
        if (!p->icon().isNull())
            room -= p->iconSize().width() + 4;
    } else if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const auto element = qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        room = b->style()->subElementRect(element, &opt, b).width();
    } else if (auto* t = qobject_cast<QToolButton*>(b)) {
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        room = t->width() - 4;
        if (t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !t->icon().isNull())
            room -= t->iconSize().width() + 4;
    } else {
        room = b->width();
    }
    const int need = textWidth(fm, text);
    if (need > room || fm.height() > b->height())
        faults << describe(b, text) + QStringLiteral(" needs %1 px, has %2").arg(need).arg(room);
}

void checkTabs(const QTabBar* t, QStringList& faults)
{
    const QFontMetrics fm(t->font());
    const int pad = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
    for (int i = 0; i < t->count(); ++i) {
        const int need = textWidth(fm, t->tabText(i)) + pad / 2;
        const int room = t->tabRect(i).width() - (t->tabIcon(i).isNull() ? 0 : t->iconSize().width());
        if (t->isTabVisible(i) && need > room)
            faults << describe(t, shownText(t->tabText(i)))
                          + QStringLiteral(" needs %1 px, has %2").arg(need).arg(room);
    }
}

void checkHeader(const QHeaderView* h, QStringList& faults)
{
    if (!h->isVisible() || !h->model())
        return;
    const QFontMetrics fm(h->font());
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
            continue;
        const QString title = h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
        if (title.trimmed().isEmpty())
            continue;
        const int need = textWidth(fm, title) + 2 * margin;
        if (need > h->sectionSize(i))
            faults << describe(h, title)
                          + QStringLiteral(" (column title) needs %1 px, has %2").arg(need).arg(h->sectionSize(i));
    }
}

void checkList(const QAbstractItemView* v, QStringList& faults)
{
    if (v->inherits("QComboBoxListView") || qobject_cast<const QHeaderView*>(v))
        return;
    int row = 0;
    if (auto* t = qobject_cast<const QTableView*>(v))
        row = t->verticalHeader()->defaultSectionSize();
    else
        row = std::max(v->sizeHintForRow(0), QFontMetrics(v->font()).height() + 2);
    if (row <= 0)
        return;
    int room = v->viewport()->height();
    if (auto* t = qobject_cast<const QTreeView*>(v); t && t->header()->isVisible())
        room = v->viewport()->height();
    // A list made exactly as tall as all its rows shows them all.
    const bool allInSight = v->minimumHeight() == v->maximumHeight() && v->model()
                            && v->model()->rowCount(v->rootIndex()) > 0
                            && room / row >= v->model()->rowCount(v->rootIndex());
    if (room / row < kRowsShown && !allInSight)
        faults << describe(v, QString())
                      + QStringLiteral(" shows %1 rows (%2 px for rows of %3)").arg(room / row).arg(room).arg(row);
}

// Whatever of a widget lies outside its parent is not drawn.
void checkInside(const QWidget* w, QStringList& faults)
{
    const QWidget* p = w->parentWidget();
    if (!p || w->isWindow() || scrolled(w) || qobject_cast<const QAbstractScrollArea*>(p))
        return;
    if (!p->rect().contains(w->geometry()))
        faults << describe(w, QString())
                      + QStringLiteral(" reaches past its parent (%1,%2 %3×%4 in %5×%6)")
                            .arg(w->x())
                            .arg(w->y())
                            .arg(w->width())
                            .arg(w->height())
                            .arg(p->width())
                            .arg(p->height());
}

QStringList faultsOf(QWidget* window)
{
    QStringList faults;
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // A pixel of rounding at fractional scales is not a cut.
    if (window->isWindow() && !screen.adjusted(-1, -1, 1, 1).contains(frame))
        faults << QStringLiteral("the window (%1×%2) is larger than the screen (%3×%4)")
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(screen.width())
                          .arg(screen.height())
                      + QStringLiteral(" at %1,%2").arg(frame.x()).arg(frame.y());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window->window())
            continue;
        checkInside(w, faults);
        if (auto* l = qobject_cast<QLabel*>(w))
            checkLabel(l, faults);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            checkButton(b, faults);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            checkTabs(t, faults);
        else if (auto* h = qobject_cast<QHeaderView*>(w))
            checkHeader(h, faults);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            checkShownValue(e, faults);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            checkCombo(c, faults);
        if (auto* v = qobject_cast<QAbstractItemView*>(w))
            checkList(v, faults);
    }
    return faults;
}

// Every page of every tab control in turn, since a hidden page cannot be measured.
QStringList faultsOnEveryPage(QWidget* window)
{
    QStringList faults = faultsOf(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == was)
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            faults << faultsOf(tabs->widget(i));
        }
        tabs->setCurrentIndex(was);
    }
    faults.removeDuplicates();
    return faults;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

} // namespace

// The measure itself, on widgets cut on purpose: each cut is found, and the same widgets with
// room to spare pass.
TEST(TextFit, FindsEachKindOfCutAndPassesWhatFits)
{
    struct Case {
        const char* what;
        std::function<QWidget*(QWidget*, bool cut)> make;
    };
    const QString text = QString::fromUtf8("Condición frente al IVA del cliente");
    const std::vector<Case> cases{
        {"label",
         [&](QWidget* p, bool cut) {
             auto* l = new QLabel(text, p);
             l->setFixedWidth(cut ? 60 : 400);
             return l;
         }},
        {"button",
         [&](QWidget* p, bool cut) {
             auto* b = new QPushButton(QStringLiteral("&Grabar comprobante"), p);
             b->setFixedWidth(cut ? 50 : 300);
             return b;
         }},
        {"check box",
         [&](QWidget* p, bool cut) {
             auto* b = new QCheckBox(text, p);
             b->setFixedWidth(cut ? 80 : 400);
             return b;
         }},
        {"tab",
         [&](QWidget* p, bool cut) {
             auto* t = new QTabBar(p);
             t->setElideMode(Qt::ElideRight);
             t->setExpanding(false);
             t->addTab(text);
             t->addTab(text);
             t->setFixedWidth(cut ? 150 : 540);
             t->setUsesScrollButtons(false);
             return t;
         }},
        {"column title",
         [&](QWidget* p, bool cut) {
             auto* v = new QTableWidget(20, 1, p);
             v->setHorizontalHeaderLabels({text});
             v->setColumnWidth(0, cut ? 40 : 380);
             v->setFixedSize(420, 300);
             return v;
         }},
        {"read-only value",
         [&](QWidget* p, bool cut) {
             auto* e = new QLineEdit(text, p);
             e->setReadOnly(true);
             e->setFixedWidth(cut ? 90 : 400);
             return e;
         }},
        {"drop-down list",
         [&](QWidget* p, bool cut) {
             auto* c = new QComboBox(p);
             c->addItem(text);
             c->setFixedWidth(cut ? 90 : 420);
             return c;
         }},
        {"list",
         [&](QWidget* p, bool cut) {
             auto* v = new QListWidget(p);
             v->setGeometry(2, 2, 200, cut ? 60 : 300);
             return v;
         }},
        {"outside its parent",
         [&](QWidget* p, bool cut) {
             auto* w = new QWidget(p);
             w->setGeometry(cut ? 500 : 10, 10, 100, 20);
             return w;
         }},
    };
    for (const Case& c : cases)
        for (const bool cut : {true, false}) {
            QWidget window;
            window.resize(600, 400);
            auto* box = new QWidget(&window);
            box->setGeometry(0, 0, 560, 380);
            QWidget* w = c.make(box, cut);
            if (!w->geometry().isValid() || w->pos().isNull())
                w->move(2, 2);
            window.show();
            QApplication::processEvents();
            const QStringList faults = faultsOf(&window);
            EXPECT_EQ(!faults.isEmpty(), cut)
                << c.what << (cut ? " cut" : " with room") << ": " << faults.join(" / ").toStdString();
        }
}

// ZAT_TEXT_FIT_SHOTS=DIR keeps a picture of each window as it was measured.
void keepShot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ZAT_TEXT_FIT_SHOTS");
    if (dir.isEmpty())
        return;
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    QScreen* s = w->screen();
    s->grabWindow(0).save(
        QStringLiteral("%1/%2x%3-%4.png").arg(dir).arg(s->size().width()).arg(s->size().height()).arg(file));
}

TEST_F(DemoProgram, EveryWindowShowsItsTextsWholeAndListsOfEightRows)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real display of a known size (tests/demo/text_fit.sh)";
    std::map<QString, QStringList> found;
    const auto note = [&found](const QString& window, const QStringList& faults) {
        keepShot(QApplication::activeWindow() ? QApplication::activeWindow() : mainWindow(), window);
        if (!faults.isEmpty())
            found[window] << faults;
    };
    // The main window maximised, as a person has it, and each child window maximised inside it.
    main->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    settle();
    note(QStringLiteral("MDIForm1"), faultsOf(main));
    for (const qint16 id : {20, 40, 61, 64, 100, 110, 160, 170}) {
        main->AbrirForm(id);
        settle();
        QMdiSubWindow* sub = mdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr) << id << ": " << prompts->texts().join('|').toStdString();
        sub->showMaximized();
        settle();
        note(QString::fromLatin1(sub->widget()->metaObject()->className()), faultsOnEveryPage(sub->widget()));
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The modal windows: the table editor, and the entry form of a client and of an employee
    // with each of its sections opened in turn.
    const auto inspect = [&](QDialog* d) {
        d->show();
        settle();
        const QString name = QString::fromLatin1(d->metaObject()->className()) + QLatin1Char(' ') + d->windowTitle();
        note(name, faultsOnEveryPage(d));
        if (auto* bar = d->findChild<ui::ExplorerBar*>()) {
            for (ui::ExplorerBarSection* s : bar->sections()) {
                if (!s->shown())
                    continue;
                for (ui::ExplorerBarSection* other : bar->sections())
                    other->setExpanded(other == s);
                settle();
                note(name + QStringLiteral(" / ") + s->title(), faultsOnEveryPage(d));
                // Each state as a person picks it shows its description beside it.
                if (auto* states = d->findChild<QComboBox*>(QStringLiteral("cmbEst")); states && states->isVisible())
                    for (int i = 0; i < states->count(); ++i) {
                        states->setCurrentIndex(i);
                        emit states->activated(i);
                        settle();
                        note(name + QStringLiteral(" / ") + s->title() + QStringLiteral(" / ") + states->itemText(i),
                             faultsOf(d));
                    }
            }
        }
        d->hide();
        return int(QDialog::Rejected);
    };
    openModalWindows(inspect, {QStringLiteral("ssebEBar_1"), QStringLiteral("ssebEBar_2")});
    settle();
    for (const auto& [window, faults] : found)
        ADD_FAILURE() << window.toStdString() << " at " << main->screen()->size().width() << "×"
                      << main->screen()->size().height() << " ×" << main->devicePixelRatio() << ":\n  "
                      << QStringList(faults).join(QStringLiteral("\n  ")).toStdString();
}
