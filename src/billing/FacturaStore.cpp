#include "billing/FacturaStore.h"

#include <QSet>

#include "billing/StoreSupport.h"

#include "core/UserSettings.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/StatementPipeline.h"
#include "dataaccess/TransactionGuard.h"
#include "messages/basMensajeria.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <atomic>

namespace zat::billing {

namespace {

using store::idOrNull;
using store::monto;
using store::num;
using store::refused;
using store::texto;
using store::txt;

std::atomic<long long> g_enviadas{0};

belvar::DbError lastError(const QSqlQuery& q)
{
    return belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
}

void prepare(QSqlQuery& q, const QString& sql)
{
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ++g_enviadas;
    belvar::readInOneTrip(q);
    if (!q.prepare(sql))
        throw lastError(q);
}

void exec(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    ++g_enviadas;
    if (!q.exec())
        throw lastError(q);
}

QSqlQuery run(belvar::ClsConnection& c, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(c.session());
    prepare(q, sql);
    exec(q, values);
    return q;
}

// A write that must change exactly one row.
void runOne(belvar::ClsConnection& c, const QString& sql, const QVariantList& values, const QString& whenNone)
{
    QSqlQuery q = run(c, sql, values);
    if (q.numRowsAffected() != 1)
        throw refused(whenNone);
}

QVariant nullTime()
{
    return QVariant(QMetaType::fromType<QDateTime>());
}
QVariant nullInt()
{
    return QVariant(QMetaType::fromType<int>());
}
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d.startOfDay()) : nullTime();
}

const QString kYaImpreso = QStringLiteral("El documento ya ha sido impreso, no pude modificarse mas.");
const QString kAnulado = QStringLiteral("El documento está anulado, no puede modificarse ni imprimirse.");

} // namespace

long long sentenciasEnviadas()
{
    return g_enviadas.load();
}

namespace {

// A choice list read row by row; on a failure the list is empty and `error` tells why.
template <typename T, typename Row>
bool cargarLista(belvar::ClsConnection& c, const QString& sql, const QVariantList& values, std::vector<T>& list,
                 QString& error, Row row)
{
    list.clear();
    try {
        QSqlQuery q = run(c, sql, values);
        while (q.next())
            list.push_back(row(q));
        return true;
    } catch (const belvar::DbError& e) {
        list.clear();
        error = QStringLiteral("Error: ") + e.description();
        return false;
    }
}

bool cargarOpciones(belvar::ClsConnection& c, const QString& sql, std::vector<OpcionFactura>& list, QString& error)
{
    return cargarLista(c, sql, {}, list, error, [](const QSqlQuery& q) {
        return OpcionFactura{q.value(0).toInt(), q.value(1).toString()};
    });
}

} // namespace

bool cargarTiposComprobante(belvar::ClsConnection& c, std::vector<OpcionFactura>& list, QString& error)
{
    return cargarOpciones(c, QStringLiteral("select ID_TIPO_COMPROBANTE, NOMBRE from TIPOS_DE_COMPROBANTES order by 1"),
                          list, error);
}

bool cargarLetras(belvar::ClsConnection& c, std::vector<OpcionFactura>& list, QString& error)
{
    return cargarOpciones(c, QStringLiteral("select ID_TIPO_FACTURA, NOMBRE from TIPOS_DE_FACTURAS order by 1"), list,
                          error);
}

bool cargarMonedas(belvar::ClsConnection& c, std::vector<OpcionFactura>& list, QString& error)
{
    return cargarOpciones(
        c, QStringLiteral("select ID_moneda, ABREVIATURA || ':' || NOMBRE from TIPOS_DE_MONEDAS order by id_moneda"),
        list, error);
}

bool cargarClientes(belvar::ClsConnection& c, bool conBorrados, std::vector<OpcionFactura>& list, QString& error)
{
    // The flag is the relation's own: pjf carries a column of the same name.
    return cargarOpciones(c,
                          conBorrados
                              ? QStringLiteral("select p.id_pjf, p.nombre from pjf p, relacion r where p.id_pjf = "
                                               "r.id_pjf and r.id_tipo_relacion = 2 order by 2, 1")
                              : QStringLiteral("select p.id_pjf, p.nombre from pjf p, relacion r where p.id_pjf = "
                                               "r.id_pjf and r.id_tipo_relacion = 2 and r.deleted = 0 order by 2, 1"),
                          list, error);
}

