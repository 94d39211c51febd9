#include "admin/frmConsultas.h"

#include "core/LoadApp.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "output/ModPrint.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/GridPrint.h"
#include "ui/ListRows.h"
#include "ui/Prompt.h"
#include "ui/SlotGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zat::admin {
namespace {

const QString kTitulo = QStringLiteral("Consultas");
// A statement may run this long before the server stops it; the window waits for it.
constexpr int kTimeoutSeconds = 300;

enum ColParametro { cpCampo = 0, cpComparador = 1, cpBaseDeDatos = 2, cpTipoDato = 3, cpValor = 4 };

struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// The comparator cell offers the comparators of its row's data type only.
class ComparadorDelegate : public ui::GridDelegate {
public:
    using ui::GridDelegate::GridDelegate;
    std::function<int(int row)> dataTypeOf;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* combo = new QComboBox(parent);
        combo->addItem(QString(), QString());
        for (const Comparador& c : comparadoresPara(dataTypeOf ? dataTypeOf(index.row()) : tdTexto))
            combo->addItem(c.descripcion, c.op);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(std::max(0, combo->findData(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentData().toString(), Qt::EditRole);
    }
};

const QColor kCian(0xC0, 0xFF, 0xFF);  // FFFFC0 in blue-green-red
const QColor kPlata(0xC0, 0xC0, 0xC0); // C0C0C0

} // namespace

// Stops the refresh timer while a run, a message or a modal window is under way.
class frmConsultas::RefreshPause {
public:
    explicit RefreshPause(frmConsultas* w) : m_w(w), m_was(w->tmrActualizar->isActive()) { w->tmrActualizar->stop(); }
    ~RefreshPause()
    {
        if (m_was && m_w->chkAutomatica->isChecked())
            m_w->tmrActualizar->start();
    }
    RefreshPause(const RefreshPause&) = delete;
    RefreshPause& operator=(const RefreshPause&) = delete;

private:
    frmConsultas* m_w;
    bool m_was;
};

frmConsultas::frmConsultas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmConsultas"));
    setWindowTitle(kTitulo);
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmConsultas::buildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    barragrillas = new ui::ExplorerBar(this);
    barragrillas->setObjectName(QStringLiteral("barragrillas"));
    root->addWidget(barragrillas);

    // ---- filters
    auto* picfiltros = new QWidget;
    picfiltros->setObjectName(QStringLiteral("picfiltros"));
    auto* fl = new QGridLayout(picfiltros);
    fl->setContentsMargins(4, 4, 4, 4);
    auto* lblTipo = new QLabel(QStringLiteral("&Tipo de consulta:"), picfiltros);
    cmbTipoConsultas = new ui::DataCombo(picfiltros);
    cmbTipoConsultas->setObjectName(QStringLiteral("cmbTipoConsultas"));
    cmbTipoConsultas->setMinimumWidth(260);
    lblTipo->setBuddy(cmbTipoConsultas);
    auto* lblConsulta = new QLabel(QStringLiteral("C&onsulta:"), picfiltros);
    itConsultas = new ui::DataCombo(picfiltros);
    itConsultas->setObjectName(QStringLiteral("itConsultas"));
    itConsultas->setMinimumWidth(260);
    lblConsulta->setBuddy(itConsultas);
    fl->addWidget(lblTipo, 0, 0);
    fl->addWidget(cmbTipoConsultas, 1, 0);
    fl->addWidget(lblConsulta, 2, 0);
    fl->addWidget(itConsultas, 3, 0);
    fl->setRowStretch(4, 1);

