/*
 * Draws a push button by hand and turns a press and release into a delayed command. The mouse
 * handlers keep pressed_ and repaint at each change; a valid release starts a one-shot timer, and
 * its timeout emits commandIssued. The button stays hidden until Create gives it a parent, place
 * and command.
 */
#include "common/ui/PaneButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "common/LayoutGlobals.h"
#include "common/StringTable.h"
#include "common/ui/DialogPlacement.h"

CPaneButton::CPaneButton(QWidget* parent) : QWidget(parent)
{
    hide();
    setCursor(Qt::ArrowCursor);
    // Single shot gives one command for each start. The id is read when the timer fires, not when
    // the mouse is released.
    timer_.setSingleShot(true);
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Dialogs the command opens stand below this button.
        CommandButtonScope origin(this);
        emit commandIssued(commandId_);
    });
}

bool CPaneButton::Create(const QString& caption, bool redCaption, const QRect& rect, QWidget* parent, int commandId,
                         int tooltipId)
{
    // Changing the parent hides a widget, so show() has to come after this.
    setParent(parent);
    caption_ = caption;
    red_ = redCaption;
    commandId_ = commandId;
    tooltipId_ = tooltipId;
    setObjectName(QString::number(commandId));
    setGeometry(rect);
    created_ = true;
    pressed_ = false;
    setEnabled(true);
    ApplyTooltip();
    show();
    return true;
}

void CPaneButton::ApplyTooltip()
{
    setToolTip(tooltipId_ != 0 ? QString::fromStdString(ResString(tooltipId_)) : QString());
}

int CPaneButton::Enable(bool on)
{
    if (!created_) return 0;
    setEnabled(on);
    update();
    return 1;
}

void CPaneButton::SetFont(const QFont* font)
{
    // Only the pointer is kept and paintEvent reads through it, so the font must outlive its use
    // here.
    font_ = font;
    update();
}

void CPaneButton::SetCaption(const QString& caption, int tooltipId)
{
    caption_ = caption;
    if (tooltipId != 0) {
        tooltipId_ = tooltipId;
        ApplyTooltip();
    }
    update();
}

void CPaneButton::SetTooltipId(int id)
{
    tooltipId_ = id;
    ApplyTooltip();
}

void CPaneButton::SetPressed(bool on)
{
    pressed_ = on;
    // Repaints at once instead of queueing an update, so the new state is on screen before the
    // handler returns.
    repaint();
}

void CPaneButton::mousePressEvent(QMouseEvent* e)
{
    // A press counts only with the left button alone and no modifier key held.
    if (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier)
        SetPressed(true);  // Qt holds the mouse for the widget until the release
}

void CPaneButton::mouseMoveEvent(QMouseEvent* e)
{
    // Leaving the button ends the press; coming back does not press it again.
    if (pressed_ && e->buttons() == Qt::LeftButton && !rect().contains(e->position().toPoint())) SetPressed(false);
}

void CPaneButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed_) return;
    // A release with Shift or Ctrl held ends the press without a command.
    const bool plain = e->buttons() == Qt::NoButton && e->modifiers() == Qt::NoModifier;
    // The timeout is delivered by the event loop, so the repaint below is finished before the
    // command runs.
    if (plain) timer_.start();
    SetPressed(false);
}

void CPaneButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect c = rect();
    p.setPen(Qt::black);
    // A one-pixel pen makes drawRect cover one pixel more than the given width and height, hence
    // the -1 to stay inside the widget.
    p.drawRect(c.adjusted(0, 0, -1, -1));
    if (font_) p.setFont(*font_);

    QStyleOptionButton b;
    b.initFrom(this);
    b.rect = c.adjusted(1, 1, -1, -1);
    b.state = (isEnabled() ? QStyle::State_Enabled : QStyle::State_None) |
              (pressed_ ? QStyle::State_Sunken : QStyle::State_Raised);
    if (pressed_) b.features |= QStyleOptionButton::Flat;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &b, &p, this);

    const QFontMetrics fm(p.font());
    // right() is left + width - 1, so the + 1 completes the width: a 30-pixel caption on an
    // 80-pixel button starts at (0 + 79 + 1 - 30) / 2 = 25.
    int x = (c.left() + c.right() + 1 - fm.horizontalAdvance(caption_)) / 2;
    int y = (c.top() + c.bottom() + 1 - fm.height() - LayoutHeightAdjust) / 2 + LayoutTextOffset - 1;
    if (pressed_) {
        ++x;
        ++y;
    }
    p.setClipRect(c);
    if (isEnabled()) {
        p.setPen(red_ ? QColor(192, 0, 0) : QColor(Qt::black));
        // y is the top of the text while drawText takes the baseline, so the ascent is added.
        p.drawText(QPoint(x, y + fm.ascent()), caption_);
    } else {
        // The disabled caption looks engraved: a white copy one pixel down and right, then grey
        // over it. The red colour is not used here.
        p.setPen(Qt::white);
        p.drawText(QPoint(x + 1, y + 1 + fm.ascent()), caption_);
        p.setPen(QColor(128, 128, 128));
        p.drawText(QPoint(x, y + fm.ascent()), caption_);
    }
}
