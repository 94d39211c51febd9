#include "pjfui/frmIngresoPJFDetalle.h"
#include "ui/ListRows.h"

#include "core/BasTools.h"
#include "pjf/PjfLookup.h"
#include "pjf/basPJF.h"
#include "pjfui/frmIngresoPJFCorreo.h"
#include "pjfui/frmIngresoPJFInput.h"
#include "pjfui/frmInterrelaciones.h"
#include "pjfui/frmPJFFastSearch.h"
#include "ui/Colors.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zat::pjf {

namespace {

const QString kDate = QStringLiteral("dd/MM/yyyy");
// A photo larger than this is not shown (the path comes from the database).
constexpr qint64 kMaxFotoBytes = 20 * 1024 * 1024;

// Grid columns (0-based) of the family, states, training and inter-relation grids.
enum { fTipo = 0, fPais, fApellido, fNombre, fFecha, fSexo, fIdTipo, fIdPais };
enum { iRelacion = 0, iConPjf, iInversa, iObs, iIdPjf, iIdRel, iIdRel2, iCorreo };

ui::GridColumn col(const char* header, int width, bool visible = true)
{
    return gridColumn(header, width, visible);
}

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent, const QString& tip = {})
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setToolTip(tip);
    b->setAccessibleName(tip); // what a screen reader says for "...", "?", "+" or "-"
    b->setAutoDefault(false);
    // The table-editor buttons are small, as their neighbours' "?" is.
    if (text == QLatin1String("...") || text == QLatin1String("?"))
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 4);
    return b;
}

QDateEdit* datePicker(const char* name, QWidget* parent)
{
    auto* d = named(new QDateEdit(QDate::currentDate(), parent), name);
    d->setDisplayFormat(kDate);
    d->setCalendarPopup(true);
    return d;
}

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

QString dateText(const QDateEdit* d)
{
    return d->date().toString(kDate);
}
void setDateText(QDateEdit* d, const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed().left(10), kDate);
    d->setDate(date.isValid() ? date : QDate::currentDate());
}

QString comboText(const QComboBox* c)
{
    return c->currentIndex() >= 0 ? c->currentText().trimmed() : QString();
}
qint16 comboId(const QComboBox* c)
{
    return c->currentIndex() >= 0 ? qint16(c->currentData().toInt()) : qint16(0);
}
void selectByText(QComboBox* c, const QString& text)
{
    c->setCurrentIndex(c->findText(text.trimmed()));
}
void selectById(QComboBox* c, int id)
{
    c->setCurrentIndex(c->findData(id));
}

// Entry 0 is the one whose text begins with "M"; a stored "M" selects it, anything else entry 1.
const LookupList& sexos()
{
    LookupList& list = SharedLookupTables().sexos;
    if (list.empty())
        list = {LookupItem{0, QStringLiteral("Masculino")}, LookupItem{1, QStringLiteral("Femenino")}};
    return list;
}
QString sexoTexto(const QString& stored)
{
    const LookupList& s = sexos();
    return stored.trimmed() == QLatin1String("M") ? s.at(0).description : s.at(1).description;
}

QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// The record index of a grid row (rows from 1), -1 when the row holds no record of the list.
int recordIndex(const ui::Grid* grid, int row, size_t size)
{
    const int index = row >= 1 ? grid->toModelRow(row) : -1;
    return index >= 0 && index < int(size) ? index : -1;
}

// A taken record rewrites the selected row's in modify mode, else it is added.
template <typename T>
void keepRecord(const ui::Grid* grid, std::vector<T>& list, const T& record)
{
    const int index = recordIndex(grid, grid->selectedRow(), list.size());
    if (gridInModifyMode(grid) && index >= 0)
        list[size_t(index)] = record;
    else
        list.push_back(record);
}

// Removes the record of the selected row; false when no record row is selected.
template <typename T>
bool eraseSelected(const ui::Grid* grid, std::vector<T>& list)
{
    const int index = recordIndex(grid, grid->selectedRow(), list.size());
    if (index < 0)
        return false;
    list.erase(list.begin() + index);
    return true;
}

} // namespace

const LookupList& SharedCodeList(int kind, const QString& filter, const QString& failure)
{
    LookupList& list = SharedLookupTables().byKind[kind];
    if (list.empty() && !DB_CargaLookUpTables(list, kind, filter))
        ui::showMessage(failure, QString(), ui::PromptIcon::Critical);
    return list;
}

frmIngresoPJFDetalle::frmIngresoPJFDetalle(Host host)
    : QObject(host.window), m_host(std::move(host)), m_doc(*m_host.document)
{ }

QWidget* frmIngresoPJFDetalle::panel(const QString& key)
{
    if (key == QLatin1String("secEBar_Empleado"))
        return buildEmpleado();
    if (key == QLatin1String("secEBar_Familiares"))
        return buildFamiliares();
    if (key == QLatin1String("secEBar_EstadoPjf"))
        return buildEstados();
    if (key == QLatin1String("secEBar_Capacitacion"))
        return buildCapacitacion();
    if (key == QLatin1String("secEBar_InterRelacion"))
        return buildInterRelaciones();
    return nullptr;
}

QWidget* frmIngresoPJFDetalle::firstInput(const QString& key) const
{
    if (key == QLatin1String("secEBar_Empleado"))
        return cmbEstCivil;
    if (key == QLatin1String("secEBar_Familiares"))
        return cmbFam;
    if (key == QLatin1String("secEBar_EstadoPjf"))
        return cmbEst;
    if (key == QLatin1String("secEBar_Capacitacion"))
        return dtCapAct;
    if (key == QLatin1String("secEBar_InterRelacion"))
        return cmbInter;
    return nullptr;
}

// ---- building

