#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zat::ui {
class Grid;
}

namespace zat::pjf {

// Confirmation of a PJF's deletion: the PJF's number, name and relation, a reason to type,
// "&Si" and "&No". Hidden with the answer "OK" or "CAN"; its opener unloads it.
class frmSplash_Ok_Cancel : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash_Ok_Cancel(QWidget* parent = nullptr);

    void SetDatos(const QString& message, qint32 idPjf, const QString& nombre, const QString& relacion);
    QString GetRespuesta() const { return m_respuesta; }
    QString GetMotivo() const;

    QLabel* lblMensaje = nullptr;
    ui::Grid* grdDatos = nullptr;
    QLabel* lblMotivo = nullptr;
    QLineEdit* txtMotivo = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    void cmdOk_Click();
    QString m_respuesta = QStringLiteral("CAN");
};

} // namespace zat::pjf
