#include "output/ModPrint.h"
#include "output/WorkbookMerge.h"

#include "core/ProgramPaths.h"
#include "core/UserSettings.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace zat::billing {

namespace {

lxw_color_t lxwColor(const QColor& c)
{
    return lxw_color_t((c.red() << 16) | (c.green() << 8) | c.blue());
}

QColor jsonColor(const QJsonValue& v, const QColor& fallback, bool* ok)
{
    if (v.isUndefined() || v.isNull())
        return fallback;
    const QColor c = QColor::fromString(v.toString());
    if (!c.isValid())
        *ok = false;
    return c;
}

struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Owns the workbook until it is written; a workbook dropped unwritten leaves no file.
struct WorkbookGuard {
    lxw_workbook* wb = nullptr;
    QString partPath;
    ~WorkbookGuard()
    {
        if (wb)
            workbook_close(wb);
        if (!partPath.isEmpty())
            QFile::remove(partPath);
    }
};

// -?(0|[1-9][0-9]{0,14})(\.[0-9]{1,15})? : a number a spreadsheet reads back unchanged.
bool isPlainNumber(QByteArrayView s)
{
    qsizetype i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype j = from;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j;
        return j - from;
    };
    const qsizetype whole = digitsFrom(i);
    if (whole == 0 || whole > 15 || (whole > 1 && s[i] == '0'))
        return false;
    i += whole;
    if (i == s.size())
        return true;
    if (s[i] != '.')
        return false;
    const qsizetype frac = digitsFrom(i + 1);
    return frac >= 1 && frac <= 15 && i + 1 + frac == s.size();
}

QString lxwError(lxw_error e, const char* what)
{
    return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(e));
}

} // namespace

bool loadExportTemplate(const QString& path, ExportTemplate* out, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no se puede abrir la plantilla ") + QDir::toNativeSeparators(path)
                 + QStringLiteral(" (") + f.errorString() + QLatin1Char(')');
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("la plantilla ") + QDir::toNativeSeparators(path) + QStringLiteral(" no es válida (")
                 + (pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("se esperaba un objeto"))
                 + QLatin1Char(')');
        return false;
    }
    const QJsonObject o = doc.object();
    ExportTemplate t;
    bool ok = true;
    if (o.contains(QLatin1String("sheets"))) {
        t.sheets.clear();
        for (const QJsonValue& v : o.value(QLatin1String("sheets")).toArray())
            t.sheets << v.toString();
        if (t.sheets.isEmpty())
            ok = false;
    }
    const QJsonObject font = o.value(QLatin1String("font")).toObject();
    t.fontName = font.value(QLatin1String("name")).toString(t.fontName);
    t.fontSize = font.value(QLatin1String("size")).toDouble(t.fontSize);
    const QJsonObject title = o.value(QLatin1String("title")).toObject();
    t.titleSize = title.value(QLatin1String("size")).toDouble(t.titleSize);
    t.titleBold = title.value(QLatin1String("bold")).toBool(t.titleBold);
    t.titleColor = jsonColor(title.value(QLatin1String("color")), t.titleColor, &ok);
    const QJsonObject first = o.value(QLatin1String("firstRow")).toObject();
    t.firstRowBold = first.value(QLatin1String("bold")).toBool(t.firstRowBold);
    t.firstRowColor = jsonColor(first.value(QLatin1String("color")), t.firstRowColor, &ok);
    t.firstRowBackground = jsonColor(first.value(QLatin1String("background")), t.firstRowBackground, &ok);
    const QJsonObject table = o.value(QLatin1String("table")).toObject();
    if (table.contains(QLatin1String("bandColors"))) {
        t.bandColors.clear();
        for (const QJsonValue& v : table.value(QLatin1String("bandColors")).toArray())
            t.bandColors << jsonColor(v, QColor(), &ok);
        if (t.bandColors.isEmpty())
            ok = false;
    }
    t.borderColor = jsonColor(table.value(QLatin1String("borderColor")), t.borderColor, &ok);
    t.autofilter = table.value(QLatin1String("autofilter")).toBool(t.autofilter);
    const QJsonObject cols = o.value(QLatin1String("columns")).toObject();
    t.gridColumnWidths = cols.value(QLatin1String("widthsFromGrid")).toBool(t.gridColumnWidths);
    t.columnWidth = cols.value(QLatin1String("width")).toDouble(t.columnWidth);
    t.numbersAsNumbers = cols.value(QLatin1String("numbersAsNumbers")).toBool(t.numbersAsNumbers);
    const QJsonObject page = o.value(QLatin1String("page")).toObject();
    t.landscape = page.value(QLatin1String("landscape")).toBool(t.landscape);
    t.pageHeader = page.value(QLatin1String("header")).toString(t.pageHeader);
    t.pageFooter = page.value(QLatin1String("footer")).toString(t.pageFooter);
    t.author = o.value(QLatin1String("author")).toString(t.author);
    // The export adds no images, and the workbook library frees a header that asks for one
    // twice; its limit for a header or footer is 255 characters.
    for (const QString& text : {t.pageHeader, t.pageFooter})
        if (text.contains(QLatin1String("&G"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("&[Picture]"), Qt::CaseInsensitive) || text.toUtf8().size() > 255)
            ok = false;
    if (!ok) {
        *error = QStringLiteral("la plantilla ") + QDir::toNativeSeparators(path)
                 + QStringLiteral(" tiene valores no válidos");
        return false;
    }
    *out = t;
    return true;
}