bool buscarClientes(belvar::ClsConnection& c, const QString& texto, bool conBorrados, int limite,
                    std::vector<OpcionFactura>& list, QString& error, qint32 idEmpresa)
{
    const QString t = texto.trimmed();
    bool esNumero = false;
    const qint32 numero = t.toInt(&esNumero);
    // Typed wildcards match themselves.
    QString patron = t.toUpper();
    patron.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    patron += QLatin1Char('%');
    QString cliente = conBorrados ? QStringLiteral("r.id_tipo_relacion = 2")
                                  : QStringLiteral("r.id_tipo_relacion = 2 and r.deleted = 0");
    if (idEmpresa > 0)
        cliente = QStringLiteral("(%1) or (r.id_pjf = %2 and r.id_tipo_relacion = 5)").arg(cliente).arg(idEmpresa);
    const QString es =
        QStringLiteral("exists (select 1 from relacion r where r.id_pjf = p.id_pjf and (%1))").arg(cliente);
    // Each branch reads its own index: the PJF id, the client number (register type 9) and the
    // names in upper-case order.
    const QString sql =
        QStringLiteral("(select p.id_pjf, p.nombre from pjf p where p.id_pjf = ? and %1)"
                       " union all "
                       "(select p.id_pjf, p.nombre from registros_pjf g join pjf p on p.id_pjf = g.id_pjf"
                       " where g.id_tipo_registro = 9 and upper(trim(g.valor)) = ? and %1 order by p.id_pjf limit ?)"
                       " union all "
                       "(select p.id_pjf, p.nombre from pjf p where upper(p.nombre) like ? escape '\\'"
                       " and %1 order by upper(p.nombre), p.id_pjf limit ?)")
            .arg(es);
    const qint32 id = esNumero ? numero : -1;
    std::vector<OpcionFactura> rows;
    if (!cargarLista(c, sql,
                     {QVariant(id), QVariant(t.toUpper()), QVariant(limite), QVariant(patron), QVariant(limite)}, rows,
                     error, [](const QSqlQuery& q) {
                         return OpcionFactura{q.value(0).toInt(), q.value(1).toString()};
                     })) {
        list.clear();
        return false;
    }
    // A client found by more than one branch is listed once, where it came first.
    list.clear();
    QSet<qint32> vistos;
    for (const OpcionFactura& o : rows)
        if (int(list.size()) < limite && !vistos.contains(o.id)) {
            vistos.insert(o.id);
            list.push_back(o);
        }
    return true;
}

namespace {

bool cargarEntrega(belvar::ClsConnection& c, const QString& sql, qint32 idCliente, std::vector<OpcionEntrega>& list,
                   QString& error)
{
    return cargarLista(c, sql, {idCliente}, list, error, [](const QSqlQuery& q) {
        return OpcionEntrega{texto(q.value(0)), texto(q.value(1)), texto(q.value(2)), q.value(3).toInt()};
    });
}

} // namespace

bool cargarDireccionesEntrega(belvar::ClsConnection& c, qint32 idCliente, std::vector<OpcionEntrega>& list,
                              QString& error)
{
    // A missing piece leaves itself out instead of blanking the whole text.
    return cargarEntrega(
        c,
        QStringLiteral(
            "SELECT ti.descripcion, concat(di.calle, ' ', di.altura,"
            " CASE WHEN trim(di.piso) <> '' THEN ' Piso ' || di.piso END,"
            " CASE WHEN trim(di.dpto) <> '' THEN ' Of. ' || di.dpto END, chr(13),"
            " CASE WHEN trim(di.cp) <> '' THEN 'CP ' || di.cp END,"
            " CASE WHEN trim(lo.nombre) <> '' THEN ' ' || lo.nombre END,"
            " CASE WHEN trim(pr.nombre) <> '' THEN ' ' || pr.nombre END, chr(13),"
            " CASE WHEN trim(pa.nombre) <> '' THEN trim(pa.nombre) || ' ' || coalesce(sector, '') || ' ' ||"
            " coalesce(oficina, '') END) direccion, coalesce(destinatario, ' '), ti.id_tipo_direccion"
            " FROM direccion di, paises pa, localidades lo, provincias pr, tipo_direccion ti"
            " WHERE pa.id_pais = pr.id_pais AND lo.id_provincia = pr.id_provincia AND lo.id_pais = pr.id_pais"
            " AND di.id_localidad = lo.id_localidad AND di.id_provincia = lo.id_provincia AND di.id_pais = lo.id_pais"
            " AND di.id_tipo_direccion = ti.id_tipo_direccion AND ti.id_tipo_relacion = 2 AND di.id_pjf = ?"
            " ORDER BY di.id_domicilio_orden"),
        idCliente, list, error);
}

bool cargarTelefonosEntrega(belvar::ClsConnection& c, qint32 idCliente, std::vector<OpcionEntrega>& list,
                            QString& error)
{
    return cargarEntrega(c,
                         QStringLiteral("SELECT t.descripcion, c.descripcion, c.observaciones, c.id_tipo_comunicacion"
                                        " FROM comunicaciones c, tipo_comunicacion t"
                                        " WHERE c.id_tipo_comunicacion = t.id_tipo_comunicacion AND c.id_pjf = ?"
                                        " ORDER BY 1, 2"),
                         idCliente, list, error);
}