    auto* lblParametros = new QLabel(QStringLiteral("&Filtros:"), picfiltros);
    itParametros = new ui::Grid(picfiltros);
    itParametros->setObjectName(QStringLiteral("itParametros"));
    ui::keepRowsShown(itParametros, 8);
    lblParametros->setBuddy(itParametros);
    {
        ui::GridColumn campo;
        campo.key = QStringLiteral("Campo");
        campo.header = QStringLiteral("Campo");
        ui::GridColumn comp;
        comp.key = comp.header = QStringLiteral("Comparador");
        comp.kind = ui::GridCellKind::DropDown;
        comp.editable = true;
        for (const Comparador& c : comparadores())
            comp.dropDownRows << QStringList{c.op, c.descripcion};
        comp.dropDownValueColumn = 0;
        comp.dropDownDisplayColumn = 1;
        ui::GridColumn base;
        base.key = base.header = QStringLiteral("Base de datos");
        base.visible = false;
        ui::GridColumn tipo;
        tipo.key = tipo.header = QStringLiteral("tipo de dato");
        tipo.visible = false;
        ui::GridColumn valor;
        valor.key = valor.header = QStringLiteral("Valor");
        valor.editable = true;
        itParametros->setColumns({campo, comp, base, tipo, valor});
    }
    auto* delegate = new ComparadorDelegate(itParametros);
    delegate->dataTypeOf = [this](int row) { return row >= 0 && row < m_filtros.size() ? m_filtros[row].dataType : 0; };
    itParametros->setItemDelegateForColumn(cpComparador, delegate);
    itParametros->setEditTriggers(QAbstractItemView::AllEditTriggers);
    itParametros->setSelectionMode(QAbstractItemView::SingleSelection);
    itParametros->setSelectionBehavior(QAbstractItemView::SelectItems);
    itParametros->setTabKeyNavigation(false);
    itParametros->setMinimumSize(440, 130);
    fl->addWidget(lblParametros, 0, 1);
    fl->addWidget(itParametros, 1, 1, 4, 1);

    auto* lblOrden = new QLabel(QStringLiteral("Orden de los ca&mpos:"), picfiltros);
    itOrden = new ui::Grid(picfiltros);
    itOrden->setObjectName(QStringLiteral("itOrden"));
    ui::keepRowsShown(itOrden, 8);
    lblOrden->setBuddy(itOrden);
    {
        ui::GridColumn campo;
        campo.key = campo.header = QStringLiteral("Campo");
        campo.width = 180;
        itOrden->setColumns({campo});
    }
    itOrden->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itOrden->setSelectionMode(QAbstractItemView::SingleSelection);
    itOrden->horizontalHeader()->setStretchLastSection(true);
    itOrden->setMinimumSize(200, 130);
    cmdUp = new QPushButton(QStringLiteral("^"), picfiltros);
    cmdUp->setObjectName(QStringLiteral("cmdUp"));
    cmdUp->setToolTip(QStringLiteral("Sube el campo elegido (Ctrl+Arriba)"));
    cmdUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    cmdDown = new QPushButton(QStringLiteral("V"), picfiltros);
    cmdDown->setObjectName(QStringLiteral("cmdDown"));
    cmdDown->setToolTip(QStringLiteral("Baja el campo elegido (Ctrl+Abajo)"));
    cmdDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (QPushButton* b : {cmdUp, cmdDown})
        b->setFixedWidth(32);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(cmdUp);
    arrows->addWidget(cmdDown);
    arrows->addStretch();
    fl->addWidget(lblOrden, 0, 2);
    fl->addWidget(itOrden, 1, 2, 4, 1);
    fl->addLayout(arrows, 1, 3, 4, 1);
    fl->setColumnStretch(1, 3);
    fl->setColumnStretch(2, 1);

