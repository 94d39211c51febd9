#include "admin/LugaresDocument.h"
#include "admin/basABM.h"
#include "admin/frmABMPaisProvLoc.h"
#include "admin/frmABMs.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/PjfLookup.h"
#include "pjfui/frmIngresoPJF.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include "Keys.h"
#include "RowsAsText.h"
#include "SqlAssert.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace zat::admin;
using zat::ui::PromptAnswer;
using zat::ui::ScopedScriptedPrompts;

namespace {

class AbmTest : public ::testing::Test {
protected:
    virtual QString driver() const { return QStringLiteral("PostgreSQL"); }
    virtual zat::test::TestDatabase::Contents contents() const { return zat::test::TestDatabase::Contents::Demo; }
    void SetUp() override
    {
        m_db = zat::test::TestDatabase::create(contents());
        ASSERT_TRUE(m_db);
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString(driver()), 10));
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString(driver())))
            << zat::SharedConnection().error().toStdString();
        zat::LoginInfo.IdPjf = scalar("SELECT id_pjf FROM pjf WHERE usuario = 'admin'").toInt();
        zat::pjf::SharedLookupTables() = zat::pjf::PjfLookupTables{};
    }
    void TearDown() override
    {
        zat::CloseConnections();
        m_db.reset();
    }

    QVariant scalar(const QString& sql) { return zat::test::scalarOf(m_db->direct(), sql); }
    // A new entry form of the relation type, shown as the browser opens it; EXPANDED opens
    // every section.
    static std::unique_ptr<zat::pjf::frmIngresoPJF> newEntryForm(qint32 relation, const QString& relationName,
                                                                 qint16 funcType, bool expanded = false)
    {
        auto form = std::make_unique<zat::pjf::frmIngresoPJF>();
        form->SetIDPjf(0, QString(), relation, relationName, QString());
        form->SetTipoFunc(0, funcType);
        form->SetEsteticaForm(0xE0E0E0, 0x808080, 0x808000, 0xFF);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        if (expanded) {
            for (auto* section : form->explorerBar()->sections())
                section->setExpanded(true);
            QApplication::processEvents();
        }
        return form;
    }
    QStringList rows(const QString& sql) { return zat::test::rowsAsText(m_db->direct(), sql, QString()); }
    // The audit rows of the table editor, oldest first.
    QStringList audits(const QString& table)
    {
        return rows(QStringLiteral("SELECT body FROM mensajes WHERE id_tipo_de_mensaje = 2 AND a_pjf = %1 AND subject "
                                   "= 'Cambios en tabla ")
                        .arg(zat::LoginInfo.IdPjf)
                    + table + QStringLiteral("' ORDER BY id_mensaje"));
    }

    // The table editor opened by BUTTON adds one row named NAME.
    void addThrough(ScopedScriptedPrompts& p, zat::pjf::frmIngresoPJF& form, const char* button, const char* table,
                    const QString& name)
    {
        QString opened;
        p->queueModal([&](QDialog* d) {
            auto* w = qobject_cast<frmABMs*>(d);
            EXPECT_TRUE(w);
            if (!w)
                return int(QDialog::Rejected);
            opened = w->config().table;
            auto* m = w->grilla()->gridModel();
            w->agregar();
            // A drop-down column takes the entry of id 2 (a relation type, say).
            for (int c = 0; c < m->columnCountRaw(); ++c)
                if (w->grilla()->columnVisible(c))
                    m->setData(m->index(m->rows() - 1, c),
                               m->column(c).kind == zat::ui::GridCellKind::DropDown ? QStringLiteral("2") : name,
                               Qt::EditRole);
            EXPECT_TRUE(w->grabar()) << table;
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
        EXPECT_EQ(opened, table) << button;
    }
    std::unique_ptr<zat::test::TestDatabase> m_db;
};

// The editor as the person uses it: cells typed through the model, rows added and removed with
// the window's buttons.
struct Editor {
    frmABMs w;
    zat::ui::GridModel* m = nullptr;
    explicit Editor(const QString& table)
    {
        EXPECT_TRUE(w.AbrirABM(table, QStringLiteral("Prueba"), 0, 0));
        m = w.grilla()->gridModel();
    }
    int col(const QString& key) const { return m->columnIndex(key); }
    int rowOfKey(const QString& key) const
    {
        const int k = keyColumn();
        for (int r = 0; r < m->rows(); ++r)
            if (m->text(r, k) == key)
                return r;
        return -1;
    }
    int keyColumn() const
    {
        for (int c = 0; c < m->columnCountRaw(); ++c)
            if (m->column(c).key.startsWith(QLatin1String("PK-")))
                return c;
        return -1;
    }
    void set(int row, int c, const QString& v) { m->setData(m->index(row, c), v, Qt::EditRole); }
    int add()
    {
        w.agregar();
        return m->rows() - 1;
    }
    void remove(int row, ScopedScriptedPrompts& p)
    {
        w.grilla()->setCurrentIndex(m->index(row, 1));
        p->queueAnswer(PromptAnswer::Yes);
        w.quitar();
    }
};

} // namespace