QWidget* frmIngresoPJFDetalle::buildEmpleado()
{
    auto* frame = named(new QGroupBox(QStringLiteral("Empleado")), "fraEmpleado");
    auto* g = new QGridLayout(frame);
    cmbEstCivil = named(new QComboBox(frame), "cmbEstCivil");
    dtFecNacEmp = datePicker("dtFecNacEmp", frame);
    cmbSexoEmp = named(new QComboBox(frame), "cmbSexoEmp");
    dtFecIngEmp = datePicker("dtFecIngEmp", frame);
    cmbDepartamento = named(new QComboBox(frame), "cmbDepartamento");
    lstFotos = named(new QListWidget(frame), "lstFotos");
    ui::keepRowsShown(lstFotos, 8);
    cmbTipoFoto = named(new QComboBox(frame), "cmbTipoFoto");
    auto* add = button(QStringLiteral("+"), "cmdAddEmp", frame, QStringLiteral("Agrega foto del empleado "));
    auto* rem =
        button(QStringLiteral("-"), "cmdRemEmp", frame, QStringLiteral("Elimina foto seleccionada del empleado"));
    imgFoto = named(new QLabel(frame), "imgFoto");
    imgFoto->setFixedSize(160, 160);
    imgFoto->setScaledContents(true);
    imgFoto->setFrameShape(QFrame::Box);
    stFoto = named(new QLabel(frame), "stFoto");
    stFoto->setFrameShape(QFrame::StyledPanel);
    stFoto->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* departamento = caption(QStringLiteral("Depar&tamento"), cmbDepartamento, frame);
    QPalette dp = departamento->palette();
    dp.setColor(QPalette::WindowText, ui::colorFromBgr(0x808080));
    departamento->setPalette(dp);
    g->addWidget(caption(QStringLiteral("Estado Civil"), cmbEstCivil, frame), 0, 0);
    g->addWidget(cmbEstCivil, 0, 1);
    g->addWidget(caption(QStringLiteral("Fec. Nac."), dtFecNacEmp, frame), 0, 2);
    g->addWidget(dtFecNacEmp, 0, 3);
    g->addWidget(caption(QStringLiteral("Sexo"), cmbSexoEmp, frame), 1, 0);
    g->addWidget(cmbSexoEmp, 1, 1);
    g->addWidget(caption(QStringLiteral("Fec. Ing."), dtFecIngEmp, frame), 1, 2);
    g->addWidget(dtFecIngEmp, 1, 3);
    g->addWidget(departamento, 2, 0);
    g->addWidget(cmbDepartamento, 2, 1, 1, 3);
    auto* fotos = new QHBoxLayout;
    fotos->addWidget(caption(QString::fromUtf8("Tipo de foto"), cmbTipoFoto, frame));
    fotos->addWidget(cmbTipoFoto, 1);
    fotos->addWidget(add);
    fotos->addWidget(rem);
    g->addLayout(fotos, 3, 0, 1, 4);
    g->addWidget(lstFotos, 4, 0, 1, 4);
    g->addWidget(stFoto, 5, 0, 1, 4);
    g->addWidget(imgFoto, 0, 4, 6, 1, Qt::AlignTop);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    installKeyRules(cmbEstCivil, {.onEnter = [this] { dtFecNacEmp->setFocus(); }});
    installKeyRules(cmbSexoEmp, {.onEnter = [this] { dtFecIngEmp->setFocus(); }});
    installKeyRules(cmbDepartamento, {.onEnter = [this] { cmbTipoFoto->setFocus(); }});
    installKeyRules(cmbTipoFoto, {.onEnter = [this] { addFoto(); }});
    for (QComboBox* c : {cmbEstCivil, cmbSexoEmp, cmbDepartamento})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { empleadoFromInputs(); });
    for (QDateEdit* d : {dtFecNacEmp, dtFecIngEmp})
        connect(d, &QDateEdit::dateChanged, this, [this] { empleadoFromInputs(); });
    connect(add, &QPushButton::clicked, this, &frmIngresoPJFDetalle::addFoto);
    connect(rem, &QPushButton::clicked, this, &frmIngresoPJFDetalle::removeFoto);
    connect(lstFotos, &QListWidget::currentRowChanged, this, &frmIngresoPJFDetalle::showFoto);
    return frame;
}

QWidget* frmIngresoPJFDetalle::buildFamiliares()
{
    auto* frame = named(new QGroupBox(QStringLiteral("Familiares")), "fraFamiliares");
    auto* g = new QGridLayout(frame);
    cmbFam = named(new QComboBox(frame), "cmbFam");
    cmbPaisFam = named(new QComboBox(frame), "cmbPaisFam");
    cmbSexoFam = named(new QComboBox(frame), "cmbSexoFam");
    txtFam0 = named(new QLineEdit(frame), "txtFam_0");
    txtFam1 = named(new QLineEdit(frame), "txtFam_1");
    dtFechaNacFam = datePicker("dtFechaNacFam", frame);
    auto* add =
        button(QStringLiteral("+"), "cmdAddFam", frame, QStringLiteral("Agrega a la grilla los datos ingresados"));
    cmdRemFam = button(QStringLiteral("-"), "cmdRemFam", frame, QStringLiteral("Elimina el familiar de la grilla"));
    auto* abmTipo = button(QStringLiteral("..."), "cmdABM_5", frame, QStringLiteral("Tipos de familiar"));
    auto* abmPais = button(QStringLiteral("..."), "cmdABM_6", frame,
                           QStringLiteral("Acceso a altas y bajas de Paises Provincias y localidades"));
    grdFam = named(new ui::Grid(frame, ui::GridKind::HeaderRow), "grdFam");
    grdFam->setColumns({col("Tipo Familiar", 120), col("País", 115), col("Apellido", 150), col("Nombre", 150),
                        col("Fecha Nac", 100), col("Sexo", 100), col("ID_TIPO_FAM", 0, false),
                        col("ID_PAIS", 0, false)});
    fitColumnsToHeaders(grdFam);
    ui::keepRowsShown(grdFam, 8);

    g->addWidget(caption(QStringLiteral("Tipo Familiar"), cmbFam, frame), 0, 0);
    g->addWidget(caption(QString::fromUtf8("País"), cmbPaisFam, frame), 0, 2);
    g->addWidget(caption(QStringLiteral("Sexo"), cmbSexoFam, frame), 0, 4);
    g->addWidget(cmbFam, 1, 0);
    g->addWidget(abmTipo, 1, 1);
    g->addWidget(cmbPaisFam, 1, 2);
    g->addWidget(abmPais, 1, 3);
    g->addWidget(cmbSexoFam, 1, 4);
    g->addWidget(caption(QStringLiteral("Apellido"), txtFam0, frame), 2, 0);
    g->addWidget(caption(QStringLiteral("Nombre"), txtFam1, frame), 2, 2);
    g->addWidget(caption(QStringLiteral("Fecha Nac"), dtFechaNacFam, frame), 2, 4);
    g->addWidget(txtFam0, 3, 0, 1, 2);
    g->addWidget(txtFam1, 3, 2, 1, 2);
    g->addWidget(dtFechaNacFam, 3, 4);
    g->addWidget(add, 3, 5);
    g->addWidget(cmdRemFam, 3, 6);
    g->addWidget(grdFam, 4, 0, 1, 7);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);

    const auto nameEnter = [this](QWidget* next) {
        if (cmbFam->currentIndex() < 0 || cmbPaisFam->currentIndex() < 0 || cmbSexoFam->currentIndex() < 0)
            return;
        next->setFocus();
    };
    installKeyRules(cmbFam, {.onEnter = [this] { cmbPaisFam->setFocus(); }});
    installKeyRules(cmbPaisFam, {.onEnter = [this] { cmbSexoFam->setFocus(); }});
    installKeyRules(cmbSexoFam, {.onEnter = [this] { txtFam0->setFocus(); }});
    installKeyRules(txtFam0, {.discardQuotes = true,
                              .selectAllOnFocus = true,
                              .maxLength = 100,
                              .onEnter = [this, nameEnter] { nameEnter(txtFam1); },
                              .onKey = [this] { mark(); }});
    installKeyRules(txtFam1, {.discardQuotes = true,
                              .selectAllOnFocus = true,
                              .maxLength = 100,
                              .onEnter = [this, nameEnter] { nameEnter(dtFechaNacFam); },
                              .onKey = [this] { mark(); }});
    installKeyRules(dtFechaNacFam, {.onEnter = [this] { takeFamiliar(false); }});
    connect(add, &QPushButton::clicked, this, [this] { takeFamiliar(true); });
    connect(cmdRemFam, &QPushButton::clicked, this, &frmIngresoPJFDetalle::removeFamiliar);
    connect(grdFam, &ui::Grid::rowSelected, this, &frmIngresoPJFDetalle::showFamiliar);
    connect(abmTipo, &QPushButton::clicked, this, [this] {
        if (m_host.openEditor)
            m_host.openEditor(5);
        SharedLookupTables().byKind[lkFamiliar].clear();
        CargarComboLookup(cmbFam,
                          SharedCodeList(lkFamiliar, QStringLiteral("*"), QStringLiteral("Errores cargando datos")),
                          QStringLiteral("Errores cargando datos"));
    });
    connect(abmPais, &QPushButton::clicked, this, [this] {
        if (m_host.openEditor)
            m_host.openEditor(6);
        SharedLookupTables().byKind[lkPaises].clear();
        CargarComboLookup(cmbPaisFam,
                          SharedCodeList(lkPaises, QStringLiteral("*"), QStringLiteral("Errores cargando datos")),
                          QStringLiteral("Errores cargando datos"));
    });
    return frame;
}

