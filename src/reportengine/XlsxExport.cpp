#include "reportengine/XlsxExport.h"

#include "reportengine/DataRun.h"

#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

namespace zat::report {

namespace {

lxw_datetime toLxw(const QDateTime& t)
{
    return lxw_datetime{t.date().year(), t.date().month(),  t.date().day(),
                        t.time().hour(), t.time().minute(), t.time().second() + t.time().msec() / 1000.0};
}

// Qt date formats to the spreadsheet's number formats.
QByteArray sheetDateFormat(QString f)
{
    f.replace(QLatin1String("MM"), QLatin1String("mm")).replace(QLatin1String("HH"), QLatin1String("hh"));
    return f.toUtf8();
}

} // namespace

bool exportXlsx(Report& report, const QString& path, QString* error, const XlsxOptions& options)
{
    const SectionDef* detail = report.definition().section(SectionKind::Detail);
    std::vector<const ObjectDef*> cols;
    if (detail)
        for (const ObjectDef& o : detail->objects)
            if (o.kind == ObjectKind::Field || o.kind == ObjectKind::Formula || o.kind == ObjectKind::Parameter)
                cols.push_back(&o);
    std::stable_sort(cols.begin(), cols.end(), [](const ObjectDef* a, const ObjectDef* b) {
        return a->x < b->x || (a->x == b->x && a->y < b->y);
    });
    if (cols.empty()) {
        *error = QStringLiteral("The report's details show no fields to export");
        return false;
    }

    DataRun run(report);
    if (!run.prepare(error) || !run.start(error))
        return false;

    // Written beside the target and moved into place, so a failure leaves no partial file.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    const QByteArray file = QFile::encodeName(partial);
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options wbOptions{};
    wbOptions.constant_memory = LXW_TRUE;
    wbOptions.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* wb = workbook_new_opt(file.constData(), &wbOptions);
    if (!wb) {
        *error = QStringLiteral("Cannot create the file %1").arg(path);
        return false;
    }
    QString sheet = options.sheetName.isEmpty() ? report.definition().name : options.sheetName;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        sheet.replace(c, QLatin1Char('_'));
    sheet = sheet.left(31);
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.isEmpty() ? nullptr : sheet.toUtf8().constData());
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    std::vector<lxw_format*> formats;
    for (size_t c = 0; c < cols.size(); ++c) {
        const ObjectDef& o = *cols[c];
        lxw_format* f = workbook_add_format(wb);
        formats.push_back(f);
        const double width = options.columnWidth > 0 ? options.columnWidth : std::max(8.0, o.width / 2.2);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, nullptr);
        if (o.format.decimals >= 0) {
            QByteArray num = o.format.thousands ? "#,##0" : "0";
            if (o.format.decimals > 0)
                num += "." + QByteArray(o.format.decimals, '0');
            format_set_num_format(f, num.constData());
        }
    }
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, sheetDateFormat(cols.front()->format.dateFormat).constData());
    lxw_format* dateTimeFormat = workbook_add_format(wb);
    format_set_num_format(dateTimeFormat, sheetDateFormat(cols.front()->format.dateTimeFormat).constData());

    lxw_row_t row = 0;
    if (options.columnTitles) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const QString title = cols[c]->title.isEmpty() ? cols[c]->text : cols[c]->title;
            worksheet_write_string(ws, row, lxw_col_t(c), title.toUtf8().constData(), bold);
        }
        ++row;
    }
    QString failure;
    while (failure.isEmpty() && run.advance()) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const ObjectDef& o = *cols[c];
            Value v;
            bool ok = true;
            if (o.kind == ObjectKind::Field)
                ok = run.field(o.text, &v) || (failure = QStringLiteral("unknown field {%1}").arg(o.text), false);
            else if (o.kind == ObjectKind::Parameter)
                ok = run.parameter(o.text, &v)
                     || (failure = QStringLiteral("unknown parameter {?%1}").arg(o.text), false);
            else
                ok = run.evaluateFormula(o.text, &v, &failure);
            if (!ok)
                break;
            const auto col = lxw_col_t(c);
            if (const auto* d = std::get_if<Decimal>(&v)) {
                worksheet_write_number(ws, row, col, d->toDouble(), formats[c]);
            } else if (const auto* s = std::get_if<QString>(&v)) {
                worksheet_write_string(ws, row, col, s->toUtf8().constData(), nullptr);
            } else if (const auto* dt = std::get_if<QDate>(&v)) {
                lxw_datetime x = toLxw(QDateTime(*dt, QTime(0, 0)));
                worksheet_write_datetime(ws, row, col, &x, dateFormat);
            } else if (const auto* t = std::get_if<QDateTime>(&v)) {
                lxw_datetime x = toLxw(*t);
                worksheet_write_datetime(ws, row, col, &x, dateTimeFormat);
            } else if (const auto* b = std::get_if<bool>(&v)) {
                worksheet_write_boolean(ws, row, col, *b ? 1 : 0, nullptr);
            }
        }
        ++row;
    }
    if (failure.isEmpty() && !run.error().isEmpty())
        failure = run.error();
    const lxw_error closed = workbook_close(wb);
    if (failure.isEmpty() && closed != LXW_NO_ERROR)
        failure = QStringLiteral("Cannot write the file %1: %2").arg(path, QString::fromUtf8(lxw_strerror(closed)));
    if (!failure.isEmpty()) {
        QFile::remove(partial);
        *error = failure;
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        *error = QStringLiteral("Cannot write the file %1").arg(path);
        return false;
    }
    return true;
}

} // namespace zat::report
