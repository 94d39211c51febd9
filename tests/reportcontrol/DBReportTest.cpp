#include "../reportengine/ReportTestUtil.h"
#include "PdfPrinterFolder.h"

#include "reportcontrol/ControlRegistry.h"
#include "reportcontrol/DBReportInterface.h"
#include "reportengine/Report.h"
#include "reportengine/ReportViewer.h"
#include "ui/Prompt.h"

#include <QFileInfo>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zat::tarvo;
using zat::report::Decimal;
using zat::report::RowsCursor;
using zat::report::Value;

namespace {

QString fixture()
{
    return QDir(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/reportcontrol/data/tarvo.rpt"));
}

std::shared_ptr<RowsCursor> items(int n)
{
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({QStringLiteral("ART-%1").arg(i, 3, 10, QLatin1Char('0')),
                        *Decimal::parse(QStringLiteral("%1.05").arg(i))});
    return std::make_shared<RowsCursor>(QStringList{QStringLiteral("codigo"), QStringLiteral("importe")},
                                        std::move(rows));
}

// A control made the way hosts make it, with scripted prompts and a private PDF printer folder.
class DBReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        m_widget.reset(zat::controls::createControl(QStringLiteral("DBReports.DBReport"), nullptr, &error));
        ASSERT_TRUE(m_widget) << error.toStdString();
        ctl = qobject_cast<IDBReport*>(m_widget.get());
        ASSERT_TRUE(ctl);
    }

    void openFixture()
    {
        ctl->setReportName(fixture());
        ASSERT_TRUE(ctl->Report()) << prompts->texts().join('|').toStdString();
        ctl->Report()->setPrintDateTime(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    }

    zat::ui::ScopedScriptedPrompts prompts;
    zat::test::PdfPrinterFolder m_printer;
    std::unique_ptr<QWidget> m_widget;
    IDBReport* ctl = nullptr;
};

} // namespace

TEST_F(DBReportTest, RegistryCreatesTheControlByItsIdentifierOnly)
{
    QString error;
    EXPECT_FALSE(zat::controls::createControl(QStringLiteral("DBReports.Nada"), nullptr, &error));
    EXPECT_TRUE(error.contains(QLatin1String("DBReports.Nada")));
    EXPECT_TRUE(ctl->CapturarErrores());
    EXPECT_FALSE(ctl->Report());
    EXPECT_EQ(ctl->extraExportCodes(), QStringList{QString()});
    m_widget->resize(640, 480);
    EXPECT_EQ(ctl->viewer()->geometry(), QRect(0, 0, 640, 480));
}

TEST_F(DBReportTest, ReportNameOpensTheFileOrReportsWhy)
{
    openFixture();
    EXPECT_EQ(ctl->ReportName(), fixture());
    EXPECT_EQ(ctl->PrinterName(), QStringLiteral("ZAT PDF"));

    const QString missing = QStringLiteral("/nonexistent/x.rpt");
    ctl->setReportName(missing);
    EXPECT_FALSE(ctl->Report());
    ASSERT_TRUE(prompts->last());
    EXPECT_EQ(prompts->last()->title, QStringLiteral("RepName: ") + missing);
    EXPECT_TRUE(prompts->last()->text.startsWith(missing + QStringLiteral(": Cannot open the report file")));
    EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);

    // Without error capture the failure reaches the caller and nothing is shown.
    prompts->clear();
    ctl->setCapturarErrores(false);
    EXPECT_THROW(ctl->setReportName(missing), DBReportError);
    EXPECT_THROW(ctl->ExecuteReport(), DBReportError);
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(DBReportTest, FormulaAndParameterValuesMatchNamesRegardlessOfCaseAndBlanks)
{
    openFixture();
    EXPECT_TRUE(ctl->SetFormulaValue(QStringLiteral("  total "), 10));
    EXPECT_EQ(ctl->Report()->findFormula(QStringLiteral("Total"))->text(), QStringLiteral("'10'"));
    EXPECT_TRUE(ctl->SetFormulaValue(QStringLiteral("TOTAL"), QStringLiteral("O'Brien")));
    EXPECT_EQ(ctl->Report()->findFormula(QStringLiteral("Total"))->text(), QStringLiteral("'O''Brien'"));

    EXPECT_FALSE(ctl->SetFormulaValue(QStringLiteral("Nada"), 1));
    EXPECT_EQ(prompts->last()->text, fixture() + QStringLiteral(".Nada no econtrado"));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Reportes SetFormulaValue"));

    EXPECT_TRUE(ctl->SetParameterValue(QStringLiteral(" minimo"), QStringLiteral("2.10")));
    EXPECT_EQ(zat::report::toText(ctl->Report()->findParameter(QStringLiteral("Minimo"))->currentValue()),
              QStringLiteral("2.10"));
    EXPECT_TRUE(ctl->SetParameterValue(QStringLiteral("TITULO "), QStringLiteral("Listado")));
    // A date parameter is found and cleared but gets no value; the call still succeeds.
    EXPECT_TRUE(ctl->SetParameterValue(QStringLiteral("Desde"), QStringLiteral("05/05/2024")));
    EXPECT_FALSE(ctl->Report()->findParameter(QStringLiteral("Desde"))->hasCurrentValue());

    const int shown = int(prompts->shown().size());
    EXPECT_FALSE(ctl->SetParameterValue(QStringLiteral("Hasta"), 1));
    EXPECT_EQ(prompts->last()->text, fixture() + QStringLiteral(".Hasta no econtrado"));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Reportes SetParameterValue"));
    EXPECT_FALSE(ctl->SetParameterValue(QStringLiteral("Minimo"), QStringLiteral("abc")));
    EXPECT_EQ(prompts->last()->title, QStringLiteral("Reportes SetParameterValue Minimo=abc"));
    EXPECT_EQ(int(prompts->shown().size()), shown + 2);

    // Rendered: the values set, the formula's text, the cleared date blank.
    ASSERT_TRUE(ctl->SetDataSourceCursor(items(3)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("f.pdf"));
    ASSERT_TRUE(ctl->DestFileName(pdf));
    ASSERT_TRUE(ctl->ExecuteReport()) << prompts->texts().join('|').toStdString();
    const QString text = zat::test::squeezed(zat::test::pdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("Listado Desde: ART-001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total: O'Brien")));
    EXPECT_TRUE(text.contains(QStringLiteral("ART-003 3.05")));
    EXPECT_TRUE(text.contains(QStringLiteral("Hoja 1 de 1")));
}

