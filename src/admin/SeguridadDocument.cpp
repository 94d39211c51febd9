#include "admin/SeguridadDocument.h"

#include <QHash>

using belvar::Result;
using belvar::Status;

namespace zat::admin {
namespace {

QString num(int n)
{
    return QString::number(n);
}

} // namespace

void SeguridadDocument::setModulo(qint16 id, const QString& nombre)
{
    m_idModulo = id;
    m_nombreModulo = nombre;
}

void SeguridadDocument::setPerfil(qint16 id, const QString& nombre)
{
    m_idPerfil = id;
    m_nombrePerfil = id ? nombre : QString();
}

const QList<PermisoFila>& SeguridadDocument::filas(ListaSeguridad l) const
{
    return l == ListaSeguridad::Funciones ? m_funciones : m_reportes;
}

Status SeguridadDocument::cargarLista(ListaSeguridad l)
{
    const bool funciones = l == ListaSeguridad::Funciones;
    QList<ItemSeguridad> items;
    QString error;
    if (!(funciones ? CargarTodasLasFunciones(items, error) : CargarTodosLosReportes(items, error)))
        return Status::failure(funciones ? QStringLiteral("Errores en la carga de las funciones del sistema")
                                         : QStringLiteral("Errores en la carga de los reportes del sistema"));
    QList<PermisoFila>& filas = lista(l);
    filas.clear();
    QHash<qint16, int> fila;
    for (const ItemSeguridad& i : items) {
        fila.insert(i.Id, int(filas.size()));
        filas << PermisoFila{i.Id, i.Descripcion, false};
    }
    QList<qint16> otorgados;
    if (!(funciones ? CargarFuncionesPorPerfil(m_idModulo, m_idPerfil, otorgados, error)
                    : CargarReportesPorPerfil(m_idModulo, m_idPerfil, otorgados, error)))
        return Status::failure(QStringLiteral("Errores en la carga de funciones  para el modulo ") + num(m_idModulo)
                               + QStringLiteral(" y el perfil ") + num(m_idPerfil));
    // A grant of a function the list does not show marks nothing.
    for (qint16 id : otorgados)
        if (const auto it = fila.constFind(id); it != fila.constEnd())
            filas[*it].otorgado = true;
    return Status::success();
}

Status SeguridadDocument::cargarUsuarios()
{
    QList<UsuarioSeguridad> leidos;
    QString error;
    if (!CargarUsuarios(leidos, error))
        return Status::failure(QStringLiteral(" errores en la carga de usuarios "));
    m_usuarios.clear();
    for (const UsuarioSeguridad& u : leidos)
        m_usuarios << UsuarioFila{u.IdPjf, u.Nombre, u.Usuario, 0};

    QList<PerfilSeguridad> perfiles;
    if (!CargarPerfilesModulo(m_idModulo, perfiles, error))
        return Status::failure(QStringLiteral(" errores en la carga de perfiles del modulo") + num(m_idModulo));
    m_elegibles = perfiles;

    QList<PerfilDeUsuario> asignados;
    if (!CargarPerfilUsuario(m_idModulo, asignados, error))
        return Status::failure(QStringLiteral(" errores en la carga de perfiles para el usuario ") + num(m_idModulo));
    QHash<qint32, qint16> ultimo;
    for (const PerfilDeUsuario& a : asignados)
        ultimo.insert(a.IdPjf, a.IdPerfil);
    for (UsuarioFila& u : m_usuarios)
        u.idPerfil = ultimo.value(u.idPjf, 0);
    return Status::success();
}

Status SeguridadDocument::alternar(ListaSeguridad l, int fila)
{
    QList<PermisoFila>& filas = lista(l);
    if (!m_idPerfil || fila < 0 || fila >= filas.size())
        return Status::success();
    PermisoFila& f = filas[fila];
    const bool agregar = !f.otorgado;
    const bool funciones = l == ListaSeguridad::Funciones;
    const QString destino = num(m_idModulo) + QStringLiteral("/ Perfil ") + num(m_idPerfil);
    EventoSeguridad evento;
    if (funciones && agregar)
        evento = {QStringLiteral("Asignación de Funcionalidad"),
                  QStringLiteral("Se Asignó la funcion ") + num(f.id) + QStringLiteral(" al módulo ") + destino};
    else if (funciones)
        evento = {QStringLiteral("Quita de Funcionalidad"),
                  QStringLiteral("Se Quitó la funcion ") + num(f.id) + QStringLiteral(" del módulo ") + destino};
    else if (agregar)
        evento = {QStringLiteral("Asignación de Reporte"),
                  QStringLiteral("Se Asignó el reporte ") + num(f.id) + QStringLiteral(" al módulo ") + destino};
    else
        evento = {QStringLiteral("Quita de Reporte"),
                  QStringLiteral("Se Quitó el reporte ") + num(f.id) + QStringLiteral(" del módulo ") + destino};
    QString error;
    bool ok = false;
    if (funciones)
        ok = agregar ? AddFunctionToPerfil(m_idModulo, m_idPerfil, f.id, error, evento)
                     : DeleteFunctionFromPerfil(m_idModulo, m_idPerfil, f.id, error, evento);
    else
        ok = agregar ? AddReporteToPerfil(m_idModulo, m_idPerfil, f.id, error, evento)
                     : DeleteReporteFromPerfil(m_idModulo, m_idPerfil, f.id, error, evento);
    if (!ok)
        return Status::failure((agregar ? QStringLiteral("No se pudo agregar la funcion al perfil ")
                                        : QStringLiteral("No se pudo sacar la funcion del perfil "))
                               + error);
    f.otorgado = agregar;
    return Status::success();
}

Status SeguridadDocument::asignarPerfil(int fila, qint16 idPerfil)
{
    if (fila < 0 || fila >= m_usuarios.size())
        return Status::success();
    UsuarioFila& u = m_usuarios[fila];
    QString error;
    if (!UpdatePerfilUsuario(m_idModulo, u.idPjf, idPerfil, error,
                             EventoSeguridad{QStringLiteral("Asignación de Perfil a Usuario"),
                                             QStringLiteral("Se Asignó el perfil ") + num(idPerfil)
                                                 + QStringLiteral(" del módulo ") + num(m_idModulo)
                                                 + QStringLiteral(" al usuario ") + num(u.idPjf)}))
        return Status::failure(error);
    u.idPerfil = idPerfil;
    return Status::success();
}

Status SeguridadDocument::altaPerfil(const QString& nombre, const QString& comentario)
{
    const QString lead = QStringLiteral("No se pudo dar de alta el nuevo perfil; ");
    m_validacion = ValidarCampos(nombre, comentario);
    if (!m_validacion.ok())
        return Status::failure(lead + m_validacion.mensaje, kValidacion);
    qint16 nuevo = 0;
    QString error;
    if (!AltaPerfil(m_idModulo, nombre, comentario, nuevo, error,
                    EventoSeguridad{QStringLiteral("Creación de perfil"), QStringLiteral("Se creo el perfil ") + nombre
                                                                              + QStringLiteral(" al módulo ")
                                                                              + num(m_idModulo)}))
        return Status::failure(lead + error);
    return Status::success();
}

Result<bool> SeguridadDocument::perfilEnUso() const
{
    QList<qint32> usuarios;
    QString error;
    if (!PuedeBorrarse(m_idModulo, m_idPerfil, usuarios, error))
        return Result<bool>::failure(QStringLiteral(" Errores en la consulta de usuarios por perfil para borrarlo .(")
                                         + error + QLatin1Char(')'),
                                     kConsulta);
    return !usuarios.isEmpty();
}

Status SeguridadDocument::borrarPerfil()
{
    bool enUso = false;
    QString error;
    if (!DeletePerfil(m_idModulo, m_idPerfil, enUso, error,
                      EventoSeguridad{QStringLiteral("Borrado de Perfil"),
                                      QStringLiteral("Se Borró el perfil ") + m_nombrePerfil
                                          + QStringLiteral(" del módulo ") + m_nombreModulo}))
        return Status::failure(error);
    if (enUso)
        return Status::failure(QStringLiteral("El perfil esta en uso. Primero elimine la utilizacion del mismo"),
                               kEnUso);
    return Status::success();
}

} // namespace zat::admin