bool CargarRSFacturas(belvar::ClsConnection& c, const FiltroFacturas& f, std::vector<FilaFactura>& filas,
                      QString& error)
{
    filas.clear();
    QString sql = QStringLiteral(
        "select id_tipo_comprobante, tipos_de_comprobantes.nombre, ID_FACTURA, ID_FACTURA_EXT, ID_PJF_CLIENTE,"
        " facturas_cabecera.NOMBRE, FECHA_IMPRESA, TOTAL_GENERAL, VENCIMIENTO, FECHA_ANULACION,"
        " coalesce(ID_PJF_ANULADOR, -1), ID_TIPO_FACTURA, ID_MONEDA from facturas_cabecera, tipos_de_comprobantes"
        " where ID_TIPO_DOCUMENTO = ID_TIPO_COMPROBANTE and ID_EMPRESA = ?");
    QVariantList v{int(f.idEmpresa)};
    if (f.idCliente) {
        sql += QStringLiteral(" and ID_PJF_CLIENTE = ?");
        v << *f.idCliente;
    }
    if (f.desde && f.hasta) {
        sql += QStringLiteral(" and FECHA_IMPRESA::date between ? and ?");
        v << *f.desde << *f.hasta;
    }
    if (f.totalDesde) {
        sql += QStringLiteral(" and TOTAL_GENERAL >= ?::numeric");
        v << num(*f.totalDesde);
    }
    if (f.totalHasta) {
        sql += QStringLiteral(" and TOTAL_GENERAL <= ?::numeric");
        v << num(*f.totalHasta);
    }
    sql += QStringLiteral(" and id_tipo_comprobante = any(?::int[]) ORDER BY id_factura desc");
    QStringList ids;
    for (const qint32 t : f.tipos)
        ids << QString::number(t);
    v << QStringLiteral("{%1}").arg(ids.join(QLatin1Char(',')));
    try {
        QSqlQuery q = run(c, sql, v);
        while (q.next()) {
            FilaFactura r;
            r.idTipo = q.value(0).toInt();
            r.tipo = texto(q.value(1));
            r.idFactura = q.value(2).toInt();
            r.idFacturaExt = q.value(3).toInt();
            r.idCliente = q.value(4).toInt();
            r.cliente = texto(q.value(5));
            r.fechaImpresa = q.value(6).toDateTime();
            r.total = monto(q.value(7));
            r.vencimiento = q.value(8).toDate();
            r.fechaAnulacion = q.value(9).toDateTime();
            r.idAnulador = q.value(10).toInt();
            r.idLetra = q.value(11).toInt();
            r.idMoneda = q.value(12).toInt();
            filas.push_back(r);
        }
        return true;
    } catch (const belvar::DbError& e) {
        filas.clear();
        error = QStringLiteral("Errores  en CargarRSFactura (") + e.description() + QLatin1Char(')');
        return false;
    }
}

std::optional<TerminosCliente> LeerTerminosCliente(belvar::ClsConnection& c, qint32 idCliente, QString& error)
{
    error.clear();
    // The first type-9 register and the first fiscal address (type 1) in their order; a missing
    // piece of the address leaves it out instead of blanking the whole text.
    static const QString sql = QStringLiteral(
        "SELECT p.id_pjf, p.nombre, reg.valor nro_cli, fac.cuit, fac.ing_bruto, fac.vencimiento, fac.id_forma_de_pago,"
        "       fac.forma_de_pago, dir.direccion, fac.id_moneda, fac.iva"
        "  FROM pjf p"
        "  LEFT JOIN LATERAL (SELECT valor FROM registros_pjf r WHERE r.id_pjf = p.id_pjf AND r.id_tipo_registro = 9"
        "                      ORDER BY r.id_registro_orden LIMIT 1) reg ON true"
        "  LEFT JOIN (SELECT f.id_pjf, f.vencimiento, f.id_forma_de_pago, f.cuit, f.ing_bruto, f.id_moneda,"
        "                    fp.nombre forma_de_pago, ti.nombre iva"
        "               FROM pjf_cond_facturacion f, tipo_formas_de_pago fp, tipo_iva ti"
        "              WHERE fp.id_tipo_forma_de_pago = f.id_forma_de_pago AND f.id_cond_iva = ti.id_tipo_iva) fac"
        "         ON fac.id_pjf = p.id_pjf"
        "  LEFT JOIN LATERAL (SELECT concat(di.calle, ' ', di.altura,"
        "                            CASE WHEN trim(di.piso) <> '' THEN ' Piso ' || di.piso END,"
        "                            CASE WHEN trim(di.dpto) <> '' THEN ' Of. ' || di.dpto END, chr(13),"
        "                            CASE WHEN trim(di.cp) <> '' THEN 'CP ' || di.cp END,"
        "                            CASE WHEN trim(lo.nombre) <> '' THEN ' ' || lo.nombre END,"
        "                            CASE WHEN trim(pr.nombre) <> '' THEN ' ' || pr.nombre END, chr(13),"
        "                            trim(pa.nombre)) direccion"
        "                       FROM direccion di, paises pa, localidades lo, provincias pr, tipo_direccion ti"
        "                      WHERE pa.id_pais = pr.id_pais AND lo.id_provincia = pr.id_provincia"
        "                        AND lo.id_pais = pr.id_pais AND di.id_localidad = lo.id_localidad"
        "                        AND di.id_provincia = lo.id_provincia AND di.id_pais = lo.id_pais"
        "                        AND di.id_tipo_direccion = ti.id_tipo_direccion AND di.id_tipo_direccion = 1"
        "                        AND ti.id_tipo_relacion = 2 AND di.id_pjf = p.id_pjf"
        "                      ORDER BY di.id_domicilio_orden LIMIT 1) dir ON true"
        " WHERE p.id_pjf = ? AND EXISTS (SELECT 1 FROM relacion r WHERE r.id_pjf = p.id_pjf)");
    try {
        QSqlQuery q = run(c, sql, {QVariant(idCliente)});
        if (!q.next())
            return std::nullopt;
        TerminosCliente t;
        t.nombre = texto(q.value(1));
        t.nroCliente = texto(q.value(2));
        t.cuit = texto(q.value(3));
        t.diasVencimiento = q.value(5).toInt();
        t.idFormaPago = q.value(6).toInt();
        t.formaPago = texto(q.value(7));
        t.direccion = texto(q.value(8));
        t.condIva = texto(q.value(10));
        return t;
    } catch (const belvar::DbError& e) {
        error = QStringLiteral("Errores certificado de nin. (") + e.description() + QLatin1Char(')');
        return std::nullopt;
    }
}

