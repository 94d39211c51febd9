#include "pjf/frmIngresoPJF.h"

#include "core/BasTools.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "pjf/PjfLookup.h"
#include "pjf/basPJF.h"
#include "pjf/frmIngresoPJFCorreo.h"
#include "pjf/frmIngresoPJFInput.h"
#include "ui/Colors.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

namespace zat::pjf {

namespace {

const QColor kModifyBack = ui::colorFromBgr(0xC0FFFF);

// Grid columns of the communications, documents and addresses grids.
enum { cContacto = 0, cValor, cObservaciones, cId };
enum { dTipo = 0, dNumero, dId };
// Address grid: the numbering of the columns 1..18 less one.
enum { aTipo = 0, aPais, aProvincia, aLocalidad, aCalle, aAltura, aPiso, aDto, aCp, aObs, aSector, aOficina, aDestinatario,
       aCampos, aIdTipo, aIdPais, aIdProv, aIdLoc };

ui::GridColumn col(const char* header, int width, bool visible = true)
{
    ui::GridColumn c;
    c.header = QString::fromUtf8(header);
    c.key = c.header;
    c.width = width;
    c.visible = visible;
    return c;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent, const QString& tip = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    return b;
}

void addInRow(QGridLayout* layout, int row, std::initializer_list<QWidget*> widgets)
{
    int col = 0;
    for (QWidget* w : widgets)
        layout->addWidget(w, row, col++);
}

template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QString comboId(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentData().toString() : QString(); }

// Selects the entry whose text is given; none when no entry has it.
void selectByText(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text.trimmed())); }

const LookupList& codeList(int kind, const QString& filter)
{
    LookupList& list = SharedLookupTables().byKind[kind];
    if (list.empty())
        DB_CargaLookUpTables(list, kind, filter);
    return list;
}

} // namespace

frmIngresoPJF::frmIngresoPJF(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmIngresoPJF"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetEsteticaForm(qint32(ui::colorToBgr(palette().color(QPalette::Window))), 0x808080, 0x808000, 0xFF);
    buildPanels();
}

frmIngresoPJF::~frmIngresoPJF() = default;

void frmIngresoPJF::SetIDPjf(qint32 idPjf, const QString& nombre, qint32 idRelacion, const QString& relacion, const QString& actividad)
{
    m_idPjf = idPjf;
    m_nombre = nombre;
    m_idRelacion = idRelacion;
    m_relacion = relacion;
    m_actividad = actividad;
}

void frmIngresoPJF::SetTipoFunc(qint16 mode, qint16 funcType)
{
    m_mode = mode;
    m_funcType = funcType;
}

void frmIngresoPJF::SetEsteticaForm(qint32 background, qint32 textColour, qint32 baseColour, qint32 mandatoryColour)
{
    m_back = ui::colorFromBgr(quint32(background));
    m_text = ui::colorFromBgr(quint32(textColour));
    m_base = ui::colorFromBgr(quint32(baseColour));
    m_mandatory = ui::colorFromBgr(quint32(mandatoryColour));
}

// ---- building

void frmIngresoPJF::buildPanels()
{
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = named(new QToolBar(this), QStringLiteral("tlbMenu"));
    m_actGrabar = toolbar->addAction(QStringLiteral("&Grabar"));
    m_actGrabar->setToolTip(QStringLiteral("Graba los cambios realizados"));
    m_actCancelar = toolbar->addAction(QStringLiteral("&Cancelar"));
    m_actCancelar->setToolTip(QStringLiteral("Cancela los cambios realizados"));
    connect(m_actGrabar, &QAction::triggered, this, &frmIngresoPJF::grabar);
    connect(m_actCancelar, &QAction::triggered, this, &frmIngresoPJF::cancelar);
    layout->addWidget(toolbar);
    m_bar = named(new ui::ExplorerBar(this), QStringLiteral("vEBarMain"));
    layout->addWidget(m_bar);
    m_correo = new frmIngresoPJFCorreo(this);
    resize(900, 700);
}

