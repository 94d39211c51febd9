#include "ShellFixture.h"

#include "SqlAssert.h"
#include "core/LoadApp.h"
#include "core/WindowRegistry.h"
#include "dataaccess/ClsConnection.h"
#include "forms/FormTools.h"
#include "reports/ReportWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <ctime>

using namespace zat;
using zat::test::ShellTest;

namespace {

QStringList moduleKeys(QSqlDatabase db)
{
    QStringList out;
    QSqlQuery q(db);
    q.exec("SELECT id_modulo FROM modulos ORDER BY id_modulo");
    while (q.next())
        out << "_" + q.value(0).toString();
    return out;
}

} // namespace

TEST_F(ShellTest, AdministratorSeesEveryModuleGrantedAndTheStatusLabels)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    EXPECT_EQ(prompts->texts(), QStringList());

    ui::ExplorerBarSection* group = modules(w);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->title(), "Modo");
    EXPECT_EQ(group->titleToolTip(), w->GetCaption(10));
    EXPECT_EQ(keys(group), moduleKeys(db->direct()));
    for (auto* item : group->items()) {
        EXPECT_EQ("_" + item->tag().toString(), item->key());
        EXPECT_EQ(item->textColor(), QApplication::palette().color(QPalette::WindowText));
        EXPECT_EQ(item->hoverColor(), QColor(128, 128, 128));
        EXPECT_FALSE(item->toolTip().contains(w->GetCaption(12)));
        EXPECT_EQ(item->font().family(), "Tahoma");
    }
    EXPECT_EQ(group->item("_1")->text(), "Administración");
    EXPECT_EQ(group->item("_1")->toolTip(), "Registro de personas y organizaciones, seguridad y mensajería");
    EXPECT_EQ(group->item("_1")->iconIndex(), 2);
    EXPECT_TRUE(w->vbalOpciones()->isHidden());

    EXPECT_EQ(label(w, "lblNroPJF")->text(), "1");
    EXPECT_EQ(label(w, "lblNombre")->text(), "admin");
    EXPECT_EQ(label(w, "lblTitNombre")->text(), "Usuario:");
    EXPECT_EQ(label(w, "lblTitModulo")->text(), "Modo");
    EXPECT_EQ(label(w, "lblModulo")->text(), "");
    EXPECT_EQ(label(w, "lblPerfil")->text(), "");
    EXPECT_FALSE(LoginInfo.HostName.isEmpty());
    EXPECT_TRUE(label(w, "lblHora")->text().endsWith(" a " + LoginInfo.HostName))
        << label(w, "lblHora")->text().toStdString();
    EXPECT_TRUE(QDateTime::fromString(label(w, "lblHora")->text().left(19), "dd/MM/yyyy HH:mm:ss").isValid());
    EXPECT_EQ(label(w, "lblEmpresa_0")->text(), "Laboratorio Central S.A.");
    EXPECT_EQ(label(w, "lblEmpresa_0")->property("tag").toInt(), 22);
    EXPECT_EQ(w->windowTitle(), applicationInfo().UserName + " / " + applicationInfo().Client);
    EXPECT_TRUE(w->Timer3()->isActive());
    EXPECT_FALSE(w->Timer1()->isActive());
    EXPECT_FALSE(w->Timer2()->isActive());

    // The load records the sign-in in the audit trail.
    EXPECT_EQ(scalar("SELECT count(*) FROM mensajes WHERE a_pjf = 1 AND id_tipo_de_mensaje = 2 AND "
                     "subject = 'Inicio' AND body = 'Ingreso al sistema'"),
              1);
}

