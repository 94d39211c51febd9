#include "pjfui/frmPjf.h"

#include "core/BasTools.h"
#include "core/Globals.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPaths.h"
#include "core/UserSettings.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "messages/basMensajeria.h"
#include "output/ModPrint.h"
#include "pjf/PjfLookup.h"
#include "pjf/basPJF.h"
#include "pjf/basPJFWrite.h"
#include "pjfui/frmSplash_Ok_Cancel.h"
#include "reports/ImprimirFichaPJF.h"
#include "security/basSecurity.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace zat::pjf {

namespace {

// Entries of the window's language file.
enum Caption : int {
    cCaption = 0,
    cSecNuevo = 23,
    cSecModif = 24,
    cItemModif = 25,
    cItemBorrar = 26,
    cSecBusqueda = 27,
    cLblBusquedaCols = 28,
    cLblBusquedaCriterio = 29,
    cCmdExecuteQuery = 30,
    cCmdExecuteQueryTip = 31,
    cCmdGuardaConfiguracion = 32,
    cCmdGuardaConfiguracionTip = 33,
    cSecFiltrosCol = 34,
    cChkAll = 35,
    cLblOrderBy = 36,
    cCmdGuardaFiltrosCol = 37,
    cCmdGuardaFiltrosColTip = 38,
    cSecDatosAdic = 39,
    cItemDatosPers = 40,
    cItemFamiliares = 41,
    cItemCapacitacion = 42,
    cItemDatosEmpleado = 43,
    cItemPerfilUsuario = 44,
    cItemInterRelaciones = 45,
    cItemActividades = 46,
    cSecImpresion = 47,
    cItemImprimirGrilla = 48,
    cItemImprimirFicha = 49,
    cMsgBuscando = 50,
    cMsgListo = 51,
    cMsgRegistros = 52,
    cMsgSinRegistros = 53,
    cMsgSeleccionarFila = 54,
    cMsgConfirmaBaja = 55,
    cMsgNuevoPendiente = 56,
    cMsgModifPendiente = 57,
    cMsgSeguridadPendiente = 58,
    cMsgConfirmaUsuario = 59,
    cMsgIngreseUsuario = 60,
    cTitUsuario = 61,
    cMsgUsuarioGrabado = 62,
    cMsgConfirmaRevocar = 63,
    cMsgConfirmaSuspender = 64,
    cMsgConfirmaBlanqueo = 65,
    cCmdSetUsr = 66,
    cCmdRevoke = 67,
    cCmdSuspend = 68,
    cCmdBlankPass = 69,
    cCmdPerfilUsuario = 70,
    cLblVolver = 71,
    cSexo0 = 72,
    cSexo1 = 73,
    cContTipo = 74,
    cContValor = 75,
    cObservaciones = 76,
    cDocTipo = 77,
    cDocNumero = 78,
    cEstEstado = 79,
    cEstDescripcion = 80,
    cEstFecha = 81,
    cFamTipo = 82,
    cFamNombre = 83,
    cFamApellido = 84,
    cFamSexo = 85,
    cFamNacimiento = 86,
    cCapActualizacion = 87,
    cCapInicio = 88,
    cCapAvance = 89,
    cCapCurso = 90,
    cCapDuracion = 91,
    cCapUnidad = 92,
    cCapOrganizador = 93,
    cCapLugar = 94,
    cCapTipo = 95,
    cEmpEstadoCivil = 96,
    cEmpNacimiento = 97,
    cEmpSexo = 98,
    cEmpIngreso = 99,
    cFotoSinArchivo = 100,
    cIntRelacion = 101,
    cIntOtra = 102,
    cIntInversa = 103,
    cIntCorreo = 104,
    cActActividad = 105,
    cLblCondIva = 106,
    cLblCuit = 107,
    cDirCalle = 108,
    cDirPiso = 109,
    cDirCP = 110,
    cDirLocalidad = 111,
    cDirObs = 112,
    cSecDirecciones = 113,
    cSecContactos = 114,
    cSecEstadoCli = 115,
    cLblUsernameTit = 116,
    cMsgNoEsUsuario = 117,
    cCmbFotosTip = 118,
    cTxtDatoBusquedaTip = 119,
};

const QColor kGrey(128, 128, 128);

// The hourglass for the life of a scope, whatever way it is left.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

ui::GridColumn col(const QString& header, int width)
{
    ui::GridColumn c;
    c.header = header;
    c.width = width;
    return c;
}

// A detail grid's columns are never narrower than their headers.
void cabecerasEnteras(ui::Grid* grid)
{
    const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < grid->gridModel()->columnCountRaw(); ++c) {
        const int need = fm.horizontalAdvance(grid->gridModel()->column(c).header.trimmed()) + 18;
        if (grid->columnWidth(c) < need)
            grid->setColumnWidthPx(c, need);
    }
}

// Photos are stored with the other platform's folder separators; "X:\" is the root here and a
// relative name lives in the program folder.
QString localPhotoPath(const QString& stored)
{
    QString p = stored;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':'))
        p = p.mid(2);
    if (QDir::isRelativePath(p))
        return QDir(programDir()).filePath(p);
    return p;
}

} // namespace

frmPjf::frmPjf(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPjf"));
    setAttribute(Qt::WA_DeleteOnClose);
}

frmPjf::~frmPjf()
{
    // The shared code tables live as long as the browser.
    SharedLookupTables() = PjfLookupTables{};
}

void frmPjf::SetInputParametros(qint32 tipoRelacion, qint16 aplicaConsultas, const QString& internalName)
{
    m_tipoRelacion = tipoRelacion;
    m_aplicaConsultas = aplicaConsultas;
    m_internalName = internalName;
}

void frmPjf::SetInputColorBase(const QColor& base, const QColor& preferido)
{
    m_colorBase = base;
    m_colorPreferido = preferido;
}

QString frmPjf::GetCaption(int entry) const
{
    return entry >= 0 && entry < m_captions.size() ? m_captions.at(entry).Text : QString();
}

bool frmPjf::Load()
{
    try {
        LoadLanguageFile(objectName(), 0, m_captions);
    } catch (const ProgramEnd&) {
        return false;
    }
    m_loading = true;
    setWindowTitle(GetCaption(cCaption));
    m_columnas = DefinirColumnas([this](int n) { return GetCaption(n); }, [this](int n) { return GetCaption(n); });
    buildControls();
    RefreshBarraMenu();
    cargarTablas();
    aplicarConfiguracion();
    m_loading = false;
    // The window is drawn before the list is read: the person sees it at once and the rows
    // fill it as they arrive.
    if (QMdiSubWindow* sub = subWindow(); sub && sub->mdiArea()) {
        sub->setGeometry(QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size()));
        sub->show();
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    EjecutarConsulta();
    return true;
}

