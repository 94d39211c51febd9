#pragma once

#include "billing/FacturaModel.h"
#include "billing/FacturaStore.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "dataaccess/Fwd.h"

// The statements of the account movements: lists, the movement list and its filter, next
// number, insert, removal, void and the billed test. Every value is bound; every write by id
// is scoped to the company. Routines answer true (or a value) and leave a failure's text in
// `error`, in the system's own words.
namespace zat::billing {

// One row of MOVIMIENTOS, plus what the list shows beside it.
struct Movimiento {
    qint32 idMovimiento = 0;
    QDateTime fecha;
    QString concepto;
    qint32 idProveedor = 0;
    qint32 idTipo = 0;
    QString nroComprobante;
    Monto importeTotal;
    QString facturaImportacion;
    QString interno;
    qint32 idCliente = 0;
    qint32 idNotaDebito = 0; // 0: not billed
    qint16 idEmpresa = 0;
    QDateTime fechaAnulado; // null: not voided
    qint32 idAnulador = 0;
    qint32 idMoneda = 0;
    Monto cotDolar;
    Monto netoGravado;
    Monto netoNoGravado;
    Monto iva;
    Monto percepcionIva;
    Monto percepcionIb;
    qint32 idTipoFactura = -1; // -1: none chosen
    // Shown in the list.
    QString nombreCliente;
    QString nombreTipo; // NOMBRE ":" DESCRIPCION
    int sumaOResta = 0;

    bool anulado() const { return fechaAnulado.isValid(); }
    bool facturado() const { return idNotaDebito > 0; }
};

// A movement type as the lists show it.
struct TipoMovimiento {
    qint32 id = 0;
    QString texto;
    int sumaOResta = 0;
};

// The list's filter; a condition applies when its optional is set.
struct FiltroMovimientos {
    qint16 idEmpresa = 0;
    std::optional<qint32> idCliente;
    bool enNotaDebito = false;
    std::optional<qint32> idNotaDebito; // with enNotaDebito: only this note's
    std::optional<QDate> desde, hasta;
    std::optional<Monto> totalDesde, totalHasta;
    std::vector<qint32> tipos; // empty: every type
};

enum class ModoMovimiento { Nuevo, Modificar, Anular, Ver };

// Movements have their own routines of the voucher's names (PuedoModificar...).
namespace movimientos {

// The clients (type-2 relations that are not deleted) by id, with `conEmpresa` the sign-in
// company first; the suppliers (type 4) by id.
bool cargarClientesMovimiento(belvar::ClsConnection& c, qint16 idEmpresa, bool conEmpresa,
                              std::vector<OpcionFactura>& list, QString& error);
bool cargarProveedoresMovimiento(belvar::ClsConnection& c, std::vector<OpcionFactura>& list, QString& error);

// The types in id order ("Errores  en CargarRSTipoGasto (...)" on failure).
bool CargarRSTipoGastos(belvar::ClsConnection& c, std::vector<TipoMovimiento>& tipos, QString& error);
// The movement list, newest first ("Errores  en CargarRSFactura (...)" on failure).
bool CargarRSGastos(belvar::ClsConnection& c, const FiltroMovimientos& f, std::vector<Movimiento>& lista,
                    QString& error);
// One stored movement of the company; false with the message when there is none.
bool cargarDatosMovimiento(belvar::ClsConnection& c, qint32 idMovimiento, qint16 idEmpresa, Movimiento& m,
                           QString& error);

// The next number, 0 on failure. Only inside the save's transaction: the number stays reserved
// for it until the transaction ends.
qint32 getProximoIdMovimiento(belvar::ClsConnection& c, QString& error);
bool InsertarMovimiento(belvar::ClsConnection& c, const Movimiento& m, QString& error);
bool removeMovimiento(belvar::ClsConnection& c, qint32 idMovimiento, qint16 idEmpresa, QString& error);
// Voids a movement that is neither voided nor billed (exactly one row).
bool AnularMovimiento(belvar::ClsConnection& c, qint32 idMovimiento, qint16 idEmpresa, qint32 idUsuario,
                      QString& error);
// True while the movement is neither billed nor voided. `bloquear` also locks the row for the
// rest of the transaction (a modify re-checks under that lock).
bool PuedoModificar(belvar::ClsConnection& c, qint32 idMovimiento, qint16 idEmpresa, QString& error,
                    bool bloquear = false);

// One save in one transaction: a new movement draws its number, a modified one is removed and
// inserted again under its own (re-checked under its lock), a void stores date and voider.
// The audit record of the save, addressed to the user who made it and naming the movement by
// `nombreTipo`, is written in the same transaction: no committed save without it.
// `idMovimiento` gets the number saved.
bool GrabarMovimiento(belvar::ClsConnection& c, ModoMovimiento modo, Movimiento m, qint32 idUsuario,
                      const QString& nombreTipo, qint32& idMovimiento, QString& error);

} // namespace movimientos

} // namespace zat::billing
