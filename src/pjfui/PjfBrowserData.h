#pragma once

#include "dataaccess/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zat::ui {
class Grid;
}

// The data side of the PJF browser: the column definitions of its grid over VW_PJF, the
// search it runs and saves, and the user-access reads and calls.
namespace zat::pjf {

// One column of the main grid.
struct ColumnaGrilla {
    qint16 numero = 0; // 1-based
    QString campo;     // column of VW_PJF
    QString vista = QStringLiteral("VW_PJF");
    QString titulo;
    QString tooltip;
    qint16 tipo = 1; // 0 number, 1 text, 2 date
    qint16 ancho = 0;
    qint16 visible = -1; // -1 shown, 0 hidden by the user
    qint16 tecnica = 0;  // -1: never offered for search, filter or order
    QString clave;       // the VW_PJF column naming the sub-record the value belongs to
};

// The 22 columns; captions and tooltips from the callers' caption lookup (by column number).
QList<ColumnaGrilla> DefinirColumnas(const std::function<QString(int)>& titulo = {},
                                     const std::function<QString(int)>& tooltip = {});

// A search as the user chose it: the mode ("Exacta", "Comienzo", "Terminacion", "Contenga",
// "Todos"), the column and the typed value. The value reaches the server as a bound
// parameter; a search is saved as these three fields, never as SQL.
struct CriterioBusqueda {
    QString modo;
    QString campo;
    QString valor;
    bool todos() const { return modo == QLatin1String("Todos"); }
    bool empty() const { return !todos() && valor.trimmed().isEmpty(); }
};

// The condition the window builds from its controls: "Todos" = all, else column, mode and
// the trimmed value in upper case; empty (nothing typed) means "reuse the saved search".
CriterioBusqueda ArmarCondicion(const QString& modo, const QString& campo, const QString& texto);

// The SQL piece of a search and the value DB_GetDataPJF binds for it; false for an unknown
// column or mode.
bool condicionSql(const CriterioBusqueda& c, const QList<ColumnaGrilla>& columnas, QString& sql, QString& value);

// The settings section of a window's internal name and a suffix ("Querys", "QuerysCols",
// "FiltrosCols"). Saved searches belong to the signed-in user of the program, not to the
// account of the operating system: the section carries the user's PJF id.
QString SeccionUsuario(const QString& internalName, const QString& suffix);
// The name CargarCriteriosBusqueda reads its "_QuerysCols" section under.
QString NombreConfiguracionUsuario(const QString& internalName);

// Saved last search and order under the window's internal name, for the signed-in user.
CriterioBusqueda UltimaBusqueda(const QString& internalName);
void GuardarUltimaBusqueda(const QString& internalName, const CriterioBusqueda& c, const QString& order);
QString UltimoOrden(const QString& internalName);

// The search a query applied after the saved values stood in for the empty ones: what the
// window's controls show.
struct ResultadoConsulta {
    int rows = 0;
    CriterioBusqueda condicion; // "Todos" when everything is listed
    QString orden;              // the campo the rows are ordered by
};

// Runs the query over VW_PJF and fills the grid (one row per record, columns in definition
// order). An empty condition or order takes the saved one; with none saved every row is
// listed in PJF order. Both are saved afterwards. The grid keeps its rows when the query
// fails. `firstRows` is called once the first rows are in.
belvar::Result<ResultadoConsulta> ConsultarPJF(ui::Grid* grid, const QList<ColumnaGrilla>& columnas,
                                               CriterioBusqueda condicion, QString orden, qint32 mandatoryTipoRelacion,
                                               const QString& internalName,
                                               const std::function<void()>& firstRows = {});
bool DB_GetDataPJF(ui::Grid* grid, const QList<ColumnaGrilla>& columnas, CriterioBusqueda condicion, QString orden,
                   qint32 mandatoryTipoRelacion, const QString& internalName, QString& error,
                   const std::function<void()>& firstRows = {});

// The billing labels of a PJF: tax id and VAT condition; found false when it has no billing
// terms.
struct CondicionFacturacion {
    bool found = false;
    QString cuit;
    QString iva;
};
belvar::Result<CondicionFacturacion> LeerCondicionFacturacion(qint32 idPjf);

// ---- user access

// 0 not a user, 1 user without profiles, 2 all profiles disabled, 3 some enabled. Answers
// false with the error text on failure (the mode then is left as it was); found = a PJF row.
bool PJFUserMode(qint32 idPjf, int& mode, QString& userName, bool& found, QString& error);
// "modulo|perfil" rows of the enabled profiles.
bool CargarPerfilesModulo(qint32 idPjf, QStringList& rows, QString& error);
bool TienePermisosDeAdministrarUsuarios(qint32 idPjfUsuario, bool& allowed, QString& error);
// Stores a user name for a PJF in one transaction on SharedConnection: a failed begin, store
// or commit answers its text and leaves nothing stored.
belvar::Status AsignarNombreUsuario(qint32 idPjf, const QString& userName);
// Revocation (temporal 0) or suspension (1) on SharedConnection.
bool DB_Revoke_Usr(qint32 idPjf, qint16 temporal, QString& error);
// A user name is trimmed, not empty, at most 20 characters and has no blank.
bool NombreUsuarioValido(const QString& name);

} // namespace zat::pjf
