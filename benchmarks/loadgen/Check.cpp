// After a run: the consistency queries over every table the workstations wrote. Every write
// a workstation saw committed is there exactly once and complete; every write it saw fail is
// not there at all; a write cut by a kill is there at most once and, when there, complete.
// Pre-printed numbers per series and internal numbers have neither duplicates nor gaps, and
// every audited action has exactly one audit row (a cut one at most one), with no stray rows.
// Every voucher's amounts are computed again from its lines, the PJF list is compared with its
// definition both ways, and rows the run wrote without its tag are faults. A query that fails
// is a fault too, and every fault is printed.
// On a copy taken during the run (`snapshot`) no write is known to be in or out of it: each
// one seen committed counts as cut (there at most once, and then complete), the numbering and
// the stray audit rows are checked as on the live database, and a PJF save, whose audit row
// is written in its own transaction, has exactly that row when it is there.
#include "Journal.h"
#include "Setup.h"
#include "Workstation.h"

#include "billing/FacturaModel.h"
#include "billing/FacturaStore.h"
#include "core/Globals.h"
#include "core/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>
#include <cstdio>
#include <functional>
#include <map>

namespace loadgen {

namespace {

using namespace zat;

struct Write {
    QString action, tag, detail, status = QStringLiteral("cut"), result, text;
    bool seenCommitted = false; // what the workstation saw, also where `status` says cut
    int workstation = 0;
    qint32 user = 0;
};

struct Failures {
    int count = 0;
    void operator()(const QString& what)
    {
        ++count;
        std::printf("  FAULT: %s\n", qPrintable(what));
    }
};
Failures fault;

// A query of the checker; one that fails is a fault, never an empty result that passes.
QSqlQuery select(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(MainConnection());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        fault(QStringLiteral("the check's query failed: %1\n    %2")
                  .arg(q.lastError().text().trimmed(), sql.simplified()));
    return q;
}
// The count of a query's rows, or -1 (a fault) when it fails.
int countOf(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = select(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(") x"), values);
    return q.next() ? q.value(0).toInt() : -1;
}

// Calls `row` with the fields of each line; false when the file cannot be read.
bool readTsv(const QString& path, const std::function<void(const QStringList&)>& row)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "loadgen: cannot read %s\n", qPrintable(path));
        return false;
    }
    while (!f.atEnd())
        row(QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char('\t')));
    return true;
}

// Done and stored, with or without a message about what failed after the commit.
bool committed(const Write& w)
{
    return w.status == QLatin1String("ok") || w.status == QLatin1String("notice");
}
// Killed in the middle, or told the commit's outcome is not known: stored or not, both are right.
bool cut(const Write& w)
{
    return w.status == QLatin1String("cut") || w.status == QLatin1String("unknown");
}

} // namespace

