#include "pjf/PjfLookup.h"

#include "ui/Prompt.h"

#include <QComboBox>
#include <exception>

namespace zat::pjf {

namespace {
void tell(const QString& text)
{
    ui::showMessage(text, ui::programTitle(), ui::PromptIcon::Information);
}

// Runs a lookup; anything thrown on the way becomes the routine's message and the fallback.
template <class F, class R>
R guarded(const QString& failure, R fallback, F f)
{
    try {
        return f();
    } catch (const std::exception&) {
        tell(failure);
        return fallback;
    }
}
} // namespace

int GetDireccionPreferida(const std::vector<DireccionPjf>& list)
{
    return guarded(QStringLiteral("Errores cargando direcciones preferidas"), 0, [&] {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].id_pjf > 0 && list[i].direccion_preferida == QLatin1String("1"))
                return int(i);
        return 0;
    });
}

int GetContactoPreferido(const std::vector<ContactoPjf>& list)
{
    return guarded(QStringLiteral("Errores cargando contactos preferidos"), 0, [&] {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].id_pjf > 0 && list[i].comunicacion_preferida == 1)
                return int(i);
        return 0;
    });
}

QString GetInverseInterRelacion(qint16 idTipo, qint16& inverseId)
{
    return GetInverseInterRelacion(SharedLookupTables().tiposInterRelacion, idTipo, inverseId);
}

QString GetInverseInterRelacion(const std::vector<TipoInterRelacion>& types, qint16 idTipo, qint16& inverseId)
{
    inverseId = 0;
    return guarded(QStringLiteral("Errores cargando Interrelaciones"), QString(), [&]() -> QString {
        const auto find = [&](qint16 id) -> const TipoInterRelacion* {
            for (const TipoInterRelacion& t : types)
                if (t.id == id && id != 0)
                    return &t;
            return nullptr;
        };
        const TipoInterRelacion* type = find(idTipo);
        const TipoInterRelacion* inverse = type ? find(type->id_inverso) : nullptr;
        if (!inverse)
            return {};
        inverseId = inverse->id;
        return inverse->nombre + QStringLiteral(" - ") + inverse->descripcion;
    });
}

namespace {
// Position of the last "\" (or "/", the separator of this platform's folders) before the
// final character, -1 without one.
qsizetype lastSeparator(const QString& fullName)
{
    if (fullName.size() < 2)
        return -1;
    return std::max(fullName.lastIndexOf(QLatin1Char('\\'), fullName.size() - 2),
                    fullName.lastIndexOf(QLatin1Char('/'), fullName.size() - 2));
}
} // namespace

QString GetFotoPath(const QString& fullName)
{
    return guarded(QStringLiteral("Errores cargando foto"), QString(), [&] {
        const qsizetype at = lastSeparator(fullName);
        return at < 0 ? QString() : fullName.left(at + 1);
    });
}

QString GetFotoFileName(const QString& fullName)
{
    return guarded(QStringLiteral("Errores cargando nombre de foto"), QString(),
                   [&] { return fullName.mid(lastSeparator(fullName) + 1); });
}

void CargarComboLookup(QComboBox* combo, const LookupList& list, const QString& failureMessage)
{
    if (!combo) {
        tell(failureMessage);
        return;
    }
    combo->clear();
    for (const LookupItem& item : list)
        combo->addItem(item.description, int(item.id));
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void CargarComboEstados(QComboBox* combo, const std::vector<TipoItem>& list)
{
    if (!combo) {
        tell(QStringLiteral("Errores cargando estados"));
        return;
    }
    combo->clear();
    for (const TipoItem& t : list)
        if (t.id > 0)
            combo->addItem(t.nombre, t.id);
    if (list.size() > 1 && combo->count() > 0)
        combo->setCurrentIndex(0);
}

void CargarComboInterRelaciones(QComboBox* combo, const std::vector<TipoInterRelacion>& list)
{
    if (!combo) {
        tell(QStringLiteral("Errores cargando Interrelaciones"));
        return;
    }
    combo->clear();
    for (const TipoInterRelacion& t : list)
        combo->addItem(t.descripcion, int(t.id));
    if (list.size() > 1 && combo->count() > 0)
        combo->setCurrentIndex(0);
}

void CargarComboCapacitaciones(QComboBox* combo, const std::vector<CursoItem>& list, qint16 idTipo)
{
    if (!combo) {
        tell(QStringLiteral("Errores cargando Capacitaciones"));
        return;
    }
    combo->clear();
    for (const CursoItem& c : list)
        if (c.id_capacitacion > 0 && c.id_tipo == idTipo)
            combo->addItem(c.nombre + QStringLiteral(" - ") + c.organizador, int(c.id_capacitacion));
    if (list.size() > 1 && combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace zat::pjf
