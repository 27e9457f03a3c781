/*
 * Keeps the materials of one middle category in a fixed 500-slot table, where key 0 marks an empty
 * slot and the grid row is the index plus one. Records and line symbols sit in two parallel
 * vectors, so row commands shift both together. Set the table kind and the middle category before
 * Load; edits then work in memory and raise the changed flag, which Save reads and clears. A shift
 * does not touch a record's own row number: Save renumbers the rows, and removal notes the number
 * at that moment. Bulk price rules first copy the old values into undo lists, which are keyed by
 * material.
 */
#include "materials/bugake/ShousaiRows.h"

#include <cstddef>

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "common/FailureMessages.h"
#include "common/DaoFieldIo.h"
#include "common/MessageService.h"
#include "common/Money.h"
#include "materials/CategoryRowsImpl.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoException.h"

namespace {

constexpr int kEqual = 2;

// A fixed text field up to its first NUL, without a copy.
std::string_view FieldView(const char* field, std::size_t size)
{
    // The size check comes first: text that fills its field has no NUL, and the view then covers
    // the whole field.
    std::size_t n = 0;
    while (n < size && field[n] != '\0') ++n;
    return {field, n};
}

}  // namespace

// Maps a grid column to the address of its 64-bit value. The address is untyped because the packed
// record may hold the value unaligned; ShousaiValueOf and SetShousaiValue go through GetInt64 and
// PutInt64 instead of dereferencing it.
void* ShousaiValue(ZairyouShousaiRec& rec, int col)
{
    auto* base = reinterpret_cast<unsigned char*>(&rec);
    if (col == 4) return base + offsetof(ZairyouShousaiRec, listPrice);
    if (col >= 5 && col <= 12) {
        // Prices and costs alternate in the grid but are separate arrays in the record. Column 9
        // gives rank 2 and an even offset, so prices[2]; column 10 gives rank 2 and an odd offset,
        // so costs[2].
        const std::size_t rank = static_cast<std::size_t>((col - 5) / 2);
        return base + ((col - 5) % 2 == 0 ? offsetof(ZairyouShousaiRec, prices) : offsetof(ZairyouShousaiRec, costs)) +
               8 * rank;
    }
    if (col >= 13 && col <= 19) return base + offsetof(ZairyouShousaiRec, labour) + 8 * static_cast<std::size_t>(col - 13);
    if (col >= 20 && col <= 27) return base + offsetof(ZairyouShousaiRec, rates) + 8 * static_cast<std::size_t>(col - 20);
    return nullptr;
}

std::int64_t ShousaiValueOf(const ZairyouShousaiRec& rec, int col)
{
    // The cast only lets the const record share the column mapping; the value is read here and not
    // written.
    const void* v = ShousaiValue(const_cast<ZairyouShousaiRec&>(rec), col);
    return v ? GetInt64(v) : 0;
}

bool SetShousaiValue(ZairyouShousaiRec& rec, int col, std::int64_t value)
{
    void* v = ShousaiValue(rec, col);
    if (!v) return false;
    PutInt64(v, value);
    return true;
}

// Both vectors get one element per grid row at once, so the methods can index them with row - 1
// and need not grow them.
CShousaiRows::CShousaiRows() : rows_(kRows), symbols_(kRows)
{
    removed_.reserve(100);
    costUndo_.reserve(100);
    priceUndo_.reserve(100);
    transfer_.reserve(100);
}

void CShousaiRows::SetTable(int kind, int division)
{
    // A kind out of range leaves the former kind and division in place.
    if (kind < 0 || kind >= CZairyouDb::kTableKinds) return;
    kind_ = kind;
    division_ = division;
}

int CShousaiRows::OpenDb(CZairyouDb& db) const
{
    // Before the first accepted SetTable kind_ is 0xFFFF, so this check also refuses a table that
    // was not chosen yet.
    if (kind_ < 0 || kind_ >= CZairyouDb::kTableKinds) return 0;
    return db.Open(kind_, division_);
}

const ZairyouShousaiRec& CShousaiRows::Row(int row) const
{
    // One shared empty record, so the returned reference stays valid for a row outside the table.
    static const Rec kNone{};
    return (row >= 1 && row <= kRows) ? rows_[row - 1] : kNone;
}

