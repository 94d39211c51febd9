#include "../core/CoreFixtures.h"
#include "Keys.h"
#include "TestDatabase.h"

#include "SqlAssert.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/DbError.h"
#include "security/Permission.h"
#include "security/frmValidacionPermiso.h"
#include "startup/Startup.h"
#include "ui/Prompt.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

using namespace zat;
using namespace zat::security;

namespace {

using test::type;

class Permission : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = test::TestDatabase::create();
        ASSERT_TRUE(db);
        ASSERT_TRUE(SharedConnection().OpenConnection(db->connectionString()))
            << SharedConnection().error().toStdString();
        GetZATConstants();
    }
    void TearDown() override { CloseConnections(); }

    // The dialog shown, the name and password typed, then Enter in the password box.
    void confirm(FrmValidacionPermiso& d, const QString& name, const QString& password)
    {
        d.show();
        type(d.txtName, name);
        QTest::keyClick(d.txtName, Qt::Key_Return);
        type(d.txtPass, password);
        QTest::keyClick(d.txtPass, Qt::Key_Return);
    }

    std::unique_ptr<test::TestDatabase> db;
};

TEST_F(Permission, UserHoldsAFunctionOnlyThroughProfilesThatCount)
{
    // User 3 also holds the inactive profile 4/2, which grants the report runner.
    db->exec("INSERT INTO funciones_por_perfil (id_modulo, id_perfil, id_funcion) VALUES (4, 2, 160);"
             "INSERT INTO perfiles_por_usuario (id_pjf, id_modulo, id_perfil, estado) VALUES (3, 4, 2, 1);"
             "UPDATE perfiles_por_usuario SET estado = 0 WHERE id_pjf = 2 AND id_modulo = 2;");
    struct Case {
        qint32 pjf;
        qint32 function;
        bool holds;
    };
    for (const Case& c : {Case{1, 64, true}, Case{1, 170, true}, Case{2, 64, false}, Case{2, 20, true},
                          Case{2, 100, false},                    // the grant is disabled
                          Case{3, 61, true}, Case{3, 160, false}, // the profile is inactive
                          Case{1, 999, false}, Case{4242, 20, false}}) {
        SCOPED_TRACE(testing::Message() << c.pjf << "/" << c.function);
        bool holds = !c.holds;
        QString error;
        EXPECT_TRUE(UsuarioTieneFuncion(c.pjf, c.function, holds, error, db->direct()));
        EXPECT_EQ(holds, c.holds);
        EXPECT_EQ(error, "");
    }
    QSqlDatabase closed = db->direct();
    closed.close();
    bool holds = true;
    QString error;
    EXPECT_FALSE(UsuarioTieneFuncion(1, 64, holds, error, closed));
    EXPECT_FALSE(holds);
    EXPECT_TRUE(error.startsWith(" Error ")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("), Funcion: UsuarioTieneFuncion")) << error.toStdString();
}

TEST_F(Permission, ModulesAndFunctionsOfAUser)
{
    // A module whose only grant is disabled counts as not granted.
    db->exec("UPDATE perfiles_por_usuario SET estado = 0 WHERE id_pjf = 2 AND id_modulo = 2");
    QStringList granted;
    for (const ModuloUsuario& m : ModulosDelUsuario(2, db->direct()))
        granted << QString::number(m.IdModulo) + (m.Otorgado ? "+" : "-");
    EXPECT_EQ(granted, QStringList({"1+", "2-", "3-", "4-"}));

    const QList<FuncionUsuario> rows = FuncionesDelModulo(1, 1, db->direct());
    QStringList ids;
    for (const FuncionUsuario& f : rows)
        ids << QString::number(f.IdFuncion) + (FuncionDeContenedor(f, "MDIForm1", "vbalOpciones") ? "" : "x");
    EXPECT_EQ(ids, QStringList({"20", "40", "61", "64", "200x"}));

    QSqlDatabase closed = db->direct();
    closed.close();
    EXPECT_THROW(ModulosDelUsuario(1, closed), belvar::DbError);
}

