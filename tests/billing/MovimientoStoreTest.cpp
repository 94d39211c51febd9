#include "billing/MovimientoStore.h"
#include "billing/MovimientoDocument.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/StatementPipeline.h"

#include "CommitStaller.h"
#include "SqlAssert.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <ctime>
#include <gtest/gtest.h>
#include <latch>
#include <set>
#include <thread>

using namespace zat::billing;
using namespace zat::billing::movimientos;

namespace {

const char* const kPaths[] = {"PostgreSQL", "PostgreSQL Unicode"};
const QString kColumnas = QStringLiteral(
    "id_movimiento, fecha, concepto, id_pjf_proveedor, id_tipo_comprobante, nro_comprobante, importe_total, "
    "factura_importacion, interno, id_pjf_cliente, id_nota_debito, id_empresa, fecha_anulado, id_pjf_anulador, "
    "id_moneda, cot_dolar, neto_gravado, neto_no_gravado, iva, percepcion_iva, percepcion_ib, id_tipo_factura");

class MovimientoStore : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        zat::CloseConnections();
        m_db = zat::test::TestDatabase::create();
        ASSERT_TRUE(m_db);
        m_conn = m_db->connectionString(QLatin1String(GetParam()));
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_conn)) << zat::SharedConnection().error().toStdString();
    }
    void TearDown() override
    {
        zat::CloseConnections();
        m_db.reset();
    }
    QVariant value(const QString& sql)
    {
        QSqlQuery q(m_db->direct());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0);
    }
    int count(const QString& where) { return value(QStringLiteral("SELECT count(*) FROM ") + where).toInt(); }
    QString row(qint32 id)
    {
        QSqlQuery q(m_db->direct());
        EXPECT_TRUE(
            zat::test::execOk(q, QStringLiteral("SELECT %1::text FROM movimientos WHERE id_movimiento = %2")
                                     .arg(QString(kColumnas).replace(QStringLiteral(", "), QStringLiteral("::text, ")))
                                     .arg(id)));
        if (!q.next())
            return QStringLiteral("<none>");
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        return cells.join(QStringLiteral(" ; "));
    }
    MovimientoDocument document() { return MovimientoDocument(zat::SharedConnection(), 22, 1); }
    // A new expense (type 1) for client 100 paid to supplier 104.
    static void llenar(MovimientoDocument& d, qint32 tipo = 1, const char* total = "1210.50")
    {
        d.nuevo(1);
        auto& e = d.entrada();
        e.fecha = QDate(2024, 8, 1);
        e.idTipo = tipo;
        e.idCliente = 100;
        e.idProveedor = 104;
        e.idTipoFactura = 1;
        e.total = QString::fromLatin1(total);
        e.netoGravado = QStringLiteral("1000.41");
        e.iva = QStringLiteral("210.09");
        e.concepto = QStringLiteral("Flete de muestras");
        e.nroComprobante = QStringLiteral("0001-00000001");
    }
    std::set<qint32> listed(const FiltroMovimientos& f)
    {
        std::vector<Movimiento> lista;
        QString error;
        EXPECT_TRUE(CargarRSGastos(zat::SharedConnection(), f, lista, error)) << error.toStdString();
        std::set<qint32> ids;
        for (const Movimiento& m : lista)
            ids.insert(m.idMovimiento);
        return ids;
    }

    std::unique_ptr<zat::test::TestDatabase> m_db;
    QString m_conn;
};

