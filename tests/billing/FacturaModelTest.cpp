#include "billing/FacturaModel.h"
#include "billing/FacturaStore.h"
#include "core/UserSettings.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace zat::billing;

namespace {

Monto m(const char* t)
{
    return *Monto::parse(QString::fromLatin1(t));
}

LineaFactura linea(int tipo, const char* cantidad, const char* precio, bool incluido = true)
{
    LineaFactura l;
    l.incluido = incluido;
    l.item = 1;
    l.tipoItem = tipo;
    l.cantidad = m(cantidad);
    l.importeUnit = m(precio);
    return l;
}

// Two decimals of a double as printf gives them (correctly rounded from the binary value).
double r2Double(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v);
    return std::strtod(text, nullptr);
}

// What a double computation in the same order gives for the grand total.
double netoEnDouble(int clase, double cantidad, double precio, double pct)
{
    const double sub = cantidad * r2Double(precio);
    const double desc = sub * pct / 100;
    const double iva = (clase == 1 ? 0.21 : 0.105) * r2Double(sub - desc);
    return r2Double(sub - desc + iva);
}

struct TotalCase {
    int clase;
    std::vector<LineaFactura> lineas;
    const char* pct;
    const char* r1;
    const char* r2;
    const char* descuento;
    const char* iva;
    const char* neto; // round2(row 6), as stored
    const char* letras;
};

} // namespace

TEST(FacturaModel, Round2TiesToEvenOnExactDecimals)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2.125", "2.12"}, {"2.135", "2.14"}, {"2.675", "2.68"},   {"1.145", "1.14"},  {"12.705", "12.70"},
        {"5.525", "5.52"}, {"9.595", "9.60"}, {"-2.125", "-2.12"}, {"2.1251", "2.13"}, {"0.005", "0.00"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(round2(m(in)).format(2), QString::fromLatin1(out)) << in;
}

TEST(FacturaModel, LineAmountsAndTotalsOfBothClassesWithDiscount)
{
    const TotalCase cases[] = {
        // Ties where binary floating point lands on the other cent.
        {1, {linea(1, "1", "10.50")}, "0", "10.5", "0", "0", "2.205", "12.70", "Doce con 70/100"},
        {1, {linea(1, "1", "1.50")}, "0", "1.5", "0", "0", "0.315", "1.82", "Uno con 82/100"},
        {2, {linea(2, "1", "5.00")}, "0", "0", "5", "0", "0.525", "5.52", "Cinco con 52/100"},
        {2, {linea(2, "1", "3.00")}, "0", "0", "3", "0", "0.315", "3.32", "Tres con 32/100"},
        // The unit price is rounded (ties to even) before it multiplies.
        {1, {linea(1, "1", "2.675")}, "0", "2.68", "0", "0", "0.5628", "3.24", "Tres con 24/100"},
        {1, {linea(1, "2", "2.125")}, "0", "4.24", "0", "0", "0.8904", "5.13", "Cinco con 13/100"},
        // The VAT base round2(row 1 - row 3) ties: 9.595 -> 9.60.
        {1, {linea(1, "1", "10.10")}, "5", "10.1", "0", "0.505", "2.016", "11.61", "Once con 61/100"},
        {2, {linea(2, "1", "10.10")}, "5", "0", "10.1", "0.505", "1.008", "10.60", "Diez con 60/100"},
        {1, {linea(1, "1", "100.00")}, "0", "100", "0", "0", "21", "121.00", "Ciento veintiuno "},
        // Several lines, a discount of class 1, a line not included and one of no class.
        {1,
         {linea(1, "2", "2.125"), linea(1, "1.5", "10.00"), linea(1, "7", "3.00", false), linea(3, "1", "50")},
         "12.5",
         "19.24",
         "0",
         "2.405",
         "3.5364",
         "20.37",
         "Veinte con 37/100"},
        {2,
         {linea(2, "3", "7350.25")},
         "5.5",
         "0",
         "22050.75",
         "1212.79125",
         "2187.9858",
         "23025.94",
         "Veintitres mil veinticinco con 94/100"},
        // No class chosen yet: no VAT.
        {0, {linea(1, "1", "10")}, "", "10", "0", "0", "0", "10.00", "Diez "},
    };
    for (const TotalCase& c : cases) {
        auto lineas = c.lineas;
        const TotalesFactura t =
            AcumularTotales(lineas, parseMonto(QString::fromLatin1(c.pct)).value_or(Monto()), c.clase);
        SCOPED_TRACE(c.neto);
        EXPECT_EQ(t.subtotal21, m(c.r1));
        EXPECT_EQ(t.subtotal105, m(c.r2));
        EXPECT_EQ(t.descuento, m(c.descuento));
        EXPECT_EQ(t.iva, m(c.iva)) << t.iva.toString().toStdString();
        EXPECT_EQ(t.total, t.subtotal21 + t.subtotal105 - t.descuento);
        EXPECT_EQ(t.neto, t.total + t.iva);
        EXPECT_EQ(round2(t.neto).format(2), QString::fromLatin1(c.neto));
        EXPECT_EQ(TotalEnLetras(t.neto), QString::fromUtf8(c.letras));
        for (const LineaFactura& l : lineas)
            EXPECT_EQ(l.subtotal, l.incluido ? l.cantidad * round2(l.importeUnit) : Monto());
    }
}

