/*
 * Chains the boxes of the upper row left to right, each left edge taken from the right edge before
 * it, so a wider text pushes along what follows. The lower row reuses those rectangles moved down
 * by one line and one gap, which keeps the columns aligned.
 */
#include "estimate/KoujiNaviLayout.h"

namespace {

NaviRect Shrunk(NaviRect r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

NaviRect Down(NaviRect r, int dy)
{
    return {r.left, r.top + dy, r.right, r.bottom + dy};
}

}  // namespace

int NaviFontPoints(int parentWidth)
{
    return parentWidth > 1000 ? 12 : 11;
}

int NaviLineHeight(int parentWidth)
{
    return parentWidth > 1000 ? 25 : 23;
}

int NaviWindowHeight(int parentWidth, int frameHeight)
{
    return 2 * frameHeight + (parentWidth > 1000 ? 59 : 52);
}

NaviLayout ComputeNaviLayout(const NaviTextWidths& t, int w, int h, int a, int method)
{
    const bool narrow = w < 640;
    // The height left by two lines is split into three gaps, the remainder falling to the bottom:
    // h 100 and a 25 give g 16, rows at 16-41 and 57-82, and 18 below.
    const int g = (h - 2 * a) / 3;
    const int row1Top = g, row1Bottom = g + a;

    NaviLayout l;
    const int nameLeft = t.koujimei + 4;
    const int nameWidth = t.koujimei * 36 / 6 + 14 - (narrow ? 5 : 0);
    l.jobName = Shrunk({nameLeft, row1Top, nameLeft + nameWidth, row1Bottom}, 2);
    const int totalLeft = l.jobName.right + t.goukei + 9;
    l.jobTotal = Shrunk({totalLeft, row1Top, totalLeft + t.total + 10, row1Bottom}, 2);
    l.itemName = Down(l.jobName, a + g);
    l.itemTotal = Down(l.jobTotal, a + g);

    const int x0 = l.jobTotal.right + 10 + (narrow ? 5 : 0);
    l.keisan = {x0, l.jobTotal.top, x0 + t.keisan + 6, l.jobTotal.bottom};
    l.hasKirikae = method == 1 || method == 2;
    if (l.hasKirikae)
        l.kirikae = {l.keisan.right + 4, l.jobTotal.top - 2, l.keisan.right + 44, l.jobTotal.bottom + 2};
    l.kouchin = {x0 - 2, l.itemTotal.top - 2, l.keisan.right + 2, l.itemTotal.bottom + 2};

    // At exactly 640 the layout is neither narrow nor given these two boxes, which then stay empty
    // rectangles.
    if (w > 640) {
        const int base = l.hasKirikae ? l.kirikae.right + 5 : l.kouchin.right + 10;
        const int left = base + t.ginou + 3;
        l.ginou = Shrunk({left, row1Top, left + t.rate + 10, row1Bottom}, 2);
        l.futsuu = Down(l.ginou, a + g);
    }
    return l;
}