QWidget* frmIngresoPJF::buildDatosBasicos()
{
    auto* panel = new QWidget;
    auto* v = new QVBoxLayout(panel);

    auto* ident = named(new QGroupBox(QString::fromUtf8("Identificación"), panel), QStringLiteral("fraIdentificacion"));
    auto* il = new QGridLayout(ident);
    m_txtId0 = named(new QLineEdit(ident), QStringLiteral("txtId_0"));
    m_txtId0->setEnabled(false);
    m_txtId1 = named(new QLineEdit(ident), QStringLiteral("txtId_1"));
    m_txtId1->setMaxLength(50);
    il->addWidget(new QLabel(QStringLiteral("Id PJF"), ident), 0, 0);
    il->addWidget(m_txtId0, 0, 1);
    il->addWidget(new QLabel(QString::fromUtf8("Nombre / Razón Social"), ident), 1, 0);
    il->addWidget(m_txtId1, 1, 1);
    v->addWidget(ident);

    auto* act = named(new QGroupBox(QStringLiteral("Tipo Actividad"), panel), QStringLiteral("fraActividad"));
    auto* al = new QGridLayout(act);
    m_cmbActividad = named(new QComboBox(act), QStringLiteral("cmbActividad"));
    m_lstActividad = named(new QListWidget(act), QStringLiteral("lstActividad"));
    auto* addAct = button(QStringLiteral("+"), "cmdAddAct", act);
    auto* remAct = button(QStringLiteral("-"), "cmdRemAct", act);
    auto* abm0 = button(QStringLiteral("..."), "cmdABM_0", act);
    addInRow(al, 0, {m_cmbActividad, addAct, remAct, abm0});
    al->addWidget(m_lstActividad, 1, 0, 1, 4);
    v->addWidget(act);

    auto* com = named(new QGroupBox(QStringLiteral("Comunicaciones"), panel), QStringLiteral("fraComunicaciones"));
    auto* cl = new QGridLayout(com);
    m_grdContactos = named(new ui::Grid(com, ui::GridKind::HeaderRow), QStringLiteral("grdContactos"));
    m_cmbContactos = named(new QComboBox(com), QStringLiteral("cmbContactos"));
    m_txtContactos0 = named(new QLineEdit(com), QStringLiteral("txtContactos_0"));
    m_txtContactos1 = named(new QPlainTextEdit(com), QStringLiteral("txtContactos_1"));
    m_txtContactos1->setMaximumHeight(48);
    auto* addCont = button(QStringLiteral("+"), "cmdAddCont", com, QStringLiteral("Agrega a la grilla los datos ingresados"));
    m_cmdRemCont = button(QStringLiteral("-"), "cmdRemCont", com, QString::fromUtf8("Elimina la comunicación de la grilla"));
    auto* abm1 = button(QStringLiteral("..."), "cmdABM_1", com);
    addInRow(cl, 0, {m_cmbContactos, m_txtContactos0, m_txtContactos1, addCont, m_cmdRemCont, abm1});
    cl->addWidget(m_grdContactos, 1, 0, 1, 6);
    v->addWidget(com);

    auto* doc = named(new QGroupBox(QStringLiteral("Documentos"), panel), QStringLiteral("fraDocumentos"));
    auto* dl = new QGridLayout(doc);
    m_grdDocumento = named(new ui::Grid(doc, ui::GridKind::HeaderRow), QStringLiteral("grdDocumento"));
    m_cmbDocumento = named(new QComboBox(doc), QStringLiteral("cmbDocumento"));
    m_lblDescDocumento = named(new QLabel(doc), QStringLiteral("lblDescDocumento"));
    m_txtDocumento = named(new QLineEdit(doc), QStringLiteral("txtDocumento"));
    auto* addDoc = button(QStringLiteral("+"), "cmdAddDoc", doc, QStringLiteral("Agrega a la grilla los datos ingresados"));
    m_cmdRemDoc = button(QStringLiteral("-"), "cmdRemDoc", doc, QStringLiteral("Elimina el documento de la grilla"));
    auto* abm2 = button(QStringLiteral("..."), "cmdABM_2", doc);
    addInRow(dl, 0, {m_cmbDocumento, m_lblDescDocumento, m_txtDocumento, addDoc, m_cmdRemDoc, abm2});
    dl->addWidget(m_grdDocumento, 1, 0, 1, 6);
    v->addWidget(doc);

    // The window never gives a PJF system access: the user frame stays hidden.
    auto* user = named(new QGroupBox(QStringLiteral("Usuario"), panel), QStringLiteral("fraUsuario"));
    auto* ul = new QHBoxLayout(user);
    m_cmbPerfil = named(new QComboBox(user), QStringLiteral("cmbPerfil"));
    m_txtUsuario = named(new QLineEdit(user), QStringLiteral("txtUsuario"));
    m_txtUsuario->setMaxLength(15);
    ul->addWidget(m_cmbPerfil);
    ul->addWidget(m_txtUsuario);
    ul->addWidget(button(QStringLiteral("..."), "cmdABM_3", user));
    user->setVisible(false);
    m_chkAcceso = named(new QCheckBox(QStringLiteral("Acceso"), panel), QStringLiteral("chkAcceso"));
    m_chkAcceso->setVisible(false);
    v->addWidget(user);
    v->addWidget(m_chkAcceso);
    auto* grabar = button(QStringLiteral("&Grabar"), "cmdGrabar", panel);
    v->addWidget(grabar);
    m_mandatoryFrames = {ident, act, user, com};

    connect(grabar, &QPushButton::clicked, this, &frmIngresoPJF::grabar);
    connect(addAct, &QPushButton::clicked, this, &frmIngresoPJF::addActividad);
    connect(remAct, &QPushButton::clicked, this, &frmIngresoPJF::removeActividad);
    connect(addCont, &QPushButton::clicked, this, [this] { takeContacto(false, true); });
    connect(m_cmdRemCont, &QPushButton::clicked, this, &frmIngresoPJF::removeContacto);
    connect(addDoc, &QPushButton::clicked, this, [this] { takeDocumento(true); });
    connect(m_cmdRemDoc, &QPushButton::clicked, this, &frmIngresoPJF::removeDocumento);
    for (auto [b, i] : {std::pair{abm0, 0}, {abm1, 1}, {abm2, 2}})
        connect(b, &QPushButton::clicked, this, [this, i = i] { openEditor(i); });
    connect(user->findChild<QPushButton*>(QStringLiteral("cmdABM_3")), &QPushButton::clicked, this, [this] { openEditor(3); });

    const auto mark = [this] { markModified(); };
    installKeyRules(m_txtId1, {.discardQuotes = true, .selectAllOnFocus = true, .onEnter = [this] { m_cmbActividad->setFocus(); },
                               .onKey = mark});
    installKeyRules(m_cmbActividad, {.onEnter = [this] { addActividad(); m_cmbContactos->setFocus(); }});
    installKeyRules(m_cmbContactos, {.onEnter = [this] { m_txtContactos0->setFocus(); }});
    installKeyRules(m_txtContactos0, {.discardQuotes = true, .selectAllOnFocus = true,
                                      .onEnter = [this] { takeContacto(false, false); }, .onKey = mark});
    installKeyRules(m_txtContactos1, {.discardQuotes = true, .selectAllOnFocus = true,
                                      .onEnter = [this] { takeContacto(true, false); }, .onKey = mark});
    installKeyRules(m_cmbDocumento, {.onEnter = [this] { m_txtDocumento->setFocus(); }});
    installKeyRules(m_txtDocumento, {.discardQuotes = true, .numeric = true, .selectAllOnFocus = true,
                                     .onEnter = [this] { takeDocumento(false); }, .onKey = mark});

    wireListGrid(m_grdContactos, &frmIngresoPJF::showContacto, {m_txtContactos0, m_txtContactos1}, m_cmdRemCont);
    wireListGrid(m_grdDocumento, &frmIngresoPJF::showDocumento, {m_txtDocumento}, m_cmdRemDoc);
    connect(m_cmbDocumento, &QComboBox::currentIndexChanged, this, [this] { showTipoDocumento(); });
    return panel;
}