void frmPjf::buildControls()
{
    auto* root = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    root->addWidget(splitter);

    vEBarMain = new ui::ExplorerBar(splitter);
    vEBarMain->setObjectName(QStringLiteral("vEBarMain"));
    vEBarMain->setMinimumWidth(240);
    splitter->addWidget(vEBarMain);

    auto* right = new QSplitter(Qt::Vertical, splitter);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    m_splitRight = right;

    auto* top = new QWidget(right);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    grdData = new ui::Grid(top);
    grdData->setObjectName(QStringLiteral("grdData"));
    QList<ui::GridColumn> cols;
    for (const ColumnaGrilla& c : m_columnas) {
        ui::GridColumn g = col(c.titulo, c.ancho);
        g.key = c.campo;
        g.visible = c.tecnica != -1;
        g.sortType = c.tipo == 0   ? ui::GridSortType::Numeric
                     : c.tipo == 2 ? ui::GridSortType::DateTime
                                   : ui::GridSortType::Text;
        cols << g;
    }
    grdData->setColumns(cols);
    grdData->setDefaultRowHeight(20);
    QPalette pal = grdData->palette();
    pal.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    grdData->setPalette(pal);
    topLayout->addWidget(grdData);
    auto* status = new QStatusBar(top);
    status->setObjectName(QStringLiteral("stEstado"));
    status->setSizeGripEnabled(false);
    stEstadoFilas = new QLabel(status);
    stEstadoTexto = new QLabel(status);
    status->addWidget(stEstadoFilas);
    status->addWidget(stEstadoTexto, 1);
    topLayout->addWidget(status);
    right->addWidget(top);

    panels = new QStackedWidget(right);
    right->addWidget(panels);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    right->setChildrenCollapsible(false);

    connect(grdData, &ui::Grid::rowSelected, this, [this](int row) { seguro([&] { SeleccionarFila(row); }); });
    connect(grdData, &ui::Grid::headerClicked, this, [this](int c) { OrdenarGrillaPorColumna(grdData, c); });
    connect(vEBarMain, &ui::ExplorerBar::itemClicked, this, [this](ui::ExplorerBarItem* item) {
        if (item)
            seguro([&] { ItemClick(item->key()); });
    });

    // ---- search and column controls, hosted by items of the bar
    auto* search = new QWidget;
    auto* sl = new QGridLayout(search);
    sl->addWidget(new QLabel(GetCaption(cLblBusquedaCols)), 0, 0);
    cmbBusquedaCols = new QComboBox(search);
    cmbBusquedaCols->setObjectName(QStringLiteral("cmbBusquedaCols"));
    for (int i = 0; i < m_columnas.size(); ++i)
        if (m_columnas[i].tecnica != -1)
            cmbBusquedaCols->addItem(m_columnas[i].titulo, i);
    sl->addWidget(cmbBusquedaCols, 0, 1);
    sl->addWidget(new QLabel(GetCaption(cLblBusquedaCriterio)), 1, 0);
    cmbBusquedaCriterio = new QComboBox(search);
    cmbBusquedaCriterio->setObjectName(QStringLiteral("cmbBusquedaCriterio"));
    sl->addWidget(cmbBusquedaCriterio, 1, 1);
    txtDatoBusqueda = new QLineEdit(search);
    txtDatoBusqueda->setObjectName(QStringLiteral("txtDatoBusqueda"));
    txtDatoBusqueda->setToolTip(GetCaption(cTxtDatoBusquedaTip));
    // Quotes cannot be typed into the search text.
    txtDatoBusqueda->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^'\"]*")), txtDatoBusqueda));
    sl->addWidget(txtDatoBusqueda, 2, 0, 1, 2);
    cmdExecuteQuery = new QPushButton(GetCaption(cCmdExecuteQuery), search);
    cmdExecuteQuery->setObjectName(QStringLiteral("cmdExecuteQuery"));
    cmdExecuteQuery->setToolTip(GetCaption(cCmdExecuteQueryTip));
    cmdGuardaConfiguracion = new QPushButton(GetCaption(cCmdGuardaConfiguracion), search);
    cmdGuardaConfiguracion->setObjectName(QStringLiteral("cmdGuardaConfiguracion"));
    cmdGuardaConfiguracion->setToolTip(GetCaption(cCmdGuardaConfiguracionTip));
    sl->addWidget(cmdExecuteQuery, 3, 0);
    sl->addWidget(cmdGuardaConfiguracion, 3, 1);
    connect(cmdExecuteQuery, &QPushButton::clicked, this, [this] { seguro([this] { EjecutarConsulta(); }); });
    connect(txtDatoBusqueda, &QLineEdit::returnPressed, this, [this] { seguro([this] { EjecutarConsulta(); }); });
    connect(cmdGuardaConfiguracion, &QPushButton::clicked, this, [this] { cmdGuardaConfiguracion_Click(); });

    auto* filters = new QWidget;
    auto* fl = new QVBoxLayout(filters);
    chkAll = new QCheckBox(GetCaption(cChkAll), filters);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    fl->addWidget(chkAll);
    for (int i = 0; i < m_columnas.size(); ++i) {
        if (m_columnas[i].tecnica == -1)
            continue;
        auto* box = new QCheckBox(m_columnas[i].titulo.left(25), filters);
        box->setObjectName(QStringLiteral("chkCols_%1").arg(m_columnas[i].numero));
        box->setChecked(true);
        box->setProperty("columna", i);
        if (chkCols.isEmpty())
            box->setEnabled(false);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            grdData->setColumnVisible(i, on);
            m_columnas[i].visible = on ? -1 : 0;
        });
        chkCols << box;
        fl->addWidget(box);
    }
    connect(chkAll, &QCheckBox::toggled, this, [this](bool on) {
        // The first column stays shown whatever the choice.
        for (QCheckBox* box : chkCols)
            if (box->isEnabled())
                box->setChecked(on);
    });
    fl->addWidget(new QLabel(GetCaption(cLblOrderBy)));
    cmbOrderBy = new QComboBox(filters);
    cmbOrderBy->setObjectName(QStringLiteral("cmbOrderBy"));
    cmbOrderBy->addItem(QString(), QString());
    for (const ColumnaGrilla& c : m_columnas)
        if (c.tecnica != -1)
            cmbOrderBy->addItem(c.titulo, c.campo);
    fl->addWidget(cmbOrderBy);
    cmdGuardaFiltrosCol = new QPushButton(GetCaption(cCmdGuardaFiltrosCol), filters);
    cmdGuardaFiltrosCol->setObjectName(QStringLiteral("cmdGuardaFiltrosCol"));
    cmdGuardaFiltrosCol->setToolTip(GetCaption(cCmdGuardaFiltrosColTip));
    fl->addWidget(cmdGuardaFiltrosCol);
    connect(cmdGuardaFiltrosCol, &QPushButton::clicked, this, [this] { cmdGuardaFiltrosCol_Click(); });

    vEBarMain->addSection(QStringLiteral("secEBar_Nuevo"), GetCaption(cSecNuevo));
    ui::ExplorerBarSection* modif = vEBarMain->addSection(QStringLiteral("secEBar_Modif"), GetCaption(cSecModif));
    modif->addItem(QStringLiteral("itemEBar_Modif"), GetCaption(cItemModif));
    modif->addItem(QStringLiteral("itemEBar_Borrar"), GetCaption(cItemBorrar));
    ui::ExplorerBarSection* busq = vEBarMain->addSection(QStringLiteral("secEBar_Busqueda"), GetCaption(cSecBusqueda));
    busq->addItem(QStringLiteral("itemEBar_BusquedaCriterio"), QString())->setControl(search);
    ui::ExplorerBarSection* filt =
        vEBarMain->addSection(QStringLiteral("secEBar_FiltrosCol"), GetCaption(cSecFiltrosCol));
    filt->addItem(QStringLiteral("itemEBar_FiltrosCol"), QString())->setControl(filters);
    filt->setExpanded(false);
    ui::ExplorerBarSection* adic =
        vEBarMain->addSection(QStringLiteral("secEBar_DatosAdic"), GetCaption(cSecDatosAdic));
    adic->addItem(QStringLiteral("itemEBar_DatosPers"), GetCaption(cItemDatosPers));
    adic->addItem(QStringLiteral("itemEBar_Familiares"), GetCaption(cItemFamiliares));
    adic->addItem(QStringLiteral("itemEBar_Capacitación"), GetCaption(cItemCapacitacion));
    adic->addItem(QStringLiteral("itemEBar_DatosEmpleado"), GetCaption(cItemDatosEmpleado));
    adic->addItem(QStringLiteral("itemEBar_PerfilUsuario"), GetCaption(cItemPerfilUsuario));
    adic->addItem(QStringLiteral("itemEBar_InterRelaciones"), GetCaption(cItemInterRelaciones));
    adic->addItem(QStringLiteral("itemEBar_Actividades"), GetCaption(cItemActividades));
    ui::ExplorerBarSection* imp = vEBarMain->addSection(QStringLiteral("secEBar_Impresion"), GetCaption(cSecImpresion));
    imp->addItem(QStringLiteral("itemEBar_ImprimirGrilla"), GetCaption(cItemImprimirGrilla));
    imp->addItem(QStringLiteral("itemEBar_ImprimirFicha"), GetCaption(cItemImprimirFicha));
    // The bar is as wide as its widest panel (search or columns, collapsed or not) plus the
    // margins of bar, section and item and the room of its scroll bar, so nothing is cut.
    {
        const int panel = std::max(search->sizeHint().width(), filters->sizeHint().width());
        const int chrome =
            2 * (8 + 2 + 6) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * vEBarMain->frameWidth() + 4;
        vEBarMain->setMinimumWidth(std::max(240, panel + chrome));
    }

    // ---- detail panels
    auto* details = new QWidget;
    auto* dl = new QHBoxLayout(details);
    vEBarDatosPersonales = new ui::ExplorerBar(details);
    vEBarDatosPersonales->setObjectName(QStringLiteral("vEBarDatosPersonales"));
    picDirecciones = new QLabel(details);
    picDirecciones->setObjectName(QStringLiteral("picDirecciones"));
    picDirecciones->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    picDirecciones->setWordWrap(true);
    auto* addr = new QVBoxLayout;
    addr->addWidget(vEBarDatosPersonales, 1);
    addr->addWidget(picDirecciones);
    dl->addLayout(addr, 3);
    auto* contacts = new QVBoxLayout;
    vEBarContactos = new ui::ExplorerBar(details);
    vEBarContactos->setObjectName(QStringLiteral("vEBarContactos"));
    vEBarContactos->addSection(QStringLiteral("secEBar_Contactos"), GetCaption(cSecContactos));
    grdContactos = new ui::Grid(details);
    grdContactos->setObjectName(QStringLiteral("grdContactos"));
    grdContactos->setColumns(
        {col(GetCaption(cContTipo), 100), col(GetCaption(cContValor), 160), col(GetCaption(cObservaciones), 140)});
    grdDocumentos = new ui::Grid(details);
    grdDocumentos->setObjectName(QStringLiteral("grdDocumentos"));
    grdDocumentos->setColumns({col(GetCaption(cDocTipo), 100), col(GetCaption(cDocNumero), 140)});
    contacts->addWidget(vEBarContactos);
    contacts->addWidget(grdContactos, 1);
    contacts->addWidget(grdDocumentos, 1);
    dl->addLayout(contacts, 4);
    auto* states = new QVBoxLayout;
    vEBarEstadoCli = new ui::ExplorerBar(details);
    vEBarEstadoCli->setObjectName(QStringLiteral("vEBarEstadoCli"));
    vEBarEstadoCli->addSection(QStringLiteral("secEBar_EstadoCli"), GetCaption(cSecEstadoCli));
    grdEstadoCli = new ui::Grid(details);
    grdEstadoCli->setObjectName(QStringLiteral("grdEstadoCli"));
    grdEstadoCli->setColumns({col(GetCaption(cEstEstado), 90), col(GetCaption(cEstDescripcion), 120),
                              col(GetCaption(cEstFecha), 130), col(GetCaption(cObservaciones), 140)});
    vEBarCondiciones = new ui::ExplorerBar(details);
    vEBarCondiciones->setObjectName(QStringLiteral("vEBarCondiciones"));
    ui::ExplorerBarSection* cond =
        vEBarCondiciones->addSection(QStringLiteral("secEBar_Condiciones"), QStringLiteral("Datos de Facturación"),
                                     QStringLiteral("Datos y condiciones de facturación"));
    auto* condBody = new QWidget;
    auto* cl = new QVBoxLayout(condBody);
    lblCondifionIVA = new QLabel(condBody);
    lblCondifionIVA->setObjectName(QStringLiteral("lblCondifionIVA"));
    lblCUIT = new QLabel(condBody);
    lblCUIT->setObjectName(QStringLiteral("lblCUIT"));
    cl->addWidget(lblCondifionIVA);
    cl->addWidget(lblCUIT);
    cond->addItem(QStringLiteral("itemEBar_Condiciones"), QString())->setControl(condBody);
    states->addWidget(vEBarEstadoCli);
    states->addWidget(grdEstadoCli, 1);
    // The billing box sits under the address, where the column has room for its lines.
    addr->addWidget(vEBarCondiciones);
    dl->addLayout(states, 4);
    // Bars that only carry a title, or a title and two lines, take the height they need, and
    // each column is at least as wide as its titles.
    // The billing labels are empty until a PJF is chosen: the bar is sized for two lines now.
    lblCondifionIVA->setText(GetCaption(cLblCondIva));
    lblCUIT->setText(GetCaption(cLblCuit));
    for (ui::ExplorerBar* bar : {vEBarDatosPersonales, vEBarContactos, vEBarEstadoCli, vEBarCondiciones})
        ajustarBarra(bar);
    fraData = buildPanel(QStringLiteral("fraData"), details);
    connect(vEBarDatosPersonales, &ui::ExplorerBar::itemClicked, this, [this](ui::ExplorerBarItem* item) {
        if (item)
            mostrarDireccion(item->tag().toInt());
    });

    grdFamiliares = new ui::Grid;
    grdFamiliares->setObjectName(QStringLiteral("grdFamiliares"));
    grdFamiliares->setColumns({col(GetCaption(cFamTipo), 100), col(GetCaption(cFamNombre), 140),
                               col(GetCaption(cFamApellido), 140), col(GetCaption(cFamSexo), 50),
                               col(GetCaption(cFamNacimiento), 110)});
    fraFamiliares = buildPanel(QStringLiteral("fraFamiliares"), grdFamiliares);

    grdCapacitacion = new ui::Grid;
    grdCapacitacion->setObjectName(QStringLiteral("grdCapacitacion"));
    grdCapacitacion->setColumns({col(GetCaption(cCapActualizacion), 90), col(GetCaption(cCapInicio), 90),
                                 col(GetCaption(cCapAvance), 60), col(GetCaption(cCapCurso), 140),
                                 col(GetCaption(cCapDuracion), 60), col(GetCaption(cCapUnidad), 70),
                                 col(GetCaption(cCapOrganizador), 120), col(GetCaption(cCapLugar), 120),
                                 col(GetCaption(cCapTipo), 100), col(GetCaption(cObservaciones), 140)});
    fraCapacitacion = buildPanel(QStringLiteral("fraCapacitacion"), grdCapacitacion);

    auto* emp = new QWidget;
    auto* el = new QHBoxLayout(emp);
    grdEmpleados = new ui::Grid(emp);
    grdEmpleados->setObjectName(QStringLiteral("grdEmpleados"));
    {
        // Caption and value rows: no header, the caption column as wide as its longest caption.
        int captions = 130;
        for (int c : {cEmpEstadoCivil, cEmpNacimiento, cEmpSexo, cEmpIngreso})
            captions = std::max(captions, fontMetrics().horizontalAdvance(GetCaption(c)) + 16);
        grdEmpleados->setColumns({col(QString(), captions), col(QString(), 180)});
        grdEmpleados->horizontalHeader()->hide();
        grdEmpleados->horizontalHeader()->setStretchLastSection(true);
    }
    el->addWidget(grdEmpleados, 1);
    auto* photo = new QVBoxLayout;
    cmbFotos = new QComboBox(emp);
    cmbFotos->setObjectName(QStringLiteral("cmbFotos"));
    cmbFotos->setToolTip(GetCaption(cCmbFotosTip));
    picFoto = new QLabel(emp);
    picFoto->setObjectName(QStringLiteral("picFoto"));
    picFoto->setMinimumSize(160, 160);
    picFoto->setScaledContents(false);
    stFoto = new QLabel(emp);
    stFoto->setObjectName(QStringLiteral("stFoto"));
    stFoto->setWordWrap(true);
    photo->addWidget(cmbFotos);
    photo->addWidget(picFoto, 1);
    photo->addWidget(stFoto);
    el->addLayout(photo, 1);
    connect(cmbFotos, &QComboBox::currentIndexChanged, this, [this](int i) { mostrarFoto(i); });
    fraEmpleado = buildPanel(QStringLiteral("fraEmpleado"), emp);

    grdInter = new ui::Grid;
    grdInter->setObjectName(QStringLiteral("grdInter"));
    grdInter->setColumns({col(GetCaption(cIntRelacion), 140), col(GetCaption(cIntOtra), 180),
                          col(GetCaption(cIntInversa), 140), col(GetCaption(cObservaciones), 160),
                          col(GetCaption(cIntCorreo), 90)});
    fraInter = buildPanel(QStringLiteral("fraInter"), grdInter);

    grdActividad = new ui::Grid;
    grdActividad->setObjectName(QStringLiteral("grdActividad"));
    grdActividad->setColumns({col(GetCaption(cActActividad), 260)});
    fraActividad = buildPanel(QStringLiteral("fraActividad"), grdActividad);

    auto* usr = new QWidget;
    auto* ul = new QVBoxLayout(usr);
    auto* userLine = new QHBoxLayout;
    auto* userTitle = new QLabel(GetCaption(cLblUsernameTit), usr);
    lblUsername = new QLabel(usr);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    userTitle->setBuddy(lblUsername);
    QFont bold = lblUsername->font();
    bold.setBold(true);
    lblUsername->setFont(bold);
    userLine->addWidget(userTitle);
    userLine->addWidget(lblUsername, 1);
    ul->addLayout(userLine);
    itPerfiles = new ui::Grid(usr);
    itPerfiles->setObjectName(QStringLiteral("itPerfiles"));
    // Header "Modulo    |Perfil", widths 8000 and 2500 twips.
    itPerfiles->setColumns({col(QStringLiteral("Modulo    "), 8000 / 15), col(QStringLiteral("Perfil"), 2500 / 15)});
    ul->addWidget(itPerfiles, 1);
    auto* ub = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, int caption) {
        b = new QPushButton(GetCaption(caption), usr);
        b->setObjectName(QString::fromLatin1(name));
        ub->addWidget(b);
    };
    button(cmdSetUsr, "cmdSetUsr", cCmdSetUsr);
    button(cmdRevoke, "cmdRevoke", cCmdRevoke);
    button(cmdSuspend, "cmdSuspend", cCmdSuspend);
    button(cmdBlankPass, "cmdBlankPass", cCmdBlankPass);
    button(cmdPerfilUsuario, "cmdPerfilUsuario", cCmdPerfilUsuario);
    ul->addLayout(ub);
    connect(cmdSetUsr, &QPushButton::clicked, this, [this] { seguro([this] { cmdSetUsr_Click(); }); });
    connect(cmdRevoke, &QPushButton::clicked, this, [this] { seguro([this] { cmdRevoke_Click(0); }); });
    connect(cmdSuspend, &QPushButton::clicked, this, [this] { seguro([this] { cmdRevoke_Click(1); }); });
    connect(cmdBlankPass, &QPushButton::clicked, this, [this] { seguro([this] { cmdBlankPass_Click(); }); });
    connect(cmdPerfilUsuario, &QPushButton::clicked, this, [this] { seguro([this] { cmdPerfilUsuario_Click(); }); });
    fraPerfilUsr = buildPanel(QStringLiteral("fraPerfilUsr"), usr);

    for (ui::Grid* g :
         {grdContactos, grdDocumentos, grdEstadoCli, grdFamiliares, grdCapacitacion, grdInter, grdActividad})
        cabecerasEnteras(g);
    panels->hide();
}