TEST_F(AbmTest, ArticlesAreShownByTheirConfiguration)
{
    ScopedScriptedPrompts p;
    Editor e(QStringLiteral("ITEMS_A_FACTURAR"));
    ASSERT_TRUE(p->texts().isEmpty()) << p->texts().join('|').toStdString();
    QStringList keys, headers;
    for (int c = 0; c < e.m->columnCountRaw(); ++c) {
        keys << e.m->column(c).key;
        headers << e.m->column(c).header;
    }
    EXPECT_EQ(keys, (QStringList{"PK-1-ID_ITEM", "CODIGO", "NOMBRE", "LU-1-ID_TIPO_ITEM", "IMPORTE", "ORDEN"}));
    EXPECT_EQ(headers, (QStringList{"Artículo", "Código", "Concepto", "IVA", "Importe", "Orden"}));
    EXPECT_FALSE(e.w.grilla()->columnVisible(0));
    EXPECT_FALSE(e.w.grilla()->columnVisible(5));
    EXPECT_TRUE(e.w.grilla()->columnVisible(2));
    // Loaded as the table holds it, in key order; the lookup cell keeps the id and shows the name.
    EXPECT_EQ(e.m->rows(), 14);
    const int iva = e.col("LU-1-ID_TIPO_ITEM");
    EXPECT_EQ(e.m->text(0, iva), "1");
    EXPECT_EQ(e.m->data(e.m->index(0, iva)).toString(), QString::fromUtf8("Gravado 21%"));
    EXPECT_EQ(e.m->text(0, e.col("IMPORTE")), "8500.00");
    EXPECT_EQ(NombreColumna("LU-1-ID_TIPO_ITEM"), "ID_TIPO_ITEM");
    EXPECT_EQ(*EsVarchar2("ITEMS_A_FACTURAR", "NOMBRE"), true);
    EXPECT_EQ(*EsVarchar2("ITEMS_A_FACTURAR", "IMPORTE"), false);
    EXPECT_FALSE(EsVarchar2("ITEMS_A_FACTURAR", "NO_EXISTE").ok());

    // The hidden copy as loaded.
    auto* grilla2 = e.w.findChild<zat::ui::Grid*>("Grilla2");
    ASSERT_TRUE(grilla2);
    EXPECT_EQ(grilla2->dataRowCount(), 14);
    EXPECT_FALSE(e.w.findChild<QPushButton*>("cmdOK")->isEnabled());
    e.set(0, e.col("NOMBRE"), "x");
    EXPECT_TRUE(e.w.findChild<QPushButton*>("cmdOK")->isEnabled());

    // A name without a configuration opens nothing and builds no statement.
    frmABMs none;
    EXPECT_FALSE(none.AbrirABM(QStringLiteral("TITULOS"), QString(), 0, 0));
    EXPECT_EQ(p->texts().back(), QString::fromUtf8("La tabla TITULOS no tiene configuración de edición."));
}

TEST_F(AbmTest, EveryConfiguredTableOpens)
{
    for (const char* table : {"ITEMS_A_FACTURAR",
                              "TIPO_ACTIVIDAD",
                              "TIPO_UBICACION_INSUMOS",
                              "TIPOS_DE_INSUMOS",
                              "LOCALIDADES",
                              "PAISES",
                              "PROVINCIAS",
                              "TIPO_COMUNICACION",
                              "TIPO_DIRECCION",
                              "TIPO_FAMILIAR",
                              "TIPO_INTER_RELACIONES",
                              "TIPO_REGISTRO",
                              "MAQUINAS",
                              "TIPO_DURACION",
                              "TIPOS_DE_ESTADOS",
                              "TIPOS_DE_INSTRUMENTOS",
                              "EMPLEADOS",
                              "TIPO_DE_ENVASE",
                              "TIPO_DE_UNIDAD",
                              "TIPO_HOMOGENIZACION",
                              "METODOS_ANALITICOS",
                              "CLASES_DE_MUESTRA"}) {
        ScopedScriptedPrompts p;
        frmABMs w;
        EXPECT_TRUE(w.AbrirABM(QLatin1String(table), QString(), 5000, 5000))
            << table << " " << p->texts().join('|').toStdString();
        EXPECT_EQ(w.config().table, QLatin1String(table));
    }
}

