/*
 * Keeps the 500 rows of a one-off document in memory and carries out the edits, picks, CAD
 * pick-ups, row commands and totals a user applies to them. Rows are numbered from 1, one above
 * their index in rows_. A composite row owns a copy in slots_, found through the link key both
 * carry, so whatever duplicates or drops such a row must handle its slot too. Delete and Erase
 * keep the removed rows for a single Restore. Most other changes drop that record by setting
 * restoreCount_ to 0, while InsertBlank renumbers it instead.
 */
#include "oneoff/TanpyouMeisaiTable.h"

#include <algorithm>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/Keys.h"
#include "platform/Cp932.h"

namespace {

using Rec = TanpyouMeisaiRec;

// Turns a UTF-8 literal into the CP932 bytes the record fields hold; text that cannot be converted
// becomes empty.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(""); }

// A text cell read back: the field keeps its bytes when the cell shows what it holds.
template <std::size_t N>
void ReadText(char (&field)[N], const std::string& utf8)
{
    if (Cp932ToUtf8(SjisFieldText(field)) == utf8) return;
    // Text with no CP932 form leaves the field as it was.
    if (const auto sjis = Utf8ToCp932(utf8)) CopySjisField(field, *sjis);
}

void ReadNumber(std::int64_t& field, const std::string& text)
{
    // Text that does not parse as a number leaves the old value in place.
    if (const auto v = ParseCurrencyText(text)) field = *v;
}

// Meaningful for composite rows only: in a material row the same bytes of `part` belong to the
// position and the figure, so check the kind first.
std::int64_t LinkKey(const Rec& r) { return PartInt64(r, TanpyouPart::kLinkKey); }
std::int64_t MaterialKey(const Rec& r) { return PartInt64(r, TanpyouPart::kMaterialKey); }

// Decides which rows Merge joins: both must be of the same kind and share a key that is not 0. A
// material never matches a composite.
bool SameMaterial(const Rec& a, const Rec& b)
{
    // Free rows (flag 0, key 0) are never the same material: their names would be lost.
    if (a.kind == kTanpyouMaterial && b.kind == kTanpyouMaterial)
        return a.part[TanpyouPart::kMaterialFlag] == 1 && b.part[TanpyouPart::kMaterialFlag] == 1 &&
               MaterialKey(a) != 0 && MaterialKey(a) == MaterialKey(b);
    if (a.kind == kTanpyouComposite && b.kind == kTanpyouComposite) {
        const std::int64_t ka = PartInt64(a, TanpyouPart::kCompositeKey);
        return ka != 0 && ka == PartInt64(b, TanpyouPart::kCompositeKey);
    }
    return false;
}

// Order of the groups in Sort: materials with flag 1, other materials, the remaining kinds, then
// empty rows, which so gather at the end.
int SortRank(const Rec& r)
{
    if (r.kind == kTanpyouMaterial) return r.part[TanpyouPart::kMaterialFlag] == 1 ? 0 : 1;
    return r.kind == kTanpyouEmpty ? 3 : 2;
}

// Handed to MakeRowTimeKey for each new key. It is shared by all tables of the program, not kept
// per table.
std::int64_t g_lastLinkKey = 0;

}  // namespace

CTanpyouMeisaiTable::CTanpyouMeisaiTable() { Clear(); }

// Gives every vector its full 500 entries. The other methods index them without checking the size,
// so this length must hold after each change.
void CTanpyouMeisaiTable::Clear()
{
    rows_.assign(kTanpyouRows, Rec{});
    slots_.assign(kTanpyouRows, TanpyouFukugouRec{});
    restoreRows_.assign(kTanpyouRows, Rec{});
    restoreSlots_.assign(kTanpyouRows, TanpyouFukugouRec{});
    restoreBetween_.assign(kTanpyouRows, 0);
    restoreCount_ = 0;
    restoreDelete_ = false;
}

// Gives an index counted from 0, not a row number. The result is 0 both for an empty table and
// when only row 1 is used.
int CTanpyouMeisaiTable::LastUsedIndex() const
{
    for (int r = kTanpyouRows; r >= 1; --r)
        if (IsUsed(r)) return r - 1;
    return 0;
}

TanpyouFukugouRec* CTanpyouMeisaiTable::SlotOf(std::int64_t linkKey)
{
    // Key 0 marks a free slot, so searching for it would hand out the first free slot as if it
    // were a match.
    if (linkKey == 0) return nullptr;
    for (TanpyouFukugouRec& s : slots_)
        if (s.linkKey == linkKey) return &s;
    return nullptr;
}

std::int64_t CTanpyouMeisaiTable::NewLinkKey() { return MakeRowTimeKey(g_lastLinkKey); }