const ZairyouSymbolRec* CShousaiRows::Symbol(int row) const
{
    if (!Holds(row)) return nullptr;
    const ZairyouSymbolRec& s = symbols_[row - 1];
    // The key comparison hides a symbol left over from another material, for example after PutBack
    // has stored a record without touching symbols_.
    return s.key != 0 && s.key == rows_[row - 1].key ? &s : nullptr;
}

bool CShousaiRows::AnyFilled(int first, int last) const
{
    return FirstFilled(first, last) != 0;
}

int CShousaiRows::FirstFilled(int first, int last) const
{
    // The ends may come in either order, and the loop clamps them to the table; a range wholly
    // outside it gives 0.
    if (first > last) std::swap(first, last);
    for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n)
        if (Holds(n)) return n;
    return 0;
}

void CShousaiRows::Empty(int row)
{
    // There is no range check here: the caller must pass a row of 1..kRows.
    rows_[row - 1] = Rec{};
    symbols_[row - 1] = ZairyouSymbolRec{};
}

int CShousaiRows::Load()
{
    // The table is emptied before the database is opened, so a failed open cannot leave the former
    // category's rows under the new one. The removed, undo and transfer lists are not touched.
    std::fill(rows_.begin(), rows_.end(), Rec{});
    std::fill(symbols_.begin(), symbols_.end(), ZairyouSymbolRec{});
    changed_ = false;
    CZairyouDb db;
    if (kind_ < 0 || kind_ >= CZairyouDb::kTableKinds || !db.OpenToLoad(kind_, division_)) return 0;
    int placed = 0;
    DaoReadGroup group(db.Database());
    if (middle_.key != 0 && db.Seek(2, 1, middle_.key, kEqual)) {
        while (placed < kRows && !db.IsEOF(2)) {
            Rec r{};
            // The loop relies on the materials of one parent following each other in the index
            // used by Seek; the first record with another parent ends it.
            if (!db.ReadDetail(r, 0) || r.parentKey != middle_.key) break;
            // The stored row number becomes an index, so it must be checked before the write
            // below.
            if (r.key != 0 && r.row >= 1 && r.row <= kRows) {
                rows_[r.row - 1] = r;
                ++placed;
            }
            if (db.MoveNext(2)) break;
        }
    }
    db.Close();
    changed_ = false;
    // Runs after the rows are placed, because the symbols are looked up by the keys the rows now
    // hold.
    LoadSymbols();
    return 1;
}

void CShousaiRows::LoadSymbols()
{
    // keys[i] belongs to rows_[i] and to symbols_[i], so empty rows keep their place in the list
    // with key 0.
    std::vector<std::int64_t> keys(kRows);
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = rows_[i].key;  // copies: packed fields
    // Opened as a load (read-only when the file is current); a file that does not open leaves
    // every row without a symbol.
    CZairyouSymbolDb db;
    db.OpenToLoad();
    db.ReadPlaced(keys, symbols_);
}

SaveResult CShousaiRows::Save()
{
    if (!changed_) return SaveResult::NothingToSave;
    // One failed save, one message: what the database said is its cause.
    CaughtStepMessages steps;
    CZairyouDb db;
    db.NameMasterFirst();
    if (!OpenDb(db)) {
        steps.Release();
        ShowFailure(WithCause(kSaveFailedText, steps.Caught()));
        return SaveResult::NotOpened;
    }
    bool failed = false;
    // Collects the removed rows whose delete was refused. removed_ itself is replaced only after
    // the commit, so an exception leaves the whole list for the next save.
    std::vector<Rec> kept;
    try {
        // One transaction; a row the engine refuses is reported by WriteDetail and the others
        // still go in.
        DaoTransaction tx(db.Database());
        for (int n = 1; n <= kRows; ++n) {
            Rec& r = rows_[n - 1];
            if (r.key == 0) continue;
            // Row commands move records without changing this field, so the grid position is put
            // in just before each write.
            r.row = static_cast<std::int16_t>(n);
            if (!db.WriteDetail(r)) failed = true;
        }
        for (const Rec& r : removed_)
            if (!db.DeleteDetail(r.key)) kept.push_back(r);
        tx.Commit();
    } catch (const DaoException& e) {
        steps.Release();
        ShowFailure(WithCause(kSaveFailedText, e.Description()));
        return SaveResult::NotOpened;
    }
    removed_ = std::move(kept);
    steps.Release();
    // changed_ stays set on this path, so the next Save does not stop at its first check and tries
    // the rows and the remaining deletes again.
    if (failed || !removed_.empty()) {
        ShowFailure(WithCause(kSavePartlyFailedText, steps.Caught()));
        return SaveResult::PartlyFailed;
    }
    steps.ShowCaught();
    changed_ = false;
    return SaveResult::Saved;
}

