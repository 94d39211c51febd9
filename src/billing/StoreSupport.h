#pragma once

#include "billing/FacturaModel.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Fwd.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

// What the voucher and the movement stores share: statements run on the connection's session
// with exact amounts, the values they bind, one save in one transaction and its audit event.
namespace zat::billing::store {

// Runs one statement with its values bound; amounts arrive as exact text.
QSqlQuery run(belvar::ClsConnection& c, const QString& sql, const QVariantList& values);
// A failure that is not the server's: a write that found no row to change, a refused state.
belvar::DbError refused(const QString& text);

QVariant num(const Monto& m);
// An empty text read from a null column goes back as null.
QVariant txt(const QString& s);
QVariant idOrNull(qint32 id);
Monto monto(const QVariant& v);
QString texto(const QVariant& v);

// Runs `steps` inside one transaction and commits when they succeed; `steps` leaves its failing
// step's text in the argument. A failed begin or commit reads `lead` + the server's text.
bool saveInOneTransaction(belvar::ClsConnection& c, const std::function<bool(QString&)>& steps, const QString& lead,
                          QString& error);

enum class Accion { Alta, Modificacion, Anulacion };
// The action a save mode records (both stores name their modes Nuevo, Modificar, Anular).
template <typename Modo>
Accion accionDe(Modo modo)
{
    return modo == Modo::Nuevo ? Accion::Alta : modo == Modo::Modificar ? Accion::Modificacion : Accion::Anulacion;
}
// The audit row of a save: "Alta de " / "Modificación de " / "Anulación de " + the type's name
// + " Numero interno " + the number.
bool auditar(belvar::ClsConnection& c, Accion accion, const QString& nombreTipo, qint32 numero, qint32 idUsuario,
             QString& error);

} // namespace zat::billing::store