    // ---- buttons
    auto* picbotones = new QWidget;
    picbotones->setObjectName(QStringLiteral("picbotones"));
    auto* bl = new QHBoxLayout(picbotones);
    bl->setContentsMargins(4, 0, 4, 4);
    chkAutomatica = new QCheckBox(QStringLiteral("Actualizar automáticamente"), picbotones);
    chkAutomatica->setObjectName(QStringLiteral("chkAutomatica"));
    lblCada = new QLabel(QStringLiteral("Cada"), picbotones);
    lblCada->setObjectName(QStringLiteral("lblCada"));
    txtMinutos = new QLineEdit(QStringLiteral("5"), picbotones);
    txtMinutos->setObjectName(QStringLiteral("txtMinutos"));
    txtMinutos->setMaxLength(4);
    txtMinutos->setFixedWidth(48);
    // Whole minutes: digits only, whatever way the text arrives.
    txtMinutos->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtMinutos));
    lblCada->setBuddy(txtMinutos);
    lblMinutos = new QLabel(QStringLiteral("minutos"), picbotones);
    lblMinutos->setObjectName(QStringLiteral("lblMinutos"));
    cmdEjecutar = new QPushButton(QStringLiteral("&Ejecutar"), picbotones);
    cmdEjecutar->setObjectName(QStringLiteral("cmdEjecutar"));
    cmdEjecutar->setToolTip(QStringLiteral("Ejecuta la consulta con los filtros cargados (F5)"));
    cmdPrintConsulta = new QPushButton(QStringLiteral("&Imprimir..."), picbotones);
    cmdPrintConsulta->setObjectName(QStringLiteral("cmdPrintConsulta"));
    cmdPrintConsulta->setToolTip(QStringLiteral("Vista previa de impresión del resultado"));
    cmdExcel = new QPushButton(QStringLiteral("E&xportar a planilla"), picbotones);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setToolTip(QStringLiteral("Exporta el resultado a una planilla de cálculo"));
    cmdRem = new QPushButton(QStringLiteral("&Cerrar"), picbotones);
    cmdRem->setObjectName(QStringLiteral("cmdRem"));
    bl->addWidget(chkAutomatica);
    bl->addWidget(lblCada);
    bl->addWidget(txtMinutos);
    bl->addWidget(lblMinutos);
    bl->addStretch();
    bl->addWidget(cmdEjecutar);
    bl->addWidget(cmdPrintConsulta);
    bl->addWidget(cmdExcel);
    bl->addWidget(cmdRem);

    auto* grillas = new QWidget;
    auto* gl = new QVBoxLayout(grillas);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(picfiltros);
    gl->addWidget(picbotones);

    // ---- result
    m_panelResultado = new QWidget;
    auto* rl = new QVBoxLayout(m_panelResultado);
    rl->setContentsMargins(4, 4, 4, 4);
    itResultado = new ui::Grid(m_panelResultado, ui::GridKind::HeaderRow);
    itResultado->setObjectName(QStringLiteral("itResultado"));
    itResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itResultado->setSelectionBehavior(QAbstractItemView::SelectItems);
    lblTotal = new QLabel(m_panelResultado);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    rl->addWidget(itResultado, 1);
    rl->addWidget(lblTotal);

    m_secGrillas = barragrillas->addSection(QStringLiteral("Grillas"), QStringLiteral("Consultas y Parámetros"));
    m_secGrillas->addItem(QStringLiteral("itemEBar_Grillas"), QString())->setControl(grillas);
    ui::ExplorerBarSection* edicion =
        barragrillas->addSection(QStringLiteral("Edicion"), QStringLiteral("Resultados de la consulta"));
    edicion->addItem(QStringLiteral("itemEBar_Edicion"), QString())->setControl(m_panelResultado);
    for (ui::ExplorerBarSection* s : barragrillas->sections())
        ColorearBarra(s, false, 0);
    connect(barragrillas, &ui::ExplorerBar::sectionToggled, this, [this] { ajustarAlto(); });
    barragrillas->viewport()->installEventFilter(this);
    itParametros->viewport()->installEventFilter(this);

    tmrActualizar = new QTimer(this);
    tmrActualizar->setObjectName(QStringLiteral("tmrActualizar"));
    tmrActualizar->setInterval(60 * 1000);

    const auto guarded = [this](const char* routine, std::function<void()> body) {
        return [this, routine, body] { ui::guardSlot(QLatin1String(routine), body); };
    };
    connect(cmbTipoConsultas, &QComboBox::currentIndexChanged, this,
            guarded("cmbTipoConsultas_Click", [this] { cmbTipoConsultas_Click(); }));
    connect(itConsultas, &QComboBox::currentIndexChanged, this,
            guarded("itConsultas_Click", [this] { itConsultas_Click(); }));
    connect(cmdEjecutar, &QPushButton::clicked, this, guarded("cmdEjecutar_Click", [this] { cmdEjecutar_Click(); }));
    connect(cmdUp, &QPushButton::clicked, this, guarded("cmdUp_Click", [this] { cmdUp_Click(); }));
    connect(cmdDown, &QPushButton::clicked, this, guarded("cmdDown_Click", [this] { cmdDown_Click(); }));
    connect(cmdPrintConsulta, &QPushButton::clicked, this,
            guarded("cmdPrintConsulta_Click", [this] { cmdPrintConsulta_Click(); }));
    connect(cmdExcel, &QPushButton::clicked, this, guarded("cmdExcel_Click", [this] { cmdExcel_Click(); }));
    connect(cmdRem, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(chkAutomatica, &QCheckBox::toggled, this, [this] { chkAutomatica_Click(); });
    connect(tmrActualizar, &QTimer::timeout, this, guarded("tmrActualizar_Timer", [this] { tmrActualizar_Timer(); }));
    auto* f5 = new QAction(this);
    f5->setShortcut(QKeySequence(Qt::Key_F5));
    f5->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(f5);
    connect(f5, &QAction::triggered, this, guarded("cmdEjecutar_Click", [this] { cmdEjecutar_Click(); }));

    // The filter grid's edits go into the filter records.
    connect(itParametros->gridModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                if (m_rendering)
                    return;
                for (int r = tl.row(); r <= br.row() && r < m_filtros.size(); ++r) {
                    m_filtros[r].comparador = itParametros->gridModel()->text(r, cpComparador);
                    m_filtros[r].valor = itParametros->gridModel()->text(r, cpValor);
                }
            });

    setTabOrder(cmbTipoConsultas, itConsultas);
    setTabOrder(itConsultas, itParametros);
    setTabOrder(itParametros, itOrden);
    setTabOrder(itOrden, cmdUp);
    setTabOrder(cmdUp, cmdDown);
    setTabOrder(cmdDown, chkAutomatica);
    setTabOrder(chkAutomatica, txtMinutos);
    setTabOrder(txtMinutos, cmdEjecutar);
    setTabOrder(cmdEjecutar, cmdPrintConsulta);
    setTabOrder(cmdPrintConsulta, cmdExcel);
    setTabOrder(cmdExcel, cmdRem);
    setTabOrder(cmdRem, itResultado);
}

