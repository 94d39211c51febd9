#include "billing/frmFactura.h"

#include "billing/Anuladores.h"
#include "billing/ClienteCombo.h"

#include "billing/StoreSupport.h"
#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/UserSettings.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "pjf/basPJF.h"
#include "reportengine/Output.h"
#include "reports/ReportLogon.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"
#include "ui/SlotGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zat::billing {
namespace {

const QString kTitulo = QStringLiteral("Facturas");
// The title of the client-terms and article-list errors.
const QString kTituloCertificado = QStringLiteral("Certificado de nin");
const QColor kFoco(0xFF, 0xFF, 0xC0);     // C0FFFF in blue-green-red
const QColor kIncluido(0x00, 0x80, 0x80); // 808000
const QColor kClase1(0x00, 0xFF, 0xFF);   // FFFF00
const QColor kClase2(0x00, 0x00, 0xFF);   // FF0000
const QColor kMarca(0xFF, 0x00, 0x00);    // 0000FF
constexpr int kAltoLista = 420, kAltoListaEdicion = 112;

enum ColDoc { cdTick, cdIdTipo, cdTipo, cdId, cdNro, cdIdCliente, cdCliente, cdFImpresa, cdTotal, cdFVenc, cdFAnulada };
enum ColLinea { clTick, clItem, clCod, clCant, clEnvase, clConcepto, clTipoItem, clUnit, clLtLg, clSubtotal };

// Amounts as the expenses window and the printed voucher show them: the shipped locale's
// separators, "32,397.75".
QString moneda(const Monto& m)
{
    return round2(m).format(2, QLatin1Char(','));
}
QString fecha(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

ui::GridColumn columna(const QString& header, int twips, bool visible = true, bool editable = false,
                       ui::GridCellKind kind = ui::GridCellKind::Text)
{
    ui::GridColumn c;
    c.key = header;
    c.header = header;
    c.width = twips / 15; // 15 twips a pixel
    c.visible = visible;
    c.editable = editable;
    c.kind = kind;
    return c;
}

QList<ui::GridColumn> columnasLinea(bool listaArticulos)
{
    using ui::GridCellKind;
    if (listaArticulos)
        return {columna(QStringLiteral(" "), 495, true, true, GridCellKind::CheckBox),
                columna(QStringLiteral("Item"), 900, false),
                columna(QStringLiteral("Cod."), 900),
                columna(QStringLiteral("Cant"), 495, false),
                columna(QStringLiteral("Envase"), 735, false),
                columna(QStringLiteral("Concepto"), 6000),
                columna(QStringLiteral("Tipo_Item"), 900, false),
                columna(QStringLiteral("Importe Unit."), 1300),
                columna(QStringLiteral("LT/LG."), 780, false),
                columna(QStringLiteral("Subtotal"), 700, false)};
    return {columna(QStringLiteral(" "), 495, true, true, GridCellKind::CheckBox),
            columna(QStringLiteral("Item"), 900, false),
            columna(QStringLiteral("Cod."), 900, true, true),
            columna(QStringLiteral("Cant"), 700, true, true),
            columna(QStringLiteral("Envase"), 1400, true, true),
            columna(QStringLiteral("Concepto"), 4200),
            columna(QStringLiteral("Tipo_Item"), 900, false),
            columna(QStringLiteral("Importe Unit."), 1300, true, true),
            columna(QStringLiteral("LT/LG."), 900, true, true),
            columna(QStringLiteral("Subtotal"), 1300)};
}

// Where each fiscal value of a client is kept in its PJF record, for the message that names it.
struct DatoFiscal {
    QString CabeceraFactura::*campo;
    const char* nombre;
    const char* donde;
};
const DatoFiscal kDatosFiscales[] = {
    {&CabeceraFactura::nroCliente, "Nro. Cliente", "en \"Datos Básicos\", un documento del tipo \"Nro. Cliente\""},
    {&CabeceraFactura::cuit, "CUIT", "en la pestaña \"Parámetros de Facturación\""},
    {&CabeceraFactura::condIva, "Cond. IVA", "en la pestaña \"Parámetros de Facturación\""},
    {&CabeceraFactura::formaPago, "Cond. Vta (forma de pago)", "en la pestaña \"Parámetros de Facturación\""},
    {&CabeceraFactura::direccion, "Dirección Fiscal", "en \"Dirección\", una dirección del tipo fiscal"},
};

// What the chosen client lacks for a voucher and where it is set; empty when nothing is missing.
QString faltantesCliente(const CabeceraFactura& c)
{
    if (c.idPjfCliente <= 0)
        return {};
    QStringList faltan;
    for (const DatoFiscal& d : kDatosFiscales)
        if ((c.*d.campo).trimmed().isEmpty())
            faltan << QStringLiteral("- %1: %2").arg(QString::fromUtf8(d.nombre), QString::fromUtf8(d.donde));
    if (faltan.isEmpty())
        return {};
    return QStringLiteral("Al cliente %1 le faltan datos para facturar:\n%2\nCárguelos en Administración → PJF, "
                          "con \"Modificar\" sobre el cliente.")
        .arg(c.nombre.trimmed(), faltan.join(QLatin1Char('\n')));
}

QStringList celdasLinea(const LineaFactura& l)
{
    return {l.incluido ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(l.item),
            l.codigo,
            textoCorto(l.cantEnvase),
            l.envase,
            l.concepto,
            QString::number(l.tipoItem),
            moneda(l.importeUnit),
            textoCorto(l.cantidad),
            moneda(l.subtotal)};
}

void llenarCombo(QComboBox* combo, const std::vector<OpcionFactura>& list)
{
    combo->clear();
    for (const OpcionFactura& o : list)
        combo->addItem(o.texto, o.id);
}

qint32 idDe(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

} // namespace

frmFactura::frmFactura(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFactura"));
    setWindowTitle(kTitulo);
    setAttribute(Qt::WA_DeleteOnClose);
}

frmFactura::~frmFactura() = default;

void frmFactura::error(const QString& text)
{
    ui::showMessage(text, kTitulo, ui::PromptIcon::Critical);
}

void frmFactura::errorCertificado(const belvar::Status& s)
{
    if (!s)
        ui::showMessage(s.error().text, kTituloCertificado, ui::PromptIcon::Critical);
}

void frmFactura::buildControls()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    // ---- left bar: filter and actions
    barraOpciones = new ui::ExplorerBar(this);
    barraOpciones->setObjectName(QStringLiteral("barraOpciones"));
    barraOpciones->setFixedWidth(215);
    auto* picBusquedaFactura = new QWidget;
    auto* fl = new QGridLayout(picBusquedaFactura);
    fl->setContentsMargins(4, 4, 4, 4);
    ChkCliente = new QCheckBox(QStringLiteral("Cliente"));
    itcCliente = new ClienteCombo;
    itcCliente->setBusqueda([](const QString& t, int limite, std::vector<OpcionFactura>& list, QString& err) {
        return buscarClientes(SharedConnection(), t, false, limite, list, err);
    });
    itcCliente->lineEdit()->setPlaceholderText(QStringLiteral("Elegir Cliente"));
    itcCliente->setEnabled(false);
    ChkFechaImpresion = new QCheckBox(QStringLiteral("Emitido"));
    dtpDesde = new QDateEdit(QDate::currentDate().addMonths(-1));
    dtpHasta = new QDateEdit(QDate::currentDate());
    for (QDateEdit* d : {dtpDesde, dtpHasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setEnabled(false);
    }
    ChkTotal = new QCheckBox(QStringLiteral("Total"));
    txtTotDesde = new QLineEdit;
    txtTotHasta = new QLineEdit;
    auto* lblTotDesde = new QLabel(QStringLiteral("Desde"));
    auto* lblTotHasta = new QLabel(QStringLiteral("Hasta"));
    for (QLineEdit* t : {txtTotDesde, txtTotHasta})
        t->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}(\\.\\d{0,2})?")), t));
    lblTotDesde->setEnabled(false);
    lblTotHasta->setEnabled(false);
    cmdAplicarFiltro = new QPushButton(QStringLiteral("Aplicar &filtro"));
    fl->addWidget(ChkCliente, 0, 0, 1, 2);
    fl->addWidget(itcCliente, 1, 0, 1, 2);
    fl->addWidget(ChkFechaImpresion, 2, 0, 1, 2);
    fl->addWidget(new QLabel(QStringLiteral("Desde")), 3, 0);
    fl->addWidget(dtpDesde, 3, 1);
    fl->addWidget(new QLabel(QStringLiteral("Hasta")), 4, 0);
    fl->addWidget(dtpHasta, 4, 1);
    fl->addWidget(ChkTotal, 5, 0, 1, 2);
    fl->addWidget(lblTotDesde, 6, 0);
    fl->addWidget(txtTotDesde, 6, 1);
    fl->addWidget(lblTotHasta, 7, 0);
    fl->addWidget(txtTotHasta, 7, 1);
    fl->addWidget(cmdAplicarFiltro, 8, 0, 1, 2);
    cmdZoomIn = new QPushButton(QStringLiteral("+"));
    cmdZoomIn->setToolTip(QStringLiteral("Agrandar la lista de documentos"));
    cmdZoomout = new QPushButton(QStringLiteral("-"));
    cmdZoomout->setToolTip(QStringLiteral("Achicar la lista de documentos"));
    auto* zoomFila = new QHBoxLayout;
    zoomFila->addWidget(cmdZoomIn);
    zoomFila->addWidget(cmdZoomout);
    fl->addLayout(zoomFila, 9, 0, 1, 2);
    chkFacturas = new QCheckBox(QStringLiteral("Facturas"));
    chkND = new QCheckBox(QStringLiteral("Notas de Débito"));
    chkNC = new QCheckBox(QStringLiteral("Notas de Crédito"));
    chKRecibo = new QCheckBox(QStringLiteral("Recibos"));
    for (QCheckBox* c : {chkFacturas, chkND, chkNC, chKRecibo}) {
        c->setChecked(true);
        c->hide();
    }
    barraOpciones->addSection(QStringLiteral("Filtros"), QStringLiteral("Filtros"))
        ->addItem(QStringLiteral("picBusquedaFactura"), QString())
        ->setControl(picBusquedaFactura);
    auto* acciones = barraOpciones->addSection(QStringLiteral("Acciones"), QStringLiteral("Acciones"));
    acciones->addItem(QStringLiteral("Nuevo"), QStringLiteral("Nuevo Documento"));
    acciones->addItem(QStringLiteral("Salir"), QStringLiteral("Cerrar"));
    root->addWidget(barraOpciones);

    connect(ChkCliente, &QCheckBox::toggled, itcCliente, &QWidget::setEnabled);
    connect(ChkFechaImpresion, &QCheckBox::toggled, dtpDesde, &QWidget::setEnabled);
    connect(ChkFechaImpresion, &QCheckBox::toggled, dtpHasta, &QWidget::setEnabled);
    connect(ChkTotal, &QCheckBox::toggled, lblTotDesde, &QWidget::setEnabled);
    connect(ChkTotal, &QCheckBox::toggled, lblTotHasta, &QWidget::setEnabled);
    connect(cmdZoomIn, &QPushButton::clicked, this, [this] { zoom(true); });
    connect(cmdZoomout, &QPushButton::clicked, this, [this] { zoom(false); });
    connect(cmdAplicarFiltro, &QPushButton::clicked, this,
            [this] { ui::guardSlot(QStringLiteral("frmFactura"), [this] { cmdAplicarFiltro_Click(); }); });
    connect(barraOpciones, &ui::ExplorerBar::itemClicked, this, [this](ui::ExplorerBarItem* item) {
        ui::guardSlot(QStringLiteral("frmFactura"), [this, item] {
            if (item->key() == QLatin1String("Nuevo"))
                cmdNuevo_Click();
            else if (item->key() == QLatin1String("Salir"))
                close();
        });
    });

    // ---- right bar: the list and the edit panel
    barraGrilla = new ui::ExplorerBar(this);
    barraGrilla->setObjectName(QStringLiteral("barraGrilla"));
    grdDocumentos = new ui::Grid;
    grdDocumentos->setObjectName(QStringLiteral("grdDocumentos"));
    // Tall while the edit panel is closed; short once a voucher is open.
    grdDocumentos->setFixedHeight(kAltoLista);
    m_secDocumentos = barraGrilla->addSection(QStringLiteral("Documentos"), QStringLiteral("Documentos"));
    m_secDocumentos->addItem(QStringLiteral("grdDocumentos"), QString())->setControl(grdDocumentos);

    auto* picEdicion = new QWidget;
    picEdicion->setObjectName(QStringLiteral("picEdicion"));
    auto* ev = new QVBoxLayout(picEdicion);
    ev->setContentsMargins(4, 4, 4, 4);
    auto* top = new QGridLayout;
    cmbtipoComprobante = new QComboBox;
    cmbtipoComprobante->setPlaceholderText(QStringLiteral("Elija Tipo de Doc"));
    cmbTipoFactura = new QComboBox;
    cmbMoneda = new QComboBox;
    txtNroFacturaExt = new QLineEdit;
    txtNroFacturaExt->setReadOnly(true);
    QFont grande = txtNroFacturaExt->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    txtNroFacturaExt->setFont(grande);
    txtNroFacturaExt->setMinimumWidth(110);
    DTFechaImpresa = new QDateTimeEdit;
    DTFechaImpresa->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTFechaImpresa->setCalendarPopup(true);
    DTFechaImpresa->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    DTFechaImpresa->setSpecialValueText(QStringLiteral(" "));
    lblIdFactura = new QLabel;
    lblIdFactura->setMinimumWidth(60);
    txtOperador = new QLineEdit;
    txtOperador->setReadOnly(true);
    dtpAnulada = new QLineEdit;
    dtpAnulada->setReadOnly(true);
    dtpAnulada->setMinimumWidth(100);
    lblTitAnulada = new QLabel(QStringLiteral("Anulada por"));
    lblAnulador = new QLabel;
    for (QLabel* l : {lblTitAnulada, lblAnulador})
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    auto etiqueta = [](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t);
        l->setBuddy(buddy);
        return l;
    };
    // Two rows of label and box pairs keep the panel within the screen's width.
    auto par = [top](int row, int col, QLabel* label, QWidget* box) {
        top->addWidget(label, row, col * 2);
        top->addWidget(box, row, col * 2 + 1);
    };
    par(0, 0, etiqueta(QStringLiteral("Ti&po"), cmbtipoComprobante), cmbtipoComprobante);
    par(0, 1, etiqueta(QStringLiteral("&Letra"), cmbTipoFactura), cmbTipoFactura);
    par(0, 2, etiqueta(QStringLiteral("Mon&eda"), cmbMoneda), cmbMoneda);
    par(1, 0, new QLabel(QStringLiteral("Nro Preimpreso")), txtNroFacturaExt);
    par(1, 1, etiqueta(QStringLiteral("Fecha impresión"), DTFechaImpresa), DTFechaImpresa);
    par(1, 2, new QLabel(QStringLiteral("Nro Interno")), lblIdFactura);
    par(2, 0, new QLabel(QStringLiteral("Operador")), txtOperador);
    auto* lblFechaAnulado = new QLabel(QStringLiteral("Fecha Anulado"));
    par(2, 1, lblFechaAnulado, dtpAnulada);
    par(2, 2, lblTitAnulada, lblAnulador);
    top->setColumnStretch(6, 1);
    m_lblFechaAnulado = lblFechaAnulado;
    ev->addLayout(top);