QWidget* frmIngresoPJF::buildDireccion()
{
    auto* panel = new QWidget;
    auto* v = new QVBoxLayout(panel);
    auto* frame = named(new QGroupBox(QStringLiteral("Direcciones"), panel), QStringLiteral("fraDirecciones"));
    auto* g = new QGridLayout(frame);
    m_cmbDirecciones = named(new QComboBox(frame), QStringLiteral("cmbDirecciones"));
    m_cmbPais = named(new QComboBox(frame), QStringLiteral("cmbPais"));
    m_cmbProvincia = named(new QComboBox(frame), QStringLiteral("cmbProvincia"));
    m_cmbLocalidad = named(new QComboBox(frame), QStringLiteral("cmbLocalidad"));
    const char* labels[] = {"Tipo Dirección", "País", "Provincia", "Localidad"};
    QComboBox* combos[] = {m_cmbDirecciones, m_cmbPais, m_cmbProvincia, m_cmbLocalidad};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(labels[i]), frame), 0, i);
        g->addWidget(combos[i], 1, i);
    }
    const char* boxLabels[] = {"Calle", "Altura", "Piso", "Dto", "CP", "Obs", "Sector", "Oficina", "Destinatario"};
    m_txtDireccion.clear();
    m_chkDireccion.clear();
    for (int i = 0; i < 9; ++i) {
        QWidget* box = i == 5 ? static_cast<QWidget*>(new QPlainTextEdit(frame)) : new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtDireccion_%1").arg(i));
        if (i == 5)
            box->setMaximumHeight(48);
        m_txtDireccion << box;
        g->addWidget(new QLabel(QString::fromUtf8(boxLabels[i]), frame), 2 + (i / 4) * 2, i % 4);
        g->addWidget(box, 3 + (i / 4) * 2, i % 4);
        installKeyRules(box, {.discardQuotes = true, .selectAllOnFocus = true, .onEnter = [this, i] { direccionEnter(i); },
                              .onKey = [this] { markModified(); }});
    }
    for (int i = 6; i <= 8; ++i) {
        auto* chk = named(new QCheckBox(frame), QStringLiteral("ChkDireccion_%1").arg(i));
        chk->setChecked(true);
        m_chkDireccion << chk;
        g->addWidget(chk, 8, i - 6);
    }
    auto* add = button(QStringLiteral("+"), "cmdAddDir", frame, QStringLiteral("Agrega a la grilla los datos ingresados"));
    m_cmdRemDir = button(QStringLiteral("-"), "cmdRemDir", frame, QString::fromUtf8("Elimina la dirección de la grilla"));
    auto* abm8 = button(QStringLiteral("..."), "cmdABM_8", frame);
    auto* abm11 = button(QStringLiteral("..."), "cmdABM_11", frame, QStringLiteral("Acceso a altas y bajas de Paises Provincias y localidades"));
    auto* bl = new QHBoxLayout;
    for (QPushButton* b : {add, m_cmdRemDir, abm8, abm11})
        bl->addWidget(b);
    g->addLayout(bl, 9, 0, 1, 4);
    m_grdDireccion = named(new ui::Grid(frame, ui::GridKind::HeaderRow), QStringLiteral("grdDireccion"));
    g->addWidget(m_grdDireccion, 10, 0, 1, 4);
    v->addWidget(frame);

    connect(add, &QPushButton::clicked, this, [this] {
        direccionEnter(8);
        markModified();
        m_txtDireccion[0]->setFocus();
    });
    connect(m_cmdRemDir, &QPushButton::clicked, this, &frmIngresoPJF::removeDireccion);
    connect(abm8, &QPushButton::clicked, this, [this] { openEditor(8); });
    connect(abm11, &QPushButton::clicked, this, [this] { openEditor(11); });
    connect(m_cmbPais, &QComboBox::activated, this, [this] { paisChosen(); });
    connect(m_cmbProvincia, &QComboBox::activated, this, [this] { provinciaChosen(); });
    installKeyRules(m_cmbDirecciones, {.onEnter = [this] { m_cmbPais->setFocus(); }});
    installKeyRules(m_cmbPais, {.onEnter = [this] { m_cmbProvincia->setFocus(); }});
    installKeyRules(m_cmbProvincia, {.onEnter = [this] { m_cmbLocalidad->setFocus(); }});
    installKeyRules(m_cmbLocalidad, {.onEnter = [this] { m_txtDireccion[0]->setFocus(); }});
    // Any key that changes the country reloads the chain, as a click does.
    connect(m_cmbPais, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading && m_cmbPais->hasFocus())
            paisChosen();
    });
    connect(m_cmbProvincia, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading && m_cmbProvincia->hasFocus())
            provinciaChosen();
    });
    wireListGrid(m_grdDireccion, &frmIngresoPJF::showDireccion, m_txtDireccion, m_cmdRemDir);
    return panel;
}

void frmIngresoPJF::buildExplorerBar()
{
    m_bar->clear();
    struct Section {
        const char* key;
        const char* title;
        const char* tip;
        bool shown;
    };
    const Section sections[] = {
        {"secEBar_DatosPersonales", "Datos Básicos", "Ingreso de básicos de la PJF", true},
        {"secEBar_Empleado", "Datos &Empleado", "Datos asociados al empleado de la empresa", m_secEmpleado},
        {"secEBar_Direccion", "&Dirección", "Ingreso de Direcciones de la PJF", m_secDirecciones},
        {"secEBar_Correo", "Parámetros de Facturación y opciones de Correo", "", m_secCorreo},
        {"secEBar_Familiares", "&Familiares", "Ingreso de Datos de familiares de una PJF", m_secFamiliares},
        {"secEBar_EstadoPjf", "Estados &PJF", "Estados asignados a la PJF", m_secEstados},
        {"secEBar_Capacitacion", "&Capacitación", "Datos de capacitación asociados a la PJF", m_secCapacitacion},
        {"secEBar_InterRelacion", "&Inter Relaciones", "Datos de Inter Relacion entre PJF's", m_secInterRelaciones},
    };
    for (const Section& s : sections) {
        // Sections of the detail panels still to come are not offered.
        const QString key = QLatin1String(s.key);
        QWidget* panel = nullptr;
        if (key == QLatin1String("secEBar_DatosPersonales"))
            panel = buildDatosBasicos();
        else if (key == QLatin1String("secEBar_Direccion"))
            panel = buildDireccion();
        else if (key == QLatin1String("secEBar_Correo"))
            panel = m_correo;
        if (!panel)
            continue;
        ui::ExplorerBarSection* sec = m_bar->addSection(key, QString::fromUtf8(s.title), QString::fromUtf8(s.tip));
        sec->addItem(QStringLiteral("itemEBar_") + key.mid(8), QString())->setControl(panel);
        sec->setExpanded(false);
        sec->setShown(s.shown);
    }
    connect(m_bar, &ui::ExplorerBar::sectionToggled, this, [this](ui::ExplorerBarSection* s, bool expanded) {
        if (!expanded)
            return;
        if (s->key() == QLatin1String("secEBar_DatosPersonales"))
            m_txtId1->setFocus();
        else if (s->key() == QLatin1String("secEBar_Direccion"))
            m_cmbDirecciones->setFocus();
    });
}

// ---- opening

void frmIngresoPJF::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        loadWindow();
    QDialog::showEvent(event);
}

void frmIngresoPJF::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_txtId1 && m_txtId1->isVisible()
        && m_txtId1->isEnabled())
        m_txtId1->setFocus();
    QDialog::changeEvent(event);
}

QString frmIngresoPJF::titleText() const
{
    switch (m_mode) {
    case 1:
        return QString::fromUtf8("Modificación de Persona Jurídica Física - ") + m_relacion + QStringLiteral(": ") + m_nombre.trimmed();
    case 2:
        return QString::fromUtf8("Baja de Persona Jurídica Física - ") + m_relacion;
    case 3:
        return QString::fromUtf8("Consulta de datos de Persona Jurídica Física - ") + m_relacion;
    default:
        return QString::fromUtf8("Alta de nueva Persona Jurídica Física - ") + m_relacion;
    }
}

void frmIngresoPJF::loadWindow()
{
    m_loaded = true;
    m_loading = true;
    setWindowTitle(titleText());
    m_correo->setCaption(windowTitle());
    m_kept = PjfSaveLists{};
    setSectionFlags();
    buildExplorerBar();
    resetPanels();
    m_correo->SeteFrameFacturacion();
    CargarComboFK(m_correo->cmbCondIva(), QStringLiteral("Select nombre,id_tipo_iva from tipo_iva order by 2"));
    CargarComboFK(m_correo->cmbMoneda(), QStringLiteral("Select nombre,id_moneda from tipos_de_monedas order by 2"));
    m_correo->cmbCondIva()->setCurrentIndex(-1);
    m_correo->cmbMoneda()->setCurrentIndex(-1);
    m_modified = false;
    m_loading = false;
    if (m_mode == 1)
        loadPjf();
    expandDatosBasicos();
    CentrarForm(this);
}

