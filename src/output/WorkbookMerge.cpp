#include "output/WorkbookMerge.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// A workbook is a zip package of XML parts. The parts this touches are written by
// spreadsheet programs and by the export itself, so plain patterns over their elements do;
// whatever does not match them is refused rather than guessed at.
namespace zat::billing {

namespace {

struct ZipEntry {
    QByteArray name;
    QByteArray data;
};
using Package = std::vector<ZipEntry>;

struct Failure {
    QString text;
};

ZipEntry* find(Package& p, const QByteArray& name)
{
    for (ZipEntry& entry : p)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

ZipEntry& need(Package& p, const QByteArray& name)
{
    if (ZipEntry* entry = find(p, name))
        return *entry;
    throw Failure{QStringLiteral("falta la parte %1").arg(QString::fromUtf8(name))};
}

Package readPackage(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    unzFile uf = unzOpen64(file.constData());
    if (!uf)
        throw Failure{QStringLiteral("no es un libro de planillas")};
    struct Closer {
        unzFile f;
        ~Closer() { unzClose(f); }
    } closer{uf};
    Package out;
    for (int r = unzGoToFirstFile(uf); r != UNZ_END_OF_LIST_OF_FILE; r = unzGoToNextFile(uf)) {
        if (r != UNZ_OK)
            throw Failure{QStringLiteral("el libro está dañado")};
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(uf) != UNZ_OK)
            throw Failure{QStringLiteral("el libro está dañado")};
        ZipEntry entry{QByteArray(name), {}};
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0)
            entry.data.append(buf, n);
        // Closing checks the part's checksum.
        if (unzCloseCurrentFile(uf) != UNZ_OK || n < 0)
            throw Failure{QStringLiteral("el libro está dañado")};
        out.push_back(std::move(entry));
    }
    return out;
}

void writePackage(const QString& path, const Package& package)
{
    const QByteArray file = QFile::encodeName(path);
    zipFile zf = zipOpen64(file.constData(), APPEND_STATUS_CREATE);
    if (!zf)
        throw Failure{QStringLiteral("no se puede crear ") + QDir::toNativeSeparators(path)};
    bool ok = true;
    for (const ZipEntry& entry : package) {
        zip_fileinfo zi{};
        ok = zipOpenNewFileInZip64(zf, entry.name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, entry.data.size() >= 0xffffffffLL)
                 == ZIP_OK
             && zipWriteInFileInZip(zf, entry.data.constData(), unsigned(entry.data.size())) == ZIP_OK
             && zipCloseFileInZip(zf) == ZIP_OK;
        if (!ok)
            break;
    }
    if (zipClose(zf, nullptr) != ZIP_OK || !ok)
        throw Failure{QStringLiteral("no se puede grabar ") + QDir::toNativeSeparators(path)};
}

QByteArray attr(const QByteArray& element, const char* name)
{
    const QRegularExpression re(
        QStringLiteral("\\s%1=\"([^\"]*)\"").arg(QRegularExpression::escape(QLatin1String(name))));
    const auto m = re.match(QString::fromUtf8(element));
    return m.hasMatch() ? m.captured(1).toUtf8() : QByteArray();
}

QByteArray setAttr(QByteArray element, const char* name, const QByteArray& value)
{
    const QRegularExpression re(
        QStringLiteral("\\s%1=\"[^\"]*\"").arg(QRegularExpression::escape(QLatin1String(name))));
    QString s = QString::fromUtf8(element);
    const QString with = QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), QString::fromUtf8(value));
    if (s.contains(re))
        s.replace(re, with);
    else
        s.insert(s.indexOf(QRegularExpression(QStringLiteral("\\s*/?>$"))), with);
    return s.toUtf8();
}

QByteArray xmlEscape(const QString& s)
{
    return s.toHtmlEscaped().toUtf8();
}

