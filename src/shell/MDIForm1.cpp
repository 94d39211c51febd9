#include "shell/MDIForm1.h"

#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/ProgramEnd.h"
#include "core/ServerCalls.h"
#include "core/WindowRegistry.h"
#include "dataaccess/DbError.h"
#include "forms/FormTools.h"
#include "messages/basMensajeria.h"
#include "security/Permission.h"
#include "shell/ImageOpciones.h"
#include "startup/Startup.h"
#include "ui/ExplorerBar.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zat {
namespace {

const QString kFormName = QStringLiteral("MDIForm1");
const QString kContainer = QStringLiteral("vbalOpciones");
const QString kSecModulos = QStringLiteral("secEBar_Modulos");
const QString kSecFunciones = QStringLiteral("secEBar_Funciones");
const QString kNoFunctions = QStringLiteral("Este módulo no tiene funciones para sus perfiles");
const QString kNoFunctionsItem = QStringLiteral("(Sin funciones)");

constexpr int twips(int t)
{
    return (t + 7) / 15;
}

// The hourglass for the scope of the object.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// The window that each function id opens, and what it is given.
struct FuncionVentana {
    qint16 id;
    const char* ventana;
};

const FuncionVentana kFunciones[] = {
    {20, "frmMensajeria"}, {40, "frmAuditoria"},    {61, "frmPjf"},   {64, "frmManagerSeguridad"},
    {100, "frmFactura"},   {110, "frmMovimientos"}, {140, "frmABMs"}, {160, "frmReportes"},
    {170, "frmConsultas"},
};

QLabel* newLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPointer<MDIForm1>& theMainWindow()
{
    static QPointer<MDIForm1> w;
    return w;
}

} // namespace

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(kFormName);
    m_clock = [] { return QDateTime::currentDateTime(); };
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(shellPicture(ShellPicture::Programa, size));
    setWindowIcon(icon);
    buildControls();
}

MDIForm1::~MDIForm1()
{
    if (mdiArea() == m_mdi)
        setMdiArea(nullptr);
}

