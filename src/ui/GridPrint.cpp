#include "ui/GridPrint.h"

#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace zat::ui {

namespace {

QString pageText(QString text, int page, int pages)
{
    return text.replace(QLatin1String("[page]"), QString::number(page))
        .replace(QLatin1String("[pages]"), QString::number(pages));
}

} // namespace

int renderGrid(QPrinter* printer, const Grid& grid, const GridPrintSettings& settings)
{
    const GridModel& m = *grid.gridModel();
    QPainter p;
    if (!p.begin(printer))
        return 0;
    p.setFont(settings.font);
    const QFontMetrics fm(settings.font, printer);
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect area(0, 0, page.width(), page.height());
    const int lineH = fm.height() + fm.height() / 3;
    const int pad = fm.averageCharWidth() / 2;

    // Visible columns, their screen widths scaled to the page when the grid is wider.
    std::vector<int> cols;
    std::vector<double> widths;
    double total = 0;
    const double toDevice = printer->resolution() / 96.0;
    for (int c = 0; c < m.columnCountRaw(); ++c) {
        if (!m.column(c).visible)
            continue;
        const int w = grid.columnWidth(c) > 0 ? grid.columnWidth(c) : m.column(c).width;
        cols.push_back(c);
        widths.push_back(std::max(1, w) * toDevice);
        total += widths.back();
    }
    if (total > area.width())
        for (double& w : widths)
            w *= area.width() / total;

    const int footerH = lineH * 2;
    const int firstTextH = settings.firstPageText.isEmpty() ? 0 : lineH * 2;
    const int rowsFirst = std::max(1, (area.height() - footerH - firstTextH - lineH) / lineH);
    const int rowsOther = std::max(1, (area.height() - footerH - lineH) / lineH);
    const int rows = m.rows();
    const int pages = rows <= rowsFirst ? 1 : 1 + (rows - rowsFirst + rowsOther - 1) / rowsOther;

    int row = 0;
    for (int pg = 1; pg <= pages; ++pg) {
        if (pg > 1)
            printer->newPage();
        int y = 0;
        if (pg == 1 && firstTextH) {
            QFont bold = settings.font;
            bold.setBold(true);
            p.setFont(bold);
            p.drawText(QRect(0, 0, area.width(), lineH), Qt::AlignLeft | Qt::AlignVCenter, settings.firstPageText);
            p.setFont(settings.font);
            y += firstTextH;
        }
        // Column titles on every page.
        double x = 0;
        p.fillRect(QRect(0, y, int(total > area.width() ? area.width() : total), lineH), QColor(224, 224, 224));
        for (size_t i = 0; i < cols.size(); ++i) {
            const QRectF cell(x, y, widths[i], lineH);
            p.drawRect(cell);
            p.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(m.column(cols[i]).header, Qt::ElideRight, int(widths[i]) - 2 * pad));
            x += widths[i];
        }
        y += lineH;
        const int perPage = pg == 1 ? rowsFirst : rowsOther;
        for (int n = 0; n < perPage && row < rows; ++n, ++row) {
            x = 0;
            for (size_t i = 0; i < cols.size(); ++i) {
                const QRectF cell(x, y, widths[i], lineH);
                const QModelIndex idx = m.index(row, cols[i]);
                const QVariant back = m.data(idx, Qt::BackgroundRole);
                if (back.canConvert<QColor>() && back.value<QColor>().isValid())
                    p.fillRect(cell, back.value<QColor>());
                p.drawRect(cell);
                QString text = m.data(idx, Qt::DisplayRole).toString();
                if (m.column(cols[i]).kind == GridCellKind::CheckBox)
                    text = m.isChecked(row, cols[i]) ? QStringLiteral("X") : QString();
                const auto align = Qt::Alignment(m.column(cols[i]).alignment) & Qt::AlignHorizontal_Mask;
                p.drawText(cell.adjusted(pad, 0, -pad, 0), align | Qt::AlignVCenter,
                           fm.elidedText(text, Qt::ElideRight, int(widths[i]) - 2 * pad));
                x += widths[i];
            }
            y += lineH;
        }
        if (!settings.pageText.isEmpty())
            p.drawText(QRect(0, area.height() - lineH, area.width(), lineH), Qt::AlignRight | Qt::AlignVCenter,
                       pageText(settings.pageText, pg, pages));
    }
    p.end();
    return pages;
}

bool printGridToPdf(const Grid& grid, const QString& path, const GridPrintSettings& settings, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(settings.documentName);
    if (renderGrid(&printer, grid, settings) == 0) {
        if (error)
            *error = QStringLiteral("no se puede escribir ") + path;
        return false;
    }
    return QFileInfo::exists(path);
}

int showGridPrintPreview(const Grid& grid, const GridPrintSettings& settings, const QString& caption, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!settings.printerName.isEmpty()) {
        printer.setPrinterName(settings.printerName);
    } else {
        const QPrinterInfo def = QPrinterInfo::defaultPrinter();
        if (!def.isNull())
            printer.setPrinterName(def.printerName());
    }
    printer.setDocName(settings.documentName);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(caption);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* target) { renderGrid(target, grid, settings); });
    return execModal(&dialog);
}

} // namespace zat::ui