QWidget* frmIngresoPJFDetalle::buildEstados()
{
    auto* frame = named(new QGroupBox(QStringLiteral("Estados PJF")), "fraEstadoPjf");
    auto* g = new QGridLayout(frame);
    cmbEst = named(new QComboBox(frame), "cmbEst");
    txtEst1 = named(new QLineEdit(frame), "txtEst_1");
    txtEst1->setReadOnly(true);
    txtEst1->setFocusPolicy(Qt::NoFocus);
    txtEst0 = named(new QLineEdit(frame), "txtEst_0");
    auto* add =
        button(QStringLiteral("+"), "cmdAddEst", frame, QStringLiteral("Agrega a la grilla los datos ingresados"));
    cmdRemEst = button(QStringLiteral("-"), "cmdRemEst", frame, QStringLiteral("Elimina el estado de la grilla"));
    grdEstado = named(new ui::Grid(frame, ui::GridKind::HeaderRow), "grdEstado");
    grdEstado->setColumns({col("Estado", 120), col("Descripción", 200), col("Fecha", 150), col("Observaciones", 300),
                           col("ID_ESTADO", 0, false)});
    fitColumnsToHeaders(grdEstado);
    ui::keepRowsShown(grdEstado, 8);
    g->addWidget(caption(QStringLiteral("Estado"), cmbEst, frame), 0, 0);
    g->addWidget(caption(QStringLiteral("Observaciones"), txtEst0, frame), 0, 2);
    g->addWidget(cmbEst, 1, 0);
    g->addWidget(txtEst1, 1, 1);
    g->addWidget(txtEst0, 1, 2);
    g->addWidget(add, 1, 3);
    g->addWidget(cmdRemEst, 1, 4);
    g->addWidget(grdEstado, 2, 0, 1, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 2);

    installKeyRules(cmbEst, {.onEnter = [this] { txtEst0->setFocus(); }, .onKey = [this] { estadoChosen(); }});
    installKeyRules(txtEst0, {.discardQuotes = true,
                              .selectAllOnFocus = true,
                              .maxLength = 2000,
                              .onEnter = [this] { takeEstado(); },
                              .onKey = [this] { mark(); }});
    connect(cmbEst, qOverload<int>(&QComboBox::activated), this, [this] { estadoChosen(); });
    connect(txtEst0, &QLineEdit::textChanged, this, [this] { estadoInputsChanged(); });
    connect(add, &QPushButton::clicked, this, &frmIngresoPJFDetalle::takeEstado);
    connect(cmdRemEst, &QPushButton::clicked, this, &frmIngresoPJFDetalle::removeEstado);
    connect(grdEstado, &ui::Grid::rowSelected, this, &frmIngresoPJFDetalle::showEstado);
    connect(grdEstado, &ui::Grid::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            setGridModifyMode(grdEstado, true, {txtEst0, txtEst1}, cmdRemEst);
    });
    return frame;
}

