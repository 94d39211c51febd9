#include "billing/MovimientoStore.h"

#include "billing/StoreSupport.h"

#include "dataaccess/BoundStatement.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/TransactionGuard.h"
#include "messages/basMensajeria.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace zat::billing {

namespace {

using store::idOrNull;
using store::monto;
using store::num;
using store::refused;
using store::run;
using store::texto;
using store::txt;

const QString kColumnas = QStringLiteral(
    " SELECT      0,id_movimiento,        pjf.nombre ,        fecha,        concepto,        id_pjf_proveedor, "
    "       g.id_tipo_comprobante,        tg.nombre || ':' || tg.descripcion nombre_comprobante, "
    "       nro_comprobante,        importe_total::text,        factura_importacion,        interno, "
    "       id_pjf_cliente,        id_nota_debito,       fecha_anulado,       id_pjf_anulador,tg.suma_o_resta,"
    "id_moneda,cot_dolar::text,neto_no_gravado::text,neto_gravado::text, iva::text, percepcion_iva::text,"
    "percepcion_ib::text,id_tipo_factura, "
    "g.id_empresa  FROM movimientos g, tipo_de_movimientos tg , pjf"
    " WHERE g.id_tipo_comprobante = tg.id_tipo_comprobante and id_pjf_cliente=pjf.id_pjf");

Movimiento leer(const QSqlQuery& q)
{
    Movimiento m;
    m.idMovimiento = q.value(1).toInt();
    m.nombreCliente = texto(q.value(2));
    m.fecha = q.value(3).toDateTime();
    m.concepto = texto(q.value(4));
    m.idProveedor = q.value(5).toInt();
    m.idTipo = q.value(6).toInt();
    m.nombreTipo = texto(q.value(7));
    m.nroComprobante = texto(q.value(8));
    m.importeTotal = monto(q.value(9));
    m.facturaImportacion = texto(q.value(10));
    m.interno = texto(q.value(11));
    m.idCliente = q.value(12).toInt();
    m.idNotaDebito = q.value(13).isNull() ? 0 : q.value(13).toInt();
    m.fechaAnulado = q.value(14).isNull() ? QDateTime() : q.value(14).toDateTime();
    m.idAnulador = q.value(15).toInt();
    m.sumaOResta = q.value(16).toInt();
    m.idMoneda = q.value(17).toInt();
    m.cotDolar = monto(q.value(18));
    m.netoNoGravado = monto(q.value(19));
    m.netoGravado = monto(q.value(20));
    m.iva = monto(q.value(21));
    m.percepcionIva = monto(q.value(22));
    m.percepcionIb = monto(q.value(23));
    m.idTipoFactura = q.value(24).isNull() ? -1 : q.value(24).toInt();
    m.idEmpresa = qint16(q.value(25).toInt());
    return m;
}

// The ids as a PostgreSQL array literal, bound as one parameter.
QString arrayLiteral(const std::vector<qint32>& ids)
{
    QStringList parts;
    for (qint32 id : ids)
        parts << QString::number(id);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

namespace movimientos {

namespace {

bool cargarPjfs(belvar::ClsConnection& c, const QString& sql, const QVariantList& values,
                std::vector<OpcionFactura>& list, QString& error)
{
    list.clear();
    try {
        QSqlQuery q = run(c, sql, values);
        while (q.next())
            list.push_back({q.value(1).toInt(), texto(q.value(0))});
        return true;
    } catch (const belvar::DbError& e) {
        list.clear();
        error = QStringLiteral("Error: ") + e.description();
        return false;
    }
}

} // namespace

bool cargarClientesMovimiento(belvar::ClsConnection& c, qint16 idEmpresa, bool conEmpresa,
                              std::vector<OpcionFactura>& list, QString& error)
{
    if (!conEmpresa)
        return cargarPjfs(c,
                          QStringLiteral("select p.nombre , p.id_pjf from pjf p, relacion r where p.id_pjf= r.id_pjf "
                                         "and r.ID_TIPO_RELACION=2 and r.deleted=0 order by 2"),
                          {}, list, error);
    // The join holds for both branches; the company's own type-5 row puts it first.
    return cargarPjfs(c,
                      QStringLiteral("select p.nombre , p.id_pjf from pjf p, relacion r where p.id_pjf= r.id_pjf "
                                     "and ((r.ID_TIPO_RELACION=2 and r.deleted =0) or (p.id_pjf=? "
                                     "and r.id_tipo_relacion=5)) order by r.ID_TIPO_RELACION desc,2"),
                      {int(idEmpresa)}, list, error);
}

bool cargarProveedoresMovimiento(belvar::ClsConnection& c, std::vector<OpcionFactura>& list, QString& error)
{
    return cargarPjfs(c,
                      QStringLiteral("select p.nombre , p.id_pjf from pjf p, relacion r where p.id_pjf= r.id_pjf "
                                     "and r.ID_TIPO_RELACION=4 and r.deleted=0 order by 2"),
                      {}, list, error);
}

bool CargarRSTipoGastos(belvar::ClsConnection& c, std::vector<TipoMovimiento>& tipos, QString& error)
{
    tipos.clear();
    try {
        QSqlQuery q = run(c,
                          QStringLiteral(" select  ID_TIPO_COMPROBANTE ,SUMA_O_RESTA, NOMBRE||':'|| DESCRIPCION "
                                         "from tipo_De_movimientos order by ID_TIPO_COMPROBANTE"),
                          {});
        while (q.next())
            tipos.push_back({q.value(0).toInt(), texto(q.value(2)), q.value(1).toInt()});
        return true;
    } catch (const belvar::DbError& e) {
        tipos.clear();
        error = QStringLiteral("Errores  en CargarRSTipoGasto (") + e.description() + QLatin1Char(')');
        return false;
    }
}

bool CargarRSGastos(belvar::ClsConnection& c, const FiltroMovimientos& f, std::vector<Movimiento>& lista,
                    QString& error)
{
    lista.clear();
    QString sql = kColumnas + QStringLiteral("   and g.ID_EMPRESA= ? ");
    QVariantList values{int(f.idEmpresa)};
    if (f.idCliente) {
        sql += QStringLiteral("   and ID_PJF_CLIENTE= ? ");
        values << *f.idCliente;
    }
    if (f.enNotaDebito) {
        if (f.idNotaDebito) {
            sql += QStringLiteral("   and id_nota_debito= ? ");
            values << *f.idNotaDebito;
        } else {
            sql += QStringLiteral("   and id_nota_debito is not null ");
        }
    }
    if (f.desde && f.hasta) {
        sql += QStringLiteral("   and cast(FECHA as date) between  ?  and  ?");
        values << *f.desde << *f.hasta;
    }
    if (f.totalDesde) {
        sql += QStringLiteral("   and IMPORTE_TOTAL >= cast(? as numeric) ");
        values << num(*f.totalDesde);
    }
    if (f.totalHasta) {
        sql += QStringLiteral("   and IMPORTE_TOTAL <= cast(? as numeric)  ");
        values << num(*f.totalHasta);
    }
    if (!f.tipos.empty()) {
        sql += QStringLiteral("   and g.id_tipo_comprobante = any(cast(? as integer[]))  ");
        values << arrayLiteral(f.tipos);
    }
    sql += QStringLiteral(" ORDER BY id_movimiento desc");
    try {
        QSqlQuery q = run(c, sql, values);
        while (q.next())
            lista.push_back(leer(q));
        return true;
    } catch (const belvar::DbError& e) {
        lista.clear();
        error = QStringLiteral("Errores  en CargarRSFactura (") + e.description() + QLatin1Char(')');
        return false;
    }
}

bool cargarDatosMovimiento(belvar::ClsConnection& c, qint32 idMovimiento, qint16 idEmpresa, Movimiento& m,
                           QString& error)
{
    try {
        QSqlQuery q = run(c, kColumnas + QStringLiteral(" and g.id_movimiento = ? and g.id_empresa = ?"),
                          {idMovimiento, int(idEmpresa)});
        if (!q.next())
            throw refused(QStringLiteral("no existe el movimiento ") + QString::number(idMovimiento));
        m = leer(q);
        return true;
    } catch (const belvar::DbError& e) {
        error = QStringLiteral("Errores actualizando datos de factura ") + e.description();
        return false;
    }
}

namespace {

const QString kInsertar = QStringLiteral(
    " INSERT INTO MOVIMIENTOS (ID_MOVIMIENTO                                                        ,FECHA    "
    "                                    ,CONCEPTO                                        ,id_pjf_proveedor   "
    "                                  ,ID_TIPO_COMPROBANTE                             ,NRO_COMPROBANTE      "
    "                                ,IMPORTE_TOTAL                                   ,FACTURA_IMPORTACION    "
    "                                 ,INTERNO                             ,ID_PJF_CLIENTE                "
    ",ID_NOTA_DEBITO "
    "                        ,ID_EMPRESA                          ,FECHA_ANULADO                       "
    ",ID_PJF_ANULADOR,ID_MONEDA,COT_DOLAR,NETO_GRAVADO,NETO_NO_GRAVADO,IVA,PERCEPCION_IVA,PERCEPCION_IB,"
    "ID_TIPO_FACTURA)        VALUES (?   ,?   ,?   ,?   ,?   ,?   ,?   ,?   ,?   ,?   ,?   ,?   ,?   ,?   ,?   "
    ",?   ,?   ,?   ,?   ,?   ,?   ,?)  ");

void encolarInsercion(store::Lote& lote, const Movimiento& m)
{
    lote.add(kInsertar,
             {m.idMovimiento,
              m.fecha,
              txt(m.concepto),
              idOrNull(m.idProveedor),
              m.idTipo,
              txt(m.nroComprobante),
              num(m.importeTotal),
              txt(m.facturaImportacion),
              txt(m.interno),
              m.idCliente,
              idOrNull(m.idNotaDebito),
              int(m.idEmpresa),
              m.fechaAnulado.isValid() ? QVariant(m.fechaAnulado) : QVariant(QMetaType::fromType<QDateTime>()),
              idOrNull(m.idAnulador),
              idOrNull(m.idMoneda),
              num(m.cotDolar),
              num(m.netoGravado),
              num(m.netoNoGravado),
              num(m.iva),
              num(m.percepcionIva),
              num(m.percepcionIb),
              m.idTipoFactura},
             store::Lote::conPrefijo(QStringLiteral("Error grabando movimiento ")));
}

void encolarBorrado(store::Lote& lote, qint32 idMovimiento, qint16 idEmpresa)
{
    lote.addOne(QStringLiteral(" delete from MOVIMIENTOS where ID_MOVIMIENTO=? and ID_EMPRESA=?"),
                {idMovimiento, int(idEmpresa)}, store::Lote::conPrefijo(QStringLiteral("Error borrando Movimiento ")),
                QStringLiteral("no existe el movimiento ") + QString::number(idMovimiento));
}

// Not yet billed by a debit note and not voided.
void encolarPuedoModificar(store::Lote& lote, qint32 idMovimiento, qint16 idEmpresa, bool bloquear)
{
    store::encolarEstado(
        lote,
        QStringLiteral("select  coalesce(ID_NOTA_DEBITO,-1), fecha_anulado from MOVIMIENTOS "
                       "where id_movimiento=? and id_empresa=?")
            + (bloquear ? QStringLiteral(" for update") : QString()),
        {idMovimiento, int(idEmpresa)}, QStringLiteral("Error validando estado movimiento"),
        QStringLiteral("El documento ya ha sido incluido en una nota de débito, no pude modificarse mas."),
        QStringLiteral("El movimiento está anulado, no puede modificarse."));
}

} // namespace

qint32 getProximoIdMovimiento(belvar::ClsConnection& c, QString& error)
{
    store::Lote lote;
    store::encolarProximo(lote, QStringLiteral("SELECT zat_proximo_id_movimiento()"),
                          QStringLiteral("Errores  en buscando proximo nro de movimiento ("));
    return lote.run(c, error) ? store::numeroDe(lote) : 0;
}

bool InsertarMovimiento(belvar::ClsConnection& c, const Movimiento& m, QString& error)
{
    store::Lote lote;
    encolarInsercion(lote, m);
    return lote.run(c, error);
}

bool removeMovimiento(belvar::ClsConnection& c, qint32 idMovimiento, qint16 idEmpresa, QString& error)
{
    store::Lote lote;
    encolarBorrado(lote, idMovimiento, idEmpresa);
    return lote.run(c, error);
}

bool AnularMovimiento(belvar::ClsConnection& c, qint32 idMovimiento, qint16 idEmpresa, qint32 idUsuario, QString& error)
{
    try {
        QSqlQuery q = run(c,
                          QStringLiteral(" update MOVIMIENTOS  set FECHA_ANULADO=localtimestamp, ID_PJF_ANULADOR=? "
                                         "where id_movimiento=? and id_empresa=? and fecha_anulado is null "
                                         "and id_nota_debito is null"),
                          {idUsuario, idMovimiento, int(idEmpresa)});
        if (q.numRowsAffected() != 1)
            throw refused(QStringLiteral("el movimiento no existe, ya está anulado o está en una nota de débito"));
        return true;
    } catch (const belvar::DbError& e) {
        error = QStringLiteral("Error anulando Movimiento ") + e.description();
        return false;
    }
}

bool PuedoModificar(belvar::ClsConnection& c, qint32 idMovimiento, qint16 idEmpresa, QString& error, bool bloquear)
{
    store::Lote lote;
    encolarPuedoModificar(lote, idMovimiento, idEmpresa, bloquear);
    return lote.run(c, error);
}

bool GrabarMovimiento(belvar::ClsConnection& c, ModoMovimiento modo, Movimiento m, qint32 idUsuario,
                      const QString& nombreTipo, qint32& idMovimiento, QString& error)
{
    const QString lead = QStringLiteral("Error grabando movimiento ");
    // The writes and their audit row; the row travels with the writes where they are queued.
    const auto escribir = [&](QString& paso) {
        switch (modo) {
        case ModoMovimiento::Nuevo: {
            m.idMovimiento = getProximoIdMovimiento(c, paso);
            m.idNotaDebito = 0;
            m.fechaAnulado = QDateTime();
            m.idAnulador = 0;
            if (m.idMovimiento <= 0)
                return false;
            store::Lote lote;
            encolarInsercion(lote, m);
            store::encolarAuditoria(lote, store::accionDe(modo), nombreTipo, m.idMovimiento, idUsuario, lead);
            return lote.run(c, paso);
        }
        case ModoMovimiento::Modificar: {
            // Re-checked under the row's lock: another workstation may have billed or voided
            // it. The check travels with the writes, which its refusal rolls back.
            store::Lote lote;
            encolarPuedoModificar(lote, m.idMovimiento, m.idEmpresa, true);
            encolarBorrado(lote, m.idMovimiento, m.idEmpresa);
            encolarInsercion(lote, m);
            store::encolarAuditoria(lote, store::accionDe(modo), nombreTipo, m.idMovimiento, idUsuario, lead);
            return lote.run(c, paso);
        }
        case ModoMovimiento::Anular:
            if (m.idMovimiento <= 0) {
                paso = QStringLiteral("Seleccione algún gasto para anular");
                return false;
            }
            return AnularMovimiento(c, m.idMovimiento, m.idEmpresa, idUsuario, paso)
                   && store::auditar(c, store::accionDe(modo), nombreTipo, m.idMovimiento, idUsuario, lead, paso);
        case ModoMovimiento::Ver: break;
        }
        paso = QStringLiteral("No hay cambios que grabar");
        return false;
    };
    const bool ok = store::saveInOneTransaction(c, escribir, lead, error);
    if (ok)
        idMovimiento = m.idMovimiento;
    return ok;
}

} // namespace movimientos

} // namespace zat::billing
