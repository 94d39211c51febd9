#include "pjfui/frmIngresoPJF.h"
#include "ui/ListRows.h"

#include "core/BasTools.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "forms/FormTools.h"
#include "pjf/PjfLookup.h"
#include "pjf/basPJF.h"
#include "pjfui/frmIngresoPJFCorreo.h"
#include "pjfui/frmIngresoPJFDetalle.h"
#include "pjfui/frmIngresoPJFInput.h"
#include "pjfui/frmPJFFastSearch.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace zat::pjf {

namespace {

// Lists show at least this many rows however short the screen.
constexpr int kListRows = 8;
// Lengths of the direccion columns behind the nine address boxes.
constexpr int kDireccionLength[9] = {250, 250, 250, 250, 250, 250, 50, 100, 100};

// Grid columns of the communications, documents and addresses grids.
enum { cContacto = 0, cValor, cObservaciones, cId };
enum { dTipo = 0, dNumero, dId };
// Address grid: the numbering of the columns 1..18 less one.
enum {
    aTipo = 0,
    aPais,
    aProvincia,
    aLocalidad,
    aCalle,
    aAltura,
    aPiso,
    aDto,
    aCp,
    aObs,
    aSector,
    aOficina,
    aDestinatario,
    aCampos,
    aIdTipo,
    aIdPais,
    aIdProv,
    aIdLoc
};

ui::GridColumn col(const char* header, int width, bool visible = true)
{
    return gridColumn(header, width, visible);
}

QPushButton* button(const QString& text, const char* name, QWidget* parent, const QString& tip = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // A button showing only "...", "+" or "-" is named by its tip for screen readers.
    b->setAccessibleName(tip);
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

QString comboId(const QComboBox* c)
{
    return c->currentIndex() >= 0 ? c->currentData().toString() : QString();
}

// Selects the entry whose text is given; none when no entry has it.
void selectByText(QComboBox* c, const QString& text)
{
    c->setCurrentIndex(c->findText(text.trimmed()));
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

void frmIngresoPJF::SetIDPjf(qint32 idPjf, const QString& nombre, qint32 idRelacion, const QString& relacion,
                             const QString& actividad)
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
    m_actMuestras = toolbar->addAction(QStringLiteral("&Muestras"));
    m_actMuestras->setToolTip(QStringLiteral("Solicitudes, muestras y versiones de la PJF"));
    connect(m_actMuestras, &QAction::triggered, this, [this] {
        frmDatosIDPjf w(this);
        w.SetEsteticaFont(qint32(ui::colorToBgr(m_back)), qint32(ui::colorToBgr(m_text)),
                          qint32(ui::colorToBgr(m_base)));
        w.SetFormTitle(QStringLiteral("Muestras de ") + m_nombre.trimmed());
        w.SetIDPjf(m_idPjf);
        ui::execModal(&w);
    });
    connect(m_actGrabar, &QAction::triggered, this, &frmIngresoPJF::grabar);
    connect(m_actCancelar, &QAction::triggered, this, &frmIngresoPJF::cancelar);
    // The toolbar's buttons leave the focus where the person was typing.
    for (QAction* a : {m_actGrabar, m_actCancelar, m_actMuestras})
        if (QWidget* b = toolbar->widgetForAction(a))
            b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(toolbar);
    m_bar = named(new ui::ExplorerBar(this), QStringLiteral("vEBarMain"));
    layout->addWidget(m_bar);
    m_correo = new frmIngresoPJFCorreo(this);
    m_correo->setDocument(&m_doc);
    connect(m_correo, &frmIngresoPJFCorreo::formasDePagoEditRequested, this, [this] { openEditor(12); });
    frmIngresoPJFDetalle::Host host;
    host.window = this;
    host.document = &m_doc;
    host.correo = m_correo;
    host.loading = [this] { return m_loading; };
    host.markModified = [this] { markModified(); };
    host.openEditor = [this](int index) { openEditor(index); };
    host.title = [this] { return windowTitle(); };
    m_detalle = new frmIngresoPJFDetalle(host);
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
    connect(m_txtId1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_loading)
            m_doc.datos.nombre = text.trimmed();
    });
    il->addWidget(new QLabel(QStringLiteral("Id PJF"), ident), 0, 0);
    il->addWidget(m_txtId0, 0, 1);
    il->addWidget(new QLabel(QString::fromUtf8("Nombre / Razón Social"), ident), 1, 0);
    il->addWidget(m_txtId1, 1, 1);
    v->addWidget(ident);

    auto* act = named(new QGroupBox(QStringLiteral("Tipo Actividad"), panel), QStringLiteral("fraActividad"));
    auto* al = new QGridLayout(act);
    m_cmbActividad = named(new QComboBox(act), QStringLiteral("cmbActividad"));
    m_lstActividad = named(new QListWidget(act), QStringLiteral("lstActividad"));
    auto* addAct = button(QStringLiteral("+"), "cmdAddAct", act, QStringLiteral("Agrega la actividad elegida"));
    auto* remAct = button(QStringLiteral("-"), "cmdRemAct", act, QStringLiteral("Quita la actividad marcada"));
    auto* abm0 = button(QStringLiteral("..."), "cmdABM_0", act, QStringLiteral("Edición de tipos de actividad"));
    addInRow(al, 0, {m_cmbActividad, addAct, remAct, abm0});
    al->addWidget(m_lstActividad, 1, 0, 1, 4);
    ui::keepRowsShown(m_lstActividad, kListRows);
    v->addWidget(act);