QWidget* frmIngresoPJFDetalle::buildCapacitacion()
{
    auto* frame = named(new QGroupBox(QString::fromUtf8("Capacitación")), "fraCapacitacion");
    auto* g = new QGridLayout(frame);
    dtCapAct = datePicker("dtCapAct", frame);
    dtCapInicio = datePicker("dtCapInicio", frame);
    cmbCapTipoCurso = named(new QComboBox(frame), "cmbCapTipoCurso");
    cmbCapCurso = named(new QComboBox(frame), "cmbCapCurso");
    txtCap0 = named(new QLineEdit(frame), "txtCap_0");
    cmbCapAvance = named(new QComboBox(frame), "cmbCapAvance");
    txtCap1 = named(new QLineEdit(frame), "txtCap_1");
    auto* add =
        button(QStringLiteral("+"), "cmdAddCap", frame, QStringLiteral("Agrega a la grilla los datos ingresados"));
    auto* rem = button(QStringLiteral("-"), "cmdRemCap", frame, QStringLiteral("Elimina capacitacion de la grilla"));
    grdCap = named(new ui::Grid(frame, ui::GridKind::HeaderRow), "grdCap");
    grdCap->setColumns({col("Actualización", 100), col("Inicio", 100), col("Capacitación", 260), col("Avance", 70),
                        col("En", 90), col("Tipo Curso", 120), col("Obs.", 150), col("ID_CAP", 0, false),
                        col("ID_TIPO_DUR", 0, false), col("ID_TIPO_CAP", 0, false)});
    fitColumnsToHeaders(grdCap);
    ui::keepRowsShown(grdCap, 8);
    g->addWidget(caption(QString::fromUtf8("Actualización"), dtCapAct, frame), 0, 0);
    g->addWidget(caption(QStringLiteral("Inicio"), dtCapInicio, frame), 0, 1);
    g->addWidget(caption(QStringLiteral("Tipo Curso"), cmbCapTipoCurso, frame), 0, 2);
    g->addWidget(caption(QString::fromUtf8("Capacitación"), cmbCapCurso, frame), 0, 3);
    g->addWidget(dtCapAct, 1, 0);
    g->addWidget(dtCapInicio, 1, 1);
    g->addWidget(cmbCapTipoCurso, 1, 2);
    g->addWidget(cmbCapCurso, 1, 3, 1, 3);
    g->addWidget(caption(QStringLiteral("Avance"), txtCap0, frame), 2, 0);
    g->addWidget(caption(QStringLiteral("En"), cmbCapAvance, frame), 2, 1);
    g->addWidget(caption(QStringLiteral("Obs."), txtCap1, frame), 2, 2);
    g->addWidget(txtCap0, 3, 0);
    g->addWidget(cmbCapAvance, 3, 1);
    g->addWidget(txtCap1, 3, 2, 1, 2);
    g->addWidget(add, 3, 4);
    g->addWidget(rem, 3, 5);
    g->addWidget(grdCap, 4, 0, 1, 6);
    g->setColumnStretch(3, 1);

    installKeyRules(dtCapAct, {.onEnter = [this] { dtCapInicio->setFocus(); }});
    installKeyRules(dtCapInicio, {.onEnter = [this] { cmbCapCurso->setFocus(); }});
    installKeyRules(cmbCapCurso, {.onEnter = [this] { txtCap0->setFocus(); }});
    installKeyRules(txtCap0, {.discardQuotes = true,
                              .selectAllOnFocus = true,
                              .maxLength = 12,
                              .onEnter =
                                  [this] {
                                      if (!txtCap0->text().trimmed().isEmpty())
                                          cmbCapTipoCurso->setFocus();
                                  },
                              .onKey = [this] { mark(); }});
    installKeyRules(cmbCapTipoCurso, {.onEnter = [this] { cmbCapAvance->setFocus(); }});
    installKeyRules(cmbCapAvance, {.onEnter = [this] { txtCap1->setFocus(); }});
    installKeyRules(txtCap1, {.discardQuotes = true,
                              .selectAllOnFocus = true,
                              .maxLength = 2000,
                              .onEnter = [this] { takeCapacitacion(false); },
                              .onKey = [this] { mark(); }});
    connect(cmbCapTipoCurso, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { cursoTipoChosen(); });
    connect(add, &QPushButton::clicked, this, [this] { takeCapacitacion(true); });
    connect(rem, &QPushButton::clicked, this, &frmIngresoPJFDetalle::removeCapacitacion);
    connect(grdCap, &ui::Grid::rowSelected, this, &frmIngresoPJFDetalle::showCapacitacion);
    return frame;
}

QWidget* frmIngresoPJFDetalle::buildInterRelaciones()
{
    auto* frame = named(new QGroupBox(QStringLiteral("Inter Relacion")), "fraInterRelacion");
    auto* g = new QGridLayout(frame);
    cmbInter = named(new QComboBox(frame), "cmbInter");
    txtInter0 = named(new QLineEdit(frame), "txtInter_0");
    txtInter0->setReadOnly(true);
    cmdSearchInter =
        button(QStringLiteral("?"), "cmdSearchInter", frame, QString::fromUtf8("Búsqueda de PJF para Inter Relación"));
    txtInter1 = named(new QLineEdit(frame), "txtInter_1");
    txtInter1->setReadOnly(true);
    txtInter1->setFocusPolicy(Qt::NoFocus);
    txtInter2 = named(new QLineEdit(frame), "txtInter_2");
    chkComparteCorreo =
        named(new QCheckBox(QString::fromUtf8("Recepción de Correspondencia Compartida"), frame), "chkComparteCorreo");
    auto* add =
        button(QStringLiteral("+"), "cmdAddInter", frame, QStringLiteral("Agrega a la grilla los datos ingresados"));
    cmdRemInter = button(QStringLiteral("-"), "cmdRemInter", frame, QString::fromUtf8("Elimina relación de la grilla"));
    auto* abm = button(QStringLiteral("..."), "cmdABM_4", frame, QString::fromUtf8("Edición de Interrelaciones"));
    auto* note = new QLabel(QString::fromUtf8("Relación funcional entre dos PJF"), frame);
    grdInter = named(new ui::Grid(frame, ui::GridKind::HeaderRow), "grdInter");
    grdInter->setColumns({col("Relación", 200), col("Con PJF", 240), col("Relacion Inv.", 200), col("Obs", 200),
                          col("ID_PJF", 0, false), col("ID_REL", 0, false), col("ID_REL_2", 0, false),
                          col("COMPARTE_CORREO", 0, false)});
    fitColumnsToHeaders(grdInter);
    ui::keepRowsShown(grdInter, 8);

    g->addWidget(caption(QString::fromUtf8("Relación"), cmbInter, frame), 0, 0);
    g->addWidget(caption(QStringLiteral("Con PJF"), txtInter0, frame), 0, 2);
    g->addWidget(caption(QStringLiteral("Relacion Inv."), txtInter1, frame), 0, 4);
    g->addWidget(cmbInter, 1, 0);
    g->addWidget(abm, 1, 1);
    g->addWidget(txtInter0, 1, 2);
    g->addWidget(cmdSearchInter, 1, 3);
    g->addWidget(txtInter1, 1, 4);
    g->addWidget(caption(QStringLiteral("Obs"), txtInter2, frame), 2, 0);
    g->addWidget(txtInter2, 3, 0, 1, 3);
    g->addWidget(chkComparteCorreo, 3, 3, 1, 2);
    g->addWidget(add, 3, 5);
    g->addWidget(cmdRemInter, 3, 6);
    g->addWidget(note, 4, 0, 1, 7);
    g->addWidget(grdInter, 5, 0, 1, 7);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(4, 1);

    installKeyRules(cmbInter, {.onEnter = [this] { interChosen(); }});
    installKeyRules(txtInter2, {.discardQuotes = true,
                                .selectAllOnFocus = true,
                                .maxLength = 2000,
                                .onEnter = [this] { takeInter(false); },
                                .onKey = [this] { mark(); }});
    connect(cmbInter, qOverload<int>(&QComboBox::activated), this, [this] { interChosen(); });
    connect(cmdSearchInter, &QPushButton::clicked, this, &frmIngresoPJFDetalle::searchInter);
    txtInter0->installEventFilter(this);
    connect(add, &QPushButton::clicked, this, [this] { takeInter(true); });
    connect(cmdRemInter, &QPushButton::clicked, this, &frmIngresoPJFDetalle::removeInter);
    connect(abm, &QPushButton::clicked, this, &frmIngresoPJFDetalle::openInterrelaciones);
    connect(grdInter, &ui::Grid::rowSelected, this, &frmIngresoPJFDetalle::showInter);
    connect(grdInter, &ui::Grid::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            setGridModifyMode(grdInter, true, {txtInter0, txtInter1, txtInter2}, cmdRemInter);
    });
    return frame;
}

