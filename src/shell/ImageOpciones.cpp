#include "shell/ImageOpciones.h"

#include <QPainter>
#include <QPainterPath>

namespace zat {
namespace {

struct Glyph {
    QColor colour;
    const char* text;
};

// Index 1 is the generic item; 2 to 5 the demo modules; 6 onwards the functions.
const Glyph kGlyphs[] = {
    {QColor(0, 0, 0, 0), ""},    {QColor(96, 125, 139), "\u2022"}, {QColor(0, 128, 128), "A"},
    {QColor(0, 0, 128), "F"},    {QColor(46, 125, 50), "L"},       {QColor(121, 85, 72), "R"},
    {QColor(21, 101, 192), "@"}, {QColor(106, 27, 154), "Au"},     {QColor(0, 131, 143), "P"},
    {QColor(183, 28, 28), "S"},  {QColor(0, 77, 64), "$"},         {QColor(230, 81, 0), "G"},
    {QColor(85, 139, 47), "Ar"}, {QColor(69, 39, 160), "Rp"},      {QColor(55, 71, 79), "Q"},
    {QColor(0, 96, 100), "Fi"},
};

QPixmap drawGlyph(const Glyph& g, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    if (!*g.text)
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(g.colour);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(qMax(6, int(size * (qstrlen(g.text) > 1 ? 0.42 : 0.6))));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, QString::fromUtf8(g.text));
    return pm;
}

} // namespace

QList<QIcon> ImageOpciones()
{
    QList<QIcon> icons;
    for (const Glyph& g : kGlyphs) {
        QIcon icon;
        for (int size : {16, 32})
            icon.addPixmap(drawGlyph(g, size));
        icons << icon;
    }
    return icons;
}

QPixmap shellPicture(ShellPicture which, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    switch (which) {
    case ShellPicture::Salir: {
        // A door with an arrow leaving it.
        p.setPen(QPen(QColor(120, 72, 40), s / 12));
        p.setBrush(QColor(205, 133, 63));
        p.drawRect(QRectF(s * 0.15, s * 0.1, s * 0.45, s * 0.8));
        p.setPen(QPen(QColor(183, 28, 28), s / 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.45, s * 0.5), QPointF(s * 0.9, s * 0.5));
        p.drawLine(QPointF(s * 0.75, s * 0.35), QPointF(s * 0.9, s * 0.5));
        p.drawLine(QPointF(s * 0.75, s * 0.65), QPointF(s * 0.9, s * 0.5));
        break;
    }
    case ShellPicture::CambiarUsuario: {
        // Two persons.
        for (const auto& [x, colour] : {std::pair{0.32, QColor(0, 0, 128)}, std::pair{0.62, QColor(0, 128, 128)}}) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(s * x, s * 0.3), s * 0.14, s * 0.14);
            QPainterPath body;
            body.addRoundedRect(QRectF(s * (x - 0.2), s * 0.48, s * 0.4, s * 0.42), s * 0.15, s * 0.15);
            p.drawPath(body);
        }
        break;
    }
    case ShellPicture::Mail: {
        p.setPen(QPen(QColor(21, 101, 192), s / 14));
        p.setBrush(QColor(255, 236, 179));
        const QRectF r(s * 0.08, s * 0.22, s * 0.84, s * 0.56);
        p.drawRect(r);
        p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y() + s * 0.04));
        p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y() + s * 0.04));
        break;
    }
    case ShellPicture::Alive:
        p.setPen(QPen(QColor(27, 94, 32), s / 12));
        p.setBrush(QColor(76, 175, 80));
        p.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        break;
    case ShellPicture::Programa: {
        // The product's teal with its initial, as on the sign-in window.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 128));
        p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(qMax(6, int(s * 0.7)));
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("Z"));
        break;
    }
    }
    return pm;
}

} // namespace zat
