#include "pjf/basInterrelaciones.h"

#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ServerError.h"
#include "dataaccess/StatementPipeline.h"
#include "dataaccess/TransactionGuard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace zat::pjf {

namespace {

belvar::Status queryFailure(const QSqlQuery& q)
{
    QString code = belvar::sqlStateOf(q).trimmed();
    if (belvar::classifySqlState(code) == belvar::ServerErrorKind::ForeignKey)
        code = kInterRelacionEnUso;
    return belvar::Status::failure(belvar::Error{code, belvar::queryErrorText(q).trimmed(), q.lastQuery()});
}

// Oracle stores an empty text as NULL: the NOT NULL of the name then refuses it.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

bool run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    belvar::readInOneTrip(q);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

template <typename Body>
auto inTransaction(Body body) -> decltype(body(std::declval<QSqlQuery&>()))
{
    using R = decltype(body(std::declval<QSqlQuery&>()));
    try {
        belvar::TransactionGuard tx(SharedConnection());
        if (!tx.active())
            return R(tx.began());
        QSqlQuery q(SharedConnection().session());
        R result = body(q);
        if (!result)
            return result;
        if (belvar::Status done = tx.commit(); !done)
            return R(done);
        return result;
    } catch (const belvar::DbError& e) {
        return R(belvar::Status::failure(belvar::errorOf(e)));
    }
}

} // namespace

belvar::Result<std::vector<ParInterRelacion>> DB_GetParesInterRelacion()
{
    QSqlQuery q(MainConnection());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral(" SELECT d.id_tipo_inter_relacion, d.nombre, d.descripcion,")
                        + QStringLiteral("        i.id_tipo_inter_relacion, i.nombre, i.descripcion")
                        + QStringLiteral("   FROM tipo_inter_relaciones d, tipo_inter_relaciones i")
                        + QStringLiteral("  WHERE (   d.id_tipo_inter_relacion = i.id_tipo_relacionado")
                        + QStringLiteral("         OR d.id_tipo_relacionado = i.id_tipo_inter_relacion")
                        + QStringLiteral("        )") + QStringLiteral("    AND d.id_tipo_inter_relacion > 0")
                        + QStringLiteral("  ORDER BY d.id_tipo_inter_relacion, i.id_tipo_inter_relacion");
    if (!q.exec(sql))
        return queryFailure(q);
    std::vector<ParInterRelacion> list;
    while (q.next()) {
        ParInterRelacion p;
        p.idDirecto = q.value(0).toInt();
        p.nombre = q.value(1).toString();
        p.descripcion = q.value(2).toString();
        p.idInverso = q.value(3).toInt();
        p.nombreInverso = q.value(4).toString();
        p.descripcionInverso = q.value(5).toString();
        // Rows linked both ways would join twice: one line per pair.
        if (!list.empty() && list.back().idDirecto == p.idDirecto && list.back().idInverso == p.idInverso)
            continue;
        list.push_back(p);
    }
    if (q.lastError().isValid())
        return queryFailure(q);
    return list;
}

belvar::Result<qint32> DB_AddParInterRelacion(const ParInterRelacion& par)
{
    return inTransaction([&](QSqlQuery& q) -> belvar::Result<qint32> {
        // The numbering lock of the table, as the table editors and the server's id trigger take it.
        if (!q.exec(QStringLiteral("SELECT pg_advisory_xact_lock('tipo_inter_relaciones'::regclass::oid::integer)")))
            return queryFailure(q);
        if (!run(q,
                 QStringLiteral("select 1 from tipo_inter_relaciones where upper(trim(nombre))=upper(trim(?)) or "
                                "upper(trim(nombre))=upper(trim(?))"),
                 {par.nombre, par.nombreInverso}))
            return queryFailure(q);
        if (q.next())
            return belvar::Result<qint32>::failure(QStringLiteral("duplicate name"), kDuplicadoInterRelacion);
        // Above every id in use, direct or inverse.
        if (!q.exec(QStringLiteral("select coalesce(max(abs(id_tipo_inter_relacion)),0)+1 from tipo_inter_relaciones"))
            || !q.next())
            return queryFailure(q);
        const qint32 n = q.value(0).toInt();
        const QString insert =
            QStringLiteral("insert into tipo_inter_relaciones"
                           " (ID_TIPO_INTER_RELACION, nombre, descripcion, ID_TIPO_RELACIONADO) values (?, ?, ?, ?)");
        if (!run(q, insert, {n, textOrNull(par.nombre), textOrNull(par.descripcion), -n}))
            return queryFailure(q);
        if (!run(q, insert, {-n, textOrNull(par.nombreInverso), textOrNull(par.descripcionInverso), n}))
            return queryFailure(q);
        return n;
    });
}

belvar::Status DB_RenameParInterRelacion(const ParInterRelacion& par)
{
    return inTransaction([&](QSqlQuery& q) -> belvar::Status {
        const QString update =
            QStringLiteral("update tipo_inter_relaciones set nombre=?, descripcion=? where ID_TIPO_INTER_RELACION=?");
        if (!run(q, update, {textOrNull(par.nombre), textOrNull(par.descripcion), par.idDirecto}))
            return queryFailure(q);
        if (!run(q, update, {textOrNull(par.nombreInverso), textOrNull(par.descripcionInverso), par.idInverso}))
            return queryFailure(q);
        return {};
    });
}

belvar::Status DB_DeleteParInterRelacion(qint32 idDirecto, qint32 idInverso)
{
    try {
        QSqlQuery q(SharedConnection().session());
        if (!run(q, QStringLiteral("delete from tipo_inter_relaciones where id_tipo_inter_relacion in (?, ?)"),
                 {idDirecto, idInverso}))
            return queryFailure(q);
        return {};
    } catch (const belvar::DbError& e) {
        return belvar::Status::failure(belvar::errorOf(e));
    }
}

} // namespace zat::pjf