void frmIngresoPJF::setSectionFlags()
{
    const qint16 f = m_funcType;
    const bool clientes = f == 0 || f == 8 || f == 11 || f == 12;
    const bool empleados = f == 2 || f == 9;
    m_secDirecciones = clientes || empleados || f == 1;
    m_secCorreo = clientes;
    m_secContactos = clientes || empleados || f == 1 || f == 4;
    m_secDocumentos = clientes || empleados;
    m_secEmpleado = empleados || f == 5;
    m_secFamiliares = empleados;
    m_secEstados = clientes || empleados;
    m_secCapacitacion = empleados || f == 6;
    m_secInterRelaciones = clientes || empleados || f == 10;
}

void frmIngresoPJF::resetPanels()
{
    QPalette p = palette();
    if (m_back.isValid())
        p.setColor(QPalette::Window, m_back);
    setPalette(p);
    for (QGroupBox* frame : findChildren<QGroupBox*>()) {
        QPalette fp = frame->palette();
        const QColor caption = m_mandatoryFrames.contains(frame) ? m_mandatory : m_text;
        if (caption.isValid())
            fp.setColor(QPalette::WindowText, caption);
        frame->setPalette(fp);
    }
    if (m_back.isValid())
        m_correo->setColors(m_back, m_text);

    for (QWidget* w : {static_cast<QWidget*>(m_txtId0), static_cast<QWidget*>(m_txtId1),
                       static_cast<QWidget*>(m_txtContactos0), static_cast<QWidget*>(m_txtContactos1),
                       static_cast<QWidget*>(m_txtDocumento), static_cast<QWidget*>(m_txtUsuario)})
        setInputText(w, QString());
    for (QWidget* w : m_txtDireccion)
        setInputText(w, QString());
    for (QCheckBox* c : m_chkDireccion)
        c->setChecked(true);
    m_chkAcceso->setChecked(false);
    m_lstActividad->clear();
    m_lblDescDocumento->clear();

    if (m_grdContactos->gridModel()->columnCountRaw() == 0)
        m_grdContactos->setColumns({col("Contacto", 60 * 2), col("Valor", 115 * 2), col("Observaciones", 115 * 2), col("ID", 0, false)});
    if (m_grdDocumento->gridModel()->columnCountRaw() == 0)
        m_grdDocumento->setColumns({col("Tipo Doc", 60 * 2), col("Número", 115 * 2), col("ID", 0, false)});
    if (m_grdDireccion->gridModel()->columnCountRaw() == 0)
        m_grdDireccion->setColumns({col("Tipo Dirección", 80), col("País", 80), col("Provincia", 80), col("Localidad", 80),
                                    col("Calle", 130), col("Altura", 50), col("Piso", 50), col("Dto", 50), col("CP", 50),
                                    col("Obs", 215), col("Sector", 215), col("Oficina", 215), col("Destinatario", 215),
                                    col("Campos Obligatorios", 215), col("ID_TIPO_DIR", 0, false), col("ID_PAIS", 0, false),
                                    col("ID_PROVINCIA", 0, false), col("ID_LOCALIDAD", 0, false)});
    for (ui::Grid* g : {m_grdContactos, m_grdDocumento, m_grdDireccion}) {
        g->clearRows();
        g->setProperty("tag", QString());
    }
    setModifyMode(m_grdContactos, false, {m_txtContactos0, m_txtContactos1}, m_cmdRemCont);
    setModifyMode(m_grdDocumento, false, {m_txtDocumento}, m_cmdRemDoc);
    setModifyMode(m_grdDireccion, false, m_txtDireccion, m_cmdRemDir);
    m_correo->resetMailGrids();
    fillCombos();
}

void frmIngresoPJF::fillCombos()
{
    const QString star = QStringLiteral("*");
    CargarComboLookup(m_cmbActividad, codeList(lkTipoActividad, star), QStringLiteral("Errores cargando actividades"));
    CargarComboLookup(m_cmbContactos, codeList(lkTipoComunicacion, star), QStringLiteral("Errores cargando comunicaciones"));
    CargarComboLookup(m_cmbDocumento, codeList(lkTipoRegistro, star), QStringLiteral("Errores cargando documentos"));
    CargarComboLookup(m_cmbPerfil, codeList(lkPerfilesUsr, star), QStringLiteral("Errores cargando perfiles"));
    CargarComboLookup(m_cmbDirecciones, codeList(lkTipoDireccion, QString::number(m_idRelacion)),
                      QStringLiteral("Errores cargando tipos de dirección"));
    CargarComboLookup(m_cmbPais, codeList(lkPaises, star), QStringLiteral("Errores cargando paises"));
    // The first country's provinces and the first province's localities.
    const bool loading = m_loading;
    m_loading = false;
    paisChosen();
    m_loading = loading;
}

void frmIngresoPJF::expandDatosBasicos()
{
    if (ui::ExplorerBarSection* s = m_bar->section(QStringLiteral("secEBar_DatosPersonales"))) {
        s->setExpanded(true);
        m_bar->ensureWidgetVisible(s);
    }
    m_txtId1->setFocus();
}

void frmIngresoPJF::loadPjf()
{
    m_loading = true;
    const PjfHandOver& h = HandOver();
    m_txtId0->setText(QString::number(m_idPjf));
    m_txtId1->setText(m_nombre.trimmed());
    if (!m_actividad.trimmed().isEmpty())
        selectByText(m_cmbActividad, m_actividad);
    m_chkAcceso->setEnabled(false);
    for (const ActividadPjf& a : h.actividades)
        if (a.id_pjf > 0) {
            auto* item = new QListWidgetItem(a.descripcion, m_lstActividad);
            item->setData(Qt::UserRole, a.id_act);
        }
    for (const ContactoPjf& c : h.comunicaciones)
        if (c.id_pjf > 0) {
            const int row = m_grdContactos->addRow({c.descripcion, c.contacto, c.observaciones, QString::number(c.id_tipo_comunicacion)});
            setPreferred(m_grdContactos, row, c.comunicacion_preferida == 1);
        }
    for (const DireccionPjf& d : h.direcciones)
        if (d.id_pjf > 0) {
            const int row = m_grdDireccion->addRow({d.tipo, d.pais, d.provincia, d.localidad, d.calle, d.altura, d.piso, d.dpto, d.cp,
                                                    d.observaciones, d.sector, d.oficina, d.destinatario, d.campos_obligatorios,
                                                    QString::number(d.id_tipo_dir), QString::number(d.id_pais),
                                                    QString::number(d.id_prov), QString::number(d.id_loc)});
            setPreferred(m_grdDireccion, row, d.direccion_preferida.trimmed().toInt() == 1);
        }
    for (const DocumentoPjf& d : h.documentos)
        if (d.id_pjf > 0) {
            const int row = m_grdDocumento->addRow({d.descripcion, d.valor, QString::number(d.id_tipo_registro)});
            setPreferred(m_grdDocumento, row, d.id_registro_orden == 0);
        }
    // The detail sections have no panel here yet: their lists go back as they came.
    for (const EmpleadoPjf& e : h.empleados)
        if (e.id_pjf > 0) {
            m_kept.empleado = e;
            LookupList estados;
            if (DB_CargaLookUpTables(estados, lkEstadoCivil, QStringLiteral("*")))
                for (const LookupEntry& s : estados)
                    if (s.description == e.desc_est_civil.trimmed())
                        m_kept.empleado.id_estado_civil = s.id;
        }
    for (const FotoPjf& f : h.fotos)
        if (f.id_tipo_foto > 0) {
            FotoPjf copy = f;
            copy.path = GetFotoPath(f.path);
            copy.file_name = GetFotoFileName(f.path);
            m_kept.fotos.push_back(copy);
        }
    for (const FamiliarPjf& f : h.familiares)
        if (f.id_pjf > 0)
            m_kept.familiares.push_back(f);
    for (const EstadoPjf& s : h.estados)
        if (s.id_pjf > 0)
            m_kept.estados.push_back(s);
    for (const CapacitacionPjf& c : h.capacitaciones)
        if (c.id_pjf > 0)
            m_kept.capacitaciones.push_back(c);
    for (const InterRelacionPjf& r : h.interRelaciones)
        if (r.id_pjf1 > 0)
            m_kept.interRelaciones.push_back(r);
    m_correo->CargarDatosGrdCorreo(m_idPjf);
    m_correo->CargarDatosFacturacion(m_idPjf);
    m_loading = false;
}