    auto* com = named(new QGroupBox(QStringLiteral("Comunicaciones"), panel), QStringLiteral("fraComunicaciones"));
    auto* cl = new QGridLayout(com);
    m_grdContactos = named(new ui::Grid(com, ui::GridKind::HeaderRow), QStringLiteral("grdContactos"));
    m_cmbContactos = named(new QComboBox(com), QStringLiteral("cmbContactos"));
    m_txtContactos0 = named(new QLineEdit(com), QStringLiteral("txtContactos_0"));
    m_txtContactos1 = named(new QPlainTextEdit(com), QStringLiteral("txtContactos_1"));
    m_txtContactos1->setMaximumHeight(48);
    // Tab walks on to the buttons, as in every other field of the form.
    m_txtContactos1->setTabChangesFocus(true);
    auto* addCont =
        button(QStringLiteral("+"), "cmdAddCont", com, QStringLiteral("Agrega a la grilla los datos ingresados"));
    m_cmdRemCont =
        button(QStringLiteral("-"), "cmdRemCont", com, QString::fromUtf8("Elimina la comunicación de la grilla"));
    auto* abm1 = button(QStringLiteral("..."), "cmdABM_1", com, QString::fromUtf8("Edición de tipos de comunicación"));
    addInRow(cl, 0, {m_cmbContactos, m_txtContactos0, m_txtContactos1, addCont, m_cmdRemCont, abm1});
    cl->addWidget(m_grdContactos, 1, 0, 1, 6);
    ui::keepRowsShown(m_grdContactos, kListRows);
    v->addWidget(com);

    auto* doc = named(new QGroupBox(QStringLiteral("Documentos"), panel), QStringLiteral("fraDocumentos"));
    auto* dl = new QGridLayout(doc);
    m_grdDocumento = named(new ui::Grid(doc, ui::GridKind::HeaderRow), QStringLiteral("grdDocumento"));
    m_cmbDocumento = named(new QComboBox(doc), QStringLiteral("cmbDocumento"));
    m_lblDescDocumento = named(new QLabel(doc), QStringLiteral("lblDescDocumento"));
    m_txtDocumento = named(new QLineEdit(doc), QStringLiteral("txtDocumento"));
    auto* addDoc =
        button(QStringLiteral("+"), "cmdAddDoc", doc, QStringLiteral("Agrega a la grilla los datos ingresados"));
    m_cmdRemDoc = button(QStringLiteral("-"), "cmdRemDoc", doc, QStringLiteral("Elimina el documento de la grilla"));
    auto* abm2 = button(QStringLiteral("..."), "cmdABM_2", doc, QString::fromUtf8("Edición de tipos de documento"));
    addInRow(dl, 0, {m_cmbDocumento, m_lblDescDocumento, m_txtDocumento, addDoc, m_cmdRemDoc, abm2});
    dl->addWidget(m_grdDocumento, 1, 0, 1, 6);
    ui::keepRowsShown(m_grdDocumento, kListRows);
    v->addWidget(doc);

    // The window never gives a PJF system access: the user frame stays hidden.
    auto* user = named(new QGroupBox(QStringLiteral("Usuario"), panel), QStringLiteral("fraUsuario"));
    auto* ul = new QHBoxLayout(user);
    m_cmbPerfil = named(new QComboBox(user), QStringLiteral("cmbPerfil"));
    m_txtUsuario = named(new QLineEdit(user), QStringLiteral("txtUsuario"));
    m_txtUsuario->setMaxLength(15);
    ul->addWidget(m_cmbPerfil);
    ul->addWidget(m_txtUsuario);
    ul->addWidget(button(QStringLiteral("..."), "cmdABM_3", user, QString::fromUtf8("Edición de perfiles")));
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
    connect(user->findChild<QPushButton*>(QStringLiteral("cmdABM_3")), &QPushButton::clicked, this,
            [this] { openEditor(3); });

    installDatosBasicosKeys();
    return panel;
}

