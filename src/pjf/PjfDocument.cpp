#include "pjf/PjfDocument.h"

#include "core/BasTools.h"
#include "core/UserSettings.h"
#include "pjf/PjfLookup.h"
#include "pjf/PjfSaveBatch.h"
#include "pjf/basPJF.h"
#include "ui/Prompt.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace zat::pjf {

PjfSections PjfSections::forFuncType(qint16 f)
{
    const bool clientes = f == 0 || f == 8 || f == 11 || f == 12;
    const bool empleados = f == 2 || f == 9;
    PjfSections s;
    s.direcciones = clientes || empleados || f == 1;
    s.correo = clientes;
    s.contactos = clientes || empleados || f == 1 || f == 4;
    s.documentos = clientes || empleados;
    s.empleado = empleados || f == 5;
    s.familiares = empleados;
    s.estados = clientes || empleados;
    s.capacitacion = empleados || f == 6;
    s.interRelaciones = clientes || empleados || f == 10;
    return s;
}

void PjfDocument::setup(qint16 mode, qint16 funcType, qint32 idPjf, const QString& nombre, qint32 idRelacion,
                        const QString& relacion)
{
    m_mode = mode;
    m_funcType = funcType;
    m_idPjf = idPjf;
    m_idRelacion = idRelacion;
    m_relacion = relacion;
    m_sections = PjfSections::forFuncType(funcType);
    datos = DatosPjf{};
    datos.id_pjf = idPjf;
    datos.nombre = nombre.trimmed();
    datos.id_rel = idRelacion;
}

void PjfDocument::clearLists()
{
    const QString nombre = m_mode == 1 ? datos.nombre : QString();
    datos = DatosPjf{};
    datos.id_pjf = m_mode == 1 ? m_idPjf : 0;
    datos.nombre = nombre;
    datos.id_rel = m_idRelacion;
    actividades.clear();
    comunicaciones.clear();
    documentos.clear();
    direcciones.clear();
    relacionados.clear();
    empleadoDatos = EmpleadoPjf{};
    fotos.clear();
    familiares.clear();
    estados.clear();
    capacitaciones.clear();
    interRelaciones.clear();
    estadoInputs.reset();
    m_loadError.clear();
}

belvar::Status PjfDocument::load(const PjfHandOver& h)
{
    clearLists();
    datos.nombre = datos.nombre.trimmed();
    for (const ActividadPjf& a : h.actividades)
        if (a.id_pjf > 0)
            actividades.push_back(a);
    for (const ContactoPjf& c : h.comunicaciones)
        if (c.id_pjf > 0)
            comunicaciones.push_back(c);
    for (const DireccionPjf& d : h.direcciones)
        if (d.id_pjf > 0)
            direcciones.push_back(d);
    for (const DocumentoPjf& d : h.documentos)
        if (d.id_pjf > 0)
            documentos.push_back(d);
    bool estadosCiviles = true;
    for (const EmpleadoPjf& e : h.empleados)
        if (e.id_pjf > 0) {
            empleadoDatos = e;
            LookupList civilStates;
            estadosCiviles = DB_CargaLookUpTables(civilStates, lkEstadoCivil, QStringLiteral("*"));
            for (const LookupEntry& s : civilStates)
                if (s.description == e.desc_est_civil.trimmed())
                    empleadoDatos.id_estado_civil = s.id;
        }
    for (const FotoPjf& f : h.fotos)
        if (f.id_tipo_foto > 0)
            fotos.push_back(f);
    for (const FamiliarPjf& f : h.familiares)
        if (f.id_pjf > 0)
            familiares.push_back(f);
    for (const EstadoPjf& s : h.estados)
        if (s.id_pjf > 0)
            estados.push_back(s);
    for (const CapacitacionPjf& c : h.capacitaciones)
        if (c.id_pjf > 0)
            capacitaciones.push_back(c);
    for (const InterRelacionPjf& r : h.interRelaciones)
        if (r.id_pjf1 > 0)
            interRelaciones.push_back(r);

    if (!estadosCiviles) // the marital state would be written back as none
        return fail(belvar::Status::failure(QStringLiteral("Errores cargando estados civiles")));
    const belvar::Status routing = loadMailRouting();
    return routing ? routing : fail(routing);
}

