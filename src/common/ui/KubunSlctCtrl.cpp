/*
 * Draws a strip with the class names in the upper half and the marks in the lower, and turns a
 * left click into a toggled bit of classBits. Painting and hit-testing both start from Inner and
 * divide its width by the class count, so a click hits the column seen on screen; a change to one
 * must be made in the other.
 */
#include "common/ui/KubunSlctCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/KubunMeishou.h"
#include "common/LayoutGlobals.h"
#include "common/ui/WindowFrame.h"

KubunSlctCtrl::KubunSlctCtrl(QWidget* parent) : QWidget(parent) { setCursor(Qt::ArrowCursor); }

QRect KubunSlctCtrl::Inner() const
{
    // QRect corners are inclusive. A 100 x 40 widget gives x 2 to 98 and y 2 to 37, that is 97 x
    // 36.
    const QRect c = rect();
    // Right and bottom as the exclusive edges of the client rectangle.
    return QRect(QPoint(c.left() + 2, c.top() + 2), QPoint(c.right() + 1 - 1 - 1, c.bottom() + 1 - 2 - 1));
}

int KubunSlctCtrl::ColumnAt(int x) const
{
    const QRect in = Inner();
    // The division drops the remainder: 97 / 8 gives 12, the columns cover x 2 to 97, and x = 98
    // belongs to none.
    const int w = (in.width()) / kZairyouKubunCount;
    if (w <= 0) return -1;
    for (int n = 0; n < kZairyouKubunCount; ++n) {
        const int left = in.left() + n * w;
        if (x >= left && x < left + w) return n;
    }
    return -1;
}

void KubunSlctCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QRect in = Inner();
    const QPoint p = e->position().toPoint();
    if (p.y() < in.top() || p.y() > in.bottom()) return;
    const int n = ColumnAt(p.x());
    if (n < 0) return;
    // The bit changes before the signal goes out, so a slot already reads the new classBits.
    classBits = ToggleZairyouKubun(classBits, n);
    update();
    emit classToggled(n);
}

void KubunSlctCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    DrawSunkenEdge(p, this, rect());

    const QRect in = Inner();
    const int left = in.left(), top = in.top(), right = in.right() + 1, bottom = in.bottom() + 1;
    const int w = (right - left) / kZairyouKubunCount;
    const int h = (bottom - top) / 2;
    p.setPen(QColor(192, 192, 192));
    // Seven lines part eight columns, each on the last pixel of its column: with left 2 and w 12
    // they fall at 13, 25 and so on.
    for (int k = 0; k < 7; ++k) {
        const int x = left + w - 1 + k * w;
        p.drawLine(x, top, x, bottom - 1);
    }
    p.drawLine(left, top + h, right - 1, top + h);

    const QFontMetrics fm(font());
    CKubunMeishou names;
    for (int n = 0; n < kZairyouKubunCount; ++n) {
        const int colLeft = left + n * w;
        std::string name;
        names.GetZairyouKubunName(static_cast<uint8_t>(n), name);
        const QString caption = QString::fromStdString(name);
        int x = colLeft + (w - fm.horizontalAdvance(caption) - 1) / 2;
        int y = top + (h - fm.height() - 1) / 2 + 1;
        p.save();
        // The clip keeps a wide name out of the neighbouring columns; restore() lifts it again.
        p.setClipRect(QRect(colLeft, top, w, h));
        p.setPen(Qt::black);
        p.drawText(QPoint(x, y + fm.ascent()), caption);
        p.restore();
        const bool on = HasZairyouKubun(classBits, n);
        const QString mark = on ? QStringLiteral("●") : QStringLiteral("    ");
        x = colLeft + (w - fm.horizontalAdvance(mark) - 1) / 2;
        y = top + h + (h - fm.height() - LayoutHeightAdjust - 1) / 2 + LayoutTextOffset;
        if (on) {
            p.save();
            p.setClipRect(QRect(colLeft, top + h, w, h));
            p.setPen(QColor(0, 192, 0));
            p.drawText(QPoint(x, y + fm.ascent()), mark);
            p.restore();
        }
    }
}