TEST_F(ShellTest, UngrantedModulesAreGreyAndOfferNothing)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("lfernandez");
    ASSERT_TRUE(w);
    ui::ExplorerBarSection* group = modules(w);
    ASSERT_TRUE(group);
    EXPECT_EQ(w->GetCaption(12), "(No posee permisos para este módulo)");
    // lfernandez holds profiles of modules 1 and 2 only.
    struct Case {
        const char* key;
        bool granted;
    };
    for (const Case& c : {Case{"_1", true}, Case{"_2", true}, Case{"_3", false}, Case{"_4", false}}) {
        SCOPED_TRACE(c.key);
        ui::ExplorerBarItem* item = group->item(c.key);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->tag().toString(), c.granted ? QString(c.key).mid(1) : "-1");
        EXPECT_EQ(item->textColor(),
                  c.granted ? QApplication::palette().color(QPalette::WindowText) : QColor(128, 128, 128));
        EXPECT_EQ(item->toolTip().endsWith("  " + w->GetCaption(12)), !c.granted);
    }
    EXPECT_EQ(group->item("_4")->toolTip(), "Reportes y consultas guardadas  (No posee permisos para este módulo)");

    // Pointing at an ungranted module tells why; at a granted one clears the text.
    emit w->vbalModulos()->itemHovered(group->item("_4"));
    EXPECT_EQ(label(w, "lblMensajes")->text(), w->GetCaption(12));
    emit w->vbalModulos()->itemHovered(group->item("_1"));
    EXPECT_EQ(label(w, "lblMensajes")->text(), "");

    // Choosing a granted module, then an ungranted one: the bar empties, the labels stay.
    group->item("_1")->click();
    EXPECT_EQ(label(w, "lblModulo")->text(), "Administración");
    EXPECT_EQ(label(w, "lblPerfil")->text(), "Operador");
    EXPECT_EQ(keys(functions(w)), QStringList({"_20", "_61"}));
    group->item("_4")->click();
    EXPECT_FALSE(w->vbalOpciones()->isHidden());
    EXPECT_EQ(keys(functions(w)), QStringList());
    EXPECT_EQ(label(w, "lblModulo")->text(), "Administración");
    EXPECT_EQ(label(w, "lblPerfil")->text(), "Operador");
    EXPECT_TRUE(group->item("_4")->bold());
    EXPECT_FALSE(group->item("_1")->bold());
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(ShellTest, FunctionsOfOtherWindowsOrContainersAreNotListed)
{
    // Beside the demo functions: the main window's name and bar in other cases and blanks
    // count; another container of the main window and another window do not.
    db->exec("INSERT INTO funciones (id_funcion, nombre, comentario, descripcion, estado, formulario, contenedor, "
             "icono, ref_app) VALUES "
             "(301, 'Mayúsculas', 'c', 'Escrito de otra forma', 1, ' MDIFORM1 ', 'VBALOPCIONES ', NULL, 'ZAT'),"
             "(302, 'Otro contenedor', 'c', 'd', 1, 'MDIForm1', 'vbalModulos', '3', 'ZAT'),"
             "(303, 'Otra ventana', 'c', 'd', 1, 'frmFactura', 'vbalOpciones', '3', 'ZAT');"
             "INSERT INTO funciones_por_perfil (id_modulo, id_perfil, id_funcion) VALUES (1, 1, 301), (1, 1, 302), (1, "
             "1, 303);");
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    modules(w)->item("_1")->click();
    ui::ExplorerBarSection* f = functions(w);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title(), w->GetCaption(16));
    EXPECT_EQ(keys(f), QStringList({"_20", "_40", "_61", "_64", "_301"})); // not 200 (frmPjf), 302, 303
    EXPECT_EQ(f->item("_61")->text(), "PJF");
    EXPECT_EQ(f->item("_61")->toolTip(), "Alta, modificación y consulta de PJF");
    EXPECT_EQ(f->item("_61")->tag().toInt(), 61);
    EXPECT_EQ(f->item("_61")->iconIndex(), 8);
    EXPECT_EQ(f->item("_301")->iconIndex(), 1); // no icon of its own
    EXPECT_EQ(label(w, "lblModulo")->text(), "Administración");
    EXPECT_EQ(label(w, "lblModulo")->property("tag").toInt(), 1);
    EXPECT_EQ(label(w, "lblPerfil")->text(), "Administrador");
    EXPECT_FALSE(label(w, "lblTitPerfil")->isHidden());
    EXPECT_FALSE(w->vbalOpciones()->isHidden());
    EXPECT_TRUE(modules(w)->item("_1")->bold());

    // A module granted without functions says so and names the profile; its one line opens nothing.
    modules(w)->item("_3")->click();
    const QString none = QString::fromUtf8("Este módulo no tiene funciones para sus perfiles");
    EXPECT_EQ(keys(functions(w)), QStringList{"_0"});
    EXPECT_EQ(functions(w)->item("_0")->text(), "(Sin funciones)");
    EXPECT_EQ(functions(w)->item("_0")->toolTip(), none);
    EXPECT_EQ(label(w, "lblMensajes")->text(), none);
    EXPECT_EQ(label(w, "lblModulo")->text(), "Laboratorio");
    EXPECT_EQ(label(w, "lblPerfil")->text(), "Jefe de Laboratorio");
    functions(w)->item("_0")->click();
    EXPECT_TRUE(w->findChildren<QMdiSubWindow*>().isEmpty());
    // Back in a module with functions the line goes.
    modules(w)->item("_1")->click();
    EXPECT_FALSE(keys(functions(w)).contains("_0"));
    EXPECT_EQ(label(w, "lblMensajes")->text(), "");
    modules(w)->item("_3")->click();

    w->BorroDatosDePerfil();
    EXPECT_EQ(keys(functions(w)), QStringList());
    EXPECT_EQ(label(w, "lblModulo")->text(), "");
    EXPECT_EQ(label(w, "lblPerfil")->text(), "");
    EXPECT_TRUE(label(w, "lblTitPerfil")->isHidden());
}

