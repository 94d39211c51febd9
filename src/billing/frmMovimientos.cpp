#include "billing/frmMovimientos.h"

#include "billing/ClienteCombo.h"

#include "billing/Anuladores.h"

#include "billing/StoreSupport.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "dataaccess/ClsConnection.h"
#include "forms/FormTools.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"
#include "ui/SlotGuard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zat::billing {

using namespace movimientos;

namespace {

const QString kTitulo = QStringLiteral("Gastos y Adelantos");
const QColor kRojoOscuro(192, 0, 0); // SUMA_O_RESTA 0
const QColor kVerdeOscuro(0, 128, 0);
const QColor kMarca(255, 0, 0);

void critico(const QString& text)
{
    ui::showMessage(text, kTitulo, ui::PromptIcon::Critical);
}

QColor colorTipo(int sumaOResta)
{
    return sumaOResta == 0 ? kRojoOscuro : kVerdeOscuro;
}

QLineEdit* numerico(QWidget* parent, const QString& name, int maxLength = 17)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    // The numeric key filter: digits and the point, whatever way the text arrives.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Tab leaves the date for the next field; the arrows move between day, month and year.
class FechaEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

QDateEdit* fecha(QWidget* parent, const QString& name)
{
    auto* d = new FechaEdit(QDate::currentDate(), parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// The clients a movement may be for: the company itself among them.
ClienteCombo* nuevoCliente(QWidget* parent, const QString& name, const QString& cue)
{
    auto* c = new ClienteCombo(parent);
    c->setObjectName(name);
    c->lineEdit()->setPlaceholderText(cue);
    c->setToolTip(cue);
    c->setBusqueda([](const QString& t, int limite, std::vector<OpcionFactura>& list, QString& err) {
        return buscarClientes(SharedConnection(), t, false, limite, list, err, LoginInfo.CompanyId);
    });
    return c;
}

ui::DataCombo* nuevaLista(QWidget* parent, const QString& name, const QString& cue)
{
    auto* c = new ui::DataCombo(parent);
    c->setObjectName(name);
    c->setPlaceholderText(cue);
    c->setToolTip(cue);
    c->setColumnLayout(QStringLiteral("0;250;;|1;0;;ID"));
    return c;
}

QLabel* rotulo(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

qint32 idDe(const ui::DataCombo* c)
{
    return c->currentIndex() < 0 ? 0 : c->currentValue().toInt();
}
qint32 idDe(const ClienteCombo* c)
{
    return c->currentValue().toInt();
}

void elegir(ui::DataCombo* c, qint32 id)
{
    if (id <= 0 || !c->selectValue(QString::number(id)))
        c->setCurrentIndex(-1);
}

} // namespace

frmMovimientos::frmMovimientos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMovimientos"));
    setWindowTitle(kTitulo);
    setAttribute(Qt::WA_DeleteOnClose);
    m_doc = std::make_unique<MovimientoDocument>(SharedConnection(), LoginInfo.CompanyId, LoginInfo.IdPjf);
    buildControls();
}

frmMovimientos::~frmMovimientos() = default;

void frmMovimientos::buildControls()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    barraFiltros = new ui::ExplorerBar(this);
    barraFiltros->setObjectName(QStringLiteral("barraFiltros"));
    barraGastos = new ui::ExplorerBar(this);
    barraGastos->setObjectName(QStringLiteral("barraGastos"));
    root->addWidget(barraFiltros);
    root->addWidget(barraGastos, 1);

    // ---- filter panel
    auto* filtros = new QWidget;
    filtros->setObjectName(QStringLiteral("picFiltros"));
    auto* fl = new QGridLayout(filtros);
    fl->setContentsMargins(4, 4, 4, 4);
    ChkCliente = new QCheckBox(QStringLiteral("C&liente"), filtros);
    ChkCliente->setObjectName(QStringLiteral("ChkCliente"));
    itcCliente = nuevoCliente(filtros, QStringLiteral("itcCliente"), QStringLiteral("Elegir Cliente"));
    itcCliente->setMinimumWidth(180);
    Chkfecha = new QCheckBox(QStringLiteral("&Fecha"), filtros);
    Chkfecha->setObjectName(QStringLiteral("Chkfecha"));
    dtpDesde = fecha(filtros, QStringLiteral("dtpDesde"));
    dtpHasta = fecha(filtros, QStringLiteral("dtpHasta"));
    ChkTotal = new QCheckBox(QStringLiteral("&Valor"), filtros);
    ChkTotal->setObjectName(QStringLiteral("ChkTotal"));
    txtTotDesde = numerico(filtros, QStringLiteral("txtTotDesde"));
    txtTotHasta = numerico(filtros, QStringLiteral("txtTotHasta"));
    grdTipoComprobantes = new ui::Grid(filtros);
    grdTipoComprobantes->setObjectName(QStringLiteral("grdTipoComprobantes"));
    {
        ui::GridColumn tick;
        tick.key = QStringLiteral("tick");
        tick.kind = ui::GridCellKind::CheckBox;
        tick.editable = true;
        tick.width = 28;
        ui::GridColumn id;
        id.key = QStringLiteral("id");
        id.visible = false;
        ui::GridColumn suma;
        suma.key = QStringLiteral("suma");
        suma.visible = false;
        ui::GridColumn texto;
        texto.key = QStringLiteral("texto");
        texto.width = 140;
        grdTipoComprobantes->setColumns({tick, id, suma, texto});
    }
    grdTipoComprobantes->horizontalHeader()->hide();
    grdTipoComprobantes->horizontalHeader()->setStretchLastSection(true);
    grdTipoComprobantes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTipoComprobantes->setToolTip(QStringLiteral("Tipos de movimiento listados (Espacio marca o desmarca)"));
    chkNotaDebito = new QCheckBox(QStringLiteral("En Nota de &Débito"), filtros);
    chkNotaDebito->setObjectName(QStringLiteral("chkNotaDebito"));
    txtNotaDebito = numerico(filtros, QStringLiteral("txtNotaDebito"), 9);
    for (QLineEdit* e : {txtTotDesde, txtTotHasta})
        e->setMaximumWidth(130);
    cmdAplicarFiltro = new QPushButton(QStringLiteral("&Aplicar Filtro"), filtros);
    cmdAplicarFiltro->setObjectName(QStringLiteral("cmdAplicarFiltro"));
    int r = 0;
    fl->addWidget(ChkCliente, r++, 0, 1, 2);
    fl->addWidget(itcCliente, r++, 0, 1, 2);
    fl->addWidget(Chkfecha, r++, 0, 1, 2);
    fl->addWidget(rotulo(QStringLiteral("Desde"), dtpDesde, filtros), r, 0);
    fl->addWidget(dtpDesde, r++, 1);
    fl->addWidget(rotulo(QStringLiteral("Hasta"), dtpHasta, filtros), r, 0);
    fl->addWidget(dtpHasta, r++, 1);
    fl->addWidget(ChkTotal, r++, 0, 1, 2);
    fl->addWidget(rotulo(QStringLiteral("Desde"), txtTotDesde, filtros), r, 0);
    fl->addWidget(txtTotDesde, r++, 1);
    fl->addWidget(rotulo(QStringLiteral("Hasta"), txtTotHasta, filtros), r, 0);
    fl->addWidget(txtTotHasta, r++, 1);
    fl->addWidget(rotulo(QStringLiteral("Tipo&s"), grdTipoComprobantes, filtros), r++, 0, 1, 2);
    fl->addWidget(grdTipoComprobantes, r++, 0, 1, 2);
    fl->addWidget(chkNotaDebito, r++, 0, 1, 2);
    fl->addWidget(rotulo(QStringLiteral("Nota Nro"), txtNotaDebito, filtros), r, 0);
    fl->addWidget(txtNotaDebito, r++, 1);
    fl->addWidget(cmdAplicarFiltro, r++, 0, 1, 2);
    fl->setColumnStretch(1, 1);

    ui::ExplorerBarSection* secFiltros =
        barraFiltros->addSection(QStringLiteral("secEBar_Filtros"), QStringLiteral("Filtros"));
    secFiltros->addItem(QStringLiteral("itemEBar_Filtros"), QString())->setControl(filtros);
    ui::ExplorerBarSection* secAcciones =
        barraFiltros->addSection(QStringLiteral("secEBar_Acciones"), QStringLiteral("Acciones"));
    secAcciones->addItem(QStringLiteral("itemEBar_Nuevo"), QStringLiteral("Nuevo Gasto"), -1,
                         QStringLiteral("Carga un gasto o adelanto nuevo (Ctrl+N)"));
    secAcciones->addItem(QStringLiteral("itemEBar_Salir"), QStringLiteral("Cerrar"), -1,
                         QStringLiteral("Cierra la ventana"));

    // ---- list
    grdDocumentos = new ui::Grid;
    grdDocumentos->setObjectName(QStringLiteral("grdDocumentos"));
    {
        struct Def {
            const char* key;
            const char* header;
            int width; // 0: hidden
        };
        static const Def defs[colCount] = {
            {"tick", " ", 28},
            {"mov", "Mov.", 50},
            {"cliente", "Cliente", 190},
            {"fecha", "Fecha", 85},
            {"concepto", "Concepto", 0},
            {"proveedor", "Proveedor", 0},
            {"idtipo", "id_tipo_comprobante", 0},
            {"tipo", "T.Comp", 170},
            {"nrocomp", "Nro.Comp.", 110},
            {"importe", "Importe", 90},
            {"factimport", "Fact.Import.", 0},
            {"interno", "Interno", 0},
            {"idcliente", "id_pjf_cliente", 0},
            {"notadeb", "Nota Deb.", 70},
            {"fechaanulada", "fecha_anulada", 0},
            {"anulador", "id_pjf_anulador", 0},
            {"suma", "sumaoresta", 0},
            {"moneda", "Id_moneda", 0},
            {"cotizacion", "Cotización", 0},
            {"netonogravado", "Neto_no_gravado", 0},
            {"netogravado", "neto_gravado", 0},
            {"iva", "iva", 0},
            {"percepiva", "percepcion_iva", 0},
            {"percepib", "percepcion_ib", 0},
            {"idtipofactura", "id_tipo_factura", 0},
        };
        QList<ui::GridColumn> cols;
        for (const Def& d : defs) {
            ui::GridColumn c;
            c.key = QLatin1String(d.key);
            c.header = QString::fromUtf8(d.header);
            c.width = d.width;
            c.visible = d.width > 0;
            cols << c;
        }
        cols[colTick].kind = ui::GridCellKind::CheckBox;
        cols[colMov].alignment = cols[colImporte].alignment = cols[colNotaDeb].alignment =
            Qt::AlignRight | Qt::AlignVCenter;
        cols[colMov].sortType = cols[colImporte].sortType = ui::GridSortType::Numeric;
        grdDocumentos->setColumns(cols);
    }
    grdDocumentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDocumentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDocumentos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDocumentos->horizontalHeader()->setStretchLastSection(true);
    grdDocumentos->setMinimumHeight(232);

    // ---- edit panel
    auto* edicion = new QWidget;
    edicion->setObjectName(QStringLiteral("picEdicion"));
    auto* el = new QGridLayout(edicion);
    el->setContentsMargins(6, 6, 6, 6);
    lblIdMovimiento = new QLabel(edicion);
    lblIdMovimiento->setObjectName(QStringLiteral("lblIdMovimiento"));
    lblIdMovimiento->setMinimumWidth(70);
    lblIdMovimiento->setFrameShape(QFrame::StyledPanel);
    DTFecha = fecha(edicion, QStringLiteral("DTFecha"));
    cmbtipoComprobante = nuevaLista(edicion, QStringLiteral("cmbtipoComprobante"), QStringLiteral("Elija Tipo de Doc"));
    cmbtipoComprobante->setColumnLayout(QStringLiteral("0;250;;|1;0;;ID|2;0;;ID2"));
    cmbTipoFactura = nuevaLista(edicion, QStringLiteral("cmbTipoFactura"), QString());
    cmbTipoFactura->setToolTip(QStringLiteral("Letra del comprobante del proveedor"));
    cmbTipoFactura->setMinimumWidth(60);
    cmbCliente = nuevoCliente(edicion, QStringLiteral("cmbCliente"),
                              QStringLiteral("Elija el cliente  para el que se realiza el gasto"));
    cmbProveedor =
        nuevaLista(edicion, QStringLiteral("cmbProveedor"), QStringLiteral("Elija el Proveedor a quien se le compra"));
    for (QComboBox* c : std::initializer_list<QComboBox*>{cmbCliente, cmbProveedor, cmbtipoComprobante})
        c->setMinimumWidth(300);
    lblTitAnulada = new QLabel(QStringLiteral("Anulada por"), edicion);
    lblTitAnulada->setObjectName(QStringLiteral("lblTitAnulada"));
    lblAnulador = new QLabel(edicion);
    lblAnulador->setObjectName(QStringLiteral("lblAnulador"));
    lblFechaAnulado = new QLabel(QStringLiteral("Fecha Anulado"), edicion);
    dtpAnulada = fecha(edicion, QStringLiteral("dtpAnulada"));
    dtpAnulada->setEnabled(false);
    dtpAnulada->setMinimumWidth(120);
    for (QLabel* l : {lblTitAnulada, lblAnulador, lblFechaAnulado})
        l->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
    lblTitNotaDebito = new QLabel(QStringLiteral("En Nota de Débito"), edicion);
    lblNotaDebito = new QLabel(edicion);
    lblNotaDebito->setObjectName(QStringLiteral("lblNotaDebito"));
    txtNumeroComprobante = new QLineEdit(edicion);
    txtNumeroComprobante->setObjectName(QStringLiteral("txtNumeroComprobante"));
    txtNumeroComprobante->setMaxLength(100);
    txtInterno = new QLineEdit(edicion);
    txtInterno->setObjectName(QStringLiteral("txtInterno"));
    txtInterno->setMaxLength(100);
    txtFacturaImportacion = new QLineEdit(edicion);
    txtFacturaImportacion->setObjectName(QStringLiteral("txtFacturaImportacion"));
    txtFacturaImportacion->setMaxLength(100);
    txtConcepto = new QPlainTextEdit(edicion);
    txtConcepto->setObjectName(QStringLiteral("txtConcepto"));
    txtConcepto->setTabChangesFocus(true);
    txtConcepto->setFixedHeight(46);
    cmbMoneda = nuevaLista(edicion, QStringLiteral("cmbMoneda"), QStringLiteral("Moneda del movimiento"));
    txtCotDolar = numerico(edicion, QStringLiteral("txtCotDolar"));
    fraImportes = new QGroupBox(QStringLiteral("Importes"), edicion);
    auto* il = new QGridLayout(fraImportes);
    txtImporte = numerico(fraImportes, QStringLiteral("txtImporte"));
    txtImpNetoGravado = numerico(fraImportes, QStringLiteral("txtImpNetoGravado"));
    txtImpNetoNoGravado = numerico(fraImportes, QStringLiteral("txtImpNetoNoGravado"));
    txtImpIVA = numerico(fraImportes, QStringLiteral("txtImpIVA"));
    txtImpPercepIVA = numerico(fraImportes, QStringLiteral("txtImpPercepIVA"));
    txtImpPercepIB = numerico(fraImportes, QStringLiteral("txtImpPercepIB"));
    const std::pair<const char*, QLineEdit*> importes[] = {
        {"Neto Gravado", txtImpNetoGravado}, {"Neto No Gravado", txtImpNetoNoGravado}, {"IVA", txtImpIVA},
        {"Percepcion IVA", txtImpPercepIVA}, {"Percepción I&B", txtImpPercepIB},       {"&Total", txtImporte},
    };
    int col = 0;
    for (const auto& [text, box] : importes) {
        il->addWidget(rotulo(QString::fromUtf8(text), box, fraImportes), 0, col);
        il->addWidget(box, 1, col++);
    }
    lblModificacion = new QLabel(QStringLiteral("Modificación"), edicion);
    lblModificacion->setObjectName(QStringLiteral("lblModificacion"));
    lblModificacion->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
    lblModificacion->hide();
    cmbImpresora = new QComboBox(edicion);
    cmbImpresora->setObjectName(QStringLiteral("cmbImpresora"));
    cmbImpresora->setPlaceholderText(QStringLiteral("Elija Impresora"));
    cmbImpresora->setToolTip(QStringLiteral("Elija Impresora"));
    cmdImprimir = new QPushButton(QStringLiteral("Imprimir"), edicion);
    cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
    // Movements are not printed from this window.
    cmdImprimir->setEnabled(false);
    cmbImpresora->setEnabled(false);
    cmdVolver = new QPushButton(QStringLiteral("V&olver"), edicion);
    cmdVolver->setObjectName(QStringLiteral("cmdVolver"));
    cmdAnular = new QPushButton(QStringLiteral("A&nular"), edicion);
    cmdAnular->setObjectName(QStringLiteral("cmdAnular"));
    cmdModificar = new QPushButton(QStringLiteral("&Modificar"), edicion);
    cmdModificar->setObjectName(QStringLiteral("cmdModificar"));
    cmdGrabar = new QPushButton(QStringLiteral("&Grabar"), edicion);
    cmdGrabar->setObjectName(QStringLiteral("cmdGrabar"));

    r = 0;
    el->addWidget(rotulo(QStringLiteral("Mov."), lblIdMovimiento, edicion), r, 0);
    el->addWidget(lblIdMovimiento, r, 1);
    el->addWidget(rotulo(QStringLiteral("Fec&ha"), DTFecha, edicion), r, 2);
    el->addWidget(DTFecha, r, 3);
    el->addWidget(lblTitAnulada, r, 4);
    el->addWidget(lblAnulador, r, 5, 1, 3);
    ++r;
    el->addWidget(rotulo(QStringLiteral("Ti&po"), cmbtipoComprobante, edicion), r, 0);
    el->addWidget(cmbtipoComprobante, r, 1, 1, 3);
    el->addWidget(lblFechaAnulado, r, 4);
    el->addWidget(dtpAnulada, r, 5);
    ++r;
    el->addWidget(rotulo(QStringLiteral("&Cliente"), cmbCliente, edicion), r, 0);
    el->addWidget(cmbCliente, r, 1, 1, 3);
    el->addWidget(lblTitNotaDebito, r, 4);
    el->addWidget(lblNotaDebito, r, 5);
    ++r;
    el->addWidget(rotulo(QStringLiteral("P&roveedor"), cmbProveedor, edicion), r, 0);
    el->addWidget(cmbProveedor, r, 1, 1, 3);
    el->addWidget(rotulo(QStringLiteral("Tipo Comp."), cmbTipoFactura, edicion), r, 4);
    el->addWidget(cmbTipoFactura, r, 5);
    ++r;
    el->addWidget(rotulo(QStringLiteral("N&úmero"), txtNumeroComprobante, edicion), r, 0);
    el->addWidget(txtNumeroComprobante, r, 1);
    el->addWidget(rotulo(QStringLiteral("&Interno"), txtInterno, edicion), r, 2);
    el->addWidget(txtInterno, r, 3);
    el->addWidget(rotulo(QStringLiteral("Factura Imp"), txtFacturaImportacion, edicion), r, 4);
    el->addWidget(txtFacturaImportacion, r, 5, 1, 3);
    ++r;
    el->addWidget(rotulo(QStringLiteral("Concepto"), txtConcepto, edicion), r, 0);
    el->addWidget(txtConcepto, r, 1, 1, 7);
    ++r;
    el->addWidget(rotulo(QStringLiteral("Mon&eda"), cmbMoneda, edicion), r, 0);
    el->addWidget(cmbMoneda, r, 1);
    el->addWidget(rotulo(QStringLiteral("Cot. Dolar"), txtCotDolar, edicion), r, 2);
    el->addWidget(txtCotDolar, r, 3);
    ++r;
    el->addWidget(fraImportes, r++, 0, 1, 8);
    auto* botones = new QHBoxLayout;
    botones->addWidget(lblModificacion);
    botones->addStretch();
    botones->addWidget(cmbImpresora);
    botones->addWidget(cmdImprimir);
    botones->addWidget(cmdVolver);
    botones->addWidget(cmdAnular);
    botones->addWidget(cmdModificar);
    botones->addWidget(cmdGrabar);
    el->addLayout(botones, r++, 0, 1, 8);
    el->setColumnStretch(7, 1);

    m_secGastos = barraGastos->addSection(QStringLiteral("secEBar_Gastos"), QStringLiteral("Gastos"));
    m_secGastos->addItem(QStringLiteral("itemEBar_Gastos"), QString())->setControl(grdDocumentos);
    m_secEdicion = barraGastos->addSection(QStringLiteral("secEBar_Edicion"), QStringLiteral("Edicion"));
    m_secEdicion->addItem(QStringLiteral("itemEBar_Edicion"), QString())->setControl(edicion);
    for (ui::ExplorerBar* b : {barraFiltros, barraGastos})
        for (ui::ExplorerBarSection* s : b->sections())
            ColorearBarra(s, false, 0);

    const auto guarded = [](const char* routine, std::function<void()> body) {
        return [routine, body] { ui::guardSlot(QLatin1String(routine), body); };
    };
    connect(barraFiltros, &ui::ExplorerBar::itemClicked, this, [this, guarded](ui::ExplorerBarItem* item) {
        if (item->key() == QLatin1String("itemEBar_Nuevo"))
            guarded("cmdNuevoGasto_Click", [this] { cmdNuevoGasto_Click(); })();
        else if (item->key() == QLatin1String("itemEBar_Salir"))
            cmdCerrar_Click();
    });
    connect(cmdAplicarFiltro, &QPushButton::clicked, this,
            guarded("cmdAplicarFiltro_Click", [this] { cmdAplicarFiltro_Click(); }));
    connect(cmdGrabar, &QPushButton::clicked, this, guarded("cmdGrabar_Click", [this] { cmdGrabar_Click(); }));
    connect(cmdModificar, &QPushButton::clicked, this, guarded("cmdModificar_Click", [this] { cmdModificar_Click(); }));
    connect(cmdAnular, &QPushButton::clicked, this, guarded("cmdAnular_Click", [this] { cmdAnular_Click(); }));
    connect(cmdVolver, &QPushButton::clicked, this, guarded("cmdVolver_Click", [this] { cmdVolver_Click(); }));
    connect(grdDocumentos, &ui::Grid::rowSelected, this,
            [this, guarded](int row) { guarded("grdDocumentos_Click", [this, row] { elegirFila(row); })(); });
    // Each tick box enables its inputs.
    const auto habilitar = [this] {
        itcCliente->setEnabled(ChkCliente->isChecked());
        dtpDesde->setEnabled(Chkfecha->isChecked());
        dtpHasta->setEnabled(Chkfecha->isChecked());
        txtTotDesde->setEnabled(ChkTotal->isChecked());
        txtTotHasta->setEnabled(ChkTotal->isChecked());
        txtNotaDebito->setEnabled(chkNotaDebito->isChecked());
    };
    for (QCheckBox* c : {ChkCliente, Chkfecha, ChkTotal, chkNotaDebito})
        connect(c, &QCheckBox::toggled, this, habilitar);
    habilitar();
    connect(grdTipoComprobantes->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                if (m_rendering)
                    return;
                for (int row = tl.row(); row <= br.row() && row < int(m_tipoMarcado.size()); ++row)
                    m_tipoMarcado[size_t(row)] = grdTipoComprobantes->gridModel()->isChecked(row, 0);
            });
    // Every edit goes into the document.
    for (QComboBox* c :
         std::initializer_list<QComboBox*>{cmbtipoComprobante, cmbTipoFactura, cmbCliente, cmbProveedor, cmbMoneda})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { tomarEntrada(); });
    for (QLineEdit* e : {txtNumeroComprobante, txtInterno, txtFacturaImportacion, txtCotDolar, txtImporte,
                         txtImpNetoGravado, txtImpNetoNoGravado, txtImpIVA, txtImpPercepIVA, txtImpPercepIB})
        connect(e, &QLineEdit::textChanged, this, [this] { tomarEntrada(); });
    connect(txtConcepto, &QPlainTextEdit::textChanged, this, [this] {
        // The concept's column holds 150 characters.
        if (txtConcepto->toPlainText().size() > 150) {
            QString t = txtConcepto->toPlainText().left(150);
            txtConcepto->setPlainText(t);
            txtConcepto->moveCursor(QTextCursor::End);
        }
        tomarEntrada();
    });
    connect(DTFecha, &QDateEdit::dateChanged, this, [this] { tomarEntrada(); });
    connect(cmbtipoComprobante, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_rendering)
            renderDatos();
    });

    auto* nuevo = new QAction(this);
    nuevo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    nuevo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(nuevo);
    connect(nuevo, &QAction::triggered, this, guarded("cmdNuevoGasto_Click", [this] { cmdNuevoGasto_Click(); }));
    auto* f5 = new QAction(this);
    f5->setShortcut(QKeySequence(Qt::Key_F5));
    f5->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(f5);
    connect(f5, &QAction::triggered, this, guarded("cmdAplicarFiltro_Click", [this] { cmdAplicarFiltro_Click(); }));
    cmdAplicarFiltro->setToolTip(QStringLiteral("Lista los movimientos que cumplen el filtro (F5)"));

    setTabOrder(barraFiltros, barraGastos);
    setTabOrder(grdDocumentos, DTFecha);
    setTabOrder(DTFecha, cmbtipoComprobante);
    setTabOrder(cmbtipoComprobante, cmbCliente);
    setTabOrder(cmbCliente, cmbProveedor);
    setTabOrder(cmbProveedor, cmbTipoFactura);
    setTabOrder(cmbTipoFactura, txtNumeroComprobante);
    setTabOrder(txtNumeroComprobante, txtInterno);
    setTabOrder(txtInterno, txtFacturaImportacion);
    setTabOrder(txtFacturaImportacion, txtConcepto);
    setTabOrder(txtConcepto, cmbMoneda);
    setTabOrder(cmbMoneda, txtCotDolar);
    setTabOrder(txtCotDolar, txtImpNetoGravado);
    setTabOrder(txtImpNetoGravado, txtImpNetoNoGravado);
    setTabOrder(txtImpNetoNoGravado, txtImpIVA);
    setTabOrder(txtImpIVA, txtImpPercepIVA);
    setTabOrder(txtImpPercepIVA, txtImpPercepIB);
    setTabOrder(txtImpPercepIB, txtImporte);
    setTabOrder(txtImporte, cmdVolver);
    setTabOrder(cmdVolver, cmdAnular);
    setTabOrder(cmdAnular, cmdModificar);
    setTabOrder(cmdModificar, cmdGrabar);
}

