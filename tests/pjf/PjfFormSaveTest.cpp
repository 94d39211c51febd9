#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/PjfBilling.h"
#include "pjf/basPJF.h"
#include "pjf/basPJFWrite.h"
#include "pjf/frmIngresoPJF.h"
#include "core/WindowRegistry.h"
#include "pjf/frmIngresoPJFCorreo.h"
#include "pjf/frmIngresoPJFInput.h"
#include "pjf/frmInterrelaciones.h"
#include "pjf/frmPJFFastSearch.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include "CommitStaller.h"
#include "PjfTenOfEach.h"
#include "RowsAsText.h"
#include "TestDatabase.h"
#include "Keys.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QClipboard>
#include <QScreen>
#include <QTabWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using namespace zat::pjf;
using zat::ui::PromptAnswer;
using zat::ui::ScopedScriptedPrompts;

namespace {

class PjfSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = zat::test::TestDatabase::create();
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString(), 10));
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString())) << zat::SharedConnection().error().toStdString();
        zat::LoginInfo.IdPjf = 1;
        SharedLookupTables() = PjfLookupTables{};
        ClearHandOver();
    }
    void TearDown() override
    {
        zat::CloseConnections();
        m_db.reset();
    }

    QVariant scalar(const QString& sql) { return zat::test::scalarOf(m_db->direct(), sql); }
    int count(const QString& sql) { return scalar(QStringLiteral("SELECT count(*) FROM ") + sql).toInt(); }
    QStringList rows(const QString& sql) { return zat::test::rowsAsText(m_db->direct(), sql, QString()); }
    // Runs `body` on both connection paths, with calls sent as one batch and one by one.
    void onEverySavePath(const std::function<void()>& body)
    {
        struct RestoreBatch {
            ~RestoreBatch() { SetSaveAsBatch(true); }
        } restore;
        for (const auto& [driver, batch] : std::initializer_list<std::pair<const char*, bool>>{
                 {"PostgreSQL", true}, {"PostgreSQL Unicode", true}, {"PostgreSQL", false}, {"PostgreSQL Unicode", false}}) {
            SCOPED_TRACE(std::string(driver) + (batch ? " batch" : " single calls"));
            SetSaveAsBatch(batch);
            zat::SharedConnection().CloseConnection();
            ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString(QLatin1String(driver))));
            body();
        }
    }

    std::unique_ptr<zat::test::TestDatabase> m_db;
};

// What the browser hands over before it opens a PJF for modification.
void handOver(qint32 id)
{
    QString e;
    std::vector<DireccionPjf> d;
    std::vector<ContactoPjf> c;
    std::vector<DocumentoPjf> doc;
    std::vector<ActividadPjf> a;
    std::vector<EstadoPjf> s;
    std::vector<InterRelacionPjf> ir;
    std::vector<FamiliarPjf> fam;
    std::vector<EmpleadoPjf> emp;
    std::vector<FotoPjf> fotos;
    std::vector<CapacitacionPjf> cap;
    DB_GetDireccionesPJF(id, d, e);
    DB_GetContactosPJF(id, c, e);
    DB_GetDocumentosPJF(id, doc, e);
    DB_GetActividadesPJF(id, a, e);
    DB_GetEstadoCliPJF(id, s, e);
    DB_GetInterRelacionesPJF(id, ir, e);
    DB_GetFamiliaresPJF(id, fam, e);
    DB_GetEmpleadosPJF(id, emp, e);
    DB_GetFotosPJF(id, fotos, e);
    DB_GetCapacitacionPJF(id, cap, e);
    ClearHandOver();
    SetDireccionesPJF(d);
    SetContactosPJF(c);
    SetDocumentosPJF(doc);
    SetActividadesPJF(a);
    SetEstadoCliPJF(s);
    SetInterRelacionesPJF(ir);
    SetFamiliaresPJF(fam);
    SetEmpleadosPJF(emp);
    SetFotosPJF(fotos);
    SetCapacitacionPJF(cap);
}

// Drives the entry form with keys and clicks.
class FormDriver {
public:
    FormDriver(qint16 mode, qint16 funcType, qint32 id = 0, const QString& name = {}, qint32 relacion = 2,
               const QString& relName = QStringLiteral("Cliente"))
    {
        frm = std::make_unique<frmIngresoPJF>();
        frm->SetIDPjf(id, name, relacion, relName, QString());
        frm->SetTipoFunc(mode, funcType);
        frm->SetEsteticaForm(0xE0E0E0, 0x808080, 0x808000, 0xFF);
        frm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
        for (auto* s : frm->explorerBar()->sections())
            s->setExpanded(true);
        QApplication::processEvents();
    }

    template <typename W = QWidget>
    W* w(const char* name)
    {
        W* found = frm->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void type(const char* name, const QString& text) { zat::test::type(w(name), text); }
    void enter(const char* name) { zat::test::enter(w(name)); }
    void click(const char* name) { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }
    void choose(const char* combo, const QString& text)
    {
        auto* c = w<QComboBox>(combo);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << combo << " " << text.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    zat::ui::Grid* grid(const char* name) { return w<zat::ui::Grid>(name); }
    QPoint cellCenter(zat::ui::Grid* g, int row)
    {
        g->scrollTo(g->gridModel()->index(g->toModelRow(row), 0));
        return g->visualRect(g->gridModel()->index(g->toModelRow(row), 0)).center();
    }
    void rightClick(const char* name, int row)
    {
        auto* g = grid(name);
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, cellCenter(g, row));
    }
    void doubleClick(const char* name, int row)
    {
        auto* g = grid(name);
        g->selectRow(row);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, row));
    }

    void basics(const QString& name)
    {
        type("txtId_1", name);
        choose("cmbActividad", QStringLiteral("Laboratorio"));
        click("cmdAddAct");
    }
    void contacto(const QString& tipo, const QString& valor, const QString& obs = {})
    {
        choose("cmbContactos", tipo);
        w<QLineEdit>("txtContactos_0")->clear();
        w<QPlainTextEdit>("txtContactos_1")->clear();
        type("txtContactos_0", valor);
        if (!obs.isEmpty())
            type("txtContactos_1", obs);
        click("cmdAddCont");
    }
    void documento(const QString& tipo, const QString& numero)
    {
        choose("cmbDocumento", tipo);
        type("txtDocumento", numero);
        enter("txtDocumento");
    }
    // The nine boxes through Enter, the last one taking the address.
    void direccion(const QString& tipo, const QStringList& boxes)
    {
        choose("cmbDirecciones", tipo);
        for (int i = 0; i < 9; ++i) {
            const QByteArray name = QStringLiteral("txtDireccion_%1").arg(i).toLatin1();
            if (i < boxes.size())
                type(name.constData(), boxes[i]);
            enter(name.constData());
        }
    }
    void billing()
    {
        auto* iva = w<zat::ui::DataCombo>("cmbCondIva");
        iva->setCurrentIndex(iva->findText(QStringLiteral("Responsable Inscripto")));
        auto* moneda = w<zat::ui::DataCombo>("cmbMoneda");
        moneda->setCurrentIndex(moneda->findText(QStringLiteral("Pesos")));
        auto* pago = w<zat::ui::DataCombo>("cmbFormaDePago");
        pago->setCurrentIndex(pago->findText(QStringLiteral("Contado")));
    }

    std::unique_ptr<frmIngresoPJF> frm;
};

} // namespace

TEST_F(PjfSaveTest, NewClientWithEveryListIsStoredAndAudited)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.basics(QStringLiteral("Laboratorios Ñandú SA"));
    f.choose("cmbActividad", QStringLiteral("Química"));
    f.click("cmdAddAct");
    f.contacto(QStringLiteral("E-mail"), QStringLiteral("info@nandu.com"), QStringLiteral("ventas"));
    f.contacto(QStringLiteral("Teléfono"), QStringLiteral("4555-1234"));
    f.documento(QStringLiteral("CUIT"), QStringLiteral("30712345679"));
    f.documento(QStringLiteral("DNI"), QStringLiteral("20111222"));
    f.documento(QStringLiteral("Nro. Cliente"), QStringLiteral("4410"));
    f.w<QCheckBox>("ChkDireccion_7")->setChecked(false);
    f.direccion(QStringLiteral("Fiscal"), {QStringLiteral("Av. Corrientes"), QStringLiteral("1234"), QStringLiteral("3"),
                                            QStringLiteral("B"), QStringLiteral("1043"), QStringLiteral("frente"),
                                            QStringLiteral("Compras"), QString(), QStringLiteral("Sr. Pérez")});
    f.direccion(QStringLiteral("Entrega"), {QStringLiteral("Calle 5")});
    f.billing();
    f.type("txtCUIT", QStringLiteral("30-71234567-9"));
    f.w<QLineEdit>("txtVencimiento")->clear();
    f.type("txtMaximoValor", QStringLiteral("9000.50"));
    f.click("cmdAddEscala");
    f.click("cmdAddEscala");
    auto* escala = f.frm->correo()->grdEscala()->gridModel();
    escala->setText(0, 2, QStringLiteral("1000"));
    escala->setText(0, 3, QStringLiteral("5"));
    escala->setText(1, 1, QStringLiteral("1000.01"));
    escala->setText(1, 2, QStringLiteral("5000"));
    escala->setText(1, 3, QStringLiteral("2.5"));
    // Invoices to the fiscal address, quotations to the delivery one.
    auto* propias = f.frm->correo()->grdDireccionesPropias()->gridModel();
    ASSERT_EQ(propias->rows(), 2);
    EXPECT_EQ(propias->text(0, 5), QStringLiteral("Av. Corrientes 1234-B(%1)").arg(f.w<QComboBox>("cmbLocalidad")->currentText()));
    propias->setText(0, 6, QStringLiteral("1"));
    propias->setText(1, 7, QStringLiteral("1"));

    p->queueAnswer(PromptAnswer::No); // no other entry
    f.click("cmdGrabar");
    ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    const int id = f.frm->savedId();
    ASSERT_GT(id, 0);
    const QString ask = QString::fromUtf8("PJF Nº: %1: Laboratorios Ñandú SA\r\rIngresado correctamente al sistema.\r\r"
                                          "Desea realizar otra alta de Cliente ?")
                            .arg(id);
    EXPECT_EQ(p->texts(), QStringList{ask});

    const QString where = QStringLiteral(" WHERE id_pjf = %1").arg(id);
    EXPECT_EQ(scalar("SELECT nombre FROM pjf" + where).toString(), QString::fromUtf8("Laboratorios Ñandú SA"));
    EXPECT_EQ(rows("SELECT id_tipo_relacion FROM relacion" + where), QStringList{"2"});
    EXPECT_EQ(rows("SELECT id_actividad, pref FROM actividades_pjf" + where + " ORDER BY pref DESC"),
              (QStringList{"10|1", "6|0"}));
    EXPECT_EQ(rows("SELECT id_comunicacion_orden, id_tipo_comunicacion, descripcion, comunicacion_preferida, observaciones "
                   "FROM comunicaciones" + where + " ORDER BY 1"),
              (QStringList{"0|4|info@nandu.com|1|ventas", "1|1|4555-1234|0| "}));
    EXPECT_EQ(rows("SELECT id_registro_orden, id_tipo_registro, valor FROM registros_pjf" + where + " ORDER BY 1"),
              (QStringList{"0|2|30712345679", "2|1|20111222", "3|9|4410"}));
    EXPECT_EQ(rows("SELECT id_domicilio_orden, id_tipo_direccion, calle, altura, piso, dpto, cp, direccion_preferida, observaciones, "
                   "sector, oficina, destinatario, campos_obligatorios, facturas, presupuestos FROM direccion" + where + " ORDER BY 1"),
              (QStringList{QString::fromUtf8("0|1|Av. Corrientes|1234|3|B|1043|1|frente|Compras| |Sr. Pérez|101|1|0"),
                           "1|2|Calle 5| | | | |0| | | | |101|0|1"}));
    EXPECT_EQ(rows("SELECT vencimiento, id_forma_de_pago, cuit, id_cond_iva, id_moneda, minimo::text, maximo::text FROM pjf_cond_facturacion" + where),
              QStringList{"30|1|30-71234567-9|1|1|0.00|9000.50"});
    EXPECT_EQ(rows("SELECT orden, desde::text, hasta::text, porcentual::text FROM pjf_escalas_honorarios" + where + " ORDER BY 1"),
              (QStringList{"1|0.00|1000.00|5.000", "2|1000.01|5000.00|2.500"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT id_tipo_de_mensaje, id_tipo_de_importancia, body, a_pjf FROM mensajes WHERE subject = 'Alta de PJF%1'")
                       .arg(id)),
              QStringList{"2|1| |1"});
}

