// The definitions of CategoryRows, for the file that instantiates a master's levels.
#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>

#include "common/DaoFieldIo.h"
#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "materials/CategoryRows.h"
#include "platform/Cp932.h"

namespace category_rows {

// A record's 1-based row and its setting, where the level keeps the place in a field of its own.
template <class Level, class Rec>
int RowOf(const Rec& r)
{
    if constexpr (requires { Level::RowOf(r); }) return Level::RowOf(r);
    else return r.row;
}
template <class Level, class Rec>
void SetRowOf(Rec& r, int row)
{
    if constexpr (requires { Level::SetRowOf(r, row); }) Level::SetRowOf(r, row);
    else r.row = static_cast<std::int16_t>(row);
}
// Decides what a removal does to the database: true writes the record back at once with place 0,
// false leaves it alone until Save deletes it. A level that declares nothing gets true.
template <class Level>
constexpr bool MarksRemovedAtOnce()
{
    if constexpr (requires { Level::kMarkRemovedAtOnce; }) return Level::kMarkRemovedAtOnce;
    else return true;
}

// A save's open that fails names what could not be opened before why, where the database can
// word it so: every master's save message then reads alike.
template <class Db>
void ForSave(Db& db)
{
    if constexpr (requires { db.NameMasterFirst(); }) db.NameMasterFirst();
}

}  // namespace category_rows

// Puts the chosen records back through putBack and drops them from `removed`. The first refusal
// ends the run, but records put back before it stay back and are already gone from the list.
template <class Rec, class PutBack>
bool RestoreRemovedRows(std::vector<Rec>& removed, std::vector<int> indices, PutBack putBack)
{
    // Newest first: the highest list index first.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    // Works because the sort has made equal indices adjacent. Were 3 given twice, erasing entry 3
    // would bring the old entry 4 to that index, and the second 3 would restore it unasked.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (int i : indices) {
        if (i < 0 || i >= static_cast<int>(removed.size())) continue;
        if (!putBack(removed[static_cast<std::size_t>(i)])) {
            ShowMessage(kRestoreFailedText);
            return false;
        }
        removed.erase(removed.begin() + i);
    }
    return true;
}

template <class Level>
CategoryRows<Level>::CategoryRows() : rows_(kRows)
{
}

template <class Level>
void CategoryRows<Level>::SetTable(int kind, int division)
{
    if (kind < 0 || kind >= Level::kTableKinds) return;
    kind_ = kind;
    division_ = division;
}

template <class Level>
int CategoryRows<Level>::OpenDb(Db& db) const
{
    if (kind_ < 0 || kind_ >= Level::kTableKinds) return 0;
    return Level::Open(db, kind_, division_);
}

template <class Level>
const typename CategoryRows<Level>::Rec& CategoryRows<Level>::Entry(int row) const
{
    static const Rec kNone{};
    return (row >= 1 && row <= kRows) ? rows_[row - 1] : kNone;
}

// Changes a row that is in use, in memory until Save. The row's own key wins over the one in
// `rec`, so an edit cannot redirect the row to another stored record.
template <class Level>
void CategoryRows<Level>::SetEntry(int row, const Rec& rec)
{
    if (!Holds(row)) return;
    Rec r = rec;
    r.key = rows_[row - 1].key;
    rows_[row - 1] = r;
    modified_ = true;
}

template <class Level>
bool CategoryRows<Level>::HasStoredRows() const
{
    return AnyStored(1, kRows);
}

template <class Level>
bool CategoryRows<Level>::AnyStored(int first, int last) const
{
    for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n)
        if (Holds(n)) return true;
    return false;
}