TEST_P(MovimientoStore, NewExpenseAndAdvanceAreNumberedStoredExactlyAndAudited)
{
    const int next = value("SELECT max(id_movimiento) + 1 FROM movimientos").toInt();
    MovimientoDocument d = document();
    llenar(d);
    d.entrada().netoNoGravado.clear(); // blank is stored as 0
    QString error;
    ASSERT_TRUE(d.grabar(QStringLiteral("GAS:Gasto a recuperar"), error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(d.actual().idMovimiento, next);
    EXPECT_EQ(d.modo(), ModoMovimiento::Ver);
    EXPECT_EQ(row(next),
              QStringLiteral("%1 ; 2024-08-01 00:00:00 ; Flete de muestras ; 104 ; 1 ; 0001-00000001 ; "
                             "1210.50 ; <null> ; <null> ; 100 ; <null> ; 22 ; <null> ; <null> ; 1 ; 0.0000 ; "
                             "1000.41 ; 0.00 ; 210.09 ; 0.00 ; 0.00 ; 1")
                  .arg(next));
    EXPECT_EQ(count(QStringLiteral("mensajes WHERE subject = 'Alta de GAS:Gasto a recuperar Numero interno %1' "
                                   "AND a_pjf = 1 AND id_tipo_de_mensaje = 2")
                        .arg(next)),
              1);

    llenar(d, 2, "50000");
    d.entrada().netoGravado.clear();
    d.entrada().iva.clear();
    ASSERT_TRUE(d.grabar(QStringLiteral("ADE:Adelanto de cliente"), error)) << error.toStdString();
    EXPECT_EQ(d.actual().idMovimiento, next + 1);
    EXPECT_EQ(d.actual().sumaOResta, 1);
    EXPECT_EQ(
        value(QStringLiteral("SELECT importe_total::text FROM movimientos WHERE id_movimiento = %1").arg(next + 1))
            .toString(),
        QStringLiteral("50000.00"));
}

TEST_P(MovimientoStore, TheAuditRowIsWrittenInTheSavesTransaction)
{
    // A save whose audit row cannot be written, or whose session ends while the row waits,
    // leaves neither; a good one leaves both.
    m_db->exec(zat::test::CommitStaller::refuseAuditRows());
    const int before = count("movimientos");
    const int audited = count("mensajes");
    const QString tipo = QStringLiteral("GAS:Gasto a recuperar");
    {
        m_db->exec(QStringLiteral("INSERT INTO t_negar_auditoria VALUES (1)"));
        MovimientoDocument d = document();
        llenar(d);
        QString error;
        EXPECT_FALSE(d.grabar(tipo, error));
        EXPECT_TRUE(error.startsWith("Error grabando movimiento ")) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8("auditoría rechazada"))) << error.toStdString();
        m_db->exec(QStringLiteral("DELETE FROM t_negar_auditoria"));
    }
    {
        MovimientoDocument d = document();
        llenar(d);
        QString error;
        zat::test::CommitStaller staller(m_db->name(), QStringLiteral("LOCK TABLE mensajes IN SHARE MODE"),
                                         zat::test::CommitStaller::tableWaiter(QStringLiteral("mensajes")));
        EXPECT_FALSE(d.grabar(tipo, error));
        EXPECT_TRUE(staller.finish());
        EXPECT_TRUE(error.contains(belvar::connectionLostText())) << error.toStdString();
    }
    EXPECT_EQ(count("movimientos"), before);
    EXPECT_EQ(count("mensajes"), audited);
    MovimientoDocument d = document();
    llenar(d);
    QString error;
    ASSERT_TRUE(d.grabar(tipo, error)) << error.toStdString();
    EXPECT_EQ(count("movimientos"), before + 1);
    EXPECT_EQ(count(QStringLiteral("mensajes WHERE subject = 'Alta de %1 Numero interno %2'")
                        .arg(tipo)
                        .arg(d.actual().idMovimiento)),
              1);
}

TEST_P(MovimientoStore, AReloadCutByALostConnectionSaysTheSaveStands)
{
    // The session ends while the reload after the commit waits: the movement and its audit row
    // are stored, and the notice says so instead of "nothing was stored".
    m_db->exec(zat::test::CommitStaller::stallReadsOf(QStringLiteral("tipo_de_movimientos"), 4243));
    const int before = count("movimientos");
    MovimientoDocument d = document();
    llenar(d);
    QString aviso;
    bool saved = false;
    {
        zat::test::CommitStaller staller(m_db->name(), QStringLiteral("SELECT pg_advisory_xact_lock(4243)"),
                                         zat::test::CommitStaller::advisoryWaiter(4243));
        saved = d.grabar(QStringLiteral("GAS:Gasto a recuperar"), aviso);
        EXPECT_TRUE(staller.finish());
    }
    EXPECT_TRUE(saved) << aviso.toStdString();
    const qint32 id = d.actual().idMovimiento;
    EXPECT_EQ(d.modo(), ModoMovimiento::Ver);
    EXPECT_EQ(count("movimientos"), before + 1);
    EXPECT_EQ(
        count(QStringLiteral("mensajes WHERE subject = 'Alta de GAS:Gasto a recuperar Numero interno %1'").arg(id)), 1);
    EXPECT_EQ(aviso,
              QString::fromUtf8("GAS:Gasto a recuperar Numero interno %1 quedó grabado, pero no se pudo volver a leer "
                                "para mostrarlo (se perdió la conexión con la base de datos; la próxima operación "
                                "vuelve a conectar). Vuelva a buscarlo para verlo.")
                  .arg(id));
}