// ---- preferred rows and grid modes

void frmIngresoPJF::wireListGrid(ui::Grid* grid, void (frmIngresoPJF::*show)(int), const QList<QWidget*>& boxes, QPushButton* remove)
{
    connect(grid, &ui::Grid::rowSelected, this, show);
    // Right click shows the row and makes it the preferred one; a double click enters modify mode.
    connect(grid, &ui::Grid::cellRightClicked, this, [this, grid, show](int row, int, const QPoint&) {
        if (row < 1)
            return;
        (this->*show)(row);
        makeOnlyPreferred(grid, row);
    });
    connect(grid, &ui::Grid::cellDoubleClicked, this, [this, grid, boxes, remove](int row, int) {
        if (row >= 1)
            setModifyMode(grid, true, boxes, remove);
    });
}

bool frmIngresoPJF::isPreferred(ui::Grid* grid, int row) const
{
    const int r = grid->toModelRow(row);
    const QVariant fore = grid->gridModel()->data(grid->gridModel()->index(r, 0), Qt::ForegroundRole);
    return fore.isValid() && fore.value<QColor>() == m_base;
}

void frmIngresoPJF::setPreferred(ui::Grid* grid, int row, bool preferred)
{
    const int r = grid->toModelRow(row);
    grid->gridModel()->setRowForeColor(r, m_text.isValid() ? std::optional<QColor>(m_text) : std::nullopt);
    grid->gridModel()->setCellForeColor(r, 0, preferred ? std::optional<QColor>(m_base) : std::optional<QColor>(m_text));
}

void frmIngresoPJF::makeOnlyPreferred(ui::Grid* grid, int row)
{
    for (int r = 1; r < grid->rows(); ++r)
        setPreferred(grid, r, r == row);
}

bool frmIngresoPJF::anyPreferred(ui::Grid* grid) const { return preferredCount(grid) > 0; }

int frmIngresoPJF::preferredCount(ui::Grid* grid) const
{
    int n = 0;
    for (int r = 1; r < grid->rows(); ++r)
        n += isPreferred(grid, r) ? 1 : 0;
    return n;
}

void frmIngresoPJF::setModifyMode(ui::Grid* grid, bool on, const QList<QWidget*>& boxes, QPushButton* remove)
{
    grid->setProperty("tag", on ? QStringLiteral("M") : QString());
    for (QWidget* b : boxes) {
        QPalette p = b->palette();
        p.setColor(QPalette::Base, on ? kModifyBack : QColor(Qt::white));
        b->setPalette(p);
    }
    remove->setEnabled(!on);
}

bool frmIngresoPJF::inModifyMode(ui::Grid* grid) const { return grid->property("tag").toString() == QLatin1String("M"); }

// ---- communications

void frmIngresoPJF::takeContacto(bool fromObservations, bool fromButton)
{
    const QString valor = m_txtContactos0->text().trimmed();
    if (valor.isEmpty())
        return;
    const QStringList cells{m_cmbContactos->currentText(), valor, m_txtContactos1->toPlainText().trimmed(), comboId(m_cmbContactos)};
    const int selected = m_grdContactos->selectedRow();
    if (inModifyMode(m_grdContactos) && selected >= 1) {
        const bool preferred = isPreferred(m_grdContactos, selected);
        for (int c = 0; c < cells.size(); ++c)
            m_grdContactos->setCellText(selected, c, cells[c]);
        setPreferred(m_grdContactos, selected, preferred);
    } else {
        const bool first = !anyPreferred(m_grdContactos);
        const int row = m_grdContactos->addRow(cells);
        setPreferred(m_grdContactos, row, first);
    }
    setModifyMode(m_grdContactos, false, {m_txtContactos0, m_txtContactos1}, m_cmdRemCont);
    m_txtContactos0->clear();
    m_txtContactos1->clear();
    markModified();
    if (fromObservations)
        m_txtDocumento->setFocus();
    else
        m_txtContactos0->setFocus();
    (void)fromButton;
}

void frmIngresoPJF::showContacto(int row)
{
    if (m_loading || row < 1)
        return;
    selectByText(m_cmbContactos, m_grdContactos->cellText(row, cContacto));
    m_txtContactos0->setText(m_grdContactos->cellText(row, cValor));
    m_txtContactos1->setPlainText(m_grdContactos->cellText(row, cObservaciones));
}

void frmIngresoPJF::removeContacto()
{
    const int row = m_grdContactos->selectedRow();
    if (row < 1)
        return;
    m_grdContactos->gridModel()->removeRowAt(m_grdContactos->toModelRow(row));
    setModifyMode(m_grdContactos, false, {m_txtContactos0, m_txtContactos1}, m_cmdRemCont);
    m_txtContactos0->clear();
    m_txtContactos1->clear();
    // With three rows or more left, the row before the last takes the preference.
    if (!anyPreferred(m_grdContactos) && m_grdContactos->dataRowCount() >= 3)
        setPreferred(m_grdContactos, m_grdContactos->rows() - 2, true);
    markModified();
    m_txtContactos0->setFocus();
}

// ---- documents

void frmIngresoPJF::takeDocumento(bool fromButton)
{
    const QString numero = m_txtDocumento->text().trimmed();
    if (numero.isEmpty())
        return;
    const QString id = comboId(m_cmbDocumento);
    const int selected = m_grdDocumento->selectedRow();
    const bool modify = inModifyMode(m_grdDocumento) && selected >= 1;
    if (!modify) {
        for (int r = 1; r < m_grdDocumento->rows(); ++r)
            if (m_grdDocumento->cellText(r, dId) == id) {
                ui::showMessage(QStringLiteral("No puede cargar dos tipos de documentos iguales para el mismo pjf"),
                                QString::fromUtf8("Validación"), ui::PromptIcon::Critical);
                return;
            }
    }
    const QStringList cells{m_cmbDocumento->currentText(), numero, id};
    if (modify) {
        const bool preferred = isPreferred(m_grdDocumento, selected);
        for (int c = 0; c < cells.size(); ++c)
            m_grdDocumento->setCellText(selected, c, cells[c]);
        setPreferred(m_grdDocumento, selected, preferred);
    } else {
        const bool first = !anyPreferred(m_grdDocumento);
        const int row = m_grdDocumento->addRow(cells);
        setPreferred(m_grdDocumento, row, first);
    }
    setModifyMode(m_grdDocumento, false, {m_txtDocumento}, m_cmdRemDoc);
    m_txtDocumento->clear();
    markModified();
    if (fromButton)
        m_txtDocumento->setFocus();
}

