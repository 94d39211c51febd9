#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The permission model as the client reads it: modules granted to a user, the functions a
// profile offers in a window, and whether a user holds a function.
namespace zat::security {

// One module as the modules bar lists it.
struct ModuloUsuario {
    qint32 IdModulo = 0;
    QString Nombre;
    // The user holds an enabled profile of the module.
    bool Otorgado = false;
    QString Comentario;
    // Icon index of the bar's image list; 1 when the module has none.
    int Icono = 1;
};

// One row of the user's functions in a module.
struct FuncionUsuario {
    QString Formulario;
    QString Contenedor;
    qint32 IdFuncion = 0;
    QString Funcion;
    QString RefApp;
    QString Descripcion;
    QString Modulo;
    QString Perfil;
    int Icono = 1;
    qint32 IdPerfil = 0;
    qint32 IdModulo = 0;
};

// Every module, each marked granted or not for the user. A failed statement throws
// belvar::DbError: the windows leave these failures to their caller.
QList<ModuloUsuario> ModulosDelUsuario(qint32 idPjf, const QSqlDatabase& db);

// The user's function rows of the module, in function order, for every window and container.
QList<FuncionUsuario> FuncionesDelModulo(qint32 idPjf, qint32 idModulo, const QSqlDatabase& db);

// True when the row belongs to that window and that control (trimmed, any case).
bool FuncionDeContenedor(const FuncionUsuario& f, const QString& formulario, const QString& contenedor);

// Whether the user holds the function through an enabled profile of an active module.
// False with the error text when the statement failed.
bool UsuarioTieneFuncion(qint32 idPjf, qint32 idFuncion, bool& tiene, QString& error, const QSqlDatabase& db);

} // namespace zat::security