void CShousaiRows::ResetLists()
{
    removed_.clear();
    ClearUndo();
}

void CShousaiRows::ClearUndo()
{
    costUndo_.clear();
    priceUndo_.clear();
}

ShousaiEdit CShousaiRows::EndEdit(int row, int col, Rec typed)
{
    // The undo lists go first, so even an edit that is refused below ends the chance to undo a
    // bulk change.
    ClearUndo();
    if (row < 1 || row > kRows) return ShousaiEdit::NotOpened;
    CZairyouDb db;
    if (!OpenDb(db)) return ShousaiEdit::NotOpened;
    const bool isNew = rows_[row - 1].key == 0;
    // The key comes from the table and not from the grid's copy; key 0 is what marks the row as a
    // new material.
    typed.key = rows_[row - 1].key;
    if (isNew && col == kColSpec) {
        // Typing only a 規格 under a material makes a variant of it.
        for (int above = row - 1; above >= 1; --above) {
            if (!Holds(above)) continue;
            Rec variant = rows_[above - 1];
            variant.key = 0;
            std::memcpy(variant.spec, typed.spec, sizeof variant.spec);
            typed = variant;
            break;
        }
    }
    // This check must follow the variant step, which is what supplies the 品名 when only a 規格 was
    // typed.
    if (typed.name[0] == '\0') {
        ShowMessage(kEmptyMaterialNameText);
        return ShousaiEdit::EmptyName;
    }
    typed.parentKey = middle_.key;
    typed.row = static_cast<std::int16_t>(row);
    // A stored material changes in memory only; the database opened above is not written for it.
    if (!isNew) {
        rows_[row - 1] = typed;
        changed_ = true;
        return ShousaiEdit::Changed;
    }
    // The row enters the table only after the write, so it holds its new key from the start and a
    // refused write leaves the slot empty.
    if (!db.WriteDetail(typed)) {
        ShowMessage(kNewMaterialFailedText);
        return ShousaiEdit::NotWritten;
    }
    rows_[row - 1] = typed;
    symbols_[row - 1] = ZairyouSymbolRec{};
    changed_ = true;
    return ShousaiEdit::Added;
}

void CShousaiRows::ReplaceRow(int row, const Rec& rec)
{
    if (!Holds(row)) return;
    // Key, parent and row number are taken from the stored row, so a record that came from another
    // material cannot change which material this row is.
    Rec r = rec;
    r.key = rows_[row - 1].key;
    r.parentKey = rows_[row - 1].parentKey;
    r.row = rows_[row - 1].row;
    rows_[row - 1] = r;
    changed_ = true;
}

void CShousaiRows::SetUnit(int row, std::string_view cp932)
{
    if (!Holds(row)) return;
    CopySjisField(rows_[row - 1].unit, cp932);
    changed_ = true;
}

void CShousaiRows::SetKubun(int row, std::uint8_t kubun)
{
    if (!Holds(row)) return;
    rows_[row - 1].kubun = kubun;
    changed_ = true;
}

int CShousaiRows::FillValue(int col, std::int64_t value, int first, int last)
{
    if (first > last) std::swap(first, last);
    int set = 0;
    for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n) {
        if (!Holds(n)) continue;
        // The column is the same for each row, so a column without a value field fails at the
        // first filled row, before anything has changed.
        if (!SetShousaiValue(rows_[n - 1], col, value)) return 0;
        ++set;
    }
    if (set) changed_ = true;
    return set;
}

int CShousaiRows::FillKubun(std::uint8_t kubun, int first, int last)
{
    if (first > last) std::swap(first, last);
    int set = 0;
    for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n) {
        if (!Holds(n)) continue;
        rows_[n - 1].kubun = kubun;
        ++set;
    }
    if (set) changed_ = true;
    return set;
}

