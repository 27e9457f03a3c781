// What the take-off and pick-up sheets of every method share, whatever rows they hold: the grid at
// the top and, for the sheets with browse lists, the strip and the three lists below it; the
// reduced screen, which cuts off the part below the grid rather than squeezing the grid; keys
// passed on to the grid; the move mode with the grid's move cursor; the abandoned cell edit and
// the edit state the pane hears; the active and selected rows the commands read.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "common/ui/SheetCursor.h"

class CSpreadSheet;
class QPainter;

class CHiroiSheetFrame : public QWidget {
public:
    std::function<void(int state)> editState;  // 20012: 0 an edit started, 1 it ended

    CSpreadSheet* Grid() const { return grid_; }
    bool MovePending() const { return cursor_.State() == 1; }

protected:
    explicit CHiroiSheetFrame(QWidget* parent);

    // Places the children for the window's height before the reduced screen cut it.
    virtual void Layout() = 0;
    // The part of the window below the grid, in pixels.
    int FrameGridBottom() const;
    void FrameShrinkBy(int dy);
    void FrameRestoreSize();
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    void SendEditState(int state);
    // The grid's edit mode changed: a start (mode 1) is refused where the cell is not `editable`,
    // else the pane hears it. True at the end of an edit this sheet let start, for the sheet to
    // read the cell before the pane hears the end.
    bool EditEnded(int mode, bool editable);
    // The calculator at a cell: its value when that is a number other than the cell's.
    std::optional<std::int64_t> AskCalculatorValue(int col, int row);
    void EndMove();
    // Move mode from `row`: the next click on a row moves it there.
    void StartMove(int row);
    // An open cell edit abandoned (with the input-mode message), and the edit state sent.
    void AbortEdit();
    // The active row within 1 … maxRow, else 0; whether its cell is on screen.
    int ActiveRow(int maxRow) const;
    bool ActiveInView(int maxRow) const;
    bool SelectedRows(int maxRow, int& a, int& b) const;

    // The grid over the top 60 % of the uncut height, a strip of `stripHeight` below it
    // (stripRect_) and the three browse lists side by side under the strip. The grid's bottom.
    int LayoutGridStripLists(int stripHeight, QWidget* first, QWidget* second, QWidget* third);
    // The window's face and the sunken frames of the shown `framed` widgets.
    void PaintFrames(QPainter& p, std::initializer_list<QWidget*> framed);
    // A caption `gap` pixels left of a control of the strip.
    void DrawCaption(QPainter& p, const QWidget* control, const QString& text, int gap);

    CSpreadSheet* grid_ = nullptr;
    CSheetCursor cursor_;
    int moveSource_ = 0;
    bool editing_ = false;
    bool created_ = false;
    bool gridMade_ = false;
    unsigned char displayMode_ = 0;
    QRect createdRect_;
    int shrunk_ = 0;  // pixels the reduced screen cut off the bottom
    QRect stripRect_;
};