bool cargarItemsFactura(belvar::ClsConnection& c, qint32 idTipo, std::vector<LineaFactura>& articulos, QString& error)
{
    static const QString sql = QStringLiteral(
        " SELECT   IF.id_item, coalesce(IF.CODIGO,' ') CODIGO,0 CANT_ENVASE ,' ' DESC_ENVASE, IF.nombre, "
        "IF.id_tipo_item, "
        "importe, orden     FROM items_a_facturar IF, items_por_tipo_comprobante ic "
        "   WHERE IF.id_item = ic.id_item AND ic.id_tipo_comprobante = ? ORDER BY coalesce(IF.CODIGO,' '), IF.id_item");
    articulos.clear();
    try {
        QSqlQuery q = run(c, sql, {QVariant(idTipo)});
        while (q.next()) {
            LineaFactura a;
            a.item = q.value(0).toInt();
            a.codigo = texto(q.value(1));
            a.cantEnvase = monto(q.value(2));
            a.envase = texto(q.value(3));
            a.concepto = texto(q.value(4));
            a.tipoItem = q.value(5).toInt();
            a.importeUnit = monto(q.value(6));
            articulos.push_back(a);
        }
        return true;
    } catch (const belvar::DbError& e) {
        articulos.clear();
        error = QStringLiteral("Errores cargando lista. (") + e.description().left(250) + QLatin1Char(')');
        return false;
    }
}

namespace {

const QString kCabecera = QStringLiteral(
    " INSERT INTO FACTURAS_CABECERA (    ID_FACTURA, ID_FACTURA_EXT, ID_PJF_CLIENTE,     NOMBRE, DIRECCION, "
    "FECHA_IMPRESA,     COND_IVA, CUIT, ID_FORMA_PAGO,     FORMA_PAGO, OBSERVACIONES, TOTAL_GRAVADO_105,  "
    "   TOTAL_GRAVADO_21, TOTAL_IVA, TOTAL_GENERAL,     TOTAL_LETRAS, ID_PJF_OPERADOR, ID_TIPO_DOCUMENTO,  "
    "   VENCIMIENTO, FECHA_ANULACION, ID_PJF_ANULADOR,     ID_EMPRESA, COTIZACION_DOLAR, ID_TIPO_FACTURA,  "
    "   ID_MONEDA, ID_PJF_VENDEDOR, DESCUENTO,     ID_DIRECCION_ENTREGA,DIRECCION_ENTREGA,ID_TELEFONO_CONTACTO,"
    "TELEFONO_CONTACTO,ORDEN,ZONA,REMITO,NRO_CLIENTE )  VALUES (? , ?, ?, "
    "    ?, ?, ?,     ?, ?, ?,     ?, ?, ?,     ?, ?, ?,     ?, ?, ?,     ?, ?, ?,     ?, ?, ?,     ?, ?, ?, "
    "    ?, ?, ?,     ?, ?, ?, ?, ? ) ");
const QString kDetalle = QStringLiteral(
    " INSERT INTO FACTURAS_DETALLE (    ID_FACTURA, ID_ITEM, ITEM,     ID_TIPO_ITEM, MONTO, ORDEN,  "
    "   CANTIDAD, SUBTOTAL,CODIGO,CANT_ENVASE,ENVASE)  VALUES ( ?, ?, ? ,     ?, ?, ?,     ?, ? , ? , ? , ? ) ");
const QString kLiberar =
    QStringLiteral(" UPDATE MOVIMIENTOS set ID_NOTA_DEBITO=null where ID_NOTA_DEBITO=? and id_empresa=?");
const QString kValidando = QStringLiteral("Error validando estado de impresion de la factura");

bool correr(belvar::ClsConnection& c, store::Lote& lote, QString& error, QString* descripcion = nullptr)
{
    const bool ok = lote.run(c, error);
    g_enviadas += lote.messagesSent();
    if (!ok && descripcion)
        *descripcion = lote.descripcion();
    return ok;
}

void encolarInsercion(store::Lote& lote, const CabeceraFactura& cab, const TotalesFactura& tot,
                      const std::vector<LineaFactura>& lineas)
{
    const auto mensaje = store::Lote::conPrefijo(QStringLiteral("Error grabando documento "));
    lote.add(kCabecera,
             {cab.idFactura,
              cab.idFacturaExt,
              cab.idPjfCliente,
              txt(cab.nombre),
              txt(cab.direccion),
              nullTime(),
              txt(cab.condIva),
              txt(cab.cuit),
              idOrNull(cab.idFormaPago),
              txt(cab.formaPago),
              txt(cab.observaciones),
              num(tot.subtotal105),
              num(tot.subtotal21),
              num(tot.iva),
              num(round2(tot.neto)),
              txt(cab.totalLetras),
              cab.idPjfOperador,
              cab.idTipoDocumento,
              dateOrNull(cab.vencimiento),
              nullTime(),
              nullInt(),
              int(cab.idEmpresa),
              num(parseMonto(cab.cotizacionDolar).value_or(Monto())),
              idOrNull(cab.idTipoFactura),
              idOrNull(cab.idMoneda),
              idOrNull(cab.idPjfVendedor),
              num(tot.descuento.rounded(6)),
              cab.idDireccionEntrega,
              txt(cab.direccionEntrega),
              cab.idTelefonoContacto,
              txt(cab.telefonoContacto),
              txt(cab.orden),
              txt(cab.zona),
              txt(cab.remito),
              txt(cab.nroCliente)},
             mensaje);
    // The position over all lines, included or not; a loaded line keeps the position it
    // was stored at, so rewriting an untouched voucher keeps its gaps.
    int orden = 0;
    for (const LineaFactura& l : lineas) {
        orden = std::max(orden + 1, int(l.orden));
        if (!l.incluido)
            continue;
        // The price is stored as the amount was computed with it: rounded to cents.
        lote.add(kDetalle,
                 {cab.idFactura, l.item, txt(l.concepto), l.tipoItem, num(round2(l.importeUnit)), orden,
                  num(l.cantidad), num(l.subtotal), txt(l.codigo), num(l.cantEnvase), txt(l.envase)},
                 mensaje);
    }
}

void encolarBorrado(store::Lote& lote, qint32 idFactura, qint16 idEmpresa)
{
    const auto mensaje = store::Lote::conPrefijo(QStringLiteral("Error borrando documento "));
    lote.add(QStringLiteral(" delete from FACTURAS_DETALLE where ID_FACTURA=? and ID_FACTURA in "
                            "(select id_factura from facturas_cabecera where id_empresa=?)"),
             {idFactura, int(idEmpresa)}, mensaje);
    lote.addOne(QStringLiteral(" delete from FACTURAS_CABECERA where id_factura =? and id_empresa=?"),
                {idFactura, int(idEmpresa)}, mensaje, QStringLiteral("el documento no existe"));
    lote.add(kLiberar, {idFactura, int(idEmpresa)}, mensaje);
}

// The draft test: still a draft (number 0 or none) and not voided.
void encolarPuedoModificar(store::Lote& lote, qint32 idFactura, qint16 idEmpresa, bool bloquear)
{
    store::encolarEstado(lote,
                         QStringLiteral("select  coalesce(ID_FACTURA_EXT,-1), fecha_anulacion from facturas_cabecera "
                                        "where id_factura=? and id_empresa=?")
                             + (bloquear ? QStringLiteral(" for update") : QString()),
                         {idFactura, int(idEmpresa)}, kValidando, kYaImpreso, kAnulado);
}

} // namespace

