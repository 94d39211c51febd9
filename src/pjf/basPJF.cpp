#include "pjf/basPJF.h"

#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/ServerCalls.h"
#include "dataaccess/CallTranslator.h"
#include "dataaccess/ParameterValues.h"
#include "dataaccess/StatementPipeline.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace zat::pjf {

namespace {

// Dates travel as text in the records: dd/mm/yyyy, with the time when it is not midnight.
QString text(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default: return v.toString().trimmed();
    }
}

qint32 number(const QVariant& v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? qint32(d) : 0;
}

qint16 small(const QVariant& v)
{
    return qint16(number(v));
}

struct Call {
    QString routine;
    QString head;
    QStringList columns;
    QStringList inputs;
    QString noRowsLead = QStringLiteral("ERROR Accediendo a DB, Funcion:");
    QString separator = QStringLiteral(",");
    QString limit; // row limit of the call; empty = MED_RESULTSET_VAL
};

// The reads of a readTogether() scope: first only recorded, then answered in order.
struct ReadBatch {
    bool recording = true;
    std::vector<belvar::Read> reads;
    std::vector<QSqlQuery> answers;
    size_t next = 0;
};
ReadBatch* g_batch = nullptr;

// Runs one result-set call and hands each row to `fill`, which answers whether the element
// is kept. Answers true when the call succeeded; else false with the error text.
template <class Item, class Fill>
bool readResultSet(const Call& c, std::vector<Item>& list, QString& error, Fill fill, bool emptyTail = false)
{
    error.clear();
    list.clear();
    list.reserve(size_t(programConstants().MED_RESULTSET_VAL) + 1);

    const QString sql = resultSetCallText(c.head, c.columns, c.separator, c.limit);
    QList<belvar::RecDirection> directions;
    QList<belvar::Parameter> params;
    for (const QString& in : c.inputs) {
        belvar::Parameter p;
        p.type = belvar::rtVarChar;
        p.direction = belvar::rtParamInput;
        p.value = in.trimmed();
        p.size = 4000;
        params << p;
        directions << p.direction;
    }
    QString translateError;
    const auto translated = belvar::translateCall(sql, directions, &translateError);
    if (!translated) {
        error = platformErrorText(QStringLiteral("0"), translateError, c.routine);
        return false;
    }
    QVariantList values;
    for (int i : translated->boundParameters)
        values << belvar::bindValue(params.value(i));
    if (g_batch && g_batch->recording) {
        g_batch->reads.push_back({translated->sql, values});
        return true;
    }
    QSqlQuery q;
    if (g_batch && g_batch->next < g_batch->answers.size()) {
        q = std::move(g_batch->answers[g_batch->next++]);
        if (!q.isActive()) {
            error = platformErrorText(q, c.routine);
            return false;
        }
    } else {
        q = QSqlQuery(MainConnection());
        q.setForwardOnly(true);
        belvar::readInOneTrip(q);
        if (!q.prepare(translated->sql)) {
            error = platformErrorText(q, c.routine);
            return false;
        }
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            error = platformErrorText(q, c.routine);
            return false;
        }
    }
    const int statusColumn = int(c.columns.size());
    int rows = 0;
    while (q.next()) {
        if (rows == 0 && !q.isNull(statusColumn) && q.value(statusColumn).toInt() == 0) {
            error = q.value(statusColumn + 1).toString().trimmed();
            return false;
        }
        ++rows;
        Item item;
        if (fill(q, item))
            list.push_back(std::move(item));
    }
    if (q.lastError().isValid()) {
        error = platformErrorText(q, c.routine);
        return false;
    }
    if (rows == 0) {
        error = c.noRowsLead + c.routine;
        return false;
    }
    if (emptyTail)
        list.emplace_back();
    return error.isEmpty();
}

const QString kBlankLead = QStringLiteral("ERROR Accediendo a DB, Funcion: ");

QString idText(qint32 id)
{
    return QString::number(id);
}

} // namespace