QString exportTemplatePath()
{
    return programPath(QStringLiteral("Reports/caratula.json"));
}

QString exportFilePath(const QString& fileName)
{
    QString name = fileName;
    // The name comes from query names and the like: keep it inside the temporary folder.
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("export");
    return QDir(QDir::tempPath()).filePath(name + QStringLiteral(".xlsx"));
}

bool openExportsEnabled()
{
    if (qEnvironmentVariable("ZAT_OPEN_EXPORTS") == QLatin1String("0"))
        return false;
    const QString v = GetUserSetting(QStringLiteral("Export"), QStringLiteral("OpenWhenDone")).toLower();
    return v != QLatin1String("0") && v != QLatin1String("false") && v != QLatin1String("no");
}

bool writeGridWorkbook(const QString& title, const ui::Grid& grid, const QString& path, int sheetNumber,
                       const QString& sheetName, const ExportTemplate& tpl, int& rowCounter, int& colCounter,
                       QString* error)
{
    const ui::GridModel& model = *grid.gridModel();
    const bool headerRow = grid.kind() == ui::GridKind::HeaderRow;
    // The header-row kind exports only its visible columns, the other kind all of them.
    std::vector<int> columns;
    for (int c = 0; c < model.columnCountRaw(); ++c)
        if (!headerRow || model.column(c).visible)
            columns.push_back(c);
    // Both kinds start with their titles (the header row, or the titles kept apart), styled as
    // the first row; a grid of the second kind without rows exports nothing.
    const int firstRow = 0;
    const int exported = headerRow ? grid.rows() : (model.rows() == 0 ? 0 : model.rows() + 1);
    if (exported == 0 || columns.empty())
        return false;
    if (sheetNumber < 1 || sheetNumber > tpl.sheets.size()) {
        *error = QStringLiteral("la hoja %1 no existe en la plantilla").arg(sheetNumber);
        return false;
    }

    // A cell's text as UTF-8 into `out`, taken from the grid's store without a string per cell.
    auto cellUtf8 = [&](int gridRow, int col, QByteArray& out) {
        if (gridRow == 0) {
            out = (headerRow ? grid.cellText(0, col) : model.column(col).header).toUtf8();
            return;
        }
        if (!headerRow && model.column(col).kind == ui::GridCellKind::DropDown) {
            out = model.data(model.index(gridRow - 1, col), Qt::DisplayRole).toString().toUtf8();
            return;
        }
        const QByteArrayView v = model.textUtf8(gridRow - 1, col);
        out.resize(v.size());
        if (!v.isEmpty())
            std::memcpy(out.data(), v.data(), size_t(v.size()));
    };

    WorkbookGuard guard;
    guard.partPath = path + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(guard.partPath);
    const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // Rows go out as they are written, so the memory used does not grow with the grid.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    guard.wb = workbook_new_opt(partName.constData(), &options);
    if (!guard.wb) {
        *error = QStringLiteral("no se puede crear el libro ") + QDir::toNativeSeparators(path);
        return false;
    }
    lxw_workbook* wb = guard.wb;

    const QByteArray author = tpl.author.toUtf8();
    const QByteArray titleUtf8 = title.toUtf8();
    lxw_doc_properties props{};
    props.title = const_cast<char*>(titleUtf8.constData());
    props.author = const_cast<char*>(author.constData());
    workbook_set_properties(wb, &props);

    const QByteArray fontName = tpl.fontName.toUtf8();
    auto newFormat = [&](double size) {
        lxw_format* f = workbook_add_format(wb);
        format_set_font_name(f, fontName.constData());
        format_set_font_size(f, size);
        return f;
    };
    lxw_format* firstFmt = newFormat(tpl.fontSize);
    if (tpl.firstRowBold)
        format_set_bold(firstFmt);
    format_set_font_color(firstFmt, lxwColor(tpl.firstRowColor));
    if (tpl.firstRowBackground.isValid()) {
        format_set_pattern(firstFmt, LXW_PATTERN_SOLID);
        format_set_bg_color(firstFmt, lxwColor(tpl.firstRowBackground));
    }
    lxw_format* titleFmt = newFormat(tpl.titleSize);
    if (tpl.titleBold)
        format_set_bold(titleFmt);
    format_set_font_color(titleFmt, lxwColor(tpl.titleColor));
    format_set_align(titleFmt, LXW_ALIGN_CENTER);

    lxw_worksheet* ws = nullptr;
    std::vector<QByteArray> names;
    for (int i = 0; i < tpl.sheets.size(); ++i) {
        const QString name = i + 1 == sheetNumber && !sheetName.isEmpty() ? sheetName : tpl.sheets[i];
        names.push_back(name.toUtf8());
        const lxw_error e = workbook_validate_sheet_name(wb, names.back().constData());
        if (e != LXW_NO_ERROR) {
            *error = lxwError(e, "nombre de hoja no válido") + QStringLiteral(" (") + name + QLatin1Char(')');
            return false;
        }
        lxw_worksheet* s = workbook_add_worksheet(wb, names.back().constData());
        if (!s) {
            *error = QStringLiteral("no se puede agregar la hoja ") + name;
            return false;
        }
        if (i + 1 == sheetNumber)
            ws = s;
    }
    worksheet_activate(ws);
    if (tpl.landscape)
        worksheet_set_landscape(ws);
    const QByteArray header = tpl.pageHeader.toUtf8();
    const QByteArray footer = tpl.pageFooter.toUtf8();
    if (!header.isEmpty()) {
        const lxw_error e = worksheet_set_header(ws, header.constData());
        if (e != LXW_NO_ERROR) {
            *error = lxwError(e, "encabezado de página");
            return false;
        }
    }
    if (!footer.isEmpty()) {
        const lxw_error e = worksheet_set_footer(ws, footer.constData());
        if (e != LXW_NO_ERROR) {
            *error = lxwError(e, "pie de página");
            return false;
        }
    }

    // Sheet rows and columns: the counters are 1-based as the callers keep them.
    const int startRow = rowCounter; // the first exported row lands on startRow + 1
    const int startCol = colCounter;
    const int nCols = int(columns.size());
    for (int i = 0; i < nCols; ++i) {
        const ui::GridColumn& gc = model.column(columns[size_t(i)]);
        const lxw_col_t col = lxw_col_t(startCol + i);
        if (tpl.gridColumnWidths && gc.width > 0)
            worksheet_set_column_pixels(ws, col, col, uint32_t(gc.width), nullptr);
        else
            worksheet_set_column(ws, col, col, tpl.columnWidth, nullptr);
    }

    // The title range goes first: rows are written in order.
    const bool titleFree = startRow >= 1;
    if (titleFree) {
        const lxw_error e = worksheet_merge_range(ws, 0, 0, 0, 4, titleUtf8.constData(), titleFmt);
        if (e != LXW_NO_ERROR) {
            *error = lxwError(e, "título");
            return false;
        }
    }

    // The table format over the filled block: the first row's look, alternating fills and
    // borders on the rows below, and a filter on the first row.
    std::vector<lxw_format*> bandFmts;
    for (const QColor& band : tpl.bandColors) {
        lxw_format* f = newFormat(tpl.fontSize);
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, lxwColor(band));
        format_set_border(f, LXW_BORDER_THIN);
        format_set_border_color(f, lxwColor(tpl.borderColor));
        bandFmts.push_back(f);
    }
    format_set_border(firstFmt, LXW_BORDER_THIN);
    format_set_border_color(firstFmt, lxwColor(tpl.borderColor));
    if (tpl.autofilter) {
        const lxw_error e = worksheet_autofilter(ws, lxw_row_t(startRow), lxw_col_t(startCol),
                                                 lxw_row_t(startRow + exported - 1), lxw_col_t(startCol + nCols - 1));
        if (e != LXW_NO_ERROR) {
            *error = lxwError(e, "filtro");
            return false;
        }
    }

    QByteArray utf8;
    for (int r = 0; r < exported; ++r) {
        const int gridRow = firstRow + r;
        ++rowCounter;
        const bool first = r == 0;
        for (int i = 0; i < nCols; ++i) {
            ++colCounter;
            const lxw_row_t sr = lxw_row_t(rowCounter - 1);
            const lxw_col_t sc = lxw_col_t(colCounter - 1);
            cellUtf8(gridRow, columns[size_t(i)], utf8);
            lxw_format* fmt = first ? firstFmt : bandFmts[size_t(r - 1) % bandFmts.size()];
            lxw_error e;
            if (!first && tpl.numbersAsNumbers && isPlainNumber(utf8)) {
                e = worksheet_write_number(ws, sr, sc, utf8.toDouble(), fmt);
            } else if (utf8.isEmpty()) {
                e = worksheet_write_blank(ws, sr, sc, fmt);
            } else {
                e = worksheet_write_string(ws, sr, sc, utf8.constData(), fmt);
            }
            if (e != LXW_NO_ERROR) {
                *error = lxwError(e, "celda") + QStringLiteral(" (%1, %2)").arg(rowCounter).arg(colCounter);
                return false;
            }
        }
        colCounter = startCol;
    }

    lxw_workbook* done = guard.wb;
    guard.wb = nullptr;
    const lxw_error e = workbook_close(done);
    if (e != LXW_NO_ERROR) {
        *error = lxwError(e, "grabando el libro");
        return false;
    }
    // Replace the finished workbook in one step.
    if (std::rename(partName.constData(), QFile::encodeName(path).constData()) != 0) {
        *error = QStringLiteral("no se puede grabar ") + QDir::toNativeSeparators(path) + QStringLiteral(": ")
                 + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    guard.partPath.clear();
    return true;
}