TEST_F(Permission, ConfirmationNeedsTheRightPasswordAndProfileOne)
{
    struct Case {
        const char* user;
        const char* password;
        bool allowed;
        const char* message; // "" = none
        bool stillOpen;
    };
    const Case cases[] = {
        {"admin", "admin2024", true, "", false},
        {"  admin ", "admin2024", true, "", false},
        {"admin", "admin2025", false, "Usuario: admin\n\nIngreso de Clave Errónea", true},
        {"lfernandez", "usuario2024", false, "Usuario: lfernandez\n\nNo posee permisos para realizar esa operación",
         false},
        {"jperez", "", false, "Usuario: jperez\n\nIngreso de Clave Errónea", true}, // no stored password
        {"nadie", "x", false, "Usuario: nadie\n\nUsuario Incorrecto", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        ui::ScopedScriptedPrompts prompts;
        FrmValidacionPermiso d;
        EXPECT_EQ(d.windowTitle(), "Validacion de permisos");
        EXPECT_EQ(d.txtPass->echoMode(), QLineEdit::Password);
        confirm(d, c.user, c.password);
        EXPECT_EQ(d.PuedoHacerEsto(), c.allowed);
        EXPECT_EQ(d.isVisible(), c.stillOpen);
        if (*c.message) {
            ASSERT_EQ(prompts->shown().size(), 1u);
            EXPECT_EQ(prompts->last()->text, c.message);
            EXPECT_EQ(prompts->last()->title, "Validación de permisos");
            EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Warning);
        } else {
            EXPECT_EQ(prompts->texts(), QStringList());
        }
    }
}

TEST_F(Permission, ConfirmationKeys)
{
    ui::ScopedScriptedPrompts prompts;
    {
        // A key in the password box before a name is typed.
        FrmValidacionPermiso d;
        d.show();
        type(d.txtPass, "a");
        ASSERT_EQ(prompts->shown().size(), 1u);
        EXPECT_EQ(prompts->last()->text, "Por Favor Ingrese Nombre de Usuario Autorizado para Confirmar el ingreso ");
        EXPECT_EQ(prompts->last()->title, "Validacion de permisos");
        EXPECT_TRUE(d.isVisible());
    }
    // Esc in either box closes with the answer false and the password cleared.
    for (bool inName : {true, false}) {
        prompts->clear();
        FrmValidacionPermiso d;
        d.show();
        type(d.txtName, "admin");
        type(d.txtPass, "admin2024");
        QTest::keyClick(inName ? d.txtName : d.txtPass, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.PuedoHacerEsto());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.txtPass->text(), "");
        EXPECT_EQ(prompts->texts(), QStringList());
    }
    // Shown again after a success, the dialog asks anew.
    FrmValidacionPermiso d;
    confirm(d, "admin", "admin2024");
    ASSERT_TRUE(d.PuedoHacerEsto());
    d.show();
    EXPECT_FALSE(d.PuedoHacerEsto());
}

TEST_F(Permission, ServerFailureReadsAsUnknownUser)
{
    ui::ScopedScriptedPrompts prompts;
    SharedConnection().CloseConnection();
    FrmValidacionPermiso d;
    confirm(d, "admin", "admin2024");
    EXPECT_FALSE(d.PuedoHacerEsto());
    ASSERT_FALSE(prompts->shown().empty());
    EXPECT_EQ(prompts->last()->text, "Usuario: admin\n\nUsuario Incorrecto");
}

} // namespace

// The authorising window checks passwords on the same counter as the sign-in: after five
// failures of a name even the right password waits, and the window says for how long.
TEST_F(Permission, ConfirmationAfterRepeatedFailuresTellsTheWait)
{
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        ui::ScopedScriptedPrompts prompts;
        FrmValidacionPermiso d;
        confirm(d, "admin", QStringLiteral("intento%1").arg(i));
        EXPECT_EQ(prompts->texts(), QStringList{"Usuario: admin\n\nIngreso de Clave Errónea"});
    }
    ui::ScopedScriptedPrompts prompts;
    FrmValidacionPermiso d;
    confirm(d, "admin", "admin2024");
    EXPECT_FALSE(d.PuedoHacerEsto());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.txtPass);
    ASSERT_EQ(prompts->texts(), QStringList{"Usuario: admin\n\nDemasiados intentos fallidos con este usuario. "
                                            "Espere 1 segundo antes de volver a intentarlo."});
    EXPECT_EQ(prompts->last()->title, "Validación de permisos");
    EXPECT_EQ(prompts->last()->icon, ui::PromptIcon::Warning);
    // Once the wait is over (moved back here rather than slept through) the right password
    // confirms, and five failures left five audit rows addressed to the user.
    db->exec("UPDATE zat_sesion.intentos SET ultimo = ultimo - interval '1 second' WHERE usuario = 'ADMIN'");
    prompts->clear();
    d.txtPass->clear();
    type(d.txtPass, "admin2024");
    QTest::keyClick(d.txtPass, Qt::Key_Return);
    EXPECT_TRUE(d.PuedoHacerEsto());
    EXPECT_EQ(prompts->texts(), QStringList());
    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execRow(
        q, "SELECT count(*) FROM mensajes WHERE a_pjf = 1 AND id_tipo_de_mensaje = 2 AND subject = 'Ingreso fallido' "
           "AND body LIKE 'Contraseña errónea en la validación de permisos%'"));
    EXPECT_EQ(q.value(0).toInt(), 5);
}