TEST_F(AbmTest, ChangesAdditionsAndRemovalsOfTwoTablesWithTheirAudit)
{
    m_db->exec("INSERT INTO items_a_facturar (id_item, codigo, nombre, id_tipo_item, importe) VALUES (20, 'BO-1', 'Sin "
               "uso', 1, 1)");
    m_db->exec("INSERT INTO tipo_actividad (id_actividad, descripcion) VALUES (40, 'Actividad sin uso')");
    const QString quoted = QString::fromUtf8("Análisis \"premium\" de O'Brien");
    const QString injection = QStringLiteral("x'); DROP TABLE paises; --");
    ScopedScriptedPrompts p;
    {
        Editor e(QStringLiteral("ITEMS_A_FACTURAR"));
        const int nombre = e.col("NOMBRE"), codigo = e.col("CODIGO"), iva = e.col("LU-1-ID_TIPO_ITEM"),
                  importe = e.col("IMPORTE");
        e.set(e.rowOfKey("1"), nombre, quoted);
        e.set(e.rowOfKey("2"), importe, "6300.50");
        for (const QString& n : {injection, QStringLiteral("Segundo nuevo")}) {
            const int r = e.add();
            e.set(r, codigo, "NU-1");
            e.set(r, nombre, n);
            e.set(r, iva, "2");
            e.set(r, importe, "10.5");
        }
        e.remove(e.rowOfKey("20"), p);
        ASSERT_TRUE(e.w.grabar()) << p->texts().join('|').toStdString();
        // Reopened as it now stands; the new keys follow the highest, the removed row included.
        EXPECT_EQ(e.m->rows(), 16);
    }
    EXPECT_EQ(rows("SELECT id_item, codigo, nombre, id_tipo_item, importe::text FROM items_a_facturar WHERE id_item IN "
                   "(1, 2, 20, 21, 22) "
                   "ORDER BY 1"),
              (QStringList{"1|AN-001|" + quoted + "|1|8500.00", "2|AN-002|Análisis bacteriológico de agua|1|6300.50",
                           "21|NU-1|" + injection + "|2|10.50", "22|NU-1|Segundo nuevo|2|10.50"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM paises").toInt(), 8);
    const QStringList a = audits("ITEMS_A_FACTURAR");
    ASSERT_EQ(a.size(), 1);
    const QString body = a.front();
    EXPECT_TRUE(body.contains("Modificación: NOMBRE=" + quoted
                              + QString::fromUtf8("          * Antes valía = Análisis fisicoquímico de agua * ")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QString::fromUtf8("Modificación: CODIGO=AN-001 \n"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QString::fromUtf8("Modificación: IMPORTE=6300.50          * Antes valía = 6200.00 * ")))
        << body.toStdString();
    EXPECT_TRUE(body.contains("Alta  de ID_ITEM=21\nCODIGO=NU-1 \nNOMBRE=" + injection + " \n")) << body.toStdString();
    EXPECT_TRUE(body.contains("Alta  de ID_ITEM=22\n")) << body.toStdString();
    EXPECT_TRUE(body.contains("Borrado: ID_ITEM = 20")) << body.toStdString();

    {
        Editor e(QStringLiteral("TIPO_ACTIVIDAD"));
        const int d = e.col("DESCRIPCION");
        e.set(e.rowOfKey("12"), d, "Construcción y obras");
        const int r = e.add();
        e.set(r, d, "O'Higgins");
        e.remove(e.rowOfKey("40"), p);
        ASSERT_TRUE(e.w.grabar()) << p->texts().join('|').toStdString();
    }
    EXPECT_EQ(rows("SELECT id_actividad, descripcion FROM tipo_actividad WHERE id_actividad >= 12 ORDER BY 1"),
              (QStringList{"12|Construcción y obras", "41|O'Higgins"}));
    const QStringList b = audits("TIPO_ACTIVIDAD");
    ASSERT_EQ(b.size(), 1);
    EXPECT_TRUE(b.front().contains("Alta  de ID_ACTIVIDAD=41\nDESCRIPCION=O'Higgins \n")) << b.front().toStdString();
    EXPECT_TRUE(b.front().contains("Borrado: ID_ACTIVIDAD = 40")) << b.front().toStdString();
}

TEST_F(AbmTest, ARefusedRemovalComesBackAndTheRestOfTheSaveStands)
{
    const QString used = scalar("SELECT min(id_actividad) FROM actividades_pjf").toString();
    const QString unused = QStringLiteral("50");
    m_db->exec("INSERT INTO tipo_actividad (id_actividad, descripcion) VALUES (50, 'Sin uso')");
    ASSERT_FALSE(used.isEmpty());
    const int next = scalar("SELECT max(id_actividad) + 1 FROM tipo_actividad").toInt();
    const QString prepared = QStringLiteral("SELECT count(*) FROM pg_prepared_statements");
    const auto preparedOnSession = [&] {
        QSqlQuery q(zat::SharedConnection().session());
        EXPECT_TRUE(q.exec(prepared) && q.next());
        return q.value(0).toInt();
    };
    ScopedScriptedPrompts p;
    Editor e(QStringLiteral("TIPO_ACTIVIDAD"));
    const int d = e.col("DESCRIPCION");
    e.set(e.rowOfKey("5"), d, "Minería cambiada");
    e.set(e.add(), d, "Nueva que queda");
    // The refused removal stands beside one that goes through.
    const int usedRow = e.rowOfKey(used);
    e.remove(usedRow, p);
    e.remove(e.rowOfKey(unused), p);
    p->clear();
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { warnings << m; });
    const int preparedBefore = preparedOnSession();
    const bool saved = e.w.grabar();
    const int preparedAfter = preparedOnSession();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(saved);
    ASSERT_EQ(p->texts().size(), 1) << p->texts().join('|').toStdString();
    EXPECT_EQ(p->last()->icon, zat::ui::PromptIcon::Warning);
    EXPECT_EQ(p->last()->title, "Cuidado");
    EXPECT_EQ(p->texts().front(),
              "No puede borrar el registro " + QString::number(usedRow + 1) + " porque tiene registros relacionados.");
    // The session holds no statement left behind by the refused delete.
    EXPECT_FALSE(warnings.join('|').contains("Unable to free statement")) << warnings.join('|').toStdString();
    EXPECT_LE(preparedAfter, preparedBefore);
    EXPECT_EQ(scalar("SELECT descripcion FROM tipo_actividad WHERE id_actividad = 5").toString(), "Minería cambiada");
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT descripcion FROM tipo_actividad WHERE id_actividad = %1").arg(next)).toString(),
        "Nueva que queda");
    EXPECT_EQ(scalar("SELECT count(*) FROM tipo_actividad WHERE id_actividad = " + used).toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM tipo_actividad WHERE id_actividad = " + unused).toInt(), 0);
    // The audit tells what ran, not the removal the server refused.
    const QStringList body = audits("TIPO_ACTIVIDAD");
    ASSERT_EQ(body.size(), 1);
    EXPECT_TRUE(body.front().contains("Borrado: ID_ACTIVIDAD = " + unused)) << body.front().toStdString();
    EXPECT_FALSE(body.front().contains("Borrado: ID_ACTIVIDAD = " + used + "\n")) << body.front().toStdString();
    EXPECT_TRUE(body.front().contains(QStringLiteral("Alta  de ID_ACTIVIDAD=%1").arg(next)));
    // The editor shows the table as it now stands, the refused row in it.
    EXPECT_GE(e.rowOfKey(used), 0);
    EXPECT_LT(e.rowOfKey(unused), 0);

    // An insert the server refuses stops the save whole, naming the row.
    Editor items(QStringLiteral("ITEMS_A_FACTURAR"));
    items.set(items.rowOfKey("3"), items.col("NOMBRE"), "Cambio que no queda");
    const int r = items.add();
    items.set(r, items.col("CODIGO"), "SIN-NOMBRE");
    const QStringList articles = rows("SELECT * FROM items_a_facturar ORDER BY 1");
    p->clear();
    warnings.clear();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { warnings << m; });
    EXPECT_FALSE(items.w.grabar());
    qInstallMessageHandler(previous);
    EXPECT_FALSE(warnings.join('|').contains("Unable to free statement")) << warnings.join('|').toStdString();
    ASSERT_EQ(p->texts().size(), 1);
    EXPECT_TRUE(p->texts().front().startsWith("ABMS Fila " + QString::number(r + 1) + ": "))
        << p->texts().front().toStdString();
    EXPECT_EQ(p->last()->title, "Error");
    EXPECT_EQ(rows("SELECT * FROM items_a_facturar ORDER BY 1"), articles);
    EXPECT_TRUE(audits("ITEMS_A_FACTURAR").isEmpty());

    // An article named by voucher lines or voucher types stays.
    Editor again(QStringLiteral("ITEMS_A_FACTURAR"));
    again.remove(again.rowOfKey("1"), p);
    p->clear();
    EXPECT_TRUE(again.w.grabar());
    EXPECT_EQ(p->texts().value(0), "No puede borrar el registro 1 porque tiene registros relacionados.");
    EXPECT_EQ(scalar("SELECT count(*) FROM items_a_facturar WHERE id_item = 1").toInt(), 1);
}

TEST_F(AbmTest, AnUntouchedSaveWritesOnlyTheAuditAndRightsHoldAtSave)
{
    const QStringList before = rows("SELECT * FROM items_a_facturar ORDER BY 1");
    ScopedScriptedPrompts p;
    {
        Editor e(QStringLiteral("ITEMS_A_FACTURAR"));
        // A blank new row is not a row: "+" adds no second one and the save skips it.
        e.add();
        const int n = e.m->rows();
        e.add();
        EXPECT_EQ(e.m->rows(), n);
        ASSERT_TRUE(e.w.grabar()) << p->texts().join('|').toStdString();
    }
    EXPECT_EQ(rows("SELECT * FROM items_a_facturar ORDER BY 1"), before);
    EXPECT_EQ(audits("ITEMS_A_FACTURAR").size(), 1);

    // EMPLEADOS may be edited only: the buttons say so and the save refuses the rest.
    Editor emp(QStringLiteral("EMPLEADOS"));
    p->clear();
    emp.w.agregar();
    emp.w.quitar();
    EXPECT_EQ(p->texts(),
              (QStringList{"No tiene permiso para agregar registros", "No tiene permiso para borrar registros"}));
    const std::optional<AbmConfig> config = ConfiguracionABM("EMPLEADOS");
    ASSERT_TRUE(config);
    const AbmTable loaded = *CargarTablaABM(*config);
    ASSERT_FALSE(loaded.rows.isEmpty());
    QList<QStringList> edited = loaded.rows;
    edited.removeFirst();
    const auto refused = GrabarABM(*config, loaded, edited);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.text(), "No tiene permiso para borrar registros");

    // An audit body above the column's size is cut, not lost.
    const QString cut = CortarCuerpoAuditoria(QString(5000, QLatin1Char('a')));
    EXPECT_EQ(cut.size(), 4000);
    EXPECT_TRUE(cut.endsWith(QString::fromUtf8("…")));
}

TEST_F(AbmTest, NextKeysWaitForASimultaneousSave)
{
    // Another workstation adds an activity and holds its transaction open for a moment.
    const zat::test::ServerInfo& s = zat::test::server();
    const QString dbName = m_db->name();
    std::atomic<bool> locked = false;
    std::thread other([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other"));
            db.setHostName(s.socketDir);
            db.setPort(s.port);
            db.setUserName(s.user);
            db.setPassword(s.password);
            db.setDatabaseName(dbName);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            ASSERT_TRUE(zat::test::execOk(q, "BEGIN"));
            ASSERT_TRUE(
                zat::test::execOk(q, "SELECT pg_advisory_xact_lock(to_regclass('tipo_actividad')::oid::integer)"));
            ASSERT_TRUE(zat::test::execOk(
                q, "INSERT INTO tipo_actividad SELECT max(id_actividad) + 1, 'De otra estación' FROM tipo_actividad"));
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            ASSERT_TRUE(zat::test::execOk(q, "COMMIT"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    });
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ScopedScriptedPrompts p;
    Editor e(QStringLiteral("TIPO_ACTIVIDAD"));
    e.set(e.add(), e.col("DESCRIPCION"), "De esta estación");
    const bool saved = e.w.grabar();
    other.join();
    ASSERT_TRUE(saved) << p->texts().join('|').toStdString();
    EXPECT_EQ(rows("SELECT id_actividad, descripcion FROM tipo_actividad WHERE id_actividad > 12 ORDER BY 1"),
              (QStringList{"13|De otra estación", "14|De esta estación"}));
}

TEST_F(AbmTest, PlacesRefuseDuplicatesPerLevelAndAuditAdditions)
{
    const int lastMessage = scalar("SELECT max(id_mensaje) FROM mensajes").toInt();
    ScopedScriptedPrompts p;
    frmABMPaisProvLoc w;
    using L = frmABMPaisProvLoc;
    auto* paises = w.grid(L::Pais);
    ASSERT_EQ(paises->dataRowCount(), 8);
    const auto typeNew = [&](L::Level level, const QString& name) {
        w.agregar(level);
        auto* m = w.grid(level)->gridModel();
        m->setData(m->index(m->rows() - 1, 1), name, Qt::EditRole);
        w.confirmar(level);
    };
    const auto rowOf = [&](L::Level level, const QString& name) {
        for (int r = 0; r < w.grid(level)->dataRowCount(); ++r)
            if (w.grid(level)->cellText(r, 1) == name)
                return r;
        return -1;
    };

    // Countries: any case and blanks find Argentina; an empty name keeps the adding state.
    w.agregar(L::Pais);
    w.confirmar(L::Pais);
    EXPECT_TRUE(w.adding(L::Pais));
    EXPECT_TRUE(w.findChild<QPushButton*>("cmdConfirmarAltaPais")->isVisibleTo(&w));
    auto* m = paises->gridModel();
    m->setData(m->index(m->rows() - 1, 1), "  argentina ", Qt::EditRole);
    w.confirmar(L::Pais);
    EXPECT_EQ(p->texts(), QStringList{"Ese pais ya existe"});
    EXPECT_EQ(p->last()->title, "Alta de pais");
    EXPECT_FALSE(w.adding(L::Pais));
    typeNew(L::Pais, "  Perú  ");
    EXPECT_EQ(scalar("SELECT id_pais || '|' || nombre FROM paises WHERE nombre LIKE 'Per%'").toString(), "9|Perú");
    EXPECT_GE(rowOf(L::Pais, "Perú"), 0);

    // Provinces within the active country; the same name elsewhere is accepted.
    w.elegir(L::Pais, rowOf(L::Pais, "Argentina"));
    EXPECT_EQ(w.activeId(L::Pais), 1);
    p->clear();
    typeNew(L::Provincia, QString::fromUtf8("córdoba"));
    EXPECT_EQ(p->texts(), QStringList{"Esa provincia ya existe"});
    EXPECT_EQ(p->last()->title, "Alta de provincias");
    w.elegir(L::Pais, rowOf(L::Pais, "Uruguay"));
    typeNew(L::Provincia, QString::fromUtf8("Córdoba"));
    EXPECT_EQ(scalar("SELECT count(*) FROM provincias WHERE nombre = 'Córdoba'").toInt(), 2);
    EXPECT_EQ(w.activeId(L::Pais), 2);

    // Localities within the active province.
    w.elegir(L::Pais, rowOf(L::Pais, "Argentina"));
    w.elegir(L::Provincia, rowOf(L::Provincia, "Buenos Aires"));
    p->clear();
    typeNew(L::Localidad, "LA PLATA ");
    EXPECT_EQ(p->texts(), QStringList{"Esa localidad ya existe"});
    EXPECT_EQ(p->last()->title, "Alta de localidades");
    typeNew(L::Localidad, "Tandil");
    EXPECT_GE(rowOf(L::Localidad, "Tandil"), 0);
    EXPECT_EQ(scalar("SELECT id_pais || '|' || id_provincia FROM localidades WHERE nombre = 'Tandil'").toString(),
              "1|1");

    EXPECT_EQ(rows("SELECT body FROM mensajes WHERE id_tipo_de_mensaje = 3 AND subject = 'Cambio en Configuración' AND "
                   "id_mensaje > "
                   + QString::number(lastMessage) + " ORDER BY id_mensaje"),
              (QStringList{"Se da de alta un nuevo país: Perú", "Se da de alta una nueva provincia: Córdoba",
                           "Se da de alta una nueva localidad: Tandil"}));

    // Removals: a country with provinces cannot be chosen for removal; a used locality stays.
    w.elegir(L::Pais, rowOf(L::Pais, "Argentina"));
    EXPECT_FALSE(w.findChild<QPushButton*>("cmdBorrarPais")->isEnabled());
    w.elegir(L::Provincia, rowOf(L::Provincia, "Buenos Aires"));
    const QString used =
        scalar("SELECT nombre FROM localidades WHERE id_localidad = (SELECT min(id_localidad) FROM direccion "
               "WHERE id_provincia = 1)")
            .toString();
    ASSERT_FALSE(used.isEmpty());
    w.elegir(L::Localidad, rowOf(L::Localidad, used));
    p->clear();
    w.borrar(L::Localidad);
    EXPECT_EQ(p->texts(), QStringList{"No puede borrar esta localidad. Posee datos asociados."});
    w.elegir(L::Localidad, rowOf(L::Localidad, "Tandil"));
    w.borrar(L::Localidad);
    EXPECT_EQ(scalar("SELECT count(*) FROM localidades WHERE nombre = 'Tandil'").toInt(), 0);
    w.elegir(L::Pais, rowOf(L::Pais, "Perú"));
    EXPECT_TRUE(w.findChild<QPushButton*>("cmdBorrarPais")->isEnabled());
    w.grid(L::Pais)->selectRow(rowOf(L::Pais, "Perú"));
    w.borrar(L::Pais);
    EXPECT_EQ(scalar("SELECT count(*) FROM paises").toInt(), 8);
}

// The places editor's document without its window: what each level holds and which entries stay
// active after a removal; the window shows an audit row that cannot be written.
TEST_F(AbmTest, PlacesDocumentKeepsTheLevelsAndTheirActiveEntries)
{
    using D = LugaresDocument;
    D doc;
    ASSERT_TRUE(doc.cargar(D::Pais));
    ASSERT_EQ(doc.lugares(D::Pais).size(), 8);
    EXPECT_FALSE(doc.puedeAgregar(D::Provincia));
    const int argentina = doc.indice(D::Pais, 1);
    ASSERT_GE(argentina, 0);
    doc.setActivo(D::Pais, 1, doc.lugares(D::Pais)[argentina].nombre);
    ASSERT_TRUE(doc.cargar(D::Provincia, 1));
    doc.setActivo(D::Provincia, 1, "Buenos Aires");
    EXPECT_TRUE(doc.puedeAgregar(D::Localidad));
    doc.empezarAlta(D::Localidad);
    doc.setNombreNuevo(D::Localidad, "  Tandil ");
    const auto added = doc.confirmarAlta(D::Localidad);
    ASSERT_TRUE(added) << added.text().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_pais || '|' || id_provincia || '|' || nombre FROM localidades WHERE "
                                    "id_localidad = %1")
                         .arg(*added))
                  .toString(),
              "1|1|Tandil");
    doc.setNombreNuevo(D::Localidad, "TANDIL");
    EXPECT_EQ(doc.confirmarAlta(D::Localidad).code(), kLugarDuplicado);
    ASSERT_TRUE(doc.auditarAlta(D::Localidad, "  Tandil "));
    EXPECT_EQ(scalar("SELECT body FROM mensajes WHERE id_mensaje = (SELECT max(id_mensaje) FROM mensajes)").toString(),
              "Se da de alta una nueva localidad: Tandil");

    // A locality removed leaves its country and province active; a refused removal changes nothing.
    doc.setActivo(D::Localidad, *added, "Tandil");
    ASSERT_TRUE(doc.borrar(D::Localidad, *added));
    EXPECT_EQ(doc.activo(D::Localidad), 0);
    EXPECT_EQ(doc.activo(D::Provincia), 1);
    EXPECT_EQ(doc.activo(D::Pais), 1);
    const belvar::Status refused = doc.borrar(D::Provincia, 1);
    EXPECT_EQ(refused.code(), kLugarConDatos);
    EXPECT_EQ(doc.activo(D::Provincia), 1);
    // A province removed leaves its country active.
    const auto spare = AltaProvincia(1, "Provincia sin uso");
    ASSERT_TRUE(spare);
    ASSERT_TRUE(doc.borrar(D::Provincia, *spare));
    EXPECT_EQ(doc.activo(D::Provincia), 0);
    EXPECT_EQ(doc.activo(D::Pais), 1);

    // The window: the entry stands, the audit row that could not be written is told.
    m_db->exec("CREATE FUNCTION test_sin_auditoria() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "RAISE EXCEPTION 'sin lugar para la auditoria'; END $$;"
               "CREATE TRIGGER test_sin_auditoria BEFORE INSERT ON mensajes FOR EACH ROW "
               "EXECUTE FUNCTION test_sin_auditoria()");
    ScopedScriptedPrompts p;
    frmABMPaisProvLoc w;
    w.agregar(frmABMPaisProvLoc::Pais);
    auto* m = w.grid(frmABMPaisProvLoc::Pais)->gridModel();
    m->setData(m->index(m->rows() - 1, 1), "Tierra de prueba", Qt::EditRole);
    w.confirmar(frmABMPaisProvLoc::Pais);
    EXPECT_EQ(scalar("SELECT count(*) FROM paises WHERE nombre = 'Tierra de prueba'").toInt(), 1);
    ASSERT_EQ(p->texts().size(), 1);
    EXPECT_TRUE(p->texts().front().contains("sin lugar para la auditoria")) << p->texts().front().toStdString();
    EXPECT_EQ(p->last()->title, QString::fromUtf8("Auditoría"));
    EXPECT_EQ(p->last()->icon, zat::ui::PromptIcon::Critical);
    EXPECT_FALSE(w.adding(frmABMPaisProvLoc::Pais));
}