belvar::Status PjfDocument::fail(const belvar::Status& s)
{
    m_loadError = s.text();
    return s;
}

// The mail flags, routing and billing terms: a read that fails must never come back as defaults.
belvar::Status PjfDocument::loadMailRouting()
{
    auto routing = DB_GetMailRouting(m_idPjf);
    if (!routing)
        return routing.status();
    for (const CorreoDireccion& c : routing->direcciones)
        for (DireccionPjf& d : direcciones)
            if (d.id_domicilio_orden == c.orden) {
                d.fa = c.fa;
                d.pr = c.pr;
            }
    for (InterRelacionPjf& r : interRelaciones)
        for (const InterRelacionFlags& f : routing->flags) {
            if (f.idPjf1 == m_idPjf && f.idPjf2 == r.id_pjf2 && f.idTipo1 == r.id_rel1) {
                qint16* mine[8] = {&r.cg, &r.co, &r.fg, &r.fo, &r.og, &r.oo, &r.sg, &r.so};
                for (int i = 0; i < 8; ++i)
                    *mine[i] = f.flags[i];
            } else if (f.idPjf1 == r.id_pjf2 && f.idPjf2 == m_idPjf && f.idTipo1 == r.id_rel2) {
                std::copy(std::begin(f.flags), std::end(f.flags), r.flags_inversos);
            }
        }
    relacionados = routing->relacionados;
    m_hadTerms = routing->terms.has_value();
    if (m_hadTerms)
        terms = *routing->terms;
    m_loadedTerms = terms;
    return {};
}

// ---- preferred rows

void PjfDocument::setContactoPreferido(size_t index)
{
    for (size_t i = 0; i < comunicaciones.size(); ++i)
        comunicaciones[i].comunicacion_preferida = i == index ? 1 : 0;
}

void PjfDocument::setDocumentoPreferido(size_t index)
{
    for (size_t i = 0; i < documentos.size(); ++i)
        if (i == index)
            documentos[i].id_registro_orden = 0;
        else if (documentos[i].id_registro_orden == 0)
            documentos[i].id_registro_orden = nextDocumentoOrden();
}

qint16 PjfDocument::nextDocumentoOrden() const
{
    qint16 top = 0;
    for (const DocumentoPjf& d : documentos)
        top = std::max(top, d.id_registro_orden);
    // A new row takes its position counted from 1 unless a stored order lies beyond it.
    return qint16(std::max(int(top) + 1, int(documentos.size()) + 1));
}

void PjfDocument::setDireccionPreferida(size_t index)
{
    for (size_t i = 0; i < direcciones.size(); ++i)
        direcciones[i].direccion_preferida = i == index ? QStringLiteral("1") : QStringLiteral("0");
}

// ---- mail routing of related PJF

void PjfDocument::addRelacionado(const CorreoRowData& d, int interRow)
{
    CorreoRelacionado c;
    c.idTipo = d.tipoId;
    c.relacion = d.tipoNombre;
    c.idPjf = d.otroIdPjf;
    c.razonSocial = d.otroNombre;
    c.orden = QString::number(interRow);
    relacionados.push_back(c);
}

void PjfDocument::modifyRelacionado(size_t index, const CorreoRowData& d)
{
    if (index >= relacionados.size())
        return;
    CorreoRelacionado& c = relacionados[index];
    c.idTipo = d.tipoId;
    c.relacion = d.tipoNombre;
    c.idPjf = d.otroIdPjf;
    c.razonSocial = d.otroNombre;
    c.greyed = !d.comparteCorreo;
    if (c.greyed)
        c.flags[0] = c.flags[1] = 0;
}

void PjfDocument::removeRelacionado(size_t index)
{
    if (index < relacionados.size())
        relacionados.erase(relacionados.begin() + qsizetype(index));
}

bool PjfDocument::setRelacionadoFlag(size_t index, bool facturas, bool on)
{
    if (index >= relacionados.size())
        return false;
    CorreoRelacionado& c = relacionados[index];
    if (c.greyed && on)
        return false;
    c.flags[facturas ? 0 : 1] = on ? 1 : 0;
    return true;
}

