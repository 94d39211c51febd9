#include "../shell/ShellFixture.h"
#include "Keys.h"

#include "SqlAssert.h"
#include "admin/basSeguridad.h"
#include "admin/frmManagerSeguridad.h"
#include "core/WindowRegistry.h"
#include "dataaccess/ClsConnection.h"
#include "forms/FormTools.h"
#include "security/Permission.h"
#include "shell/ImageOpciones.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>

#include <future>
#include <thread>

using namespace zat;
using namespace zat::admin;
using zat::ui::PromptAnswer;
using zat::ui::ScopedScriptedPrompts;

namespace {

class SecurityManager : public zat::test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        QFile lng(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/resources/lang/frmManagerSeguridad.lng");
        ASSERT_TRUE(lng.open(QIODevice::ReadOnly));
        zat::test::writeFile(folder.path("lang/frmManagerSeguridad.lng"), lng.readAll());
        writeManagerIni();
        registerFrmManagerSeguridad(security::UsuarioTieneFuncion, ImageOpciones);
    }

    // `drivers` adds lines to the [Conection] section (Driver1, Driver2).
    void writeManagerIni(const QByteArray& drivers = {})
    {
        folder.writeProgramIni(zat::test::conectionSection(zat::test::server().appUser, zat::test::server().appPassword,
                                                           db->serverSpec(), drivers),
                               "[Lenguaje-0]\nMDIForm1=lang\\MDIForm1.lng\n"
                               "frmManagerSeguridad=lang\\frmManagerSeguridad.lng\n");
    }

    // The manager as function 64 of the main window opens it.
    frmManagerSeguridad* open(MDIForm1* w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        w->AbrirForm(64);
        return manager();
    }

    static frmManagerSeguridad* manager()
    {
        if (QMdiArea* area = mdiArea())
            for (QMdiSubWindow* sub : area->subWindowList())
                if (auto* f = qobject_cast<frmManagerSeguridad*>(sub->widget()))
                    return f;
        return nullptr;
    }

    static ui::ExplorerBarSection* section(frmManagerSeguridad* f, const char* key)
    {
        return f->vbalModulos->section(QLatin1String(key));
    }
    static QStringList captions(ui::ExplorerBarSection* s)
    {
        QStringList out;
        for (auto* i : s->items())
            out << i->text();
        return out;
    }
    static int rowOf(const ui::Grid* g, int col, const QString& text)
    {
        for (int r = 0; r < g->rows(); ++r)
            if (g->cellText(r, col) == text)
                return r;
        return -1;
    }
    static void press(ui::Grid* g, int row, Qt::Key key)
    {
        g->setFocus();
        g->selectRow(row);
        QTest::keyClick(g, key);
    }
    // The granted ids of a grid: its rows marked "SI", each painted light yellow.
    static QStringList granted(const ui::Grid* g)
    {
        QStringList out;
        for (int r = 0; r < g->rows(); ++r) {
            const bool si = g->cellText(r, 2) == "SI";
            EXPECT_TRUE(si || g->cellText(r, 2) == "NO") << r;
            const QColor back = g->gridModel()->index(r, 1).data(Qt::BackgroundRole).value<QColor>();
            EXPECT_EQ(back, si ? QColor(255, 255, 192) : QColor(Qt::white)) << r;
            if (si)
                out << g->cellText(r, 0);
        }
        return out;
    }
    QString rows(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(',');
        }
        return out.join(';');
    }
    // The audit rows the manager wrote since `after`: subject | body, type 2, importance 1, to admin.
    QString audits(int after)
    {
        return rows(
            QStringLiteral("SELECT subject || ' | ' || body FROM mensajes WHERE id_mensaje > %1 AND "
                           "id_tipo_de_mensaje = 2 AND id_tipo_de_importancia = 1 AND a_pjf = 1 ORDER BY id_mensaje")
                .arg(after));
    }
    int lastMessage() { return scalar("SELECT coalesce(max(id_mensaje), 0) FROM mensajes"); }
};