// Gives a duplicated composite row its own link key and its own slot. If two rows shared one slot,
// removing either row would take the copy away from the other.
void CTanpyouMeisaiTable::CopySlot(Rec& row)
{
    const TanpyouFukugouRec* from = SlotOf(LinkKey(row));
    const std::int64_t key = NewLinkKey();
    SetPartInt64(row, TanpyouPart::kLinkKey, key);
    // A row whose old key had no slot still gets the new key, just without a copy.
    if (!from) return;
    const TanpyouFukugouRec copy = *from;
    for (TanpyouFukugouRec& s : slots_) {
        if (s.linkKey != 0) continue;
        s = copy;
        s.linkKey = key;
        return;
    }
}

// Must run before the row is cleared or dropped, as the link key is read from it. The kind is
// tested first because other kinds use those bytes differently.
void CTanpyouMeisaiTable::FreeSlot(const Rec& row)
{
    if (row.kind != kTanpyouComposite) return;
    if (TanpyouFukugouRec* s = SlotOf(LinkKey(row))) *s = TanpyouFukugouRec{};
}

// ---------------------------------------------------------------------------------------------
// Typed edits

bool CTanpyouMeisaiTable::CanEdit(int row, int col) const
{
    if (!InRange(row)) return false;
    const int kind = Row(row).kind;
    switch (col) {
    case TanpyouCol::kDate:
    case TanpyouCol::kBikou: return kind != kTanpyouEmpty;
    // Name and spec are open even on an empty row; ApplyEdit then turns that row into a comment.
    case TanpyouCol::kName:
    case TanpyouCol::kSpec: return true;
    case TanpyouCol::kQuantity:
    case TanpyouCol::kUnit:
        // A comment accepts a quantity or unit too, and becomes a material when ApplyEdit takes
        // it.
        return kind == kTanpyouMaterial || kind == kTanpyouRepeat || kind == kTanpyouComment ||
               kind == kTanpyouComposite;
    case TanpyouCol::kSalePrice:
    case TanpyouCol::kCostPrice: return kind == kTanpyouMaterial;
    case TanpyouCol::kSale: return kind == kTanpyouDiscount || kind == kTanpyouTakenIn;
    default: return false;
    }
}

// Settles the row's new kind first, then reads the whole row back from the cells, not just the
// edited column. `cellText` must therefore answer for all twelve columns.
bool CTanpyouMeisaiTable::ApplyEdit(int row, int col, const std::function<std::string(int col)>& cellText)
{
    if (!CanEdit(row, col)) return false;
    Rec& r = MutableRow(row);
    if (r.kind == kTanpyouEmpty) {
        r = Rec{};
        r.kind = kTanpyouComment;
    } else if (r.kind == kTanpyouComment && (col == TanpyouCol::kQuantity || col == TanpyouCol::kUnit)) {
        r.kind = kTanpyouMaterial;
        // The cleared part leaves flag 0 and key 0, which makes this a free material row that
        // Merge will not join to another.
        std::memset(r.part, 0, sizeof r.part);
    }
    ReadBack(r, cellText);
    restoreCount_ = 0;
    return true;
}

void CTanpyouMeisaiTable::ReadBack(Rec& r, const std::function<std::string(int col)>& cellText)
{
    ReadText(r.date, cellText(TanpyouCol::kDate));
    ReadText(r.name, cellText(TanpyouCol::kName));
    ReadText(r.spec, cellText(TanpyouCol::kSpec));
    ReadText(r.unit, cellText(TanpyouCol::kUnit));
    ReadText(r.bikou, cellText(TanpyouCol::kBikou));
    // The record is packed and these 64-bit fields start at offset 108, so they are not aligned.
    // ReadNumber takes a reference, hence the detour through aligned locals.
    std::int64_t v[7] = {r.suuryou, r.uriTanka, r.uriKingaku, r.genTanka, r.genKingaku, r.riekiKingaku, r.riekiRitsu};
    const int cols[7] = {TanpyouCol::kQuantity, TanpyouCol::kSalePrice, TanpyouCol::kSale, TanpyouCol::kCostPrice,
                         TanpyouCol::kCost, TanpyouCol::kProfit, TanpyouCol::kRate};
    for (int i = 0; i < 7; ++i) ReadNumber(v[i], cellText(cols[i]));
    r.suuryou = v[0];
    r.uriTanka = v[1];
    r.uriKingaku = v[2];
    r.genTanka = v[3];
    r.genKingaku = v[4];
    r.riekiKingaku = v[5];
    r.riekiRitsu = v[6];
}

// ---------------------------------------------------------------------------------------------
// Picks