// Start tags of `tag` (not its longer namesakes) in `xml`, with their positions.
std::vector<std::pair<qsizetype, QByteArray>> startTags(const QByteArray& xml, const QByteArray& tag)
{
    std::vector<std::pair<qsizetype, QByteArray>> out;
    const QByteArray open = '<' + tag;
    for (qsizetype i = xml.indexOf(open); i >= 0; i = xml.indexOf(open, i + 1)) {
        const char next = i + open.size() < xml.size() ? xml[i + open.size()] : '\0';
        if (next != ' ' && next != '>' && next != '/' && next != '\t' && next != '\n' && next != '\r')
            continue;
        const qsizetype end = xml.indexOf('>', i);
        if (end < 0)
            break;
        out.emplace_back(i, xml.mid(i, end + 1 - i));
    }
    return out;
}

// Whole elements `tag` (self-closed or not, not nested in themselves) in `xml`.
std::vector<QByteArray> elements(const QByteArray& xml, const QByteArray& tag)
{
    std::vector<QByteArray> out;
    for (const auto& [pos, start] : startTags(xml, tag)) {
        if (start.endsWith("/>")) {
            out.push_back(start);
            continue;
        }
        const qsizetype close = xml.indexOf("</" + tag + '>', pos);
        if (close < 0)
            throw Failure{QStringLiteral("el elemento %1 no cierra").arg(QString::fromUtf8(tag))};
        out.push_back(xml.mid(pos, close + tag.size() + 3 - pos));
    }
    return out;
}

// The span of the first element `tag`, or nullopt.
std::optional<std::pair<qsizetype, qsizetype>> span(const QByteArray& xml, const QByteArray& tag)
{
    const auto starts = startTags(xml, tag);
    if (starts.empty())
        return std::nullopt;
    const auto& [pos, start] = starts.front();
    if (start.endsWith("/>"))
        return std::pair{pos, pos + start.size()};
    const qsizetype close = xml.indexOf("</" + tag + '>', pos);
    if (close < 0)
        throw Failure{QStringLiteral("el elemento %1 no cierra").arg(QString::fromUtf8(tag))};
    return std::pair{pos, close + tag.size() + 3};
}

// Where an element may go: after the last of the elements that must come before it.
qsizetype after(const QByteArray& xml, std::initializer_list<const char*> before)
{
    qsizetype at = -1;
    for (const char* t : before)
        if (const auto s = span(xml, t))
            at = std::max(at, s->second);
    if (at < 0)
        throw Failure{QStringLiteral("la hoja no tiene datos")};
    return at;
}

// "A1" as (row, column), both from 1.
std::pair<int, int> cellRef(const QByteArray& ref)
{
    int col = 0, i = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z')
        col = col * 26 + (ref[i++] - 'A' + 1);
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    if (col == 0 || !ok || row < 1)
        throw Failure{QStringLiteral("la celda %1 no es válida").arg(QString::fromUtf8(ref))};
    return {row, col};
}

QByteArray colName(int col)
{
    QByteArray s;
    for (; col > 0; col = (col - 1) / 26)
        s.prepend(char('A' + (col - 1) % 26));
    return s;
}

struct Rows {
    struct Row {
        QByteArray start; // the row's own start tag, without spans
        std::map<int, QByteArray> cells;
    };
    std::map<int, Row> rows;
};

Rows readRows(const QByteArray& sheetData)
{
    Rows out;
    for (const QByteArray& row : elements(sheetData, "row")) {
        const qsizetype startEnd = row.indexOf('>') + 1;
        QByteArray start = row.left(startEnd);
        bool ok = false;
        const int r = attr(start, "r").toInt(&ok);
        if (!ok)
            throw Failure{QStringLiteral("una fila no dice su número")};
        start = QString::fromUtf8(start).remove(QRegularExpression(QStringLiteral("\\sspans=\"[^\"]*\""))).toUtf8();
        if (start.endsWith("/>"))
            start = start.chopped(2) + '>';
        Rows::Row& dest = out.rows[r];
        dest.start = start;
        for (const QByteArray& c : elements(row.mid(startEnd), "c"))
            dest.cells[cellRef(attr(c.left(c.indexOf('>') + 1), "r")).second] = c;
    }
    return out;
}

QByteArray writeRows(const Rows& rows)
{
    QByteArray out("<sheetData>");
    for (const auto& [r, row] : rows.rows) {
        out += row.start;
        for (const auto& [c, cell] : row.cells)
            out += cell;
        out += "</row>";
    }
    return out + "</sheetData>";
}