TEST_P(MovimientoStore, AnUntouchedModifyStoresExactlyWhatWasLoaded)
{
    // An advance whose document fields are hidden, a concept with "|", a dollar expense, and one
    // stored with a time of day: nothing moves, the date included.
    m_db->exec(QStringLiteral("UPDATE movimientos SET fecha = '2024-07-04 15:30:00' WHERE id_movimiento = 9"));
    for (qint32 id : {3, 11, 10, 9}) {
        const QString before = row(id);
        MovimientoDocument d = document();
        QString error;
        ASSERT_TRUE(d.cargar(id, error)) << error.toStdString();
        ASSERT_TRUE(d.modificar(error)) << error.toStdString();
        ASSERT_TRUE(d.grabar(d.actual().nombreTipo, error)) << id << error.toStdString();
        EXPECT_EQ(row(id), before) << id;
        EXPECT_EQ(count(QStringLiteral("mensajes WHERE subject LIKE 'Modificación de % Numero interno %1'").arg(id)),
                  1);
    }
    // A change of the total changes the total only.
    MovimientoDocument d = document();
    QString error;
    ASSERT_TRUE(d.cargar(3, error));
    const QString before = row(3);
    ASSERT_TRUE(d.modificar(error));
    d.entrada().total = QStringLiteral("50001");
    ASSERT_TRUE(d.grabar(d.actual().nombreTipo, error)) << error.toStdString();
    QString expected = before;
    const auto at = expected.indexOf(QStringLiteral(" ; 50000.00 ; "));
    ASSERT_GT(at, 0);
    expected.replace(at, 14, QStringLiteral(" ; 50001.00 ; "));
    EXPECT_EQ(row(3), expected);
}

