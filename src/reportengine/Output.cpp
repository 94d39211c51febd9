#include "reportengine/Output.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace zat::report {

void drawPage(QPainter& painter, const Document& doc, const Page& page, double ppp, double zoom)
{
    auto scaled = [ppp](const QRectF& r) {
        return QRectF(r.x() * ppp, r.y() * ppp, r.width() * ppp, r.height() * ppp);
    };
    qint16 currentFont = -1;
    for (const Primitive& p : page.items) {
        switch (p.kind) {
        case Primitive::Text: {
            if (p.font != currentFont && p.font >= 0 && size_t(p.font) < doc.fonts.size()) {
                QFont f = doc.fonts[size_t(p.font)];
                if (zoom != 1.0)
                    f.setPointSizeF(f.pointSizeF() * zoom);
                painter.setFont(f);
                currentFont = p.font;
            }
            painter.setPen(p.color);
            painter.drawText(scaled(p.rect), p.flags, p.text);
            break;
        }
        case Primitive::Line: {
            QPen pen(p.color);
            pen.setWidthF(std::max(p.pen * ppp, 1.0));
            painter.setPen(pen);
            painter.drawLine(QPointF(p.rect.left() * ppp, p.rect.top() * ppp),
                             QPointF(p.rect.right() * ppp, p.rect.bottom() * ppp));
            break;
        }
        case Primitive::Box: {
            if (p.pen > 0) {
                QPen pen(p.color);
                pen.setWidthF(std::max(p.pen * ppp, 1.0));
                painter.setPen(pen);
            } else {
                painter.setPen(Qt::NoPen);
            }
            painter.setBrush(p.fill.isValid() ? QBrush(p.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(scaled(p.rect));
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case Primitive::Image: {
            if (p.image < 0 || size_t(p.image) >= doc.images.size())
                break;
            const QImage& img = doc.images[size_t(p.image)];
            QRectF target = scaled(p.rect);
            const QSizeF fit = QSizeF(img.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.topLeft() + QPointF((target.width() - fit.width()) / 2, 0), fit);
            painter.drawImage(target, img);
            break;
        }
        }
    }
}

namespace {

QPageLayout layoutFor(const Document& doc)
{
    const QPageSize size(doc.pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size,
                       doc.pageSize.width() > doc.pageSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Draws `copies` rounds of the pages; answers the number of pages drawn.
int drawAll(QPainter& painter, QPagedPaintDevice& device, const Document& doc, int copies)
{
    const double ppp = device.logicalDpiX() / 72.0;
    int drawn = 0;
    for (int c = 0; c < copies; ++c) {
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            if (drawn > 0)
                device.newPage();
            drawPage(painter, doc, doc.pages[i], ppp);
            ++drawn;
        }
    }
    return drawn;
}

QMutex& jobMutex()
{
    static QMutex m;
    return m;
}

PrintJob& lastJobStorage()
{
    static PrintJob job;
    return job;
}

} // namespace

bool writePdf(const Document& doc, const QString& path, QString* error)
{
    if (doc.pages.empty()) {
        if (error)
            *error = QStringLiteral("The report has no pages");
        return false;
    }
    // Written beside the target and moved into place, so a failure leaves no partial file.
    const QString partial = path + QStringLiteral(".part");
    bool ok = false;
    {
        QPdfWriter writer(partial);
        writer.setResolution(1200);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("ZAT"));
        writer.setPageLayout(layoutFor(doc));
        QPainter painter;
        if (painter.begin(&writer)) {
            drawAll(painter, writer, doc, 1);
            ok = painter.end();
        }
    }
    if (ok) {
        QFile::remove(path);
        ok = QFile::rename(partial, path);
    }
    if (!ok) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("Cannot write the file %1").arg(path);
    }
    return ok;
}

QString pdfPrinterName()
{
    return QStringLiteral("ZAT PDF");
}

QString pdfPrinterFolder()
{
    const QString env = qEnvironmentVariable("ZAT_PDF_PRINTER_DIR");
    return env.isEmpty() ? QDir::temp().filePath(QStringLiteral("zat-printer")) : env;
}

QStringList availablePrinters()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names << pdfPrinterName();
    return names;
}

QString defaultPrinterName()
{
    const QString d = QPrinterInfo::defaultPrinterName();
    return d.isEmpty() ? pdfPrinterName() : d;
}

bool printDocument(const Document& doc, const QString& printerName, int copies, QString* error, PrintJob* job)
{
    if (copies < 1)
        copies = 1;
    if (doc.pages.empty()) {
        if (error)
            *error = QStringLiteral("The report has no pages");
        return false;
    }
    const QString name = printerName.trimmed().isEmpty() ? defaultPrinterName() : printerName.trimmed();
    PrintJob done;
    done.printer = name;
    done.copies = copies;
    if (name.compare(pdfPrinterName(), Qt::CaseInsensitive) == 0) {
        static QAtomicInt sequence;
        QDir dir(pdfPrinterFolder());
        if (!dir.mkpath(QStringLiteral("."))) {
            if (error)
                *error = QStringLiteral("Cannot create the folder %1").arg(dir.path());
            return false;
        }
        const QString base = doc.title.isEmpty() ? QStringLiteral("report") : doc.title;
        QString safe;
        for (const QChar c : base)
            safe += c.isLetterOrNumber() || c == '-' || c == '_' ? c : QLatin1Char('_');
        done.outputFile =
            dir.filePath(QStringLiteral("%1_%2_%3_%4.pdf")
                             .arg(safe, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")))
                             .arg(QCoreApplication::applicationPid())
                             .arg(sequence.fetchAndAddRelaxed(1)));
        QPdfWriter writer(done.outputFile);
        writer.setResolution(600);
        writer.setTitle(doc.title);
        writer.setPageLayout(layoutFor(doc));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Cannot write the file %1").arg(done.outputFile);
            return false;
        }
        done.pagesDrawn = drawAll(painter, writer, doc, copies);
        painter.end();
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull()) {
            if (error)
                *error = QStringLiteral("The printer %1 does not exist").arg(name);
            return false;
        }
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(doc.title);
        printer.setPageLayout(layoutFor(doc));
        printer.setFullPage(true);
        printer.setCopyCount(copies);
        // When the device makes the copies, draw once; otherwise draw each copy.
        const int rounds = printer.supportsMultipleCopies() ? 1 : copies;
        QPainter painter;
        if (!painter.begin(&printer)) {
            if (error)
                *error = QStringLiteral("Cannot print on %1").arg(name);
            return false;
        }
        done.pagesDrawn = drawAll(painter, printer, doc, rounds);
        painter.end();
    }
    {
        QMutexLocker lock(&jobMutex());
        lastJobStorage() = done;
    }
    if (job)
        *job = done;
    return true;
}

PrintJob lastPrintJob()
{
    QMutexLocker lock(&jobMutex());
    return lastJobStorage();
}

} // namespace zat::report
