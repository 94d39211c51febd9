#pragma once

#include "TestDatabase.h"

#include "ChooseClient.h"
#include "Keys.h"
#include "billing/frmFactura.h"
#include "billing/frmMovimientos.h"
#include "ui/DataCombo.h"
#include "ui/ExplorerBar.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// What the demo's tests share: the demo's program folder written by the demo's own script, and
// a new voucher and a new expense entered as a person enters them.
namespace zat::test {

// The folder, against `server` (a test database's server, or a proxy in front of it).
inline ::testing::AssertionResult writeDemoProgramFolder(const QString& dir, const QString& server)
{
    const auto& s = test::server();
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAT_CIPHER"), QStringLiteral(ZAT_CIPHER_PROGRAM));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"), {qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/scripts/program-folder.sh",
                                          "--demo", dir, s.appUser, server});
    if (!script.waitForStarted())
        return ::testing::AssertionFailure() << "program-folder.sh did not start";
    script.write((s.appPassword + "\n").toUtf8());
    script.closeWriteChannel();
    if (!script.waitForFinished(60000) || script.exitCode() != 0)
        return ::testing::AssertionFailure() << script.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// A new voucher for the client with the first article of the list, `quantity` of it, and the
// first seller, ready for Grabar.
inline void enterVoucher(billing::frmFactura* w, const QString& client, const QString& quantity)
{
    w->cmdNuevo_Click();
    // The box lists the server's matches of what is typed.
    ASSERT_TRUE(w->cmbCliente->buscar(client));
    const int row = w->cmbCliente->findText(client);
    ASSERT_GE(row, 0) << client.toStdString();
    w->cmbCliente->setCurrentIndex(row);
    emit w->cmbCliente->activated(row);
    QTest::mouseClick(w->cmdAddArticulo, Qt::LeftButton);
    ui::GridModel* articles = w->grdListaArticulos->gridModel();
    articles->setData(articles->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    QTest::mouseClick(w->cmdListaArticulosOK, Qt::LeftButton);
    ui::GridModel* lines = w->grdDetalleDocumento->gridModel();
    ASSERT_EQ(lines->rowCount(), 1);
    lines->setData(lines->index(0, 8), quantity, Qt::EditRole);
    w->cmbVendedores->setCurrentIndex(0);
}

// A new expense of client 100 to supplier 104: the total, its net and its VAT, ready for
// Grabar.
inline void enterExpense(billing::frmMovimientos* w, const QString& total, const QString& net, const QString& vat)
{
    w->barraFiltros->item(QStringLiteral("itemEBar_Nuevo"))->click();
    ASSERT_TRUE(w->cmbtipoComprobante->selectValue(QStringLiteral("1")));
    ASSERT_TRUE(chooseClient(w->cmbCliente, 100));
    ASSERT_TRUE(w->cmbProveedor->selectValue(QStringLiteral("104")));
    type(w->txtImporte, total);
    type(w->txtImpNetoGravado, net);
    type(w->txtImpIVA, vat);
}

} // namespace zat::test
