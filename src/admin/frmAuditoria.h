#pragma once

#include "admin/MailGridWindow.h"
#include "messages/basAuditoria.h"

#include <QSet>
#include <deque>
#include <optional>

class QLabel;

// Every row of MENSAJES, newest first, read-only. The table grows without end, so the window
// holds a window of pages: more are read as the list scrolls towards either end, and pages far
// from the view are let go. Sorting and grouping apply to the rows loaded.
namespace zat::admin {

class frmAuditoria : public MailGridWindow {
    Q_OBJECT
public:
    explicit frmAuditoria(QWidget* parent = nullptr);

    // The load event: captions, columns, the newest events; false when none was read (a failed
    // read is told).
    bool Load();
    // Reads the next older page; false at the end of the table or on a failure (told).
    bool CargarMasAntiguos();
    // Reads the page just newer than the first row held; false when there is none.
    bool CargarMasNuevos();
    // Ctrl+End, or the scroll bar let go at its end: reads the oldest page of the table
    // directly, in place of the pages held, and shows its last row; false on a failure (told).
    bool IrAlMasAntiguo();
    // Expands or collapses the selected rows.
    void AlternarExpansion();
    bool expanded(int row) const;
    int expandedHeight(int row) const;
    int loadedRows() const;
    // Rows read from the server since the load, pages read again included.
    qint64 rowsRead() const { return m_rowsRead; }
    bool atEnd() const { return m_atEnd; }
    QLabel* lblCargados() const { return m_lblCargados; }

    static constexpr int kPageRows = 500;
    static constexpr int kMaxPages = 10;

    enum Columna {
        colUrgency,
        colType,
        colReceived,
        colRead,
        colDeleted,
        colName,
        colSubject,
        colBody,
        colFrom,
        colTo,
        colReadFlag,
        colId
    };

protected:
    void rowMenuRequested(int row, const QPoint& globalPos) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        PosicionAuditoria first, last;
        QSet<qint32> ids;
    };
    QStringList cells(const EventoAuditoria& e) const;
    void addEvents(const QList<EventoAuditoria>& events, bool atTop);
    void dropPage(bool first);
    void scrolled(int value);
    void refreshCount();
    // Sorted or grouped: rows are not in the order pages are read.
    bool reordered() const;

    QLabel* m_lblCargados;
    std::deque<Page> m_pages;
    bool m_atEnd = false;
    bool m_atStart = true;
    bool m_fetching = false;
    qint64 m_rowsRead = 0;
};

} // namespace zat::admin