bool frmConsultas::Load()
{
    try {
        buildControls();
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("Errores activando menu ( ") + QString::fromUtf8(e.what()) + QLatin1Char(')'),
                        windowTitle(), ui::PromptIcon::Critical);
        return false;
    }
    chkAutomatica->setChecked(false);
    chkAutomatica_Click();
    tmrActualizar->stop();
    limpiarGrillas();
    itConsultas->setColumnLayout(
        QStringLiteral("0;%1;;Nombre|1;0;;Query|2;0;;Merged|3;0;;ID").arg(itConsultas->width()));
    {
        QSignalBlocker block(cmbTipoConsultas);
        CargarComboFK(cmbTipoConsultas,
                      QStringLiteral("select nombre,id_tipo_consulta from tipos_de_consultas order by 2"));
        cmbTipoConsultas->setCurrentIndex(cmbTipoConsultas->count() > 0 ? 0 : -1);
    }
    if (cmbTipoConsultas->count() > 0)
        ui::guardSlot(QStringLiteral("cmbTipoConsultas_Click"), [this] { cmbTipoConsultas_Click(); });
    return true;
}

void frmConsultas::limpiarGrillas()
{
    m_resultado = {};
    m_orden.clear();
    m_grilla.clear();
    m_filtros.clear();
    renderFiltros();
    renderOrden();
    renderResultado();
}