// ---- reset and drawing

void frmIngresoPJFDetalle::reset(qint32 idRelacion, const QColor& background, const QColor& text, const QColor& base)
{
    m_idRelacion = idRelacion;
    m_background = background;
    m_text = text;
    m_base = base;
    m_rendering = true;
    fillCombos();
    for (QDateEdit* d : {dtFecNacEmp, dtFecIngEmp, dtFechaNacFam, dtCapAct, dtCapInicio})
        if (d)
            d->setDate(QDate::currentDate());
    for (QLineEdit* t : {txtFam0, txtFam1, txtEst0, txtEst1, txtCap0, txtCap1, txtInter0, txtInter2})
        if (t)
            t->clear();
    if (chkComparteCorreo)
        chkComparteCorreo->setChecked(false);
    m_otroId = 0;
    if (imgFoto) {
        imgFoto->clear();
        stFoto->clear();
    }
    for (auto [grid, boxes, remove] :
         {std::tuple{grdFam, QList<QWidget*>{txtFam0, txtFam1}, cmdRemFam},
          std::tuple{grdEstado, QList<QWidget*>{txtEst0, txtEst1}, cmdRemEst},
          std::tuple{grdCap, QList<QWidget*>{txtCap0, txtCap1}, static_cast<QPushButton*>(nullptr)},
          std::tuple{grdInter, QList<QWidget*>{txtInter0, txtInter1, txtInter2}, cmdRemInter}})
        if (grid)
            setGridModifyMode(grid, false, boxes, remove);
    m_rendering = false;
    // The inverse of the first type, and the state the inputs stand for.
    if (cmbInter) {
        const bool was = m_rendering;
        m_rendering = true;
        interChosen();
        m_rendering = was;
    }
    estadoInputsChanged();
    // A new employee takes what the inputs show.
    if (m_doc.mode() != 1 && cmbEstCivil && m_doc.empleado())
        empleadoFromInputs();
    render();
}

void frmIngresoPJFDetalle::fillCombos()
{
    const QString star = QStringLiteral("*");
    const struct {
        QComboBox* combo;
        int kind;
        const char* failure;
    } lists[] = {
        {cmbEstCivil, lkEstadoCivil, "Errores cargando estados civiles"},
        {cmbTipoFoto, lkTipoFoto, "Errores cargando tipos de foto"},
        {cmbFam, lkFamiliar, "Errores cargando tipos de familiar"},
        {cmbPaisFam, lkPaises, "Errores cargando paises"},
        {cmbCapTipoCurso, lkCapacitacion, "Errores cargando tipos de curso"},
        {cmbCapAvance, lkDuracion, "Errores cargando unidades de duración"},
    };
    for (const auto& l : lists)
        if (l.combo) {
            const QString failure = QString::fromUtf8(l.failure);
            CargarComboLookup(l.combo, SharedCodeList(l.kind, star, failure), failure);
        }
    for (QComboBox* c : {cmbSexoEmp, cmbSexoFam})
        if (c)
            CargarComboLookup(c, sexos(), QStringLiteral("Errores cargando sexos"));
    if (cmbDepartamento) {
        LookupList departamentos;
        QString error;
        if (!DB_GetDepartamentos(departamentos, error))
            ui::showMessage(error, m_host.title ? m_host.title() : QString(), ui::PromptIcon::Critical);
        CargarComboLookup(cmbDepartamento, departamentos, QStringLiteral("Errores cargando departamentos"));
    }
    if (cmbEst) {
        QString error;
        m_tiposEstado.clear();
        if (!DB_GetTiposestadoPJF(QString::number(m_idRelacion), m_tiposEstado, error))
            ui::showMessage(error, m_host.title ? m_host.title() : QString(), ui::PromptIcon::Critical);
        CargarComboEstados(cmbEst, m_tiposEstado);
        if (cmbEst->currentIndex() < 0 && cmbEst->count() > 0)
            cmbEst->setCurrentIndex(0);
        // The description box shows each state's description whole.
        int widest = 0;
        for (const TipoItem& t : m_tiposEstado)
            widest = std::max(widest, txtEst1->fontMetrics().horizontalAdvance(t.descripcion));
        txtEst1->setMinimumWidth(widest + 2 * txtEst1->fontMetrics().averageCharWidth() + 8);
    }
    if (cmbCapCurso) {
        std::vector<CursoItem>& cursos = SharedLookupTables().capacitaciones;
        QString error;
        if (cursos.empty() && !DB_GetCapacitaciones(QStringLiteral("*"), cursos, error))
            ui::showMessage(error, m_host.title ? m_host.title() : QString(), ui::PromptIcon::Critical);
        CargarComboCapacitaciones(cmbCapCurso, cursos, comboId(cmbCapTipoCurso));
    }
    if (cmbInter)
        fillTiposInterRelacion();
}

void frmIngresoPJFDetalle::fillTiposInterRelacion()
{
    std::vector<TipoInterRelacion>& tipos = SharedLookupTables().tiposInterRelacion;
    QString error;
    if (tipos.empty() && !DB_GetTiposInterRelacion(QStringLiteral("*"), tipos, error))
        ui::showMessage(error, m_host.title ? m_host.title() : QString(), ui::PromptIcon::Critical);
    CargarComboInterRelaciones(cmbInter, tipos);
    if (cmbInter->currentIndex() < 0 && cmbInter->count() > 0)
        cmbInter->setCurrentIndex(0);
}

void frmIngresoPJFDetalle::render()
{
    const bool was = m_rendering;
    m_rendering = true;
    renderEmpleado();
    renderFamiliares();
    renderEstados();
    renderCapacitaciones();
    renderInterRelaciones();
    m_rendering = was;
}

