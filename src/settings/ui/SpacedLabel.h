// Captions of the settings panes and dialogs drawn one character at a time at a fixed step, so
// that labels of different lengths fill the same width.
#pragma once

#include <QString>

class QPainter;

// Draws each character of `text` at left + k x step; `top` is the top of the text line.
void DrawSpacedLabel(QPainter& p, const QString& text, int left, int top, int step);
// The step that spreads n characters over a box: (width - margin) / (n - 1), 0 for one.
int SpacedLabelStep(const QString& text, int width, int margin);
