/*
 * Paints a colour sample from a stored caption and two colours; the setters only store values and
 * schedule a repaint.
 */
#include "shell/ui/TaskButtonColorCtrl.h"

#include <QPainter>

#include "common/LayoutGlobals.h"
#include "common/ui/ShoriButton.h"

TaskButtonColorCtrl::TaskButtonColorCtrl(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::ArrowCursor);
    setMinimumSize(120, 28);
}

void TaskButtonColorCtrl::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TaskButtonColorCtrl::SetColors(ColorRef face, ColorRef text)
{
    face_ = face;
    text_ = text;
    update();
}

void TaskButtonColorCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the -1: a 120
    // by 28 widget leaves 118 by 26 inside the frame.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    p.fillRect(inside, ToQColor(face_));
    if (caption_.isEmpty()) return;
    // Clipping to the unshifted box keeps a long or offset caption off the frame.
    p.setClipRect(inside);
    p.setPen(ToQColor(text_));
    p.drawText(inside.translated(0, LayoutTextOffset), Qt::AlignCenter, caption_);
}
