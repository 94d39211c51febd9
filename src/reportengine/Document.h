#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

// A laid-out report: pages of simple primitives in points (1/72 inch) from the page's
// top-left corner. The viewer, the printer and the PDF writer all draw these lists.
namespace zat::report {

struct Primitive {
    enum Kind : quint8 { Text, Line, Box, Image };
    Kind kind = Text;
    // Texts holding kPageNumberMark / kPageCountMark get the page's number / the page count
    // once they are known.
    quint8 marks = 0;
    qint16 font = -1;  // index into Document::fonts
    qint32 image = -1; // index into Document::images
    int flags = 0;     // Qt::Alignment | Qt::TextWordWrap for texts
    QRectF rect;       // lines run from topLeft to bottomRight
    QString text;
    QColor color;
    QColor fill;
    double pen = 0;
};

inline constexpr char16_t kPageNumberMark = 0xE000;
inline constexpr char16_t kPageCountMark = 0xE001;
enum PrimitiveMark : quint8 { MarkPageNumber = 1, MarkPageCount = 2 };

struct Page {
    std::vector<Primitive> items;
};

struct Document {
    QString title;
    QSizeF pageSize; // points
    std::vector<QFont> fonts;
    std::vector<QImage> images;
    std::vector<Page> pages;
};

inline double mmToPt(double mm)
{
    return mm * 72.0 / 25.4;
}

// Draws one page. `pixelsPerPoint` maps points to device pixels; `zoom` scales the fonts
// beyond the device's own resolution (the viewer's zoom; 1 for printers and PDF files).
void drawPage(QPainter& painter, const Document& doc, const Page& page, double pixelsPerPoint, double zoom = 1.0);

} // namespace zat::report
