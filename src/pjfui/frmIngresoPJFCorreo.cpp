#include "pjfui/frmIngresoPJFCorreo.h"
#include "ui/ListRows.h"

#include "core/BasTools.h"
#include "core/Globals.h"
#include "forms/FormTools.h"
#include "pjfui/frmIngresoPJFInput.h"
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
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zat::pjf {

namespace {

constexpr int twips(int t)
{
    return t / 15;
}

ui::GridColumn column(const char* header, int widthTwips, ui::GridCellKind kind = ui::GridCellKind::Text,
                      bool editable = false)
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

QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

frmIngresoPJFCorreo::frmIngresoPJFCorreo(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    m_tabs->addTab(buildDestinos(), QString::fromUtf8("Destinos de Documentación"));
    m_tabs->addTab(buildFacturacion(), QString::fromUtf8("Parámetros de Facturación"));
    connectMailGrids();
    connectFacturacion();
    fitColumnsToHeaders(m_propias);
    fitColumnsToHeaders(m_indirectas);
}

// "Destinos de Documentación"
QWidget* frmIngresoPJFCorreo::buildDestinos()
{
    auto* destinos = new QWidget(m_tabs);
    auto* dl = new QVBoxLayout(destinos);
    m_propias = new ui::Grid(destinos, ui::GridKind::HeaderRow);
    m_propias->setObjectName(QStringLiteral("grdDireccionesPropias"));
    m_propias->setColumns({column("id_pjf", 795), column("Razon Social", 1410), column("Orden", 795),
                           column("Tipo", 795), column("Tipo", 1980), column("Direccion", 3480),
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
    return destinos;
}

// Ticks go to the records; a greyed related row keeps its boxes clear.
void frmIngresoPJFCorreo::connectMailGrids()
{
    connect(m_propias->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                if (m_rendering || !m_doc)
                    return;
                for (int r = tl.row(); r <= br.row() && r < int(m_doc->direcciones.size()); ++r) {
                    m_doc->direcciones[size_t(r)].fa = m_propias->gridModel()->isChecked(r, pFacturas) ? 1 : 0;
                    m_doc->direcciones[size_t(r)].pr = m_propias->gridModel()->isChecked(r, pPresupuestos) ? 1 : 0;
                }
            });
    connect(m_indirectas->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                if (m_rendering || !m_doc)
                    return;
                ui::GridModel* m = m_indirectas->gridModel();
                for (int r = tl.row(); r <= br.row(); ++r)
                    for (int c = std::max(tl.column(), int(iFacturas)); c <= std::min(br.column(), int(iPresupuestos));
                         ++c)
                        if (!m_doc->setRelacionadoFlag(size_t(r), c == iFacturas, m->isChecked(r, c))) {
                            const QScopedValueRollback<bool> guard(m_rendering, true);
                            m->setText(r, c, QStringLiteral("0"));
                        }
            });
}

// "Parámetros de Facturación"
QWidget* frmIngresoPJFCorreo::buildFacturacion()
{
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
    // A new database has no payment forms: "..." opens the table editor on them.
    auto* forma = new QWidget(pagos);
    auto* formaLayout = new QHBoxLayout(forma);
    formaLayout->setContentsMargins(0, 0, 0, 0);
    formaLayout->addWidget(m_formaPago, 1);
    auto* abmForma = new QPushButton(QStringLiteral("..."), forma);
    abmForma->setObjectName(QStringLiteral("cmdABM_12"));
    abmForma->setToolTip(QStringLiteral("Formas de pago"));
    abmForma->setMaximumWidth(abmForma->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 4);
    formaLayout->addWidget(abmForma);
    connect(abmForma, &QPushButton::clicked, this, &frmIngresoPJFCorreo::formasDePagoEditRequested);
    auto* formaLabel = new QLabel(QStringLiteral("Forma de Pago"), pagos);
    formaLabel->setBuddy(m_formaPago);
    pl->addRow(formaLabel, forma);
    pl->addRow(QStringLiteral("Moneda de Pago"), m_moneda);
    // The button was made after both lists: Tab reaches it beside its own list.
    setTabOrder(m_formaPago, abmForma);
    setTabOrder(abmForma, m_moneda);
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
    ui::keepRowsShown(m_escala, 8);
    el->addWidget(m_escala);
    auto* eb = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"), facturacion);
    add->setObjectName(QStringLiteral("cmdAddEscala"));
    auto* rem = new QPushButton(QStringLiteral("-"), facturacion);
    rem->setObjectName(QStringLiteral("cmdRemoveEscala"));
    add->setToolTip(QStringLiteral("Agrega una escala"));
    rem->setToolTip(QStringLiteral("Quita la escala elegida"));
    for (QPushButton* b : {add, rem})
        b->setAccessibleName(b->toolTip());
    eb->addWidget(add);
    eb->addWidget(rem);
    eb->addStretch();
    el->addLayout(eb);
    fl->addLayout(el);
    connect(add, &QPushButton::clicked, this, &frmIngresoPJFCorreo::addEscalaRow);
    connect(rem, &QPushButton::clicked, this, &frmIngresoPJFCorreo::removeMarkedEscalas);
    return facturacion;
}

// The billing inputs write into the document's terms.
void frmIngresoPJFCorreo::connectFacturacion()
{
    m_escala->installEventFilter(this);

    // Lengths of the columns they are stored in (pjf_cond_facturacion).
    installKeyRules(m_cuit, {.discardQuotes = true, .maxLength = 20});
    installKeyRules(m_ingBruto, {.discardQuotes = true, .maxLength = 20});
    installKeyRules(m_vencimiento, {.numeric = true, .maxLength = 9});
    for (QLineEdit* box : {m_minimo, m_maximo})
        installKeyRules(box, {.numeric = true, .maxLength = 15});
    const std::pair<QLineEdit*, QString CondFacturacion::*> boxes[] = {{m_vencimiento, &CondFacturacion::vencimiento},
                                                                       {m_cuit, &CondFacturacion::cuit},
                                                                       {m_ingBruto, &CondFacturacion::ingBruto},
                                                                       {m_minimo, &CondFacturacion::minimo},
                                                                       {m_maximo, &CondFacturacion::maximo}};
    for (auto [box, field] : boxes)
        connect(box, &QLineEdit::textChanged, this, [this, field = field](const QString& text) {
            if (!m_rendering && m_doc)
                m_doc->terms.*field = text;
        });
    comboChosen(m_formaPago, &CondFacturacion::idFormaDePago);
    comboChosen(m_condIva, &CondFacturacion::idCondIva);
    comboChosen(m_moneda, &CondFacturacion::idMoneda);
    connect(m_escala->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                if (m_rendering || !m_doc)
                    return;
                for (int r = tl.row(); r <= br.row() && r < int(m_doc->terms.escalas.size()); ++r) {
                    EscalaHonorarios& e = m_doc->terms.escalas[size_t(r)];
                    e = {m_escala->gridModel()->text(r, 1), m_escala->gridModel()->text(r, 2),
                         m_escala->gridModel()->text(r, 3)};
                }
            });
}

void frmIngresoPJFCorreo::comboChosen(ui::DataCombo* combo, QString CondFacturacion::*field)
{
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, field] {
        if (!m_rendering && m_doc)
            m_doc->terms.*field = combo->currentIndex() >= 0 ? combo->currentValue() : QString();
    });
}

