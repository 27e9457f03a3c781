/*
 * Sets seven buttons in five columns, from the middle of the client area downwards. The first two
 * columns hold two half-height buttons each, the other three one of full height.
 */
#include "shell/TaskButtonLayout.h"

TaskButtonLayout ComputeTaskButtonLayout(const LayoutRect& c)
{
    TaskButtonLayout l;
    const int w = c.Width();
    const int h = c.Height();
    // Width 800 gives 120 + 4 = 124; width 1000 gives 150.
    l.buttonWidth = w * 15 / 100 + (w <= 800 ? 4 : 0);
    l.buttonHeight = h * 26 / 100;
    l.columnPitch = l.buttonWidth + w * 3 / 100;
    l.captionOffset = h * 26 / 800;
    l.fontHeight = (l.buttonWidth - 15) / 5;
    l.semibold = w <= 800;

    const int bw = l.buttonWidth, bh = l.buttonHeight, p = l.columnPitch;
    // Five columns span four pitches and one button: at width 1000 that is 4 * 180 + 150 = 870,
    // leaving 65 on each side.
    const int x0 = c.left + (w - (bw + 4 * p)) / 2;
    const int y0 = c.top + h / 2;
    auto column = [&](int k, int top, int bottom) {
        return LayoutRect{x0 + k * p, top, x0 + k * p + bw, bottom};
    };
    const LayoutRect upper = column(0, y0, y0 + bh / 2);
    // Measured up from the bottom, so an odd height leaves a one-pixel gap: 131 splits into 0-65
    // and 66-131.
    const LayoutRect lower = column(0, y0 + bh - bh / 2, y0 + bh);
    l.rects[0] = upper;                           // 901
    l.rects[1] = lower;                           // 902
    l.rects[2] = column(1, upper.top, upper.bottom);  // 905
    l.rects[4] = column(1, lower.top, lower.bottom);  // 904
    l.rects[3] = column(2, y0, y0 + bh);          // 903
    l.rects[5] = column(3, y0, y0 + bh);          // 906
    l.rects[6] = column(4, y0, y0 + bh);          // 907
    return l;
}

int TaskButtonSlot(int id)
{
    for (int i = 0; i < 7; ++i)
        if (kTaskButtonSlotIds[i] == id) return i;
    return -1;
}