// Keys of the basic panel: Enter moves on or takes the inputs, quotes never get in, and the
// text boxes hold no more than their columns (pjf, comunicaciones, registros_pjf).
void frmIngresoPJF::installDatosBasicosKeys()
{
    const auto mark = [this] { markModified(); };
    installKeyRules(m_txtId1, {.discardQuotes = true,
                               .selectAllOnFocus = true,
                               .maxLength = 50,
                               .onEnter = [this] { m_cmbActividad->setFocus(); },
                               .onKey = mark});
    installKeyRules(m_cmbActividad, {.onEnter = [this] {
                        addActividad();
                        m_cmbContactos->setFocus();
                    }});
    installKeyRules(m_cmbContactos, {.onEnter = [this] { m_txtContactos0->setFocus(); }});
    installKeyRules(m_txtContactos0, {.discardQuotes = true,
                                      .selectAllOnFocus = true,
                                      .maxLength = 250,
                                      .onEnter = [this] { takeContacto(false, false); },
                                      .onKey = mark});
    installKeyRules(m_txtContactos1, {.discardQuotes = true,
                                      .selectAllOnFocus = true,
                                      .maxLength = 2000,
                                      .onEnter = [this] { takeContacto(true, false); },
                                      .onKey = mark});
    installKeyRules(m_cmbDocumento, {.onEnter = [this] { m_txtDocumento->setFocus(); }});
    installKeyRules(m_txtDocumento, {.discardQuotes = true,
                                     .numeric = true,
                                     .selectAllOnFocus = true,
                                     .maxLength = 250,
                                     .onEnter = [this] { takeDocumento(false); },
                                     .onKey = mark});

    wireListGrid(m_grdContactos, &frmIngresoPJF::showContacto, {m_txtContactos0, m_txtContactos1}, m_cmdRemCont);
    wireListGrid(m_grdDocumento, &frmIngresoPJF::showDocumento, {m_txtDocumento}, m_cmdRemDoc);
    connect(m_cmbDocumento, &QComboBox::currentIndexChanged, this, [this] { showTipoDocumento(); });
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
        QWidget* box = nullptr;
        if (i == 5) {
            auto* obs = new QPlainTextEdit(frame);
            obs->setMaximumHeight(48);
            obs->setTabChangesFocus(true);
            box = obs;
        } else {
            box = new QLineEdit(frame);
        }
        box->setObjectName(QStringLiteral("txtDireccion_%1").arg(i));
        m_txtDireccion << box;
        auto* label = new QLabel(QString::fromUtf8(boxLabels[i]), frame);
        label->setBuddy(box);
        if (i < 6) {
            g->addWidget(label, 2 + (i / 4) * 2, i % 4);
        } else {
            // Sector, Oficina and Destinatario carry their "Campos Obligatorios" mark beside the label.
            auto* chk =
                named(new QCheckBox(QStringLiteral("obligatorio"), frame), QStringLiteral("ChkDireccion_%1").arg(i));
            chk->setToolTip(
                QString::fromUtf8("Marca el campo %1 como obligatorio").arg(QString::fromUtf8(boxLabels[i])));
            chk->setChecked(true);
            m_chkDireccion << chk;
            auto* row = new QHBoxLayout;
            row->addWidget(label);
            row->addStretch();
            row->addWidget(chk);
            g->addLayout(row, 2 + (i / 4) * 2, i % 4);
        }
        g->addWidget(box, 3 + (i / 4) * 2, i % 4);
        installKeyRules(box, {.discardQuotes = true,
                              .selectAllOnFocus = true,
                              .maxLength = kDireccionLength[i],
                              .onEnter = [this, i] { direccionEnter(i); },
                              .onKey = [this] { markModified(); }});
    }
    auto* add =
        button(QStringLiteral("+"), "cmdAddDir", frame, QStringLiteral("Agrega a la grilla los datos ingresados"));
    m_cmdRemDir =
        button(QStringLiteral("-"), "cmdRemDir", frame, QString::fromUtf8("Elimina la dirección de la grilla"));
    auto* abm8 = button(QStringLiteral("..."), "cmdABM_8", frame, QString::fromUtf8("Edición de tipos de dirección"));
    auto* abm11 = button(QStringLiteral("..."), "cmdABM_11", frame,
                         QStringLiteral("Acceso a altas y bajas de Paises Provincias y localidades"));
    auto* bl = new QHBoxLayout;
    for (QPushButton* b : {add, m_cmdRemDir, abm8, abm11})
        bl->addWidget(b);
    g->addLayout(bl, 9, 0, 1, 4);
    m_grdDireccion = named(new ui::Grid(frame, ui::GridKind::HeaderRow), QStringLiteral("grdDireccion"));
    g->addWidget(m_grdDireccion, 10, 0, 1, 4);
    ui::keepRowsShown(m_grdDireccion, kListRows);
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
        {"secEBar_Empleado", "Datos &Empleado", "Datos asociados al empleado de la empresa", m_doc.sections().empleado},
        {"secEBar_Direccion", "&Dirección", "Ingreso de Direcciones de la PJF", m_doc.sections().direcciones},
        {"secEBar_Correo", "Pa&rámetros de Facturación y opciones de Correo", "", m_doc.sections().correo},
        {"secEBar_Familiares", "&Familiares", "Ingreso de Datos de familiares de una PJF", m_doc.sections().familiares},
        {"secEBar_EstadoPjf", "Estados &PJF", "Estados asignados a la PJF", m_doc.sections().estados},
        {"secEBar_Capacitacion", "&Capacitación", "Datos de capacitación asociados a la PJF",
         m_doc.sections().capacitacion},
        {"secEBar_InterRelacion", "&Inter Relaciones", "Datos de Inter Relacion entre PJF's",
         m_doc.sections().interRelaciones},
    };
    for (const Section& s : sections) {
        const QString key = QLatin1String(s.key);
        QWidget* panel = nullptr;
        if (key == QLatin1String("secEBar_DatosPersonales"))
            panel = buildDatosBasicos();
        else if (key == QLatin1String("secEBar_Direccion"))
            panel = buildDireccion();
        else if (key == QLatin1String("secEBar_Correo"))
            panel = m_correo;
        else
            panel = m_detalle->panel(key);
        if (!panel)
            continue;
        ui::ExplorerBarSection* sec = m_bar->addSection(key, QString::fromUtf8(s.title), QString::fromUtf8(s.tip));
        sec->addItem(QStringLiteral("itemEBar_") + key.mid(8), QString())->setControl(panel);
        sec->setExpanded(false);
        sec->setShown(s.shown);
    }
    connect(m_bar, &ui::ExplorerBar::sectionToggled, this, [this](ui::ExplorerBarSection* s, bool expanded) {
        if (!expanded || m_loading)
            return;
        QWidget* first = nullptr;
        if (s->key() == QLatin1String("secEBar_DatosPersonales"))
            first = m_txtId1;
        else if (s->key() == QLatin1String("secEBar_Direccion"))
            first = m_cmbDirecciones;
        else if (s->key() == QLatin1String("secEBar_Correo"))
            first = m_correo->firstInput();
        else
            first = m_detalle->firstInput(s->key());
        if (first)
            first->setFocus();
        // The opened section comes into view once it has its geometry.
        QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(first ? first : static_cast<QWidget*>(s))] {
            if (target)
                m_bar->ensureWidgetVisible(target);
        });
    });
}

// ---- opening

void frmIngresoPJF::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        loadWindow();
    QDialog::showEvent(event);
    // A hidden window keeps no focus: the name box takes it once the window is up.
    if (!event->spontaneous())
        QTimer::singleShot(0, m_txtId1, [this] {
            activateWindow();
            if (m_txtId1->isVisible() && m_txtId1->isEnabled())
                m_txtId1->setFocus(Qt::OtherFocusReason);
        });
}

// Escape asks as "Cancelar" does; the close box never asks.
void frmIngresoPJF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelar();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString frmIngresoPJF::titleText() const
{
    switch (m_mode) {
    case 1:
        return QString::fromUtf8("Modificación de Persona Jurídica Física - ") + m_relacion + QStringLiteral(": ")
               + m_nombre.trimmed();
    case 2: return QString::fromUtf8("Baja de Persona Jurídica Física - ") + m_relacion;
    case 3: return QString::fromUtf8("Consulta de datos de Persona Jurídica Física - ") + m_relacion;
    default: return QString::fromUtf8("Alta de nueva Persona Jurídica Física - ") + m_relacion;
    }
}

