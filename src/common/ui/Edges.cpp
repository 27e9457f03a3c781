/*
 * Draws a frame through the widget's own style, so the edge follows that style's look.
 */
#include "common/ui/Edges.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

void DrawEdge(QPainter& p, const QWidget* widget, const QRect& rect, bool sunken)
{
    QStyleOptionFrame frame;
    frame.initFrom(widget);
    frame.rect = rect;
    frame.lineWidth = 2;
    frame.midLineWidth = 0;
    // Added to the state from initFrom, which stays intact.
    frame.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    widget->style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, widget);
}