int CTanpyouMeisaiTable::FindMaterialInsertRow() const
{
    int last = 0;
    for (int r = 1; r <= kTanpyouRows; ++r)
        if (Row(r).kind == kTanpyouMaterial || Row(r).kind == kTanpyouComposite) last = r;
    // Comments directly below the last material or composite stay with it. With materials in rows
    // 1 to 3 and comments in 4 and 5, the new row goes to 6; with no material or composite the
    // search starts at row 1.
    int at = last + 1;
    while (at <= kTanpyouRows && Row(at).kind == kTanpyouComment) ++at;
    if (at > kTanpyouRows) return 0;
    // A used row here has to be pushed down, which is possible only while row 500 is empty. 0
    // tells the caller there is no place.
    if (IsUsed(at) && IsUsed(kTanpyouRows)) return 0;
    return at;
}

// Makes `row` empty by pushing it and the rows below down one. Unlike MakeRoomAt it needs row 500
// itself to be empty and does not use up gaps in between. The restore record is not adjusted, so
// callers drop it.
bool CTanpyouMeisaiTable::OpenRowAt(int row)
{
    if (!InRange(row)) return false;
    if (!IsUsed(row)) return true;
    if (IsUsed(kTanpyouRows)) return false;
    rows_.pop_back();
    rows_.insert(rows_.begin() + (row - 1), Rec{});
    return true;
}

// Closes the gap and adds an empty row at the end. It neither checks the range nor frees a slot;
// it is used for tax, repetition and per-unit total rows, which own none.
void CTanpyouMeisaiTable::RemoveRow(int row)
{
    rows_.erase(rows_.begin() + (row - 1));
    rows_.push_back(Rec{});
}

int CTanpyouMeisaiTable::InsertMaterial(const ZairyouShousaiRec& material, const ZairyouChuubunruiRec& middle,
                                        const TanpyouJouhouRec& header, std::int32_t position,
                                        const std::uint8_t* figure)
{
    const int at = FindMaterialInsertRow();
    if (!at || !OpenRowAt(at)) return 0;
    Rec r = TanpyouMaterialRow(material, middle, header, position);
    // `figure` must point to 32 bytes; from offset 13 they fill `part` exactly to its end at 45.
    if (figure) std::memcpy(r.part + TanpyouPart::kMaterialFigure, figure, TanpyouPart::kFigureBytes);
    MutableRow(at) = r;
    restoreCount_ = 0;
    return at;
}

int CTanpyouMeisaiTable::InsertComposite(const FukugouShousaiRec& composite, std::int32_t position)
{
    const int at = FindMaterialInsertRow();
    if (!at || !OpenRowAt(at)) return 0;
    const std::int64_t key = NewLinkKey();
    MutableRow(at) = TanpyouCompositeRow(composite, position, key);
    for (TanpyouFukugouRec& s : slots_) {
        if (s.linkKey != 0) continue;
        // Row and slot get the same key here, the only link between them from now on.
        s.linkKey = key;
        s.fukugou = composite;
        break;
    }
    restoreCount_ = 0;
    return at;
}

// ---------------------------------------------------------------------------------------------
// CAD pick-ups

TanpyouMeisaiRec TanpyouCadRow(const CadShuukeiRec& item, const CadZairyouEntry& entry, const TanpyouJouhouRec& header)
{
    Rec r;
    // The material's own record is used only when the item has a key and the entry was found.
    // Otherwise the row becomes a free material with the CAD texts, and its prices stay 0.
    if (item.materialKey != 0 && entry.material.key != 0) {
        r = TanpyouMaterialRow(entry.material, entry.middle, header, item.tablePosition);
    } else {
        r.kind = kTanpyouMaterial;
        CopySjisField(r.name, SjisFieldText(item.name));
        CopySjisField(r.spec, SjisFieldText(item.spec));
        CopySjisField(r.unit, SjisFieldText(item.unit));
    }
    r.suuryou = item.quantity;
    // This mark is how RemoveCadRows finds the row when a later pick-up replaces it.
    r.cadFlag = 1;
    return r;
}

// Drops the marked rows and closes up the others in their order. Empty rows between them are kept,
// and the table is filled up to its length at the end.
void CTanpyouMeisaiTable::RemoveCadRows()
{
    std::vector<Rec> kept;
    kept.reserve(rows_.size());
    for (const Rec& r : rows_) {
        if (r.kind != kTanpyouEmpty && r.cadFlag) FreeSlot(r);
        else kept.push_back(r);
    }
    kept.resize(rows_.size(), Rec{});
    rows_ = std::move(kept);
}

