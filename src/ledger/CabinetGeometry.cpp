/*
 * Lays out the cabinet picture in integer arithmetic from the view's size and then answers hit
 * tests and drawer rectangles from the stored result. Compute has to run first, as the other
 * methods read the slot corners and drawer size it leaves; a default object hits nothing. Slots
 * run from 1 to 30, three to a row.
 */
#include "ledger/CabinetGeometry.h"

CabinetGeometry CabinetGeometry::Compute(int W, int H)
{
    CabinetGeometry g;
    // For a view of 1000 × 700 the roof is 56 high and the body 950 × 602, spanning 56 to 658; a
    // drawer is then 307 × 53 and the drawer area starts at (15, 110).
    const int r = H * 8 / 100;
    const int bodyW = W * 95 / 100;
    const int bodyH = H * 86 / 100;
    g.body = {0, r, bodyW, r + bodyH};
    const int winH = r + bodyH;
    g.window = {(W - bodyW) / 2, (H - winH) / 2, (W - bodyW) / 2 + bodyW, (H - winH) / 2 + winH};
    g.roof[0] = {0, r};
    g.roof[1] = {r, 0};
    g.roof[2] = {g.body.right - r - 1, 0};
    g.roof[3] = {g.body.right - 1, r};

    g.bevelLines = W < 1001 ? 1 : 2;
    if (W <= 805) {
        g.plateCharHeight = 16;
        g.plateFontSize = 120;
    } else {
        g.plateCharHeight = 28;
        g.plateFontSize = 210;
    }
    g.drawerFontSize = W <= 645 ? 110 : W <= 805 ? 120 : W < 1030 ? 180 : 210;

    g.drawerWidth = bodyW * 97 / 300;
    g.drawerHeight = bodyH * 98 / 1100;

    const int h = g.plateCharHeight;
    const int band = bodyH / 11;
    const int plateW = 12 * h + 6;
    g.plate.left = g.body.left + (bodyW - plateW) / 2;
    g.plate.top = g.body.top + (band - (h + 6) - 5) / 2 + 3;
    g.plate.right = g.plate.left + plateW;
    g.plate.bottom = g.plate.top + h + 6;
    g.listButton = {g.plate.right + 4, g.plate.top - 1, g.plate.right + 4 + (h + 6) * 14 / 10, g.plate.bottom + 1};

    g.drawerArea.left = g.body.left + (bodyW - 3 * g.drawerWidth) / 2 + 1;
    g.drawerArea.top = g.body.top + band;
    g.drawerArea.right = g.drawerArea.left + 3 * g.drawerWidth;
    g.drawerArea.bottom = g.drawerArea.top + 10 * g.drawerHeight;
    // Slot 5 is index 4, so column 1 and row 1: in that view its corner is (322, 163).
    for (int i = 0; i < kCabinetSlots; ++i)
        g.slotCorners[i] = {g.drawerArea.left + (i % 3) * g.drawerWidth, g.drawerArea.top + (i / 3) * g.drawerHeight};
    return g;
}

int CabinetGeometry::HitTestDrawer(int x, int y) const
{
    if (drawerWidth <= 0 || drawerHeight <= 0) return 0;
    const int dx = x - slotCorners[0].x;
    const int dy = y - slotCorners[0].y;
    if (dx < 0 || dy < 0) return 0;  // integer division would round a point just left of slot 1 into it
    const int column = dx / drawerWidth;
    const int row = dy / drawerHeight;
    if (column > 2 || row > 9) return 0;
    const int slot = row * 3 + column + 1;
    const CabinetPoint& p = slotCorners[slot - 1];
    // Both bounds are strict, so hits run from p.x + 3 to p.x + drawerWidth - 3.
    if (!(p.x + 2 < x && x < p.x + drawerWidth - 2)) return 0;
    if (!(p.y < y && y < p.y + drawerHeight - 2)) return 0;
    return slot;
}

CabinetRect CabinetGeometry::SlotRect(int slot) const
{
    if (slot < 1 || slot > kCabinetSlots) return {};
    const CabinetPoint& p = slotCorners[slot - 1];
    return {p.x, p.y, p.x + drawerWidth, p.y + drawerHeight};
}

CabinetRect CabinetGeometry::LabelBand(int slot) const
{
    // The slot must be valid, because offsets are added even to an empty rectangle.
    CabinetRect s = SlotRect(slot);
    return {s.left + 10, s.top + drawerHeight * 35 / 100, s.right - 10, s.top + drawerHeight * 90 / 100};
}

CabinetRect CabinetGeometry::PulledOutFront(int slot) const
{
    CabinetRect s = SlotRect(slot);
    // The shift is equal for all slots: 658 - 640 - 1 = 17.
    const int shift = body.bottom - drawerArea.bottom - 1;
    return {s.left, s.top + shift, s.right, s.bottom + shift};
}