namespace {

// The routines GrabarFactura dispatches to, also answering the failed statement's own
// error description.
qint32 proximoIdFactura(belvar::ClsConnection& c, QString& error, QString* descripcion)
{
    store::Lote lote;
    store::encolarProximo(lote, QStringLiteral("SELECT zat_proximo_id_factura()"),
                          QStringLiteral("Errores  en buscando proximo nro de Documento interno ("));
    return correr(c, lote, error, descripcion) ? store::numeroDe(lote) : 0;
}

bool insertarFactura(belvar::ClsConnection& c, const CabeceraFactura& cab, const TotalesFactura& tot,
                     const std::vector<LineaFactura>& lineas, QString& error, QString* descripcion)
{
    store::Lote lote;
    encolarInsercion(lote, cab, tot, lineas);
    return correr(c, lote, error, descripcion);
}

bool anularFactura(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, qint32 idTipo, qint32 idUsuario,
                   QString& error, QString* descripcion);

} // namespace

qint32 getProximoIdFactura(belvar::ClsConnection& c, QString& error)
{
    return proximoIdFactura(c, error, nullptr);
}

bool InsertarFactura(belvar::ClsConnection& c, const CabeceraFactura& cab, const TotalesFactura& tot,
                     const std::vector<LineaFactura>& lineas, QString& error)
{
    return insertarFactura(c, cab, tot, lineas, error, nullptr);
}

namespace {

void liberarMovimientos(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa)
{
    run(c, kLiberar, {idFactura, int(idEmpresa)});
}

} // namespace

bool removeFactura(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, QString& error)
{
    store::Lote lote;
    encolarBorrado(lote, idFactura, idEmpresa);
    return correr(c, lote, error);
}

bool AnularFactura(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, qint32 idTipo, qint32 idUsuario,
                   QString& error)
{
    return anularFactura(c, idFactura, idEmpresa, idTipo, idUsuario, error, nullptr);
}

namespace {

bool anularFactura(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, qint32 idTipo, qint32 idUsuario,
                   QString& error, QString* descripcion)
{
    try {
        // Once only; a draft only when it is a receipt.
        runOne(c,
               QStringLiteral(" update FACTURAS_CABECERA set FECHA_ANULACION=localtimestamp, ID_PJF_ANULADOR=? "
                              "where id_factura=? and id_empresa=? and fecha_anulacion is null "
                              "and (id_factura_ext<>0 or id_tipo_documento=4)"),
               {idUsuario, idFactura, int(idEmpresa)},
               QStringLiteral("el documento ya está anulado o todavía no fue impreso"));
        if (idTipo == tcNotaDebito)
            liberarMovimientos(c, idFactura, idEmpresa);
        return true;
    } catch (const belvar::DbError& e) {
        error = QStringLiteral("Error anulando documento ") + e.description();
        if (descripcion && !e.number().isEmpty()) // the server's error, not a refusal
            *descripcion = e.description();
        return false;
    }
}

} // namespace