    STab = new QTabWidget;
    auto* tabCliente = new QWidget;
    auto* tc = new QGridLayout(tabCliente);
    cmbCliente = new ClienteCombo;
    // A listed voucher may be given a client whose relation was removed, as its own may be.
    cmbCliente->setBusqueda([this](const QString& t, int limite, std::vector<OpcionFactura>& list, QString& err) {
        return buscarClientes(SharedConnection(), t, m_filaElegida, limite, list, err);
    });
    cmbCliente->lineEdit()->setPlaceholderText(QStringLiteral("Elija el cliente "));
    lblDireccion = new QLabel;
    lblCliNro = new QLabel;
    lblCUIT = new QLabel;
    lblCondIva = new QLabel;
    lblCondVenta = new QLabel;
    tc->addWidget(etiqueta(QStringLiteral("&Cliente"), cmbCliente), 0, 0);
    tc->addWidget(cmbCliente, 0, 1, 1, 3);
    tc->addWidget(new QLabel(QStringLiteral("Dirección Fiscal")), 1, 0);
    tc->addWidget(lblDireccion, 1, 1, 1, 3);
    tc->addWidget(new QLabel(QStringLiteral("Cli.Nro")), 2, 0);
    tc->addWidget(lblCliNro, 2, 1);
    tc->addWidget(new QLabel(QStringLiteral("CUIT")), 2, 2);
    tc->addWidget(lblCUIT, 2, 3);
    tc->addWidget(new QLabel(QStringLiteral("Cond. IVA")), 3, 0);
    tc->addWidget(lblCondIva, 3, 1);
    tc->addWidget(new QLabel(QStringLiteral("Cond. Vta")), 3, 2);
    tc->addWidget(lblCondVenta, 3, 3);
    tc->setColumnStretch(1, 1);
    tc->setColumnStretch(3, 1);
    tc->setRowStretch(4, 1);
    STab->addTab(tabCliente, QStringLiteral("Datos del Cliente"));