TEST_F(SecurityManager, FunctionSixtyFourOpensItOnTheFirstModuleAndProfile)
{
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(f->windowTitle(), "Configuración de Seguridad del Sistema");
    EXPECT_TRUE(f->parentWidget()->isMaximized());
    EXPECT_EQ(f->fraModPerfilActivo->title(), "Modulo - Perfil Activo");
    EXPECT_EQ(f->frmPerfiles->title(), "Funciones por Perfil");
    EXPECT_EQ(f->Frame1->title(), "Reportes por Perfil");
    EXPECT_EQ(f->frmUsuarios->title(), "Perfiles de Usuarios");

    EXPECT_EQ(captions(section(f, "secEBar_Modulos")),
              QStringList({"Administración", "Facturación", "Laboratorio", "Reportes"}));
    EXPECT_EQ(section(f, "secEBar_Perfiles")->title(), "Perfiles de Administración");
    EXPECT_EQ(captions(section(f, "secEBar_Perfiles")), QStringList({"Administrador", "Operador"}));
    EXPECT_EQ(captions(section(f, "secEBar_Edicion")), QStringList({"Nuevo", "", "Borrar"}));
    EXPECT_EQ(section(f, "secEBar_Modulos")->item("m_1")->tag().toInt(), 1);
    EXPECT_EQ(f->lblModulo->text(), "Administración");
    EXPECT_EQ(f->lblPerfil->text(), "Administrador");
    EXPECT_EQ(f->lblIdModulo->text(), "1");
    EXPECT_EQ(f->lblIdPerfil->text(), "1");

    // Active main-window functions in id order; function 200 (another window) marks nothing.
    QStringList ids;
    for (int r = 0; r < f->itGrdFunciones->rows(); ++r)
        ids << f->itGrdFunciones->cellText(r, 0);
    EXPECT_EQ(ids, QStringList({"20", "40", "61", "64", "100", "110", "140", "160", "170"}));
    EXPECT_FALSE(f->itGrdFunciones->columnVisible(0));
    EXPECT_EQ(f->itGrdFunciones->gridModel()->column(2).header, "Si/No");
    EXPECT_EQ(granted(f->itGrdFunciones), QStringList({"20", "40", "61", "64"}));
    // Reports by their description; profile 1 of module 1 holds the record card.
    EXPECT_EQ(f->itGrdReportes->cellText(0, 1), "Comprobantes emitidos");
    EXPECT_EQ(granted(f->itGrdReportes), QStringList({"1"}));

    // Users by name; the cell shows the profile each holds in the active module.
    const int admin = rowOf(f->itGrdUsuarios, 0, "1");
    const int jperez = rowOf(f->itGrdUsuarios, 0, "3");
    ASSERT_GE(admin, 0);
    ASSERT_GE(jperez, 0);
    const auto shown = [&](int r) { return f->itGrdUsuarios->gridModel()->index(r, 4).data().toString(); };
    EXPECT_EQ(shown(admin), "Administrador");
    EXPECT_EQ(f->itGrdUsuarios->cellText(admin, 3), "1");
    EXPECT_EQ(shown(jperez), "Operador");
    EXPECT_EQ(f->itGrdUsuarios->rows(), scalar("SELECT count(*) FROM pjf WHERE usuario IS NOT NULL AND deleted = 0"));

    // A second opening brings the same window forward.
    w->AbrirForm(64);
    EXPECT_EQ(manager(), f);
    EXPECT_EQ(mdiArea()->subWindowList().size(), 1);
}

TEST_F(SecurityManager, ModuleWithoutProfilesAndInactiveGrantsOpenNothing)
{
    ScopedScriptedPrompts prompts;
    db->exec("INSERT INTO modulos (id_modulo, nombre, comentario, estado) VALUES (7, 'Auxiliar', 'Sin perfiles', 1)");
    MDIForm1* w = start("admin");
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    // A module without profiles: no active profile; Space and "Borrar" write nothing.
    section(f, "secEBar_Modulos")->item("m_7")->click();
    EXPECT_EQ(captions(section(f, "secEBar_Perfiles")), QStringList());
    EXPECT_EQ(f->lblModulo->text(), "Auxiliar");
    EXPECT_EQ(f->lblPerfil->text(), "");
    EXPECT_EQ(f->idPerfil(), 0);
    const QString before = rows("SELECT * FROM funciones_por_perfil ORDER BY 1,2,3");
    press(f->itGrdFunciones, rowOf(f->itGrdFunciones, 0, "100"), Qt::Key_Space);
    section(f, "secEBar_Edicion")->item("o_Borrar")->click();
    EXPECT_EQ(rows("SELECT * FROM funciones_por_perfil ORDER BY 1,2,3"), before);
    EXPECT_EQ(prompts->texts(), QStringList());
    // Every user is "Deshabilitado", with nothing to choose.
    for (int r = 0; r < f->itGrdUsuarios->rows(); ++r)
        EXPECT_EQ(f->itGrdUsuarios->gridModel()->index(r, 4).data().toString(), "Deshabilitado");
    // A module click with profiles makes its first profile the active one.
    section(f, "secEBar_Modulos")->item("m_2")->click();
    EXPECT_EQ(f->lblPerfil->text(), "Administrador");
    EXPECT_EQ(f->idPerfil(), 1);
    EXPECT_EQ(granted(f->itGrdFunciones), QStringList({"100", "110", "140"}));
    section(f, "secEBar_Perfiles")->item("p_2")->click();
    EXPECT_EQ(f->lblPerfil->text(), "Facturista");
    EXPECT_EQ(granted(f->itGrdFunciones), QStringList({"100"}));
    f->parentWidget()->close();
    QApplication::processEvents();

    // Function 64 granted only through an inactive profile does not open the manager.
    db->exec("UPDATE perfiles SET estado = 0 WHERE id_modulo = 1 AND id_perfil = 1");
    prompts->clear();
    w->AbrirForm(64);
    EXPECT_EQ(manager(), nullptr);
    EXPECT_EQ(prompts->texts(), QStringList({"No posee permisos para realizar esa operación"}));
}