CTanpyouMeisaiTable::CadResult CTanpyouMeisaiTable::InsertCadRows(const std::vector<CadShuukeiRec>& items,
                                                                  const std::vector<CadZairyouEntry>& entries,
                                                                  const TanpyouJouhouRec& header, bool replace,
                                                                  int* first)
{
    // Items and entries are paired by index; what one list has beyond the other is ignored.
    const int n = static_cast<int>(std::min(items.size(), entries.size()));
    // A refusal leaves the earlier CAD rows too, so nothing is lost to a pick-up that did not happen.
    const std::vector<Rec> rowsBefore = rows_;
    const std::vector<TanpyouFukugouRec> slotsBefore = slots_;
    // Done before the place and the room are worked out, so that the rows set free here count as
    // room.
    if (replace) RemoveCadRows();
    const int at = FindMaterialInsertRow();
    int empty = 0;
    // Counts only the unbroken run of empty rows at the bottom, not below `at`. If row 490 is the
    // last used one and `at` is 21, there are 10, so 11 items give NoRoom even if there are gaps
    // higher up.
    for (int r = kTanpyouRows; at && r >= at && !IsUsed(r); --r) ++empty;
    const CadResult result = !at ? CadResult::Full : empty < n ? CadResult::NoRoom : CadResult::Done;
    if (result != CadResult::Done) {
        rows_ = rowsBefore;
        slots_ = slotsBefore;
        return result;
    }
    // These are n of the empty rows just counted, so nothing is lost and the table stays at 500
    // rows.
    rows_.erase(rows_.end() - n, rows_.end());
    rows_.insert(rows_.begin() + (at - 1), static_cast<std::size_t>(n), Rec{});
    for (int i = 0; i < n; ++i) MutableRow(at + i) = TanpyouCadRow(items[i], entries[i], header);
    restoreCount_ = 0;
    if (first) *first = at;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Row commands

bool CTanpyouMeisaiTable::CanInsertBlank(int row) const
{
    // The empty row must lie below `row`, so row 500 never qualifies, even when it is empty
    // itself.
    if (!InRange(row)) return false;
    for (int r = row + 1; r <= kTanpyouRows; ++r)
        if (!IsUsed(r)) return true;
    return false;
}

bool CTanpyouMeisaiTable::InsertBlank(int row)
{
    if (!CanInsertBlank(row)) return false;
    // The loop must end because CanInsertBlank has just found an empty row below `row`.
    int empty = kTanpyouRows;
    while (IsUsed(empty)) --empty;
    // The last empty row is used up, so the rows below it keep their places. Inserting at 5 with
    // row 12 as the last empty one moves rows 5 to 11 to 6 to 12 and leaves 13 onwards alone.
    rows_.erase(rows_.begin() + (empty - 1));
    rows_.insert(rows_.begin() + (row - 1), Rec{});
    // Needs the numbers from before the shift, as the kept places still refer to them.
    ShiftRestore(row, empty);
    return true;
}

void CTanpyouMeisaiTable::ShiftRestore(int row, int empty)
{
    // The rows from `row` to the empty row the insert took moved down one: the places kept for a
    // restore move with them, so that it puts each row back among the same neighbours. Deleted
    // rows go back as one block before the row that followed them.
    const int n = restoreCount_;
    if (n <= 0) return;
    auto moves = [row, empty](int place) { return place >= row && place <= empty; };
    // A deleted block moves as a whole, judged by its first row alone, so its places stay
    // consecutive.
    const bool block = restoreDelete_ && moves(restoreRows_[0].rowNo);
    for (int i = 0; i < n; ++i) {
        std::int16_t& place = restoreRows_[static_cast<std::size_t>(i)].rowNo;
        // An erased row whose own empty place the insert took keeps its neighbours: it goes
        // back before the row that followed it, now one further down.
        if (!restoreDelete_ && place == empty) restoreBetween_[static_cast<std::size_t>(i)] = 1;
        // Place 500 can become 501 here, which RestoreErased reads as after the last row.
        if (block || (!restoreDelete_ && moves(place))) ++place;
    }
}

// Unlike CanInsertBlank, `row` itself counts when it is empty.
bool CTanpyouMeisaiTable::HasRoomAt(int row) const
{
    if (!InRange(row)) return false;
    for (int r = row; r <= kTanpyouRows; ++r)
        if (!IsUsed(r)) return true;
    return false;
}

bool CTanpyouMeisaiTable::MakeRoomAt(int row)
{
    if (!HasRoomAt(row)) return false;
    // An empty row is taken as it stands, so nothing below it shifts.
    if (!IsUsed(row)) return true;
    return InsertBlank(row);
}

bool CTanpyouMeisaiTable::Move(int from, int to)
{
    if (!InRange(from) || !InRange(to) || from == to || !IsUsed(from)) return false;
    if (!IsUsed(to)) {
        // Moving onto an empty row shifts nothing and leaves a gap at the old place.
        MutableRow(to) = Row(from);
        MutableRow(from) = Rec{};
    } else {
        const Rec moving = Row(from);
        rows_.erase(rows_.begin() + (from - 1));
        // Since the row was taken out first, this index makes it land at `to` in both directions.
        // Moving 3 to 6 brings the old rows 4 to 6 to 3 to 5.
        rows_.insert(rows_.begin() + (to - 1), moving);
    }
    restoreCount_ = 0;
    return true;
}

bool CTanpyouMeisaiTable::CanCopy(int row) const
{
    if (!InRange(row)) return false;
    const int kind = Row(row).kind;
    // Copy drops row 500 to make room, so that row must be empty.
    return (kind == kTanpyouMaterial || kind == kTanpyouComment || kind == kTanpyouComposite) &&
           !IsUsed(kTanpyouRows);
}

bool CTanpyouMeisaiTable::Copy(int row)
{
    if (!CanCopy(row) || row >= kTanpyouRows) return false;
    Rec copy = Row(row);
    // The copy needs a slot of its own before it goes into the table.
    if (copy.kind == kTanpyouComposite) CopySlot(copy);
    rows_.pop_back();
    // As an index, `row` is the place directly below the original.
    rows_.insert(rows_.begin() + row, copy);
    restoreCount_ = 0;
    return true;
}

void CTanpyouMeisaiTable::Remove(int first, int last, bool closeGap)
{
    first = std::max(first, 1);
    last = std::min(last, kTanpyouRows);
    if (first > last) return;
    // Only the latest removal can be restored; an earlier record is dropped here.
    restoreSlots_.assign(kTanpyouRows, TanpyouFukugouRec{});
    restoreBetween_.assign(kTanpyouRows, 0);
    restoreCount_ = 0;
    for (int r = first; r <= last; ++r) {
        Rec saved = Row(r);
        // In the kept rows rowNo holds the place the row came from; Restore and ShiftRestore work
        // with it.
        saved.rowNo = static_cast<std::int16_t>(r);
        if (saved.kind == kTanpyouComposite) {
            if (TanpyouFukugouRec* s = SlotOf(LinkKey(saved))) {
                // The copy is kept under the same index as its row, and its slot becomes free for
                // other composites.
                restoreSlots_[static_cast<std::size_t>(restoreCount_)] = *s;
                *s = TanpyouFukugouRec{};
            }
        }
        restoreRows_[static_cast<std::size_t>(restoreCount_++)] = saved;
    }
    if (closeGap) {
        rows_.erase(rows_.begin() + (first - 1), rows_.begin() + last);
        rows_.resize(kTanpyouRows);
    } else {
        std::fill(rows_.begin() + (first - 1), rows_.begin() + last, Rec{});
    }
    // Tells Restore whether the rows go back as one block that pushes others down or each to its
    // own place.
    restoreDelete_ = closeGap;
}

void CTanpyouMeisaiTable::Delete(int first, int last) { Remove(first, last, true); }
void CTanpyouMeisaiTable::Erase(int first, int last) { Remove(first, last, false); }

CTanpyouMeisaiTable::Result CTanpyouMeisaiTable::Restore()
{
    if (restoreCount_ <= 0) return Result::Unchanged;
    const int first = restoreRows_[0].rowNo;
    const int n = restoreCount_;
    if (restoreDelete_) {
        // Rows pushed past row 500 would be lost: refuse instead.
        if (!InRange(first)) return Result::Full;
        // Inserting n rows pushes out the last n, so those must be empty. With n = 3 they are rows
        // 498 to 500; rows above `first` are not pushed and do not matter.
        for (int r = kTanpyouRows - n + 1; r <= kTanpyouRows; ++r)
            if (r >= first && IsUsed(r)) return Result::Full;
        rows_.insert(rows_.begin() + (first - 1), static_cast<std::size_t>(n), Rec{});
        rows_.resize(kTanpyouRows);
    } else {
        const Result placed = RestoreErased();
        // After a refusal the kept rows stay, so the restore can be tried again once there is
        // room.
        if (placed == Result::Done) restoreCount_ = 0;
        return placed;
    }
    for (int i = 0; i < n; ++i) {
        Rec r = restoreRows_[static_cast<std::size_t>(i)];
        const int place = first + i;
        if (!InRange(place)) continue;
        r.rowNo = 0;
        const TanpyouFukugouRec& copy = restoreSlots_[static_cast<std::size_t>(i)];
        if (r.kind == kTanpyouComposite && copy.linkKey != 0) {
            for (TanpyouFukugouRec& s : slots_) {
                if (s.linkKey != 0) continue;
                // The copy returns with its old link key, which the restored row still carries in
                // its part.
                s = copy;
                break;
            }
        }
        MutableRow(place) = r;
    }
    restoreCount_ = 0;
    return Result::Done;
}

CTanpyouMeisaiTable::Result CTanpyouMeisaiTable::RestoreErased()
{
    // Worked on a copy, so that a refusal changes nothing. Erased rows go back to their own
    // places, which must still be empty: a row typed or moved there since is never overwritten.
    // A row whose place an insert took goes back before the row now at its kept place (row 501:
    // after the last row): the rows between make room into the last empty row below, else into
    // the nearest one above. From the last kept row to the first, so that room made moves no
    // place still to be filled but those it passes over.
    const int n = restoreCount_;
    std::vector<Rec> rows = rows_;
    std::vector<int> kept(rows.size(), -1);  // which kept row each row is, -1 for the others
    std::vector<int> places(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) places[static_cast<std::size_t>(i)] = restoreRows_[static_cast<std::size_t>(i)].rowNo;
    auto empty = [&rows](int r) { return rows[static_cast<std::size_t>(r - 1)].kind == kTanpyouEmpty; };
    // Tells whether empty row `r` is the own place of a kept row still to be put back. Such a row
    // must not be used up as room for another.
    auto pending = [&](int r, int upTo) {
        for (int j = 0; j < upTo; ++j)
            if (places[static_cast<std::size_t>(j)] == r && !restoreBetween_[static_cast<std::size_t>(j)]) return true;
        return false;
    };
    auto move = [&](int from, int to, const Rec& r, int i) {  // row `from` out, `r` in at `to`
        // Both vectors get the same steps, so kept[x] always describes rows[x].
        rows.erase(rows.begin() + (from - 1));
        kept.erase(kept.begin() + (from - 1));
        rows.insert(rows.begin() + (to - 1), r);
        kept.insert(kept.begin() + (to - 1), i);
    };
    for (int i = n - 1; i >= 0; --i) {
        const std::size_t k = static_cast<std::size_t>(i);
        Rec r = restoreRows_[k];
        r.rowNo = 0;
        const int p = places[k];
        if (!restoreBetween_[k]) {
            if (!InRange(p) || !empty(p)) return Result::Occupied;
            rows[static_cast<std::size_t>(p - 1)] = r;
            kept[static_cast<std::size_t>(p - 1)] = i;
            continue;
        }
        if (p < 1 || p > kTanpyouRows + 1) return Result::Occupied;
        int below = 0;
        for (int e = kTanpyouRows; e >= p && !below; --e)
            if (empty(e) && !pending(e, i)) below = e;
        if (below) {
            move(below, p, r, i);
            continue;
        }
        int above = 0;
        for (int e = p - 1; e >= 1 && !above; --e)
            if (empty(e) && !pending(e, i)) above = e;
        if (!above) return Result::Full;
        // With p = 501 and `above` = 490, rows 491 to 500 move to 490 to 499 and the restored row
        // lands at 500.
        move(above, p - 1, r, i);
        // The rows passed over moved up one, and a kept row that goes before the same row now
        // goes before this one.
        for (int j = 0; j < i; ++j) {
            int& q = places[static_cast<std::size_t>(j)];
            // In that example a kept place of 495 becomes 494, and a row due before 501 is now due
            // before 500.
            if (q > above && (q < p || (q == p && restoreBetween_[static_cast<std::size_t>(j)]))) --q;
        }
    }
    // The rows are in; each restored composite's copy goes back into a free slot.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The index in `kept` also finds the composite's copy, which was stored under the same
        // number as its row.
        if (kept[r] < 0 || rows[r].kind != kTanpyouComposite) continue;
        const TanpyouFukugouRec& copy = restoreSlots_[static_cast<std::size_t>(kept[r])];
        if (copy.linkKey == 0) continue;
        for (TanpyouFukugouRec& s : slots_) {
            if (s.linkKey != 0) continue;
            s = copy;
            break;
        }
    }
    // The table changes only now, when every kept row has found its place.
    rows_ = std::move(rows);
    return Result::Done;
}

