#include "ReportTestUtil.h"

#include "reportengine/Expression.h"
#include "reportengine/Output.h"
#include "reportengine/Report.h"
#include "reportengine/ReportViewer.h"
#include "reportengine/XlsxExport.h"
#include "ui/Prompt.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zat::report;

namespace {

QString dataFile(const QString& name)
{
    return QDir(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/reportengine/data/") + name);
}

Value num(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Sales rows sorted by zone, as the group needs them.
std::shared_ptr<RowsCursor> salesRows(int perZone,
                                      const QStringList& zones = {QStringLiteral("Norte"), QStringLiteral("Sur")})
{
    std::vector<std::vector<Value>> rows;
    for (const QString& z : zones)
        for (int i = 0; i < perZone; ++i)
            rows.push_back({z, QStringLiteral("Cliente %1 %2").arg(z).arg(i + 1), num(i % 2 ? "0.10" : "0.20")});
    return std::make_shared<RowsCursor>(
        QStringList{QStringLiteral("zona"), QStringLiteral("cliente"), QStringLiteral("importe")}, std::move(rows));
}

std::unique_ptr<Report> openVentas()
{
    QString error;
    auto r = Report::open(dataFile(QStringLiteral("ventas.rpt")), &error);
    EXPECT_TRUE(r) << error.toStdString();
    if (r)
        r->setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    return r;
}

} // namespace

TEST(Decimal, ParsesFormatsAndComputesExactly)
{
    struct Case {
        const char* a;
        const char* op;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        {"0.1", "+", "0.2", "0.3"},   {"1234567.891", "fmt", "", "1,234,567.89"},
        {"2.675", "r2", "", "2.68"}, // ties to even: 2.675 -> 2.68 (the 7 is odd)
        {"2.665", "r2", "", "2.66"},  {"-0.005", "r2", "", "0.00"},
        {"10", "/", "4", "2.5"},      {"1", "/", "3", "0.3333333333"},
        {"12.50", "*", "3", "37.50"}, {"99999999999999999.99", "+", "0.01", "100000000000000000.00"},
        {"1e3", "+", "0", "1000"},
    };
    for (const Case& c : cases) {
        const Decimal a = *Decimal::parse(QString::fromLatin1(c.a));
        QString got;
        const QString op = QString::fromLatin1(c.op);
        if (op == QLatin1String("fmt"))
            got = a.format(2, QLatin1Char(','));
        else if (op == QLatin1String("r2"))
            got = a.rounded(2).toString();
        else {
            const Decimal b = *Decimal::parse(QString::fromLatin1(c.b));
            got = op == QLatin1String("+")   ? (a + b).toString()
                  : op == QLatin1String("*") ? (a * b).toString()
                                             : a.divided(b)->toString();
        }
        EXPECT_EQ(got.toStdString(), c.expected) << c.a << c.op << c.b;
    }
    EXPECT_FALSE(Decimal::parse(QStringLiteral("12,5")));
    EXPECT_FALSE(Decimal::parse(QStringLiteral("abc")));
    EXPECT_FALSE(Decimal(1).divided(Decimal(0)));
}

TEST(Decimal, TextsThatDoNotFitAreRefusedAndTheRestReadExactly)
{
    // 38 significant digits and 30 decimals at most; zeros past the 30th decimal change
    // nothing and are dropped.
    const QString zeros130(130, QLatin1Char('0')), zeros200(200, QLatin1Char('0'));
    const struct {
        QString text;
        const char* expected; // nullptr: refused
    } cases[] = {
        {QStringLiteral("0.") + zeros130 + QStringLiteral("1"), nullptr},
        {QStringLiteral("0.") + zeros200 + QStringLiteral("1"), nullptr},
        {QStringLiteral("-0.") + zeros200 + QStringLiteral("5"), nullptr},
        {QStringLiteral("1.") + zeros200, "1.000000000000000000000000000000"},
        {QStringLiteral("-0.") + zeros130, "0.000000000000000000000000000000"},
        {zeros200 + QStringLiteral("12.50"), "12.50"},
        {QStringLiteral("0.000000000000000000000000000001"), "0.000000000000000000000000000001"},
        {QStringLiteral("0.0000000000000000000000000000001"), nullptr},
        {QStringLiteral("99999999999999999999999999999999999999"), "99999999999999999999999999999999999999"},
        {QStringLiteral("999999999999999999999999999999999999999"), nullptr},
        {QStringLiteral("12345678.1234567890123456789012345678901"), nullptr},
        {QStringLiteral("12345678.123456789012345678901234567890"), "12345678.123456789012345678901234567890"},
        {QStringLiteral("1e-30"), "0.000000000000000000000000000001"},
        {QStringLiteral("1e-31"), nullptr},
        {QStringLiteral("1.5e-29"), "0.000000000000000000000000000015"},
        {QStringLiteral("1e-100"), nullptr},
        {QStringLiteral("1e37"), "10000000000000000000000000000000000000"},
        {QStringLiteral("1e38"), nullptr},
        {QStringLiteral("-7.25"), "-7.25"},
    };
    for (const auto& c : cases) {
        const auto d = Decimal::parse(c.text);
        SCOPED_TRACE(c.text.left(60).toStdString());
        if (!c.expected) {
            EXPECT_FALSE(d) << d->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(d);
        EXPECT_EQ(d->toString().toStdString(), c.expected);
        // What it reads is what it writes, and rounding never turns the sign.
        EXPECT_EQ(Decimal::parse(d->toString())->compare(*d), 0);
        EXPECT_GE(d->rounded(2).compare(Decimal()) * d->compare(Decimal()), 0);
    }
    // A double too small for 30 decimals comes as the nearest value that has them.
    EXPECT_EQ(Decimal::fromDouble(1.25e-20).toString().toStdString(), "0.0000000000000000000125");
    EXPECT_TRUE(Decimal::fromDouble(1e-40).isZero());

    // Where people type numbers: a report parameter and a formula literal say so.
    Parameter p(ParameterDef{QStringLiteral("Minimo"), ParameterType::Number, {}, {}});
    QString error;
    EXPECT_FALSE(p.setHostValue(QStringLiteral("0.") + zeros200 + QStringLiteral("1"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Type mismatch"))) << error.toStdString();
    Expression e;
    error.clear();
    EXPECT_FALSE(Expression::compile(QStringLiteral("1 + 0.") + zeros130 + QStringLiteral("1"), &e, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("invalid number"))) << error.toStdString();
}

TEST(ReportFile, MalformedFilesGiveTheLineAndTheFault)
{
    struct Case {
        const char* xml;
        const char* expected;
    };
    const Case cases[] = {
        {"<report version=\"1\"><page size=\"A4\"/>", "line"},
        {"<informe version=\"1\"/>", "the root element must be <report>"},
        {"<report/>", "needs the attribute \"version\""},
        {"<report version=\"9\"/>", "newer than this program reads"},
        {"<report version=\"1\">\n<section kind=\"detail\" height=\"x\"/></report>",
         "line 2: <section>: \"height\" is not a valid length"},
        {"<report version=\"1\"><section kind=\"detail\" height=\"nan\"/></report>",
         "\"height\" is not a valid length"},
        {"<report version=\"1\"><section kind=\"detail\"><text x=\"-inf\"/></section></report>",
         "\"x\" is not a valid length"},
        {"<report version=\"1\"><page width=\"inf\"/></report>", "\"width\" is not a valid length"},
        {"<report version=\"1\"><section kind=\"detail\" height=\"999999999999999999999\"/></report>",
         "\"height\" is not a valid length"},
        {"<report version=\"1\"><section kind=\"body\"/></report>", "\"body\" is not one of"},
        {"<report version=\"1\"><section kind=\"detail\"><field x=\"1\"/></section></report>",
         "<field> needs the attribute \"ref\""},
        {"<report version=\"1\"><section kind=\"detail\"><text colour=\"red\"/></section></report>",
         "<text> has no attribute \"colour\""},
        {"<report version=\"1\"><section kind=\"group-header\" group=\"G\"/></report>", "unknown group \"G\""},
        {"<report version=\"1\"><parameters><parameter name=\"a\" type=\"number\"/><parameter name=\" A \" "
         "type=\"string\"/></parameters></report>",
         "declared twice"},
        {"<report version=\"1\"><parameters><parameter name=\"a\" type=\"money\"/></parameters></report>",
         "\"money\" is not one of"},
        {"<report version=\"1\"><section kind=\"detail\"><subreport name=\"s\"><link field=\"id\" "
         "parameter=\"p\"/><report version=\"1\"/></subreport></section></report>",
         "has no parameter \"p\""},
        {"<report version=\"1\"><bogus/></report>", "unexpected element <bogus>"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(parseReport(QByteArray(c.xml), QStringLiteral("x.rpt"), &error)) << c.xml;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString() << " / " << c.expected;
        EXPECT_TRUE(error.startsWith(QLatin1String("x.rpt, "))) << error.toStdString();
    }
    QString error;
    // An invoice whose lengths run to 10^21 mm laid out for minutes; it is refused at once.
    EXPECT_FALSE(Report::open(
        qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/tests/fuzz/corpus/fuzz_report/huge-lengths.rpt", &error));
    EXPECT_TRUE(error.contains(QLatin1String("is not a valid length"))) << error.toStdString();
    EXPECT_FALSE(Report::open(QStringLiteral("/nonexistent/r.rpt"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("/nonexistent/r.rpt")));
}

TEST(Formulas, EvaluateLiteralsReferencesAndOperators)
{
    class Ctx : public EvalContext {
    public:
        bool field(const QString& n, Value* out) const override
        {
            if (n.compare(QLatin1String("importe"), Qt::CaseInsensitive) == 0) {
                *out = *Decimal::parse(QStringLiteral("10.50"));
                return true;
            }
            if (n == QLatin1String("vacio")) {
                *out = std::monostate{};
                return true;
            }
            return false;
        }
        bool parameter(const QString& n, Value* out) const override
        {
            *out = QStringLiteral("Sur");
            return n == QLatin1String("Zona");
        }
        bool formula(const QString&, Value*) const override { return false; }
    } ctx;
    struct Case {
        const char* text;
        const char* expected; // result text, or "!" + part of the error
    };
    const Case cases[] = {
        {"'10'", "10"},
        {"'O''Brien'", "O'Brien"},
        {"{importe} * 2", "21.00"},
        {"{importe} + 0.25", "10.75"},
        {"'Zona ' + {?Zona}", "Zona Sur"},
        {"{?Zona} & 1", "Sur1"},
        {"IIf({importe} > 10, 'alto', 'bajo')", "alto"},
        {"Round({importe} / 4, 2)", "2.62"},
        {"ToText({importe}, 0)", "10"},
        {"UpperCase(Trim('  sur '))", "SUR"},
        {"IsNull({vacio})", "True"},
        {"{vacio} + 1", ""},
        {"{importe} / 0", "!division by zero"},
        {"{nada}", "!unknown reference {nada}"},
        {"'abierto", "!unterminated text"},
        {"1 +", "!ends too early"},
        {"Foo(1)", "!unknown function"},
        {"'a' * 2", "!is not a number"},
        // Beyond 38 digits a result is an error, never a wrapped-around number.
        {"999999999999999999999999999999999999 * 999999999999999999999999999999999999", "!more digits"},
        {"0.000000000000000000000000000001 + 999999999999999999999999999999999999", "!more digits"},
        {"999999999999999999999999999999999999 / 0.000000000000000000000000000001", "!more digits"},
        {"999999999999999999999999999999999999 > 0.000000000000000000000000000001", "True"},
        {"-999999999999999999999999999999999999 < -0.000000000000000000000000000001", "True"},
        {"Round(1.5, 99999999999999999999)", "1.500000000000000000000000000000"},
        {"ToText(2.5, 99999999999999999999)", "2.500000000000000000000000000000"},
        {"Round(1.123456789012345678901234567890 * 1.123456789012345678901234567890, 12)", "1.262155156778"},
    };
    for (const Case& c : cases) {
        Expression e;
        QString error;
        Value v;
        const bool ok = Expression::compile(QString::fromUtf8(c.text), &e, &error) && e.evaluate(ctx, &v, &error);
        const QString expected = QString::fromUtf8(c.expected);
        if (expected.startsWith('!')) {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_TRUE(error.contains(expected.mid(1))) << c.text << ": " << error.toStdString();
        } else {
            ASSERT_TRUE(ok) << c.text << ": " << error.toStdString();
            EXPECT_EQ(toText(v).toStdString(), c.expected) << c.text;
        }
    }
}

TEST(Parameters, FoundRegardlessOfCaseAndBlanksAndConverted)
{
    auto r = openVentas();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->findParameter(QStringLiteral("  empresa ")), r->findParameter(QStringLiteral("EMPRESA")));
    ASSERT_TRUE(r->findParameter(QStringLiteral("{?Empresa}")));
    EXPECT_EQ(r->findParameter(QStringLiteral("Empresa"))->fieldName(), QStringLiteral("{?Empresa}"));
    EXPECT_FALSE(r->findParameter(QStringLiteral("Empresas")));
    EXPECT_EQ(r->findFormula(QStringLiteral(" titulo"))->fieldName(), QStringLiteral("{@Titulo}"));

    Parameter* minimo = r->findParameter(QStringLiteral("minimo"));
    EXPECT_EQ(minimo->valueTypeCode(), 7);
    EXPECT_EQ(r->findParameter(QStringLiteral("empresa"))->valueTypeCode(), 12);
    minimo->clearCurrentValueAndRange();
    QString error;
    EXPECT_FALSE(minimo->addCurrentValue(QStringLiteral("doce"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("{?Minimo}")));
    EXPECT_TRUE(minimo->addCurrentValue(QStringLiteral("12.5")));
    EXPECT_EQ(toText(minimo->currentValue()), QStringLiteral("12.5"));

    Parameter* desde = r->findParameter(QStringLiteral("desde"));
    EXPECT_EQ(desde->valueTypeCode(), 10);
    EXPECT_FALSE(desde->hasCurrentValue());
    EXPECT_TRUE(desde->addCurrentValue(QStringLiteral("05/03/2024")));
    EXPECT_EQ(std::get<QDate>(desde->currentValue()), QDate(2024, 3, 5));
}

TEST(Render, RowsHandedInGiveGroupsTotalsFormulasAndPageNumbers)
{
    auto r = openVentas();
    ASSERT_TRUE(r);
    r->setDataSource(salesRows(60));
    r->findParameter(QStringLiteral("empresa"))->clearCurrentValueAndRange();
    r->findParameter(QStringLiteral("empresa"))->addCurrentValue(QStringLiteral("Ñandú S.A."));
    QString error;
    auto doc = r->render(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ventas.pdf"));
    ASSERT_TRUE(writePdf(*doc, pdf, &error)) << error.toStdString();
    const int pages = zat::test::pdfPages(pdf);
    EXPECT_EQ(pages, int(doc->pages.size()));
    EXPECT_GE(pages, 3);
    const QString text = zat::test::squeezed(zat::test::pdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("Ventas de Ñandú S.A."))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente Norte 1 0.20 0.24")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente Sur 60 0.10 0.12")));
    // 30 x 0.20 + 30 x 0.10 per zone, added exactly.
    EXPECT_TRUE(text.contains(QStringLiteral("Total zona 9.00 60")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total general 18.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("05/03/2024")));
    EXPECT_EQ(text.count(QStringLiteral("Zona: Norte")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Importe")), pages); // the page header on every page
}

TEST(Render, BodyNeverRunsIntoThePageFooterAndHeadersKeepTheirFirstDetail)
{
    // Zones of 3 rows put group headers near page ends at some point.
    QStringList zones;
    for (int i = 0; i < 40; ++i)
        zones << QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0'));
    auto r = openVentas();
    ASSERT_TRUE(r);
    r->setDataSource(salesRows(3, zones));
    QString error;
    auto doc = r->render(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    const double footerTop = doc->pageSize.height() - mmToPt(12) - mmToPt(8);
    for (size_t p = 0; p < doc->pages.size(); ++p) {
        const auto& items = doc->pages[p].items;
        for (size_t i = 0; i < items.size(); ++i) {
            const Primitive& it = items[i];
            const bool inFooter = it.text.startsWith(QStringLiteral("Página"))
                                  || it.text == QStringLiteral("05/03/2024")
                                  || it.text == QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            if (!inFooter) {
                EXPECT_LE(it.rect.bottom(), footerTop + 0.01) << "page " << p << " " << it.text.toStdString();
            }
        }
        // The last body text of a page is never a lonely group header or its zone name.
        std::vector<const Primitive*> body;
        for (const Primitive& it : items)
            if (it.kind == Primitive::Text && it.rect.bottom() <= footerTop + 0.01)
                body.push_back(&it);
        if (p + 1 < doc->pages.size()) {
            ASSERT_GE(body.size(), 2u);
            EXPECT_NE(body[body.size() - 2]->text, QStringLiteral("Zona:")) << "page " << p;
        }
    }
}

TEST(Render, ReportWithoutRowsAndOversizedSectionsStillEnd)
{
    auto def = std::make_shared<ReportDefinition>();
    QString error;
    def = parseReport(R"(<report version="1" name="Alto">
      <page size="A5"/>
      <section kind="report-header" height="500"><text x="0" y="0" width="50" height="5">Arriba</text>
        <text x="0" y="400" width="50" height="5">Abajo</text>
        <line x="60" y="0" width="0" height="450"/></section>
      <section kind="detail" height="5"><text x="0" y="0" width="50" height="5">Detalle</text></section>
      <section kind="report-footer" height="5"><text x="0" y="0" width="50" height="5">Fin</text></section>
    </report>)",
                      QString(), &error);
    ASSERT_TRUE(def) << error.toStdString();
    Report r(def);
    auto doc = r.render(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    QStringList texts;
    double lineLength = 0;
    for (const Page& p : doc->pages)
        for (const Primitive& it : p.items) {
            if (it.kind == Primitive::Text)
                texts << it.text;
            if (it.kind == Primitive::Line)
                lineLength += it.rect.height();
            EXPECT_LE(it.rect.bottom(), mmToPt(200) + 0.01);
        }
    // No data source and no tables: the details print once. The tall header runs over pages,
    // its line cut where each page ends, nothing lost.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Arriba"), QStringLiteral("Abajo"), QStringLiteral("Detalle"),
                                  QStringLiteral("Fin")}));
    EXPECT_NEAR(lineLength, mmToPt(450), 0.01);
    EXPECT_EQ(doc->pages.size(), 3u);

    Report empty(parseReport(R"(<report version="1"><database><table name="t"/></database>
      <section kind="detail" height="5"><field ref="x" width="20" height="5"/></section>
      <section kind="report-footer" height="5"><text width="20" height="5">Sin datos</text></section></report>)",
                             {}, &error));
    empty.setDataSource(
        std::make_shared<RowsCursor>(QStringList{QStringLiteral("x")}, std::vector<std::vector<Value>>{}));
    doc = empty.render(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    ASSERT_EQ(doc->pages.size(), 1u);
    ASSERT_EQ(doc->pages[0].items.size(), 1u);
    EXPECT_EQ(doc->pages[0].items[0].text, QStringLiteral("Sin datos"));
}

TEST(Render, ASumBeyondWhatANumberHoldsFailsWithTheReason)
{
    QString error;
    Report r(parseReport(R"(<report version="1"><database><table name="t"/></database>
      <section kind="detail" height="5"><field ref="x" width="20" height="5"/></section>
      <section kind="report-footer" height="5"><summary function="sum" ref="x" width="20" height="5"/></section></report>)",
                         {}, &error));
    const Decimal big = *Decimal::parse(QStringLiteral("9999999999999999999999999999999999999"));
    r.setDataSource(std::make_shared<RowsCursor>(QStringList{QStringLiteral("x")},
                                                 std::vector<std::vector<Value>>(12, std::vector<Value>{big})));
    EXPECT_FALSE(r.render(&error));
    EXPECT_TRUE(error.contains(QLatin1String("more digits"))) << error.toStdString();
}

TEST(Render, APageWithoutRoomForItsBandsFailsInsteadOfRunningOn)
{
    // The page header leaves a hundredth of a millimetre for the body.
    QString error;
    auto def = parseReport(R"(<report version="1"><page width="100" height="30" margin-top="0" margin-bottom="0"/>
      <section kind="page-header" height="29.99"/>
      <section kind="detail" height="5000"><text y="4990" width="20" height="5">Abajo</text></section></report>)",
                           {}, &error);
    ASSERT_TRUE(def) << error.toStdString();
    Report r(def);
    EXPECT_FALSE(r.render(&error));
    EXPECT_TRUE(error.contains(QLatin1String("runs over more than"))) << error.toStdString();
}

TEST(Render, UnknownReferencesFailWithTheirName)
{
    const char* bad[][2] = {
        {R"(<section kind="detail" height="5"><field ref="nada" width="20" height="5"/></section>)",
         "unknown field {nada}"},
        {R"(<section kind="detail" height="5"><parameter ref="nada" width="20" height="5"/></section>)",
         "unknown parameter {?nada}"},
        {R"(<formulas><formula name="f">1 +</formula></formulas>)", "Formula {@f}"},
        {R"(<formulas><formula name="a">{@a} + 1</formula></formulas><section kind="detail" height="5"><formula ref="a" width="20" height="5"/></section>)",
         "refers to itself"},
    };
    for (const auto& b : bad) {
        QString error;
        auto def = parseReport(QByteArray("<report version=\"1\" name=\"R\">") + b[0] + "</report>", {}, &error);
        ASSERT_TRUE(def) << error.toStdString();
        Report r(def);
        r.setDataSource(std::make_shared<RowsCursor>(QStringList{QStringLiteral("x")},
                                                     std::vector<std::vector<Value>>{{Decimal(1)}}));
        EXPECT_FALSE(r.render(&error)) << b[0];
        EXPECT_TRUE(error.contains(QString::fromUtf8(b[1]))) << error.toStdString();
    }
}

TEST(Output, PdfPrinterPrintsTheCopiesAskedAndZeroAsOne)
{
    QTemporaryDir dir;
    qputenv("ZAT_PDF_PRINTER_DIR", dir.path().toUtf8());
    auto r = openVentas();
    ASSERT_TRUE(r);
    r->setDataSource(salesRows(2));
    QString error;
    auto doc = r->render(&error);
    ASSERT_TRUE(doc);
    for (const auto& [copies, expectedPages] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{3, 3}}) {
        PrintJob job;
        ASSERT_TRUE(printDocument(*doc, pdfPrinterName(), copies, &error, &job)) << error.toStdString();
        EXPECT_EQ(job.copies, std::max(copies, 1));
        EXPECT_EQ(zat::test::pdfPages(job.outputFile), expectedPages);
        EXPECT_TRUE(zat::test::pdfText(job.outputFile).contains(QStringLiteral("Cliente Sur 2")));
    }
    EXPECT_FALSE(writePdf(*doc, QStringLiteral("/nonexistent-folder/r.pdf"), &error));
    EXPECT_EQ(error, QStringLiteral("Cannot write the file /nonexistent-folder/r.pdf"));
    EXPECT_FALSE(printDocument(*doc, QStringLiteral("No Such Printer 123"), 1, &error));
    EXPECT_TRUE(error.contains(QLatin1String("No Such Printer 123")));
    EXPECT_TRUE(availablePrinters().contains(pdfPrinterName()));
    qunsetenv("ZAT_PDF_PRINTER_DIR");
}

TEST(Output, XlsxHasOneTypedRowPerDetail)
{
    auto r = openVentas();
    ASSERT_TRUE(r);
    r->setDataSource(salesRows(2));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ventas.xlsx"));
    QString error;
    ASSERT_TRUE(exportXlsx(*r, path, &error)) << error.toStdString();
    auto cells = zat::test::xlsxCells(path);
    EXPECT_EQ(cells[QStringLiteral("A1")], QStringLiteral("Cliente"));
    EXPECT_EQ(cells[QStringLiteral("C1")], QStringLiteral("Con IVA"));
    EXPECT_EQ(cells[QStringLiteral("A2")], QStringLiteral("Cliente Norte 1"));
    EXPECT_EQ(cells[QStringLiteral("B2")], QStringLiteral("0.2"));
    EXPECT_EQ(cells[QStringLiteral("C3")], QStringLiteral("0.121"));
    EXPECT_EQ(cells[QStringLiteral("A5")], QStringLiteral("Cliente Sur 2"));
    EXPECT_EQ(cells.count(QStringLiteral("A6")), 0u);

    // A failing run leaves no file behind and the previous one untouched.
    r->formulas()[1].setText(QStringLiteral("{importe} / 0"));
    EXPECT_FALSE(exportXlsx(*r, path, &error));
    EXPECT_TRUE(error.contains(QLatin1String("division by zero")));
    EXPECT_EQ(zat::test::xlsxCells(path)[QStringLiteral("A5")], QStringLiteral("Cliente Sur 2"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

TEST(Viewer, PagesZoomAndPrintThroughTheDialog)
{
    QTemporaryDir dir;
    qputenv("ZAT_PDF_PRINTER_DIR", dir.path().toUtf8());
    auto r = openVentas();
    ASSERT_TRUE(r);
    r->setDataSource(salesRows(60));
    QString error;
    auto doc = r->render(&error);
    ASSERT_TRUE(doc);
    ReportViewer v;
    v.resize(800, 600);
    v.setDocument(doc);
    v.show();
    EXPECT_EQ(v.pageCount(), int(doc->pages.size()));
    v.showPage(1);
    EXPECT_EQ(v.currentPage(), 1);
    v.showPage(99);
    EXPECT_EQ(v.currentPage(), v.pageCount() - 1);
    v.setZoom(2.0);
    EXPECT_DOUBLE_EQ(v.zoom(), 2.0);
    const QImage shot = v.grab().toImage();
    EXPECT_FALSE(shot.isNull());

    zat::ui::ScopedScriptedPrompts prompts;
    prompts->queueModal([](QDialog* d) {
        auto* pd = qobject_cast<PrinterDialog*>(d);
        EXPECT_TRUE(pd);
        pd->setSelectedPrinter(pdfPrinterName());
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(v.printWithDialog());
    EXPECT_EQ(zat::test::pdfPages(lastPrintJob().outputFile), v.pageCount());
    // The person is told where the PDF printer put the file.
    ASSERT_TRUE(prompts->last());
    EXPECT_EQ(prompts->last()->text,
              QStringLiteral("La impresora \"ZAT PDF\" grabó el documento en:\n") + lastPrintJob().outputFile);
    EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Information);
    prompts->clear();
    prompts->queueModal([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(v.printWithDialog());
    EXPECT_TRUE(prompts->texts().isEmpty());

    // Export proposes the report's title in the person's own folder, and writes where chosen.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString target = home.filePath(QStringLiteral("elegido.pdf"));
    prompts->queueFile(target);
    ASSERT_TRUE(v.exportPdf());
    qputenv("HOME", oldHome);
    ASSERT_TRUE(prompts->last());
    EXPECT_EQ(prompts->last()->kind, zat::ui::PromptRequest::Kind::SaveFile);
    EXPECT_TRUE(prompts->last()->defaultValue.startsWith(home.path() + QLatin1Char('/')))
        << prompts->last()->defaultValue.toStdString();
    EXPECT_TRUE(prompts->last()->defaultValue.endsWith(doc->title + QStringLiteral(".pdf")))
        << prompts->last()->defaultValue.toStdString();
    EXPECT_EQ(zat::test::pdfPages(target), v.pageCount());
    qunsetenv("ZAT_PDF_PRINTER_DIR");
}

TEST(ReportFile, TheReferenceExampleReadsAndRenders)
{
    QFile doc(QDir(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR")).filePath(QStringLiteral("docs/report-format.md")));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    const qsizetype start = text.indexOf(QLatin1String("```xml\n<?xml"));
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf(QLatin1String("```"), start + 6);
    QString error;
    auto def = parseReport(text.mid(start + 7, end - start - 7).toUtf8(), QStringLiteral("example.rpt"), &error);
    ASSERT_TRUE(def) << error.toStdString();
    Report r(def);
    r.setDataSource(std::make_shared<RowsCursor>(
        QStringList{QStringLiteral("zona"), QStringLiteral("id_cliente"), QStringLiteral("cliente"),
                    QStringLiteral("importe"), QStringLiteral("fecha")},
        std::vector<std::vector<Value>>{
            {QStringLiteral("Norte"), Decimal(1), QStringLiteral("Acme"), num("1000.10"), QDate(2024, 1, 2)},
            {QStringLiteral("Sur"), Decimal(2), QStringLiteral("Bodega"), num("5"), QDate(2024, 1, 3)}}));
    ASSERT_TRUE(r.openSubreport(QStringLiteral("contactos")));
    r.openSubreport(QStringLiteral("contactos"))
        ->setDataSource(std::make_shared<RowsCursor>(
            QStringList{QStringLiteral("contacto"), QStringLiteral("telefono")},
            std::vector<std::vector<Value>>{{QStringLiteral("Ana"), QStringLiteral("4555")}}));
    auto out = r.render(&error);
    ASSERT_TRUE(out) << error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(writePdf(*out, dir.filePath(QStringLiteral("e.pdf")), &error));
    const QString pdf = zat::test::squeezed(zat::test::pdfText(dir.filePath(QStringLiteral("e.pdf"))));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Acme 1,000.10 1210.12 Ana 4555"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Total general 1,005.10")));
}

TEST(Render, RepeatedGroupHeadersCarryOnOverPageBreaksOnlyOnce)
{
    QFile f(dataFile(QStringLiteral("ventas.rpt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    xml.replace("<group name=\"Zona\" field=\"zona\"/>",
                "<group name=\"Zona\" field=\"zona\" repeat-header=\"true\"/>");
    QString error;
    Report r(parseReport(xml, {}, &error));
    // Long zones span pages; many short ones put zone starts near page ends.
    QStringList shortZones;
    for (int i = 0; i < 40; ++i)
        shortZones << QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0'));
    std::vector<std::shared_ptr<RowsCursor>> datasets{
        salesRows(70, {QStringLiteral("Z1"), QStringLiteral("Z2"), QStringLiteral("Z3")})};
    for (int perZone = 1; perZone <= 8; ++perZone)
        datasets.push_back(salesRows(perZone, shortZones));
    for (const auto& rows : datasets) {
        r.setDataSource(rows);
        auto doc = r.render(&error);
        ASSERT_TRUE(doc) << error.toStdString();
        for (size_t p = 0; p < doc->pages.size(); ++p) {
            QStringList zones;
            QString firstBody;
            for (const Primitive& it : doc->pages[p].items) {
                if (it.text.startsWith(QLatin1String("Z")) && it.text.size() <= 3)
                    zones << it.text;
                if (firstBody.isEmpty() && it.kind == Primitive::Text && it.text != QStringLiteral("Cliente")
                    && it.text != QStringLiteral("Importe") && !it.text.startsWith(QLatin1String("Ventas")))
                    firstBody = it.text;
            }
            // Every page starts with its zone's header, and no zone is named twice on one page.
            EXPECT_EQ(firstBody, QStringLiteral("Zona:")) << "page " << p;
            EXPECT_EQ(zones.size(), QSet<QString>(zones.begin(), zones.end()).size()) << "page " << p;
        }
        EXPECT_GE(doc->pages.size(), 2u);
    }
}

TEST(Render, PicturesFromAFileBesideTheReportOrFromAField)
{
    QTemporaryDir dir;
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("logo.png"))));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
    }
    QFile f(dir.filePath(QStringLiteral("p.rpt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<report version="1"><section kind="detail" height="30">
      <picture source="logo.png" x="0" y="0" width="40" height="20"/>
      <picture field="foto" x="50" y="0" width="20" height="20"/>
      <picture source="missing.png" x="80" y="0" width="20" height="20"/></section></report>)");
    f.close();
    QString error;
    auto r = Report::open(f.fileName(), &error);
    ASSERT_TRUE(r) << error.toStdString();
    r->setDataSource(std::make_shared<RowsCursor>(QStringList{QStringLiteral("foto")},
                                                  std::vector<std::vector<Value>>{{fromVariant(QVariant(png))}}));
    auto doc = r->render(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    ASSERT_EQ(doc->pages[0].items.size(), 2u); // a missing file draws nothing
    for (const Primitive& p : doc->pages[0].items) {
        EXPECT_EQ(p.kind, Primitive::Image);
        EXPECT_EQ(doc->images[size_t(p.image)].pixel(5, 5), QColor(Qt::red).rgb());
    }
    ASSERT_TRUE(writePdf(*doc, dir.filePath(QStringLiteral("p.pdf")), &error));
}

TEST(SqlText, ParameterReferencesBecomePlaceholdersOutsideLiteralsAndComments)
{
    const struct {
        const char* sql;
        const char* expected;
        QStringList parameters;
    } cases[] = {
        {"SELECT * FROM t WHERE a = {?A} AND b = { ?b }", "SELECT * FROM t WHERE a = ? AND b = ?", {"A", "b"}},
        {"SELECT '{?A}', 'it''s {?A}' FROM t WHERE x = {?A}", "SELECT '{?A}', 'it''s {?A}' FROM t WHERE x = ?", {"A"}},
        {"SELECT \"{?A}\" FROM t -- don't {?A}\nWHERE y = {?B}",
         "SELECT \"{?A}\" FROM t -- don't {?A}\nWHERE y = ?",
         {"B"}},
        {"SELECT 1 /* it's {?A} */ + {?C}", "SELECT 1 /* it's {?A} */ + ?", {"C"}},
        {"SELECT {?open", "SELECT {?open", {}},
    };
    for (const auto& c : cases) {
        QStringList params;
        EXPECT_EQ(SqlCursor::translate(QString::fromUtf8(c.sql), &params).toStdString(), c.expected);
        EXPECT_EQ(params, c.parameters) << c.sql;
    }
}

TEST(Render, LongTextsSplitAtALineOverPages)
{
    QString error;
    auto def = parseReport(R"(<report version="1" name="Notas">
      <page size="A5"/>
      <section kind="page-header" height="8"><text width="50" height="6">Encabezado</text></section>
      <section kind="detail" height="6" keep-together="false">
        <field ref="titulo" x="0" y="0" width="60" height="5" bold="true"/>
        <field ref="texto" x="0" y="6" width="120" height="5" can-grow="true"/>
      </section>
      <section kind="page-footer" height="8"><special kind="page-n-of-m" width="50" height="6">{N}/{M}</special></section>
    </report>)",
                           {}, &error);
    ASSERT_TRUE(def) << error.toStdString();
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("línea %1 de las observaciones").arg(i, 3, 10, QLatin1Char('0'));
    Report r(def);
    r.setDataSource(std::make_shared<RowsCursor>(
        QStringList{QStringLiteral("titulo"), QStringLiteral("texto")},
        std::vector<std::vector<Value>>{{QStringLiteral("Primera"), QStringLiteral("corta")},
                                        {QStringLiteral("Segunda"), lines.join('\n')}}));
    auto doc = r.render(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    ASSERT_GE(doc->pages.size(), 4u);
    const double footerTop = mmToPt(210 - 10 - 8);
    for (const Page& p : doc->pages) {
        for (const Primitive& it : p.items) {
            if (!it.text.contains('/')) {
                EXPECT_LE(it.rect.bottom(), footerTop + 0.01) << it.text.left(30).toStdString();
            }
        }
    }
    QTemporaryDir dir;
    ASSERT_TRUE(writePdf(*doc, dir.filePath(QStringLiteral("n.pdf")), &error));
    const QString text = zat::test::pdfText(dir.filePath(QStringLiteral("n.pdf")));
    // Every line once and in order; the second row starts on the first page.
    qsizetype at = 0;
    for (const QString& l : lines) {
        const qsizetype found = text.indexOf(l, at);
        ASSERT_GE(found, 0) << l.toStdString();
        EXPECT_EQ(text.count(l), 1) << l.toStdString();
        at = found;
    }
    EXPECT_LT(text.indexOf(QStringLiteral("Segunda")), text.indexOf(QChar(0x0c)));
    EXPECT_EQ(text.count(QStringLiteral("Encabezado")), int(doc->pages.size()));
}

TEST(Render, ReportHeaderOpensTheFirstPageAboveItsPageHeader)
{
    QString error;
    auto def = parseReport(R"(<report version="1" name="Orden">
      <page size="A5"/>
      <section kind="report-header" height="10"><text width="50" height="6">Titulo</text></section>
      <section kind="page-header" height="8"><text width="50" height="6">Encabezado</text></section>
      <section kind="detail" height="6"><field ref="n" width="50" height="5"/></section>
    </report>)",
                           {}, &error);
    ASSERT_TRUE(def) << error.toStdString();
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({QStringLiteral("fila %1").arg(i)});
    Report r(def);
    r.setDataSource(std::make_shared<RowsCursor>(QStringList{QStringLiteral("n")}, std::move(rows)));
    auto doc = r.render(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    ASSERT_GE(doc->pages.size(), 2u);
    auto top = [](const Page& p, const QString& text) {
        for (const Primitive& it : p.items)
            if (it.text == text)
                return it.rect.top();
        return -1.0;
    };
    const double title = top(doc->pages[0], QStringLiteral("Titulo"));
    const double header = top(doc->pages[0], QStringLiteral("Encabezado"));
    ASSERT_GE(title, 0);
    EXPECT_LT(title, header);
    EXPECT_LT(header, top(doc->pages[0], QStringLiteral("fila 0")));
    EXPECT_LT(top(doc->pages[1], QStringLiteral("Encabezado")), 0 + doc->pageSize.height() / 4);
    EXPECT_LT(top(doc->pages[1], QStringLiteral("Titulo")), 0); // the report header only once
}

namespace {

// The texts of a rendered page whose lines do not all fit the height they are given.
QStringList cutTexts(const Document& doc)
{
    QImage device(4, 4, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(1200 / 0.0254));
    device.setDotsPerMeterY(int(1200 / 0.0254));
    const double scale = 1200 / 72.0;
    QStringList cut;
    for (const Page& page : doc.pages)
        for (const Primitive& p : page.items) {
            if (p.kind != Primitive::Text || p.text.isEmpty())
                continue;
            QString text = p.text;
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const QFontMetricsF fm(doc.fonts[size_t(p.font)], &device);
            const double need =
                fm.boundingRect(QRectF(0, 0, p.rect.width() * scale, 1e7), p.flags, text).height() / scale;
            if (need > p.rect.height() + 0.5)
                cut << QStringLiteral("%1 (%2 of %3 pt)").arg(p.text).arg(need).arg(p.rect.height());
        }
    return cut;
}

} // namespace

TEST(ShippedReports, TheDeliveryNoteShowsEveryLineOfThreeLineAddresses)
{
    QString error;
    auto r = Report::open(QDir(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR")).filePath("resources/reports/remito.rpt"),
                          &error);
    ASSERT_TRUE(r) << error.toStdString();
    const QString fiscal =
        QStringLiteral("Av. Corrientes 1234 Piso 3 Of. B\rCP 1043 San Nicolás Buenos Aires\rArgentina");
    const QString delivery = QStringLiteral("Depósito Central, Ruta 8 km 60\rCP 1629 Pilar Buenos Aires\rPortón 3");
    const QStringList columns{"id_factura",
                              "id_factura_ext",
                              "tipo",
                              "letra",
                              "nombre",
                              "direccion",
                              "cuit",
                              "cond_iva",
                              "nro_cliente",
                              "direccion_entrega",
                              "telefono_contacto",
                              "zona",
                              "orden",
                              "observaciones",
                              "linea",
                              "codigo",
                              "cant_envase",
                              "envase",
                              "concepto",
                              "cantidad"};
    std::vector<std::vector<Value>> rows{{num("5"),
                                          num("0"),
                                          QStringLiteral("Factura"),
                                          QStringLiteral("A"),
                                          QStringLiteral("Laboratorios Herrera Hnos. S.A."),
                                          fiscal,
                                          QStringLiteral("30-50821556-8"),
                                          QStringLiteral("Responsable Inscripto"),
                                          QStringLiteral("C000108"),
                                          delivery,
                                          QStringLiteral("011-4000-0000"),
                                          QStringLiteral("Norte"),
                                          QStringLiteral("Cuentas a Pagar"),
                                          QStringLiteral("Comprobante"),
                                          num("1"),
                                          QStringLiteral("AN-001"),
                                          num("1"),
                                          QStringLiteral("Botella 1 l"),
                                          QStringLiteral("Análisis de agua"),
                                          num("1")}};
    r->setDataSource(std::make_shared<RowsCursor>(columns, std::move(rows)));
    auto doc = r->render(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    const QStringList cut = cutTexts(*doc);
    EXPECT_TRUE(cut.isEmpty())
        << cut.join(QStringLiteral(" | ")).replace(QLatin1Char('\r'), QLatin1Char('/')).toStdString();
}