void MDIForm1::buildControls()
{
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    outer->addLayout(middle, 1);

    // Left bar: the two buttons, then the modules and the functions bars.
    m_picMainbar = new QWidget(central);
    m_picMainbar->setObjectName(QStringLiteral("PicMainbar"));
    m_picMainbar->setAutoFillBackground(true);
    auto* left = new QVBoxLayout(m_picMainbar);
    left->setContentsMargins(2, 2, 2, 2);
    left->setSpacing(4);
    m_fraUser = new QWidget(m_picMainbar);
    m_fraUser->setObjectName(QStringLiteral("FraUser"));
    auto* buttons = new QHBoxLayout(m_fraUser);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto pictureButton = [this](const char* name, ShellPicture picture) {
        auto* b = new QToolButton(m_fraUser);
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon(shellPicture(picture, 32)));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    m_cmdCambiarUser = pictureButton("cmdCambiarUser", ShellPicture::CambiarUsuario);
    m_cmdsalir = pictureButton("cmdsalir", ShellPicture::Salir);
    buttons->addWidget(m_cmdCambiarUser);
    buttons->addWidget(m_cmdsalir);
    left->addWidget(m_fraUser);
    m_vbalModulos = new ui::ExplorerBar(m_picMainbar);
    m_vbalModulos->setObjectName(QStringLiteral("vbalModulos"));
    m_vbalOpciones = new ui::ExplorerBar(m_picMainbar);
    m_vbalOpciones->setObjectName(QStringLiteral("vbalOpciones"));
    m_vbalOpciones->hide();
    left->addWidget(m_vbalModulos, 1);
    left->addWidget(m_vbalOpciones, 1);
    middle->addWidget(m_picMainbar);

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    // A window opening leaves the others as they are: no un-maximising of the one that was
    // active and no maximising of the new one because of it.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    m_mdi->viewport()->installEventFilter(this);
    middle->addWidget(m_mdi, 1);

    // Status bar.
    m_pictureToolbar = new QWidget(central);
    m_pictureToolbar->setObjectName(QStringLiteral("PictureToolbar"));
    m_pictureToolbar->setAutoFillBackground(true);
    auto* status = new QHBoxLayout(m_pictureToolbar);
    status->setContentsMargins(6, 3, 6, 3);
    status->setSpacing(6);
    m_lblTitNombre = newLabel(m_pictureToolbar, "lblTitNombre");
    m_lblNroPJF = newLabel(m_pictureToolbar, "lblNroPJF");
    QFont bold = m_lblNroPJF->font();
    bold.setBold(true);
    m_lblNroPJF->setFont(bold);
    m_lblNombre = newLabel(m_pictureToolbar, "lblNombre");
    m_lblNombre->setWordWrap(true);
    m_lblTitModulo = newLabel(m_pictureToolbar, "lblTitModulo");
    m_lblModulo = newLabel(m_pictureToolbar, "lblModulo");
    m_lblModulo->installEventFilter(this);
    m_lblTitPerfil = newLabel(m_pictureToolbar, "lblTitPerfil");
    m_lblPerfil = newLabel(m_pictureToolbar, "lblPerfil");
    m_lblTitHora = newLabel(m_pictureToolbar, "lblTitHora");
    m_lblHora = newLabel(m_pictureToolbar, "lblHora");
    m_lblMensajes = newLabel(m_pictureToolbar, "lblMensajes");
    m_picMail = newLabel(m_pictureToolbar, "picMail");
    m_picMail->setPixmap(shellPicture(ShellPicture::Mail, 20));
    m_picMail->setCursor(Qt::PointingHandCursor);
    m_picMail->installEventFilter(this);
    // Blinking must not shift the labels beside it.
    QSizePolicy keep = m_picMail->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_picMail->setSizePolicy(keep);
    m_picMail->hide();
    m_picAlive = newLabel(m_pictureToolbar, "picAlive");
    m_picAlive->setPixmap(shellPicture(ShellPicture::Alive, 16));
    m_progressBar = new QProgressBar(m_pictureToolbar);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->hide();
    for (int i = 0; i < 2; ++i) {
        m_lblEmpresa[i] = newLabel(m_pictureToolbar, i == 0 ? "lblEmpresa_0" : "lblEmpresa_1");
        m_lblEmpresa[i]->hide();
    }
    for (QWidget* w : {static_cast<QWidget*>(m_lblTitNombre), static_cast<QWidget*>(m_lblNroPJF),
                       static_cast<QWidget*>(m_lblNombre)})
        status->addWidget(w);
    status->addSpacing(12);
    status->addWidget(m_lblTitModulo);
    status->addWidget(m_lblModulo);
    status->addSpacing(12);
    status->addWidget(m_lblTitPerfil);
    status->addWidget(m_lblPerfil);
    status->addStretch(1);
    status->addWidget(m_progressBar);
    status->addWidget(m_lblMensajes);
    status->addWidget(m_picMail);
    status->addWidget(m_picAlive);
    status->addSpacing(12);
    status->addWidget(m_lblTitHora);
    status->addWidget(m_lblHora);
    status->addWidget(m_lblEmpresa[0]);
    status->addWidget(m_lblEmpresa[1]);
    outer->addWidget(m_pictureToolbar);
    setCentralWidget(central);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(10000);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(500);
    m_timer3 = new QTimer(this);
    m_timer3->setObjectName(QStringLiteral("Timer3"));
    m_timer3->setInterval(10000);
    connect(m_timer1, &QTimer::timeout, this, &MDIForm1::Timer1Tick);
    connect(m_timer2, &QTimer::timeout, this, &MDIForm1::Timer2Tick);
    connect(m_timer3, &QTimer::timeout, this, &MDIForm1::Timer3Tick);

    connect(m_vbalModulos, &ui::ExplorerBar::itemClicked, this, &MDIForm1::moduloClick);
    connect(m_vbalModulos, &ui::ExplorerBar::itemHovered, this, &MDIForm1::moduloHover);
    connect(m_vbalOpciones, &ui::ExplorerBar::itemClicked, this, &MDIForm1::funcionClick);
    connect(m_cmdsalir, &QToolButton::clicked, this, &QWidget::close);
    connect(m_cmdCambiarUser, &QToolButton::clicked, this, &MDIForm1::CambiarUsuario);
    setMdiArea(m_mdi);
}