TEST_F(ShellTest, FunctionsOpenTheirWindowsThroughTheRegistry)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);

    // Windows not built yet: a plain message naming the window, nothing opened.
    struct Missing {
        qint16 id;
        const char* window;
    };
    for (const Missing& m : {Missing{20, "frmMensajeria"}, Missing{61, "frmPjf"}, Missing{100, "frmFactura"},
                             Missing{160, "frmReportes"}, Missing{170, "frmConsultas"}}) {
        prompts->clear();
        w->AbrirForm(m.id);
        ASSERT_EQ(prompts->shown().size(), 1u) << m.id;
        EXPECT_TRUE(prompts->last()->text.contains(m.window)) << prompts->last()->text.toStdString();
        EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Information);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // A registered window gets the arguments of its function.
    QList<QPair<QString, QVariantMap>> opened;
    for (const char* name : {"frmPjf", "frmABMs", "frmAuditoria", "frmMensajeria"})
        registerWindow(name, [&opened, name](const QVariantMap& args) {
            EXPECT_NE(QApplication::overrideCursor(), nullptr); // the hourglass while opening
            opened << qMakePair(QString(name), args);
        });
    prompts->clear();
    const int audits = scalar("SELECT count(*) FROM mensajes WHERE subject = 'Auditoria'");
    modules(w)->item("_1")->click();
    functions(w)->item("_61")->click();
    EXPECT_TRUE(functions(w)->item("_61")->bold());
    EXPECT_FALSE(functions(w)->item("_20")->bold());
    w->AbrirForm(140);
    w->AbrirForm(40);
    w->AbrirForm(20);
    w->AbrirForm(20);
    EXPECT_EQ(prompts->texts(), QStringList());
    ASSERT_EQ(opened.size(), 5);
    EXPECT_EQ(opened[0].first, "frmPjf");
    EXPECT_EQ(opened[0].second.value("colorBase").value<QColor>(), QColor(0, 128, 128));
    EXPECT_EQ(opened[0].second.value("colorPreferido").value<QColor>(), QColor(0, 0, 128));
    EXPECT_EQ(opened[0].second.value("tipoRelacion").toInt(), 0);
    EXPECT_EQ(opened[0].second.value("nombreInterno").toString(), "PJF_Full");
    EXPECT_EQ(opened[1].second.value("tabla").toString(), "ITEMS_A_FACTURAR");
    EXPECT_EQ(opened[1].second.value("titulo").toString(), "Artículos");
    EXPECT_EQ(opened[1].second.value("ancho").toInt(), 5000);
    EXPECT_EQ(opened[1].second.value("alto").toInt(), 5000);
    EXPECT_EQ(opened[2].first, "frmAuditoria");
    EXPECT_EQ(
        scalar("SELECT count(*) FROM mensajes WHERE subject = 'Auditoria' AND body = 'Abre pantalla de Auditoría' "
               "AND a_pjf = 1 AND id_tipo_de_mensaje = 2 AND id_tipo_de_importancia = 2"),
        audits + 1);
    EXPECT_FALSE(opened[3].second.value("abiertaAntes").toBool());
    EXPECT_TRUE(opened[4].second.value("abiertaAntes").toBool());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The mail indicator opens the mail window.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(label(w, "picMail"), &release);
    EXPECT_EQ(opened.size(), 6);
}

