#pragma once

#include "core/Language.h"

#include <QDateTime>
#include <QMainWindow>
#include <functional>
#include <optional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QTimer;
class QToolButton;

namespace zat::ui {
class ExplorerBar;
class ExplorerBarItem;
} // namespace zat::ui

namespace zat {

// The frame of the program: the modules and functions bars on the left, the child windows in
// the middle, the user, module, profile, time and mail indicator in the status bar.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // The load event: company labels, captions, looks, the modules bar and the audit event of
    // the sign-in. Throws ProgramEnd when the modules bar cannot be built; a failed statement
    // of the bar reaches the caller as belvar::DbError.
    void Load();
    // Start-up's status labels: PJF id, user name, module and profile cleared, date, time and host.
    void SetStatusLabels();

    bool CargaModulos(qint32 idPjf);
    void CargoFuncionesDePerfil(qint32 idModulo, qint32 idPjf);
    void BorroDatosDePerfil();
    void AbrirForm(qint16 idFuncion);
    QString GetCaption(int entry) const;
    // Client clock minus server clock in whole seconds; nullopt when the server was not read.
    std::optional<qint32> DiferenciaHoraria();
    void RefreshAtributosPantalla();
    void SetEsteticaBarras();
    // mode 1: granted look; mode 0: grey.
    static void RefreshColoresCbarItem(ui::ExplorerBarItem* item, int mode);
    // Closes every child window (the change stops when one stays open), closes the three
    // connections, signs in again and shows the new user's modules.
    void CambiarUsuario();

    // The client clock and the ending of the program, replaceable so tests can see them.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setEndProgram(std::function<void(int)> end) { m_endProgram = std::move(end); }

    // Called by the mail and audit windows (by name through the meta-object system, so their
    // library needs no header of this one): on deactivation or close the mail poll runs; on
    // close the indicator stops blinking and hides.
    Q_INVOKABLE void HabilitarControlMensajes();
    Q_INVOKABLE void VentanaMensajesCerrada();

    QMdiArea* mdi() const { return m_mdi; }
    ui::ExplorerBar* vbalModulos() const { return m_vbalModulos; }
    ui::ExplorerBar* vbalOpciones() const { return m_vbalOpciones; }
    QTimer* Timer1() const { return m_timer1; }
    QTimer* Timer2() const { return m_timer2; }
    QTimer* Timer3() const { return m_timer3; }

public slots:
    void Timer1Tick();
    void Timer2Tick();
    void Timer3Tick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // A child window of the frame: it opens at a size that shows its content.
    void watchChild(QMdiSubWindow* sub);
    void fitChild(QMdiSubWindow* sub);
    // Closes every child window; false when one refuses and stays open.
    bool closeChildWindows();
    void moduloClick(ui::ExplorerBarItem* item);
    void moduloHover(ui::ExplorerBarItem* item);
    void funcionClick(ui::ExplorerBarItem* item);
    void setPerfil(const QString& perfil, const QVariant& tag);
    void setEmpresa();
    void endProgram(int code);
    static void markBold(ui::ExplorerBar* bar, ui::ExplorerBarItem* chosen);

    CaptionTable m_captions;
    std::function<QDateTime()> m_clock;
    std::function<void(int)> m_endProgram;
    bool m_mensajeriaAbierta = false;
    bool m_auditoriaAbierta = false;
    bool m_ending = false;

    QWidget* m_picMainbar = nullptr;
    QWidget* m_fraUser = nullptr;
    QToolButton* m_cmdsalir = nullptr;
    QToolButton* m_cmdCambiarUser = nullptr;
    ui::ExplorerBar* m_vbalModulos = nullptr;
    ui::ExplorerBar* m_vbalOpciones = nullptr;
    QMdiArea* m_mdi = nullptr;
    QWidget* m_pictureToolbar = nullptr;
    QLabel* m_lblTitNombre = nullptr;
    QLabel* m_lblNroPJF = nullptr;
    QLabel* m_lblNombre = nullptr;
    QLabel* m_lblTitModulo = nullptr;
    QLabel* m_lblModulo = nullptr;
    QLabel* m_lblTitPerfil = nullptr;
    QLabel* m_lblPerfil = nullptr;
    QLabel* m_lblTitHora = nullptr;
    QLabel* m_lblHora = nullptr;
    QLabel* m_lblMensajes = nullptr;
    QLabel* m_picMail = nullptr;
    QLabel* m_picAlive = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_lblEmpresa[2] = {nullptr, nullptr};
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_timer3 = nullptr;
};

// The main window of the run, once start-up has shown it.
MDIForm1* mainWindow();
// Registers the main window with start-up (call before zat::Main()).
void installMainWindow();

} // namespace zat
