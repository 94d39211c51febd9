#pragma once

#include <QString>
#include <optional>
#include <vector>

// The billing terms of a client (PJF_COND_FACTURACION) and its fee scales
// (PJF_ESCALAS_HONORARIOS). Amounts travel as the text typed; they are compared as exact
// decimals and converted by the server, never through binary floating point.
namespace zat::pjf {

struct EscalaHonorarios {
    QString desde;
    QString hasta;
    QString porcentual;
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
};

// -1, 0, 1 for two decimal texts ("1000", "1000.50", "-3"); std::nullopt when either is not a number.
std::optional<int> compareDecimalText(const QString& a, const QString& b);

// The scale check: an empty text passes. Row numbers in the text count the data rows from 1.
// Answers false (and leaves the text) when a row is out of order or unreadable.
bool CheckEscalas(const std::vector<EscalaHonorarios>& rows, QString& text);

// Loads the stored terms and scales on MainConnection; any failure ends silently, keeping
// what was read. Answers whether a terms row came back.
bool LoadCondFacturacion(qint32 idPjf, CondFacturacion& terms);

// Within the save's transaction on SharedConnection. The error is the recordset's text.
bool DB_DeleteCondFacturacion(qint32 idPjf, QString& error);
bool DB_AddNewFacturacion(qint32 idPjf, const CondFacturacion& terms, QString& error);

} // namespace zat::pjf
