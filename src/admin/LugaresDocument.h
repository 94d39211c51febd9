#pragma once

#include "admin/basABM.h"
#include "dataaccess/Result.h"

#include <QList>
#include <QString>

// The place hierarchy the places editor shows: the countries, the provinces of the active
// country and the localities of the active province, the active entry of each level and the
// name being added at a level. Every addition or removal is written at once; failures answer
// their text (the window shows it with the level's own lead and title).
namespace zat::admin {

class LugaresDocument {
public:
    enum Nivel { Pais = 0, Provincia = 1, Localidad = 2 };

    const QList<Lugar>& lugares(Nivel n) const { return m_lugares[n]; }
    // 0 when the level has no active entry.
    qint32 activo(Nivel n) const { return m_activo[n].id; }
    const QString& nombreActivo(Nivel n) const { return m_activo[n].nombre; }
    // The index of the entry with the id in the level's list; -1 when it is not there.
    int indice(Nivel n, qint32 id) const;

    // Reads the level's list (the provinces of a country, the localities of a country and
    // province); a failure leaves it empty.
    belvar::Status cargar(Nivel n, qint32 idPais = 0, qint32 idProvincia = 0);
    void vaciar(Nivel n) { m_lugares[n].clear(); }
    void setActivo(Nivel n, qint32 id, const QString& nombre);
    void quitarActivo(Nivel n) { setActivo(n, 0, QString()); }

    // Whether a new entry can be added at the level (a province needs an active country, a
    // locality an active country and province).
    bool puedeAgregar(Nivel n) const;
    void empezarAlta(Nivel n);
    void terminarAlta(Nivel n);
    bool agregando(Nivel n) const { return m_agregando[n]; }
    // The name typed into the new entry, as typed.
    void setNombreNuevo(Nivel n, const QString& nombre) { m_nuevo[n] = nombre; }
    const QString& nombreNuevo(Nivel n) const { return m_nuevo[n]; }
    // Stores the new entry (trimmed) under the active country and province; the new id, or
    // kLugarDuplicado when the name exists at the level.
    belvar::Result<qint32> confirmarAlta(Nivel n);
    // The configuration event of the entry added with this name.
    belvar::Status auditarAlta(Nivel n, const QString& nombre) const;

    // Removes the entry; on success the active entries the removal leaves behind are cleared.
    belvar::Status borrar(Nivel n, qint32 id);

private:
    struct Activo {
        qint32 id = 0;
        QString nombre;
    };
    QList<Lugar> m_lugares[3];
    Activo m_activo[3];
    bool m_agregando[3] = {false, false, false};
    QString m_nuevo[3];
};

} // namespace zat::admin