TEST_F(SecurityManager, SwitchingFunctionsAndReportsWritesAtOnceWithAudit)
{
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    section(f, "secEBar_Perfiles")->item("p_2")->click();
    ASSERT_EQ(f->lblPerfil->text(), "Operador");
    EXPECT_EQ(granted(f->itGrdFunciones), QStringList({"20", "61"}));

    struct Case {
        ui::Grid* grid;
        const char* id;
        const char* table;
        const char* column;
        const char* onAudit;
        const char* offAudit;
    };
    for (const Case& c : {Case{f->itGrdFunciones, "40", "funciones_por_perfil", "id_funcion",
                               "Asignación de Funcionalidad | Se Asignó la funcion 40 al módulo 1/ Perfil 2",
                               "Quita de Funcionalidad | Se Quitó la funcion 40 del módulo 1/ Perfil 2"},
                          Case{f->itGrdReportes, "2", "reportes_por_perfil", "id_reporte",
                               "Asignación de Reporte | Se Asignó el reporte 2 al módulo 1/ Perfil 2",
                               "Quita de Reporte | Se Quitó el reporte 2 del módulo 1/ Perfil 2"}}) {
        SCOPED_TRACE(c.table);
        const QString held = QStringLiteral("SELECT count(*) FROM %1 WHERE id_modulo = 1 AND id_perfil = 2 AND %2 = %3")
                                 .arg(c.table, c.column, c.id);
        const int row = rowOf(c.grid, 0, c.id);
        ASSERT_GE(row, 0);
        int mark = lastMessage();
        press(c.grid, row, Qt::Key_Space);
        EXPECT_EQ(scalar(held), 1);
        EXPECT_EQ(c.grid->cellText(row, 2), "SI");
        EXPECT_TRUE(granted(c.grid).contains(c.id));
        EXPECT_EQ(audits(mark), c.onAudit);
        mark = lastMessage();
        press(c.grid, row, Qt::Key_Space);
        EXPECT_EQ(scalar(held), 0);
        EXPECT_EQ(c.grid->cellText(row, 2), "NO");
        EXPECT_FALSE(granted(c.grid).contains(c.id));
        EXPECT_EQ(audits(mark), c.offAudit);
    }
    EXPECT_EQ(prompts->texts(), QStringList());
    // From the keyboard Tab walks on from grid to grid.
    f->itGrdFunciones->setFocus();
    QTest::keyClick(f->itGrdFunciones, Qt::Key_Tab);
    EXPECT_TRUE(f->itGrdReportes->hasFocus());
    QTest::keyClick(f->itGrdReportes, Qt::Key_Tab);
    EXPECT_TRUE(f->itGrdUsuarios->hasFocus());

    // A profile removed behind the window: the insert is refused, the grid stays as it was.
    db->exec("DELETE FROM perfiles_por_usuario WHERE id_modulo = 1 AND id_perfil = 2;"
             "DELETE FROM funciones_por_perfil WHERE id_modulo = 1 AND id_perfil = 2;"
             "DELETE FROM perfiles WHERE id_modulo = 1 AND id_perfil = 2");
    const int mark = lastMessage();
    const int row = rowOf(f->itGrdFunciones, 0, "40");
    press(f->itGrdFunciones, row, Qt::Key_Space);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].startsWith("No se pudo agregar la funcion al perfil 23503-"))
        << prompts->texts()[0].toStdString();
    EXPECT_EQ(f->itGrdFunciones->cellText(row, 2), "NO");
    EXPECT_EQ(audits(mark), "");
    // Taking a grant off answers the same way when the delete fails.
    prompts->clear();
    db->exec("ALTER TABLE funciones_por_perfil RENAME TO funciones_por_perfil_x");
    press(f->itGrdFunciones, rowOf(f->itGrdFunciones, 0, "20"), Qt::Key_Space);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].startsWith("No se pudo sacar la funcion del perfil 42P01-"));
    EXPECT_EQ(f->itGrdFunciones->cellText(rowOf(f->itGrdFunciones, 0, "20"), 2), "SI");
}

