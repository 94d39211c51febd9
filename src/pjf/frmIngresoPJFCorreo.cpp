#include "pjf/frmIngresoPJFCorreo.h"

#include "core/BasTools.h"
#include "core/Globals.h"
#include "forms/FormTools.h"
#include "pjf/frmIngresoPJFInput.h"
#include "ui/DataCombo.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zat::pjf {

namespace {

constexpr int twips(int t) { return t / 15; }

ui::GridColumn column(const char* header, int widthTwips, ui::GridCellKind kind = ui::GridCellKind::Text, bool editable = false)
{
    ui::GridColumn c;
    c.header = QString::fromUtf8(header);
    c.width = twips(widthTwips);
    c.kind = kind;
    c.editable = editable;
    return c;
}

// Own-address grid columns.
enum { pId = 0, pRazon, pOrden, pTipoId, pTipo, pDireccion, pFacturas, pPresupuestos };
// Related grid columns.
enum { iTipo = 0, iRelacion, iIdPjf, iRazon, iOrden, iDireccion, iFacturas, iPresupuestos };

// The first eight columns of the current row, trimmed.
QStringList firstEight(const QSqlQuery& q)
{
    QStringList cells;
    for (int c = 0; c < 8; ++c)
        cells << q.value(c).toString().trimmed();
    return cells;
}

QLabel* label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

} // namespace