namespace {

// The workbook already there is used: the grid's sheet is written apart with the template's
// look, then put into it; the workbook's other sheets and cells stay as they are.
bool exportIntoWorkbook(const QString& title, const ui::Grid& grid, const QString& path, int sheetNumber,
                        const QString& sheetName, const ExportTemplate& tpl, int& rowCounter, int& colCounter,
                        QString* error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("no existe el libro ") + QDir::toNativeSeparators(path);
        return false;
    }
    ExportTemplate apart = tpl;
    apart.sheets.clear();
    for (int i = 1; i <= std::max(sheetNumber, 1); ++i)
        apart.sheets << QStringLiteral("zat_hoja_%1").arg(i);
    const QString sheetPath = path + QStringLiteral(".hoja.xlsx");
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{sheetPath};
    const int row = rowCounter, col = colCounter;
    if (writeGridWorkbook(title, grid, sheetPath, sheetNumber, sheetName, apart, rowCounter, colCounter, error)
        && mergeSheetInto(path, sheetPath, sheetNumber, sheetName, error))
        return true;
    // Nothing was exported: the counters stay where the caller had them.
    rowCounter = row;
    colCounter = col;
    return false;
}

} // namespace

bool ExportarGrillaExcel(const QString& title, const ui::Grid* grid, const QString& fileName, qint16 sheetNumber,
                         const QString& sheetName, const QString& templateFlag, int& rowCounter, int& colCounter,
                         qint16 closeFlag)
{
    if (!grid)
        return false;
    const bool headerRow = grid->kind() == ui::GridKind::HeaderRow;
    if ((headerRow && grid->rows() <= 1) || (!headerRow && grid->rows() == 0))
        return false;

    auto fail = [](const QString& description) {
        ui::showMessage(QStringLiteral("Errores generando reporte en excel : ") + description,
                        QStringLiteral("Reportes"), ui::PromptIcon::Critical);
        return false;
    };
    const QString path = exportFilePath(fileName);
    QString error;
    {
        WaitCursor wait;
        ExportTemplate tpl;
        if (!loadExportTemplate(exportTemplatePath(), &tpl, &error))
            return fail(error);
        if (templateFlag.isEmpty()) {
            if (!writeGridWorkbook(title, *grid, path, sheetNumber, sheetName, tpl, rowCounter, colCounter, &error))
                return fail(error);
        } else if (!exportIntoWorkbook(title, *grid, path, sheetNumber, sheetName, tpl, rowCounter, colCounter,
                                       &error)) {
            return fail(error);
        }
    }
    if (closeFlag == 0 && openExportsEnabled()
        && !(spreadsheetApplicationInstalled() && QDesktopServices::openUrl(QUrl::fromLocalFile(path))))
        offerExportFolder(path);
    return true;
}

bool spreadsheetApplicationInstalled()
{
    // The desktop's application lists: each installed .desktop file names the types it opens.
    static const QByteArray type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("MimeType=") && line.mid(9).trimmed().split(';').contains(type))
                    return true;
        }
    }
    return false;
}

void offerExportFolder(const QString& path)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString folder = QFileInfo(path).absolutePath();
    const ui::PromptAnswer a = ui::showMessage(
        QStringLiteral("El libro se grabó en:\n") + file
            + QStringLiteral("\n\nNo se pudo abrir con una aplicación de planillas. ¿Desea abrir la carpeta?"),
        QStringLiteral("Reportes"), ui::PromptIcon::Question, ui::PromptButtons::YesNo, ui::PromptAnswer::Yes);
    if (a == ui::PromptAnswer::Yes && !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        ui::showMessage(QStringLiteral("No se pudo abrir la carpeta ") + QDir::toNativeSeparators(folder)
                            + QStringLiteral(".\nEl libro está en ") + file,
                        QStringLiteral("Reportes"), ui::PromptIcon::Information);
}

} // namespace zat::billing