TEST_F(PjfSaveTest, ModificationReplacesListsAndKeepsTheDetailSections)
{
    // A demo client with communications, states and inter-relations.
    const int id = scalar("SELECT r.id_pjf FROM relacion r WHERE r.id_tipo_relacion = 2 "
                          "AND (SELECT count(*) FROM comunicaciones c WHERE c.id_pjf = r.id_pjf) >= 2 "
                          "AND EXISTS (SELECT 1 FROM estados_pjf s WHERE s.id_pjf = r.id_pjf) "
                          "AND EXISTS (SELECT 1 FROM inter_relaciones i WHERE i.id_pjf1 = r.id_pjf) ORDER BY 1 LIMIT 1")
                       .toInt();
    ASSERT_GT(id, 0) << "demo data";
    const QString where = QStringLiteral(" WHERE id_pjf = %1").arg(id);
    const QStringList estados = rows("SELECT id_tipo_estado, fecha, observaciones FROM estados_pjf" + where + " ORDER BY 2, 1");
    const QStringList inter = rows(QStringLiteral("SELECT id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, comparte_correo "
                                                  "FROM inter_relaciones WHERE %1 IN (id_pjf1, id_pjf2) ORDER BY 1, 2, 3")
                                       .arg(id));
    const QStringList familiares = rows("SELECT * FROM familiares" + where + " ORDER BY 2");
    const int contactos = count("comunicaciones" + where);

    handOver(id);
    const QString nombre = scalar("SELECT nombre FROM pjf" + where).toString();

    ScopedScriptedPrompts p;
    FormDriver f(1, 8, id, nombre);
    EXPECT_EQ(f.frm->windowTitle(), QString::fromUtf8("Modificación de Persona Jurídica Física - Cliente: ") + nombre.trimmed());
    auto* grd = f.grid("grdContactos");
    ASSERT_EQ(grd->dataRowCount(), contactos);
    // Drop the first communication, add one, rename the PJF.
    grd->selectRow(1);
    const bool firstWasPreferred = f.frm->isPreferred(grd, 1);
    f.click("cmdRemCont");
    if (firstWasPreferred)
        f.rightClick("grdContactos", 1);
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-5555-0000"));
    f.w<QLineEdit>("txtId_1")->clear();
    f.type("txtId_1", QStringLiteral("Cliente Renombrado"));
    f.billing();
    // The demo client's stored scales pass the check as they are.
    auto* escala = f.frm->correo()->grdEscala()->gridModel();
    ASSERT_EQ(escala->rows(), 2) << "demo scales";
    QString scales;
    EXPECT_TRUE(f.frm->correo()->checkEscalas(scales)) << scales.toStdString();
    f.click("cmdGrabar");
    ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join(" / ").toStdString();

    EXPECT_EQ(scalar("SELECT nombre FROM pjf" + where).toString(), QStringLiteral("Cliente Renombrado"));
    const QStringList stored = rows("SELECT id_comunicacion_orden, descripcion, comunicacion_preferida FROM comunicaciones" + where + " ORDER BY 1");
    ASSERT_EQ(stored.size(), contactos);
    EXPECT_EQ(stored.last(), QStringLiteral("%1|15-5555-0000|0").arg(contactos - 1));
    EXPECT_EQ(count("comunicaciones" + where + " AND comunicacion_preferida = 1"), 1);
    // The lists without a panel on this form come back as they were.
    EXPECT_EQ(rows("SELECT id_tipo_estado, fecha, observaciones FROM estados_pjf" + where + " ORDER BY 2, 1"), estados);
    EXPECT_EQ(rows(QStringLiteral("SELECT id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, comparte_correo "
                                  "FROM inter_relaciones WHERE %1 IN (id_pjf1, id_pjf2) ORDER BY 1, 2, 3")
                       .arg(id)),
              inter);
    EXPECT_EQ(rows("SELECT * FROM familiares" + where + " ORDER BY 2"), familiares);
    EXPECT_EQ(count("pjf_cond_facturacion" + where), 1);
    EXPECT_EQ(count("pjf_escalas_honorarios" + where), escala->rows());
    EXPECT_EQ(count("pjf_escalas_honorarios" + where + " AND orden = 2 AND desde = 100000.01"), 1);
    EXPECT_EQ(count(QStringLiteral("mensajes WHERE subject = 'Modificacion de PJF%1'").arg(id)), 1);
}

TEST_F(PjfSaveTest, PreferredRowsFollowTheGridRules)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    auto* grd = f.grid("grdContactos");
    for (const char* v : {"1", "2", "3", "4"})
        f.contacto(QStringLiteral("Teléfono"), QLatin1String(v));
    ASSERT_EQ(grd->dataRowCount(), 4);
    EXPECT_TRUE(f.frm->isPreferred(grd, 1));
    for (int r = 2; r <= 4; ++r)
        EXPECT_FALSE(f.frm->isPreferred(grd, r));

    // Right click moves the preference; a modified row keeps its own.
    f.rightClick("grdContactos", 3);
    EXPECT_FALSE(f.frm->isPreferred(grd, 1));
    EXPECT_TRUE(f.frm->isPreferred(grd, 3));
    f.doubleClick("grdContactos", 3);
    EXPECT_FALSE(f.w<QPushButton>("cmdRemCont")->isEnabled());
    f.w<QLineEdit>("txtContactos_0")->clear();
    f.type("txtContactos_0", QStringLiteral("33"));
    f.enter("txtContactos_0");
    EXPECT_EQ(grd->cellText(3, 1), QStringLiteral("33"));
    EXPECT_TRUE(f.frm->isPreferred(grd, 3));
    EXPECT_TRUE(f.w<QPushButton>("cmdRemCont")->isEnabled());

    // Removing the preferred row of four: the second-to-last of the three left takes it.
    grd->selectRow(3);
    f.click("cmdRemCont");
    ASSERT_EQ(grd->dataRowCount(), 3);
    EXPECT_EQ((QStringList{grd->cellText(1, 1), grd->cellText(2, 1), grd->cellText(3, 1)}), (QStringList{"1", "2", "4"}));
    EXPECT_FALSE(f.frm->isPreferred(grd, 1));
    EXPECT_TRUE(f.frm->isPreferred(grd, 2));
    EXPECT_FALSE(f.frm->isPreferred(grd, 3));

    // From three, two are left and none is preferred: the save asks for one.
    grd->selectRow(2);
    f.click("cmdRemCont");
    ASSERT_EQ(grd->dataRowCount(), 2);
    EXPECT_FALSE(f.frm->isPreferred(grd, 1) || f.frm->isPreferred(grd, 2));
    f.basics(QStringLiteral("Sin preferido"));
    p->clear();
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts(), (QStringList{"Debe definir un contacto preferido", "Complete los datos obligatorios que faltan cargarse"}));

    // Addresses: the first is preferred, later ones are not; a modified row among several is not.
    f.direccion(QStringLiteral("Fiscal"), {QStringLiteral("Uno")});
    f.direccion(QStringLiteral("Entrega"), {QStringLiteral("Dos")});
    auto* dir = f.grid("grdDireccion");
    ASSERT_EQ(dir->dataRowCount(), 2);
    EXPECT_TRUE(f.frm->isPreferred(dir, 1));
    EXPECT_FALSE(f.frm->isPreferred(dir, 2));
    EXPECT_EQ(dir->cellText(1, 13), QStringLiteral("111"));
    f.doubleClick("grdDireccion", 1);
    f.enter("txtDireccion_8");
    EXPECT_FALSE(f.frm->isPreferred(dir, 1));
    EXPECT_EQ(f.frm->correo()->grdDireccionesPropias()->dataRowCount(), 2);
    dir->selectRow(1);
    f.click("cmdRemDir");
    EXPECT_EQ(dir->dataRowCount(), 1);
    EXPECT_FALSE(f.frm->isPreferred(dir, 1));
    ASSERT_EQ(f.frm->correo()->grdDireccionesPropias()->dataRowCount(), 1);
    EXPECT_EQ(f.frm->correo()->grdDireccionesPropias()->cellText(1, 4), QStringLiteral("Entrega"));
}

TEST_F(PjfSaveTest, DocumentTypeIsRefusedTwiceButAcceptedInModifyMode)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    auto* grd = f.grid("grdDocumento");
    f.documento(QStringLiteral("CUIT"), QStringLiteral("30111"));
    f.documento(QStringLiteral("DNI"), QStringLiteral("20222"));
    EXPECT_TRUE(p->texts().isEmpty());
    f.documento(QStringLiteral("CUIT"), QStringLiteral("30999"));
    ASSERT_EQ(p->texts(), QStringList{"No puede cargar dos tipos de documentos iguales para el mismo pjf"});
    EXPECT_EQ(p->last()->title, QString::fromUtf8("Validación"));
    EXPECT_EQ(p->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_EQ(grd->dataRowCount(), 2);
    // Letters never reach the number box.
    f.w<QLineEdit>("txtDocumento")->clear();
    f.type("txtDocumento", QStringLiteral("12ab.3"));
    EXPECT_EQ(f.w<QLineEdit>("txtDocumento")->text(), QStringLiteral("12.3"));
    f.w<QLineEdit>("txtDocumento")->clear();

    f.doubleClick("grdDocumento", 2);
    f.choose("cmbDocumento", QStringLiteral("CUIT"));
    f.w<QLineEdit>("txtDocumento")->clear();
    f.documento(QStringLiteral("CUIT"), QStringLiteral("30333"));
    EXPECT_EQ(p->texts().size(), 1);
    EXPECT_EQ(grd->cellText(2, 0), QStringLiteral("CUIT"));
    EXPECT_EQ(grd->cellText(2, 1), QStringLiteral("30333"));
    EXPECT_TRUE(f.frm->isPreferred(grd, 1));
}

TEST_F(PjfSaveTest, RepeatedAddressTypeAsksOnEveryEnter)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.direccion(QStringLiteral("Fiscal"), {QStringLiteral("Primera")});
    ASSERT_TRUE(p->texts().isEmpty());
    const QString question = QString::fromUtf8(
        "Atención, ya existe un tipo de dirección en la grilla como la que intenta agregar ahora.\r\n"
        "Si se trata de una direccion fiscal (para cliente) puede haber inconsistencias para organizar el correo.\r\n"
        "¿Esta seguro que desea hacer esto?");
    f.choose("cmbDirecciones", QStringLiteral("Fiscal"));
    f.type("txtDireccion_0", QStringLiteral("Segunda"));
    p->queueAnswer(PromptAnswer::Yes);
    f.enter("txtDireccion_0");
    p->queueAnswer(PromptAnswer::Yes);
    f.enter("txtDireccion_1");
    ASSERT_EQ(p->texts(), (QStringList{question, question}));
    EXPECT_EQ(p->last()->title, QStringLiteral("Cuidado!"));
    EXPECT_EQ(p->last()->defaultAnswer, PromptAnswer::No);
    // No at the last box: nothing is taken and the inputs stay.
    p->queueAnswer(PromptAnswer::No);
    f.enter("txtDireccion_8");
    EXPECT_EQ(p->texts().size(), 3);
    EXPECT_EQ(f.grid("grdDireccion")->dataRowCount(), 1);
    EXPECT_EQ(zat::pjf::inputText(f.w("txtDireccion_0")), QStringLiteral("Segunda"));
    p->queueAnswer(PromptAnswer::Yes);
    f.enter("txtDireccion_8");
    EXPECT_EQ(f.grid("grdDireccion")->dataRowCount(), 2);
}