// Clears the list, the removed records and the modified mark before opening, so a failed open
// leaves an empty list and not the previous one. Returns 0 only when the open fails.
template <class Level>
int CategoryRows<Level>::Load()
{
    std::fill(rows_.begin(), rows_.end(), Rec{});
    removed_.clear();
    modified_ = false;
    Db db;
    if (!OpenDb(db)) return 0;
    const std::int64_t owner = Level::kOwnedByDivision ? std::int64_t{division_} : parent_;
    if (!Level::kOwnedByDivision && owner == 0) return 1;
    int placed = 0;
    if (Level::SeekOwner(db, owner)) {
        while (placed < kRows && !Level::AtEnd(db)) {
            Rec r{};
            // Relies on the records of one owner following one another from SeekOwner on: the
            // first with another owner ends the read.
            if (!Level::ReadCurrent(db, r) || Level::Owner(r) != owner) break;
            const int row = category_rows::RowOf<Level>(r);
            // Records with place 0, as StoreRemoved writes them, are passed over here and so stay
            // out of the list.
            if (r.key != 0 && row >= 1 && row <= kRows) {
                rows_[row - 1] = r;
                ++placed;
            }
            if (Level::Next(db)) break;
        }
    }
    return 1;
}

// Writes the stored rows, then deletes the removed records, carrying on past a failure so that one
// refused record does not hold back the rest. After a partial failure modified_ stays set and
// removed_ keeps the refused deletes, so the next Save tries again.
template <class Level>
SaveResult CategoryRows<Level>::Save()
{
    if (!modified_) return SaveResult::NothingToSave;
    // One failed save, one message: what the database said is its cause.
    CaughtStepMessages steps;
    Db db;
    category_rows::ForSave(db);
    if (!OpenDb(db)) {
        steps.Release();
        ShowFailure(WithCause(kSaveFailedText, steps.Caught()));
        return SaveResult::NotOpened;
    }
    bool failed = false;
    for (int n = 1; n <= kRows; ++n) {
        Rec& r = rows_[n - 1];
        if (r.key == 0) continue;
        // Moves and shifts in this class change a record's index, not the place inside it. The
        // place is brought up to date here, just before the write.
        category_rows::SetRowOf<Level>(r, n);
        if (!Level::Write(db, r)) failed = true;
    }
    std::vector<Rec> kept;
    for (const Rec& r : removed_)
        if (!Level::Delete(db, r.key)) kept.push_back(r);
    removed_ = std::move(kept);
    if (!removed_.empty()) failed = true;
    steps.Release();
    if (failed) {
        ShowFailure(WithCause(kSavePartlyFailedText, steps.Caught()));
        return SaveResult::PartlyFailed;
    }
    steps.ShowCaught();
    modified_ = false;
    return SaveResult::Saved;
}

// Works on a copy, so a refused edit leaves the row as it was. Renaming a stored row waits in
// memory for Save, whereas a name given to an empty row goes to the database at once through
// AddEntry.
template <class Level>
NameEdit CategoryRows<Level>::SetName(int row, std::string_view cp932)
{
    if (row < 1 || row > kRows) return NameEdit::Unchanged;
    Rec copy = rows_[row - 1];
    CopySjisField(copy.name, cp932);
    if (copy.name[0] == '\0') {
        if constexpr (!std::is_null_pointer_v<std::remove_cv_t<decltype(Level::kEmptyNameText)>>)
            ShowMessage(Level::kEmptyNameText);
        return NameEdit::EmptyRefused;
    }
    if (copy.key != 0) {
        if (SjisFieldText(copy.name, sizeof copy.name) ==
            SjisFieldText(rows_[row - 1].name, sizeof copy.name))
            return NameEdit::Unchanged;
        rows_[row - 1] = copy;
        modified_ = true;
        return NameEdit::Renamed;
    }
    Level::ClearNew(copy);
    return AddEntry(row, copy) ? NameEdit::Added : NameEdit::NotWritten;
}

// Stores a new record in a free row at once. Key 0 goes into Write, and the record is kept as
// Write leaves it, which is where its new key comes from; place and parent must be set beforehand.
template <class Level>
bool CategoryRows<Level>::AddEntry(int row, Rec rec)
{
    if (row < 1 || row > kRows || Holds(row)) return false;
    rec.key = 0;
    category_rows::SetRowOf<Level>(rec, row);
    Db db;
    if (!OpenDb(db)) return false;
    Level::Adopt(rec, db, parent_);
    if (!Level::Write(db, rec)) return false;
    rows_[row - 1] = rec;
    modified_ = true;
    return true;
}

