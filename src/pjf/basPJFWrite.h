#pragma once

#include "pjf/PjfRecords.h"

#include <QString>
#include <vector>

#include "dataaccess/Fwd.h"

// Writes of PJF records through the server package PKG_PJF, one call per element on
// SharedConnection, and the save of a whole PJF in one transaction with its audit event.
// Every routine answers true (or the new id) and leaves the only report of a failure in `error`.
namespace zat::pjf {

bool DB_BeginTransaction();
bool DB_CommitTransaction();
// Errors are ignored.
void DB_RollbackTransaction();

// The new id, or 0 with the error text.
qint32 DB_GetNextIdPJF(QString& error);
bool DB_BajaLogicaPJF(qint32 idPjf, QString& error);
bool DB_BlankPass(qint32 idPjf, qint16 mode, QString& error);

bool DB_AddNewPJF(qint32 idPjf, const DatosPjf& datos, QString& error);
bool DB_UpdPJF(qint32 idPjf, const QString& nombre, QString& error);
bool DB_AddNewEmpleado(qint32 idPjf, const EmpleadoPjf& empleado, QString& error);
bool DB_UpdEmpleadoPJF(qint32 idPjf, const EmpleadoPjf& empleado, QString& error);

// Replace-list deletes: every row of one child list of the PJF.
bool DB_DeleteContactosPjf(qint32 idPjf, QString& error);
bool DB_DeleteActividadesPJF(qint32 idPjf, QString& error);
bool DB_DeleteDirecciones(qint32 idPjf, QString& error);
bool DB_DeleteDocumentos(qint32 idPjf, QString& error);
bool DB_DeleteFotos(qint32 idPjf, QString& error);
bool DB_DeleteFamiliares(qint32 idPjf, QString& error);
bool DB_DeleteEstadosPJF(qint32 idPjf, QString& error);
bool DB_DeleteCapacitacionesPJF(qint32 idPjf, QString& error);
bool DB_DeleteInterRelacionesPJF(qint32 idPjf, QString& error);

// List inserts: one call per element, stopping at the first failure.
bool DB_AddNewActividades(qint32 idPjf, const std::vector<ActividadPjf>& list, QString& error);
bool DB_AddNewContactos(qint32 idPjf, const std::vector<ContactoPjf>& list, QString& error);
bool DB_AddNewDocumentos(qint32 idPjf, const std::vector<DocumentoPjf>& list, QString& error);
bool DB_AddNewDirecciones(qint32 idPjf, const std::vector<DireccionPjf>& list, QString& error);
bool DB_AddNewFamiliares(qint32 idPjf, const std::vector<FamiliarPjf>& list, QString& error);
bool DB_AddNewEstados(qint32 idPjf, const std::vector<EstadoPjf>& list, QString& error);
bool DB_AddNewFotosEmpleado(qint32 idPjf, const std::vector<FotoPjf>& list, QString& error);
bool DB_AddNewCapacitacion(qint32 idPjf, const std::vector<CapacitacionPjf>& list, QString& error);
// Each element twice: as seen from this PJF with its mail flags, and from the other PJF
// with the inverse types and no mail flags.
bool DB_AddNewInterRelacionPJF(qint32 idPjf, const std::vector<InterRelacionPjf>& list, QString& error);

// Everything one save writes, built from the entry form's screen.
struct PjfSaveLists {
    DatosPjf datos;
    std::vector<ActividadPjf> actividades;
    std::vector<ContactoPjf> comunicaciones;
    std::vector<DocumentoPjf> documentos;
    std::vector<DireccionPjf> direcciones;
    std::vector<FamiliarPjf> familiares;
    std::vector<EstadoPjf> estados;
    EmpleadoPjf empleado;
    std::vector<FotoPjf> fotos;
    std::vector<CapacitacionPjf> capacitaciones;
    std::vector<InterRelacionPjf> interRelaciones;
};

// What the save asks of the window that owns the data.
class PjfSaveSource {
public:
    virtual ~PjfSaveSource() = default;
    // The records from the screen, under the id being saved.
    virtual void buildSaveLists(qint32 idPjf, PjfSaveLists& lists) = 0;
    // Stamps the mail-address grid with the id and gives each address its fa/pr flags.
    virtual void prepareAddresses(qint32 idPjf, std::vector<DireccionPjf>& direcciones) = 0;
    // Gives each inter-relation its mail flags.
    virtual void prepareInterRelations(qint32 idPjf, std::vector<InterRelacionPjf>& interRelaciones) = 0;
    // Deletes and writes the billing terms; reports its own failure.
    virtual bool storeBilling(qint32 idPjf) = 0;
    // Title of the save's messages.
    virtual QString saveTitle() const = 0;
};

// Whether SaveData sends the calls of a save as one batch (the default) or one call per
// round trip inside a client transaction. The rows written are the same.
void SetSaveAsBatch(bool batch);

// Saves a new PJF (mode other than 1) or the modification of `shownId` (mode 1) in one
// transaction with its audit event. On failure everything is rolled back and the message has
// been shown. The id saved comes back in `newId`.
bool SaveData(qint16 mode, qint16 funcType, qint32 shownId, PjfSaveSource& source, qint32& newId);

// The audit event of a save, addressed to the signed-in user, within the save's transaction.
bool WritePjfSaveAudit(const QString& subject, QString& error);

// The text shown when a save failed on a referenced row that no longer exists.
QString deletedReferenceMessage(const QString& what);

} // namespace zat::pjf
