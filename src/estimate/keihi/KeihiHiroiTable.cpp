/*
 * Keeps one expense sheet's fifty rows in memory between the job's files and the user's edits.
 * Load or LoadFlat fills the rows, edits and row commands change them and raise the changed flag,
 * and Save or SaveFlat writes only while that flag is up. Erase and Delete set the removed rows
 * aside for Restore; these belong to fixed row numbers, so a later edit, pick or other row command
 * drops them. Differences between the sheets come from the member entry.
 */
#include "estimate/keihi/KeihiHiroiTable.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/KoujiFile.h"
#include "common/MessageService.h"
#include "estimate/keihi/KeihiFileSet.h"
#include "platform/Cp932.h"

namespace {

// One entry per sheet class, shared by all tables of that class, so their keys come from one
// sequence.
std::array<std::uint32_t, kKeihiMemberCount> g_lastKeys{};

// A number cell's text: empty is 0, a text that is no amount keeps what the row held.
std::int64_t CellNumber(std::string_view text, std::int64_t old)
{
    if (text.find_first_not_of(' ') == std::string_view::npos) return 0;
    return ParseCurrencyText(text).value_or(old);
}

void ReportWriteError(KoujiFileKind kind, std::string_view fileName, int folderKind, KoujiCommitResult result)
{
    // Save takes its result from the commit alone, so a failed open or row write arrives as
    // NotOpen and gets the message naming the file.
    if (result == KoujiCommitResult::Full) {
        ShowMessage("データが満杯です！", kProductCaption, MsgIcon::Warning);
        return;
    }
    const std::string name = std::string(fileName) + KoujiFileExtension(kind, folderKind);
    ShowMessage(name + " の書き込みでエラーしました。", kProductCaption, MsgIcon::Warning);
}

}  // namespace

int KeihiFolderKind(int side)
{
    return side == 0 ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu;
}

CKeihiHiroiTable::CKeihiHiroiTable(KeihiMember member) : member_(&KeihiMemberOf(member)) {}

std::uint32_t CKeihiHiroiTable::NewKey()
{
    return NewKeihiId(g_lastKeys[static_cast<std::size_t>(member_->member)]);
}

void CKeihiHiroiTable::ResetLastKeys()
{
    g_lastKeys.fill(0);
}

bool CKeihiHiroiTable::IsUsed(int r) const
{
    if (!InRange(r)) return false;
    const KeihiHiroiRec& rec = Row(r);
    // The summary sheet counts a row by its origin (the row key may be missing in old files).
    return rec.rowKey != 0 || (member_->isSummary && rec.origin != 0);
}

int CKeihiHiroiTable::LastUsed() const
{
    for (int r = kKeihiHiroiRows; r >= 1; --r)
        if (IsUsed(r)) return r;
    return 0;
}

bool CKeihiHiroiTable::GetRow(int r, KeihiHiroiRec& out) const
{
    if (!IsUsed(r)) return false;
    out = Row(r);
    // Insert, Delete, Sort and Move shift records without touching the stored number, so it is
    // stamped on the copy here: a record moved from row 3 to 7 is written as 7 and loads back
    // there.
    out.master.row = static_cast<std::int16_t>(r);
    return true;
}

void CKeihiHiroiTable::Clear()
{
    rows_.fill(KeihiHiroiRec{});
    saved_.clear();
}

void CKeihiHiroiTable::PlaceLoaded(const KeihiHiroiRec& rec)
{
    const int r = rec.master.row;
    if (!InRange(r)) return;
    KeihiHiroiRec& slot = At(r);
    slot = rec;
    TerminateSjisField(slot.master.name);
}

// --- files -----------------------------------------------------------------------------------

void CKeihiHiroiTable::Load(std::string_view fileName, int folderKind, std::int32_t key)
{
    if (key == 0 && !member_->loadClearsForKeyZero) return;
    // Unsaved edits are dropped here, so Save has to run before another item is loaded. The key is
    // set before the open, so rows typed after a failed open still belong to it.
    Clear();
    changed_ = false;
    itemKey_ = key;
    if (key == 0 || member_->isSummary) return;
    CKoujiFile file;
    if (!file.Open(member_->fileKind, kKoujiRead, fileName, folderKind)) return;
    file.SelectItem(key);
    KeihiHiroiRec rec{};
    // The limit counts records read, so one with a row number out of range uses up one of the
    // fifty.
    for (int n = 0; n < kKeihiHiroiRows && file.ReadKeihiRec(&rec); ++n) PlaceLoaded(rec);
    file.Close();
}