// Looks from the bottom up, so it finds the last empty row and not the nearest. Gaps in between
// survive a shift and move down with their neighbours. Returns 0 when there is none.
template <class Level>
int CategoryRows<Level>::LastEmptyAfter(int row) const
{
    for (int e = kRows; e > row; --e)
        if (rows_[e - 1].key == 0) return e;
    return 0;
}

// Entries from..to-1 move to from+1..to (entry `to` is overwritten); entry `from` becomes empty.
template <class Level>
void CategoryRows<Level>::ShiftDown(int from, int to)
{
    // Runs from the bottom so that a row is read before it is overwritten: from 3 to 5, row 5
    // takes row 4, then row 4 takes row 3.
    for (int n = to; n > from; --n) rows_[n - 1] = rows_[n - 2];
    Empty(from);
}

template <class Level>
bool CategoryRows<Level>::CanInsertRow(int row) const
{
    return row >= 1 && row < kRows && LastEmptyAfter(row) != 0;
}

template <class Level>
bool CategoryRows<Level>::InsertRow(int row)
{
    if (!CanInsertRow(row)) return false;
    ShiftDown(row, LastEmptyAfter(row));
    modified_ = true;
    return true;
}

template <class Level>
bool CategoryRows<Level>::CanCopyRow(int row) const
{
    if (!Holds(row) || row >= kRows) return false;
    for (int n = row + Level::kCopyFirstFreeOffset; n <= kRows; ++n)
        if (rows_[n - 1].key == 0) return true;
    return false;
}

// Goes from the highest row to the lowest, while Restore goes through removed_ from its end, so
// the lowest row returns first. Rows 3 to 5 are stored as 5, 4, 3; restoring all three puts back
// 3, then 4, then 5, each pushing occupied rows down again.
template <class Level>
bool CategoryRows<Level>::StoreRemoved(Db* db, int first, int last)
{
    bool any = false;
    for (int n = std::min(last, kRows); n >= std::max(first, 1); --n) {
        if (!Holds(n)) continue;
        Rec r = rows_[n - 1];
        category_rows::SetRowOf<Level>(r, n);
        removed_.push_back(r);
        if (db != nullptr) {
            // Must come after push_back: the copy in removed_ keeps its real place n for PutBack,
            // while the database copy gets place 0.
            category_rows::SetRowOf<Level>(r, 0);
            Level::Write(*db, r);
        }
        Empty(n);
        any = true;
    }
    if (any) modified_ = true;
    return any;
}

// Empties the rows and leaves the gap open, unlike DeleteRows. The database is opened before
// anything is removed, so a failed open returns 0 with the list unchanged.
template <class Level>
int CategoryRows<Level>::EraseRows(int first, int last)
{
    if (first > last) std::swap(first, last);
    if (!AnyStored(first, last)) return 0;
    if constexpr (!category_rows::MarksRemovedAtOnce<Level>()) {
        StoreRemoved(nullptr, first, last);
        return 1;
    } else {
        Db db;
        if (!OpenDb(db)) return 0;
        StoreRemoved(&db, first, last);
        return 1;
    }
}

template <class Level>
int CategoryRows<Level>::DeleteRows(int first, int last)
{
    if (first > last) std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, kRows);
    if (first > last) return 0;
    if (AnyStored(first, last)) {
        if constexpr (!category_rows::MarksRemovedAtOnce<Level>()) {
            StoreRemoved(nullptr, first, last);
        } else {
            Db db;
            if (!OpenDb(db)) return 0;
            StoreRemoved(&db, first, last);
        }
    }
    const int k = last - first + 1;
    // With rows 3 to 4 deleted k is 2: row 3 takes row 5, row 4 takes row 6, and the last two rows
    // become blank. This also closes a range that held no stored rows.
    for (int n = first; n <= kRows; ++n)
        rows_[n - 1] = (n + k <= kRows) ? rows_[n + k - 1] : Rec{};
    modified_ = true;
    return 1;
}

