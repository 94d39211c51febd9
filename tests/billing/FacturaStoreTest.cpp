#include "billing/FacturaStore.h"
#include "billing/FacturaDocument.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/StatementPipeline.h"

#include "CommitStaller.h"
#include "RowsAsText.h"
#include "SqlAssert.h"
#include "TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <ctime>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace zat::billing;

namespace {

const char* const kPaths[] = {"PostgreSQL", "PostgreSQL Unicode"};

class FacturaStore : public ::testing::Test {
protected:
    // A fresh demo database on the given path (native or ODBC) for SharedConnection.
    void open(const char* driver)
    {
        zat::CloseConnections();
        m_db = zat::test::TestDatabase::create();
        m_conn = m_db->connectionString(QLatin1String(driver));
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_conn)) << zat::SharedConnection().error().toStdString();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_ini = m_dir.filePath(QStringLiteral("zat.ini"));
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[EMPRESA_1]\nFactura_A_Nro_inicial=1\nFactura_C_Nro_inicial=4500\nND_A_Nro_inicial=7000\n"
            "NC_A_Nro_inicial=abc\nFACT_A_COPIAS=2\n\n[EMPRESA_2]\nFactura_C_Nro_inicial=900\nND_A_Nro_inicial=120\n");
    }
    void TearDown() override
    {
        zat::CloseConnections();
        m_db.reset();
    }
    FacturaDocument document(qint16 empresa = 22)
    {
        return FacturaDocument(zat::SharedConnection(), empresa, 1, m_ini);
    }
    QVariant value(const QString& sql)
    {
        QSqlQuery q(m_db->direct());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0);
    }
    int count(const QString& where) { return value(QStringLiteral("SELECT count(*) FROM ") + where).toInt(); }
    QStringList rows(const QString& sql) { return zat::test::rowsAsText(m_db->direct(), sql); }
    // A new invoice for client 100 with the given articles (item, quantity), ready to save.
    void prepare(FacturaDocument& d, std::vector<std::pair<int, const char*>> items, const char* pct = "",
                 qint32 tipo = 1, const char* nombreTipo = "Factura")
    {
        ASSERT_TRUE(d.nuevo(tipo, QString::fromUtf8(nombreTipo), 1, QStringLiteral("A"), 1));
        ASSERT_TRUE(d.elegirCliente(100, QStringLiteral("Cliente 100")));
        auto& c = d.cabecera();
        c.idPjfVendedor = 122;
        c.idDireccionEntrega = 1;
        c.direccionEntrega = QStringLiteral("Av. Corrientes 1000");
        c.idTelefonoContacto = 1;
        c.telefonoContacto = QStringLiteral("011-4000-0000");
        for (const auto& [item, qty] : items) {
            size_t i = 0;
            while (i < d.articulos().size() && d.articulos()[i].item != item)
                ++i;
            ASSERT_LT(i, d.articulos().size()) << item;
            ASSERT_TRUE(d.marcarArticulo(i, true)) << item;
            d.AgregarListaADetalle();
            d.lineas().back().cantidad = *Monto::parse(QString::fromLatin1(qty));
        }
        d.setPorcentaje(QString::fromLatin1(pct));
    }
    QString audit(int n = 1)
    {
        return rows(QStringLiteral(
                        "SELECT subject FROM mensajes WHERE id_tipo_de_mensaje = 2 ORDER BY id_mensaje DESC LIMIT %1")
                        .arg(n))
            .join(QLatin1Char('\n'));
    }

    QTemporaryDir m_dir;
    QString m_ini;
    QString m_conn;
    std::unique_ptr<zat::test::TestDatabase> m_db;
};

const QString kHeader = QStringLiteral(
    "SELECT id_factura, id_factura_ext, id_pjf_cliente, nombre, direccion, fecha_impresa, cond_iva, cuit, "
    "id_forma_pago,"
    " forma_pago, observaciones, total_gravado_105, total_gravado_21, total_iva, total_general, total_letras,"
    " id_pjf_operador, id_tipo_documento, vencimiento, fecha_anulacion, id_pjf_anulador, id_empresa, cotizacion_dolar,"
    " id_tipo_factura, id_moneda, id_pjf_vendedor, descuento, id_direccion_entrega, direccion_entrega,"
    " id_telefono_contacto, telefono_contacto, orden, zona, remito, nro_cliente FROM facturas_cabecera WHERE "
    "id_factura = %1");
const QString kLines = QStringLiteral("SELECT * FROM facturas_detalle WHERE id_factura = %1 ORDER BY orden");

} // namespace

