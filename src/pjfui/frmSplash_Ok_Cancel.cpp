#include "pjfui/frmSplash_Ok_Cancel.h"

#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace zat::pjf {

frmSplash_Ok_Cancel::frmSplash_Ok_Cancel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash_Ok_Cancel"));
    setWindowTitle(QStringLiteral("Baja de PJF"));
    auto* layout = new QVBoxLayout(this);
    lblMensaje = new QLabel(this);
    lblMensaje->setWordWrap(true);
    layout->addWidget(lblMensaje);

    grdDatos = new ui::Grid(this);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    ui::GridColumn caption, value;
    caption.width = 90;
    value.width = 260;
    grdDatos->setColumns({caption, value});
    grdDatos->horizontalHeader()->hide();
    // The value column takes the rest of the width; long names wrap out of sight nowhere.
    grdDatos->horizontalHeader()->setStretchLastSection(true);
    grdDatos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdDatos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(grdDatos);

    lblMotivo = new QLabel(QStringLiteral("Motivo de anulación"), this);
    layout->addWidget(lblMotivo);
    txtMotivo = new QLineEdit(this);
    txtMotivo->setObjectName(QStringLiteral("txtMotivo"));
    // Text boxes of the PJF windows discard apostrophes and double quotes.
    txtMotivo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^'\"]*")), txtMotivo));
    layout->addWidget(txtMotivo);

    auto* buttons = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("&Si"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setToolTip(QStringLiteral("Graba la baja de la PJF seleccionada"));
    cmdCancel = new QPushButton(QStringLiteral("&No"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Cierra la pantalla sin dar de baja a la PJF"));
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmSplash_Ok_Cancel::SetDatos(const QString& message, qint32 idPjf, const QString& nombre, const QString& relacion)
{
    lblMensaje->setText(message);
    grdDatos->clearRows();
    grdDatos->addRow({QStringLiteral("PJF Nº"), QString::number(idPjf)});
    grdDatos->addRow({QStringLiteral("Nombre"), nombre});
    grdDatos->addRow({QStringLiteral("Relación"), relacion});
    // Three rows, shown whole; the dialog grows with a long name.
    int height = 2 * grdDatos->frameWidth();
    for (int r = 0; r < grdDatos->rows(); ++r)
        height += grdDatos->rowHeight(r);
    grdDatos->setFixedHeight(height);
    const int width = grdDatos->columnWidth(0) + grdDatos->fontMetrics().horizontalAdvance(nombre) + 24;
    grdDatos->setMinimumWidth(std::max(350, std::min(width, 900)));
    txtMotivo->setFocus();
}

QString frmSplash_Ok_Cancel::GetMotivo() const
{
    return txtMotivo->text().trimmed();
}

void frmSplash_Ok_Cancel::cmdOk_Click()
{
    if (txtMotivo->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Debe consignar el motivo de la anulación"), QStringLiteral("Anulación"),
                        ui::PromptIcon::Information);
        txtMotivo->setFocus();
        return;
    }
    m_respuesta = QStringLiteral("OK");
    hide();
    done(QDialog::Accepted);
}

void frmSplash_Ok_Cancel::reject()
{
    // "&No" and Escape.
    m_respuesta = QStringLiteral("CAN");
    QDialog::reject();
}

} // namespace zat::pjf