TEST_P(MovimientoStore, BilledOrVoidedMovementsRefuseModifyAndVoid)
{
    struct Case {
        qint32 id;
        const char* message;
    };
    for (const Case& c : {Case{1, "El documento ya ha sido incluido en una nota de débito, no pude modificarse mas."},
                          Case{4, "El movimiento está anulado, no puede modificarse."}}) {
        const QString before = row(c.id);
        MovimientoDocument d = document();
        QString error;
        ASSERT_TRUE(d.cargar(c.id, error));
        EXPECT_FALSE(d.puedeModificarOAnular());
        EXPECT_FALSE(d.modificar(error));
        EXPECT_EQ(error, QString::fromUtf8(c.message));
        EXPECT_FALSE(d.anular(d.actual().nombreTipo, error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Error anulando Movimiento "))) << error.toStdString();
        EXPECT_EQ(row(c.id), before);
    }
    // Billed by another workstation after Modificar: the save re-checks under the row's lock.
    MovimientoDocument d = document();
    QString error;
    ASSERT_TRUE(d.cargar(9, error));
    ASSERT_TRUE(d.modificar(error));
    m_db->exec(QStringLiteral("UPDATE movimientos SET id_nota_debito = 10 WHERE id_movimiento = 9"));
    const QString before = row(9);
    d.entrada().total = QStringLiteral("99999");
    EXPECT_FALSE(d.grabar(d.actual().nombreTipo, error));
    EXPECT_EQ(error,
              QStringLiteral("El documento ya ha sido incluido en una nota de débito, no pude modificarse mas."));
    EXPECT_EQ(row(9), before);
    EXPECT_EQ(d.modo(), ModoMovimiento::Modificar);
}

TEST_P(MovimientoStore, VoidStoresDateAndVoiderOnce)
{
    MovimientoDocument d = document();
    QString error;
    ASSERT_TRUE(d.cargar(9, error));
    ASSERT_TRUE(d.anular(d.actual().nombreTipo, error)) << error.toStdString();
    EXPECT_TRUE(d.actual().anulado());
    EXPECT_EQ(d.actual().idAnulador, 1);
    EXPECT_EQ(
        count("movimientos WHERE id_movimiento = 9 AND fecha_anulado::date = current_date AND id_pjf_anulador = 1"), 1);
    EXPECT_EQ(count("mensajes WHERE subject = 'Anulación de GAS:Gasto a recuperar Numero interno 9'"), 1);
    const QString voided = row(9);
    // A second void (another workstation's stale screen) is refused and keeps the first.
    MovimientoDocument other(zat::SharedConnection(), 22, 2);
    Movimiento m;
    ASSERT_TRUE(cargarDatosMovimiento(zat::SharedConnection(), 9, 22, m, error));
    qint32 id = 0;
    EXPECT_FALSE(
        GrabarMovimiento(zat::SharedConnection(), ModoMovimiento::Anular, m, 2, QStringLiteral("Gasto"), id, error));
    EXPECT_EQ(row(9), voided);
    // Another company's movement is out of reach.
    EXPECT_FALSE(AnularMovimiento(zat::SharedConnection(), 3, 23, 1, error));
    EXPECT_FALSE(cargarDatosMovimiento(zat::SharedConnection(), 3, 23, m, error));
}

TEST_P(MovimientoStore, AFailingSaveLeavesNothing)
{
    const int rows = count("movimientos");
    const int mails = count("mensajes");
    MovimientoDocument d = document();
    llenar(d);
    d.entrada().idCliente = 999999; // no such PJF: the insert fails on the server
    QString error;
    EXPECT_FALSE(d.grabar(QStringLiteral("GAS:Gasto a recuperar"), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error grabando movimiento "))) << error.toStdString();
    EXPECT_EQ(d.modo(), ModoMovimiento::Nuevo);
    EXPECT_EQ(count("movimientos"), rows);
    EXPECT_EQ(count("mensajes"), mails);
    // The number was not used up: the next save takes it.
    const int next = value("SELECT max(id_movimiento) + 1 FROM movimientos").toInt();
    d.entrada().idCliente = 100;
    ASSERT_TRUE(d.grabar(QStringLiteral("GAS:Gasto a recuperar"), error)) << error.toStdString();
    EXPECT_EQ(d.actual().idMovimiento, next);
    // A modify whose insert fails keeps the movement as it was (the removal rolls back).
    const QString before = row(9);
    ASSERT_TRUE(d.cargar(9, error));
    ASSERT_TRUE(d.modificar(error));
    d.entrada().idProveedor = 999999;
    EXPECT_FALSE(d.grabar(d.actual().nombreTipo, error));
    EXPECT_EQ(row(9), before);
}

TEST_P(MovimientoStore, ValidationMarksEachFailingField)
{
    struct Case {
        const char* what;
        std::function<void(EntradaMovimiento&)> change;
        std::set<CampoMovimiento> marked;
    };
    using C = CampoMovimiento;
    const std::vector<Case> cases = {
        {"complete", [](EntradaMovimiento&) {}, {}},
        {"no type", [](EntradaMovimiento& e) { e.idTipo = 0; }, {C::Tipo}},
        {"no client, no supplier",
         [](EntradaMovimiento& e) { e.idCliente = e.idProveedor = 0; },
         {C::Cliente, C::Proveedor}},
        {"blank total", [](EntradaMovimiento& e) { e.total.clear(); }, {C::Total, C::Iva, C::NetoGravado}},
        {"VAT 101 of 100",
         [](EntradaMovimiento& e) {
             e.total = "100";
             e.netoGravado = "0";
             e.iva = "101";
         },
         {C::Iva}},
        {"VAT 100 of 100",
         [](EntradaMovimiento& e) {
             e.total = "100";
             e.netoGravado = "0";
             e.iva = "100";
         },
         {}},
        {"VAT 100.40 of 100.00",
         [](EntradaMovimiento& e) {
             e.total = "100.00";
             e.netoGravado = "0";
             e.iva = "100.40";
         },
         {C::Iva}},
        {"three decimals", [](EntradaMovimiento& e) { e.percepcionIb = "1.005"; }, {C::PercepcionIb}},
        {"two points", [](EntradaMovimiento& e) { e.netoNoGravado = "1.2.3"; }, {C::NetoNoGravado}},
        {"200 zeros after the point",
         [](EntradaMovimiento& e) {
             e.percepcionIb = QStringLiteral("0.") + QString(200, QLatin1Char('0')) + QStringLiteral("1");
         },
         {C::PercepcionIb}},
        {"dollars, rate 0",
         [](EntradaMovimiento& e) {
             e.idMoneda = 2;
             e.cotDolar = "0";
         },
         {C::Moneda, C::Cotizacion}},
        {"dollars, blank rate",
         [](EntradaMovimiento& e) {
             e.idMoneda = 2;
             e.cotDolar.clear();
         },
         {C::Moneda, C::Cotizacion}},
        {"dollars, rate 925.5",
         [](EntradaMovimiento& e) {
             e.idMoneda = 2;
             e.cotDolar = "925.5";
         },
         {}},
        {"no currency", [](EntradaMovimiento& e) { e.idMoneda = 0; }, {C::Moneda}},
        {"long concept", [](EntradaMovimiento& e) { e.concepto = QString(151, QLatin1Char('x')); }, {C::Concepto}},
    };
    for (const Case& c : cases) {
        MovimientoDocument d = document();
        llenar(d);
        c.change(d.entrada());
        EXPECT_EQ(d.validar(), c.marked) << c.what;
        if (!c.marked.empty()) {
            QString error;
            EXPECT_FALSE(d.grabar(QStringLiteral("GAS"), error)) << c.what;
            EXPECT_EQ(error, QStringLiteral("Complete los datos marcados en rojo antes de grabar"));
        }
    }
}

TEST_P(MovimientoStore, TheListFollowsItsFilter)
{
    FiltroMovimientos f;
    f.idEmpresa = 22;
    const std::set<qint32> todos{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(listed(f), todos);
    struct Case {
        const char* what;
        std::function<void(FiltroMovimientos&)> set;
        std::set<qint32> ids;
    };
    const std::vector<Case> cases = {
        {"client 101", [](FiltroMovimientos& x) { x.idCliente = 101; }, {3, 5, 7, 8}},
        {"billed", [](FiltroMovimientos& x) { x.enNotaDebito = true; }, {1, 2, 7, 8}},
        {"note 10",
         [](FiltroMovimientos& x) {
             x.enNotaDebito = true;
             x.idNotaDebito = 10;
         },
         {7, 8}},
        {"June",
         [](FiltroMovimientos& x) {
             x.desde = QDate(2024, 6, 1);
             x.hasta = QDate(2024, 6, 30);
         },
         {4, 5, 6, 7, 8}},
        {"one day, both ends", [](FiltroMovimientos& x) { x.desde = x.hasta = QDate(2024, 6, 5); }, {4}},
        {"advances and returns",
         [](FiltroMovimientos& x) {
             x.tipos = {2, 4};
         },
         {3, 5, 12, 13}},
        {"from 8000 to 12400",
         [](FiltroMovimientos& x) {
             x.totalDesde = *parseMonto("8000");
             x.totalHasta = *parseMonto("12400.00");
         },
         {4, 5}},
        {"only up to 1210", [](FiltroMovimientos& x) { x.totalHasta = *parseMonto("1210"); }, {9, 10}},
        {"client 100, expenses, billed",
         [](FiltroMovimientos& x) {
             x.idCliente = 100;
             x.tipos = {1};
             x.enNotaDebito = true;
         },
         {2}},
    };
    for (const Case& c : cases) {
        FiltroMovimientos g = f;
        c.set(g);
        EXPECT_EQ(listed(g), c.ids) << c.what;
    }
    // Newest first, the voided one listed, a row's fields kept whole.
    std::vector<Movimiento> lista;
    QString error;
    ASSERT_TRUE(CargarRSGastos(zat::SharedConnection(), f, lista, error));
    EXPECT_EQ(lista.front().idMovimiento, 13);
    for (const Movimiento& m : lista)
        if (m.idMovimiento == 11) {
            EXPECT_EQ(m.concepto, QStringLiteral("Flete | urgente a planta"));
            EXPECT_EQ(m.idCliente, 105);
            EXPECT_EQ(m.importeTotal.toString(), QStringLiteral("3630.00"));
            EXPECT_EQ(m.nombreTipo, QString::fromUtf8("ENV:Envío de muestras"));
        }
    f.idEmpresa = 23;
    EXPECT_TRUE(listed(f).empty());
}

TEST_P(MovimientoStore, ClientListsBindTheCompany)
{
    std::vector<OpcionFactura> conEmpresa, sinEmpresa;
    QString error;
    ASSERT_TRUE(cargarClientesMovimiento(zat::SharedConnection(), 22, true, conEmpresa, error)) << error.toStdString();
    ASSERT_TRUE(cargarClientesMovimiento(zat::SharedConnection(), 22, false, sinEmpresa, error));
    ASSERT_EQ(conEmpresa.size(), sinEmpresa.size() + 1);
    // The company once, first; then each client once.
    EXPECT_EQ(conEmpresa.front().id, 22);
    std::set<qint32> ids;
    for (const OpcionFactura& o : conEmpresa)
        EXPECT_TRUE(ids.insert(o.id).second) << o.id;
    EXPECT_TRUE(ids.count(100) && ids.count(101) && !ids.count(104) && !ids.count(23));
}

TEST_P(MovimientoStore, TwoWorkstationsSavingAtOnceGetDistinctNumbers)
{
    const int first = value("SELECT max(id_movimiento) + 1 FROM movimientos").toInt();
    constexpr int kEach = 15;
    std::latch start(2);
    std::vector<qint32> saved[2];
    QString errors[2];
    auto workstation = [&](int w) {
        belvar::ClsConnection c;
        if (!c.OpenConnection(m_conn)) {
            errors[w] = c.error();
            start.count_down();
            return;
        }
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
            MovimientoDocument d(c, 22, 1);
            llenar(d);
            QString error;
            if (!d.grabar(QStringLiteral("GAS:Gasto a recuperar"), error) || !error.isEmpty())
                errors[w] += error + QLatin1Char('\n');
            saved[w].push_back(d.actual().idMovimiento);
        }
        c.CloseConnection();
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    std::set<qint32> all(saved[0].begin(), saved[0].end());
    all.insert(saved[1].begin(), saved[1].end());
    EXPECT_EQ(all.size(), size_t(2 * kEach));
    EXPECT_EQ(*all.begin(), first);
    EXPECT_EQ(*all.rbegin(), first + 2 * kEach - 1);
    EXPECT_EQ(count(QStringLiteral("movimientos WHERE id_movimiento >= %1").arg(first)), 2 * kEach);
}

// The ODBC path has no pipeline: it always saves one statement at a time.
class MovimientoStorePipeline : public MovimientoStore { };

TEST_P(MovimientoStorePipeline, APipelinedSaveStoresWhatTheOneByOneSaveStores)
{
    // A zone away from UTC: a movement date read in the wrong zone would show.
    zat::CloseConnections();
    qputenv("TZ", "America/Argentina/Buenos_Aires");
    tzset();
    ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_conn)) << zat::SharedConnection().error().toStdString();
    // Every column but the number, new and then modified, and the audit rows.
    QStringList stored[2];
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "pipeline" : "one by one");
        belvar::StatementPipeline::setEnabled(on);
        MovimientoDocument d = document();
        llenar(d);
        d.entrada().concepto = QStringLiteral("Flete 'urgente' \\ ¿hoy?");
        QString error;
        ASSERT_TRUE(d.grabar(QStringLiteral("GAS:Gasto a recuperar"), error)) << error.toStdString();
        const qint32 id = d.actual().idMovimiento;
        const QString number = QString::number(id);
        stored[on] << row(id).section(QStringLiteral(" ; "), 1);
        ASSERT_TRUE(d.modificar(error)) << error.toStdString();
        d.entrada().total = QStringLiteral("1210.51");
        d.entrada().fecha = QDate(2024, 8, 2);
        ASSERT_TRUE(d.grabar(QStringLiteral("GAS:Gasto a recuperar"), error)) << error.toStdString();
        stored[on] << row(id).section(QStringLiteral(" ; "), 1)
                   << QString::number(count(QStringLiteral("mensajes WHERE subject IN ('Alta de GAS:Gasto a recuperar "
                                                           "Numero interno %1', 'Modificación de GAS:Gasto a recuperar "
                                                           "Numero interno %1')")
                                                .arg(number)));
    }
    belvar::StatementPipeline::setEnabled(true);
    EXPECT_EQ(stored[1], stored[0]);
    EXPECT_TRUE(stored[0].value(1).startsWith(QStringLiteral("2024-08-02 00:00:00 ; ")))
        << stored[0].value(1).toStdString();
    EXPECT_EQ(stored[0].value(2), QStringLiteral("2"));
}

INSTANTIATE_TEST_SUITE_P(Paths, MovimientoStore, ::testing::ValuesIn(kPaths),
                         [](const auto& path) { return QString::fromLatin1(path.param).remove(' ').toStdString(); });
INSTANTIATE_TEST_SUITE_P(Native, MovimientoStorePipeline, ::testing::Values("PostgreSQL"),
                         [](const auto&) { return std::string("PostgreSQL"); });

} // namespace