QString resultSetCallText(const QString& head, const QStringList& columns, const QString& separator,
                          const QString& limit)
{
    QString sql = head + (limit.isEmpty() ? QString::number(programConstants().MED_RESULTSET_VAL) : limit.trimmed());
    for (const QString& c : columns)
        sql += separator + c;
    return sql + QStringLiteral(",ERR_STATUS") + QStringLiteral(",ERRMSG") + QStringLiteral("})}");
}

bool DB_GetDireccionesPJF(qint32 idPjf, std::vector<DireccionPjf>& list, QString& error)
{
    Call c{QStringLiteral("DB_GetDireccionesPJF"),
           QStringLiteral("{call PKG_PJF.TRAER_DATOS_DIRECCION_PJF(?,{resultset "),
           {"P_ID_PJF",
            "P_ID_DOMICILIO_ORDEN",
            "P_PAIS",
            "P_PROVINCIA",
            "P_LOCALIDAD",
            "P_CALLE",
            "P_ALTURA",
            "P_DPTO",
            "P_CP",
            "P_TIPO",
            "P_DIRECCION_PREFERIDA",
            "P_OBSERVACIONES",
            "P_SECTOR",
            "P_OFICINA",
            "P_DESTINATARIO",
            "P_CAMPOS_OBLIGATORIOS",
            "P_ID_TIPO_DIR",
            "P_ID_PAIS",
            "P_ID_PROV",
            "P_ID_LOC",
            "P_PISO"},
           {idText(idPjf)}};
    c.separator = QStringLiteral(" ,");
    return readResultSet(
        c, list, error,
        [](const QSqlQuery& q, DireccionPjf& d) {
            d.id_pjf = number(q.value(0));
            if (d.id_pjf <= 0)
                return false;
            d.id_domicilio_orden = small(q.value(1));
            d.pais = text(q.value(2));
            d.provincia = text(q.value(3));
            d.localidad = text(q.value(4));
            d.calle = text(q.value(5));
            d.altura = text(q.value(6));
            d.dpto = text(q.value(7));
            d.cp = text(q.value(8));
            d.tipo = text(q.value(9));
            d.direccion_preferida = q.isNull(10) ? QStringLiteral("0") : text(q.value(10));
            d.observaciones = text(q.value(11));
            d.sector = text(q.value(12));
            d.oficina = text(q.value(13));
            d.destinatario = text(q.value(14));
            d.campos_obligatorios = text(q.value(15));
            d.id_tipo_dir = small(q.value(16));
            d.id_pais = small(q.value(17));
            d.id_prov = small(q.value(18));
            d.id_loc = small(q.value(19));
            d.piso = text(q.value(20));
            return true;
        },
        true);
}

bool DB_GetContactosPJF(qint32 idPjf, std::vector<ContactoPjf>& list, QString& error)
{
    const Call c{QStringLiteral("DB_GetContactosPJF"),
                 QStringLiteral("{call PKG_PJF.TRAER_DATOS_COMUNICACION_PJF(?,{resultset "),
                 {"P_ID_PJF", "P_ID_TIPO_COMUNICACION", "P_COMUNICACION_PREFERIDA", "P_DESCRIPCION", "P_CONTACTO",
                  "P_ID_COMUNICACION_ORDEN", "P_OBSERVACIONES"},
                 {idText(idPjf)}};
    return readResultSet(c, list, error, [](const QSqlQuery& q, ContactoPjf& e) {
        e.id_pjf = number(q.value(0));
        e.id_tipo_comunicacion = small(q.value(1));
        e.comunicacion_preferida = small(q.value(2));
        e.descripcion = text(q.value(3));
        e.contacto = text(q.value(4));
        e.id_comunicacion_orden = small(q.value(5));
        e.observaciones = text(q.value(6));
        return true;
    });
}

