#include "../reportengine/ReportTestUtil.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include "SqlAssert.h"
#include "admin/frmManagerSeguridad.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "forms/FormTools.h"
#include "pjfui/PjfBrowserData.h"
#include "pjfui/frmPjf.h"
#include "pjfui/frmSplash_Ok_Cancel.h"
#include "security/Permission.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace zat::pjf;
using zat::ui::PromptAnswer;
using zat::ui::ScopedScriptedPrompts;

namespace {

class PjfBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = zat::test::TestDatabase::create();
        m_program = std::make_unique<zat::test::ProgramFolder>(m_db->serverSpec(), zat::test::server().appUser,
                                                               zat::test::server().appPassword,
                                                               "[Lenguaje-0]\r\nfrmPjf=lang\\frmPjf.lng\r\n"
                                                               "frmManagerSeguridad=lang\\frmManagerSeguridad.lng\r\n");
        QDir().mkpath(m_program->path("lang"));
        for (const char* lng : {"frmPjf.lng", "frmManagerSeguridad.lng"})
            ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/resources/lang/" + lng,
                                    m_program->path(QStringLiteral("lang/") + lng)));
        QDir().mkpath(m_program->path("Reports"));
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/resources/templates/caratula.json",
                                m_program->path("Reports/caratula.json")));
        // The user's saved searches and the exports go to folders of the test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        qputenv("TMPDIR", m_temp.path().toUtf8());
        qputenv("ZAT_OPEN_EXPORTS", "0");
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString(), 10));
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString()));
        zat::LoginInfo.IdPjf = 1;
    }
    void TearDown() override
    {
        m_frm.reset();
        zat::CloseConnections();
        qunsetenv("TMPDIR");
        qunsetenv("ZAT_OPEN_EXPORTS");
        m_program.reset();
        m_db.reset();
    }

    frmPjf& open()
    {
        m_frm = std::make_unique<frmPjf>();
        m_frm->SetInputParametros(0, 0, "PJF_Full");
        EXPECT_TRUE(m_frm->Load());
        return *m_frm;
    }
    // The browser as the main window opens it, in a frame of the given size.
    frmPjf* openInFrame(QMdiArea& area, const QSize& size)
    {
        area.resize(size);
        area.show();
        zat::setMdiArea(&area);
        registerFrmPjf();
        if (!zat::openWindow("frmPjf", {{"tipoRelacion", 0}, {"aplicaConsultas", 0}, {"nombreInterno", "PJF_Full"}}))
            return nullptr;
        QMdiSubWindow* sub = area.subWindowList().value(0);
        return sub ? qobject_cast<frmPjf*>(sub->widget()) : nullptr;
    }
    int scalar(const QString& sql)
    {
        QSqlQuery q(m_db->direct());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toInt();
    }
    int rowOf(frmPjf& f, qint32 id)
    {
        for (int r = 0; r < f.grdData->rows(); ++r)
            if (f.grdData->cellText(r, 0).toInt() == id)
                return r;
        return -1;
    }
    void select(frmPjf& f, qint32 id)
    {
        const int r = rowOf(f, id);
        ASSERT_GE(r, 0) << id;
        f.grdData->selectRow(r);
        ASSERT_EQ(f.selectedId(), id);
    }
    void search(frmPjf& f, const QString& mode, const QString& column, const QString& text)
    {
        f.cmbBusquedaCols->setCurrentIndex(f.cmbBusquedaCols->findText(column));
        f.cmbBusquedaCriterio->setCurrentIndex(f.cmbBusquedaCriterio->findText(mode));
        f.txtDatoBusqueda->setText(text);
        ASSERT_TRUE(f.EjecutarConsulta());
    }

    std::unique_ptr<zat::test::TestDatabase> m_db;
    std::unique_ptr<zat::test::ProgramFolder> m_program;
    QTemporaryDir m_settings, m_temp;
    std::unique_ptr<frmPjf> m_frm;
};

} // namespace

