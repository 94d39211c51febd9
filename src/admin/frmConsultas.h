#pragma once

#include "admin/basConsultas.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zat::ui {
class DataCombo;
class ExplorerBar;
class ExplorerBarSection;
class Grid;
} // namespace zat::ui

namespace zat::admin {

// "Consultas": runs the saved queries of a type with the user's filter values, shows the rows,
// rearranges, prints and exports them, and can run the query again every so many minutes.
class frmConsultas : public QWidget {
    Q_OBJECT
public:
    explicit frmConsultas(QWidget* parent = nullptr);

    // Builds the controls and fills the type list; false when the window cannot work.
    bool Load();

    // The actions of the buttons, also for tests.
    bool cmdEjecutar_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdPrintConsulta_Click();
    void cmdExcel_Click();
    // One tick of the one-minute refresh timer.
    void tmrActualizar_Timer();

    const ResultadoConsulta& resultado() const { return m_resultado; }
    // Result columns in grid order, as indexes into resultado().columnas.
    const QList<int>& columnasGrilla() const { return m_grilla; }
    const QList<FiltroConsulta>& filtros() const { return m_filtros; }
    int contadorMinutos() const { return m_contador.value(); }

    ui::DataCombo* cmbTipoConsultas = nullptr;
    ui::DataCombo* itConsultas = nullptr;
    ui::Grid* itParametros = nullptr;
    ui::Grid* itOrden = nullptr;
    ui::Grid* itResultado = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QCheckBox* chkAutomatica = nullptr;
    QLabel* lblCada = nullptr;
    QLineEdit* txtMinutos = nullptr;
    QLabel* lblMinutos = nullptr;
    QPushButton* cmdEjecutar = nullptr;
    QPushButton* cmdPrintConsulta = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdRem = nullptr;
    QLabel* lblTotal = nullptr;
    QTimer* tmrActualizar = nullptr;
    ui::ExplorerBar* barragrillas = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RefreshPause;

    void buildControls();
    void cmbTipoConsultas_Click();
    void itConsultas_Click();
    void chkAutomatica_Click();
    void limpiarGrillas();
    void renderFiltros();
    // Takes the result as the grid's, in the query's column order, and shows it.
    void mostrarResultado(const ResultadoConsulta& resultado);
    void renderOrden();
    void renderResultado();
    void mover(int delta);
    const Consulta* consultaActual() const;
    void ajustarAlto();
    void errorConsulta(const QString& description);

    QList<Consulta> m_consultas;
    QList<FiltroConsulta> m_filtros;
    ResultadoConsulta m_resultado;
    QList<int> m_orden;      // the field list, top to bottom
    QList<int> m_grilla;     // the grid's columns, left to right
    bool m_ordenado = false; // rows sorted by the first columns after a rearrangement
    ContadorMinutos m_contador;
    bool m_running = false;
    bool m_rendering = false;
    QWidget* m_panelResultado = nullptr;
    ui::ExplorerBarSection* m_secGrillas = nullptr;
};

// Registers "frmConsultas" with the window registry: a child of the main frame.
void registerFrmConsultas();

} // namespace zat::admin