int check(const QString& out, bool snapshot)
{
    if (!openAdminConnections())
        return 2;
    const QString run = QStringLiteral("LG") + qEnvironmentVariable("ZAT_LOADGEN_RUN") + QLatin1Char('-');
    QHash<int, qint32> users;
    QMap<QString, int> baseline;
    const bool read = readTsv(QDir(out).filePath(QStringLiteral("users.tsv")),
                              [&](const QStringList& v) {
                                  if (v.size() == 3)
                                      users.insert(v[0].toInt(), v[2].toInt());
                              })
                      && readTsv(QDir(out).filePath(QStringLiteral("baseline.tsv")), [&](const QStringList& v) {
                             if (v.size() == 2)
                                 baseline.insert(v[0], v[1].toInt());
                             else if (v.size() == 3)
                                 baseline.insert(v[0] + QLatin1Char(' ') + v[1], v[2].toInt());
                         });
    if (!read)
        return 2;

    // ---- the journals, in the order each workstation wrote them
    std::vector<Write> writes;
    QMap<qint32, int> signIns; // user -> sign-ins that reached the main window
    const QStringList logs = QDir(out).entryList({QStringLiteral("w*.log")}, QDir::Files, QDir::Name);
    for (const QString& name : logs) {
        QFile f(QDir(out).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const int k = name.mid(1).section(QLatin1Char('-'), 0, 0).toInt();
        QHash<QString, size_t> open;
        while (!f.atEnd()) {
            const QStringList v = QString::fromUtf8(f.readLine()).chopped(1).split(QLatin1Char('\t'));
            if (v.size() >= 5 && v[0] == QLatin1String("B")) {
                Write w;
                w.action = v[2];
                w.tag = v[3];
                w.detail = v[4];
                w.workstation = k;
                w.user = users.value(k);
                open.insert(v[1], writes.size());
                writes.push_back(w);
            } else if (v.size() >= 6 && v[0] == QLatin1String("C")) {
                if (v[2] == QLatin1String("signin") && v[4] == QLatin1String("ok"))
                    ++signIns[users.value(k)];
                if (auto it = open.find(v[1]); it != open.end()) {
                    Write& w = writes[*it];
                    w.seenCommitted = v[4] == QLatin1String("ok") || v[4] == QLatin1String("notice");
                    w.status = snapshot && w.seenCommitted ? QStringLiteral("cut") : v[4];
                    w.result = v[5];
                    w.text = v.value(6);
                }
            }
        }
    }
    fault = Failures{};
    std::map<QString, int> seen;
    for (const Write& w : writes)
        ++seen[w.action + QLatin1Char(' ') + w.status];

    // Audit rows of the run, by addressee and subject; each expected row is taken off.
    QHash<QPair<qint32, QString>, int> audit;
    {
        QSqlQuery q = select(QStringLiteral("SELECT a_pjf, subject, count(*) FROM mensajes WHERE id_mensaje > ? "
                                            "AND id_tipo_de_mensaje = 2 GROUP BY 1, 2"),
                             {baseline.value(QStringLiteral("mensaje"))});
        const QSet<qint32> ours(users.begin(), users.end());
        while (q.next())
            if (ours.contains(q.value(0).toInt()))
                audit.insert({q.value(0).toInt(), q.value(1).toString()}, q.value(2).toInt());
    }
    int auditRows = 0;
    for (int n : audit)
        auditRows += n;
    // Takes off the audit rows an action leaves: exactly `min` of them, or up to `max`.
    auto expectAudit = [&](qint32 user, const QString& subject, int min, int max, const QString& what) {
        const int n = audit.value({user, subject});
        if (n < min || n > max)
            fault(QStringLiteral("%1: %2 audit rows \"%3\" (expected %4%5)")
                      .arg(what)
                      .arg(n)
                      .arg(subject)
                      .arg(min)
                      .arg(max != min ? QStringLiteral(" to %1").arg(max) : QString()));
        audit.remove({user, subject});
    };
    for (auto it = signIns.begin(); it != signIns.end(); ++it)
        expectAudit(it.key(), QStringLiteral("Inicio"), snapshot ? 0 : it.value(), it.value(),
                    QStringLiteral("sign-ins of PJF %1").arg(it.key()));

    // ---- PJF: by name (each save writes its own tag as the name), with the four lists
    struct PjfRow {
        qint32 id = 0;
        PjfCounts counts;
    };
    QHash<QString, QList<PjfRow>> pjfByTag;
    QHash<qint32, QString> tagOfPjf;
    {
        QSqlQuery q = select(QStringLiteral("SELECT p.id_pjf, p.nombre,"
                                            " (SELECT count(*) FROM actividades_pjf a WHERE a.id_pjf = p.id_pjf),"
                                            " (SELECT count(*) FROM comunicaciones c WHERE c.id_pjf = p.id_pjf),"
                                            " (SELECT count(*) FROM registros_pjf r WHERE r.id_pjf = p.id_pjf AND "
                                            "r.id_tipo_registro BETWEEN 1 AND 8),"
                                            " (SELECT count(*) FROM direccion d WHERE d.id_pjf = p.id_pjf)"
                                            " FROM pjf p WHERE p.nombre LIKE ?"),
                             {QStringLiteral("Carga ") + run + QLatin1Char('%')});
        while (q.next()) {
            const QString tag = q.value(1).toString().mid(6);
            PjfRow r{q.value(0).toInt(),
                     {q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()}};
            pjfByTag[tag] << r;
            tagOfPjf.insert(r.id, tag);
        }
    }
    QHash<qint32, std::vector<const Write*>> savesOfPjf;
    for (const Write& w : writes) {
        if (w.action != QLatin1String("pjf_new") && w.action != QLatin1String("pjf_modify"))
            continue;
        const bool isNew = w.action == QLatin1String("pjf_new");
        const QList<PjfRow> rows = pjfByTag.value(w.tag);
        if (rows.size() > 1)
            fault(QStringLiteral("%1 %2 stored %3 times").arg(w.action, w.tag).arg(rows.size()));
        if (!committed(w) && !cut(w) && !rows.isEmpty())
            fault(QStringLiteral("%1 %2 reported failed (%3) but is stored").arg(w.action, w.tag, w.text));
        // (A new PJF modified afterwards holds the modification's tag: its id is the journal's.)
        const qint32 id = isNew ? (w.seenCommitted ? w.result.toInt() : rows.value(0).id)
                                : w.detail.section(QLatin1Char(' '), 0, 0).toInt();
        if (id > 0 && (committed(w) || cut(w)))
            savesOfPjf[id].push_back(&w);
        if (isNew && committed(w))
            expectAudit(w.user, QStringLiteral("Alta de PJF%1").arg(id), 1, 1, w.tag);
        else if (isNew && cut(w) && id > 0)
            expectAudit(w.user, QStringLiteral("Alta de PJF%1").arg(id), snapshot && tagOfPjf.contains(id) ? 1 : 0, 1,
                        w.tag);
    }
    for (auto it = savesOfPjf.begin(); it != savesOfPjf.end(); ++it) {
        const qint32 id = it.key();
        const auto& saves = it.value();
        // The state stored is that of the last save seen committed, or of a later cut one.
        const QString stored = tagOfPjf.value(id);
        size_t lastOk = 0;
        bool anyOk = false;
        int okModifies = 0, cutModifies = 0;
        for (size_t i = 0; i < saves.size(); ++i) {
            if (committed(*saves[i])) {
                lastOk = i;
                anyOk = true;
            }
            if (saves[i]->action == QLatin1String("pjf_modify"))
                ++(committed(*saves[i]) ? okModifies : cutModifies);
        }
        const Write* match = nullptr;
        for (size_t i = anyOk ? lastOk : 0; i < saves.size(); ++i)
            if (saves[i]->tag == stored)
                match = saves[i];
        if (!match) {
            if (anyOk || !stored.isEmpty())
                fault(QStringLiteral("PJF %1 holds \"%2\", not its last committed save %3")
                          .arg(id)
                          .arg(stored, saves[lastOk]->tag));
            continue;
        }
        const PjfCounts want = PjfCounts::parse(match->detail.section(QLatin1Char(' '), -1));
        const PjfCounts have = pjfByTag.value(stored).value(0).counts;
        if (!(want == have))
            fault(
                QStringLiteral("PJF %1 lists %2, saved as %3 (%4)").arg(id).arg(have.text(), want.text(), match->tag));
        if (okModifies + cutModifies > 0)
            expectAudit(saves.front()->user, QStringLiteral("Modificacion de PJF%1").arg(id), okModifies,
                        okModifies + cutModifies, QStringLiteral("modifications of PJF %1").arg(id));
    }

    // ---- vouchers: by the tag in OBSERVACIONES, with their lines
    struct FacturaRow {
        qint32 id = 0;
        qint32 ext = 0;
        bool printed = false;
        int lines = 0;
    };
    QHash<QString, QList<FacturaRow>> facturaByTag;
    QHash<qint32, FacturaRow> facturaById;
    {
        QSqlQuery q =
            select(QStringLiteral("SELECT f.id_factura, f.observaciones, f.id_factura_ext, f.fecha_impresa IS NOT NULL,"
                                  " (SELECT count(*) FROM facturas_detalle d WHERE d.id_factura = f.id_factura)"
                                  " FROM facturas_cabecera f WHERE f.observaciones LIKE ?"),
                   {run + QLatin1Char('%')});
        while (q.next()) {
            FacturaRow r{q.value(0).toInt(), q.value(2).toInt(), q.value(3).toBool(), q.value(4).toInt()};
            facturaByTag[q.value(1).toString()] << r;
            facturaById.insert(r.id, r);
        }
    }
    for (const Write& w : writes) {
        if (w.action == QLatin1String("voucher_save")) {
            const QList<FacturaRow> rows = facturaByTag.value(w.tag);
            if (rows.size() > 1)
                fault(QStringLiteral("voucher %1 stored %2 times").arg(w.tag).arg(rows.size()));
            if (committed(w) && (rows.size() != 1 || rows[0].id != w.result.toInt()))
                fault(QStringLiteral("voucher %1 (id %2) committed but not stored under its id").arg(w.tag, w.result));
            if (!committed(w) && !cut(w) && !rows.isEmpty())
                fault(QStringLiteral("voucher %1 reported failed (%2) but is stored").arg(w.tag, w.text));
            if (!rows.isEmpty() && rows[0].lines != w.detail.toInt())
                fault(QStringLiteral("voucher %1 has %2 lines of %3").arg(rows[0].id).arg(rows[0].lines).arg(w.detail));
            if (!rows.isEmpty() && (committed(w) || cut(w)))
                expectAudit(w.user, QStringLiteral("Alta de Factura Numero interno %1").arg(rows[0].id),
                            committed(w) ? 1 : 0, 1, w.tag);
        } else if (w.action == QLatin1String("voucher_print")) {
            const FacturaRow r = facturaById.value(w.detail.toInt());
            const qint32 number = w.result.section(QLatin1Char('/'), -1).toInt();
            if (committed(w) && (r.ext != number || !r.printed || number <= 0))
                fault(QStringLiteral("voucher %1 printed as %2 holds number %3").arg(w.detail).arg(number).arg(r.ext));
            if (!committed(w) && !cut(w) && (r.ext != 0 || r.printed))
                fault(QStringLiteral("voucher %1: print reported failed (%2) but it holds number %3")
                          .arg(w.detail, w.text)
                          .arg(r.ext));
        }
    }
    // Pre-printed numbers of each series: above what the series held, no duplicate, no gap.
    int printedInRun = 0;
    {
        QMap<QString, QList<qint32>> series;
        QSqlQuery q = select(
            QStringLiteral("SELECT id_empresa || '/' || id_tipo_documento || '/' || id_tipo_factura, id_factura_ext"
                           " FROM facturas_cabecera WHERE id_factura_ext <> 0 AND id_factura > ? ORDER BY 1, 2"),
            {baseline.value(QStringLiteral("factura"))});
        while (q.next())
            series[q.value(0).toString()] << q.value(1).toInt();
        for (auto it = series.begin(); it != series.end(); ++it) {
            const QList<qint32>& n = it.value();
            printedInRun += int(n.size());
            const int before = baseline.value(QStringLiteral("serie ") + it.key(), n.front() - 1);
            for (qsizetype i = 0; i < n.size(); ++i)
                if (n[i] != before + 1 + i) {
                    fault(QStringLiteral("series %1: number %2 where %3 was due (duplicate or gap)")
                              .arg(it.key())
                              .arg(n[i])
                              .arg(before + 1 + i));
                    break;
                }
        }
    }
    // Internal voucher and movement numbers of the run: no gap, no duplicate.
    for (const auto& [table, column, key] : {std::tuple{"facturas_cabecera", "id_factura", "factura"},
                                             std::tuple{"movimientos", "id_movimiento", "movimiento"}}) {
        QSqlQuery q =
            select(QStringLiteral("SELECT count(*), count(DISTINCT %2), coalesce(max(%2), ?) FROM %1 WHERE %2 > ?")
                       .arg(QLatin1String(table), QLatin1String(column)),
                   {baseline.value(QLatin1String(key)), baseline.value(QLatin1String(key))});
        if (q.next()
            && (q.value(0).toInt() != q.value(1).toInt()
                || q.value(2).toInt() - baseline.value(QLatin1String(key)) != q.value(0).toInt()))
            fault(QStringLiteral("%1: %2 rows of the run for numbers %3 to %4")
                      .arg(QLatin1String(table))
                      .arg(q.value(0).toInt())
                      .arg(baseline.value(QLatin1String(key)) + 1)
                      .arg(q.value(2).toInt()));
    }

    // ---- movements: by the tag in CONCEPTO
    QHash<QString, QList<qint32>> movimientoByTag;
    {
        QSqlQuery q = select(QStringLiteral("SELECT id_movimiento, concepto FROM movimientos WHERE concepto LIKE ?"),
                             {run + QLatin1Char('%')});
        while (q.next())
            movimientoByTag[q.value(1).toString()] << q.value(0).toInt();
    }
    for (const Write& w : writes) {
        if (w.action != QLatin1String("movement_save"))
            continue;
        const QList<qint32> ids = movimientoByTag.value(w.tag);
        const qint32 id = w.result.section(QLatin1Char(' '), 0, 0).toInt();
        if (ids.size() > 1)
            fault(QStringLiteral("movement %1 stored %2 times").arg(w.tag).arg(ids.size()));
        if (committed(w) && (ids.size() != 1 || ids[0] != id))
            fault(QStringLiteral("movement %1 (id %2) committed but not stored under its id").arg(w.tag).arg(id));
        if (!committed(w) && !cut(w) && !ids.isEmpty())
            fault(QStringLiteral("movement %1 reported failed (%2) but is stored").arg(w.tag, w.text));
        if (committed(w))
            expectAudit(
                w.user,
                QStringLiteral("Alta de %1 Numero interno %2").arg(w.result.section(QLatin1Char(' '), 1)).arg(id), 1, 1,
                w.tag);
        else if (cut(w) && !ids.isEmpty()) {
            // The type's name is not in the journal of a cut save: any audit row naming the id.
            for (auto it = audit.begin(); it != audit.end();)
                it = it.key().first == w.user && it.key().second.startsWith(QLatin1String("Alta de "))
                             && it.key().second.endsWith(QStringLiteral(" Numero interno %1").arg(ids[0]))
                             && !it.key().second.startsWith(QLatin1String("Alta de Factura"))
                         ? audit.erase(it)
                         : std::next(it);
        }
    }
    for (auto it = audit.begin(); it != audit.end(); ++it)
        fault(QStringLiteral("%1 audit rows \"%2\" for PJF %3 that no action of the run explains")
                  .arg(it.value())
                  .arg(it.key().second)
                  .arg(it.key().first));

    // ---- every voucher of the run: its amounts computed again from its lines
    int amountsChecked = 0;
    {
        using billing::Monto;
        QSqlQuery h = select(
            QStringLiteral(
                "SELECT id_factura, total_gravado_21::text, total_gravado_105::text, descuento::text, total_iva::text,"
                " total_general::text, total_letras FROM facturas_cabecera WHERE id_factura > ? ORDER BY 1"),
            {baseline.value(QStringLiteral("factura"))});
        auto monto = [](const QVariant& v) { return Monto::parse(v.toString()).value_or(Monto()); };
        // Read whole first: the lines are read on the same connection.
        std::vector<QVariantList> headers;
        while (h.next())
            headers.push_back({h.value(0), h.value(1), h.value(2), h.value(3), h.value(4), h.value(5), h.value(6)});
        for (const QVariantList& hv : headers) {
            ++amountsChecked;
            const qint32 id = hv[0].toInt();
            std::vector<billing::LineaFactura> lineas;
            QSqlQuery d =
                select(QStringLiteral("SELECT d.monto::text, d.cantidad::text, d.subtotal::text, i.id_tipo_item"
                                      " FROM facturas_detalle d JOIN items_a_facturar i ON i.id_item = d.id_item"
                                      " WHERE d.id_factura = ? ORDER BY d.orden"),
                       {id});
            QList<Monto> stored;
            while (d.next()) {
                billing::LineaFactura l;
                l.incluido = true;
                l.importeUnit = monto(d.value(0));
                l.cantidad = monto(d.value(1));
                l.tipoItem = d.value(3).toInt();
                stored << monto(d.value(2));
                lineas.push_back(l);
            }
            const Monto g21 = monto(hv.at(1)), g105 = monto(hv.at(2)), descuento = monto(hv.at(3));
            const int clase = billing::ClaseIvaAlCargar(g105, g21);
            const auto pct = billing::PorcentajeAlCargar(descuento, g21, g105);
            const billing::TotalesFactura t = billing::AcumularTotales(lineas, pct.value_or(Monto()), clase);
            QStringList wrong;
            for (size_t i = 0; i < lineas.size(); ++i)
                if (lineas[i].subtotal.compare(stored[qsizetype(i)]) != 0)
                    wrong << QStringLiteral("line %1 subtotal %2 (computed %3)")
                                 .arg(i + 1)
                                 .arg(stored[qsizetype(i)].toString(), lineas[i].subtotal.toString());
            const std::pair<const char*, std::pair<Monto, Monto>> fields[] = {
                {"total_gravado_21", {g21, t.subtotal21}},
                {"total_gravado_105", {g105, t.subtotal105}},
                {"descuento", {descuento, t.descuento}},
                {"total_iva", {monto(hv.at(4)), t.iva}},
                {"total_general", {monto(hv.at(5)), billing::round2(t.neto)}}};
            for (const auto& [name, v] : fields)
                if (v.first.compare(v.second) != 0)
                    wrong << QStringLiteral("%1 %2 (computed %3)")
                                 .arg(QLatin1String(name), v.first.toString(), v.second.toString());
            if (hv.at(6).toString().trimmed() != billing::TotalEnLetras(billing::round2(t.neto)).trimmed())
                wrong << QStringLiteral("total_letras \"%1\"").arg(hv.at(6).toString());
            if (!wrong.isEmpty())
                fault(QStringLiteral("voucher %1: %2").arg(id).arg(wrong.join(QStringLiteral(", "))));
        }
    }
    // ---- the PJF list against its definition, both ways
    for (const auto& [a, b] : {std::pair{"pjf_lista", "pjf_lista_ref"}, std::pair{"pjf_lista_ref", "pjf_lista"}}) {
        const int n = countOf(
            QStringLiteral("SELECT * FROM %1 EXCEPT ALL SELECT * FROM %2").arg(QLatin1String(a), QLatin1String(b)));
        if (n != 0)
            fault(QStringLiteral("%1 rows of %2 that %3 does not hold").arg(n).arg(QLatin1String(a), QLatin1String(b)));
    }
    // ---- a series that started during the run begins after the number its INI file gives
    {
        QSqlQuery q = select(QStringLiteral(
            "SELECT f.id_empresa, f.id_tipo_documento, f.id_tipo_factura, coalesce(l.nombre, ''), min(f.id_factura_ext)"
            " FROM facturas_cabecera f LEFT JOIN tipos_de_facturas l ON l.id_tipo_factura = f.id_tipo_factura"
            " WHERE f.id_factura_ext <> 0 GROUP BY 1, 2, 3, 4"));
        const QString ini = QDir(qEnvironmentVariable("ZAT_LOADGEN_PROGRAM")).filePath(QStringLiteral("zat.ini"));
        while (q.next()) {
            const QString key = QStringLiteral("serie %1/%2/%3")
                                    .arg(q.value(0).toInt())
                                    .arg(q.value(1).toInt())
                                    .arg(q.value(2).toInt());
            if (baseline.contains(key))
                continue;
            const QString value =
                LeerArchivoIni(billing::seccionNroInicial(qint16(q.value(0).toInt())),
                               billing::claveNroInicial(q.value(1).toInt(), q.value(3).toString().trimmed()), ini)
                    .trimmed();
            if (value.isEmpty() || q.value(4).toInt() != value.toInt() + 1)
                fault(QStringLiteral("%1 started with number %2; its INI file gives %3")
                          .arg(key)
                          .arg(q.value(4).toInt())
                          .arg(value.isEmpty() ? QStringLiteral("none") : value));
        }
    }
    // ---- rows the run wrote without its tag
    {
        const QString tag = run + QLatin1Char('%');
        const int vouchers = countOf(
            QStringLiteral(
                "SELECT 1 FROM facturas_cabecera WHERE id_factura > ? AND coalesce(observaciones, '') NOT LIKE ?"),
            {baseline.value(QStringLiteral("factura")), tag});
        const int movements = countOf(
            QStringLiteral("SELECT 1 FROM movimientos WHERE id_movimiento > ? AND coalesce(concepto, '') NOT LIKE ?"),
            {baseline.value(QStringLiteral("movimiento")), tag});
        const int pjf = countOf(QStringLiteral("SELECT 1 FROM pjf WHERE id_pjf > ? AND nombre NOT LIKE ?"),
                                {baseline.value(QStringLiteral("pjf")), QStringLiteral("Carga ") + tag});
        for (const auto& [what, n] :
             {std::pair{"vouchers", vouchers}, std::pair{"movements", movements}, std::pair{"PJF", pjf}})
            if (n != 0)
                fault(QStringLiteral("%1 %2 written during the run without its tag").arg(n).arg(QLatin1String(what)));
    }

    std::printf(
        "\nconsistency of the %s (%zu writes journaled; %d audit rows; %d pre-printed numbers drawn; %d vouchers'"
        " amounts computed again):\n",
        snapshot ? "copy taken during the run" : "run", writes.size(), auditRows, printedInRun, amountsChecked);
    for (const auto& [k, n] : seen)
        std::printf("  %-26s %6d\n", qPrintable(k), n);
    std::printf(
        "%s: %d faults (lost or duplicated writes, partial saves, gaps, wrong amounts, audit rows missing or extra,"
        " failed checks)\n",
        fault.count == 0 ? "CONSISTENT" : "INCONSISTENT", fault.count);
    CloseConnections();
    return fault.count == 0 ? 0 : 1;
}

} // namespace loadgen