frmIngresoPJFCorreo::frmIngresoPJFCorreo(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    // "Destinos de Documentación"
    auto* destinos = new QWidget(m_tabs);
    auto* dl = new QVBoxLayout(destinos);
    m_propias = new ui::Grid(destinos, ui::GridKind::HeaderRow);
    m_propias->setObjectName(QStringLiteral("grdDireccionesPropias"));
    m_propias->setColumns({column("id_pjf", 795), column("Razon Social", 1410), column("Orden", 795), column("Tipo", 795),
                           column("Tipo", 1980), column("Direccion", 3480),
                           column("Facturas", 1100, ui::GridCellKind::CheckBox, true),
                           column("Presupuestos", 1100, ui::GridCellKind::CheckBox, true)});
    for (int c : {pId, pOrden, pTipoId})
        m_propias->gridModel()->columnRef(c).sortType = ui::GridSortType::Numeric;
    dl->addWidget(m_propias);
    dl->addWidget(label("Posibles destinos en base a PJF Relacionados", destinos));
    m_indirectas = new ui::Grid(destinos, ui::GridKind::HeaderRow);
    m_indirectas->setObjectName(QStringLiteral("grdDireccionesIndirectas"));
    m_indirectas->setColumns({column("Tipo", 795), column("Relacionado como", 2265), column("id_pjf", 795),
                              column("Razon Social", 3225), column("Orden", 795), column("Direccion", 2610),
                              column("Facturas", 1100, ui::GridCellKind::CheckBox, true),
                              column("Presupuestos", 1100, ui::GridCellKind::CheckBox, true)});
    dl->addWidget(m_indirectas);
    auto* legend = label("CO= Certificado Oficial CG= Certificado General FO=Factura Oficial FG=Factura General "
                         "SO=Solicitudes Oficiales SG=Solicitudes Generales ",
                         destinos);
    legend->setStyleSheet(QStringLiteral("color: blue"));
    dl->addWidget(legend);
    m_tabs->addTab(destinos, QString::fromUtf8("Destinos de Documentación"));
    // A greyed related row keeps its boxes clear.
    connect(m_indirectas->gridModel(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br) {
        for (int r = tl.row(); r <= br.row(); ++r)
            for (int c = std::max(tl.column(), int(iFacturas)); c <= std::min(br.column(), int(iPresupuestos)); ++c)
                if (greyed(r) && m_indirectas->gridModel()->text(r, c) != QLatin1String("0"))
                    m_indirectas->gridModel()->setText(r, c, QStringLiteral("0"));
    });

    // "Parámetros de Facturación"
    auto* facturacion = new QWidget(m_tabs);
    auto* fl = new QVBoxLayout(facturacion);
    auto* gravamenes = new QGroupBox(QStringLiteral("Gravamenes"), facturacion);
    auto* gl = new QFormLayout(gravamenes);
    m_condIva = new ui::DataCombo(gravamenes);
    m_condIva->setObjectName(QStringLiteral("cmbCondIva"));
    m_cuit = new QLineEdit(gravamenes);
    m_cuit->setObjectName(QStringLiteral("txtCUIT"));
    m_ingBruto = new QLineEdit(gravamenes);
    m_ingBruto->setObjectName(QStringLiteral("txtIngresoBruto"));
    gl->addRow(QStringLiteral("Condicion Frente al IVA"), m_condIva);
    gl->addRow(QStringLiteral("CUIT"), m_cuit);
    gl->addRow(QStringLiteral("Ingresos Brutos"), m_ingBruto);
    fl->addWidget(gravamenes);

    auto* pagos = new QGroupBox(QString::fromUtf8("Parámetros relacionados con los pagos"), facturacion);
    auto* pl = new QFormLayout(pagos);
    auto* venc = new QWidget(pagos);
    auto* vl = new QHBoxLayout(venc);
    vl->setContentsMargins(0, 0, 0, 0);
    m_vencimiento = new QLineEdit(venc);
    m_vencimiento->setObjectName(QStringLiteral("txtVencimiento"));
    m_vencimiento->setToolTip(QStringLiteral("Ingresar el vencimiento de las facturas emitidas para este cliente"));
    vl->addWidget(m_vencimiento);
    vl->addWidget(label("días", venc));
    pl->addRow(QStringLiteral("Vencimiento "), venc);
    m_formaPago = new ui::DataCombo(pagos);
    m_formaPago->setObjectName(QStringLiteral("cmbFormaDePago"));
    m_moneda = new ui::DataCombo(pagos);
    m_moneda->setObjectName(QStringLiteral("cmbMoneda"));
    for (ui::DataCombo* c : {m_formaPago, m_moneda})
        c->setToolTip(QStringLiteral("Elegir la forma de pago por defecto para este cliente"));
    pl->addRow(QStringLiteral("Forma de Pago"), m_formaPago);
    pl->addRow(QStringLiteral("Moneda de Pago"), m_moneda);
    fl->addWidget(pagos);

    auto* honorarios = label("Cálculo de Honorarios", facturacion);
    QFont f = honorarios->font();
    f.setBold(true);
    f.setUnderline(true);
    honorarios->setFont(f);
    fl->addWidget(honorarios);
    auto* hl = new QFormLayout;
    m_minimo = new QLineEdit(facturacion);
    m_minimo->setObjectName(QStringLiteral("txtMinimoValor"));
    m_maximo = new QLineEdit(facturacion);
    m_maximo->setObjectName(QStringLiteral("txtMaximoValor"));
    hl->addRow(QString::fromUtf8("Mínimo en U$S"), m_minimo);
    hl->addRow(QString::fromUtf8("Máximo en U$S"), m_maximo);
    fl->addLayout(hl);
    fl->addWidget(label("Escalas Porcentuales", facturacion));
    auto* el = new QHBoxLayout;
    m_escala = new ui::Grid(facturacion, ui::GridKind::HeaderRow);
    m_escala->setObjectName(QStringLiteral("grdEscala"));
    el->addWidget(m_escala);
    auto* eb = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"), facturacion);
    add->setObjectName(QStringLiteral("cmdAddEscala"));
    auto* rem = new QPushButton(QStringLiteral("-"), facturacion);
    rem->setObjectName(QStringLiteral("cmdRemoveEscala"));
    eb->addWidget(add);
    eb->addWidget(rem);
    eb->addStretch();
    el->addLayout(eb);
    fl->addLayout(el);
    m_tabs->addTab(facturacion, QString::fromUtf8("Parámetros de Facturación"));
    connect(add, &QPushButton::clicked, this, &frmIngresoPJFCorreo::addEscalaRow);
    connect(rem, &QPushButton::clicked, this, &frmIngresoPJFCorreo::removeMarkedEscalas);
    m_escala->installEventFilter(this);

    for (QLineEdit* box : {m_vencimiento, m_minimo, m_maximo})
        installKeyRules(box, {.numeric = true});
}

