#pragma once

#include "ui/GridPrint.h"

#include <QWidget>

class QPrintPreviewWidget;
class QPrinter;

namespace zat::ui {
class Grid;
}

namespace zat::reports {

// The print preview of a grid: its pages as they print, with print and close; closing the
// preview closes the window.
class frmPrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit frmPrintPreview(QWidget* parent = nullptr);
    ~frmPrintPreview() override;
    // Hands the grid to the preview and shows the window. The grid must outlive the window.
    void Init(const ui::Grid* grid, const QString& caption = {});

    QPrintPreviewWidget* itPP() const { return m_preview; }
    int pageCount() const;
    // Prints the grid on the named device (the engine's PDF printer included); false with the
    // reason.
    bool printTo(const QString& printerName, QString* error);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void print();
    QPrintPreviewWidget* m_preview = nullptr;
    QPrinter* m_printer;
    QWidget* m_bar;
    const ui::Grid* m_grid = nullptr;
    ui::GridPrintSettings m_settings;
};

} // namespace zat::reports