TEST(FacturaModel, TheTieCasesReallyDifferInBinaryFloatingPoint)
{
    // The table above would not catch a double implementation unless these differ.
    EXPECT_EQ(netoEnDouble(1, 1, 10.50, 0), 12.71);
    EXPECT_EQ(netoEnDouble(2, 1, 5.00, 0), 5.53);
    EXPECT_NE(netoEnDouble(1, 1, 2.675, 0), 3.24);
}

TEST(FacturaModel, VatClassRules)
{
    EXPECT_TRUE(PuedeMarcar(0, 1));
    EXPECT_TRUE(PuedeMarcar(0, 2));
    EXPECT_TRUE(PuedeMarcar(1, 1));
    EXPECT_FALSE(PuedeMarcar(1, 2));
    EXPECT_FALSE(PuedeMarcar(2, 1));

    std::vector<LineaFactura> lineas{linea(2, "1", "1", false)}, articulos{linea(1, "1", "1", false)};
    EXPECT_EQ(ClaseIvaActual(0, lineas, articulos), 0);
    articulos[0].incluido = true;
    EXPECT_EQ(ClaseIvaActual(0, lineas, articulos), 1); // the first ticked entry gives it
    EXPECT_EQ(ClaseIvaActual(1, lineas, articulos), 1);
    articulos[0].incluido = false;
    EXPECT_EQ(ClaseIvaActual(1, lineas, articulos), 0); // nothing ticked: back to none

    EXPECT_EQ(ClaseIvaAlCargar(m("0.01"), m("5")), 2);
    EXPECT_EQ(ClaseIvaAlCargar(m("0"), m("5")), 1);
    EXPECT_EQ(ClaseIvaAlCargar(m("0"), m("0")), 0);
    EXPECT_EQ(ClaseIvaAlCargar(m("-1"), m("-1")), 0);

    // Discount percentage on load; two decimals, ties to even; none for a zero gross.
    EXPECT_EQ(PorcentajeAlCargar(m("2.405"), m("19.24"), m("0"))->format(2), "12.50");
    EXPECT_EQ(PorcentajeAlCargar(m("1212.79125"), m("0"), m("22050.75"))->format(2), "5.50");
    EXPECT_EQ(PorcentajeAlCargar(m("1"), m("8"), m("0"))->format(2), "12.50");
    EXPECT_FALSE(PorcentajeAlCargar(m("1"), m("0"), m("0")).has_value());
}

TEST(FacturaModel, AmountInWordsUsesTheShortestFormAndFitsItsColumn)
{
    EXPECT_EQ(textoCorto(m("121.00")), "121");
    EXPECT_EQ(textoCorto(m("12.70")), "12.7");
    EXPECT_EQ(textoCorto(m("0.050")), "0.05");
    EXPECT_EQ(TotalEnLetras(m("12.7")), "Doce con 70/100");
    const QString largo = TotalEnLetras(m("777777777.77"));
    EXPECT_EQ(largo.size(), kMaxLetras);
}

namespace {

CabeceraFactura cabeceraValida()
{
    CabeceraFactura c;
    c.idPjfCliente = 100;
    c.nombre = QStringLiteral("Cliente");
    c.nroCliente = QStringLiteral("C-1");
    c.condIva = QStringLiteral("Responsable Inscripto");
    c.cuit = QStringLiteral("30-1");
    c.direccion = QStringLiteral("Calle 1");
    c.idFormaPago = 1;
    c.formaPago = QStringLiteral("Contado");
    c.vencimiento = QDate(2024, 7, 1);
    c.idPjfVendedor = 122;
    c.idDireccionEntrega = 1;
    c.direccionEntrega = QStringLiteral("Calle 1");
    c.idTelefonoContacto = 1;
    c.telefonoContacto = QStringLiteral("011");
    c.idTipoDocumento = 1;
    c.nombreTipoDocumento = QStringLiteral("Factura");
    c.idMoneda = 1;
    return c;
}

std::vector<LineaFactura> lineasValidas()
{
    std::vector<LineaFactura> l{linea(1, "2", "10"), linea(1, "1", "5", false)};
    l[0].codigo = QString(15, QLatin1Char('C'));
    l[0].envase = QString(15, QLatin1Char('E'));
    AcumularTotales(l, Monto(), 1);
    return l;
}

const QString kMarcados = QStringLiteral("Complete o corrija los datos marcados en rojo antes de grabar");

} // namespace

