// A workstation of the load run. It starts as the program does (zat::Main over the program
// folder, the sign-in window answered as a person would, the main window), then runs the mix
// of actions through the product's own routines on the program's connections, with think
// times, until the deadline.
#include "Workstation.h"
#include "Journal.h"

#include "admin/basConsultas.h"
#include "billing/FacturaDocument.h"
#include "billing/MovimientoDocument.h"
#include "core/Globals.h"
#include "core/LoadApp.h"
#include "core/ProgramPaths.h"
#include "core/Regional.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "dataaccess/DbError.h"
#include "messages/basAuditoria.h"
#include "messages/basMensajeria.h"
#include "pjf/PjfBilling.h"
#include "pjf/basPJF.h"
#include "pjf/basPJFWrite.h"
#include "pjfui/PjfBrowserData.h"
#include "security/frmPass.h"
#include "shell/MDIForm1.h"
#include "startup/Startup.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"
#include "zat/ProgramStart.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <fcntl.h>
#include <random>
#include <sys/mman.h>
#include <unistd.h>

namespace loadgen {

QString PjfCounts::text() const
{
    return QStringLiteral("%1/%2/%3/%4").arg(actividades).arg(comunicaciones).arg(documentos).arg(direcciones);
}

PjfCounts PjfCounts::parse(const QString& text)
{
    const QStringList p = text.split(QLatin1Char('/'));
    PjfCounts c;
    if (p.size() == 4) {
        c.actividades = p[0].toInt();
        c.comunicaciones = p[1].toInt();
        c.documentos = p[2].toInt();
        c.direcciones = p[3].toInt();
    }
    return c;
}

namespace {

using namespace zat;

// What a person at the workstation sees: every message is kept as the action's outcome; the
// sign-in window is filled in and Enter pressed, as the person would.
class WorkstationPrompts : public ui::PromptService {
public:
    QString user, password;
    QStringList shown;

    ui::PromptAnswer message(const ui::PromptRequest& r) override
    {
        shown << r.text;
        return ui::unattendedAnswer(r);
    }
    std::optional<QString> input(const ui::PromptRequest& r) override
    {
        shown << r.text;
        return std::nullopt;
    }
    std::optional<QString> file(const ui::PromptRequest&) override { return std::nullopt; }
    int execModal(QDialog* dialog) override
    {
        auto* w = qobject_cast<security::frmPass*>(dialog);
        if (!w)
            return QDialog::Rejected;
        w->show();
        w->txtName->setText(user);
        press(w->txtName);
        w->txtPass->setText(password);
        press(w->txtPass);
        w->hide();
        return w->result();
    }

private:
    static void press(QWidget* w)
    {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w, &up);
    }
};

struct Outcome {
    bool ok = true;
    QString text;
    QString result;      // ids and numbers for the journal
    bool notice = false; // done and stored, with a message about what failed after it
    static Outcome failed(const QString& t) { return {false, t, {}}; }
    static Outcome done(const QString& result, const QString& notice)
    {
        return {true, notice, result, !notice.isEmpty()};
    }
};

bool connectionText(const QString& t)
{
    return t.contains(QStringLiteral("Se perdió la conexión con la base de datos"))
           || t.contains(QStringLiteral("No se pudo volver a conectar con la base de datos"))
           || t.contains(QStringLiteral("Imposible obtener conexión con la base de datos"));
}

QString oneLine(QString t)
{
    t.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}

// A save source with a few items per list, the way the entry form hands its records over.
class LoadPjfSource : public pjf::PjfSaveSource {
public:
    LoadPjfSource(QString name, PjfCounts counts) : m_name(std::move(name)), m_counts(counts) { }

