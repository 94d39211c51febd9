#include "security/Permission.h"

#include "core/ServerCalls.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "dataaccess/StatementPipeline.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace zat::security {
namespace {

// The statements bind the ids as text; the cast keeps both connection paths comparing numbers.
QSqlQuery runQuery(const QSqlDatabase& db, const QString& sql, const QStringList& values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    belvar::readInOneTrip(q);
    if (!q.prepare(sql))
        throw belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
    for (const QString& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
    return q;
}

QString text(const QSqlQuery& q, int column)
{
    return q.isNull(column) ? QString() : q.value(column).toString();
}

int iconIndex(const QSqlQuery& q, int column)
{
    bool ok = false;
    const int i = text(q, column).trimmed().toInt(&ok);
    return ok && i > 0 ? i : 1;
}

} // namespace

QList<ModuloUsuario> ModulosDelUsuario(qint32 idPjf, const QSqlDatabase& db)
{
    // The view adds one row without user per module, so every module appears; the sum stays
    // null exactly when only such rows exist, which marks the module as not granted.
    QSqlQuery q = runQuery(
        db,
        QStringLiteral(" SELECT id_modulo,  modulo, sum(CASE WHEN estado_modulo = 0 THEN 0 ELSE id_pjf END),"
                       " comentario,icono_modulo, bck_color"
                       "            FROM vw_perfil_usuario WHERE id_pjf = CAST(? AS integer) OR id_pjf IS NULL "
                       "         group by id_modulo, modulo, comentario, icono_modulo, bck_color"
                       "         order by id_modulo"),
        {QString::number(idPjf)});
    QList<ModuloUsuario> out;
    while (q.next()) {
        ModuloUsuario m;
        m.IdModulo = q.value(0).toInt();
        m.Nombre = text(q, 1);
        m.Otorgado = !q.isNull(2);
        m.Comentario = text(q, 3);
        m.Icono = iconIndex(q, 4);
        out << m;
    }
    if (q.lastError().isValid())
        throw belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
    return out;
}

QList<FuncionUsuario> FuncionesDelModulo(qint32 idPjf, qint32 idModulo, const QSqlDatabase& db)
{
    QSqlQuery q = runQuery(
        db,
        QStringLiteral("select FORMULARIO,CONTENEDOR,ID_FUNCION, FUNCION, REF_APP,descripcion ,modulo,perfil,"
                       "icono_funcion,id_perfil,id_modulo "
                       " from vw_perfil_usuario where id_pjf=CAST(? AS integer) and id_modulo=CAST(? AS integer)"
                       " order by id_modulo,id_funcion"),
        {QString::number(idPjf), QString::number(idModulo)});
    QList<FuncionUsuario> out;
    while (q.next()) {
        FuncionUsuario f;
        f.Formulario = text(q, 0);
        f.Contenedor = text(q, 1);
        f.IdFuncion = q.value(2).toInt();
        f.Funcion = text(q, 3);
        f.RefApp = text(q, 4);
        f.Descripcion = text(q, 5);
        f.Modulo = text(q, 6);
        f.Perfil = text(q, 7);
        f.Icono = iconIndex(q, 8);
        f.IdPerfil = q.value(9).toInt();
        f.IdModulo = q.value(10).toInt();
        out << f;
    }
    if (q.lastError().isValid())
        throw belvar::DbError::from(q.lastError(), belvar::sqlStateOf(q));
    return out;
}

bool FuncionDeContenedor(const FuncionUsuario& f, const QString& formulario, const QString& contenedor)
{
    return f.Formulario.trimmed().compare(formulario.trimmed(), Qt::CaseInsensitive) == 0
           && f.Contenedor.trimmed().compare(contenedor.trimmed(), Qt::CaseInsensitive) == 0;
}

bool UsuarioTieneFuncion(qint32 idPjf, qint32 idFuncion, bool& tiene, QString& error, const QSqlDatabase& db)
{
    tiene = false;
    try {
        // Only profiles that count grant: the user's grant enabled, profile and module active.
        QSqlQuery q = runQuery(db,
                               QStringLiteral(" select COUNT(*) from perfiles_por_usuario pu ,funciones_por_perfil fp,"
                                              " perfiles p, modulos m"
                                              " where "
                                              " pu.ID_PERFIL=fp.ID_PERFIL and"
                                              " pu.ID_MODULO=fp.ID_MODULO and "
                                              " p.ID_MODULO=pu.ID_MODULO and p.ID_PERFIL=pu.ID_PERFIL and"
                                              " m.ID_MODULO=pu.ID_MODULO and"
                                              " pu.ESTADO=1 and p.ESTADO=1 and m.ESTADO=1 and"
                                              " pu.ID_PJF=CAST(? AS integer) and"
                                              " fp.ID_FUNCION=CAST(? AS integer) "),
                               {QString::number(idPjf), QString::number(idFuncion)});
        tiene = q.next() && q.value(0).toLongLong() > 0;
        return true;
    } catch (const belvar::DbError& e) {
        error = platformErrorText(e.number(), e.description(), QStringLiteral("UsuarioTieneFuncion"));
        return false;
    }
}

} // namespace zat::security