TEST_F(DBReportTest, CallsWithoutAReportFailWithTheirTitles)
{
    const struct {
        std::function<bool()> call;
        const char* title;
    } cases[] = {
        {[&] { return ctl->SetFormulaValue(QStringLiteral("a"), 1); }, "Reportes SetFormulaValue a=1"},
        {[&] { return ctl->SetParameterValue(QStringLiteral("p"), QStringLiteral("x")); },
         "Reportes SetParameterValue p=x"},
        {[&] { return ctl->ExecuteReport(); }, "ExecuteReport"},
        {[&] { return ctl->PrinterSetup(nullptr); }, "PrinterSetup"},
        {[&] { return ctl->DestFileName(QStringLiteral("/tmp/a.pdf")); }, "DestName: /tmp/a.pdf"},
        {[&] { return ctl->SetDataSourceCursor(items(1)); }, "SetDataSource"},
        {[&] { return ctl->SetSQLString(QStringLiteral("SELECT 1")); }, "SQLSetString"},
    };
    for (const auto& c : cases) {
        prompts->clear();
        EXPECT_FALSE(c.call()) << c.title;
        ASSERT_TRUE(prompts->last()) << c.title;
        EXPECT_EQ(prompts->last()->title.toStdString(), c.title);
        EXPECT_TRUE(prompts->last()->text.contains(QLatin1String("No report is open")))
            << prompts->last()->text.toStdString();
    }
    EXPECT_EQ(prompts->last()->text, QStringLiteral(": No report is open\nSELECT 1"));
    // Connect without a report succeeds and does nothing more; SetDataFile fails silently.
    prompts->clear();
    EXPECT_TRUE(ctl->Connect(QString(), QString(), QString()));
    EXPECT_FALSE(ctl->SetDataFile(QStringLiteral("/tmp/x.csv")));
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(DBReportTest, AdditionalExportTypes)
{
    openFixture();
    struct Case {
        const char* list;
        bool ok;
        QStringList codes; // after the call, cumulative
        const char* err;
    };
    const Case cases[] = {
        {"excel97, EXCEL50", true, {"", "36", "21"}, ""},
        {"EXCEL97,PDF", false, {"", "36", "21", "36"}, "* No existe el tipo PDF "},
        {"Excel80,X", false, {"", "36", "21", "36", "29"}, "* No existe el tipo X "},
        {" excel70 ,pdf ", false, {"", "36", "21", "36", "29", "27"}, "* No existe el tipo pdf  "},
    };
    for (const Case& c : cases) {
        QString err = QStringLiteral("previous");
        EXPECT_EQ(ctl->SetAddditionalExportTypes(QString::fromLatin1(c.list), err), c.ok) << c.list;
        EXPECT_EQ(err.toStdString(), c.err) << c.list;
        EXPECT_EQ(ctl->extraExportCodes(), c.codes) << c.list;
    }
    EXPECT_EQ(ctl->extraExportExtensions().mid(1), QStringList(5, QStringLiteral(".XLSX")));
}

TEST_F(DBReportTest, FileExportWritesThePdfThenEachSpreadsheetAndEmptiesTheList)
{
    openFixture();
    ASSERT_TRUE(ctl->SetDataSourceCursor(items(4)));
    QTemporaryDir dir;
    QString err;
    for (const QString& name : {QStringLiteral("salida.pdf"), QStringLiteral("salida")}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(ctl->DestFileName(path));
        EXPECT_EQ(ctl->exportFormat(), 31);
        ASSERT_TRUE(ctl->SetAddditionalExportTypes(QStringLiteral("excel97"), err));
        ASSERT_TRUE(ctl->SetAddditionalExportTypes(QStringLiteral("excel50"), err));
        ASSERT_TRUE(ctl->ExecuteReport()) << prompts->texts().join('|').toStdString();
        EXPECT_EQ(zat::test::pdfPages(path), 1);
        const QString sheet = name == QLatin1String("salida") ? path + QStringLiteral(".XLSX")
                                                              : dir.filePath(QStringLiteral("salida.XLSX"));
        auto cells = zat::test::xlsxCells(sheet);
        EXPECT_EQ(cells[QStringLiteral("A1")], QStringLiteral("Código"));
        EXPECT_EQ(cells[QStringLiteral("A5")], QStringLiteral("ART-004"));
        EXPECT_EQ(cells[QStringLiteral("B5")], QStringLiteral("4.05"));
        EXPECT_EQ(ctl->extraExportCodes(), QStringList{QString()});
        QFile::remove(sheet);
    }
    // A second run makes the document only.
    ASSERT_TRUE(ctl->DestFileName(dir.filePath(QStringLiteral("otra.pdf"))));
    ASSERT_TRUE(ctl->ExecuteReport());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("otra.XLSX"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("otra.pdf"))));
}