TEST_F(SecurityManager, AUserGivenAProfileSeesItsModuleAfterAChangeOfUser)
{
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    section(f, "secEBar_Modulos")->item("m_4")->click();
    ASSERT_EQ(f->lblModulo->text(), "Reportes");
    const int row = rowOf(f->itGrdUsuarios, 0, "2");
    ASSERT_GE(row, 0);
    const QModelIndex cell = f->itGrdUsuarios->gridModel()->index(row, 4);
    EXPECT_EQ(cell.data().toString(), "Deshabilitado");

    // The keyboard: F2 opens the list of the module's active profiles, a choice is written.
    const int mark = lastMessage();
    f->itGrdUsuarios->setFocus();
    f->itGrdUsuarios->setCurrentIndex(cell);
    QTest::keyClick(f->itGrdUsuarios, Qt::Key_F2);
    auto* combo = f->itGrdUsuarios->findChild<QComboBox*>("cmbPerfilUsuario");
    ASSERT_TRUE(combo);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    EXPECT_EQ(offered, QStringList({"Administrador"})); // "Consulta" is inactive
    QTest::keyClick(combo, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(rows("SELECT id_perfil, estado FROM perfiles_por_usuario WHERE id_pjf = 2 AND id_modulo = 4"), "1,1");
    EXPECT_EQ(cell.data().toString(), "Administrador");
    EXPECT_EQ(f->itGrdUsuarios->cellText(row, 3), "1");
    EXPECT_EQ(audits(mark), "Asignación de Perfil a Usuario | Se Asignó el perfil 1 del módulo 4 al usuario 2");

    // A profile deleted meanwhile is refused by the server; the row keeps what it showed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db->exec("DELETE FROM perfiles_por_usuario WHERE id_modulo = 2 AND id_perfil = 1;"
             "DELETE FROM funciones_por_perfil WHERE id_modulo = 2 AND id_perfil = 1;"
             "DELETE FROM perfiles WHERE id_modulo = 2 AND id_perfil = 1");
    section(f, "secEBar_Modulos")->item("m_2")->click();
    db->exec("INSERT INTO perfiles (id_modulo, id_perfil, nombre, comentario) VALUES (2, 9, 'Temporal', 'x');"
             "INSERT INTO perfiles_por_usuario (id_pjf, id_modulo, id_perfil) VALUES (2, 2, 9)");
    section(f, "secEBar_Modulos")->item("m_2")->click();
    db->exec("DELETE FROM perfiles_por_usuario WHERE id_modulo = 2 AND id_perfil = 9;"
             "DELETE FROM perfiles WHERE id_modulo = 2 AND id_perfil = 9");
    const int r3 = rowOf(f->itGrdUsuarios, 0, "3");
    f->itGrdUsuarios->setCurrentIndex(f->itGrdUsuarios->gridModel()->index(r3, 4));
    f->itGrdUsuarios->edit(f->itGrdUsuarios->currentIndex());
    combo = f->itGrdUsuarios->findChild<QComboBox*>("cmbPerfilUsuario");
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(combo->findText("Temporal"));
    emit combo->activated(combo->currentIndex());
    QApplication::processEvents();
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_TRUE(prompts->last()->text.startsWith("23503-")) << prompts->last()->text.toStdString();
    EXPECT_TRUE(prompts->last()->text.contains("El perfil 9 del módulo 2 no existe"));
    EXPECT_EQ(prompts->last()->title, "ZAT-Manager Seguridad");
    EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Critical);
    EXPECT_EQ(f->itGrdUsuarios->gridModel()->index(r3, 4).data().toString(), "Deshabilitado");
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles_por_usuario WHERE id_pjf = 3 AND id_modulo = 2"), 0);

    // The user signs in again and the main window grants the module.
    prompts->clear();
    nextUser = "lfernandez";
    w->findChild<QToolButton*>("cmdCambiarUser")->click();
    ASSERT_EQ(LoginInfo.IdPjf, 2);
    EXPECT_EQ(modules(w)->item("_4")->tag().toString(), "4");
    modules(w)->item("_4")->click();
    EXPECT_EQ(keys(functions(w)), QStringList({"_160", "_170"}));
}