TEST_F(ShellTest, FunctionIdsOutsideTheTableDoNothing)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    QApplication::setOverrideCursor(Qt::IBeamCursor);
    for (qint16 id : {qint16(0), qint16(69), qint16(200), qint16(999), qint16(-1), qint16(130)}) {
        w->AbrirForm(id);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor) << id;
    }
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(w->mdi()->subWindowList().size(), 0);
}

TEST_F(ShellTest, UnreadMailCountAndBlink)
{
    // Three unread mails; a read one, a deleted one and an unread audit row do not count.
    db->exec(
        "DELETE FROM mensajes WHERE a_pjf = 1;"
        "INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, subject, a_pjf, fecha_leido, deleted) VALUES "
        "(9001, 1, 'uno', 1, '1900-01-01', '1900-01-01'), (9002, 1, 'dos', 1, '1900-01-01', '1900-01-01'),"
        "(9003, 1, 'tres', 1, '1900-01-01', '1900-01-01'), (9004, 1, 'leído', 1, localtimestamp, '1900-01-01'),"
        "(9005, 1, 'borrado', 1, '1900-01-01', localtimestamp), (9006, 2, 'auditoría', 1, '1900-01-01', '1900-01-01'),"
        "(9007, 1, 'de otro', 2, '1900-01-01', '1900-01-01');");
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->Timer1()->isActive()); // the poll waits for the mail or audit window
    QMetaObject::invokeMethod(w, "HabilitarControlMensajes");
    EXPECT_TRUE(w->Timer1()->isActive());
    EXPECT_EQ(w->Timer1()->interval(), 10000);

    w->Timer1Tick();
    EXPECT_EQ(label(w, "lblMensajes")->text(), w->GetCaption(20) + "(3)");
    EXPECT_EQ(label(w, "lblMensajes")->text(), "Mensajes nuevos(3)");
    EXPECT_TRUE(w->Timer2()->isActive());
    EXPECT_EQ(w->Timer2()->interval(), 500);
    QLabel* mail = label(w, "picMail");
    const bool before = mail->isHidden();
    w->Timer2Tick();
    EXPECT_NE(mail->isHidden(), before);
    w->Timer2Tick();
    EXPECT_EQ(mail->isHidden(), before);

    // Closing the mail window stops the blink and hides the indicator; all read clears the count.
    QMetaObject::invokeMethod(w, "VentanaMensajesCerrada");
    EXPECT_FALSE(w->Timer2()->isActive());
    EXPECT_TRUE(mail->isHidden());
    db->exec("UPDATE mensajes SET fecha_leido = localtimestamp WHERE a_pjf = 1");
    w->Timer1Tick();
    EXPECT_EQ(label(w, "lblMensajes")->text(), "");
    EXPECT_FALSE(w->Timer2()->isActive());
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(ShellTest, ClockAheadOfTheServerEndsTheProgramBehindNever)
{
    struct Case {
        int offsetSeconds;
        bool ends;
    };
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    EXPECT_EQ(programConstants().DiferenciaHoraria, 60);
    for (const Case& c : {Case{0, false}, Case{59, false}, Case{-3600, false}, Case{-86400 * 3, false}, Case{61, true},
                          Case{7200, true}}) {
        SCOPED_TRACE(c.offsetSeconds);
        prompts->clear();
        ended.reset();
        w->Timer3()->start();
        // The client clock: the server's own plus the offset.
        w->setClock([offset = c.offsetSeconds] {
            QDateTime server;
            QString error;
            EXPECT_TRUE(ServerDateTime(server, error)) << error.toStdString();
            return server.addSecs(offset);
        });
        const std::optional<qint32> d = w->DiferenciaHoraria();
        ASSERT_TRUE(d);
        EXPECT_NEAR(*d, c.offsetSeconds, 1);
        w->Timer3Tick();
        if (c.ends) {
            ASSERT_EQ(ended, 1);
            ASSERT_EQ(prompts->shown().size(), 1u);
            EXPECT_EQ(prompts->last()->text, "Existe una diferencia de hora entre servidor y cliente mayor a la maxima "
                                             "configurada!\r\nNo puede continuar ejecutándose la aplicación");
            EXPECT_EQ(prompts->last()->title, "Error de Configuración");
            EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Critical);
            EXPECT_FALSE(w->Timer3()->isActive());
            // The ending window closes without asking.
            EXPECT_TRUE(w->close());
            EXPECT_EQ(prompts->shown().size(), 1u);
            break;
        }
        EXPECT_FALSE(ended);
        EXPECT_EQ(prompts->texts(), QStringList());
    }
}