TEST_F(FacturaStore, NewModifyAndVoidOnBothPaths)
{
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        const int next = value("SELECT max(id_factura) + 1 FROM facturas_cabecera").toInt();

        // New: class 1 with discount; the stored amounts are the exact ones.
        FacturaDocument d = document();
        prepare(d, {{1, "2"}, {10, "1.5"}}, "12.5");
        ASSERT_TRUE(d.grabar()) << d.validacion().texto.toStdString();
        EXPECT_EQ(d.cabecera().idFactura, next);
        EXPECT_EQ(d.modo(), ModoFactura::Ver);
        // VAT 0.21 x round2(23750 - 2968.75); the grand total 25145.3125 rounded.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT total_gravado_21::text, descuento::text, total_iva::text, total_general::text, "
                                "total_letras, id_factura_ext, fecha_impresa IS NULL, id_empresa, id_pjf_operador "
                                "FROM facturas_cabecera WHERE id_factura = %1")
                     .arg(next)),
            QStringList{QStringLiteral("23750.000000|2968.750000|4364.062500|25145.31|"
                                       "Veinticinco mil ciento cuarenta y cinco con 31/100|0|true|22|1")});
        EXPECT_EQ(rows(QStringLiteral(
                           "SELECT id_item, monto::text, orden, cantidad::text, subtotal::text FROM facturas_detalle "
                           "WHERE id_factura = %1 ORDER BY orden")
                           .arg(next)),
                  (QStringList{"1|8500.00|1|2.000|17000.000000", "10|4500.00|2|1.500|6750.000000"}));
        EXPECT_EQ(audit(), QStringLiteral("Alta de Factura Numero interno %1").arg(next));
        // The reload shows the stored voucher: percentage, class and ticked articles.
        EXPECT_EQ(d.cabecera().porcentajeDescuento, "12.50");
        EXPECT_EQ(d.claseIva(), 1);
        EXPECT_EQ(d.totales().total, Monto(2078125).divided(Monto(100)).value());

        // An untouched modification stores exactly what was loaded, under the same number.
        const QStringList header = rows(kHeader.arg(next)), lines = rows(kLines.arg(next));
        ASSERT_TRUE(d.modificar());
        ASSERT_TRUE(d.grabar());
        EXPECT_EQ(rows(kHeader.arg(next)), header);
        EXPECT_EQ(rows(kLines.arg(next)), lines);
        EXPECT_EQ(audit(), QStringLiteral("Modificación de Factura Numero interno %1").arg(next));

        // Modifying the draft debit note 10 keeps its number and releases what it billed.
        FacturaDocument nd = document();
        ASSERT_TRUE(nd.cargar(10));
        ASSERT_EQ(count("movimientos WHERE id_nota_debito = 10"), 2);
        ASSERT_TRUE(nd.modificar());
        nd.lineas()[0].cantidad = Monto(2);
        ASSERT_TRUE(nd.grabar());
        EXPECT_EQ(nd.cabecera().idFactura, 10);
        EXPECT_EQ(count("movimientos WHERE id_nota_debito = 10"), 0);
        EXPECT_EQ(value("SELECT total_gravado_21::text FROM facturas_cabecera WHERE id_factura = 10").toString(),
                  "9000.000000");

        // Voiding the printed debit note 6 releases its movements in the same step.
        FacturaDocument v = document();
        ASSERT_TRUE(v.cargar(6));
        ASSERT_EQ(count("movimientos WHERE id_nota_debito = 6"), 2);
        ASSERT_TRUE(v.anular());
        EXPECT_TRUE(v.cabecera().fechaAnulacion.isValid());
        EXPECT_EQ(v.cabecera().nombreAnulador, value("SELECT nombre FROM pjf WHERE id_pjf = 1").toString());
        EXPECT_EQ(count("movimientos WHERE id_nota_debito = 6"), 0);
        EXPECT_EQ(audit(), QString::fromUtf8("Anulación de Nota de Débito Numero interno 6"));
        // Voided once: a second void keeps the first date; a draft invoice cannot be voided.
        const QString first =
            value("SELECT fecha_anulacion::text FROM facturas_cabecera WHERE id_factura = 6").toString();
        QString error;
        EXPECT_FALSE(AnularFactura(zat::SharedConnection(), 6, 22, 2, 2, error));
        EXPECT_TRUE(error.startsWith("Error anulando documento ")) << error.toStdString();
        EXPECT_EQ(value("SELECT fecha_anulacion || '/' || id_pjf_anulador FROM facturas_cabecera WHERE id_factura = 6")
                      .toString(),
                  first + "/1");
        EXPECT_FALSE(AnularFactura(zat::SharedConnection(), 5, 22, 1, 1, error));
        EXPECT_TRUE(value("SELECT fecha_anulacion IS NULL FROM facturas_cabecera WHERE id_factura = 5").toBool());
        // A voucher of the other company is not this company's to void.
        EXPECT_FALSE(AnularFactura(zat::SharedConnection(), 12, 22, 1, 1, error));
        // A receipt may be voided as a draft.
        EXPECT_TRUE(AnularFactura(zat::SharedConnection(), 11, 22, 4, 1, error)) << error.toStdString();
    }
}

TEST_F(FacturaStore, DraftTestAndStateGuards)
{
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        struct Case {
            qint32 id;
            bool draft;
            const char* message;
        };
        const Case cases[] = {
            {5, true, ""},
            {1, false, "El documento ya ha sido impreso, no pude modificarse mas."},
            {3, false, "El documento ya ha sido impreso, no pude modificarse mas."},
            // A voided receipt keeps number 0 and must not be rewritten.
            {8, false, "El documento está anulado, no puede modificarse ni imprimirse."},
            {999, false, "Error validando estado de impresion de la factura"},
            {12, false, "Error validando estado de impresion de la factura"}, // the other company's
        };
        for (const Case& c : cases) {
            QString error;
            EXPECT_EQ(PuedoModificar(zat::SharedConnection(), c.id, 22, error), c.draft) << c.id;
            EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.id;
        }
        // A draft printed meanwhile by another workstation is not rewritten by a stale screen.
        FacturaDocument d = document();
        ASSERT_TRUE(d.cargar(5));
        ASSERT_TRUE(d.modificar());
        m_db->exec(
            "UPDATE facturas_cabecera SET id_factura_ext = 4, fecha_impresa = '2024-05-07' WHERE id_factura = 5");
        const auto s = d.grabar();
        EXPECT_FALSE(s);
        EXPECT_EQ(s.text(), "El documento ya ha sido impreso, no pude modificarse mas.");
        EXPECT_EQ(value("SELECT id_factura_ext FROM facturas_cabecera WHERE id_factura = 5").toInt(), 4);
        EXPECT_EQ(count("facturas_detalle WHERE id_factura = 5"), 3);
        // Nothing loaded: nothing to print or void.
        FacturaDocument empty = document();
        EXPECT_FALSE(empty.imprimir());
        EXPECT_FALSE(empty.anular());
    }
}

