/*
 * Edits a fixed-size list of expense records in memory, where an id of 0 marks an empty place and
 * an item's row number mirrors its position. Load fills the list, the commands change it, mostly
 * through DeleteRow, InsertRow and Renumber, and Save writes it back when the changed flag is set.
 * Delete and Erase also feed the restore list, from which Restore puts entries back by their
 * stored row number.
 */
#include "settings/KeihiKoumokuRows.h"

#include <algorithm>

bool CKeihiKoumokuRows::Load()
{
    const bool ok = LoadKeihiList(kind_, rows_);
    Renumber();
    restore_.clear();
    changed_ = false;
    return ok;
}

// The flag is cleared only after a successful write, so a failed save can be repeated. The restore
// list stays as it is.
bool CKeihiKoumokuRows::Save()
{
    if (!changed_) return true;
    if (!SaveKeihiList(kind_, rows_)) return false;
    changed_ = false;
    return true;
}

// Unlike Load, leaves the changed flag and the restore list alone.
void CKeihiKoumokuRows::SetRows(const KeihiList& rows)
{
    rows_ = rows;
    Renumber();
}

// Also wipes whatever is left in a record whose id is 0, so an empty place carries no old name or
// amount. Does not set the changed flag; that is up to the caller.
void CKeihiKoumokuRows::Renumber()
{
    for (int r = 1; r <= kKeihiRows; ++r) {
        KeihiRec& rec = At(r);
        if (rec.id != 0) rec.row = static_cast<std::int16_t>(r);
        else rec = KeihiRec{};
    }
}

void CKeihiKoumokuRows::SetName(int r, const std::string& cp932)
{
    if (r < 1 || r > kKeihiRows) return;
    KeihiRec& rec = At(r);
    if (rec.id == 0) {
        // An empty name makes no item here, while an existing item given an empty name keeps its
        // id and stays an item.
        if (cp932.empty()) return;
        rec = KeihiRec{};
        rec.id = NewKeihiId();
        rec.row = static_cast<std::int16_t>(r);
    }
    SetKeihiName(rec, cp932);
    changed_ = true;
}

bool CKeihiKoumokuRows::CanEditAmount(int r) const
{
    return IsItem(r) && KeihiAttribute(Row(r)) == kKeihiKingaku;
}

bool CKeihiKoumokuRows::CanEditRate(int r) const
{
    // IsItem goes first because Row does not check its index.
    const int a = IsItem(r) ? KeihiAttribute(Row(r)) : 0;
    return IsItem(r) && a != kKeihiNone && a != kKeihiKingaku;
}

bool CKeihiKoumokuRows::SetAmount(int r, std::int64_t amount)
{
    if (!CanEditAmount(r)) return false;
    At(r).amount = amount;
    changed_ = true;
    return true;
}

bool CKeihiKoumokuRows::SetRate(int r, std::int64_t rate)
{
    if (!CanEditRate(r)) return false;
    At(r).rate = rate;
    changed_ = true;
    return true;
}

bool CKeihiKoumokuRows::CanChooseAttribute(int r) const
{
    if (!IsItem(r)) return false;
    const int a = KeihiAttribute(Row(r));
    return a == kKeihiNone || a == kKeihiKingaku || a == kKeihiRitsu || a == kKeihiKubunZatsuzai;
}

bool CKeihiKoumokuRows::SetAttribute(int r, int code)
{
    // Only the present attribute is checked; code is taken as given, so callers pass one of the
    // choosable ones.
    if (!CanChooseAttribute(r)) return false;
    KeihiRec& rec = At(r);
    if (KeihiAttribute(rec) == code) return false;
    SetKeihiAttribute(rec, code);
    if (code == kKeihiKingaku) {
        rec.rate = 0;
        SetKeihiBase(rec, 0);
    } else if (code == kKeihiKubunZatsuzai) {
        rec.amount = 0;
        SetKeihiBase(rec, kTaishouKubun);
    } else {
        // Rate and base survive this change; only the amount is dropped.
        rec.amount = 0;
    }
    changed_ = true;
    return true;
}

bool CKeihiKoumokuRows::SetBase(int r, std::uint16_t base)
{
    if (!IsItem(r) || KeihiBase(Row(r)) == base) return false;
    SetKeihiBase(At(r), base);
    changed_ = true;
    return true;
}

// Closes the gap at r: with r = 3, rows 4-40 become 3-39 and row 40 is blanked. The range of r is
// not checked here.
void CKeihiKoumokuRows::DeleteRow(int r)
{
    std::move(rows_.begin() + r, rows_.end(), rows_.begin() + (r - 1));
    rows_.back() = KeihiRec{};
    Renumber();
}

void CKeihiKoumokuRows::InsertRow(int r)
{
    // Overwrites the last row, so callers make sure it is empty first. The move runs backward
    // because source and target overlap.
    std::move_backward(rows_.begin() + (r - 1), rows_.end() - 1, rows_.end());
    At(r) = KeihiRec{};
    Renumber();
}

bool CKeihiKoumokuRows::CanInsert(int r) const
{
    if (r < 1 || r > kKeihiRows) return false;
    for (int k = kKeihiRows; k > r; --k)
        if (!IsItem(k)) return true;
    return false;
}