bool PuedoModificar(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, QString& error, bool bloquear)
{
    store::Lote lote;
    encolarPuedoModificar(lote, idFactura, idEmpresa, bloquear);
    return correr(c, lote, error);
}

QString seccionNroInicial(qint16 idEmpresa)
{
    return idEmpresa == 22 ? QStringLiteral("EMPRESA_1") : QStringLiteral("EMPRESA_2");
}

QString claveNroInicial(qint32 idTipo, const QString& nombreLetra)
{
    const char* prefix = idTipo == tcFactura       ? "Factura_"
                         : idTipo == tcNotaDebito  ? "ND_"
                         : idTipo == tcNotaCredito ? "NC_"
                                                   : nullptr;
    return prefix ? QLatin1String(prefix) + nombreLetra + QStringLiteral("_Nro_inicial") : QString();
}

std::optional<qint32> getUltimoNro(belvar::ClsConnection& c, qint16 idEmpresa, qint32 idTipo, qint32 idLetra,
                                   const QString& nombreLetra, const QString& iniFile, QString& error)
{
    qint32 ultimo = 0;
    try {
        QSqlQuery q =
            run(c,
                QStringLiteral("select coalesce(max(ID_FACTURA_EXT),0) from facturas_cabecera where id_empresa=?"
                               " And ID_TIPO_DOCUMENTO = ? and id_tipo_factura = ?"),
                {int(idEmpresa), idTipo, idLetra});
        ultimo = q.next() ? q.value(0).toInt() : 0;
    } catch (const belvar::DbError& e) {
        error = QStringLiteral("Error cargando último número usado de documento") + e.description()
                + QStringLiteral(" - ") + nombreLetra;
        return std::nullopt;
    }
    if (ultimo != 0)
        return ultimo;
    const QString key = claveNroInicial(idTipo, nombreLetra);
    if (key.isEmpty())
        return 0;
    // A missing or unreadable starting value would restart the series at 1.
    const QString section = seccionNroInicial(idEmpresa);
    const QString value = LeerArchivoIni(section, key, iniFile).trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    if (!digits.match(value).hasMatch()) {
        error = QStringLiteral("Falta el último número usado en papel (clave ") + key
                + QStringLiteral(" de la sección ") + section + QStringLiteral(" del archivo ") + iniFile
                + QStringLiteral("); no se numeró el documento.");
        return std::nullopt;
    }
    return value.toInt();
}

std::optional<bool> HayPosterior(belvar::ClsConnection& c, qint16 idEmpresa, qint32 idTipo, qint32 idLetra,
                                 const QDateTime& fecha, QString& error)
{
    try {
        QSqlQuery q =
            run(c,
                QStringLiteral("select coalesce(max(FECHA_IMPRESA),timestamp '1900-01-01') from facturas_cabecera"
                               " where id_empresa=? And ID_TIPO_DOCUMENTO = ? And ID_TIPO_FACTURA = ?"),
                {int(idEmpresa), idTipo, idLetra});
        if (!q.next())
            throw refused(QString());
        return !(q.value(0).toDateTime() < fecha);
    } catch (const belvar::DbError& e) {
        error = QStringLiteral("Error verificando fecha de ultimo documento") + e.description();
        return std::nullopt;
    }
}

bool MarcarImpresa(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, const QDateTime& fecha, qint32 numero,
                   QString& error)
{
    try {
        runOne(c,
               QStringLiteral(" update FACTURAS_CABECERA set FECHA_IMPRESA=?, ID_FACTURA_EXT=? where id_factura=?"
                              " and id_empresa=? and id_factura_ext=0 and fecha_anulacion is null"),
               {QVariant(fecha.date().startOfDay()), numero, idFactura, int(idEmpresa)},
               QStringLiteral("el documento ya fue impreso o anulado"));
        return true;
    } catch (const belvar::DbError& e) {
        error =
            QStringLiteral("Error marcando documento como impreso , debera anularse esta factura") + e.description();
        return false;
    }
}

