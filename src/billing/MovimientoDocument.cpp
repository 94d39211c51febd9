#include "billing/MovimientoDocument.h"
#include "billing/StoreSupport.h"

namespace zat::billing {

using namespace movimientos;

namespace {

int decimales(const QString& text)
{
    const int p = text.indexOf(QLatin1Char('.'));
    return p < 0 ? 0 : int(text.trimmed().size()) - p - 1;
}

// Blank is 0; anything else must be a plain non-negative number of at most `places` decimals.
std::optional<Monto> importe(const QString& text, int places = 2)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Monto();
    const auto v = parseMonto(t);
    if (!v || v->compare(Monto()) < 0 || decimales(t) > places)
        return std::nullopt;
    return v;
}

// Text as stored: typed blank goes back as it was loaded (null or blank), else as typed.
QString textoGuardado(const QString& typed, const QString& loaded)
{
    return typed.isEmpty() && loaded.isNull() ? QString() : typed;
}

} // namespace

MovimientoDocument::MovimientoDocument(belvar::ClsConnection& c, qint16 idEmpresa, qint32 idUsuario)
    : m_c(c), m_idEmpresa(idEmpresa), m_idUsuario(idUsuario)
{ }

void MovimientoDocument::limpiar(qint32 primeraMoneda)
{
    m_actual = Movimiento();
    m_entrada = EntradaMovimiento();
    m_entrada.fecha = QDate::currentDate();
    m_entrada.idMoneda = primeraMoneda;
}

void MovimientoDocument::nuevo(qint32 primeraMoneda)
{
    limpiar(primeraMoneda);
    m_modo = ModoMovimiento::Nuevo;
}

bool MovimientoDocument::cargar(qint32 idMovimiento, QString& error)
{
    Movimiento m;
    if (!cargarDatosMovimiento(m_c, idMovimiento, m_idEmpresa, m, error))
        return false;
    m_actual = m;
    m_entrada = entradaDe(m);
    m_modo = ModoMovimiento::Ver;
    return true;
}

EntradaMovimiento MovimientoDocument::entradaDe(const Movimiento& m)
{
    EntradaMovimiento e;
    // The movement's own date: a later modify keeps it unless the person changes it.
    e.fecha = m.fecha.date();
    e.idTipo = m.idTipo;
    e.idTipoFactura = m.idTipoFactura;
    e.idCliente = m.idCliente;
    e.idProveedor = m.idProveedor;
    e.idMoneda = m.idMoneda;
    e.cotDolar = m.cotDolar.toString();
    e.total = m.importeTotal.toString();
    e.netoGravado = m.netoGravado.toString();
    e.netoNoGravado = m.netoNoGravado.toString();
    e.iva = m.iva.toString();
    e.percepcionIva = m.percepcionIva.toString();
    e.percepcionIb = m.percepcionIb.toString();
    // Kept even where the type does not show them, so a modify writes them back.
    e.concepto = m.concepto;
    e.nroComprobante = m.nroComprobante;
    e.facturaImportacion = m.facturaImportacion;
    e.interno = m.interno;
    return e;
}

bool MovimientoDocument::puedeModificarOAnular() const
{
    return m_modo == ModoMovimiento::Ver && m_actual.idMovimiento > 0 && !m_actual.facturado() && !m_actual.anulado();
}

bool MovimientoDocument::modificar(QString& error)
{
    if (m_actual.idMovimiento <= 0) {
        error = QStringLiteral("Seleccione algún gasto para modificar");
        return false;
    }
    if (!movimientos::PuedoModificar(m_c, m_actual.idMovimiento, m_idEmpresa, error))
        return false;
    m_modo = ModoMovimiento::Modificar;
    return true;
}