TEST_F(PjfBrowser, SearchModesAllAndTheSavedSearch)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    const int all = scalar("SELECT count(*) FROM vw_pjf");
    ASSERT_GT(all, 40);
    EXPECT_EQ(f.grdData->rows(), all); // first opening: no saved search, every row
    EXPECT_EQ(f.chkCols.size(), 18);
    EXPECT_FALSE(f.chkCols[0]->isEnabled());

    struct Case {
        const char* mode;
        const char* text;
        const char* where;
    } cases[] = {
        {"Comienzo", "labor", "upper(nombre_cliente) LIKE 'LABOR%'"},
        {"Contenga", "s.r.l", "upper(nombre_cliente) LIKE '%S.R.L%'"},
        {"Terminacion", "hnos. s.a.", "upper(nombre_cliente) LIKE '%HNOS. S.A.'"},
        {"Exacta", "Servicios Ambientales del Sur S.R.L.",
         "upper(nombre_cliente) = 'SERVICIOS AMBIENTALES DEL SUR S.R.L.'"},
    };
    for (const Case& c : cases) {
        search(f, c.mode, "Nombre / Razón Social", c.text);
        const int expected = scalar(QString("SELECT count(*) FROM vw_pjf WHERE ") + c.where);
        EXPECT_GT(expected, 0) << c.mode;
        EXPECT_EQ(f.grdData->rows(), expected) << c.mode;
    }
    // A value with SQL in it is only a value.
    search(f, "Contenga", "Nombre / Razón Social", "x) OR (1=1");
    EXPECT_EQ(f.grdData->rows(), 0);
    EXPECT_TRUE(f.stEstadoFilas->text().startsWith("0 "));

    // "Todos" hides the text and runs at once; an empty text then reuses the saved search.
    f.cmbBusquedaCriterio->setCurrentIndex(f.cmbBusquedaCriterio->findText("Todos"));
    EXPECT_TRUE(f.txtDatoBusqueda->isHidden());
    EXPECT_EQ(f.grdData->rows(), all);
    search(f, "Comienzo", "Nombre / Razón Social", "labor");
    const int labor = f.grdData->rows();
    search(f, "Contenga", "Nombre / Razón Social", "");
    EXPECT_EQ(f.grdData->rows(), labor);
    // The saved search is column, mode and value; a new window starts with it.
    EXPECT_EQ(UltimaBusqueda("PJF_Full").valor, "LABOR");
    m_frm.reset();
    frmPjf& again = open();
    EXPECT_EQ(again.grdData->rows(), labor);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join("|").toStdString();
}

TEST_F(PjfBrowser, QuotesCannotBeTypedAndColumnsFollowTheirBoxes)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    f.cmbBusquedaCriterio->setCurrentIndex(f.cmbBusquedaCriterio->findText("Contenga"));
    QTest::keyClicks(f.txtDatoBusqueda, "a'b\"c");
    EXPECT_EQ(f.txtDatoBusqueda->text(), "abc");

    f.chkCols[3]->setChecked(false);
    EXPECT_FALSE(f.grdData->columnVisible(3));
    f.chkAll->setChecked(true);
    EXPECT_TRUE(f.grdData->columnVisible(3));
    f.chkCols[3]->setChecked(false);
    f.cmbOrderBy->setCurrentIndex(f.cmbOrderBy->findText("Localidad"));
    f.cmdGuardaFiltrosCol_Click();
    search(f, "Contenga", "Calle", "a");
    f.cmdGuardaConfiguracion_Click();
    m_frm.reset();
    frmPjf& again = open();
    EXPECT_EQ(again.cmbBusquedaCriterio->currentText(), "Contenga");
    EXPECT_EQ(again.cmbBusquedaCols->currentText(), "Calle");
    EXPECT_EQ(again.cmbOrderBy->currentText(), "Localidad");
    QSqlQuery first(m_db->direct());
    ASSERT_TRUE(zat::test::execRow(first, "SELECT min(localidad) FROM vw_pjf WHERE upper(calle) LIKE '%A%'"));
    EXPECT_EQ(again.grdData->cellText(0, 8), first.value(0).toString()); // the saved order and search
    EXPECT_FALSE(again.chkCols[3]->isChecked());
    EXPECT_FALSE(again.grdData->columnVisible(3));
    EXPECT_FALSE(again.grdData->columnVisible(18)); // technical
}