    auto* tabComp = new QWidget;
    auto* tv = new QGridLayout(tabComp);
    cmbVendedores = new QComboBox;
    cmbVendedores->setMinimumWidth(260);
    txtDescuento = new QLineEdit;
    txtDescuento->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}(\\.\\d{0,2})?")), txtDescuento));
    txtCotizacionDolar = new QLineEdit;
    txtCotizacionDolar->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,10}(\\.\\d{0,4})?")), txtCotizacionDolar));
    dtVencimiento = new QDateEdit;
    dtVencimiento->setCalendarPopup(true);
    dtVencimiento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lblVencimientoDias = new QLabel;
    tv->addWidget(etiqueta(QStringLiteral("Ve&ndedor"), cmbVendedores), 0, 0);
    tv->addWidget(cmbVendedores, 0, 1);
    tv->addWidget(etiqueta(QStringLiteral("% &Descuento "), txtDescuento), 1, 0);
    tv->addWidget(txtDescuento, 1, 1);
    tv->addWidget(etiqueta(QStringLiteral("Coti&zacion Dolar"), txtCotizacionDolar), 2, 0);
    tv->addWidget(txtCotizacionDolar, 2, 1);
    tv->addWidget(etiqueta(QStringLiteral("Vencimien&to"), dtVencimiento), 3, 0);
    tv->addWidget(dtVencimiento, 3, 1);
    tv->addWidget(lblVencimientoDias, 3, 2);
    tv->addWidget(new QLabel(QStringLiteral("Días")), 3, 3);
    tv->setColumnStretch(4, 1);
    tv->setRowStretch(4, 1);
    STab->addTab(tabComp, QStringLiteral("Datos del Comprobante"));

    auto* tabEnt = new QWidget;
    auto* te = new QGridLayout(tabEnt);
    cmbEntregaDireccion = new QComboBox;
    txtEntregaDireccion = new QPlainTextEdit;
    txtEntregaDireccion->setFixedHeight(44);
    cmbEntregaTelefono = new QComboBox;
    txtEntregaZona = new QLineEdit;
    txtEntregaOrden = new QLineEdit;
    txtEntregaTelefonos = new QLineEdit;
    txtEntregaTelefonos->setMaxLength(kMaxEntrega);
    txtEntregaRemito = new QLineEdit;
    cmdPrintRemitos = new QPushButton(QStringLiteral("Imprimir &remito"));
    te->setVerticalSpacing(3);
    te->addWidget(etiqueta(QStringLiteral("Direccione&s"), cmbEntregaDireccion), 0, 0, Qt::AlignTop);
    te->addWidget(cmbEntregaDireccion, 0, 1, Qt::AlignTop);
    te->addWidget(txtEntregaDireccion, 0, 2, 1, 5);
    te->addWidget(etiqueta(QStringLiteral("Zona"), txtEntregaZona), 1, 0);
    te->addWidget(txtEntregaZona, 1, 1);
    te->addWidget(etiqueta(QStringLiteral("Orden"), txtEntregaOrden), 1, 2);
    te->addWidget(txtEntregaOrden, 1, 3, 1, 4);
    te->addWidget(etiqueta(QStringLiteral("Tel&éfonos"), cmbEntregaTelefono), 2, 0);
    te->addWidget(cmbEntregaTelefono, 2, 1);
    te->addWidget(txtEntregaTelefonos, 2, 2, 1, 2);
    te->addWidget(etiqueta(QStringLiteral("Remito"), txtEntregaRemito), 2, 4);
    te->addWidget(txtEntregaRemito, 2, 5);
    te->addWidget(cmdPrintRemitos, 2, 6);
    te->setColumnStretch(3, 1);
    STab->addTab(tabEnt, QStringLiteral("Datos de Entrega"));
    STab->setMaximumHeight(142);
    ev->addWidget(STab);

    auto* lineas = new QHBoxLayout;
    grdDetalleDocumento = new ui::Grid;
    grdDetalleDocumento->setObjectName(QStringLiteral("grdDetalleDocumento"));
    grdDetalleDocumento->setFixedHeight(116);
    grdDetalleDocumento->setSelectionBehavior(QAbstractItemView::SelectRows);
    lineas->addWidget(grdDetalleDocumento, 1);
    auto* masMenos = new QVBoxLayout;
    cmdAddArticulo = new QPushButton(QStringLiteral("+"));
    cmdRemoveArticulo = new QPushButton(QStringLiteral("-"));
    cmdAddArticulo->setToolTip(QStringLiteral("Agregar artículos de la lista (Insert o Ctrl++)"));
    // Insert as in the table editor: Ctrl++ takes Shift on most keyboards, and text boxes zoom with it.
    auto* insertar = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    insertar->setContext(Qt::WidgetWithChildrenShortcut);
    connect(insertar, &QShortcut::activated, cmdAddArticulo, [this] {
        if (cmdAddArticulo->isVisible() && cmdAddArticulo->isEnabled())
            cmdAddArticulo->click();
    });
    cmdAddArticulo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    cmdRemoveArticulo->setToolTip(QStringLiteral("Quitar las líneas marcadas (Ctrl+-)"));
    cmdRemoveArticulo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    cmdAddArticulo->setFixedWidth(32);
    cmdRemoveArticulo->setFixedWidth(32);
    masMenos->addWidget(cmdAddArticulo);
    masMenos->addWidget(cmdRemoveArticulo);
    masMenos->addStretch();
    lineas->addLayout(masMenos);
    chkSinIncluir = new QCheckBox(QStringLiteral("Sin Incluir o incluidos en éste"));
    chkSinIncluir->setObjectName(QStringLiteral("chkSinIncluir"));
    chkSinIncluir->hide();
    masMenos->insertWidget(0, chkSinIncluir);
    picListaArticulos = new QWidget;
    picListaArticulos->setObjectName(QStringLiteral("picListaArticulos"));
    auto* pl = new QVBoxLayout(picListaArticulos);
    pl->setContentsMargins(0, 0, 0, 0);
    grdListaArticulos = new ui::Grid;
    grdListaArticulos->setObjectName(QStringLiteral("grdListaArticulos"));
    pl->addWidget(grdListaArticulos);
    auto* plb = new QHBoxLayout;
    cmdListaArticulosOK = new QPushButton(QStringLiteral("&Agregar"));
    cmdListaArticulosSalir = new QPushButton(QStringLiteral("Salir"));
    cmdListaArticulosSalir->setToolTip(QStringLiteral("Cerrar la lista de artículos (Esc)"));
    plb->addStretch();
    plb->addWidget(cmdListaArticulosOK);
    plb->addWidget(cmdListaArticulosSalir);
    pl->addLayout(plb);
    grdListaArticulos->setFixedHeight(116 + 142 - 30);
    // The pane takes the lines' place while it is open.
    picListaArticulos->hide();
    lineas->insertWidget(1, picListaArticulos, 1);

    auto* pie = new QGridLayout;
    txtObservaciones = new QPlainTextEdit;
    txtObservaciones->setMaximumHeight(80);
    lblModificacion = new QLabel(QStringLiteral("Modificación"));
    lblModificacion->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblModificacion->hide();
    grdTotales = new ui::Grid;
    grdTotales->setObjectName(QStringLiteral("grdTotales"));
    grdTotales->setFixedWidth(290);
    grdTotales->setFixedHeight(150);
    ev->addLayout(lineas);
    pie->addWidget(etiqueta(QStringLiteral("&Observaciones"), txtObservaciones), 0, 0, Qt::AlignTop);
    pie->addWidget(txtObservaciones, 0, 1);
    pie->addWidget(lblModificacion, 0, 2, Qt::AlignTop);
    auto* botones = new QHBoxLayout;
    cmdVolver = new QPushButton(QStringLiteral("&Volver"));
    cmdAnular = new QPushButton(QStringLiteral("An&ular"));
    cmdModificar = new QPushButton(QStringLiteral("&Modificar"));
    cmdGrabar = new QPushButton(QStringLiteral("&Grabar"));
    cmbImpresora = new QComboBox;
    cmbImpresora->setPlaceholderText(QStringLiteral("Elija Impresora"));
    cmbImpresora->setMinimumWidth(180);
    cmdPreview = new QPushButton(QStringLiteral("Prue&ba"));
    cmdPreview->setToolTip(QStringLiteral("Imprime una prueba sin numerar el documento"));
    cmdImprimir = new QPushButton(QStringLiteral("&Imprimir"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdVolver, cmdAnular, cmdModificar, cmdGrabar})
        botones->addWidget(w);
    botones->addStretch();
    auto* impresion = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmbImpresora, cmdPreview, cmdImprimir})
        impresion->addWidget(w);
    impresion->addStretch();
    pie->addWidget(grdTotales, 0, 3, 3, 1);
    pie->addLayout(botones, 1, 0, 1, 3);
    pie->addLayout(impresion, 2, 0, 1, 3);
    pie->setColumnStretch(1, 1);
    ev->addLayout(pie);

    // Long entries must not widen the panel beyond the screen.
    for (QComboBox* c : picEdicion->findChildren<QComboBox*>()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(c == cmbCliente ? 30 : 10);
    }
    m_secEdicion = barraGrilla->addSection(QStringLiteral("Edicion"), QStringLiteral("Edicion"));
    m_secEdicion->addItem(QStringLiteral("picEdicion"), QString())->setControl(picEdicion);
    m_secEdicion->setExpanded(false);
    root->addWidget(barraGrilla, 1);
    atajosDePestanas();

    // Boxes that show the focus colour while they hold it.
    for (QWidget* w : std::initializer_list<QWidget*>{txtDescuento, txtCotizacionDolar, txtObservaciones,
                                                      txtEntregaZona, txtEntregaOrden, txtEntregaTelefonos, cmbCliente,
                                                      cmbVendedores, txtEntregaDireccion, txtEntregaRemito,
                                                      dtVencimiento, cmbEntregaTelefono, cmbEntregaDireccion})
        w->installEventFilter(this);
    txtObservaciones->installEventFilter(this);
    connect(txtEntregaRemito, &QLineEdit::textEdited, this, [this] {
        QPalette p = txtEntregaRemito->palette();
        p.setColor(QPalette::Base, kFoco);
        txtEntregaRemito->setPalette(p);
    });

    auto slot = [this](void (frmFactura::*f)()) {
        return [this, f] { ui::guardSlot(QStringLiteral("frmFactura"), [this, f] { (this->*f)(); }); };
    };
    connect(cmdVolver, &QPushButton::clicked, this, slot(&frmFactura::cmdVolver_Click));
    connect(cmdAnular, &QPushButton::clicked, this, slot(&frmFactura::cmdAnular_Click));
    connect(cmdModificar, &QPushButton::clicked, this, slot(&frmFactura::cmdModificar_Click));
    connect(cmdGrabar, &QPushButton::clicked, this, slot(&frmFactura::cmdGrabar_Click));
    connect(cmdImprimir, &QPushButton::clicked, this, slot(&frmFactura::cmdImprimir_Click));
    connect(cmdPreview, &QPushButton::clicked, this, slot(&frmFactura::cmdPreview_Click));
    connect(cmdPrintRemitos, &QPushButton::clicked, this, slot(&frmFactura::cmdPrintRemitos_Click));
    connect(cmdListaArticulosOK, &QPushButton::clicked, this, slot(&frmFactura::cmdListaArticulosOK_Click));
    connect(cmdRemoveArticulo, &QPushButton::clicked, this, slot(&frmFactura::cmdRemoveArticulo_Click));
    connect(cmdAddArticulo, &QPushButton::clicked, this, [this] {
        // The list takes the lines' and the tabs' room while it is open.
        STab->hide();
        grdDetalleDocumento->hide();
        picListaArticulos->show();
        grdListaArticulos->setFocus();
        // The first article shown as current, so Space ticks the row the person sees.
        if (grdListaArticulos->rows() > 0)
            grdListaArticulos->selectRow(0);
    });
    connect(cmdListaArticulosSalir, &QPushButton::clicked, this, [this] { ocultarArticulos(); });
    connect(cmbtipoComprobante, &QComboBox::activated, this, slot(&frmFactura::cmbtipoComprobante_Click));
    connect(cmbCliente, &QComboBox::activated, this, slot(&frmFactura::cmbCliente_Click));
    connect(cmbEntregaDireccion, &QComboBox::activated, this, slot(&frmFactura::cmbEntregaDireccion_Click));
    connect(cmbEntregaTelefono, &QComboBox::activated, this, slot(&frmFactura::cmbEntregaTelefono_Click));
    connect(grdDocumentos, &ui::Grid::rowSelected, this, [this](int row) {
        if (!m_cargando && !m_dibujando)
            ui::guardSlot(QStringLiteral("frmFactura"), [this, row] {
                if (descartarEdicion())
                    grdDocumentos_Elegir(row);
            });
    });
    connect(dtVencimiento, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { lblVencimientoDias->setText(QString::number(QDate::currentDate().daysTo(d))); });
    connect(txtDescuento, &QLineEdit::editingFinished, this, [this] {
        if (m_dibujando)
            return;
        m_doc.setPorcentaje(txtDescuento->text());
        renderLineas();
        renderTotales();
    });
}