void frmConsultas::cmbTipoConsultas_Click()
{
    limpiarGrillas();
    QSignalBlocker block(itConsultas);
    m_consultas.clear();
    itConsultas->setRows({});
    const QString id = cmbTipoConsultas->currentValue();
    if (cmbTipoConsultas->currentIndex() < 0 || id.isEmpty())
        return;
    const auto list = CargarConsultas(id.toInt());
    if (!list) {
        errorConsulta(list.text());
        return;
    }
    m_consultas = *list;
    QList<QStringList> rows;
    for (const Consulta& c : m_consultas)
        rows << QStringList{c.nombre, c.query, c.merged, QString::number(c.id)};
    itConsultas->setRows(
        rows, {QStringLiteral("Nombre"), QStringLiteral("Query"), QStringLiteral("Merged"), QStringLiteral("ID")});
    itConsultas->setColumnLayout(itConsultas->columnLayout());
    itConsultas->setCurrentIndex(m_consultas.isEmpty() ? -1 : 0);
    block.unblock();
    itConsultas_Click();
}

const Consulta* frmConsultas::consultaActual() const
{
    const int i = itConsultas ? itConsultas->currentIndex() : -1;
    return i >= 0 && i < m_consultas.size() ? &m_consultas[i] : nullptr;
}

void frmConsultas::itConsultas_Click()
{
    const Consulta* c = consultaActual();
    if (!c)
        return;
    m_filtros.clear();
    renderFiltros();
    const auto list = CargarFiltros(c->id);
    if (!list) {
        errorConsulta(list.text());
        return;
    }
    m_filtros = *list;
    renderFiltros();
}

void frmConsultas::renderFiltros()
{
    m_rendering = true;
    itParametros->clearRows();
    for (const FiltroConsulta& f : m_filtros)
        itParametros->addRow({f.campo, f.comparador, f.campoTabla, QString::number(f.dataType), f.valor});
    m_rendering = false;
}

void frmConsultas::errorConsulta(const QString& description)
{
    RefreshPause pause(this);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    ui::showMessage(QStringLiteral("Errores realizando la consulta. (") + description + QLatin1Char(')'), kTitulo,
                    ui::PromptIcon::Critical);
}

bool frmConsultas::cmdEjecutar_Click()
{
    if (m_running)
        return false;
    const Consulta* c = consultaActual();
    if (!c)
        return false;
    RefreshPause pause(this);
    m_running = true;
    const QString before = lblTotal->text();
    bool done = false;
    {
        Hourglass wait;
        lblTotal->setText(QStringLiteral("Trabajando..."));
        lblTotal->repaint();
        // A value being typed counts.
        // A cell still being edited hands its text over as its editor loses the focus.
        if (QWidget* fw = QApplication::focusWidget(); fw && fw != itParametros && itParametros->isAncestorOf(fw))
            itParametros->setFocus();
        const auto armada = ArmarConsulta(c->query, m_filtros);
        const int limite = std::max<int>(1, programConstants().MAX_RESULTSET_VAL);
        // The first rows are painted at once, without running events meanwhile: the rest of
        // the result is still being read on the shared connection.
        const auto primeras = [this](const ResultadoConsulta& parte) {
            mostrarResultado(parte);
            itResultado->doItemsLayout();
            itResultado->repaint();
        };
        const auto result = armada ? EjecutarConsultaArmada(*armada, limite, kTimeoutSeconds, primeras)
                                   : belvar::Result<ResultadoConsulta>(armada.status());
        if (result) {
            mostrarResultado(*result);
            renderOrden();
            QString total = QStringLiteral("Hora de ejecucion ")
                            + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                            + QStringLiteral(".  Total de registros: ") + QString::number(m_resultado.filas.size());
            if (m_resultado.limitado)
                total += QStringLiteral(" (limitado a %1)").arg(limite);
            lblTotal->setText(total);
            done = true;
        } else {
            lblTotal->setText(before);
            m_running = false;
            errorConsulta(result.text());
            return false;
        }
    }
    m_running = false;
    return done;
}

void frmConsultas::mostrarResultado(const ResultadoConsulta& resultado)
{
    m_resultado = resultado;
    m_orden.clear();
    for (int i = 0; i < m_resultado.columnas.size(); ++i)
        m_orden << i;
    m_grilla = m_orden;
    m_ordenado = false;
    renderResultado();
}

void frmConsultas::renderOrden()
{
    itOrden->clearRows();
    for (int i = 0; i < m_orden.size(); ++i) {
        const int row = itOrden->addRow({m_resultado.columnas[m_orden[i]].nombre});
        itOrden->gridModel()->setRowBackColor(row, i < 2 ? kCian : kPlata);
    }
}