TEST_F(PjfBrowser, SelectingARowFillsThePanels)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    select(f, 22);
    EXPECT_EQ(f.visiblePanel(), f.fraData);
    EXPECT_EQ(f.selectedName(), "Laboratorio Analítico del Plata S.A.");
    ASSERT_EQ(f.vEBarDatosPersonales->sections().size(), 1);
    EXPECT_EQ(f.vEBarDatosPersonales->sections()[0]->items().size(), 1);
    EXPECT_TRUE(f.picDirecciones->text().contains("Av. Santa Fe 3250")) << f.picDirecciones->text().toStdString();
    EXPECT_EQ(f.grdContactos->rows(), 2);
    EXPECT_EQ(f.grdContactos->cellText(0, 1), "011-4821-5500");
    EXPECT_EQ(f.grdDocumentos->cellText(0, 1), "30-70854321-6");
    EXPECT_FALSE(f.vEBarMain->item("itemEBar_DatosEmpleado")->itemEnabled()); // no employee data
    EXPECT_EQ(f.vEBarMain->item("itemEBar_DatosEmpleado")->textColor(), QColor(128, 128, 128));
    EXPECT_EQ(f.userMode(), 0);
    EXPECT_EQ(f.lblUsername->text(), "");
    EXPECT_EQ(f.itPerfiles->rows(), 0);

    select(f, 1);
    EXPECT_EQ(f.grdContactos->rows(),
              scalar("SELECT count(*) FROM comunicaciones WHERE id_pjf = 1")); // replaced, not added
    EXPECT_TRUE(f.vEBarMain->item("itemEBar_DatosEmpleado")->itemEnabled());
    EXPECT_EQ(f.grdEmpleados->rows(), 4);
    EXPECT_EQ(f.grdEmpleados->cellText(1, 1), "12/04/1975");
    EXPECT_EQ(f.lblUsername->text(), "admin");
    EXPECT_EQ(f.userMode(), 3);
    EXPECT_GT(f.itPerfiles->rows(), 0);
    f.ItemClick("itemEBar_DatosEmpleado");
    EXPECT_EQ(f.visiblePanel(), f.fraEmpleado);
    EXPECT_TRUE(f.stFoto->text().isEmpty() || f.stFoto->text().contains(f.GetCaption(100)));
    for (const auto& [key, panel] :
         std::vector<std::pair<QString, QWidget*>>{{"itemEBar_Familiares", f.fraFamiliares},
                                                   {"itemEBar_Capacitación", f.fraCapacitacion},
                                                   {"itemEBar_PerfilUsuario", f.fraPerfilUsr},
                                                   {"itemEBar_InterRelaciones", f.fraInter},
                                                   {"itemEBar_Actividades", f.fraActividad},
                                                   {"itemEBar_DatosPers", f.fraData}}) {
        f.ItemClick(key);
        EXPECT_EQ(f.visiblePanel(), panel) << key.toStdString();
    }
    select(f, 102);
    EXPECT_GT(f.grdFamiliares->rows() + f.grdCapacitacion->rows(), 0);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join("|").toStdString();
}

TEST_F(PjfBrowser, TheBarKeepsItsSectionsOpenSoItemsStayUnderThePointer)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    f.resize(1280, 740);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const auto place = [&f](const char* key) {
        QApplication::processEvents();
        QWidget* item = f.vEBarMain->item(QLatin1String(key));
        return item->isVisible() ? item->mapTo(&f, QPoint(0, 0)) : QPoint(-1, -1);
    };
    search(f, "Contenga", "Nombre / Razón Social", "a");
    // No PJF chosen: modify and delete are greyed, not folded away.
    EXPECT_FALSE(f.vEBarMain->item("itemEBar_Modif")->itemEnabled());
    EXPECT_EQ(f.vEBarMain->item("itemEBar_Borrar")->textColor(), QColor(128, 128, 128));
    const QPoint modif = place("itemEBar_Modif"), datos = place("itemEBar_DatosPers"),
                 ficha = place("itemEBar_ImprimirFicha");
    ASSERT_NE(modif, QPoint(-1, -1));
    ASSERT_NE(datos, QPoint(-1, -1));
    for (const qint32 id : {22, 1}) {
        select(f, id);
        EXPECT_TRUE(f.vEBarMain->item("itemEBar_Modif")->itemEnabled());
        EXPECT_EQ(place("itemEBar_Modif"), modif) << id;
        EXPECT_EQ(place("itemEBar_DatosPers"), datos) << id;
        EXPECT_EQ(place("itemEBar_ImprimirFicha"), ficha) << id;
    }
    search(f, "Contenga", "Nombre / Razón Social", "b");
    EXPECT_EQ(place("itemEBar_DatosPers"), datos);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join("|").toStdString();
}

TEST_F(PjfBrowser, ActionsWithoutASelectedRowWarn)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    for (const char* key : {"itemEBar_Modif", "itemEBar_Borrar", "itemEBar_Familiares", "itemEBar_ImprimirGrilla"}) {
        prompts->clear();
        f.ItemClick(key);
        ASSERT_EQ(prompts->texts().size(), 1) << key;
        EXPECT_EQ(prompts->texts()[0], f.GetCaption(54));
        EXPECT_EQ(f.visiblePanel(), nullptr);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM pjf WHERE deleted = 1"), 0);
}