TEST_F(FacturaStore, PrePrintedNumbersFollowTheirSeriesAndStartFromTheIni)
{
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        struct Case {
            const char* name;
            qint16 empresa;
            qint32 tipo;
            qint32 letra;
            qint32 expected; // 0: refused, nothing stored
        };
        const Case cases[] = {
            {"invoice A of 22 after 1, 2, 3 (3 voided)", 22, 1, 1, 4},
            {"first invoice C of 22: EMPRESA_1", 22, 1, 3, 4501},
            {"first invoice C of 23: EMPRESA_2", 23, 1, 3, 901},
            {"first debit note A of 23: EMPRESA_2", 23, 2, 1, 121},
            {"invoice A of 23 after 1", 23, 1, 1, 2},
            {"credit note A: unreadable start", 22, 3, 1, 0},
            {"invoice B of 23: no start", 23, 1, 2, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int id = value("SELECT max(id_factura) + 1 FROM facturas_cabecera").toInt();
            m_db->exec(QStringLiteral("INSERT INTO facturas_cabecera (id_factura, id_pjf_cliente, id_tipo_documento, "
                                      "id_empresa, id_tipo_factura, total_gravado_21) VALUES (%1, 100, %2, %3, %4, 10)")
                           .arg(id)
                           .arg(c.tipo)
                           .arg(c.empresa)
                           .arg(c.letra));
            QString error;
            const QDateTime when(QDate(2024, 12, 1), QTime(10, 0));
            const qint32 n = NumerarEImprimir(zat::SharedConnection(), id, c.empresa, when, m_ini, error);
            EXPECT_EQ(n, c.expected) << error.toStdString();
            EXPECT_EQ(
                value(QStringLiteral("SELECT id_factura_ext FROM facturas_cabecera WHERE id_factura = %1").arg(id))
                    .toInt(),
                c.expected);
            if (c.expected == 0)
                EXPECT_TRUE(error.contains("_Nro_inicial")) << error.toStdString();
            else
                EXPECT_EQ(
                    value(QStringLiteral("SELECT fecha_impresa FROM facturas_cabecera WHERE id_factura = %1").arg(id))
                        .toDateTime(),
                    QDateTime(QDate(2024, 12, 1), QTime(0, 0)));
        }
        // A printed voucher is never numbered again.
        QString error;
        EXPECT_EQ(NumerarEImprimir(zat::SharedConnection(), 1, 22, QDateTime::currentDateTime(), m_ini, error), 0);
        EXPECT_EQ(error, "El documento ya ha sido impreso, no pude modificarse mas.");
        EXPECT_EQ(value("SELECT id_factura_ext FROM facturas_cabecera WHERE id_factura = 1").toInt(), 1);
        // The server itself refuses a second voucher with the same number in a series.
        QSqlQuery q(m_db->direct());
        EXPECT_FALSE(q.exec(
            "UPDATE facturas_cabecera SET id_factura_ext = 1, fecha_impresa = '2024-12-01' WHERE id_factura = 9"));
    }
}

TEST_F(FacturaStore, TheNumberStoredIsTheOneConfirmedOrTheClerkIsAskedAgain)
{
    // Two workstations, one series: the clerk is shown the next number, the other workstation
    // prints in the series meanwhile; the clerk's print stores nothing and tells the new
    // number, which then prints.
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        FacturaDocument a = document(), b = document();
        prepare(a, {{1, "1"}});
        ASSERT_TRUE(a.grabar());
        belvar::ClsConnection other;
        other.setTimeOut(10);
        ASSERT_TRUE(other.OpenConnection(m_conn)) << other.error().toStdString();
        FacturaDocument otherDoc(other, 22, 1, m_ini);
        prepare(otherDoc, {{2, "1"}});
        ASSERT_TRUE(otherDoc.grabar());

        QString error;
        const auto shown = a.proximoNumero(error);
        ASSERT_TRUE(shown) << error.toStdString();
        ASSERT_TRUE(otherDoc.imprimir({}, *shown));
        EXPECT_EQ(otherDoc.cabecera().idFacturaExt, *shown);

        const belvar::Status moved = a.imprimir({}, *shown);
        EXPECT_FALSE(moved);
        ASSERT_TRUE(a.numeroMovido());
        EXPECT_EQ(*a.numeroMovido(), *shown + 1);
        EXPECT_TRUE(moved.text().contains(QStringLiteral("Número %1").arg(*shown + 1))) << moved.text().toStdString();
        const qint32 id = a.cabecera().idFactura;
        EXPECT_EQ(
            value(QStringLiteral("SELECT id_factura_ext FROM facturas_cabecera WHERE id_factura = %1").arg(id)).toInt(),
            0);

        ASSERT_TRUE(a.imprimir({}, *a.numeroMovido()));
        EXPECT_FALSE(a.numeroMovido());
        EXPECT_EQ(a.cabecera().idFacturaExt, *shown + 1);
        EXPECT_EQ(
            value(QStringLiteral("SELECT id_factura_ext FROM facturas_cabecera WHERE id_factura = %1").arg(id)).toInt(),
            *shown + 1);
        other.CloseConnection();
    }
}