template <class Level>
bool CategoryRows<Level>::CopyRow(int row)
{
    if (!CanCopyRow(row)) return false;
    const int target = row + 1;
    // Where the rows below make room, found first; they move only once the copy is stored, so a
    // copy the database refuses leaves every row where it was.
    int lastEmpty = 0;
    if (Holds(target)) {
        if (row >= kRows - 1) return false;
        lastEmpty = LastEmptyAfter(target);
        if (lastEmpty == 0) return false;
    }
    Rec copy = rows_[row - 1];
    const std::int64_t sourceKey = copy.key;
    copy.key = 0;
    category_rows::SetRowOf<Level>(copy, target);
    Db db;
    if (!OpenDb(db)) return false;
    // The copy and its children are written as one group, and a failure of either leaves the list
    // untouched. Write comes first, as it gives copy.key the value CopyChildren needs.
    const bool written = dao_field::WriteGroup(Level::Connection(db), [&] {
        if (!Level::Write(db, copy)) return false;
        return Level::CopyChildren(db, sourceKey, copy.key);
    });
    if (!written) return false;
    if (lastEmpty != 0) ShiftDown(target, lastEmpty);
    rows_[target - 1] = copy;
    modified_ = true;
    return true;
}

// An empty target takes the record and leaves a gap at `from`. With an occupied one the rows
// between move along: from 2 to 5, rows 3, 4 and 5 become 2, 3 and 4; from 5 to 2, rows 2, 3 and 4
// become 3, 4 and 5.
template <class Level>
bool CategoryRows<Level>::MoveRow(int from, int to)
{
    if (!Holds(from) || to < 1 || to > kRows || to == from) return false;
    const Rec moving = rows_[from - 1];
    if (!Holds(to)) {
        Empty(from);
    } else if (to > from) {
        for (int n = from; n < to; ++n) rows_[n - 1] = rows_[n];
    } else {
        for (int n = from; n > to; --n) rows_[n - 1] = rows_[n - 2];
    }
    rows_[to - 1] = moving;
    modified_ = true;
    return true;
}

template <class Level>
bool CategoryRows<Level>::CanRestore() const
{
    return Level::CanRestore(kind_) && !removed_.empty();
}

// Returns a removed record to its remembered place with its old key. If another record stands
// there now, the rows from there shift down into the last empty row; with no empty row below, the
// record is refused.
template <class Level>
bool CategoryRows<Level>::PutBack(const Rec& rec)
{
    const int n = category_rows::RowOf<Level>(rec);
    if (n < 1 || n > kRows) return false;
    if (Holds(n)) {
        const int e = LastEmptyAfter(n);
        if (e == 0) return false;
        ShiftDown(n, e);
    }
    rows_[n - 1] = rec;
    modified_ = true;
    return true;
}

template <class Level>
bool CategoryRows<Level>::Restore(std::vector<int> indices)
{
    if (!CanRestore()) return false;
    return RestoreRemovedRows(removed_, std::move(indices), [this](const Rec& r) { return PutBack(r); });
}

template <class Level>
bool CategoryRows<Level>::CanStoreCopyArea(int activeRow) const
{
    return Level::CopyAreaSource(kind_) && copyArea_.size() < kCopyAreaCapacity && Holds(activeRow);
}

template <class Level>
bool CategoryRows<Level>::CanTakeOutCopyArea() const
{
    return Level::CopyAreaTarget(kind_) && !copyArea_.empty();
}

template <class Level>
int CategoryRows<Level>::StoreCopyArea(int first, int last)
{
    if (!Level::CopyAreaSource(kind_) || copyArea_.size() >= kCopyAreaCapacity) return 0;
    if (first == 0 && last == 0) {
        first = 1;
        last = kRows;
    }
    if (first > last) std::swap(first, last);
    int stored = 0;
    for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n) {
        if (!Holds(n)) continue;
        const Rec& r = rows_[n - 1];
        // An entry is recognised by key and table kind together, so equal keys from two tables
        // count as different records.
        auto same = std::find_if(copyArea_.begin(), copyArea_.end(), [&](const CopyEntry& c) {
            return c.rec.key == r.key && c.sourceKind == kind_;
        });
        if (same != copyArea_.end()) {
            same->rec = r;
        } else if (copyArea_.size() < kCopyAreaCapacity) {
            copyArea_.push_back({r, kind_});
        } else {
            // Not a break: a later row may already be in the area and can still be refreshed when
            // the area is full.
            continue;
        }
        ++stored;
    }
    return stored;
}