bool CTanpyouMeisaiTable::SortsBefore(const Rec& a, const Rec& b)
{
    const int ra = SortRank(a), rb = SortRank(b);
    if (ra != rb) return ra < rb;
    // Only materials with flag 1 are ordered among themselves, by table position.
    if (ra == 0) return PartInt32(a, TanpyouPart::kMaterialPosition) < PartInt32(b, TanpyouPart::kMaterialPosition);
    return false;
}

void CTanpyouMeisaiTable::Sort()
{
    // The sort must be stable: rows of the other groups compare as equal and would otherwise lose
    // their order, such as comments and totals.
    std::stable_sort(rows_.begin(), rows_.end(), &CTanpyouMeisaiTable::SortsBefore);
    restoreCount_ = 0;
}

bool CTanpyouMeisaiTable::InsertTotal(int row, std::uint8_t type)
{
    if (!MakeRoomAt(row)) return false;
    Rec r;
    r.kind = kTanpyouTotal;
    r.part[TanpyouPart::kTotalType] = type;
    CopySjisField(r.name, Sjis(type == kTanpyouKei ? "計" : "小      計"));
    MutableRow(row) = r;
    restoreCount_ = 0;
    return true;
}

bool CTanpyouMeisaiTable::SetDiscount(int row, bool insert, const std::string& name, int mode, std::int64_t rate,
                                      std::int64_t amount)
{
    // Inserting needs room at `row`; changing needs a discount row already there.
    if (insert ? !MakeRoomAt(row) : Row(row).kind != kTanpyouDiscount) return false;
    // Taken only after MakeRoomAt, which may shift the rows and put another record at this number.
    Rec& r = MutableRow(row);
    if (insert) {
        r = Rec{};
        r.kind = kTanpyouDiscount;
    }
    CopySjisField(r.name, name);
    r.part[TanpyouPart::kDiscountMode] = mode == 1 ? 1 : 0;
    SetPartInt64(r, TanpyouPart::kDiscountRate, rate);
    // In mode 1 the given amount is ignored and the row keeps its old one, which is 0 on a new
    // row.
    if (mode != 1) r.uriKingaku = amount;
    restoreCount_ = 0;
    return true;
}

