// The quick search, the sample ids, the inter-relation types window and the entry form's
// state and inter-relation inputs, over the test server and the shipped language files.
#include "Keys.h"
#include "PjfFixture.h"
#include "pjfui/frmIngresoPJF.h"
#include "pjfui/frmInterrelaciones.h"
#include "pjfui/frmPJFFastSearch.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zat::pjf;
using zat::ui::ScopedScriptedPrompts;

namespace {

class PjfSmallWindows : public zat::test::PjfFixture {
protected:
    QStringList headers(zat::ui::Grid* g, int count)
    {
        QStringList out;
        for (int c = 0; c < count; ++c)
            out << g->gridModel()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    int count(const QString& sql)
    {
        return zat::test::scalarOf(m_db->direct(), QStringLiteral("SELECT count(*) FROM ") + sql).toInt();
    }
    template <typename W>
    void showOnce(W& w)
    {
        w.show();
        (void)QTest::qWaitForWindowExposed(&w);
        QApplication::processEvents();
    }
};

TEST_F(PjfSmallWindows, QuickSearchAndSampleIdsTakeTheirHeadersFromTheirLanguageFiles)
{
    ScopedScriptedPrompts p;
    {
        // As shipped.
        frmPJFFastSearch s;
        showOnce(s);
        EXPECT_EQ(headers(s.grdData(), 3),
                  (QStringList{QStringLiteral("Nº PJF"), "Nombre", QStringLiteral("Relación")}));
        frmDatosIDPjf d;
        showOnce(d);
        EXPECT_EQ(headers(d.grdData(), 3), (QStringList{"Solicitud", "Muestra", QStringLiteral("Versión")}));
        EXPECT_EQ(d.GetCaption(1), QStringLiteral("Muestra"));
        EXPECT_TRUE(p->shown().empty()) << p->texts().join(" / ").toStdString();
    }
    {
        // A site's own texts, blank lines between them.
        zat::test::writeFile(m_folder.path("lang/frmPJFFastSearch.lng"),
                             "Col1=Número\n\nCol2=Razón social\nCol3=Vínculo\n");
        zat::test::writeFile(m_folder.path("lang/frmDatosIDPjf.lng"), "a=Pedido\nb=Frasco\n\n\nc=Revisión\n");
        frmPJFFastSearch s;
        showOnce(s);
        EXPECT_EQ(headers(s.grdData(), 3),
                  (QStringList{QStringLiteral("Número"), QStringLiteral("Razón social"), QStringLiteral("Vínculo")}));
        frmDatosIDPjf d;
        showOnce(d);
        EXPECT_EQ(headers(d.grdData(), 3), (QStringList{"Pedido", "Frasco", QStringLiteral("Revisión")}));
    }
    // Without its entry in zat.ini the window tells so and closes, having searched nothing.
    m_folder.writeProgramIni({}, "[Lenguaje-0]\nfrmPjf=lang\\frmPjf.lng\n");
    for (const bool sampleIds : {false, true}) {
        SCOPED_TRACE(sampleIds ? "sample ids" : "quick search");
        p->clear();
        std::unique_ptr<QDialog> w;
        if (sampleIds) {
            auto* d = new frmDatosIDPjf;
            d->SetIDPjf(1);
            w.reset(d);
        } else {
            auto* s = new frmPJFFastSearch;
            s->SetIDPjf(90001);
            w.reset(s);
        }
        showOnce(*w);
        QApplication::processEvents();
        EXPECT_EQ(p->texts(), QStringList{"No se encuentra entrada para Lenguaje en el archivo ZAT.INI"});
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_FALSE(w->isVisible());
        auto* grid = w->findChild<zat::ui::Grid*>(QStringLiteral("grdData"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->dataRowCount(), 0);
    }
}

TEST_F(PjfSmallWindows, ARefusedOrFailedAddGivesBackPlusAndMinusAndHidesConfirm)
{
    ScopedScriptedPrompts p;
    frmInterrelaciones w;
    showOnce(w);
    auto* add = w.findChild<QPushButton*>(QStringLiteral("cmdAdd"));
    auto* borra = w.findChild<QPushButton*>(QStringLiteral("cmdBorra"));
    auto* confirmar = w.findChild<QPushButton*>(QStringLiteral("cmdConfirmarAlta"));
    auto* cancelar = w.findChild<QPushButton*>(QStringLiteral("cmdCancelar"));
    ASSERT_TRUE(add && borra && confirmar && cancelar);
    const size_t pares = w.pares().size();
    const int stored = count(QStringLiteral("tipo_inter_relaciones"));
    auto* model = w.grid()->gridModel();
    const int row = int(pares);
    const struct {
        const char* what;
        QString nombre;
        QString message;
    } cases[] = {
        {"a name a stored pair holds", w.pares().front().nombreInverso.toLower() + "  ",
         QString::fromUtf8("Se encontró una interrelación con el mismo nombre")},
        {"a name the server refuses", QString(), QString::fromUtf8("Error dando de alta una nueva interrelación: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(add, Qt::LeftButton);
        ASSERT_TRUE(confirmar->isVisible());
        EXPECT_FALSE(add->isEnabled());
        model->setText(row, 1, c.nombre);
        model->setText(row, 4, QStringLiteral("Inversa nueva"));
        p->clear();
        QTest::mouseClick(confirmar, Qt::LeftButton);
        ASSERT_EQ(p->texts().size(), 1);
        EXPECT_TRUE(p->texts().front().startsWith(c.message)) << p->texts().front().toStdString();
        EXPECT_EQ(count(QStringLiteral("tipo_inter_relaciones")), stored);
        // The buttons are back to normal; the yellow row stays with what was typed.
        EXPECT_TRUE(add->isEnabled());
        EXPECT_TRUE(borra->isEnabled());
        EXPECT_FALSE(confirmar->isVisible());
        EXPECT_TRUE(cancelar->isVisible());
        ASSERT_EQ(w.pares().size(), pares + 1);
        EXPECT_EQ(model->text(row, 4), QStringLiteral("Inversa nueva"));
        EXPECT_EQ(w.grid()->gridModel()->data(model->index(row, 1), Qt::BackgroundRole).value<QColor>(),
                  QColor(255, 255, 0));
    }
    // "+" takes the same row up again to be mended; it is then stored as mended.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(confirmar->isVisible());
    EXPECT_FALSE(add->isEnabled() || borra->isEnabled());
    ASSERT_EQ(w.pares().size(), pares + 1);
    EXPECT_EQ(model->text(row, 4), QStringLiteral("Inversa nueva"));
    model->setText(row, 1, QStringLiteral("Directa nueva"));
    p->clear();
    QTest::mouseClick(confirmar, Qt::LeftButton);
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(count(QStringLiteral("tipo_inter_relaciones WHERE nombre IN ('Directa nueva', 'Inversa nueva')")), 2);
    EXPECT_EQ(w.mode(), frmInterrelaciones::Mode::None);

    // "-" on a refused row drops it, asking nothing and deleting nothing stored.
    QTest::mouseClick(add, Qt::LeftButton);
    model->setText(int(w.pares().size()) - 1, 1, QStringLiteral("Directa nueva"));
    QTest::mouseClick(confirmar, Qt::LeftButton);
    ASSERT_EQ(w.mode(), frmInterrelaciones::Mode::Refused);
    const int before = count(QStringLiteral("tipo_inter_relaciones"));
    w.grid()->selectRow(w.grid()->toGridRow(int(w.pares().size()) - 1));
    p->clear();
    QTest::mouseClick(borra, Qt::LeftButton);
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(w.pares().size(), pares + 1);
    EXPECT_EQ(count(QStringLiteral("tipo_inter_relaciones")), before);
    EXPECT_EQ(w.mode(), frmInterrelaciones::Mode::None);
}

TEST_F(PjfSmallWindows, TakingAStateOrAnInterRelationClearsItsBoxes)
{
    ScopedScriptedPrompts p;
    frmIngresoPJF frm;
    frm.SetIDPjf(0, {}, 2, QStringLiteral("Cliente"), QString());
    frm.SetTipoFunc(0, 0);
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    for (auto* s : frm.explorerBar()->sections())
        s->setExpanded(true);
    QApplication::processEvents();
    auto box = [&](const char* name) {
        auto* b = frm.findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    auto choose = [&](const char* name, int index) {
        auto* c = frm.findChild<QComboBox*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        ASSERT_GT(c->count(), index) << name;
        c->setCurrentIndex(index);
        emit c->activated(index);
    };
    auto click = [&](const char* name) {
        QTest::mouseClick(frm.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    };
    auto grid = [&](const char* name) { return frm.findChild<zat::ui::Grid*>(QLatin1String(name)); };

    // A state: the description shown from its type goes with the row, and both boxes empty.
    choose("cmbEst", 0);
    const QString descripcion = box("txtEst_1")->text();
    ASSERT_FALSE(descripcion.isEmpty()) << "demo data: state types of a client have descriptions";
    zat::test::type(box("txtEst_0"), QStringLiteral("alta"));
    click("cmdAddEst");
    ASSERT_EQ(grid("grdEstado")->dataRowCount(), 1);
    EXPECT_EQ(grid("grdEstado")->cellText(grid("grdEstado")->toGridRow(0), 1), descripcion);
    EXPECT_EQ(box("txtEst_0")->text(), QString());
    EXPECT_EQ(box("txtEst_1")->text(), QString());

    // An inter-relation: the inverse shown from its type goes with the row, and the three
    // boxes empty, so "+" adds nothing more until a type and a PJF are chosen again.
    choose("cmbInter", 0);
    const QString inversa = box("txtInter_1")->text();
    ASSERT_FALSE(inversa.isEmpty());
    p->queueModal([](QDialog* d) {
        auto* s = qobject_cast<frmPJFFastSearch*>(d);
        EXPECT_TRUE(s);
        if (!s)
            return int(QDialog::Rejected);
        s->show();
        QApplication::processEvents();
        zat::test::enter(s->txtData());
        s->grdData()->setFocus();
        zat::test::enter(s->grdData());
        s->hide();
        return s->result();
    });
    click("cmdSearchInter");
    ASSERT_FALSE(box("txtInter_0")->text().isEmpty()) << p->texts().join(" / ").toStdString();
    zat::test::type(box("txtInter_2"), QStringLiteral("nota"));
    click("cmdAddInter");
    ASSERT_EQ(grid("grdInter")->dataRowCount(), 1) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(grid("grdInter")->cellText(grid("grdInter")->toGridRow(0), 2), inversa);
    for (const char* name : {"txtInter_0", "txtInter_1", "txtInter_2"})
        EXPECT_EQ(box(name)->text(), QString()) << name;
    click("cmdAddInter");
    EXPECT_EQ(grid("grdInter")->dataRowCount(), 1);
}

} // namespace