void frmIngresoPJFDetalle::renderEmpleado()
{
    if (!cmbEstCivil)
        return;
    const EmpleadoPjf& e = m_doc.empleadoDatos;
    if (e.id_pjf > 0) {
        selectByText(cmbEstCivil, e.desc_est_civil);
        setDateText(dtFecNacEmp, e.fecha_nacimiento);
        cmbSexoEmp->setCurrentIndex(e.sexo.trimmed() == QLatin1String("M") ? 0 : 1);
        setDateText(dtFecIngEmp, e.fecha_ingreso);
        const int at = cmbDepartamento->findData(int(e.id_departamento));
        if (at >= 0)
            cmbDepartamento->setCurrentIndex(at);
    }
    renderFotos();
}

void frmIngresoPJFDetalle::renderFotos()
{
    const QSignalBlocker block(lstFotos);
    lstFotos->clear();
    for (const FotoPjf& f : m_doc.fotos) {
        auto* item = new QListWidgetItem(f.path + f.file_name, lstFotos);
        item->setData(Qt::UserRole, int(f.id_tipo_foto));
    }
    if (lstFotos->count() > 0) {
        lstFotos->setCurrentRow(lstFotos->count() - 1);
        showFoto(lstFotos->currentRow());
    } else {
        imgFoto->clear();
        stFoto->clear();
    }
}

void frmIngresoPJFDetalle::renderFamiliares()
{
    if (!grdFam)
        return;
    grdFam->clearRows();
    for (const FamiliarPjf& f : m_doc.familiares)
        grdFam->addRow({f.descripcion, f.pais, f.apellido, f.nombre, f.fecha_nacimiento, sexoTexto(f.sexo),
                        QString::number(f.id_tipo_fam), QString::number(f.id_pais)});
}

void frmIngresoPJFDetalle::renderEstados()
{
    if (!grdEstado)
        return;
    grdEstado->clearRows();
    for (const EstadoPjf& s : m_doc.estados)
        grdEstado->addRow({s.nombre, s.descripcion, s.fecha, s.observaciones, QString::number(s.id_tipo)});
}

void frmIngresoPJFDetalle::renderCapacitaciones()
{
    if (!grdCap)
        return;
    grdCap->clearRows();
    for (const CapacitacionPjf& c : m_doc.capacitaciones)
        grdCap->addRow({c.fecha_actualizacion, c.fecha_inicio, c.nombre + QStringLiteral(" - ") + c.organizador,
                        c.avance, c.tdur_descripcion, c.tcap_descripcion, c.observaciones, QString::number(c.id_cap),
                        QString::number(c.id_tipo_dur), QString::number(c.id_tipo_cap)});
}

void frmIngresoPJFDetalle::renderInterRelaciones()
{
    if (!grdInter)
        return;
    grdInter->clearRows();
    for (const InterRelacionPjf& r : m_doc.interRelaciones)
        grdInter->addRow({r.rel1_desc.trimmed(), r.pjf2_nombre, r.rel2_desc, r.observaciones,
                          QString::number(r.id_pjf2), QString::number(r.id_rel1), QString::number(r.id_rel2),
                          QString::number(r.correo == 1 ? 1 : 0)});
}

// ---- employee and photos

void frmIngresoPJFDetalle::empleadoFromInputs()
{
    if (loading() || !m_doc.empleado())
        return;
    EmpleadoPjf& e = m_doc.empleadoDatos;
    e.id_pjf = std::max(m_doc.idPjf(), 1);
    e.id_estado_civil = comboId(cmbEstCivil);
    e.desc_est_civil = comboText(cmbEstCivil);
    e.fecha_nacimiento = dateText(dtFecNacEmp);
    e.sexo = comboText(cmbSexoEmp).left(1);
    e.fecha_ingreso = dateText(dtFecIngEmp);
    if (cmbDepartamento->currentIndex() >= 0)
        e.id_departamento = comboId(cmbDepartamento);
    mark();
}

void frmIngresoPJFDetalle::addFoto()
{
    const std::optional<QString> file =
        ui::askOpenFile(QString::fromUtf8("Fotografía"), QDir::homePath(),
                        QString::fromUtf8("Fotografía (*.jpg *.JPG);;GIF (*.gif *.GIF);;Todos los archivos (*)"));
    if (!file)
        return;
    mark();
    const QString name = QDir::toNativeSeparators(*file);
    const QString title = m_host.title ? m_host.title() : QString();
    switch (m_doc.addFoto(name, comboId(cmbTipoFoto), comboText(cmbTipoFoto))) {
    case FotoCheck::NotFound:
        ui::showMessage(QStringLiteral("Archivo no encontrado!") + QStringLiteral("\n\n") + name.trimmed(), title,
                        ui::PromptIcon::Warning);
        return;
    case FotoCheck::RepeatedType:
        ui::showMessage(QStringLiteral("Tipo de foto repetida!"), title, ui::PromptIcon::Warning);
        return;
    case FotoCheck::Ok: break;
    }
    renderFotos();
}

void frmIngresoPJFDetalle::removeFoto()
{
    const int row = lstFotos->currentRow();
    if (row < 0)
        return;
    m_doc.removeFoto(size_t(row));
    renderFotos();
    if (lstFotos->count() > 0)
        lstFotos->setCurrentRow(0);
    mark();
}

// The picture of the selected photo. The path comes from the database: only a regular file of
// a bounded size is read, and one that cannot be shown clears the picture.
void frmIngresoPJFDetalle::showFoto(int index)
{
    if (index < 0 || index >= int(m_doc.fotos.size()))
        return;
    const FotoPjf& f = m_doc.fotos[size_t(index)];
    const QString full = f.path + f.file_name;
    stFoto->setText(full.trimmed());
    selectById(cmbTipoFoto, f.id_tipo_foto);
    QImage image;
    const QFileInfo info(QDir::fromNativeSeparators(full.trimmed()));
    if (info.isFile() && info.size() <= kMaxFotoBytes) {
        QImageReader reader(info.filePath());
        reader.setAllocationLimit(256);
        image = reader.read();
    }
    if (image.isNull())
        imgFoto->clear();
    else
        imgFoto->setPixmap(QPixmap::fromImage(image));
}

// ---- family

void frmIngresoPJFDetalle::takeFamiliar(bool fromButton)
{
    if (txtFam0->text().trimmed().isEmpty())
        return;
    FamiliarPjf f;
    f.id_pjf = std::max(m_doc.idPjf(), 1);
    f.descripcion = comboText(cmbFam);
    f.pais = comboText(cmbPaisFam);
    f.apellido = txtFam0->text().trimmed();
    f.nombre = txtFam1->text().trimmed();
    f.fecha_nacimiento = dateText(dtFechaNacFam);
    f.sexo = comboText(cmbSexoFam).left(1);
    f.id_tipo_fam = comboId(cmbFam);
    f.id_pais = comboId(cmbPaisFam);
    keepRecord(grdFam, m_doc.familiares, f);
    renderFamiliares();
    setGridModifyMode(grdFam, false, {txtFam0, txtFam1}, cmdRemFam);
    txtFam0->clear();
    txtFam1->clear();
    cmbFam->setFocus();
    mark();
    if (fromButton)
        txtFam0->setFocus();
}