std::set<CampoMovimiento> MovimientoDocument::validar() const
{
    std::set<CampoMovimiento> mal;
    const EntradaMovimiento& e = m_entrada;
    if (e.idTipo <= 0)
        mal.insert(CampoMovimiento::Tipo);
    if (e.idMoneda <= 0)
        mal.insert(CampoMovimiento::Moneda);
    // Dollars need a rate above 0 with at most 4 decimals; any rate typed must be a number.
    const auto cot = importe(e.cotDolar, 4);
    if (!cot || (e.idMoneda == 2 && (e.cotDolar.trimmed().isEmpty() || cot->isZero()))) {
        mal.insert(CampoMovimiento::Cotizacion);
        if (e.idMoneda == 2)
            mal.insert(CampoMovimiento::Moneda);
    }
    if (e.idCliente <= 0)
        mal.insert(CampoMovimiento::Cliente);
    if (e.idProveedor <= 0)
        mal.insert(CampoMovimiento::Proveedor);
    const auto total = importe(e.total);
    if (e.total.trimmed().isEmpty() || !total)
        mal.insert(CampoMovimiento::Total);
    const Monto tope = total.value_or(Monto());
    const std::pair<const QString*, CampoMovimiento> partes[] = {
        {&e.iva, CampoMovimiento::Iva},
        {&e.netoGravado, CampoMovimiento::NetoGravado},
        {&e.netoNoGravado, CampoMovimiento::NetoNoGravado},
        {&e.percepcionIb, CampoMovimiento::PercepcionIb},
        {&e.percepcionIva, CampoMovimiento::PercepcionIva},
    };
    for (const auto& [text, campo] : partes) {
        const auto v = importe(*text);
        if (!v || (total && v->compare(tope) > 0))
            mal.insert(campo);
    }
    // Column sizes: nothing is cut silently.
    const std::tuple<const QString*, int, CampoMovimiento> textos[] = {
        {&e.concepto, 150, CampoMovimiento::Concepto},
        {&e.nroComprobante, 100, CampoMovimiento::NroComprobante},
        {&e.facturaImportacion, 100, CampoMovimiento::FacturaImportacion},
        {&e.interno, 100, CampoMovimiento::Interno},
    };
    for (const auto& [text, size, campo] : textos)
        if (text->size() > size)
            mal.insert(campo);
    return mal;
}

Movimiento MovimientoDocument::aMovimiento() const
{
    const EntradaMovimiento& e = m_entrada;
    Movimiento m = m_actual;
    m.idEmpresa = m_idEmpresa;
    // An unchanged day keeps the stored time of day.
    if (!(m_actual.fecha.isValid() && m_actual.fecha.date() == e.fecha))
        m.fecha = e.fecha.startOfDay();
    m.idTipo = e.idTipo;
    m.idTipoFactura = e.idTipoFactura;
    m.idCliente = e.idCliente;
    m.idProveedor = e.idProveedor;
    m.idMoneda = e.idMoneda;
    m.cotDolar = importe(e.cotDolar, 4).value_or(Monto());
    m.importeTotal = importe(e.total).value_or(Monto());
    m.netoGravado = importe(e.netoGravado).value_or(Monto());
    m.netoNoGravado = importe(e.netoNoGravado).value_or(Monto());
    m.iva = importe(e.iva).value_or(Monto());
    m.percepcionIva = importe(e.percepcionIva).value_or(Monto());
    m.percepcionIb = importe(e.percepcionIb).value_or(Monto());
    m.concepto = textoGuardado(e.concepto, m_actual.concepto);
    m.nroComprobante = textoGuardado(e.nroComprobante, m_actual.nroComprobante);
    m.facturaImportacion = textoGuardado(e.facturaImportacion, m_actual.facturaImportacion);
    m.interno = textoGuardado(e.interno, m_actual.interno);
    return m;
}

bool MovimientoDocument::guardar(ModoMovimiento modo, const QString& nombreTipo, QString& error)
{
    qint32 id = 0;
    if (!GrabarMovimiento(m_c, modo, aMovimiento(), m_idUsuario, nombreTipo, id, error))
        return false;
    // The save and its audit row are committed: a failed reload is told but does not undo it.
    m_modo = ModoMovimiento::Ver;
    QString lectura;
    const bool leido = cargar(id, lectura);
    if (!leido)
        m_actual.idMovimiento = id;
    error = leido ? QString()
                  : store::avisoSinRecarga(
                      nombreTipo.trimmed() + QStringLiteral(" Numero interno ") + QString::number(id), lectura);
    return true;
}

bool MovimientoDocument::grabar(const QString& nombreTipo, QString& error)
{
    if (m_modo == ModoMovimiento::Ver) {
        error = QStringLiteral("No hay cambios que grabar");
        return false;
    }
    if (!validar().empty()) {
        error = mensajeValidacion();
        return false;
    }
    return guardar(m_modo, nombreTipo, error);
}

bool MovimientoDocument::anular(const QString& nombreTipo, QString& error)
{
    if (m_actual.idMovimiento <= 0) {
        error = QStringLiteral("Seleccione algún gasto para anular");
        return false;
    }
    return guardar(ModoMovimiento::Anular, nombreTipo, error);
}

} // namespace zat::billing
