/*
 * Lets the user move and size layout items on a widget with the mouse, one rectangle or a whole
 * selection at a time. Both trackers follow one sequence: a Track call grabs the mouse and notes
 * the start, MoveTo follows the motion, and Finish or Cancel releases the mouse. A non-null
 * widget_ means that a drag is running, and the later calls do nothing without it. The single
 * tracker changes its own rect, while the multiple one writes straight into the items' screenRect.
 * Draw paints the resting marks, DrawDrag the inverted frames of a drag.
 */
#include "printing/ui/LayoutTracker.h"

#include <QBitmap>
#include <QRegion>
#include <algorithm>
#include <QBrush>
#include <QPainter>
#include <QWidget>

namespace {

// right and bottom lie one past the last pixel, so the QRect is built from width and height, not
// from two corners.
QRect ToQRect(const LayoutScreenRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The 8 x 8 diagonal patterns: the single tracker's border and the multiple selection's bands run
// in opposite directions.
QBrush PatternBrush(const uchar (&rows)[8])
{
    return QBrush(Qt::black, QBitmap::fromData(QSize(8, 8), rows, QImage::Format_MonoLSB));
}
const QBrush& SingleHatch()
{
    // The brush is made on first use, because a QBitmap needs the running application.
    static const uchar rows[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    static const QBrush b = PatternBrush(rows);
    return b;
}
const QBrush& MultiHatch()
{
    static const uchar rows[8] = {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11};
    static const QBrush b = PatternBrush(rows);
    return b;
}

// A hatched band on white, as the pattern inverted over an opaque background shows it.
void FillHatched(QPainter& p, const QRect& r, const QBrush& hatch)
{
    if (r.isEmpty()) return;
    // A bitmap brush paints only its set bits, so the white has to go down first to cover what was
    // there.
    p.fillRect(r, Qt::white);
    p.fillRect(r, hatch);
}

// The drag rectangle: a frame `border` pixels thick that inverts what lies under it.
void DrawDragFrame(QPainter& p, const LayoutScreenRect& r, int border)
{
    // A rectangle dragged past its own opposite edge is put in order first. The minimum of 1 below
    // keeps one of no width or height visible as a line.
    const LayoutScreenRect n = NormalizedRect(r);
    QRegion frame(QRect(n.left, n.top, std::max(1, n.Width()), std::max(1, n.Height())));
    // A width of 10 with border 1 leaves a hole of 8. A width of 2 leaves 0, which is not valid,
    // and the frame is filled whole.
    const QRect inner(n.left + border, n.top + border, n.Width() - 2 * border, n.Height() - 2 * border);
    if (inner.isValid()) frame -= QRegion(inner);
    p.save();
    // White in difference mode inverts the pixels below. The rectangles of a QRegion do not
    // overlap, so no pixel of the frame is inverted twice, which would restore it.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    for (const QRect& part : frame) p.fillRect(part, Qt::white);
    p.restore();
}

// Hits 0 to 3 are the corners, 4 to 7 the edges; others move the rectangle as a whole. Misses are
// sorted out before the call.
Qt::CursorShape CursorOf(int hit)
{
    switch (hit) {
    case 0:
    case 2: return Qt::SizeFDiagCursor;
    case 1:
    case 3: return Qt::SizeBDiagCursor;
    case 4:
    case 6: return Qt::SizeVerCursor;
    case 5:
    case 7: return Qt::SizeHorCursor;
    default: return Qt::SizeAllCursor;
    }
}

// Another widget holding the mouse keeps a drag from starting.
bool MouseHeldElsewhere(const QWidget* w)
{
    const QWidget* grabber = QWidget::mouseGrabber();
    return grabber && grabber != w;
}

}  // namespace

CLayoutTracker::CLayoutTracker() : minWidth(2 * kTrackerDefaultHandle), minHeight(2 * kTrackerDefaultHandle) {}

void CLayoutTracker::Draw(QPainter& p) const
{
    if (style == 0) return;
    const LayoutScreenRect n = NormalizedRect(rect);
    p.save();
    if (style & (kTrackSolid | kTrackDotted)) {
        p.setPen(QPen(Qt::black, 1, style & kTrackDotted ? Qt::DotLine : Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a QRect one pixel wider than its width. For edges 10 and 20 the
        // lines fall on 9 and 20, just outside the rectangle.
        p.drawRect(QRect(n.left - 1, n.top - 1, n.Width() + 1, n.Height() + 1));
    }
    if (style & kTrackHatchInside) p.fillRect(ToQRect(n), SingleHatch());
    if (style & kTrackHatchedBorder) {
        // Only the ring between the outer rectangle and the item is hatched, so the item's content
        // stays visible.
        QRegion band(ToQRect(GetTrueRect()));
        band -= QRegion(ToQRect(n));
        for (const QRect& r : band) FillHatched(p, r, SingleHatch());
    }
    if (style & (kTrackHandlesInside | kTrackHandlesOutside)) {
        const int mask = TrackerHandleMask(rect);
        for (int h = 0; h < 8; ++h)
            if (mask & (1 << h)) p.fillRect(ToQRect(TrackerHandleRect(rect, style, handleSize, h)), Qt::black);
    }
    p.restore();
}

// Style 0 draws nothing and so cannot be hit, which also keeps Track from starting a drag.
int CLayoutTracker::HitTest(const QPoint& pt) const
{
    if (style == 0) return -1;
    return TrackerHitTest(rect, style, handleSize, pt.x(), pt.y());
}

bool CLayoutTracker::SetCursor(QWidget* w, const QPoint& pt) const
{
    const int hit = HitTest(pt);
    if (hit < 0 || !w) return false;
    w->setCursor(CursorOf(hit));
    return true;
}

bool CLayoutTracker::Track(QWidget* w, const QPoint& pt, bool invert)
{
    const int hit = HitTest(pt);
    if (hit < 0) return false;
    allowInvert = invert;
    return TrackHandle(hit, w, pt);
}

// Starts from an empty rectangle at the press and drags its corner 2; the previous rect is given
// up.
bool CLayoutTracker::TrackRubberBand(QWidget* w, const QPoint& pt, bool invert)
{
    allowInvert = invert;
    rect = {pt.x(), pt.y(), pt.x(), pt.y()};
    return TrackHandle(2, w, pt);
}

bool CLayoutTracker::TrackHandle(int hit, QWidget* w, const QPoint& pt)
{
    if (!w || MouseHeldElsewhere(w)) return false;
    widget_ = w;
    hit_ = hit;
    anchor_ = pt;
    // MoveTo works from this copy and the anchor, not from the previous step, so errors do not add
    // up; Cancel goes back to it.
    saved_ = rect;
    moved_ = false;
    // With the mouse grabbed, motion and release arrive even outside the widget. End must give it
    // back.
    w->grabMouse();
    return true;
}

void CLayoutTracker::MoveTo(const QPoint& pt)
{
    if (!widget_) return;
    const QPoint d = pt - anchor_;
    rect = TrackerDragRect(saved_, hit_, d.x(), d.y(), minWidth, minHeight, allowInvert);
    moved_ = true;
}

bool CLayoutTracker::Finish(const QPoint& pt)
{
    if (!widget_) return false;
    if (pt != anchor_) MoveTo(pt);
    // A press and release without motion moves nothing.
    if (!moved_) rect = saved_;
    End();
    // saved_ survives End. The result tells whether an edge differs, not whether the mouse moved,
    // so a drag out and back to the same place gives false.
    return rect.left != saved_.left || rect.top != saved_.top || rect.right != saved_.right ||
           rect.bottom != saved_.bottom;
}

void CLayoutTracker::Cancel()
{
    if (!widget_) return;
    rect = saved_;
    End();
}

void CLayoutTracker::End()
{
    if (widget_) widget_->releaseMouse();
    widget_ = nullptr;
    hit_ = -1;
    moved_ = false;
}

void CLayoutTracker::DrawDrag(QPainter& p) const
{
    if (!widget_ || !moved_) return;
    if (style & kTrackHatchedBorder) {
        // The frame lies around the item: with handleSize 4 it is 3 thick, and edges 10 and 20
        // become 7 and 23 with the hole exactly over the item.
        const int b = std::max(1, handleSize - 1);
        const LayoutScreenRect n = NormalizedRect(rect);
        DrawDragFrame(p, {n.left - b, n.top - b, n.right + b, n.bottom + b}, b);
    } else {
        DrawDragFrame(p, rect, 1);
    }
}

// ----------------------------------------------------------------------------------------------

void CMultiRectTracker::Select(int n, LayoutEditItem* array)
{
    // The array is borrowed and must stay in place until Clear or another Select. A null array
    // counts as no selection.
    count = array ? n : 0;
    items = array;
    dragStarted_ = false;
}

int CMultiRectTracker::Clear()
{
    const int was = count;
    // Cancel puts the items back through count and items, so it has to run before they are reset.
    if (widget_) Cancel();
    count = 0;
    items = nullptr;
    return was;
}

void CMultiRectTracker::Draw(QPainter& p) const
{
    if (count <= 0 || !items || dragStarted_) return;
    const int h = handleSize;
    for (int i = 0; i < count; ++i) {
        const std::int32_t* s = items[i].screenRect;
        const int l = s[0], t = s[1], r = s[2], b = s[3];
        // These QRects are given by their corner pixels, both inclusive, hence the - 1. With
        // handleSize 4, edges 10 and 20 get bands on 6 to 9 and 20 to 23.
        FillHatched(p, QRect(QPoint(l - h, t - h), QPoint(r + h - 1, t - 1)), MultiHatch());
        FillHatched(p, QRect(QPoint(l - h, b), QPoint(r + h - 1, b + h - 1)), MultiHatch());
        FillHatched(p, QRect(QPoint(l - h, t - h), QPoint(l - 1, b + h - 1)), MultiHatch());
        FillHatched(p, QRect(QPoint(r, t - h), QPoint(r + h - 1, b + h - 1)), MultiHatch());
    }
}

// Covers an item together with its bands, as Draw paints them: in the example there, x from 6 to
// 23 hits and 24 misses.
bool CMultiRectTracker::HitTest(const QPoint& pt) const
{
    for (int i = 0; items && i < count; ++i) {
        const std::int32_t* s = items[i].screenRect;
        if (pt.x() >= s[0] - handleSize && pt.x() < s[2] + handleSize && pt.y() >= s[1] - handleSize &&
            pt.y() < s[3] + handleSize)
            return true;
    }
    return false;
}

bool CMultiRectTracker::SetCursor(QWidget* w, const QPoint& pt) const
{
    if (!w || !HitTest(pt)) return false;
    w->setCursor(Qt::SizeAllCursor);
    return true;
}

// Does not test the point; it refuses an empty selection, which Finish relies on when it reads
// items[0].
bool CMultiRectTracker::Track(QWidget* w, const QPoint& anchor)
{
    if (count <= 0 || !items || !w || MouseHeldElsewhere(w)) return false;
    widget_ = w;
    anchor_ = anchor;
    moved_ = false;
    dragStarted_ = false;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k) {
            items[i].dragStartRect[k] = items[i].screenRect[k];
            items[i].lastStepRect[k] = items[i].screenRect[k];
        }
    w->grabMouse();
    return true;
}

void CMultiRectTracker::Step(const QPoint& pt)
{
    // Signed 16-bit coordinates, as the mouse reports them.
    const int dx = static_cast<std::int16_t>(pt.x()) - anchor_.x();
    const int dy = static_cast<std::int16_t>(pt.y()) - anchor_.y();
    for (int i = 0; i < count; ++i) {
        LayoutEditItem& e = items[i];
        // Keeps where the item stood before this step. The new place comes from dragStartRect, so
        // the items keep their sizes and distances: start 10 to 20, anchor 100, mouse at 107 gives
        // 17 to 27.
        for (int k = 0; k < 4; ++k) e.lastStepRect[k] = e.screenRect[k];
        e.screenRect[0] = e.dragStartRect[0] + dx;
        e.screenRect[2] = e.dragStartRect[2] + dx;
        e.screenRect[1] = e.dragStartRect[1] + dy;
        e.screenRect[3] = e.dragStartRect[3] + dy;
    }
}

void CMultiRectTracker::MoveTo(const QPoint& pt)
{
    if (!widget_) return;
    // The first motion hides the hatched bands; the drag rectangles take over.
    dragStarted_ = true;
    Step(pt);
    moved_ = true;
}

bool CMultiRectTracker::Finish(const QPoint& pt)
{
    if (!widget_) return false;
    // After earlier motion the step is needed even at the anchor, or the items would stay at the
    // last place instead of returning.
    if (pt != anchor_ || moved_) Step(pt);
    const bool wasMoved = moved_ || pt != anchor_;
    if (!wasMoved) {
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < 4; ++k) items[i].screenRect[k] = items[i].dragStartRect[k];
    }
    End();
    // The items shift by the same amount, so the first one's corner speaks for the selection.
    return items[0].screenRect[0] != items[0].dragStartRect[0] || items[0].screenRect[1] != items[0].dragStartRect[1];
}

void CMultiRectTracker::Cancel()
{
    if (!widget_) return;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k) items[i].screenRect[k] = items[i].dragStartRect[k];
    End();
}

// Clearing dragStarted_ lets Draw show the hatched bands again.
void CMultiRectTracker::End()
{
    if (widget_) widget_->releaseMouse();
    widget_ = nullptr;
    moved_ = false;
    dragStarted_ = false;
}

void CMultiRectTracker::DrawDrag(QPainter& p) const
{
    if (!widget_ || !dragStarted_) return;
    for (int i = 0; i < count; ++i) {
        const std::int32_t* s = items[i].screenRect;
        // Each frame inverts separately, so where two frames cross the pixels return to their
        // original colour.
        DrawDragFrame(p, {s[0], s[1], s[2], s[3]}, 1);
    }
}