void frmMovimientos::llenarCombo(ui::DataCombo* combo, const std::vector<OpcionFactura>& rows)
{
    QList<QStringList> rowTexts;
    for (const OpcionFactura& o : rows)
        rowTexts << QStringList{o.texto, QString::number(o.id)};
    combo->setRows(rowTexts);
    combo->setColumnLayout(QStringLiteral("0;250;;|1;0;;ID"));
    combo->setCurrentIndex(-1);
}

bool frmMovimientos::cargarListas()
{
    belvar::ClsConnection& c = SharedConnection();
    std::vector<OpcionFactura> proveedores;
    QString error;
    if (!cargarProveedoresMovimiento(c, proveedores, error)) {
        ui::showMessage(QStringLiteral("Error cargando datos del combo ") + error, QStringLiteral("CargarComboFK"),
                        ui::PromptIcon::Critical);
        return false;
    }
    m_rendering = true;
    cmbCliente->mostrar(0, QString());
    llenarCombo(cmbProveedor, proveedores);
    m_rendering = false;
    return true;
}

bool frmMovimientos::Load()
{
    belvar::ClsConnection& c = SharedConnection();
    QString error;
    std::vector<OpcionFactura> letras, monedas;
    if (!cargarListas())
        return false;
    if (!cargarLetras(c, letras, error) || !cargarMonedas(c, monedas, error)) {
        ui::showMessage(QStringLiteral("Error cargando datos del combo ") + error, QStringLiteral("CargarComboFK"),
                        ui::PromptIcon::Critical);
        return false;
    }
    if (!CargarRSTipoGastos(c, m_tipos, error)) {
        critico(error);
        return false;
    }
    m_rendering = true;
    itcCliente->mostrar(0, QString());
    llenarCombo(cmbTipoFactura, letras);
    llenarCombo(cmbMoneda, monedas);
    m_primeraMoneda = monedas.empty() ? 0 : monedas.front().id;
    {
        QList<QStringList> rows;
        for (const TipoMovimiento& t : m_tipos)
            rows << QStringList{t.texto, QString::number(t.id), QString::number(t.sumaOResta)};
        cmbtipoComprobante->setRows(rows);
        cmbtipoComprobante->setColumnLayout(QStringLiteral("0;250;;|1;0;;ID|2;0;;ID2"));
        cmbtipoComprobante->setCurrentIndex(-1);
    }
    grdTipoComprobantes->clearRows();
    m_tipoMarcado.assign(m_tipos.size(), true);
    for (const TipoMovimiento& t : m_tipos) {
        const int row = grdTipoComprobantes->addRow(
            {QStringLiteral("1"), QString::number(t.id), QString::number(t.sumaOResta), t.texto});
        grdTipoComprobantes->gridModel()->setRowForeColor(grdTipoComprobantes->toModelRow(row),
                                                          colorTipo(t.sumaOResta));
    }
    // Every type in sight, without a scroll bar.
    grdTipoComprobantes->setFixedHeight(grdTipoComprobantes->verticalHeader()->length()
                                        + 2 * grdTipoComprobantes->frameWidth() + 2);
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
        cmbImpresora->addItem(p.printerName());
    m_rendering = false;

    m_doc->limpiar(m_primeraMoneda);
    cmdAplicarFiltro_Click();
    renderDatos();
    resetBotones();
    resize(1240, 740);
    return true;
}