TEST_F(FacturaStore, PrintDateMustFollowTheSeriesLatest)
{
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        // Series 22 / invoice / A: latest print date 02/04/2024 (voucher 3, voided, counts).
        FacturaDocument d = document();
        ASSERT_TRUE(d.cargar(5));
        const QDateTime equal(QDate(2024, 4, 2), QTime(0, 0));
        // At save time the date is marked...
        ASSERT_TRUE(d.modificar());
        d.cabecera().fechaImpresa = equal;
        EXPECT_FALSE(d.grabar());
        EXPECT_EQ(d.validacion().campos, std::set<CampoFactura>{CampoFactura::FechaImpresa});
        d.cabecera().fechaImpresa = equal.addDays(1);
        ASSERT_TRUE(d.grabar()) << d.validacion().texto.toStdString();
        // ...and at print time an equal date is refused with nothing stored; a day later is taken.
        const auto refused = d.imprimir(equal);
        EXPECT_FALSE(refused);
        EXPECT_EQ(value("SELECT id_factura_ext FROM facturas_cabecera WHERE id_factura = 5").toInt(), 0);
        ASSERT_TRUE(d.imprimir(equal.addDays(1)));
        EXPECT_EQ(d.cabecera().idFacturaExt, 4);
        EXPECT_EQ(d.cabecera().fechaImpresa.date(), QDate(2024, 4, 3));
    }
}

TEST_F(FacturaStore, EveryDemoVoucherLoadsInItsState)
{
    open("PostgreSQL");
    struct Case {
        qint32 id;
        qint16 empresa;
        bool printed, voided;
        int clase;
    };
    const Case cases[] = {{1, 22, true, false, 1},   {2, 22, true, false, 1},   {3, 22, true, true, 1},
                          {4, 22, true, false, 2},   {5, 22, false, false, 1},  {6, 22, true, false, 1},
                          {7, 22, false, false, 1},  {8, 22, false, true, 1},   {9, 22, false, false, 2},
                          {10, 22, false, false, 1}, {11, 22, false, false, 1}, {12, 23, true, false, 2},
                          {13, 23, false, false, 1}, {14, 22, true, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        FacturaDocument d = document(c.empresa);
        const auto s = d.cargar(c.id);
        ASSERT_TRUE(s) << s.text().toStdString();
        EXPECT_EQ(d.cabecera().idFacturaExt != 0, c.printed);
        EXPECT_EQ(d.cabecera().fechaAnulacion.isValid(), c.voided);
        EXPECT_EQ(d.claseIva(), c.clase);
        EXPECT_FALSE(d.lineas().empty());
        // Every line's article is ticked in the type's list.
        for (const LineaFactura& l : d.lineas())
            EXPECT_TRUE(std::any_of(d.articulos().begin(), d.articulos().end(),
                                    [&l](const LineaFactura& a) { return a.item == l.item && a.incluido; }));
        QString error;
        EXPECT_EQ(PuedoModificar(zat::SharedConnection(), c.id, c.empresa, error), !c.printed && !c.voided)
            << error.toStdString();
    }
}

TEST_F(FacturaStore, LoadStopsWithItsMessages)
{
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        FacturaDocument d = document();
        // An article taken off the voucher type's price list.
        m_db->exec("DELETE FROM items_por_tipo_comprobante WHERE id_item = 2 AND id_tipo_comprobante = 1");
        auto s = d.cargar(1);
        EXPECT_EQ(s.text(), QString::fromUtf8(
                                "Atencion, el articulo :2|AN-002|1|Botella 1 l|Análisis bacteriológico de agua no esta "
                                "en la lista de precios, verifique esta inconsistencia antes de proseguir."));
        s = d.cargar(999);
        EXPECT_EQ(s.text(), "No se encontraron los datos del Documento. ()");
        // Another company's voucher is not found either.
        EXPECT_EQ(d.cargar(12).text(), "No se encontraron los datos del Documento. ()");
        m_db->exec("UPDATE facturas_cabecera SET total_gravado_21 = 0, total_gravado_105 = 0 WHERE id_factura = 2");
        EXPECT_EQ(d.cargar(2).text(),
                  "No se encontraron encontraron los datos del tipo de IVA empleado para este documento. ()");
        // A voucher of class 2 with discount loads its class and percentage; a voided one its voider.
        ASSERT_TRUE(d.cargar(4));
        EXPECT_EQ(d.claseIva(), 2);
        EXPECT_EQ(d.cabecera().porcentajeDescuento, "5.50");
        EXPECT_EQ(d.lineas().size(), 2u);
        EXPECT_EQ(d.articulos().size(), 12u - 1); // less the one taken off above
        ASSERT_TRUE(d.cargar(3));
        EXPECT_EQ(d.cabecera().nombreAnulador, value("SELECT nombre FROM pjf WHERE id_pjf = 1").toString());
        EXPECT_EQ(getNombrefromPjf(zat::SharedConnection(), 424242), "No Encontrado");
    }
}

