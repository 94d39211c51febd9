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
    // Asks first, naming how many messages it deletes.
    void BorrarSeleccion();
    // Shows a message whole (sender, time, subject, body), read or not, and marks it read.
    void AbrirMensaje(int row);
    // Unread rows tall enough to show their body, read rows at the default height.
    void ShowPreviews();

    // Grid columns by key.
    enum Columna { colUrgency, colType, colReceived, colFrom, colTo, colSubject, colRead, colId, colBody };

protected:
    void rowMenuRequested(int row, const QPoint& globalPos) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRowRead(int row, bool read);
};

} // namespace zat::admin