QString frmMovimientos::nombreTipo(qint32 idTipo) const
{
    for (const TipoMovimiento& t : m_tipos)
        if (t.id == idTipo)
            return t.texto;
    return QString();
}

int frmMovimientos::sumaOResta(qint32 idTipo) const
{
    for (const TipoMovimiento& t : m_tipos)
        if (t.id == idTipo)
            return t.sumaOResta;
    return 0;
}

bool frmMovimientos::leerFiltro(FiltroMovimientos& f)
{
    f = FiltroMovimientos();
    f.idEmpresa = LoginInfo.CompanyId;
    bool ok = true;
    const auto marcar = [&ok](QWidget* w, bool mal) {
        w->setStyleSheet(mal ? QStringLiteral("background-color: rgb(255, 0, 0);") : QString());
        ok = ok && !mal;
    };
    if (ChkCliente->isChecked() && idDe(itcCliente) > 0)
        f.idCliente = idDe(itcCliente);
    if (chkNotaDebito->isChecked()) {
        f.enNotaDebito = true;
        const QString t = txtNotaDebito->text().trimmed();
        bool isInt = false;
        const int n = t.toInt(&isInt);
        marcar(txtNotaDebito, !t.isEmpty() && (!isInt || n <= 0));
        if (!t.isEmpty() && isInt)
            f.idNotaDebito = n;
    }
    if (Chkfecha->isChecked()) {
        f.desde = dtpDesde->date();
        f.hasta = dtpHasta->date();
    }
    if (ChkTotal->isChecked()) {
        for (auto [box, out] : {std::pair{txtTotDesde, &f.totalDesde}, std::pair{txtTotHasta, &f.totalHasta}}) {
            const QString t = box->text().trimmed();
            const auto v = parseMonto(t);
            marcar(box, !t.isEmpty() && !v);
            if (!t.isEmpty() && v)
                *out = *v;
        }
    }
    for (size_t i = 0; i < m_tipos.size(); ++i)
        if (m_tipoMarcado[i])
            f.tipos.push_back(m_tipos[i].id);
    return ok;
}