    void buildSaveLists(qint32 id, pjf::PjfSaveLists& l) override
    {
        l = pjf::PjfSaveLists{};
        l.datos.id_pjf = id;
        l.datos.nombre = m_name;
        l.datos.id_rel = 2;
        for (int i = 0; i < m_counts.actividades; ++i)
            l.actividades.push_back({id, i + 1, {}, qint16(i == 0)});
        for (int i = 0; i < m_counts.comunicaciones; ++i) {
            pjf::ContactoPjf c;
            c.id_pjf = id;
            c.id_tipo_comunicacion = qint16(i % 6 + 1);
            c.comunicacion_preferida = qint16(i == 0);
            c.contacto = QStringLiteral("4555-%1").arg(1000 + i);
            c.id_comunicacion_orden = qint16(i);
            l.comunicaciones.push_back(c);
        }
        for (int i = 0; i < m_counts.documentos; ++i)
            l.documentos.push_back({id, qint16(i), {}, QStringLiteral("2011122%1").arg(i), qint16(i % 8 + 1)});
        for (int i = 0; i < m_counts.direcciones; ++i) {
            pjf::DireccionPjf d;
            d.id_pjf = id;
            d.id_domicilio_orden = qint16(i);
            d.id_tipo_dir = qint16(i % 4 + 1);
            d.id_pais = 1;
            d.id_prov = 1;
            d.id_loc = 1;
            d.calle = QStringLiteral("Calle de carga %1").arg(i);
            d.altura = QString::number(100 + i);
            d.direccion_preferida = i == 0 ? QStringLiteral("1") : QStringLiteral("0");
            d.campos_obligatorios = QStringLiteral("111");
            l.direcciones.push_back(d);
        }
    }
    void prepareAddresses(qint32, std::vector<pjf::DireccionPjf>& d) override
    {
        for (auto& e : d)
            e.fa = qint16(e.id_domicilio_orden == 0);
    }
    void prepareInterRelations(qint32, std::vector<pjf::InterRelacionPjf>&) override { }
    bool storeBilling(qint32 id) override
    {
        pjf::CondFacturacion t;
        t.idFormaDePago = QStringLiteral("1");
        t.idCondIva = QStringLiteral("1");
        t.idMoneda = QStringLiteral("1");
        QString error;
        return pjf::DB_DeleteCondFacturacion(id, error) && pjf::DB_AddNewFacturacion(id, t, error);
    }
    QString saveTitle() const override { return QStringLiteral("Ingreso de PJF"); }

private:
    QString m_name;
    PjfCounts m_counts;
};

// Which fields a refused voucher had marked, for the run's log.
QString marcas(const billing::ValidacionFactura& v)
{
    QStringList out;
    for (const auto c : v.campos)
        out << QString::number(int(c));
    for (const auto& l : v.lineas)
        out << QStringLiteral("L%1").arg(l.first);
    return out.isEmpty() ? QString() : QStringLiteral(" [marcados: %1]").arg(out.join(QLatin1Char(',')));
}

class Workstation {
public:
    explicit Workstation(const WorkstationOptions& o) : m_o(o), m_rng(o.seed)
    {
        const QString log = QDir(o.out).filePath(QString::fromStdString(logName(o.index, o.generation)));
        m_fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int sfd =
            ::open(QFile::encodeName(QDir(o.out).filePath(QStringLiteral("slots.bin"))).constData(), O_RDWR);
        if (sfd >= 0) {
            void* p = ::mmap(nullptr, sizeof(Slot) * size_t(o.index + 1), PROT_READ | PROT_WRITE, MAP_SHARED, sfd, 0);
            ::close(sfd);
            if (p != MAP_FAILED)
                m_slot = static_cast<Slot*>(p) + o.index;
        }
        if (m_slot)
            m_slot->pid = int32_t(::getpid());
    }

