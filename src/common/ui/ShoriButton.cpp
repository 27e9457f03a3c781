/*
 * Draws a bevelled push button by hand and turns a left click into two signals, one on the press
 * and one after the release. Create supplies the id, caption, font and colours that paintEvent
 * reads, and clears the pressed and marked state. The mouse handlers share pressed_: a press sets
 * it, leaving the button clears it, and a release asks for the command only if it is still set.
 * The mark is independent of the mouse and changes only through Create and SetHighlight.
 */
#include "common/ui/ShoriButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include "common/StringTable.h"
#include "common/ui/SjisText.h"
#include "ids/ShellIds.h"

namespace {

// The tooltip wrapped at 270 pixels, the tip width of the buttons.
QString WrapTip(const QString& text)
{
    const QFontMetrics m(QToolTip::font());
    QString out, line;
    for (const QChar c : text) {
        // Lines break between any two characters, not at spaces. The empty-line test lets a single
        // character wider than the limit stand alone instead of adding blank lines.
        if (m.horizontalAdvance(line + c) > 270 && !line.isEmpty()) {
            out += line + QLatin1Char('\n');
            line.clear();
        }
        line += c;
    }
    return out + line;
}

bool PlainLeftButton(const QMouseEvent* e)
{
    return !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
}

}  // namespace

int ShoriButtonCaptionId(int id)
{
    switch (id) {
    case ShellIds::kCmdTaskSekisanKanri: return 101;
    case ShellIds::kCmdTaskTanpatu: return 102;
    case ShellIds::kCmdTaskBugakeZai: return 103;
    case ShellIds::kCmdTaskTantaiZai: return 104;
    case ShellIds::kCmdTaskFukugouZai: return 108;
    case ShellIds::kCmdTaskTokuisaki: return 105;
    case ShellIds::kCmdTaskKankyou: return 106;
    // The second group maps by offset: 925 gives 925 - 921 + 301 = 305. Ids outside both groups
    // give 0.
    default: return (id >= 921 && id <= 928) ? id - 921 + 301 : 0;
    }
}

QColor ToQColor(ColorRef c) { return QColor(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }
ColorRef FromQColor(const QColor& c) { return MakeColorRef(c.red(), c.green(), c.blue()); }

CShoriButton::CShoriButton(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::ArrowCursor);
    // Qt does not clear the background first, so paintEvent has to cover the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CShoriButton::Create(int id, QWidget* parent, const QRect& rect, int textOffset,
                          const QFont& font, ColorRef face, ColorRef text, bool active)
{
    id_ = id;
    setObjectName(QString::number(id));
    textOffset_ = textOffset;
    font_ = font;
    face_ = face;
    text_ = text;
    // At most 16 bytes of caption, cut at a character boundary.
    caption_ = FitSjisBytes(QString::fromStdString(ResString(ShoriButtonCaptionId(id))), 16);
    setParent(parent);
    setGeometry(rect);
    pressed_ = marked_ = false;
    active_ = active;
    // Wrapped when first shown: measuring the tip costs more than making the button.
    setToolTip(QString::fromStdString(ResString(id)));
    tipWrapped_ = false;
    // Needed because a widget given a new parent is hidden by Qt.
    show();
    return true;
}

bool CShoriButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !tipWrapped_) {
        // Wrapping happens once per Create and before the base class handles the event, so the tip
        // already appears wrapped the first time.
        tipWrapped_ = true;
        setToolTip(WrapTip(toolTip()));
    }
    return QWidget::event(event);
}

void CShoriButton::SetGeometry(const QRect& rect, int textOffset, const QFont& font)
{
    textOffset_ = textOffset;
    font_ = font;
    setGeometry(rect);
    update();
}

void CShoriButton::SetHighlight(bool marked)
{
    marked_ = marked;
    repaint();
}

void CShoriButton::SetColors(ColorRef face, ColorRef text)
{
    face_ = face;
    text_ = text;
    update();
}

void CShoriButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();  // Windows-style: right and bottom exclusive below
    int l = r.left(), t = r.top(), rr = r.left() + r.width(), b = r.top() + r.height();
    // Draws a one-pixel frame and moves the edges inward, so successive calls go from the
    // outermost ring to the innermost. The dark lines come last and take the top-right and
    // bottom-left corners.
    auto ring = [&](const QColor& light, const QColor& dark) {
        p.setPen(light);
        p.drawLine(l, t, rr - 1, t);
        p.drawLine(l, t, l, b - 1);
        p.setPen(dark);
        p.drawLine(l, b - 1, rr - 1, b - 1);
        p.drawLine(rr - 1, t, rr - 1, b - 1);
        ++l, ++t, --rr, --b;
    };
    const QColor grey192(192, 192, 192), grey128(128, 128, 128);
    if (pressed_) {
        ring(Qt::black, Qt::black);
        ring(grey128, Qt::black);
        ring(Qt::white, QColor(128, 128, 120));
    } else {
        ring(grey192, Qt::black);
        ring(Qt::white, grey128);
        ring(Qt::white, grey128);
    }
    // Three rings leave the face 3 pixels in on each side: a 100 by 40 button has a 94 by 34 face
    // at (3, 3).
    const QRect inside(l, t, rr - l, b - t);
    p.fillRect(inside, ToQColor(face_));

    p.setFont(font_);
    const QFontMetrics m(font_);
    const int tw = m.horizontalAdvance(caption_);
    const int th = m.height();
    int x = inside.left() + (inside.width() - tw) / 2;
    // An offset of 0 centres the caption vertically; another value is counted from the top of the
    // face, inside the bevel.
    int y = textOffset_ ? inside.top() + textOffset_ : inside.top() + (inside.height() - th) / 2;
    p.setClipRect(rect());
    if (active_) {
        const int shift = pressed_ ? 1 : 0;
        p.setPen(ToQColor(text_));
        p.drawText(x + shift, y + shift + m.ascent(), caption_);
    } else {
        // An inactive caption looks engraved: the white copy lies one pixel down and right, and
        // the grey one must be drawn over it.
        p.setPen(Qt::white);
        p.drawText(x + 1, y + 1 + m.ascent(), caption_);
        p.setPen(QColor(160, 160, 160));
        p.drawText(x, y + m.ascent(), caption_);
    }
    if (marked_) {
        p.setPen(ToQColor(text_));
        p.setBrush(Qt::NoBrush);
        // From (x - 1, y - 2) to (x + width + 2, y + height + 1), right and bottom exclusive; a
        // one-pixel outline of a QRect covers one pixel beyond its right() and bottom().
        p.drawRect(QRect(QPoint(x - 1, y - 2), QPoint(x + tw, y + th - 1)));
    }
}

void CShoriButton::mousePressEvent(QMouseEvent* e)
{
    if (!active_ || e->button() != Qt::LeftButton || e->buttons() != Qt::LeftButton ||
        !PlainLeftButton(e))
        return;
    pressed_ = true;
    // Painted at once, not queued, so the button looks pressed before directly connected slots
    // run.
    repaint();
    emit pressed(id_);
}

void CShoriButton::mouseMoveEvent(QMouseEvent* e)
{
    if (!active_ || !pressed_ || e->buttons() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    // On or beyond an edge: the press is given up; coming back does not press it again.
    if (pt.x() <= 0 || pt.y() <= 0 || pt.x() >= width() - 1 || pt.y() >= height() - 1) {
        // At a width of 100, x from 1 to 98 keeps the press; 0 and 99 already give it up.
        pressed_ = false;
        repaint();
    }
}

void CShoriButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (!active_ || e->button() != Qt::LeftButton || e->buttons() != Qt::NoButton ||
        !PlainLeftButton(e))
        return;
    if (pressed_) {
        const int id = id_;
        // Having this as context drops the command if the button is destroyed during the delay.
        // The id is copied, so a later Create cannot change which command is sent.
        QTimer::singleShot(ShellIds::kTaskButtonReleaseDelayMs, this,
                           [this, id] { emit commandRequested(id); });
    }
    pressed_ = false;
    repaint();
}