QWidget* frmIngresoPJFCorreo::firstInput() const
{
    if (m_tabs->currentIndex() == 1)
        return m_condIva;
    return m_propias;
}

void frmIngresoPJFCorreo::focusMissing(PjfField field)
{
    m_tabs->setCurrentIndex(1);
    switch (field) {
    case PjfField::FormaDePago: m_formaPago->setFocus(); break;
    case PjfField::CondIva: m_condIva->setFocus(); break;
    case PjfField::Moneda: m_moneda->setFocus(); break;
    default: m_escala->setFocus(); break;
    }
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
    m_escala->setColumns({column(" ", 500, ui::GridCellKind::CheckBox, true),
                          column("Desde $", 900, ui::GridCellKind::Text, true),
                          column("Hasta $", 900, ui::GridCellKind::Text, true),
                          column("Porcentual", 900, ui::GridCellKind::Text, true)});
    fitColumnsToHeaders(m_escala);
    CargarCombosFacturacion(m_formaPago, m_condIva, m_moneda);
    if (m_doc) {
        m_doc->terms = CondFacturacion{};
        if (m_formaPago->count() > 0)
            m_doc->terms.idFormaDePago = m_formaPago->columnText(0, QStringLiteral("ID"));
    }
    renderFacturacion();
}

void frmIngresoPJFCorreo::reloadFormasDePago()
{
    CargarComboFormasDePago(m_formaPago);
    renderFacturacion();
}

