#pragma once

#include "dataaccess/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Data routines of the two code-table editors: the generic table editor (a table shown and
// written after its fixed configuration) and the places editor (countries, provinces,
// localities). Statements run on the program's shared connection; values are always bound,
// table and column names come only from the fixed configuration and the server's catalogue.
namespace zat::admin {

// ---- table editor

struct AbmLookup {
    QString column; // column of the edited table
    QString table;  // lookup table
    QString shown;  // its column shown in the drop-down
    QString key;    // its column stored in the cell
};

struct AbmConfig {
    QString table;
    QStringList hidden;
    QString key; // empty: the table has no numbered key (read-only)
    QList<AbmLookup> lookups;
    QStringList orderBy;
    int gridWidthTwips = 5000;
    QList<int> shares; // percentages for columns 1, 2, ...
    // Remove, edit and add rights, one "0"/"1" each.
    QString rights = QStringLiteral("111");

    bool canRemove() const { return rights.mid(0, 1) == QLatin1String("1"); }
    bool canEdit() const { return rights.mid(1, 1) == QLatin1String("1"); }
    bool canAdd() const { return rights.mid(2, 1) == QLatin1String("1"); }
};

// The fixed configuration of a table name (any case); std::nullopt for a name without one.
std::optional<AbmConfig> ConfiguracionABM(const QString& table);

enum class AbmType { Text, Number, Date };

struct AbmColumn {
    QString name;  // the real column name, upper case
    QString key;   // "PK-1-NAME", "LU-n-NAME" or NAME
    QString alias; // the caption (GetAlias)
    AbmType type = AbmType::Text;
    bool hidden = false;
    int lookup = -1;               // index into AbmConfig::lookups
    QList<QStringList> lookupRows; // {shown, key} rows of the lookup table
};

// A table as loaded: cells as the grid shows them ("" for null).
struct AbmTable {
    QList<AbmColumn> columns;
    QList<QStringList> rows;
    int keyColumn = -1;
};

// The column's real name: the text after the last "-" of its key.
QString NombreColumna(const QString& key);

// The caption of a column: ALIAS_DE_CAMPOS, else the column's own name.
belvar::Result<QString> GetAlias(const QString& table, const QString& column);
// The server's catalogue type of a column: true for VARCHAR2; an error when the catalogue does
// not list the column for the connected user.
belvar::Result<bool> EsVarchar2(const QString& table, const QString& column);

// Rows above this count are refused rather than loaded (these are code tables).
constexpr int kMaxAbmRows = 50000;

belvar::Result<AbmTable> CargarTablaABM(const AbmConfig& config);

struct AbmSaveResult {
    // The audit text of the committed save. `refused` names the loaded rows (0-based) the
    // server kept for their related rows; the rest of the save is stored all the same.
    QString audit;
    QList<int> refused;
    int statements = 0;
};

// Writes the differences between the loaded and the edited rows in one transaction: updates
// of changed rows, inserts of new rows (next key drawn under a lock), deletes of removed rows,
// each delete under its own savepoint. A failure answers "Fila n: <server text>" and leaves the
// table as it was.
belvar::Result<AbmSaveResult> GrabarABM(const AbmConfig& config, const AbmTable& loaded,
                                        const QList<QStringList>& edited);

// Cuts an audit body to the message column's 4000 characters.
QString CortarCuerpoAuditoria(const QString& body);

// ---- places editor

struct Lugar {
    qint32 id = 0;
    QString nombre;
};

belvar::Result<QList<Lugar>> CargarPaises();
belvar::Result<QList<Lugar>> CargarProvincias(qint32 idPais);
belvar::Result<QList<Lugar>> PoblarLocalidadDeProvincia(qint32 idPais, qint32 idProvincia);

// Error code of a name that already exists at its level.
inline const QString kLugarDuplicado = QStringLiteral("duplicado");
// Error code of a removal refused for rows that refer to it.
inline const QString kLugarConDatos = QStringLiteral("23503");

// Each checks for the name (trimmed, any case) at its level and inserts it trimmed, in one
// transaction under the level's numbering lock; answers the new id.
belvar::Result<qint32> AltaPais(const QString& nombre);
belvar::Result<qint32> AltaProvincia(qint32 idPais, const QString& nombre);
belvar::Result<qint32> AltaLocalidad(qint32 idPais, qint32 idProvincia, const QString& nombre);

belvar::Status BorrarPais(qint32 idPais);
belvar::Status BorrarProvincia(qint32 idProvincia);
belvar::Status BorrarLocalidad(qint32 idLocalidad);

} // namespace zat::admin
