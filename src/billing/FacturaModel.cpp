#include "billing/FacturaModel.h"

#include "core/BasTools.h"

#include <QRegularExpression>

namespace zat::billing {

namespace {

const Monto kCero;

Monto pct(const char* text)
{
    return *Monto::parse(QString::fromLatin1(text));
}

// Digits after the point of a decimal as written in its shortest form.
int decimales(const Monto& v)
{
    const QString t = textoCorto(v);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(t.size() - dot - 1);
}

bool vacio(const QString& s)
{
    return s.trimmed().isEmpty();
}

} // namespace

Monto round2(const Monto& v)
{
    return v.rounded(2);
}

std::optional<Monto> parseMonto(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return Monto::parse(t);
}

QString textoCorto(const Monto& v)
{
    QString t = v.toString();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

Monto ImporteLinea(const LineaFactura& l)
{
    return l.incluido ? l.cantidad * round2(l.importeUnit) : Monto();
}

TotalesFactura AcumularTotales(std::vector<LineaFactura>& lineas, const Monto& porcentaje, int claseIva)
{
    TotalesFactura t;
    for (LineaFactura& l : lineas) {
        l.subtotal = ImporteLinea(l);
        if (!l.incluido)
            continue;
        if (l.tipoItem == 1)
            t.subtotal21 = t.subtotal21 + l.subtotal;
        else if (l.tipoItem == 2)
            t.subtotal105 = t.subtotal105 + l.subtotal;
    }
    const Monto bruto = t.subtotal21 + t.subtotal105;
    t.descuento = (bruto * porcentaje).divided(Monto(100)).value_or(Monto());
    if (claseIva == 1)
        t.iva = pct("0.21") * round2(t.subtotal21 - t.descuento);
    else if (claseIva == 2)
        t.iva = pct("0.105") * round2(t.subtotal105 - t.descuento);
    t.total = bruto - t.descuento;
    t.neto = t.total + t.iva;
    return t;
}

bool PuedeMarcar(int claseIva, int tipoItem)
{
    return claseIva == 0 || claseIva == tipoItem;
}

int ClaseIvaActual(int claseIva, const std::vector<LineaFactura>& lineas, const std::vector<LineaFactura>& articulos)
{
    const LineaFactura* primero = nullptr;
    for (const auto* list : {&lineas, &articulos})
        for (const LineaFactura& l : *list)
            if (l.incluido && !primero)
                primero = &l;
    if (!primero)
        return 0;
    return claseIva != 0 ? claseIva : primero->tipoItem;
}

int ClaseIvaAlCargar(const Monto& gravado105, const Monto& gravado21)
{
    if (gravado105.compare(kCero) > 0)
        return 2;
    if (gravado21.compare(kCero) > 0)
        return 1;
    return 0;
}

std::optional<Monto> PorcentajeAlCargar(const Monto& descuento, const Monto& gravado21, const Monto& gravado105)
{
    const auto q = (Monto(100) * descuento).divided(gravado21 + gravado105);
    if (!q)
        return std::nullopt;
    return round2(*q);
}

QString TotalEnLetras(const Monto& neto)
{
    return NumeroALetras(textoCorto(round2(neto))).left(kMaxLetras);
}

ValidacionFactura ValidarCampos(const CabeceraFactura& cab, std::vector<LineaFactura>& lineas, int claseIva,
                                const std::function<bool(const QDateTime&)>& hayPosterior)
{
    ValidacionFactura v;
    if (lineas.empty()) {
        v.texto = QStringLiteral("No puede grabar ") + cab.nombreTipoDocumento
                  + QStringLiteral(" sin items en la grilla de items");
        return v;
    }
    bool alguna = false;
    for (size_t i = 0; i < lineas.size(); ++i) {
        const LineaFactura& l = lineas[i];
        if (!l.incluido)
            continue;
        alguna = true;
        const int n = int(i);
        // A line of another class than the voucher's, or of no taxed class, or not above 0
        // would save a voucher that can never be loaded back.
        if (l.subtotal.compare(kCero) <= 0 || (l.tipoItem != 1 && l.tipoItem != 2)
            || (claseIva != 0 && l.tipoItem != claseIva))
            v.lineas.insert({n, MarcaLinea::Linea});
        if (l.envase.size() > kMaxEnvase)
            v.lineas.insert({n, MarcaLinea::Envase});
        if (l.codigo.size() > kMaxCodigo)
            v.lineas.insert({n, MarcaLinea::Codigo});
        // The quantity column keeps three decimals; more would store another amount.
        if (decimales(l.cantidad) > 3)
            v.lineas.insert({n, MarcaLinea::Cantidad});
    }
    if (alguna) {
        for (LineaFactura& l : lineas)
            if (!l.incluido) {
                l.subtotal = Monto();
                l.cantidad = Monto();
            }
    } else {
        for (size_t i = 0; i < lineas.size(); ++i)
            v.lineas.insert({int(i), MarcaLinea::Linea});
    }

    auto marcar = [&v](bool cond, CampoFactura c) {
        if (cond)
            v.campos.insert(c);
    };
    marcar(vacio(cab.nroCliente), CampoFactura::NroCliente);
    marcar(vacio(cab.condIva) || cab.condIva.size() > kMaxCondIva, CampoFactura::CondIva);
    marcar(vacio(cab.cuit) || cab.cuit.size() > kMaxCuit, CampoFactura::Cuit);
    marcar(vacio(cab.direccion) || cab.direccion.size() > kMaxDireccion, CampoFactura::Direccion);
    marcar(vacio(cab.formaPago) || cab.formaPago.size() > kMaxFormaPago, CampoFactura::FormaPago);
    marcar(!cab.vencimiento.isValid(), CampoFactura::Vencimiento);
    marcar(cab.idPjfCliente <= 0, CampoFactura::Cliente);
    marcar(cab.nombre.size() > kMaxNombre, CampoFactura::Nombre);
    marcar(cab.observaciones.size() > kMaxObservaciones, CampoFactura::Observaciones);
    marcar(cab.idPjfVendedor <= 0, CampoFactura::Vendedor);
    marcar(cab.idDireccionEntrega <= 0 || cab.direccionEntrega.size() > kMaxEntrega, CampoFactura::DireccionEntrega);
    marcar(cab.idTelefonoContacto <= 0 || cab.telefonoContacto.size() > kMaxEntrega, CampoFactura::TelefonoContacto);
    marcar(cab.idTipoDocumento <= 0, CampoFactura::TipoDocumento);
    if (cab.idTipoDocumento > 0 && cab.fechaImpresa.isValid())
        marcar(hayPosterior(cab.fechaImpresa), CampoFactura::FechaImpresa);

    if (cab.idMoneda == 2) {
        // A rate must be a number above 0 of at most the column's four decimals.
        const auto rate = parseMonto(cab.cotizacionDolar);
        marcar(!rate || rate->compare(kCero) <= 0 || decimales(*rate) > 4, CampoFactura::Cotizacion);
    } else if (cab.idMoneda != 1) {
        marcar(true, CampoFactura::Moneda);
    }
    // Blank is 0 %; otherwise 0 to 100 with two decimals at most, so a reload gives it back.
    if (!vacio(cab.porcentajeDescuento)) {
        const auto p = parseMonto(cab.porcentajeDescuento);
        marcar(!p || p->compare(kCero) < 0 || p->compare(Monto(100)) > 0 || decimales(*p) > 2, CampoFactura::Descuento);
    }

    if (!v.campos.empty() || !v.lineas.empty())
        v.texto = QStringLiteral("Complete o corrija los datos marcados en rojo antes de grabar");
    return v;
}

} // namespace zat::billing