std::int64_t CShousaiRows::BatchStartValue(int col, int first, int last) const
{
    // A first row of 0 or below stands for the whole table, whatever last holds.
    if (first <= 0) {
        first = 1;
        last = kRows;
    }
    const int n = FirstFilled(first, last);
    if (n == 0) return 0;
    // 区分 is not one of the 64-bit values, so ShousaiValue has no address for it and it is read
    // directly.
    if (col == kColKubun) return rows_[n - 1].kubun;
    return ShousaiValueOf(rows_[n - 1], col);
}

bool CShousaiRows::SetSymbol(int row, ZairyouSymbolRec symbol)
{
    if (!Holds(row)) return false;
    // The caller's key is overwritten with the material's; otherwise Symbol would not accept the
    // entry for this row.
    symbol.key = rows_[row - 1].key;
    symbols_[row - 1] = symbol;
    return SaveSymbol(symbol);
}

bool CShousaiRows::SaveSymbol(const ZairyouSymbolRec& symbol)
{
    CZairyouSymbolDb db;
    if (!db.Open()) return false;
    return db.Write(symbol) != 0;
}

// --- row commands ---------------------------------------------------------------------------

int CShousaiRows::LastEmptyAfter(int row) const
{
    // Searches from the bottom, so the lowest empty row is found and not the nearest. With rows 10
    // and 500 empty, an insert at row 3 uses up row 500, and the gap at 10 moves to 11.
    for (int e = kRows; e > row; --e)
        if (rows_[e - 1].key == 0) return e;
    return 0;
}

// Rows from..to-1 with their symbols move to from+1..to; row `from` becomes empty.
void CShousaiRows::ShiftDown(int from, int to)
{
    // Runs from the bottom up so that no row is overwritten before it is copied. What row `to`
    // held is lost, so it must be empty.
    for (int n = to; n > from; --n) {
        rows_[n - 1] = rows_[n - 2];
        symbols_[n - 1] = symbols_[n - 2];
    }
    Empty(from);
}

bool CShousaiRows::CanInsertRow(int row) const
{
    return row >= 1 && row < kRows && LastEmptyAfter(row) != 0;
}

int CShousaiRows::InsertRow(int row)
{
    if (!CanInsertRow(row)) return 0;
    const int n = LastEmptyAfter(row);
    ShiftDown(row, n);
    changed_ = true;
    ClearUndo();
    return n;
}

void CShousaiRows::RemoveRow(int row)
{
    // The current position is saved in the record because PutBack uses it as the target row. The
    // slot itself is not cleared; the caller closes or empties it.
    Rec r = rows_[row - 1];
    r.row = static_cast<std::int16_t>(row);
    removed_.push_back(r);
}

void CShousaiRows::DeleteRows(int first, int last)
{
    if (first > last) std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, kRows);
    if (first > last) return;
    // Collecting from the last row up makes the first row the newest entry. After deleting 3 to 5,
    // a restore that starts with the newest puts back 3, then 4, then 5, and each returns to its
    // old number.
    for (int n = last; n >= first; --n)
        if (Holds(n)) RemoveRow(n);
    // Deleting 3 to 5 gives k = 3: row 3 takes row 6 and so on up to row 497, which takes row 500;
    // rows 498 to 500 are emptied. Sources lie below their targets, so a forward loop is right.
    const int k = last - first + 1;
    for (int n = first; n <= kRows; ++n) {
        if (n + k <= kRows) {
            rows_[n - 1] = rows_[n + k - 1];
            symbols_[n - 1] = symbols_[n + k - 1];
        } else {
            Empty(n);
        }
    }
    changed_ = true;
    ClearUndo();
}

void CShousaiRows::EraseRows(int first, int last)
{
    if (first > last) std::swap(first, last);
    for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n) {
        if (!Holds(n)) continue;
        RemoveRow(n);
        Empty(n);
        changed_ = true;
    }
    // Undo is dropped even when the range held no material, while the changed flag is raised only
    // for a row that was erased.
    ClearUndo();
}

bool CShousaiRows::PutBack(const Rec& rec)
{
    const int n = rec.row;
    if (n < 1 || n > kRows) return false;
    if (Holds(n)) {
        // A filled target needs an empty row further down to absorb the shift. Without one the
        // table is left as it is and the entry is not placed.
        const int e = LastEmptyAfter(n);
        if (e == 0) return false;
        ShiftDown(n, e);
    }
    rows_[n - 1] = rec;
    changed_ = true;
    return true;
}

