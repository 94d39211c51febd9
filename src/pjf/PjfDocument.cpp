#include "pjf/PjfDocument.h"

#include "core/BasTools.h"
#include "pjf/PjfLookup.h"
#include "pjf/basPJF.h"
#include "ui/Prompt.h"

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

void PjfDocument::setup(qint16 mode, qint16 funcType, qint32 idPjf, const QString& nombre, qint32 idRelacion, const QString& relacion)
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
    kept = PjfSaveLists{};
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
    // The detail sections have no panel on this form: their lists go back as they came.
    bool estadosCiviles = true;
    for (const EmpleadoPjf& e : h.empleados)
        if (e.id_pjf > 0) {
            kept.empleado = e;
            LookupList estados;
            estadosCiviles = DB_CargaLookUpTables(estados, lkEstadoCivil, QStringLiteral("*"));
            for (const LookupEntry& s : estados)
                if (s.description == e.desc_est_civil.trimmed())
                    kept.empleado.id_estado_civil = s.id;
        }
    for (const FotoPjf& f : h.fotos)
        if (f.id_tipo_foto > 0) {
            FotoPjf copy = f;
            copy.path = GetFotoPath(f.path);
            copy.file_name = GetFotoFileName(f.path);
            kept.fotos.push_back(copy);
        }
    for (const FamiliarPjf& f : h.familiares)
        if (f.id_pjf > 0)
            kept.familiares.push_back(f);
    for (const EstadoPjf& s : h.estados)
        if (s.id_pjf > 0)
            kept.estados.push_back(s);
    for (const CapacitacionPjf& c : h.capacitaciones)
        if (c.id_pjf > 0)
            kept.capacitaciones.push_back(c);
    for (const InterRelacionPjf& r : h.interRelaciones)
        if (r.id_pjf1 > 0)
            kept.interRelaciones.push_back(r);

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
    auto own = DB_GetCorreoDirecciones(m_idPjf);
    if (!own)
        return own.status();
    for (const CorreoDireccion& c : *own)
        for (DireccionPjf& d : direcciones)
            if (d.id_domicilio_orden == c.orden) {
                d.fa = c.fa;
                d.pr = c.pr;
            }
    auto stamps = DB_GetInterRelacionFlags(m_idPjf);
    if (!stamps)
        return stamps.status();
    for (InterRelacionPjf& r : kept.interRelaciones)
        for (const InterRelacionFlags& f : *stamps) {
            if (f.idPjf1 == m_idPjf && f.idPjf2 == r.id_pjf2 && f.idTipo1 == r.id_rel1) {
                qint16* mine[8] = {&r.cg, &r.co, &r.fg, &r.fo, &r.og, &r.oo, &r.sg, &r.so};
                for (int i = 0; i < 8; ++i)
                    *mine[i] = f.flags[i];
            } else if (f.idPjf1 == r.id_pjf2 && f.idPjf2 == m_idPjf && f.idTipo1 == r.id_rel2) {
                std::copy(std::begin(f.flags), std::end(f.flags), r.flags_inversos);
            }
        }
    auto related = DB_GetCorreoRelacionados(m_idPjf);
    if (!related)
        return related.status();
    relacionados = *related;
    auto stored = DB_GetCondFacturacion(m_idPjf);
    if (!stored)
        return stored.status();
    m_hadTerms = stored->has_value();
    if (m_hadTerms)
        terms = **stored;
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

// ---- validation and save

std::optional<PjfMissing> PjfDocument::validate() const
{
    if (datos.nombre.trimmed().isEmpty())
        return PjfMissing{PjfField::Nombre, {}};
    if (!empleado() && actividades.empty())
        return PjfMissing{PjfField::Actividad, QStringLiteral("Debe asignarle al menos una actividad.")};
    auto preferred = [](const auto& list, auto pred) {
        return std::count_if(list.begin(), list.end(), pred);
    };
    const auto contactos = preferred(comunicaciones, [](const ContactoPjf& c) { return c.comunicacion_preferida == 1; });
    if (contactos != 1)
        return PjfMissing{PjfField::Contactos, contactos == 0 ? QStringLiteral("Debe definir un contacto preferido")
                                                              : QStringLiteral("Debe definir solo un contacto preferido")};
    if (!documentos.empty()) {
        const auto n = preferred(documentos, [](const DocumentoPjf& d) { return d.id_registro_orden == 0; });
        if (n != 1)
            return PjfMissing{PjfField::Documentos, n == 0 ? QStringLiteral("Debe definir un documento preferido")
                                                           : QStringLiteral("Debe definir solo un documento preferido")};
    }
    // The training check belongs to its section, which has nothing to check on this form.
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
    l.empleado = kept.empleado;
    if (l.empleado.id_pjf > 0)
        l.empleado.id_pjf = idPjf;
    l.fotos = stamp(kept.fotos);
    l.familiares = stamp(kept.familiares);
    l.estados = stamp(kept.estados);
    for (size_t i = 0; i < l.estados.size(); ++i)
        l.estados[i].id_estado_pjf = qint16(i);
    l.capacitaciones = stamp(kept.capacitaciones);
    for (size_t i = 0; i < l.capacitaciones.size(); ++i)
        l.capacitaciones[i].orden = qint16(i);
    l.interRelaciones = kept.interRelaciones;
    for (InterRelacionPjf& r : l.interRelaciones)
        r.id_pjf1 = idPjf;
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
    QString error;
    if (!DB_DeleteCondFacturacion(idPjf, error)) {
        ui::showMessage(QString::fromUtf8("Errores borrando datos de facturación o escalas de honorarios") + error, messageTitle,
                        ui::PromptIcon::Critical);
        return false;
    }
    if (!DB_AddNewFacturacion(idPjf, terms, error)) {
        ui::showMessage(QString::fromUtf8("Errores grabando datos de facturación ") + error, messageTitle, ui::PromptIcon::Critical);
        return false;
    }
    return true;
}

} // namespace zat::pjf