void frmFactura::configurarGrillas()
{
    using ui::GridCellKind;
    grdDocumentos->setColumns(
        {columna(QStringLiteral(" "), 500, true, false, GridCellKind::CheckBox),
         columna(QStringLiteral("id_tipo_comprobante"), 900, false), columna(QStringLiteral("Tipo"), 1900),
         columna(QStringLiteral("id"), 600), columna(QStringLiteral("Nro"), 800),
         columna(QStringLiteral("ID_PJF_CLIENTE"), 500, false), columna(QStringLiteral("Cliente"), 3300),
         columna(QStringLiteral("F.Impresa"), 1300), columna(QStringLiteral("Total "), 1500),
         columna(QStringLiteral("F.Venc."), 1300), columna(QStringLiteral("F.Anulada"), 1300)});
    grdDetalleDocumento->setColumns(columnasLinea(false));
    grdListaArticulos->setColumns(columnasLinea(true));
    grdTotales->setColumns({columna(QStringLiteral("Concepto"), 2000), columna(QStringLiteral("Importe"), 2100)});

    // An edit redraws the lines. A value committed from a cell's editor is redrawn once the
    // editor has closed: redrawn at once, the rows under the closing editor would be gone.
    const auto afterEdit = [this](ui::Grid* grid, std::function<void()> body) {
        const auto run = [body = std::move(body)] { ui::guardSlot(QStringLiteral("frmFactura"), body); };
        if (grid->isEditing())
            QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
        else
            run();
    };
    connect(grdDetalleDocumento->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this, afterEdit](const QModelIndex& a, const QModelIndex&) {
                if (!m_dibujando && !m_cargando)
                    afterEdit(grdDetalleDocumento, [this, row = a.row(), col = a.column()] { lineaEditada(row, col); });
            });
    connect(grdListaArticulos->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this, afterEdit](const QModelIndex& a, const QModelIndex&) {
                if (!m_dibujando && !m_cargando)
                    afterEdit(grdListaArticulos, [this, row = a.row()] { articuloMarcado(row); });
            });
}

bool frmFactura::Load()
{
    m_cargando = true;
    buildControls();
    configurarGrillas();
    QString err;
    std::vector<OpcionFactura> list;
    belvar::ClsConnection& c = SharedConnection();
    bool ok = cargarTiposComprobante(c, list, err);
    llenarCombo(cmbtipoComprobante, list);
    ok = ok && cargarLetras(c, list, err);
    llenarCombo(cmbTipoFactura, list);
    ok = ok && cargarMonedas(c, list, err);
    llenarCombo(cmbMoneda, list);
    std::vector<pjf::PjfFastRow> vendedores;
    ok = ok && pjf::DB_GetVendedores(vendedores, err);
    cmbVendedores->clear();
    for (const pjf::PjfFastRow& v : vendedores)
        cmbVendedores->addItem(v.nombre, v.idPjf);
    if (!ok) {
        m_cargando = false;
        error(err);
        return false;
    }
    itcCliente->mostrar(0, QString());
    txtOperador->setText(LoginInfo.UserName);
    cmbImpresora->addItems(report::availablePrinters());
    cmbImpresora->setCurrentIndex(-1);
    m_cargando = false;
    cmdAplicarFiltro_Click();
    limpiar();
    return true;
}

