// The geometry of a self-drawn palette of numbered slots (the unit groups, the unit symbols):
// slots laid out row by row in as many columns as the width allows (one at the least), a
// shown part that scrolls by whole rows, and the moves of the arrow keys.
#pragma once

#include <algorithm>

struct SlotGrid {
    int count = 0;       // slots 0..count-1
    int cellWidth = 1;
    int cellHeight = 1;
    int columns = 1;

    // Columns in `width` pixels less `margin`; a width narrower than one cell gets one column.
    static int ColumnsFor(int width, int margin, int cellWidth)
    {
        return std::max(1, (width - margin) / std::max(1, cellWidth));
    }
    int Rows() const { return (count + columns - 1) / columns; }
    // Whole rows that fit in `height` pixels (one at the least).
    int VisibleRows(int height) const { return std::max(1, height / std::max(1, cellHeight)); }
    // The highest first row a scroll can show.
    int MaxFirstRow(int height) const { return std::max(0, Rows() - VisibleRows(height)); }
    int RowOf(int slot) const { return slot / columns; }
    int ColumnOf(int slot) const { return slot % columns; }
    // Cell position of a slot relative to the palette's origin with `firstRow` at the top.
    int CellLeft(int slot) const { return ColumnOf(slot) * cellWidth; }
    int CellTop(int slot, int firstRow) const { return (RowOf(slot) - firstRow) * cellHeight; }
    bool InView(int slot, int firstRow, int height) const
    {
        const int r = RowOf(slot);
        return slot >= 0 && slot < count && r >= firstRow && r < firstRow + VisibleRows(height);
    }
    // The slot under a point relative to the palette's origin, or -1 (past the columns, above
    // the palette, or beyond the last slot).
    int HitTest(int x, int y, int firstRow) const
    {
        if (x < 0 || y < 0) return -1;
        const int col = x / cellWidth;
        if (col >= columns) return -1;
        const int slot = (firstRow + y / cellHeight) * columns + col;
        return slot < count ? slot : -1;
    }
    // The slot one cell away (dx, dy of -1, 0 or 1), or -1 beyond the palette's edge or the last
    // slot.
    int Step(int slot, int dx, int dy) const
    {
        if (slot < 0 || slot >= count) return -1;
        const int col = ColumnOf(slot) + dx, row = RowOf(slot) + dy;
        if (col < 0 || col >= columns || row < 0) return -1;
        const int next = row * columns + col;
        return next < count ? next : -1;
    }
};