TEST_F(PjfSaveTest, ValidationStopsAtTheFirstMissingItemInOrder)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    const QString complete = QStringLiteral("Complete los datos obligatorios que faltan cargarse");
    struct Step {
        std::function<void()> fill;
        QStringList expected;
    };
    const Step steps[] = {
        {[] {}, {complete}},
        {[&] { f.type("txtId_1", QStringLiteral("Cliente Validado")); }, {"Debe asignarle al menos una actividad.", complete}},
        {[&] {
             f.choose("cmbActividad", QStringLiteral("Servicios"));
             f.click("cmdAddAct");
         },
         {"Debe definir un contacto preferido", complete}},
        {[&] {
             f.contacto(QStringLiteral("Teléfono"), QStringLiteral("1"));
             f.contacto(QStringLiteral("Fax"), QStringLiteral("2"));
             f.rightClick("grdContactos", 2);
             // The preferred state lives in the records; two preferred rows can only come from there.
             f.frm->document().comunicaciones[0].comunicacion_preferida = 1;
         },
         {"Debe definir solo un contacto preferido", complete}},
        {[&] {
             f.rightClick("grdContactos", 1);
             f.documento(QStringLiteral("DNI"), QStringLiteral("1"));
             f.rightClick("grdDocumento", 1);
             f.frm->document().documentos[0].id_registro_orden = 1;
         },
         {"Debe definir un documento preferido", complete}},
        // The billing check shows nothing of its own.
        {[&] { f.rightClick("grdDocumento", 1); }, {complete}},
    };
    for (const Step& s : steps) {
        s.fill();
        p->clear();
        f.click("cmdGrabar");
        EXPECT_EQ(p->texts(), s.expected);
    }
    EXPECT_EQ(count("pjf WHERE nombre = 'Cliente Validado'"), 0);
    // A changed window asks before it closes.
    p->clear();
    p->queueAnswer(PromptAnswer::No);
    f.frm->cancelar();
    EXPECT_EQ(p->texts(), QStringList{"Hay modificaciones sin grabar. \rDesea salir de todas formas ?"});
    EXPECT_TRUE(f.frm->isVisible());
}

TEST_F(PjfSaveTest, ScaleCheckNeedsStrictlyRisingIntervals)
{
    struct Case {
        std::vector<EscalaHonorarios> rows;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        {{{"0", "1000", "5"}, {"1000", "5000", "2"}}, false, " Intervalo Desde-Hasta solapado entre filas 1 y 2\r\n"},
        {{{"0", "1000", "5"}, {"1001", "5000", "2"}}, true, ""},
        {{{"0", "1000", "5"}, {"1000.01", "5000", "2"}}, true, ""},
        {{{"0", "1000", "5"}, {"2000", "2000", "2"}}, false, " Intervalo Desde-Hasta mal definido, probablemente invertido. En fila 2"},
        {{{"0", "1000", "5"}, {"900", "800", "2"}}, false,
         " Intervalo Desde-Hasta solapado entre filas 1 y 2\r\n Intervalo Desde-Hasta mal definido, probablemente invertido. En fila 2"},
        // The first row's own interval is not looked at.
        {{{"500", "100", "5"}}, true, ""},
        {{{"0", "1000", "5"}, {"abc", "5000", "2"}}, false, nullptr},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(CheckEscalas(c.rows, text), c.ok) << c.rows.size();
        if (c.text) {
            EXPECT_EQ(text, QString::fromLatin1(c.text));
        }
    }
    EXPECT_EQ(compareDecimalText("1000.10", "1000.1"), 0);
    EXPECT_EQ(compareDecimalText("-2", "1"), -1);
    EXPECT_EQ(compareDecimalText("10", "9.99"), 1);

    // The grid: Enter shows the check's text; "-" removes the ticked rows.
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    auto* g = f.frm->correo()->grdEscala();
    for (int i = 0; i < 3; ++i)
        f.click("cmdAddEscala");
    g->gridModel()->setText(0, 2, QStringLiteral("1000"));
    g->gridModel()->setText(1, 1, QStringLiteral("1000"));
    g->gridModel()->setText(1, 2, QStringLiteral("5000"));
    g->gridModel()->setText(2, 1, QStringLiteral("5001"));
    g->gridModel()->setText(2, 2, QStringLiteral("6000"));
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(p->texts(), QStringList{"Error  Intervalo Desde-Hasta solapado entre filas 1 y 2\r\n"});
    g->gridModel()->setText(0, 0, QStringLiteral("1"));
    g->gridModel()->setText(2, 0, QStringLiteral("1"));
    f.click("cmdRemoveEscala");
    ASSERT_EQ(g->dataRowCount(), 1);
    EXPECT_EQ(g->cellText(1, 2), QStringLiteral("5000"));
}

TEST_F(PjfSaveTest, EmployeeNeedsNoActivityAndStoresNoBillingTerms)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 2, 0, {}, 1, QStringLiteral("Empleado"));
    EXPECT_FALSE(f.frm->explorerBar()->section("secEBar_Correo")->shown());
    f.type("txtId_1", QStringLiteral("Empleado Nuevo"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-1"));
    p->queueAnswer(PromptAnswer::Yes); // another entry
    f.click("cmdGrabar");
    ASSERT_TRUE(f.frm->isVisible()) << p->texts().join(" / ").toStdString();
    const int id = f.frm->savedId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(count(QStringLiteral("pjf_cond_facturacion WHERE id_pjf = %1").arg(id)), 0);
    EXPECT_EQ(count(QStringLiteral("relacion WHERE id_tipo_relacion = 1 AND id_pjf = %1").arg(id)), 1);
    // The window starts over for another employee.
    EXPECT_TRUE(f.w<QLineEdit>("txtId_1")->text().isEmpty());
    EXPECT_EQ(f.grid("grdContactos")->dataRowCount(), 0);
    f.type("txtId_1", QStringLiteral("Segundo Empleado"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-2"));
    p->queueAnswer(PromptAnswer::No);
    f.click("cmdGrabar");
    EXPECT_GT(f.frm->savedId(), id);
    EXPECT_EQ(f.frm->result(), QDialog::Accepted);
}

TEST_F(PjfSaveTest, RemovedCommunicationTypeGivesTheLongMessageAndSavesNothing)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.basics(QStringLiteral("Cliente Huerfano"));
    f.contacto(QStringLiteral("Interno"), QStringLiteral("204"));
    f.documento(QStringLiteral("Nro. Cliente"), QStringLiteral("4411"));
    f.billing();
    // Another workstation removes the type meanwhile.
    m_db->exec(QStringLiteral("DELETE FROM comunicaciones WHERE id_tipo_comunicacion = 6"));
    m_db->exec(QStringLiteral("DELETE FROM tipo_comunicacion WHERE id_tipo_comunicacion = 6"));
    f.click("cmdGrabar");
    const QString k = QStringLiteral("Tipo de Contacto");
    ASSERT_EQ(p->texts(), (QStringList{QString::fromUtf8("Se intenta dar de alta un registro cuyo Tipo de Contacto fue borrado.\r\n"
                                                         "No se guardó ningún cambio realizado\r\n"
                                                         "Revise si borró algún regisro de la tabla de referencia o elimine el "
                                                         "Tipo de Contacto ingresado"),
                                       "Error grabando datos de la PJF"}));
    EXPECT_EQ(p->shown()[0].request.icon, zat::ui::PromptIcon::Information);
    EXPECT_EQ(p->shown()[1].request.title, QString::fromUtf8("Contacte Soporte Técnico"));
    EXPECT_TRUE(f.frm->isVisible());
    EXPECT_EQ(count("pjf WHERE nombre = 'Cliente Huerfano'"), 0);
    EXPECT_EQ(count("mensajes WHERE subject LIKE 'Alta de PJF%' AND fecha_enviado > localtimestamp - interval '1 minute'"), 0);
    EXPECT_EQ(f.grid("grdContactos")->dataRowCount(), 1); // the inputs stay
}

// A save driven without a window: a list whose third element fails.
class ListSource : public PjfSaveSource {
public:
    void buildSaveLists(qint32 id, PjfSaveLists& l) override
    {
        l.datos.id_pjf = id;
        l.datos.nombre = QStringLiteral("Fuente de prueba");
        l.datos.id_rel = 2;
        for (int i = 0; i < 3; ++i) {
            DireccionPjf d;
            d.id_pjf = id;
            d.id_domicilio_orden = qint16(i);
            d.id_tipo_dir = 1;
            d.id_pais = 1;
            d.id_prov = 1;
            d.id_loc = qint16(i == 2 ? badLocality : 1);
            d.direccion_preferida = i == 0 ? QStringLiteral("1") : QStringLiteral("0");
            l.direcciones.push_back(d);
        }
        ContactoPjf c;
        c.id_pjf = id;
        c.id_tipo_comunicacion = 1;
        c.contacto = QStringLiteral("1");
        c.comunicacion_preferida = 1;
        l.comunicaciones.push_back(c);
    }
    void prepareAddresses(qint32, std::vector<DireccionPjf>& d) override { prepared = int(d.size()); }
    void prepareInterRelations(qint32, std::vector<InterRelacionPjf>&) override {}
    bool storeBilling(qint32) override { return billing; }
    QString saveTitle() const override { return QStringLiteral("Prueba"); }

    int badLocality = 1;
    bool billing = true;
    int prepared = 0;
};

TEST_F(PjfSaveTest, AFailingCallInTheMiddleOfAListLeavesNothingOnEitherPath)
{
    // The ODBC driver keeps a transaction going after a failed statement; the save rolls back
    // itself. Calls sent one by one and as one batch end the same way.
    onEverySavePath([&] {
        ScopedScriptedPrompts p;
        const int before = count("pjf");
        ListSource source;
        source.badLocality = 32000;
        qint32 id = 0;
        EXPECT_FALSE(SaveData(0, 0, 0, source, id));
        EXPECT_EQ(source.prepared, 3);
        ASSERT_EQ(p->texts().size(), 1);
        EXPECT_EQ(p->texts()[0], deletedReferenceMessage(QString::fromUtf8("Tipo de Dirección")));
        EXPECT_EQ(count("pjf"), before);
        EXPECT_EQ(count(QStringLiteral("direccion WHERE id_pjf = %1").arg(id)), 0);
        EXPECT_EQ(count(QStringLiteral("comunicaciones WHERE id_pjf = %1").arg(id)), 0);

        // A failing billing store rolls back too, without a second message.
        p->clear();
        source.badLocality = 1;
        source.billing = false;
        EXPECT_FALSE(SaveData(0, 0, 0, source, id));
        EXPECT_TRUE(p->texts().isEmpty());
        EXPECT_EQ(count("pjf"), before);
        // The same source saves once nothing fails, and its new id is a fresh one.
        source.billing = true;
        qint32 saved = 0;
        ASSERT_TRUE(SaveData(0, 0, 0, source, saved));
        EXPECT_GT(saved, id);
        EXPECT_EQ(count(QStringLiteral("direccion WHERE id_pjf = %1").arg(saved)), 3);
        // A modification of a PJF that does not exist fails with the server's text.
        p->clear();
        EXPECT_FALSE(SaveData(1, 8, 999999, source, id));
        ASSERT_EQ(p->texts().size(), 1);
        EXPECT_TRUE(p->texts()[0].endsWith(QStringLiteral(", Funcion:DB_UpdPJF"))) << p->texts()[0].toStdString();
    });
}

TEST_F(PjfSaveTest, ASaveWhoseCommitFailsIsReportedAndLeavesNothing)
{
    // The list's refresh runs at the commit: a row it cannot store, or the session ended while
    // the refresh waits for the list, fails the save after every call of it has answered.
    m_db->exec(QStringLiteral("ALTER TABLE pjf_lista ADD CONSTRAINT t_al_confirmar CHECK (nombre_cliente <> 'Fuente de prueba')"));
    onEverySavePath([&] {
        const int before = count("pjf");
        const int audited = count("mensajes");
        {
            ScopedScriptedPrompts p;
            ListSource source;
            qint32 id = 0;
            EXPECT_FALSE(SaveData(0, 0, 0, source, id));
            ASSERT_EQ(p->texts().size(), 1);
            EXPECT_TRUE(p->texts()[0].contains(QStringLiteral("t_al_confirmar"))) << p->texts()[0].toStdString();
        }
        {
            ScopedScriptedPrompts p;
            ListSource source;
            qint32 id = 0;
            zat::test::CommitStaller staller(m_db->name(), QStringLiteral("LOCK TABLE pjf_lista IN SHARE MODE"),
                                             zat::test::CommitStaller::tableWaiter(QStringLiteral("pjf_lista")));
            EXPECT_FALSE(SaveData(0, 0, 0, source, id));
            EXPECT_TRUE(staller.finish());
            ASSERT_EQ(p->texts().size(), 1);
            EXPECT_TRUE(p->texts()[0].contains(belvar::connectionLostText())) << p->texts()[0].toStdString();
        }
        EXPECT_EQ(count("pjf"), before);
        EXPECT_EQ(count("mensajes"), audited);
    });
}

// Every row a save leaves for the PJF, the ids of the PJF left out, as text.
QStringList savedRows(QSqlDatabase db, qint32 id)
{
    QStringList out;
    QSqlQuery tables(db);
    EXPECT_TRUE(tables.exec("SELECT DISTINCT table_name FROM information_schema.columns WHERE table_schema = 'public' "
                            "AND table_name <> 'mensajes' AND column_name IN ('id_pjf', 'id_pjf1', 'id_pjf2') "
                            "AND table_name IN (SELECT table_name FROM information_schema.tables WHERE table_type = 'BASE TABLE') "
                            "UNION SELECT 'pjf_lista' ORDER BY 1"));
    const QString v = QString::number(id);
    while (tables.next()) {
        const QString t = tables.value(0).toString();
        // Columns holding the id, and the moment of the insert, differ between two saves.
        const QString row = QStringLiteral("(SELECT jsonb_object_agg(k, e) FROM jsonb_each(to_jsonb(x)) j(k, e) "
                                           "WHERE e <> to_jsonb(%1) AND k NOT IN ('fecha_alta', 'nro_cliente'))::text")
                                .arg(v);
        const QString where = t == QLatin1String("pjf_lista")
            ? QStringLiteral("nro_cliente = %1").arg(v)
            : QStringLiteral("to_jsonb(x) @> '{\"id_pjf\": %1}' OR to_jsonb(x) @> '{\"id_pjf1\": %1}' "
                             "OR to_jsonb(x) @> '{\"id_pjf2\": %1}'").arg(v);
        out += zat::test::rowsAsText(db, QStringLiteral("SELECT '%1: ' || %2 FROM %1 x WHERE %3 ORDER BY 1").arg(t, row, where),
                                     QString());
    }
    out += zat::test::rowsAsText(db, QStringLiteral("SELECT id_tipo_de_mensaje, id_tipo_de_importancia, replace(subject, '%1', 'ID'), "
                                                    "body, de_pjf, a_pjf, fecha_leido, deleted FROM mensajes "
                                                    "WHERE subject LIKE '%PJF%1' ORDER BY id_mensaje")
                                     .arg(v),
                                 QString());
    return out;
}

TEST_F(PjfSaveTest, ABatchedSaveWritesWhatSingleCallsWrite)
{
    struct RestoreBatch {
        ~RestoreBatch() { SetSaveAsBatch(true); }
    } restore;
    std::map<bool, QStringList> created, modified;
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "single calls");
        SetSaveAsBatch(batch);
        ScopedScriptedPrompts p;
        zat::test::TenOfEach source;
        qint32 id = 0, same = 0;
        ASSERT_TRUE(SaveData(0, 0, 0, source, id)) << p->texts().join(" / ").toStdString();
        created[batch] = savedRows(m_db->direct(), id);
        source.variant = QStringLiteral(" bis");
        ASSERT_TRUE(SaveData(1, 8, id, source, same)) << p->texts().join(" / ").toStdString();
        modified[batch] = savedRows(m_db->direct(), id);
        EXPECT_TRUE(p->texts().isEmpty());
    }
    // Ten of every list, both ends of the inter-relations, the billing terms and the audit row.
    EXPECT_GT(created[false].size(), 100);
    EXPECT_EQ(created[true], created[false]);
    EXPECT_EQ(modified[true], modified[false]);
    EXPECT_NE(modified[true], created[true]);
}