void frmMovimientos::cmdAplicarFiltro_Click()
{
    FiltroMovimientos f;
    if (!leerFiltro(f)) {
        critico(QStringLiteral("Corrija los valores del filtro marcados en rojo"));
        return;
    }
    QString error;
    if (!aplicarFiltro(f, error))
        critico(error);
}

bool frmMovimientos::aplicarFiltro(const FiltroMovimientos& f, QString& error)
{
    std::vector<Movimiento> lista;
    if (!CargarRSGastos(SharedConnection(), f, lista, error))
        return false;
    m_lista = std::move(lista);
    renderLista();
    return true;
}

void frmMovimientos::renderLista()
{
    m_rendering = true;
    grdDocumentos->setRedraw(false);
    grdDocumentos->clearRows();
    if (!m_anuladores)
        m_anuladores.emplace(SharedConnection());
    Anuladores& anuladores = *m_anuladores;
    for (const Movimiento& m : m_lista) {
        const QStringList cells{
            QStringLiteral("0"),
            QString::number(m.idMovimiento),
            m.nombreCliente,
            m.fecha.date().toString(QStringLiteral("dd/MM/yyyy")),
            m.concepto,
            QString::number(m.idProveedor),
            QString::number(m.idTipo),
            m.nombreTipo,
            m.nroComprobante,
            m.importeTotal.format(2, QLatin1Char(',')),
            m.facturaImportacion,
            m.interno,
            QString::number(m.idCliente),
            m.facturado() ? QString::number(m.idNotaDebito) : QString(),
            m.anulado() ? m.fechaAnulado.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString(),
            m.idAnulador > 0 ? QString::number(m.idAnulador) : QString(),
            QString::number(m.sumaOResta),
            QString::number(m.idMoneda),
            m.cotDolar.toString(),
            m.netoNoGravado.toString(),
            m.netoGravado.toString(),
            m.iva.toString(),
            m.percepcionIva.toString(),
            m.percepcionIb.toString(),
            QString::number(m.idTipoFactura),
        };
        const int row = grdDocumentos->addRow(cells);
        grdDocumentos->gridModel()->setRowForeColor(grdDocumentos->toModelRow(row), colorTipo(m.sumaOResta));
        // A voided movement is struck through in grey, not drawn as a live one.
        if (m.anulado())
            grdDocumentos->gridModel()->setRowVoided(
                grdDocumentos->toModelRow(row),
                anuladores.texto(QStringLiteral("Anulado"), m.idAnulador, m.fechaAnulado));
    }
    grdDocumentos->setRedraw(true);
    m_rendering = false;
}

