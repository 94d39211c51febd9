#pragma once

#include "billing/FacturaModel.h"
#include "billing/FacturaStore.h"
#include "dataaccess/Result.h"

#include <QString>
#include <optional>
#include <vector>

// The voucher being edited: its header, lines, the article list of its type, the totals, the
// VAT class and the edit mode, with the routines that change them, load, validate, save, void
// and print. The voucher window draws from it and never holds data of its own.
namespace zat::billing {

class FacturaDocument {
public:
    // Statements run on `connection` (the program's SharedConnection unless given); the company,
    // the signed-in user and the program's INI file are those of the session.
    FacturaDocument();
    FacturaDocument(belvar::ClsConnection& connection, qint16 idEmpresa, qint32 idUsuario, QString iniFile);

    const CabeceraFactura& cabecera() const { return m_cab; }
    CabeceraFactura& cabecera() { return m_cab; }
    const std::vector<LineaFactura>& lineas() const { return m_lineas; }
    std::vector<LineaFactura>& lineas() { return m_lineas; }
    const std::vector<LineaFactura>& articulos() const { return m_articulos; }
    const TotalesFactura& totales() const { return m_totales; }
    int claseIva() const { return m_claseIva; }
    ModoFactura modo() const { return m_modo; }
    const ValidacionFactura& validacion() const { return m_validacion; }
    // What failed after a good save or print (the audit record, the reload); the save stands.
    const QString& avisoAuditoria() const { return m_aviso; }

    // Empties the voucher for a new one of the given type (and its article list) and letter.
    belvar::Status nuevo(qint32 idTipo, const QString& nombreTipo, qint32 idLetra, const QString& nombreLetra,
                         qint32 idMoneda);
    // Reloads the article list of the type and empties the line list.
    belvar::Status elegirTipo(qint32 idTipo, const QString& nombreTipo);
    // The client's terms fill the header's client fields; the due date is today plus its days.
    belvar::Status elegirCliente(qint32 idCliente, const QString& nombre);
    // Ticks an article of the list; false when its VAT class differs from the voucher's.
    bool marcarArticulo(size_t indice, bool marcado);
    // Copies each chosen article that is not yet a line.
    void AgregarListaADetalle();
    // Ticks a line (and its article); false when its VAT class differs from the voucher's.
    bool marcarLinea(size_t indice, bool marcado);
    // The "-" action: deletes the included lines and un-ticks their articles.
    void quitarLineas();
    void setPorcentaje(const QString& texto);
    // Recomputes line amounts and totals (after any change of a line).
    void AcumularTotales();

    // ValidarCampos; the marks stay in validacion().
    belvar::Status validar();
    // "Grabar" in new or modify mode: recomputes, validates, saves in one transaction, writes
    // the audit record and reloads the voucher.
    belvar::Status grabar();
    // Modify mode when the stored voucher is still a draft.
    belvar::Status modificar();
    // Voids the loaded voucher, writes the audit record and reloads.
    belvar::Status anular();
    // Numbers and marks the loaded voucher as printed on `fecha` (blank: now), then reloads.
    // The number given in the series is in cabecera().idFacturaExt. With `confirmado` only
    // that number is given: when the series moved, nothing is stored and numeroMovido() holds
    // the number to ask for instead.
    belvar::Status imprimir(const QDateTime& fecha = {}, std::optional<qint32> confirmado = std::nullopt);
    std::optional<qint32> numeroMovido() const { return m_numeroMovido; }
    // The number a print of the loaded voucher would give (its stored series); nullopt with the
    // message when it cannot be read.
    std::optional<qint32> proximoNumero(QString& error) const;
    // cargarDatosFactura: the stored voucher in view mode.
    belvar::Status cargar(qint32 idFactura);

private:
    belvar::ClsConnection& m_conn;
    qint16 m_empresa;
    qint32 m_usuario;
    QString m_ini;
    CabeceraFactura m_cab;
    std::vector<LineaFactura> m_lineas;
    std::vector<LineaFactura> m_articulos;
    TotalesFactura m_totales;
    int m_claseIva = 0;
    ModoFactura m_modo = ModoFactura::Ver;
    ValidacionFactura m_validacion;
    QString m_aviso;
    std::optional<qint32> m_numeroMovido;

    void actualizarClase();
    belvar::Status guardar(ModoFactura modo);
    // Reloads a voucher just stored; when that fails, keeps it shown under its id, in view mode.
    void recargarTrasGrabar(qint32 idFactura);
};

} // namespace zat::billing