TEST_F(ShellTest, AServerInAnotherTimeZoneDoesNotTripTheClockCheck)
{
    // The client runs in UTC; sessions of the test's database default to Buenos Aires (UTC-3),
    // so a session left in the server's zone reads a clock three hours behind the client's.
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "UTC");
    tzset();
    db->exec("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET timezone TO %L', current_database(), "
             "'America/Argentina/Buenos_Aires'); END $$");
    for (const QByteArray& drivers :
         {QByteArray(), QByteArray("Driver1=Oracle Inexistente\nDriver2=PostgreSQL Unicode\n")}) {
        SCOPED_TRACE(drivers.isEmpty() ? "native" : "ODBC");
        writeIni(drivers);
        ui::ScopedScriptedPrompts prompts;
        MDIForm1* w = start("admin");
        ASSERT_TRUE(w);
        const std::optional<qint32> d = w->DiferenciaHoraria();
        ASSERT_TRUE(d);
        EXPECT_LE(std::abs(*d), 1);
        w->Timer3Tick();
        EXPECT_FALSE(ended);
        EXPECT_EQ(prompts->texts(), QStringList());
        delete mainWindow();
        CloseConnections();
        releaseInstanceLock();
    }
    if (tz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    tzset();
}

TEST_F(ShellTest, ClockCheckThatCannotReachTheServerEndsTheProgram)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    QSqlDatabase::database("MainConnection", false).close();
    w->Timer3Tick();
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_EQ(prompts->last()->text, "Error validando diferencia horaria!");
    EXPECT_EQ(prompts->last()->title, "Validación");
}

TEST_F(ShellTest, ClosingAsksForConfirmation)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    prompts->queueAnswer(ui::PromptAnswer::No);
    w->findChild<QToolButton*>("cmdsalir")->click();
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_EQ(prompts->last()->text, "¿Está seguro que desea cerrar ZAT?");
    EXPECT_EQ(prompts->last()->title, "Confirme");
    EXPECT_EQ(prompts->last()->buttons, ui::PromptButtons::YesNo);
    EXPECT_EQ(prompts->last()->defaultAnswer, ui::PromptAnswer::No);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(ended);

    prompts->queueAnswer(ui::PromptAnswer::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(prompts->shown().size(), 2u);
    EXPECT_EQ(ended, 0);
}

