// The rows of the customer list that the pickers show: live customers in reading order from the
// customer master, or whatever entries an owner hands over (the customer work area lists its
// own search result that way).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "customers/TokuisakiDb.h"

struct TokuisakiListEntry {
    std::int32_t code;  // 得意先コード; 0 marks an empty row
    char name[61];
    char reading[37];  // ﾌﾘｶﾞﾅ
};

// Asked for entry n (1 to 10,000): fills the record and answers non-zero, or 0 when the owner
// has no entry of that number. Only the code, name, reading and class are read.
using TokuisakiListRequest = std::function<int(int n, TokuisakiRec* rec)>;

class CTokuisakiList {
public:
    static constexpr int kMaxEntries = 10000;
    // A loaded list never has fewer rows than this; the rows past the customers are blank.
    static constexpr int kMinRows = 100;

    // Live customers whose class passes `bunruiFilter` (0: all), at most 10,000, in reading order.
    // False when the database did not open (its message has been shown; the list is blank).
    bool LoadFromDb(int bunruiFilter);
    // Asks the owner for entries 1 to 10,000 in turn and keeps them in the owner's order.
    void LoadFromOwner(int bunruiFilter, const TokuisakiListRequest& owner);
    // Stable, by the first 36 bytes of the reading compared as unsigned bytes.
    void SortByReading();

    const std::vector<TokuisakiListEntry>& Entries() const { return entries_; }
    // Rows, blank ones included (at least 100 after a load).
    int Size() const { return static_cast<int>(entries_.size()); }
    // Rows that hold a customer.
    int Taken() const { return taken_; }

private:
    void Reset();
    void Append(const TokuisakiRec& rec);

    std::vector<TokuisakiListEntry> entries_;
    int taken_ = 0;
};
