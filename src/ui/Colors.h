#pragma once

#include <QColor>

namespace zat::ui {

// Colour values of the program are stored blue-green-red (0x808000 is RGB 0,128,128).
inline QColor colorFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline quint32 colorToBgr(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

} // namespace zat::ui