void frmIngresoPJF::loadWindow()
{
    m_loaded = true;
    m_loading = true;
    setWindowTitle(titleText());
    m_actMuestras->setEnabled(m_mode != 0 && m_idPjf > 0);
    m_correo->setCaption(windowTitle());
    m_doc.setup(m_mode, m_funcType, m_idPjf, m_nombre, m_idRelacion, m_relacion);
    m_doc.messageTitle = windowTitle();
    buildExplorerBar();
    resetPanels();
    m_correo->SeteFrameFacturacion();
    m_modified = false;
    m_loading = false;
    if (m_mode == 1)
        loadPjf();
    expandDatosBasicos();
    fitToScreen();
    CentrarForm(this);
}

// Opens at the size its content asks for, within the screen's work area.
void frmIngresoPJF::fitToScreen()
{
    const QScopedValueRollback<bool> measuring(m_loading, true); // no focus moves meanwhile
    for (ui::ExplorerBarSection* s : m_bar->sections())
        if (s->shown())
            s->setExpanded(true);
    const QSize wanted = sizeHint().expandedTo(QSize(1000, 700));
    for (ui::ExplorerBarSection* s : m_bar->sections())
        s->setExpanded(s->key() == QLatin1String("secEBar_DatosPersonales"));
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(wanted.boundedTo(area.size() - QSize(16, 40)));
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

    m_doc.clearLists();
    for (QWidget* w : {static_cast<QWidget*>(m_txtId0), static_cast<QWidget*>(m_txtId1),
                       static_cast<QWidget*>(m_txtContactos0), static_cast<QWidget*>(m_txtContactos1),
                       static_cast<QWidget*>(m_txtDocumento), static_cast<QWidget*>(m_txtUsuario)})
        setInputText(w, QString());
    for (QWidget* w : m_txtDireccion)
        setInputText(w, QString());
    for (QCheckBox* c : m_chkDireccion)
        c->setChecked(true);
    m_chkAcceso->setChecked(false);
    m_lblDescDocumento->clear();

    if (m_grdContactos->gridModel()->columnCountRaw() == 0)
        m_grdContactos->setColumns(
            {col("Contacto", 60 * 2), col("Valor", 115 * 2), col("Observaciones", 115 * 2), col("ID", 0, false)});
    if (m_grdDocumento->gridModel()->columnCountRaw() == 0)
        m_grdDocumento->setColumns({col("Tipo Doc", 60 * 2), col("Número", 115 * 2), col("ID", 0, false)});
    if (m_grdDireccion->gridModel()->columnCountRaw() == 0)
        m_grdDireccion->setColumns({col("Tipo Dirección", 80), col("País", 80), col("Provincia", 80),
                                    col("Localidad", 80), col("Calle", 130), col("Altura", 50), col("Piso", 50),
                                    col("Dto", 50), col("CP", 50), col("Obs", 215), col("Sector", 215),
                                    col("Oficina", 215), col("Destinatario", 215), col("Campos Obligatorios", 215),
                                    col("ID_TIPO_DIR", 0, false), col("ID_PAIS", 0, false),
                                    col("ID_PROVINCIA", 0, false), col("ID_LOCALIDAD", 0, false)});
    for (ui::Grid* g : {m_grdContactos, m_grdDocumento, m_grdDireccion}) {
        g->setProperty("tag", QString());
        fitColumnsToHeaders(g);
    }
    setGridModifyMode(m_grdContactos, false, {m_txtContactos0, m_txtContactos1}, m_cmdRemCont);
    setGridModifyMode(m_grdDocumento, false, {m_txtDocumento}, m_cmdRemDoc);
    setGridModifyMode(m_grdDireccion, false, m_txtDireccion, m_cmdRemDir);
    renderAll();
    fillCombos();
    m_detalle->reset(m_idRelacion, m_back, m_text, m_base);
}

void frmIngresoPJF::fillCombos()
{
    const QString star = QStringLiteral("*");
    const struct {
        QComboBox* combo;
        int kind;
        QString filter;
        const char* failure;
    } lists[] = {
        {m_cmbActividad, lkTipoActividad, star, "Errores cargando actividades"},
        {m_cmbContactos, lkTipoComunicacion, star, "Errores cargando comunicaciones"},
        {m_cmbDocumento, lkTipoRegistro, star, "Errores cargando documentos"},
        {m_cmbPerfil, lkPerfilesUsr, star, "Errores cargando perfiles"},
        {m_cmbDirecciones, lkTipoDireccion, QString::number(m_idRelacion), "Errores cargando tipos de dirección"},
        {m_cmbPais, lkPaises, star, "Errores cargando paises"},
    };
    for (const auto& l : lists) {
        const QString failure = QString::fromUtf8(l.failure);
        CargarComboLookup(l.combo, SharedCodeList(l.kind, l.filter, failure), failure);
    }
    // The first country's provinces and the first province's localities.
    const bool loading = m_loading;
    m_loading = false;
    paisChosen();
    m_loading = loading;
}

void frmIngresoPJF::expandSection(const QString& key)
{
    if (ui::ExplorerBarSection* s = m_bar->section(key)) {
        s->setExpanded(true);
        m_bar->ensureWidgetVisible(s);
    }
}

void frmIngresoPJF::expandDatosBasicos()
{
    expandSection(QStringLiteral("secEBar_DatosPersonales"));
    m_txtId1->setFocus();
}

void frmIngresoPJF::loadPjf()
{
    m_loading = true;
    m_txtId0->setText(QString::number(m_idPjf));
    m_txtId1->setText(m_nombre.trimmed());
    if (!m_actividad.trimmed().isEmpty())
        selectByText(m_cmbActividad, m_actividad);
    m_chkAcceso->setEnabled(false);
    const belvar::Status loaded = m_doc.load(HandOver());
    renderAll();
    m_detalle->render();
    m_correo->renderFacturacion();
    m_loading = false;
    if (!loaded)
        ui::showMessage(QStringLiteral("Errores cargando datos de la PJF ") + loaded.text(), windowTitle(),
                        ui::PromptIcon::Critical);
}

// ---- the views over the document

void frmIngresoPJF::renderAll()
{
    renderActividades();
    renderContactos();
    renderDocumentos();
    renderDirecciones();
}