void frmIngresoPJFCorreo::renderFacturacion()
{
    if (!m_doc)
        return;
    const QScopedValueRollback<bool> guard(m_rendering, true);
    const CondFacturacion& t = m_doc->terms;
    m_vencimiento->setText(t.vencimiento);
    m_cuit->setText(t.cuit);
    m_ingBruto->setText(t.ingBruto);
    m_minimo->setText(t.minimo);
    m_maximo->setText(t.maximo);
    for (auto [combo, id] : {std::pair{m_formaPago, t.idFormaDePago}, {m_condIva, t.idCondIva}, {m_moneda, t.idMoneda}})
        if (id.trimmed().isEmpty() || !combo->selectValue(id))
            combo->setCurrentIndex(-1);
    renderEscalas();
}

void frmIngresoPJFCorreo::renderEscalas()
{
    const QScopedValueRollback<bool> guard(m_rendering, true);
    m_escala->clearRows();
    for (const EscalaHonorarios& e : m_doc->terms.escalas)
        m_escala->addItem(QStringLiteral("0|") + e.desde + QLatin1Char('|') + e.hasta + QLatin1Char('|')
                          + e.porcentual);
    fitColumnsToContents(m_escala);
}

void frmIngresoPJFCorreo::renderMailGrids()
{
    if (!m_doc)
        return;
    const QScopedValueRollback<bool> guard(m_rendering, true);
    m_propias->clearRows();
    const bool stored = m_doc->mode() == 1 && m_doc->idPjf() > 0;
    for (size_t i = 0; i < m_doc->direcciones.size(); ++i) {
        const DireccionPjf& d = m_doc->direcciones[i];
        m_propias->addRow({stored ? QString::number(m_doc->idPjf()) : QStringLiteral("0"),
                           stored ? m_doc->datos.nombre : QStringLiteral("-"), QString::number(i),
                           QString::number(d.id_tipo_dir), d.tipo,
                           lineaDireccion(d.calle, d.altura, d.dpto, d.localidad), QString::number(d.fa),
                           QString::number(d.pr)});
    }
    m_indirectas->clearRows();
    ui::GridModel* rel = m_indirectas->gridModel();
    for (const CorreoRelacionado& c : m_doc->relacionados) {
        const int r = rel->addRow({c.idTipo, c.relacion, QString::number(c.idPjf), c.razonSocial, c.orden, c.direccion,
                                   QString::number(c.flags[0]), QString::number(c.flags[1])});
        rel->setRowBackColor(r, c.greyed ? std::optional<QColor>(palette().color(QPalette::Button))
                                         : std::optional<QColor>(Qt::white));
    }
    fitColumnsToContents(m_propias);
    fitColumnsToContents(m_indirectas);
}

QString frmIngresoPJFCorreo::lineaDireccion(const QString& calle, const QString& altura, const QString& dpto,
                                            const QString& localidad)
{
    auto orDash = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("-") : s; };
    return calle + QLatin1Char(' ') + orDash(altura) + QLatin1Char('-') + orDash(dpto)
           + (localidad.trimmed().isEmpty() ? QStringLiteral(" ") : QLatin1Char('(') + localidad + QLatin1Char(')'));
}

void frmIngresoPJFCorreo::ActualizarDatosGrdCorreo(qint16 action, int row, const CorreoRowData& d)
{
    if (!m_doc)
        return;
    const size_t index = size_t(std::max(0, row - 1));
    switch (action) {
    case InterRelacionAgregada: m_doc->addRelacionado(d, row); break;
    case InterRelacionModificada: m_doc->modifyRelacionado(index, d); break;
    case InterRelacionQuitada: m_doc->removeRelacionado(index); break;
    default:
        // Address actions: the own-address rows are the address records themselves.
        break;
    }
    renderMailGrids();
}

bool frmIngresoPJFCorreo::checkEscalas(QString& text) const
{
    return m_doc ? CheckEscalas(m_doc->terms.escalas, text) : true;
}

void frmIngresoPJFCorreo::addEscalaRow()
{
    if (!m_doc)
        return;
    m_doc->terms.escalas.push_back({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    renderEscalas();
}

void frmIngresoPJFCorreo::removeMarkedEscalas()
{
    if (!m_doc)
        return;
    // The marks live in the grid only; the rows they mark leave the records.
    ui::GridModel* m = m_escala->gridModel();
    std::vector<EscalaHonorarios> kept;
    for (int r = 0; r < m->rows() && r < int(m_doc->terms.escalas.size()); ++r)
        if (!m->isChecked(r, 0))
            kept.push_back(m_doc->terms.escalas[size_t(r)]);
    m_doc->terms.escalas = kept;
    renderEscalas();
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
