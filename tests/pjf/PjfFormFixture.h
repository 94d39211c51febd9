#pragma once

// The entry form's tests: a fresh database per test, the form driven by keys and clicks.
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/PjfBilling.h"
#include "pjf/basPJF.h"
#include "pjf/basPJFWrite.h"
#include "pjfui/frmIngresoPJF.h"
#include "pjfui/frmIngresoPJFCorreo.h"
#include "pjfui/frmIngresoPJFInput.h"
#include "pjfui/frmInterrelaciones.h"
#include "pjfui/frmPJFFastSearch.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include "CommitStaller.h"
#include "ConnectedDatabase.h"
#include "Keys.h"
#include "PjfTenOfEach.h"
#include "ProgramFolder.h"
#include "RowsAsText.h"
#include "SqlAssert.h"
#include "TestDatabase.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using namespace zat::pjf;
using zat::ui::PromptAnswer;
using zat::ui::ScopedScriptedPrompts;

namespace zat::test::pjfform {

class PjfSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.writeShippedProgramIni();
        ASSERT_TRUE(m_db.open());
        zat::LoginInfo.IdPjf = 1;
        SharedLookupTables() = PjfLookupTables{};
        ClearHandOver();
    }
    void TearDown() override { m_db.close(); }

    QVariant scalar(const QString& sql) { return zat::test::scalarOf(m_db->direct(), sql); }
    int count(const QString& sql) { return scalar(QStringLiteral("SELECT count(*) FROM ") + sql).toInt(); }
    QStringList rows(const QString& sql) { return zat::test::rowsAsText(m_db->direct(), sql, QString()); }
    // Runs `body` on both connection paths, with calls sent as one batch and one by one.
    void onEverySavePath(const std::function<void()>& body)
    {
        struct RestoreBatch {
            ~RestoreBatch() { SetSaveAsBatch(true); }
        } restore;
        for (const auto& [driver, batch] :
             std::initializer_list<std::pair<const char*, bool>>{{"PostgreSQL", true},
                                                                 {"PostgreSQL Unicode", true},
                                                                 {"PostgreSQL", false},
                                                                 {"PostgreSQL Unicode", false}}) {
            SCOPED_TRACE(std::string(driver) + (batch ? " batch" : " single calls"));
            SetSaveAsBatch(batch);
            zat::SharedConnection().CloseConnection();
            ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString(QLatin1String(driver))));
            body();
        }
    }

    zat::test::ProgramFolder m_folder;
    zat::test::ConnectedDatabase m_db;
};

// What the browser hands over before it opens a PJF for modification.
inline void handOver(qint32 id)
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

} // namespace zat::test::pjfform

namespace zat::test::pjfform {

// The next quick search the form opens searches for `fragment` among PJF of relation type
// `tipo` and hands back its first row; with `choose` false it is closed without a choice.
inline void answerQuickSearch(zat::ui::ScriptedPromptService& p, const QString& tipo, const QString& fragment,
                              bool choose = true)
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
inline QString writePicture(const QTemporaryDir& dir, const QString& name)
{
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

} // namespace zat::test::pjfform

using namespace zat::test::pjfform;