QString MDIForm1::GetCaption(int entry) const
{
    return entry >= 0 && entry < m_captions.size() ? m_captions.at(entry).Text : QString();
}

void MDIForm1::setEmpresa()
{
    for (QLabel* l : m_lblEmpresa)
        l->setText(LoginInfo.CompanyName);
    m_lblEmpresa[0]->setProperty("tag", int(LoginInfo.CompanyId));
}

void MDIForm1::Load()
{
    setEmpresa();
    LoadLanguageFile(kFormName, 0, m_captions);
    RefreshAtributosPantalla();
    if (!CargaModulos(LoginInfo.IdPjf))
        throw ProgramEnd{};
    QString error;
    admin::RDB_SendMail(admin::tmAuditoria, 2, QStringLiteral("Inicio"), QStringLiteral("Ingreso al sistema"),
                        LoginInfo.IdPjf, error);
    m_timer3->start();
}

void MDIForm1::SetStatusLabels()
{
    m_lblNroPJF->setText(QString::number(LoginInfo.IdPjf));
    m_lblNombre->setText(LoginInfo.UserName);
    m_lblModulo->clear();
    m_lblModulo->setProperty("tag", QVariant());
    setPerfil(QString(), QVariant());
    m_lblHora->setText(m_clock().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" a ")
                       + LoginInfo.HostName);
}

void MDIForm1::RefreshAtributosPantalla()
{
    try {
        move(0, 0);
        m_picMainbar->setFixedWidth(twips(2700));
        m_vbalModulos->setFixedWidth(twips(2700 - 50));
        m_vbalOpciones->setFixedWidth(twips(2700 - 50));
        const QList<QIcon> images = ImageOpciones();
        m_vbalModulos->setImageList(images);
        m_vbalOpciones->setImageList(images);
        SetEsteticaBarras();

        m_lblTitNombre->setText(GetCaption(2));
        m_lblTitPerfil->setText(GetCaption(4));
        m_lblNombre->setToolTip(GetCaption(5));
        m_lblModulo->setToolTip(GetCaption(6));
        m_lblPerfil->setToolTip(GetCaption(7));
        m_lblNroPJF->setToolTip(GetCaption(8));
        m_vbalModulos->setToolTip(GetCaption(10));
        m_picMail->setToolTip(GetCaption(13));
        m_picAlive->setToolTip(GetCaption(14));
        m_vbalOpciones->setToolTip(GetCaption(17));
        m_lblTitHora->setText(GetCaption(18));
        m_lblHora->setToolTip(GetCaption(19));
        m_cmdsalir->setText(GetCaption(1));
        m_cmdsalir->setToolTip(GetCaption(1));
        m_cmdCambiarUser->setText(GetCaption(3));
        m_cmdCambiarUser->setToolTip(GetCaption(3));

        m_lblTitModulo->setText(QStringLiteral("Modo"));
        m_lblNombre->setText(LoginInfo.UserName);
        m_lblModulo->clear();
        setPerfil(QString(), QVariant());
        m_lblNroPJF->setText(QString::number(LoginInfo.IdPjf));
        m_lblHora->setText(m_clock().toString(QStringLiteral("dd-MM-yyyy hh:m")));
        m_progressBar->hide();

        // The status bar in the colours of a menu bar.
        QPalette p = m_pictureToolbar->palette();
        const QPalette menu = QApplication::palette("QMenuBar");
        p.setColor(QPalette::Window, menu.color(QPalette::Window));
        p.setColor(QPalette::WindowText, menu.color(QPalette::WindowText));
        m_pictureToolbar->setPalette(p);
    } catch (const std::exception&) {
        ui::showMessage(QStringLiteral("Error configurando pantalla"), windowTitle());
    }
}

