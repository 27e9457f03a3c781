// The rows of one level of the composite browser list: the 複合大分類 of a division, the 複合中分類
// of a 複合大分類, or the composites of a 複合中分類, each at its 行番号 in a fixed table, with its
// text in the entry's own place of one text buffer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "materials/composite/FukugouDb.h"

struct FukugouBrowseEntry {
    std::int64_t key = 0;      // 0: an empty row
    int textOffset = -1;       // into the text buffer
    int row = 0;               // 行番号
};

class FukugouBrowseEntries {
public:
    enum Mode { kNone = 0, kMajor = 1, kMiddle = 2, kComposite = 3 };

    // Fixes the level; capacities 500, 200 and 300 rows. Any other mode holds no rows.
    void Init(int mode);
    // Rows of the level: mode 1 by the division, modes 2 and 3 by the parent key. A database that
    // does not open, or a seek that finds nothing, leaves the list empty.
    void Load(std::int64_t parentKey, int division);
    void Clear();

    int Mode() const { return mode_; }
    int Capacity() const { return static_cast<int>(entries_.size()); }
    const FukugouBrowseEntry& Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    // The row's text (CP932), empty for an empty row.
    std::string_view Text(int index) const;
    int HighestRow() const { return highest_; }
    int LongestText() const;
    // The 行番号 a composite appended to the list would take: one above the highest used, 1 when
    // none is used, 0 when that would pass the capacity.
    int NextRowNumber() const;
    int TextWidth() const { return textWidth_; }

    // Places one read row (for tests of the placement rule without a database).
    void Place(std::int64_t key, int row, std::string_view text);

private:
    int mode_ = kNone;
    int textWidth_ = 0;  // bytes of a text without its NUL
    std::vector<FukugouBrowseEntry> entries_;
    std::vector<char> buffer_;  // capacity × (text width + 1)
    int highest_ = 0;
};

// Reads one composite whole (with its rows) from a database opened for the call: 1 read, 0 not.
int ReadFukugouZairyou(std::int64_t key, FukugouShousaiRec* out);