bool DB_GetDocumentosPJF(qint32 idPjf, std::vector<DocumentoPjf>& list, QString& error)
{
    Call c{QStringLiteral("DB_GetDocumentosPJF"),
           QStringLiteral("{call PKG_PJF.TRAER_DOCUMENTOS_PJF(?,{resultset "),
           {"P_ID_PJF", "P_ID_REGISTRO_ORDEN", "P_DESCRIPCION", "P_VALOR", "P_ID_TIPO_REGISTRO"},
           {idText(idPjf)},
           kBlankLead};
    return readResultSet(c, list, error, [](const QSqlQuery& q, DocumentoPjf& e) {
        e.id_pjf = number(q.value(0));
        if (e.id_pjf <= 0)
            return false;
        e.id_registro_orden = small(q.value(1));
        e.descripcion = text(q.value(2));
        e.valor = text(q.value(3));
        e.id_tipo_registro = small(q.value(4));
        return true;
    });
}

bool DB_GetActividadesPJF(qint32 idPjf, std::vector<ActividadPjf>& list, QString& error)
{
    Call c{QStringLiteral("DB_GetActividadesPJF"),
           QStringLiteral("{call PKG_PJF.TRAER_DATOS_ACTIVIDADES_PJF(?,{resultset "),
           {"P_ID_PJF", "P_ID_ACT", "P_DESC", "P_PREF"},
           {idText(idPjf)},
           kBlankLead};
    return readResultSet(c, list, error, [](const QSqlQuery& q, ActividadPjf& e) {
        e.id_pjf = number(q.value(0));
        if (e.id_pjf <= 0)
            return false;
        e.id_act = number(q.value(1));
        e.descripcion = text(q.value(2));
        e.pref = small(q.value(3));
        return true;
    });
}

bool DB_GetFamiliaresPJF(qint32 idPjf, std::vector<FamiliarPjf>& list, QString& error)
{
    Call c{QStringLiteral("DB_GetFamiliaresPJF"),
           QStringLiteral("{call PKG_PJF.TRAER_DATOS_FAMILIARES_PJF(?,{resultset "),
           {"P_ID_PJF", "P_DESCRIPCION", "P_APELLIDO", "P_NOMBRE", "P_FECHA_NACIMIENTO", "P_SEXO",
            "P_ID_FAMILIAR_ORDEN", "P_ID_PJF_REL", "P_ID_TIPO_FAM", "P_ID_PAIS", "P_PAIS"},
           {idText(idPjf)},
           kBlankLead};
    return readResultSet(c, list, error, [](const QSqlQuery& q, FamiliarPjf& e) {
        e.id_pjf = number(q.value(0));
        e.descripcion = text(q.value(1));
        e.apellido = text(q.value(2));
        e.nombre = text(q.value(3));
        e.fecha_nacimiento = text(q.value(4));
        e.sexo = text(q.value(5));
        e.id_familiar_orden = small(q.value(6));
        e.id_pjf_rel = number(q.value(7));
        e.id_tipo_fam = small(q.value(8));
        e.id_pais = small(q.value(9));
        e.pais = text(q.value(10));
        return true;
    });
}

bool DB_GetEmpleadosPJF(qint32 idPjf, std::vector<EmpleadoPjf>& list, QString& error)
{
    const Call c{
        QStringLiteral("DB_GetEmpleadosPJF"),
        QStringLiteral("{call PKG_PJF.TRAER_DATOS_EMPLEADOS_PJF(?,{resultset "),
        {"P_ID_PJF", "P_DESC_EST_CIVIL", "P_FECHA_NACIMIENTO", "P_SEXO", "P_FECHA_INGRESO", "P_ID_DEPARTAMENTO"},
        {idText(idPjf)}};
    return readResultSet(c, list, error, [](const QSqlQuery& q, EmpleadoPjf& e) {
        e.id_pjf = number(q.value(0));
        e.desc_est_civil = text(q.value(1));
        e.fecha_nacimiento = text(q.value(2));
        e.sexo = text(q.value(3));
        e.fecha_ingreso = text(q.value(4));
        e.id_departamento = q.isNull(5) ? qint16(-1) : small(q.value(5));
        return true;
    });
}