TEST_F(PjfBrowser, DeletionNeedsAReason)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    select(f, 101);
    // "&No": nothing changes.
    prompts->queueModal([](QDialog* d) {
        auto* w = qobject_cast<frmSplash_Ok_Cancel*>(d);
        EXPECT_EQ(w->windowTitle(), "Baja de PJF");
        EXPECT_EQ(w->grdDatos->cellText(0, 1), "101");
        w->cmdCancel->click();
        return int(QDialog::Rejected);
    });
    f.ItemClick("itemEBar_Borrar");
    EXPECT_EQ(scalar("SELECT deleted FROM pjf WHERE id_pjf = 101"), 0);

    select(f, 101);
    prompts->queueModal([&prompts](QDialog* d) {
        auto* w = qobject_cast<frmSplash_Ok_Cancel*>(d);
        w->cmdOk->click(); // no reason yet
        EXPECT_EQ(prompts->texts().back(), "Debe consignar el motivo de la anulación");
        EXPECT_EQ(prompts->last()->title, "Anulación");
        EXPECT_EQ(w->GetRespuesta(), "CAN");
        QTest::keyClicks(w->txtMotivo, "Duplicada");
        w->cmdOk->click();
        EXPECT_EQ(w->GetRespuesta(), "OK");
        return int(QDialog::Accepted);
    });
    f.ItemClick("itemEBar_Borrar");
    EXPECT_EQ(scalar("SELECT deleted FROM pjf WHERE id_pjf = 101"), 1);
    EXPECT_EQ(rowOf(f, 101), -1); // the query ran again
    EXPECT_EQ(f.selectedId(), 0);
}

TEST_F(PjfBrowser, UserNameRevokeSuspendAndBlankPassword)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    select(f, 100);
    EXPECT_TRUE(f.cmdSetUsr->isEnabled()); // admin holds function 64
    prompts->queueAnswer(PromptAnswer::Yes);
    prompts->queueText(QString("a").repeated(21));
    prompts->queueText(QString("ana lopez"));
    prompts->queueText(QString(" analopez "));
    f.cmdSetUsr_Click();
    EXPECT_EQ(scalar("SELECT count(*) FROM pjf WHERE id_pjf = 100 AND usuario = 'analopez'"), 1);
    int inputs = 0;
    for (const auto& s : prompts->shown())
        inputs += s.request.kind == zat::ui::PromptRequest::Kind::Input;
    EXPECT_EQ(inputs, 3);
    EXPECT_EQ(f.lblUsername->text(), "analopez");
    EXPECT_EQ(f.userMode(), 1);

    // A "No" to the question changes nothing.
    select(f, 2);
    EXPECT_EQ(f.userMode(), 3);
    prompts->queueAnswer(PromptAnswer::No);
    f.cmdRevoke_Click(1);
    EXPECT_EQ(f.userMode(), 3);
    prompts->queueAnswer(PromptAnswer::Yes);
    f.cmdRevoke_Click(1); // suspend
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles_por_usuario WHERE id_pjf = 2 AND estado = 1"), 0);
    EXPECT_EQ(f.userMode(), 2);
    EXPECT_EQ(f.itPerfiles->rows(), 0);
    prompts->queueAnswer(PromptAnswer::Yes);
    f.cmdRevoke_Click(0); // revoke
    EXPECT_EQ(scalar("SELECT count(*) FROM perfiles_por_usuario WHERE id_pjf = 2"), 0);
    EXPECT_EQ(f.userMode(), 1);
    prompts->queueAnswer(PromptAnswer::Yes);
    f.cmdBlankPass_Click();
    EXPECT_EQ(scalar("SELECT count(*) FROM pjf WHERE id_pjf = 2 AND coalesce(clave, '') = ''"), 1);

    // Without the security function: only one's own password can be blanked.
    zat::LoginInfo.IdPjf = 3;
    select(f, 1);
    EXPECT_FALSE(f.cmdSetUsr->isEnabled());
    EXPECT_FALSE(f.cmdRevoke->isEnabled());
    EXPECT_FALSE(f.cmdSuspend->isEnabled());
    EXPECT_FALSE(f.cmdPerfilUsuario->isEnabled());
    EXPECT_FALSE(f.cmdBlankPass->isEnabled());
    select(f, 3);
    EXPECT_TRUE(f.cmdBlankPass->isEnabled());
    // A refused revoke shows the server's text (no user with that id).
    QString error;
    EXPECT_FALSE(DB_Revoke_Usr(100000, 0, error));
    EXPECT_TRUE(error.contains("no es usuario del sistema")) << error.toStdString();
}

TEST_F(PjfBrowser, ExportsTheListAndPrintsTheRecordCard)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    search(f, "Comienzo", "Nombre / Razón Social", "laboratorio anal");
    ASSERT_EQ(f.grdData->rows(), 2); // one row per relation type
    select(f, 22);
    f.ItemClick("itemEBar_ImprimirGrilla");
    const QStringList files = QDir(m_temp.path()).entryList({"Lista_PJF_*.xlsx"});
    ASSERT_EQ(files.size(), 1) << prompts->texts().join("|").toStdString();
    EXPECT_TRUE(QRegularExpression("^Lista_PJF_\\d{8}_\\d{6}\\.xlsx$").match(files[0]).hasMatch())
        << files[0].toStdString();
    const auto cells = zat::test::xlsxCells(QDir(m_temp.path()).filePath(files[0]));
    QStringList values;
    for (const auto& [ref, v] : cells)
        values << v;
    EXPECT_TRUE(values.contains("Listado de PJF")) << values.join("|").toStdString();
    EXPECT_TRUE(values.contains("Laboratorio Analítico del Plata S.A.")) << values.join("|").toStdString();
    EXPECT_EQ(values.count("Laboratorio Analítico del Plata S.A."), 2); // both rows of the list

    const int before = int(m_program->printed().size());
    f.ItemClick("itemEBar_ImprimirFicha");
    ASSERT_EQ(int(m_program->printed().size()), before + 1) << prompts->texts().join("|").toStdString();
    const QString text = zat::test::squeezed(zat::test::pdfText(m_program->printed().back()));
    EXPECT_TRUE(text.contains("Nro PJF: 22")) << text.toStdString();
    // Only the PDF printer's notice of where the card went.
    EXPECT_EQ(prompts->texts(),
              QStringList{"La impresora \"ZAT PDF\" grabó el documento en:\n" + m_program->printed().back()});
}

