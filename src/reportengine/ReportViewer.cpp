#include "reportengine/ReportViewer.h"

#include "reportengine/Output.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace zat::report {

class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }

    void setPage(const Document* doc, int page, double zoom)
    {
        m_doc = doc;
        m_page = page;
        m_zoom = zoom;
        if (doc) {
            const double ppp = logicalDpiX() / 72.0 * zoom;
            setFixedSize(int(doc->pageSize.width() * ppp) + 1, int(doc->pageSize.height() * ppp) + 1);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_doc || m_page < 0 || size_t(m_page) >= m_doc->pages.size())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Fonts are in points, so only the zoom scales them beyond the screen's resolution.
        drawPage(painter, *m_doc, m_doc->pages[size_t(m_page)], logicalDpiX() / 72.0 * m_zoom, m_zoom);
    }

private:
    const Document* m_doc = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QToolBar(this);
    m_bar->addAction(tr("|<"), this, [this] { showPage(0); })->setObjectName(QStringLiteral("firstPage"));
    m_bar->addAction(tr("<"), this, [this] { showPage(m_page - 1); })->setObjectName(QStringLiteral("previousPage"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setMinimumWidth(70);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_bar->addWidget(m_pageLabel);
    m_bar->addAction(tr(">"), this, [this] { showPage(m_page + 1); })->setObjectName(QStringLiteral("nextPage"));
    m_bar->addAction(tr(">|"), this, [this] { showPage(pageCount() - 1); })->setObjectName(QStringLiteral("lastPage"));
    m_bar->addSeparator();
    m_bar->addAction(tr("-"), this, &ReportViewer::zoomOut)->setObjectName(QStringLiteral("zoomOut"));
    m_zoomBox = new QComboBox(this);
    for (int z : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoomBox->setCurrentIndex(3);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    m_bar->addWidget(m_zoomBox);
    m_bar->addAction(tr("+"), this, &ReportViewer::zoomIn)->setObjectName(QStringLiteral("zoomIn"));
    m_bar->addSeparator();
    // The signs say what they do in their tips.
    const std::pair<const char*, QString> tips[] = {{"firstPage", QString::fromUtf8("Primera página")},
                                                    {"previousPage", QString::fromUtf8("Página anterior")},
                                                    {"nextPage", QString::fromUtf8("Página siguiente")},
                                                    {"lastPage", QString::fromUtf8("Última página")},
                                                    {"zoomOut", QStringLiteral("Achicar")},
                                                    {"zoomIn", QStringLiteral("Agrandar")}};
    for (QAction* action : m_bar->actions())
        for (const auto& [name, tip] : tips)
            if (action->objectName() == QLatin1String(name))
                action->setToolTip(tip);
    m_print = m_bar->addAction(tr("Imprimir"), this, [this] { printWithDialog(); });
    m_print->setObjectName(QStringLiteral("print"));
    m_export = m_bar->addAction(tr("Exportar"), this, [this] { exportPdf(); });
    m_export->setObjectName(QStringLiteral("export"));
    layout->addWidget(m_bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    updateState();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setDocument(std::shared_ptr<const Document> doc)
{
    m_doc = std::move(doc);
    m_page = 0;
    updateState();
}

void ReportViewer::clear()
{
    setDocument(nullptr);
}

int ReportViewer::pageCount() const
{
    return m_doc ? int(m_doc->pages.size()) : 0;
}

void ReportViewer::showPage(int page)
{
    if (!m_doc)
        return;
    const int p = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (p == m_page)
        return;
    m_page = p;
    updateState();
    emit pageChanged(m_page);
}

void ReportViewer::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updateState();
}

void ReportViewer::zoomIn()
{
    setZoom(m_zoom * 1.25);
}
void ReportViewer::zoomOut()
{
    setZoom(m_zoom / 1.25);
}

void ReportViewer::setToolbarVisible(bool on)
{
    m_bar->setVisible(on);
}
void ReportViewer::setPrintButtonVisible(bool on)
{
    m_print->setVisible(on);
}
void ReportViewer::setExportButtonVisible(bool on)
{
    m_export->setVisible(on);
}

bool ReportViewer::printWithDialog()
{
    if (!m_doc)
        return false;
    const auto printer = choosePrinter(this, m_printer, m_modal);
    if (!printer)
        return false;
    m_printer = *printer;
    QString error;
    PrintJob job;
    if (!printDocument(*m_doc, *printer, 1, &error, &job)) {
        showError(error);
        return false;
    }
    if (m_notice) {
        if (const QString notice = printJobNotice(job); !notice.isEmpty())
            m_notice(notice);
    } else {
        announcePrintJob(job);
    }
    return true;
}

bool ReportViewer::exportPdf(const QString& path)
{
    if (!m_doc)
        return false;
    QString target = path;
    if (target.isEmpty()) {
        // Proposed in the person's own folder (not wherever the program was started), under
        // the report's title without characters a file name cannot hold.
        QString name = m_doc->title.isEmpty() ? QStringLiteral("reporte") : m_doc->title;
        name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        const auto chosen = ui::askSaveFile(tr("Exportar"), QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                            QStringLiteral("PDF (*.pdf)"));
        if (!chosen)
            return false;
        target = *chosen;
    }
    QString error;
    if (!writePdf(*m_doc, target, &error)) {
        showError(error);
        return false;
    }
    return true;
}

void ReportViewer::setPromptHooks(ModalRunner modal, ErrorSink error, ErrorSink notice)
{
    m_modal = std::move(modal);
    m_error = std::move(error);
    m_notice = std::move(notice);
}

QString printJobNotice(const PrintJob& job)
{
    if (job.outputFile.isEmpty())
        return {};
    return QStringLiteral("La impresora \"%1\" grabó el documento en:\n%2")
        .arg(job.printer, QDir::toNativeSeparators(job.outputFile));
}

void announcePrintJob(const PrintJob& job)
{
    const QString notice = printJobNotice(job);
    if (!notice.isEmpty())
        ui::showMessage(notice, QStringLiteral("Impresión"), ui::PromptIcon::Information);
}

void ReportViewer::showError(const QString& text)
{
    if (m_error)
        m_error(text);
    else
        ui::showMessage(text, ui::programTitle(), ui::PromptIcon::Critical);
}

void ReportViewer::updateState()
{
    const int n = pageCount();
    m_pageLabel->setText(n ? QStringLiteral("%1 / %2").arg(m_page + 1).arg(n) : QString());
    const int pct = int(std::lround(m_zoom * 100));
    const int idx = m_zoomBox->findData(pct / 100.0);
    if (idx >= 0) {
        m_zoomBox->setCurrentIndex(idx);
    } else {
        m_zoomBox->setEditable(true);
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(pct));
    }
    m_print->setEnabled(n > 0);
    m_export->setEnabled(n > 0);
    m_view->setPage(m_doc.get(), m_page, m_zoom);
}

PrinterDialog::PrinterDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Impresora"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Impresora:"), this));
    m_list = new QComboBox(this);
    m_list->addItems(availablePrinters());
    const int d = m_list->findText(defaultPrinterName());
    if (d >= 0)
        m_list->setCurrentIndex(d);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void PrinterDialog::setSelectedPrinter(const QString& name)
{
    const int i = m_list->findText(name, Qt::MatchFixedString);
    if (i >= 0)
        m_list->setCurrentIndex(i);
}

QString PrinterDialog::selectedPrinter() const
{
    return m_list->currentText();
}

std::optional<QString> choosePrinter(QWidget* owner, const QString& current,
                                     const std::function<int(QDialog*)>& runModal)
{
    PrinterDialog dialog(owner);
    if (!current.isEmpty())
        dialog.setSelectedPrinter(current);
    const int result = runModal ? runModal(&dialog) : ui::execModal(&dialog);
    if (result != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedPrinter();
}

} // namespace zat::report