TEST_F(FacturaStore, AFailingLineInsertLeavesNothingAndDrawsNoGap)
{
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        FacturaDocument d = document();
        prepare(d, {{1, "1"}, {2, "1"}});
        const int before = count("facturas_cabecera");
        const int next = value("SELECT max(id_factura) + 1 FROM facturas_cabecera").toInt();
        auto lineas = d.lineas();
        lineas[1].concepto = QString(101, QLatin1Char('x')); // longer than the column
        qint32 id = 0;
        QString error;
        EXPECT_FALSE(GrabarFactura(zat::SharedConnection(), ModoFactura::Nuevo, d.cabecera(), d.totales(), lineas, 1,
                                   id, error));
        EXPECT_TRUE(error.startsWith("Error grabando documento ")) << error.toStdString();
        EXPECT_EQ(count("facturas_cabecera"), before);
        EXPECT_EQ(count(QStringLiteral("facturas_detalle WHERE id_factura = %1").arg(next)), 0);
        // The next good save takes the number the failed one would have had.
        ASSERT_TRUE(d.grabar());
        EXPECT_EQ(d.cabecera().idFactura, next);
    }
}

TEST_F(FacturaStore, AReloadThatFailsAfterAGoodSaveOrPrintLeavesItDoneAndNotRepeatable)
{
    // The reload after a save and after a print reads the lines; the session here may no
    // longer read them (as when the server goes away right after the commit).
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        FacturaDocument d = document();
        prepare(d, {{1, "2"}});
        const int before = count("facturas_cabecera");
        QSqlQuery revoke(m_db->direct());
        ASSERT_TRUE(zat::test::execOk(
            revoke, QStringLiteral("REVOKE SELECT ON facturas_detalle FROM %1").arg(zat::test::server().appUser)));
        const belvar::Status saved = d.grabar();
        EXPECT_TRUE(saved) << saved.text().toStdString();
        EXPECT_FALSE(d.avisoAuditoria().isEmpty());
        EXPECT_EQ(d.modo(), ModoFactura::Ver);
        const qint32 id = d.cabecera().idFactura;
        EXPECT_EQ(count("facturas_cabecera"), before + 1);
        EXPECT_EQ(count(QStringLiteral("facturas_cabecera WHERE id_factura = %1").arg(id)), 1);
        // Nothing invites a second save of the same voucher.
        EXPECT_FALSE(d.grabar());
        EXPECT_EQ(count("facturas_cabecera"), before + 1);
        // The print's number is stored and shown although its reload fails too.
        const belvar::Status printed = d.imprimir();
        EXPECT_TRUE(printed) << printed.text().toStdString();
        EXPECT_FALSE(d.avisoAuditoria().isEmpty());
        const int stored =
            value(QStringLiteral("SELECT id_factura_ext FROM facturas_cabecera WHERE id_factura = %1").arg(id)).toInt();
        EXPECT_GT(stored, 0);
        EXPECT_EQ(d.cabecera().idFacturaExt, stored);
        ASSERT_TRUE(zat::test::execOk(
            revoke, QStringLiteral("GRANT SELECT ON facturas_detalle TO %1").arg(zat::test::server().appUser)));
    }
}

TEST_F(FacturaStore, TheAuditRowIsWrittenInTheSavesTransaction)
{
    // A save whose audit row cannot be written, or whose session ends while the row waits,
    // leaves neither; a good one leaves both.
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        m_db->exec(zat::test::CommitStaller::refuseAuditRows());
        const int before = count("facturas_cabecera");
        const int audited = count("mensajes");
        {
            m_db->exec(QStringLiteral("INSERT INTO t_negar_auditoria VALUES (1)"));
            FacturaDocument d = document();
            prepare(d, {{1, "1"}});
            const belvar::Status s = d.grabar();
            EXPECT_FALSE(s);
            EXPECT_TRUE(s.text().startsWith("Error grabando documento ")) << s.text().toStdString();
            EXPECT_TRUE(s.text().contains(QString::fromUtf8("auditoría rechazada"))) << s.text().toStdString();
            // Told once, as the audit row's own failure, not again as a write's.
            EXPECT_EQ(s.text().count(QString::fromUtf8("auditoría rechazada")), 1) << s.text().toStdString();
            m_db->exec(QStringLiteral("DELETE FROM t_negar_auditoria"));
        }
        {
            FacturaDocument d = document();
            prepare(d, {{1, "1"}});
            zat::test::CommitStaller staller(m_db->name(), QStringLiteral("LOCK TABLE mensajes IN SHARE MODE"),
                                             zat::test::CommitStaller::tableWaiter(QStringLiteral("mensajes")));
            const belvar::Status s = d.grabar();
            EXPECT_TRUE(staller.finish());
            EXPECT_FALSE(s);
            EXPECT_TRUE(s.text().contains(belvar::connectionLostText())) << s.text().toStdString();
        }
        EXPECT_EQ(count("facturas_cabecera"), before);
        EXPECT_EQ(count("mensajes"), audited);
        FacturaDocument d = document();
        prepare(d, {{1, "1"}});
        ASSERT_TRUE(d.grabar());
        EXPECT_EQ(count("facturas_cabecera"), before + 1);
        EXPECT_EQ(audit(), QStringLiteral("Alta de Factura Numero interno %1").arg(d.cabecera().idFactura));
    }
}