TEST_F(ShellTest, ChangeOfUserSignsInAgainAndRebuildsTheBars)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    modules(w)->item("_4")->click();
    ASSERT_EQ(keys(functions(w)), QStringList({"_160", "_170"}));
    QMetaObject::invokeMethod(w, "HabilitarControlMensajes");
    const QSqlDatabase before = MainConnection();

    nextUser = "lfernandez";
    LoginInfo.CompanyName.clear();
    w->findChild<QToolButton*>("cmdCambiarUser")->click();
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_FALSE(ended);
    EXPECT_EQ(mainWindow(), w); // the same window, shown again
    EXPECT_TRUE(MainConnection().isOpen());
    EXPECT_TRUE(SharedConnection().isOpen());
    EXPECT_EQ(label(w, "lblNroPJF")->text(), "2");
    EXPECT_EQ(label(w, "lblNombre")->text(), "lfernandez");
    // The previous user signed out first, so every connection took the new user's binding.
    for (const QSqlDatabase& c : {MainConnection(), SharedConnection().database(), OleConnection()}) {
        QSqlQuery q(c);
        ASSERT_TRUE(zat::test::execRow(q, "SELECT zat_sesion.usuario()"));
        EXPECT_EQ(q.value(0).toInt(), 2);
    }
    EXPECT_EQ(label(w, "lblModulo")->text(), "");
    EXPECT_EQ(label(w, "lblPerfil")->text(), "");
    EXPECT_EQ(label(w, "lblEmpresa_1")->text(), "Laboratorio Central S.A.");
    EXPECT_TRUE(w->vbalOpciones()->isHidden());
    EXPECT_EQ(keys(functions(w)), QStringList());
    EXPECT_EQ(modules(w)->item("_4")->tag().toString(), "-1");
    EXPECT_EQ(modules(w)->item("_2")->tag().toString(), "2");
    EXPECT_EQ(modules(w)->items().size(), 4);
    EXPECT_TRUE(w->Timer3()->isActive());
    EXPECT_TRUE(w->Timer1()->isActive());
    modules(w)->item("_2")->click();
    EXPECT_EQ(keys(functions(w)), QStringList({"_100"}));
    EXPECT_EQ(label(w, "lblPerfil")->text(), "Facturista");

    // Giving up the new sign-in ends the program with start-up's message.
    nextUser.clear();
    w->CambiarUsuario();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(prompts->last()->text, "No pudo ingresar al sistema por no validarse su usuario y contraseña");
    EXPECT_FALSE(w->Timer3()->isActive());
}

TEST_F(ShellTest, AFailedModulesReadEndsStartUp)
{
    db->exec("DROP VIEW vw_perfil_usuario");
    ui::ScopedScriptedPrompts prompts;
    nextUser = "admin";
    const StartResult r = Main();
    EXPECT_FALSE(r.running);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(mainWindow(), nullptr);
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_TRUE(prompts->last()->text.startsWith("Errores cargando formulario principal. ("))
        << prompts->last()->text.toStdString();
    EXPECT_TRUE(prompts->last()->text.contains("vw_perfil_usuario")) << prompts->last()->text.toStdString();
}

TEST_F(ShellTest, AFailedFunctionsReadIsToldAndTheProgramGoesOn)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    db->exec("ALTER VIEW vw_perfil_usuario RENAME TO vw_perfil_usuario_fuera");
    modules(w)->item("_1")->click();
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_TRUE(prompts->last()->text.startsWith(" Error ")) << prompts->last()->text.toStdString();
    EXPECT_TRUE(prompts->last()->text.endsWith("), Funcion: CargoFuncionesDePerfil"));
    EXPECT_EQ(prompts->last()->title, "Consulte a Sistemas");
    EXPECT_FALSE(ended);
    db->exec("ALTER VIEW vw_perfil_usuario_fuera RENAME TO vw_perfil_usuario");
    modules(w)->item("_1")->click();
    EXPECT_EQ(keys(functions(w)).size(), 4);
}

TEST_F(ShellTest, HostWithoutANameLeavesItBlank)
{
    db->exec("CREATE OR REPLACE VIEW \"v$instance\" AS SELECT NULL::varchar(64) AS host_name WHERE false");
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    EXPECT_EQ(LoginInfo.HostName, "");
    EXPECT_TRUE(label(w, "lblHora")->text().endsWith(" a ")) << label(w, "lblHora")->text().toStdString();
    EXPECT_EQ(label(w, "lblHora")->text().size(), 19 + 3);
}

