#pragma once

#include "dataaccess/Result.h"

#include <QString>
#include <vector>

// The catalogue of inter-relation types (table tipo_inter_relaciones): each type is a pair of
// a direct row and its inverse row, pointing at each other through id_tipo_relacionado.
namespace zat::pjf {

struct ParInterRelacion {
    qint32 idDirecto = 0;
    QString nombre;
    QString descripcion;
    qint32 idInverso = 0;
    QString nombreInverso;
    QString descripcionInverso;
};

// Error codes of the failures the editor tells apart.
inline const QString kDuplicadoInterRelacion = QStringLiteral("duplicate");
inline const QString kInterRelacionEnUso = QStringLiteral("23503");

// Every pair once, from its positive row (MainConnection).
belvar::Result<std::vector<ParInterRelacion>> DB_GetParesInterRelacion();
// Adds the pair as rows (n, -n) and (-n, n), n the next free id. The duplicate check, the next
// id and both inserts run in one transaction under a lock of the table; a name already held by
// any row (trimmed, without regard to case) fails with code kDuplicadoInterRelacion.
belvar::Result<qint32> DB_AddParInterRelacion(const ParInterRelacion& par);
// Renames both rows in one transaction.
belvar::Status DB_RenameParInterRelacion(const ParInterRelacion& par);
// Deletes both rows in one statement; a pair still used fails with code kInterRelacionEnUso.
belvar::Status DB_DeleteParInterRelacion(qint32 idDirecto, qint32 idInverso);

} // namespace zat::pjf