TEST_F(PjfSaveTest, InterRelationsAreWrittenBothWaysAndSingleCallsWork)
{
    const QStringList ids = rows("SELECT id_pjf FROM pjf WHERE id_pjf > 3 AND deleted = 0 AND id_pjf NOT IN "
                                 "(SELECT id_pjf1 FROM inter_relaciones UNION SELECT id_pjf2 FROM inter_relaciones) ORDER BY 1 LIMIT 2");
    ASSERT_EQ(ids.size(), 2);
    const int a = ids[0].toInt(), b = ids[1].toInt();
    InterRelacionPjf r;
    r.id_pjf1 = a;
    r.id_pjf2 = b;
    r.id_rel1 = 3;
    r.id_rel2 = -3;
    r.observaciones = QStringLiteral("  paga  ");
    r.cg = 1;
    r.co = 1;
    r.correo = 1;
    QString error;
    ASSERT_TRUE(DB_BeginTransaction());
    ASSERT_TRUE(DB_AddNewInterRelacionPJF(a, {r}, error)) << error.toStdString();
    ASSERT_TRUE(DB_CommitTransaction());
    EXPECT_EQ(rows(QStringLiteral("SELECT id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, observaciones, certificados_generales, "
                                  "certificados_oficiales, comparte_correo FROM inter_relaciones WHERE id_pjf1 IN (%1, %2) ORDER BY 1")
                       .arg(a)
                       .arg(b)),
              (QStringList{QStringLiteral("%1|%2|3|-3|paga|1|1|1").arg(a).arg(b), QStringLiteral("%1|%2|-3|3|paga|0|0|1").arg(b).arg(a)}));

    ASSERT_TRUE(DB_BlankPass(1, 0, error)) << error.toStdString();
    EXPECT_EQ(scalar("SELECT coalesce(clave, '') FROM pjf WHERE id_pjf = 1").toString(), QString());
    ASSERT_TRUE(DB_BajaLogicaPJF(b, error)) << error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT deleted FROM pjf WHERE id_pjf = %1").arg(b)).toInt(), 1);
    EXPECT_FALSE(DB_BajaLogicaPJF(b, error));
    EXPECT_TRUE(error.endsWith(QStringLiteral(", Funcion:DB_BajaLogicaPJF"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("SQLSTATE"))) << error.toStdString();
    const qint32 n1 = DB_GetNextIdPJF(error), n2 = DB_GetNextIdPJF(error);
    EXPECT_GT(n1, 0);
    EXPECT_GT(n2, n1);
}

TEST_F(PjfSaveTest, TitlesFollowTheModeAndAnUnchangedWindowClosesAtOnce)
{
    const struct {
        qint16 mode;
        const char* title;
    } cases[] = {
        {0, "Alta de nueva Persona Jurídica Física - Cliente"},
        {1, "Modificación de Persona Jurídica Física - Cliente: ACME"},
        {2, "Baja de Persona Jurídica Física - Cliente"},
        {3, "Consulta de datos de Persona Jurídica Física - Cliente"},
    };
    for (const auto& c : cases) {
        ScopedScriptedPrompts p;
        FormDriver f(c.mode, 0, 0, QStringLiteral("  ACME "));
        EXPECT_EQ(f.frm->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_TRUE(f.frm->explorerBar()->section("secEBar_DatosPersonales")->shown());
        EXPECT_TRUE(f.frm->explorerBar()->section("secEBar_Correo")->shown());
        if (c.mode == 0) {
            // Windows the program does not hold answer with a plain message.
            f.click("cmdABM_0");
            f.click("cmdABM_11");
            EXPECT_EQ(p->texts(), QStringList(2, QString::fromUtf8("Esta función todavía no está disponible en esta versión.")));
            p->clear();
        }
        f.frm->cancelar();
        EXPECT_TRUE(p->texts().isEmpty());
        EXPECT_EQ(f.frm->result(), QDialog::Rejected);
        EXPECT_FALSE(f.frm->isVisible());
    }
}

TEST_F(PjfSaveTest, TheRegistryOpensTheFormWithItsArguments)
{
    registerFrmIngresoPJF();
    ScopedScriptedPrompts p;
    QString title;
    p->queueModal([&](QDialog* d) {
        title = d->windowTitle();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(zat::openWindow(QStringLiteral("frmIngresoPJF"),
                                {{"IdPjf", 0}, {"IdRelacion", 2}, {"Relacion", "Cliente"}, {"Modo", 0}, {"TipoFunc", 0}}));
    EXPECT_EQ(title, QString::fromUtf8("Alta de nueva Persona Jurídica Física - Cliente"));
}

TEST(frmIngresoPJFCorreo, MailRoutingIsAViewOverTheAddressAndInterRelationRecords)
{
    PjfDocument doc;
    doc.setup(0, 0, 0, QString(), 2, QStringLiteral("Cliente"));
    frmIngresoPJFCorreo c;
    c.setDocument(&doc);
    // Addresses: one own-address row per address record, with the record's flags.
    DireccionPjf fiscal;
    fiscal.id_pjf = 1;
    fiscal.tipo = QStringLiteral("Fiscal");
    fiscal.id_tipo_dir = 1;
    fiscal.calle = QStringLiteral("Mitre");
    fiscal.localidad = QStringLiteral("Salta");
    DireccionPjf entrega = fiscal;
    entrega.tipo = QStringLiteral("Entrega");
    entrega.id_tipo_dir = 2;
    entrega.calle = QStringLiteral("Ruta 8");
    entrega.altura = QStringLiteral("12");
    entrega.dpto = QStringLiteral("B");
    entrega.localidad.clear();
    doc.direcciones = {fiscal, entrega};
    c.renderMailGrids();
    zat::ui::GridModel* own = c.grdDireccionesPropias()->gridModel();
    ASSERT_EQ(own->rows(), 2);
    EXPECT_EQ(own->rowTexts(0), (QStringList{"0", "-", "0", "1", "Fiscal", "Mitre ---(Salta)", "0", "0"}));
    EXPECT_EQ(own->rowTexts(1).mid(2, 4), (QStringList{"1", "2", "Entrega", "Ruta 8 12-B "}));
    // A tick lands on the record, and stays with it when an address before it goes.
    own->setData(own->index(1, 6), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(doc.direcciones[1].fa, 1);
    EXPECT_EQ(doc.direcciones[1].pr, 0);
    doc.direcciones.erase(doc.direcciones.begin());
    c.ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::DireccionQuitada, 1);
    ASSERT_EQ(own->rows(), 1);
    EXPECT_EQ(own->rowTexts(0).mid(2), (QStringList{"0", "2", "Entrega", "Ruta 8 12-B ", "1", "0"}));

    // Inter-relations: ticks become cg and co; a row that stops sharing is greyed and cleared.
    CorreoRowData r{"", "", "3", "Factura a", "", 42, "Pagador SA", true};
    c.ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::InterRelacionAgregada, 1, r);
    zat::ui::GridModel* rel = c.grdDireccionesIndirectas()->gridModel();
    ASSERT_EQ(rel->rows(), 1);
    rel->setData(rel->index(0, 7), Qt::Checked, Qt::CheckStateRole);
    std::vector<InterRelacionPjf> list(1);
    list[0].id_pjf1 = 500;
    list[0].id_pjf2 = 42;
    doc.prepareInterRelations(500, list);
    EXPECT_EQ(list[0].cg, 0);
    EXPECT_EQ(list[0].co, 1);
    r.comparteCorreo = false;
    c.ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::InterRelacionModificada, 1, r);
    EXPECT_EQ(rel->text(0, 7), QStringLiteral("0"));
    EXPECT_EQ(doc.relacionados[0].flags[1], 0);
    rel->setData(rel->index(0, 6), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(rel->text(0, 6), QStringLiteral("0"));
    EXPECT_EQ(doc.relacionados[0].flags[0], 0);
    c.ActualizarDatosGrdCorreo(frmIngresoPJFCorreo::InterRelacionQuitada, 1);
    EXPECT_EQ(rel->rows(), 0);
    EXPECT_TRUE(doc.relacionados.empty());
}

TEST_F(PjfSaveTest, EmployeeModificationKeepsEmployeeDataPhotosFamilyAndTraining)
{
    const int id = scalar("SELECT e.id_pjf FROM empleados e JOIN relacion r ON r.id_pjf = e.id_pjf AND r.id_tipo_relacion = 1 "
                          "WHERE e.id_estado_civil IS NOT NULL "
                          "AND EXISTS (SELECT 1 FROM fotos_pjf f WHERE f.id_pjf = e.id_pjf) "
                          "AND EXISTS (SELECT 1 FROM familiares f WHERE f.id_pjf = e.id_pjf) "
                          "AND EXISTS (SELECT 1 FROM capacitaciones_empleado c WHERE c.id_pjf = e.id_pjf) ORDER BY 1 LIMIT 1")
                       .toInt();
    ASSERT_GT(id, 0) << "demo data";
    const QString where = QStringLiteral(" WHERE id_pjf = %1").arg(id);
    const QStringList queries{
        "SELECT id_estado_civil, fecha_nacimiento, sexo, fecha_ingreso, id_tipo_departamento FROM empleados" + where,
        "SELECT id_tipo_foto, path, file_name FROM fotos_pjf" + where + " ORDER BY 1",
        "SELECT id_familiar_orden, id_tipo_familiar, id_pais, apellido, nombre, fecha_nacimiento, sexo FROM familiares" + where + " ORDER BY 1",
        "SELECT id_capacitacion, fecha_actualizacion, fecha_inicio, avance, observaciones FROM capacitaciones_empleado" + where + " ORDER BY 1, 2",
    };
    QList<QStringList> before;
    for (const QString& q : queries)
        before << rows(q);

    QString error;
    std::vector<EmpleadoPjf> emp;
    std::vector<FotoPjf> fotos;
    std::vector<FamiliarPjf> fam;
    std::vector<CapacitacionPjf> cap;
    std::vector<ContactoPjf> com;
    ASSERT_TRUE(DB_GetEmpleadosPJF(id, emp, error)) << error.toStdString();
    ASSERT_TRUE(DB_GetFotosPJF(id, fotos, error)) << error.toStdString();
    ASSERT_TRUE(DB_GetFamiliaresPJF(id, fam, error)) << error.toStdString();
    ASSERT_TRUE(DB_GetCapacitacionPJF(id, cap, error)) << error.toStdString();
    DB_GetContactosPJF(id, com, error);
    SetEmpleadosPJF(emp);
    SetFotosPJF(fotos);
    SetFamiliaresPJF(fam);
    SetCapacitacionPJF(cap);
    SetContactosPJF(com);

    ScopedScriptedPrompts p;
    FormDriver f(1, 9, id, scalar("SELECT nombre FROM pjf" + where).toString(), 1, QStringLiteral("Empleado"));
    if (f.grid("grdContactos")->dataRowCount() == 0)
        f.contacto(QStringLiteral("Celular"), QStringLiteral("15-9"));
    f.click("cmdGrabar");
    ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    for (int i = 0; i < queries.size(); ++i)
        EXPECT_EQ(rows(queries[i]), before[i]) << queries[i].toStdString();
    // An employee without billing terms gets no row of defaults from an untouched save.
    EXPECT_EQ(count("pjf_cond_facturacion" + where), 0);
}

TEST_F(PjfSaveTest, AnUnreadableAmountEndsTheSaveWithTheBillingMessageAndNoRows)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.basics(QStringLiteral("Cliente Monto Malo"));
    f.contacto(QStringLiteral("Fax"), QStringLiteral("4444"));
    f.documento(QStringLiteral("Nro. Cliente"), QStringLiteral("4412"));
    f.billing();
    // The numeric filter lets several points through; the server refuses the amount.
    f.type("txtMinimoValor", QStringLiteral("1.2.3"));
    EXPECT_EQ(f.w<QLineEdit>("txtMinimoValor")->text(), QStringLiteral("1.2.3"));
    f.click("cmdGrabar");
    ASSERT_EQ(p->texts().size(), 2) << p->texts().join(" / ").toStdString();
    EXPECT_TRUE(p->texts()[0].startsWith(QString::fromUtf8("Errores grabando datos de facturación "))) << p->texts()[0].toStdString();
    EXPECT_EQ(p->shown()[0].request.title, f.frm->windowTitle());
    EXPECT_EQ(p->texts()[1], QStringLiteral("Error grabando datos de la PJF"));
    EXPECT_EQ(count("pjf WHERE nombre = 'Cliente Monto Malo'"), 0);
    EXPECT_TRUE(f.frm->isVisible());
}

// ---- the document and the faults found by running the program

class PjfDocumentTest : public PjfSaveTest {
protected:
    // Every row of every table a save touches, for one PJF, as text.
    QStringList dump(qint32 id)
    {
        const char* tables[] = {"pjf", "relacion", "actividades_pjf", "comunicaciones", "registros_pjf", "direccion", "estados_pjf",
                                "familiares", "empleados", "fotos_pjf", "capacitaciones_empleado", "pjf_cond_facturacion",
                                "pjf_escalas_honorarios"};
        QStringList out;
        for (const char* t : tables)
            for (const QString& r : rows(QStringLiteral("SELECT t::text FROM %1 t WHERE id_pjf = %2 ORDER BY 1").arg(QLatin1String(t)).arg(id)))
                out << QLatin1String(t) + QLatin1Char(':') + r;
        for (const QString& r : rows(QStringLiteral("SELECT t::text FROM inter_relaciones t WHERE %1 IN (id_pjf1, id_pjf2) ORDER BY 1").arg(id)))
            out << QStringLiteral("inter_relaciones:") + r;
        return out;
    }
    QString nombre(qint32 id) { return scalar(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = %1").arg(id)).toString(); }
    qint16 relation(qint32 id) { return qint16(scalar(QStringLiteral("SELECT min(id_tipo_relacion) FROM relacion WHERE id_pjf = %1").arg(id)).toInt()); }
    void prepareDocument(PjfDocument& doc, qint32 id)
    {
        handOver(id);
        const qint16 rel = relation(id);
        doc.setup(1, rel == 1 ? 9 : 8, id, nombre(id), rel, QStringLiteral("Cliente"));
        doc.messageTitle = QStringLiteral("Prueba");
    }
};

TEST_F(PjfDocumentTest, AnUntouchedSaveStoresExactlyWhatWasLoaded)
{
    // Client 101 shares its mail with a contact whose certificate tick sits in a greyed row.
    ASSERT_EQ(scalar("SELECT certificados_generales FROM inter_relaciones WHERE id_pjf1 = 101 AND comparte_correo = 1 LIMIT 1").toInt(), 1);
    QList<qint32> ids{101};
    // A client, an employee and a contact, whose own row of the relation with 101 carries flags too.
    m_db->exec(QStringLiteral("UPDATE inter_relaciones SET facturas_oficiales = 1 WHERE id_pjf1 = 106 AND id_pjf2 = 101"));
    for (const QString& r : rows("SELECT min(r.id_pjf) FROM relacion r WHERE r.id_tipo_relacion IN (1, 2, 3) AND r.id_pjf <> 101 "
                                 "AND EXISTS (SELECT 1 FROM comunicaciones c WHERE c.id_pjf = r.id_pjf) GROUP BY r.id_tipo_relacion"))
        ids << r.toInt();
    ASSERT_EQ(ids.size(), 4) << "demo data";
    ASSERT_TRUE(ids.contains(106));
    for (const qint32 id : ids) {
        SCOPED_TRACE(id);
        ScopedScriptedPrompts p;
        // Without widgets: load, validate, save.
        const QStringList before = dump(id);
        PjfDocument doc;
        prepareDocument(doc, id);
        ASSERT_TRUE(doc.load(HandOver()).ok());
        // A contact has no billing terms to pass the check with; its save still runs here.
        const bool valid = !doc.validate().has_value();
        EXPECT_TRUE(valid || relation(id) == 3);
        qint32 saved = 0;
        ASSERT_TRUE(doc.save(saved)) << p->texts().join(" / ").toStdString();
        EXPECT_EQ(saved, id);
        EXPECT_EQ(dump(id), before);
        // The same on the ODBC path of the writes.
        zat::SharedConnection().CloseConnection();
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString(QStringLiteral("PostgreSQL Unicode"))));
        ASSERT_TRUE(doc.save(saved)) << p->texts().join(" / ").toStdString();
        EXPECT_EQ(dump(id), before);
        zat::SharedConnection().CloseConnection();
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString()));

        if (!valid)
            continue;
        // The window over the same records: open, press "Grabar", nothing else.
        handOver(id);
        FormDriver f(1, relation(id) == 1 ? 9 : 8, id, nombre(id), relation(id));
        f.click("cmdGrabar");
        ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
        EXPECT_EQ(dump(id), before);
    }
}