void frmIngresoPJF::renderActividades()
{
    const int current = m_lstActividad->currentRow();
    m_lstActividad->clear();
    for (const ActividadPjf& a : m_doc.actividades) {
        auto* item = new QListWidgetItem(a.descripcion, m_lstActividad);
        item->setData(Qt::UserRole, a.id_act);
    }
    if (current >= 0 && current < m_lstActividad->count())
        m_lstActividad->setCurrentRow(current);
}

void frmIngresoPJF::renderContactos()
{
    m_grdContactos->clearRows();
    for (const ContactoPjf& c : m_doc.comunicaciones) {
        const int row = m_grdContactos->addRow(
            {c.descripcion, c.contacto, c.observaciones, QString::number(c.id_tipo_comunicacion)});
        setPreferred(m_grdContactos, row, c.comunicacion_preferida == 1);
    }
}

void frmIngresoPJF::renderDocumentos()
{
    m_grdDocumento->clearRows();
    for (size_t i = 0; i < m_doc.documentos.size(); ++i) {
        const DocumentoPjf& d = m_doc.documentos[i];
        const int row = m_grdDocumento->addRow({d.descripcion, d.valor, QString::number(d.id_tipo_registro)});
        setPreferred(m_grdDocumento, row, m_doc.documentoPreferido(i));
    }
}

void frmIngresoPJF::renderDirecciones()
{
    m_grdDireccion->clearRows();
    for (const DireccionPjf& d : m_doc.direcciones) {
        const int row = m_grdDireccion->addRow(
            {d.tipo, d.pais, d.provincia, d.localidad, d.calle, d.altura, d.piso, d.dpto, d.cp, d.observaciones,
             d.sector, d.oficina, d.destinatario, d.campos_obligatorios, QString::number(d.id_tipo_dir),
             QString::number(d.id_pais), QString::number(d.id_prov), QString::number(d.id_loc)});
        setPreferred(m_grdDireccion, row, d.direccion_preferida.trimmed().toInt() == 1);
    }
    m_correo->renderMailGrids();
}

// ---- preferred rows and grid modes