// A range "A1:E1" as (top, left, bottom, right).
std::array<int, 4> range(const QByteArray& ref)
{
    const QList<QByteArray> ends = ref.split(':');
    const auto a = cellRef(ends.front()), b = cellRef(ends.back());
    return {a.first, a.second, b.first, b.second};
}

bool overlap(const std::array<int, 4>& x, const std::array<int, 4>& y)
{
    return x[0] <= y[2] && y[0] <= x[2] && x[1] <= y[3] && y[1] <= x[3];
}

// The workbook's parts of sheet N: the workbook, its sheet element and the sheet's part name.
struct SheetPart {
    QByteArray sheetElement;
    QByteArray partName;
};

SheetPart sheetPart(Package& p, int n)
{
    const QByteArray& wb = need(p, "xl/workbook.xml").data;
    const auto sheets = startTags(wb, "sheet");
    if (n < 1 || n > int(sheets.size()))
        throw Failure{QStringLiteral("la hoja %1 no existe en el libro").arg(n)};
    const QByteArray el = sheets[size_t(n - 1)].second;
    const auto m = QRegularExpression(QStringLiteral("\\s[A-Za-z0-9_]+:id=\"([^\"]*)\"")).match(QString::fromUtf8(el));
    if (!m.hasMatch())
        throw Failure{QStringLiteral("la hoja %1 no nombra su parte").arg(n)};
    const QByteArray id = m.captured(1).toUtf8();
    for (const QByteArray& rel : elements(need(p, "xl/_rels/workbook.xml.rels").data, "Relationship"))
        if (attr(rel, "Id") == id) {
            QByteArray target = attr(rel, "Target");
            target = target.startsWith('/') ? target.mid(1) : "xl/" + target;
            return {el, target};
        }
    throw Failure{QStringLiteral("la hoja %1 no nombra su parte").arg(n)};
}

// The fresh styles added after the existing ones; answers the offset of the fresh formats.
int mergeStyles(QByteArray& existing, const QByteArray& fresh)
{
    if (existing == fresh)
        return 0;
    std::map<QByteArray, int> offsets;
    int xfOffset = 0;
    for (const auto& [list, item, idAttr] :
         {std::tuple{"fonts", "font", "fontId"}, std::tuple{"fills", "fill", "fillId"},
          std::tuple{"borders", "border", "borderId"}, std::tuple{"cellXfs", "xf", ""}}) {
        const auto freshSpan = span(fresh, list);
        const auto oldSpan = span(existing, list);
        if (!freshSpan || !oldSpan)
            throw Failure{QStringLiteral("los formatos del libro no se pueden leer")};
        const QByteArray oldList = existing.mid(oldSpan->first, oldSpan->second - oldSpan->first);
        const int oldCount = int(elements(oldList, item).size());
        QByteArray added;
        for (QByteArray e : elements(fresh.mid(freshSpan->first, freshSpan->second - freshSpan->first), item)) {
            if (QByteArray(item) == "xf")
                for (const char* a : {"fontId", "fillId", "borderId"})
                    if (const QByteArray v = attr(e.left(e.indexOf('>') + 1), a); !v.isEmpty()) {
                        const QByteArray start = e.left(e.indexOf('>') + 1);
                        e = setAttr(start, a, QByteArray::number(v.toInt() + offsets[a])) + e.mid(start.size());
                    }
            added += e;
        }
        const int total = oldCount + int(elements(added, item).size());
        const qsizetype startLen = oldList.indexOf('>') + 1;
        QByteArray start = oldList.left(startLen);
        const bool selfClosed = start.endsWith("/>");
        const QByteArray inner =
            selfClosed ? QByteArray()
                       : oldList.mid(startLen, oldList.size() - startLen - (qsizetype(qstrlen(list)) + 3));
        if (selfClosed)
            start = start.chopped(2) + '>';
        start = setAttr(start, "count", QByteArray::number(total));
        const QByteArray rebuilt = start + inner + added + "</" + list + '>';
        existing.replace(oldSpan->first, oldSpan->second - oldSpan->first, rebuilt);
        if (*idAttr)
            offsets[idAttr] = oldCount;
        else
            xfOffset = oldCount;
    }
    return xfOffset;
}

