/*
 * Draws text one character at a time at a fixed pitch and works out the pitch that fills a width.
 */
#include "settings/ui/SpacedLabel.h"

#include <QFontMetrics>
#include <QPainter>

void DrawSpacedLabel(QPainter& p, const QString& text, int left, int top, int step)
{
    const int ascent = QFontMetrics(p.font()).ascent();
    int k = 0;
    for (QChar ch : text) p.drawText(left + step * k++, top + ascent, QString(ch));
}

int SpacedLabelStep(const QString& text, int width, int margin)
{
    const int n = static_cast<int>(text.size());
    // Four characters in 100 with margin 10 step by 90 / 3 = 30.
    return n > 1 ? (width - margin) / (n - 1) : 0;
}
