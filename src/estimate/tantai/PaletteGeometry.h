// The geometry of the unit pick-up sheet's group and symbol palettes: cells of 49 × 61 pixels
// (a 48 × 60 figure one pixel in from the cell's top-left corner, the rest grid lines) laid out
// row by row, a vertical scroll bar by whole rows, and the hit test of a click.
#pragma once

struct PaletteGeometry {
    static constexpr int kCellWidth = 49;
    static constexpr int kCellHeight = 61;

    int slotCount = 0;
    int columns = 1;
    int rows = 0;
    // The window inside the rectangle it is given (x from the rectangle's left edge).
    int windowLeft = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    // The scroll bar, in window pixels.
    int scrollLeft = 0, scrollTop = 2, scrollWidth = 16, scrollHeight = 0;
    // The grid area, in window pixels (right and bottom exclusive).
    int gridLeft = 2, gridTop = 2, gridRight = 0, gridBottom = 0;
    int visibleRows = 0;
    // The highest top row; −1 when every row fits (the scroll bar is disabled).
    int maxTopRow = -1;

    // The slot under (x, y) with `topRow` at the top, or −1: inside a cell's figure only, never on
    // its grid lines, and within the rows there are.
    int HitTest(int x, int y, int topRow) const;
    // The top-left corner of slot's figure area, for `topRow` at the top.
    int FigureLeft(int slot) const { return gridLeft + (slot % columns) * kCellWidth + 1; }
    int FigureTop(int slot, int topRow) const { return gridTop + (slot / columns - topRow) * kCellHeight + 1; }
};

// The group palette (100 slotCount) in a rectangle of `width` × `height` with the system's scroll
// bar width; the symbol palette (200 slotCount, 16-pixel scroll bar, the group preview at the left).
// A rectangle too narrow for a column still gets one.
PaletteGeometry GroupPaletteGeometry(int width, int height, int scrollBarWidth);
PaletteGeometry SymbolPaletteGeometry(int width, int height);