bool CShousaiRows::Restore(std::vector<int> indices)
{
    ClearUndo();
    const bool ok = RestoreRemovedRows(removed_, std::move(indices), [this](const Rec& r) { return PutBack(r); });
    // Removed records carry no symbols, so these are read again, also after a partial restore,
    // since some rows may already be back.
    LoadSymbols();
    return ok;
}

bool CShousaiRows::CanCopyRow(int row) const
{
    // An empty row is required at row + 2 or below, so an empty row + 1 alone does not allow a
    // copy. This also guarantees that CopyRow finds a row to absorb the shift when row + 1 is
    // filled.
    if (!Holds(row) || row > kRows - 2) return false;
    for (int n = row + 2; n <= kRows; ++n)
        if (rows_[n - 1].key == 0) return true;
    return false;
}

int CShousaiRows::CopyRow(int row, bool* written)
{
    if (written) *written = false;
    if (!CanCopyRow(row)) return 0;
    ClearUndo();
    const int target = row + 1;
    // The rows below move only once the copy is stored: a refused copy leaves them where they were.
    const int absorbed = Holds(target) ? LastEmptyAfter(target) : target;
    Rec copy = rows_[row - 1];
    // Key 0 makes WriteDetail store a new material; the key it gives is then in copy and is used
    // for the symbol below.
    copy.key = 0;
    copy.row = static_cast<std::int16_t>(target);
    CZairyouDb db;
    if (!OpenDb(db) || !db.WriteDetail(copy)) return 0;
    if (absorbed != target) ShiftDown(target, absorbed);
    rows_[target - 1] = copy;
    changed_ = true;
    if (written) *written = true;
    // The shift began at row + 1, so the source row and its symbol are still in place here.
    if (const ZairyouSymbolRec* s = Symbol(row)) {
        ZairyouSymbolRec sym = *s;
        sym.key = copy.key;
        symbols_[target - 1] = sym;
        SaveSymbol(sym);
    }
    return absorbed;
}

bool CShousaiRows::MoveRow(int from, int to)
{
    ClearUndo();
    if (!Holds(from) || to < 1 || to > kRows || to == from) return false;
    // Record and symbol are copied out first, because the loops below overwrite the source slot.
    const Rec moving = rows_[from - 1];
    const ZairyouSymbolRec movingSymbol = symbols_[from - 1];
    // An empty target takes the material and leaves a gap at the source. A filled one makes the
    // rows between close up: moving 2 to 5 brings 3, 4 and 5 up to 2, 3 and 4; moving 5 to 2
    // pushes 2, 3 and 4 down to 3, 4 and 5.
    if (!Holds(to)) {
        Empty(from);
    } else if (to > from) {
        for (int n = from; n < to; ++n) {
            rows_[n - 1] = rows_[n];
            symbols_[n - 1] = symbols_[n];
        }
    } else {
        for (int n = from; n > to; --n) {
            rows_[n - 1] = rows_[n - 2];
            symbols_[n - 1] = symbols_[n - 2];
        }
    }
    rows_[to - 1] = moving;
    symbols_[to - 1] = movingSymbol;
    changed_ = true;
    return true;
}

// --- transfer area --------------------------------------------------------------------------

bool CShousaiRows::CanStoreTransfer(bool wholeRows, int activeRow) const
{
    return wholeRows || (activeRow >= 1 && activeRow <= kRows);
}

int CShousaiRows::StoreTransfer(int first, int last, bool wholeRows, int activeRow)
{
    // The area holds materials of one middle category only; storing from another one starts it
    // afresh.
    if (transfer_.empty() || transferMiddle_ != middle_.key) {
        transfer_.clear();
        transferMiddle_ = middle_.key;
    }
    if (wholeRows) {
        // Whole rows replace what was collected, while a single active row is added to it.
        transfer_.clear();
        if (first > last) std::swap(first, last);
        for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n)
            if (Holds(n)) transfer_.push_back(rows_[n - 1]);
        return static_cast<int>(transfer_.size());
    }
    if (!Holds(activeRow)) return 0;
    const Rec& r = rows_[activeRow - 1];
    // A material already in the area is refreshed with its present values, so one key is not
    // listed twice.
    auto same = std::find_if(transfer_.begin(), transfer_.end(), [&](const Rec& t) { return t.key == r.key; });
    if (same != transfer_.end()) {
        *same = r;
    } else if (transfer_.size() < static_cast<std::size_t>(kRows)) {
        transfer_.push_back(r);
    } else {
        return 0;
    }
    return 1;
}