TEST_F(PjfDocumentTest, AFailedReadIsShownAndNeverSavedAsDefaults)
{
    const QStringList before = dump(101);
    m_db->exec(QStringLiteral("ALTER TABLE pjf_escalas_honorarios RENAME TO escalas_fuera"));
    ScopedScriptedPrompts p;
    PjfDocument doc;
    prepareDocument(doc, 101);
    const belvar::Status loaded = doc.load(HandOver());
    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.text().contains(QStringLiteral("DB_GetCondFacturacion"))) << loaded.text().toStdString();
    qint32 saved = 0;
    EXPECT_FALSE(doc.save(saved));
    EXPECT_EQ(p->texts(), QStringList{loaded.text()});

    // The window says so when it opens, and its save writes nothing.
    p->clear();
    handOver(101);
    FormDriver f(1, 8, 101, nombre(101));
    ASSERT_EQ(p->texts().size(), 1);
    EXPECT_TRUE(p->texts()[0].startsWith(QStringLiteral("Errores cargando datos de la PJF "))) << p->texts()[0].toStdString();
    p->clear();
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts(), (QStringList{loaded.text(), "Error grabando datos de la PJF"}));
    EXPECT_TRUE(f.frm->isVisible());
    m_db->exec(QStringLiteral("ALTER TABLE escalas_fuera RENAME TO pjf_escalas_honorarios"));
    EXPECT_EQ(dump(101), before);
}

// Ends the shared connection's session from outside when the billing terms are stored.
class DroppingDocument : public PjfDocument {
public:
    std::function<void()> drop;
    bool storeBilling(qint32 id) override
    {
        const bool ok = PjfDocument::storeBilling(id);
        drop();
        return ok;
    }
};

TEST_F(PjfDocumentTest, ALostConnectionMidSaveEndsInAMessageAndTheFormStaysOpen)
{
    const QStringList before = dump(101);
    auto terminate = [this] {
        // The program's sessions are the client role's: the superuser ends them.
        QSqlQuery(zat::test::adminConnection())
            .exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                                 "AND usename = '%2'").arg(m_db->name(), zat::test::server().appUser));
    };
    {
        // Mid-save, the session goes: what followed fails, nothing is kept.
        ScopedScriptedPrompts p;
        DroppingDocument doc;
        doc.drop = terminate;
        prepareDocument(doc, 101);
        ASSERT_TRUE(doc.load(HandOver()).ok());
        doc.datos.nombre = QStringLiteral("Nunca grabado");
        qint32 saved = 0;
        EXPECT_FALSE(doc.save(saved));
        ASSERT_EQ(p->texts().size(), 1);
        EXPECT_FALSE(p->texts()[0].trimmed().isEmpty());
    }
    EXPECT_EQ(dump(101), before);

    // A save that cannot begin: the message, the cursor back, the window open for another try.
    zat::CloseConnections();
    ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString(), 10));
    ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString()));
    ScopedScriptedPrompts p;
    handOver(101);
    FormDriver f(1, 8, 101, nombre(101));
    terminate();
    f.click("cmdGrabar");
    ASSERT_GE(p->texts().size(), 2) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(p->texts().last(), QStringLiteral("Error grabando datos de la PJF"));
    EXPECT_FALSE(p->texts()[0].trimmed().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f.frm->isVisible());
    EXPECT_TRUE(f.frm->modified());
    EXPECT_EQ(dump(101), before);

    // The next try opens the connection again and saves what the form holds.
    const qsizetype shown = p->texts().size();
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts().size(), shown) << p->texts().join(" / ").toStdString();
    EXPECT_FALSE(f.frm->isVisible());
    EXPECT_EQ(dump(101), before);
}

TEST_F(PjfDocumentTest, EscapeAsksLikeCancelInAModifiedForm)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    QTest::keyClick(f.w("txtId_1"), Qt::Key_Escape);
    EXPECT_TRUE(p->texts().isEmpty());
    EXPECT_FALSE(f.frm->isVisible()); // nothing to lose: it closes at once

    FormDriver g(0, 0);
    g.type("txtId_1", QStringLiteral("Cliente a medias"));
    p->queueAnswer(PromptAnswer::No);
    QTest::keyClick(g.w("txtId_1"), Qt::Key_Escape);
    EXPECT_EQ(p->texts(), QStringList{"Hay modificaciones sin grabar. \rDesea salir de todas formas ?"});
    EXPECT_TRUE(g.frm->isVisible());
    p->queueAnswer(PromptAnswer::Yes);
    QTest::keyClick(g.w("txtDireccion_0"), Qt::Key_Escape);
    EXPECT_FALSE(g.frm->isVisible());
    EXPECT_EQ(g.frm->result(), QDialog::Rejected);
}