void frmIngresoPJF::showDocumento(int row)
{
    if (m_loading || row < 1)
        return;
    selectByText(m_cmbDocumento, m_grdDocumento->cellText(row, dTipo));
    m_txtDocumento->setText(m_grdDocumento->cellText(row, dNumero));
}

void frmIngresoPJF::removeDocumento()
{
    const int row = m_grdDocumento->selectedRow();
    if (row < 1)
        return;
    m_grdDocumento->gridModel()->removeRowAt(m_grdDocumento->toModelRow(row));
    setModifyMode(m_grdDocumento, false, {m_txtDocumento}, m_cmdRemDoc);
    m_txtDocumento->clear();
    if (!anyPreferred(m_grdDocumento) && m_grdDocumento->dataRowCount() >= 3)
        setPreferred(m_grdDocumento, m_grdDocumento->rows() - 2, true);
    markModified();
    m_txtDocumento->setFocus();
}

void frmIngresoPJF::showTipoDocumento()
{
    QSqlQuery q(MainConnection());
    q.prepare(QStringLiteral("  SELECT descripcion ") + QStringLiteral("    FROM TIPO_REGISTRO ") + QStringLiteral("   WHERE ")
              + QStringLiteral("        id_tipo_registro = ? "));
    q.addBindValue(comboId(m_cmbDocumento));
    QString text;
    if (q.exec())
        while (q.next())
            text = q.value(0).toString();
    m_lblDescDocumento->setText(text);
}

// ---- activities

void frmIngresoPJF::addActividad()
{
    if (m_cmbActividad->currentIndex() < 0)
        return;
    const QVariant id = m_cmbActividad->currentData();
    for (int i = 0; i < m_lstActividad->count(); ++i)
        if (m_lstActividad->item(i)->data(Qt::UserRole) == id) {
            ui::showMessage(QStringLiteral("La Actividad Seleccionada ya existe en la lista"), windowTitle(), ui::PromptIcon::Warning);
            return;
        }
    auto* item = new QListWidgetItem(m_cmbActividad->currentText(), m_lstActividad);
    item->setData(Qt::UserRole, id);
    m_lstActividad->setCurrentItem(item);
    markModified();
}

void frmIngresoPJF::removeActividad()
{
    if (QListWidgetItem* item = m_lstActividad->currentItem()) {
        delete item;
        if (m_lstActividad->count() > 0)
            m_lstActividad->setCurrentRow(0);
        markModified();
    }
}

// ---- addresses

void frmIngresoPJF::paisChosen()
{
    if (m_loading)
        return;
    m_cmbProvincia->clear();
    m_cmbLocalidad->clear();
    if (m_cmbPais->currentIndex() < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LookupList list;
    QString error;
    const bool ok = DB_CargaProvincias(m_cmbPais->currentData().toInt(), list, error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ui::showMessage(error, windowTitle(), ui::PromptIcon::Critical);
        return;
    }
    CargarComboLookup(m_cmbProvincia, list, QStringLiteral("Errores cargando provincias"));
    provinciaChosen();
}

void frmIngresoPJF::provinciaChosen()
{
    if (m_loading)
        return;
    m_cmbLocalidad->clear();
    if (m_cmbProvincia->currentIndex() < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LookupList list;
    QString error;
    const bool ok = DB_CargaLocalidades(m_cmbPais->currentData().toInt(), m_cmbProvincia->currentData().toInt(), list, error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ui::showMessage(error, windowTitle(), ui::PromptIcon::Critical);
        return;
    }
    CargarComboLookup(m_cmbLocalidad, list, QStringLiteral("Errores cargando localidades"));
}

CorreoRowData frmIngresoPJF::correoDireccion(int row) const
{
    CorreoRowData d;
    d.idPjf = m_txtId0->text();
    d.nombre = m_txtId1->text();
    d.tipoId = m_grdDireccion->cellText(row, aIdTipo);
    d.tipoNombre = m_grdDireccion->cellText(row, aTipo);
    d.direccion = frmIngresoPJFCorreo::lineaDireccion(m_grdDireccion->cellText(row, aCalle), m_grdDireccion->cellText(row, aAltura),
                                                     m_grdDireccion->cellText(row, aDto), m_grdDireccion->cellText(row, aLocalidad));
    return d;
}

void frmIngresoPJF::direccionEnter(int box)
{
    if (m_cmbPais->currentText().trimmed().isEmpty() || m_cmbProvincia->currentText().trimmed().isEmpty()
        || m_cmbLocalidad->currentText().trimmed().isEmpty())
        return;
    if (!inModifyMode(m_grdDireccion)) {
        const QString tipo = comboId(m_cmbDirecciones);
        for (int r = 1; r < m_grdDireccion->rows(); ++r)
            if (m_grdDireccion->cellText(r, aIdTipo) == tipo) {
                const QString q = QStringLiteral(
                                      "Atención, ya existe un tipo de dirección en la grilla como la que intenta agregar ahora.")
                    + QStringLiteral("\r\n")
                    + QStringLiteral("Si se trata de una direccion fiscal (para cliente) puede haber inconsistencias para organizar el correo.")
                    + QStringLiteral("\r\n") + QString::fromUtf8("¿Esta seguro que desea hacer esto?");
                if (ui::showMessage(q, QStringLiteral("Cuidado!"), ui::PromptIcon::Question, ui::PromptButtons::YesNo,
                                    ui::PromptAnswer::No)
                    == ui::PromptAnswer::No)
                    return;
                break;
            }
    }
    if (box < 8) {
        m_txtDireccion[box + 1]->setFocus();
        return;
    }
    takeDireccion();
}

void frmIngresoPJF::takeDireccion()
{
    if (inputText(m_txtDireccion[0]).trimmed().isEmpty())
        return;
    QStringList cells{m_cmbDirecciones->currentText(), m_cmbPais->currentText(), m_cmbProvincia->currentText(),
                      m_cmbLocalidad->currentText()};
    for (QWidget* box : m_txtDireccion)
        cells << inputText(box);
    QString campos;
    for (QCheckBox* c : m_chkDireccion)
        campos += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    cells << campos << comboId(m_cmbDirecciones) << comboId(m_cmbPais) << comboId(m_cmbProvincia) << comboId(m_cmbLocalidad);
    const int selected = m_grdDireccion->selectedRow();
    if (inModifyMode(m_grdDireccion) && selected >= 1) {
        for (int c = 0; c < cells.size(); ++c)
            m_grdDireccion->setCellText(selected, c, cells[c]);
        setPreferred(m_grdDireccion, selected, m_grdDireccion->dataRowCount() == 1);
        m_correo->ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::DireccionModificada, selected, correoDireccion(selected));
        setModifyMode(m_grdDireccion, false, m_txtDireccion, m_cmdRemDir);
    } else {
        const bool first = m_grdDireccion->dataRowCount() == 0;
        const int row = m_grdDireccion->addRow(cells);
        setPreferred(m_grdDireccion, row, first);
        m_correo->ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::DireccionAgregada, row, correoDireccion(row));
    }
    for (QWidget* box : m_txtDireccion)
        setInputText(box, QString());
    markModified();
    m_txtDireccion[0]->setFocus();
}

