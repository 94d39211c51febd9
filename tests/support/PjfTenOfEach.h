#pragma once

#include "core/Globals.h"
#include "pjf/PjfBilling.h"
#include "pjf/basPJFWrite.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>

// A PJF save of ten elements in every list (activities, communications, documents, addresses,
// family, states, training, inter-relations, fee scales), built as the entry form builds it
// from ids of the demo data read on MainConnection. Shared by the save tests and the save
// benchmark. `variant` changes every text, so a modification rewrites every row.
namespace zat::test {

using namespace zat::pjf;

inline QList<int> demoIds(const char* sql)
{
    QList<int> out;
    QSqlQuery q(zat::MainConnection());
    if (!q.exec(QString::fromLatin1(sql)))
        qFatal("%s", sql);
    while (q.next())
        out << q.value(0).toInt();
    if (out.isEmpty())
        qFatal("no rows: %s", sql);
    return out;
}

// A PJF of ten elements per list, built as the entry form builds it.
class TenOfEach : public PjfSaveSource {
public:
    TenOfEach()
    {
        m_others = demoIds("SELECT id_pjf FROM pjf WHERE id_pjf > 3 AND deleted = 0 ORDER BY id_pjf LIMIT 10");
        m_familiar = demoIds("SELECT id_tipo_familiar FROM tipo_familiar ORDER BY 1 LIMIT 1").first();
        m_estado = demoIds("SELECT id_tipo_estado FROM estados_pjf ORDER BY 1 LIMIT 1").first();
        m_curso = demoIds("SELECT id_capacitacion FROM capacitaciones ORDER BY 1 LIMIT 1").first();
    }

    void buildSaveLists(qint32 id, PjfSaveLists& l) override
    {
        l = PjfSaveLists{};
        l.datos.id_pjf = id;
        l.datos.nombre = QStringLiteral("Cliente de banco de pruebas") + variant;
        l.datos.id_rel = 2;
        for (int i = 0; i < 10; ++i) {
            const auto n = qint16(i);
            l.actividades.push_back({id, i + 1, {}, qint16(i == 0)});
            ContactoPjf c;
            c.id_pjf = id;
            c.id_tipo_comunicacion = qint16(i % 6 + 1);
            c.comunicacion_preferida = qint16(i == 0);
            c.contacto = QStringLiteral("4555-%1").arg(1000 + i) + variant;
            c.id_comunicacion_orden = n;
            l.comunicaciones.push_back(c);
            l.documentos.push_back(
                {id, qint16(i == 0 ? 0 : i), {}, QStringLiteral("2011122%1").arg(i), qint16(i % 8 + 1)});
            DireccionPjf d;
            d.id_pjf = id;
            d.id_domicilio_orden = n;
            d.id_tipo_dir = qint16(i % 4 + 1);
            d.id_pais = 1;
            d.id_prov = 1;
            d.id_loc = 1;
            d.calle = QStringLiteral("Calle %1").arg(i) + variant;
            d.altura = QString::number(100 + i);
            d.direccion_preferida = i == 0 ? QStringLiteral("1") : QStringLiteral("0");
            d.campos_obligatorios = QStringLiteral("111");
            l.direcciones.push_back(d);
            FamiliarPjf f;
            f.id_pjf = id;
            f.id_tipo_fam = qint16(m_familiar);
            f.id_pais = 1;
            f.apellido = QStringLiteral("Apellido");
            f.nombre = QStringLiteral("Nombre %1").arg(i) + variant;
            f.fecha_nacimiento = QStringLiteral("01/02/2001");
            f.sexo = QStringLiteral("F");
            f.id_familiar_orden = n;
            l.familiares.push_back(f);
            EstadoPjf s;
            s.id_pjf = id;
            s.fecha = QStringLiteral("01/03/2024 10:00:0%1").arg(i);
            s.id_tipo = qint16(m_estado);
            s.id_estado_pjf = n;
            l.estados.push_back(s);
            CapacitacionPjf t;
            t.id_pjf = id;
            t.fecha_actualizacion = QStringLiteral("01/04/2024");
            t.fecha_inicio = QStringLiteral("01/01/2024");
            t.avance = QString::number(i * 10);
            t.id_cap = qint16(m_curso);
            t.orden = n;
            l.capacitaciones.push_back(t);
            InterRelacionPjf r;
            r.id_pjf1 = id;
            r.id_pjf2 = m_others.value(i);
            r.id_rel1 = 2;
            r.id_rel2 = -2;
            r.correo = 1;
            l.interRelaciones.push_back(r);
        }
    }
    void prepareAddresses(qint32, std::vector<DireccionPjf>& d) override
    {
        for (auto& e : d)
            e.fa = qint16(e.id_domicilio_orden == 0);
    }
    void prepareInterRelations(qint32, std::vector<InterRelacionPjf>& r) override
    {
        for (auto& e : r)
            e.cg = 1;
    }
    bool storeBilling(qint32 id) override
    {
        CondFacturacion t;
        t.idFormaDePago = QStringLiteral("1");
        t.idCondIva = QStringLiteral("1");
        t.idMoneda = QStringLiteral("1");
        for (int i = 0; i < 10; ++i)
            t.escalas.push_back(
                {QString::number(i * 1000 + 1), QString::number(i * 1000 + 1000), QStringLiteral("2.5")});
        QString error;
        return DB_DeleteCondFacturacion(id, error) && DB_AddNewFacturacion(id, t, error);
    }
    QString saveTitle() const override { return QStringLiteral("bench"); }

    QString variant;

private:
    QList<int> m_others;
    int m_familiar = 0, m_estado = 0, m_curso = 0;
};

} // namespace zat::test
