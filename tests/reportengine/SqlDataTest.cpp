#include "ReportTestUtil.h"
#include "TestDatabase.h"

#include "SqlAssert.h"
#include "reportengine/Output.h"
#include "reportengine/Report.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zat::report;

namespace {

QString dataFile(const QString& name)
{
    return QDir(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/reportengine/data/") + name);
}

void createClients(zat::test::TestDatabase& db)
{
    db.exec(
        QStringLiteral("CREATE TABLE rpt_cliente (id integer PRIMARY KEY, nombre text, saldo numeric(16,2), alta date);"
                       "CREATE TABLE rpt_contacto (id_cliente integer, contacto text);"
                       "INSERT INTO rpt_cliente VALUES (1, 'Acme', 12345678901234.57, '2024-01-10'),"
                       " (2, 'Bodega Ñandú', 0.10, '2023-05-02'), (3, 'Casa Chica', 50.00, '2024-02-01');"
                       "INSERT INTO rpt_contacto VALUES (1, 'Ana Pérez'), (1, 'Bruno Díaz'), (3, 'Carla Ruiz');"));
    db.grantClient(QStringLiteral("rpt_cliente, rpt_contacto"));
}

ConnectInfo logon(const zat::test::TestDatabase& db, const QString& driver)
{
    return ConnectInfo{db.serverSpec(), zat::test::server().appUser, zat::test::server().appPassword, driver};
}

std::shared_ptr<Document> renderOk(Report& r)
{
    QString error;
    auto doc = r.render(&error);
    EXPECT_TRUE(doc) << error.toStdString();
    return doc;
}

QString textOf(const Document& doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    QString error;
    EXPECT_TRUE(writePdf(doc, pdf, &error)) << error.toStdString();
    return zat::test::squeezed(zat::test::pdfText(pdf));
}

} // namespace

class SqlData : public ::testing::TestWithParam<const char*> { };

TEST_P(SqlData, QueryWithBoundParametersAndALinkedSubreport)
{
    auto db = zat::test::TestDatabase::create();
    createClients(*db);
    QString error;
    auto r = Report::open(dataFile(QStringLiteral("clientes.rpt")), &error);
    ASSERT_TRUE(r) << error.toStdString();
    r->setLogOnInfo(logon(*db, QString::fromLatin1(GetParam())));

    auto doc = renderOk(*r);
    ASSERT_TRUE(doc);
    QString text = textOf(*doc);
    // Exact amounts, the subreport's rows under their master row only, page numbers.
    EXPECT_TRUE(text.contains(QStringLiteral("1 Acme 12,345,678,901,234.57 10/01/2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Contacto: Ana Pérez Contacto: Bruno Díaz 2 Bodega Ñandú 0.10")));
    EXPECT_TRUE(text.contains(QStringLiteral("3 Casa Chica 50.00 01/02/2024 Contacto: Carla Ruiz")));
    EXPECT_EQ(text.count(QStringLiteral("Contacto:")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("Hoja 1")));
    // The subreport starts where it sits in its section, 6 mm below the row's top.
    const Primitive* acme = nullptr;
    const Primitive* contact = nullptr;
    for (const Primitive& p : doc->pages[0].items) {
        if (!acme && p.text == QStringLiteral("Acme"))
            acme = &p;
        if (!contact && p.text == QStringLiteral("Contacto:"))
            contact = &p;
    }
    ASSERT_TRUE(acme && contact);
    EXPECT_NEAR(contact->rect.top() - acme->rect.top(), mmToPt(6), 0.01);

    // Values reach the server bound: a quote or a statement in a value is only a value.
    r->findParameter(QStringLiteral("excluir"))->clearCurrentValueAndRange();
    r->findParameter(QStringLiteral("excluir"))->addCurrentValue(QStringLiteral("x'; DROP TABLE rpt_cliente; --"));
    r->findParameter(QStringLiteral("minimo"))->clearCurrentValueAndRange();
    r->findParameter(QStringLiteral("minimo"))->addCurrentValue(QStringLiteral("1"));
    r->findParameter(QStringLiteral("alta"))->addCurrentValue(QStringLiteral("01/01/2024"));
    doc = renderOk(*r);
    ASSERT_TRUE(doc);
    text = textOf(*doc);
    EXPECT_TRUE(text.contains(QStringLiteral("1 Acme")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bodega")));
    EXPECT_TRUE(text.contains(QStringLiteral("3 Casa Chica")));
    QSqlQuery q(db->direct());
    ASSERT_TRUE(zat::test::execOk(q, QStringLiteral("SELECT count(*) FROM rpt_cliente")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, SqlData, ::testing::Values("PostgreSQL", "PostgreSQL Unicode"));

TEST(SqlDataErrors, BadLogonQueryOrLocationFailWithAReason)
{
    auto db = zat::test::TestDatabase::create();
    createClients(*db);
    QString error;
    auto r = Report::open(dataFile(QStringLiteral("clientes.rpt")), &error);
    ASSERT_TRUE(r);

    EXPECT_FALSE(r->render(&error));
    EXPECT_TRUE(error.contains(QLatin1String("No data source"))) << error.toStdString();

    ConnectInfo bad = logon(*db, QStringLiteral("PostgreSQL"));
    bad.password = QStringLiteral("wrong-secret");
    r->setLogOnInfo(bad);
    EXPECT_FALSE(r->render(&error));
    EXPECT_TRUE(error.contains(QLatin1String("Cannot log on"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("wrong-secret")));
    EXPECT_FALSE(r->testConnectivity(r->tables().front(), &error));

    r->setLogOnInfo(logon(*db, QStringLiteral("PostgreSQL")));
    EXPECT_TRUE(r->testConnectivity(r->tables().front(), &error)) << error.toStdString();
    r->setSqlQuery(QStringLiteral("SELECT nada FROM rpt_cliente"));
    EXPECT_FALSE(r->render(&error));
    EXPECT_TRUE(error.contains(QLatin1String("nada"))) << error.toStdString();

    // Without SQL text the first table is read whole; its location must be a table name.
    r->setSqlQuery(QString());
    r->tables().front().setLocation(QStringLiteral("rpt_cliente"));
    EXPECT_TRUE(r->render(&error)) << error.toStdString();
    r->tables().front().setLocation(QStringLiteral("rpt_cliente; DROP TABLE rpt_contacto"));
    EXPECT_FALSE(r->render(&error));
    EXPECT_TRUE(error.contains(QLatin1String("is not a table name")));
}