void MDIForm1::SetEsteticaBarras()
{
    // Both bars on white; this platform has no themed drawing of its own for them.
    for (ui::ExplorerBar* bar : {m_vbalModulos, m_vbalOpciones}) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::Base, Qt::white);
        bar->setPalette(p);
        bar->setAutoFillBackground(true);
        if (bar->widget()) {
            bar->widget()->setPalette(p);
            bar->widget()->setAutoFillBackground(true);
        }
        for (ui::ExplorerBarSection* s : bar->sections())
            s->setColors(s->titleTextColor(), s->titleLightColor(), s->titleDarkColor(), Qt::white);
    }
    QPalette left = m_picMainbar->palette();
    left.setColor(QPalette::Window, Qt::white);
    m_picMainbar->setPalette(left);
}

void MDIForm1::RefreshColoresCbarItem(ui::ExplorerBarItem* item, int mode)
{
    if (!item)
        return;
    item->setFont(QFont(QStringLiteral("Tahoma"), 8));
    const QColor grey(128, 128, 128);
    if (mode == 1)
        item->setColors(QApplication::palette().color(QPalette::WindowText), grey);
    else
        item->setColors(grey, grey);
    // Items without grant stay active: pointing at one or choosing it tells why it offers nothing.
    item->setItemEnabled(true);
}

bool MDIForm1::CargaModulos(qint32 idPjf)
{
    m_vbalModulos->setUpdatesEnabled(false);
    m_vbalOpciones->setUpdatesEnabled(false);
    struct Redraw {
        QWidget* a;
        QWidget* b;
        ~Redraw()
        {
            a->setUpdatesEnabled(true);
            b->setUpdatesEnabled(true);
        }
    } redraw{m_vbalModulos, m_vbalOpciones};

    ui::ExplorerBarSection* group = m_vbalModulos->addSection(kSecModulos, QStringLiteral("Modo"), GetCaption(10));
    group->setColors(group->titleTextColor(), group->titleLightColor(), group->titleDarkColor(), Qt::white);
    for (const security::ModuloUsuario& m : security::ModulosDelUsuario(idPjf, MainConnection())) {
        const QString tip = m.Otorgado ? m.Comentario : m.Comentario + QStringLiteral("  ") + GetCaption(12);
        ui::ExplorerBarItem* item =
            group->addItem(QStringLiteral("_") + QString::number(m.IdModulo), m.Nombre, m.Icono, tip);
        item->setTag(m.Otorgado ? QString::number(m.IdModulo) : QStringLiteral("-1"));
        RefreshColoresCbarItem(item, m.Otorgado ? 1 : 0);
    }
    if (!m_vbalOpciones->section(kSecFunciones)) {
        ui::ExplorerBarSection* f = m_vbalOpciones->addSection(kSecFunciones, GetCaption(16), GetCaption(17));
        f->setColors(f->titleTextColor(), f->titleLightColor(), f->titleDarkColor(), Qt::white);
    }
    return true;
}

void MDIForm1::CargoFuncionesDePerfil(qint32 idModulo, qint32 idPjf)
{
    ui::ExplorerBarSection* group = m_vbalOpciones->section(kSecFunciones);
    if (!group)
        return;
    for (ui::ExplorerBarItem* item : group->items())
        group->removeItem(item->key());
    const QList<security::FuncionUsuario> rows = security::FuncionesDelModulo(idPjf, idModulo, MainConnection());
    for (const security::FuncionUsuario& f : rows) {
        if (!security::FuncionDeContenedor(f, kFormName, kContainer))
            continue;
        ui::ExplorerBarItem* item =
            group->addItem(QStringLiteral("_") + QString::number(f.IdFuncion), f.Funcion, f.Icono, f.Descripcion);
        item->setTag(f.IdFuncion);
        RefreshColoresCbarItem(item, 1);
    }
    if (idModulo != -1 && !rows.isEmpty()) {
        m_lblModulo->setText(rows.first().Modulo);
        m_lblModulo->setProperty("tag", rows.first().IdModulo);
        setPerfil(rows.first().Perfil, rows.first().IdPerfil);
    }
    if (idModulo != -1 && group->items().isEmpty()) {
        // A granted module that offers this window nothing says so instead of showing an empty bar.
        ui::ExplorerBarItem* none = group->addItem(QStringLiteral("_0"), kNoFunctionsItem, -1, kNoFunctions);
        none->setTag(0);
        RefreshColoresCbarItem(none, 0);
        m_lblMensajes->setText(kNoFunctions);
    }
}