void frmIngresoPJFDetalle::showFamiliar(int row)
{
    const int index = recordIndex(grdFam, row, m_doc.familiares.size());
    if (loading() || index < 0)
        return;
    const FamiliarPjf& f = m_doc.familiares[size_t(index)];
    selectByText(cmbFam, f.descripcion);
    selectByText(cmbPaisFam, f.pais);
    selectByText(cmbSexoFam, sexoTexto(f.sexo));
    txtFam0->setText(f.apellido);
    txtFam1->setText(f.nombre);
    setDateText(dtFechaNacFam, f.fecha_nacimiento);
    // Selecting a member is enough for the next take to rewrite it.
    setGridModifyMode(grdFam, true, {}, nullptr);
}

void frmIngresoPJFDetalle::removeFamiliar()
{
    if (!eraseSelected(grdFam, m_doc.familiares))
        return;
    renderFamiliares();
    setGridModifyMode(grdFam, false, {txtFam0, txtFam1}, cmdRemFam);
    txtFam0->clear();
    txtFam1->clear();
    mark();
    txtFam0->setFocus();
}

// ---- states

void frmIngresoPJFDetalle::estadoChosen()
{
    if (cmbEst->currentIndex() < 0 && cmbEst->count() > 0)
        cmbEst->setCurrentIndex(0);
    estadoInputsChanged();
    mark();
}

// The description box follows the state type; the document keeps the state the inputs show.
void frmIngresoPJFDetalle::estadoInputsChanged()
{
    if (!cmbEst)
        return;
    m_doc.estadoInputs.reset();
    txtEst1->clear();
    // A relation type without state types gives no state.
    const qint16 id = cmbEst->currentIndex() >= 0
                          ? comboId(cmbEst)
                          : (m_tiposEstado.empty() ? qint16(0) : qint16(m_tiposEstado.front().id));
    for (const TipoItem& t : m_tiposEstado)
        if (t.id == id && id > 0) {
            txtEst1->setText(t.descripcion);
            EstadoPjf s;
            s.id_pjf = std::max(m_doc.idPjf(), 1);
            s.nombre = t.nombre;
            s.descripcion = t.descripcion;
            s.observaciones = txtEst0->text().trimmed();
            s.id_tipo = t.id;
            m_doc.estadoInputs = s;
            break;
        }
}

void frmIngresoPJFDetalle::takeEstado()
{
    if (cmbEst->currentIndex() < 0 || !m_doc.estadoInputs)
        return;
    EstadoPjf s = *m_doc.estadoInputs;
    s.nombre = comboText(cmbEst);
    s.fecha = timeStamp();
    keepRecord(grdEstado, m_doc.estados, s);
    renderEstados();
    setGridModifyMode(grdEstado, false, {txtEst0, txtEst1}, cmdRemEst);
    clearEstadoInputs();
    cmbEst->setFocus();
    mark();
}

// Both boxes empty; the description comes back with the next choice of a type or observation.
void frmIngresoPJFDetalle::clearEstadoInputs()
{
    txtEst0->clear();
    txtEst1->clear();
}

void frmIngresoPJFDetalle::showEstado(int row)
{
    const int index = recordIndex(grdEstado, row, m_doc.estados.size());
    if (loading() || index < 0)
        return;
    const EstadoPjf& s = m_doc.estados[size_t(index)];
    selectById(cmbEst, s.id_tipo);
    txtEst0->setText(s.observaciones);
    estadoInputsChanged();
}

void frmIngresoPJFDetalle::removeEstado()
{
    if (!eraseSelected(grdEstado, m_doc.estados))
        return;
    renderEstados();
    setGridModifyMode(grdEstado, false, {txtEst0, txtEst1}, cmdRemEst);
    clearEstadoInputs();
    mark();
    cmbEst->setFocus();
}

// ---- training

void frmIngresoPJFDetalle::cursoTipoChosen()
{
    if (loading())
        return;
    CargarComboCapacitaciones(cmbCapCurso, SharedLookupTables().capacitaciones, comboId(cmbCapTipoCurso));
    mark();
}

void frmIngresoPJFDetalle::takeCapacitacion(bool fromButton)
{
    const QString avance = txtCap0->text().trimmed();
    if (avance.isEmpty())
        return;
    CapacitacionPjf c;
    c.id_pjf = std::max(m_doc.idPjf(), 1);
    c.fecha_actualizacion = dateText(dtCapAct);
    c.fecha_inicio = dateText(dtCapInicio);
    c.avance = avance;
    c.id_cap = comboId(cmbCapCurso);
    for (const CursoItem& k : SharedLookupTables().capacitaciones)
        if (k.id_capacitacion == c.id_cap) {
            c.nombre = k.nombre;
            c.organizador = k.organizador;
        }
    c.tdur_descripcion = comboText(cmbCapAvance);
    c.id_tipo_dur = comboId(cmbCapAvance);
    c.tcap_descripcion = comboText(cmbCapTipoCurso);
    c.id_tipo_cap = comboId(cmbCapTipoCurso);
    c.observaciones = txtCap1->text().trimmed();
    keepRecord(grdCap, m_doc.capacitaciones, c);
    renderCapacitaciones();
    setGridModifyMode(grdCap, false, {}, nullptr);
    txtCap0->clear();
    txtCap1->clear();
    dtCapAct->setFocus();
    mark();
    if (fromButton)
        txtCap0->setFocus();
}

void frmIngresoPJFDetalle::showCapacitacion(int row)
{
    const int index = recordIndex(grdCap, row, m_doc.capacitaciones.size());
    if (loading() || index < 0)
        return;
    const CapacitacionPjf& c = m_doc.capacitaciones[size_t(index)];
    setDateText(dtCapAct, c.fecha_actualizacion);
    setDateText(dtCapInicio, c.fecha_inicio);
    {
        const QSignalBlocker block(cmbCapTipoCurso);
        selectById(cmbCapTipoCurso, c.id_tipo_cap);
    }
    CargarComboCapacitaciones(cmbCapCurso, SharedLookupTables().capacitaciones, c.id_tipo_cap);
    selectById(cmbCapCurso, c.id_cap);
    txtCap0->setText(c.avance);
    selectById(cmbCapAvance, c.id_tipo_dur);
    txtCap1->setText(c.observaciones);
    setGridModifyMode(grdCap, true, {}, nullptr);
}

