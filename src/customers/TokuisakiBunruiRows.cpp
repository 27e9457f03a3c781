/*
 * Edits the class list in memory: loading fills a fixed array from the slot table, the row
 * commands shift its contents, and storing copies it back slot by slot. Callers count rows from 1,
 * while the array holds row r at index r - 1. Deleted classes gather in a separate list that
 * storing does not write, so whoever saves must pass that list on as well; the next load clears
 * it.
 */
#include "customers/TokuisakiBunruiRows.h"

#include <algorithm>

#include "platform/Cp932.h"

// One single-byte letter followed by six double-byte characters makes 13 bytes and is cut to 11,
// because the twelfth byte would be half a character.
std::string TokuisakiBunruiName(const std::string& cp932)
{
    return cp932.substr(0, SjisFitLength(cp932, sizeof(TokuisakiBunruiRec::name) - 1));
}

void CTokuisakiBunruiRows::Load(const TokuisakiBunruiRec table[kTokuisakiBunruiSlots])
{
    for (int i = 0; i < kRows; ++i) {
        rows_[i] = {};
        if (table[i].code > 0) rows_[i] = {SjisFieldText(table[i].name), table[i].code};
    }
    removed_.clear();
}

void CTokuisakiBunruiRows::Store(TokuisakiBunruiRec table[kTokuisakiBunruiSlots]) const
{
    for (int i = 0; i < kRows; ++i) {
        table[i] = TokuisakiBunruiRec{};
        table[i].code = rows_[i].code;
        CopySjisField(table[i].name, rows_[i].name);
    }
}

const TokuisakiBunruiRow& CTokuisakiBunruiRows::Row(int row) const
{
    static const TokuisakiBunruiRow kNone;
    return row >= 1 && row <= kRows ? rows_[row - 1] : kNone;
}

void CTokuisakiBunruiRows::SetRow(int row, const std::string& nameCp932, int code)
{
    if (row < 1 || row > kRows) return;
    rows_[row - 1] = {TokuisakiBunruiName(nameCp932), code};
}

bool CTokuisakiBunruiRows::Insert(int row)
{
    if (row < 1 || row > kRows) return false;
    // The scan stops above `row`, so an empty `row` itself is not used up. With row 3 asked and
    // rows 5 and 9 the empty ones, e is 9: rows 3..8 move to 4..9 and the gap at 5 ends up at 6.
    for (int e = kRows; e > row; --e) {
        if (!IsEmpty(e)) continue;
        // Rows row..e-1 move one down over the empty row.
        std::move_backward(rows_.begin() + (row - 1), rows_.begin() + (e - 1), rows_.begin() + e);
        rows_[row - 1] = {};
        return true;
    }
    return false;
}

bool CTokuisakiBunruiRows::Delete(int row)
{
    if (row < 1 || row > kRows) return false;
    // This has to come before the shift, which overwrites the row.
    if (!IsEmpty(row)) removed_.push_back(rows_[row - 1]);
    std::move(rows_.begin() + row, rows_.end(), rows_.begin() + (row - 1));
    rows_[kRows - 1] = {};
    return true;
}

bool CTokuisakiBunruiRows::Move(int from, int to)
{
    if (to <= 0 || to > kRows || from < 1 || from > kRows || to == from) return false;
    if (IsEmpty(to)) {
        rows_[to - 1] = rows_[from - 1];
        rows_[from - 1] = {};
        return true;
    }
    // The copy is needed because the shift overwrites row `from`. Moving 2 to 5 shifts rows 3..5
    // to 2..4 and then puts the copy at 5.
    const TokuisakiBunruiRow source = rows_[from - 1];
    if (from < to) std::move(rows_.begin() + from, rows_.begin() + to, rows_.begin() + (from - 1));
    else std::move_backward(rows_.begin() + (to - 1), rows_.begin() + (from - 1), rows_.begin() + from);
    rows_[to - 1] = source;
    return true;
}
