#pragma once

#include "billing/FacturaModel.h"

#include <QString>
#include <optional>
#include <set>
#include <vector>

#include "dataaccess/Fwd.h"

// The voucher's statements: internal number, insert, rewrite, void, draft test, pre-printed
// numbering, load, client terms and article list. Every value is bound; every write by id is
// scoped to the company. Routines answer true (or a value) and leave a failure's text in
// `error`, in the system's own words.
namespace zat::billing {

// Statements sent to the server by the writes and the numbering of these routines since the
// program started: prepares and executions one by one, one per statement of a pipeline.
long long sentenciasEnviadas();

// The client's billing terms as a voucher copies them.
struct TerminosCliente {
    QString nombre;
    QString nroCliente;
    QString cuit;
    qint32 diasVencimiento = 0;
    qint32 idFormaPago = 0;
    QString formaPago;
    QString direccion;
    QString condIva;
};

// One entry of a voucher choice list.
struct OpcionFactura {
    qint32 id = 0;
    QString texto;
};
// The lookup lists of a voucher, in id order: types, letters and currencies (shown as
// ABREVIATURA ":" NOMBRE).
bool cargarTiposComprobante(belvar::ClsConnection& c, std::vector<OpcionFactura>& list, QString& error);
bool cargarLetras(belvar::ClsConnection& c, std::vector<OpcionFactura>& list, QString& error);
bool cargarMonedas(belvar::ClsConnection& c, std::vector<OpcionFactura>& list, QString& error);

// Clients (relation type 2) in name order; `conBorrados` lists removed relations too, so a
// stored voucher's client can be shown.
bool cargarClientes(belvar::ClsConnection& c, bool conBorrados, std::vector<OpcionFactura>& list, QString& error);
// At most `limite` clients for what the person typed: the client whose PJF id it is first,
// then those whose client number ("Nro. Cliente", any case) it is, then those whose name
// starts with it (any case), in name order. `idEmpresa` above 0
// counts that company of the house (its relation of type 5) among the clients.
bool buscarClientes(belvar::ClsConnection& c, const QString& texto, bool conBorrados, int limite,
                    std::vector<OpcionFactura>& list, QString& error, qint32 idEmpresa = 0);

// A delivery choice of the client: its kind, the text copied into the voucher, the addressee
// (addresses) and the id stored with it (the address or communication type).
struct OpcionEntrega {
    QString descripcion;
    QString texto;
    QString destinatario;
    qint32 id = 0;
};
// The client's delivery addresses (relation type 2 addresses) and its communications.
bool cargarDireccionesEntrega(belvar::ClsConnection& c, qint32 idCliente, std::vector<OpcionEntrega>& list,
                              QString& error);
bool cargarTelefonosEntrega(belvar::ClsConnection& c, qint32 idCliente, std::vector<OpcionEntrega>& list,
                            QString& error);

// The voucher list's filter; an unset optional is a filter not applied.
struct FiltroFacturas {
    qint16 idEmpresa = 0;
    std::optional<qint32> idCliente;
    std::optional<QDate> desde, hasta;
    std::optional<Monto> totalDesde, totalHasta;
    std::set<qint32> tipos{tcFactura, tcNotaDebito, tcNotaCredito, tcRecibo};
};
// One row of the voucher list.
struct FilaFactura {
    qint32 idTipo = 0;
    QString tipo;
    qint32 idFactura = 0;
    qint32 idFacturaExt = 0;
    qint32 idCliente = 0;
    QString cliente;
    QDateTime fechaImpresa;
    Monto total;
    QDate vencimiento;
    QDateTime fechaAnulacion;
    qint32 idAnulador = -1;
    qint32 idLetra = 0;
    qint32 idMoneda = 0;
};
// CargarRSFacturas: the company's vouchers under the filter, newest first.
bool CargarRSFacturas(belvar::ClsConnection& c, const FiltroFacturas& filtro, std::vector<FilaFactura>& filas,
                      QString& error);

// Reads the terms; nullopt when the client has none, with `error` empty, or on a failure,
// with the message.
std::optional<TerminosCliente> LeerTerminosCliente(belvar::ClsConnection& c, qint32 idCliente, QString& error);

// The article list of a voucher type, in code order, nothing chosen.
bool cargarItemsFactura(belvar::ClsConnection& c, qint32 idTipo, std::vector<LineaFactura>& articulos, QString& error);

// The next internal number, 0 on failure. Only inside the save's transaction: the number stays
// reserved for it until it ends.
qint32 getProximoIdFactura(belvar::ClsConnection& c, QString& error);

// Header and included lines under cab.idFactura, sent together (one round trip on the native
// driver; one by one elsewhere, the line statement prepared once).
bool InsertarFactura(belvar::ClsConnection& c, const CabeceraFactura& cab, const TotalesFactura& tot,
                     const std::vector<LineaFactura>& lineas, QString& error);
// Lines, header, then the movements the voucher billed are released.
bool removeFactura(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, QString& error);
// Void date and voider; a debit note's movements are released in the same transaction.
bool AnularFactura(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, qint32 idTipo, qint32 idUsuario,
                   QString& error);
// True while the voucher is a draft that is not voided. `bloquear` also locks the header for
// the rest of the transaction (a save re-checks under that lock).
bool PuedoModificar(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, QString& error,
                    bool bloquear = false);

// The INI section and key of a series' starting number ("" for types without one).
QString seccionNroInicial(qint16 idEmpresa);
QString claveNroInicial(qint32 idTipo, const QString& nombreLetra);
// The last pre-printed number of the series, or for a series never printed the INI starting
// value. nullopt (with the message) on a read error or a missing or invalid starting value.
std::optional<qint32> getUltimoNro(belvar::ClsConnection& c, qint16 idEmpresa, qint32 idTipo, qint32 idLetra,
                                   const QString& nombreLetra, const QString& iniFile, QString& error);
// True when `fecha` is not after the series' latest print date; nullopt on error.
std::optional<bool> HayPosterior(belvar::ClsConnection& c, qint16 idEmpresa, qint32 idTipo, qint32 idLetra,
                                 const QDateTime& fecha, QString& error);
// Stores print date and number on a draft that is not voided (exactly one row).
bool MarcarImpresa(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, const QDateTime& fecha, qint32 numero,
                   QString& error);
// The print step as one unit: locks the voucher's series, re-checks the voucher is a draft,
// draws getUltimoNro + 1, checks the print date and marks it printed, then commits. The series
// is the stored voucher's. Answers the number given, or 0 with the message. With `confirmado`
// (the number the clerk was asked to check on the form) the number drawn must be that one:
// when the series moved meanwhile nothing is stored and `actual` gets the number it would
// give now.
qint32 NumerarEImprimir(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, const QDateTime& fecha,
                        const QString& iniFile, QString& error, std::optional<qint32> confirmado = std::nullopt,
                        qint32* actual = nullptr);

// The stored header and lines (the lines in their order). False with the message when there is
// no such voucher of the company.
bool cargarDatosFactura(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, CabeceraFactura& cab,
                        TotalesFactura& tot, std::vector<LineaFactura>& lineas, QString& error);
// The PJF's name, or "No Encontrado".
QString getNombrefromPjf(belvar::ClsConnection& c, qint32 idPjf);

enum class ModoFactura { Nuevo, Modificar, Anular, Ver };

// One save in one transaction: a new voucher draws its number, a draft is rewritten under its
// own (re-checked as a draft under the header's lock), a voucher is voided by `idUsuario`. On
// the native driver a new voucher costs five round trips (begin, number, writes, audit row,
// commit) and a rewrite four, whatever the number of lines. The audit record of the save,
// addressed to the user who made it and naming the voucher by cab.nombreTipoDocumento, is
// written in the same transaction: no committed save without it.
// `idFactura` gets the number saved.
bool GrabarFactura(belvar::ClsConnection& c, ModoFactura modo, CabeceraFactura cab, const TotalesFactura& tot,
                   const std::vector<LineaFactura>& lineas, qint32 idUsuario, qint32& idFactura, QString& error);

} // namespace zat::billing