TEST_F(PjfBrowser, NewAndModifyOpenTheEntryFormOrSayItIsMissing)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    ASSERT_FALSE(f.vEBarMain->section("secEBar_Nuevo")->items().isEmpty());
    EXPECT_EQ(f.vEBarMain->section("secEBar_Nuevo")->items()[0]->key().left(9), "ssebEBar_");
    select(f, 1);
    f.ItemClick("itemEBar_Modif");
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_EQ(prompts->texts()[0], f.GetCaption(57));

    // With the entry form there: the detail lists are handed over and the form gets the PJF.
    QVariantMap received;
    zat::registerWindow("frmIngresoPJF", [&](const QVariantMap& a) { received = a; });
    select(f, 1);
    f.ItemClick("itemEBar_Modif");
    EXPECT_EQ(received.value("IdPjf").toInt(), 1);
    EXPECT_EQ(received.value("Modo").toInt(), 1);
    EXPECT_EQ(received.value("TipoFunc").toInt(), 9); // an employee
    ASSERT_FALSE(HandOver().empleados.empty());
    EXPECT_EQ(HandOver().empleados[0].id_pjf, 1);
    EXPECT_EQ(f.selectedId(), 0); // the query ran again
    f.ItemClick("ssebEBar_2");
    EXPECT_EQ(received.value("IdPjf").toInt(), 0);
    EXPECT_EQ(received.value("IdRelacion").toInt(), 2);
    EXPECT_EQ(received.value("Modo").toInt(), 0);
    EXPECT_EQ(prompts->texts().size(), 1);
}

TEST_F(PjfBrowser, AFailedQueryKeepsTheRowsAndTellsWhy)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    search(f, "Comienzo", "Nombre / Razón Social", "labor");
    const int before = f.grdData->rows();
    ASSERT_GT(before, 0);
    m_db->exec("ALTER VIEW vw_pjf RENAME TO vw_pjf_fuera");
    EXPECT_FALSE(f.EjecutarConsulta());
    EXPECT_EQ(f.grdData->rows(), before);
    ASSERT_NE(prompts->last(), nullptr);
    EXPECT_TRUE(prompts->last()->text.startsWith(" Error 42P01(")) << prompts->last()->text.toStdString();
    EXPECT_TRUE(prompts->last()->text.endsWith("), Funcion: DB_GetDataPJF"));
    EXPECT_EQ(prompts->last()->title, f.GetCaption(0));
    EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_TRUE(f.stEstadoTexto->text().isEmpty());
}

TEST_F(PjfBrowser, SearchesOnTheOdbcPath)
{
    ScopedScriptedPrompts prompts;
    zat::CloseConnections();
    ASSERT_TRUE(
        belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString("PostgreSQL Unicode"), 10));
    ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString("PostgreSQL Unicode")));
    ASSERT_EQ(zat::MainConnection().driverName(), "QODBC");
    ASSERT_EQ(zat::SharedConnection().database().driverName(), "QODBC");
    frmPjf& f = open();
    EXPECT_EQ(f.grdData->rows(), scalar("SELECT count(*) FROM vw_pjf"));
    search(f, "Comienzo", "Nombre / Razón Social", "laboratorio anal");
    EXPECT_EQ(f.grdData->rows(), 2);
    select(f, 22);
    EXPECT_EQ(f.grdContactos->rows(), 2);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join("|").toStdString();
}

TEST_F(PjfBrowser, OpensAsAChildOfTheFrameAndUnloadsWhenAnotherBecomesActive)
{
    ScopedScriptedPrompts prompts;
    QMdiArea area;
    QPointer<frmPjf> frm = openInFrame(area, QSize(1200, 800));
    ASSERT_TRUE(frm);
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(frm->GetInternalName(), "PJF_Full");
    EXPECT_GT(frm->grdData->rows(), 0);
    EXPECT_FALSE(SharedLookupTables().byKind[12].empty()); // countries

    auto* other = area.addSubWindow(new QWidget);
    other->show();
    area.setActiveSubWindow(other);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
    EXPECT_TRUE(SharedLookupTables().byKind.empty());
    zat::setMdiArea(nullptr);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join("|").toStdString();
}

