#pragma once

#include "core/BasTools.h"

#include <QString>
#include <map>
#include <vector>

// The records that carry a PJF and its child lists between the browser, the entry form and the
// writers. Text fields are trimmed, "" when the server sent null; numbers are 0 when null
// unless a field says otherwise. An element whose id_pjf is not above 0 is empty: loaders may
// leave such elements at the end of a list and every consumer skips them.
namespace zat::pjf {

// Relation types (table relacion, id_tipo_relacion) the client gives a meaning to.
enum TipoRelacion : qint32 {
    relEmpleado = 1,           // all sections of the entry form; salespeople are of department 3
    relCliente = 2,            // billing terms, fiscal address, vouchers, account movements
    relProveedor = 4,          // supplier list of account movements
    relEmpresaMovimientos = 5, // listed with the clients when it is the signed-in company
    relEmpresaPropia = 10,     // companies offered at sign-in
};

// Register types (registros_pjf.id_tipo_registro) read elsewhere.
enum TipoRegistroPjf : qint16 {
    regNumeroCliente = 9, // the client number vouchers print ("Cli.Nro")
    regIva = 10,          // 0 = the PJF pays no VAT; any other value or no row = configured rate
};

// The core record, one per PJF being saved.
struct DatosPjf {
    qint32 id_pjf = 0;
    QString nombre;                          // up to 50 on screen, sent as up to 250
    QString id_perfil = QStringLiteral("0"); // user profile when the PJF has access, else "0"
    QString clave;                           // always sent empty by the entry form
    QString usuario;                         // user name when the PJF has access, else ""
    qint32 id_rel = 0;                       // relation type the entry form was opened for
};

// Address (list "direcciones").
struct DireccionPjf {
    qint32 id_pjf = 0;
    qint16 id_domicilio_orden = 0;
    QString pais;
    QString provincia;
    QString localidad;
    QString calle;
    QString altura;
    QString piso;
    QString dpto;
    QString cp;
    QString tipo;
    QString direccion_preferida = QStringLiteral("0"); // "1" preferred
    QString observaciones;
    qint16 id_tipo_dir = 0;
    qint16 id_pais = 0;
    qint16 id_prov = 0;
    qint16 id_loc = 0;
    QString sector;
    QString oficina;
    QString destinatario;
    QString campos_obligatorios; // three "1"/"0" flags: Sector, Oficina, Destinatario
    qint16 pr = 0;               // receives quotations
    qint16 fa = 0;               // receives invoices
};

// Communication (list "comunicaciones").
struct ContactoPjf {
    qint32 id_pjf = 0;
    qint16 id_tipo_comunicacion = 0;
    qint16 comunicacion_preferida = 0; // 1 preferred
    QString descripcion;               // name of the communication type
    QString contacto;                  // the number, address ...
    qint16 id_comunicacion_orden = 0;
    QString observaciones;
};

// Register (list "documentos", table registros_pjf).
struct DocumentoPjf {
    qint32 id_pjf = 0;
    qint16 id_registro_orden = 0; // 0 = preferred
    QString descripcion;          // register type name
    QString valor;
    qint16 id_tipo_registro = 0;
};

// Activity (list "actividades").
struct ActividadPjf {
    qint32 id_pjf = 0;
    qint32 id_act = 0;
    QString descripcion;
    qint16 pref = 0; // 1 for the first of the list
};

struct FamiliarPjf {
    qint32 id_pjf = 0;
    QString descripcion; // family type name
    QString apellido;
    QString nombre;
    QString fecha_nacimiento;
    QString sexo; // "M" or "F"
    qint16 id_familiar_orden = 0;
    qint32 id_pjf_rel = 0; // the member's own PJF, else 0
    qint16 id_tipo_fam = 0;
    qint16 id_pais = 0;
    QString pais;
};

// Employee data, at most one per PJF.
struct EmpleadoPjf {
    qint32 id_pjf = 0;
    QString desc_est_civil;
    QString fecha_nacimiento;
    QString sexo;
    QString fecha_ingreso;
    qint16 id_estado_civil = 0;
    qint16 id_departamento = -1; // -1 when the server has none
};

struct FotoPjf {
    qint32 id_pjf = 0;
    QString descripcion; // photo type name
    QString path;        // folder ending with its separator (the loader leaves the full name here)
    QString file_name;
    qint16 id_tipo_foto = 0;
};

// State history entry.
struct EstadoPjf {
    qint32 id_pjf = 0;
    QString nombre; // state type name
    QString descripcion;
    QString fecha; // date and time
    QString observaciones;
    qint16 id_tipo = 0;
    qint16 id_estado_pjf = 0; // order within the PJF
};

struct CapacitacionPjf {
    qint32 id_pjf = 0;
    QString fecha_actualizacion;
    QString fecha_inicio;
    QString avance; // progress, a number
    QString nombre; // course
    QString duracion;
    QString tdur_descripcion; // duration unit
    QString organizador;
    QString domicilio;
    QString tcap_descripcion; // course type name
    qint16 id_cap = 0;
    qint16 id_tipo_dur = 0;
    qint16 id_tipo_cap = 0;
    QString observaciones;
    qint16 orden = 0; // position in the list when saved
};

// Functional relation between this PJF (1) and another (2).
struct InterRelacionPjf {
    qint32 id_pjf1 = 0;
    QString pjf1_nombre;
    qint32 id_pjf2 = 0;
    QString pjf2_nombre;
    qint16 id_rel1 = 0; // as seen from this PJF
    QString rel1_nombre;
    QString rel1_desc;
    qint16 id_rel2 = 0; // the inverse relation
    QString rel2_nombre;
    QString rel2_desc;
    QString observaciones;
    // Mail flags: certificates, invoices, other documents, requests; general then official.
    qint16 cg = 0;
    qint16 co = 0;
    qint16 fg = 0;
    qint16 fo = 0;
    qint16 og = 0;
    qint16 oo = 0;
    qint16 sg = 0;
    qint16 so = 0;
    qint16 correo = 0; // 1 = the two share correspondence
    // The other PJF's own row of this relation keeps its stored mail flags (cg … so, in the
    // order above) when the relation is written again; 0 unless they were read.
    qint16 flags_inversos[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// ---- code-table items

// Countries, provinces, localities, departments and the generic code tables: the tools'
// lookup entry (id, description = the item's name), so DB_CargaLookUpTables fills these lists
// directly.
using LookupItem = zat::LookupEntry;
using LookupList = zat::LookupTable;

// Relation types and client-state types.
struct TipoItem {
    qint32 id = 0;
    QString nombre;
    QString descripcion;
};

// The course catalogue.
struct CursoItem {
    qint16 id_capacitacion = 0;
    qint16 id_tipo = 0;
    QString nombre;
    QString organizador;
};

// Inter-relation type with the id of its inverse.
struct TipoInterRelacion {
    qint16 id = 0;
    QString nombre;
    QString descripcion;
    qint16 id_inverso = 0;
};

// A module granted by one of a user PJF's profiles.
struct PerfilPjf {
    qint32 id_pjf = 0;
    qint16 id_perfil = 0;
    qint16 id_modulo = 0;
    QString modulo;
    QString perfil;
};

// ---- hand-over lists

// The current copy of each child list of the PJF being edited. The browser fills them before
// it opens the entry form for a modification; the entry form reads them when it loads.
// They are replaced whole by their setters, never merged.
struct PjfHandOver {
    std::vector<DireccionPjf> direcciones;
    std::vector<ContactoPjf> comunicaciones;
    std::vector<CapacitacionPjf> capacitaciones;
    std::vector<EmpleadoPjf> empleados;
    std::vector<FotoPjf> fotos;
    std::vector<FamiliarPjf> familiares;
    std::vector<EstadoPjf> estados;
    std::vector<ActividadPjf> actividades;
    std::vector<InterRelacionPjf> interRelaciones;
    std::vector<DocumentoPjf> documentos;
};

// The program-wide copy (main thread only).
const PjfHandOver& HandOver();
void ClearHandOver();
void SetDireccionesPJF(std::vector<DireccionPjf> list);
void SetContactosPJF(std::vector<ContactoPjf> list);
void SetCapacitacionPJF(std::vector<CapacitacionPjf> list);
void SetEmpleadosPJF(std::vector<EmpleadoPjf> list);
void SetFotosPJF(std::vector<FotoPjf> list);
void SetFamiliaresPJF(std::vector<FamiliarPjf> list);
void SetEstadoCliPJF(std::vector<EstadoPjf> list);
void SetActividadesPJF(std::vector<ActividadPjf> list);
void SetInterRelacionesPJF(std::vector<InterRelacionPjf> list);
void SetDocumentosPJF(std::vector<DocumentoPjf> list);

// The lookup tables the browser and the entry form share: DB_CargaLookUpTables kinds 1-14 by
// kind (kind 3 holds the address types of the last relation type asked for), the relation
// types, the sex list, the inter-relation types and the course catalogue.
struct PjfLookupTables {
    std::map<int, LookupList> byKind;
    std::vector<TipoItem> tiposRelacion;
    LookupList relaciones; // the relation types again, as id and name
    LookupList sexos;      // 0 = the one starting with "M", 1 the other
    std::vector<TipoInterRelacion> tiposInterRelacion;
    std::vector<CursoItem> capacitaciones;
};

PjfLookupTables& SharedLookupTables();

} // namespace zat::pjf