bool CKeihiHiroiTable::Save(std::string_view fileName, int folderKind)
{
    if (!changed_ || itemKey_ == 0 || member_->isSummary) return true;
    CKoujiFile file;
    KoujiCommitResult result = KoujiCommitResult::NotOpen;
    bool ok = file.Open(member_->fileKind, kKoujiUpdate, fileName, folderKind);
    if (ok) {
        file.SelectItem(itemKey_);
        for (int r = 1; r <= kKeihiHiroiRows && ok; ++r) {
            KeihiHiroiRec rec{};
            if (GetRow(r, rec)) ok = file.WriteKeihiRec(&rec);
        }
        if (ok) {
            result = file.CommitItem();
            ok = result == KoujiCommitResult::Ok;
        }
        // Close stands first so that it runs even after a failed write; with ok in front it would
        // be skipped.
        ok = file.Close() && ok;
    }
    if (!ok) {
        ReportWriteError(member_->fileKind, fileName, folderKind, result);
        return false;
    }
    changed_ = false;
    return true;
}

void CKeihiHiroiTable::LoadFlat(std::string_view fileName, int folderKind)
{
    Clear();
    changed_ = false;
    CKoujiFile file;
    // A failed open leaves the flag down, so SaveFlat does not touch the file until a row changes.
    if (!file.Open(KoujiFileKind::SKH, kKoujiRead, fileName, folderKind)) return;
    KeihiHiroiRec rec{};
    for (int n = 0; n < kKeihiHiroiRows && file.ReadKeihiRec(&rec); ++n) PlaceLoaded(rec);
    file.Close();
}

bool CKeihiHiroiTable::SaveFlat(std::string_view fileName, int folderKind)
{
    if (!changed_) return true;
    CKoujiFile file;
    // Rewriting replaces the file only on a good Close: a failed save keeps the old rows on disk.
    bool ok = file.Open(KoujiFileKind::SKH, kKoujiRewrite, fileName, folderKind);
    if (ok) {
        for (int r = 1; r <= kKeihiHiroiRows && ok; ++r) {
            KeihiHiroiRec rec{};
            if (GetRow(r, rec)) ok = file.WriteKeihiRec(&rec);
        }
        ok = file.Close() && ok;
    }
    if (!ok) {
        ReportWriteError(KoujiFileKind::SKH, fileName, folderKind, KoujiCommitResult::FileError);
        return false;
    }
    changed_ = false;
    return true;
}

int CKeihiHiroiTable::ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory,
                                        std::string_view fileName, int folderKind)
{
    if (member_->isSummary) return 0;
    bool stored = true;
    const bool read = ForEachImportedKeihiItem(member_->fileKind, source, directory,
                                               [&](std::int32_t key, unsigned char* rows) {
        Clear();
        // This needs both sides to be 50 rows of 69 bytes, 3450 in all, in row order.
        std::memcpy(static_cast<void*>(rows_.data()), rows, sizeof rows_);
        for (KeihiHiroiRec& rec : rows_) TerminateSjisField(rec.master.name);
        itemKey_ = key;
        // With the flag down Save would return true and write nothing.
        changed_ = true;
        // One failed write is reported once; the other items would fail the same way.
        stored = Save(fileName, folderKind);
        return stored;
    });
    if (!read) return member_->importWithoutFile ? 1 : 0;
    return stored ? 1 : 0;
}

// --- picks and edits -------------------------------------------------------------------------

int CKeihiHiroiTable::TakeFromList(const KeihiRec& master)
{
    // The first gap is filled, not the row after the last used one: with rows 1, 2 and 4 used the
    // pick goes to row 3.
    int r = 1;
    while (r <= kKeihiHiroiRows && IsUsed(r)) ++r;
    if (r > kKeihiHiroiRows) return 0;
    saved_.clear();
    KeihiHiroiRec rec{};
    rec.origin = member_->listOrigin;
    rec.rowKey = NewKey();
    rec.master = master;
    TerminateSjisField(rec.master.name);
    At(r) = rec;
    changed_ = true;
    return r;
}