TEST_F(PjfBrowser, TheProfileButtonAuditsOnlyWhenTheSecurityManagerOpens)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    select(f, 1);
    const QString audit = "SELECT count(*) FROM mensajes WHERE subject = 'Seguridad' AND body = "
                          "'Accede a pantalla de seguridad desde la de PJF' AND a_pjf = 1";
    ASSERT_TRUE(f.cmdPerfilUsuario->isEnabled());
    ASSERT_FALSE(zat::hasWindow("frmManagerSeguridad"));
    f.cmdPerfilUsuario->click();
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_EQ(prompts->texts()[0], f.GetCaption(58)); // no window to open
    EXPECT_EQ(scalar(audit), 0);

    // The security manager itself: audited once it is open.
    zat::admin::registerFrmManagerSeguridad(zat::security::UsuarioTieneFuncion);
    f.cmdPerfilUsuario->click();
    QPointer<QWidget> manager;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmManagerSeguridad" && w->isVisible())
            manager = w;
    ASSERT_TRUE(manager);
    EXPECT_EQ(scalar(audit), 1);
    EXPECT_EQ(prompts->texts().size(), 1);
    manager->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(manager);

    // The browser counts a grant of an inactive profile; the manager does not, stays shut and
    // nothing is audited.
    m_db->exec("UPDATE perfiles SET estado = 0 WHERE id_modulo = 1 AND id_perfil = 1");
    ASSERT_TRUE(f.cmdPerfilUsuario->isEnabled());
    f.cmdPerfilUsuario->click();
    EXPECT_EQ(scalar(audit), 1);
    ASSERT_EQ(prompts->texts().size(), 2);
    EXPECT_EQ(prompts->texts()[1], "No posee permisos para realizar esa operación");
}

TEST_F(PjfBrowser, SavedSearchesBelongToTheUserAndTheControlsShowTheAppliedOne)
{
    ScopedScriptedPrompts prompts;
    const int all = scalar("SELECT count(*) FROM vw_pjf");
    const auto showsAll = [&](frmPjf& f, const char* who) {
        SCOPED_TRACE(who);
        EXPECT_EQ(f.grdData->rows(), all);
        EXPECT_EQ(f.cmbBusquedaCriterio->currentText(), "Todos");
        EXPECT_TRUE(f.txtDatoBusqueda->isHidden());
        EXPECT_EQ(f.stEstadoFilas->text(), QString::number(all) + " " + f.GetCaption(52));
        // No order chosen or saved: PJF order, the rows of one PJF together.
        EXPECT_EQ(f.cmbOrderBy->currentText(), f.columnas()[0].titulo);
        for (int r = 1; r < f.grdData->rows(); ++r)
            ASSERT_LE(f.grdData->cellText(r - 1, 0).toInt(), f.grdData->cellText(r, 0).toInt()) << r;
    };
    // A search another program user left in this account's settings, in the old unkeyed form,
    // is nobody's search now.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "ZAT", "ZAT")
        .setValue("pjf_full_querys/last_where_mode", "Exacta");

    zat::LoginInfo.IdPjf = 1;
    showsAll(open(), "admin, first opening");
    search(*m_frm, "Comienzo", "Nombre / Razón Social", "labor");
    const int labor = m_frm->grdData->rows();
    ASSERT_GT(labor, 0);
    ASSERT_LT(labor, all);

    zat::LoginInfo.IdPjf = 2;
    showsAll(open(), "another user");

    zat::LoginInfo.IdPjf = 1;
    frmPjf& again = open();
    EXPECT_EQ(again.grdData->rows(), labor);
    EXPECT_EQ(again.cmbBusquedaCriterio->currentText(), "Comienzo");
    EXPECT_EQ(again.cmbBusquedaCols->currentText(), "Nombre / Razón Social");
    EXPECT_TRUE(again.txtDatoBusqueda->isVisibleTo(&again));
    EXPECT_EQ(again.txtDatoBusqueda->text(), "LABOR");
    EXPECT_EQ(again.stEstadoFilas->text(), QString::number(labor) + " " + again.GetCaption(52));
    // What the controls show is what the button runs.
    ASSERT_TRUE(again.EjecutarConsulta());
    EXPECT_EQ(again.grdData->rows(), labor);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join("|").toStdString();
}