bool frmFactura::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* w = qobject_cast<QWidget*>(watched)) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            QPalette p = w->palette();
            const QColor c = event->type() == QEvent::FocusIn ? kFoco : QColor(Qt::white);
            p.setColor(QPalette::Base, c);
            w->setPalette(p);
        }
        if (watched == dtVencimiento && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmFactura::cmdAplicarFiltro_Click()
{
    QString err;
    if (!aplicarFiltro(err)) {
        error(err);
        return false;
    }
    return true;
}

bool frmFactura::aplicarFiltro(QString& err)
{
    FiltroFacturas f;
    f.idEmpresa = LoginInfo.CompanyId;
    if (ChkCliente->isChecked() && itcCliente->currentIndex() >= 0)
        f.idCliente = itcCliente->currentData().toInt();
    if (ChkFechaImpresion->isChecked()) {
        f.desde = dtpDesde->date();
        f.hasta = dtpHasta->date();
    }
    if (ChkTotal->isChecked()) {
        if (!txtTotDesde->text().isEmpty())
            f.totalDesde = parseMonto(txtTotDesde->text());
        if (!txtTotHasta->text().isEmpty())
            f.totalHasta = parseMonto(txtTotHasta->text());
    }
    f.tipos.clear();
    const std::pair<QCheckBox*, qint32> tipos[] = {
        {chkFacturas, tcFactura}, {chkND, tcNotaDebito}, {chkNC, tcNotaCredito}, {chKRecibo, tcRecibo}};
    for (const auto& [box, tipo] : tipos)
        if (box->isChecked())
            f.tipos.insert(tipo);
    std::vector<FilaFactura> filas;
    if (!CargarRSFacturas(SharedConnection(), f, filas, err))
        return false;
    m_dibujando = true;
    grdDocumentos->clearRows();
    if (!m_anuladores)
        m_anuladores.emplace(SharedConnection());
    Anuladores& anuladores = *m_anuladores;
    for (const FilaFactura& r : filas) {
        const int row = grdDocumentos->addRow(
            {QStringLiteral("0"), QString::number(r.idTipo), r.tipo, QString::number(r.idFactura),
             QString::number(r.idFacturaExt), QString::number(r.idCliente), r.cliente, fecha(r.fechaImpresa),
             moneda(r.total), r.vencimiento.toString(QStringLiteral("dd/MM/yyyy")), fecha(r.fechaAnulacion)});
        if (r.fechaAnulacion.isValid())
            grdDocumentos->gridModel()->setRowVoided(
                grdDocumentos->toModelRow(row),
                anuladores.texto(QStringLiteral("Anulada"), r.idAnulador, r.fechaAnulacion));
    }
    m_dibujando = false;
    m_filaElegida = false;
    return true;
}

void frmFactura::zoom(bool mas)
{
    // The bounds are 6000 and 1935 twips.
    const int alto = grdDocumentos->height();
    const int nuevo =
        mas ? (alto * 9 / 10 < 400 ? alto * 11 / 10 : alto) : (alto * 9 / 10 > 129 ? alto * 9 / 10 : alto);
    grdDocumentos->setFixedHeight(nuevo);
}

int frmFactura::altoListaCompleta() const
{
    // The bar's two section titles and margins take about 120 pixels.
    return std::max(kAltoListaEdicion, barraGrilla ? barraGrilla->height() - 120 : kAltoLista);
}

void frmFactura::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_secEdicion && !m_secEdicion->expanded())
        grdDocumentos->setFixedHeight(altoListaCompleta());
}