bool CKeihiHiroiTable::CanEditCell(int col, int r) const
{
    if (!InRange(r)) return false;
    switch (col) {
    // The name is open on an empty row too, because typing there is how ReadBack comes to make a
    // typed row.
    case kKeihiColName: return true;
    case kKeihiColAmount: return IsUsed(r) && Attribute(r) == kKeihiKingaku;
    // Amount and rate are never both open: the attribute kKeihiKingaku opens the amount, the
    // others the rate, and some sheets keep the rate shut while the attribute is kKeihiNone.
    case kKeihiColRate: {
        const int a = Attribute(r);
        return IsUsed(r) && a != kKeihiKingaku && !(member_->rateNeedsAttribute && a == kKeihiNone);
    }
    default: return false;
    }
}

bool CKeihiHiroiTable::ReadBack(int r, std::string_view nameCp932, std::string_view amountText,
                                std::string_view rateText)
{
    if (!InRange(r)) return false;
    saved_.clear();
    if (!IsUsed(r)) {
        KeihiHiroiRec typed{};
        typed.origin = kKeihiOriginTyped;
        typed.rowKey = NewKey();
        typed.master.id = kKeihiTypedMasterId;
        SetKeihiAttribute(typed.master, member_->typedAttribute);
        typed.master.row = static_cast<std::int16_t>(r);
        At(r) = typed;
    }
    KeihiHiroiRec& rec = At(r);
    SetKeihiName(rec.master, std::string(nameCp932));
    // Only the number the row's attribute uses is read and the other text is ignored. For a row
    // just made above, the sheet's typedAttribute decides which.
    if (Attribute(r) == kKeihiKingaku) rec.master.amount = CellNumber(amountText, rec.master.amount);
    else rec.master.rate = CellNumber(rateText, rec.master.rate);
    changed_ = true;
    return true;
}

bool CKeihiHiroiTable::CanChooseAttribute(int r) const
{
    if (!IsUsed(r) || Row(r).origin != kKeihiOriginTyped) return false;
    const int a = Attribute(r);
    return !member_->zokuseiUpTo2 || (a >= kKeihiNone && a <= kKeihiRitsu);
}

int CKeihiHiroiTable::AttributePreset(int r) const
{
    if (!IsUsed(r)) return 0;
    if (member_->zokuseiPresetNeedsName && Row(r).master.name[0] == '\0') return 0;
    return Attribute(r);
}

bool CKeihiHiroiTable::SetAttribute(int r, int attribute)
{
    if (!CanChooseAttribute(r) || attribute == Attribute(r)) return false;
    saved_.clear();
    KeihiRec& m = At(r).master;
    SetKeihiAttribute(m, attribute);
    // The number the new attribute does not use is zeroed: a row of 5000 switched to a rate loses
    // the 5000, and switching back starts at 0. A change between two rate attributes keeps rate
    // and base.
    if (attribute == kKeihiKingaku) {
        m.rate = 0;
        m.base = 0;
    } else {
        m.amount = 0;
    }
    changed_ = true;
    return true;
}

bool CKeihiHiroiTable::CanChooseBase(int r) const
{
    return IsUsed(r) && Row(r).origin == kKeihiOriginTyped && Attribute(r) == kKeihiRitsu;
}

bool CKeihiHiroiTable::SetBase(int r, std::uint16_t base)
{
    if (!CanChooseBase(r) || base == KeihiBase(Row(r).master)) return false;
    saved_.clear();
    SetKeihiBase(At(r).master, base);
    changed_ = true;
    return true;
}

bool CKeihiHiroiTable::SetValue(int col, int r, std::int64_t value)
{
    // CanEditCell also passes the name column, so the columns are checked first; otherwise a value
    // aimed at the name would land in the rate.
    if ((col != kKeihiColAmount && col != kKeihiColRate) || !CanEditCell(col, r)) return false;
    KeihiRec& m = At(r).master;
    if ((col == kKeihiColAmount ? m.amount : m.rate) == value) return false;
    saved_.clear();
    if (col == kKeihiColAmount) m.amount = value;
    else m.rate = value;
    changed_ = true;
    return true;
}

// --- row commands ----------------------------------------------------------------------------

bool CKeihiHiroiTable::CanInsert(int active) const
{
    if (!InRange(active)) return false;
    // The summary asks only about row 50, so a gap further up does not make room there.
    if (member_->isSummary) return !IsUsed(kKeihiHiroiRows);
    for (int r = kKeihiHiroiRows; r > active; --r)
        if (!IsUsed(r)) return true;
    return false;
}

