#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "dataaccess/Fwd.h"

// The permission tables as the security manager reads and changes them. Every routine runs one
// operation on the program's shared connection; readers answer false with the server's
// description in `error`, writers answer false with "number-description" and change nothing.
namespace zat::admin {

struct ModuloSeguridad {
    qint16 IdModulo = 0;
    QString Nombre;
    // Icon index of the bar's image list; 1 when the module has none.
    int Icono = 1;
    QString Comentario;
};

struct PerfilSeguridad {
    qint16 IdModulo = 0;
    qint16 IdPerfil = 0;
    QString Nombre;
    QString Comentario;
};

// A function of the main window or a report, as the check grids list them.
struct ItemSeguridad {
    qint16 Id = 0;
    QString Descripcion;
};

struct UsuarioSeguridad {
    qint32 IdPjf = 0;
    QString Nombre;
    QString Usuario;
};

// An active profile a user holds in a module.
struct PerfilDeUsuario {
    qint16 IdModulo = 0;
    qint16 IdPerfil = 0;
    qint32 IdPjf = 0;
    QString Nombre;
};

bool CargarModulos(QList<ModuloSeguridad>& rows, QString& error);
// Profiles of a module for the profiles section, every state.
bool CargarPerfiles(qint16 idModulo, QList<PerfilSeguridad>& rows, QString& error);
// Active profiles of a module, the users grid's choice list.
bool CargarPerfilesModulo(qint16 idModulo, QList<PerfilSeguridad>& rows, QString& error);
// The active user rows of a module, by user and profile.
bool CargarPerfilUsuario(qint16 idModulo, QList<PerfilDeUsuario>& rows, QString& error);
bool CargarUsuarios(QList<UsuarioSeguridad>& rows, QString& error);
bool CargarTodasLasFunciones(QList<ItemSeguridad>& rows, QString& error);
bool CargarTodosLosReportes(QList<ItemSeguridad>& rows, QString& error);
// Ids of the functions or reports the profile grants.
bool CargarFuncionesPorPerfil(qint16 idModulo, qint16 idPerfil, QList<qint16>& ids, QString& error);
bool CargarReportesPorPerfil(qint16 idModulo, qint16 idPerfil, QList<qint16>& ids, QString& error);
// The users holding the profile through an active row; empty when it may be deleted.
bool PuedeBorrarse(qint16 idModulo, qint16 idPerfil, QList<qint32>& users, QString& error);

// The audit event of a change (type 2, importance 1, to the signed-in user). A writer given one
// writes it inside the change's own transaction: neither stands without the other.
struct EventoSeguridad {
    QString subject;
    QString body;
};
using Auditoria = std::optional<EventoSeguridad>;

bool AddFunctionToPerfil(qint16 idModulo, qint16 idPerfil, qint16 idFuncion, QString& error,
                         const Auditoria& audit = std::nullopt);
bool DeleteFunctionFromPerfil(qint16 idModulo, qint16 idPerfil, qint16 idFuncion, QString& error,
                              const Auditoria& audit = std::nullopt);
bool AddReporteToPerfil(qint16 idModulo, qint16 idPerfil, qint16 idReporte, QString& error,
                        const Auditoria& audit = std::nullopt);
bool DeleteReporteFromPerfil(qint16 idModulo, qint16 idPerfil, qint16 idReporte, QString& error,
                             const Auditoria& audit = std::nullopt);
// The new profile's id comes back in `idPerfil`.
bool AltaPerfil(qint16 idModulo, const QString& nombre, const QString& comentario, qint16& idPerfil, QString& error,
                const Auditoria& audit = std::nullopt);
// The same on a given connection (several workstations at once).
bool AltaPerfil(belvar::ClsConnection& connection, qint16 idModulo, const QString& nombre, const QString& comentario,
                qint16& idPerfil, QString& error, const Auditoria& audit = std::nullopt);
// Deletes the profile and its function grants. `enUso` is set, and nothing deleted (nor
// audited), when an active user row holds the profile at the moment of the delete.
bool DeletePerfil(qint16 idModulo, qint16 idPerfil, bool& enUso, QString& error, const Auditoria& audit = std::nullopt);
// The user holds exactly this profile in the module afterwards, enabled.
bool UpdatePerfilUsuario(qint16 idModulo, qint32 idPjf, qint16 idPerfil, QString& error,
                         const Auditoria& audit = std::nullopt);

// The rule for a new profile: "El nombre del perfil..." and "El comentario del perfil..."
// texts joined, empty when both are right. Lengths count characters, untrimmed.
struct ValidacionPerfil {
    QString mensaje;
    bool nombreMal = false;
    bool comentarioMal = false;
    bool ok() const { return !nombreMal && !comentarioMal; }
};
ValidacionPerfil ValidarCampos(const QString& nombre, const QString& comentario);

} // namespace zat::admin