void frmIngresoPJF::showDireccion(int row)
{
    if (m_loading || row < 1)
        return;
    selectByText(m_cmbDirecciones, m_grdDireccion->cellText(row, aTipo));
    selectByText(m_cmbPais, m_grdDireccion->cellText(row, aPais));
    paisChosen();
    selectByText(m_cmbProvincia, m_grdDireccion->cellText(row, aProvincia));
    provinciaChosen();
    selectByText(m_cmbLocalidad, m_grdDireccion->cellText(row, aLocalidad));
    for (int i = 0; i < 9; ++i)
        setInputText(m_txtDireccion[i], m_grdDireccion->cellText(row, aCalle + i));
    const QString campos = m_grdDireccion->cellText(row, aCampos);
    for (int i = 0; i < 3; ++i)
        m_chkDireccion[i]->setChecked(campos.mid(i, 1) == QLatin1String("1"));
}

void frmIngresoPJF::removeDireccion()
{
    const int row = m_grdDireccion->selectedRow();
    if (row < 1)
        return;
    m_correo->ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::DireccionQuitada, row);
    m_grdDireccion->gridModel()->removeRowAt(m_grdDireccion->toModelRow(row));
    setModifyMode(m_grdDireccion, false, m_txtDireccion, m_cmdRemDir);
    for (QWidget* box : m_txtDireccion)
        setInputText(box, QString());
    markModified();
    m_txtDireccion[0]->setFocus();
}

// ---- table editors

void frmIngresoPJF::openEditor(int index)
{
    struct Editor {
        int index;
        const char* window;
        int kind;
        QComboBox* combo;
    };
    const Editor editors[] = {{0, "frmABM", lkTipoActividad, m_cmbActividad}, {1, "frmABM", lkTipoComunicacion, m_cmbContactos},
                              {2, "frmABM", lkTipoRegistro, m_cmbDocumento},  {3, nullptr, lkPerfilesUsr, m_cmbPerfil},
                              {8, "frmABM", lkTipoDireccion, m_cmbDirecciones}, {11, "frmABMPaisProvLoc", lkPaises, m_cmbPais}};
    const char* tables[] = {"TIPO_ACTIVIDAD", "TIPO_COMUNICACION", "TIPO_REGISTRO"};
    for (const Editor& e : editors) {
        if (e.index != index)
            continue;
        if (e.window) {
            QVariantMap args;
            if (e.index <= 2 || e.index == 8) {
                args[QStringLiteral("Tabla")] = e.index == 8 ? QStringLiteral("TIPO_DIRECCION") : QLatin1String(tables[e.index]);
                args[QStringLiteral("Filtro")] = QString();
                args[QStringLiteral("Ancho")] = 5000;
                args[QStringLiteral("Alto")] = e.index == 8 ? 3000 : 5000;
            }
            if (!openWindow(QLatin1String(e.window), args)) {
                ui::showMessage(QString::fromUtf8("Esta función todavía no está disponible en esta versión."), windowTitle(),
                                ui::PromptIcon::Information);
                return;
            }
        }
        LookupList& list = SharedLookupTables().byKind[e.kind];
        list.clear();
        DB_CargaLookUpTables(list, e.kind, QStringLiteral("*"));
        CargarComboLookup(e.combo, list, QStringLiteral("Errores cargando datos"));
        return;
    }
}

// ---- validation, save, cancel

bool frmIngresoPJF::ValidateData()
{
    if (m_txtId1->text().trimmed().isEmpty()) {
        expandDatosBasicos();
        return false;
    }
    const bool empleado = m_funcType == 2 || m_funcType == 9;
    if (!empleado && m_lstActividad->count() == 0) {
        m_cmbActividad->setFocus();
        ui::showMessage(QStringLiteral("Debe asignarle al menos una actividad."), windowTitle(), ui::PromptIcon::Warning);
        return false;
    }
    const int contactos = preferredCount(m_grdContactos);
    if (contactos != 1) {
        ui::showMessage(contactos == 0 ? QStringLiteral("Debe definir un contacto preferido")
                                       : QStringLiteral("Debe definir solo un contacto preferido"),
                        windowTitle(), ui::PromptIcon::Warning);
        expandDatosBasicos();
        m_grdContactos->setFocus();
        return false;
    }
    if (m_grdDocumento->dataRowCount() > 0) {
        const int documentos = preferredCount(m_grdDocumento);
        if (documentos != 1) {
            ui::showMessage(documentos == 0 ? QStringLiteral("Debe definir un documento preferido")
                                            : QStringLiteral("Debe definir solo un documento preferido"),
                            windowTitle(), ui::PromptIcon::Warning);
            expandDatosBasicos();
            m_grdDocumento->setFocus();
            return false;
        }
    }
    // The training check belongs to its section, which has nothing to check yet.
    if (!empleado && m_secCorreo && !m_correo->checkFacturacion())
        return false;
    m_modified = false;
    return true;
}

