// The layout canvas's two trackers. `CLayoutTracker` frames the single selected item with its
// handles and moves or resizes it; a temporary one draws the rubber band that selects several
// items. `CMultiRectTracker` frames every item of a multiple selection with a hatched band and
// moves them together. A drag is a mouse grab: the canvas starts it on the button press, passes
// the moves, and ends it on the release (Finish, which says whether anything moved) or on Esc and
// the right button (Cancel, which puts everything back). While dragging the trackers draw their
// drag rectangles over the page; the conversion to 0.01 mm is the canvas's.
#pragma once

#include <QPoint>

#include "printing/LayoutEditItem.h"
#include "printing/LayoutEditing.h"

class QPainter;
class QWidget;

class CLayoutTracker {
public:
    CLayoutTracker();
    virtual ~CLayoutTracker() = default;

    int style = 0;
    LayoutScreenRect rect;
    int minWidth = 0, minHeight = 0;
    int handleSize = kTrackerDefaultHandle;
    bool allowInvert = false;

    void Draw(QPainter& p) const;
    int HitTest(const QPoint& pt) const;
    // Sets the widget's cursor for the handle under `pt`; false (cursor untouched) when nothing.
    bool SetCursor(QWidget* w, const QPoint& pt) const;
    LayoutScreenRect GetTrueRect() const { return TrackerTrueRect(rect, style, handleSize); }

    // Starts dragging the handle under `pt`; false when nothing is hit or another widget holds
    // the mouse.
    bool Track(QWidget* w, const QPoint& pt, bool invert);
    // Starts a band from `pt` (its bottom-right corner follows the mouse).
    bool TrackRubberBand(QWidget* w, const QPoint& pt, bool invert);
    bool IsTracking() const { return widget_ != nullptr; }
    void MoveTo(const QPoint& pt);
    // The button came up at `pt`: true when the rectangle differs from the one before the drag.
    bool Finish(const QPoint& pt);
    void Cancel();
    // The drag rectangle while tracking.
    void DrawDrag(QPainter& p) const;

private:
    bool TrackHandle(int hit, QWidget* w, const QPoint& pt);
    void End();

    QWidget* widget_ = nullptr;
    int hit_ = -1;
    QPoint anchor_;
    LayoutScreenRect saved_;
    bool moved_ = false;
};

class CMultiRectTracker {
public:
    int count = 0;
    int handleSize = 6;
    LayoutEditItem* items = nullptr;

    void Select(int n, LayoutEditItem* array);
    int Clear();
    // The hatched bands, unless a drag has started.
    void Draw(QPainter& p) const;
    bool HitTest(const QPoint& pt) const;
    bool SetCursor(QWidget* w, const QPoint& pt) const;

    bool Track(QWidget* w, const QPoint& anchor);
    bool IsTracking() const { return widget_ != nullptr; }
    bool DragStarted() const { return dragStarted_; }
    void MoveTo(const QPoint& pt);
    bool Finish(const QPoint& pt);
    void Cancel();
    void DrawDrag(QPainter& p) const;

private:
    void Step(const QPoint& pt);
    void End();

    QWidget* widget_ = nullptr;
    QPoint anchor_;
    bool dragStarted_ = false;
    bool moved_ = false;
};