namespace {

// The caption of the one filter that names a result column by its own plain expression
// ("p.id_pjf" for "id_pjf"), also when the filter compares it case-blind ("upper(p.nombre)");
// the column's name when none does, or when more than one could.
QString tituloColumna(const QString& columna, const QList<FiltroConsulta>& filtros, int mismoNombre)
{
    // A column name, bare or through upper()/lower(); the name is whichever alternative matched.
    static const QRegularExpression simple(
        QStringLiteral("^(?:(?:upper|lower)\\s*\\(\\s*(%1)\\s*\\)|(%1))$")
            .arg(QStringLiteral("(?:[A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*")),
        QRegularExpression::CaseInsensitiveOption);
    QString titulo;
    int encontrados = 0;
    for (const FiltroConsulta& f : filtros) {
        const QRegularExpressionMatch m = simple.match(f.campoTabla.trimmed());
        const QString expr = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        if (m.hasMatch() && !f.campo.trimmed().isEmpty()
            && expr.section(QLatin1Char('.'), -1).compare(columna, Qt::CaseInsensitive) == 0) {
            titulo = f.campo.trimmed();
            ++encontrados;
        }
    }
    return encontrados == 1 && mismoNombre == 1 ? titulo : columna;
}

} // namespace

void frmConsultas::renderResultado()
{
    ui::Grid* g = itResultado;
    g->setRedraw(false);
    QList<ui::GridColumn> cols;
    const QFontMetrics fm(g->font());
    for (int idx : m_grilla) {
        const ColumnaResultado& r = m_resultado.columnas[idx];
        ui::GridColumn col;
        col.key = r.nombre;
        int mismoNombre = 0;
        for (const ColumnaResultado& otra : m_resultado.columnas)
            mismoNombre += otra.nombre.compare(r.nombre, Qt::CaseInsensitive) == 0 ? 1 : 0;
        col.header = tituloColumna(r.nombre, m_filtros, mismoNombre);
        switch (r.tipo) {
        case TipoColumna::Entero:
        case TipoColumna::Doble:
            col.sortType = ui::GridSortType::Numeric;
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
            break;
        case TipoColumna::Fecha: col.sortType = ui::GridSortType::DateTime; break;
        case TipoColumna::Booleano:
            col.kind = ui::GridCellKind::CheckBox;
            col.alignment = Qt::AlignCenter;
            break;
        case TipoColumna::Texto: col.sortType = ui::GridSortType::TextNoCase; break;
        }
        // 200 twips a character of the name, widened to what the first rows hold.
        int width = (int(col.header.size()) * 200 + 7) / 15;
        width = std::max(width, fm.horizontalAdvance(col.header) + 24);
        for (int row = 0; row < std::min<qsizetype>(200, m_resultado.filas.size()); ++row)
            width = std::max(width, std::min(360, fm.horizontalAdvance(m_resultado.filas[row].value(idx)) + 16));
        col.width = width;
        cols << col;
    }
    g->setColumns(cols);
    g->clearRows();
    g->gridModel()->reserveRows(int(m_resultado.filas.size()));
    QStringList cells;
    for (const QStringList& fila : m_resultado.filas) {
        cells.clear();
        for (int idx : m_grilla)
            cells << fila.value(idx);
        g->addRow(cells);
    }
    if (m_ordenado && m_grilla.size() > 0) {
        // The rearranged grid orders itself by its first columns.
        if (m_grilla.size() > 1)
            g->gridModel()->sortRows(1, Qt::AscendingOrder);
        g->gridModel()->sortRows(0, Qt::AscendingOrder);
    }
    const Consulta* c = consultaActual();
    g->setMergeColumns(columnasCombinadas(c ? c->merged : QString(), int(cols.size())));
    g->setRedraw(true);
    for (int i = 0; i < cols.size(); ++i)
        g->setColumnWidth(i, cols[i].width);
}

