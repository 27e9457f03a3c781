#include "estimate/print/KoumokuCheckEntry.h"

#include <algorithm>

KoumokuCheckListGeometry MakeKoumokuCheckListGeometry(int clientHeight)
{
    KoumokuCheckListGeometry g;
    const int usable = clientHeight - 1;  // the line under the last row
    // A list lower than one row still gets one row, so nothing divides by zero.
    const int rows = std::max(1, usable / 23);
    g.rowHeight = std::max(1, usable / rows);
    g.visibleRows = std::max(0, usable / g.rowHeight);
    return g;
}

int KoumokuCheckRowAt(const KoumokuCheckListGeometry& geometry, int y)
{
    if (y <= 0 || y % geometry.rowHeight == 0) return -1;
    const int row = y / geometry.rowHeight;
    return row < geometry.visibleRows ? row : -1;
}

bool ToggleKoumokuMark(KoumokuCheckEntry* entries, int count, int index)
{
    if (!entries || index < 0 || index >= count || index >= kKoumokuCheckEntries) return false;
    KoumokuCheckEntry& e = entries[index];
    if (e.kind != kKoumokuKindItem) return false;
    e.mark = e.mark == 1 ? 0 : 1;
    return true;
}
