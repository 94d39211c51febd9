#include "../reportengine/ReportTestUtil.h"
#include "TestDatabase.h"

#include "dataaccess/ClsConnection.h"
#include "dataaccess/clsRecordset.h"
#include "reportcontrol/ControlRegistry.h"
#include "reportcontrol/DBReportInterface.h"
#include "reportengine/Report.h"
#include "ui/Prompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zat::tarvo;

namespace {

QString fixture()
{
    return QDir(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/reportcontrol/data/tarvo.rpt"));
}

} // namespace

TEST(DBReportDatabase, ConnectPointsTheTablesAtTheDataSourceAndSqlCanBeReplaced)
{
    auto db = zat::test::TestDatabase::create();
    db->exec(QStringLiteral("CREATE TABLE rpt_item (codigo text, importe numeric(12,2));"
                            "INSERT INTO rpt_item VALUES ('A-1', 1.10), ('B-2', 20.00), ('C-3', 300.30);"));
    db->grantClient(QStringLiteral("rpt_item"));
    zat::ui::ScopedScriptedPrompts prompts;
    std::unique_ptr<QWidget> w(zat::controls::createControl(QStringLiteral("DBReports.DBReport"), nullptr));
    ASSERT_TRUE(w);
    auto* ctl = qobject_cast<IDBReport*>(w.get());
    ctl->setReportName(fixture());
    const QString dsn = db->serverSpec();
    const QString user = zat::test::server().appUser;
    const QString pass = zat::test::server().appPassword;

    // A wrong password: the message names the data source, never the password.
    EXPECT_FALSE(ctl->Connect(dsn, user, QStringLiteral("not-the-password")));
    ASSERT_TRUE(prompts->last());
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Connect ") + dsn);
    EXPECT_FALSE(prompts->last()->text.contains(QLatin1String("not-the-password")));

    ASSERT_TRUE(ctl->Connect(dsn, user, pass)) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(ctl->Report()->tables().front().connectText(),
              QStringLiteral("ODBC;DSN=%1;UID=%2;PWD=%3").arg(dsn, user, pass));
    ASSERT_TRUE(ctl->SetParameterValue(QStringLiteral("minimo"), 5));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("db.pdf"));
    ASSERT_TRUE(ctl->DestFileName(pdf));
    ASSERT_TRUE(ctl->ExecuteReport()) << prompts->texts().join('|').toStdString();
    QString text = zat::test::squeezed(zat::test::pdfText(pdf));
    EXPECT_FALSE(text.contains(QStringLiteral("A-1")));
    EXPECT_TRUE(text.contains(QStringLiteral("B-2 20.00 C-3 300.30"))) << text.toStdString();

    // The remembered data source serves a later SetSQLString without one.
    ASSERT_TRUE(
        ctl->SetSQLString(QStringLiteral("SELECT codigo, importe * 2 AS importe FROM rpt_item ORDER BY codigo DESC")));
    ASSERT_TRUE(ctl->DestFileName(pdf));
    ASSERT_TRUE(ctl->ExecuteReport()) << prompts->texts().join('|').toStdString();
    text = zat::test::squeezed(zat::test::pdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("C-3 600.60 B-2 40.00 A-1 2.20"))) << text.toStdString();

    // A recordset opened by the host as the data.
    belvar::ClsConnection conn;
    ASSERT_TRUE(conn.OpenConnection(db->connectionString())) << conn.error().toStdString();
    belvar::clsRecordset rs;
    rs.setConnection(&conn);
    rs.setSql(QStringLiteral("SELECT codigo, importe FROM rpt_item WHERE codigo = 'B-2'"));
    ASSERT_TRUE(rs.OpenRecordset()) << rs.error().toStdString();
    ASSERT_TRUE(ctl->SetDataSource(&rs));
    ASSERT_TRUE(ctl->DestFileName(pdf));
    ASSERT_TRUE(ctl->ExecuteReport()) << prompts->texts().join('|').toStdString();
    text = zat::test::squeezed(zat::test::pdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("B-2 20.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("C-3")));

    // A recordset that fails part way stops the report with the reason; no file passes for it.
    belvar::clsRecordset failing;
    failing.setConnection(&conn);
    failing.setSql(
        QStringLiteral("SELECT 'X-' || n AS codigo, 10.0 / (n - 3000) AS importe FROM generate_series(1, 5000) n"));
    ASSERT_TRUE(failing.OpenRecordset()) << failing.error().toStdString();
    ASSERT_TRUE(ctl->SetDataSource(&failing));
    const QString partial = dir.filePath(QStringLiteral("partial.pdf"));
    ASSERT_TRUE(ctl->DestFileName(partial));
    const int before = int(prompts->texts().size());
    EXPECT_FALSE(ctl->ExecuteReport());
    ASSERT_GT(prompts->texts().size(), before);
    EXPECT_TRUE(prompts->last()->text.contains(QStringLiteral("division by zero")))
        << prompts->last()->text.toStdString();
    EXPECT_FALSE(QFile::exists(partial));
}