// Places the collected records as new ones in the empty rows, from the top. Once begun it ends
// with an empty area, even if the database did not open or the rows ran out.
template <class Level>
int CategoryRows<Level>::TakeOutCopyArea()
{
    if (!CanTakeOutCopyArea()) return 0;
    Db db;
    if (!OpenDb(db)) {
        copyArea_.clear();
        return 0;
    }
    typename Level::TakeOut take;
    int placed = 0;
    int next = 1;
    for (const CopyEntry& entry : copyArea_) {
        while (next <= kRows && Holds(next)) ++next;
        if (next > kRows) break;
        Rec fresh = entry.rec;
        fresh.key = 0;
        category_rows::SetRowOf<Level>(fresh, next);
        Level::Adopt(fresh, db, parent_);
        // Each entry with everything under it is one transaction in the target table.
        const bool written = dao_field::WriteGroup(Level::Connection(db), [&] {
            if (!Level::Write(db, fresh)) return false;
            return take.Copy(entry.sourceKind, entry.rec.key, db, fresh.key);
        });
        if (!written) continue;  // the next entry tries the same row
        rows_[next - 1] = fresh;
        modified_ = true;
        ++placed;
        ++next;
    }
    copyArea_.clear();
    return placed;
}

// The list belongs to one parent and table kind; a change of either starts a new one. With
// wholeRows the range replaces the list and its size is returned; otherwise the active row is
// added, or refreshed if its key is already there.
template <class Level>
int CategoryRows<Level>::StoreTransfer(int first, int last, bool wholeRows, int activeRow)
{
    if (transferParent_ != parent_ || transferKind_ != kind_) {
        transfer_.clear();
        transferParent_ = parent_;
        transferKind_ = kind_;
    }
    if (wholeRows) {
        transfer_.clear();
        if (first > last) std::swap(first, last);
        for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n)
            if (Holds(n) && transfer_.size() < static_cast<std::size_t>(kRows))
                transfer_.push_back(rows_[n - 1]);
        return static_cast<int>(transfer_.size());
    }
    if (!Holds(activeRow) || transfer_.size() >= static_cast<std::size_t>(kRows)) return 0;
    const Rec& r = rows_[activeRow - 1];
    auto same = std::find_if(transfer_.begin(), transfer_.end(),
                             [&](const Rec& t) { return t.key == r.key; });
    if (same != transfer_.end()) *same = r;
    else transfer_.push_back(r);
    return 1;
}

template <class Level>
bool CategoryRows<Level>::CanTakeOutTransfer() const
{
    return !transfer_.empty() && transferParent_ != 0 && transferParent_ != parent_ &&
           transferKind_ == kind_;
}

// Moves records where the copy area makes new ones: keys stay, Reparent changes the owner, and
// nothing is written until Save. Records left without room are dropped from the list with their
// parent unchanged.
template <class Level>
int CategoryRows<Level>::TakeOutTransfer()
{
    if (!CanTakeOutTransfer()) return 0;
    int placed = 0;
    int next = 1;
    for (Rec r : transfer_) {
        while (next <= kRows && Holds(next)) ++next;
        if (next > kRows) break;
        Level::Reparent(r, parent_);
        rows_[next - 1] = r;
        modified_ = true;
        ++placed;
    }
    CancelTransfer();
    return placed;
}

// Parent 0 makes CanTakeOutTransfer refuse, and kind -1 is one that SetTable does not accept.
template <class Level>
void CategoryRows<Level>::CancelTransfer()
{
    transfer_.clear();
    transferParent_ = 0;
    transferKind_ = -1;
}