bool CKeihiHiroiTable::Insert(int active)
{
    if (!CanInsert(active)) return false;
    saved_.clear();
    // The empty row nearest the end goes; the rows from the active one down to it move down.
    int empty = kKeihiHiroiRows;
    while (empty > active && IsUsed(empty)) --empty;
    // Runs from the bottom so that each row is read before it is overwritten. With active row 3
    // and row 10 the only gap, rows 3 to 9 move to 4 to 10 and rows 11 to 50 stay.
    for (int r = empty; r > active; --r) At(r) = Row(r - 1);
    At(active) = KeihiHiroiRec{};
    changed_ = true;
    return true;
}

bool CKeihiHiroiTable::BlockHasUsed(int a, int b) const
{
    for (int r = std::max(a, 1); r <= std::min(b, kKeihiHiroiRows); ++r)
        if (IsUsed(r)) return true;
    return false;
}

void CKeihiHiroiTable::KeepForRestore(int a, int b, bool deleted)
{
    // Callers must have ordered and clamped the bounds already. Rows 3 to 5 are indexes 2 to 4,
    // hence a - 1 and the open end b.
    saved_.assign(rows_.begin() + (a - 1), rows_.begin() + b);
    savedFirst_ = a;
    savedDeleted_ = deleted;
}

void CKeihiHiroiTable::Erase(int a, int b)
{
    if (a > b) std::swap(a, b);
    a = std::max(a, 1);
    b = std::min(b, kKeihiHiroiRows);
    if (a > b) return;
    KeepForRestore(a, b, false);
    for (int r = a; r <= b; ++r) At(r) = KeihiHiroiRec{};
    changed_ = true;
}

bool CKeihiHiroiTable::Delete(int a, int b)
{
    if (a > b) std::swap(a, b);
    a = std::max(a, 1);
    b = std::min(b, kKeihiHiroiRows);
    if (a > b) return false;
    const bool used = BlockHasUsed(a, b);
    KeepForRestore(a, b, true);
    const int n = b - a + 1;
    // Deleting rows 3 to 5 gives n = 3: row 6 goes to 3 and so on up to row 50 to 47, then rows 48
    // to 50 are emptied.
    for (int r = a; r + n <= kKeihiHiroiRows; ++r) At(r) = Row(r + n);
    for (int r = kKeihiHiroiRows - n + 1; r <= kKeihiHiroiRows; ++r) At(r) = KeihiHiroiRec{};
    changed_ = true;
    return used;
}

bool CKeihiHiroiTable::Restore()
{
    if (saved_.empty()) return false;
    const int n = static_cast<int>(saved_.size());
    const int first = savedFirst_;
    // Reopens the gap Delete closed. For rows 3 to 5, row 47 goes back to 50 down to row 3 to 6,
    // overwriting rows 48 to 50. Those are still empty only because changes to the rows drop the
    // saved block. Erased rows left their gap in place and need no shift.
    if (savedDeleted_)
        for (int r = kKeihiHiroiRows; r >= first + n; --r) At(r) = Row(r - n);
    for (int i = 0; i < n; ++i) At(first + i) = saved_[static_cast<std::size_t>(i)];
    saved_.clear();
    changed_ = true;
    return true;
}

bool CKeihiHiroiTable::Sort()
{
    const int last = LastUsed();
    if (last <= 1) return false;
    saved_.clear();
    // Empty rows rank last, so gaps close and the used rows end up together from row 1. The sort
    // is stable, so rows of equal rank keep their order.
    auto rank = [this](const KeihiHiroiRec& rec) {
        const bool used = rec.rowKey != 0 || (member_->isSummary && rec.origin != 0);
        return used ? KeihiSortRank(member_->member, KeihiAttribute(rec.master)) : INT_MAX;
    };
    std::stable_sort(rows_.begin(), rows_.begin() + last,
                     [&](const KeihiHiroiRec& x, const KeihiHiroiRec& y) { return rank(x) < rank(y); });
    changed_ = true;
    return true;
}

bool CKeihiHiroiTable::Move(int from, int to)
{
    if (!CanMove(from) || !InRange(to) || to == from) return false;
    saved_.clear();
    const KeihiHiroiRec moved = Row(from);
    // A used target makes the rows between shift: moving 2 to 5 sends rows 3 to 5 to 2 to 4. An
    // empty target is simply filled, leaving a gap at the old place.
    if (IsUsed(to)) {
        // The rows between close up towards the moved row's old place.
        if (from < to)
            for (int r = from; r < to; ++r) At(r) = Row(r + 1);
        else
            for (int r = from; r > to; --r) At(r) = Row(r - 1);
    } else {
        At(from) = KeihiHiroiRec{};
    }
    At(to) = moved;
    changed_ = true;
    return true;
}
