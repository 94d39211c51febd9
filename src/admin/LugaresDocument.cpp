#include "admin/LugaresDocument.h"

#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "messages/basMensajeria.h"

using belvar::Result;
using belvar::Status;

namespace zat::admin {

int LugaresDocument::indice(Nivel n, qint32 id) const
{
    for (int i = 0; i < m_lugares[n].size(); ++i)
        if (m_lugares[n][i].id == id)
            return i;
    return -1;
}

Status LugaresDocument::cargar(Nivel n, qint32 idPais, qint32 idProvincia)
{
    Result<QList<Lugar>> rows = n == Pais        ? CargarPaises()
                                : n == Provincia ? CargarProvincias(idPais)
                                                 : PoblarLocalidadDeProvincia(idPais, idProvincia);
    m_lugares[n].clear();
    if (!rows)
        return rows.status();
    m_lugares[n] = *rows;
    return Status::success();
}

void LugaresDocument::setActivo(Nivel n, qint32 id, const QString& nombre)
{
    m_activo[n] = id > 0 ? Activo{id, nombre} : Activo{};
}

bool LugaresDocument::puedeAgregar(Nivel n) const
{
    return (n == Pais || activo(Pais) > 0) && (n != Localidad || activo(Provincia) > 0);
}

void LugaresDocument::empezarAlta(Nivel n)
{
    m_agregando[n] = true;
    m_nuevo[n].clear();
}

void LugaresDocument::terminarAlta(Nivel n)
{
    m_agregando[n] = false;
    m_nuevo[n].clear();
}

Result<qint32> LugaresDocument::confirmarAlta(Nivel n)
{
    const QString& nombre = m_nuevo[n];
    return n == Pais        ? AltaPais(nombre)
           : n == Provincia ? AltaProvincia(activo(Pais), nombre)
                            : AltaLocalidad(activo(Pais), activo(Provincia), nombre);
}

Status LugaresDocument::auditarAlta(Nivel n, const QString& nombre) const
{
    static const char* const lead[3] = {
        "Se da de alta un nuevo país: ", "Se da de alta una nueva provincia: ", "Se da de alta una nueva localidad: "};
    return EnviarMensaje(SharedConnection(), tmConfiguracion, 1, QString::fromUtf8("Cambio en Configuración"),
                         QString::fromUtf8(lead[n]) + nombre.trimmed(), LoginInfo.IdPjf);
}

Status LugaresDocument::borrar(Nivel n, qint32 id)
{
    const Status done = n == Pais ? BorrarPais(id) : n == Provincia ? BorrarProvincia(id) : BorrarLocalidad(id);
    if (!done)
        return done;
    // A country removed leaves nothing active; a province its country; a locality both.
    for (int level = n; level <= Localidad; ++level)
        quitarActivo(Nivel(level));
    return Status::success();
}

} // namespace zat::admin