TEST_F(PjfDocumentTest, QuotesNeverGetInAndBoxesHoldNoMoreThanTheirColumns)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    struct Box {
        const char* name;
        const char* table;
        const char* column;
    };
    const Box boxes[] = {
        {"txtId_1", "pjf", "nombre"},          {"txtContactos_0", "comunicaciones", "descripcion"},
        {"txtContactos_1", "comunicaciones", "observaciones"}, {"txtDocumento", "registros_pjf", "valor"},
        {"txtDireccion_0", "direccion", "calle"}, {"txtDireccion_4", "direccion", "cp"},
        {"txtDireccion_5", "direccion", "observaciones"}, {"txtDireccion_6", "direccion", "sector"},
        {"txtDireccion_7", "direccion", "oficina"}, {"txtDireccion_8", "direccion", "destinatario"},
        {"txtCUIT", "pjf_cond_facturacion", "cuit"}, {"txtIngresoBruto", "pjf_cond_facturacion", "ing_bruto"},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        QWidget* w = f.w(b.name);
        const int column = scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                                 "WHERE table_name = '%1' AND column_name = '%2'")
                                      .arg(QLatin1String(b.table), QLatin1String(b.column)))
                               .toInt();
        ASSERT_GT(column, 0);
        // Set, pasted and dropped (inserted at the caret) text alike.
        setInputText(w, QStringLiteral("O'Brien \"SA\""));
        EXPECT_EQ(inputText(w), QStringLiteral("OBrien SA"));
        QApplication::clipboard()->setText(QStringLiteral("12'3\""));
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->clear();
            line->paste();
            EXPECT_EQ(line->text(), QStringLiteral("123"));
            line->insert(QStringLiteral("\"4'"));
            EXPECT_EQ(line->text(), QStringLiteral("1234"));
        } else {
            auto* box = qobject_cast<QPlainTextEdit*>(w);
            box->clear();
            box->paste();
            EXPECT_EQ(box->toPlainText(), QStringLiteral("123"));
        }
        setInputText(w, QString(3000, QLatin1Char('9')));
        EXPECT_LE(inputText(w).size(), column);
        EXPECT_GT(inputText(w).size(), 0);
        setInputText(w, QString());
    }
    EXPECT_EQ(f.w<QLineEdit>("txtId_1")->maxLength(), 50);
    EXPECT_EQ(f.w<QLineEdit>("txtCUIT")->maxLength(), 20);
}

TEST_F(PjfDocumentTest, ReturningToTheWindowNeverMovesTheFocusOrSelectsText)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.type("txtId_1", QStringLiteral("Laboratorio Norte"));
    auto* calle = f.w<QLineEdit>("txtDireccion_0");
    calle->setFocus(Qt::OtherFocusReason);
    f.type("txtDireccion_0", QStringLiteral("Mitre"));
    // A message box came and went: the window is active again.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(f.frm.get(), &activation);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(calle, &back);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), calle);
    EXPECT_TRUE(calle->selectedText().isEmpty());
    f.type("txtDireccion_0", QStringLiteral(" 12"));
    EXPECT_EQ(calle->text(), QStringLiteral("Mitre 12"));
    EXPECT_EQ(f.w<QLineEdit>("txtId_1")->text(), QStringLiteral("Laboratorio Norte"));
    // Moving into a box with Tab still selects its text.
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(f.w("txtId_1"), &tab);
    QApplication::processEvents();
    EXPECT_EQ(f.w<QLineEdit>("txtId_1")->selectedText(), QStringLiteral("Laboratorio Norte"));
}

TEST_F(PjfDocumentTest, MissingBillingItemsOpenTheirSectionOnTheFirstMissingInput)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.basics(QStringLiteral("Cliente Sin Iva"));
    f.contacto(QStringLiteral("Teléfono"), QStringLiteral("4444"));
    for (auto* s : f.frm->explorerBar()->sections())
        s->setExpanded(s->key() == QLatin1String("secEBar_DatosPersonales"));
    const QString complete = QStringLiteral("Complete los datos obligatorios que faltan cargarse");
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts(), QStringList{complete});
    EXPECT_TRUE(f.frm->explorerBar()->section("secEBar_Correo")->expanded());
    EXPECT_EQ(f.frm->correo()->tabs()->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.frm->correo()->cmbCondIva());
    auto* iva = f.frm->correo()->cmbCondIva();
    iva->setCurrentIndex(iva->findText(QStringLiteral("Responsable Inscripto")));
    p->clear();
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts(), QStringList{complete});
    EXPECT_EQ(QApplication::focusWidget(), f.frm->correo()->cmbMoneda());
    EXPECT_EQ(count("pjf WHERE nombre = 'Cliente Sin Iva'"), 0);
}

// Tab walks the form as it reads: out of the digits-only and the many-line boxes (neither
// keeps the key for itself) and, in the billing terms, from each list to its own "..." button.
TEST_F(PjfDocumentTest, TabLeavesEveryBoxAndReachesEachListsButton)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.frm->correo()->tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    struct Step {
        const char* from;
        const char* to;
    };
    for (const Step& s : {Step{"txtVencimiento", "cmbFormaDePago"}, Step{"cmbFormaDePago", "cmdABM_12"},
                          Step{"cmdABM_12", "cmbMoneda"}, Step{"txtContactos_1", "cmdAddCont"},
                          Step{"txtDireccion_5", nullptr}}) {
        QWidget* from = f.w(s.from);
        const QString before = zat::pjf::inputText(from);
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* now = f.frm->focusWidget();
        EXPECT_NE(now, from) << s.from;
        if (s.to) {
            EXPECT_EQ(now ? now->objectName() : QString(), QLatin1String(s.to)) << s.from;
        }
        EXPECT_EQ(zat::pjf::inputText(from), before) << s.from;
    }
}

TEST_F(PjfDocumentTest, TheFormOpensAtASizeThatShowsItsContent)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    const QRect area = f.frm->screen()->availableGeometry();
    EXPECT_LE(f.frm->width(), area.width());
    EXPECT_LE(f.frm->height(), area.height());
    EXPECT_GE(f.frm->width(), std::min(f.frm->correo()->minimumSizeHint().width(), area.width() - 16));
    for (const char* name : {"ChkDireccion_6", "ChkDireccion_7", "ChkDireccion_8"})
        EXPECT_FALSE(f.w<QCheckBox>(name)->text().isEmpty()) << name;
    // Every input of the billing tab gets at least the room it asks for.
    f.frm->correo()->tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    for (QWidget* w : f.frm->correo()->tabs()->currentWidget()->findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))) {
            EXPECT_GE(w->width(), std::min(w->minimumSizeHint().width(), 40)) << w->objectName().toStdString();
        }
}

// ---- detail sections, quick search and inter-relation types

namespace {

// The next quick search the form opens searches for `fragment` among PJF of relation type
// `tipo` and hands back its first row; with `choose` false it is closed without a choice.
void answerQuickSearch(zat::ui::ScriptedPromptService& p, const QString& tipo, const QString& fragment, bool choose = true)
{
    p.queueModal([=](QDialog* d) {
        auto* s = qobject_cast<frmPJFFastSearch*>(d);
        EXPECT_TRUE(s);
        if (!s)
            return int(QDialog::Rejected);
        s->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(s));
        QApplication::processEvents();
        EXPECT_EQ(s->windowTitle(), QString::fromUtf8("Búsqueda de PJF para Inter Relación"));
        s->cmbTipo()->setCurrentIndex(s->cmbTipo()->findText(tipo));
        zat::test::type(s->txtData(), fragment);
        zat::test::enter(s->txtData());
        EXPECT_GT(s->grdData()->dataRowCount(), 0) << fragment.toStdString();
        if (choose && s->grdData()->dataRowCount() > 0) {
            auto* g = s->grdData();
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->gridModel()->index(0, 1)).center());
        }
        s->hide();
        return s->result();
    });
}

// A real picture on disk.
QString writePicture(const QTemporaryDir& dir, const QString& name)
{
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

} // namespace