TEST_F(PjfBrowser, ReadFailuresOfTheDetailsReachThePerson)
{
    struct Case {
        const char* table;
        const char* routine;
        bool atLoad;
    } cases[] = {
        {"tipo_iva", "LeerCondicionFacturacion", false},
        {"funciones_por_perfil", "TienePermisosDeAdministrarUsuarios", false},
        {"paises", "DB_CargaLookUpTables (12)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ScopedScriptedPrompts prompts;
        if (c.atLoad)
            m_db->exec(QString("ALTER TABLE %1 RENAME TO %1_fuera").arg(c.table));
        frmPjf& f = open();
        if (!c.atLoad) {
            m_db->exec(QString("ALTER TABLE %1 RENAME TO %1_fuera").arg(c.table));
            f.grdData->selectRow(rowOf(f, 100));
        }
        ASSERT_FALSE(prompts->texts().isEmpty()) << c.routine;
        EXPECT_TRUE(prompts->last()->text.contains(c.routine)) << prompts->last()->text.toStdString();
        EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);
        m_db->exec(QString("ALTER TABLE %1_fuera RENAME TO %1").arg(c.table));
        m_frm.reset();
    }
}

TEST_F(PjfBrowser, AFailedUserNameStoreTellsWhyAndStoresNothing)
{
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    select(f, 100);
    // The server refuses a name another user holds: rolled back, its text shown.
    prompts->queueAnswer(PromptAnswer::Yes);
    prompts->queueText("ADMIN");
    f.cmdSetUsr_Click();
    EXPECT_EQ(scalar("SELECT count(*) FROM pjf WHERE id_pjf = 100 AND usuario IS NOT NULL"), 0);
    ASSERT_NE(prompts->last(), nullptr);
    EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_TRUE(prompts->last()->text.contains("DB_UpdateUsrName")) << prompts->last()->text.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A transaction that cannot begin ends in its message too, from inside the slot.
    prompts->clear();
    zat::SharedConnection().CloseConnection();
    prompts->queueAnswer(PromptAnswer::Yes);
    prompts->queueText("mlopez");
    f.cmdSetUsr->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM pjf WHERE usuario = 'mlopez'"), 0);
    ASSERT_NE(prompts->last(), nullptr);
    EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_FALSE(prompts->last()->text.trimmed().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PjfBrowser, OpensFillingTheFrameWithNothingCut)
{
    ScopedScriptedPrompts prompts;
    // The frame's child area of the main window at 1280x800.
    QMdiArea area;
    frmPjf* f = openInFrame(area, QSize(1100, 760));
    ASSERT_TRUE(f);
    QMdiSubWindow* sub = area.subWindowList().value(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(sub->geometry(), area.viewport()->rect());
    select(*f, 100);
    QCoreApplication::processEvents();

    // Every control of the bar's search panel shows whole within the bar.
    QWidget* viewport = f->vEBarMain->viewport();
    for (QWidget* w : std::initializer_list<QWidget*>{f->cmbBusquedaCols, f->cmbBusquedaCriterio, f->cmdExecuteQuery,
                                                      f->cmdGuardaConfiguracion}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_GE(w->width(), w->sizeHint().width());
        const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
        EXPECT_LE(r.right(), viewport->width());
    }
    // The billing lines and the section titles of the personal data panel are not cut.
    for (QLabel* l : {f->lblCondifionIVA, f->lblCUIT}) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_FALSE(l->text().isEmpty());
        EXPECT_GE(l->height(), l->sizeHint().height());
        EXPECT_GE(l->width(), l->sizeHint().width());
    }
    for (zat::ui::ExplorerBar* bar : {f->vEBarContactos, f->vEBarEstadoCli, f->vEBarCondiciones})
        EXPECT_GE(bar->viewport()->width(), bar->widget()->minimumSizeHint().width())
            << bar->objectName().toStdString();
    // The list keeps the larger share of the height.
    EXPECT_GT(f->grdData->height(), f->visiblePanel()->height());
    // No header of a detail grid is cut.
    for (zat::ui::Grid* g : {f->grdContactos, f->grdDocumentos, f->grdEstadoCli, f->grdFamiliares, f->grdCapacitacion,
                             f->grdInter, f->grdActividad})
        for (int c = 0; c < g->gridModel()->columnCountRaw(); ++c) {
            const QString header = g->gridModel()->column(c).header.trimmed();
            EXPECT_GT(g->columnWidth(c), g->horizontalHeader()->fontMetrics().horizontalAdvance(header))
                << g->objectName().toStdString() << " " << header.toStdString();
        }
    // The employee panel's captions show whole.
    select(*f, 1);
    f->ItemClick("itemEBar_DatosEmpleado");
    ASSERT_EQ(f->visiblePanel(), f->fraEmpleado);
    for (int r = 0; r < f->grdEmpleados->rows(); ++r)
        EXPECT_GT(f->grdEmpleados->columnWidth(0),
                  f->grdEmpleados->fontMetrics().horizontalAdvance(f->grdEmpleados->cellText(r, 0)))
            << f->grdEmpleados->cellText(r, 0).toStdString();
    zat::setMdiArea(nullptr);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join("|").toStdString();
}

namespace {
// Notes how many rows the PJF browser's list held each time its rows were painted.
class ListPaints : public QObject {
public:
    QList<int> rowsAtPaint;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (QObject* o = watched; o; o = o->parent())
                if (auto* f = qobject_cast<frmPjf*>(o)) {
                    if (f->grdData && watched == f->grdData->viewport())
                        rowsAtPaint << f->grdData->rows();
                    break;
                }
        return false;
    }
};
} // namespace

