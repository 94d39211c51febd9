#include "admin/frmMensajeria.h"

#include "core/Globals.h"
#include "messages/basMensajeria.h"
#include "ui/GroupedGrid.h"

#include "ui/Prompt.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeView>

namespace zat::admin {
namespace {

QString urgencyIcon(qint16 importance)
{
    return importance == 1 ? QStringLiteral("7") : importance == 2 ? QStringLiteral("8") : QString();
}

} // namespace

frmMensajeria::frmMensajeria(QWidget* parent) : MailGridWindow(QStringLiteral("frmMensajeria"), parent)
{
    setWindowTitle(QStringLiteral("SGrid Mailbox Style Demonstration"));
    connect(mnuMailContextItem(0), &QAction::triggered, this, [this] { MarcarSeleccion(true); });
    connect(mnuMailContextItem(1), &QAction::triggered, this, [this] { MarcarSeleccion(false); });
    connect(mnuMailContextItem(2), &QAction::triggered, this, [this] { BorrarSeleccion(); });
    // A double click or Enter opens a message, Delete deletes the selected ones (after asking).
    connect(grdOutlook(), &ui::GroupedGrid::rowDoubleClicked, this, [this](int row) { AbrirMensaje(row); });
    grdOutlook()->view()->installEventFilter(this);
}

bool frmMensajeria::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdOutlook()->view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                const int row = grdOutlook()->groupModel()->sourceRow(grdOutlook()->view()->currentIndex());
                if (row >= 0) {
                    AbrirMensaje(row);
                    return true;
                }
            } else if (key->key() == Qt::Key_Delete && !grdOutlook()->selectedRows().empty()) {
                BorrarSeleccion();
                return true;
            }
        }
    }
    return MailGridWindow::eventFilter(watched, event);
}

void frmMensajeria::Load()
{
    setLoading(true);
    loadCaptions();
    // The language file names the window ("Correo"); the design caption stands without one.
    if (!GetCaption(0).isEmpty())
        setWindowTitle(GetCaption(0));
    ui::GroupedGrid* g = grdOutlook();
    g->setDefaultRowHeight(18);
    g->setRowTextColor(QColor(0, 0, 191));
    g->setColumns({
        mailColumn("urgency", QString(), 28, true, ui::GridSortType::Numeric),
        mailColumn("type", QString(), 28, true, ui::GridSortType::Numeric),
        mailColumn("received", GetCaption(3), dateColumnWidth(), true, ui::GridSortType::DateTime),
        mailColumn("from", GetCaption(1), 180, true),
        mailColumn("to", GetCaption(4), 96, false, ui::GridSortType::Numeric),
        mailColumn("subject", GetCaption(2), 256, true),
        mailColumn("read", QString(), 0, false),
        mailColumn("ID", QString(), 0, false, ui::GridSortType::Numeric),
        mailColumn("body", QString(), 544, false),
    });
    setIconColumn(colUrgency, QStringLiteral("Importancia"));
    setIconColumn(colType, QStringLiteral("Tipo"));
    GetMensajes(LoginInfo.IdPjf);
    setLoading(false);
}

void frmMensajeria::GetMensajes(qint32 idPjf)
{
    QList<Mensaje> list;
    QString error;
    if (!CargarMensajes(idPjf, list, false, error, false)) {
        if (!error.isEmpty())
            showError(error);
        return;
    }
    ui::GridModel* m = grdOutlook()->gridModel();
    for (const Mensaje& msg : list) {
        const bool read = msg.read != fechaNula();
        const int row = m->addRow(
            {urgencyIcon(msg.importance), read ? QStringLiteral("4") : QStringLiteral("1"),
             msg.sent.toString(QStringLiteral("dd/MM/yy HH:mm")), msg.fromName, QString::number(msg.to), msg.subject,
             read ? QStringLiteral("READ") : QStringLiteral("NOTREAD"), QString::number(msg.id), msg.body});
        m->setRowText(row, msg.body);
        m->setRowBold(row, !read);
    }
    ShowPreviews();
}

