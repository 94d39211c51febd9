#include "pjf/PjfRecords.h"

#include <utility>

namespace zat::pjf {

namespace {
PjfHandOver& handOverStore()
{
    static PjfHandOver store;
    return store;
}
} // namespace

const PjfHandOver& HandOver()
{
    return handOverStore();
}
void ClearHandOver()
{
    handOverStore() = PjfHandOver{};
}

void SetDireccionesPJF(std::vector<DireccionPjf> list)
{
    handOverStore().direcciones = std::move(list);
}
void SetContactosPJF(std::vector<ContactoPjf> list)
{
    handOverStore().comunicaciones = std::move(list);
}
void SetCapacitacionPJF(std::vector<CapacitacionPjf> list)
{
    handOverStore().capacitaciones = std::move(list);
}
void SetEmpleadosPJF(std::vector<EmpleadoPjf> list)
{
    handOverStore().empleados = std::move(list);
}
void SetFotosPJF(std::vector<FotoPjf> list)
{
    handOverStore().fotos = std::move(list);
}
void SetFamiliaresPJF(std::vector<FamiliarPjf> list)
{
    handOverStore().familiares = std::move(list);
}
void SetEstadoCliPJF(std::vector<EstadoPjf> list)
{
    handOverStore().estados = std::move(list);
}
void SetActividadesPJF(std::vector<ActividadPjf> list)
{
    handOverStore().actividades = std::move(list);
}
void SetInterRelacionesPJF(std::vector<InterRelacionPjf> list)
{
    handOverStore().interRelaciones = std::move(list);
}
void SetDocumentosPJF(std::vector<DocumentoPjf> list)
{
    handOverStore().documentos = std::move(list);
}

PjfLookupTables& SharedLookupTables()
{
    static PjfLookupTables tables;
    return tables;
}

} // namespace zat::pjf