bool CShousaiRows::CanTakeTransfer() const
{
    // The category the entries came from cannot take them back, as its table may still hold the
    // same keys.
    return !transfer_.empty() && transferMiddle_ != middle_.key;
}

int CShousaiRows::TakeTransfer()
{
    if (!CanTakeTransfer()) return 0;
    int placed = 0;
    // next only moves forward, since each row it has passed is filled, either before or by this
    // loop.
    int next = 1;
    for (Rec r : transfer_) {
        while (next <= kRows && Holds(next)) ++next;
        if (next > kRows) break;
        // Only the parent changes here, in memory. The key stays, so it is the next Save that
        // writes the material under its new category.
        r.parentKey = middle_.key;
        rows_[next - 1] = r;
        changed_ = true;
        ++placed;
    }
    CancelTransfer();
    // The area keeps records without symbols, so the placed rows get theirs by key from the symbol
    // database.
    LoadSymbols();
    return placed;
}

void CShousaiRows::CancelTransfer()
{
    transfer_.clear();
    transferMiddle_ = 0;
}

// --- price rules ----------------------------------------------------------------------------

bool CShousaiRows::AdjustCostPercent(std::int64_t percent, int first, int last)
{
    if (percent == 0) return false;
    if (first > last) std::swap(first, last);
    // Only the cost list starts anew; the price list keeps its own last change, so the two can be
    // undone separately.
    costUndo_.clear();
    for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n) {
        if (!Holds(n)) continue;
        Rec& r = rows_[n - 1];
        CostUndoRec u{r.key, {r.costs[0], r.costs[1], r.costs[2], r.costs[3]}};
        costUndo_.push_back(u);
        for (int k = 0; k < 4; ++k) {
            const std::int64_t c = r.costs[k];
            // The change is worked out from the old cost and added to it: at 125,000 (12.5 %) a
            // cost of 1,000 becomes 1,125.
            r.costs[k] = c + SignedPercentOf(c, percent);
        }
        changed_ = true;
    }
    return true;
}

bool CShousaiRows::AdjustPricePercent(std::int64_t percent, int first, int last)
{
    if (percent == 0) return false;
    if (first > last) std::swap(first, last);
    priceUndo_.clear();
    for (int n = std::max(first, 1); n <= std::min(last, kRows); ++n) {
        if (!Holds(n)) continue;
        Rec& r = rows_[n - 1];
        PriceUndoRec u{r.key, {r.prices[0], r.prices[1], r.prices[2], r.prices[3]}};
        // The old prices are stored before the loop below changes them, for each filled row in the
        // range.
        priceUndo_.push_back(u);
        for (int k = 0; k < 4; ++k) {
            const std::int64_t p = r.prices[k];
            r.prices[k] = p + SignedPercentOf(p, percent);
        }
        changed_ = true;
    }
    return true;
}

void CShousaiRows::PricesFromCosts(const std::array<std::int64_t, 4>& rates)
{
    priceUndo_.clear();
    for (Rec& r : rows_) {
        if (r.key == 0) continue;
        // Each filled row is kept for undo, even if its rates leave all four prices as they are.
        priceUndo_.push_back(PriceUndoRec{r.key, {r.prices[0], r.prices[1], r.prices[2], r.prices[3]}});
        for (int i = 0; i < 4; ++i)
            if (rates[static_cast<std::size_t>(i)] > 0) r.prices[i] = AddPercent(r.costs[i], rates[static_cast<std::size_t>(i)]);
    }
    changed_ = true;
}

void CShousaiRows::CostsFromPrices(const std::array<std::int64_t, 4>& rates)
{
    costUndo_.clear();
    for (Rec& r : rows_) {
        // A row without a 標準単価 is skipped as a whole, even if ranks A to C have prices.
        if (r.key == 0 || r.prices[0] <= 0) continue;
        costUndo_.push_back(CostUndoRec{r.key, {r.costs[0], r.costs[1], r.costs[2], r.costs[3]}});
        r.costs[0] = PercentOf(r.prices[0], rates[0]);
        // With prices 1000, 0, 900, 0 and rates of 80, 70, 60 and 50 %, the costs of 標準 and B
        // become 800 and 540, while A and C keep theirs.
        for (int i = 1; i < 4; ++i)
            if (r.prices[i] > 0) r.costs[i] = PercentOf(r.prices[i], rates[static_cast<std::size_t>(i)]);
    }
    changed_ = true;
}

