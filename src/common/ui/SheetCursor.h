// The two-state pointer of grids and windows with a row move or copy mode: the special pointer
// (an arrow over a framed box) while a move waits for the user to click its destination.
#pragma once

#include <QCursor>

class CSpreadSheet;
class QWidget;

class CSheetCursor {
public:
    ~CSheetCursor() = default;

    // Mode 1 shows the special pointer over the grid; any other mode restores the normal one.
    void SetSheetCursor(int mode, CSpreadSheet& grid);
    // The same for a window that draws its own rows.
    void SetWindowCursor(int mode, QWidget& window);
    int State() const { return state_; }

    // The special pointer's picture.
    static QCursor MovePicture();

private:
    int state_ = 0;
};