qint32 NumerarEImprimir(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, const QDateTime& fecha,
                        const QString& iniFile, QString& error, std::optional<qint32> confirmado, qint32* actual)
{
    belvar::TransactionGuard tx(c);
    if (!tx.active()) {
        error = tx.began().text();
        return 0;
    }
    qint32 tipo = 0, letra = 0;
    QString nombreLetra;
    try {
        QSqlQuery q =
            run(c,
                QStringLiteral("select f.id_tipo_documento, coalesce(f.id_tipo_factura,0), coalesce(t.nombre,'')"
                               " from facturas_cabecera f left join tipos_de_facturas t"
                               " on t.id_tipo_factura = f.id_tipo_factura where f.id_factura=? and f.id_empresa=?"),
                {idFactura, int(idEmpresa)});
        if (!q.next()) {
            error = QStringLiteral("No se encontraron los datos del Documento. ()");
            return 0;
        }
        tipo = q.value(0).toInt();
        letra = q.value(1).toInt();
        nombreLetra = q.value(2).toString().trimmed();
        if (tipo == tcRecibo) {
            error = QStringLiteral("Los recibos no se imprimen.");
            return 0;
        }
        run(c, QStringLiteral("SELECT zat_bloquear_serie(?, ?, ?)"), {int(idEmpresa), tipo, letra});
    } catch (const belvar::DbError& e) {
        error = QStringLiteral("Error cargando último número usado de documento") + e.description()
                + QStringLiteral(" - ") + nombreLetra;
        return 0;
    }
    if (!PuedoModificar(c, idFactura, idEmpresa, error, true))
        return 0;
    const auto ultimo = getUltimoNro(c, idEmpresa, tipo, letra, nombreLetra, iniFile, error);
    if (!ultimo)
        return 0;
    const auto posterior = HayPosterior(c, idEmpresa, tipo, letra, fecha, error);
    if (!posterior)
        return 0;
    if (*posterior) {
        error =
            QStringLiteral("La fecha de impresión debe ser posterior a la del último documento impreso de la serie.");
        return 0;
    }
    const qint32 numero = *ultimo + 1;
    // Drawn under the series' lock: another workstation may have printed since the clerk was
    // shown the number. The form in the printer is the one confirmed.
    if (confirmado && *confirmado != numero) {
        if (actual)
            *actual = numero;
        error =
            QStringLiteral("Otro puesto imprimió en la serie: el formulario preimpreso que sigue es ahora el Número ")
            + QString::number(numero) + QStringLiteral(" (no el ") + QString::number(*confirmado)
            + QStringLiteral(").");
        return 0;
    }
    if (!MarcarImpresa(c, idFactura, idEmpresa, fecha, numero, error))
        return 0;
    if (const belvar::Status s = tx.commit(); !s) {
        error = QStringLiteral("Error marcando documento como impreso , debera anularse esta factura") + s.text();
        return 0;
    }
    return numero;
}

bool cargarDatosFactura(belvar::ClsConnection& c, qint32 idFactura, qint16 idEmpresa, CabeceraFactura& cab,
                        TotalesFactura& tot, std::vector<LineaFactura>& lineas, QString& error)
{
    static const QString sqlCab = QStringLiteral(
        " SELECT coalesce(f.id_factura_ext, -1), coalesce(f.id_pjf_cliente, -1), f.nombre,"
        " f.direccion, f.fecha_impresa, f.cond_iva, f.cuit,"
        " coalesce(f.id_forma_pago, -1), f.forma_pago, f.observaciones,"
        " coalesce(f.total_gravado_105, 0), coalesce(f.total_gravado_21, 0), coalesce(f.total_iva, 0),"
        " coalesce(f.total_general, 0), f.total_letras, coalesce(f.id_pjf_operador, -1),"
        " coalesce(f.id_tipo_documento, -1), f.vencimiento, f.fecha_anulacion, coalesce(f.id_pjf_anulador, -1),"
        " coalesce(f.cotizacion_dolar, 0), f.id_tipo_factura, f.id_moneda, coalesce(f.id_pjf_vendedor, -1),"
        " coalesce(f.descuento, 0), coalesce(f.id_direccion_entrega, -1), f.direccion_entrega,"
        " coalesce(f.id_telefono_contacto, -1), f.telefono_contacto, f.orden,"
        " f.zona, f.remito, coalesce(t.nombre, ''), coalesce(l.nombre, ''), f.id_empresa,"
        " f.nro_cliente"
        "  FROM facturas_cabecera f LEFT JOIN tipos_de_comprobantes t ON t.id_tipo_comprobante = f.id_tipo_documento"
        "  LEFT JOIN tipos_de_facturas l ON l.id_tipo_factura = f.id_tipo_factura"
        " WHERE f.id_factura = ? AND f.id_empresa = ?");
    static const QString sqlDet =
        QStringLiteral(" SELECT ID_FACTURA, ID_ITEM, ITEM, ID_TIPO_ITEM,CANTIDAD , MONTO, SUBTOTAL, ORDEN ,CANTIDAD,"
                       "CODIGO,coalesce(CANT_ENVASE,0) CANT_ENVASE, ENVASE "
                       "   FROM facturas_detalle  WHERE id_factura = ? order by orden");
    try {
        // The header and its lines in one round trip.
        std::vector<QSqlQuery> reads = belvar::readTogether(
            c.session(), {belvar::Read{sqlCab, {idFactura, int(idEmpresa)}}, belvar::Read{sqlDet, {idFactura}}},
            QSql::HighPrecision);
        for (const QSqlQuery& r : reads)
            if (!r.isActive())
                throw belvar::queryFailure(r);
        QSqlQuery& q = reads[0];
        if (!q.next()) {
            error = QStringLiteral("No se encontraron los datos del Documento. ()");
            return false;
        }
        cab = CabeceraFactura{};
        cab.idFactura = idFactura;
        cab.idFacturaExt = q.value(0).toInt();
        cab.idPjfCliente = q.value(1).toInt();
        cab.nombre = texto(q.value(2));
        cab.direccion = texto(q.value(3));
        cab.fechaImpresa = q.value(4).isNull() ? QDateTime() : q.value(4).toDateTime();
        cab.condIva = texto(q.value(5));
        cab.cuit = texto(q.value(6));
        cab.idFormaPago = q.value(7).toInt();
        cab.formaPago = texto(q.value(8));
        cab.observaciones = texto(q.value(9));
        tot = TotalesFactura{};
        tot.subtotal105 = monto(q.value(10));
        tot.subtotal21 = monto(q.value(11));
        tot.iva = monto(q.value(12));
        tot.neto = monto(q.value(13));
        cab.totalLetras = texto(q.value(14));
        cab.idPjfOperador = q.value(15).toInt();
        cab.idTipoDocumento = q.value(16).toInt();
        cab.vencimiento = q.value(17).isNull() ? QDate() : q.value(17).toDateTime().date();
        cab.fechaAnulacion = q.value(18).isNull() ? QDateTime() : q.value(18).toDateTime();
        cab.idPjfAnulador = q.value(19).toInt();
        cab.cotizacionDolar = textoCorto(monto(q.value(20)));
        cab.idTipoFactura = q.value(21).toInt();
        cab.idMoneda = q.value(22).toInt();
        cab.idPjfVendedor = q.value(23).toInt();
        tot.descuento = monto(q.value(24));
        cab.idDireccionEntrega = q.value(25).toInt();
        cab.direccionEntrega = texto(q.value(26));
        cab.idTelefonoContacto = q.value(27).toInt();
        cab.telefonoContacto = texto(q.value(28));
        cab.orden = texto(q.value(29));
        cab.zona = texto(q.value(30));
        cab.remito = texto(q.value(31));
        cab.nombreTipoDocumento = texto(q.value(32));
        cab.nombreTipoFactura = texto(q.value(33)).trimmed();
        cab.idEmpresa = qint16(q.value(34).toInt());
        cab.nroCliente = texto(q.value(35));
        tot.total = tot.subtotal21 + tot.subtotal105 - tot.descuento;

        lineas.clear();
        QSqlQuery& d = reads[1];
        while (d.next()) {
            LineaFactura l;
            l.incluido = true;
            l.item = d.value(1).toInt();
            l.concepto = texto(d.value(2));
            l.tipoItem = d.value(3).toInt();
            l.cantidad = monto(d.value(4));
            l.importeUnit = monto(d.value(5));
            l.subtotal = monto(d.value(6));
            l.codigo = texto(d.value(9));
            l.cantEnvase = monto(d.value(10));
            l.envase = texto(d.value(11));
            l.orden = d.value(7).toInt();
            lineas.push_back(l);
        }
        return true;
    } catch (const belvar::DbError& e) {
        error = QStringLiteral("Errores en Documento. (") + e.description().left(250) + QLatin1Char(')');
        return false;
    }
}