TEST_F(PjfBrowser, TheWindowIsDrawnBeforeTheListFillsIt)
{
    ScopedScriptedPrompts prompts;
    const int all = scalar("SELECT count(*) FROM vw_pjf");
    ListPaints paints;
    qApp->installEventFilter(&paints);
    QMdiArea area;
    frmPjf* f = openInFrame(area, QSize(1100, 760));
    qApp->removeEventFilter(&paints);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->grdData->rows(), all);
    // The empty list was on screen before the rows came, and the rows were drawn as they came,
    // before the window's opening returned.
    ASSERT_GE(paints.rowsAtPaint.size(), 2) << paints.rowsAtPaint.size();
    EXPECT_EQ(paints.rowsAtPaint.first(), 0);
    EXPECT_TRUE(paints.rowsAtPaint.contains(all));
    zat::setMdiArea(nullptr);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join("|").toStdString();
}

TEST_F(PjfBrowser, TheNameOrderIsReadFromAnIndexWithoutSorting)
{
    // Enough rows for the planner to prefer an index over reading and sorting them all.
    QSqlQuery q(m_db->direct());
    ASSERT_TRUE(q.exec("SELECT zat_demo.generar_pjf(20000, 10000)")) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("ANALYZE pjf_lista"));
    QStringList campos;
    for (const ColumnaGrilla& c : DefinirColumnas())
        campos << c.campo;
    // The order the browser sends for each column it offers, as a cursor plans it.
    for (const char* order : {"NRO_CLIENTE, ID_TIPO_RELACION", "NOMBRE_CLIENTE, NRO_CLIENTE, ID_TIPO_RELACION"}) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(q.exec("BEGIN"));
        ASSERT_TRUE(q.exec(QStringLiteral("EXPLAIN DECLARE c CURSOR FOR select %1 FROM VW_PJF where 1=1 ORDER BY %2")
                               .arg(campos.join(", "), QLatin1String(order))));
        QString plan;
        while (q.next())
            plan += q.value(0).toString() + '\n';
        ASSERT_TRUE(q.exec("ROLLBACK"));
        EXPECT_TRUE(plan.contains("Index Scan")) << plan.toStdString();
        EXPECT_FALSE(plan.contains("Sort")) << plan.toStdString();
    }
    // The browser itself lists by name in that order.
    ScopedScriptedPrompts prompts;
    frmPjf& f = open();
    f.cmbOrderBy->setCurrentIndex(f.cmbOrderBy->findData("NOMBRE_CLIENTE"));
    ASSERT_TRUE(f.EjecutarConsulta());
    ASSERT_EQ(f.grdData->rows(), scalar("SELECT count(*) FROM vw_pjf"));
    QSqlQuery first(m_db->direct());
    ASSERT_TRUE(
        first.exec("SELECT nro_cliente FROM vw_pjf ORDER BY nombre_cliente, nro_cliente, id_tipo_relacion LIMIT 1"));
    ASSERT_TRUE(first.next());
    EXPECT_EQ(f.grdData->cellText(0, 0).toInt(), first.value(0).toInt());

    // A search in that order finds what the server finds, in the same order, and leaves the
    // session's planning as it was.
    search(f, "Contenga", f.cmbBusquedaCols->itemText(f.cmbBusquedaCols->findData(1)), QString::fromUtf8("gonzá"));
    QSqlQuery found(m_db->direct());
    ASSERT_TRUE(
        found.exec(QString::fromUtf8("SELECT nro_cliente FROM vw_pjf WHERE upper(nombre_cliente::text) LIKE '%GONZÁ%' "
                                     "ORDER BY nombre_cliente, nro_cliente, id_tipo_relacion")));
    QList<int> expected, shown;
    while (found.next())
        expected << found.value(0).toInt();
    for (int r = 0; r < f.grdData->rows(); ++r)
        shown << f.grdData->cellText(r, 0).toInt();
    EXPECT_GT(expected.size(), 100);
    EXPECT_EQ(shown, expected);
    QSqlQuery setting(zat::SharedConnection().database());
    ASSERT_TRUE(setting.exec("SELECT current_setting('cursor_tuple_fraction')") && setting.next());
    EXPECT_EQ(setting.value(0).toString(), "0.1");
}
