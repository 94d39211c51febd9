#pragma once

#include "reportengine/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <vector>

// The voucher in memory and its computation: line amounts, the totals in their fixed order,
// the VAT class, the discount, the amount in words and the checks before a save. Amounts are
// exact decimals throughout; nothing here touches a widget or the server.
namespace zat::billing {

using Monto = zat::report::Decimal;

// Voucher types the code relies on.
enum TipoComprobante { tcFactura = 1, tcNotaDebito = 2, tcNotaCredito = 3, tcRecibo = 4 };

// Two decimals, ties to the even digit.
Monto round2(const Monto& v);
// Strictly a decimal number ("12", "-3.5", "0.125"); blank or anything else is nullopt.
std::optional<Monto> parseMonto(const QString& text);
// The shortest plain form: "121", "12.7", "0.05".
QString textoCorto(const Monto& v);

// One line of the voucher, or one article of a voucher type's list (the tick means "chosen").
struct LineaFactura {
    bool incluido = false;
    qint32 item = 0;
    QString codigo;
    Monto cantEnvase;
    QString envase;
    QString concepto;
    int tipoItem = 0;
    Monto importeUnit;
    Monto cantidad; // LT/LG.
    Monto subtotal;
    // The stored ORDEN of a loaded line (0 for a line not stored yet).
    qint32 orden = 0;
};

// LT/LG. x round2(unit price), unrounded; 0 for a line that is not included.
Monto ImporteLinea(const LineaFactura& l);

// The six totals rows, numbered as the window shows them.
struct TotalesFactura {
    Monto subtotal21;  // 1 "Subtotal 21%:"
    Monto subtotal105; // 2 "Subtotal 10.5%:"
    Monto descuento;   // 3 "Descuento:"
    Monto total;       // 4 "Total:"
    Monto iva;         // 5 "Iva :"
    Monto neto;        // 6 "Neto:"
};

// Recomputes every line amount, then the totals from the included lines.
TotalesFactura AcumularTotales(std::vector<LineaFactura>& lineas, const Monto& porcentaje, int claseIva);

// Whether an article or line of `tipoItem` may be ticked on a voucher of `claseIva` (0: any).
bool PuedeMarcar(int claseIva, int tipoItem);
// The VAT class after a tick changed: 0 when nothing is ticked, else the current one or, when
// none yet, the class of the first ticked entry.
int ClaseIvaActual(int claseIva, const std::vector<LineaFactura>& lineas, const std::vector<LineaFactura>& articulos);
// On load: 2 when the 10.5 % gross is above 0, else 1 when the 21 % gross is, else 0 (invalid).
int ClaseIvaAlCargar(const Monto& gravado105, const Monto& gravado21);
// P = round2(100 x DESCUENTO / gross); nullopt when the gross is 0.
std::optional<Monto> PorcentajeAlCargar(const Monto& descuento, const Monto& gravado21, const Monto& gravado105);
// NumeroALetras of round2(neto) in its shortest form, cut to the column's 100 characters.
QString TotalEnLetras(const Monto& neto);

// The header as stored (FACTURAS_CABECERA) plus what the window shows beside it.
struct CabeceraFactura {
    qint32 idFactura = 0;
    qint32 idFacturaExt = 0;
    qint32 idPjfCliente = 0; // 0: none chosen
    QString nombre;
    QString direccion;
    QDateTime fechaImpresa; // invalid: none
    QString condIva;
    QString cuit;
    qint32 idFormaPago = 0;
    QString formaPago;
    QString observaciones;
    QString totalLetras;
    qint32 idPjfOperador = 0;
    qint32 idTipoDocumento = 0; // 0: none chosen
    QString nombreTipoDocumento;
    QDate vencimiento;
    qint32 diasVencimiento = 0;
    QDateTime fechaAnulacion;
    qint32 idPjfAnulador = 0;
    QString nombreAnulador;
    qint16 idEmpresa = 0;
    QString cotizacionDolar = QStringLiteral("0");
    qint32 idTipoFactura = 0;
    QString nombreTipoFactura;
    qint32 idMoneda = 0;
    qint32 idPjfVendedor = 0;
    QString porcentajeDescuento; // as typed; blank is 0 %
    qint32 idDireccionEntrega = 0;
    QString direccionEntrega;
    qint32 idTelefonoContacto = 0;
    QString telefonoContacto;
    QString orden;
    QString zona;
    QString remito;
    QString nroCliente;
};

enum class CampoFactura {
    Cliente,
    NroCliente,
    CondIva,
    Cuit,
    Direccion,
    FormaPago,
    Vencimiento,
    Vendedor,
    DireccionEntrega,
    TelefonoContacto,
    TipoDocumento,
    FechaImpresa,
    Moneda,
    Cotizacion,
    Descuento,
    Nombre,
    Observaciones,
    Lineas
};

// Which cell of a line a check marks; Linea is the whole line.
enum class MarcaLinea { Linea, Codigo, Envase, Cantidad };

struct ValidacionFactura {
    std::set<CampoFactura> campos;
    std::set<std::pair<int, MarcaLinea>> lineas; // (line index, mark)
    QString texto;
    bool ok() const { return texto.isEmpty(); }
};

// The checks before a save. `hayPosterior` answers for the print date (true: refuse); an
// error it reports also refuses the date. Lines not included get Subtotal and LT/LG. 0 when
// some line is included.
ValidacionFactura ValidarCampos(const CabeceraFactura& cab, std::vector<LineaFactura>& lineas, int claseIva,
                                const std::function<bool(const QDateTime&)>& hayPosterior);

// The longest text each copied or typed header field may hold on the server.
constexpr int kMaxNombre = 100, kMaxDireccion = 100, kMaxCondIva = 100, kMaxCuit = 100, kMaxFormaPago = 100,
              kMaxObservaciones = 500, kMaxEntrega = 200, kMaxLetras = 100, kMaxCodigo = 15, kMaxEnvase = 15;

} // namespace zat::billing
