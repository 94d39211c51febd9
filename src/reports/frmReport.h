#pragma once

#include <QWidget>

namespace zat::reports {

// A plain window ("Reportes") holding the report control at its full size. It makes no calls
// on the control; hosts reach it through control().
class frmReport : public QWidget {
    Q_OBJECT
public:
    explicit frmReport(QWidget* parent = nullptr);
    // The DBReport control, or nullptr when the plugin could not be loaded (the reason in
    // loadError()).
    QWidget* control() const { return m_control; }
    QString loadError() const { return m_error; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControl();
    QWidget* m_control = nullptr;
    QString m_error;
};

} // namespace zat::reports
