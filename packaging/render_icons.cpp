// Writes the desktop icons of the packages as PNG files in a hicolor tree:
//   render_icons DIR   ->  DIR/<size>x<size>/apps/zat.png, ondrel.png
// ZAT's is the program's own picture; Ondrel, which draws none, gets the page of enciphered
// lines in the same teal.
#include "shell/ImageOpciones.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

namespace {

QPixmap ondrelPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 128));
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * 0.21, s * 0.17, s * 0.47, s * 0.63), s * 0.04, s * 0.04);
    p.setBrush(QColor(127, 191, 191));
    for (const auto& [y, w] : {std::pair{0.28, 0.33}, std::pair{0.39, 0.27}, std::pair{0.50, 0.33}})
        p.drawRect(QRectF(s * 0.28, s * y, s * w, s * 0.05));
    p.setPen(QPen(Qt::white, s * 0.03));
    p.setBrush(QColor(255, 193, 7));
    p.drawEllipse(QPointF(s * 0.69, s * 0.66), s * 0.12, s * 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 128));
    p.drawEllipse(QPointF(s * 0.69, s * 0.66), s * 0.04, s * 0.04);
    return pm;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_icons DIR\n");
        return 2;
    }
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(dir)
            || !zat::shellPicture(zat::ShellPicture::Programa, size).save(dir + QStringLiteral("/zat.png"))
            || !ondrelPicture(size).save(dir + QStringLiteral("/ondrel.png"))) {
            std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
