#pragma once

#include "billing/MovimientoStore.h"

#include <QString>
#include <set>

// The movement being edited in the account-movements window: the typed values as text, the
// mode, validation and the save. The window is a view over it; nothing here touches a widget.
namespace zat::billing {

enum class CampoMovimiento {
    Tipo,
    Moneda,
    Cotizacion,
    Cliente,
    Proveedor,
    Total,
    Iva,
    NetoGravado,
    NetoNoGravado,
    PercepcionIb,
    PercepcionIva,
    Concepto,
    NroComprobante,
    FacturaImportacion,
    Interno
};

// What the edit panel holds, amounts as typed.
struct EntradaMovimiento {
    QDate fecha;
    qint32 idTipo = 0;
    qint32 idTipoFactura = -1;
    qint32 idCliente = 0;
    qint32 idProveedor = 0;
    qint32 idMoneda = 0;
    QString cotDolar, total, netoGravado, netoNoGravado, iva, percepcionIva, percepcionIb;
    QString concepto, nroComprobante, facturaImportacion, interno;
};

class MovimientoDocument {
public:
    MovimientoDocument(belvar::ClsConnection& c, qint16 idEmpresa, qint32 idUsuario);

    ModoMovimiento modo() const { return m_modo; }
    // The stored movement shown (idMovimiento 0: none).
    const Movimiento& actual() const { return m_actual; }
    const EntradaMovimiento& entrada() const { return m_entrada; }
    EntradaMovimiento& entrada() { return m_entrada; }

    // Empty panel: today's date, nothing chosen, first currency.
    void limpiar(qint32 primeraMoneda);
    void nuevo(qint32 primeraMoneda);
    // Reads the movement from the server and shows it in view mode.
    bool cargar(qint32 idMovimiento, QString& error);
    void volver() { m_modo = ModoMovimiento::Ver; }
    // Modify mode when the movement may still be changed; false with the message otherwise.
    bool modificar(QString& error);
    bool puedeModificarOAnular() const;

    // The fields that fail; empty when the movement may be saved.
    std::set<CampoMovimiento> validar() const;
    static QString mensajeValidacion() { return QStringLiteral("Complete los datos marcados en rojo antes de grabar"); }
    // Saves in the current mode, writes the audit record and reloads the movement saved.
    bool grabar(const QString& nombreTipo, QString& error);
    // Voids the movement shown, writes the audit record and reloads it.
    bool anular(const QString& nombreTipo, QString& error);

    // The movement the entry describes (valid entries only).
    Movimiento aMovimiento() const;
    static EntradaMovimiento entradaDe(const Movimiento& m);

private:
    bool guardar(ModoMovimiento modo, const QString& nombreTipo, QString& error);

    belvar::ClsConnection& m_c;
    qint16 m_idEmpresa;
    qint32 m_idUsuario;
    ModoMovimiento m_modo = ModoMovimiento::Ver;
    Movimiento m_actual;
    EntradaMovimiento m_entrada;
};

} // namespace zat::billing