int frmMovimientos::filaDe(qint32 idMovimiento) const
{
    for (size_t i = 0; i < m_lista.size(); ++i)
        if (m_lista[i].idMovimiento == idMovimiento)
            return grdDocumentos->toGridRow(int(i));
    return -1;
}

void frmMovimientos::seleccionarMovimiento(qint32 id)
{
    m_rendering = true;
    ui::GridModel* gm = grdDocumentos->gridModel();
    for (int i = 0; i < gm->rows(); ++i)
        gm->setText(i, colTick, m_lista[size_t(i)].idMovimiento == id ? QStringLiteral("1") : QStringLiteral("0"));
    if (const int row = filaDe(id); row >= 0)
        grdDocumentos->selectRow(row);
    m_rendering = false;
}

void frmMovimientos::elegirFila(int row)
{
    if (m_rendering || m_lista.empty())
        return;
    const int i = grdDocumentos->toModelRow(row < 0 ? grdDocumentos->toGridRow(0) : row);
    if (i < 0 || i >= int(m_lista.size()))
        return;
    if (m_doc->modo() == ModoMovimiento::Nuevo || m_doc->modo() == ModoMovimiento::Modificar) {
        // Choosing another movement drops the edit in progress only when the person agrees.
        if (ui::showMessage(QStringLiteral("¿Descarta los cambios del movimiento en edición?"), kTitulo,
                            ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
            != ui::PromptAnswer::Yes)
            return;
    }
    const qint32 id = m_lista[size_t(i)].idMovimiento;
    seleccionarMovimiento(id);
    QString error;
    // Read from the server by id: the list's cells are only what it shows.
    if (!m_doc->cargar(id, error)) {
        critico(error);
        return;
    }
    m_marcas.clear();
    pintarMarcas({});
    lblModificacion->hide();
    renderDatos();
    resetBotones();
}

void frmMovimientos::renderDatos()
{
    const bool was = m_rendering;
    m_rendering = true;
    const EntradaMovimiento& e = m_doc->entrada();
    const Movimiento& m = m_doc->actual();
    lblIdMovimiento->setText(m.idMovimiento > 0 ? QString::number(m.idMovimiento) : QString());
    DTFecha->setDate(e.fecha.isValid() ? e.fecha : QDate::currentDate());
    elegir(cmbtipoComprobante, e.idTipo);
    elegir(cmbTipoFactura, e.idTipoFactura);
    // The box holds only the client shown; a listed movement's comes with its row.
    if (e.idCliente != idDe(cmbCliente))
        cmbCliente->mostrar(e.idCliente, e.idCliente == m.idCliente ? m.nombreCliente : QString());
    elegir(cmbProveedor, e.idProveedor);
    elegir(cmbMoneda, e.idMoneda);
    txtCotDolar->setText(e.cotDolar);
    txtImporte->setText(e.total);
    txtImpNetoGravado->setText(e.netoGravado);
    txtImpNetoNoGravado->setText(e.netoNoGravado);
    txtImpIVA->setText(e.iva);
    txtImpPercepIVA->setText(e.percepcionIva);
    txtImpPercepIB->setText(e.percepcionIb);
    txtNumeroComprobante->setText(e.nroComprobante);
    txtInterno->setText(e.interno);
    txtFacturaImportacion->setText(e.facturaImportacion);
    if (txtConcepto->toPlainText() != e.concepto)
        txtConcepto->setPlainText(e.concepto);
    const bool anulado = m.anulado() && m_doc->modo() != ModoMovimiento::Nuevo;
    lblTitAnulada->setVisible(anulado);
    lblAnulador->setVisible(anulado);
    lblFechaAnulado->setVisible(anulado);
    dtpAnulada->setVisible(anulado);
    if (anulado) {
        lblAnulador->setText(getNombrefromPjf(SharedConnection(), m.idAnulador));
        dtpAnulada->setDate(m.fechaAnulado.date());
    }
    // Types that add (advances, returns) have no supplier document: the fields are hidden, their
    // values kept.
    const bool documento = sumaOResta(e.idTipo) == 0;
    const QList<QWidget*> campos{txtNumeroComprobante, txtInterno, txtFacturaImportacion, txtConcepto};
    for (QWidget* w : campos)
        w->setVisible(documento);
    for (QLabel* l : findChildren<QLabel*>())
        if (campos.contains(l->buddy()))
            l->setVisible(documento);
    const bool nota = documento && m.facturado();
    lblTitNotaDebito->setVisible(nota);
    lblNotaDebito->setVisible(nota);
    lblNotaDebito->setText(nota ? QString::number(m.idNotaDebito) : QString());
    m_rendering = was;
}

void frmMovimientos::tomarEntrada()
{
    if (m_rendering)
        return;
    EntradaMovimiento& e = m_doc->entrada();
    e.fecha = DTFecha->date();
    e.idTipo = idDe(cmbtipoComprobante);
    e.idTipoFactura = cmbTipoFactura->currentIndex() < 0 ? -1 : idDe(cmbTipoFactura);
    e.idCliente = idDe(cmbCliente);
    e.idProveedor = idDe(cmbProveedor);
    e.idMoneda = idDe(cmbMoneda);
    e.cotDolar = txtCotDolar->text();
    e.total = txtImporte->text();
    e.netoGravado = txtImpNetoGravado->text();
    e.netoNoGravado = txtImpNetoNoGravado->text();
    e.iva = txtImpIVA->text();
    e.percepcionIva = txtImpPercepIVA->text();
    e.percepcionIb = txtImpPercepIB->text();
    e.nroComprobante = txtNumeroComprobante->text();
    e.interno = txtInterno->text();
    e.facturaImportacion = txtFacturaImportacion->text();
    e.concepto = txtConcepto->toPlainText();
}

void frmMovimientos::resetBotones()
{
    const ModoMovimiento modo = m_doc->modo();
    const bool edita = modo == ModoMovimiento::Nuevo || modo == ModoMovimiento::Modificar;
    cmdGrabar->setEnabled(edita);
    cmdVolver->setEnabled(edita);
    cmdModificar->setEnabled(m_doc->puedeModificarOAnular());
    cmdAnular->setEnabled(m_doc->puedeModificarOAnular());
    for (QWidget* w : std::initializer_list<QWidget*>{
             DTFecha, cmbtipoComprobante, cmbTipoFactura, cmbCliente, cmbProveedor, txtNumeroComprobante, txtInterno,
             txtFacturaImportacion, cmbMoneda, txtCotDolar, txtImporte, txtImpNetoGravado, txtImpNetoNoGravado,
             txtImpIVA, txtImpPercepIVA, txtImpPercepIB})
        w->setEnabled(edita);
    txtConcepto->setEnabled(edita);
    if (modo == ModoMovimiento::Nuevo) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblTitAnulada, lblAnulador, lblFechaAnulado, dtpAnulada})
            w->hide();
    }
    if (modo == ModoMovimiento::Ver) {
        m_marcas.clear();
        pintarMarcas({});
    }
}