void frmIngresoPJF::wireListGrid(ui::Grid* grid, void (frmIngresoPJF::*showRow)(int), const QList<QWidget*>& boxes,
                                 QPushButton* remove)
{
    connect(grid, &ui::Grid::rowSelected, this, showRow);
    // Right click shows the row and makes it the preferred one; a double click enters modify mode.
    connect(grid, &ui::Grid::cellRightClicked, this, [this, grid, showRow](int row, int, const QPoint&) {
        if (row < 1)
            return;
        (this->*showRow)(row);
        makeOnlyPreferred(grid, row);
    });
    connect(grid, &ui::Grid::cellDoubleClicked, this, [this, grid, boxes, remove](int row, int) {
        if (row >= 1)
            setGridModifyMode(grid, true, boxes, remove);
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
    grid->gridModel()->setCellForeColor(r, 0,
                                        preferred ? std::optional<QColor>(m_base) : std::optional<QColor>(m_text));
}

// The right-clicked row becomes the only preferred one, in the records and on screen.
void frmIngresoPJF::makeOnlyPreferred(ui::Grid* grid, int row)
{
    const size_t index = size_t(row - 1);
    if (grid == m_grdContactos && index < m_doc.comunicaciones.size()) {
        m_doc.setContactoPreferido(index);
        renderContactos();
    } else if (grid == m_grdDocumento && index < m_doc.documentos.size()) {
        m_doc.setDocumentoPreferido(index);
        renderDocumentos();
    } else if (grid == m_grdDireccion && index < m_doc.direcciones.size()) {
        m_doc.setDireccionPreferida(index);
        renderDirecciones();
    } else {
        return;
    }
    grid->selectRow(row);
    markModified();
}

// ---- communications

void frmIngresoPJF::takeContacto(bool fromObservations, bool fromButton)
{
    const QString valor = m_txtContactos0->text().trimmed();
    if (valor.isEmpty())
        return;
    ContactoPjf c;
    c.id_pjf = std::max(m_idPjf, 1);
    c.descripcion = m_cmbContactos->currentText();
    c.contacto = valor;
    c.observaciones = m_txtContactos1->toPlainText().trimmed();
    c.id_tipo_comunicacion = qint16(comboId(m_cmbContactos).toInt());
    auto& list = m_doc.comunicaciones;
    const int selected = m_grdContactos->selectedRow();
    if (gridInModifyMode(m_grdContactos) && selected >= 1 && size_t(selected) <= list.size()) {
        c.comunicacion_preferida = list[size_t(selected - 1)].comunicacion_preferida;
        list[size_t(selected - 1)] = c;
    } else {
        const bool any =
            std::any_of(list.begin(), list.end(), [](const ContactoPjf& x) { return x.comunicacion_preferida == 1; });
        c.comunicacion_preferida = any ? 0 : 1;
        list.push_back(c);
    }
    renderContactos();
    setGridModifyMode(m_grdContactos, false, {m_txtContactos0, m_txtContactos1}, m_cmdRemCont);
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
    if (m_loading || row < 1 || size_t(row) > m_doc.comunicaciones.size())
        return;
    const ContactoPjf& c = m_doc.comunicaciones[size_t(row - 1)];
    selectByText(m_cmbContactos, c.descripcion);
    m_txtContactos0->setText(c.contacto);
    m_txtContactos1->setPlainText(c.observaciones);
}

void frmIngresoPJF::removeContacto()
{
    const int row = m_grdContactos->selectedRow();
    auto& list = m_doc.comunicaciones;
    if (row < 1 || size_t(row) > list.size())
        return;
    list.erase(list.begin() + (row - 1));
    // With three rows or more left, the row before the last takes the preference.
    const bool any =
        std::any_of(list.begin(), list.end(), [](const ContactoPjf& x) { return x.comunicacion_preferida == 1; });
    if (!any && list.size() >= 3)
        list[list.size() - 2].comunicacion_preferida = 1;
    renderContactos();
    setGridModifyMode(m_grdContactos, false, {m_txtContactos0, m_txtContactos1}, m_cmdRemCont);
    m_txtContactos0->clear();
    m_txtContactos1->clear();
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
    auto& list = m_doc.documentos;
    const int selected = m_grdDocumento->selectedRow();
    const bool modify = gridInModifyMode(m_grdDocumento) && selected >= 1 && size_t(selected) <= list.size();
    if (!modify && std::any_of(list.begin(), list.end(), [&](const DocumentoPjf& d) {
            return QString::number(d.id_tipo_registro) == id;
        })) {
        ui::showMessage(QStringLiteral("No puede cargar dos tipos de documentos iguales para el mismo pjf"),
                        QString::fromUtf8("Validación"), ui::PromptIcon::Critical);
        return;
    }
    DocumentoPjf d;
    d.id_pjf = std::max(m_idPjf, 1);
    d.descripcion = m_cmbDocumento->currentText();
    d.valor = numero;
    d.id_tipo_registro = qint16(id.toInt());
    if (modify) {
        d.id_registro_orden = list[size_t(selected - 1)].id_registro_orden;
        list[size_t(selected - 1)] = d;
    } else {
        const bool any =
            std::any_of(list.begin(), list.end(), [](const DocumentoPjf& x) { return x.id_registro_orden == 0; });
        d.id_registro_orden = any ? m_doc.nextDocumentoOrden() : 0;
        list.push_back(d);
    }
    renderDocumentos();
    setGridModifyMode(m_grdDocumento, false, {m_txtDocumento}, m_cmdRemDoc);
    m_txtDocumento->clear();
    markModified();
    if (fromButton)
        m_txtDocumento->setFocus();
}

void frmIngresoPJF::showDocumento(int row)
{
    if (m_loading || row < 1 || size_t(row) > m_doc.documentos.size())
        return;
    selectByText(m_cmbDocumento, m_doc.documentos[size_t(row - 1)].descripcion);
    m_txtDocumento->setText(m_doc.documentos[size_t(row - 1)].valor);
}

void frmIngresoPJF::removeDocumento()
{
    const int row = m_grdDocumento->selectedRow();
    auto& list = m_doc.documentos;
    if (row < 1 || size_t(row) > list.size())
        return;
    list.erase(list.begin() + (row - 1));
    const bool any =
        std::any_of(list.begin(), list.end(), [](const DocumentoPjf& x) { return x.id_registro_orden == 0; });
    if (!any && list.size() >= 3)
        m_doc.setDocumentoPreferido(list.size() - 2);
    renderDocumentos();
    setGridModifyMode(m_grdDocumento, false, {m_txtDocumento}, m_cmdRemDoc);
    m_txtDocumento->clear();
    markModified();
    m_txtDocumento->setFocus();
}

void frmIngresoPJF::showTipoDocumento()
{
    if (m_cmbDocumento->currentIndex() < 0) {
        m_lblDescDocumento->clear();
        return;
    }
    const auto text = DB_GetDescripcionTipoRegistro(comboId(m_cmbDocumento));
    m_lblDescDocumento->setText(text.valueOr(QString()));
    if (!text)
        ui::showMessage(text.text(), windowTitle(), ui::PromptIcon::Critical);
}

// ---- activities

void frmIngresoPJF::addActividad()
{
    if (m_cmbActividad->currentIndex() < 0)
        return;
    const qint32 id = m_cmbActividad->currentData().toInt();
    for (const ActividadPjf& a : m_doc.actividades)
        if (a.id_act == id) {
            ui::showMessage(QStringLiteral("La Actividad Seleccionada ya existe en la lista"), windowTitle(),
                            ui::PromptIcon::Warning);
            return;
        }
    ActividadPjf a;
    a.id_pjf = std::max(m_idPjf, 1);
    a.id_act = id;
    a.descripcion = m_cmbActividad->currentText();
    m_doc.actividades.push_back(a);
    renderActividades();
    m_lstActividad->setCurrentRow(m_lstActividad->count() - 1);
    markModified();
}

void frmIngresoPJF::removeActividad()
{
    const int row = m_lstActividad->currentRow();
    if (row < 0 || size_t(row) >= m_doc.actividades.size())
        return;
    m_doc.actividades.erase(m_doc.actividades.begin() + row);
    renderActividades();
    if (m_lstActividad->count() > 0)
        m_lstActividad->setCurrentRow(0);
    markModified();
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
    const bool ok =
        DB_CargaLocalidades(m_cmbPais->currentData().toInt(), m_cmbProvincia->currentData().toInt(), list, error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ui::showMessage(error, windowTitle(), ui::PromptIcon::Critical);
        return;
    }
    CargarComboLookup(m_cmbLocalidad, list, QStringLiteral("Errores cargando localidades"));
}

DireccionPjf frmIngresoPJF::direccionFromInputs() const
{
    DireccionPjf d;
    d.id_pjf = std::max(m_idPjf, 1);
    d.tipo = m_cmbDirecciones->currentText();
    d.pais = m_cmbPais->currentText();
    d.provincia = m_cmbProvincia->currentText();
    d.localidad = m_cmbLocalidad->currentText();
    QString* boxes[] = {&d.calle,         &d.altura, &d.piso,    &d.dpto,        &d.cp,
                        &d.observaciones, &d.sector, &d.oficina, &d.destinatario};
    for (int i = 0; i < 9; ++i)
        *boxes[i] = inputText(m_txtDireccion[i]);
    for (QCheckBox* c : m_chkDireccion)
        d.campos_obligatorios += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    d.id_tipo_dir = qint16(comboId(m_cmbDirecciones).toInt());
    d.id_pais = qint16(comboId(m_cmbPais).toInt());
    d.id_prov = qint16(comboId(m_cmbProvincia).toInt());
    d.id_loc = qint16(comboId(m_cmbLocalidad).toInt());
    return d;
}

void frmIngresoPJF::direccionEnter(int box)
{
    if (m_cmbPais->currentText().trimmed().isEmpty() || m_cmbProvincia->currentText().trimmed().isEmpty()
        || m_cmbLocalidad->currentText().trimmed().isEmpty())
        return;
    if (!gridInModifyMode(m_grdDireccion)) {
        const QString tipo = comboId(m_cmbDirecciones);
        for (const DireccionPjf& d : m_doc.direcciones)
            if (QString::number(d.id_tipo_dir) == tipo) {
                const QString q =
                    QStringLiteral(
                        "Atención, ya existe un tipo de dirección en la grilla como la que intenta agregar ahora.")
                    + QStringLiteral("\r\n")
                    + QStringLiteral("Si se trata de una direccion fiscal (para cliente) puede haber inconsistencias "
                                     "para organizar el correo.")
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
    DireccionPjf d = direccionFromInputs();
    auto& list = m_doc.direcciones;
    const int selected = m_grdDireccion->selectedRow();
    if (gridInModifyMode(m_grdDireccion) && selected >= 1 && size_t(selected) <= list.size()) {
        const DireccionPjf& old = list[size_t(selected - 1)];
        d.fa = old.fa; // the mail routing of the row stays with it
        d.pr = old.pr;
        d.direccion_preferida = list.size() == 1 ? QStringLiteral("1") : QStringLiteral("0");
        list[size_t(selected - 1)] = d;
        setGridModifyMode(m_grdDireccion, false, m_txtDireccion, m_cmdRemDir);
    } else {
        d.direccion_preferida = list.empty() ? QStringLiteral("1") : QStringLiteral("0");
        list.push_back(d);
    }
    renderDirecciones();
    for (QWidget* box : m_txtDireccion)
        setInputText(box, QString());
    markModified();
    m_txtDireccion[0]->setFocus();
}

void frmIngresoPJF::showDireccion(int row)
{
    if (m_loading || row < 1 || size_t(row) > m_doc.direcciones.size())
        return;
    const DireccionPjf d = m_doc.direcciones[size_t(row - 1)];
    selectByText(m_cmbDirecciones, d.tipo);
    selectByText(m_cmbPais, d.pais);
    paisChosen();
    selectByText(m_cmbProvincia, d.provincia);
    provinciaChosen();
    selectByText(m_cmbLocalidad, d.localidad);
    const QString boxes[] = {d.calle,         d.altura, d.piso,    d.dpto,        d.cp,
                             d.observaciones, d.sector, d.oficina, d.destinatario};
    for (int i = 0; i < 9; ++i)
        setInputText(m_txtDireccion[i], boxes[i]);
    for (int i = 0; i < 3; ++i)
        m_chkDireccion[i]->setChecked(d.campos_obligatorios.mid(i, 1) == QLatin1String("1"));
}

void frmIngresoPJF::removeDireccion()
{
    const int row = m_grdDireccion->selectedRow();
    auto& list = m_doc.direcciones;
    if (row < 1 || size_t(row) > list.size())
        return;
    list.erase(list.begin() + (row - 1));
    renderDirecciones();
    setGridModifyMode(m_grdDireccion, false, m_txtDireccion, m_cmdRemDir);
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
        const char* table;
        int kind;
        QComboBox* combo;
    };
    // Index 12: the payment forms of the billing terms, which the section lists itself.
    const Editor editors[] = {{0, "frmABM", "TIPO_ACTIVIDAD", lkTipoActividad, m_cmbActividad},
                              {1, "frmABM", "TIPO_COMUNICACION", lkTipoComunicacion, m_cmbContactos},
                              {2, "frmABM", "TIPO_REGISTRO", lkTipoRegistro, m_cmbDocumento},
                              {3, nullptr, nullptr, lkPerfilesUsr, m_cmbPerfil},
                              {5, "frmABM", "TIPO_FAMILIAR", lkFamiliar, nullptr},
                              {6, "frmABMPaisProvLoc", nullptr, lkPaises, nullptr},
                              {8, "frmABM", "TIPO_DIRECCION", lkTipoDireccion, m_cmbDirecciones},
                              {11, "frmABMPaisProvLoc", nullptr, lkPaises, m_cmbPais},
                              {12, "frmABM", "TIPO_FORMAS_DE_PAGO", -1, nullptr}};
    for (const Editor& e : editors) {
        if (e.index != index)
            continue;
        if (e.window) {
            QVariantMap args;
            if (e.table) {
                args[QStringLiteral("Tabla")] = QLatin1String(e.table);
                args[QStringLiteral("Filtro")] = QString();
                args[QStringLiteral("Ancho")] = 5000;
                args[QStringLiteral("Alto")] = e.index == 8 || e.index == 12 ? 3000 : 5000;
            }
            if (!openWindow(QLatin1String(e.window), args)) {
                ui::showMessage(QString::fromUtf8("Esta función todavía no está disponible en esta versión."),
                                windowTitle(), ui::PromptIcon::Information);
                return;
            }
        }
        if (e.index == 12) {
            m_correo->reloadFormasDePago();
            return;
        }
        // The family section refills its own lists.
        if (!e.combo)
            return;
        // The places editor may have added the very locality the person is after: the
        // chosen country, province and locality stay chosen when they still exist.
        const QVariant pais = m_cmbPais->currentData(), provincia = m_cmbProvincia->currentData(),
                       localidad = m_cmbLocalidad->currentData();
        LookupList& list = SharedLookupTables().byKind[e.kind];
        list.clear();
        DB_CargaLookUpTables(list, e.kind, QStringLiteral("*"));
        CargarComboLookup(e.combo, list, QStringLiteral("Errores cargando datos"));
        if (e.combo == m_cmbPais) {
            const auto choose = [](QComboBox* combo, const QVariant& id) {
                const int i = id.isValid() ? combo->findData(id) : -1;
                if (i >= 0)
                    combo->setCurrentIndex(i);
                return i >= 0;
            };
            choose(m_cmbPais, pais);
            paisChosen();
            if (choose(m_cmbProvincia, provincia))
                provinciaChosen();
            choose(m_cmbLocalidad, localidad);
        }
        return;
    }
}

// ---- validation, save, cancel

void frmIngresoPJF::showMissing(const PjfMissing& missing)
{
    if (missing.field == PjfField::Actividad)
        m_cmbActividad->setFocus();
    if (!missing.message.isEmpty())
        ui::showMessage(missing.message, windowTitle(), ui::PromptIcon::Warning);
    focusMissing(missing);
}

// The section of the missing input opens, the input gets the focus and comes into view.
void frmIngresoPJF::focusMissing(const PjfMissing& missing)
{
    const PjfField field = missing.field;
    QWidget* target = nullptr;
    switch (field) {
    case PjfField::Capacitacion:
        expandSection(QStringLiteral("secEBar_Capacitacion"));
        m_detalle->focusCapacitacion(missing.row, missing.fechas);
        target = focusWidget();
        break;
    case PjfField::Nombre: target = m_txtId1; break;
    case PjfField::Actividad: target = m_cmbActividad; break;
    case PjfField::Contactos: target = m_grdContactos; break;
    case PjfField::Documentos: target = m_grdDocumento; break;
    case PjfField::NroCliente:
        // The document type is chosen for the person: only the number is left to type.
        if (const int i = m_cmbDocumento->findData(int(kTipoRegistroNroCliente)); i >= 0)
            m_cmbDocumento->setCurrentIndex(i);
        target = m_txtDocumento;
        break;
    default:
        // Billing items have no message of their own: the section opens on the missing input.
        expandSection(QStringLiteral("secEBar_Correo"));
        m_correo->focusMissing(field);
        target = m_correo->focusWidget();
        break;
    }
    const bool basicos = field == PjfField::Nombre || field == PjfField::Contactos || field == PjfField::Documentos
                         || field == PjfField::NroCliente;
    if (basicos)
        expandSection(QStringLiteral("secEBar_DatosPersonales"));
    if (target && (field <= PjfField::Documentos || field == PjfField::NroCliente))
        target->setFocus(Qt::OtherFocusReason);
    // Once the opened section has its geometry.
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(target)] {
        if (target)
            m_bar->ensureWidgetVisible(target);
    });
}

bool frmIngresoPJF::ValidateData()
{
    const std::optional<PjfMissing> missing = m_doc.validate();
    if (missing) {
        showMissing(*missing);
        return false;
    }
    m_modified = false;
    return true;
}

void frmIngresoPJF::grabar()
{
    // Nothing escapes a slot: every failure ends in a message and the form stays open.
    if (!m_doc.loadError().isEmpty()) {
        // What could not be read is never written back as defaults.
        ui::showMessage(m_doc.loadError(), windowTitle(), ui::PromptIcon::Critical);
        ui::showMessage(QStringLiteral("Error grabando datos de la PJF"), QString::fromUtf8("Contacte Soporte Técnico"),
                        ui::PromptIcon::Critical);
        return;
    }
    if (!ValidateData()) {
        ui::showMessage(QStringLiteral("Complete los datos obligatorios que faltan cargarse"), windowTitle(),
                        ui::PromptIcon::Warning);
        // After the message the focus goes (back) to the input the check stopped at.
        if (const std::optional<PjfMissing> missing = m_doc.validate())
            focusMissing(*missing);
        return;
    }
    qint32 id = 0;
    m_doc.messageTitle = windowTitle();
    bool ok = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        ok = m_doc.save(id);
    }
    if (!ok) {
        m_modified = true;
        ui::showMessage(QStringLiteral("Error grabando datos de la PJF"), QString::fromUtf8("Contacte Soporte Técnico"),
                        ui::PromptIcon::Critical);
        return;
    }
    m_savedId = id;
    if (m_funcType == 0 || m_funcType == 1 || m_funcType == 2) {
        const QString q = QString::fromUtf8("PJF Nº: ") + QString::number(id) + QStringLiteral(": ")
                          + m_txtId1->text().trimmed() + QStringLiteral("\r\r")
                          + QStringLiteral("Ingresado correctamente al sistema.") + QStringLiteral("\r\r")
                          + QStringLiteral("Desea realizar otra alta de ") + m_relacion + QStringLiteral(" ?");
        if (ui::showMessage(q, windowTitle(), ui::PromptIcon::Warning, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
            != ui::PromptAnswer::No) {
            m_loading = true;
            resetPanels();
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
    if (m_asking)
        return;
    const QScopedValueRollback<bool> asking(m_asking, true);
    if (m_modified) {
        const QString q = QStringLiteral("Hay modificaciones sin grabar. ") + QStringLiteral("\r")
                          + QStringLiteral("Desea salir de todas formas ?");
        if (ui::showMessage(q, windowTitle(), ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No)
            != ui::PromptAnswer::Yes)
            return;
    }
    reject();
}

void frmIngresoPJF::closeEvent(QCloseEvent* event)
{
    m_doc.clearLists();
    QDialog::closeEvent(event);
}

// ---- opening through the registry

int openFrmIngresoPJF(const QVariantMap& a)
{
    frmIngresoPJF frm;
    frm.SetIDPjf(a.value(QStringLiteral("IdPjf")).toInt(), a.value(QStringLiteral("Nombre")).toString(),
                 a.value(QStringLiteral("IdRelacion")).toInt(), a.value(QStringLiteral("Relacion")).toString(),
                 a.value(QStringLiteral("Actividad")).toString());
    frm.SetTipoFunc(qint16(a.value(QStringLiteral("Modo")).toInt()),
                    qint16(a.value(QStringLiteral("TipoFunc")).toInt()));
    frm.SetEsteticaForm(a.value(QStringLiteral("ColorFondo"), 0xC0C0C0).toInt(),
                        a.value(QStringLiteral("ColorTexto"), 0x808080).toInt(),
                        a.value(QStringLiteral("ColorBase"), 0x808000).toInt(),
                        a.value(QStringLiteral("ColorObligatorio"), 0xFF).toInt());
    frm.loadWindow();
    return ui::execModal(&frm);
}

void registerFrmIngresoPJF()
{
    registerWindow(QStringLiteral("frmIngresoPJF"), [](const QVariantMap& a) { openFrmIngresoPJF(a); });
}

} // namespace zat::pjf
