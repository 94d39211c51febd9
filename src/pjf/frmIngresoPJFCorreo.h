#pragma once

#include "pjf/PjfBilling.h"
#include "pjf/PjfRecords.h"

#include <QColor>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zat::ui {
class DataCombo;
class Grid;
} // namespace zat::ui

// The entry form's section "Parámetros de Facturación y opciones de Correo": the mail routing of
// the PJF's addresses and related PJF, and its billing terms with the fee scales.
namespace zat::pjf {

// What the entry form tells the mail routing about an address or inter-relation row.
struct CorreoRowData {
    QString idPjf;      // the id shown on the form ("" for a new PJF)
    QString nombre;     // the name box
    QString tipoId;     // address type, or inter-relation type
    QString tipoNombre; // its name, or the relation text
    QString direccion;  // the address as one line
    qint32 otroIdPjf = 0;  // inter-relations: the other PJF
    QString otroNombre;
    bool comparteCorreo = false;
};

class frmIngresoPJFCorreo : public QWidget {
    Q_OBJECT
public:
    enum Accion : qint16 {
        DireccionAgregada = 0,
        DireccionModificada = 1,
        DireccionQuitada = 2,
        InterRelacionAgregada = 3,
        InterRelacionModificada = 4,
        InterRelacionQuitada = 5,
    };

    explicit frmIngresoPJFCorreo(QWidget* parent = nullptr);

    void setColors(const QColor& background, const QColor& text);
    // Title of the messages (the window's caption).
    void setCaption(const QString& caption) { m_caption = caption; }

    // Once per opening: the scale grid, the payment forms, the defaults.
    void SeteFrameFacturacion();
    // With the window's other panels: the mail grids empty again.
    void resetMailGrids();
    void CargarDatosFacturacion(qint32 idPjf);
    void CargarDatosGrdCorreo(qint32 idPjf);
    void ActualizarDatosGrdCorreo(qint16 action, int row, const CorreoRowData& data = {});

    // Flags for saving.
    void ActualizarGrillaDireccionesCorreo(qint32 idPjf);
    void AgregarDatosCorreo(std::vector<DireccionPjf>& direcciones) const;
    void AgregarDatosCorreoInterrelacion(qint32 idPjf, std::vector<InterRelacionPjf>& interRelaciones) const;

    // Validation: payment form, VAT condition and currency chosen, scales in order. No message.
    bool checkFacturacion() const;
    bool checkEscalas(QString& text) const;
    CondFacturacion terms() const;
    // Deletes and writes the terms within the save's transaction; shows its own failure.
    bool storeBilling(qint32 idPjf);

    // street + " " + number + "-" + flat + "(" + locality + ")", with the blanks of the routing.
    static QString lineaDireccion(const QString& calle, const QString& altura, const QString& dpto, const QString& localidad);

    ui::Grid* grdDireccionesPropias() const { return m_propias; }
    ui::Grid* grdDireccionesIndirectas() const { return m_indirectas; }
    ui::Grid* grdEscala() const { return m_escala; }
    ui::DataCombo* cmbCondIva() const { return m_condIva; }
    ui::DataCombo* cmbMoneda() const { return m_moneda; }
    ui::DataCombo* cmbFormaDePago() const { return m_formaPago; }

    void addEscalaRow();
    void removeMarkedEscalas();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setGreyed(int row, bool greyed);
    bool greyed(int row) const;

    QString m_caption;
    QTabWidget* m_tabs;
    ui::Grid* m_propias;
    ui::Grid* m_indirectas;
    ui::Grid* m_escala;
    ui::DataCombo* m_condIva;
    ui::DataCombo* m_moneda;
    ui::DataCombo* m_formaPago;
    QLineEdit* m_cuit;
    QLineEdit* m_ingBruto;
    QLineEdit* m_vencimiento;
    QLineEdit* m_minimo;
    QLineEdit* m_maximo;
};

} // namespace zat::pjf