void frmIngresoPJFCorreo::setColors(const QColor& background, const QColor& text)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
    setAutoFillBackground(true);
}

void frmIngresoPJFCorreo::SeteFrameFacturacion()
{
    m_escala->setColumns({column(" ", 500, ui::GridCellKind::CheckBox, true), column("Desde $", 900, ui::GridCellKind::Text, true),
                          column("Hasta $", 900, ui::GridCellKind::Text, true),
                          column("Porcentual", 900, ui::GridCellKind::Text, true)});
    m_escala->clearRows();
    CargarComboFK(m_formaPago, QStringLiteral("Select nombre,id_tipo_forma_de_pago from TIPO_FORMAS_DE_PAGO order by nombre"));
    m_formaPago->setCurrentIndex(m_formaPago->count() > 0 ? 0 : -1);
    m_vencimiento->setText(QStringLiteral("30"));
}

void frmIngresoPJFCorreo::resetMailGrids()
{
    m_propias->clearRows();
    m_indirectas->clearRows();
}

void frmIngresoPJFCorreo::CargarDatosFacturacion(qint32 idPjf)
{
    CondFacturacion t;
    if (!LoadCondFacturacion(idPjf, t))
        return;
    m_vencimiento->setText(t.vencimiento);
    m_cuit->setText(t.cuit);
    m_ingBruto->setText(t.ingBruto);
    m_minimo->setText(t.minimo);
    m_maximo->setText(t.maximo);
    for (auto [combo, id] : {std::pair{m_formaPago, t.idFormaDePago}, {m_condIva, t.idCondIva}, {m_moneda, t.idMoneda}})
        if (!combo->selectValue(id))
            combo->setCurrentIndex(-1);
    m_escala->clearRows();
    for (const EscalaHonorarios& e : t.escalas)
        m_escala->addItem(QStringLiteral("0|") + e.desde + QLatin1Char('|') + e.hasta + QLatin1Char('|') + e.porcentual);
}

void frmIngresoPJFCorreo::CargarDatosGrdCorreo(qint32 idPjf)
{
    m_propias->clearRows();
    m_indirectas->clearRows();
    QSqlQuery q(MainConnection());
    q.setForwardOnly(true);
    // The address line as the routing shows it; a "-" number or flat reads as blank.
    q.prepare(QStringLiteral(" SELECT   d.id_pjf, p.nombre, id_domicilio_orden, id_tipo_direccion, tipo,")
              + QStringLiteral(" concat(calle, ' ', nullif(altura, '-'), '-', nullif(dpto, '-'), '(', localidad, ')') direccion,")
              + QStringLiteral("          facturas,presupuestos") + QStringLiteral("     FROM vw_direccion d, pjf p")
              + QStringLiteral("    WHERE d.id_pjf = p.id_pjf") + QStringLiteral("    and p.id_pjf=?")
              + QStringLiteral(" ORDER BY d.id_pjf, id_domicilio_orden"));
    q.addBindValue(QString::number(idPjf));
    if (q.exec())
        while (q.next())
            m_propias->addRow(firstEight(q));
    QSqlQuery r(MainConnection());
    r.setForwardOnly(true);
    r.prepare(QStringLiteral(" SELECT  t.ID_TIPO_INTER_RELACION, t.descripcion ,id_pjf2, p2.nombre razon_social,0, '',certificados_generales,"
                             "certificados_oficiales,facturas_generales,facturas_oficiales,otros_generales,otros_oficiales,"
                             "solicitudes_generales,solicitudes_oficiales,id_tipo_relacion1")
              + QStringLiteral("   FROM inter_relaciones, pjf p1, pjf p2, tipo_inter_relaciones t") + QStringLiteral("  WHERE ")
              + QStringLiteral("    COMPARTE_CORREO = 1 AND ") + QStringLiteral("    p1.id_pjf = id_pjf1")
              + QStringLiteral("    AND p2.id_pjf = id_pjf2") + QStringLiteral("    AND t.id_tipo_inter_relacion = id_tipo_relacion1")
              + QStringLiteral("    AND t.id_tipo_relacionado = id_tipo_relacion2")
              + QStringLiteral("    AND (id_pjf1 = ? ) order by  abs(id_tipo_relacion1) ,id_tipo_relacion1 desc"));
    r.addBindValue(QString::number(idPjf));
    if (r.exec())
        while (r.next()) {
            const int row = m_indirectas->gridModel()->addRow(firstEight(r));
            const int fg = std::abs(r.value(8).toInt());
            if (fg != 2 && fg != 3)
                setGreyed(row, true);
        }
}

