#include "pjfui/PjfBrowserData.h"

#include "core/Globals.h"
#include "core/ServerCalls.h"
#include "core/UserSettings.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/RowText.h"
#include "dataaccess/ServerError.h"
#include "dataaccess/StatementPipeline.h"
#include "dataaccess/TransactionGuard.h"
#include "dataaccess/clsRecordset.h"
#include "forms/GridStream.h"
#include "security/basSecurity.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace zat::pjf {

namespace {

struct ColumnDef {
    const char* campo;
    qint16 tipo;
    qint16 ancho;
    const char* clave;
    bool tecnica;
};

const ColumnDef kColumns[] = {
    {"NRO_CLIENTE", 0, 50, "", false},
    {"NOMBRE_CLIENTE", 1, 180, "", false},
    {"NOM_TIPO_RELACION", 1, 90, "ID_TIPO_RELACION", false},
    {"DESC_TIPO_RELACION", 1, 130, "", false},
    {"TIPO_DOCUMENTO", 1, 50, "ID_TIPO_REGISTRO", false},
    {"NRO_DOCUMENTO", 0, 90, "", false},
    {"PAIS", 1, 90, "", false},
    {"PROVINCIA", 1, 130, "", false},
    {"LOCALIDAD", 1, 100, "NRO_DOMICILIO", false},
    {"CALLE", 1, 120, "NRO_DOMICILIO", false},
    {"ALTURA", 1, 60, "NRO_DOMICILIO", false},
    {"DEPTO", 1, 40, "NRO_DOMICILIO", false},
    {"CP", 1, 60, "NRO_DOMICILIO", false},
    {"TIPO_IDENTIFICACION", 1, 120, "ORDEN_COMUNICACION", false},
    {"IDENTIFICACION", 1, 120, "", false},
    {"EST_CLIENTE_DESCRIPCION", 1, 90, "ID_ESTADO_CLIENTE", false},
    {"FECHA_ESTADO_CLIENTE", 2, 160, "ID_ESTADO_CLIENTE", false},
    {"ACTIVIDAD", 1, 90, "", false},
    {"ID_TIPO_RELACION", 0, 200, "", true},
    {"ID_TIPO_REGISTRO", 0, 60, "", true},
    {"ID_DOMICILIO", 0, 120, "", true},
    {"ORDEN_COMUNICACION", 0, 60, "", true},
};

// The search value as the statement reads it: a setting of the transaction, bound as a
// parameter just before (a cursor's statement takes no parameters of its own).
const QString kValorBusqueda = QStringLiteral(" current_setting('zat.valor_busqueda') ");

const QString kModo = QStringLiteral("LAST_WHERE_MODE");
const QString kCampo = QStringLiteral("LAST_WHERE_COL");
const QString kValor = QStringLiteral("LAST_WHERE_VALUE");

QString querysSection(const QString& internalName)
{
    return SeccionUsuario(internalName, QStringLiteral("Querys"));
}

const ColumnaGrilla* findColumn(const QList<ColumnaGrilla>& columnas, const QString& campo)
{
    for (const ColumnaGrilla& c : columnas)
        if (c.campo.compare(campo.trimmed(), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Prepares and runs a statement with its values bound in order.
bool execBound(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    q.setForwardOnly(true);
    belvar::readInOneTrip(q);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

QString sqlError(const QSqlError& e, const QString& routine)
{
    return platformErrorText(e.nativeErrorCode(), e.text().trimmed(), routine);
}

} // namespace

QList<ColumnaGrilla> DefinirColumnas(const std::function<QString(int)>& titulo,
                                     const std::function<QString(int)>& tooltip)
{
    QList<ColumnaGrilla> out;
    qint16 n = 0;
    for (const ColumnDef& s : kColumns) {
        ColumnaGrilla c;
        c.numero = ++n;
        c.campo = QString::fromLatin1(s.campo);
        c.tipo = s.tipo;
        c.ancho = s.ancho;
        c.clave = QString::fromLatin1(s.clave);
        c.tecnica = s.tecnica ? -1 : 0;
        c.titulo = titulo ? titulo(n) : c.campo;
        c.tooltip = tooltip ? tooltip(n) : c.titulo;
        out << c;
    }
    return out;
}

CriterioBusqueda ArmarCondicion(const QString& modo, const QString& campo, const QString& texto)
{
    CriterioBusqueda c;
    if (modo.isEmpty() || campo.isEmpty())
        return c;
    if (modo == QLatin1String("Todos")) {
        c.modo = modo;
        return c;
    }
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty())
        return c;
    c.modo = modo;
    c.campo = campo;
    c.valor = t;
    return c;
}

bool condicionSql(const CriterioBusqueda& c, const QList<ColumnaGrilla>& columnas, QString& sql, QString& value)
{
    sql.clear();
    value.clear();
    if (c.todos())
        return true;
    const ColumnaGrilla* col = findColumn(columnas, c.campo);
    if (!col || col->tecnica == -1)
        return false;
    // The view's numbers and dates compare as the text the grid shows.
    const QString expr = col->tipo == 2 ? QStringLiteral("UPPER(to_char(%1, 'DD/MM/YYYY HH24:MI:SS'))").arg(col->campo)
                                        : QStringLiteral("UPPER(CAST(%1 AS text))").arg(col->campo);
    const QString t = c.valor.trimmed().toUpper();
    if (c.modo == QLatin1String("Contenga")) {
        sql = expr + QStringLiteral(" LIKE ") + kValorBusqueda;
        value = QLatin1Char('%') + t + QLatin1Char('%');
    } else if (c.modo == QLatin1String("Comienzo")) {
        sql = expr + QStringLiteral(" LIKE ") + kValorBusqueda;
        value = t + QLatin1Char('%');
    } else if (c.modo == QLatin1String("Terminacion")) {
        sql = expr + QStringLiteral(" LIKE ") + kValorBusqueda;
        value = QLatin1Char('%') + t;
    } else if (c.modo == QLatin1String("Exacta")) {
        sql = expr + QStringLiteral(" = ") + kValorBusqueda;
        value = t;
    } else {
        return false;
    }
    return true;
}

QString NombreConfiguracionUsuario(const QString& internalName)
{
    return QStringLiteral("U%1_").arg(LoginInfo.IdPjf) + internalName;
}

QString SeccionUsuario(const QString& internalName, const QString& suffix)
{
    return NombreConfiguracionUsuario(internalName) + QLatin1Char('_') + suffix;
}

CriterioBusqueda UltimaBusqueda(const QString& internalName)
{
    CriterioBusqueda c;
    c.modo = GetUserSetting(querysSection(internalName), kModo);
    c.campo = GetUserSetting(querysSection(internalName), kCampo);
    c.valor = GetUserSetting(querysSection(internalName), kValor);
    return c;
}

QString UltimoOrden(const QString& internalName)
{
    return GetUserSetting(querysSection(internalName), QStringLiteral("LAST_ORDER_BY"));
}

void GuardarUltimaBusqueda(const QString& internalName, const CriterioBusqueda& c, const QString& order)
{
    SaveUserSetting(querysSection(internalName), kModo, c.modo);
    SaveUserSetting(querysSection(internalName), kCampo, c.campo);
    SaveUserSetting(querysSection(internalName), kValor, c.valor);
    SaveUserSetting(querysSection(internalName), QStringLiteral("LAST_ORDER_BY"), order);
}

belvar::Result<ResultadoConsulta> ConsultarPJF(ui::Grid* grid, const QList<ColumnaGrilla>& columnas,
                                               CriterioBusqueda condicion, QString orden, qint32 mandatoryTipoRelacion,
                                               const QString& internalName, const std::function<void()>& firstRows)
{
    const QString routine = QStringLiteral("DB_GetDataPJF");
    QStringList campos;
    for (const ColumnaGrilla& c : columnas)
        campos << c.campo.trimmed();
    QString sql = QStringLiteral("select ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM VW_PJF")
                  + QStringLiteral(" where 1=1 ");

    if (condicion.modo.isEmpty() || condicion.empty())
        condicion = UltimaBusqueda(internalName);
    if (orden.trimmed().isEmpty())
        orden = UltimoOrden(internalName);
    // A saved order that is not one of the grid's columns is dropped, never sent; without one
    // the rows come in PJF order.
    const ColumnaGrilla* orderCol = findColumn(columnas, orden);
    if (!orderCol || orderCol->tecnica == -1)
        orderCol = columnas.isEmpty() ? nullptr : &columnas.front();
    orden = orderCol ? orderCol->campo : QString();

    // Nothing typed and nothing saved lists every row.
    if (condicion.modo.isEmpty() || condicion.empty())
        condicion = CriterioBusqueda{QStringLiteral("Todos"), {}, {}};
    QString piece, bound;
    if (!condicionSql(condicion, columnas, piece, bound)) {
        // An unreadable saved search lists everything rather than failing for ever.
        condicion = CriterioBusqueda{QStringLiteral("Todos"), {}, {}};
    }
    const bool hasValue = !condicion.todos();
    if (condicion.todos()) {
        condicion.campo.clear();
        condicion.valor.clear();
    }
    sql += mandatoryTipoRelacion != 0
               ? QStringLiteral(" and ID_TIPO_RELACION = ") + QString::number(mandatoryTipoRelacion)
               : QStringLiteral(" ");
    if (hasValue)
        sql += QStringLiteral(" AND ") + piece;
    if (!orden.isEmpty()) {
        // The rows of one PJF stay together and keep one order from run to run.
        sql += QStringLiteral(" ORDER BY ") + orden;
        if (orden.compare(QLatin1String("NRO_CLIENTE"), Qt::CaseInsensitive) != 0)
            sql += QStringLiteral(", NRO_CLIENTE");
        sql += QStringLiteral(", ID_TIPO_RELACION");
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;

    // The list is read through a cursor: the server plans for the first rows, which are shown
    // at once, and the rest follow in batches, shown as they arrive. The search
    // value reaches the cursor through a transaction-local setting bound as a parameter. The
    // transaction only reads and is rolled back at the end, so it may run on a standby.
    belvar::ClsConnection& conn = ReadConnection();
    QSqlDatabase db;
    try {
        // A session the server dropped is opened again here, as a save's begin would.
        db = conn.session();
    } catch (const belvar::DbError& e) {
        const belvar::Status began = belvar::Status::failure(belvar::errorOf(e));
        return belvar::Result<ResultadoConsulta>::failure(
            platformErrorText(began.code(), began.text().trimmed(), routine), began.code());
    }
    std::vector<belvar::Read> before;
    if (hasValue) {
        // Found rows are read whole. In any order but the number's, planning for the first rows
        // walks the order's index filtering every row of the list, in the heap's random order,
        // which takes seconds at a million rows when the matches are many; planned for the
        // whole result the search reads only its matches (by the name's trigram index) and
        // sorts them. The setting lasts until the end of the read-only transaction.
        const bool wholeResult = orden.compare(QLatin1String("NRO_CLIENTE"), Qt::CaseInsensitive) != 0;
        before.push_back(belvar::Read{wholeResult ? QStringLiteral("SELECT set_config('zat.valor_busqueda', ?, true), "
                                                                   "set_config('cursor_tuple_fraction', '1', true)")
                                                  : QStringLiteral("SELECT set_config('zat.valor_busqueda', ?, true)"),
                                      {bound}});
    }

    constexpr int kFirstRows = 200;
    constexpr int kBatch = 20000;
    belvar::RowBatches batches(db, sql, belvar::TextStyle::Display, false, kFirstRows, kBatch, before);
    std::optional<GridStream> stream;
    belvar::RowText row;
    int rows = 0;
    bool toldFirst = false;
    const auto tellFirst = [&] {
        toldFirst = true;
        if (!firstRows)
            return;
        stream->finish();
        firstRows();
        stream.emplace(grid);
    };
    while (batches.next(row)) {
        if (!stream) {
            // Only once the list is readable do the old rows go.
            grid->clearRows();
            stream.emplace(grid);
        }
        if (!stream->add(row))
            break;
        if (++rows == kFirstRows && !toldFirst)
            tellFirst();
    }
    if (batches.failed()) {
        // Rows of a list that failed part way are not shown as if they were all.
        if (stream)
            stream->discard();
        return belvar::Result<ResultadoConsulta>::failure(sqlError(batches.error(), routine),
                                                          batches.error().nativeErrorCode());
    }
    if (!stream) {
        grid->clearRows();
        stream.emplace(grid);
    }
    if (!toldFirst)
        tellFirst();
    stream->finish();
    GuardarUltimaBusqueda(internalName, condicion, orden);
    return ResultadoConsulta{rows, condicion, orden};
}

bool DB_GetDataPJF(ui::Grid* grid, const QList<ColumnaGrilla>& columnas, CriterioBusqueda condicion, QString orden,
                   qint32 mandatoryTipoRelacion, const QString& internalName, QString& error,
                   const std::function<void()>& firstRows)
{
    const belvar::Result<ResultadoConsulta> r = ConsultarPJF(grid, columnas, std::move(condicion), std::move(orden),
                                                             mandatoryTipoRelacion, internalName, firstRows);
    error = r.text();
    return r.ok();
}

belvar::Result<CondicionFacturacion> LeerCondicionFacturacion(qint32 idPjf)
{
    const QString routine = QStringLiteral("LeerCondicionFacturacion");
    QSqlQuery q(MainConnection());
    if (!execBound(q,
                   QStringLiteral("select   CUIT, tipo_iva.NOMBRE  tipo_iva from pjf_cond_facturacion,tipo_iva where "
                                  "tipo_iva.ID_TIPO_IVA = pjf_cond_facturacion.ID_COND_IVA and  id_pjf=?"),
                   {idPjf}))
        return belvar::Result<CondicionFacturacion>::failure(platformErrorText(q, routine), belvar::sqlStateOf(q));
    CondicionFacturacion c;
    if (q.next()) {
        c.found = true;
        c.cuit = q.value(0).toString().trimmed();
        c.iva = q.value(1).toString().trimmed();
    } else if (q.lastError().isValid()) {
        return belvar::Result<CondicionFacturacion>::failure(platformErrorText(q, routine), belvar::sqlStateOf(q));
    }
    return c;
}

belvar::Status AsignarNombreUsuario(qint32 idPjf, const QString& userName)
{
    belvar::TransactionGuard tx(SharedConnection());
    if (!tx.active())
        return tx.began();
    QString error;
    if (!security::DB_UpdateUsrName(idPjf, userName, error))
        return belvar::Status::failure(error);
    return tx.commit();
}

bool PJFUserMode(qint32 idPjf, int& mode, QString& userName, bool& found, QString& error)
{
    error.clear();
    found = false;
    const QString sql =
        QStringLiteral(" SELECT pjf.usuario, habilitados, deshabilitados") + QStringLiteral("   FROM pjf,")
        + QStringLiteral("        (SELECT COALESCE (SUM (CASE WHEN estado = 0 THEN 1 END), 0) deshabilitados,")
        + QStringLiteral("                COALESCE (SUM (CASE WHEN estado = 1 THEN 1 END), 0) habilitados")
        + QStringLiteral("           FROM perfiles_por_usuario")
        + QStringLiteral("          WHERE id_pjf = ?) perfiles") + QStringLiteral("  WHERE id_pjf = ?");
    QSqlQuery q(MainConnection());
    if (!execBound(q, sql, {idPjf, idPjf})) {
        error = QStringLiteral(" Consulta si es o no usuario del sistema para pjf= ") + QString::number(idPjf);
        return false;
    }
    if (!q.next())
        return true;
    found = true;
    userName = q.value(0).toString().trimmed();
    const qint64 enabled = q.value(1).toLongLong();
    const qint64 disabled = q.value(2).toLongLong();
    if (userName.isEmpty())
        mode = 0;
    else if (enabled > 0)
        mode = 3;
    else if (disabled > 0)
        mode = 2;
    else
        mode = 1;
    return true;
}

bool CargarPerfilesModulo(qint32 idPjf, QStringList& rows, QString& error)
{
    error.clear();
    rows.clear();
    const QString sql = QStringLiteral(" SELECT   m.nombre , p.nombre  ")
                        + QStringLiteral("     FROM perfiles_por_usuario pu, perfiles p,modulos m")
                        + QStringLiteral("    WHERE pu.id_modulo = p.id_modulo")
                        + QStringLiteral("         AND m.id_modulo=p.id_modulo       ")
                        + QStringLiteral("      AND pu.id_perfil = p.id_perfil")
                        + QStringLiteral("      AND pu.id_pjf = ?") + QStringLiteral("      AND pu.estado = 1")
                        + QStringLiteral(" ORDER BY 1,2");
    QSqlQuery q(MainConnection());
    if (!execBound(q, sql, {idPjf})) {
        error = QString::number(idPjf) + QStringLiteral(" errores en la carga de perfiles para el usuario ");
        return false;
    }
    while (q.next())
        rows << q.value(0).toString().trimmed() + QLatin1Char('|') + q.value(1).toString().trimmed();
    if (q.lastError().isValid()) {
        error = belvar::queryErrorText(q) + QStringLiteral(" errores en la carga de la grilla de usuarios ");
        return false;
    }
    return true;
}

bool TienePermisosDeAdministrarUsuarios(qint32 idPjfUsuario, bool& allowed, QString& error)
{
    allowed = false;
    error.clear();
    const QString sql = QStringLiteral(" select COUNT(*) from perfiles_por_usuario pu ,funciones_por_perfil fp")
                        + QStringLiteral(" where ") + QStringLiteral(" pu.ID_PERFIL=fp.ID_PERFIL and")
                        + QStringLiteral(" pu.ID_MODULO=fp.ID_MODULO and ") + QStringLiteral(" pu.ID_PJF=? and")
                        + QStringLiteral(" fp.ID_FUNCION=? ");
    QSqlQuery q(MainConnection());
    if (!execBound(q, sql, {idPjfUsuario, 64}) || !q.next()) {
        error = platformErrorText(q, QStringLiteral("TienePermisosDeAdministrarUsuarios"));
        return false;
    }
    // COUNT(*) always answers a row: the right is held when the count is above 0.
    allowed = q.value(0).toLongLong() > 0;
    return true;
}

bool DB_Revoke_Usr(qint32 idPjf, qint16 temporal, QString& error)
{
    belvar::clsRecordset rs;
    rs.setConnection(&SharedConnection());
    rs.setSql(QStringLiteral("BEGIN ") + QStringLiteral("? := PKG_SECURITY.REVOKE_USER(") + QStringLiteral("?,  ?, ?);")
              + QStringLiteral("END;"));
    rs.AddParameter(QStringLiteral("Ejecuto_Correctamente"), belvar::rtNumeric, belvar::rtParamReturnValue);
    rs.AddParameter(QStringLiteral("ID_PJF"), belvar::rtNumeric, belvar::rtParamInput);
    rs.AddParameter(QStringLiteral("TEMPORAL"), belvar::rtNumeric, belvar::rtParamInput);
    rs.AddParameter(QStringLiteral("P_ERROR"), belvar::rtVarChar, belvar::rtParamOutput, std::nullopt, 4000);
    rs.SetParameter(1, idPjf);
    rs.SetParameter(2, temporal);
    const bool ok = RunStatusCall(rs, QStringLiteral("DB_Revoke_Usr"), error);
    rs.CloseRecordset();
    return ok;
}

bool NombreUsuarioValido(const QString& name)
{
    const QString t = name.trimmed();
    return !t.isEmpty() && t.size() <= 20 && !t.contains(QLatin1Char(' '));
}

} // namespace zat::pjf