bool CTanpyouMeisaiTable::InsertComment(int row, const std::string& text)
{
    if (!MakeRoomAt(row)) return false;
    Rec r;
    r.kind = kTanpyouComment;
    CopySjisField(r.name, text);
    MutableRow(row) = r;
    restoreCount_ = 0;
    return true;
}

// Gives the first tax row or 0. ApplyTax adds one only when there is none.
int CTanpyouMeisaiTable::TaxRow() const
{
    for (int r = 1; r <= kTanpyouRows; ++r)
        if (Row(r).kind == kTanpyouTax) return r;
    return 0;
}

CTanpyouMeisaiTable::Result CTanpyouMeisaiTable::ApplyTax(int mode, std::int64_t rate, const std::string& name,
                                                          TanpyouJouhouRec& header)
{
    const int tax = TaxRow();
    if (mode == 1) {
        if (tax) {
            // An existing tax row keeps its place and name; only the rate changes.
            SetPartInt64(MutableRow(tax), TanpyouPart::kTaxRate, rate);
        } else {
            int last = 0;
            // Comments are not counted, so the tax row goes above comments that end the table.
            // Stopping at 499 keeps `at` within 500.
            for (int r = 1; r < kTanpyouRows; ++r)
                if (IsUsed(r) && Row(r).kind != kTanpyouComment) last = r;
            const int at = last + 1;
            if (!OpenRowAt(at)) return Result::Full;
            Rec r;
            r.kind = kTanpyouTax;
            CopySjisField(r.name, name);
            SetPartInt64(r, TanpyouPart::kTaxRate, rate);
            MutableRow(at) = r;
        }
    } else if (tax) {
        RemoveRow(tax);
    }
    // Set only on success: a Full result leaves the header's mode as it was.
    header.zeiMode = mode;
    restoreCount_ = 0;
    return Result::Done;
}

