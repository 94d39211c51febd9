#pragma once

#include "pjf/PjfRecords.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

// The reads of a PJF's lists and of the PJF code tables, on MainConnection. Each answers true
// on success; on failure it answers false with the error text for the caller to show and the
// list empty or partly filled. None of them shows anything or throws.
namespace zat::pjf {

// Runs `reads` (calls of the readers below) with their statements sent together: a first run
// only records them, the second takes their answers, all read in one round trip. Readers that
// do not go through the common result-set path run as usual, twice. Answers the second run's.
bool ReadPjfTogether(const std::function<bool()>& reads);

bool DB_GetDireccionesPJF(qint32 idPjf, std::vector<DireccionPjf>& list, QString& error);
bool DB_GetContactosPJF(qint32 idPjf, std::vector<ContactoPjf>& list, QString& error);
bool DB_GetDocumentosPJF(qint32 idPjf, std::vector<DocumentoPjf>& list, QString& error);
bool DB_GetActividadesPJF(qint32 idPjf, std::vector<ActividadPjf>& list, QString& error);
bool DB_GetFamiliaresPJF(qint32 idPjf, std::vector<FamiliarPjf>& list, QString& error);
bool DB_GetEmpleadosPJF(qint32 idPjf, std::vector<EmpleadoPjf>& list, QString& error);
bool DB_GetEstadoCliPJF(qint32 idPjf, std::vector<EstadoPjf>& list, QString& error);
bool DB_GetFotosPJF(qint32 idPjf, std::vector<FotoPjf>& list, QString& error);
bool DB_GetCapacitacionPJF(qint32 idPjf, std::vector<CapacitacionPjf>& list, QString& error);
bool DB_GetInterRelacionesPJF(qint32 idPjf, std::vector<InterRelacionPjf>& list, QString& error);

// Relation types: one type, or all of them when idTipoRelacion is 0.
bool DB_GetTiposActividad(qint32 idTipoRelacion, std::vector<TipoItem>& list, QString& error);
// Client-state types of a relation type.
bool DB_GetTiposestadoPJF(const QString& idTipoRelacion, std::vector<TipoItem>& list, QString& error);
// Course catalogue and inter-relation types; "*" for all.
bool DB_GetCapacitaciones(const QString& filter, std::vector<CursoItem>& list, QString& error);
bool DB_GetTiposInterRelacion(const QString& filter, std::vector<TipoInterRelacion>& list, QString& error);
bool DB_CargaProvincias(qint32 idPais, LookupList& list, QString& error);
bool DB_CargaLocalidades(qint32 idPais, qint32 idProvincia, LookupList& list, QString& error);

bool DB_GetDepartamentos(LookupList& list, QString& error);
// The modules and profiles a user PJF holds (enabled ones only).
bool DB_GetPerfilPJF(qint32 idPjf, std::vector<PerfilPjf>& list, QString& error);

// The command text of a result-set loader: head, row limit, ",COL" pieces (" ,COL" for the
// address loader), ",ERR_STATUS,ERRMSG})}".
QString resultSetCallText(const QString& head, const QStringList& columns,
                          const QString& separator = QStringLiteral(","), const QString& limit = {});

// ---- quick search and sample ids (both on MainConnection)

// The most rows the quick search lists.
constexpr int kFastSearchLimit = 1000;

struct PjfFastRow {
    qint32 idPjf = 0;
    QString nombre;
    QString tipoRelacion;
};

// The request, sample and version ids of a PJF with their three name/value pairs, as text.
struct MuestraIdRow {
    std::array<QString, 9> cells;
};

// The condition the quick search hands the server: by client number when presetNumber is above
// 0, else by relation type and name fragment (upper-cased, trimmed, without quotes).
QString FastSearchFilter(qint32 presetNumber, qint16 idTipoRelacion, const QString& fragment);
// Rows found, without the server's "no match" status row; false with the error text on failure.
bool DB_GetDatosPJFFast(qint32 presetNumber, std::vector<PjfFastRow>& rows, qint16 idTipoRelacion,
                        const QString& fragment, QString& error);
bool DB_GetIdsMuestraPJF(qint32 idPjf, std::vector<MuestraIdRow>& rows, QString& error);
// The salespeople a voucher can name: employees of department 3, by name (tipoRelacion empty).
bool DB_GetVendedores(std::vector<PjfFastRow>& list, QString& error);

} // namespace zat::pjf