void frmIngresoPJFDetalle::removeCapacitacion()
{
    if (!eraseSelected(grdCap, m_doc.capacitaciones))
        return;
    renderCapacitaciones();
    setGridModifyMode(grdCap, false, {}, nullptr);
    txtCap0->clear();
    txtCap1->clear();
    mark();
    txtCap0->setFocus();
}

void frmIngresoPJFDetalle::focusCapacitacion(int row, bool fechas)
{
    if (!grdCap || row < 0)
        return;
    const bool was = m_rendering;
    grdCap->selectRow(grdCap->toGridRow(row));
    m_rendering = false;
    showCapacitacion(grdCap->toGridRow(row));
    m_rendering = was;
    (fechas ? static_cast<QWidget*>(dtCapAct) : static_cast<QWidget*>(txtCap0))->setFocus(Qt::OtherFocusReason);
}

// ---- inter-relations

void frmIngresoPJFDetalle::interChosen()
{
    if (!loading()) {
        mark();
        if (cmdSearchInter->isVisible() && cmdSearchInter->isEnabled())
            cmdSearchInter->setFocus();
    }
    m_inversoId = 0;
    txtInter1->setText(cmbInter->currentIndex() >= 0 ? GetInverseInterRelacion(comboId(cmbInter), m_inversoId)
                                                     : QString());
}

void frmIngresoPJFDetalle::searchInter()
{
    frmPJFFastSearch search(m_host.window);
    search.SetEsteticaFont(qint32(ui::colorToBgr(m_background)), qint32(ui::colorToBgr(m_text)),
                           qint32(ui::colorToBgr(m_base)));
    search.SetFormTitle(QString::fromUtf8("Búsqueda de PJF para Inter Relación"));
    ui::execModal(&search);
    // Closed without a choice: the PJF chosen before stays.
    if (search.GetOutIdPJF() > 0) {
        m_otroId = search.GetOutIdPJF();
        txtInter0->setText(search.GetOutNamePJF());
    }
    mark();
    txtInter2->setFocus();
}

void frmIngresoPJFDetalle::takeInter(bool fromButton)
{
    if (txtInter0->text().trimmed().isEmpty() || txtInter1->text().trimmed().isEmpty() || m_otroId <= 0)
        return;
    InterRelacionPjf r;
    r.id_pjf1 = std::max(m_doc.idPjf(), 1);
    r.id_pjf2 = m_otroId;
    r.pjf2_nombre = txtInter0->text().trimmed();
    r.id_rel1 = comboId(cmbInter);
    r.rel1_desc = comboText(cmbInter);
    for (const TipoInterRelacion& t : SharedLookupTables().tiposInterRelacion)
        if (t.id == r.id_rel1)
            r.rel1_nombre = t.nombre;
    r.id_rel2 = m_inversoId;
    r.rel2_desc = txtInter1->text().trimmed();
    r.observaciones = txtInter2->text().trimmed();
    r.correo = chkComparteCorreo->isChecked() ? 1 : 0;
    const int index = recordIndex(grdInter, grdInter->selectedRow(), m_doc.interRelaciones.size());
    const bool modify = gridInModifyMode(grdInter) && index >= 0;
    if (const QString refused = m_doc.checkInterRelacion(r, modify ? index : -1); !refused.isEmpty()) {
        ui::showMessage(refused, m_host.title ? m_host.title() : QString(), ui::PromptIcon::Warning);
        return;
    }
    if (modify) {
        // Stored mail flags of the row stay with it.
        const InterRelacionPjf& old = m_doc.interRelaciones[size_t(index)];
        r.cg = old.cg, r.co = old.co, r.fg = old.fg, r.fo = old.fo, r.og = old.og, r.oo = old.oo, r.sg = old.sg,
        r.so = old.so;
        std::copy(std::begin(old.flags_inversos), std::end(old.flags_inversos), r.flags_inversos);
        m_doc.modifyInterRelacion(size_t(index), r);
    } else {
        m_doc.addInterRelacion(r);
    }
    if (m_host.correo)
        m_host.correo->renderMailGrids();
    renderInterRelaciones();
    setGridModifyMode(grdInter, false, {txtInter0, txtInter1, txtInter2}, cmdRemInter);
    clearInterInputs();
    mark();
    if (fromButton)
        cmbInter->setFocus();
}

// The three boxes empty: the next inter-relation starts from its relation type.
void frmIngresoPJFDetalle::clearInterInputs()
{
    txtInter0->clear();
    txtInter1->clear();
    txtInter2->clear();
    m_otroId = 0;
    m_inversoId = 0;
}

void frmIngresoPJFDetalle::showInter(int row)
{
    const int index = recordIndex(grdInter, row, m_doc.interRelaciones.size());
    if (loading() || index < 0)
        return;
    const InterRelacionPjf& r = m_doc.interRelaciones[size_t(index)];
    selectById(cmbInter, r.id_rel1);
    m_inversoId = 0;
    txtInter1->setText(GetInverseInterRelacion(r.id_rel1, m_inversoId));
    if (m_inversoId == 0) {
        m_inversoId = r.id_rel2;
        txtInter1->setText(r.rel2_desc);
    }
    m_otroId = r.id_pjf2;
    txtInter0->setText(r.pjf2_nombre);
    txtInter2->setText(r.observaciones);
    chkComparteCorreo->setChecked(r.correo == 1);
}

void frmIngresoPJFDetalle::removeInter()
{
    const int index = recordIndex(grdInter, grdInter->selectedRow(), m_doc.interRelaciones.size());
    if (index < 0)
        return;
    // The mail routing lets go of the row before it leaves the list.
    m_doc.removeInterRelacion(size_t(index));
    if (m_host.correo)
        m_host.correo->renderMailGrids();
    renderInterRelaciones();
    setGridModifyMode(grdInter, false, {txtInter0, txtInter1, txtInter2}, cmdRemInter);
    clearInterInputs();
    mark();
    cmbInter->setFocus();
}

// A click on the other-PJF box opens the search, as "?" does.
bool frmIngresoPJFDetalle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtInter0 && event->type() == QEvent::MouseButtonRelease) {
        searchInter();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void frmIngresoPJFDetalle::openInterrelaciones()
{
    frmInterrelaciones editor(m_host.window);
    ui::execModal(&editor);
    SharedLookupTables().tiposInterRelacion.clear();
    fillTiposInterRelacion();
    interChosen();
}

} // namespace zat::pjf