bool CKeihiKoumokuRows::Insert(int r)
{
    if (r < 1 || r > kKeihiRows) return false;
    int free = 0;
    for (int k = kKeihiRows; k >= 1; --k)
        if (!IsItem(k)) {
            free = k;
            break;
        }
    // free is 0 when the list is full; an empty place at or above r cannot absorb a push
    // downwards.
    if (free <= r) return false;
    // Taking out the empty place first frees row 40 for the push. With r = 5 and free = 12, rows
    // 13-40 go up one and come back down, so in the end only 5-11 move, to 6-12.
    DeleteRow(free);
    InsertRow(r);
    changed_ = true;
    return true;
}

bool CKeihiKoumokuRows::Move(int from, int to)
{
    if (!IsItem(from) || to < 1 || to > kKeihiRows || to == from) return false;
    // A copy, since the shifts below overwrite the source row.
    const KeihiRec moved = Row(from);
    if (!IsItem(to)) {
        At(to) = moved;
        At(from) = KeihiRec{};
    } else if (to < from) {
        // From 6 to 3: rows 3-5 become 4-6, then the moved item takes row 3.
        std::move_backward(rows_.begin() + (to - 1), rows_.begin() + (from - 1), rows_.begin() + from);
        At(to) = moved;
    } else {
        std::move(rows_.begin() + from, rows_.begin() + to, rows_.begin() + (from - 1));
        At(to) = moved;
    }
    Renumber();
    changed_ = true;
    return true;
}

bool CKeihiKoumokuRows::CanCopy(int r) const
{
    // An item at r with an empty last row implies r < 40, so Copy can use r + 1 unchecked.
    return IsItem(r) && !IsItem(kKeihiRows);
}

bool CKeihiKoumokuRows::Copy(int r)
{
    if (!CanCopy(r)) return false;
    KeihiRec copy = Row(r);
    copy.id = NewKeihiId();
    if (IsItem(r + 1)) InsertRow(r + 1);
    At(r + 1) = copy;
    Renumber();
    changed_ = true;
    return true;
}

bool CKeihiKoumokuRows::BlockHasItem(int a, int b) const
{
    if (a > b) std::swap(a, b);
    for (int r = std::max(a, 1); r <= std::min(b, kKeihiRows); ++r)
        if (IsItem(r)) return true;
    return false;
}

int CKeihiKoumokuRows::CountAttribute(int code) const
{
    int n = 0;
    for (const KeihiRec& rec : rows_) n += rec.id != 0 && KeihiAttribute(rec) == code;
    return n;
}

bool CKeihiKoumokuRows::IsProtected(int r) const
{
    if (!IsItem(r)) return false;
    const int a = KeihiAttribute(Row(r));
    if (a != kKeihiGenba && a != kKeihiKyoutsuuKasetsu && a != kKeihiIppanKanri) return false;
    // With two items of such an attribute either may go, after which the other is protected.
    return CountAttribute(a) < 2;
}

int CKeihiKoumokuRows::Delete(int a, int b)
{
    if (a > b) std::swap(a, b);
    a = std::max(a, 1);
    b = std::min(b, kKeihiRows);
    std::vector<KeihiRec> gone;
    int deleted = 0;
    // Bottom up, since DeleteRow pulls up the rows below r: those still to visit keep their
    // numbers, and r is the item's original row. Empty rows are removed and counted too.
    for (int r = b; r >= a; --r) {
        if (IsProtected(r)) continue;
        if (IsItem(r)) {
            KeihiRec rec = Row(r);
            rec.row = static_cast<std::int16_t>(r);
            gone.push_back(rec);
        }
        DeleteRow(r);
        ++deleted;
    }
    // Appended in row order.
    restore_.insert(restore_.end(), gone.rbegin(), gone.rend());
    if (deleted) changed_ = true;
    return deleted;
}

int CKeihiKoumokuRows::Erase(int a, int b)
{
    if (a > b) std::swap(a, b);
    a = std::max(a, 1);
    b = std::min(b, kKeihiRows);
    int erased = 0;
    // Nothing shifts here. Going top down, a block holding the only two items of a protected
    // attribute loses the upper one; Delete would take the lower one.
    for (int r = a; r <= b; ++r) {
        if (!IsItem(r) || IsProtected(r)) continue;
        restore_.push_back(Row(r));
        At(r) = KeihiRec{};
        ++erased;
    }
    if (erased) changed_ = true;
    return erased;
}

int CKeihiKoumokuRows::Restore(std::vector<int> indices)
{
    std::sort(indices.begin(), indices.end());
    // A repeated index would take out a second entry, the one that slid into the freed position.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    int refused = 0;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        const int index = *it;
        if (index < 0 || index >= static_cast<int>(restore_.size())) continue;
        const KeihiRec entry = restore_[static_cast<std::size_t>(index)];
        const int r = std::clamp<int>(entry.row, 1, kKeihiRows);
        if (IsItem(r)) {
            // Going in above an item pushes the rows below down: only while the last is free.
            if (IsItem(kKeihiRows)) {
                ++refused;
                continue;
            }
            InsertRow(r);
        }
        At(r) = entry;
        restore_.erase(restore_.begin() + index);
        changed_ = true;
    }
    Renumber();
    return refused;
}
