// The layout canvas's arithmetic, free of any window: the page fitted to the canvas at the three
// zooms, the scroll ranges, and the conversions between 0.01 mm on the printer's page and canvas
// pixels. Coordinates are computed in 64 bits; left and top edges round to nearest, right and
// bottom edges round up from 0.2 of a pixel so that an item's box never loses its last pixel.
#pragma once

#include <cstdint>

struct LayoutPageScale {
    int num = 0;
    int den = 1;
};

struct LayoutScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// What the page metrics start from: the printer's page and resolution, the screen's resolution.
struct LayoutPageInput {
    int printerWidth = 0;   // page size in printer pixels (an envelope's own size for envelopes)
    int printerHeight = 0;
    int printerDpiX = 600, printerDpiY = 600;
    int screenDpiX = 96, screenDpiY = 96;
};

// The page in printer pixels: the printer's physical page, or for an envelope layout (form ids
// 30-32) the envelope's size converted with the printer's resolution.
void LayoutPagePixels(int formId, int paper, int orientation, int physicalWidth, int physicalHeight, int dpiX,
                      int dpiY, int& width, int& height);

struct LayoutPageMetrics {
    int screenWidth = 0;   // page at 100 %, screen pixels
    int screenHeight = 0;
    LayoutPageScale whole;  // the whole-page scale
};
// The page at 100 % and the scale that fits its longer side to the client height (the client
// height less 16, as the whole-page zoom measures it).
LayoutPageMetrics ComputePageMetrics(const LayoutPageInput& in, int clientHeight);

struct LayoutPagePlacement {
    LayoutPageScale scale;
    LayoutScreenRect page;  // canvas client pixels before scrolling
    int hRange = -1;        // scroll limit (0 … hRange); -1: the bar is hidden
    int vRange = -1;
};
// Zoom 0 (全面): `clientW`/`clientH` are the client less 16 each way and the page is centred.
// Zoom 1 and 2 (２倍, ３倍): the client with both bars shown; a direction that fits gains the
// other bar's thickness (`barW` the vertical bar's width, `barH` the horizontal bar's height).
LayoutPagePlacement ComputePageRect(const LayoutPageMetrics& m, int zoom, int clientW, int clientH, int barW,
                                    int barH);

// The conversions between the printer's page and the canvas: W and H the page rectangle's size,
// PW and PH the page in printer pixels.
struct LayoutConversion {
    std::int64_t W = 0, H = 0;
    std::int64_t dpiX = 600, dpiY = 600;
    std::int64_t PW = 0, PH = 0;

    // 0.01 mm to pixels from the printable origin; `roundUp` for right and bottom edges.
    int MmToScreenX(int x, bool roundUp) const;
    int MmToScreenY(int y, bool roundUp) const;
    int ScreenToMmX(int px) const;
    int ScreenToMmY(int px) const;
    // Printer pixels to screen pixels (the printing offset).
    int PrinterToScreenX(int px) const;
    int PrinterToScreenY(int px) const;
};

// A scroll bar's line step: a hundredth of its range and one more pixel.
inline int LayoutLineStep(int max) { return max / 100 + 1; }
