// The 2-pixel raised or sunken edges that self-drawn windows put around grids, lists and boxes.
#pragma once

#include <QRect>

class QPainter;
class QWidget;

// Draws the edge on `rect` (the edge's outer rectangle) in the widget's style.
void DrawEdge(QPainter& p, const QWidget* widget, const QRect& rect, bool sunken = true);