QString frmIngresoPJFCorreo::lineaDireccion(const QString& calle, const QString& altura, const QString& dpto, const QString& localidad)
{
    auto orDash = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("-") : s; };
    return calle + QLatin1Char(' ') + orDash(altura) + QLatin1Char('-') + orDash(dpto)
        + (localidad.trimmed().isEmpty() ? QStringLiteral(" ") : QLatin1Char('(') + localidad + QLatin1Char(')'));
}

void frmIngresoPJFCorreo::setGreyed(int row, bool grey)
{
    ui::GridModel* m = m_indirectas->gridModel();
    m->setRowBackColor(row, grey ? std::optional<QColor>(palette().color(QPalette::Button)) : std::optional<QColor>(Qt::white));
    if (grey) {
        m->setText(row, iFacturas, QStringLiteral("0"));
        m->setText(row, iPresupuestos, QStringLiteral("0"));
    }
}

bool frmIngresoPJFCorreo::greyed(int row) const
{
    const QVariant back = m_indirectas->gridModel()->data(m_indirectas->gridModel()->index(row, 0), Qt::BackgroundRole);
    return back.isValid() && back.value<QColor>() != QColor(Qt::white);
}

void frmIngresoPJFCorreo::ActualizarDatosGrdCorreo(qint16 action, int row, const CorreoRowData& d)
{
    ui::GridModel* own = m_propias->gridModel();
    ui::GridModel* rel = m_indirectas->gridModel();
    const int modelRow = m_propias->toModelRow(row);
    switch (action) {
    case DireccionAgregada: {
        const bool noId = d.idPjf.trimmed().isEmpty();
        own->addRow({noId ? QStringLiteral("0") : d.idPjf, noId ? QStringLiteral("-") : d.nombre, QString::number(own->rows()),
                     d.tipoId, d.tipoNombre, d.direccion, QStringLiteral("0"), QStringLiteral("0")});
        break;
    }
    case DireccionModificada:
        if (modelRow >= 0 && modelRow < own->rows()) {
            own->setText(modelRow, pDireccion, d.direccion);
            own->setText(modelRow, pTipo, d.tipoNombre);
            own->setText(modelRow, pTipoId, d.tipoId);
        }
        break;
    case DireccionQuitada:
        if (modelRow >= 0 && modelRow < own->rows())
            own->removeRowAt(modelRow);
        break;
    case InterRelacionAgregada:
        rel->addRow({d.tipoId, d.tipoNombre, QString::number(d.otroIdPjf), d.otroNombre, QString::number(row), QStringLiteral("0"),
                     QStringLiteral("0"), QStringLiteral("0")});
        break;
    case InterRelacionModificada: {
        const int r = m_indirectas->toModelRow(row);
        if (rel->rows() > 0 && r >= 0 && r < rel->rows()) {
            rel->setText(r, iTipo, d.tipoId);
            rel->setText(r, iRelacion, d.tipoNombre);
            rel->setText(r, iIdPjf, QString::number(d.otroIdPjf));
            rel->setText(r, iRazon, d.otroNombre);
            setGreyed(r, !d.comparteCorreo);
        }
        break;
    }
    case InterRelacionQuitada: {
        const int r = m_indirectas->toModelRow(row);
        if (rel->rows() > 0 && r >= 0 && r < rel->rows())
            rel->removeRowAt(r);
        break;
    }
    default:
        break;
    }
}

void frmIngresoPJFCorreo::ActualizarGrillaDireccionesCorreo(qint32 idPjf)
{
    ui::GridModel* own = m_propias->gridModel();
    for (int r = 0; r < own->rows(); ++r) {
        own->setText(r, pId, QString::number(idPjf));
        own->setText(r, pOrden, QString::number(r));
    }
}

