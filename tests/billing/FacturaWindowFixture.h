#pragma once

#include "../reportengine/ReportTestUtil.h"
#include "CommitStaller.h"
#include "ProgramFolder.h"
#include "RowsAsText.h"
#include "SqlAssert.h"
#include "TestDatabase.h"

#include "ChooseClient.h"
#include "billing/ClienteCombo.h"
#include "billing/frmFactura.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "reportengine/Output.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace zat::test {

// The demo database, a program folder with the reports and their INI keys, the signed-in
// user 1 of company 22, and the window loaded over it.
class FacturaWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = zat::test::TestDatabase::create();
        m_program = std::make_unique<zat::test::ProgramFolder>(
            m_db->serverSpec(), zat::test::server().appUser, zat::test::server().appPassword,
            "Factura=reports\\factura.rpt\r\nRemito=reports\\remito.rpt\r\n[EMPRESA_1]\r\nFactura_A_Nro_inicial="
            "4500\r\n"
            "Factura_B_Nro_inicial=1\r\nFACT_A_COPIAS=1\r\nREM_A_Copias=1\r\n[Reports]\r\n");
        zat::CloseConnections();
        ASSERT_TRUE(zat::SharedConnection().OpenConnection(m_db->connectionString(QStringLiteral("PostgreSQL"))))
            << zat::SharedConnection().error().toStdString();
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString(), 10));
        zat::LoginInfo.CompanyId = 22;
        zat::LoginInfo.IdPjf = 1;
        zat::LoginInfo.UserName = QStringLiteral("admin");
        w = new billing::frmFactura;
        ASSERT_TRUE(w->Load()) << m_prompts->texts().join('|').toStdString();
    }
    void TearDown() override
    {
        delete w;
        zat::CloseConnections();
        m_program.reset();
        m_db.reset();
    }

    QStringList rows(const QString& sql) { return zat::test::rowsAsText(m_db->direct(), sql); }
    QString stored(qint32 id)
    {
        return rows(QStringLiteral("SELECT * FROM facturas_cabecera WHERE id_factura = %1").arg(id)).join('\n')
               + rows(QStringLiteral("SELECT * FROM facturas_detalle WHERE id_factura = %1 ORDER BY orden").arg(id))
                     .join('\n');
    }
    static void choose(billing::ClienteCombo* combo, int id) { ASSERT_TRUE(chooseClient(combo, id)); }
    static void choose(QComboBox* combo, int id)
    {
        const int i = combo->findData(id);
        ASSERT_GE(i, 0) << id;
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Ticks the articles of the list (by item) and adds them as lines.
    void addArticles(std::initializer_list<int> items)
    {
        w->cmdAddArticulo->click();
        for (const int item : items) {
            int row = 0;
            while (row < w->grdListaArticulos->rows() && w->grdListaArticulos->cellText(row, 1).toInt() != item)
                ++row;
            ASSERT_LT(row, w->grdListaArticulos->rows()) << item;
            auto* m = w->grdListaArticulos->gridModel();
            m->setData(m->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        }
        w->cmdListaArticulosOK_Click();
    }
    // Types into a line's cell as the person does.
    void typeInLine(int row, int col, const QString& text)
    {
        auto* m = w->grdDetalleDocumento->gridModel();
        ASSERT_TRUE(m->setData(m->index(row, col), text, Qt::EditRole));
    }
    void chooseVoucher(qint32 id)
    {
        const int row = w->filaDeFactura(id);
        ASSERT_GE(row, 0) << id;
        w->grdDocumentos_Elegir(row);
        ASSERT_EQ(w->documento().cabecera().idFactura, id) << m_prompts->texts().join('|').toStdString();
    }
    // A new invoice for client 100 with two articles, saved through the window.
    qint32 saveNewInvoice()
    {
        w->cmdNuevo_Click();
        choose(w->cmbCliente, 100);
        addArticles({1, 2});
        typeInLine(0, 8, QStringLiteral("2"));
        typeInLine(1, 8, QStringLiteral("1.5"));
        choose(w->cmbVendedores, 122);
        w->cmdGrabar_Click();
        return w->documento().cabecera().idFactura;
    }
    QString pdfOf(const QString& file) { return zat::test::squeezed(zat::test::pdfText(file)); }

    zat::ui::ScopedScriptedPrompts m_prompts;
    std::unique_ptr<zat::test::TestDatabase> m_db;
    std::unique_ptr<zat::test::ProgramFolder> m_program;
    billing::frmFactura* w = nullptr;
};

} // namespace zat::test