TEST_F(SecurityManager, ProfilesAreCreatedCheckedAndDeletedOnlyWhenUnused)
{
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    const QString profiles = "SELECT id_perfil || ' ' || nombre FROM perfiles WHERE id_modulo = 1 ORDER BY 1";
    const QString before = rows(profiles);

    // In use: refused with its message, nothing deleted.
    section(f, "secEBar_Perfiles")->item("p_2")->click();
    section(f, "secEBar_Edicion")->item("o_Borrar")->click();
    EXPECT_EQ(prompts->texts(), QStringList({"El perfil esta en uso. Primero elimine la utilizacion del mismo"}));
    EXPECT_EQ(rows(profiles), before);

    // "Nuevo" places the panel; the checks come first.
    prompts->clear();
    section(f, "secEBar_Edicion")->item("o_Nuevo")->click();
    EXPECT_TRUE(f->picNuevoPerfil->isVisible());
    EXPECT_TRUE(f->txtNombre->hasFocus());
    f->cmdOKNuevo->click();
    EXPECT_EQ(prompts->texts(),
              QStringList({"No se pudo dar de alta el nuevo perfil; El nombre del perfil debe tener entre 0 y 50 "
                           "caracteres. \nEl comentario del perfil debe tener entre 0 y 250 caracteres."}));
    EXPECT_TRUE(f->txtNombre->hasFocus());
    zat::test::type(f->txtNombre, "Auditor");
    QTest::keyClick(f->txtNombre, Qt::Key_Return);
    EXPECT_TRUE(f->txtComentario->hasFocus());
    prompts->clear();
    f->cmdOKNuevo->click();
    EXPECT_EQ(prompts->texts(), QStringList({"No se pudo dar de alta el nuevo perfil; El comentario del perfil debe "
                                             "tener entre 0 y 250 caracteres."}));
    EXPECT_TRUE(f->txtComentario->hasFocus());
    zat::test::type(f->txtComentario, "Lee la auditoría");
    QTest::keyClick(f->txtComentario, Qt::Key_Return);
    EXPECT_TRUE(f->cmdOKNuevo->hasFocus());
    prompts->clear();
    int mark = lastMessage();
    QTest::keyClick(f->cmdOKNuevo, Qt::Key_Space);
    EXPECT_EQ(prompts->texts(), QStringList());
    EXPECT_EQ(
        rows("SELECT id_perfil, nombre, comentario, estado FROM perfiles WHERE id_modulo = 1 AND nombre = 'Auditor'"),
        "3,Auditor,Lee la auditoría,1");
    EXPECT_EQ(audits(mark), "Creación de perfil | Se creo el perfil Auditor al módulo 1");
    EXPECT_FALSE(f->picNuevoPerfil->isVisible());
    EXPECT_EQ(f->txtNombre->text(), "");
    EXPECT_EQ(captions(section(f, "secEBar_Perfiles")), QStringList({"Administrador", "Auditor", "Operador"}));

    // The new profile gets a report, then goes: its report row stays, yet the next profile
    // does not take its id (nor the report).
    section(f, "secEBar_Perfiles")->item("p_3")->click();
    press(f->itGrdReportes, rowOf(f->itGrdReportes, 0, "4"), Qt::Key_Space);
    ASSERT_EQ(scalar("SELECT count(*) FROM reportes_por_perfil WHERE id_modulo = 1 AND id_perfil = 3"), 1);
    prompts->queueAnswer(PromptAnswer::Cancel);
    section(f, "secEBar_Edicion")->item("o_Borrar")->click();
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_EQ(prompts->last()->text, "¿Esta seguro de borrar el perfil Auditor del módulo Administración?");
    EXPECT_EQ(prompts->last()->title, "ZAT-Manager de Seguridad");
    EXPECT_EQ(prompts->last()->buttons, ui::PromptButtons::OkCancel);
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles WHERE id_modulo = 1 AND id_perfil = 3"), 1);
    prompts->clear();
    mark = lastMessage();
    prompts->queueAnswer(PromptAnswer::Ok);
    section(f, "secEBar_Edicion")->item("o_Borrar")->click();
    EXPECT_EQ(prompts->texts(), QStringList({"¿Esta seguro de borrar el perfil Auditor del módulo Administración?"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles WHERE id_modulo = 1 AND id_perfil = 3"), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM reportes_por_perfil WHERE id_modulo = 1 AND id_perfil = 3"), 1);
    EXPECT_EQ(audits(mark), "Borrado de Perfil | Se Borró el perfil Auditor del módulo Administración");
    // The view starts again from the first module.
    EXPECT_EQ(f->lblModulo->text(), "Administración");
    EXPECT_EQ(f->lblPerfil->text(), "Administrador");
    EXPECT_EQ(captions(section(f, "secEBar_Perfiles")), QStringList({"Administrador", "Operador"}));

    qint16 id = 0;
    QString error;
    ASSERT_TRUE(AltaPerfil(1, "Consultor", "Solo lectura", id, error)) << error.toStdString();
    EXPECT_EQ(id, 4);
    EXPECT_EQ(scalar("SELECT count(*) FROM reportes_por_perfil WHERE id_modulo = 1 AND id_perfil = 4"), 0);
    // Another module numbers its own profiles.
    ASSERT_TRUE(AltaPerfil(3, "Analista", "Carga de resultados", id, error));
    EXPECT_EQ(id, 2);

    // A user given the profile between the check and the delete: the delete refuses too.
    section(f, "secEBar_Modulos")->item("m_3")->click();
    section(f, "secEBar_Perfiles")->item("p_2")->click();
    prompts->clear();
    auto previous = ui::setBeforePromptHook([&] {
        if (prompts->shown().empty())
            db->exec("INSERT INTO perfiles_por_usuario (id_pjf, id_modulo, id_perfil) VALUES (3, 3, 2)");
    });
    prompts->queueAnswer(PromptAnswer::Ok);
    section(f, "secEBar_Edicion")->item("o_Borrar")->click();
    ui::setBeforePromptHook(previous);
    EXPECT_EQ(prompts->texts(), QStringList({"¿Esta seguro de borrar el perfil Analista del módulo Laboratorio?",
                                             "El perfil esta en uso. Primero elimine la utilizacion del mismo"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles WHERE id_modulo = 3 AND id_perfil = 2"), 1);

    // The check itself failing is told, and nothing is deleted.
    prompts->clear();
    db->exec("ALTER TABLE perfiles_por_usuario RENAME COLUMN estado TO estado_x");
    section(f, "secEBar_Edicion")->item("o_Borrar")->click();
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_TRUE(prompts->last()->text.startsWith(" Errores en la consulta de usuarios por perfil para borrarlo .("));
    EXPECT_TRUE(prompts->last()->text.endsWith(")"));
    EXPECT_EQ(prompts->last()->title, "ZAT-Manager Seguridad");
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles WHERE id_modulo = 3 AND id_perfil = 2"), 1);
}

TEST_F(SecurityManager, EveryLoadFailureIsToldWithItsText)
{
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    struct Case {
        const char* table;
        const char* column;
        const char* message;
    };
    for (const Case& c : {Case{"modulos", "icono", " errores"},
                          Case{"perfiles", "comentario", " errores en la carga de perfiles para el modulo 1 : "},
                          Case{"perfiles", "estado", " errores en la carga de perfiles del modulo1"},
                          Case{"perfiles_por_usuario", "estado", " errores en la carga de perfiles para el usuario 1"},
                          Case{"pjf", "usuario", " errores en la carga de usuarios "},
                          Case{"funciones", "formulario", "Errores en la carga de las funciones del sistema"},
                          Case{"reportes", "comentario", "Errores en la carga de los reportes del sistema"},
                          Case{"funciones_por_perfil", "id_funcion",
                               "Errores en la carga de funciones  para el modulo 1 y el perfil 1"},
                          Case{"reportes_por_perfil", "id_reporte",
                               "Errores en la carga de funciones  para el modulo 1 y el perfil 1"}}) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        db->exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %2_x").arg(c.table, c.column));
        prompts->clear();
        auto* f = new frmManagerSeguridad;
        EXPECT_TRUE(f->Load());
        const QStringList texts = prompts->texts();
        const bool found = std::any_of(texts.begin(), texts.end(), [&](const QString& t) {
            return QString(c.message).endsWith(' ') && QString(c.message).contains(" : ")
                       ? t.startsWith(c.message) && t.size() > int(strlen(c.message))
                       : t == c.message;
        });
        EXPECT_TRUE(found) << texts.join(" / ").toStdString();
        delete f;
        db->exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2_x TO %2").arg(c.table, c.column));
    }
    // With everything back the window loads silently.
    prompts->clear();
    auto* f = new frmManagerSeguridad;
    EXPECT_TRUE(f->Load());
    EXPECT_EQ(prompts->texts(), QStringList());
    delete f;
}

TEST_F(SecurityManager, TwoAdministratorsCreatingProfilesAtOnceGetDistinctIds)
{
    // Both creations run while a third session holds the numbering lock, so both compute the
    // same max + 1 before either commits.
    QSqlDatabase holder = db->direct();
    QSqlQuery lock(holder);
    ASSERT_TRUE(holder.transaction());
    ASSERT_TRUE(zat::test::execOk(lock, "SELECT pg_advisory_xact_lock('perfiles'::regclass::oid::integer)"));
    const auto create = [&](const QString& name) {
        belvar::ClsConnection cn;
        cn.setTimeOut(10);
        EXPECT_TRUE(cn.OpenConnection(db->connectionString()));
        qint16 id = 0;
        QString error;
        const bool ok = AltaPerfil(cn, 2, name, "Alta simultánea", id, error);
        EXPECT_TRUE(ok) << error.toStdString();
        cn.CloseConnection();
        return ok ? int(id) : -1;
    };
    auto a = std::async(std::launch::async, create, QStringLiteral("Simultáneo A"));
    auto b = std::async(std::launch::async, create, QStringLiteral("Simultáneo B"));
    // Wait until both inserts stand at the lock.
    for (int i = 0; i < 200
                    && scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                              "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")
                           < 2;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                     "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"),
              2);
    ASSERT_TRUE(holder.commit());
    const int ia = a.get();
    const int ib = b.get();
    EXPECT_NE(ia, ib);
    EXPECT_EQ(QSet<int>({ia, ib}), QSet<int>({3, 4}));
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles WHERE id_modulo = 2 AND nombre LIKE 'Simultáneo %'"), 2);
}

TEST_F(SecurityManager, WorksOverTheOdbcPath)
{
    writeManagerIni("Driver1=PostgreSQL Unicode\n");
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    ASSERT_TRUE(w);
    ASSERT_TRUE(ConnectionString().contains("{PostgreSQL Unicode}")) << ConnectionString().toStdString();
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    EXPECT_EQ(granted(f->itGrdFunciones), QStringList({"20", "40", "61", "64"}));
    EXPECT_EQ(f->itGrdUsuarios->gridModel()->index(rowOf(f->itGrdUsuarios, 0, "3"), 4).data().toString(), "Operador");

    const int row = rowOf(f->itGrdFunciones, 0, "100");
    press(f->itGrdFunciones, row, Qt::Key_Space);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM funciones_por_perfil WHERE id_modulo = 1 AND id_perfil = 1 AND id_funcion = 100"),
        1);
    press(f->itGrdFunciones, row, Qt::Key_Space);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM funciones_por_perfil WHERE id_modulo = 1 AND id_perfil = 1 AND id_funcion = 100"),
        0);

    section(f, "secEBar_Edicion")->item("o_Nuevo")->click();
    f->txtNombre->setText("Auditor");
    f->txtComentario->setText("Lee la auditoría");
    f->cmdOKNuevo->click();
    EXPECT_EQ(rows("SELECT id_perfil, comentario FROM perfiles WHERE id_modulo = 1 AND nombre = 'Auditor'"),
              "3,Lee la auditoría");
    section(f, "secEBar_Perfiles")->item("p_3")->click();
    prompts->queueAnswer(PromptAnswer::Ok);
    section(f, "secEBar_Edicion")->item("o_Borrar")->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles WHERE id_modulo = 1 AND id_perfil = 3"), 0);
    section(f, "secEBar_Perfiles")->item("p_2")->click();
    section(f, "secEBar_Edicion")->item("o_Borrar")->click();
    EXPECT_EQ(prompts->texts().last(), "El perfil esta en uso. Primero elimine la utilizacion del mismo");

    section(f, "secEBar_Modulos")->item("m_4")->click();
    const QModelIndex cell = f->itGrdUsuarios->gridModel()->index(rowOf(f->itGrdUsuarios, 0, "2"), 4);
    f->itGrdUsuarios->setFocus();
    f->itGrdUsuarios->setCurrentIndex(cell);
    QTest::keyClick(f->itGrdUsuarios, Qt::Key_F2);
    auto* combo = f->itGrdUsuarios->findChild<QComboBox*>("cmbPerfilUsuario");
    ASSERT_TRUE(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(rows("SELECT id_perfil, estado FROM perfiles_por_usuario WHERE id_pjf = 2 AND id_modulo = 4"), "1,1");
    EXPECT_EQ(prompts->texts().size(), 2) << prompts->texts().join(" / ").toStdString();
}

