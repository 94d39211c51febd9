#pragma once

#include "pjf/PjfRecords.h"

#include <QString>
#include <vector>

class QComboBox;

// Lookups on loaded lists and the combo fillers of the PJF windows. No database access.
// Failures show their message (information icon, the program's title).
namespace zat::pjf {

// Index of the first preferred element, else 0.
int GetDireccionPreferida(const std::vector<DireccionPjf>& list);
int GetContactoPreferido(const std::vector<ContactoPjf>& list);

// The inverse of an inter-relation type in SharedLookupTables().tiposInterRelacion:
// "nombre - descripcion" of the inverse with its id in *inverseId; "" and 0 when not found.
QString GetInverseInterRelacion(qint16 idTipo, qint16& inverseId);
QString GetInverseInterRelacion(const std::vector<TipoInterRelacion>& types, qint16 idTipo, qint16& inverseId);

// A photo's full name split at its last "\" (the final character is not looked at).
QString GetFotoPath(const QString& fullName);
QString GetFotoFileName(const QString& fullName);

// Names as texts, ids as item data, the first entry selected. failureMessage is shown when the
// list cannot be filled ("Errores cargando departamentos" ...).
void CargarComboLookup(QComboBox* combo, const LookupList& list, const QString& failureMessage);
// Each type with an id above 0 by its nombre; the first entry selected when the list has more
// than one element.
void CargarComboEstados(QComboBox* combo, const std::vector<TipoItem>& list);
// Each type by its descripcion; the first entry selected when the list has more than one element.
void CargarComboInterRelaciones(QComboBox* combo, const std::vector<TipoInterRelacion>& list);
// The courses of one course type as "nombre - organizador", id_capacitacion as item data.
void CargarComboCapacitaciones(QComboBox* combo, const std::vector<CursoItem>& list, qint16 idTipo);

} // namespace zat::pjf
