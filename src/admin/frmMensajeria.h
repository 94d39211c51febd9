#pragma once

#include "admin/MailGridWindow.h"

// The signed-in user's internal mail: read, mark read or unread, delete, sort and group.
namespace zat::admin {

class frmMensajeria : public MailGridWindow {
    Q_OBJECT
public:
    explicit frmMensajeria(QWidget* parent = nullptr);

    // The load event: captions, columns and the user's mail; unread rows show their body.
    void Load();
    void GetMensajes(qint32 idPjf);
    // The row menu's items on the selected rows: 0 read, 1 unread, 2 delete.
    void MarcarSeleccion(bool read);
    void BorrarSeleccion();
    // Unread rows tall enough to show their body, read rows at the default height.
    void ShowPreviews();

    // Grid columns by key.
    enum Columna { colUrgency, colType, colReceived, colFrom, colTo, colSubject, colRead, colId, colBody };

protected:
    void rowMenuRequested(int row, const QPoint& globalPos) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setRowRead(int row, bool read);
};

} // namespace zat::admin
