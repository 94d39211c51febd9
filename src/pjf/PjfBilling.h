#pragma once

#include "dataaccess/Result.h"

#include <QString>
#include <optional>
#include <vector>

namespace zat::ui {
class DataCombo;
}

// The billing terms of a client (PJF_COND_FACTURACION) and its fee scales
// (PJF_ESCALAS_HONORARIOS). Amounts travel as the text typed; they are compared as exact
// decimals and converted by the server, never through binary floating point.
namespace zat::pjf {

struct EscalaHonorarios {
    QString desde;
    QString hasta;
    QString porcentual;
    bool operator==(const EscalaHonorarios&) const = default;
};

struct CondFacturacion {
    QString vencimiento = QStringLiteral("30"); // days, as typed
    QString idFormaDePago;                      // hidden ids of the lists; "" = none selected
    QString cuit;
    QString idCondIva;
    QString ingBruto;
    QString idMoneda;
    QString minimo;
    QString maximo;
    std::vector<EscalaHonorarios> escalas; // in screen order
    bool operator==(const CondFacturacion&) const = default;
};

// -1, 0, 1 for two decimal texts ("1000", "1000.50", "-3"); std::nullopt when either is not a number.
std::optional<int> compareDecimalText(const QString& a, const QString& b);

// The scale check: an empty text passes. Row numbers in the text count the data rows from 1.
// Answers false (and leaves the text) when a row is out of order or unreadable.
bool CheckEscalas(const std::vector<EscalaHonorarios>& rows, QString& text);

// Loads the stored terms and scales on MainConnection. No terms row gives std::nullopt; a
// failed read gives its message, never defaults.
belvar::Result<std::optional<CondFacturacion>> DB_GetCondFacturacion(qint32 idPjf);

// The three lists of the billing tab (payment forms, VAT conditions, currencies).
void CargarCombosFacturacion(ui::DataCombo* formaDePago, ui::DataCombo* condIva, ui::DataCombo* moneda);
void CargarComboFormasDePago(ui::DataCombo* formaDePago);

// A related PJF that shares correspondence, as the mail routing shows it: the eight mail
// flags of the stored inter-relation (cg, co, fg, fo, og, oo, sg, so) and whether its boxes
// are greyed (facturas_generales neither 2 nor 3 in absolute value).
struct CorreoRelacionado {
    QString idTipo; // inter-relation type
    QString relacion;
    qint32 idPjf = 0; // the other PJF
    QString razonSocial;
    QString orden = QStringLiteral("0");
    QString direccion;
    qint16 flags[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool greyed = false;
};
belvar::Result<std::vector<CorreoRelacionado>> DB_GetCorreoRelacionados(qint32 idPjf);

// The stored mail flags of every inter-relation row in which the PJF takes part, either end.
struct InterRelacionFlags {
    qint32 idPjf1 = 0;
    qint32 idPjf2 = 0;
    qint16 idTipo1 = 0;
    qint16 flags[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // cg, co, fg, fo, og, oo, sg, so
};
belvar::Result<std::vector<InterRelacionFlags>> DB_GetInterRelacionFlags(qint32 idPjf);

// The stored invoice (fa) and quotation (pr) flags of the PJF's addresses, by address order.
struct CorreoDireccion {
    qint16 orden = 0;
    qint16 fa = 0;
    qint16 pr = 0;
};
belvar::Result<std::vector<CorreoDireccion>> DB_GetCorreoDirecciones(qint32 idPjf);

// The four reads above, sent together in one round trip; a failure is the first one's in that
// order.
struct MailRouting {
    std::vector<CorreoDireccion> direcciones;
    std::vector<InterRelacionFlags> flags;
    std::vector<CorreoRelacionado> relacionados;
    std::optional<CondFacturacion> terms;
};
belvar::Result<MailRouting> DB_GetMailRouting(qint32 idPjf);

// The description of a register type ("" when it has none).
belvar::Result<QString> DB_GetDescripcionTipoRegistro(const QString& idTipoRegistro);

// Within the save's transaction on SharedConnection. The error is the recordset's text.
bool DB_DeleteCondFacturacion(qint32 idPjf, QString& error);
bool DB_AddNewFacturacion(qint32 idPjf, const CondFacturacion& terms, QString& error);

} // namespace zat::pjf