TEST(FacturaModel, ValidationMarksEveryFieldWithItsMessage)
{
    auto noPosterior = [](const QDateTime&) { return false; };
    {
        auto l = lineasValidas();
        const auto v = ValidarCampos(cabeceraValida(), l, 1, noPosterior);
        EXPECT_TRUE(v.ok()) << v.texto.toStdString();
        // Lines not included are zeroed once one line is included.
        EXPECT_EQ(l[1].cantidad, Monto());
        EXPECT_EQ(l[1].subtotal, Monto());
    }
    {
        std::vector<LineaFactura> none;
        const auto v = ValidarCampos(cabeceraValida(), none, 1, noPosterior);
        EXPECT_EQ(v.texto, "No puede grabar Factura sin items en la grilla de items");
    }
    struct Case {
        const char* name;
        std::function<void(CabeceraFactura&)> change;
        CampoFactura campo;
    };
    const Case cases[] = {
        {"cliente", [](CabeceraFactura& c) { c.idPjfCliente = 0; }, CampoFactura::Cliente},
        {"nro cliente", [](CabeceraFactura& c) { c.nroCliente = QStringLiteral(" "); }, CampoFactura::NroCliente},
        {"iva", [](CabeceraFactura& c) { c.condIva.clear(); }, CampoFactura::CondIva},
        {"cuit", [](CabeceraFactura& c) { c.cuit.clear(); }, CampoFactura::Cuit},
        {"direccion", [](CabeceraFactura& c) { c.direccion.clear(); }, CampoFactura::Direccion},
        {"direccion larga", [](CabeceraFactura& c) { c.direccion = QString(101, QLatin1Char('x')); },
         CampoFactura::Direccion},
        {"nombre largo", [](CabeceraFactura& c) { c.nombre = QString(101, QLatin1Char('x')); }, CampoFactura::Nombre},
        {"forma de pago", [](CabeceraFactura& c) { c.formaPago.clear(); }, CampoFactura::FormaPago},
        {"vencimiento", [](CabeceraFactura& c) { c.vencimiento = QDate(); }, CampoFactura::Vencimiento},
        {"vendedor", [](CabeceraFactura& c) { c.idPjfVendedor = 0; }, CampoFactura::Vendedor},
        {"entrega", [](CabeceraFactura& c) { c.idDireccionEntrega = -1; }, CampoFactura::DireccionEntrega},
        {"telefono", [](CabeceraFactura& c) { c.idTelefonoContacto = -1; }, CampoFactura::TelefonoContacto},
        {"tipo", [](CabeceraFactura& c) { c.idTipoDocumento = 0; }, CampoFactura::TipoDocumento},
        {"moneda", [](CabeceraFactura& c) { c.idMoneda = 0; }, CampoFactura::Moneda},
        {"moneda 3", [](CabeceraFactura& c) { c.idMoneda = 3; }, CampoFactura::Moneda},
        {"cotizacion vacia",
         [](CabeceraFactura& c) {
             c.idMoneda = 2;
             c.cotizacionDolar.clear();
         },
         CampoFactura::Cotizacion},
        {"cotizacion 0",
         [](CabeceraFactura& c) {
             c.idMoneda = 2;
             c.cotizacionDolar = QStringLiteral("0");
         },
         CampoFactura::Cotizacion},
        {"cotizacion 1.2.3",
         [](CabeceraFactura& c) {
             c.idMoneda = 2;
             c.cotizacionDolar = QStringLiteral("1.2.3");
         },
         CampoFactura::Cotizacion},
        {"cotizacion 5 decimales",
         [](CabeceraFactura& c) {
             c.idMoneda = 2;
             c.cotizacionDolar = QStringLiteral("905.12345");
         },
         CampoFactura::Cotizacion},
        {"descuento 101", [](CabeceraFactura& c) { c.porcentajeDescuento = QStringLiteral("101"); },
         CampoFactura::Descuento},
        {"descuento -1", [](CabeceraFactura& c) { c.porcentajeDescuento = QStringLiteral("-1"); },
         CampoFactura::Descuento},
        {"descuento 3 decimales", [](CabeceraFactura& c) { c.porcentajeDescuento = QStringLiteral("1.125"); },
         CampoFactura::Descuento},
        {"descuento texto", [](CabeceraFactura& c) { c.porcentajeDescuento = QStringLiteral("10%"); },
         CampoFactura::Descuento},
        {"fecha posterior", [](CabeceraFactura& c) { c.fechaImpresa = QDateTime(QDate(2024, 3, 4), QTime()); },
         CampoFactura::FechaImpresa},
    };
    auto posterior = [](const QDateTime& d) { return d.date() <= QDate(2024, 3, 4); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CabeceraFactura cab = cabeceraValida();
        c.change(cab);
        auto l = lineasValidas();
        const auto v = ValidarCampos(cab, l, 1, posterior);
        EXPECT_EQ(v.texto, kMarcados);
        EXPECT_EQ(v.campos, std::set<CampoFactura>{c.campo});
        EXPECT_TRUE(v.lineas.empty());
    }
    // A dollar voucher with a good rate, a blank discount and a later print date pass.
    CabeceraFactura cab = cabeceraValida();
    cab.idMoneda = 2;
    cab.cotizacionDolar = QStringLiteral("905.5");
    cab.fechaImpresa = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
    auto l = lineasValidas();
    EXPECT_TRUE(ValidarCampos(cab, l, 1, posterior).ok());
}

