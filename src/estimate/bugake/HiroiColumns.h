// The 29 column kinds of the labour-rated take-off sheet: what each shows of a row, how its cell
// is set up, and how a cell's text goes back into the row. The window places them in the order of
// its column table; everything here is by kind (1 … 29), never by grid column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/BugakeHiroiRec.h"

inline constexpr int kHiroiColumnKinds = 29;

// Kinds the sheet names.
namespace HiroiCol {
inline constexpr int kHinmei = 1;
inline constexpr int kKikaku = 2;
inline constexpr int kHyoujunSuuryou = 3;
inline constexpr int kTani = 4;
inline constexpr int kUriTanka = 5;
inline constexpr int kGenka = 6;
inline constexpr int kTeika = 7;
inline constexpr int kKyoukyuu = 8;
inline constexpr int kFirstSuuryou = 9;    // 9-13 隠蔽 … 埋設
inline constexpr int kFirstBugake = 14;    // 14-20
inline constexpr int kFirstRitsu = 21;     // 21-28
inline constexpr int kKubun = 29;
}  // namespace HiroiCol

enum class HiroiCellKind { Text, Number, Static };

struct HiroiColumnSpec {
    const char* header;  // UTF-8
    HiroiCellKind cell;
    int maxBytes;        // text cells
    int decimals;        // number cells
    double minValue;
    double maxValue;
    bool thousands;
    int align;           // 0 left, 1 right, 2 centre
    double defaultWidth;
};

// kind 1 … 29; anything else gives kind 1's.
const HiroiColumnSpec& HiroiColumn(int kind);

// The display-mode byte that hides costs, labour factors, rates, 供給 and 区分.
inline constexpr unsigned char kHiroiHideCosts = 'A';

// The cell text of a row (UTF-8): texts decoded, numbers as plain currency text (the grid gives
// them their decimals and grouping), 供給 and 区分 by name. Empty for an empty row and for the
// kinds display mode 'A' hides.
std::string HiroiCellText(const BugakeHiroiRec& row, int kind, unsigned char displayMode);

// Puts a cell's text (UTF-8) into the row's field of that kind: texts cut to their width at a
// character boundary, numbers parsed as currency. False (the field kept) for a text that does not
// parse or cannot be written in CP932, and for kinds 8 and 29, which no cell edit writes.
bool ApplyHiroiCellText(BugakeHiroiRec& row, int kind, std::string_view utf8);

// Whether a cell edit of that kind may start on the row (empty rows: 品名 only; material and unit
// component rows: all but 区分; mode 'A' refuses 原価 and the seven 歩掛).
bool HiroiCellEditable(const BugakeHiroiRec& row, int kind, unsigned char displayMode);

// The offset in the row of the int64 field a number kind stands for (kinds 3, 5-7, 9-28); 0 for
// the others. The fields are read and written through it, never through pointers into the
// packed row.
std::size_t HiroiNumberOffset(int kind);
