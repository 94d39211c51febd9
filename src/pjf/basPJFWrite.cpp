#include "pjf/basPJFWrite.h"

#include "pjf/PjfSaveBatch.h"

#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ServerError.h"
#include "dataaccess/TransactionGuard.h"
#include "dataaccess/clsRecordset.h"
#include "messages/basMensajeria.h"
#include "ui/Prompt.h"

namespace zat::pjf {

namespace {

using belvar::DtType;

bool g_saveAsBatch = true;
SaveBatch* g_batch = nullptr;

// Text as the server receives it: trimmed, and a blank one as a single space where the
// column wants something.
QString blankToSpace(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

QString num(qint64 v)
{
    return QString::number(v);
}

// One call of a function with status: "BEGIN " + head + placeholders + "END; ", the return
// value first, the inputs in order, P_ERROR last.
class StatusCall {
public:
    StatusCall(const QString& head, const QString& placeholders, bool tightEnd = false)
    {
        m_rs.setConnection(&SharedConnection());
        m_rs.setSql(QStringLiteral("BEGIN ") + head + placeholders
                    + (tightEnd ? QStringLiteral("END;") : QStringLiteral("END; ")));
        m_rs.AddParameter(QStringLiteral("Ejecuto_Correctamente"), belvar::rtNumeric, belvar::rtParamReturnValue);
    }
    StatusCall& number(const char* name, qint64 value) { return input(name, belvar::rtNumeric, num(value), 0); }
    StatusCall& number(const char* name, const QString& value)
    {
        return input(name, belvar::rtNumeric, value.trimmed(), 0);
    }
    StatusCall& text(const char* name, qint16 size, const QString& value)
    {
        return input(name, belvar::rtVarChar, value, size);
    }
    StatusCall& input(const char* name, DtType type, const QString& value, qint16 size)
    {
        // The value goes in by position: a parameter with a size ignores one given here.
        m_rs.AddParameter(QString::fromLatin1(name), type, belvar::rtParamInput, std::nullopt, size);
        m_rs.SetParameter(qint16(m_rs.parameterCount() - 1), value);
        return *this;
    }

    // Answers the return value, or std::nullopt with the error text.
    std::optional<QVariant> run(const QString& function, qint16 errorSize, QString& error)
    {
        m_rs.AddParameter(QStringLiteral("P_ERROR"), belvar::rtVarChar, belvar::rtParamOutput, std::nullopt, errorSize);
        // Inside a batched save the call is queued; its failure is told when the batch runs.
        if (SaveBatch* batch = CurrentSaveBatch()) {
            if (!batch->queue(m_rs, function, error))
                return std::nullopt;
            return QVariant(ek_TRUE);
        }
        try {
            if (!m_rs.OpenRecordset()) {
                error = QStringLiteral("Error: ") + m_rs.error() + QStringLiteral(", Funcion:") + function;
                return std::nullopt;
            }
            const QVariant result = m_rs.GetParameter(0);
            if (result.isNull() || result.toInt() == ek_FALSE) {
                error = m_rs.GetParameter(qint16(m_rs.parameterCount() - 1)).toString() + QStringLiteral(", Funcion:")
                        + function;
                return std::nullopt;
            }
            m_rs.CloseRecordset();
            return result;
        } catch (const belvar::DbError& e) {
            error = QStringLiteral(" Error ") + e.number() + QLatin1Char('(') + e.description()
                    + QStringLiteral("), Funcion:") + function;
            return std::nullopt;
        }
    }
    bool ok(const QString& function, QString& error) { return run(function, 2000, error).has_value(); }

private:
    belvar::clsRecordset m_rs;
};

bool deleteList(const char* procedure, const char* function, qint32 idPjf, QString& error)
{
    error.clear();
    return StatusCall(QStringLiteral("? := PKG_PJF.") + QLatin1String(procedure) + QStringLiteral("( "),
                      QStringLiteral("?, ? ); "))
        .number("ID_PJF", idPjf)
        .ok(QLatin1String(function), error);
}

// One call per element, stopping at the first failure.
template <typename List, typename Call>
bool forEachElement(const List& list, QString& error, Call call)
{
    error.clear();
    for (size_t i = 0; i < list.size(); ++i)
        if (!call(list[i], i))
            return false;
    return true;
}

} // namespace

// ---- transactions

bool DB_BeginTransaction()
{
    return SharedConnection().BeginTransaction();
}
bool DB_CommitTransaction()
{
    return SharedConnection().CommitTransaction();
}
void DB_RollbackTransaction()
{
    try {
        SharedConnection().RollBackTransaction();
    } catch (...) { }
}

// ---- single calls

qint32 DB_GetNextIdPJF(QString& error)
{
    error.clear();
    const auto id = StatusCall(QStringLiteral("? := PKG_PJF.GET_NEXT_ID_PJF("), QStringLiteral("?);"), true)
                        .run(QStringLiteral("DB_GetNextIdPJF"), 4000, error);
    return id ? id->toInt() : 0;
}

bool DB_BajaLogicaPJF(qint32 idPjf, QString& error)
{
    error.clear();
    return StatusCall(QStringLiteral("? := PKG_PJF.BAJA_LOGICA_PJF("), QStringLiteral("?, ?);"), true)
        .number("ID_PJF", idPjf)
        .run(QStringLiteral("DB_BajaLogicaPJF"), 4000, error)
        .has_value();
}

bool DB_BlankPass(qint32 idPjf, qint16 mode, QString& error)
{
    error.clear();
    return StatusCall(QStringLiteral("? := PKG_PJF.BLANQUEAR_PASSWORD("), QStringLiteral("?, ?, ?);"), true)
        .number("ID_PJF", idPjf)
        .number("MODE", mode)
        .run(QStringLiteral("DB_BlankPass"), 4000, error)
        .has_value();
}

bool DB_AddNewPJF(qint32 idPjf, const DatosPjf& datos, QString& error)
{
    error.clear();
    return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_PJF( "), QStringLiteral("?, ?, ?, ?, ?, ?, ?); "))
        .number("ID_PJF", idPjf)
        .text("NOMBRE", 250, datos.nombre.trimmed())
        .number("ID_PERFIL", datos.id_perfil)
        .text("CLAVE", 250, datos.clave.trimmed())
        .text("USUARIO", 250, datos.usuario.trimmed())
        .number("ID_REL", datos.id_rel)
        .ok(QStringLiteral("DB_AddNewPJF"), error);
}

bool DB_UpdPJF(qint32 idPjf, const QString& nombre, QString& error)
{
    error.clear();
    return StatusCall(QStringLiteral("? := PKG_PJF.UPDATE_PJF( "), QStringLiteral("?,  ? , ? ); "))
        .number("ID_PJF", idPjf)
        .text("NOMBRE", 250, nombre)
        .ok(QStringLiteral("DB_UpdPJF"), error);
}

bool DB_AddNewEmpleado(qint32 idPjf, const EmpleadoPjf& e, QString& error)
{
    error.clear();
    return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_EMPLEADO_PJF( "), QStringLiteral("?, ?, ?, ?,?, ?, ? ); "))
        .number("ID_PJF", idPjf)
        .number("ID_ESTADO_CIVIL", e.id_estado_civil)
        .input("FECHA_NACIMIENTO", belvar::rtDBDate, e.fecha_nacimiento.trimmed(), 0)
        .text("SEXO", 100, blankToSpace(e.sexo))
        .input("FECHA_INGRESO", belvar::rtDBDate, e.fecha_ingreso.trimmed(), 0)
        .number("ID_DEPARTAMENTO", e.id_departamento)
        .ok(QStringLiteral("DB_AddNewEmpleado"), error);
}

bool DB_UpdEmpleadoPJF(qint32 idPjf, const EmpleadoPjf& e, QString& error)
{
    error.clear();
    return StatusCall(QStringLiteral("? := PKG_PJF.UPDATE_EMPLEADO_PJF( "), QStringLiteral("?, ?, ?, ?, ?, ? ,?); "))
        .number("ID_PJF", idPjf)
        .number("ID_ESTADO_CIVIL", e.id_estado_civil)
        .input("FECHA_NACIMIENTO", belvar::rtDBDate, e.fecha_nacimiento.trimmed(), 0)
        .input("SEXO", belvar::rtChar, e.sexo.trimmed(), 10)
        .input("FECHA_INGRESO", belvar::rtDBDate, e.fecha_ingreso.trimmed(), 0)
        .number("ID_DEPTO", e.id_departamento)
        .ok(QStringLiteral("DB_UpdEmpleadoPJF"), error);
}

// ---- replace-list deletes

bool DB_DeleteContactosPjf(qint32 id, QString& e)
{
    return deleteList("DELETE_CONTACTOS_PJF", "DB_DeleteContactosPjf", id, e);
}
bool DB_DeleteActividadesPJF(qint32 id, QString& e)
{
    return deleteList("DELETE_ACTIVIDADES_PJF", "DB_DeleteActividadesPJF", id, e);
}
bool DB_DeleteDirecciones(qint32 id, QString& e)
{
    return deleteList("DELETE_DIRECCIONES_PJF", "DB_DeleteDirecciones", id, e);
}
bool DB_DeleteDocumentos(qint32 id, QString& e)
{
    return deleteList("DELETE_DOCUMENTOS_PJF", "DB_DeleteDocumentos", id, e);
}
bool DB_DeleteFotos(qint32 id, QString& e)
{
    return deleteList("DELETE_FOTOS_PJF", "DB_DeleteFotos", id, e);
}
bool DB_DeleteFamiliares(qint32 id, QString& e)
{
    return deleteList("DELETE_FAMILIARES_PJF", "DB_DeleteFamiliares", id, e);
}
bool DB_DeleteEstadosPJF(qint32 id, QString& e)
{
    return deleteList("DELETE_ESTADOS_PJF", "DB_DeleteEstadosPJF", id, e);
}
bool DB_DeleteCapacitacionesPJF(qint32 id, QString& e)
{
    return deleteList("DELETE_CAPACITACIONES_PJF", "DB_DeleteCapacitacionesPJF", id, e);
}
bool DB_DeleteInterRelacionesPJF(qint32 id, QString& e)
{
    return deleteList("DELETE_INTER_RELACIONES_PJF", "DB_DeleteInterRelacionesPJF", id, e);
}

// ---- list inserts

bool DB_AddNewActividades(qint32 idPjf, const std::vector<ActividadPjf>& list, QString& error)
{
    return forEachElement(list, error, [&](const ActividadPjf& a, size_t) {
        return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_ACTIVIDAD_PJF( "), QStringLiteral("?, ?, ?, ?); "))
            .number("ID_PJF", idPjf)
            .number("ID_ACT", a.id_act)
            .number("PREF", a.pref)
            .ok(QStringLiteral("DB_AddNewActividades"), error);
    });
}

bool DB_AddNewContactos(qint32 idPjf, const std::vector<ContactoPjf>& list, QString& error)
{
    return forEachElement(list, error, [&](const ContactoPjf& c, size_t) {
        return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_COMUNICACIONES_PJF( "),
                          QStringLiteral("?, ?, ?, ?, ?, ?, ?); "))
            .number("ID_PJF", idPjf)
            .number("ID_COMUNICACION_ORDEN", c.id_comunicacion_orden)
            .number("ID_TIPO_COMUNICACION", c.id_tipo_comunicacion)
            .text("DESCRIPCION", 250, c.contacto.trimmed())
            .number("COMUNICACION_PREFERIDA", c.comunicacion_preferida)
            // Blank observations are stored as one space, as the other blank texts are.
            .text("OBSERVACIONES", 2000, blankToSpace(c.observaciones))
            .ok(QStringLiteral("DB_AddNewContactos"), error);
    });
}

bool DB_AddNewDocumentos(qint32 idPjf, const std::vector<DocumentoPjf>& list, QString& error)
{
    return forEachElement(list, error, [&](const DocumentoPjf& d, size_t) {
        return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_DOCUMENTOS_PJF( "), QStringLiteral("?, ?, ?, ?, ?); "))
            .number("ID_PJF", idPjf)
            .number("ID_TIPO_REGISTRO", d.id_tipo_registro)
            .number("ID_REGISTRO_ORDEN", d.id_registro_orden)
            .text("VALOR", 250, d.valor.trimmed())
            .ok(QStringLiteral("DB_AddNewDocumentos"), error);
    });
}

bool DB_AddNewDirecciones(qint32 idPjf, const std::vector<DireccionPjf>& list, QString& error)
{
    const QString placeholders = QStringLiteral(" ?") + QStringLiteral(", ?").repeated(19) + QStringLiteral("); ");
    return forEachElement(list, error, [&](const DireccionPjf& d, size_t) {
        return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_DIRECCIONES_PJF( "), placeholders)
            .number("ID_PJF", idPjf)
            .number("ID_DIR_ORDEN", d.id_domicilio_orden)
            .number("ID_TIPO_DIR", d.id_tipo_dir)
            .number("ID_PAIS", d.id_pais)
            .number("ID_PROV", d.id_prov)
            .number("ID_LOC", d.id_loc)
            .text("CALLE", 250, blankToSpace(d.calle))
            .text("PISO", 250, blankToSpace(d.piso))
            .text("ALTURA", 250, blankToSpace(d.altura))
            .text("DPTO", 250, blankToSpace(d.dpto))
            .text("CP", 250, blankToSpace(d.cp))
            .number("PREF", d.direccion_preferida.trimmed().toInt())
            .text("OBS", 250, blankToSpace(d.observaciones))
            .text("SECTOR", 50, blankToSpace(d.sector))
            .text("OFICINA", 100, blankToSpace(d.oficina))
            .text("DESTINATARIO", 100, blankToSpace(d.destinatario))
            .text("CAMPOS_OBLIGATORIOS", 20, blankToSpace(d.campos_obligatorios))
            .number("FA", d.fa)
            .number("PR", d.pr)
            .ok(QStringLiteral("DB_AddNewDirecciones"), error);
    });
}

bool DB_AddNewFamiliares(qint32 idPjf, const std::vector<FamiliarPjf>& list, QString& error)
{
    return forEachElement(list, error, [&](const FamiliarPjf& f, size_t) {
        return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_FAMILIARES_PJF( "),
                          QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ? ); "))
            .number("ID_PJF", idPjf)
            .number("ID_TIPO_FAMILIAR", f.id_tipo_fam)
            .number("ID_PAIS", f.id_pais)
            .text("APELLIDO", 200, blankToSpace(f.apellido))
            .text("NOMBRE", 200, blankToSpace(f.nombre))
            .input("FECHA_NACIMIENTO", belvar::rtDate, f.fecha_nacimiento.trimmed(), 0)
            .text("SEXO", 250, blankToSpace(f.sexo))
            .number("ID_FAMILIAR_ORDEN", f.id_familiar_orden)
            .number("ID_PJF_REL", f.id_pjf_rel)
            .ok(QStringLiteral("DB_AddNewFamiliares"), error);
    });
}

bool DB_AddNewEstados(qint32 idPjf, const std::vector<EstadoPjf>& list, QString& error)
{
    return forEachElement(list, error, [&](const EstadoPjf& s, size_t) {
        return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_ESTADOS_PJF( "), QStringLiteral("?, ?, ?, ?, ?, ? ); "))
            .number("ID_PJF", idPjf)
            .text("OBSERVACIONES", 2000, blankToSpace(s.observaciones))
            .input("FECHA", belvar::rtDBTimeStamp, s.fecha.trimmed(), 0)
            .number("ID_ESTADO_PJF", s.id_estado_pjf)
            .number("ID_TIPO_ESTADO", s.id_tipo)
            .ok(QStringLiteral("DB_AddNewEstados"), error);
    });
}

bool DB_AddNewFotosEmpleado(qint32 idPjf, const std::vector<FotoPjf>& list, QString& error)
{
    return forEachElement(list, error, [&](const FotoPjf& f, size_t) {
        return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_FOTO_PJF( "), QStringLiteral("?, ?, ?, ?, ? ); "))
            .number("ID_PJF", idPjf)
            .number("ID_TIPO_FOTO", f.id_tipo_foto)
            .text("FILE_NAME", 2000, blankToSpace(f.file_name))
            .text("PATH", 2000, blankToSpace(f.path))
            .ok(QStringLiteral("DB_AddNewFotosEmpleado"), error);
    });
}

bool DB_AddNewCapacitacion(qint32 idPjf, const std::vector<CapacitacionPjf>& list, QString& error)
{
    return forEachElement(list, error, [&](const CapacitacionPjf& c, size_t index) {
        // A whole number of progress; the validation has made sure it is numeric.
        const QString avance = c.avance.trimmed().section(QLatin1Char('.'), 0, 0);
        return StatusCall(QStringLiteral("? := PKG_PJF.INSERT_CAPACITACIONES_PJF( "),
                          QStringLiteral("?, ?, ?, ?, ?, ?, ?, ? ); "))
            .number("P_ID_PJF", idPjf)
            .number("P_ID_CAPACITACION_EMPLEADO", qint64(index))
            .input("P_FECHA_ACTUALIZACION", belvar::rtDBDate, c.fecha_actualizacion.trimmed(), 0)
            .input("P_FECHA_INICIO", belvar::rtDBDate, c.fecha_inicio.trimmed(), 0)
            .number("P_AVANCE", avance.isEmpty() ? QStringLiteral("0") : avance)
            .number("P_ID_CAPACITACION", c.id_cap)
            .text("P_OBSERVACIONES", 2000, c.observaciones.trimmed())
            .ok(QStringLiteral("DB_AddNewCapacitacion"), error);
    });
}

bool DB_AddNewInterRelacionPJF(qint32 idPjf, const std::vector<InterRelacionPjf>& list, QString& error)
{
    return forEachElement(list, error, [&](const InterRelacionPjf& r, size_t) {
        const QString function = QStringLiteral("DB_AddNewInterRelacionPJF");
        const QString head = QStringLiteral("? := PKG_PJF.INSERT_INTER_RELACIONES( ");
        const bool forward = StatusCall(head, QStringLiteral("?, ?, ?, ?, ?, ? , ? ,?, ?,?, ?, ?, ?, ? , ? ); "))
                                 .number("P_ID_PJF1", idPjf)
                                 .number("P_ID_PJF2", r.id_pjf2)
                                 .number("P_ID_TIPO_RELACION1", r.id_rel1)
                                 .number("P_ID_TIPO_RELACION2", r.id_rel2)
                                 .text("P_OBSERVACIONES", 2000, r.observaciones.trimmed())
                                 .number("P_CO", r.co)
                                 .number("P_CG", r.cg)
                                 .number("P_FO", r.fo)
                                 .number("P_FG", r.fg)
                                 .number("P_OO", r.oo)
                                 .number("P_OG", r.og)
                                 .number("P_SO", r.so)
                                 .number("P_SG", r.sg)
                                 .number("P_CORREO", r.correo)
                                 .ok(function, error);
        if (!forward)
            return false;
        StatusCall back(head, QStringLiteral("?, ?, ?, ?, ?, ? , ? ,?, ?, ?,?, ?, ?, ?,? ); "));
        back.number("P_ID_PJF1", r.id_pjf2)
            .number("P_ID_PJF2", idPjf)
            .number("P_ID_TIPO_RELACION1", r.id_rel2)
            .number("P_ID_TIPO_RELACION2", r.id_rel1)
            .text("P_OBSERVACIONES", 2000, r.observaciones.trimmed());
        // The other end's own flags, as read (none for a new relation). The parameters pair
        // each official kind before its general one.
        const std::pair<const char*, int> flags[] = {{"P_CO", 1}, {"P_CG", 0}, {"P_FO", 3}, {"P_FG", 2},
                                                     {"P_OO", 5}, {"P_OG", 4}, {"P_SO", 7}, {"P_SG", 6}};
        for (auto [flag, index] : flags)
            back.number(flag, r.flags_inversos[index]);
        return back.number("P_CORREO", r.correo).ok(function, error);
    });
}

// ---- the save

QString deletedReferenceMessage(const QString& what)
{
    return QStringLiteral("Se intenta dar de alta un registro cuyo ") + what + QStringLiteral(" fue borrado.")
           + QStringLiteral("\r\n") + QStringLiteral("No se guardó ningún cambio realizado") + QStringLiteral("\r\n")
           + QStringLiteral("Revise si borró algún regisro de la tabla de referencia o elimine el ") + what
           + QStringLiteral(" ingresado");
}

bool WritePjfSaveAudit(const QString& subject, QString& error)
{
    error.clear();
    if (CurrentSaveBatch()) {
        // The row RDB_SendMail writes, as a call of the batch; its failure is the server's text alone.
        QString oneLineSubject = subject;
        oneLineSubject.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return StatusCall(QStringLiteral("? := PKG_UTIL.INSERT_MENSAJE( "), QStringLiteral("?, ?, ?, ?, ?, ?); "))
            .number("TIPO", admin::tmAuditoria)
            .number("IMPORTANCIA", 1)
            .text("SUBJECT", 250, oneLineSubject)
            .text("BODY", 4000, QStringLiteral(" "))
            .number("A_PJF", LoginInfo.IdPjf)
            .ok(QString(), error);
    }
    return admin::RDB_SendMail(SharedConnection(), admin::tmAuditoria, 1, subject, QStringLiteral(" "), LoginInfo.IdPjf,
                               error)
           == 1;
}

namespace {

// Where a save stands: the text of the failure and the list being inserted when it came.
struct SaveRun {
    QString error;
    QString kind; // names the list in the message for a deleted referenced row
    bool inInsert = false;

    size_t marked = 0;

    bool step(bool ok, bool insert)
    {
        if (!ok)
            inInsert = insert;
        if (SaveBatch* batch = CurrentSaveBatch()) {
            batch->markInsert(marked, insert, kind);
            marked = batch->size();
        }
        return ok;
    }
};

// A failed begin or commit in the connection's words where it has them.
QString transactionText(const belvar::Status& s)
{
    const QString connection = SharedConnection().error().trimmed();
    return connection.isEmpty() ? s.text() : connection;
}

// Where the calls of a save go: queued into one batch sent at the end, or run one by one in a
// client transaction. A batch is one statement, so it is its own transaction.
class SaveScope {
public:
    explicit SaveScope(SaveRun& run, PjfSaveSource& source) : m_run(run), m_source(source)
    {
        if (g_saveAsBatch) {
            m_batch.emplace();
            g_batch = &*m_batch;
        } else {
            m_tx.emplace(SharedConnection());
        }
    }
    ~SaveScope() { g_batch = nullptr; }
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;

    bool began()
    {
        if (m_tx && !m_tx->active()) {
            m_run.error = transactionText(m_tx->began());
            return false;
        }
        return true;
    }

    bool commit()
    {
        if (m_tx) {
            if (const belvar::Status done = m_tx->commit(); !done) {
                m_run.error = transactionText(done);
                return false;
            }
            return true;
        }
        g_batch = nullptr;
        const auto failed = m_batch->run(SharedConnection());
        if (!failed)
            return true;
        const SaveBatchEntry* e = failed->entry;
        if (e && !e->failurePrefix.isEmpty()) {
            // A writer that shows its own message on failure.
            m_run.error.clear();
            ui::showMessage(e->failurePrefix + failed->message, m_source.saveTitle(), ui::PromptIcon::Critical);
            return false;
        }
        m_run.error = failed->message;
        if (e) {
            if (!e->function.isEmpty())
                m_run.error += QStringLiteral(", Funcion:") + e->function;
            m_run.kind = e->kind;
            m_run.inInsert = e->insert;
        }
        return false;
    }

private:
    SaveRun& m_run;
    PjfSaveSource& m_source;
    std::optional<SaveBatch> m_batch;
    std::optional<belvar::TransactionGuard> m_tx;
};

// The first element of a list is set: the save writes the list.
template <typename List, typename Pred>
bool holdsElements(const List& list, Pred pred)
{
    return !list.empty() && pred(list[0]);
}

bool saveNew(qint16 funcType, PjfSaveSource& source, SaveRun& run, qint32& newId)
{
    const qint32 id = DB_GetNextIdPJF(run.error);
    if (!run.error.isEmpty() || id == 0)
        return false;
    newId = id;
    PjfSaveLists l;
    source.buildSaveLists(id, l);
    SaveScope tx(run, source);
    if (!tx.began())
        return false;
    QString& e = run.error;
    auto byId = [](const auto& x) { return x.id_pjf >= 1; };
    if (!run.step(DB_AddNewPJF(id, l.datos, e), true))
        return false;
    if (holdsElements(l.actividades, byId)) {
        run.kind = QStringLiteral("Tipo de Actividad");
        if (!run.step(DB_AddNewActividades(id, l.actividades, e), true))
            return false;
    }
    if (holdsElements(l.comunicaciones, byId)) {
        run.kind = QStringLiteral("Tipo de Contacto");
        if (!run.step(DB_AddNewContactos(id, l.comunicaciones, e), true))
            return false;
    }
    if (holdsElements(l.documentos, byId)) {
        run.kind = QStringLiteral("Tipo de Registro");
        if (!run.step(DB_AddNewDocumentos(id, l.documentos, e), true))
            return false;
    }
    if (holdsElements(l.direcciones, byId)) {
        run.kind = QStringLiteral("Tipo de Dirección");
        source.prepareAddresses(id, l.direcciones);
        if (!run.step(DB_AddNewDirecciones(id, l.direcciones, e), true))
            return false;
    }
    if (holdsElements(l.familiares, byId)) {
        run.kind = QStringLiteral("Tipo de Familiar");
        if (!run.step(DB_AddNewFamiliares(id, l.familiares, e), true))
            return false;
    }
    if (holdsElements(l.estados, byId)) {
        run.kind = QStringLiteral("Tipo de estado");
        if (!run.step(DB_AddNewEstados(id, l.estados, e), true))
            return false;
    }
    if (l.empleado.id_pjf >= 1) {
        if (!run.step(DB_AddNewEmpleado(id, l.empleado, e), true))
            return false;
        if (holdsElements(l.fotos, byId)) {
            run.kind = QStringLiteral("Tipo de Foto");
            if (!run.step(DB_AddNewFotosEmpleado(id, l.fotos, e), true))
                return false;
        }
    }
    if (holdsElements(l.capacitaciones, byId)) {
        run.kind = QStringLiteral("Tipo de Capacitación");
        if (!run.step(DB_AddNewCapacitacion(id, l.capacitaciones, e), true))
            return false;
    }
    if (holdsElements(l.interRelaciones, [](const InterRelacionPjf& r) { return r.id_pjf2 >= 1; })) {
        run.kind = QStringLiteral("Tipo de interrelación");
        source.prepareInterRelations(id, l.interRelaciones);
        if (!run.step(DB_AddNewInterRelacionPJF(id, l.interRelaciones, e), true))
            return false;
    }
    if (funcType != 2 && funcType != 9 && !source.storeBilling(id))
        return false;
    if (!WritePjfSaveAudit(QStringLiteral("Alta de PJF") + QString::number(id), e))
        return false;
    return tx.commit();
}

bool saveModification(qint32 id, PjfSaveSource& source, SaveRun& run)
{
    PjfSaveLists l;
    source.buildSaveLists(id, l);
    SaveScope tx(run, source);
    if (!tx.began())
        return false;
    QString& e = run.error;
    auto byId = [](const auto& x) { return x.id_pjf >= 1; };
    if (!run.step(DB_UpdPJF(id, l.datos.nombre, e), false))
        return false;
    // Delete, then insert when the new list holds elements.
    auto replace = [&](auto del, auto insert, const auto& list, bool hasElements, const QString& kind) {
        if (!run.step(del(id, e), false))
            return false;
        if (!hasElements)
            return true;
        run.kind = kind;
        return run.step(insert(id, list, e), true);
    };
    if (!replace(DB_DeleteContactosPjf, DB_AddNewContactos, l.comunicaciones, holdsElements(l.comunicaciones, byId),
                 QStringLiteral("Tipo de Contacto")))
        return false;
    if (!replace(DB_DeleteActividadesPJF, DB_AddNewActividades, l.actividades, holdsElements(l.actividades, byId),
                 QStringLiteral("Tipo de Actividad")))
        return false;
    const bool direcciones = holdsElements(l.direcciones, byId);
    if (direcciones)
        source.prepareAddresses(id, l.direcciones);
    if (!replace(DB_DeleteDirecciones, DB_AddNewDirecciones, l.direcciones, direcciones,
                 QStringLiteral("Tipo de Dirección")))
        return false;
    if (!replace(DB_DeleteDocumentos, DB_AddNewDocumentos, l.documentos, holdsElements(l.documentos, byId),
                 QStringLiteral("Tipo de Registro")))
        return false;
    const EmpleadoPjf& emp = l.empleado;
    if (!emp.sexo.trimmed().isEmpty() || emp.id_estado_civil > 0 || !emp.desc_est_civil.trimmed().isEmpty())
        if (!run.step(DB_UpdEmpleadoPJF(id, emp, e), false))
            return false;
    if (!replace(DB_DeleteFotos, DB_AddNewFotosEmpleado, l.fotos,
                 holdsElements(l.fotos, [](const FotoPjf& f) { return f.id_tipo_foto >= 1; }),
                 QStringLiteral("Tipo de Foto")))
        return false;
    if (!replace(DB_DeleteFamiliares, DB_AddNewFamiliares, l.familiares,
                 holdsElements(l.familiares, [](const FamiliarPjf& f) { return f.id_tipo_fam >= 1; }),
                 QStringLiteral("Tipo de Familiar")))
        return false;
    if (!replace(DB_DeleteEstadosPJF, DB_AddNewEstados, l.estados,
                 holdsElements(l.estados, [](const EstadoPjf& s) { return s.id_tipo >= 1; }),
                 QStringLiteral("Tipo de Estado")))
        return false;
    if (!replace(DB_DeleteCapacitacionesPJF, DB_AddNewCapacitacion, l.capacitaciones,
                 holdsElements(l.capacitaciones, [](const CapacitacionPjf& c) { return c.id_cap >= 1; }),
                 QStringLiteral("Tipo de Capacitación")))
        return false;
    const bool inter = holdsElements(l.interRelaciones, [](const InterRelacionPjf& r) { return r.id_pjf1 >= 1; });
    if (inter)
        source.prepareInterRelations(id, l.interRelaciones);
    if (!replace(DB_DeleteInterRelacionesPJF, DB_AddNewInterRelacionPJF, l.interRelaciones, inter,
                 QStringLiteral("Tipo de Interrelación")))
        return false;
    if (!source.storeBilling(id))
        return false;
    if (!WritePjfSaveAudit(QStringLiteral("Modificacion de PJF") + QString::number(id), e))
        return false;
    return tx.commit();
}

} // namespace

void SetSaveAsBatch(bool batch)
{
    g_saveAsBatch = batch;
}

SaveBatch* CurrentSaveBatch()
{
    return g_batch;
}

bool SaveBatch::queue(belvar::clsRecordset& call, const QString& function, QString& error)
{
    if (!call.QueueCall(m_calls)) {
        error = QStringLiteral("Error: ") + call.error() + QStringLiteral(", Funcion:") + function;
        return false;
    }
    m_entries.push_back({function, {}, false, {}});
    return true;
}

void SaveBatch::markInsert(size_t from, bool insert, const QString& kind)
{
    for (size_t i = from; i < m_entries.size(); ++i) {
        m_entries[i].insert = insert;
        m_entries[i].kind = kind;
    }
}

void SaveBatch::setFailurePrefix(size_t from, const QString& prefix)
{
    for (size_t i = from; i < m_entries.size(); ++i)
        m_entries[i].failurePrefix = prefix;
}

std::optional<SaveBatch::Failure> SaveBatch::run(belvar::ClsConnection& connection)
{
    const auto failed = m_calls.run(connection);
    if (!failed)
        return std::nullopt;
    const bool known = failed->index >= 0 && size_t(failed->index) < m_entries.size();
    return Failure{known ? &m_entries[size_t(failed->index)] : nullptr, failed->message};
}

bool SaveData(qint16 mode, qint16 funcType, qint32 shownId, PjfSaveSource& source, qint32& newId)
{
    SaveRun run;
    newId = 0;
    bool ok;
    try {
        if (mode == 1) {
            newId = shownId;
            ok = saveModification(shownId, source, run);
        } else {
            ok = saveNew(funcType, source, run, newId);
        }
    } catch (const belvar::DbError& e) {
        // A lost connection can surface as a throw from the connection itself.
        run.error = QStringLiteral(" Error ") + e.number() + QLatin1Char('(') + e.description()
                    + QStringLiteral("), Funcion:SaveData");
        ok = false;
    }
    if (ok)
        return true;
    // The guard has rolled back by now. A referenced row that no longer exists shows on an
    // insert as a foreign-key violation (SQLSTATE 23503).
    const bool missingReference =
        run.inInsert
        && belvar::classifySqlState(belvar::sqlStateInText(run.error)) == belvar::ServerErrorKind::ForeignKey;
    if (missingReference)
        ui::showMessage(deletedReferenceMessage(run.kind), source.saveTitle(), ui::PromptIcon::Information);
    else if (!run.error.isEmpty())
        ui::showMessage(run.error, source.saveTitle(), ui::PromptIcon::Critical);
    return false;
}

} // namespace zat::pjf
