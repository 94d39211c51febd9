#include "billing/FacturaDocument.h"

#include "billing/StoreSupport.h"
#include "core/Globals.h"
#include "core/LoadApp.h"

#include <algorithm>

namespace zat::billing {

namespace {

belvar::Status falla(const QString& text)
{
    return belvar::Status::failure(text);
}

const LineaFactura* buscar(const std::vector<LineaFactura>& list, qint32 item)
{
    const auto it = std::find_if(list.begin(), list.end(), [item](const LineaFactura& l) { return l.item == item; });
    return it == list.end() ? nullptr : &*it;
}

LineaFactura* buscar(std::vector<LineaFactura>& list, qint32 item)
{
    return const_cast<LineaFactura*>(buscar(std::as_const(list), item));
}

} // namespace

FacturaDocument::FacturaDocument()
    : FacturaDocument(SharedConnection(), LoginInfo.CompanyId, LoginInfo.IdPjf, programIniFile())
{ }

FacturaDocument::FacturaDocument(belvar::ClsConnection& connection, qint16 idEmpresa, qint32 idUsuario, QString iniFile)
    : m_conn(connection), m_empresa(idEmpresa), m_usuario(idUsuario), m_ini(std::move(iniFile))
{ }

belvar::Status FacturaDocument::nuevo(qint32 idTipo, const QString& nombreTipo, qint32 idLetra,
                                      const QString& nombreLetra, qint32 idMoneda)
{
    m_cab = CabeceraFactura{};
    m_cab.idEmpresa = m_empresa;
    m_cab.idPjfOperador = m_usuario;
    m_cab.idTipoFactura = idLetra;
    m_cab.nombreTipoFactura = nombreLetra;
    m_cab.idMoneda = idMoneda;
    m_modo = ModoFactura::Nuevo;
    m_validacion = {};
    return elegirTipo(idTipo, nombreTipo);
}

belvar::Status FacturaDocument::elegirTipo(qint32 idTipo, const QString& nombreTipo)
{
    m_cab.idTipoDocumento = idTipo;
    m_cab.nombreTipoDocumento = nombreTipo;
    m_lineas.clear();
    QString error;
    const bool ok = cargarItemsFactura(m_conn, idTipo, m_articulos, error);
    actualizarClase();
    AcumularTotales();
    return ok ? belvar::Status::success() : falla(error);
}

belvar::Status FacturaDocument::elegirCliente(qint32 idCliente, const QString& nombre)
{
    QString error;
    const auto t = LeerTerminosCliente(m_conn, idCliente, error);
    m_cab.idPjfCliente = idCliente;
    m_cab.nombre = nombre;
    m_cab.direccion = m_cab.nroCliente = m_cab.condIva = m_cab.cuit = m_cab.formaPago = QString();
    m_cab.idFormaPago = 0;
    m_cab.diasVencimiento = 0;
    m_cab.vencimiento = QDate();
    if (!t) {
        if (error.isEmpty())
            error =
                QStringLiteral("No se encontraron los datos para el Cliente seleccionado, revise si tiene configurado "
                               ": CUIT, Direccion Fiscal, Ing Bruto , Nro de Cliente. ()");
        return falla(error);
    }
    m_cab.direccion = t->direccion;
    m_cab.nroCliente = t->nroCliente;
    m_cab.condIva = t->condIva;
    m_cab.cuit = t->cuit;
    m_cab.diasVencimiento = t->diasVencimiento;
    m_cab.vencimiento = QDate::currentDate().addDays(t->diasVencimiento);
    m_cab.idFormaPago = t->idFormaPago;
    m_cab.formaPago = t->formaPago;
    return belvar::Status::success();
}

void FacturaDocument::actualizarClase()
{
    m_claseIva = ClaseIvaActual(m_claseIva, m_lineas, m_articulos);
}

bool FacturaDocument::marcarArticulo(size_t indice, bool marcado)
{
    if (indice >= m_articulos.size())
        return false;
    LineaFactura& a = m_articulos[indice];
    if (marcado && !PuedeMarcar(m_claseIva, a.tipoItem))
        return false;
    a.incluido = marcado;
    actualizarClase();
    return true;
}

void FacturaDocument::AgregarListaADetalle()
{
    for (const LineaFactura& a : m_articulos)
        if (a.incluido && !buscar(m_lineas, a.item))
            m_lineas.push_back(a);
    AcumularTotales();
}

bool FacturaDocument::marcarLinea(size_t indice, bool marcado)
{
    if (indice >= m_lineas.size())
        return false;
    LineaFactura& l = m_lineas[indice];
    // The same rule as the article list: a line of another class never joins the voucher.
    if (marcado && !PuedeMarcar(m_claseIva, l.tipoItem))
        return false;
    l.incluido = marcado;
    if (LineaFactura* a = buscar(m_articulos, l.item))
        a->incluido = marcado;
    actualizarClase();
    AcumularTotales();
    return true;
}

void FacturaDocument::quitarLineas()
{
    for (const LineaFactura& l : m_lineas)
        if (l.incluido)
            if (LineaFactura* a = buscar(m_articulos, l.item))
                a->incluido = false;
    std::erase_if(m_lineas, [](const LineaFactura& l) { return l.incluido; });
    for (LineaFactura& l : m_lineas)
        l.incluido = true;
    actualizarClase();
    AcumularTotales();
}

void FacturaDocument::setPorcentaje(const QString& texto)
{
    m_cab.porcentajeDescuento = texto;
    AcumularTotales();
}

void FacturaDocument::AcumularTotales()
{
    // An unreadable percentage counts as none here; validation marks it.
    const Monto p = parseMonto(m_cab.porcentajeDescuento).value_or(Monto());
    m_totales = billing::AcumularTotales(m_lineas, p, m_claseIva);
}

belvar::Status FacturaDocument::validar()
{
    QString posteriorError;
    auto hayPosterior = [this, &posteriorError](const QDateTime& fecha) {
        const auto r =
            HayPosterior(m_conn, m_empresa, m_cab.idTipoDocumento, m_cab.idTipoFactura, fecha, posteriorError);
        return !r || *r; // an error marks the date too
    };
    m_validacion = ValidarCampos(m_cab, m_lineas, m_claseIva, hayPosterior);
    // A failed read marks the date; its own message says why.
    if (!posteriorError.isEmpty())
        m_validacion.texto =
            m_validacion.ok() ? posteriorError : posteriorError + QStringLiteral("\n\n") + m_validacion.texto;
    return m_validacion.ok() ? belvar::Status::success() : falla(m_validacion.texto);
}

belvar::Status FacturaDocument::guardar(ModoFactura modo)
{
    qint32 id = 0;
    QString error;
    if (!GrabarFactura(m_conn, modo, m_cab, m_totales, m_lineas, m_usuario, id, error))
        return falla(error);
    m_aviso.clear();
    // The save stands whatever the reload finds. A reload that fails is told as a notice, and
    // the voucher stays in view mode under its number: reported as failed, it would be saved
    // a second time.
    recargarTrasGrabar(id);
    return belvar::Status::success();
}

void FacturaDocument::recargarTrasGrabar(qint32 idFactura)
{
    const QString nombre = m_cab.nombreTipoDocumento.trimmed();
    if (auto s = cargar(idFactura); !s) {
        m_cab.idFactura = idFactura;
        m_modo = ModoFactura::Ver;
        m_aviso = store::avisoSinRecarga((nombre.isEmpty() ? QStringLiteral("El documento") : nombre)
                                             + QStringLiteral(" Numero interno ") + QString::number(idFactura),
                                         s.text());
    }
}

belvar::Status FacturaDocument::grabar()
{
    if (m_modo != ModoFactura::Nuevo && m_modo != ModoFactura::Modificar)
        return falla(QStringLiteral("No hay un documento nuevo o en modificación para grabar."));
    // A percentage typed without Enter is applied before anything is stored.
    AcumularTotales();
    if (auto s = validar(); !s)
        return s;
    m_cab.idEmpresa = m_empresa;
    m_cab.idPjfOperador = m_usuario;
    m_cab.totalLetras = TotalEnLetras(m_totales.neto);
    return guardar(m_modo);
}

belvar::Status FacturaDocument::modificar()
{
    if (m_modo != ModoFactura::Ver || m_cab.idFactura <= 0)
        return falla(QStringLiteral("No hay un documento cargado."));
    QString error;
    if (!PuedoModificar(m_conn, m_cab.idFactura, m_empresa, error))
        return falla(error);
    m_modo = ModoFactura::Modificar;
    return belvar::Status::success();
}

belvar::Status FacturaDocument::anular()
{
    if (m_modo != ModoFactura::Ver || m_cab.idFactura <= 0)
        return falla(QStringLiteral("No hay un documento cargado."));
    return guardar(ModoFactura::Anular);
}

belvar::Status FacturaDocument::imprimir(const QDateTime& fecha, std::optional<qint32> confirmado)
{
    m_numeroMovido.reset();
    if (m_modo != ModoFactura::Ver || m_cab.idFactura <= 0)
        return falla(QStringLiteral("Grabe el documento antes de imprimirlo."));
    QString error;
    qint32 actual = 0;
    const qint32 numero =
        NumerarEImprimir(m_conn, m_cab.idFactura, m_empresa, fecha.isValid() ? fecha : QDateTime::currentDateTime(),
                         m_ini, error, confirmado, &actual);
    if (numero <= 0) {
        if (actual > 0)
            m_numeroMovido = actual;
        return falla(error);
    }
    // The number is stored: the print goes on even if the reload fails.
    m_aviso.clear();
    m_cab.idFacturaExt = numero;
    recargarTrasGrabar(m_cab.idFactura);
    return belvar::Status::success();
}

std::optional<qint32> FacturaDocument::proximoNumero(QString& error) const
{
    if (m_cab.idFactura <= 0) {
        error = QStringLiteral("Grabe el documento antes de imprimirlo.");
        return std::nullopt;
    }
    const auto ultimo = getUltimoNro(m_conn, m_empresa, m_cab.idTipoDocumento, m_cab.idTipoFactura,
                                     m_cab.nombreTipoFactura, m_ini, error);
    if (!ultimo)
        return std::nullopt;
    return *ultimo + 1;
}

belvar::Status FacturaDocument::cargar(qint32 idFactura)
{
    CabeceraFactura cab;
    TotalesFactura tot;
    std::vector<LineaFactura> lineas;
    QString error;
    if (!cargarDatosFactura(m_conn, idFactura, m_empresa, cab, tot, lineas, error))
        return falla(error);
    const int clase = ClaseIvaAlCargar(tot.subtotal105, tot.subtotal21);
    if (clase == 0)
        return falla(
            QStringLiteral("No se encontraron encontraron los datos del tipo de IVA empleado para este documento. ()"));
    const auto porcentaje = PorcentajeAlCargar(tot.descuento, tot.subtotal21, tot.subtotal105);
    if (!porcentaje)
        return falla(QStringLiteral("Errores en Documento. ()"));

    // Choosing the client loads its current terms; the voucher's stored copies then win.
    // A client no longer listed leaves the client and its fiscal fields empty.
    const auto terminos = LeerTerminosCliente(m_conn, cab.idPjfCliente, error);
    if (!terminos && !error.isEmpty())
        return falla(error);
    if (terminos) {
        cab.nroCliente = terminos->nroCliente;
        cab.diasVencimiento = terminos->diasVencimiento;
    } else {
        cab.idPjfCliente = 0;
        cab.nombre = cab.direccion = cab.condIva = cab.cuit = cab.formaPago = cab.nroCliente = QString();
        cab.idFormaPago = 0;
        cab.vencimiento = QDate();
    }
    std::vector<LineaFactura> articulos;
    if (!cargarItemsFactura(m_conn, cab.idTipoDocumento, articulos, error))
        return falla(error);
    for (const LineaFactura& l : lineas) {
        LineaFactura* a = buscar(articulos, l.item);
        if (!a)
            return falla(
                QStringLiteral("Atencion, el articulo :") + QString::number(l.item) + QLatin1Char('|') + l.codigo
                + QLatin1Char('|') + textoCorto(l.cantEnvase) + QLatin1Char('|') + l.envase + QLatin1Char('|')
                + l.concepto
                + QStringLiteral(" no esta en la lista de precios, verifique esta inconsistencia antes de proseguir."));
        a->incluido = true;
    }
    cab.porcentajeDescuento = porcentaje->format(2);
    if (cab.fechaAnulacion.isValid())
        cab.nombreAnulador = getNombrefromPjf(m_conn, cab.idPjfAnulador);

    m_cab = cab;
    m_lineas = std::move(lineas);
    m_articulos = std::move(articulos);
    m_totales = tot;
    m_claseIva = clase;
    m_modo = ModoFactura::Ver;
    m_validacion = {};
    return belvar::Status::success();
}

} // namespace zat::billing