TEST_F(DBReportTest, PrinterCopiesZeroPrintsOneAndPrinterSetupStoresTheChoice)
{
    openFixture();
    ASSERT_TRUE(ctl->SetDataSourceCursor(items(2)));
    ctl->setDestination(rptToPrinter);
    ctl->setCopiesToPrint(0);
    ASSERT_TRUE(ctl->ExecuteReport()) << prompts->texts().join('|').toStdString();
    ASSERT_EQ(m_printer.printed().size(), 1);
    EXPECT_EQ(zat::test::pdfPages(m_printer.printed().front()), 1);
    // The person is told where the PDF printer put the file.
    ASSERT_FALSE(prompts->texts().isEmpty());
    EXPECT_TRUE(prompts->texts().last().contains(QFileInfo(m_printer.printed().front()).fileName()))
        << prompts->texts().last().toStdString();
    EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Information);
    m_printer.clear();
    ctl->setCopiesToPrint(3);
    ASSERT_TRUE(ctl->ExecuteReport());
    ASSERT_EQ(m_printer.printed().size(), 1);
    EXPECT_EQ(zat::test::pdfPages(m_printer.printed().front()), 3);

    prompts->queueModal([](QDialog* d) {
        // The dialog comes from the plugin's own copy of the engine: look at it by its parts.
        EXPECT_STREQ(d->metaObject()->className(), "zat::report::PrinterDialog");
        auto* list = d->findChild<QComboBox*>();
        EXPECT_TRUE(list && list->findText(QStringLiteral("ZAT PDF")) >= 0);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(ctl->PrinterSetup(m_widget.get()));
    EXPECT_EQ(ctl->PrinterName(), QStringLiteral("ZAT PDF"));

    ctl->setDestination(RepDestination(7));
    EXPECT_TRUE(ctl->ExecuteReport());
    ctl->setDestination(rptToWindow);
    ASSERT_TRUE(ctl->ExecuteReport());
    EXPECT_EQ(ctl->viewer()->pageCount(), 1);
}

TEST_F(DBReportTest, ConnectWithBlankDsnFirstGivesEmptyConnectTexts)
{
    openFixture();
    EXPECT_TRUE(ctl->Connect(QStringLiteral("  "), QStringLiteral("u"), QStringLiteral("p")));
    EXPECT_EQ(ctl->Report()->tables().front().connectText(), QStringLiteral("ODBC;DSN=;UID=;PWD="));
    EXPECT_EQ(ctl->Report()->tables().front().location(), QStringLiteral("rpt_item"));
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(DBReportTest, DataFilePointsTheFirstTableAtAFile)
{
    openFixture();
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("items.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("codigo,importe\n\"ART, uno\",1.50\nART-2,2\n");
    f.close();
    ctl->Report()->setSqlQuery(QString());
    EXPECT_TRUE(ctl->SetDataFile(f.fileName()));
    EXPECT_EQ(ctl->Report()->tables().front().connectText(), QString());
    const QString pdf = dir.filePath(QStringLiteral("csv.pdf"));
    ASSERT_TRUE(ctl->DestFileName(pdf));
    ASSERT_TRUE(ctl->ExecuteReport()) << prompts->texts().join('|').toStdString();
    const QString text = zat::test::squeezed(zat::test::pdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("ART, uno 1.50 ART-2 2.00"))) << text.toStdString();
}