bool frmFactura::descartarEdicion()
{
    const ModoFactura modo = m_doc.modo();
    // A new voucher is the person's once it has a client or a line; a modify always is.
    const bool propia =
        modo == ModoFactura::Modificar
        || (modo == ModoFactura::Nuevo && (m_doc.cabecera().idPjfCliente > 0 || !m_doc.lineas().empty()));
    if (!propia)
        return true;
    return ui::showMessage(QStringLiteral("¿Descarta los cambios del comprobante en edición?"), kTitulo,
                           ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
           == ui::PromptAnswer::Yes;
}

void frmFactura::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the article list, else leaves the edit as "Volver" does (asking first).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (picListaArticulos->isVisible())
            ocultarArticulos();
        else if (m_secEdicion->expanded())
            ui::guardSlot(QStringLiteral("frmFactura"), [this] { cmdVolver_Click(); });
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmFactura::atajosDePestanas()
{
    // A label's own letter works only while its tab shows; from the other tabs this shortcut
    // shows the tab and puts the focus in the field, so the letter never reaches another control.
    for (int i = 0; i < STab->count(); ++i) {
        QWidget* page = STab->widget(i);
        for (QLabel* l : page->findChildren<QLabel*>()) {
            const QKeySequence k = QKeySequence::mnemonic(l->text());
            if (!l->buddy() || k.isEmpty())
                continue;
            auto* s = new QShortcut(k, this);
            s->setContext(Qt::WidgetWithChildrenShortcut);
            connect(s, &QShortcut::activated, this, [this, page, buddy = l->buddy()] {
                if (!STab->isVisible())
                    return;
                STab->setCurrentWidget(page);
                buddy->setFocus(Qt::ShortcutFocusReason);
            });
            m_atajos.emplace_back(s, page);
        }
    }
    const auto activar = [this] {
        for (const auto& [s, page] : m_atajos)
            s->setEnabled(STab->currentWidget() != page);
    };
    connect(STab, &QTabWidget::currentChanged, this, activar);
    activar();
}

void frmFactura::conCeldaActual(ui::Grid* grid, const std::function<void()>& redibujar)
{
    const QModelIndex cur = grid->currentIndex();
    const bool foco = grid->hasFocus();
    redibujar();
    if (!cur.isValid())
        return;
    const QModelIndex again =
        grid->gridModel()->index(std::min(cur.row(), grid->gridModel()->rowCount() - 1), cur.column());
    if (again.isValid())
        grid->selectionModel()->setCurrentIndex(again, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (foco)
        grid->setFocus();
}

void frmFactura::abrirEdicion()
{
    grdDocumentos->setFixedHeight(std::min(grdDocumentos->height(), kAltoListaEdicion));
    m_secEdicion->setExpanded(true);
}

int frmFactura::filaDeFactura(qint32 idFactura) const
{
    for (int r = 0; r < grdDocumentos->rows(); ++r)
        if (grdDocumentos->cellText(r, cdId).toInt() == idFactura)
            return r;
    return -1;
}

void frmFactura::grdDocumentos_Elegir(int row)
{
    if (grdDocumentos->rows() == 0)
        return;
    if (row < 0)
        row = 0;
    m_dibujando = true;
    for (int r = 0; r < grdDocumentos->rows(); ++r)
        grdDocumentos->setCellText(r, cdTick, r == row ? QStringLiteral("1") : QStringLiteral("0"));
    m_dibujando = false;
    m_filaElegida = true;
    const qint32 id = grdDocumentos->cellText(row, cdId).toInt();
    limpiar();
    m_filaElegida = true;
    if (auto s = m_doc.cargar(id); !s) {
        error(QStringLiteral("Errores actualizando datos de factura ") + s.error().text);
        close();
        return;
    }
    m_idActual = id;
    cargarEntrega(m_doc.cabecera().idPjfCliente);
    render();
    setBotones();
    abrirEdicion();
}

void frmFactura::limpiar()
{
    const bool was = m_cargando;
    m_cargando = true;
    cmbtipoComprobante->setCurrentIndex(cmbtipoComprobante->count() > 0 ? 0 : -1);
    cmbTipoFactura->setCurrentIndex(cmbTipoFactura->count() > 0 ? 0 : -1);
    cmbMoneda->setCurrentIndex(cmbMoneda->count() > 0 ? 0 : -1);
    errorCertificado(m_doc.nuevo(idDe(cmbtipoComprobante), cmbtipoComprobante->currentText(), idDe(cmbTipoFactura),
                                 cmbTipoFactura->currentText(), idDe(cmbMoneda)));
    m_idActual = 0;
    cargarEntrega(0);
    ocultarArticulos();
    lblModificacion->hide();
    m_cargando = was;
    render();
}

void frmFactura::cmdNuevo_Click()
{
    if (!descartarEdicion())
        return;
    limpiar();
    cmbCliente->mostrar(0, QString());
    m_filaElegida = false;
    setBotones();
    m_secDocumentos->setExpanded(false);
    abrirEdicion();
    cmbtipoComprobante->setFocus();
}

void frmFactura::cmdVolver_Click()
{
    if (!descartarEdicion())
        return;
    limpiar();
    m_filaElegida = false;
    setBotones();
    cmdGrabar->setEnabled(false);
    cmdPrintRemitos->setEnabled(false);
    cmdImprimir->setEnabled(false);
    cmdPreview->setEnabled(false);
    cmdModificar->setEnabled(false);
    cmdAnular->setEnabled(false);
    // Back to the list, as tall as the window allows.
    m_secEdicion->setExpanded(false);
    m_secDocumentos->setExpanded(true);
    grdDocumentos->setFixedHeight(altoListaCompleta());
    grdDocumentos->setFocus();
}

void frmFactura::cmbtipoComprobante_Click()
{
    if (m_cargando || cmbtipoComprobante->currentIndex() < 0)
        return;
    errorCertificado(m_doc.elegirTipo(idDe(cmbtipoComprobante), cmbtipoComprobante->currentText()));
    renderLineas();
    renderArticulos();
    renderTotales();
    if (idDe(cmbtipoComprobante) == tcFactura)
        chkSinIncluir->hide();
    else
        ui::showMessage(QStringLiteral("Funcionalidad no disponible en esta versión"), kTitulo,
                        ui::PromptIcon::Information);
}

void frmFactura::cmbCliente_Click()
{
    if (m_cargando || cmbCliente->currentIndex() < 0)
        return;
    leerCabecera();
    errorCertificado(m_doc.elegirTipo(idDe(cmbtipoComprobante), cmbtipoComprobante->currentText()));
    errorCertificado(m_doc.elegirCliente(cmbCliente->currentData().toInt(), cmbCliente->currentText()));
    cargarEntrega(m_doc.cabecera().idPjfCliente);
    CabeceraFactura& c = m_doc.cabecera();
    c.idDireccionEntrega = m_direcciones.empty() ? 0 : m_direcciones.front().id;
    c.direccionEntrega = m_direcciones.empty() ? QString() : m_direcciones.front().texto;
    c.orden = m_direcciones.empty() ? QString() : m_direcciones.front().destinatario;
    c.idTelefonoContacto = m_telefonos.empty() ? 0 : m_telefonos.front().id;
    c.telefonoContacto = m_telefonos.empty() ? QString() : m_telefonos.front().texto + m_telefonos.front().destinatario;
    render();
}

void frmFactura::cargarEntrega(qint32 idCliente)
{
    QString err;
    m_direcciones.clear();
    m_telefonos.clear();
    if (idCliente > 0
        && (!cargarDireccionesEntrega(SharedConnection(), idCliente, m_direcciones, err)
            || !cargarTelefonosEntrega(SharedConnection(), idCliente, m_telefonos, err)))
        error(err);
    cmbEntregaDireccion->clear();
    for (const OpcionEntrega& o : m_direcciones)
        cmbEntregaDireccion->addItem(o.descripcion, o.id);
    cmbEntregaTelefono->clear();
    for (const OpcionEntrega& o : m_telefonos)
        cmbEntregaTelefono->addItem(o.descripcion + QStringLiteral(": ") + o.texto, o.id);
}

void frmFactura::cmbEntregaDireccion_Click()
{
    const int i = cmbEntregaDireccion->currentIndex();
    if (m_cargando || i < 0 || size_t(i) >= m_direcciones.size())
        return;
    leerCabecera();
    txtEntregaDireccion->setPlainText(m_direcciones[size_t(i)].texto);
}

void frmFactura::cmbEntregaTelefono_Click()
{
    const int i = cmbEntregaTelefono->currentIndex();
    if (m_cargando || i < 0 || size_t(i) >= m_telefonos.size())
        return;
    txtEntregaTelefonos->setText(m_telefonos[size_t(i)].texto + m_telefonos[size_t(i)].destinatario);
}

void frmFactura::leerCabecera()
{
    CabeceraFactura& c = m_doc.cabecera();
    c.idTipoFactura = idDe(cmbTipoFactura);
    c.nombreTipoFactura = cmbTipoFactura->currentText();
    c.idMoneda = idDe(cmbMoneda);
    c.idPjfVendedor = idDe(cmbVendedores);
    c.porcentajeDescuento = txtDescuento->text();
    c.cotizacionDolar = txtCotizacionDolar->text();
    if (c.idPjfCliente > 0)
        c.vencimiento = dtVencimiento->date();
    c.observaciones = txtObservaciones->toPlainText();
    c.direccionEntrega = txtEntregaDireccion->toPlainText();
    c.idDireccionEntrega = idDe(cmbEntregaDireccion);
    c.idTelefonoContacto = idDe(cmbEntregaTelefono);
    c.telefonoContacto = txtEntregaTelefonos->text();
    c.zona = txtEntregaZona->text();
    c.orden = txtEntregaOrden->text();
    c.remito = txtEntregaRemito->text();
    c.fechaImpresa = fechaImpresaElegida();
}

QDateTime frmFactura::fechaImpresaElegida() const
{
    // The box's lowest value stands for no date.
    return DTFechaImpresa->dateTime() == DTFechaImpresa->minimumDateTime() ? QDateTime() : DTFechaImpresa->dateTime();
}

void frmFactura::render()
{
    renderCabecera();
    renderLineas();
    renderArticulos();
    renderTotales();
}

void frmFactura::renderCabecera()
{
    m_dibujando = true;
    const bool was = m_cargando;
    m_cargando = true;
    const CabeceraFactura& c = m_doc.cabecera();
    auto elegir = [](QComboBox* combo, qint32 id) { combo->setCurrentIndex(id > 0 ? combo->findData(id) : -1); };
    elegir(cmbtipoComprobante, c.idTipoDocumento);
    elegir(cmbTipoFactura, c.idTipoFactura);
    elegir(cmbMoneda, c.idMoneda);
    cmbCliente->mostrar(c.idPjfCliente, c.nombre);
    elegir(cmbVendedores, c.idPjfVendedor);
    txtNroFacturaExt->setText(QString::number(c.idFacturaExt));
    // A listed draft shows no print date; one being edited keeps the date the clerk chose.
    // The date may also be chosen on a listed draft just before it is printed.
    const bool enEdicion = m_doc.modo() != ModoFactura::Ver;
    DTFechaImpresa->setDateTime((c.idFacturaExt != 0 || enEdicion) && c.fechaImpresa.isValid()
                                    ? c.fechaImpresa
                                    : DTFechaImpresa->minimumDateTime());
    DTFechaImpresa->setEnabled(
        enEdicion
        || (c.idFactura > 0 && c.idFacturaExt == 0 && !c.fechaAnulacion.isValid() && c.idTipoDocumento != tcRecibo));
    lblIdFactura->setText(c.idFactura > 0 ? QString::number(c.idFactura) : QString());
    const bool anulada = c.fechaAnulacion.isValid();
    dtpAnulada->setText(fecha(c.fechaAnulacion));
    lblAnulador->setText(c.nombreAnulador);
    for (QWidget* w : std::initializer_list<QWidget*>{lblTitAnulada, lblAnulador, dtpAnulada, m_lblFechaAnulado})
        w->setVisible(anulada);
    // A chosen client's missing fiscal value shows red.
    const QString faltan = faltantesCliente(c);
    auto fiscal = [&c, &faltan](QLabel* l, const QString& v) {
        l->setText(v.simplified());
        const bool falta = c.idPjfCliente > 0 && v.trimmed().isEmpty();
        l->setStyleSheet(falta ? QStringLiteral("background: red") : QString());
        l->setToolTip(falta ? faltan : QString());
    };
    fiscal(lblDireccion, c.direccion);
    fiscal(lblCliNro, c.nroCliente);
    fiscal(lblCUIT, c.cuit);
    fiscal(lblCondIva, c.condIva);
    fiscal(lblCondVenta, c.formaPago);
    txtDescuento->setText(c.porcentajeDescuento.isEmpty() ? QStringLiteral("0") : c.porcentajeDescuento);
    txtCotizacionDolar->setText(c.cotizacionDolar);
    dtVencimiento->setDate(c.vencimiento.isValid() ? c.vencimiento : QDate::currentDate());
    lblVencimientoDias->setText(QString::number(c.diasVencimiento));
    txtObservaciones->setPlainText(c.observaciones);
    txtEntregaDireccion->setPlainText(c.direccionEntrega);
    elegir(cmbEntregaDireccion, c.idDireccionEntrega);
    elegir(cmbEntregaTelefono, c.idTelefonoContacto);
    txtEntregaTelefonos->setText(c.telefonoContacto);
    txtEntregaZona->setText(c.zona);
    txtEntregaOrden->setText(c.orden);
    txtEntregaRemito->setText(c.remito);
    lblModificacion->setVisible(m_doc.modo() == ModoFactura::Modificar);
    m_cargando = was;
    m_dibujando = false;
}

void frmFactura::renderLineas()
{
    m_dibujando = true;
    grdDetalleDocumento->clearRows();
    const int clase = m_doc.claseIva();
    ui::GridModel* m = grdDetalleDocumento->gridModel();
    const auto& marcas = m_doc.validacion().lineas;
    for (const LineaFactura& l : m_doc.lineas()) {
        const int r = grdDetalleDocumento->addRow(celdasLinea(l));
        if (l.incluido) {
            // An included line: LT/LG. and Subtotal on the base colour, the subtotal in its class's.
            for (int col : {int(clLtLg), int(clSubtotal)}) {
                m->setCellBackColor(r, col, kIncluido);
                m->setCellForeColor(r, col, kFoco);
            }
            m->setCellForeColor(r, clSubtotal, clase == 2 ? kClase2 : kClase1);
        } else {
            // Rows counted from 1: odd rows white, even rows the focus colour.
            for (int col : {int(clLtLg), int(clSubtotal)}) {
                m->setCellBackColor(r, col, (r + 1) % 2 == 1 ? QColor(Qt::white) : kFoco);
                m->setCellForeColor(r, col, QColor(Qt::black));
            }
        }
        // What the last check marked.
        const auto marcada = [&](MarcaLinea que) { return marcas.count({r, que}) > 0; };
        const int ultima = m->columnCountRaw() - 1;
        for (int col = 0; col <= ultima; ++col)
            if (marcada(MarcaLinea::Linea) || (col == clCod && marcada(MarcaLinea::Codigo))
                || (col == clEnvase && marcada(MarcaLinea::Envase)) || (col == clLtLg && marcada(MarcaLinea::Cantidad)))
                m->setCellBackColor(r, col, kMarca);
    }
    m_dibujando = false;
}

void frmFactura::renderArticulos()
{
    m_dibujando = true;
    grdListaArticulos->clearRows();
    for (const LineaFactura& a : m_doc.articulos())
        grdListaArticulos->addRow(celdasLinea(a));
    m_dibujando = false;
}

void frmFactura::renderTotales()
{
    m_dibujando = true;
    const TotalesFactura& t = m_doc.totales();
    grdTotales->clearRows();
    const std::pair<QString, Monto> filas[] = {{QStringLiteral("Subtotal 21%:"), t.subtotal21},
                                               {QStringLiteral("Subtotal 10.5%:"), t.subtotal105},
                                               {QStringLiteral("Descuento:"), t.descuento},
                                               {QStringLiteral("Total:"), t.total},
                                               {QStringLiteral("Iva :"), t.iva},
                                               {QStringLiteral("Neto:"), t.neto}};
    for (const auto& [caption, m] : filas)
        grdTotales->addRow({caption, moneda(m)});
    // The two VAT classes' subtotals, when there is any, in their class's colour.
    ui::GridModel* g = grdTotales->gridModel();
    const Monto cero;
    for (const auto& [fila, color] : {std::pair{0, kClase1}, std::pair{1, kClase2}})
        if (filas[fila].second.compare(cero) > 0)
            for (int col = 0; col < 2; ++col) {
                g->setCellBackColor(fila, col, kIncluido);
                g->setCellForeColor(fila, col, color);
            }
    m_dibujando = false;
}

void frmFactura::lineaEditada(int row, int col)
{
    if (row < 0 || size_t(row) >= m_doc.lineas().size())
        return;
    LineaFactura& l = m_doc.lineas()[size_t(row)];
    const QString v = grdDetalleDocumento->cellText(row, col);
    auto numero = [this, &v](Monto& destino) {
        QString t = v;
        t.remove(QLatin1Char('$'));
        t.remove(QLatin1Char(',')); // the thousands separator the cell shows
        t = t.trimmed();
        if (auto m = parseMonto(t))
            destino = *m;
        else if (!t.isEmpty())
            // The line keeps its value; the redrawn cell shows it again.
            error(QStringLiteral("Error actualizando grilla o totales ")
                  + QStringLiteral("\"%1\" no es un importe válido: debe ser un número de hasta 38 cifras con a "
                                   "lo sumo 30 decimales.")
                        .arg(t.size() > 40 ? t.left(40) + QStringLiteral("…") : t));
    };
    switch (col) {
    case clTick:
        if (!m_doc.marcarLinea(size_t(row), v == QLatin1String("1")))
            ui::showMessage(QStringLiteral("Los artículos de un comprobante deben tener el mismo tipo de IVA."),
                            kTitulo, ui::PromptIcon::Information);
        break;
    // Kept as typed: a text too long is marked when the voucher is saved, never cut.
    case clCod: l.codigo = v; break;
    case clEnvase: l.envase = v; break;
    case clCant: numero(l.cantEnvase); break;
    case clUnit: numero(l.importeUnit); break;
    case clLtLg: numero(l.cantidad); break;
    default: break;
    }
    m_doc.AcumularTotales();
    conCeldaActual(grdDetalleDocumento, [this] { renderLineas(); });
    renderArticulos();
    renderTotales();
}

void frmFactura::articuloMarcado(int row)
{
    const bool marcado = grdListaArticulos->cellText(row, clTick) == QLatin1String("1");
    if (!m_doc.marcarArticulo(size_t(row), marcado))
        ui::showMessage(QStringLiteral("Los artículos de un comprobante deben tener el mismo tipo de IVA."), kTitulo,
                        ui::PromptIcon::Information);
    conCeldaActual(grdListaArticulos, [this] { renderArticulos(); });
}

void frmFactura::cmdListaArticulosOK_Click()
{
    m_doc.AgregarListaADetalle();
    ocultarArticulos();
    renderLineas();
    renderTotales();
    grdDetalleDocumento->setFocus();
}

void frmFactura::ocultarArticulos()
{
    picListaArticulos->hide();
    STab->show();
    grdDetalleDocumento->show();
}

void frmFactura::cmdRemoveArticulo_Click()
{
    m_doc.quitarLineas();
    render();
}

void frmFactura::setBotones()
{
    const ModoFactura modo = m_doc.modo();
    const CabeceraFactura& c = m_doc.cabecera();
    const bool hay = c.idFactura > 0;
    const bool anulada = c.fechaAnulacion.isValid();
    const bool recibo = c.idTipoDocumento == tcRecibo;
    switch (modo) {
    case ModoFactura::Nuevo:
    case ModoFactura::Modificar:
    case ModoFactura::Anular:
        // Prints read the stored voucher: an edit is saved before it can be printed.
        cmdGrabar->setEnabled(true);
        cmdImprimir->setEnabled(false);
        cmdModificar->setEnabled(false);
        cmdAnular->setEnabled(false);
        cmdPreview->setEnabled(false);
        break;
    case ModoFactura::Ver:
        cmdGrabar->setEnabled(false);
        cmdImprimir->setEnabled(hay && !recibo && !anulada);
        cmdModificar->setEnabled(hay && c.idFacturaExt == 0 && !anulada);
        cmdAnular->setEnabled(hay && !anulada && m_filaElegida && (recibo || c.idFacturaExt != 0));
        cmdPreview->setEnabled(hay && !recibo);
        break;
    }
    cmdPrintRemitos->setEnabled(!cmdGrabar->isEnabled() && hay);
    lblModificacion->setVisible(modo == ModoFactura::Modificar);
}

void frmFactura::recargarYMostrar(qint32 idFactura, bool trasGrabar)
{
    // After a committed change the reads that follow only refresh the view: their failure is
    // told once, as a notice that the change stands.
    const QString aviso = trasGrabar ? m_doc.avisoAuditoria() : QString();
    const QString grabado = m_doc.cabecera().nombreTipoDocumento.trimmed() + QStringLiteral(" Numero interno ")
                            + QString::number(idFactura);
    QString fallo;
    if (trasGrabar)
        (void)aplicarFiltro(fallo);
    else
        cmdAplicarFiltro_Click();
    const int r = filaDeFactura(idFactura);
    m_dibujando = true;
    if (r >= 0) {
        grdDocumentos->setCellText(r, cdTick, QStringLiteral("1"));
        grdDocumentos->selectRow(r);
    }
    m_dibujando = false;
    m_filaElegida = r >= 0;
    // A save has read the voucher back already (a failure of that is the notice below).
    if (!trasGrabar)
        if (auto s = m_doc.cargar(idFactura); !s)
            error(s.error().text);
    m_idActual = idFactura;
    cargarEntrega(m_doc.cabecera().idPjfCliente);
    render();
    setBotones();
    if (!aviso.isEmpty())
        ui::showMessage(aviso, kTitulo, ui::PromptIcon::Warning);
    else if (!fallo.isEmpty())
        ui::showMessage(store::avisoSinRecarga(grabado, fallo), kTitulo, ui::PromptIcon::Warning);
}

void frmFactura::cmdModificar_Click()
{
    if (auto s = m_doc.modificar(); !s) {
        error(s.error().text);
        return;
    }
    render();
    setBotones();
}

void frmFactura::cmdGrabar_Click()
{
    leerCabecera();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const belvar::Status s = m_doc.grabar();
    QApplication::restoreOverrideCursor();
    lblModificacion->hide();
    pintarMarcas();
    if (!s) {
        // A client without its fiscal data is told what is missing and where it is set.
        const QString faltan = faltantesCliente(m_doc.cabecera());
        ui::showMessage(faltan.isEmpty() ? s.error().text : s.error().text + QStringLiteral("\n\n") + faltan, kTitulo,
                        ui::PromptIcon::Critical);
        renderLineas();
        mostrarPrimeraMarca();
        return;
    }
    recargarYMostrar(m_doc.cabecera().idFactura, true);
}

void frmFactura::cmdAnular_Click()
{
    if (ui::showMessage(QStringLiteral("¿Está seguro de anular esta factura?"), QStringLiteral("Confirme Anulación"),
                        ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
        != ui::PromptAnswer::Yes)
        return;
    const qint32 id = m_doc.cabecera().idFactura;
    if (auto s = m_doc.anular(); !s) {
        error(s.error().text);
        return;
    }
    recargarYMostrar(id, true);
}

bool frmFactura::hayImpresora()
{
    if (cmbImpresora->currentIndex() >= 0 && !cmbImpresora->currentText().isEmpty())
        return true;
    ui::showMessage(QStringLiteral("Selecciones una impresora"), kTitulo, ui::PromptIcon::Information);
    return false;
}

std::optional<int> frmFactura::copias(const QString& clave)
{
    bool ok = false;
    const int n = LeerArchivoIni(QStringLiteral("EMPRESA_1"), clave, programIniFile()).trimmed().toInt(&ok);
    if (ok && n >= 1)
        return n;
    error(QStringLiteral("La cantidad de copias (clave %1 de la sección EMPRESA_1 del archivo %2) no es válida.")
              .arg(clave, programIniFile()));
    return std::nullopt;
}

bool frmFactura::imprimirReporte(const QString& clave, int n)
{
    QString err;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<std::pair<QString, report::Value>> parametros{
        {QStringLiteral("P_ID_FACTURA"), report::Decimal(m_doc.cabecera().idFactura)}};
    // The delivery note carries the number typed for it; nothing stores it.
    if (clave == QLatin1String("Remito"))
        parametros.append({QStringLiteral("P_NRO_REMITO"), txtEntregaRemito->text().trimmed()});
    const bool ok = reports::printReportFromIni(clave, parametros, cmbImpresora->currentText(), n, &err);
    QApplication::restoreOverrideCursor();
    if (!ok)
        error(QStringLiteral("Error ") + err + QStringLiteral(" en ") + QStringLiteral("1"));
    return ok;
}

void frmFactura::cmdImprimir_Click()
{
    if (!hayImpresora())
        return;
    const CabeceraFactura& c = m_doc.cabecera();
    if (c.idFacturaExt != 0) {
        ui::showMessage(QStringLiteral("Esta factura ya fue impresa"), kTitulo, ui::PromptIcon::Information);
        return;
    }
    QString err;
    std::optional<qint32> numero = m_doc.proximoNumero(err);
    if (!numero) {
        error(QStringLiteral("Error ") + err + QStringLiteral(" en ") + QStringLiteral("1"));
        return;
    }
    // The number stored and printed is the one confirmed: when another workstation prints in
    // the series meanwhile, the question comes again with the new number.
    QString aviso;
    std::optional<int> n;
    const qint32 id = c.idFactura;
    const QDateTime fechaImpresion = fechaImpresaElegida();
    for (;;) {
        txtNroFacturaExt->setText(QString::number(*numero));
        const QString pregunta =
            aviso + QStringLiteral("¿Usted está seguro de imprimir esta Factura?") + QLatin1Char('\n')
            + QStringLiteral("Verifique el el formulario preimpreso con el Número ") + QString::number(*numero)
            + QStringLiteral("  se encuentre en la impresora ") + QLatin1Char('\n') + cmbImpresora->currentText();
        if (ui::showMessage(pregunta, kTitulo, ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No,
                            true)
            != ui::PromptAnswer::Yes) {
            txtNroFacturaExt->setText(QStringLiteral("0"));
            ui::showMessage(QStringLiteral("Impresión cancelada por el usuario"), kTitulo, ui::PromptIcon::Information);
            return;
        }
        // The copies and the report file are checked before anything is numbered: either
        // missing prints nothing and leaves the voucher a draft.
        n = copias(QStringLiteral("FACT_A_COPIAS"));
        if (!n) {
            txtNroFacturaExt->setText(QStringLiteral("0"));
            return;
        }
        if (const QString file = reports::reportFilePath(QStringLiteral("Factura")); !QFileInfo(file).isFile()) {
            txtNroFacturaExt->setText(QStringLiteral("0"));
            error(QStringLiteral("Error No se encuentra el reporte ") + file + QStringLiteral(" en ")
                  + QStringLiteral("1"));
            return;
        }
        if (auto s = m_doc.imprimir(fechaImpresion, *numero); !s) {
            if (const auto movido = m_doc.numeroMovido()) {
                aviso = s.error().text + QLatin1Char('\n');
                numero = movido;
                continue;
            }
            txtNroFacturaExt->setText(QStringLiteral("0"));
            error(QStringLiteral("Error ") + s.error().text + QStringLiteral(" en ") + QStringLiteral("1"));
            return;
        }
        break;
    }
    imprimirReporte(QStringLiteral("Factura"), *n);
    recargarYMostrar(id, true);
}

void frmFactura::cmdPreview_Click()
{
    if (!hayImpresora())
        return;
    const qint32 id = m_doc.cabecera().idFactura;
    imprimirReporte(QStringLiteral("Factura"), 1);
    recargarYMostrar(id);
}

void frmFactura::cmdPrintRemitos_Click()
{
    if (!hayImpresora())
        return;
    if (txtEntregaRemito->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Ingrese el Número de remito con que desea que salga impreso"), kTitulo,
                        ui::PromptIcon::Information);
        return;
    }
    const auto n = copias(QStringLiteral("REM_A_Copias"));
    if (!n)
        return;
    const qint32 id = m_doc.cabecera().idFactura;
    imprimirReporte(QStringLiteral("Remito"), *n);
    recargarYMostrar(id);
}

void registerFrmFactura()
{
    registerWindow(QStringLiteral("frmFactura"), [](const QVariantMap&) {
        auto* w = new frmFactura;
        const FrameChild c = openInFrame(w, [w] { return w->Load(); });
        if (!c.loaded)
            return;
        if (c.frame)
            c.frame->showMaximized();
        else
            w->showMaximized();
    });
}

QWidget* frmFactura::campo(CampoFactura c) const
{
    switch (c) {
    case CampoFactura::Cliente:
    case CampoFactura::Nombre:
    case CampoFactura::NroCliente:
    case CampoFactura::CondIva:
    case CampoFactura::Cuit:
    case CampoFactura::Direccion:
    case CampoFactura::FormaPago: return cmbCliente;
    case CampoFactura::Vencimiento: return dtVencimiento;
    case CampoFactura::Vendedor: return cmbVendedores;
    case CampoFactura::DireccionEntrega: return cmbEntregaDireccion;
    case CampoFactura::TelefonoContacto: return cmbEntregaTelefono;
    case CampoFactura::TipoDocumento: return cmbtipoComprobante;
    case CampoFactura::FechaImpresa: return DTFechaImpresa;
    case CampoFactura::Moneda: return cmbMoneda;
    case CampoFactura::Cotizacion: return txtCotizacionDolar;
    case CampoFactura::Descuento: return txtDescuento;
    case CampoFactura::Observaciones: return txtObservaciones;
    case CampoFactura::Lineas: return grdDetalleDocumento;
    }
    return nullptr;
}

void frmFactura::mostrarPrimeraMarca()
{
    // A marked field may sit on a tab not shown: the person is taken to it.
    QWidget* w = nullptr;
    for (CampoFactura c : m_doc.validacion().campos)
        if ((w = campo(c)))
            break;
    if (!w && !m_doc.validacion().lineas.empty())
        w = grdDetalleDocumento;
    if (!w)
        return;
    for (int i = 0; i < STab->count(); ++i)
        if (STab->widget(i)->isAncestorOf(w))
            STab->setCurrentIndex(i);
    w->setFocus(Qt::OtherFocusReason);
}

void frmFactura::pintarMarcas()
{
    // The fields the last check marked are painted red; the others lose the paint.
    const auto& campos = m_doc.validacion().campos;
    QSet<QWidget*> marcados;
    for (CampoFactura c : campos)
        if (QWidget* w = campo(c))
            marcados.insert(w);
    for (int i = int(CampoFactura::Cliente); i <= int(CampoFactura::Lineas); ++i)
        if (QWidget* w = campo(CampoFactura(i)); w && w != grdDetalleDocumento)
            // Selected by class, so that a combo box's list of choices keeps its own colours.
            w->setStyleSheet(marcados.contains(w) ? QStringLiteral("%1 { background-color: rgb(255, 0, 0); }")
                                                        .arg(QString::fromLatin1(w->metaObject()->className())
                                                                 .replace(QLatin1String("::"), QLatin1String("--")))
                                                  : QString());
}

} // namespace zat::billing