void CShousaiRows::FromListPrice(const std::array<std::int64_t, 8>& rates)
{
    // This rule can change both sides, so it fills both lists; taking it back fully needs
    // UndoPrices and UndoCosts.
    priceUndo_.clear();
    costUndo_.clear();
    for (Rec& r : rows_) {
        if (r.key == 0) continue;
        priceUndo_.push_back(PriceUndoRec{r.key, {r.prices[0], r.prices[1], r.prices[2], r.prices[3]}});
        costUndo_.push_back(CostUndoRec{r.key, {r.costs[0], r.costs[1], r.costs[2], r.costs[3]}});
        for (int i = 0; i < 4; ++i) {
            // rates[0..3] belong to the prices and rates[4..7] to the costs of the same ranks,
            // hence i + 4 below.
            if (rates[static_cast<std::size_t>(i)] > 0) r.prices[i] = PercentOf(r.listPrice, rates[static_cast<std::size_t>(i)]);
            if (rates[static_cast<std::size_t>(i + 4)] > 0)
                r.costs[i] = PercentOf(r.listPrice, rates[static_cast<std::size_t>(i + 4)]);
        }
    }
    changed_ = true;
}

bool CShousaiRows::UndoCosts()
{
    if (costUndo_.empty()) return false;
    for (const CostUndoRec& u : costUndo_) {
        // The material is found by its key and not by its row; a key no longer in the table is
        // passed over. The list is not emptied, so a second call puts back the same values.
        for (Rec& r : rows_) {
            if (r.key == 0 || r.key != u.key) continue;
            std::memcpy(r.costs, u.costs, sizeof r.costs);
            changed_ = true;
            break;
        }
    }
    return true;
}

bool CShousaiRows::UndoPrices()
{
    if (priceUndo_.empty()) return false;
    for (const PriceUndoRec& u : priceUndo_) {
        for (Rec& r : rows_) {
            if (r.key == 0 || r.key != u.key) continue;
            // All four ranks are put back at once, as a byte copy because both records are packed.
            std::memcpy(r.prices, u.prices, sizeof r.prices);
            changed_ = true;
            break;
        }
    }
    return true;
}

// --- CSV merge ------------------------------------------------------------------------------

namespace {

// The record's 16 values in the material's fields: 定価, 標準単価, 単価A-C, 標準原価, 原価A-C,
// 標準 to 補助歩掛.
void SetCsvTarget(ZairyouShousaiRec& r, int i, std::int64_t value)
{
    // The record lists all prices before all costs, while the grid alternates them: 0 goes to
    // column 4, 1-4 to 5, 7, 9, 11, 5-8 to 6, 8, 10, 12, and 9-15 to 13-19.
    const int col = i == 0 ? 4 : i <= 4 ? 5 + 2 * (i - 1) : i <= 8 ? 6 + 2 * (i - 5) : 13 + (i - 9);
    SetShousaiValue(r, col, value);
}

}  // namespace

std::string CShousaiRows::CsvDroppedText(const CsvMergeCounts& counts)
{
    return std::to_string(counts.added) + " 件の材料を追加し、" + std::to_string(counts.updated) +
           " 件の材料を更新しました。\n" + std::to_string(counts.dropped) + " 件は、この中分類の材料が " +
           std::to_string(kRows) + " 件に達して空きの行がないため、取り込みませんでした。";
}