// ---- detail sections

FotoCheck PjfDocument::addFoto(const QString& fullName, qint16 idTipo, const QString& tipo)
{
    if (!ExisteArchivo(fullName.trimmed()))
        return FotoCheck::NotFound;
    for (const FotoPjf& f : fotos)
        if (f.id_tipo_foto == idTipo)
            return FotoCheck::RepeatedType;
    FotoPjf f;
    f.id_pjf = std::max(m_idPjf, 1);
    f.path = fullName;
    f.id_tipo_foto = idTipo;
    f.descripcion = tipo;
    fotos.push_back(f);
    return FotoCheck::Ok;
}

void PjfDocument::removeFoto(size_t index)
{
    if (index < fotos.size())
        fotos.erase(fotos.begin() + qsizetype(index));
}

QString PjfDocument::checkInterRelacion(const InterRelacionPjf& r, int except) const
{
    if (m_idPjf > 0 && r.id_pjf2 == m_idPjf)
        return QString::fromUtf8("Una PJF no puede relacionarse consigo misma.");
    for (size_t i = 0; i < interRelaciones.size(); ++i)
        if (int(i) != except && interRelaciones[i].id_pjf2 == r.id_pjf2 && interRelaciones[i].id_rel1 == r.id_rel1)
            return QString::fromUtf8("La PJF ya tiene esa relación con la PJF elegida.");
    return {};
}

// The mail routing lists only related PJF that share correspondence, so its rows are found by
// the other PJF and the type, never by position.
int PjfDocument::relacionadoIndex(const InterRelacionPjf& r) const
{
    for (size_t i = 0; i < relacionados.size(); ++i)
        if (relacionados[i].idPjf == r.id_pjf2 && relacionados[i].idTipo.trimmed() == QString::number(r.id_rel1))
            return int(i);
    return -1;
}

namespace {
CorreoRowData correoData(const InterRelacionPjf& r)
{
    CorreoRowData d;
    d.tipoId = QString::number(r.id_rel1);
    d.tipoNombre = r.rel1_desc;
    d.otroIdPjf = r.id_pjf2;
    d.otroNombre = r.pjf2_nombre;
    d.comparteCorreo = r.correo == 1;
    return d;
}
} // namespace

void PjfDocument::addInterRelacion(const InterRelacionPjf& r)
{
    interRelaciones.push_back(r);
    addRelacionado(correoData(r), int(interRelaciones.size()));
    relacionados.back().greyed = r.correo != 1;
}

void PjfDocument::modifyInterRelacion(size_t index, const InterRelacionPjf& r)
{
    if (index >= interRelaciones.size())
        return;
    const int at = relacionadoIndex(interRelaciones[index]);
    interRelaciones[index] = r;
    if (at >= 0)
        modifyRelacionado(size_t(at), correoData(r));
    else {
        addRelacionado(correoData(r), int(index) + 1);
        relacionados.back().greyed = r.correo != 1;
    }
}

void PjfDocument::removeInterRelacion(size_t index)
{
    if (index >= interRelaciones.size())
        return;
    const int at = relacionadoIndex(interRelaciones[index]);
    if (at >= 0)
        removeRelacionado(size_t(at));
    interRelaciones.erase(interRelaciones.begin() + qsizetype(index));
}

bool PjfDocument::avanceValido(const QString& avance)
{
    // The column holds whole numbers: a sign and digits only.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(avance.trimmed()).hasMatch();
}