bool DB_GetEstadoCliPJF(qint32 idPjf, std::vector<EstadoPjf>& list, QString& error)
{
    Call c{QStringLiteral("DB_GetEstadoCliPJF"),
           QStringLiteral("{call PKG_PJF.TRAER_ESTADO_CLIENTES_PJF(?,{resultset "),
           {"P_ID_PJF", "P_NOMBRE", "P_DESC_ESTADO_CLIENTE", "P_FECHA", "P_OBSERVACIONES", "P_ID_TIPO"},
           {idText(idPjf)},
           kBlankLead};
    return readResultSet(c, list, error, [](const QSqlQuery& q, EstadoPjf& e) {
        if (q.isNull(0))
            return false;
        e.id_pjf = number(q.value(0));
        e.nombre = text(q.value(1));
        e.descripcion = text(q.value(2));
        e.fecha = text(q.value(3));
        e.observaciones = text(q.value(4));
        e.id_tipo = small(q.value(5));
        return true;
    });
}

bool DB_GetFotosPJF(qint32 idPjf, std::vector<FotoPjf>& list, QString& error)
{
    const Call c{QStringLiteral("DB_GetFotosPJF"),
                 QStringLiteral("{call PKG_PJF.TRAER_DATOS_FOTOS_PJF(?,{resultset "),
                 {"P_ID_PJF", "P_DESCRIPCION", "P_PATH", "P_ID_TIPO_FOTO"},
                 {idText(idPjf)}};
    return readResultSet(c, list, error, [](const QSqlQuery& q, FotoPjf& e) {
        e.id_pjf = number(q.value(0));
        e.descripcion = text(q.value(1));
        e.path = text(q.value(2)); // the full file name
        e.id_tipo_foto = small(q.value(3));
        return true;
    });
}

bool DB_GetCapacitacionPJF(qint32 idPjf, std::vector<CapacitacionPjf>& list, QString& error)
{
    const Call c{QStringLiteral("DB_GetCapacitacionPJF"),
                 QStringLiteral("{call PKG_PJF.TRAER_DATOS_CAPACITACION_PJF(?,{resultset "),
                 {"P_ID_PJF", "P_FECHA_ACTUALIZACION", "P_FECHA_INICIO", "P_AVANCE", "P_NOMBRE", "P_DURACION",
                  "P_TDUR_DESCRIPCION", "P_CAP_ORGANIZADOR", "P_CAP_DOMICILIO", "P_TCAP_DESCRIPCION", "P_ID_CAP",
                  "P_ID_TIPO_DUR", "P_ID_TIPO_CAP", "P_OBSERVACIONES"},
                 {idText(idPjf)}};
    return readResultSet(c, list, error, [](const QSqlQuery& q, CapacitacionPjf& e) {
        if (q.isNull(0))
            return false;
        e.id_pjf = number(q.value(0));
        e.fecha_actualizacion = text(q.value(1));
        e.fecha_inicio = text(q.value(2));
        e.avance = text(q.value(3));
        e.nombre = text(q.value(4));
        e.duracion = text(q.value(5));
        e.tdur_descripcion = text(q.value(6));
        e.organizador = text(q.value(7));
        e.domicilio = text(q.value(8));
        e.tcap_descripcion = text(q.value(9));
        e.id_cap = small(q.value(10));
        e.id_tipo_dur = small(q.value(11));
        e.id_tipo_cap = small(q.value(12));
        e.observaciones = text(q.value(13));
        return true;
    });
}