void MDIForm1::BorroDatosDePerfil()
{
    if (ui::ExplorerBarSection* group = m_vbalOpciones->section(kSecFunciones))
        for (ui::ExplorerBarItem* item : group->items())
            group->removeItem(item->key());
    setPerfil(QString(), QVariant());
    m_lblModulo->clear();
}

void MDIForm1::setPerfil(const QString& perfil, const QVariant& tag)
{
    m_lblPerfil->setText(perfil);
    m_lblPerfil->setProperty("tag", tag);
    m_lblTitPerfil->setVisible(!perfil.trimmed().isEmpty());
}

void MDIForm1::markBold(ui::ExplorerBar* bar, ui::ExplorerBarItem* chosen)
{
    for (ui::ExplorerBarSection* s : bar->sections())
        for (ui::ExplorerBarItem* item : s->items())
            item->setBold(item == chosen);
}

void MDIForm1::moduloClick(ui::ExplorerBarItem* item)
{
    if (!item)
        return;
    const QString tag = item->tag().toString();
    if (tag == QStringLiteral("0")) {
        m_lblMensajes->setText(GetCaption(12));
        BorroDatosDePerfil();
        return;
    }
    markBold(m_vbalModulos, item);
    m_lblMensajes->clear();
    try {
        CargoFuncionesDePerfil(tag.toInt(), LoginInfo.IdPjf);
    } catch (const belvar::DbError& e) {
        // A failed read would otherwise end the program; the user may try again.
        ui::showMessage(platformErrorText(e.number(), e.description(), QStringLiteral("CargoFuncionesDePerfil")),
                        QStringLiteral("Consulte a Sistemas"), ui::PromptIcon::Critical);
    }
    m_vbalOpciones->show();
}

void MDIForm1::moduloHover(ui::ExplorerBarItem* item)
{
    if (item && item->tag().toString() == QStringLiteral("-1"))
        m_lblMensajes->setText(GetCaption(12));
    else
        m_lblMensajes->clear();
}

void MDIForm1::funcionClick(ui::ExplorerBarItem* item)
{
    if (!item)
        return;
    markBold(m_vbalOpciones, item);
    AbrirForm(qint16(item->tag().toInt()));
}

void MDIForm1::AbrirForm(qint16 idFuncion)
{
    const FuncionVentana* entry = nullptr;
    for (const FuncionVentana& f : kFunciones)
        if (f.id == idFuncion)
            entry = &f;
    if (idFuncion == 130) {
        Hourglass wait;
        return;
    }
    if (!entry)
        return;

    const QString ventana = QLatin1String(entry->ventana);
    if (!hasWindow(ventana)) {
        ui::showMessage(QStringLiteral("La ventana ") + ventana + QStringLiteral(" (función ")
                            + QString::number(idFuncion)
                            + QStringLiteral(") todavía no está disponible en esta versión de ZAT."),
                        windowTitle(), ui::PromptIcon::Information);
        return;
    }

    Hourglass wait;
    QVariantMap args;
    switch (idFuncion) {
    case 20:
        // The window runs its own deactivation first when it was opened before.
        args.insert(QStringLiteral("abiertaAntes"), m_mensajeriaAbierta);
        m_mensajeriaAbierta = true;
        break;
    case 40: {
        args.insert(QStringLiteral("abiertaAntes"), m_auditoriaAbierta);
        QString error;
        admin::RDB_SendMail(admin::tmAuditoria, 2, QStringLiteral("Auditoria"),
                            QStringLiteral("Abre pantalla de Auditoría"), LoginInfo.IdPjf, error);
        m_auditoriaAbierta = true;
        break;
    }
    case 61:
        args.insert(QStringLiteral("colorBase"), QColor(0, 128, 128));
        args.insert(QStringLiteral("colorPreferido"), QColor(0, 0, 128));
        args.insert(QStringLiteral("tipoRelacion"), 0);
        args.insert(QStringLiteral("aplicaConsultas"), 0);
        args.insert(QStringLiteral("nombreInterno"), QStringLiteral("PJF_Full"));
        break;
    case 140:
        // The table editor shows itself modally.
        args.insert(QStringLiteral("tabla"), QStringLiteral("ITEMS_A_FACTURAR"));
        args.insert(QStringLiteral("titulo"), QStringLiteral("Artículos"));
        args.insert(QStringLiteral("ancho"), 5000);
        args.insert(QStringLiteral("alto"), 5000);
        break;
    default: break;
    }
    openWindow(ventana, args);
}