    int run()
    {
        auto prompts = std::make_unique<WorkstationPrompts>();
        m_prompts = prompts.get();
        m_prompts->user = QStringLiteral("carga%1").arg(m_o.index, 3, 10, QLatin1Char('0'));
        m_prompts->password = qEnvironmentVariable("ZAT_LOADGEN_USER_PASSWORD");
        ui::installPromptService(std::move(prompts));
        program::registerProgramWindows();
        // The program's sign-in, retried while the server is away.
        while (!signIn()) {
            if (past())
                return 1;
            QThread::msleep(1000);
        }
        while (!past()) {
            step();
            QThread::msleep(think());
        }
        delete mainWindow();
        CloseConnections();
        return 0;
    }

private:
    bool past() const { return QDateTime::currentMSecsSinceEpoch() >= m_o.deadlineMs; }
    unsigned think()
    {
        return std::uniform_int_distribution<unsigned>(unsigned(m_o.thinkMinMs), unsigned(m_o.thinkMaxMs))(m_rng);
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    void write(const QString& line)
    {
        const QByteArray b = line.toUtf8() + '\n';
        if (m_fd >= 0 && ::write(m_fd, b.constData(), size_t(b.size())) < 0)
            std::perror("loadgen: journal");
    }
    QString tag(int seq) const
    {
        return QStringLiteral("LG%1-w%2g%3-%4")
            .arg(qEnvironmentVariable("ZAT_LOADGEN_RUN"))
            .arg(m_o.index)
            .arg(m_o.generation)
            .arg(seq);
    }

    // Runs one action with its journal lines: B before a write is sent (the detail the checker
    // looks for), C when it ended, with its time and outcome.
    template <typename F>
    Outcome act(int code, const QString& detail, F&& body, int seq = 0)
    {
        if (!seq)
            seq = ++m_seq;
        const bool isWrite = code >= kFirstWrite;
        if (isWrite)
            write(QStringLiteral("B\t%1\t%2\t%3\t%4").arg(seq).arg(QLatin1String(kActions[code]), tag(seq), detail));
        m_prompts->shown.clear();
        if (isWrite && m_slot) {
            m_slot->writeSince = QDateTime::currentMSecsSinceEpoch();
            m_slot->inWrite = code;
        }
        QElapsedTimer t;
        t.start();
        Outcome r;
        try {
            r = body(tag(seq));
        } catch (const belvar::DbError& e) {
            r = Outcome::failed(e.description());
        } catch (const std::exception& e) {
            r = Outcome::failed(QString::fromUtf8(e.what()));
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (m_slot)
            m_slot->inWrite = 0;
        // A message shown during an action that answered success is a failure all the same
        // (an audit row that could not be written, a list that could not be read).
        if (r.ok && !r.notice && !m_prompts->shown.isEmpty())
            r = Outcome::failed(m_prompts->shown.join(QStringLiteral(" | ")));
        if (!r.ok && r.text.isEmpty())
            r.text = m_prompts->shown.isEmpty() ? QStringLiteral("(sin mensaje)")
                                                : m_prompts->shown.join(QStringLiteral(" | "));
        // A session lost while its commit was under way leaves the outcome open: either is right.
        const QString status = r.ok ? (r.notice ? QStringLiteral("notice") : QStringLiteral("ok"))
                               : r.text.contains(belvar::commitOutcomeUnknownText()) ? QStringLiteral("unknown")
                               : connectionText(r.text)                              ? QStringLiteral("lost")
                                                                                     : QStringLiteral("error");
        write(QStringLiteral("C\t%1\t%2\t%3\t%4\t%5\t%6\t%7")
                  .arg(seq)
                  .arg(QLatin1String(kActions[code]))
                  .arg(ms, 0, 'f', 2)
                  .arg(status, r.result, oneLine(r.text).left(500))
                  .arg(QDateTime::currentMSecsSinceEpoch()));
        return r;
    }

    bool signIn()
    {
        const Outcome r = act(0, {}, [this](const QString&) {
            delete mainWindow();
            CloseConnections();
            releaseInstanceLock();
            const StartResult s = Main();
            if (!s.running)
                return Outcome::failed({});
            mainWindow()->setEndProgram([](int) {});
            return Outcome{true, {}, QString::number(LoginInfo.IdPjf)};
        });
        return r.ok;
    }

    void step()
    {
        // The mix of a working day: mostly reads, a save every few actions.
        static const int weights[kActionCount] = {0, 8, 14, 12, 10, 5, 7, 5, 7, 10, 7, 6};
        int total = 0;
        for (int w : weights)
            total += w;
        int r = pick(total), a = 0;
        while (r >= weights[a])
            r -= weights[a++];
        switch (a) {
        case 1: refresh(); break;
        case 2: mailPoll(); break;
        case 3: browse(false); break;
        case 4: browse(true); break;
        case 5: savedQuery(); break;
        case 6: auditRead(); break;
        case 7: pjfNew(); break;
        case 8: m_pjfs.empty() ? pjfNew() : pjfModify(); break;
        case 9: voucherSave(); break;
        case 10: m_drafts.empty() ? voucherSave() : voucherPrint(); break;
        case 11: movementSave(); break;
        default: break;
        }
    }

    void refresh()
    {
        act(1, {}, [](const QString&) {
            MDIForm1* w = mainWindow();
            // As the main window reloads its modules: the old section goes first.
            w->vbalModulos()->removeSection(QStringLiteral("secEBar_Modulos"));
            if (!w->CargaModulos(LoginInfo.IdPjf))
                return Outcome::failed({});
            if (!w->DiferenciaHoraria())
                return Outcome::failed(QStringLiteral("Error validando diferencia horaria!"));
            return Outcome{};
        });
    }

    void mailPoll()
    {
        act(2, {}, [](const QString&) {
            QList<admin::Mensaje> list;
            QString error;
            if (!admin::CargarMensajes(LoginInfo.IdPjf, list, false, error, false) && !error.isEmpty())
                return Outcome::failed(error);
            return Outcome{true, {}, QString::number(list.size())};
        });
    }

    void browse(bool search)
    {
        static const char* const starts[] = {"GONZ", "RODR",  "FERN",  "LOPEZ", "MART",
                                             "GARC", "PEREZ", "SANCH", "CARGA", "LAB"};
        static const char* const parts[] = {"EZ", "AN", "ORA", "CARGA", "ICA", "IL", "ER", "UÍ"};
        const QString value = QString::fromUtf8(search ? parts[pick(8)] : starts[pick(10)]);
        act(search ? 4 : 3, {}, [&](const QString&) {
            if (!m_grid)
                m_grid = std::make_unique<ui::Grid>();
            static const QList<pjf::ColumnaGrilla> columnas = pjf::DefinirColumnas();
            const auto c = pjf::ArmarCondicion(search ? QStringLiteral("Contenga") : QStringLiteral("Comienzo"),
                                               QStringLiteral("NOMBRE_CLIENTE"), value);
            const auto r = pjf::ConsultarPJF(m_grid.get(), columnas, c, QStringLiteral("NOMBRE_CLIENTE"), 0,
                                             QStringLiteral("frmPjf"));
            if (!r)
                return Outcome::failed(r.text());
            return Outcome{true, {}, QString::number(r->rows)};
        });
    }

    void savedQuery()
    {
        act(5, {}, [this](const QString&) {
            QList<admin::Consulta> todas;
            for (qint32 tipo = 1; tipo <= 4; ++tipo) {
                auto r = admin::CargarConsultas(tipo);
                if (!r)
                    return Outcome::failed(r.text());
                todas += *r;
            }
            if (todas.isEmpty())
                return Outcome::failed(QStringLiteral("no hay consultas guardadas"));
            const admin::Consulta& c = todas[pick(int(todas.size()))];
            auto filtros = admin::CargarFiltros(c.id);
            if (!filtros)
                return Outcome::failed(filtros.text());
            auto armada = admin::ArmarConsulta(c.query, *filtros);
            if (!armada)
                return Outcome::failed(armada.text());
            auto r = admin::EjecutarConsultaArmada(*armada, programConstants().MED_RESULTSET_VAL, 30);
            if (!r)
                return Outcome::failed(r.text());
            return Outcome{true, {}, QString::number(r->filas.size())};
        });
    }

    void auditRead()
    {
        act(6, {}, [](const QString&) {
            auto first = admin::LeerPaginaAuditoria(std::nullopt, 100);
            if (!first)
                return Outcome::failed(first.text());
            if (!first->isEmpty()) {
                const admin::EventoAuditoria& last = first->back();
                auto next = admin::LeerPaginaAuditoria(admin::PosicionAuditoria{last.orderKey, last.id}, 100);
                if (!next)
                    return Outcome::failed(next.text());
            }
            return Outcome{true, {}, QString::number(first->size())};
        });
    }

    PjfCounts randomCounts() { return {1 + pick(3), 1 + pick(3), 1 + pick(3), 1 + pick(3)}; }

    void pjfNew()
    {
        const PjfCounts counts = randomCounts();
        const Outcome r = act(7, counts.text(), [&](const QString& tag) {
            LoadPjfSource source(QStringLiteral("Carga ") + tag, counts);
            qint32 id = 0;
            if (!pjf::SaveData(0, 0, 0, source, id))
                return Outcome::failed({});
            return Outcome{true, {}, QString::number(id)};
        });
        if (r.ok)
            m_pjfs.push_back(r.result.toInt());
    }

    void pjfModify()
    {
        const qint32 id = m_pjfs[size_t(pick(int(m_pjfs.size())))];
        const PjfCounts counts = randomCounts();
        act(8, QString::number(id) + QLatin1Char(' ') + counts.text(), [&](const QString& tag) {
            LoadPjfSource source(QStringLiteral("Carga ") + tag, counts);
            qint32 same = 0;
            if (!pjf::SaveData(1, 8, id, source, same))
                return Outcome::failed({});
            return Outcome{true, {}, QString::number(id)};
        });
    }

    bool voucherLookups(QString& error)
    {
        if (!m_clientes.empty())
            return true;
        auto& c = SharedConnection();
        std::vector<billing::OpcionFactura> clientes;
        if (!billing::cargarLetras(c, m_letras, error) || !billing::cargarClientes(c, false, clientes, error))
            return false;
        if (!pjf::DB_GetVendedores(m_vendedores, error))
            return false;
        // Clients with complete billing terms and somewhere to deliver, as a person picks them.
        for (const auto& o : clientes) {
            if (m_clientes.size() >= 20)
                break;
            QString e;
            std::vector<billing::OpcionEntrega> dirs, tels;
            const auto t = billing::LeerTerminosCliente(c, o.id, e);
            if (t && !t->nroCliente.trimmed().isEmpty() && !t->cuit.trimmed().isEmpty()
                && !t->condIva.trimmed().isEmpty() && !t->direccion.trimmed().isEmpty()
                && !t->formaPago.trimmed().isEmpty() && billing::cargarDireccionesEntrega(c, o.id, dirs, e)
                && billing::cargarTelefonosEntrega(c, o.id, tels, e) && !dirs.empty() && !tels.empty())
                m_clientes.push_back(o);
        }
        if (m_clientes.empty() || m_letras.empty() || m_vendedores.empty()) {
            error = QStringLiteral("sin clientes con términos de facturación o sin letras");
            return false;
        }
        return true;
    }

    void voucherSave()
    {
        const int lines = 1 + pick(3);
        const Outcome r = act(9, QString::number(lines), [&](const QString& tag) {
            QString error;
            if (!voucherLookups(error))
                return Outcome::failed(error);
            billing::FacturaDocument doc;
            const auto& letra = m_letras.front();
            if (auto s =
                    doc.nuevo(1, QStringLiteral("Factura"), letra.id, letra.texto.section(QLatin1Char(':'), 0, 0), 1);
                !s)
                return Outcome::failed(s.text());
            const auto& cliente = m_clientes[size_t(pick(int(m_clientes.size())))];
            if (auto s = doc.elegirCliente(cliente.id, cliente.texto); !s)
                return Outcome::failed(s.text());
            // The window's delivery lists: the first address and phone are proposed.
            std::vector<billing::OpcionEntrega> dirs, tels;
            if (!billing::cargarDireccionesEntrega(SharedConnection(), cliente.id, dirs, error)
                || !billing::cargarTelefonosEntrega(SharedConnection(), cliente.id, tels, error))
                return Outcome::failed(error);
            if (dirs.empty() || tels.empty())
                return Outcome::failed(QStringLiteral("el cliente ya no tiene dirección o teléfono de entrega"));
            auto& cab = doc.cabecera();
            cab.idDireccionEntrega = dirs.front().id;
            cab.direccionEntrega = dirs.front().texto;
            cab.orden = dirs.front().destinatario;
            cab.idTelefonoContacto = tels.front().id;
            cab.telefonoContacto = tels.front().texto + tels.front().destinatario;
            cab.idPjfVendedor = m_vendedores[size_t(pick(int(m_vendedores.size())))].idPjf;
            int chosen = 0;
            for (size_t i = 0; i < doc.articulos().size() && chosen < lines; ++i)
                if (doc.articulos()[i].tipoItem == 1 && doc.marcarArticulo(i, true))
                    ++chosen;
            if (chosen != lines)
                return Outcome::failed(QStringLiteral("el tipo de comprobante no tiene bastantes artículos"));
            doc.AgregarListaADetalle();
            // Quantities typed in the lines' LT/LG. column, a price where the article has none.
            for (size_t i = 0; i < doc.lineas().size(); ++i) {
                auto& l = doc.lineas()[i];
                l.cantidad = billing::Monto(int(i) + 1 + pick(4));
                if (l.importeUnit.compare(billing::Monto()) <= 0)
                    l.importeUnit = *billing::parseMonto(QStringLiteral("1234.56"));
            }
            doc.AcumularTotales();
            doc.cabecera().observaciones = tag;
            if (auto s = doc.grabar(); !s)
                return Outcome::failed(s.text() + marcas(doc.validacion()));
            return Outcome::done(QString::number(doc.cabecera().idFactura), doc.avisoAuditoria());
        });
        if (r.ok)
            m_drafts.push_back(r.result.toInt());
    }

    void voucherPrint()
    {
        const size_t i = size_t(pick(int(m_drafts.size())));
        const qint32 id = m_drafts[i];
        m_drafts.erase(m_drafts.begin() + qsizetype(i));
        act(10, QString::number(id), [&](const QString&) {
            billing::FacturaDocument doc;
            if (auto s = doc.cargar(id); !s)
                return Outcome::failed(s.text());
            // As the window does: the clerk confirms the number shown, and is asked again (and
            // confirms) when another workstation printed in the series meanwhile.
            QString error;
            auto numero = doc.proximoNumero(error);
            if (!numero)
                return Outcome::failed(error);
            for (;;) {
                if (auto s = doc.imprimir({}, *numero); !s) {
                    if (const auto movido = doc.numeroMovido()) {
                        numero = movido;
                        continue;
                    }
                    return Outcome::failed(s.text());
                }
                break;
            }
            const auto& c = doc.cabecera();
            return Outcome::done(QStringLiteral("%1 %2/%3/%4/%5")
                                     .arg(id)
                                     .arg(c.idEmpresa)
                                     .arg(c.idTipoDocumento)
                                     .arg(c.idTipoFactura)
                                     .arg(c.idFacturaExt),
                                 doc.avisoAuditoria());
        });
    }

    void movementSave()
    {
        act(11, {}, [&](const QString& tag) {
            auto& c = SharedConnection();
            QString error;
            if (m_tipos.empty() && !billing::movimientos::CargarRSTipoGastos(c, m_tipos, error))
                return Outcome::failed(error);
            if (m_proveedores.empty() && !billing::movimientos::cargarProveedoresMovimiento(c, m_proveedores, error))
                return Outcome::failed(error);
            if (m_clientesMov.empty()
                && !billing::movimientos::cargarClientesMovimiento(c, LoginInfo.CompanyId, true, m_clientesMov, error))
                return Outcome::failed(error);
            if (m_tipos.empty() || m_proveedores.empty() || m_clientesMov.empty())
                return Outcome::failed(QStringLiteral("sin tipos, proveedores o clientes de movimientos"));
            billing::MovimientoDocument doc(c, LoginInfo.CompanyId, LoginInfo.IdPjf);
            doc.nuevo(1);
            auto& e = doc.entrada();
            const auto& tipo = m_tipos[size_t(pick(int(m_tipos.size())))];
            e.idTipo = tipo.id;
            e.idCliente = m_clientesMov[size_t(pick(int(m_clientesMov.size())))].id;
            e.idProveedor = m_proveedores[size_t(pick(int(m_proveedores.size())))].id;
            e.idMoneda = 1;
            e.total = QStringLiteral("%1.%2").arg(100 + pick(9000)).arg(pick(100), 2, 10, QLatin1Char('0'));
            e.concepto = tag;
            if (!doc.validar().empty())
                return Outcome::failed(billing::MovimientoDocument::mensajeValidacion());
            if (!doc.grabar(tipo.texto, error))
                return Outcome::failed(error);
            // A message after a true answer: saved, but its audit record or reload failed.
            return Outcome::done(QString::number(doc.actual().idMovimiento) + QLatin1Char(' ') + tipo.texto, error);
        });
    }

    WorkstationOptions m_o;
    std::mt19937 m_rng;
    int m_fd = -1;
    Slot* m_slot = nullptr;
    int m_seq = 0;
    WorkstationPrompts* m_prompts = nullptr;
    std::unique_ptr<ui::Grid> m_grid;
    std::vector<qint32> m_pjfs, m_drafts;
    std::vector<billing::OpcionFactura> m_letras, m_clientes, m_proveedores, m_clientesMov;
    std::vector<billing::TipoMovimiento> m_tipos;
    std::vector<pjf::PjfFastRow> m_vendedores;
};

} // namespace

int runWorkstation(const WorkstationOptions& o)
{
    Workstation w(o);
    return w.run();
}

} // namespace loadgen