QByteArray quotedSheet(const QString& name)
{
    QString n = name;
    return xmlEscape(QLatin1Char('\'') + n.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
}

void merge(Package& old, Package& fresh, int n, const QString& sheetName)
{
    const SheetPart oldSheet = sheetPart(old, n);
    const SheetPart freshSheet = sheetPart(fresh, n);
    QByteArray& sheet = need(old, oldSheet.partName).data;
    const QByteArray& fs = need(fresh, freshSheet.partName).data;

    // Formats first: the fresh cells name theirs by position.
    const int xfOffset = mergeStyles(need(old, "xl/styles.xml").data, need(fresh, "xl/styles.xml").data);

    // Cells: the fresh ones over the existing ones.
    const auto oldData = span(sheet, "sheetData");
    const auto freshData = span(fs, "sheetData");
    if (!oldData || !freshData)
        throw Failure{QStringLiteral("la hoja no tiene datos")};
    Rows rows = readRows(sheet.mid(oldData->first, oldData->second - oldData->first));
    const Rows added = readRows(fs.mid(freshData->first, freshData->second - freshData->first));
    for (const auto& [r, row] : added.rows) {
        Rows::Row& dest = rows.rows[r];
        if (dest.start.isEmpty())
            dest.start = row.start;
        for (const auto& [c, cell] : row.cells) {
            const QByteArray start = cell.left(cell.indexOf('>') + 1);
            const QByteArray s = attr(start, "s");
            dest.cells[c] =
                s.isEmpty() ? cell
                            : setAttr(start, "s", QByteArray::number(s.toInt() + xfOffset)) + cell.mid(start.size());
        }
    }
    sheet.replace(oldData->first, oldData->second - oldData->first, writeRows(rows));

    // What the cells span now.
    if (const auto dim = span(sheet, "dimension"); dim && !rows.rows.empty()) {
        int top = rows.rows.begin()->first, bottom = rows.rows.rbegin()->first, left = 1 << 20, right = 0;
        for (const auto& [r, row] : rows.rows)
            if (!row.cells.empty()) {
                left = std::min(left, row.cells.begin()->first);
                right = std::max(right, row.cells.rbegin()->first);
            }
        if (right > 0)
            sheet.replace(dim->first, dim->second - dim->first,
                          "<dimension ref=\"" + colName(left) + QByteArray::number(top) + ':' + colName(right)
                              + QByteArray::number(bottom) + "\"/>");
    }
    // The fresh column widths where the sheet has none of its own.
    if (!span(sheet, "cols"))
        if (const auto cols = span(fs, "cols"))
            sheet.insert(span(sheet, "sheetData")->first, fs.mid(cols->first, cols->second - cols->first));

    // The filter: one a sheet, the fresh one.
    QByteArray filterRef;
    if (const auto filter = span(fs, "autoFilter")) {
        const QByteArray el = fs.mid(filter->first, filter->second - filter->first);
        filterRef = attr(el, "ref");
        if (const auto oldFilter = span(sheet, "autoFilter"))
            sheet.replace(oldFilter->first, oldFilter->second - oldFilter->first, el);
        else
            sheet.insert(after(sheet, {"sheetData", "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios"}),
                         el);
    }
    // Merged ranges: the fresh ones that do not cross one the sheet has.
    const auto freshMerges = span(fs, "mergeCells");
    if (freshMerges) {
        const auto oldMerges = span(sheet, "mergeCells");
        std::vector<std::array<int, 4>> taken;
        if (oldMerges)
            for (const QByteArray& m :
                 elements(sheet.mid(oldMerges->first, oldMerges->second - oldMerges->first), "mergeCell"))
                taken.push_back(range(attr(m, "ref")));
        QByteArray addedMerges;
        int count = int(taken.size());
        for (const QByteArray& m :
             elements(fs.mid(freshMerges->first, freshMerges->second - freshMerges->first), "mergeCell")) {
            const auto r = range(attr(m, "ref"));
            if (std::none_of(taken.begin(), taken.end(), [&](const auto& t) { return overlap(t, r); })) {
                addedMerges += m;
                taken.push_back(r);
                ++count;
            }
        }
        if (!addedMerges.isEmpty()) {
            const QByteArray list = "<mergeCells count=\"" + QByteArray::number(count) + "\">";
            if (oldMerges) {
                const QByteArray oldList = sheet.mid(oldMerges->first, oldMerges->second - oldMerges->first);
                QByteArray inner;
                for (const QByteArray& m : elements(oldList, "mergeCell"))
                    inner += m;
                sheet.replace(oldMerges->first, oldMerges->second - oldMerges->first,
                              list + inner + addedMerges + "</mergeCells>");
            } else {
                sheet.insert(
                    after(sheet, {"sheetData", "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios",
                                  "autoFilter", "sortState", "dataConsolidate", "customSheetViews"}),
                    list + addedMerges + "</mergeCells>");
            }
        }
    }

    // The sheet's name, and the filter's range under it.
    QByteArray& wb = need(old, "xl/workbook.xml").data;
    const QString oldName = QString::fromUtf8(attr(oldSheet.sheetElement, "name"));
    const QString name = sheetName.isEmpty() ? oldName : sheetName;
    for (const auto& [pos, el] : startTags(wb, "sheet"))
        if (el != oldSheet.sheetElement && QString::fromUtf8(attr(el, "name")).compare(name, Qt::CaseInsensitive) == 0)
            throw Failure{QStringLiteral("el libro ya tiene una hoja %1").arg(name)};
    const QByteArray renamed = setAttr(oldSheet.sheetElement, "name", xmlEscape(name));
    wb.replace(wb.indexOf(oldSheet.sheetElement), oldSheet.sheetElement.size(), renamed);
    if (!filterRef.isEmpty()) {
        const QByteArray local = QByteArray::number(n - 1);
        QByteArray cells;
        for (const QByteArray& end : filterRef.split(':')) {
            const auto [r, c] = cellRef(end);
            cells += (cells.isEmpty() ? "" : ":") + QByteArray("$") + colName(c) + '$' + QByteArray::number(r);
        }
        const QByteArray defined = "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + local
                                   + "\" hidden=\"1\">" + quotedSheet(name) + '!' + cells + "</definedName>";
        if (const auto names = span(wb, "definedNames")) {
            QByteArray list = wb.mid(names->first, names->second - names->first);
            for (const QByteArray& d : elements(list, "definedName"))
                if (attr(d, "name") == "_xlnm._FilterDatabase" && attr(d, "localSheetId") == local)
                    list.replace(d, QByteArray());
            list.insert(list.lastIndexOf("</definedNames>"), defined);
            wb.replace(names->first, names->second - names->first, list);
        } else if (const auto sheets = span(wb, "sheets")) {
            wb.insert(sheets->second, "<definedNames>" + defined + "</definedNames>");
        }
    }
    if (name != oldName)
        if (ZipEntry* app = find(old, "docProps/app.xml")) {
            const QByteArray was = "<vt:lpstr>" + xmlEscape(oldName) + "</vt:lpstr>";
            if (const qsizetype at = app->data.indexOf(was); at >= 0)
                app->data.replace(at, was.size(), "<vt:lpstr>" + xmlEscape(name) + "</vt:lpstr>");
        }
}

} // namespace

bool mergeSheetInto(const QString& existing, const QString& fresh, int sheetNumber, const QString& sheetName,
                    QString* error)
{
    const QString part = existing + QStringLiteral(".part");
    try {
        Package old;
        try {
            old = readPackage(existing);
        } catch (const Failure& f) {
            throw Failure{QStringLiteral("no se puede leer el libro ") + QDir::toNativeSeparators(existing)
                          + QStringLiteral(" (") + f.text + QLatin1Char(')')};
        }
        Package added = readPackage(fresh);
        merge(old, added, sheetNumber, sheetName);
        writePackage(part, old);
        // Replace the workbook in one step.
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(existing).constData()) != 0)
            throw Failure{QStringLiteral("no se puede grabar ") + QDir::toNativeSeparators(existing)};
        return true;
    } catch (const Failure& f) {
        QFile::remove(part);
        *error = f.text;
        return false;
    }
}

} // namespace zat::billing