// A change and its audit row are one transaction: when the row cannot be written (a trigger on
// the message table refuses it, past the change's own statement) the change is not stored, the
// window says so and shows what the tables hold.
TEST_F(SecurityManager, AChangeWhoseAuditRowFailsIsNotStoredAndIsTold)
{
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    // The new-profile panel placed first: it makes the first profile the active one.
    section(f, "secEBar_Edicion")->item("o_Nuevo")->click();
    ASSERT_EQ(f->lblPerfil->text(), "Administrador");
    db->exec("CREATE FUNCTION test_sin_auditoria() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
             "RAISE EXCEPTION 'sin lugar para la auditoria' USING ERRCODE = '53100'; END $$;"
             "CREATE TRIGGER test_sin_auditoria BEFORE INSERT ON mensajes FOR EACH ROW "
             "EXECUTE FUNCTION test_sin_auditoria()");
    const QString tables =
        "SELECT (SELECT string_agg(id_modulo || '/' || id_perfil || '/' || id_funcion, ',' ORDER BY 1) "
        "FROM funciones_por_perfil), (SELECT string_agg(id_modulo || '/' || id_perfil || '/' || "
        "id_reporte, ',' ORDER BY 1) FROM reportes_por_perfil), (SELECT string_agg(id_modulo || '/' "
        "|| id_perfil || '/' || nombre, ',' ORDER BY 1) FROM perfiles), (SELECT "
        "string_agg(id_pjf || '/' || id_modulo || '/' || id_perfil || '/' || estado, ',' ORDER BY 1) "
        "FROM perfiles_por_usuario)";
    const QString before = rows(tables);
    const int mark = lastMessage();
    struct Case {
        const char* what;
        std::function<void()> act;
        QString lead;
    };
    const auto lastText = [&] { return prompts->texts().isEmpty() ? QString() : prompts->texts().last(); };
    for (const Case& c :
         {Case{"function on", [&] { press(f->itGrdFunciones, rowOf(f->itGrdFunciones, 0, "100"), Qt::Key_Space); },
               "No se pudo agregar la funcion al perfil 53100-"},
          Case{"function off", [&] { press(f->itGrdFunciones, rowOf(f->itGrdFunciones, 0, "20"), Qt::Key_Space); },
               "No se pudo sacar la funcion del perfil 53100-"},
          Case{"report on", [&] { press(f->itGrdReportes, rowOf(f->itGrdReportes, 0, "2"), Qt::Key_Space); },
               "No se pudo agregar la funcion al perfil 53100-"},
          Case{"new profile",
               [&] {
                   f->txtNombre->setText("Auditor");
                   f->txtComentario->setText("Lee la auditoría");
                   f->cmdOKNuevo->click();
               },
               "No se pudo dar de alta el nuevo perfil; 53100-"},
          Case{"user's profile",
               [&] {
                   const QModelIndex cell = f->itGrdUsuarios->gridModel()->index(rowOf(f->itGrdUsuarios, 0, "3"), 4);
                   f->itGrdUsuarios->setCurrentIndex(cell);
                   f->itGrdUsuarios->edit(cell);
                   auto* combo = f->itGrdUsuarios->findChild<QComboBox*>("cmbPerfilUsuario");
                   ASSERT_TRUE(combo);
                   combo->setCurrentIndex(combo->findText("Administrador"));
                   emit combo->activated(combo->currentIndex());
                   QApplication::processEvents();
               },
               "53100-"}}) {
        SCOPED_TRACE(c.what);
        prompts->clear();
        const QStringList funciones = granted(f->itGrdFunciones), reportes = granted(f->itGrdReportes);
        c.act();
        EXPECT_TRUE(lastText().startsWith(c.lead)) << lastText().toStdString();
        EXPECT_TRUE(lastText().contains("sin lugar para la auditoria")) << lastText().toStdString();
        EXPECT_EQ(rows(tables), before);
        EXPECT_EQ(granted(f->itGrdFunciones), funciones);
        EXPECT_EQ(granted(f->itGrdReportes), reportes);
    }
    EXPECT_EQ(f->itGrdUsuarios->gridModel()->index(rowOf(f->itGrdUsuarios, 0, "3"), 4).data().toString(), "Operador");
    EXPECT_EQ(captions(section(f, "secEBar_Perfiles")), QStringList({"Administrador", "Operador"}));

    // A profile with no users left: its deletion is not stored either.
    f->cmdCancelNuevo->click();
    db->exec("DROP TRIGGER test_sin_auditoria ON mensajes");
    qint16 id = 0;
    QString error;
    ASSERT_TRUE(AltaPerfil(1, "Temporal", "Se borra", id, error)) << error.toStdString();
    const QString conTemporal = rows(tables);
    db->exec("CREATE TRIGGER test_sin_auditoria BEFORE INSERT ON mensajes FOR EACH ROW "
             "EXECUTE FUNCTION test_sin_auditoria()");
    section(f, "secEBar_Modulos")->item("m_1")->click();
    section(f, "secEBar_Perfiles")->item("p_3")->click();
    ASSERT_EQ(f->lblPerfil->text(), "Temporal");
    prompts->clear();
    prompts->queueAnswer(PromptAnswer::Ok);
    section(f, "secEBar_Edicion")->item("o_Borrar")->click();
    EXPECT_TRUE(lastText().startsWith("53100-")) << lastText().toStdString();
    EXPECT_EQ(prompts->last()->title, "ZAT-Manager Seguridad");
    EXPECT_EQ(rows(tables), conTemporal);
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles WHERE id_modulo = 1 AND nombre = 'Temporal'"), 1);
    EXPECT_EQ(lastMessage(), mark);
}

