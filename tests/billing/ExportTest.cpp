#include "output/ModPrint.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using zat::billing::ExportarGrillaExcel;
using zat::ui::Grid;
using zat::ui::GridColumn;
using zat::ui::GridKind;

namespace {

QJsonObject readBack(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral(ZAT_PYTHON), {QStringLiteral(ZAT_READ_XLSX), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

GridColumn col(const QString& key, const QString& header, bool visible = true)
{
    GridColumn c;
    c.key = key;
    c.header = header;
    c.visible = visible;
    return c;
}

// Removes the workbook a test wrote, also when it fails.
struct TempWorkbook {
    QString name;
    QString path;
    explicit TempWorkbook(const QString& base)
        : name(base + QString::number(QCoreApplication::applicationPid())), path(zat::billing::exportFilePath(name))
    {
        QFile::remove(path);
    }
    ~TempWorkbook() { QFile::remove(path); }
};

class ExportTest : public ::testing::Test {
protected:
    // The saved-queries kind: its header is row 0 and it has a hidden key column.
    void fillHeaderRowGrid(Grid& g)
    {
        g.setColumns(
            {col("ID", "Id", false), col("NOMBRE", "Nombre"), col("IMPORTE", "Importe"), col("CIUDAD", "Ciudad")});
        g.addRow({"7", "Ana", "1234.50", "Rosario"});
        g.addRow({"8", "Beto", "", "Córdoba"});
    }
    zat::ui::ScopedScriptedPrompts prompts;
};

TEST_F(ExportTest, HeaderRowGridSkipsHiddenColumnsAndStartsBelowTheTitle)
{
    Grid g(nullptr, GridKind::HeaderRow);
    fillHeaderRowGrid(g);
    TempWorkbook wb(QStringLiteral("zat_export_hdr_"));
    int row = 1, colCounter = 0;
    ASSERT_TRUE(ExportarGrillaExcel("Consulta de clientes", &g, wb.name, 1, "Clientes", "", row, colCounter, 0));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('\n').toStdString();
    EXPECT_EQ(row, 4);
    EXPECT_EQ(colCounter, 0);

    const QJsonObject book = readBack(wb.path);
    EXPECT_EQ(book["active"].toString(), "Clientes");
    const QJsonObject sheet = book["data"].toObject()["Clientes"].toObject();
    const QJsonObject cells = sheet["cells"].toObject();
    EXPECT_EQ(cells["A1"].toObject()["v"].toString(), "Consulta de clientes");
    EXPECT_TRUE(cells["A1"].toObject()["bold"].toBool());
    EXPECT_EQ(cells["A1"].toObject()["size"].toDouble(), 15.0);
    EXPECT_TRUE(cells["A1"].toObject()["hcenter"].toBool());
    EXPECT_EQ(sheet["merged"].toArray().first().toString(), "A1:E1");

    // The header row, in bold white type; the hidden "Id" column is not there.
    const char* headers[] = {"Nombre", "Importe", "Ciudad"};
    const char* refs[] = {"A2", "B2", "C2"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject c = cells[refs[i]].toObject();
        EXPECT_EQ(c["v"].toString(), headers[i]) << refs[i];
        EXPECT_TRUE(c["bold"].toBool()) << refs[i];
        EXPECT_EQ(c["color"].toString(), "FFFFFFFF") << refs[i];
    }
    EXPECT_FALSE(cells.contains("D2"));
    EXPECT_EQ(cells["A3"].toObject()["v"].toString(), "Ana");
    EXPECT_FALSE(cells["A3"].toObject()["bold"].toBool());
    EXPECT_EQ(cells["B3"].toObject()["v"].toDouble(), 1234.5);
    EXPECT_EQ(cells["C4"].toObject()["v"].toString(), "Córdoba");
    EXPECT_FALSE(cells.contains("B4"));
    for (const QJsonValue& v : cells)
        EXPECT_NE(v.toObject()["v"].toVariant().toString(), "7");

    // The table format: the first row's fill, alternating fills below, a filter on the block.
    EXPECT_EQ(cells["A2"].toObject()["fill"].toString(), "FF4472C4");
    EXPECT_EQ(cells["A3"].toObject()["fill"].toString(), "FFFFFFFF");
    EXPECT_EQ(cells["A4"].toObject()["fill"].toString(), "FFD9E1F2");
    EXPECT_EQ(sheet["autofilter"].toString(), "A2:C4");
    // The template's other sheets are there too.
    EXPECT_EQ(book["sheets"].toArray().size(), 3);
}

TEST_F(ExportTest, TitlesApartGridExportsItsTitlesAndThenEveryColumnsRows)
{
    Grid g(nullptr, GridKind::TitlesApart);
    g.setColumns({col("ID", "Id", false), col("NOMBRE", "Nombre"), col("REL", "Relación")});
    g.addRow({"12", "Lopez, Juan", "Cliente"});
    g.addRow({"13", "Perez, Ana", "Proveedor"});
    TempWorkbook wb(QStringLiteral("zat_export_sgrid_"));
    int row = 2, colCounter = 0;
    ASSERT_TRUE(ExportarGrillaExcel("Listado de PJF", &g, wb.name, 1, "Listado de PJF", "", row, colCounter, 0));
    EXPECT_EQ(row, 5);

    const QJsonObject sheet = readBack(wb.path)["data"].toObject()["Listado de PJF"].toObject();
    const QJsonObject cells = sheet["cells"].toObject();
    // Row 2 stays empty below the title; row 3 holds the grid's titles, bold and white, and the
    // data rows follow in the table's bands.
    for (const char* ref : {"A2", "B2", "C2"})
        EXPECT_FALSE(cells.contains(ref)) << ref;
    const std::pair<const char*, const char*> expected[] = {{"A3", "Id"}, {"B3", "Nombre"},      {"C3", "Relación"},
                                                            {"A4", "12"}, {"B4", "Lopez, Juan"}, {"C4", "Cliente"},
                                                            {"A5", "13"}, {"B5", "Perez, Ana"},  {"C5", "Proveedor"}};
    for (const auto& [ref, text] : expected)
        EXPECT_EQ(cells[ref].toObject()["v"].toVariant().toString(), QString::fromUtf8(text)) << ref;
    for (const char* ref : {"A3", "B3", "C3"}) {
        EXPECT_TRUE(cells[ref].toObject()["bold"].toBool()) << ref;
        EXPECT_EQ(cells[ref].toObject()["color"].toString(), "FFFFFFFF") << ref;
    }
    for (const char* ref : {"A4", "B4", "C4"})
        EXPECT_FALSE(cells[ref].toObject()["bold"].toBool()) << ref;
    EXPECT_FALSE(cells.contains("D3"));
}

TEST_F(ExportTest, StoredTextReachesTheWorkbookAfterSortingAndEditing)
{
    Grid g(nullptr, GridKind::TitlesApart);
    g.setColumns({col("ID", "Id", false), col("NOMBRE", "Nombre"), col("NOTA", "Nota")});
    const QString longNote = QString(300, QChar(u'ñ')) + QStringLiteral(" fin");
    // Added out of order; the name sorts them.
    g.addRow({"3", "Cora 🙂", ""});
    g.addRow({"1", "Alba Núñez", longNote});
    g.addRow({"4", "Dora e\u0301", ""});
    g.addRow({"2", "Beto €", "a|b"});
    g.gridModel()->sortRows(1, Qt::AscendingOrder);
    g.gridModel()->setText(2, 2, QStringLiteral("editada: ü"));
    const QStringList names = {"Alba Núñez", "Beto €", "Cora 🙂", "Dora e\u0301"};
    const QStringList notes = {longNote, "a|b", "editada: ü", ""};

    TempWorkbook wb(QStringLiteral("zat_export_store_"));
    int row = 2, colCounter = 0;
    ASSERT_TRUE(ExportarGrillaExcel("Listado", &g, wb.name, 1, "Listado", "", row, colCounter, 0));
    const QJsonObject cells = readBack(wb.path)["data"].toObject()["Listado"].toObject()["cells"].toObject();
    for (int r = 0; r < names.size(); ++r) {
        const QString line = QString::number(r + 4);
        // This kind writes its hidden key column too: the ids follow the names.
        EXPECT_EQ(cells["A" + line].toObject()["v"].toDouble(), r + 1) << r;
        EXPECT_EQ(cells["B" + line].toObject()["v"].toString(), names[r]) << r;
        // An empty cell is left out of the sheet.
        EXPECT_EQ(cells.contains("C" + line), !notes[r].isEmpty()) << r;
        EXPECT_EQ(cells["C" + line].toObject()["v"].toString(), notes[r]) << r;
    }
}

TEST_F(ExportTest, OnlyTextsThatReadBackUnchangedBecomeNumbers)
{
    struct Case {
        const char* text;
        bool number;
    };
    const Case cases[] = {
        {"0", true},
        {"-0.5", true},
        {"1234.50", true},
        {"123456789012345", true},
        {"1.123456789012345", true},
        {"007", false},
        {"1e5", false},
        {"12.", false},
        {".5", false},
        {"1234567890123456", false},
        {"-", false},
        {"1,5", false},
        {"12 ", false},
        {"ñ12", false},
        {"1.1234567890123456", false},
        {"--1", false},
    };
    Grid g(nullptr, GridKind::TitlesApart);
    g.setColumns({col("V", "Valor")});
    for (const Case& c : cases)
        g.addRow({QString::fromUtf8(c.text)});
    TempWorkbook wb(QStringLiteral("zat_export_numbers_"));
    int row = 2, colCounter = 0;
    ASSERT_TRUE(ExportarGrillaExcel("Números", &g, wb.name, 1, "Datos", "", row, colCounter, 0));
    const QJsonObject cells = readBack(wb.path)["data"].toObject()["Datos"].toObject()["cells"].toObject();
    EXPECT_EQ(cells["A3"].toObject()["v"].toString(), "Valor"); // the titles row is text
    int r = 4;
    for (const Case& c : cases) {
        const QJsonValue v = cells[QStringLiteral("A%1").arg(r++)].toObject()["v"];
        if (c.number) {
            EXPECT_TRUE(v.isDouble()) << c.text;
            EXPECT_DOUBLE_EQ(v.toDouble(), QByteArray(c.text).toDouble()) << c.text;
        } else {
            EXPECT_EQ(v.toString(), QString::fromUtf8(c.text)) << c.text;
        }
    }
}

TEST_F(ExportTest, GridsWithoutDataRowsExportNothing)
{
    Grid headerOnly(nullptr, GridKind::HeaderRow);
    headerOnly.setColumns({col("A", "Nombre")});
    Grid empty(nullptr, GridKind::TitlesApart);
    empty.setColumns({col("A", "Nombre")});
    TempWorkbook wb(QStringLiteral("zat_export_empty_"));
    for (Grid* g : {&headerOnly, &empty}) {
        int row = 1, colCounter = 0;
        EXPECT_FALSE(ExportarGrillaExcel("T", g, wb.name, 1, "S", "", row, colCounter, 0));
        EXPECT_EQ(row, 1);
    }
    EXPECT_FALSE(QFile::exists(wb.path));
    EXPECT_TRUE(prompts->texts().isEmpty());
    int row = 1, colCounter = 0;
    EXPECT_FALSE(ExportarGrillaExcel("T", nullptr, wb.name, 1, "S", "", row, colCounter, 0));
}

TEST_F(ExportTest, ErrorsShowTheMessageAndKeepTheEarlierWorkbook)
{
    Grid g(nullptr, GridKind::HeaderRow);
    fillHeaderRowGrid(g);
    TempWorkbook wb(QStringLiteral("zat_export_err_"));
    {
        QFile f(wb.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    struct Case {
        qint16 sheet;
        QString sheetName;
        QString templateFlag;
        QString reason;
    } cases[] = {
        {9, "S", "", "la hoja 9 no existe en la plantilla"},
        {1, "a/b", "", "nombre de hoja no válido"},
        {1, "S", "X", "no se puede leer el libro"},
    };
    for (const Case& c : cases) {
        prompts->clear();
        int row = 1, colCounter = 0;
        EXPECT_FALSE(ExportarGrillaExcel("T", &g, wb.name, c.sheet, c.sheetName, c.templateFlag, row, colCounter, 0));
        ASSERT_NE(prompts->last(), nullptr) << c.reason.toStdString();
        EXPECT_TRUE(prompts->last()->text.startsWith("Errores generando reporte en excel : " + c.reason))
            << prompts->last()->text.toStdString();
        EXPECT_EQ(prompts->last()->title, "Reportes");
        EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);
        QFile f(wb.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("earlier"));
        EXPECT_FALSE(QFile::exists(wb.path + ".part"));
    }
}

TEST_F(ExportTest, ATemplateFlagPutsTheGridIntoTheWorkbookAlreadyThere)
{
    Grid clientes(nullptr, GridKind::HeaderRow);
    fillHeaderRowGrid(clientes);
    Grid articulos(nullptr, GridKind::TitlesApart);
    articulos.setColumns({col("COD", "Código"), col("NOM", "Artículo")});
    articulos.addRow({"AN-1", "Análisis"});
    articulos.addRow({"FL-2", "Flete"});
    TempWorkbook wb(QStringLiteral("zat_export_again_"));

    // Without the workbook there is nothing to use: nothing is written.
    int row = 1, colCounter = 0;
    EXPECT_FALSE(ExportarGrillaExcel("Artículos", &articulos, wb.name, 2, "Artículos", "X", row, colCounter, 0));
    ASSERT_NE(prompts->last(), nullptr);
    EXPECT_TRUE(prompts->last()->text.startsWith("Errores generando reporte en excel : no existe el libro"))
        << prompts->last()->text.toStdString();
    EXPECT_FALSE(QFile::exists(wb.path));
    EXPECT_EQ(row, 1);

    ASSERT_TRUE(ExportarGrillaExcel("Clientes", &clientes, wb.name, 1, "Clientes", "", row, colCounter, 0));
    QFile f(wb.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readAll();
    f.close();
    // A sheet the workbook does not have is refused and the workbook kept.
    row = 1;
    prompts->clear();
    EXPECT_FALSE(ExportarGrillaExcel("Artículos", &articulos, wb.name, 9, "Artículos", "X", row, colCounter, 0));
    ASSERT_NE(prompts->last(), nullptr);
    EXPECT_TRUE(prompts->last()->text.contains("la hoja 9 no existe en el libro"))
        << prompts->last()->text.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);
    f.close();

    // Into the second sheet under its own name, then below the first block of the first.
    prompts->clear();
    row = 1;
    ASSERT_TRUE(ExportarGrillaExcel("Artículos", &articulos, wb.name, 2, "Artículos", "X", row, colCounter, 0));
    EXPECT_EQ(row, 4);
    row = 5;
    ASSERT_TRUE(
        ExportarGrillaExcel("Clientes y artículos", &articulos, wb.name, 1, "Clientes", "X", row, colCounter, 0));
    EXPECT_EQ(row, 8);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('\n').toStdString();

    const QJsonObject book = readBack(wb.path);
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray({"Clientes", "Artículos", "Hoja3"}));
    const QJsonObject hoja1 = book["data"].toObject()["Clientes"].toObject();
    const QJsonObject c1 = hoja1["cells"].toObject();
    auto text = [](const QJsonObject& cells, const char* ref) {
        return cells[ref].toObject()["v"].toVariant().toString();
    };
    // The first export's cells and look stay; the title is the last one given.
    EXPECT_EQ(text(c1, "A1"), "Clientes y artículos");
    EXPECT_EQ(text(c1, "A2"), "Nombre");
    EXPECT_EQ(c1["A2"].toObject()["color"].toString(), "FFFFFFFF");
    EXPECT_EQ(c1["A2"].toObject()["fill"].toString(), "FF4472C4");
    EXPECT_EQ(text(c1, "A3"), "Ana");
    EXPECT_EQ(text(c1, "C4"), "Córdoba");
    EXPECT_FALSE(c1.contains("A5"));
    EXPECT_EQ(text(c1, "A6"), "Código");
    EXPECT_TRUE(c1["A6"].toObject()["bold"].toBool());
    EXPECT_EQ(c1["A6"].toObject()["color"].toString(), "FFFFFFFF");
    EXPECT_EQ(text(c1, "B8"), "Flete");
    EXPECT_EQ(c1["A8"].toObject()["fill"].toString(), "FFD9E1F2");
    EXPECT_EQ(hoja1["merged"].toArray(), QJsonArray({"A1:E1"}));
    EXPECT_EQ(hoja1["autofilter"].toString(), "A6:B8");

    const QJsonObject hoja2 = book["data"].toObject()["Artículos"].toObject();
    const QJsonObject c2 = hoja2["cells"].toObject();
    EXPECT_EQ(text(c2, "A1"), "Artículos");
    EXPECT_EQ(c2["A1"].toObject()["size"].toDouble(), 15.0);
    EXPECT_EQ(text(c2, "A2"), "Código");
    EXPECT_EQ(c2["A2"].toObject()["color"].toString(), "FFFFFFFF");
    EXPECT_EQ(text(c2, "A3"), "AN-1");
    EXPECT_EQ(text(c2, "B4"), "Flete");
    EXPECT_EQ(hoja2["merged"].toArray(), QJsonArray({"A1:E1"}));
    EXPECT_EQ(hoja2["autofilter"].toString(), "A2:B4");
    EXPECT_TRUE(book["data"].toObject()["Hoja3"].toObject()["cells"].toObject().isEmpty());
}

TEST_F(ExportTest, AWorkbookOfAnotherLookKeepsItsFormatsBesideTheNewOnes)
{
    Grid clientes(nullptr, GridKind::HeaderRow);
    fillHeaderRowGrid(clientes);
    TempWorkbook wb(QStringLiteral("zat_export_look_"));
    // The workbook there was written with other formats: red titles row, larger title, no bands.
    zat::billing::ExportTemplate other;
    other.firstRowBackground = QColor(0xC0, 0x00, 0x00);
    other.titleSize = 20;
    other.bandColors = {QColor(0xEE, 0xEE, 0xEE)};
    int row = 1, colCounter = 0;
    QString error;
    ASSERT_TRUE(zat::billing::writeGridWorkbook("Antes", clientes, wb.path, 1, "Antes", other, row, colCounter, &error))
        << error.toStdString();
    row = 5;
    ASSERT_TRUE(ExportarGrillaExcel("Después", &clientes, wb.name, 1, "Después", "X", row, colCounter, 0));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('\n').toStdString();

    const QJsonObject book = readBack(wb.path);
    const QJsonObject cells = book["data"].toObject()["Después"].toObject()["cells"].toObject();
    struct Case {
        const char* ref;
        const char* value;
        const char* fill;
    } cases[] = {
        {"A2", "Nombre", "FFC00000"}, {"A3", "Ana", "FFEEEEEE"}, {"A4", "Beto", "FFEEEEEE"},
        {"A6", "Nombre", "FF4472C4"}, {"A7", "Ana", "FFFFFFFF"}, {"A8", "Beto", "FFD9E1F2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        EXPECT_EQ(cells[c.ref].toObject()["v"].toString(), c.value);
        EXPECT_EQ(cells[c.ref].toObject()["fill"].toString(), c.fill);
    }
    EXPECT_EQ(cells["A1"].toObject()["v"].toString(), "Después");
    EXPECT_EQ(cells["A1"].toObject()["size"].toDouble(), 15.0);
    EXPECT_EQ(cells["B7"].toObject()["v"].toDouble(), 1234.5);
}

TEST_F(ExportTest, TheTemplateSetsTheLook)
{
    const QString dir = QDir::temp().filePath("zat_tpl_" + QString::number(QCoreApplication::applicationPid()));
    QDir().mkpath(dir);
    const QString tplPath = dir + "/caratula.json";
    auto writeTpl = [&](const QByteArray& text) {
        QFile f(tplPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    zat::billing::ExportTemplate tpl;
    QString error;
    writeTpl(R"({"sheets": ["Datos"], "title": {"size": 20}, "firstRow": {"color": "#FFFF00"},
                 "table": {"bandColors": ["#EEEEEE"], "autofilter": false}})");
    ASSERT_TRUE(zat::billing::loadExportTemplate(tplPath, &tpl, &error)) << error.toStdString();

    Grid g(nullptr, GridKind::HeaderRow);
    fillHeaderRowGrid(g);
    const QString out = dir + "/look.xlsx";
    int row = 1, colCounter = 0;
    ASSERT_TRUE(zat::billing::writeGridWorkbook("Título", g, out, 1, "", tpl, row, colCounter, &error))
        << error.toStdString();
    const QJsonObject book = readBack(out);
    EXPECT_EQ(book["sheets"].toArray().size(), 1);
    const QJsonObject sheet = book["data"].toObject()["Datos"].toObject();
    EXPECT_EQ(sheet["cells"].toObject()["A1"].toObject()["size"].toDouble(), 20.0);
    EXPECT_EQ(sheet["cells"].toObject()["A2"].toObject()["color"].toString(), "FFFFFF00");
    EXPECT_EQ(sheet["cells"].toObject()["A3"].toObject()["fill"].toString(), "FFEEEEEE");
    EXPECT_EQ(sheet["cells"].toObject()["A4"].toObject()["fill"].toString(), "FFEEEEEE");
    EXPECT_TRUE(sheet["autofilter"].isNull());

    // Broken templates are refused with the reason.
    // Image placeholders in a header or footer (the export adds no images; the workbook library
    // freed such a text twice) and texts over the format's 255 characters are refused too.
    QFile found(qEnvironmentVariable("ZAT_TEST_SOURCE_DIR") + "/tests/fuzz/corpus/fuzz_template/footer-picture.json");
    ASSERT_TRUE(found.open(QIODevice::ReadOnly));
    for (const QByteArray& bad : {QByteArray("{not json"), QByteArray(R"({"table": {"bandColors": []}})"),
                                  QByteArray(R"({"title": {"color": "nocolour"}})"), QByteArray(R"({"sheets": []})"),
                                  found.readAll(), QByteArray(R"({"page": {"header": "&L&G"}})"),
                                  QByteArray(R"({"page": {"footer": ")") + QByteArray(256, 'x') + R"("}})"}) {
        writeTpl(bad);
        error.clear();
        EXPECT_FALSE(zat::billing::loadExportTemplate(tplPath, &tpl, &error)) << bad.constData();
        EXPECT_TRUE(error.startsWith("la plantilla")) << error.toStdString();
    }
    EXPECT_FALSE(zat::billing::loadExportTemplate(dir + "/missing.json", &tpl, &error));
    EXPECT_TRUE(error.startsWith("no se puede abrir la plantilla"));
    QDir(dir).removeRecursively();
}

// The desktop's application lists, in a folder of the test's own.
struct DesktopApplications {
    QString dir = QDir::temp().filePath("zat_apps_" + QString::number(QCoreApplication::applicationPid()));
    QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
    DesktopApplications()
    {
        QDir().mkpath(dir + "/applications");
        qputenv("XDG_DATA_DIRS", dir.toUtf8());
        qputenv("ZAT_OPEN_EXPORTS", "1");
    }
    ~DesktopApplications()
    {
        qputenv("XDG_DATA_DIRS", oldDirs);
        qputenv("ZAT_OPEN_EXPORTS", "0");
        QDir(dir).removeRecursively();
    }
    void add(const QByteArray& name, const QByteArray& mimeTypes)
    {
        QFile f(dir + "/applications/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %f\nMimeType=" + mimeTypes + "\n");
    }
};

TEST_F(ExportTest, WhereNoSpreadsheetApplicationOpensItThePersonIsToldWhereTheWorkbookIs)
{
    DesktopApplications apps;
    apps.add("viewer.desktop", "image/png;text/plain;");
    EXPECT_FALSE(zat::billing::spreadsheetApplicationInstalled());

    Grid g(nullptr, GridKind::HeaderRow);
    fillHeaderRowGrid(g);
    TempWorkbook wb(QStringLiteral("zat_export_noapp_"));
    int row = 1, colCounter = 0;
    prompts->queueAnswer(zat::ui::PromptAnswer::No);
    ASSERT_TRUE(ExportarGrillaExcel("Consulta", &g, wb.name, 1, "Hoja", "", row, colCounter, 0));
    EXPECT_TRUE(QFile::exists(wb.path));
    ASSERT_EQ(prompts->shown().size(), 1u) << prompts->texts().join('\n').toStdString();
    const zat::ui::PromptRequest& asked = prompts->shown().front().request;
    EXPECT_EQ(asked.text, "El libro se grabó en:\n" + QDir::toNativeSeparators(wb.path)
                              + "\n\nNo se pudo abrir con una aplicación de planillas. ¿Desea abrir la carpeta?");
    EXPECT_EQ(asked.buttons, zat::ui::PromptButtons::YesNo);
    EXPECT_EQ(asked.title, "Reportes");
    EXPECT_NE(asked.icon, zat::ui::PromptIcon::Critical);

    // An application that lists the workbook type counts as one that opens it.
    apps.add("hoja.desktop", "text/csv;application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;");
    EXPECT_TRUE(zat::billing::spreadsheetApplicationInstalled());
}

TEST(ExportFilePath, StaysInTheTemporaryFolder)
{
    for (const QString& name : {QStringLiteral("../../etc/passwd"), QStringLiteral("a\\b:c"), QStringLiteral(".."),
                                QStringLiteral("Lista_PJF_01022024_101010")}) {
        const QFileInfo fi(zat::billing::exportFilePath(name));
        EXPECT_EQ(fi.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath()) << name.toStdString();
        EXPECT_EQ(fi.suffix(), "xlsx");
    }
    EXPECT_EQ(QFileInfo(zat::billing::exportFilePath("Lista_PJF_01022024_101010")).fileName(),
              "Lista_PJF_01022024_101010.xlsx");
}

} // namespace
