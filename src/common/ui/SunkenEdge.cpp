/*
 * Draws a box edge through the widget's own style, so that it follows whatever look that style
 * gives frames.
 */
#include "common/ui/SunkenEdge.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QWidget>

void DrawSunkenEdge(QPainter& painter, const QWidget* widget, const QRect& rect)
{
    QStyleOptionFrame frame;
    frame.initFrom(widget);
    frame.rect = rect;
    frame.lineWidth = 2;
    frame.state |= QStyle::State_Sunken;
    widget->style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, widget);
}
