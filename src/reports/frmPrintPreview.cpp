#include "reports/frmPrintPreview.h"

#include "reportengine/Output.h"
#include "reportengine/ReportViewer.h"
#include "ui/Grid.h"
#include "ui/Prompt.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace zat::reports {

frmPrintPreview::frmPrintPreview(QWidget* parent) : QWidget(parent), m_printer(new QPrinter(QPrinter::HighResolution))
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(850, 650);
    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(4, 4, 4, 4);
    auto* print = new QPushButton(QStringLiteral("Imprimir"), m_bar);
    print->setObjectName(QStringLiteral("cmdImprimir"));
    auto* close = new QPushButton(QStringLiteral("Cerrar"), m_bar);
    close->setObjectName(QStringLiteral("cmdCerrar"));
    bar->addWidget(print);
    bar->addStretch();
    bar->addWidget(close);
    connect(print, &QPushButton::clicked, this, &frmPrintPreview::print);
    // Closing the preview unloads the window.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    m_preview = new QPrintPreviewWidget(m_printer, this);
    m_preview->setObjectName(QStringLiteral("itPP"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (m_grid)
            ui::renderGrid(printer, *m_grid, m_settings);
    });
}

// The preview widget paints on the printer, so it goes first; the printer is no child.
frmPrintPreview::~frmPrintPreview()
{
    delete m_preview;
    delete m_printer;
}

void frmPrintPreview::Init(const ui::Grid* grid, const QString& caption)
{
    m_grid = grid;
    m_settings.documentName = caption;
    if (!caption.isEmpty())
        setWindowTitle(caption);
    // The preview lays the pages out on a PDF device, so machines without printers preview too.
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(QDir::temp().filePath(QStringLiteral("zat-preview.pdf")));
    show();
    m_preview->updatePreview();
}

int frmPrintPreview::pageCount() const
{
    return m_preview->pageCount();
}

void frmPrintPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int barHeight = m_bar->sizeHint().height();
    m_bar->setGeometry(0, 0, width(), barHeight);
    m_preview->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
}

bool frmPrintPreview::printTo(const QString& printerName, QString* error)
{
    if (!m_grid)
        return false;
    ui::GridPrintSettings settings = m_settings;
    if (printerName.compare(report::pdfPrinterName(), Qt::CaseInsensitive) == 0) {
        QDir dir(report::pdfPrinterFolder());
        dir.mkpath(QStringLiteral("."));
        const QString file =
            dir.filePath(QStringLiteral("grilla_%1.pdf")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz"))));
        return ui::printGridToPdf(*m_grid, file, settings, error);
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("The printer %1 does not exist").arg(printerName);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    settings.printerName = printerName;
    return ui::renderGrid(&printer, *m_grid, settings) > 0;
}

void frmPrintPreview::print()
{
    const auto chosen = report::choosePrinter(this, report::defaultPrinterName());
    if (!chosen)
        return;
    QString error;
    if (!printTo(*chosen, &error))
        ui::showMessage(error, windowTitle(), ui::PromptIcon::Critical);
}

} // namespace zat::reports