// The server refuses the change only at its commit: neither the grant nor its audit row stays.
TEST_F(SecurityManager, AChangeRefusedAtTheCommitLeavesNoAuditRow)
{
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    db->exec("CREATE FUNCTION test_al_confirmar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
             "RAISE EXCEPTION 'rechazado al confirmar'; END $$;"
             "CREATE CONSTRAINT TRIGGER test_al_confirmar AFTER INSERT ON funciones_por_perfil "
             "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION test_al_confirmar()");
    const int mark = lastMessage();
    const int row = rowOf(f->itGrdFunciones, 0, "100");
    press(f->itGrdFunciones, row, Qt::Key_Space);
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_TRUE(prompts->texts()[0].startsWith("No se pudo agregar la funcion al perfil P0001-"))
        << prompts->texts()[0].toStdString();
    EXPECT_TRUE(prompts->texts()[0].contains("rechazado al confirmar"));
    EXPECT_EQ(f->itGrdFunciones->cellText(row, 2), "NO");
    EXPECT_EQ(scalar("SELECT count(*) FROM funciones_por_perfil WHERE id_modulo = 1 AND id_perfil = 1 AND "
                     "id_funcion = 100"),
              0);
    EXPECT_EQ(lastMessage(), mark);
}

// What Space does is decided by what the profile holds, never by what a cell happens to read.
TEST_F(SecurityManager, SpaceFollowsTheGrantsNotTheCellText)
{
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    const QString held =
        "SELECT count(*) FROM funciones_por_perfil WHERE id_modulo = 1 AND id_perfil = 1 AND id_funcion = 100";
    const int row = rowOf(f->itGrdFunciones, 0, "100");
    ASSERT_EQ(scalar(held), 0);
    f->itGrdFunciones->setCellText(row, 2, "SI");
    press(f->itGrdFunciones, row, Qt::Key_Space);
    EXPECT_EQ(scalar(held), 1);
    EXPECT_EQ(f->itGrdFunciones->cellText(row, 2), "SI");
    f->itGrdFunciones->setCellText(row, 2, "NO");
    press(f->itGrdFunciones, row, Qt::Key_Space);
    EXPECT_EQ(scalar(held), 0);
    EXPECT_EQ(f->itGrdFunciones->cellText(row, 2), "NO");
    EXPECT_EQ(prompts->texts(), QStringList());
}