bool DB_GetInterRelacionesPJF(qint32 idPjf, std::vector<InterRelacionPjf>& list, QString& error)
{
    Call c{QStringLiteral("DB_GetInterRelacionesPJF"),
           QStringLiteral("{call PKG_PJF.TRAER_DATOS_INTER_RELACION(?,{resultset "),
           {"P_ID_PJF_1", "P_PJF_1_NOMBRE", "P_ID_PJF_2", "P_PJF_2_NOMBRE", "P_ID_REL_1", "P_REL_NOMBRE_1",
            "P_REL_DESC_1", "P_ID_REL_2", "P_REL_NOMBRE_2", "P_REL_DESC_2", "P_OBSERVACIONES", "P_CORREO"},
           {idText(idPjf)},
           kBlankLead};
    return readResultSet(c, list, error, [](const QSqlQuery& q, InterRelacionPjf& e) {
        e.id_pjf1 = number(q.value(0));
        if (e.id_pjf1 <= 0)
            return false;
        e.pjf1_nombre = text(q.value(1));
        e.id_pjf2 = number(q.value(2));
        e.pjf2_nombre = text(q.value(3));
        e.id_rel1 = small(q.value(4));
        e.rel1_nombre = text(q.value(5));
        e.rel1_desc = text(q.value(6));
        e.id_rel2 = small(q.value(7));
        e.rel2_nombre = text(q.value(8));
        e.rel2_desc = text(q.value(9));
        e.observaciones = text(q.value(10));
        e.correo = small(q.value(11));
        return true;
    });
}

namespace {
// Relation types and client-state types share one element shape: id, nombre, descripcion.
bool readTipos(const QString& routine, const QString& head, const QStringList& columns, const QString& input,
               std::vector<TipoItem>& list, QString& error)
{
    const Call c{routine, head, columns, {input}};
    return readResultSet(c, list, error, [](const QSqlQuery& q, TipoItem& e) {
        e.id = number(q.value(0));
        e.nombre = text(q.value(1));
        e.descripcion = text(q.value(2));
        return true;
    });
}
} // namespace

bool DB_GetTiposActividad(qint32 idTipoRelacion, std::vector<TipoItem>& list, QString& error)
{
    return readTipos(QStringLiteral("DB_GetTiposActividad"),
                     QStringLiteral("{call PKG_PJF.TRAER_DATOS_TIPO_RELACION(?,{resultset "),
                     {"P_ID_RELACION", "P_NOMBRE", "P_DESCRIPCION"},
                     idTipoRelacion == 0 ? QStringLiteral("*") : idText(idTipoRelacion), list, error);
}

bool DB_GetTiposestadoPJF(const QString& idTipoRelacion, std::vector<TipoItem>& list, QString& error)
{
    return readTipos(QStringLiteral("DB_GetTiposestadoPJF"),
                     QStringLiteral("{call PKG_PJF.TRAER_DATOS_TIPO_EST_CLIENTE(?,{resultset "),
                     {"P_ID", "P_NOMBRE", "P_DESCRIPCION"}, idTipoRelacion, list, error);
}

bool DB_GetCapacitaciones(const QString& filter, std::vector<CursoItem>& list, QString& error)
{
    const Call c{QStringLiteral("DB_GetCapacitaciones"),
                 QStringLiteral("{call PKG_PJF.TRAER_CAPACITACIONES(?,{resultset "),
                 {"P_ID_TIPO", "P_ID_CAPACITACION", "P_NOMBRE", "P_ORGANIZADOR"},
                 {filter}};
    return readResultSet(c, list, error, [](const QSqlQuery& q, CursoItem& e) {
        if (q.isNull(0))
            return false;
        e.id_tipo = small(q.value(0));
        e.id_capacitacion = small(q.value(1));
        e.nombre = text(q.value(2));
        e.organizador = text(q.value(3));
        return true;
    });
}

bool DB_GetTiposInterRelacion(const QString& filter, std::vector<TipoInterRelacion>& list, QString& error)
{
    const Call c{QStringLiteral("DB_GetTiposInterRelacion"),
                 QStringLiteral("{call PKG_PJF.TRAER_TIPOS_INTER(?,{resultset "),
                 {"P_ID_TIPO", "P_NOMBRE", "P_DESC", "P_INV"},
                 {filter}};
    return readResultSet(c, list, error, [](const QSqlQuery& q, TipoInterRelacion& e) {
        if (q.isNull(0))
            return false;
        e.id = small(q.value(0));
        e.nombre = text(q.value(1));
        e.descripcion = text(q.value(2));
        e.id_inverso = small(q.value(3));
        return true;
    });
}