TEST_F(FacturaStore, AReloadCutByALostConnectionSaysTheSaveStands)
{
    // The session ends while the reload after the commit waits: the voucher and its audit row
    // are stored, and the notice says so instead of "nothing was stored".
    for (const char* path : kPaths) {
        SCOPED_TRACE(path);
        open(path);
        m_db->exec(zat::test::CommitStaller::stallReadsOf(QStringLiteral("tipos_de_facturas"), 4243));
        FacturaDocument d = document();
        prepare(d, {{1, "1"}});
        const int before = count("facturas_cabecera");
        belvar::Status s;
        {
            zat::test::CommitStaller staller(m_db->name(), QStringLiteral("SELECT pg_advisory_xact_lock(4243)"),
                                             zat::test::CommitStaller::advisoryWaiter(4243));
            s = d.grabar();
            EXPECT_TRUE(staller.finish());
        }
        EXPECT_TRUE(s) << s.text().toStdString();
        const qint32 id = d.cabecera().idFactura;
        EXPECT_EQ(d.modo(), ModoFactura::Ver);
        EXPECT_EQ(count("facturas_cabecera"), before + 1);
        EXPECT_EQ(audit(), QStringLiteral("Alta de Factura Numero interno %1").arg(id));
        EXPECT_EQ(
            d.avisoAuditoria(),
            QString::fromUtf8("Factura Numero interno %1 quedó grabado, pero no se pudo volver a leer para mostrarlo "
                              "(se perdió la conexión con la base de datos; la próxima operación vuelve a conectar). "
                              "Vuelva a buscarlo para verlo.")
                .arg(id));
        // Nothing invites a second save of the same voucher.
        EXPECT_FALSE(d.grabar());
        EXPECT_EQ(count("facturas_cabecera"), before + 1);
    }
}

TEST_F(FacturaStore, VatClassOfLineTicksFollowsTheArticleRule)
{
    open("PostgreSQL");
    FacturaDocument d = document();
    prepare(d, {{1, "1"}});
    // Untick the only line: no class; a class-2 article may now be added.
    ASSERT_TRUE(d.marcarLinea(0, false));
    EXPECT_EQ(d.claseIva(), 0);
    size_t i6 = 0;
    while (d.articulos()[i6].item != 6)
        ++i6;
    ASSERT_TRUE(d.marcarArticulo(i6, true));
    d.AgregarListaADetalle();
    d.lineas().back().cantidad = Monto(1);
    EXPECT_EQ(d.claseIva(), 2);
    // Re-ticking the class-1 line is refused, so the voucher never mixes classes.
    EXPECT_FALSE(d.marcarLinea(0, true));
    EXPECT_FALSE(d.lineas()[0].incluido);
    // A discount typed without Enter is applied by the save.
    d.cabecera().porcentajeDescuento = QStringLiteral("10");
    const auto saved = d.grabar();
    ASSERT_TRUE(saved) << saved.text().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT descuento::text FROM facturas_cabecera WHERE id_factura = %1")
                        .arg(d.cabecera().idFactura))
                  .toString(),
              "980.000000");
}

