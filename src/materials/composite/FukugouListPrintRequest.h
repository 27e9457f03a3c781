// What the composite master's view hands the list printer: which list, which rows, on which
// paper, and the division's name. Kept in memory only.
#pragma once

#include <cstdint>
#include <string>

struct FukugouListPrintRequest {
    std::int32_t reserved = 0;
    std::string divisionName;       // the current division's name (CP932); empty: none
    std::int32_t kind = 0;          // 1 the middle categories of a major category, 2 the composites of a middle category
    std::int32_t range = 0;         // 1 the selected rows, 0 all rows
    std::int16_t paper = 4;         // 2 B4, 4 A4
    std::int16_t orientation = 1;   // 0 横, 1 縦
    std::int32_t copies = 1;
    std::int32_t firstRow = 1;      // 1-based rows of the pane's table
    std::int32_t lastRow = 300;     // not below firstRow
};

// The rows to print: the selection (swapped when reversed) for range 1, else the whole list of
// `rows` rows.
inline void SetFukugouPrintRange(FukugouListPrintRequest& r, int selFirst, int selLast, int rows)
{
    if (r.range == 1) {
        r.firstRow = selFirst <= selLast ? selFirst : selLast;
        r.lastRow = selFirst <= selLast ? selLast : selFirst;
    } else {
        r.firstRow = 1;
        r.lastRow = rows;
    }
}