QWidget* frmMovimientos::campo(CampoMovimiento c) const
{
    switch (c) {
    case CampoMovimiento::Tipo: return cmbtipoComprobante;
    case CampoMovimiento::Moneda: return cmbMoneda;
    case CampoMovimiento::Cotizacion: return txtCotDolar;
    case CampoMovimiento::Cliente: return cmbCliente;
    case CampoMovimiento::Proveedor: return cmbProveedor;
    case CampoMovimiento::Total: return txtImporte;
    case CampoMovimiento::Iva: return txtImpIVA;
    case CampoMovimiento::NetoGravado: return txtImpNetoGravado;
    case CampoMovimiento::NetoNoGravado: return txtImpNetoNoGravado;
    case CampoMovimiento::PercepcionIb: return txtImpPercepIB;
    case CampoMovimiento::PercepcionIva: return txtImpPercepIVA;
    case CampoMovimiento::Concepto: return txtConcepto;
    case CampoMovimiento::NroComprobante: return txtNumeroComprobante;
    case CampoMovimiento::FacturaImportacion: return txtFacturaImportacion;
    case CampoMovimiento::Interno: return txtInterno;
    }
    return nullptr;
}

bool frmMovimientos::marcado(CampoMovimiento c) const
{
    return m_marcas.count(c) > 0;
}