TEST_F(PjfSaveTest, NewEmployeeWithEverySectionIsStoredAndOfferedAsASeller)
{
    QTemporaryDir dir;
    const QString foto = writePicture(dir, QStringLiteral("carnet.jpg"));
    const QString cliente = scalar("SELECT nombre FROM pjf WHERE id_pjf = 101").toString();
    ScopedScriptedPrompts p;
    FormDriver f(0, 2, 0, {}, 1, QStringLiteral("Empleado"));
    for (const char* key : {"secEBar_Empleado", "secEBar_Familiares", "secEBar_EstadoPjf", "secEBar_Capacitacion", "secEBar_InterRelacion"})
        EXPECT_TRUE(f.frm->explorerBar()->section(QLatin1String(key))->shown()) << key;
    f.type("txtId_1", QStringLiteral("Vendedora Nueva"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-7"));

    // Employee data: a seller's department, a sex, a photo (a second of the same type and a
    // missing file are refused).
    auto* dep = f.w<QComboBox>("cmbDepartamento");
    dep->setCurrentIndex(dep->findData(3));
    ASSERT_GE(dep->currentIndex(), 0);
    f.w<QComboBox>("cmbSexoEmp")->setCurrentIndex(1);
    f.choose("cmbTipoFoto", QStringLiteral("Foto Carnet"));
    p->queueFile(foto);
    f.click("cmdAddEmp");
    ASSERT_EQ(f.w<QListWidget>("lstFotos")->count(), 1) << p->texts().join(" / ").toStdString();
    EXPECT_FALSE(f.w<QLabel>("imgFoto")->pixmap().isNull());
    EXPECT_EQ(f.w<QLabel>("stFoto")->text(), foto);
    p->queueFile(foto);
    f.click("cmdAddEmp");
    EXPECT_EQ(p->last()->text, QStringLiteral("Tipo de foto repetida!"));
    f.choose("cmbTipoFoto", QStringLiteral("Firma"));
    p->queueFile(dir.filePath(QStringLiteral("no-esta.jpg")));
    f.click("cmdAddEmp");
    EXPECT_EQ(p->last()->text, QStringLiteral("Archivo no encontrado!\n\n") + dir.filePath(QStringLiteral("no-esta.jpg")));
    EXPECT_EQ(f.w<QListWidget>("lstFotos")->count(), 1);

    // A family member through Enter, a state, a training row and an inter-relation chosen in
    // the quick search.
    f.w<QComboBox>("cmbSexoFam")->setCurrentIndex(0);
    f.type("txtFam_0", QString::fromUtf8("Gómez"));
    f.enter("txtFam_0");
    f.type("txtFam_1", QStringLiteral("Ana"));
    f.enter("txtFam_1");
    f.w<QDateEdit>("dtFechaNacFam")->setDate(QDate(2010, 5, 4));
    f.enter("dtFechaNacFam");
    ASSERT_EQ(f.grid("grdFam")->dataRowCount(), 1);
    f.type("txtEst_0", QStringLiteral("ingreso"));
    f.click("cmdAddEst");
    ASSERT_EQ(f.grid("grdEstado")->dataRowCount(), 1);
    f.w<QDateEdit>("dtCapInicio")->setDate(QDate(2024, 3, 1));
    f.type("txtCap_0", QStringLiteral("40"));
    f.click("cmdAddCap");
    ASSERT_EQ(f.grid("grdCap")->dataRowCount(), 1);
    f.choose("cmbInter", QStringLiteral("Es casa matriz de"));
    EXPECT_EQ(f.w<QLineEdit>("txtInter_1")->text(), QStringLiteral("Sucursal - Es sucursal de"));
    answerQuickSearch(*p, QStringLiteral("Cliente"), cliente.mid(2, 6).toLower());
    f.click("cmdSearchInter");
    EXPECT_EQ(f.w<QLineEdit>("txtInter_0")->text(), cliente);
    f.w<QCheckBox>("chkComparteCorreo")->setChecked(true);
    f.click("cmdAddInter");
    ASSERT_EQ(f.grid("grdInter")->dataRowCount(), 1) << p->texts().join(" / ").toStdString();

    p->queueAnswer(PromptAnswer::Yes); // another entry
    f.click("cmdGrabar");
    const int id = f.frm->savedId();
    ASSERT_GT(id, 0) << p->texts().join(" / ").toStdString();
    const QString where = QStringLiteral(" WHERE id_pjf = %1").arg(id);
    EXPECT_EQ(rows("SELECT id_tipo_departamento, sexo FROM empleados" + where), QStringList{"3|F"});
    EXPECT_EQ(rows("SELECT id_tipo_foto, path, file_name FROM fotos_pjf" + where),
              QStringList{QStringLiteral("1|%1/|carnet.jpg").arg(dir.path())});
    EXPECT_EQ(rows("SELECT apellido, nombre, to_char(fecha_nacimiento, 'DD/MM/YYYY'), sexo FROM familiares" + where),
              QStringList{QString::fromUtf8("Gómez|Ana|04/05/2010|M")});
    EXPECT_EQ(rows("SELECT observaciones FROM estados_pjf" + where), QStringList{"ingreso"});
    EXPECT_EQ(rows("SELECT avance, to_char(fecha_inicio, 'DD/MM/YYYY') FROM capacitaciones_empleado" + where), QStringList{"40|01/03/2024"});
    EXPECT_EQ(rows(QStringLiteral("SELECT id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, comparte_correo FROM inter_relaciones "
                                  "WHERE %1 IN (id_pjf1, id_pjf2) ORDER BY 1").arg(id)),
              (QStringList{QStringLiteral("101|%1|-1|1|1").arg(id), QStringLiteral("%1|101|1|-1|1").arg(id)}));
    // The voucher window's seller list offers her.
    std::vector<PjfFastRow> vendedores;
    QString error;
    ASSERT_TRUE(DB_GetVendedores(vendedores, error)) << error.toStdString();
    EXPECT_TRUE(std::any_of(vendedores.begin(), vendedores.end(),
                            [&](const PjfFastRow& v) { return v.idPjf == id && v.nombre == QLatin1String("Vendedora Nueva"); }));
    // The other PJF reads the inverse relation.
    std::vector<InterRelacionPjf> inversas;
    ASSERT_TRUE(DB_GetInterRelacionesPJF(101, inversas, error)) << error.toStdString();
    EXPECT_TRUE(std::any_of(inversas.begin(), inversas.end(),
                            [&](const InterRelacionPjf& r) { return r.id_pjf2 == id && r.id_rel1 == -1 && r.id_rel2 == 1; }));

    // The window starts over; an employee saved with no state gets the first type's, now.
    EXPECT_EQ(f.grid("grdEstado")->dataRowCount(), 0);
    EXPECT_EQ(f.grid("grdInter")->dataRowCount(), 0);
    EXPECT_EQ(f.w<QListWidget>("lstFotos")->count(), 0);
    f.type("txtId_1", QStringLiteral("Sin Estados"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-8"));
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    p->queueAnswer(PromptAnswer::No);
    f.click("cmdGrabar");
    const int second = f.frm->savedId();
    ASSERT_GT(second, id);
    const QStringList estados = rows(QStringLiteral("SELECT e.id_tipo_estado, to_char(e.fecha, 'YYYY-MM-DD HH24:MI') FROM estados_pjf e "
                                                    "WHERE e.id_pjf = %1").arg(second));
    ASSERT_EQ(estados.size(), 1);
    std::vector<TipoItem> tipos;
    ASSERT_TRUE(DB_GetTiposestadoPJF(QStringLiteral("1"), tipos, error)) << error.toStdString();
    ASSERT_FALSE(tipos.empty());
    const QString firstType = QString::number(tipos.front().id);
    EXPECT_TRUE(estados[0].startsWith(firstType + "|" + before.left(13))) << estados[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("empleados WHERE id_pjf = %1").arg(second)), 1);
}

TEST_F(PjfSaveTest, InterRelationsAddedAndRemovedReachBothPjfAndTheMailRouting)
{
    // Client 101 and the contacts it shares its mail with.
    const QStringList shared = rows("SELECT id_pjf2 FROM inter_relaciones WHERE id_pjf1 = 101 AND comparte_correo = 1 ORDER BY 1");
    ASSERT_FALSE(shared.isEmpty()) << "demo data";
    const int proveedor = scalar("SELECT min(r.id_pjf) FROM relacion r WHERE r.id_tipo_relacion = 4").toInt();
    const QString nombreProveedor = scalar(QStringLiteral("SELECT nombre FROM pjf WHERE id_pjf = %1").arg(proveedor)).toString();
    ASSERT_GT(proveedor, 0);
    handOver(101);
    ScopedScriptedPrompts p;
    FormDriver f(1, 8, 101, scalar("SELECT nombre FROM pjf WHERE id_pjf = 101").toString(), 2);
    auto* routing = f.frm->correo()->grdDireccionesIndirectas();
    const int routed = routing->dataRowCount();
    const int loaded = f.grid("grdInter")->dataRowCount();
    ASSERT_GT(loaded, 0);

    // Removing the first row lets the mail routing go of that PJF first.
    const int removed = f.grid("grdInter")->cellText(1, 4).toInt();
    f.grid("grdInter")->selectRow(1);
    f.click("cmdRemInter");
    EXPECT_EQ(f.grid("grdInter")->dataRowCount(), loaded - 1);
    EXPECT_EQ(routing->dataRowCount(), routed - (shared.contains(QString::number(removed)) ? 1 : 0));

    // Adding one through the quick search; the same PJF with the same type again, and the PJF
    // itself, are refused.
    f.choose("cmbInter", QStringLiteral("Factura a nombre de"));
    answerQuickSearch(*p, QStringLiteral("Proveedor"), nombreProveedor);
    f.click("cmdSearchInter");
    f.w<QCheckBox>("chkComparteCorreo")->setChecked(false);
    f.type("txtInter_2", QStringLiteral("paga"));
    f.enter("txtInter_2");
    EXPECT_EQ(f.grid("grdInter")->dataRowCount(), loaded);
    EXPECT_EQ(routing->dataRowCount(), routed - (shared.contains(QString::number(removed)) ? 1 : 0) + 1);
    answerQuickSearch(*p, QStringLiteral("Proveedor"), nombreProveedor);
    f.click("cmdSearchInter");
    f.click("cmdAddInter");
    EXPECT_EQ(p->last()->text, QString::fromUtf8("La PJF ya tiene esa relación con la PJF elegida."));
    answerQuickSearch(*p, QStringLiteral("Cliente"), scalar("SELECT nombre FROM pjf WHERE id_pjf = 101").toString());
    f.click("cmdSearchInter");
    f.click("cmdAddInter");
    EXPECT_EQ(p->last()->text, QString::fromUtf8("Una PJF no puede relacionarse consigo misma."));
    EXPECT_EQ(f.grid("grdInter")->dataRowCount(), loaded);
    // A search closed without a choice keeps the PJF chosen before.
    const QString chosen = f.w<QLineEdit>("txtInter_0")->text();
    answerQuickSearch(*p, QStringLiteral("Proveedor"), nombreProveedor, false);
    f.click("cmdSearchInter");
    EXPECT_EQ(f.w<QLineEdit>("txtInter_0")->text(), chosen);

    f.click("cmdGrabar");
    ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(count(QStringLiteral("inter_relaciones WHERE (id_pjf1 = 101 AND id_pjf2 = %1) OR (id_pjf1 = %1 AND id_pjf2 = 101)").arg(removed)), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT id_pjf1, id_tipo_relacion1, observaciones, comparte_correo FROM inter_relaciones "
                                  "WHERE 101 IN (id_pjf1, id_pjf2) AND %1 IN (id_pjf1, id_pjf2) ORDER BY 1").arg(proveedor)),
              (QStringList{"101|3|paga|0", QStringLiteral("%1|-3|paga|0").arg(proveedor)}));
    auto routingRows = DB_GetCorreoRelacionados(101);
    ASSERT_TRUE(routingRows) << routingRows.text().toStdString();
    for (const CorreoRelacionado& c : *routingRows)
        EXPECT_NE(c.idPjf, removed);
}

TEST_F(PjfSaveTest, TrainingRowsThatCannotBeStoredBlockTheSaveAndAreShown)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 2, 0, {}, 1, QStringLiteral("Empleado"));
    f.type("txtId_1", QStringLiteral("Con Cursos"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-3"));
    const struct {
        const char* avance;
        QDate actualizacion, inicio;
        bool ok;
        const char* focus;
    } cases[] = {
        {"2.5", QDate(2024, 5, 1), QDate(2024, 1, 1), false, "txtCap_0"}, // the column holds whole numbers
        {"diez", QDate(2024, 5, 1), QDate(2024, 1, 1), false, "txtCap_0"},
        {"10", QDate(2023, 12, 31), QDate(2024, 1, 1), false, "dtCapAct"},
        {"-3", QDate(2024, 1, 1), QDate(2024, 1, 1), true, nullptr}, // equal dates pass
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.avance);
        f.w<QDateEdit>("dtCapAct")->setDate(c.actualizacion);
        f.w<QDateEdit>("dtCapInicio")->setDate(c.inicio);
        f.type("txtCap_0", QLatin1String(c.avance));
        // A good row before the one checked.
        f.click("cmdAddCap");
        PjfDocument& doc = f.frm->document();
        ASSERT_EQ(doc.capacitaciones.size(), 1u);
        const auto missing = doc.validate();
        EXPECT_EQ(missing.has_value(), !c.ok);
        if (!c.ok) {
            p->clear();
            f.click("cmdGrabar");
            EXPECT_EQ(p->texts(), QStringList{"Complete los datos obligatorios que faltan cargarse"});
            EXPECT_TRUE(f.frm->isVisible());
            EXPECT_TRUE(f.frm->explorerBar()->section("secEBar_Capacitacion")->expanded());
            EXPECT_EQ(f.grid("grdCap")->selectedRow(), 1);
            EXPECT_EQ(QApplication::focusWidget(), f.w(c.focus));
            EXPECT_EQ(f.w<QLineEdit>("txtCap_0")->text(), QLatin1String(c.avance));
        }
        f.grid("grdCap")->selectRow(1);
        f.click("cmdRemCap");
    }
    EXPECT_EQ(count("pjf WHERE nombre = 'Con Cursos'"), 0);
}