QWidget* frmPjf::buildPanel(const QString& name, QWidget* body)
{
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    auto* volver =
        new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(GetCaption(cLblVolver).toHtmlEscaped()), panel);
    volver->setObjectName(QStringLiteral("lblVolver"));
    connect(volver, &QLabel::linkActivated, this, [this] { mostrarPanel(fraData); });
    if (name != QLatin1String("fraData"))
        l->addWidget(volver);
    else
        volver->hide();
    body->setParent(panel);
    l->addWidget(body, 1);
    panels->addWidget(panel);
    return panel;
}

void frmPjf::RefreshBarraMenu()
{
    ui::ExplorerBarSection* nuevo = vEBarMain->section(QStringLiteral("secEBar_Nuevo"));
    try {
        for (ui::ExplorerBarItem* i : nuevo->items())
            nuevo->removeItem(i->key());
        std::vector<TipoItem> tipos;
        QString error;
        PjfLookupTables& shared = SharedLookupTables();
        if (!DB_GetTiposActividad(m_tipoRelacion, tipos, error)) {
            showError(error);
            return;
        }
        shared.tiposRelacion = tipos;
        shared.relaciones.clear();
        for (const TipoItem& t : tipos) {
            if (t.id < 0 || t.nombre.isEmpty())
                continue;
            nuevo->addItem(QStringLiteral("ssebEBar_%1").arg(t.id), t.nombre, -1, t.descripcion)->setTag(t.id);
            shared.relaciones.push_back(LookupItem{qint16(t.id), t.nombre});
        }
    } catch (const std::exception& e) {
        ui::showMessage(QString::fromLocal8Bit(e.what()), QStringLiteral("RefreshBarraMenu"), ui::PromptIcon::Critical);
    }
}