TEST_F(AbmTest, TheEntryFormOpensTheEditorsAndListsWhatWasAdded)
{
    registerABMWindows();
    ScopedScriptedPrompts p;
    auto entry = newEntryForm(2, QStringLiteral("Cliente"), 0);
    zat::pjf::frmIngresoPJF& form = *entry;
    auto* pais = form.findChild<QComboBox*>("cmbPais");
    auto* provincia = form.findChild<QComboBox*>("cmbProvincia");
    auto* localidad = form.findChild<QComboBox*>("cmbLocalidad");
    ASSERT_TRUE(pais && provincia && localidad);
    pais->setCurrentIndex(pais->findText("Argentina"));
    emit pais->activated(pais->currentIndex());
    provincia->setCurrentIndex(provincia->findText(QString::fromUtf8("Córdoba")));
    emit provincia->activated(provincia->currentIndex());
    ASSERT_EQ(localidad->findText("Alta Gracia"), -1);

    // The places button: a locality added in the editor is in the form's list on return.
    p->queueModal([](QDialog* d) {
        auto* w = qobject_cast<frmABMPaisProvLoc*>(d);
        EXPECT_TRUE(w);
        if (!w)
            return int(QDialog::Rejected);
        using L = frmABMPaisProvLoc;
        for (int r = 0; r < w->grid(L::Pais)->dataRowCount(); ++r)
            if (w->grid(L::Pais)->cellText(r, 1) == "Argentina")
                w->elegir(L::Pais, r);
        for (int r = 0; r < w->grid(L::Provincia)->dataRowCount(); ++r)
            if (w->grid(L::Provincia)->cellText(r, 1) == QString::fromUtf8("Córdoba"))
                w->elegir(L::Provincia, r);
        w->agregar(L::Localidad);
        auto* m = w->grid(L::Localidad)->gridModel();
        m->setData(m->index(m->rows() - 1, 1), "Alta Gracia", Qt::EditRole);
        w->confirmar(L::Localidad);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(form.findChild<QPushButton*>("cmdABM_11"), Qt::LeftButton);
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join('|').toStdString();
    EXPECT_EQ(pais->currentText(), "Argentina");
    EXPECT_EQ(provincia->currentText(), QString::fromUtf8("Córdoba"));
    EXPECT_GE(localidad->findText("Alta Gracia"), 0);

    // The activity button: the table editor on TIPO_ACTIVIDAD; what it adds is offered next.
    const struct {
        const char* button;
        const char* table;
        const char* combo;
    } buttons[] = {{"cmdABM_0", "TIPO_ACTIVIDAD", "cmbActividad"},
                   {"cmdABM_1", "TIPO_COMUNICACION", "cmbContactos"},
                   {"cmdABM_2", "TIPO_REGISTRO", "cmbDocumento"},
                   {"cmdABM_8", "TIPO_DIRECCION", "cmbDirecciones"},
                   {"cmdABM_12", "TIPO_FORMAS_DE_PAGO", "cmbFormaDePago"}};
    for (const auto& b : buttons) {
        addThrough(p, form, b.button, b.table, QString::fromUtf8("Nuevo código"));
        EXPECT_GE(form.findChild<QComboBox*>(b.combo)->findText(QString::fromUtf8("Nuevo código")), 0) << b.button;
    }
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join('|').toStdString();
    form.reject();
}

TEST_F(AbmTest, TheFamilySectionsButtonsOpenTheirEditors)
{
    registerABMWindows();
    ScopedScriptedPrompts p;
    auto entry = newEntryForm(1, QStringLiteral("Empleado"), 2, true);
    zat::pjf::frmIngresoPJF& form = *entry;
    auto* tipo = form.findChild<QPushButton*>("cmdABM_5");
    auto* lugares = form.findChild<QPushButton*>("cmdABM_6");
    ASSERT_TRUE(tipo && lugares);

    // Family types: the table editor on TIPO_FAMILIAR; what it adds is offered on return.
    addThrough(p, form, "cmdABM_5", "TIPO_FAMILIAR", QStringLiteral("Bisabuelo"));
    EXPECT_GE(form.findChild<QComboBox*>("cmbFam")->findText("Bisabuelo"), 0);

    // Places: the places editor.
    bool places = false;
    p->queueModal([&](QDialog* d) {
        places = qobject_cast<frmABMPaisProvLoc*>(d) != nullptr;
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(lugares, Qt::LeftButton);
    EXPECT_TRUE(places);
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join('|').toStdString();
    form.reject();
}

TEST_F(AbmTest, TheMainWindowsArgumentsOpenTheArticles)
{
    registerABMWindows();
    ScopedScriptedPrompts p;
    QString title, table;
    p->queueModal([&](QDialog* d) {
        title = d->windowTitle();
        if (auto* w = qobject_cast<frmABMs*>(d))
            table = w->config().table;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(zat::openWindow(
        "frmABMs", {{"tabla", "ITEMS_A_FACTURAR"}, {"titulo", "Artículos"}, {"ancho", 5000}, {"alto", 5000}}));
    EXPECT_EQ(title, "Artículos");
    EXPECT_EQ(table, "ITEMS_A_FACTURAR");
}

// The same save over both connection paths: bound quotes, and a refused removal that comes
// back while the rest of the save is stored.
class AbmPaths : public AbmTest, public ::testing::WithParamInterface<const char*> {
protected:
    QString driver() const override { return QLatin1String(GetParam()); }
};

TEST_P(AbmPaths, ARefusedRemovalKeepsTheRestOfTheSave)
{
    const QString used = scalar("SELECT min(id_tipo_comunicacion) FROM comunicaciones").toString();
    ASSERT_FALSE(used.isEmpty());
    ScopedScriptedPrompts p;
    Editor e(QStringLiteral("TIPO_COMUNICACION"));
    const int d = e.col("DESCRIPCION");
    const QString typed = QStringLiteral("Fax ''; DELETE FROM pjf; -- \"x\"");
    e.set(e.add(), d, typed);
    e.remove(e.rowOfKey(used), p);
    const QStringList before = rows("SELECT * FROM tipo_comunicacion ORDER BY 1");
    p->clear();
    EXPECT_TRUE(e.w.grabar());
    EXPECT_EQ(p->texts().size(), 1) << p->texts().join('|').toStdString();
    EXPECT_TRUE(p->texts().value(0).endsWith(" porque tiene registros relacionados."))
        << p->texts().join('|').toStdString();
    EXPECT_EQ(rows("SELECT * FROM tipo_comunicacion ORDER BY 1").size(), before.size() + 1);
    EXPECT_EQ(
        scalar(
            "SELECT descripcion FROM tipo_comunicacion WHERE id_tipo_comunicacion = (SELECT max(id_tipo_comunicacion) "
            "FROM tipo_comunicacion)")
            .toString(),
        typed);
    EXPECT_EQ(scalar("SELECT count(*) FROM tipo_comunicacion WHERE id_tipo_comunicacion = " + used).toInt(), 1);
    EXPECT_GT(scalar("SELECT count(*) FROM pjf").toInt(), 0);
    EXPECT_EQ(audits("TIPO_COMUNICACION").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, AbmPaths, ::testing::Values("PostgreSQL", "PostgreSQL Unicode"),
                         [](const auto& path) { return std::string(path.index == 0 ? "Native" : "Odbc"); });

// A site's database as zat-migrate makes it without the demo: the code tables a client's save
// needs and no window fills are there, the others are filled from the entry form's own "..."
// buttons, and the first client is stored.
class AbmNewSite : public AbmTest {
protected:
    zat::test::TestDatabase::Contents contents() const override { return zat::test::TestDatabase::Contents::NewSite; }

    static void choose(QComboBox* combo, const QString& text)
    {
        ASSERT_TRUE(combo);
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
};

TEST_F(AbmNewSite, TheFirstClientIsSavedWithCodesAddedFromTheEntryForm)
{
    EXPECT_EQ(scalar("SELECT count(*) FROM pjf WHERE id_pjf <> 9999").toInt(), 1);
    EXPECT_EQ(rows("SELECT id_tipo_iva || ' ' || nombre FROM tipo_iva ORDER BY 1"),
              (QStringList{"1 Responsable Inscripto", "2 Monotributista", "3 Exento", "4 Consumidor Final",
                           "5 No Responsable"}));
    EXPECT_EQ(rows("SELECT nombre FROM tipos_de_monedas ORDER BY id_moneda"),
              (QStringList{"Pesos", QString::fromUtf8("Dólares Estadounidenses")}));
    for (const char* empty : {"tipo_formas_de_pago", "tipo_actividad", "tipo_comunicacion"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(empty)).toInt(), 0) << empty;

    registerABMWindows();
    ScopedScriptedPrompts p;
    auto entry = newEntryForm(2, QStringLiteral("Cliente"), 0, true);
    zat::pjf::frmIngresoPJF& form = *entry;
    addThrough(p, form, "cmdABM_0", "TIPO_ACTIVIDAD", QString::fromUtf8("Análisis de aguas"));
    addThrough(p, form, "cmdABM_1", "TIPO_COMUNICACION", QString::fromUtf8("Teléfono"));
    addThrough(p, form, "cmdABM_12", "TIPO_FORMAS_DE_PAGO", QStringLiteral("Contado"));
    ASSERT_TRUE(p->texts().isEmpty()) << p->texts().join('|').toStdString();

    zat::test::type(form.findChild<QWidget*>("txtId_1"), QString::fromUtf8("Cooperativa Agrícola Ñuble"));
    choose(form.findChild<QComboBox*>("cmbActividad"), QString::fromUtf8("Análisis de aguas"));
    QTest::mouseClick(form.findChild<QPushButton*>("cmdAddAct"), Qt::LeftButton);
    choose(form.findChild<QComboBox*>("cmbContactos"), QString::fromUtf8("Teléfono"));
    zat::test::type(form.findChild<QWidget*>("txtContactos_0"), QStringLiteral("0341-4400000"));
    QTest::mouseClick(form.findChild<QPushButton*>("cmdAddCont"), Qt::LeftButton);
    // The client number invoices need, of the type the migrations bring.
    choose(form.findChild<QComboBox*>("cmbDocumento"), QStringLiteral("Nro. Cliente"));
    zat::test::type(form.findChild<QWidget*>("txtDocumento"), QStringLiteral("1001"));
    QTest::mouseClick(form.findChild<QPushButton*>("cmdAddDoc"), Qt::LeftButton);
    choose(form.findChild<QComboBox*>("cmbCondIva"), QStringLiteral("Responsable Inscripto"));
    choose(form.findChild<QComboBox*>("cmbMoneda"), QStringLiteral("Pesos"));
    choose(form.findChild<QComboBox*>("cmbFormaDePago"), QStringLiteral("Contado"));

    p->queueAnswer(PromptAnswer::No); // no other entry
    QTest::mouseClick(form.findChild<QPushButton*>("cmdGrabar"), Qt::LeftButton);
    ASSERT_EQ(form.result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    const int id = form.savedId();
    ASSERT_GT(id, 0);
    const QString where = QStringLiteral(" WHERE id_pjf = %1").arg(id);
    EXPECT_EQ(scalar("SELECT nombre FROM pjf" + where).toString(), QString::fromUtf8("Cooperativa Agrícola Ñuble"));
    EXPECT_EQ(rows("SELECT id_tipo_relacion FROM relacion" + where), QStringList{"2"});
    EXPECT_EQ(rows("SELECT a.descripcion FROM actividades_pjf p JOIN tipo_actividad a USING (id_actividad)" + where),
              QStringList{QString::fromUtf8("Análisis de aguas")});
    EXPECT_EQ(rows("SELECT f.nombre, i.nombre, m.nombre FROM pjf_cond_facturacion c"
                   " JOIN tipo_formas_de_pago f ON f.id_tipo_forma_de_pago = c.id_forma_de_pago"
                   " JOIN tipo_iva i ON i.id_tipo_iva = c.id_cond_iva JOIN tipos_de_monedas m USING (id_moneda)"
                   + QStringLiteral(" WHERE c.id_pjf = %1").arg(id)),
              QStringList{"Contado|Responsable Inscripto|Pesos"});
    EXPECT_EQ(audits("TIPO_FORMAS_DE_PAGO").size(), 1);
}