QString getNombrefromPjf(belvar::ClsConnection& c, qint32 idPjf)
{
    try {
        QSqlQuery q = run(c, QStringLiteral("select nombre from pjf where id_pjf = ?"), {idPjf});
        if (q.next())
            return q.value(0).toString();
    } catch (const belvar::DbError&) { }
    return QStringLiteral("No Encontrado");
}

bool GrabarFactura(belvar::ClsConnection& c, ModoFactura modo, CabeceraFactura cab, const TotalesFactura& tot,
                   const std::vector<LineaFactura>& lineas, qint32 idUsuario, qint32& idFactura, QString& error)
{
    const QString lead = QStringLiteral("Error grabando documento ");
    QString descripcion;   // the server's, of the error that failed the step dispatched to
    bool auditada = false; // the audit row travelled with the writes
    // The writes with their audit row at the end; a failure of the row reads as auditar's.
    const auto correrAuditada = [&](store::Lote& lote, QString& paso) {
        const int fila = store::encolarAuditoria(lote, store::accionDe(modo), cab.nombreTipoDocumento, cab.idFactura,
                                                 idUsuario, lead);
        auditada = true;
        if (correr(c, lote, paso, &descripcion))
            return true;
        if (lote.fallido() == fila)
            descripcion.clear();
        return false;
    };
    const auto escribir = [&](QString& paso) {
        switch (modo) {
        case ModoFactura::Nuevo: {
            // The number is needed before the writes can be sent.
            cab.idFactura = proximoIdFactura(c, paso, &descripcion);
            if (cab.idFactura <= 0)
                return false;
            store::Lote lote;
            encolarInsercion(lote, cab, tot, lineas);
            return correrAuditada(lote, paso);
        }
        case ModoFactura::Modificar: {
            // Re-checked under the header's lock: another workstation may have printed or
            // voided it. The check travels with the writes; when it refuses, the writes that
            // followed it are rolled back with the rest.
            store::Lote lote;
            encolarPuedoModificar(lote, cab.idFactura, cab.idEmpresa, true);
            encolarBorrado(lote, cab.idFactura, cab.idEmpresa);
            encolarInsercion(lote, cab, tot, lineas);
            return correrAuditada(lote, paso);
        }
        case ModoFactura::Anular:
            return anularFactura(c, cab.idFactura, cab.idEmpresa, cab.idTipoDocumento, idUsuario, paso, &descripcion);
        case ModoFactura::Ver: break;
        }
        paso = QStringLiteral("No hay cambios que grabar");
        return false;
    };
    const bool ok = store::saveInOneTransaction(
        c,
        [&](QString& paso) {
            if (!escribir(paso)) {
                // A refusal of the client's own checks reads as it is.
                if (!descripcion.isEmpty())
                    paso += QStringLiteral(".  ") + descripcion;
                return false;
            }
            return auditada
                   || store::auditar(c, store::accionDe(modo), cab.nombreTipoDocumento, cab.idFactura, idUsuario, lead,
                                     paso);
        },
        lead, error);
    if (ok)
        idFactura = cab.idFactura;
    return ok;
}

} // namespace zat::billing
