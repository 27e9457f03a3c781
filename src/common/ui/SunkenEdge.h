// The sunken edge that the self-drawn controls and the grid dialogs put around a box.
#pragma once

#include <QRect>

class QPainter;
class QWidget;

// Draws a 2-pixel sunken edge along `rect` in the style of `widget`.
void DrawSunkenEdge(QPainter& painter, const QWidget* widget, const QRect& rect);