int CTanpyouMeisaiTable::RepeatRow() const
{
    for (int r = 1; r <= kTanpyouRows; ++r)
        if (Row(r).kind == kTanpyouRepeat) return r;
    return 0;
}

// Choice 0 sets up the repetition row and its per-unit total; any other choice removes both.
CTanpyouMeisaiTable::Result CTanpyouMeisaiTable::ApplyRepetition(int choice, const std::string& name, int count,
                                                                 const std::string& unit)
{
    auto perUnitRow = [this] {
        for (int r = 1; r <= kTanpyouRows; ++r)
            if (Row(r).kind == kTanpyouTotal && Row(r).part[TanpyouPart::kTotalType] == kTanpyouPerUnit) return r;
        return 0;
    };
    auto repeatRow = [&] {
        Rec r;
        r.kind = kTanpyouRepeat;
        CopySjisField(r.name, name);
        // Quantities carry four decimal places, so a count of 3 is stored as 30000.
        r.suuryou = static_cast<std::int64_t>(count) * 10000;
        CopySjisField(r.unit, unit);
        return r;
    };
    auto perUnit = [&] {
        Rec r;
        r.kind = kTanpyouTotal;
        r.part[TanpyouPart::kTotalType] = kTanpyouPerUnit;
        // `unit` is joined to converted text as it is, so it must already be CP932.
        CopySjisField(r.name, Sjis("１") + unit + Sjis("当り合計"));
        return r;
    };
    restoreCount_ = 0;
    if (choice != 0) {
        if (const int r = RepeatRow()) RemoveRow(r);
        // Looked up after the first removal, which may have moved this row up.
        if (const int r = perUnitRow()) RemoveRow(r);
        return Result::Done;
    }
    if (const int r = RepeatRow()) {
        MutableRow(r) = repeatRow();
        return Result::Done;
    }
    int last = 0;
    for (int r = 1; r < kTanpyouRows; ++r)
        if (Row(r).kind == kTanpyouMaterial ||
            (Row(r).kind == kTanpyouTotal && Row(r).part[TanpyouPart::kTotalType] == kTanpyouPerUnit))
            last = r;
    int at = last + 1;
    for (int r = last + 1; r <= kTanpyouRows; ++r) {
        if (Row(r).kind != kTanpyouTax) continue;
        // A tax row further down draws the place to itself. With the last material in row 5 and
        // tax in row 9, row 8 is used if it is empty; otherwise row 9 is, and the tax row moves
        // down.
        at = r > 1 && !IsUsed(r - 1) ? r - 1 : r;
        break;
    }
    // Two rows may have to be opened. If only the first succeeds, this copy undoes it.
    const std::vector<Rec> before = rows_;
    if (!OpenRowAt(at)) return Result::Full;
    MutableRow(at) = repeatRow();
    if (const int p = perUnitRow()) {
        MutableRow(p) = perUnit();
    } else {
        // The same place is opened again, so the repetition row moves down one and the per-unit
        // total stands directly above it.
        if (!OpenRowAt(at)) {
            rows_ = before;
            return Result::Full;
        }
        MutableRow(at) = perUnit();
    }
    return Result::Done;
}