TEST_F(ShellTest, WorksOverTheOdbcPath)
{
    writeIni("Driver1=Oracle Inexistente\nDriver2=PostgreSQL Unicode\n");
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("lfernandez");
    ASSERT_TRUE(w);
    ASSERT_TRUE(ConnectionString().contains("{PostgreSQL Unicode}")) << ConnectionString().toStdString();
    EXPECT_EQ(MainConnection().driverName(), "QODBC");
    EXPECT_EQ(modules(w)->item("_1")->tag().toString(), "1");
    EXPECT_EQ(modules(w)->item("_4")->tag().toString(), "-1");
    modules(w)->item("_2")->click();
    EXPECT_EQ(keys(functions(w)), QStringList({"_100"}));
    EXPECT_EQ(label(w, "lblPerfil")->text(), "Facturista");
    const std::optional<qint32> d = w->DiferenciaHoraria();
    ASSERT_TRUE(d);
    EXPECT_LE(std::abs(*d), 1);
    w->Timer3Tick();
    EXPECT_FALSE(ended);
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(ShellTest, FrameRendersOffscreen)
{
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("lfernandez");
    ASSERT_TRUE(w);
    w->resize(1024, 700);
    modules(w)->item("_1")->click();
    QApplication::processEvents();
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString path = qEnvironmentVariable("ZAT_TEST_BINARY_DIR", QDir::tempPath()) + "/MDIForm1.png";
    image.save(path);
    // Not blank: many colours, and the left bar on white beside the frame's own background.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50) << path.toStdString();
    const QPoint inBar =
        w->vbalModulos()->mapTo(w, QPoint(w->vbalModulos()->width() / 2, w->vbalModulos()->height() - 5));
    EXPECT_EQ(QColor(image.pixel(inBar * image.devicePixelRatio())), QColor(Qt::white));
}

namespace {

// A child window as the program's windows open one: a form that needs room, put in the frame
// and shown normal or maximised. `closes` false makes it refuse to close (a pending edit).
class FormWindow : public QWidget {
public:
    explicit FormWindow(bool closes = true) : m_closes(closes)
    {
        auto* form = new QFormLayout(this);
        for (int i = 0; i < 14; ++i)
            form->addRow(QStringLiteral("Dato número %1 de la ficha").arg(i + 1), new QLineEdit(this));
    }

protected:
    void closeEvent(QCloseEvent* event) override { m_closes ? event->accept() : event->ignore(); }

private:
    bool m_closes;
};

// `size`: the size the window gives itself once shown, as the PJF browser does after its load.
QPointer<QMdiSubWindow> openChild(bool maximised, bool closes = true, QSize size = {})
{
    QMdiSubWindow* sub = mdiArea()->addSubWindow(new FormWindow(closes));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (size.isValid()) {
        sub->show();
        sub->resize(size);
        return sub;
    }
    if (maximised)
        sub->showMaximized();
    else
        sub->show();
    return sub;
}

} // namespace

TEST_F(ShellTest, BothBarsWorkFromTheKeyboard)
{
    QStringList opened;
    registerWindow("frmPjf", [&](const QVariantMap&) { opened << "frmPjf"; });
    registerWindow("frmAuditoria", [&](const QVariantMap&) { opened << "frmAuditoria"; });
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("lfernandez");
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto key = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };
    auto focused = [] { return qobject_cast<ui::ExplorerBarItem*>(QApplication::focusWidget()); };

    // Tab from the frame's buttons reaches the modules bar at its first module.
    w->findChild<QToolButton*>("cmdsalir")->setFocus();
    key(Qt::Key_Tab);
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused(), modules(w)->item("_1"));
    // A module without grant says so when reached from the keyboard, as under the pointer.
    key(Qt::Key_End);
    EXPECT_EQ(focused(), modules(w)->item("_4"));
    EXPECT_EQ(label(w, "lblMensajes")->text(), w->GetCaption(12));
    key(Qt::Key_Home); // the bar's title
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), modules(w)->item("_1"));
    EXPECT_EQ(label(w, "lblMensajes")->text(), "");

    // Enter chooses the module; Tab goes on to its functions, Enter opens one.
    key(Qt::Key_Return);
    EXPECT_FALSE(w->vbalOpciones()->isHidden());
    EXPECT_EQ(label(w, "lblModulo")->text(), "Administración");
    key(Qt::Key_Tab);
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused(), functions(w)->item("_20"));
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), functions(w)->item("_61"));
    key(Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"frmPjf"});
    EXPECT_TRUE(functions(w)->item("_61")->bold());
    // Backtab returns to the module chosen.
    key(Qt::Key_Backtab);
    EXPECT_EQ(focused(), modules(w)->item("_1"));
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(ShellTest, OpeningAWindowLeavesTheOthersAsTheyAre)
{
    QList<QPointer<QMdiSubWindow>> subs;
    registerWindow("frmReportes", [&](const QVariantMap&) { subs << openChild(true); });
    registerWindow("frmPjf", [&](const QVariantMap&) { subs << openChild(false); });
    registerWindow("frmFactura", [&](const QVariantMap&) { subs << openChild(false, true, QSize(1000, 700)); });
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    // The frame as on a 1280x800 screen (the test screen is smaller).
    w->showNormal();
    w->setGeometry(0, 0, 1280, 800);
    QApplication::processEvents();
    const QRect area(QPoint(0, 0), w->mdi()->viewport()->size());

    w->AbrirForm(160);
    w->AbrirForm(61);
    w->AbrirForm(61);
    w->AbrirForm(100);
    QApplication::processEvents();
    ASSERT_EQ(subs.size(), 4);
    const QRect second = subs[1]->geometry();
    for (const auto& sub : subs)
        ASSERT_TRUE(sub);
    EXPECT_TRUE(subs[0]->isMaximized());
    EXPECT_EQ(subs[3]->size(), QSize(1000, 700).boundedTo(area.size()));
    for (const auto& sub : {subs[1], subs[2], subs[3]}) {
        EXPECT_FALSE(sub->isMaximized());
        // The whole form shows, inside the frame.
        EXPECT_GE(sub->widget()->width(), sub->widget()->sizeHint().width());
        EXPECT_GE(sub->widget()->height(), sub->widget()->sizeHint().height());
        EXPECT_TRUE(area.contains(sub->geometry())) << sub->geometry().x() << "," << sub->geometry().y();
        // The program's icon, not the toolkit's.
        EXPECT_EQ(sub->windowIcon().cacheKey(), w->windowIcon().cacheKey());
    }
    w->AbrirForm(160);
    EXPECT_TRUE(subs[0]->isMaximized());
    EXPECT_EQ(subs[1]->geometry(), second);
    EXPECT_FALSE(subs[2]->isMaximized());
    EXPECT_TRUE(subs[4]->isMaximized());

    // A window opened maximised comes back from it showing its content.
    subs[0]->showNormal();
    EXPECT_GE(subs[0]->widget()->height(), subs[0]->widget()->sizeHint().height());
    EXPECT_TRUE(area.contains(subs[0]->geometry()));
    EXPECT_EQ(prompts->texts(), QStringList());
}