void frmConsultas::mover(int delta)
{
    const int row = itOrden->selectedRow();
    const int to = row + delta;
    if (row < 0 || row >= m_orden.size() || to < 0 || to >= m_orden.size())
        return;
    m_orden.swapItemsAt(row, to);
    m_grilla = reordenarColumnas(m_grilla, m_orden);
    m_ordenado = true;
    renderOrden();
    itOrden->selectRow(to);
    renderResultado();
}

void frmConsultas::cmdUp_Click()
{
    mover(-1);
}
void frmConsultas::cmdDown_Click()
{
    mover(1);
}

void frmConsultas::chkAutomatica_Click()
{
    const bool on = chkAutomatica->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(lblCada), static_cast<QWidget*>(txtMinutos), static_cast<QWidget*>(lblMinutos)})
        w->setVisible(on);
    if (on)
        tmrActualizar->start();
    else
        tmrActualizar->stop();
}

void frmConsultas::tmrActualizar_Timer()
{
    if (m_running || !consultaActual())
        return;
    if (m_contador.tick(txtMinutos->text()))
        cmdEjecutar_Click();
}

void frmConsultas::cmdPrintConsulta_Click()
{
    const Consulta* c = consultaActual();
    RefreshPause pause(this);
    const QDateTime now = QDateTime::currentDateTime();
    const QString hora = now.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    ui::GridPrintSettings settings;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull())
        settings.printerName = printer.printerName();
    settings.firstPageText =
        (c ? c->nombre : QString()) + QStringLiteral(" - ") + now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    settings.pageText = QStringLiteral("Página [page] de [pages]");
    settings.font = QFont(QStringLiteral("Verdana"), 8);
    settings.documentName = hora;
    ui::showGridPrintPreview(*itResultado, settings, hora, this);
}

void frmConsultas::cmdExcel_Click()
{
    const Consulta* c = consultaActual();
    if (!c || itResultado->rows() <= 1)
        return;
    RefreshPause pause(this);
    const QString file =
        c->nombre + QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyy_hhmmss"));
    int row = 2, col = 0;
    const bool written =
        billing::ExportarGrillaExcel(c->nombre, itResultado, file, 1, nombreHoja(c->nombre), QString(), row, col, 0);
    // Where nothing opens the workbook, the person still learns where it went.
    if (written && !billing::openExportsEnabled())
        ui::showMessage(QStringLiteral("El libro se grabó en:\n")
                            + QDir::toNativeSeparators(billing::exportFilePath(file)),
                        kTitulo, ui::PromptIcon::Information);
}

void frmConsultas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ajustarAlto();
}

bool frmConsultas::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (itParametros && watched == itParametros->viewport()) {
            const int w = itParametros->viewport()->width();
            itParametros->setColumnWidthPx(cpCampo, w * 2 / 5);
            itParametros->setColumnWidthPx(cpComparador, w / 4);
            itParametros->setColumnWidthPx(cpValor, w - w * 2 / 5 - w / 4);
        } else if (barragrillas && watched == barragrillas->viewport()) {
            ajustarAlto();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The result panel takes the room the bar leaves below the filters.
void frmConsultas::ajustarAlto()
{
    if (!m_panelResultado || !m_secGrillas)
        return;
    // Below the filters' section, its title and the result section's title and margins.
    const int titles = m_secGrillas->header()->sizeHint().height() * 2 + 40;
    const int grillas =
        m_secGrillas->expanded() ? m_secGrillas->sizeHint().height() - m_secGrillas->header()->sizeHint().height() : 0;
    const int free = barragrillas->viewport()->height() - grillas - titles;
    m_panelResultado->setFixedHeight(std::max(220, free));
}

void registerFrmConsultas()
{
    registerWindow(QStringLiteral("frmConsultas"), [](const QVariantMap&) {
        auto* w = new frmConsultas;
        QMdiArea* area = mdiArea();
        QMdiSubWindow* sub = nullptr;
        if (area) {
            sub = area->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        if (!w->Load()) {
            if (sub)
                sub->close();
            else
                w->close();
            return;
        }
        if (sub)
            sub->showMaximized();
        else
            w->showMaximized();
    });
}

} // namespace zat::admin