void frmIngresoPJFCorreo::AgregarDatosCorreo(std::vector<DireccionPjf>& direcciones) const
{
    const ui::GridModel* own = m_propias->gridModel();
    for (DireccionPjf& d : direcciones)
        for (int r = 0; r < own->rows(); ++r)
            if (own->text(r, pId).toInt() == d.id_pjf && own->text(r, pOrden).toInt() == d.id_domicilio_orden) {
                d.fa = own->isChecked(r, pFacturas) ? 1 : 0;
                d.pr = own->isChecked(r, pPresupuestos) ? 1 : 0;
                break;
            }
}

void frmIngresoPJFCorreo::AgregarDatosCorreoInterrelacion(qint32 idPjf, std::vector<InterRelacionPjf>& list) const
{
    const ui::GridModel* rel = m_indirectas->gridModel();
    for (InterRelacionPjf& e : list) {
        if (e.id_pjf1 != idPjf)
            continue;
        for (int r = 0; r < rel->rows(); ++r)
            if (rel->text(r, iIdPjf).toInt() == e.id_pjf2) {
                e.cg = rel->isChecked(r, iFacturas) ? 1 : 0;
                e.co = rel->isChecked(r, iPresupuestos) ? 1 : 0;
                break;
            }
    }
}

bool frmIngresoPJFCorreo::checkEscalas(QString& text) const
{
    std::vector<EscalaHonorarios> rows;
    const ui::GridModel* m = m_escala->gridModel();
    for (int r = 0; r < m->rows(); ++r)
        rows.push_back({m->text(r, 1), m->text(r, 2), m->text(r, 3)});
    return CheckEscalas(rows, text);
}

bool frmIngresoPJFCorreo::checkFacturacion() const
{
    QString text;
    return m_formaPago->currentIndex() >= 0 && m_condIva->currentIndex() >= 0 && m_moneda->currentIndex() >= 0 && checkEscalas(text);
}

CondFacturacion frmIngresoPJFCorreo::terms() const
{
    CondFacturacion t;
    t.vencimiento = m_vencimiento->text();
    t.idFormaDePago = m_formaPago->currentIndex() >= 0 ? m_formaPago->currentValue() : QString();
    t.cuit = m_cuit->text();
    t.idCondIva = m_condIva->currentIndex() >= 0 ? m_condIva->currentValue() : QString();
    t.ingBruto = m_ingBruto->text();
    t.idMoneda = m_moneda->currentIndex() >= 0 ? m_moneda->currentValue() : QString();
    if (m_minimo->text().trimmed().isEmpty())
        m_minimo->setText(QStringLiteral("0"));
    t.minimo = m_minimo->text();
    t.maximo = m_maximo->text();
    const ui::GridModel* m = m_escala->gridModel();
    for (int r = 0; r < m->rows(); ++r)
        t.escalas.push_back({m->text(r, 1), m->text(r, 2), m->text(r, 3)});
    return t;
}

bool frmIngresoPJFCorreo::storeBilling(qint32 idPjf)
{
    QString error;
    if (!DB_DeleteCondFacturacion(idPjf, error)) {
        ui::showMessage(QString::fromUtf8("Errores borrando datos de facturación o escalas de honorarios") + error, m_caption,
                        ui::PromptIcon::Critical);
        return false;
    }
    if (!DB_AddNewFacturacion(idPjf, terms(), error)) {
        ui::showMessage(QString::fromUtf8("Errores grabando datos de facturación ") + error, m_caption, ui::PromptIcon::Critical);
        return false;
    }
    return true;
}

void frmIngresoPJFCorreo::addEscalaRow() { m_escala->addItem(QStringLiteral("0|0|0|0")); }

void frmIngresoPJFCorreo::removeMarkedEscalas()
{
    ui::GridModel* m = m_escala->gridModel();
    for (int r = 0; r < m->rows();) {
        if (m->isChecked(r, 0)) {
            m->removeRowAt(r);
            r = 0; // rescan from the first row
        } else {
            ++r;
        }
    }
}

bool frmIngresoPJFCorreo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_escala && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QString text;
            if (!checkEscalas(text))
                ui::showMessage(QStringLiteral("Error ") + text, m_caption, ui::PromptIcon::Critical);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zat::pjf