void frmMovimientos::pintarMarcas(const std::set<CampoMovimiento>& mal)
{
    m_marcas = mal;
    for (int i = int(CampoMovimiento::Tipo); i <= int(CampoMovimiento::Interno); ++i) {
        const auto c = CampoMovimiento(i);
        campo(c)->setStyleSheet(mal.count(c) ? QStringLiteral("background-color: rgb(255, 0, 0);") : QString());
    }
}

void frmMovimientos::cmdNuevoGasto_Click()
{
    if (!cargarListas())
        return;
    m_doc->nuevo(m_primeraMoneda);
    pintarMarcas({});
    lblModificacion->hide();
    renderDatos();
    resetBotones();
    m_secGastos->setExpanded(false);
    m_secEdicion->setExpanded(true);
    DTFecha->setFocus();
}

void frmMovimientos::cmdGrabar_Click()
{
    tomarEntrada();
    const std::set<CampoMovimiento> mal = m_doc->validar();
    pintarMarcas(mal);
    if (!mal.empty()) {
        critico(MovimientoDocument::mensajeValidacion());
        // The first marked field takes the focus, with its section open.
        m_secEdicion->setExpanded(true);
        campo(*mal.begin())->setFocus();
        return;
    }
    const QString tipo = nombreTipo(m_doc->entrada().idTipo);
    QString error;
    if (!m_doc->grabar(tipo, error)) {
        critico(error);
        return;
    }
    lblModificacion->hide();
    m_secGastos->setExpanded(true);
    mostrarGrabado(error, tipo);
}