TEST_F(FacturaStore, TwoWorkstationsSavingAndPrintingAtOnceGetDistinctConsecutiveNumbers)
{
    open("PostgreSQL");
    // Drafts of one series to print, twelve per workstation.
    const int first = value("SELECT max(id_factura) + 1 FROM facturas_cabecera").toInt();
    for (int i = 0; i < 24; ++i)
        m_db->exec(
            QStringLiteral("INSERT INTO facturas_cabecera (id_factura, id_pjf_cliente, id_tipo_documento, id_empresa, "
                           "id_tipo_factura, total_gravado_21) VALUES (%1, 100, 1, 22, 1, 10)")
                .arg(first + i));
    FacturaDocument model = document();
    prepare(model, {{1, "1"}, {2, "3"}});
    const CabeceraFactura cab = model.cabecera();
    const TotalesFactura tot = model.totales();
    const std::vector<LineaFactura> lineas = model.lineas();

    std::latch start(2);
    std::vector<qint32> printed[2], saved[2];
    QString errors[2];
    auto workstation = [&](int w) {
        belvar::ClsConnection c;
        if (!c.OpenConnection(m_conn)) {
            errors[w] = c.error();
            start.count_down();
            return;
        }
        start.arrive_and_wait();
        for (int i = 0; i < 12; ++i) {
            QString error;
            const qint32 n = NumerarEImprimir(c, first + 2 * i + w, 22, QDateTime::currentDateTime(), m_ini, error);
            if (n <= 0)
                errors[w] += error + QLatin1Char('\n');
            printed[w].push_back(n);
            qint32 id = 0;
            if (!GrabarFactura(c, ModoFactura::Nuevo, cab, tot, lineas, 1, id, error))
                errors[w] += error + QLatin1Char('\n');
            saved[w].push_back(id);
        }
        c.CloseConnection();
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    std::set<qint32> numbers, ids;
    for (int w = 0; w < 2; ++w) {
        numbers.insert(printed[w].begin(), printed[w].end());
        ids.insert(saved[w].begin(), saved[w].end());
    }
    // The series stood at 3: the 24 prints took 4..27, each once.
    ASSERT_EQ(numbers.size(), 24u);
    EXPECT_EQ(*numbers.begin(), 4);
    EXPECT_EQ(*numbers.rbegin(), 27);
    ASSERT_EQ(ids.size(), 24u);
    EXPECT_EQ(*ids.begin(), first + 24);
    EXPECT_EQ(*ids.rbegin(), first + 47);
}

TEST_F(FacturaStore, LookupListsAndClientTerms)
{
    open("PostgreSQL Unicode");
    std::vector<OpcionFactura> list;
    QString error;
    auto texts = [&list] {
        QStringList out;
        for (const auto& o : list)
            out << QString::number(o.id) + QLatin1Char('=') + o.texto;
        return out;
    };
    ASSERT_TRUE(cargarTiposComprobante(zat::SharedConnection(), list, error)) << error.toStdString();
    EXPECT_EQ(texts(), (QStringList{"1=Factura", QString::fromUtf8("2=Nota de Débito"),
                                    QString::fromUtf8("3=Nota de Crédito"), "4=Recibo"}));
    ASSERT_TRUE(cargarLetras(zat::SharedConnection(), list, error));
    EXPECT_EQ(texts(), (QStringList{"1=A", "2=B", "3=C"}));
    ASSERT_TRUE(cargarMonedas(zat::SharedConnection(), list, error));
    EXPECT_EQ(texts(), (QStringList{"1=$:Pesos", QString::fromUtf8("2=U$S:Dólares Estadounidenses")}));

    // A client's terms: the fiscal address in its lines, the client number, the due date.
    FacturaDocument d = document();
    ASSERT_TRUE(d.nuevo(1, QStringLiteral("Factura"), 1, QStringLiteral("A"), 1));
    ASSERT_TRUE(d.elegirCliente(100, QStringLiteral("Cliente 100")));
    const auto& c = d.cabecera();
    EXPECT_EQ(c.nroCliente,
              value("SELECT valor FROM registros_pjf WHERE id_pjf = 100 AND id_tipo_registro = 9").toString());
    EXPECT_EQ(c.cuit, value("SELECT cuit FROM pjf_cond_facturacion WHERE id_pjf = 100").toString());
    EXPECT_EQ(c.diasVencimiento, value("SELECT vencimiento FROM pjf_cond_facturacion WHERE id_pjf = 100").toInt());
    EXPECT_EQ(c.vencimiento, QDate::currentDate().addDays(c.diasVencimiento));
    EXPECT_EQ(c.direccion.count(QChar(13)), 2) << c.direccion.toStdString();
    EXPECT_FALSE(c.formaPago.isEmpty());
    EXPECT_FALSE(c.condIva.isEmpty());

    // A PJF without terms can be chosen, and its empty fiscal fields keep it from being saved.
    ASSERT_TRUE(d.elegirCliente(1, QStringLiteral("Empleado")));
    EXPECT_TRUE(d.cabecera().cuit.isEmpty());
    ASSERT_TRUE(d.marcarArticulo(0, true));
    d.AgregarListaADetalle();
    EXPECT_FALSE(d.validar());
    for (CampoFactura f : {CampoFactura::NroCliente, CampoFactura::CondIva, CampoFactura::Cuit, CampoFactura::Direccion,
                           CampoFactura::FormaPago})
        EXPECT_TRUE(d.validacion().campos.count(f)) << int(f);
    // No such client: the message, the client fields empty.
    const auto s = d.elegirCliente(424242, QStringLiteral("Nadie"));
    EXPECT_EQ(s.text(), "No se encontraron los datos para el Cliente seleccionado, revise si tiene configurado : CUIT, "
                        "Direccion Fiscal, Ing Bruto , Nro de Cliente. ()");
}

TEST_F(FacturaStore, LineOrderCountsEveryLineAndSurvivesAnUntouchedRewrite)
{
    open("PostgreSQL");
    FacturaDocument d = document();
    prepare(d, {{1, "1"}, {2, "1"}, {3, "2"}});
    ASSERT_TRUE(d.marcarLinea(1, false));
    ASSERT_TRUE(d.grabar());
    const qint32 id = d.cabecera().idFactura;
    const QString orders =
        QStringLiteral("SELECT orden FROM facturas_detalle WHERE id_factura = %1 ORDER BY orden").arg(id);
    EXPECT_EQ(rows(orders), (QStringList{"1", "3"}));
    const QStringList before = rows(kLines.arg(id));
    ASSERT_TRUE(d.modificar());
    ASSERT_TRUE(d.grabar());
    EXPECT_EQ(rows(kLines.arg(id)), before);
    // A line added to the loaded ones goes after them.
    ASSERT_TRUE(d.modificar());
    size_t i4 = 0;
    while (d.articulos()[i4].item != 4)
        ++i4;
    ASSERT_TRUE(d.marcarArticulo(i4, true));
    d.AgregarListaADetalle();
    d.lineas().back().cantidad = Monto(1);
    ASSERT_TRUE(d.grabar());
    EXPECT_EQ(rows(orders), (QStringList{"1", "3", "4"}));
}

namespace {

// Switches the statement pipeline for the scope; on again after it.
struct PipelinesOn {
    explicit PipelinesOn(bool on) { belvar::StatementPipeline::setEnabled(on); }
    ~PipelinesOn() { belvar::StatementPipeline::setEnabled(true); }
};

} // namespace

TEST_F(FacturaStore, APipelinedSaveStoresWhatTheStatementByStatementSaveStores)
{
    // A zone away from UTC: a due date or time stamp read in the wrong zone would show.
    qputenv("TZ", "America/Argentina/Buenos_Aires");
    tzset();
    open("PostgreSQL");
    // Every column of the stored rows as the server writes them, the number left out.
    const auto stored = [&](qint32 id) {
        return rows(QStringLiteral("SELECT regexp_replace(f::text, '^\\(\\d+,', '(') FROM facturas_cabecera f"
                                   " WHERE id_factura = %1")
                        .arg(id))
               + rows(QStringLiteral("SELECT regexp_replace(d::text, '^\\(\\d+,', '(') FROM facturas_detalle d"
                                     " WHERE id_factura = %1 ORDER BY orden")
                          .arg(id));
    };
    const auto lastAudit = [&](qint32 id) { return audit().replace(QString::number(id), QStringLiteral("#")); };
    QStringList saved[2], modified[2], audits[2];
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "pipeline" : "one by one");
        PipelinesOn scope(on);
        FacturaDocument d = document();
        prepare(d, {{1, "2"}, {10, "1.5"}, {2, "3"}, {3, "0.125"}, {4, "1"}}, "12.5");
        auto& c = d.cabecera();
        c.observaciones = QStringLiteral("Entregar 'urgente' \\ antes de las 10 ¿sí?");
        c.orden = QStringLiteral("OC-77");
        c.zona = QStringLiteral("Norte");
        c.remito = QStringLiteral("R-0001-00001234");
        ASSERT_TRUE(d.grabar()) << d.validacion().texto.toStdString();
        const qint32 id = d.cabecera().idFactura;
        saved[on] = stored(id);
        audits[on] << lastAudit(id);
        ASSERT_TRUE(d.modificar());
        d.lineas()[0].cantidad = Monto(3);
        ASSERT_TRUE(d.marcarLinea(2, false));
        d.cabecera().observaciones += QStringLiteral(" (2)");
        ASSERT_TRUE(d.grabar()) << d.validacion().texto.toStdString();
        modified[on] = stored(id);
        audits[on] << lastAudit(id);
        ASSERT_EQ(saved[on].size(), 6);
        ASSERT_EQ(modified[on].size(), 5);
    }
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_EQ(modified[1], modified[0]);
    EXPECT_EQ(audits[1], audits[0]);
    EXPECT_EQ(audits[0], (QStringList{"Alta de Factura Numero interno #", "Modificación de Factura Numero interno #"}));
}