// A name pasted over 50 characters is not cut short: it is refused, with the comment's text too.
TEST_F(SecurityManager, APastedLongNameIsRefusedNotCut)
{
    ScopedScriptedPrompts prompts;
    MDIForm1* w = start("admin");
    frmManagerSeguridad* f = open(w);
    ASSERT_TRUE(f);
    const QString profiles = "SELECT count(*) FROM perfiles";
    const int before = scalar(profiles);
    section(f, "secEBar_Edicion")->item("o_Nuevo")->click();
    const QString name = QString(51, u'ñ');
    QApplication::clipboard()->setText(name);
    f->txtNombre->setFocus();
    QTest::keyClick(f->txtNombre, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->txtNombre->text(), name);
    f->cmdOKNuevo->click();
    EXPECT_EQ(prompts->texts(),
              QStringList({"No se pudo dar de alta el nuevo perfil; El nombre del perfil debe tener entre 0 y 50 "
                           "caracteres. \nEl comentario del perfil debe tener entre 0 y 250 caracteres."}));
    EXPECT_TRUE(f->txtNombre->hasFocus());
    EXPECT_EQ(scalar(profiles), before);
    // A comment pasted over 250 is refused the same way, by its own text.
    prompts->clear();
    f->txtNombre->setText("Auditor");
    QApplication::clipboard()->setText(QString(251, 'c'));
    f->txtComentario->setFocus();
    QTest::keyClick(f->txtComentario, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->txtComentario->text().size(), 251);
    f->cmdOKNuevo->click();
    EXPECT_EQ(prompts->texts(), QStringList({"No se pudo dar de alta el nuevo perfil; El comentario del perfil debe "
                                             "tener entre 0 y 250 caracteres."}));
    EXPECT_TRUE(f->txtComentario->hasFocus());
    EXPECT_EQ(scalar(profiles), before);
}

TEST(ValidarCampos, CountsCharactersAndJoinsBothTexts)
{
    const QString nombre = "El nombre del perfil debe tener entre 0 y 50 caracteres. \n";
    const QString comentario = "El comentario del perfil debe tener entre 0 y 250 caracteres.";
    struct Case {
        QString name, comment, message;
    };
    for (const Case& c : {Case{"Operador", "Carga", ""}, Case{QString(50, u'ñ'), QString(250, u'é'), ""},
                          Case{QString(51, 'a'), "", nombre + comentario}, Case{"", "x", nombre},
                          Case{"x", QString(251, 'c'), comentario}, Case{"  ", " ", ""}}) {
        const ValidacionPerfil v = ValidarCampos(c.name, c.comment);
        EXPECT_EQ(v.mensaje, c.message) << c.name.size() << "/" << c.comment.size();
        EXPECT_EQ(v.ok(), c.message.isEmpty());
    }
}

} // namespace
