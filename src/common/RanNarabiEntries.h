// The column list of the column-order dialog: one entry per column of a sheet with the
// caller's id, its name and whether it has a background colour, in display order. The first
// two entries stay in place; any other entry may be moved to a row from 3 on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#pragma pack(push, 1)
struct RanEntryRec {
    int32_t id;
    char name[21];       // CP932, at most 20 bytes, NUL-terminated
    uint8_t background;  // 1: the column has a background colour
};
#pragma pack(pop)
static_assert(sizeof(RanEntryRec) == 26, "RanEntryRec is 26 bytes");

class RanNarabiEntries {
public:
    // n <= 0 only reports whether a table exists; otherwise sets the count and creates the
    // table when there is none yet. True when the table exists.
    bool SetEntryCount(int n);
    int Count() const { return count_; }
    // Index 1-based; ignored without a table or outside 1..count. The name is cut to 20 bytes.
    void SetEntry(int index, std::string_view nameCp932, int id, uint8_t background);
    bool GetEntry(int index, int& id, uint8_t& background) const;
    std::string Name(int index) const;  // CP932
    bool Background(int index) const;
    void ToggleBackground(int index);
    // Moves entry `from` to row `to`, the entries between shifting by one. Refused (false) for
    // rows 1 and 2, the same row, or rows outside the table.
    bool Move(int from, int to);

private:
    bool Valid(int index) const { return !table_.empty() && index >= 1 && index <= count_; }

    int count_ = 1;
    std::vector<RanEntryRec> table_;
};