void frmMovimientos::cmdModificar_Click()
{
    QString error;
    if (!m_doc->modificar(error)) {
        critico(error);
        return;
    }
    lblModificacion->show();
    renderDatos();
    resetBotones();
    DTFecha->setFocus();
}

void frmMovimientos::cmdAnular_Click()
{
    if (ui::showMessage(QStringLiteral("¿Está seguro de anular este Movimiento?"), QStringLiteral("Confirme Anulación"),
                        ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
        != ui::PromptAnswer::Yes)
        return;
    QString error;
    const QString tipo = nombreTipo(m_doc->actual().idTipo);
    if (!m_doc->anular(tipo, error)) {
        critico(error);
        return;
    }
    mostrarGrabado(error, tipo);
}

void frmMovimientos::mostrarGrabado(const QString& aviso, const QString& tipo)
{
    // The list again, the movement saved ticked and shown. The change is committed: a failed
    // reload or list is told once, as a notice that it stands.
    QString fallo;
    FiltroMovimientos f;
    if (!leerFiltro(f))
        fallo = QStringLiteral("Corrija los valores del filtro marcados en rojo");
    else
        (void)aplicarFiltro(f, fallo);
    seleccionarMovimiento(m_doc->actual().idMovimiento);
    renderDatos();
    resetBotones();
    if (!aviso.isEmpty())
        critico(aviso);
    else if (!fallo.isEmpty())
        critico(store::avisoSinRecarga(tipo.trimmed() + QStringLiteral(" Numero interno ")
                                           + QString::number(m_doc->actual().idMovimiento),
                                       fallo));
}

void frmMovimientos::cmdVolver_Click()
{
    m_doc->limpiar(m_primeraMoneda);
    m_doc->volver();
    lblModificacion->hide();
    seleccionarMovimiento(0);
    renderDatos();
    resetBotones();
}

void frmMovimientos::cmdCerrar_Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frmMovimientos::keyPressEvent(QKeyEvent* event)
{
    // Escape drops an edit in progress as "Volver" does, after asking.
    if (event->key() == Qt::Key_Escape
        && (m_doc->modo() == ModoMovimiento::Nuevo || m_doc->modo() == ModoMovimiento::Modificar)) {
        if (ui::showMessage(QStringLiteral("¿Descarta los cambios del movimiento en edición?"), kTitulo,
                            ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
            == ui::PromptAnswer::Yes)
            ui::guardSlot(QStringLiteral("cmdVolver_Click"), [this] { cmdVolver_Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void registerFrmMovimientos()
{
    registerWindow(QStringLiteral("frmMovimientos"), [](const QVariantMap&) {
        auto* frm = new frmMovimientos;
        const FrameChild child = openInFrame(frm, [frm] { return frm->Load(); });
        if (!child.loaded)
            return;
        if (child.frame) {
            // The two bars, the list and the edit panel need the whole frame.
            child.frame->setGeometry(QRect(QPoint(0, 0), mdiArea()->viewport()->size()));
            child.frame->show();
            mdiArea()->setActiveSubWindow(child.frame);
        } else {
            frm->show();
        }
    });
}

} // namespace zat::billing
