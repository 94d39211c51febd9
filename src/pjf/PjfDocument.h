#pragma once

#include "dataaccess/Result.h"
#include "pjf/PjfBilling.h"
#include "pjf/PjfRecords.h"
#include "pjf/basPJFWrite.h"

#include <QString>
#include <optional>
#include <vector>

// The PJF being edited by the entry form: its records are the only copy of what the person
// sees. The form's grids and boxes are views over them; loading, validating and saving are
// done here, without widgets. See docs/window-pattern.md.
namespace zat::pjf {

// What the entry form tells the mail routing about an inter-relation row.
struct CorreoRowData {
    QString idPjf;        // the id shown on the form ("" for a new PJF)
    QString nombre;       // the name box
    QString tipoId;       // address type, or inter-relation type
    QString tipoNombre;   // its name, or the relation text
    QString direccion;    // the address as one line
    qint32 otroIdPjf = 0; // inter-relations: the other PJF
    QString otroNombre;
    bool comparteCorreo = false;
};

// Which sections the function type switches on.
struct PjfSections {
    bool direcciones = false, correo = false, contactos = false, documentos = false, capacitacion = false,
         empleado = false, familiares = false, estados = false, interRelaciones = false;
    static PjfSections forFuncType(qint16 funcType);
};

// An input the validation stopped at, with the form's message for it ("" where it has none).
enum class PjfField {
    Nombre,
    Actividad,
    Contactos,
    Documentos,
    Capacitacion,
    FormaDePago,
    CondIva,
    Moneda,
    Escalas,
    NroCliente
};

// The document type vouchers read as a client's number.
inline constexpr qint16 kTipoRegistroNroCliente = 9;
inline constexpr qint32 kRelacionCliente = 2;
struct PjfMissing {
    PjfField field;
    QString message;
    // Training: the first failing row (0-based) and whether its dates, not its progress, failed.
    int row = -1;
    bool fechas = false;
};

// Why a photo was refused.
enum class FotoCheck { Ok, NotFound, RepeatedType };

class PjfDocument : public PjfSaveSource {
public:
    // The window's state, as the opener sets it.
    void setup(qint16 mode, qint16 funcType, qint32 idPjf, const QString& nombre, qint32 idRelacion,
               const QString& relacion);
    qint16 mode() const { return m_mode; }
    qint16 funcType() const { return m_funcType; }
    qint32 idPjf() const { return m_idPjf; }
    qint32 idRelacion() const { return m_idRelacion; }
    const QString& relacion() const { return m_relacion; }
    const PjfSections& sections() const { return m_sections; }
    bool empleado() const { return m_funcType == 2 || m_funcType == 9; }

    // Empties every list for a new entry (the billing terms stay as they were).
    void clearLists();
    // Takes the PJF's lists from the hand-over copy and reads its mail routing and billing
    // terms. A failed read is answered with its message; the document then refuses to save,
    // so nothing read as a default is ever written back.
    belvar::Status load(const PjfHandOver& handOver);
    // The reason the save is refused, empty when it may go ahead.
    const QString& loadError() const { return m_loadError; }

    // The first missing item, in the order the checks run; std::nullopt when everything is in place.
    std::optional<PjfMissing> validate() const;
    // Runs the save; on failure its messages have been shown. The id saved comes back.
    bool save(qint32& savedId);

    // ---- the records
    DatosPjf datos;
    std::vector<ActividadPjf> actividades;
    std::vector<ContactoPjf> comunicaciones;
    std::vector<DocumentoPjf> documentos;  // id_registro_orden 0 = the preferred one
    std::vector<DireccionPjf> direcciones; // fa/pr are the own-address mail routing
    std::vector<CorreoRelacionado> relacionados;
    CondFacturacion terms;
    // The detail sections. A section the function type does not show keeps its list as loaded.
    EmpleadoPjf empleadoDatos;  // id_pjf above 0 once the PJF has (or gets) an employee row
    std::vector<FotoPjf> fotos; // path holds the full file name until the save splits it
    std::vector<FamiliarPjf> familiares;
    std::vector<EstadoPjf> estados;
    std::vector<CapacitacionPjf> capacitaciones;
    std::vector<InterRelacionPjf> interRelaciones;
    // The state the inputs show, saved when the states list is empty; nullopt when the relation
    // type has no state types.
    std::optional<EstadoPjf> estadoInputs;
    QString messageTitle; // title of the save's messages

    // Preferred rows: exactly one row is made the preferred one.
    void setContactoPreferido(size_t index);
    void setDocumentoPreferido(size_t index);
    void setDireccionPreferida(size_t index);
    bool documentoPreferido(size_t index) const { return documentos.at(index).id_registro_orden == 0; }
    // An order no document holds yet.
    qint16 nextDocumentoOrden() const;

    // Photos: the file must exist and its type must not be in the list yet.
    FotoCheck addFoto(const QString& fullName, qint16 idTipo, const QString& tipo);
    void removeFoto(size_t index);

    // Inter-relations: the refusal message for a row ("" when it may be taken); `except` is
    // the row being rewritten. Taking and removing keep the mail routing in step.
    QString checkInterRelacion(const InterRelacionPjf& r, int except = -1) const;
    void addInterRelacion(const InterRelacionPjf& r);
    void modifyInterRelacion(size_t index, const InterRelacionPjf& r);
    void removeInterRelacion(size_t index);

    // The training check: progress a whole number, update date not before the start date.
    static bool avanceValido(const QString& avance);
    static bool fechasCapacitacionValidas(const QString& actualizacion, const QString& inicio);

    // Mail routing of related PJF (an inter-relation added, changed or removed, by 0-based row).
    void addRelacionado(const CorreoRowData& data, int interRow);
    void modifyRelacionado(size_t index, const CorreoRowData& data);
    void removeRelacionado(size_t index);
    // Ticks of a related row; a greyed row keeps both clear. Answers whether the value stuck.
    bool setRelacionadoFlag(size_t index, bool facturas, bool on);

    // PjfSaveSource
    void buildSaveLists(qint32 idPjf, PjfSaveLists& lists) override;
    void prepareAddresses(qint32 idPjf, std::vector<DireccionPjf>& direcciones) override;
    void prepareInterRelations(qint32 idPjf, std::vector<InterRelacionPjf>& interRelaciones) override;
    bool storeBilling(qint32 idPjf) override;
    QString saveTitle() const override { return messageTitle; }

private:
    belvar::Status loadMailRouting();
    int relacionadoIndex(const InterRelacionPjf& r) const;
    belvar::Status fail(const belvar::Status& s);

    qint16 m_mode = 0;
    qint16 m_funcType = 0;
    qint32 m_idPjf = 0;
    qint32 m_idRelacion = 0;
    QString m_relacion;
    PjfSections m_sections;
    QString m_loadError;
    bool m_hadTerms = false;
    CondFacturacion m_loadedTerms; // as shown after loading
};

} // namespace zat::pjf
