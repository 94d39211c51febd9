#pragma once

#include "pjf/PjfDocument.h"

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

    // The records this panel shows and edits: the addresses' fa/pr flags, the related PJF and
    // the billing terms of the document.
    void setDocument(PjfDocument* document) { m_doc = document; }
    void setColors(const QColor& background, const QColor& text);
    // Title of the messages (the window's caption).
    void setCaption(const QString& caption) { m_caption = caption; }
    // Where the keyboard lands when the section opens: the first field of the tab shown.
    QWidget* firstInput() const;

    // Once per opening: the scale grid, the three lists, the defaults of the terms.
    void SeteFrameFacturacion();
    // Shows the document again: mail grids and billing terms.
    void renderMailGrids();
    void renderFacturacion();
    // The payment forms listed again (after their table editor), the chosen one kept.
    void reloadFormasDePago();
    // Keeps the mail grids in step with the address and inter-relation rows (grid rows from 1).
    void ActualizarDatosGrdCorreo(qint16 action, int row, const CorreoRowData& data = {});

    // The scale check on the document's scales.
    bool checkEscalas(QString& text) const;

    // street + " " + number + "-" + flat + "(" + locality + ")", with the blanks of the routing.
    static QString lineaDireccion(const QString& calle, const QString& altura, const QString& dpto,
                                  const QString& localidad);

    ui::Grid* grdDireccionesPropias() const { return m_propias; }
    ui::Grid* grdDireccionesIndirectas() const { return m_indirectas; }
    ui::Grid* grdEscala() const { return m_escala; }
    ui::DataCombo* cmbCondIva() const { return m_condIva; }
    ui::DataCombo* cmbMoneda() const { return m_moneda; }
    ui::DataCombo* cmbFormaDePago() const { return m_formaPago; }
    QTabWidget* tabs() const { return m_tabs; }
    // Opens the billing tab and puts the focus on the input of a missing billing item.
    void focusMissing(PjfField field);

    void addEscalaRow();
    void removeMarkedEscalas();

signals:
    // "..." beside the payment forms.
    void formasDePagoEditRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildDestinos();
    QWidget* buildFacturacion();
    void connectMailGrids();
    void connectFacturacion();
    void renderEscalas();
    void comboChosen(ui::DataCombo* combo, QString CondFacturacion::*field);

    PjfDocument* m_doc = nullptr;
    bool m_rendering = false;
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