std::optional<qint32> MDIForm1::DiferenciaHoraria()
{
    QDateTime server;
    QString error;
    if (!ServerDateTime(server, error) || !server.isValid())
        return std::nullopt;
    // Wall clock against wall clock: the server's reading as it gave it, the client's in its
    // own zone, both taken as plain readings so neither is shifted by the other's zone.
    const auto reading = [](const QDateTime& t) { return QDateTime(t.date(), t.time(), Qt::UTC); };
    const qint64 ms = reading(server).msecsTo(reading(m_clock().toLocalTime()));
    return qint32(qRound64(double(ms) / 1000.0));
}

void MDIForm1::Timer1Tick()
{
    QList<admin::Mensaje> list;
    QString error;
    if (!admin::CargarMensajes(LoginInfo.IdPjf, list, false, error, false) && !error.isEmpty())
        return; // the poll tries again; the count stays as last seen
    int unread = 0;
    for (const admin::Mensaje& m : list)
        if (m.read == admin::fechaNula())
            ++unread;
    if (unread == 0) {
        // Nothing unread any more: the indicator stops blinking rather than go on announcing mail.
        m_lblMensajes->clear();
        m_timer2->stop();
        m_picMail->hide();
        return;
    }
    m_lblMensajes->setText(GetCaption(20) + QLatin1Char('(') + QString::number(unread) + QLatin1Char(')'));
    m_timer2->start();
}

void MDIForm1::Timer2Tick()
{
    m_picMail->setVisible(m_picMail->isHidden());
}

void MDIForm1::Timer3Tick()
{
    if (m_ending)
        return;
    const std::optional<qint32> difference = DiferenciaHoraria();
    if (!difference) {
        m_timer3->stop();
        ui::showMessage(QStringLiteral("Error validando diferencia horaria!"), QStringLiteral("Validación"),
                        ui::PromptIcon::Critical);
        endProgram(1);
        return;
    }
    if (*difference > programConstants().DiferenciaHoraria) {
        m_timer3->stop();
        ui::showMessage(
            QStringLiteral("Existe una diferencia de hora entre servidor y cliente mayor a la maxima configurada!")
                + QStringLiteral("\r\n") + QStringLiteral("No puede continuar ejecutándose la aplicación"),
            QStringLiteral("Error de Configuración"), ui::PromptIcon::Critical);
        endProgram(1);
    }
}

void MDIForm1::HabilitarControlMensajes()
{
    m_timer1->start();
}

void MDIForm1::VentanaMensajesCerrada()
{
    m_timer1->start();
    m_timer2->stop();
    m_picMail->hide();
}

void MDIForm1::endProgram(int code)
{
    m_ending = true;
    m_timer1->stop();
    m_timer2->stop();
    m_timer3->stop();
    if (m_endProgram)
        m_endProgram(code);
    else
        QCoreApplication::exit(code);
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    const ui::PromptAnswer answer =
        ui::showMessage(QStringLiteral("¿Está seguro que desea cerrar ZAT?"), QStringLiteral("Confirme"),
                        ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::No);
    if (answer != ui::PromptAnswer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram(0);
}

void MDIForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setWindowTitle(applicationInfo().UserName + QStringLiteral(" / ") + applicationInfo().Client);
}

void MDIForm1::watchChild(QMdiSubWindow* sub)
{
    if (sub->property("zatWatched").toBool())
        return;
    sub->setProperty("zatWatched", true);
    sub->installEventFilter(this);
    // Restored from maximised, a window that opened maximised would come back at the frame's
    // default size, too small for its content.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this, sub](Qt::WindowStates before, Qt::WindowStates now) {
        if ((before & Qt::WindowMaximized) && !(now & (Qt::WindowMaximized | Qt::WindowMinimized)))
            fitChild(sub);
    });
}