void frmIngresoPJF::buildSaveLists(qint32 idPjf, PjfSaveLists& l)
{
    l = PjfSaveLists{};
    l.datos.id_pjf = idPjf;
    l.datos.nombre = m_txtId1->text().trimmed();
    l.datos.id_perfil = QStringLiteral("0");
    if (m_chkAcceso->isChecked()) {
        l.datos.id_perfil = m_cmbPerfil->currentData().toString();
        l.datos.usuario = m_txtUsuario->text().trimmed();
    }
    l.datos.id_rel = m_idRelacion;
    for (int i = 0; i < m_lstActividad->count(); ++i) {
        ActividadPjf a;
        a.id_pjf = idPjf;
        a.id_act = m_lstActividad->item(i)->data(Qt::UserRole).toInt();
        a.descripcion = m_lstActividad->item(i)->text();
        a.pref = i == 0 ? 1 : 0;
        l.actividades.push_back(a);
    }
    // An empty grid gives one zeroed element, which the save treats as no elements.
    if (m_secContactos) {
        for (int r = 1; r < m_grdContactos->rows(); ++r) {
            ContactoPjf c;
            c.id_pjf = idPjf;
            c.id_comunicacion_orden = qint16(r - 1);
            c.id_tipo_comunicacion = qint16(m_grdContactos->cellText(r, cId).toInt());
            c.descripcion = m_grdContactos->cellText(r, cContacto);
            c.contacto = m_grdContactos->cellText(r, cValor);
            c.comunicacion_preferida = isPreferred(m_grdContactos, r) ? 1 : 0;
            c.observaciones = m_grdContactos->cellText(r, cObservaciones);
            l.comunicaciones.push_back(c);
        }
        if (l.comunicaciones.empty())
            l.comunicaciones.emplace_back();
    }
    if (m_secDocumentos) {
        for (int r = 1; r < m_grdDocumento->rows(); ++r) {
            DocumentoPjf d;
            d.id_pjf = idPjf;
            d.valor = m_grdDocumento->cellText(r, dNumero);
            d.descripcion = m_grdDocumento->cellText(r, dTipo);
            d.id_tipo_registro = qint16(m_grdDocumento->cellText(r, dId).toInt());
            d.id_registro_orden = isPreferred(m_grdDocumento, r) ? 0 : qint16(r);
            l.documentos.push_back(d);
        }
        if (l.documentos.empty())
            l.documentos.emplace_back();
    }
    if (m_secDirecciones) {
        for (int r = 1; r < m_grdDireccion->rows(); ++r) {
            DireccionPjf d;
            auto cell = [&](int c) { return m_grdDireccion->cellText(r, c); };
            d.id_pjf = idPjf;
            d.id_domicilio_orden = qint16(r - 1);
            d.id_tipo_dir = qint16(cell(aIdTipo).trimmed().toInt());
            d.id_pais = qint16(cell(aIdPais).trimmed().toInt());
            d.id_prov = qint16(cell(aIdProv).trimmed().toInt());
            d.id_loc = qint16(cell(aIdLoc).trimmed().toInt());
            d.tipo = cell(aTipo);
            d.pais = cell(aPais);
            d.provincia = cell(aProvincia);
            d.localidad = cell(aLocalidad);
            d.calle = cell(aCalle);
            d.altura = cell(aAltura);
            d.piso = cell(aPiso);
            d.dpto = cell(aDto);
            d.cp = cell(aCp);
            d.observaciones = cell(aObs);
            d.sector = cell(aSector);
            d.oficina = cell(aOficina);
            d.destinatario = cell(aDestinatario);
            d.campos_obligatorios = cell(aCampos);
            d.direccion_preferida = isPreferred(m_grdDireccion, r) ? QStringLiteral("1") : QStringLiteral("0");
            l.direcciones.push_back(d);
        }
        if (l.direcciones.empty())
            l.direcciones.emplace_back();
    }
    // Sections without a panel yet: what was loaded goes back under the id.
    l.empleado = m_kept.empleado;
    if (l.empleado.id_pjf > 0)
        l.empleado.id_pjf = idPjf;
    auto restamp = [idPjf](auto list) {
        for (auto& e : list)
            e.id_pjf = idPjf;
        return list;
    };
    l.fotos = restamp(m_kept.fotos);
    l.familiares = restamp(m_kept.familiares);
    l.estados = restamp(m_kept.estados);
    for (size_t i = 0; i < l.estados.size(); ++i)
        l.estados[i].id_estado_pjf = qint16(i);
    l.capacitaciones = restamp(m_kept.capacitaciones);
    for (size_t i = 0; i < l.capacitaciones.size(); ++i)
        l.capacitaciones[i].orden = qint16(i);
    l.interRelaciones = m_kept.interRelaciones;
    for (InterRelacionPjf& r : l.interRelaciones)
        r.id_pjf1 = idPjf;
}

void frmIngresoPJF::prepareAddresses(qint32 idPjf, std::vector<DireccionPjf>& direcciones)
{
    m_correo->ActualizarGrillaDireccionesCorreo(idPjf);
    m_correo->AgregarDatosCorreo(direcciones);
}

void frmIngresoPJF::prepareInterRelations(qint32 idPjf, std::vector<InterRelacionPjf>& interRelaciones)
{
    m_correo->AgregarDatosCorreoInterrelacion(idPjf, interRelaciones);
}

bool frmIngresoPJF::storeBilling(qint32 idPjf)
{
    m_correo->setCaption(windowTitle());
    return m_correo->storeBilling(idPjf);
}

void frmIngresoPJF::grabar()
{
    if (!ValidateData()) {
        ui::showMessage(QStringLiteral("Complete los datos obligatorios que faltan cargarse"), windowTitle(), ui::PromptIcon::Warning);
        return;
    }
    qint32 id = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SaveData(m_mode, m_funcType, m_mode == 1 ? m_txtId0->text().toInt() : 0, *this, id);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ui::showMessage(QStringLiteral("Error grabando datos de la PJF"), QString::fromUtf8("Contacte Soporte Técnico"),
                        ui::PromptIcon::Critical);
        return;
    }
    m_savedId = id;
    if (m_funcType == 0 || m_funcType == 1 || m_funcType == 2) {
        const QString q = QString::fromUtf8("PJF Nº: ") + QString::number(id) + QStringLiteral(": ") + m_txtId1->text().trimmed()
            + QStringLiteral("\r\r") + QStringLiteral("Ingresado correctamente al sistema.") + QStringLiteral("\r\r")
            + QStringLiteral("Desea realizar otra alta de ") + m_relacion + QStringLiteral(" ?");
        if (ui::showMessage(q, windowTitle(), ui::PromptIcon::Warning, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
            != ui::PromptAnswer::No) {
            m_loading = true;
            m_kept = PjfSaveLists{};
            resetPanels();
            setSectionFlags();
            expandDatosBasicos();
            m_loading = false;
            m_modified = false;
            return;
        }
    }
    accept();
}

void frmIngresoPJF::cancelar()
{
    if (m_modified) {
        const QString q = QStringLiteral("Hay modificaciones sin grabar. ") + QStringLiteral("\r") + QStringLiteral("Desea salir de todas formas ?");
        if (ui::showMessage(q, windowTitle(), ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
            != ui::PromptAnswer::Yes)
            return;
    }
    reject();
}

void frmIngresoPJF::closeEvent(QCloseEvent* event)
{
    m_kept = PjfSaveLists{};
    QDialog::closeEvent(event);
}

// ---- opening through the registry

int openFrmIngresoPJF(const QVariantMap& a)
{
    frmIngresoPJF frm;
    frm.SetIDPjf(a.value(QStringLiteral("IdPjf")).toInt(), a.value(QStringLiteral("Nombre")).toString(),
                 a.value(QStringLiteral("IdRelacion")).toInt(), a.value(QStringLiteral("Relacion")).toString(),
                 a.value(QStringLiteral("Actividad")).toString());
    frm.SetTipoFunc(qint16(a.value(QStringLiteral("Modo")).toInt()), qint16(a.value(QStringLiteral("TipoFunc")).toInt()));
    frm.SetEsteticaForm(a.value(QStringLiteral("ColorFondo"), 0xC0C0C0).toInt(), a.value(QStringLiteral("ColorTexto"), 0x808080).toInt(),
                        a.value(QStringLiteral("ColorBase"), 0x808000).toInt(), a.value(QStringLiteral("ColorObligatorio"), 0xFF).toInt());
    frm.loadWindow();
    return ui::execModal(&frm);
}

void registerFrmIngresoPJF()
{
    registerWindow(QStringLiteral("frmIngresoPJF"), [](const QVariantMap& a) { openFrmIngresoPJF(a); });
}

} // namespace zat::pjf
