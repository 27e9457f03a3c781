// The tables behind the CAD-material mapping window, without the window: the 200 row slots of a
// subgroup with their insert, delete and restore, the order of the rows by code, the symbol-code
// check, and the codes the group and subgroup dialogs give. Plain C++ so that the rules are tested
// without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cad/CadZairyouTaiouDb.h"

inline constexpr int kCadTaiouRows = 200;
inline constexpr int kCadGroupSlots = 100;

enum class CadCodeCheck { Ok, BadLength, NotDigits };
// 3 to 12 ASCII digits pass.
CadCodeCheck CheckCadSymbolCode(std::string_view text);

// The smallest group code 1..100 that none of `codes` holds; 0 when all are taken.
std::int32_t NextFreeCadGroupCode(const std::vector<std::int32_t>& codes);
// parent × 10,000 + the smallest number 1..100 that none of `codes` holds modulo 10,000; 0 when
// all are taken.
std::int32_t NextFreeCadSubGroupCode(std::int32_t parent, const std::vector<std::int32_t>& codes);

// The codes of `before` that no slot of `after` holds any more (the groups or subgroups to
// delete after their dialog).
template <class Rec, std::size_t N>
std::vector<std::int32_t> VanishedCadCodes(const std::array<Rec, N>& before, const std::array<Rec, N>& after)
{
    std::vector<std::int32_t> gone;
    for (const Rec& b : before) {
        const std::int32_t code = b.code;
        if (code == 0) continue;
        bool kept = false;
        for (const Rec& a : after)
            if (a.code == code) kept = true;
        if (!kept) gone.push_back(code);
    }
    return gone;
}

class CCadTaiouSlots {
public:
    CCadTaiouSlots() { Clear(); }

    // Rows are 1-based.
    CadZairyouTaiouRec& At(int row) { return rows_[static_cast<std::size_t>(row - 1)]; }
    const CadZairyouTaiouRec& At(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    bool Used(int row) const { return row >= 1 && row <= kCadTaiouRows && At(row).code[0] != '\0'; }
    bool AnyUsed(int first, int last) const;
    void Clear();

    // Rows 1..count in byte order of their codes' first 12 bytes, equal codes keeping their order.
    void SortByCode(int count);

    // A free slot below `row` (the lowest one, searching up from slot 200) makes room: the rows
    // from `row` move down to it and `row` becomes free. The slot taken, 0 when none was free.
    int Insert(int row);
    // Rows first..last go to the restore buffer (the buffer before is dropped); the rows below
    // move up and free slots fill the end. The used rows removed, for the database.
    std::vector<CadZairyouTaiouRec> Delete(int first, int last);
    bool CanRestore() const { return !removed_.empty(); }
    // Puts the buffered rows back from the row they were deleted at, the rows there moving down
    // (those pushed past the last slot drop out). The used rows put back, for the database.
    std::vector<CadZairyouTaiouRec> Restore();

private:
    std::array<CadZairyouTaiouRec, kCadTaiouRows> rows_;
    std::vector<CadZairyouTaiouRec> removed_;
    int removedAt_ = 0;
};
