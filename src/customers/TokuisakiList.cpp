/*
 * Builds the rows shown by the customer pickers, from the customer database or from an owner's
 * callback. Both loads blank the list first and add customers through Append, which fills the
 * prepared blank rows before it adds new ones; only the database load sorts.
 */
#include "customers/TokuisakiList.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/dao/DaoValue.h"

void CTokuisakiList::Reset()
{
    entries_.assign(kMinRows, TokuisakiListEntry{});
    taken_ = 0;
}

void CTokuisakiList::Append(const TokuisakiRec& rec)
{
    if (taken_ >= Size()) entries_.push_back(TokuisakiListEntry{});
    TokuisakiListEntry& e = entries_[static_cast<std::size_t>(taken_++)];
    e.code = rec.code;
    CopySjisField(e.name, SjisFieldText(rec.name));
    CopySjisField(e.reading, SjisFieldText(rec.reading));
}

bool CTokuisakiList::LoadFromDb(int bunruiFilter)
{
    Reset();
    CTokuisakiDb db;
    if (!db.Open(0)) return false;
    if (db.Seek(1, DaoValue::Text(""), 4)) {
        TokuisakiRec rec;
        // The limit counts customers kept, so those the filter turns away do not use it up.
        while (!db.IsEOF(0) && taken_ < kMaxEntries) {
            // Deleted customers do not read.
            if (db.ReadCurrent(&rec) && (bunruiFilter == 0 || rec.bunrui == bunruiFilter)) Append(rec);
            db.MoveNext(0);
        }
    }
    db.Close();
    if (taken_ > 1) SortByReading();
    return true;
}

void CTokuisakiList::LoadFromOwner(int bunruiFilter, const TokuisakiListRequest& owner)
{
    Reset();
    if (!owner) return;
    // One work record for every request, as the owners expect it.
    TokuisakiRec rec{};
    for (int n = 1; n <= kMaxEntries; ++n) {
        // A missing number is a gap, not the end: the remaining entries are still asked for.
        if (!owner(n, &rec)) continue;
        if (bunruiFilter == 0 || rec.bunrui == bunruiFilter) Append(rec);
    }
}

// Blank rows past taken_ stay out of the sort; their empty readings would otherwise come first.
void CTokuisakiList::SortByReading()
{
    // strncmp compares as unsigned bytes: readings sort by CP932 code, not by the engine's order.
    std::stable_sort(entries_.begin(), entries_.begin() + taken_,
                     [](const TokuisakiListEntry& a, const TokuisakiListEntry& b) {
                         return std::strncmp(a.reading, b.reading, 36) < 0;
                     });
}