int CShousaiRows::MergeCsv(const CsvZairyouRec* records, int count, CsvMergeCounts* counts)
{
    // The counts are cleared before any return, so a merge that stops early or fails reports
    // zeros.
    if (counts) *counts = CsvMergeCounts{};
    if (!records || count <= 0) return 0;
    int updated = 0, dropped = 0;
    CZairyouDb db;
    // One pass of writes: the file is not mapped (setting a map up and tearing it down at close
    // costs more than the few pages this reads).
    db.Database().MapFile(false);
    const bool open = OpenDb(db) != 0;
    int added = 0;
    // The rows by 品名, 規格 and 単位: a record updates every row that holds all three, so each
    // record looks up its rows instead of comparing itself with the whole pane.
    const auto textKey = [](const char* name, std::size_t nn, const char* spec, std::size_t ns, const char* unit,
                            std::size_t nu) {
        std::string key(FieldView(name, nn));
        // The NUL keeps the fields apart: 品名 "AB" with 規格 "C" differs from "A" with "BC".
        // FieldView stops at the first NUL, so a field cannot contain one itself.
        key += '\0';
        key += FieldView(spec, ns);
        key += '\0';
        key += FieldView(unit, nu);
        return key;
    };
    const auto rowKey = [&](const Rec& r) {
        return textKey(r.name, sizeof r.name, r.spec, sizeof r.spec, r.unit, sizeof r.unit);
    };
    std::unordered_map<std::string, std::vector<std::size_t>> byText;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].key != 0) byText[rowKey(rows_[i])].push_back(i);
    // The new rows are written as one write group: a failed write (or a kill) leaves the master
    // without any of them, and the pane's rows as they were: each row the merge changes is kept
    // as it was before its first change (an empty row only by its place).
    std::vector<std::pair<std::size_t, Rec>> before;
    std::vector<std::size_t> filled;
    std::vector<char> kept(rows_.size(), 0);
    // Must run before the row is changed. Only the first call for a row counts, so a row hit by
    // several records still goes back to its state before the merge.
    const auto keep = [&](std::size_t i) {
        if (kept[i]) return;
        kept[i] = 1;
        static const Rec kEmpty{};
        if (std::memcmp(&rows_[i], &kEmpty, sizeof(Rec)) != 0) before.emplace_back(i, rows_[i]);
    };
    const bool savedChanged = changed_;
    std::size_t nextFree = 0;  // rows below are all held: a row only fills here
    const auto merge = [&] {
        for (int k = 0; k < count; ++k) {
            const CsvZairyouRec& c = records[k];
            const std::string key = textKey(c.name, sizeof c.name, c.spec, sizeof c.spec, c.unit, sizeof c.unit);
            if (const auto hit = byText.find(key); hit != byText.end()) {
                for (const std::size_t i : hit->second) {
                    keep(i);
                    // In a matched row a zero means that the record has no value there, so the
                    // present value stays. A new row below takes all 16, zeros included.
                    for (int v = 0; v < 16; ++v)
                        if (c.values[v] != 0) SetCsvTarget(rows_[i], v, c.values[v]);
                }
                changed_ = true;
                // Counts records and not rows: one record that changes three equal rows adds 1.
                ++updated;
                continue;
            }
            while (nextFree < static_cast<std::size_t>(kRows) && Holds(static_cast<int>(nextFree) + 1)) ++nextFree;
            if (nextFree >= static_cast<std::size_t>(kRows)) {  // the pane is full: the record is dropped, and counted
                ++dropped;
                continue;
            }
            Rec r{};
            r.parentKey = middle_.key;
            r.row = static_cast<std::int16_t>(nextFree + 1);
            CopySjisField(r.name, SjisFieldText(c.name, sizeof c.name));
            CopySjisField(r.spec, SjisFieldText(c.spec, sizeof c.spec));
            CopySjisField(r.unit, SjisFieldText(c.unit, sizeof c.unit));
            for (int v = 0; v < 16; ++v) SetCsvTarget(r, v, c.values[v]);
            changed_ = true;
            if (!open) continue;
            // Leaving with false makes the whole merge fail, and the rows changed so far are put
            // back below.
            if (!db.WriteDetail(r)) return false;
            keep(nextFree);
            rows_[nextFree] = r;
            filled.push_back(nextFree);
            // The new row joins the lookup, so a later record with the same three texts updates
            // it. Two such records for an empty pane give one added and one updated.
            byText[rowKey(r)].push_back(nextFree);
            ++added;
        }
        return true;
    };
    // Without an open database the merge still updates matching rows in memory, but makes no new
    // ones.
    const bool merged = open ? dao_field::WriteGroup(db.Database(), merge) : merge();
    if (!merged) {
        // Touched rows are emptied first and the saved ones then put back, because a row that was
        // empty before the merge has no entry in `before`.
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (kept[i]) rows_[i] = Rec{};
        for (const auto& [i, row] : before) rows_[i] = row;
        changed_ = savedChanged;
        return 0;
    }
    // Symbols are cleared only after success, so a failed merge leaves them as they were.
    for (const std::size_t i : filled) symbols_[i] = ZairyouSymbolRec{};
    if (counts) *counts = CsvMergeCounts{added, updated, dropped};
    return added;
}
