#pragma once

#include "billing/FacturaModel.h"

#include <QDate>
#include <vector>

// The voucher the billing benchmarks save.
namespace zat::billing::bench {

// A draft invoice of company 22, letter A, for client 100, with `n` class-1 lines.
inline void voucher(int n, CabeceraFactura& cab, TotalesFactura& tot, std::vector<LineaFactura>& lineas)
{
    cab = CabeceraFactura{};
    cab.idPjfCliente = 100;
    cab.nombre = QStringLiteral("Cliente de banco de pruebas");
    cab.idTipoDocumento = tcFactura;
    cab.idTipoFactura = 1;
    cab.idMoneda = 1;
    cab.idEmpresa = 22;
    cab.idPjfOperador = 1;
    cab.idPjfVendedor = 122;
    cab.vencimiento = QDate::currentDate().addDays(30);
    lineas.clear();
    for (int i = 0; i < n; ++i) {
        LineaFactura l;
        l.incluido = true;
        l.item = i % 5 + 1;
        l.codigo = QStringLiteral("AN-00%1").arg(l.item);
        l.concepto = QStringLiteral("Análisis %1").arg(i + 1);
        l.tipoItem = 1;
        l.importeUnit = *Monto::parse(QStringLiteral("1234.565"));
        l.cantidad = Monto(i + 1);
        l.envase = QStringLiteral("Botella 1 l");
        l.cantEnvase = Monto(1);
        lineas.push_back(l);
    }
    tot = AcumularTotales(lineas, Monto(5), 1);
    cab.totalLetras = TotalEnLetras(tot.neto);
}

} // namespace zat::billing::bench
