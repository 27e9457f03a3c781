// Drawing a company logo on the screen.
#pragma once

#include <QRect>

class CJishaLogo;
class QPainter;

// Draws the logo into `target`: stretched into the whole target when the target is narrower or
// lower than the bitmap, otherwise copied unscaled to its top-left corner. Nothing without a
// logo or when the bitmap does not decode.
void DrawJishaLogo(QPainter& painter, const CJishaLogo& logo, const QRect& target);