TEST_F(PjfSaveTest, FamilyMembersAreRewrittenWhenSelectedAndPhotosSplitOnLoad)
{
    QTemporaryDir dir;
    const QString foto = writePicture(dir, QStringLiteral("a b.jpg"));
    ScopedScriptedPrompts p;
    FormDriver f(0, 2, 0, {}, 1, QStringLiteral("Empleado"));
    f.type("txtId_1", QStringLiteral("Familia"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-1"));
    f.choose("cmbTipoFoto", QStringLiteral("Firma"));
    p->queueFile(foto);
    f.click("cmdAddEmp");
    for (const char* apellido : {"Uno", "Dos"}) {
        f.type("txtFam_0", QLatin1String(apellido));
        f.click("cmdAddFam");
    }
    ASSERT_EQ(f.grid("grdFam")->dataRowCount(), 2);
    // Clicking a member and pressing Enter in the birth date rewrites it.
    f.grid("grdFam")->selectRow(1);
    EXPECT_EQ(f.w<QLineEdit>("txtFam_0")->text(), QStringLiteral("Uno"));
    f.w<QLineEdit>("txtFam_0")->clear();
    f.type("txtFam_0", QStringLiteral("Primero"));
    f.w<QComboBox>("cmbSexoFam")->setCurrentIndex(1);
    f.enter("dtFechaNacFam");
    ASSERT_EQ(f.grid("grdFam")->dataRowCount(), 2);
    EXPECT_EQ(f.grid("grdFam")->cellText(1, 2), QStringLiteral("Primero"));
    EXPECT_EQ(f.grid("grdFam")->cellText(1, 5), f.w<QComboBox>("cmbSexoFam")->itemText(1));
    p->queueAnswer(PromptAnswer::No);
    f.click("cmdGrabar");
    const int id = f.frm->savedId();
    ASSERT_GT(id, 0) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT id_familiar_orden, apellido, sexo FROM familiares WHERE id_pjf = %1 ORDER BY 1").arg(id)),
              (QStringList{"0|Primero|F", "1|Dos|M"}));

    // Opened again, the photo shows and an untouched save keeps folder and file name apart.
    handOver(id);
    FormDriver g(1, 2, id, QStringLiteral("Familia"), 1, QStringLiteral("Empleado"));
    ASSERT_EQ(g.w<QListWidget>("lstFotos")->count(), 1);
    EXPECT_EQ(g.w<QListWidget>("lstFotos")->item(0)->text(), foto);
    EXPECT_FALSE(g.w<QLabel>("imgFoto")->pixmap().isNull());
    EXPECT_EQ(g.grid("grdFam")->cellText(1, 5), g.w<QComboBox>("cmbSexoFam")->itemText(1));
    // A photo file gone since shows no picture rather than the previous one.
    ASSERT_TRUE(QFile::remove(foto));
    g.w<QListWidget>("lstFotos")->setCurrentRow(-1);
    g.w<QListWidget>("lstFotos")->setCurrentRow(0);
    EXPECT_TRUE(g.w<QLabel>("imgFoto")->pixmap().isNull());
    g.click("cmdGrabar");
    ASSERT_EQ(g.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT path, file_name FROM fotos_pjf WHERE id_pjf = %1").arg(id)),
              QStringList{dir.path() + "/|a b.jpg"});
}

TEST_F(PjfSaveTest, QuickSearchFindsByFragmentOrNumberAndHandsBackTheChoice)
{
    m_db->exec(QStringLiteral("INSERT INTO pjf (id_pjf, nombre) VALUES (90001, 'Barra A\\B SRL'), (90002, 'Cien%Sur SA')"));
    m_db->exec(QStringLiteral("INSERT INTO relacion (id_pjf, id_tipo_relacion) VALUES (90001, 2), (90002, 2)"));
    // The condition the server accepts, quotes never inside.
    EXPECT_EQ(FastSearchFilter(5, 2, QStringLiteral("x")), QStringLiteral("NRO_CLIENTE = 5"));
    EXPECT_EQ(FastSearchFilter(0, 2, QStringLiteral(" o'b\"r ")), QStringLiteral("ID_TIPO_RELACION = 2 AND UPPER(NOMBRE_CLIENTE) LIKE '%OBR%'"));
    const struct {
        qint32 preset;
        qint16 tipo;
        const char* fragment;
        QList<qint32> ids; // empty: compare the count only
        int atLeast;
    } cases[] = {
        {0, 2, "a\\b", {90001}, 1},          // a backslash is a plain character
        {0, 2, "barra a", {90001}, 1},       // lower case matches
        {0, 2, "cien%sur", {90002}, 1},      // % stays a wildcard
        {0, 2, "no existe nadie así", {}, 0}, // no match: no rows, no failure
        {0, 1, "barra", {}, 0},              // other relation type
        {90002, 1, "barra", {90002}, 1},     // by number only
        {0, 2, "", {}, 2},                   // every client
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        std::vector<PjfFastRow> found;
        QString error;
        ASSERT_TRUE(DB_GetDatosPJFFast(c.preset, found, c.tipo, QString::fromUtf8(c.fragment), error)) << error.toStdString();
        EXPECT_GE(int(found.size()), c.atLeast);
        EXPECT_LE(int(found.size()), kFastSearchLimit);
        if (!c.ids.isEmpty() || c.atLeast == 0) {
            QList<qint32> ids;
            for (const PjfFastRow& r : found)
                ids << r.idPjf;
            EXPECT_EQ(ids, c.ids);
        }
    }

    // The window: a preset number searches at once by number, the next search by type and text.
    ScopedScriptedPrompts p;
    frmPJFFastSearch s;
    s.SetFormTitle(QStringLiteral("Buscar"));
    s.SetIDPjf(90001);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QApplication::processEvents();
    ASSERT_EQ(s.rows().size(), 1u);
    EXPECT_EQ(s.rows()[0].idPjf, 90001);
    s.cmbTipo()->setCurrentIndex(s.cmbTipo()->findText(QStringLiteral("Cliente")));
    EXPECT_EQ(QApplication::focusWidget(), s.txtData());
    zat::test::type(s.txtData(), QStringLiteral("O'Sur\""));
    EXPECT_EQ(s.txtData()->text(), QStringLiteral("OSur"));
    s.txtData()->setText(QStringLiteral("cien%"));
    zat::test::enter(s.txtData());
    ASSERT_EQ(s.grdData()->dataRowCount(), 1);
    EXPECT_EQ(s.grdData()->cellText(0, 1), QStringLiteral("Cien%Sur SA"));
    // Nothing found: a double click changes nothing and the window stays.
    s.txtData()->setText(QStringLiteral("zzz no existe"));
    zat::test::enter(s.txtData());
    EXPECT_EQ(s.grdData()->dataRowCount(), 0);
    QTest::mouseDClick(s.grdData()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.GetOutIdPJF(), 0);
    EXPECT_TRUE(s.GetOutNamePJF().isEmpty());
    // Enter on a row chooses it.
    s.txtData()->setText(QStringLiteral("barra a\\"));
    zat::test::enter(s.txtData());
    s.grdData()->setFocus();
    zat::test::enter(s.grdData());
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(s.GetOutIdPJF(), 90001);
    EXPECT_EQ(s.GetOutNamePJF(), QStringLiteral("Barra A\\B SRL"));
    EXPECT_TRUE(p->shown().empty()) << p->texts().join(" / ").toStdString();

    // A failing server: its message under the window's title, and the window closes.
    m_db->exec(QStringLiteral("ALTER FUNCTION pkg_pjf.traer_datos_pjf_fast(varchar) RENAME TO traer_fuera"));
    frmPJFFastSearch t;
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    zat::test::enter(t.txtData());
    ASSERT_FALSE(p->shown().empty());
    EXPECT_EQ(p->last()->title, QString::fromUtf8("Contacte Soporte Técnico"));
    EXPECT_EQ(p->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_EQ(t.result(), QDialog::Rejected);
    EXPECT_FALSE(t.isVisible());
}

TEST_F(PjfSaveTest, SampleIdsListTheRequestsOfAPjf)
{
    const int id = scalar("SELECT min(s.id_pjf) FROM solicitudes s JOIN muestras m ON m.id_solicitud = s.id_solicitud").toInt();
    ASSERT_GT(id, 0) << "demo data";
    std::vector<MuestraIdRow> found;
    QString error;
    ASSERT_TRUE(DB_GetIdsMuestraPJF(id, found, error)) << error.toStdString();
    const int versiones = count(QStringLiteral("muestras_versiones v JOIN solicitudes s ON s.id_solicitud = v.id_solicitud WHERE s.id_pjf = %1").arg(id));
    ASSERT_EQ(int(found.size()), versiones);
    ASSERT_TRUE(DB_GetIdsMuestraPJF(999999, found, error)) << error.toStdString();
    EXPECT_TRUE(found.empty());

    ScopedScriptedPrompts p;
    frmDatosIDPjf w;
    w.SetIDPjf(id);
    w.SetFormTitle(QStringLiteral("Muestras"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    auto* g = w.grdData();
    ASSERT_EQ(g->dataRowCount(), versiones);
    EXPECT_EQ(g->cellText(0, 3), QStringLiteral("Producto"));
    EXPECT_EQ(g->gridModel()->data(g->gridModel()->index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    EXPECT_EQ(g->gridModel()->data(g->gridModel()->index(0, 4), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Muestras"));
    // Shown again, it does not read again.
    m_db->exec(QStringLiteral("ALTER FUNCTION pkg_muestras.traer_datos_id_x_pjf(varchar) RENAME TO fuera"));
    w.hide();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(g->dataRowCount(), versiones);
    EXPECT_TRUE(p->shown().empty());
}

TEST_F(PjfSaveTest, InterRelationTypesComeInPairsKeptConsistentInBothDirections)
{
    ScopedScriptedPrompts p;
    frmInterrelaciones w;
    const size_t pares = w.pares().size();
    ASSERT_GE(pares, 4u) << "demo data";
    // Adding: the pair takes the next id n as (n, -n) and (-n, n).
    w.add();
    ASSERT_EQ(w.mode(), frmInterrelaciones::Mode::Adding);
    auto* model = w.grid()->gridModel();
    const int row = int(pares);
    model->setText(row, 1, QStringLiteral("Auditor"));
    model->setText(row, 2, QStringLiteral("Audita a"));
    model->setText(row, 4, QStringLiteral("Auditado"));
    model->setText(row, 5, QStringLiteral("Es auditado por"));
    // Typing in a stored row does not stick.
    model->setText(0, 2, QStringLiteral("otra cosa"));
    EXPECT_NE(model->text(0, 2), QStringLiteral("otra cosa"));
    w.confirm();
    ASSERT_EQ(w.mode(), frmInterrelaciones::Mode::None) << p->texts().join(" / ").toStdString();
    const int n = scalar("SELECT max(id_tipo_inter_relacion) FROM tipo_inter_relaciones").toInt();
    EXPECT_EQ(rows(QStringLiteral("SELECT id_tipo_inter_relacion, nombre, descripcion, id_tipo_relacionado FROM tipo_inter_relaciones "
                                  "WHERE abs(id_tipo_inter_relacion) = %1 ORDER BY 1 DESC").arg(n)),
              (QStringList{QStringLiteral("%1|Auditor|Audita a|-%1").arg(n), QStringLiteral("-%1|Auditado|Es auditado por|%1").arg(n)}));
    ASSERT_EQ(w.pares().size(), pares + 1);

    // A name any row already holds, trimmed and in any case, is refused; so is an empty one.
    const struct {
        const char* nombre;
        const char* inverso;
        const char* message;
    } refused[] = {
        {" auditado ", "Nuevo", "Se encontró una interrelación con el mismo nombre"},
        {"Nuevo", "CASA MATRIZ", "Se encontró una interrelación con el mismo nombre"},
        {"", "Nuevo", "Error dando de alta una nueva interrelación: "},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.nombre);
        w.add();
        model->setText(int(w.pares().size()) - 1, 1, QString::fromUtf8(r.nombre));
        model->setText(int(w.pares().size()) - 1, 4, QString::fromUtf8(r.inverso));
        w.confirm();
        ASSERT_NE(p->last(), nullptr);
        EXPECT_TRUE(p->last()->text.startsWith(QString::fromUtf8(r.message))) << p->last()->text.toStdString();
        EXPECT_EQ(count("tipo_inter_relaciones"), int(2 * (pares + 1)));
        w.cancel();
    }

    // Editing: the direct name stays, the other texts change on both rows.
    w.edit(row);
    ASSERT_EQ(w.mode(), frmInterrelaciones::Mode::Editing);
    model->setText(row, 1, QStringLiteral("Otro nombre"));
    model->setText(row, 2, QStringLiteral("Revisa a"));
    model->setText(row, 4, QStringLiteral("Revisado"));
    w.confirm();
    EXPECT_EQ(rows(QStringLiteral("SELECT nombre, descripcion FROM tipo_inter_relaciones WHERE abs(id_tipo_inter_relacion) = %1 ORDER BY 1").arg(n)),
              (QStringList{"Auditor|Revisa a", "Revisado|Es auditado por"}));

    // Deleting removes both rows: a negated pair, a pair linked by positive ids; a pair in use stays.
    m_db->exec(QStringLiteral("INSERT INTO tipo_inter_relaciones VALUES (50, 'Socio', 'Es socio de', 51), (51, 'Consocio', 'Tiene por socio a', 50)"));
    w.reload();
    auto selectPair = [&](int id) {
        for (size_t i = 0; i < w.pares().size(); ++i)
            if (w.pares()[i].idDirecto == id)
                w.grid()->selectRow(w.grid()->toGridRow(int(i)));
    };
    EXPECT_EQ(std::count_if(w.pares().begin(), w.pares().end(), [](const ParInterRelacion& r) { return r.idDirecto == 50; }), 1);
    for (int id : {n, 50}) {
        SCOPED_TRACE(id);
        selectPair(id);
        p->queueAnswer(PromptAnswer::Yes);
        w.remove();
        EXPECT_EQ(count(QStringLiteral("tipo_inter_relaciones WHERE abs(id_tipo_inter_relacion) IN (%1, %2)").arg(id).arg(id + 1 == 51 ? 51 : id)), 0);
    }
    EXPECT_TRUE(p->shown()[p->shown().size() - 2].request.text.startsWith(QString::fromUtf8("¿Esta Ud. Seguro de Borrar la interrelacion ")));
    selectPair(2);
    p->queueAnswer(PromptAnswer::Yes);
    w.remove();
    EXPECT_EQ(p->last()->text, QString::fromUtf8("No puede borrar esta interrelación. Posee datos asociados."));
    EXPECT_EQ(count("tipo_inter_relaciones WHERE abs(id_tipo_inter_relacion) = 2"), 2);
    // "No" deletes nothing; without a selected row there is nothing to ask.
    selectPair(1);
    p->queueAnswer(PromptAnswer::No);
    w.remove();
    EXPECT_EQ(count("tipo_inter_relaciones WHERE abs(id_tipo_inter_relacion) = 1"), 2);
}
