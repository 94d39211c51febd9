#pragma once

#include "reportengine/Document.h"
#include "reportengine/Output.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;
class QAction;

namespace zat::report {

class PageView;

// The on-screen viewer: one page at a time with page navigation, zoom, print and PDF export.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setDocument(std::shared_ptr<const Document> doc);
    std::shared_ptr<const Document> document() const { return m_doc; }
    void clear();

    int pageCount() const;
    int currentPage() const { return m_page; } // 0-based
    void showPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();

    // The printer the print button goes to first (the dialog proposes it).
    void setPrinterName(const QString& name) { m_printer = name; }
    // Toolbar options a host sets.
    void setToolbarVisible(bool on);
    void setPrintButtonVisible(bool on);
    void setExportButtonVisible(bool on);

    // A host whose prompts go elsewhere than the program's prompt service (a plugin) hands in
    // its own ways to run a modal dialog and to show an error.
    using ModalRunner = std::function<int(QDialog*)>;
    using ErrorSink = std::function<void(const QString&)>;
    // The notice sink tells where the PDF printer wrote a job; by default announcePrintJob.
    void setPromptHooks(ModalRunner modal, ErrorSink error, ErrorSink notice = {});

    // The toolbar's print and export actions, callable by hosts and tests.
    bool printWithDialog();
    bool exportPdf(const QString& path = {});

signals:
    void pageChanged(int page);

private:
    void updateState();
    void showError(const QString& text);

    ModalRunner m_modal;
    ErrorSink m_error;
    ErrorSink m_notice;
    std::shared_ptr<const Document> m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
    QString m_printer;
    QToolBar* m_bar;
    QAction* m_print;
    QAction* m_export;
    QLabel* m_pageLabel;
    QComboBox* m_zoomBox;
    QScrollArea* m_scroll;
    PageView* m_view;
};

// The printer dialog: lists the installed printers and the engine's PDF printer.
class PrinterDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrinterDialog(QWidget* parent = nullptr);
    void setSelectedPrinter(const QString& name);
    QString selectedPrinter() const;
    QComboBox* printerList() const { return m_list; }

private:
    QComboBox* m_list;
};

// The notice of a job the engine's PDF printer wrote (where the file went); empty for a job
// a real printer received.
QString printJobNotice(const PrintJob& job);
// Shows that notice through the prompt service, when there is one.
void announcePrintJob(const PrintJob& job);

// Shows the printer dialog (through the prompt service's modal helper) and answers the chosen
// device, or nothing when the user cancels.
std::optional<QString> choosePrinter(QWidget* owner, const QString& current,
                                     const std::function<int(QDialog*)>& runModal = {});

} // namespace zat::report
