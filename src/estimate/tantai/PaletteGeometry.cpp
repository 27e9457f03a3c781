/*
 * Computes the layout of the two palettes from the space given and maps a click back to a slot
 * number. Each builder derives columns from the width and the scroll height from the grid, then
 * FinishRows adds the row figures that scrolling and HitTest rely on.
 */
#include "estimate/tantai/PaletteGeometry.h"

#include <algorithm>

namespace {

// Needs slotCount, columns and scrollHeight set. With 100 slots, 7 columns and height 300 there
// are 15 rows, 4 wholly visible, and the highest top row is 11.
void FinishRows(PaletteGeometry& g)
{
    g.rows = (g.slotCount + g.columns - 1) / g.columns;
    g.visibleRows = g.scrollHeight / PaletteGeometry::kCellHeight;
    g.maxTopRow = g.visibleRows < g.rows ? g.rows - g.visibleRows : -1;
}

}  // namespace

int PaletteGeometry::HitTest(int x, int y, int topRow) const
{
    for (int row = std::max(topRow, 0); row < rows; ++row) {
        const int top = gridTop + (row - topRow) * kCellHeight;
        if (top >= gridBottom) break;
        if (!(y > top + 1 && y < top + kCellHeight)) continue;
        for (int col = 0; col < columns; ++col) {
            const int left = gridLeft + col * kCellWidth;
            // The last row may be only partly filled: with 100 slots in 7 columns its cells after
            // slot 99 give -1.
            if (x > left && x < left + kCellWidth - 1) return row * columns + col < slotCount ? row * columns + col : -1;
        }
        return -1;
    }
    return -1;
}

PaletteGeometry GroupPaletteGeometry(int width, int height, int scrollBarWidth)
{
    PaletteGeometry g;
    g.slotCount = 100;
    g.columns = std::max(1, (width - scrollBarWidth - 5) / PaletteGeometry::kCellWidth);
    g.rows = (g.slotCount + g.columns - 1) / g.columns;
    g.windowWidth = g.columns * PaletteGeometry::kCellWidth + scrollBarWidth + 5;
    g.windowLeft = (width - g.windowWidth) / 2;
    g.windowHeight = height;
    g.scrollWidth = scrollBarWidth;
    g.scrollLeft = g.windowWidth - 2 - scrollBarWidth;
    g.gridLeft = 2;
    g.gridTop = 2;
    g.gridRight = g.scrollLeft - 2;
    g.gridBottom = height - 2;
    // Rows that end above the window's bottom end the grid (and the scroll bar) there.
    const int rowsEnd = 2 + g.rows * PaletteGeometry::kCellHeight + 1;
    // With 15 rows the grid ends at 2 + 915 + 1 = 918, even in a window 1000 high.
    if (rowsEnd < g.gridBottom) g.gridBottom = rowsEnd;
    g.scrollHeight = std::max(0, g.gridBottom - 2);
    FinishRows(g);
    return g;
}

PaletteGeometry SymbolPaletteGeometry(int width, int height)
{
    PaletteGeometry g;
    g.slotCount = 200;
    // A width of 500 leaves 425, so 8 columns; the window is 467 wide and starts at 16.
    g.columns = std::max(1, (width - 75) / PaletteGeometry::kCellWidth);
    g.windowWidth = g.columns * PaletteGeometry::kCellWidth + 75;
    g.windowLeft = (width - g.windowWidth) / 2;
    g.windowHeight = height;
    g.scrollWidth = 16;
    g.scrollLeft = g.windowWidth - 2 - 16;
    g.gridLeft = 56;
    g.gridTop = 2;
    g.gridRight = g.scrollLeft;
    g.gridBottom = height - 2;
    g.scrollHeight = std::max(0, height - 4);
    FinishRows(g);
    return g;
}