TEST_F(FacturaStore, ASaveFailingAtItsThirdStatementLeavesNothingWithThatStatementsMessage)
{
    // New: header, first line, then the second line is longer than its column. Modify: the
    // draft debit note 10 rewritten with a line too long, after its removal and the release
    // of its movements went through.
    open("PostgreSQL");
    const QStringList debitNote = rows(kHeader.arg(10)) + rows(kLines.arg(10));
    QString messages[2][2];
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "pipeline" : "one by one");
        PipelinesOn scope(on);
        FacturaDocument d = document();
        prepare(d, {{1, "1"}, {2, "1"}, {3, "1"}});
        const int before = count("facturas_cabecera"), lines = count("facturas_detalle");
        const int next = value("SELECT max(id_factura) + 1 FROM facturas_cabecera").toInt();
        auto lineas = d.lineas();
        lineas[1].concepto = QString(101, QLatin1Char('x'));
        qint32 id = 0;
        EXPECT_FALSE(GrabarFactura(zat::SharedConnection(), ModoFactura::Nuevo, d.cabecera(), d.totales(), lineas, 1,
                                   id, messages[on][0]));
        EXPECT_EQ(count("facturas_cabecera"), before);
        EXPECT_EQ(count("facturas_detalle"), lines);

        FacturaDocument nd = document();
        ASSERT_TRUE(nd.cargar(10));
        ASSERT_TRUE(nd.modificar());
        auto ndLineas = nd.lineas();
        ndLineas[0].concepto = QString(101, QLatin1Char('y'));
        EXPECT_FALSE(GrabarFactura(zat::SharedConnection(), ModoFactura::Modificar, nd.cabecera(), nd.totales(),
                                   ndLineas, 1, id, messages[on][1]));
        EXPECT_EQ(rows(kHeader.arg(10)) + rows(kLines.arg(10)), debitNote);
        EXPECT_EQ(count("movimientos WHERE id_nota_debito = 10"), 2);

        // The session goes on: the next save takes the number the failed one would have had.
        ASSERT_TRUE(d.grabar());
        EXPECT_EQ(d.cabecera().idFactura, next);
    }
    for (const QString& m : {messages[1][0], messages[1][1]}) {
        EXPECT_TRUE(m.startsWith("Error grabando documento ")) << m.toStdString();
        EXPECT_TRUE(m.contains("character varying(100)")) << m.toStdString();
    }
    EXPECT_EQ(messages[1][0], messages[0][0]);
    EXPECT_EQ(messages[1][1], messages[0][1]);
}
