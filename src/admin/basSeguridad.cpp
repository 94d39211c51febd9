#include "admin/basSeguridad.h"

#include "messages/basMensajeria.h"

#include "core/Globals.h"
#include "dataaccess/BoundStatement.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/TransactionGuard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <optional>

namespace zat::admin {
namespace {

belvar::DbError lastError(const QSqlQuery& q)
{
    return belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
}

QString text(const QSqlQuery& q, int column)
{
    return q.isNull(column) ? QString() : q.value(column).toString();
}

// Runs a reader: every row goes to `row`; a failure leaves the description in `error`.
bool read(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& row,
          QString& error)
{
    try {
        QSqlQuery q(SharedConnection().session());
        belvar::runBound(q, sql, values);
        while (q.next())
            row(q);
        if (q.lastError().isValid())
            throw lastError(q);
        return true;
    } catch (const belvar::DbError& e) {
        error = e.description();
        return false;
    }
}

// Runs a writer in a transaction of its own, with its audit row when the body answers that
// the change was made: number-description on any failure, everything rolled back.
bool write(belvar::ClsConnection& connection, const std::function<bool(QSqlQuery&)>& body, const Auditoria& audit,
           QString& error)
{
    try {
        // Declared before the transaction so that it is freed after the rollback: a statement
        // of an aborted transaction cannot be freed on the server.
        std::optional<QSqlQuery> q;
        belvar::TransactionGuard tx(connection);
        if (!tx.active()) {
            error = tx.began().code() + QLatin1Char('-') + tx.began().text();
            return false;
        }
        q.emplace(connection.session());
        if (body(*q) && audit) {
            const belvar::Status sent =
                EnviarMensaje(connection, tmAuditoria, 1, audit->subject, audit->body, LoginInfo.IdPjf);
            if (!sent)
                throw belvar::DbError(sent.code(), sent.text());
        }
        const belvar::Status done = tx.commit();
        if (!done) {
            error = done.code() + QLatin1Char('-') + done.text();
            return false;
        }
        return true;
    } catch (const belvar::DbError& e) {
        error = e.number() + QLatin1Char('-') + e.description();
        return false;
    }
}

bool write(const std::function<bool(QSqlQuery&)>& body, const Auditoria& audit, QString& error)
{
    return write(SharedConnection(), body, audit, error);
}

QVariantList ids(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out << QVariant(v);
    return out;
}

bool readIds(const QString& sql, qint16 idModulo, qint16 idPerfil, QList<qint16>& out, QString& error)
{
    QList<qint16> rows;
    const bool ok = read(
        sql, ids({idModulo, idPerfil}), [&](const QSqlQuery& q) { rows << qint16(q.value(2).toInt()); }, error);
    out = rows;
    return ok;
}

bool readItems(const QString& sql, QList<ItemSeguridad>& out, QString& error)
{
    QList<ItemSeguridad> rows;
    const bool ok = read(
        sql, {},
        [&](const QSqlQuery& q) {
            rows << ItemSeguridad{qint16(q.value(0).toInt()), text(q, 1)};
        },
        error);
    out = rows;
    return ok;
}

bool readPerfiles(const QString& sql, qint16 idModulo, int colModulo, int colPerfil, int colNombre, int colComentario,
                  QList<PerfilSeguridad>& out, QString& error)
{
    QList<PerfilSeguridad> rows;
    const bool ok = read(
        sql, ids({idModulo}),
        [&](const QSqlQuery& q) {
            rows << PerfilSeguridad{qint16(q.value(colModulo).toInt()), qint16(q.value(colPerfil).toInt()),
                                    text(q, colNombre), colComentario < 0 ? QString() : text(q, colComentario)};
        },
        error);
    out = rows;
    return ok;
}

} // namespace

bool CargarModulos(QList<ModuloSeguridad>& out, QString& error)
{
    QList<ModuloSeguridad> rows;
    const bool ok = read(
        QStringLiteral("select id_modulo,nombre,icono,comentario   from modulos order by nombre"), {},
        [&](const QSqlQuery& q) {
            bool isNumber = false;
            const int icon = text(q, 2).trimmed().toInt(&isNumber);
            rows << ModuloSeguridad{qint16(q.value(0).toInt()), text(q, 1), isNumber && icon > 0 ? icon : 1,
                                    text(q, 3)};
        },
        error);
    out = rows;
    return ok;
}

bool CargarPerfiles(qint16 idModulo, QList<PerfilSeguridad>& out, QString& error)
{
    return readPerfiles(
        QStringLiteral(
            " select id_modulo ,id_perfil,nombre,comentario from perfiles where id_modulo=? order by nombre"),
        idModulo, 0, 1, 2, 3, out, error);
}

bool CargarPerfilesModulo(qint16 idModulo, QList<PerfilSeguridad>& out, QString& error)
{
    return readPerfiles(QStringLiteral(" SELECT   p.nombre,p.id_perfil,p.id_modulo"
                                       "     FROM perfiles p"
                                       "    WHERE p.id_modulo = ?"
                                       "      AND p.estado = 1"
                                       " ORDER BY nombre"),
                        idModulo, 2, 1, 0, -1, out, error);
}

bool CargarPerfilUsuario(qint16 idModulo, QList<PerfilDeUsuario>& out, QString& error)
{
    QList<PerfilDeUsuario> rows;
    const bool ok = read(
        QStringLiteral("  select pu.id_modulo,pu.id_perfil,pu.id_pjf,p.Nombre,pu.id_modulo from PERFILES_POR_USUARIO "
                       "pu,perfiles p "
                       "  where pu.ID_MODULO=p.ID_MODULO and pu.ID_PERFIL=p.ID_PERFIL and "
                       "   pu.id_modulo=? and pu.estado=1 order by pu.id_pjf,pu.id_perfil"),
        ids({idModulo}),
        [&](const QSqlQuery& q) {
            rows << PerfilDeUsuario{qint16(q.value(0).toInt()), qint16(q.value(1).toInt()), q.value(2).toInt(),
                                    text(q, 3)};
        },
        error);
    out = rows;
    return ok;
}

bool CargarUsuarios(QList<UsuarioSeguridad>& out, QString& error)
{
    QList<UsuarioSeguridad> rows;
    const bool ok = read(
        QStringLiteral(" select id_pjf,Nombre,usuario,'0' id_perfil,'Deshabilitado' Perfil from pjf where "
                       "usuario is not null and deleted=0 order by nombre"),
        {},
        [&](const QSqlQuery& q) {
            rows << UsuarioSeguridad{q.value(0).toInt(), text(q, 1), text(q, 2)};
        },
        error);
    out = rows;
    return ok;
}

bool CargarTodasLasFunciones(QList<ItemSeguridad>& rows, QString& error)
{
    return readItems(QStringLiteral("select id_funcion,COMENTARIO,' ' perfil from funciones where estado=1 and "
                                    "formulario='mdiform1' order by id_funcion"),
                     rows, error);
}

bool CargarTodosLosReportes(QList<ItemSeguridad>& rows, QString& error)
{
    return readItems(QStringLiteral("select id_reporte,COMENTARIO,' ' perfil from reportes  order by comentario"), rows,
                     error);
}

// The module and profile tables are not joined to the grants: the conditions ask whether any
// module and any profile is active, as the grids have always shown it, without the product.
bool CargarFuncionesPorPerfil(qint16 idModulo, qint16 idPerfil, QList<qint16>& out, QString& error)
{
    return readIds(QStringLiteral(" SELECT DISTINCT fp.id_modulo, fp.id_perfil, fp.id_funcion"
                                  "            FROM funciones_por_perfil fp"
                                  "           WHERE fp.id_modulo = ?"
                                  "             AND fp.id_perfil = ?"
                                  "             AND EXISTS (SELECT 1 FROM modulos m WHERE m.estado = 1)"
                                  "             AND EXISTS (SELECT 1 FROM perfiles p WHERE p.estado = 1)"
                                  "        ORDER BY 1, 2, 3"),
                   idModulo, idPerfil, out, error);
}

bool CargarReportesPorPerfil(qint16 idModulo, qint16 idPerfil, QList<qint16>& out, QString& error)
{
    return readIds(QStringLiteral("  SELECT DISTINCT rp.id_modulo, rp.id_perfil, rp.id_reporte"
                                  "             FROM REPORTES_POR_PERFIL rp"
                                  "            WHERE rp.id_modulo = ?"
                                  "              AND rp.id_perfil = ?"
                                  "              AND EXISTS (SELECT 1 FROM modulos m WHERE m.estado = 1)"
                                  "              AND EXISTS (SELECT 1 FROM perfiles p WHERE p.estado = 1)"
                                  "         ORDER BY 1, 2, 3"),
                   idModulo, idPerfil, out, error);
}

bool PuedeBorrarse(qint16 idModulo, qint16 idPerfil, QList<qint32>& out, QString& error)
{
    QList<qint32> rows;
    const bool ok = read(
        QStringLiteral(" SELECT id_pjf"
                       "   FROM perfiles_por_usuario"
                       "  WHERE estado = 1 AND id_modulo = ? AND id_perfil = ?"),
        ids({idModulo, idPerfil}), [&](const QSqlQuery& q) { rows << q.value(0).toInt(); }, error);
    out = rows;
    return ok;
}

bool AddFunctionToPerfil(qint16 idModulo, qint16 idPerfil, qint16 idFuncion, QString& error, const Auditoria& audit)
{
    return write(
        [&](QSqlQuery& q) {
            belvar::runBound(q,
                             QStringLiteral(" INSERT INTO funciones_por_perfil"
                                            "             (id_modulo, id_perfil, id_funcion"
                                            "             )"
                                            "      VALUES (?, ?, ?"
                                            "             )"),
                             ids({idModulo, idPerfil, idFuncion}));
            return true;
        },
        audit, error);
}

bool DeleteFunctionFromPerfil(qint16 idModulo, qint16 idPerfil, qint16 idFuncion, QString& error,
                              const Auditoria& audit)
{
    return write(
        [&](QSqlQuery& q) {
            belvar::runBound(q,
                             QStringLiteral(" DELETE FROM funciones_por_perfil"
                                            "       WHERE id_modulo = ? AND id_perfil = ? AND id_funcion = ?"),
                             ids({idModulo, idPerfil, idFuncion}));
            return true;
        },
        audit, error);
}

bool AddReporteToPerfil(qint16 idModulo, qint16 idPerfil, qint16 idReporte, QString& error, const Auditoria& audit)
{
    return write(
        [&](QSqlQuery& q) {
            belvar::runBound(q,
                             QStringLiteral(" INSERT INTO Reportes_por_perfil"
                                            "             (id_modulo, id_perfil, id_reporte"
                                            "             )"
                                            "      VALUES (?, ?, ?"
                                            "             )"),
                             ids({idModulo, idPerfil, idReporte}));
            return true;
        },
        audit, error);
}

bool DeleteReporteFromPerfil(qint16 idModulo, qint16 idPerfil, qint16 idReporte, QString& error, const Auditoria& audit)
{
    return write(
        [&](QSqlQuery& q) {
            belvar::runBound(q,
                             QStringLiteral(" DELETE FROM reportes_por_perfil"
                                            "       WHERE id_modulo = ? AND id_perfil = ? AND id_reporte = ?"),
                             ids({idModulo, idPerfil, idReporte}));
            return true;
        },
        audit, error);
}

bool AltaPerfil(qint16 idModulo, const QString& nombre, const QString& comentario, qint16& idPerfil, QString& error,
                const Auditoria& audit)
{
    return AltaPerfil(SharedConnection(), idModulo, nombre, comentario, idPerfil, error, audit);
}

bool AltaPerfil(belvar::ClsConnection& connection, qint16 idModulo, const QString& nombre, const QString& comentario,
                qint16& idPerfil, QString& error, const Auditoria& audit)
{
    // The next id lies above every id the module still uses, leftovers of deleted profiles
    // included; the server's trigger settles two creations at the same moment.
    return write(
        connection,
        [&](QSqlQuery& q) {
            belvar::runBound(
                q,
                QStringLiteral(
                    " INSERT INTO perfiles"
                    "             (id_modulo, id_perfil, nombre, fecha_creacion,"
                    "              fecha_modificacion, estado, comentario"
                    "             )"
                    "      VALUES (?, nvl((SELECT MAX (id_perfil) + 1"
                    "                    FROM (SELECT id_perfil FROM perfiles WHERE id_modulo = ?"
                    "                          UNION ALL SELECT id_perfil FROM reportes_por_perfil WHERE id_modulo = ?"
                    "                          UNION ALL SELECT id_perfil FROM perfiles_por_usuario WHERE id_modulo = ?"
                    "                         ) ids),1), ?"
                    "                                           , localtimestamp,"
                    "              localtimestamp, 1, ?"
                    "             ) RETURNING id_perfil"),
                {QVariant(int(idModulo)), QVariant(int(idModulo)), QVariant(int(idModulo)), QVariant(int(idModulo)),
                 QVariant(nombre), QVariant(comentario)});
            if (q.next())
                idPerfil = qint16(q.value(0).toInt());
            return true;
        },
        audit, error);
}

bool DeletePerfil(qint16 idModulo, qint16 idPerfil, bool& enUso, QString& error, const Auditoria& audit)
{
    enUso = false;
    return write(
        [&](QSqlQuery& q) {
            belvar::runBound(q, QStringLiteral("SELECT pkg_security.borrar_perfil(?, ?)"), ids({idModulo, idPerfil}));
            enUso = q.next() && !q.value(0).toBool();
            return !enUso;
        },
        audit, error);
}

bool UpdatePerfilUsuario(qint16 idModulo, qint32 idPjf, qint16 idPerfil, QString& error, const Auditoria& audit)
{
    return write(
        [&](QSqlQuery& q) {
            belvar::runBound(q, QStringLiteral("SELECT pkg_security.asignar_perfil_usuario(?, ?, ?)"),
                             {QVariant(int(idModulo)), QVariant(idPjf), QVariant(int(idPerfil))});
            return true;
        },
        audit, error);
}

ValidacionPerfil ValidarCampos(const QString& nombre, const QString& comentario)
{
    ValidacionPerfil v;
    v.nombreMal = nombre.isEmpty() || nombre.size() > 50;
    v.comentarioMal = comentario.isEmpty() || comentario.size() > 250;
    if (v.nombreMal)
        v.mensaje += QStringLiteral("El nombre del perfil debe tener entre 0 y 50 caracteres. ") + QLatin1Char('\n');
    if (v.comentarioMal)
        v.mensaje += QStringLiteral("El comentario del perfil debe tener entre 0 y 250 caracteres.");
    return v;
}

} // namespace zat::admin
