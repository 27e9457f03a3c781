// The twenty rows of the class maintenance dialog: row r shows slot r of the class table. The
// dialog's grid draws these rows; the row commands (insert, delete, move) work here.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "customers/TokuisakiDb.h"

struct TokuisakiBunruiRow {
    std::string name;  // CP932, at most 12 bytes
    int code = 0;      // 0: an empty row (a name without a code is still empty)
};

class CTokuisakiBunruiRows {
public:
    static constexpr int kRows = kTokuisakiBunruiSlots;

    void Load(const TokuisakiBunruiRec table[kTokuisakiBunruiSlots]);
    void Store(TokuisakiBunruiRec table[kTokuisakiBunruiSlots]) const;

    // Rows are 1-based; out-of-range rows read as empty and ignore writes.
    const TokuisakiBunruiRow& Row(int row) const;
    void SetRow(int row, const std::string& nameCp932, int code);
    bool IsEmpty(int row) const { return Row(row).code <= 0; }

    // Makes `row` blank by taking out the last empty row below it (scanning from row 20 up);
    // false, and nothing changes, when no row below is empty.
    bool Insert(int row);
    // Takes the row out; the rows below move up and row 20 becomes blank. A class taken out is
    // remembered, so that saving can take it off the class list for good.
    bool Delete(int row);
    // Moves row `from` to `to`: into an empty row it leaves `from` empty, otherwise the rows in
    // between shift one towards `from`. False when nothing moves.
    bool Move(int from, int to);

    // Classes deleted since the load, in the order they were deleted.
    const std::vector<TokuisakiBunruiRow>& Removed() const { return removed_; }

private:
    std::array<TokuisakiBunruiRow, kRows> rows_{};
    std::vector<TokuisakiBunruiRow> removed_;
};

// The name as the class table keeps it: cut to 12 bytes at a character boundary.
std::string TokuisakiBunruiName(const std::string& cp932);