TEST_F(ShellTest, ChangeOfUserClosesEveryChildWindow)
{
    // The program's report runner (with the viewer window it keeps hidden in the frame) and a
    // form window.
    QList<QPointer<QMdiSubWindow>> subs;
    bool closes = true;
    reports::registerReportWindows();
    registerWindow("frmPjf", [&](const QVariantMap&) { subs << openChild(false, closes); });
    ui::ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    w->AbrirForm(61);
    w->AbrirForm(160);
    ASSERT_EQ(w->mdi()->subWindowList().size(), 3);
    for (QMdiSubWindow* sub : w->mdi()->subWindowList())
        subs << sub;

    // By the time the next user signs in, nothing of the previous one is left on screen.
    bool clearAtSignIn = false;
    setSignInHandOff([&] {
        clearAtSignIn = w->mdi()->subWindowList().isEmpty() && w->vbalOpciones()->isHidden()
                        && keys(functions(w)).isEmpty() && label(w, "lblModulo")->text().isEmpty();
        signIn();
    });
    modules(w)->item("_1")->click();
    nextUser = "lfernandez";
    w->findChild<QToolButton*>("cmdCambiarUser")->click();
    EXPECT_TRUE(clearAtSignIn);
    EXPECT_EQ(LoginInfo.UserName, "lfernandez");
    EXPECT_EQ(w->mdi()->subWindowList(), QList<QMdiSubWindow*>());
    for (const auto& sub : subs)
        EXPECT_FALSE(sub);

    // A window that will not close (its edit kept) keeps the change of user from happening.
    closes = false;
    w->AbrirForm(61);
    nextUser = "admin";
    w->CambiarUsuario();
    EXPECT_EQ(LoginInfo.UserName, "lfernandez");
    EXPECT_EQ(label(w, "lblNombre")->text(), "lfernandez");
    EXPECT_EQ(w->mdi()->subWindowList().size(), 1);
    EXPECT_TRUE(MainConnection().isOpen());
    EXPECT_TRUE(w->Timer3()->isActive());
    EXPECT_FALSE(ended);
    EXPECT_EQ(prompts->texts(), QStringList());
}