void frmMensajeria::ShowPreviews()
{
    // Unread rows only, at the width the body has now.
    ui::GridModel* m = grdOutlook()->gridModel();
    for (int row = 0; row < m->rows(); ++row)
        m->setRowHeight(row, m->text(row, colRead) == QLatin1String("READ") ? grdOutlook()->defaultRowHeight()
                                                                            : grdOutlook()->rowHeightWithText(row));
    grdOutlook()->view()->doItemsLayout();
}

void frmMensajeria::resizeEvent(QResizeEvent* event)
{
    MailGridWindow::resizeEvent(event);
    if (!loading())
        ShowPreviews();
}

void frmMensajeria::setRowRead(int row, bool read)
{
    ui::GridModel* m = grdOutlook()->gridModel();
    m->setText(row, colType, read ? QStringLiteral("4") : QStringLiteral("1"));
    m->setRowBold(row, !read);
    m->setText(row, colRead, read ? QStringLiteral("READ") : QStringLiteral("NOTREAD"));
    m->setRowHeight(row, read ? grdOutlook()->defaultRowHeight() : grdOutlook()->rowHeightWithText(row));
}

void frmMensajeria::MarcarSeleccion(bool read)
{
    ui::GridModel* m = grdOutlook()->gridModel();
    for (int row : grdOutlook()->selectedRows()) {
        QString error;
        if (!RDB_MarkReadMail(m->text(row, colId).toInt(), read, error)) {
            showError(errorLead() + error);
            return;
        }
        setRowRead(row, read);
    }
    grdOutlook()->view()->doItemsLayout();
}

void frmMensajeria::AbrirMensaje(int row)
{
    ui::GridModel* m = grdOutlook()->gridModel();
    if (row < 0 || row >= m->rows())
        return;
    QString texto;
    for (const auto& [entry, col] :
         {std::pair{1, int(colFrom)}, std::pair{3, int(colReceived)}, std::pair{2, int(colSubject)}})
        texto += GetCaption(entry) + QStringLiteral(": ") + m->text(row, col) + QLatin1Char('\n');
    texto += QLatin1Char('\n') + m->text(row, colBody);
    ui::showMessage(texto, windowTitle(), ui::PromptIcon::Information);
    if (m->text(row, colRead) == QLatin1String("READ"))
        return;
    QString error;
    if (!RDB_MarkReadMail(m->text(row, colId).toInt(), true, error)) {
        showError(errorLead() + error);
        return;
    }
    setRowRead(row, true);
    grdOutlook()->view()->doItemsLayout();
}

void frmMensajeria::BorrarSeleccion()
{
    ui::GridModel* m = grdOutlook()->gridModel();
    // Group headers are not part of the selection's rows: only messages are deleted.
    const std::vector<int> rows = grdOutlook()->selectedRows();
    if (rows.empty())
        return;
    const QString pregunta = rows.size() == 1
                                 ? QStringLiteral("¿Borra el mensaje «%1»?").arg(m->text(rows.front(), colSubject))
                                 : QStringLiteral("¿Borra los %1 mensajes seleccionados?").arg(rows.size());
    if (ui::showMessage(pregunta, windowTitle(), ui::PromptIcon::Question, ui::PromptButtons::YesNo,
                        ui::PromptAnswer::No)
        != ui::PromptAnswer::Yes)
        return;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        QString error;
        if (!RDB_DeleteMail(m->text(*it, colId).toInt(), error)) {
            showError(errorLead() + error);
            return;
        }
        m->removeRowAt(*it);
    }
}

void frmMensajeria::rowMenuRequested(int, const QPoint& globalPos)
{
    const bool one = grdOutlook()->selectedRows().size() == 1;
    mnuMailContextItem(0)->setVisible(one);
    mnuMailContextItem(1)->setVisible(one);
    if (grdOutlook()->selectedRows().empty())
        return;
    mnuMailContext()->popup(globalPos);
}

} // namespace zat::admin