bool DB_CargaProvincias(qint32 idPais, LookupList& list, QString& error)
{
    const Call c{QStringLiteral("DB_CargaProvincias"),
                 QStringLiteral("{call PKG_PJF.TRAER_DATOS_PROVINCIAS(?, ?, {resultset "),
                 {"P_ID_PROV", "P_ID_PAIS", "P_NOMBRE"},
                 {QStringLiteral("*"), idText(idPais)}};
    return readResultSet(c, list, error, [](const QSqlQuery& q, LookupItem& e) {
        e.id = small(q.value(0));
        e.description = text(q.value(2));
        return true;
    });
}

bool DB_CargaLocalidades(qint32 idPais, qint32 idProvincia, LookupList& list, QString& error)
{
    const Call c{QStringLiteral("DB_CargaLocalidades"),
                 QStringLiteral("{call PKG_PJF.TRAER_DATOS_LOCALIDADES(?, ?, ?, {resultset "),
                 {"P_ID_LOC", "P_ID_PROV", "P_ID_PAIS", "P_NOMBRE"},
                 {QStringLiteral("*"), idText(idPais), idText(idProvincia)}};
    return readResultSet(c, list, error, [](const QSqlQuery& q, LookupItem& e) {
        e.id = small(q.value(0));
        e.description = text(q.value(3));
        return true;
    });
}

bool DB_GetDepartamentos(LookupList& list, QString& error)
{
    const QString routine = QStringLiteral("DB_GetDepartamentos");
    error.clear();
    list.clear();
    QSqlQuery q(MainConnection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "select ID_TIPO_DEPARTAMENTO,nombre from tipo_departamentoS order by ID_TIPO_DEPARTAMENTO"))) {
        error = platformErrorText(q, routine);
        return false;
    }
    while (q.next())
        list.push_back(LookupItem{small(q.value(0)), text(q.value(1))});
    if (q.lastError().isValid()) {
        error = platformErrorText(q, routine);
        return false;
    }
    if (list.empty()) {
        error = QStringLiteral("No se encontraron departamentos en la tabla, Funcion:") + routine;
        return false;
    }
    return true;
}

bool DB_GetPerfilPJF(qint32 idPjf, std::vector<PerfilPjf>& list, QString& error)
{
    error.clear();
    list.clear();
    list.reserve(size_t(programConstants().MED_RESULTSET_VAL) + 1);
    const QString sql =
        QStringLiteral(" SELECT distinct id_pjf,id_modulo, id_perfil, modulo, ")
        + QStringLiteral("        perfil,estado_perfil,estado_modulo")
        + QStringLiteral("   FROM vw_perfil_usuario where id_pjf=? and estado_modulo=1 and estado_perfil=1")
        + QStringLiteral("   order by 2,3");
    QSqlQuery q(MainConnection());
    q.setForwardOnly(true);
    belvar::readInOneTrip(q);
    bool ok = q.prepare(sql);
    if (ok) {
        q.addBindValue(idPjf);
        ok = q.exec();
    }
    while (ok && q.next()) {
        PerfilPjf p;
        p.id_pjf = number(q.value(0));
        p.id_modulo = small(q.value(1));
        p.id_perfil = small(q.value(2));
        p.modulo = text(q.value(3));
        p.perfil = text(q.value(4));
        list.push_back(p);
    }
    if (!ok || q.lastError().isValid()) {
        error = QStringLiteral("Errores recuperando el perfil del PJF ") + idText(idPjf);
        return false;
    }
    if (list.empty())
        list.emplace_back();
    return error.isEmpty();
}

// ---- quick search and sample ids