void frmPjf::cargarTablas()
{
    PjfLookupTables& shared = SharedLookupTables();
    QStringList failed;
    std::vector<std::pair<LookupTable*, int>> tables;
    for (int kind : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        tables.emplace_back(&shared.byKind[kind], kind);
    // All of them in one round trip.
    for (int kind : DB_CargaLookUpTables(tables, QStringLiteral("*"), MainConnection()))
        failed << QString::number(kind);
    // The reader shows nothing itself; a table that could not be read is told once for all.
    if (!failed.isEmpty())
        showError(QStringLiteral("ERROR Accediendo a DB, Funcion: DB_CargaLookUpTables (")
                  + failed.join(QStringLiteral(", ")) + QLatin1Char(')'));
    const QString a = GetCaption(cSexo0), b = GetCaption(cSexo1);
    const bool aFirst = a.startsWith(QLatin1Char('M'), Qt::CaseInsensitive);
    shared.sexos = {LookupItem{0, aFirst ? a : b}, LookupItem{1, aFirst ? b : a}};
    CargarCriteriosBusqueda(cmbBusquedaCriterio, NombreConfiguracionUsuario(m_internalName));
}

void frmPjf::aplicarConfiguracion()
{
    const QString queryCols = SeccionUsuario(m_internalName, QStringLiteral("QuerysCols"));
    const QString savedCol = GetUserSetting(queryCols, cmbBusquedaCols->objectName());
    if (!savedCol.isEmpty()) {
        int i = cmbBusquedaCols->findText(savedCol);
        bool isNumber = false;
        const int n = savedCol.toInt(&isNumber);
        if (i < 0 && isNumber)
            i = cmbBusquedaCols->findData(n);
        if (i >= 0)
            cmbBusquedaCols->setCurrentIndex(i);
    }
    const QString filtros = SeccionUsuario(m_internalName, QStringLiteral("FiltrosCols"));
    for (QCheckBox* box : chkCols) {
        const int i = box->property("columna").toInt();
        const QString v = GetUserSetting(filtros, QString::number(m_columnas[i].numero));
        if (box->isEnabled() && !v.isEmpty())
            box->setChecked(v != QLatin1String("0"));
    }
    const QString order = GetUserSetting(filtros, cmbOrderBy->objectName());
    if (!order.isEmpty()) {
        const int i = cmbOrderBy->findText(order);
        if (i >= 0)
            cmbOrderBy->setCurrentIndex(i);
    }
    criterioCambiado();
    connect(cmbBusquedaCriterio, &QComboBox::currentIndexChanged, this,
            [this] { seguro([this] { criterioCambiado(); }); });
}

void frmPjf::criterioCambiado()
{
    const bool todos = cmbBusquedaCriterio->currentText() == QLatin1String("Todos");
    txtDatoBusqueda->setVisible(!todos);
    if (m_loading)
        return;
    txtDatoBusqueda->clear();
    if (todos)
        EjecutarConsulta();
}

void frmPjf::cmdGuardaConfiguracion_Click()
{
    const QString section = SeccionUsuario(m_internalName, QStringLiteral("QuerysCols"));
    SaveUserSetting(section, cmbBusquedaCriterio->objectName(), cmbBusquedaCriterio->currentText());
    SaveUserSetting(section, cmbBusquedaCols->objectName(), cmbBusquedaCols->currentText());
}

void frmPjf::cmdGuardaFiltrosCol_Click()
{
    const QString section = SeccionUsuario(m_internalName, QStringLiteral("FiltrosCols"));
    for (QCheckBox* box : chkCols) {
        const int i = box->property("columna").toInt();
        SaveUserSetting(section, QString::number(m_columnas[i].numero),
                        box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    SaveUserSetting(section, cmbOrderBy->objectName(), cmbOrderBy->currentText());
}

void frmPjf::seguro(const std::function<void()>& action)
{
    // A run-time error of an action ends in a message instead of leaving the event handler
    // (the end of the program is not one of them).
    try {
        action();
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
}

void frmPjf::showError(const QString& text)
{
    ui::showMessage(text, GetCaption(cCaption), ui::PromptIcon::Critical);
}

bool frmPjf::EjecutarConsulta()
{
    panels->hide();
    limpiarDetalles();
    stEstadoTexto->setText(GetCaption(cMsgBuscando));
    CriterioBusqueda cond;
    if (!m_loading && cmbBusquedaCriterio->count() > 0 && cmbBusquedaCols->count() > 0) {
        const int c = cmbBusquedaCols->currentData().toInt();
        cond = ArmarCondicion(cmbBusquedaCriterio->currentText(), m_columnas.value(c).campo, txtDatoBusqueda->text());
    }
    const QString order = cmbOrderBy->currentData().toString();
    const belvar::Result<ResultadoConsulta> r =
        ConsultarPJF(grdData, m_columnas, cond, order, m_tipoRelacion, m_internalName, [this] {
            stEstadoFilas->setText(QString::number(grdData->dataRowCount()));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    if (!r) {
        stEstadoTexto->clear();
        showError(r.text());
        return false;
    }
    mostrarBusqueda(r->condicion, r->orden);
    const int rows = grdData->dataRowCount();
    stEstadoTexto->setText(GetCaption(cMsgListo));
    stEstadoFilas->setText(rows == 0 ? QStringLiteral("0 ") + GetCaption(cMsgSinRegistros)
                                     : QString::number(rows) + QLatin1Char(' ') + GetCaption(cMsgRegistros));
    habilitarModificacion(false);
    return true;
}

void frmPjf::habilitarModificacion(bool hayPjf)
{
    // The sections stay open: folded and unfolded on each choice, their items moved under the
    // pointer. Modify and delete are greyed while no PJF is chosen instead.
    for (const char* key : {"itemEBar_Modif", "itemEBar_Borrar"}) {
        ui::ExplorerBarItem* item = vEBarMain->item(QLatin1String(key));
        item->setItemEnabled(hayPjf);
        item->setColors(hayPjf ? QColor(Qt::black) : kGrey, kGrey);
    }
}

void frmPjf::mostrarBusqueda(const CriterioBusqueda& c, const QString& orden)
{
    // The controls show the search the list holds, whether typed or taken from the saved one.
    const QSignalBlocker blockMode(cmbBusquedaCriterio);
    const QSignalBlocker blockCol(cmbBusquedaCols);
    const QSignalBlocker blockOrder(cmbOrderBy);
    const int mode = cmbBusquedaCriterio->findText(c.modo);
    if (mode >= 0)
        cmbBusquedaCriterio->setCurrentIndex(mode);
    if (!c.todos()) {
        for (int i = 0; i < cmbBusquedaCols->count(); ++i)
            if (m_columnas.value(cmbBusquedaCols->itemData(i).toInt()).campo.compare(c.campo, Qt::CaseInsensitive) == 0)
                cmbBusquedaCols->setCurrentIndex(i);
        txtDatoBusqueda->setText(c.valor);
    } else {
        txtDatoBusqueda->clear();
    }
    txtDatoBusqueda->setVisible(!c.todos());
    const int o = cmbOrderBy->findData(orden);
    if (o >= 0)
        cmbOrderBy->setCurrentIndex(o);
}

void frmPjf::limpiarDetalles()
{
    m_idPjf = 0;
    m_nombre.clear();
    m_relNombre.clear();
    m_relId = 0;
    m_actividad.clear();
    m_userMode = 0;
    detalles = PjfHandOver{};
    perfiles.clear();
    vaciarPaneles();
    lblCondifionIVA->clear();
    lblCUIT->clear();
}

void frmPjf::vaciarPaneles()
{
    for (ui::Grid* g : {grdContactos, grdDocumentos, grdEstadoCli, grdFamiliares, grdCapacitacion, grdEmpleados,
                        grdInter, grdActividad, itPerfiles})
        g->clearRows();
    vEBarDatosPersonales->clear();
    picDirecciones->clear();
    lblUsername->clear();
    cmbFotos->clear();
    picFoto->clear();
    stFoto->clear();
}

void frmPjf::SeleccionarFila(int row)
{
    if (row < 0 || row >= grdData->rows())
        return;
    m_idPjf = grdData->cellText(row, 0).toInt();
    m_nombre = grdData->cellText(row, 1);
    m_relNombre = grdData->cellText(row, 2);
    m_relId = grdData->cellText(row, 18).toInt();
    m_actividad = grdData->cellText(row, 17);
    if (!GetDatosAdic())
        return;
    refrescarPaneles();
    habilitarModificacion(true);
    if (panels->isHidden())
        mostrarPanel(fraData);
}

bool frmPjf::GetDatosAdic()
{
    QString error;
    PjfHandOver d;
    const qint32 id = m_idPjf;
    // The lists travel together; the profiles' read is a plain one.
    const bool ok =
        ReadPjfTogether([&] {
            return DB_GetDireccionesPJF(id, d.direcciones, error) && DB_GetContactosPJF(id, d.comunicaciones, error)
                   && DB_GetCapacitacionPJF(id, d.capacitaciones, error) && DB_GetEmpleadosPJF(id, d.empleados, error)
                   && DB_GetFotosPJF(id, d.fotos, error) && DB_GetFamiliaresPJF(id, d.familiares, error)
                   && DB_GetEstadoCliPJF(id, d.estados, error) && DB_GetDocumentosPJF(id, d.documentos, error);
        })
        && DB_GetPerfilPJF(id, perfiles, error);
    detalles = std::move(d);
    if (!ok) {
        showError(error);
        return false;
    }
    // Billing labels.
    lblCondifionIVA->clear();
    lblCUIT->clear();
    const belvar::Result<CondicionFacturacion> cond = LeerCondicionFacturacion(id);
    if (!cond) {
        showError(cond.text());
        return false;
    }
    if (cond->found) {
        lblCUIT->setText(GetCaption(cLblCuit) + QLatin1Char(' ') + cond->cuit);
        lblCondifionIVA->setText(GetCaption(cLblCondIva) + QLatin1Char(' ') + cond->iva);
    }
    if (!DB_GetInterRelacionesPJF(id, detalles.interRelaciones, error)
        || !DB_GetActividadesPJF(id, detalles.actividades, error)) {
        showError(error);
        return false;
    }
    return true;
}

void frmPjf::refrescarPaneles()
{
    const auto valid = [](qint32 id) { return id > 0; };
    vaciarPaneles();
    // Addresses.
    try {
        vEBarDatosPersonales->clear();
        ui::ExplorerBarSection* s =
            vEBarDatosPersonales->addSection(QStringLiteral("secEBar_Direcciones"), GetCaption(cSecDirecciones));
        const int preferida = GetDireccionPreferida(detalles.direcciones);
        bool first = true;
        for (int i = 0; i < int(detalles.direcciones.size()); ++i) {
            const DireccionPjf& d = detalles.direcciones[size_t(i)];
            if (!valid(d.id_pjf))
                continue;
            ui::ExplorerBarItem* item = s->addItem(QStringLiteral("dir_%1").arg(i), d.tipo);
            item->setTag(i);
            if (i == preferida || (first && preferida == 0)) {
                item->setColors(m_colorPreferido, kGrey);
                item->setBold(true);
            }
            first = false;
        }
        mostrarDireccion(preferida);
    } catch (const std::exception& e) {
        ui::showMessage(QString::fromLocal8Bit(e.what()), QStringLiteral("RefreshBarraDataAdic"),
                        ui::PromptIcon::Critical);
    }
    // Communications and documents.
    for (const ContactoPjf& c : detalles.comunicaciones) {
        if (!valid(c.id_pjf))
            continue;
        const int r = grdContactos->addRow({c.descripcion, c.contacto, c.observaciones});
        grdContactos->gridModel()->setCellForeColor(grdContactos->toModelRow(r), 0, kGrey);
        if (c.comunicacion_preferida == 1)
            grdContactos->gridModel()->setCellForeColor(grdContactos->toModelRow(r), 1, m_colorPreferido);
    }
    for (const DocumentoPjf& d : detalles.documentos) {
        if (!valid(d.id_pjf))
            continue;
        const int r = grdDocumentos->addRow({d.descripcion, d.valor});
        if (d.id_registro_orden == 0)
            grdDocumentos->gridModel()->setRowForeColor(grdDocumentos->toModelRow(r), m_colorPreferido);
    }
    // States.
    try {
        for (const EstadoPjf& e : detalles.estados)
            if (valid(e.id_pjf))
                grdEstadoCli->addRow({e.nombre, e.descripcion, e.fecha, e.observaciones});
    } catch (const std::exception& e) {
        ui::showMessage(QString::fromLocal8Bit(e.what()), QStringLiteral("Error RefreshBarraEstadoCli"),
                        ui::PromptIcon::Critical);
    }
    // Family, training.
    for (const FamiliarPjf& f : detalles.familiares)
        if (valid(f.id_pjf))
            grdFamiliares->addRow({f.descripcion, f.nombre, f.apellido, f.sexo, f.fecha_nacimiento});
    for (const CapacitacionPjf& c : detalles.capacitaciones)
        if (valid(c.id_pjf))
            grdCapacitacion->addRow({c.fecha_actualizacion, c.fecha_inicio, c.avance, c.nombre, c.duracion,
                                     c.tdur_descripcion, c.organizador, c.domicilio, c.tcap_descripcion,
                                     c.observaciones});
    // Employee and photos.
    bool esEmpleado = false;
    for (const EmpleadoPjf& e : detalles.empleados) {
        if (!valid(e.id_pjf))
            continue;
        esEmpleado = true;
        grdEmpleados->addRow({GetCaption(cEmpEstadoCivil), e.desc_est_civil});
        grdEmpleados->addRow({GetCaption(cEmpNacimiento), e.fecha_nacimiento});
        grdEmpleados->addRow({GetCaption(cEmpSexo), e.sexo});
        grdEmpleados->addRow({GetCaption(cEmpIngreso), e.fecha_ingreso});
        break;
    }
    {
        const QSignalBlocker block(cmbFotos);
        cmbFotos->clear();
        for (int i = 0; i < int(detalles.fotos.size()); ++i)
            if (valid(detalles.fotos[size_t(i)].id_pjf))
                cmbFotos->addItem(detalles.fotos[size_t(i)].descripcion, i);
    }
    mostrarFoto(cmbFotos->count() > 0 ? 0 : -1);
    ui::ExplorerBarItem* empItem = vEBarMain->item(QStringLiteral("itemEBar_DatosEmpleado"));
    empItem->setItemEnabled(esEmpleado);
    empItem->setColors(esEmpleado ? Qt::black : kGrey, kGrey);
    // Inter-relations and activities.
    for (const InterRelacionPjf& r : detalles.interRelaciones)
        if (valid(r.id_pjf1))
            grdInter->addRow({r.rel1_nombre, r.pjf2_nombre, r.rel2_nombre, r.observaciones, QString::number(r.correo)});
    for (const ActividadPjf& a : detalles.actividades) {
        if (!valid(a.id_pjf))
            continue;
        const int r = grdActividad->addRow({a.descripcion});
        if (a.pref == 1)
            grdActividad->gridModel()->setRowForeColor(grdActividad->toModelRow(r), m_colorPreferido);
    }
    cargarPerfilUsuario();
    for (ui::ExplorerBar* bar : {vEBarDatosPersonales, vEBarContactos, vEBarEstadoCli, vEBarCondiciones})
        ajustarBarra(bar);
}

void frmPjf::mostrarDireccion(int index)
{
    picDirecciones->clear();
    if (index < 0 || index >= int(detalles.direcciones.size()))
        return;
    const DireccionPjf& d = detalles.direcciones[size_t(index)];
    if (d.id_pjf <= 0)
        return;
    QStringList lines;
    lines << GetCaption(cDirCalle) + QLatin1Char(' ') + d.calle + QLatin1Char(' ') + d.altura;
    lines << GetCaption(cDirPiso) + QLatin1Char(' ') + d.piso + QLatin1Char(' ') + d.dpto;
    lines << GetCaption(cDirCP) + QLatin1Char(' ') + d.cp;
    lines << GetCaption(cDirLocalidad) + QLatin1Char(' ') + d.localidad + QStringLiteral(", ") + d.provincia
                 + QStringLiteral(", ") + d.pais;
    lines << GetCaption(cDirObs) + QLatin1Char(' ') + d.observaciones;
    picDirecciones->setText(lines.join(QLatin1Char('\n')));
}

void frmPjf::mostrarFoto(int comboIndex)
{
    picFoto->clear();
    stFoto->clear();
    if (comboIndex < 0 || comboIndex >= cmbFotos->count())
        return;
    const int i = cmbFotos->itemData(comboIndex).toInt();
    if (i < 0 || i >= int(detalles.fotos.size()))
        return;
    const FotoPjf& f = detalles.fotos[size_t(i)];
    const QString full = f.path + f.file_name;
    const QString local = localPhotoPath(full);
    QPixmap pix;
    if (!QFileInfo::exists(local) || !pix.load(local)) {
        stFoto->setText(full + QStringLiteral(" - ") + GetCaption(cFotoSinArchivo));
        return;
    }
    picFoto->setPixmap(
        pix.scaled(picFoto->size().expandedTo(QSize(160, 160)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmPjf::cargarPerfilUsuario()
{
    lblUsername->clear();
    itPerfiles->clearRows();
    int mode = m_userMode;
    QString name, error;
    bool found = false;
    if (!PJFUserMode(m_idPjf, mode, name, found, error)) {
        showError(error);
    } else if (found) {
        m_userMode = mode;
        if (mode != 0)
            lblUsername->setText(name);
        if (mode == 3) {
            QStringList rows;
            if (!CargarPerfilesModulo(m_idPjf, rows, error))
                showError(error);
            for (const QString& r : rows)
                itPerfiles->addItem(r);
        }
    }
    bool admin = false;
    if (!TienePermisosDeAdministrarUsuarios(LoginInfo.IdPjf, admin, error)) {
        admin = false;
        showError(error);
    }
    m_puedeAdministrar = admin;
    for (QPushButton* b : {cmdPerfilUsuario, cmdSetUsr, cmdRevoke, cmdSuspend})
        b->setEnabled(admin);
    cmdBlankPass->setEnabled(admin || (m_idPjf > 0 && m_idPjf == LoginInfo.IdPjf));
}

QWidget* frmPjf::visiblePanel() const
{
    return panels->isHidden() ? nullptr : panels->currentWidget();
}

QSize frmPjf::contenidoBarra(ui::ExplorerBar* bar)
{
    // The bar's own hint is that of a scroll area; what it holds is its sections. Their
    // layouts are asked afresh: texts set while the panel was hidden left them stale.
    for (QLayout* l : bar->widget()->findChildren<QLayout*>())
        l->invalidate();
    int width = 0, height = 2 * 8;
    for (ui::ExplorerBarSection* section : bar->sections()) {
        const QSize hint = section->sizeHint();
        width = std::max(width, hint.width());
        height += hint.height() + 8;
    }
    return {width + 2 * 8 + 2 * bar->frameWidth(), height + 2 * bar->frameWidth()};
}

void frmPjf::ajustarBarra(ui::ExplorerBar* bar)
{
    const QSize size = contenidoBarra(bar);
    if (bar == vEBarDatosPersonales) {
        // Addresses may be many: room for the title and three of them, the rest scrolls.
        bar->setMinimumHeight(
            std::min(size.height(), 2 * 8 + 2 * bar->frameWidth() + 4 * (fontMetrics().height() + 10)));
        return;
    }
    bar->setFixedHeight(size.height());
    bar->setMinimumWidth(size.width());
}

void frmPjf::mostrarPanel(QWidget* panel)
{
    panels->setCurrentWidget(panel);
    if (panels->isHidden()) {
        panels->show();
        // The list keeps the larger share when the panels come up.
        const int total = m_splitRight->height();
        if (total > 0)
            m_splitRight->setSizes({total * 11 / 20, total - total * 11 / 20});
    }
    // Sized once shown: the layouts of hidden widgets answer stale hints.
    if (panel == fraData)
        for (ui::ExplorerBar* bar : {vEBarDatosPersonales, vEBarContactos, vEBarEstadoCli, vEBarCondiciones})
            ajustarBarra(bar);
}

bool frmPjf::filaSeleccionada(bool warn)
{
    const bool ok = grdData->dataRowCount() > 0 && grdData->selectedRow() >= 0 && m_idPjf > 0;
    if (!ok && warn) {
        ui::showMessage(GetCaption(cMsgSeleccionarFila), GetCaption(cCaption), ui::PromptIcon::Warning);
        grdData->setFocus();
    }
    return ok;
}

void frmPjf::ItemClick(const QString& key)
{
    if (key.startsWith(QLatin1String("ssebEBar_"))) {
        NuevoPJF(key.mid(9).toInt());
        return;
    }
    if (key == QLatin1String("itemEBar_Modif"))
        return ModificarPJF();
    if (key == QLatin1String("itemEBar_Borrar"))
        return BorrarPJF();
    if (key == QLatin1String("itemEBar_ImprimirGrilla"))
        return ImprimirGrilla();
    if (key == QLatin1String("itemEBar_ImprimirFicha"))
        return ImprimirFicha();
    QWidget* panel = nullptr;
    if (key == QLatin1String("itemEBar_DatosPers"))
        panel = fraData;
    else if (key == QLatin1String("itemEBar_Familiares"))
        panel = fraFamiliares;
    else if (key == QStringLiteral("itemEBar_Capacitación"))
        panel = fraCapacitacion;
    else if (key == QLatin1String("itemEBar_DatosEmpleado"))
        panel = fraEmpleado;
    else if (key == QLatin1String("itemEBar_PerfilUsuario"))
        panel = fraPerfilUsr;
    else if (key == QLatin1String("itemEBar_InterRelaciones"))
        panel = fraInter;
    else if (key == QLatin1String("itemEBar_Actividades"))
        panel = fraActividad;
    if (!panel)
        return;
    if (filaSeleccionada(true))
        mostrarPanel(panel);
}

void frmPjf::abrirIngreso(qint32 id, const QString& nombre, qint32 rel, const QString& relNombre, qint16 modo,
                          qint16 tipoFunc)
{
    DB_CargaLookUpTables(SharedLookupTables().byKind[3], 3, QString::number(rel));
    const auto bgr = [](const QColor& c) { return int(c.red() | (c.green() << 8) | (c.blue() << 16)); };
    QVariantMap args;
    args.insert(QStringLiteral("IdPjf"), id);
    args.insert(QStringLiteral("Nombre"), nombre);
    args.insert(QStringLiteral("IdRelacion"), rel);
    args.insert(QStringLiteral("Relacion"), relNombre);
    args.insert(QStringLiteral("Actividad"), m_actividad);
    args.insert(QStringLiteral("Modo"), modo);
    args.insert(QStringLiteral("TipoFunc"), tipoFunc);
    args.insert(QStringLiteral("ColorFondo"), bgr(palette().color(QPalette::Window)));
    args.insert(QStringLiteral("ColorTexto"), 0x808080);
    args.insert(QStringLiteral("ColorBase"), 0x808000);
    args.insert(QStringLiteral("ColorObligatorio"), 255);
    if (!openWindow(QStringLiteral("frmIngresoPJF"), args)) {
        ui::showMessage(GetCaption(modo == 0 ? cMsgNuevoPendiente : cMsgModifPendiente), GetCaption(cCaption),
                        ui::PromptIcon::Information);
        return;
    }
    EjecutarConsulta();
}

void frmPjf::NuevoPJF(qint32 tipoRelacion)
{
    QString relNombre;
    for (const TipoItem& t : SharedLookupTables().tiposRelacion)
        if (t.id == tipoRelacion)
            relNombre = t.nombre;
    const qint16 tipoFunc = tipoRelacion == 1 ? 2 : tipoRelacion == 6 ? 11 : 0;
    abrirIngreso(0, QString(), tipoRelacion, relNombre, 0, tipoFunc);
}

void frmPjf::ModificarPJF()
{
    if (!filaSeleccionada(true))
        return;
    SetDireccionesPJF(detalles.direcciones);
    SetContactosPJF(detalles.comunicaciones);
    SetCapacitacionPJF(detalles.capacitaciones);
    SetEmpleadosPJF(detalles.empleados);
    SetFotosPJF(detalles.fotos);
    SetFamiliaresPJF(detalles.familiares);
    SetEstadoCliPJF(detalles.estados);
    SetActividadesPJF(detalles.actividades);
    SetInterRelacionesPJF(detalles.interRelaciones);
    SetDocumentosPJF(detalles.documentos);
    abrirIngreso(m_idPjf, m_nombre, m_relId, m_relNombre, 1, m_relId == 1 ? 9 : 8);
}

void frmPjf::BorrarPJF()
{
    if (!filaSeleccionada(true))
        return;
    auto* dlg = new frmSplash_Ok_Cancel(this);
    dlg->SetDatos(GetCaption(cMsgConfirmaBaja), m_idPjf, m_nombre, m_relNombre);
    ui::execModal(dlg);
    const bool confirmed = dlg->GetRespuesta() == QLatin1String("OK");
    delete dlg;
    if (confirmed) {
        QString error;
        if (!DB_BajaLogicaPJF(m_idPjf, error))
            showError(error);
    }
    EjecutarConsulta();
}

void frmPjf::ImprimirGrilla()
{
    if (!filaSeleccionada(true))
        return;
    try {
        int row = 2, col = 0;
        const QString name =
            QStringLiteral("Lista_PJF_") + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyy_hhmmss"));
        billing::ExportarGrillaExcel(QStringLiteral("Listado de PJF"), grdData, name, 1,
                                     QStringLiteral("Listado de PJF"), QString(), row, col, 0);
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("Error al imprimir la grilla: ") + QString::fromLocal8Bit(e.what()),
                        QStringLiteral("Impresión"), ui::PromptIcon::Critical);
    }
}

void frmPjf::ImprimirFicha()
{
    if (!filaSeleccionada(true))
        return;
    try {
        ImprimirFichaPJF(m_idPjf);
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("Error al imprimir la ficha: ") + QString::fromLocal8Bit(e.what()),
                        QStringLiteral("Impresión"), ui::PromptIcon::Critical);
    }
}

void frmPjf::cmdSetUsr_Click()
{
    if (!m_puedeAdministrar || m_idPjf <= 0)
        return;
    if (ui::showMessage(GetCaption(cMsgConfirmaUsuario) + QLatin1Char(' ') + m_nombre + QStringLiteral("?"),
                        GetCaption(cTitUsuario), ui::PromptIcon::Question, ui::PromptButtons::YesNo,
                        ui::PromptAnswer::No)
        != ui::PromptAnswer::Yes)
        return;
    QString name;
    for (;;) {
        const std::optional<QString> typed = ui::askText(GetCaption(cMsgIngreseUsuario), GetCaption(cTitUsuario));
        if (!typed || typed->trimmed().isEmpty())
            return;
        if (NombreUsuarioValido(*typed)) {
            name = typed->trimmed();
            break;
        }
    }
    belvar::Status stored;
    {
        const WaitCursor wait;
        try {
            stored = AsignarNombreUsuario(m_idPjf, name);
        } catch (const std::exception& e) {
            stored = belvar::Status::failure(QString::fromLocal8Bit(e.what()));
        }
    }
    if (!stored)
        showError(stored.text());
    else
        ui::showMessage(GetCaption(cMsgUsuarioGrabado) + QLatin1Char(' ') + name, GetCaption(cTitUsuario),
                        ui::PromptIcon::Information);
    if (GetDatosAdic())
        refrescarPaneles();
}

void frmPjf::cmdRevoke_Click(qint16 temporal)
{
    if (!m_puedeAdministrar || m_idPjf <= 0)
        return;
    const int q = temporal == 0 ? cMsgConfirmaRevocar : cMsgConfirmaSuspender;
    if (ui::showMessage(GetCaption(q) + QLatin1Char(' ') + lblUsername->text() + QStringLiteral("?"),
                        GetCaption(cTitUsuario), ui::PromptIcon::Question, ui::PromptButtons::YesNo,
                        ui::PromptAnswer::No)
        != ui::PromptAnswer::Yes)
        return;
    QString error;
    if (!DB_Revoke_Usr(m_idPjf, temporal, error)) {
        showError(error.trimmed());
        return;
    }
    GetDatosAdic();
    refrescarPaneles();
}

void frmPjf::cmdBlankPass_Click()
{
    if (m_idPjf <= 0 || !(m_puedeAdministrar || m_idPjf == LoginInfo.IdPjf))
        return;
    if (ui::showMessage(GetCaption(cMsgConfirmaBlanqueo) + QLatin1Char(' ') + lblUsername->text() + QStringLiteral("?"),
                        GetCaption(cTitUsuario), ui::PromptIcon::Question, ui::PromptButtons::YesNo,
                        ui::PromptAnswer::No)
        != ui::PromptAnswer::Yes)
        return;
    QString error;
    if (!DB_BlankPass(m_idPjf, 0, error)) {
        showError(error.trimmed());
        return;
    }
    GetDatosAdic();
    refrescarPaneles();
}

void frmPjf::cmdPerfilUsuario_Click()
{
    if (!m_puedeAdministrar)
        return;
    // The access is audited only when the security manager is there to open.
    const QString window = QStringLiteral("frmManagerSeguridad");
    if (!hasWindow(window)) {
        ui::showMessage(GetCaption(cMsgSeguridadPendiente), GetCaption(cCaption), ui::PromptIcon::Information);
        return;
    }
    openWindow(window, {});
    // The manager may refuse to open (its own permission check); only an open one is audited.
    // A failed audit write shows its own message.
    const QWidgetList widgets = QApplication::allWidgets();
    if (std::none_of(widgets.begin(), widgets.end(),
                     [&](const QWidget* w) { return w->objectName() == window && w->isVisible(); }))
        return;
    QString error;
    admin::RDB_SendMail(admin::tmAuditoria, 2, QStringLiteral("Seguridad"),
                        QStringLiteral("Accede a pantalla de seguridad desde la de PJF"), LoginInfo.IdPjf, error);
}

QMdiSubWindow* frmPjf::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void frmPjf::watchActivation()
{
    QMdiSubWindow* sub = subWindow();
    if (!sub || !sub->mdiArea())
        return;
    // Another child becoming active unloads the browser with its lists.
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        if (active && active != sub)
            sub->close();
    });
}

frmPjf* openFrmPjf(const QVariantMap& a)
{
    auto* frm = new frmPjf;
    frm->SetInputColorBase(a.value(QStringLiteral("colorBase"), QColor(0, 128, 128)).value<QColor>(),
                           a.value(QStringLiteral("colorPreferido"), QColor(0, 0, 128)).value<QColor>());
    frm->SetInputParametros(a.value(QStringLiteral("tipoRelacion"), 0).toInt(),
                            qint16(a.value(QStringLiteral("aplicaConsultas"), 0).toInt()),
                            a.value(QStringLiteral("nombreInterno"), QStringLiteral("PJF_Full")).toString());
    const FrameChild child = openInFrame(frm, [frm] { return frm->Load(); });
    if (!child.loaded)
        return nullptr;
    QMdiSubWindow* sub = child.frame;
    // Load showed it taking the whole frame: its bar, the list and the detail panels need it.
    if (sub)
        frm->watchActivation();
    return frm;
}

void registerFrmPjf()
{
    registerWindow(QStringLiteral("frmPjf"), [](const QVariantMap& a) { openFrmPjf(a); });
}

} // namespace zat::pjf
