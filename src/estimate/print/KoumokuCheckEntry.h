// The job items offered for the itemised statements: the print window fills a table of them when
// an itemised statement format is selected, and the statement option dialog's check list marks
// the items whose statement is printed. Also the list's row geometry and hit test.
#pragma once

#include <cstdint>

struct KoumokuCheckEntry {
    std::int32_t key = 0;      // the composition row's item key
    char number[9] = {};       // 項目番号, CP932
    char name[37] = {};        // 工事項目, CP932
    std::int32_t kind = 0;     // 1 job item, 2 other line
    std::int32_t mark = 0;     // 1: print this item's statement
};

inline constexpr int kKoumokuCheckEntries = 1000;
inline constexpr int kKoumokuKindItem = 1;

// Whole rows of about 23 pixels that fill a list `clientHeight` pixels high.
struct KoumokuCheckListGeometry {
    int rowHeight = 23;
    int visibleRows = 0;  // rows shown whole
};
KoumokuCheckListGeometry MakeKoumokuCheckListGeometry(int clientHeight);

// The row of the view under `y`, or -1 on a row line, below the last whole row, or above the
// list.
int KoumokuCheckRowAt(const KoumokuCheckListGeometry& geometry, int y);

// Flips the mark of entry `index` when it exists and is a job item; true when it changed.
bool ToggleKoumokuMark(KoumokuCheckEntry* entries, int count, int index);