QString FastSearchFilter(qint32 presetNumber, qint16 idTipoRelacion, const QString& fragment)
{
    if (presetNumber > 0)
        return QStringLiteral("NRO_CLIENTE = ") + QString::number(presetNumber);
    // A pasted quote would make the server refuse the condition: the key filter's rule holds here too.
    QString frag = fragment;
    frag.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    return QStringLiteral("ID_TIPO_RELACION = ") + QString::number(idTipoRelacion)
           + QStringLiteral(" AND UPPER(NOMBRE_CLIENTE) LIKE '%") + frag.toUpper().trimmed() + QStringLiteral("%'");
}

bool DB_GetDatosPJFFast(qint32 presetNumber, std::vector<PjfFastRow>& rows, qint16 idTipoRelacion,
                        const QString& fragment, QString& error)
{
    Call c{QStringLiteral("DB_GetDatosPJFFast"),
           QStringLiteral("{call PKG_PJF.TRAER_DATOS_PJF_FAST(?, {resultset "),
           {"P_ID_PJF", "P_NAME", "P_NOM_TIPO_RELACION"},
           {FastSearchFilter(presetNumber, idTipoRelacion, fragment)}};
    c.limit = QString::number(kFastSearchLimit);
    // The server answers "no match" with a status row that carries no PJF.
    return readResultSet(c, rows, error, [](const QSqlQuery& q, PjfFastRow& e) {
        if (q.isNull(0))
            return false;
        e.idPjf = number(q.value(0));
        e.nombre = text(q.value(1));
        e.tipoRelacion = text(q.value(2));
        return true;
    });
}

bool DB_GetIdsMuestraPJF(qint32 idPjf, std::vector<MuestraIdRow>& rows, QString& error)
{
    Call c{QStringLiteral("DB_GetIdsMuestraPJF"),
           QStringLiteral("{call PKG_MUESTRAS.TRAER_DATOS_ID_X_PJF(?, {resultset "),
           {"P_ID_SOL", "P_ID_MUESTRA", "P_ID_VERSION", "P_NOM_1", "P_DATO_1", "P_NOM_2", "P_DATO_2", "P_NOM_3",
            "P_DATO_3"},
           {idText(idPjf)}};
    c.limit = QString::number(programConstants().MIN_RESULTSET_VAL);
    return readResultSet(c, rows, error, [](const QSqlQuery& q, MuestraIdRow& e) {
        if (q.isNull(0))
            return false;
        for (int i = 0; i < 9; ++i)
            e.cells[size_t(i)] = text(q.value(i));
        return true;
    });
}

bool DB_GetVendedores(std::vector<PjfFastRow>& list, QString& error)
{
    const QString routine = QStringLiteral("DB_GetVendedores");
    error.clear();
    list.clear();
    QSqlQuery q(MainConnection());
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral(" select p.nombre, p.id_pjf from pjf p ,relacion r ,empleados e where p.id_pjf=r.id_pjf and "
                           "r.id_tipo_relacion=1 and e.id_pjf=p.id_pjf and e.ID_TIPO_DEPARTAMENTO=3  order by 1"))) {
        error = platformErrorText(q, routine);
        return false;
    }
    while (q.next())
        list.push_back(PjfFastRow{number(q.value(1)), text(q.value(0)), QString()});
    if (q.lastError().isValid()) {
        error = platformErrorText(q, routine);
        return false;
    }
    return true;
}

bool ReadPjfTogether(const std::function<bool()>& reads)
{
    if (g_batch)
        return reads();
    ReadBatch batch;
    g_batch = &batch;
    const auto restore = qScopeGuard([] { g_batch = nullptr; });
    (void)reads();
    batch.recording = false;
    try {
        batch.answers = belvar::readTogether(MainConnection(), batch.reads);
    } catch (const belvar::DbError&) {
        // No session to read with: each reader meets that itself below.
        batch.answers.clear();
    }
    return reads();
}

} // namespace zat::pjf
