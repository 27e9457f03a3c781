// Painting of the background settings: the picture (or the plain colour), the user's company
// name, the dealer's name and the product title in raised and sunken letters.
#pragma once

class QPainter;
class QRect;

// The whole background of a screen over `area` (the view's client rectangle).
void PaintBackground(QPainter& painter, const QRect& area);
// The three texts without the picture (the break screen).
void PaintBreakTexts(QPainter& painter, const QRect& area);
