// Where everything of the cabinet picture lies, computed from the view's client size, and which
// drawer slot a point hits. Plain arithmetic so it is tested without a window.
#pragma once

struct CabinetRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct CabinetPoint {
    int x = 0, y = 0;
};

inline constexpr int kCabinetSlots = 30;

struct CabinetGeometry {
    // The window inside the view (view coordinates); everything else is in window coordinates.
    CabinetRect window;
    CabinetRect body;
    CabinetPoint roof[4];  // (0,R), (R,0), (right-R-1,0), (right-1,R)
    CabinetRect plate;
    CabinetRect listButton;
    CabinetRect drawerArea;
    CabinetPoint slotCorners[kCabinetSlots];  // top-left corner of slot 1..30
    int drawerWidth = 0;
    int drawerHeight = 0;
    int plateCharHeight = 16;
    int bevelLines = 1;
    int plateFontSize = 120;   // tenths of a point
    int drawerFontSize = 110;  // tenths of a point

    static CabinetGeometry Compute(int viewWidth, int viewHeight);

    // The slot 1..30 under a point of the window, or 0 (gaps and the 2-pixel margins hit nothing).
    int HitTestDrawer(int x, int y) const;
    // Slot 1..30.
    CabinetRect SlotRect(int slot) const;
    // The band that carries a drawer's name.
    CabinetRect LabelBand(int slot) const;
    // The front of an opened drawer, pulled down to the body's lower edge.
    CabinetRect PulledOutFront(int slot) const;
};