void MDIForm1::fitChild(QMdiSubWindow* sub)
{
    const QSize area = m_mdi->viewport()->size();
    if (area.isEmpty())
        return;
    const QSize size = sub->size().expandedTo(sub->sizeHint()).boundedTo(area);
    if (size != sub->size())
        sub->resize(size);
    // Wholly inside the frame, title bar included.
    const QRect g = sub->geometry();
    const QPoint inside(qBound(0, g.x(), area.width() - g.width()), qBound(0, g.y(), area.height() - g.height()));
    if (inside != g.topLeft())
        sub->move(inside);
}

bool MDIForm1::closeChildWindows()
{
    // A window may own others of the frame (and delete them with it): each is taken only
    // while it is still there.
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        children << sub;
    for (const QPointer<QMdiSubWindow>& sub : children)
        if (sub && !sub->close())
            return false;
    // Windows unloaded on closing go now, before the connections they read from close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A child window made with the frame as its parent is not one yet when it is added; it is
    // when it is polished, just before it first shows.
    if (watched == m_mdi->viewport()
        && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
            watchChild(sub);
    } else if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && event->type() == QEvent::Show) {
        if (!sub->property("zatShown").toBool()) {
            sub->setProperty("zatShown", true);
            // Without an icon of its own a child would show the toolkit's.
            if (!sub->testAttribute(Qt::WA_SetWindowIcon)
                && !(sub->widget() && sub->widget()->testAttribute(Qt::WA_SetWindowIcon)))
                sub->setWindowIcon(windowIcon());
            if (!(sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
                fitChild(sub);
            // Openers size their window after it first shows, too: fit it again once they are done.
            QTimer::singleShot(0, this, [this, child = QPointer<QMdiSubWindow>(sub)] {
                if (child && !(child->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
                    fitChild(child);
            });
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_picMail)
            AbrirForm(20);
        else if (watched == m_lblModulo)
            m_lblTitModulo->setVisible(!m_lblModulo->text().trimmed().isEmpty());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::CambiarUsuario()
{
    // The new user must not inherit windows loaded with the previous user's rights.
    if (!closeChildWindows())
        return;
    // No poll or clock check may run while the connections are closed.
    const bool polling = m_timer1->isActive();
    m_timer1->stop();
    m_timer2->stop();
    m_timer3->stop();
    m_picMail->hide();
    // The previous user's functions do not stay on screen while the next one signs in.
    m_vbalOpciones->hide();
    BorroDatosDePerfil();
    m_lblMensajes->clear();
    EndSession();
    CloseConnections();
    const StartResult start = Main();
    if (!start.running) {
        endProgram(start.exitCode);
        return;
    }
    setEmpresa();
    // A different user may hold different modules.
    m_vbalModulos->removeSection(kSecModulos);
    try {
        if (!CargaModulos(LoginInfo.IdPjf)) {
            endProgram(1);
            return;
        }
    } catch (const belvar::DbError& e) {
        ui::showMessage(platformErrorText(e.number(), e.description(), QStringLiteral("CargaModulos")),
                        QStringLiteral("Consulte a Sistemas"), ui::PromptIcon::Critical);
    }
    if (polling)
        m_timer1->start();
    m_timer3->start();
}

MDIForm1* mainWindow()
{
    return theMainWindow();
}

void installMainWindow()
{
    setMainWindowHandOff([] {
        QPointer<MDIForm1>& w = theMainWindow();
        if (!w) {
            auto* form = new MDIForm1;
            try {
                form->Load();
            } catch (...) {
                delete form;
                throw;
            }
            w = form;
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, [] { delete theMainWindow().data(); });
            form->setWindowTitle(applicationInfo().UserName + QStringLiteral(" / ") + applicationInfo().Client);
            // Without a window manager "maximised" is only a hint: take the work area as well.
            if (QScreen* screen = QGuiApplication::primaryScreen())
                form->setGeometry(screen->availableGeometry());
            form->showMaximized();
        } else {
            w->show();
        }
        w->SetStatusLabels();
    });
}

} // namespace zat
