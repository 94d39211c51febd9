#pragma once

#include "admin/basSeguridad.h"
#include "dataaccess/Result.h"

#include <QList>
#include <QString>

// The permission model the security manager edits: the active module and profile, the
// functions and reports with whether the profile grants each, and the profile every user holds
// in the module. Every change is decided from this state, written at once with its audit row in
// one transaction, and applied here only when it was stored. Failures answer the system's own
// texts; the window shows them.
namespace zat::admin {

enum class ListaSeguridad { Funciones, Reportes };

struct PermisoFila {
    qint16 id = 0;
    QString descripcion;
    bool otorgado = false;
};

struct UsuarioFila {
    qint32 idPjf = 0;
    QString nombre;
    QString usuario;
    qint16 idPerfil = 0; // 0: "Deshabilitado"
};

class SeguridadDocument {
public:
    // Codes of the failures the window answers in its own way.
    static inline const QString kEnUso = QStringLiteral("en-uso");
    static inline const QString kValidacion = QStringLiteral("validacion");
    static inline const QString kConsulta = QStringLiteral("consulta");

    qint16 idModulo() const { return m_idModulo; }
    const QString& nombreModulo() const { return m_nombreModulo; }
    qint16 idPerfil() const { return m_idPerfil; }
    const QString& nombrePerfil() const { return m_nombrePerfil; }
    void setModulo(qint16 id, const QString& nombre);
    // Id 0: no profile is active; toggles and deletion then do nothing.
    void setPerfil(qint16 id, const QString& nombre);

    const QList<PermisoFila>& filas(ListaSeguridad lista) const;
    const QList<UsuarioFila>& usuarios() const { return m_usuarios; }
    // The active profiles of the module, the users' choice list.
    const QList<PerfilSeguridad>& perfilesElegibles() const { return m_elegibles; }
    const ValidacionPerfil& validacion() const { return m_validacion; }

    // Every function or report, then the active profile's grants. A failing reader leaves the
    // list as far as it had got.
    belvar::Status cargarLista(ListaSeguridad lista);
    // Every user as "Deshabilitado", the module's active profiles, then what each user holds
    // (the last active row of a user wins).
    belvar::Status cargarUsuarios();

    // Space on a row: grants it when the profile does not hold it, else takes it away.
    belvar::Status alternar(ListaSeguridad lista, int fila);
    // The user of the row holds `idPerfil` in the module afterwards.
    belvar::Status asignarPerfil(int fila, qint16 idPerfil);
    // A new profile of the active module; code kValidacion when the texts are refused
    // (validacion() tells which).
    belvar::Status altaPerfil(const QString& nombre, const QString& comentario);
    // Whether an active user row holds the active profile; code kConsulta when the check failed.
    belvar::Result<bool> perfilEnUso() const;
    // Deletes the active profile; code kEnUso when a user was given it meanwhile.
    belvar::Status borrarPerfil();

private:
    QList<PermisoFila>& lista(ListaSeguridad l) { return l == ListaSeguridad::Funciones ? m_funciones : m_reportes; }

    qint16 m_idModulo = 0;
    QString m_nombreModulo;
    qint16 m_idPerfil = 0;
    QString m_nombrePerfil;
    QList<PermisoFila> m_funciones;
    QList<PermisoFila> m_reportes;
    QList<UsuarioFila> m_usuarios;
    QList<PerfilSeguridad> m_elegibles;
    ValidacionPerfil m_validacion;
};

} // namespace zat::admin