// Adds each later row of the same material or composite into the first one, then closes the gaps
// this leaves. False when nothing matched.
bool CTanpyouMeisaiTable::Merge()
{
    std::vector<bool> emptied(kTanpyouRows, false);
    bool any = false;
    for (int i = 1; i <= kTanpyouRows; ++i) {
        // References into rows_ stay valid because no row is inserted or erased until both loops
        // are done.
        Rec& a = MutableRow(i);
        if (a.kind != kTanpyouMaterial && a.kind != kTanpyouComposite) continue;
        for (int j = i + 1; j <= kTanpyouRows; ++j) {
            Rec& b = MutableRow(j);
            if (!SameMaterial(a, b)) continue;
            if (SjisFieldText(b.unit) != Sjis("式")) {
                // Quantities add up and the prices of the first row stand: 20000 and 30000 give
                // 50000.
                a.suuryou += b.suuryou;
            } else {
                // A lump-sum unit keeps the first row's quantity and adds prices and amounts
                // instead: 5000 and 3000 give 8000.
                a.uriTanka += b.uriTanka;
                a.uriKingaku += b.uriKingaku;
                a.genTanka += b.genTanka;
                a.genKingaku += b.genKingaku;
            }
            FreeSlot(b);
            // Now of the empty kind, so the outer loop passes over it later.
            b = Rec{};
            // Marked so that only merged rows are dropped; rows that were empty before stay as
            // gaps.
            emptied[static_cast<std::size_t>(j - 1)] = true;
            any = true;
        }
    }
    if (!any) return false;
    std::vector<Rec> kept;
    kept.reserve(kTanpyouRows);
    for (int r = 1; r <= kTanpyouRows; ++r)
        if (!emptied[static_cast<std::size_t>(r - 1)]) kept.push_back(Row(r));
    kept.resize(kTanpyouRows);
    rows_ = std::move(kept);
    restoreCount_ = 0;
    return true;
}

CTanpyouMeisaiTable::Result CTanpyouMeisaiTable::TakeOver(const TanpyouJouhouRec& other, int* at)
{
    restoreCount_ = 0;
    const std::int64_t key = other.tanpyouCode;
    int last = 0;
    for (int r = 1; r < kTanpyouRows; ++r) {
        if (Row(r).kind != kTanpyouTakenIn) continue;
        // The document's code identifies it, so the same one cannot be taken in twice.
        if (PartInt64(Row(r), TanpyouPart::kTakenInKey) == key) return Result::Duplicate;
        last = r;
    }
    // Taken-in documents stand together: the new one follows the last of them, or goes to row 1 if
    // there is none.
    const int place = last + 1;
    if (!InRange(place) || !OpenRowAt(place)) return Result::Full;
    Rec r;
    r.kind = kTanpyouTakenIn;
    SetPartInt64(r, TanpyouPart::kTakenInKey, key);
    const std::string file = SjisFieldText(other.fileName);
    // At most 16 bytes are kept. A shorter name is followed by zeros from the new row, but a full
    // 16-byte name has no terminator.
    std::memcpy(r.part + TanpyouPart::kTakenInFile, file.data(), std::min<std::size_t>(file.size(), 16));
    CopySjisField(r.name, SjisFieldText(other.kenmei));
    // One lump: quantity 1 at four decimal places. The document's totals go straight into the
    // amounts, and the unit prices stay 0.
    r.suuryou = 10000;
    CopySjisField(r.unit, Sjis("式"));
    r.uriKingaku = other.goukei;
    r.genKingaku = other.jikkouGoukei;
    MutableRow(place) = r;
    if (at) *at = place;
    return Result::Done;
}
