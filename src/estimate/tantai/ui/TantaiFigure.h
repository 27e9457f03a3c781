// The 16 × 16 one-bit line figure of a unit (32 bytes, two bytes a row, high bit first), drawn by
// the pick-up and result sheets in their symbol column: the set bits black, centred in the cell
// and cut to it.
#pragma once

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cstdint>

inline void DrawTantaiFigure(QPainter& painter, const QRect& rect, const std::uint8_t (&figure)[32])
{
    const int w = std::min(16, rect.width()), h = std::min(16, rect.height());
    const int x0 = rect.left() + (rect.width() - w) / 2, y0 = rect.top() + (rect.height() - h) / 2;
    painter.save();
    painter.setPen(Qt::black);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t byte = figure[y * 2 + x / 8];
            if ((byte >> (7 - x % 8)) & 1) painter.drawPoint(x0 + x, y0 + y);
        }
    painter.restore();
}