TEST(FacturaModel, ValidationMarksLinesAndCells)
{
    auto noPosterior = [](const QDateTime&) { return false; };
    struct Case {
        const char* name;
        std::function<void(std::vector<LineaFactura>&)> change;
        int clase;
        std::set<std::pair<int, MarcaLinea>> marks;
    };
    const Case cases[] = {
        {"subtotal 0", [](auto& l) { l[0].cantidad = Monto(); }, 1, {{0, MarcaLinea::Linea}}},
        {"subtotal negativo", [](auto& l) { l[0].cantidad = m("-1"); }, 1, {{0, MarcaLinea::Linea}}},
        {"codigo 16", [](auto& l) { l[0].codigo = QString(16, QLatin1Char('C')); }, 1, {{0, MarcaLinea::Codigo}}},
        {"envase 16", [](auto& l) { l[0].envase = QString(16, QLatin1Char('E')); }, 1, {{0, MarcaLinea::Envase}}},
        {"cantidad 4 decimales", [](auto& l) { l[0].cantidad = m("1.0005"); }, 1, {{0, MarcaLinea::Cantidad}}},
        {"otra clase",
         [](auto& l) {
             l[1].incluido = true;
             l[1].tipoItem = 2;
         },
         1,
         {{1, MarcaLinea::Linea}}},
        {"sin clase", [](auto& l) { l[0].tipoItem = 3; }, 1, {{0, MarcaLinea::Linea}}},
        {"ninguna incluida",
         [](auto& l) { l[0].incluido = false; },
         1,
         {{0, MarcaLinea::Linea}, {1, MarcaLinea::Linea}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = lineasValidas();
        c.change(l);
        AcumularTotales(l, Monto(), c.clase);
        const auto v = ValidarCampos(cabeceraValida(), l, c.clase, noPosterior);
        EXPECT_EQ(v.texto, kMarcados);
        EXPECT_TRUE(v.campos.empty());
        EXPECT_EQ(v.lineas, c.marks);
    }
}

TEST(FacturaModel, TheShippedIniHoldsTheStartOfEverySeriesItNames)
{
    // The program's INI as installed: both companies, every numbered type, letters A and B.
    const QString ini = qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + QStringLiteral("/resources/config/zat.ini.in");
    ASSERT_TRUE(QFile::exists(ini)) << ini.toStdString();
    for (qint16 empresa : {qint16(22), qint16(23)})
        for (qint32 tipo : {tcFactura, tcNotaDebito, tcNotaCredito})
            for (const char* letra : {"A", "B"}) {
                const QString key = claveNroInicial(tipo, QLatin1String(letra));
                bool ok = false;
                zat::LeerArchivoIni(seccionNroInicial(empresa), key, ini).trimmed().toInt(&ok);
                EXPECT_TRUE(ok) << seccionNroInicial(empresa).toStdString() << " " << key.toStdString();
            }
    EXPECT_EQ(seccionNroInicial(22), "EMPRESA_1");
    EXPECT_EQ(seccionNroInicial(5), "EMPRESA_2");
    EXPECT_EQ(claveNroInicial(tcRecibo, QStringLiteral("A")), "");
}
