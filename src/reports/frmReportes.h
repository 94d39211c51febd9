#pragma once

#include "reportengine/Report.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QAbstractItemDelegate;
class QLabel;
class QPushButton;

namespace zat::ui {
class Grid;
}

namespace zat::reports {

class frmReportesVisibles;

// The report runner ("Reporteador"): lists of report files from the report folder tree, the
// union of the ticked reports' parameters, and a run that shows each report in a tab of the
// viewer window.
class frmReportes : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxReports = 12;

    explicit frmReportes(QWidget* parent = nullptr);
    ~frmReportes() override;

    ui::Grid* grdLista() const { return m_lista; }
    ui::Grid* grdReportes() const { return m_reportes; }
    ui::Grid* grdParametros() const { return m_parametros; }
    QLabel* lblEspere() const { return m_espere; }
    QPushButton* cmdEjecutar() const { return m_ejecutar; }
    QPushButton* cmdRem() const { return m_rem; }
    frmReportesVisibles* visibles() const;
    QString reportsFolder() const { return m_folder; }

    // Event handlers (grid rows in grid numbering: row 0 is the header).
    void grdLista_Click(int row);
    void grdReportes_Click();
    void cmdEjecutar_Click();

    // Sets one parameter of the report in a slot from its text; false when it was not set.
    bool SetParameterValue(int slot, const QString& name, const QString& value);
    zat::report::Report* reportInSlot(int slot) const;
    int slotCount() const { return int(m_slots.size()); }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAbstractItemDelegate* m_relacion = nullptr; // the relation type list of the parameters' grid
    struct Slot {
        std::unique_ptr<zat::report::Application> application;
        std::unique_ptr<zat::report::Report> report;
    };

    void fillLists();
    void fitColumns();
    QString selectedList() const;
    QStringList tickedFiles() const;
    void produce(const QStringList& files);

    QString m_folder;
    QString m_list;
    ui::Grid* m_lista;
    ui::Grid* m_reportes;
    ui::Grid* m_parametros;
    QLabel* m_espere;
    QPushButton* m_rem;
    QPushButton* m_ejecutar;
    // Its own window (in the program a child of the main frame too), deleted with the runner.
    QPointer<frmReportesVisibles> m_visibles;
    std::vector<Slot> m_slots;
    bool m_rebuilding = false;
};

} // namespace zat::reports