bool PjfDocument::fechasCapacitacionValidas(const QString& actualizacion, const QString& inicio)
{
    const QDate a = QDate::fromString(actualizacion.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    const QDate i = QDate::fromString(inicio.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    if (!a.isValid() || !i.isValid())
        return false;
    return a >= i;
}

// ---- validation and save

std::optional<PjfMissing> PjfDocument::validate() const
{
    if (datos.nombre.trimmed().isEmpty())
        return PjfMissing{PjfField::Nombre, {}};
    if (!empleado() && actividades.empty())
        return PjfMissing{PjfField::Actividad, QStringLiteral("Debe asignarle al menos una actividad.")};
    auto preferred = [](const auto& list, auto pred) { return std::count_if(list.begin(), list.end(), pred); };
    const auto contactos =
        preferred(comunicaciones, [](const ContactoPjf& c) { return c.comunicacion_preferida == 1; });
    if (contactos != 1)
        return PjfMissing{PjfField::Contactos, contactos == 0
                                                   ? QStringLiteral("Debe definir un contacto preferido")
                                                   : QStringLiteral("Debe definir solo un contacto preferido")};
    if (!documentos.empty()) {
        const auto n = preferred(documentos, [](const DocumentoPjf& d) { return d.id_registro_orden == 0; });
        if (n != 1)
            return PjfMissing{PjfField::Documentos, n == 0
                                                        ? QStringLiteral("Debe definir un documento preferido")
                                                        : QStringLiteral("Debe definir solo un documento preferido")};
    }
    if (m_sections.capacitacion)
        for (size_t i = 0; i < capacitaciones.size(); ++i) {
            const CapacitacionPjf& c = capacitaciones[i];
            if (!avanceValido(c.avance))
                return PjfMissing{PjfField::Capacitacion, {}, int(i), false};
            if (!fechasCapacitacionValidas(c.fecha_actualizacion, c.fecha_inicio))
                return PjfMissing{PjfField::Capacitacion, {}, int(i), true};
        }
    if (!empleado() && m_sections.correo) {
        if (terms.idFormaDePago.trimmed().isEmpty())
            return PjfMissing{PjfField::FormaDePago, {}};
        if (terms.idCondIva.trimmed().isEmpty())
            return PjfMissing{PjfField::CondIva, {}};
        if (terms.idMoneda.trimmed().isEmpty())
            return PjfMissing{PjfField::Moneda, {}};
        QString text;
        if (!CheckEscalas(terms.escalas, text))
            return PjfMissing{PjfField::Escalas, {}};
    }
    // A client without its number cannot be invoiced; the voucher reads it from this document.
    if (m_idRelacion == kRelacionCliente && !empleado() && m_sections.correo && m_sections.documentos
        && std::none_of(documentos.begin(), documentos.end(), [](const DocumentoPjf& d) {
               return d.id_tipo_registro == kTipoRegistroNroCliente && !d.valor.trimmed().isEmpty();
           }))
        return PjfMissing{
            PjfField::NroCliente,
            QStringLiteral("Falta el Nro. Cliente, que se necesita para facturarle: en \"Datos Básicos\", "
                           "\"Documentos\", agregue un documento del tipo \"Nro. Cliente\".")};
    return std::nullopt;
}

bool PjfDocument::save(qint32& savedId)
{
    if (!m_loadError.isEmpty()) {
        ui::showMessage(m_loadError, messageTitle, ui::PromptIcon::Critical);
        return false;
    }
    return SaveData(m_mode, m_funcType, m_mode == 1 ? m_idPjf : 0, *this, savedId);
}

void PjfDocument::buildSaveLists(qint32 idPjf, PjfSaveLists& l)
{
    l = PjfSaveLists{};
    l.datos = datos;
    l.datos.id_pjf = idPjf;
    l.datos.nombre = datos.nombre.trimmed();
    l.datos.id_rel = m_idRelacion;
    auto stamp = [idPjf](auto list) {
        for (auto& e : list)
            e.id_pjf = idPjf;
        return list;
    };
    l.actividades = stamp(actividades);
    for (size_t i = 0; i < l.actividades.size(); ++i)
        l.actividades[i].pref = i == 0 ? 1 : 0;
    // An empty list is sent as one zeroed element, which the save treats as no elements.
    auto orEmpty = [](auto list) {
        if (list.empty())
            list.emplace_back();
        return list;
    };
    if (m_sections.contactos) {
        l.comunicaciones = stamp(comunicaciones);
        for (size_t i = 0; i < l.comunicaciones.size(); ++i)
            l.comunicaciones[i].id_comunicacion_orden = qint16(i);
        l.comunicaciones = orEmpty(l.comunicaciones);
    }
    if (m_sections.documentos) {
        // Each document keeps the order it was stored with, so an untouched save changes nothing.
        l.documentos = stamp(documentos);
        l.documentos = orEmpty(l.documentos);
    }
    if (m_sections.direcciones) {
        l.direcciones = stamp(direcciones);
        for (size_t i = 0; i < l.direcciones.size(); ++i)
            l.direcciones[i].id_domicilio_orden = qint16(i);
        l.direcciones = orEmpty(l.direcciones);
    }
    l.empleado = empleadoDatos;
    // A shown employee section always writes the employee row: a new employee gets one.
    if (m_sections.empleado && empleado())
        l.empleado.id_pjf = idPjf;
    else if (l.empleado.id_pjf > 0)
        l.empleado.id_pjf = idPjf;
    l.fotos = stamp(fotos);
    for (FotoPjf& f : l.fotos) {
        const QString full = f.file_name.isEmpty() ? f.path : f.path + f.file_name;
        f.path = GetFotoPath(full);
        f.file_name = GetFotoFileName(full);
    }
    l.familiares = stamp(familiares);
    for (size_t i = 0; i < l.familiares.size(); ++i) {
        l.familiares[i].id_familiar_orden = qint16(i);
        l.familiares[i].id_pjf_rel = 0;
    }
    l.estados = stamp(estados);
    for (size_t i = 0; i < l.estados.size(); ++i)
        l.estados[i].id_estado_pjf = qint16(i);
    // Every PJF saved with this section has at least one state.
    if (m_sections.estados && l.estados.empty() && estadoInputs && estadoInputs->id_tipo > 0) {
        EstadoPjf e = *estadoInputs;
        e.id_pjf = idPjf;
        e.id_estado_pjf = 0;
        if (e.fecha.isEmpty())
            e.fecha = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        l.estados.push_back(e);
    }
    l.capacitaciones = stamp(capacitaciones);
    for (size_t i = 0; i < l.capacitaciones.size(); ++i)
        l.capacitaciones[i].orden = qint16(i);
    l.interRelaciones = interRelaciones;
    for (InterRelacionPjf& r : l.interRelaciones) {
        r.id_pjf1 = idPjf;
        r.correo = r.correo == 1 ? 1 : 0;
    }
}

void PjfDocument::prepareAddresses(qint32, std::vector<DireccionPjf>&)
{
    // The routing flags live on the address records themselves.
}

void PjfDocument::prepareInterRelations(qint32 idPjf, std::vector<InterRelacionPjf>& list)
{
    for (InterRelacionPjf& e : list) {
        if (e.id_pjf1 != idPjf)
            continue;
        // The ticks give cg and co; the other six flags stay as they were read.
        for (const CorreoRelacionado& c : relacionados)
            if (c.idPjf == e.id_pjf2) {
                e.cg = c.flags[0];
                e.co = c.flags[1];
                break;
            }
    }
}

bool PjfDocument::storeBilling(qint32 idPjf)
{
    // A PJF without terms whose defaults nobody touched gets no row of defaults.
    if (m_mode == 1 && !m_hadTerms && terms == m_loadedTerms)
        return true;
    const QString deleting = QString::fromUtf8("Errores borrando datos de facturación o escalas de honorarios");
    const QString writing = QString::fromUtf8("Errores grabando datos de facturación ");
    QString error;
    // In a batched save the writes are queued: their message is shown when the batch fails.
    SaveBatch* batch = CurrentSaveBatch();
    const size_t first = batch ? batch->size() : 0;
    if (!DB_DeleteCondFacturacion(idPjf, error)) {
        ui::showMessage(deleting + error, messageTitle, ui::PromptIcon::Critical);
        return false;
    }
    const size_t inserts = batch ? batch->size() : 0;
    if (!DB_AddNewFacturacion(idPjf, terms, error)) {
        ui::showMessage(writing + error, messageTitle, ui::PromptIcon::Critical);
        return false;
    }
    if (batch) {
        batch->setFailurePrefix(first, deleting);
        batch->setFailurePrefix(inserts, writing);
    }
    return true;
}

} // namespace zat::pjf
