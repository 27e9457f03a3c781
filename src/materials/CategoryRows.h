// The row table behind a category pane of a material master: one category per grid row, the
// row's number stored as 行番号 by each save. New categories are written at once (to get their
// keys); erased and deleted ones are written with 行番号 0 at once and removed, with everything
// under them, by the next save. One class serves every level of every master: the level type
// names the master's table, the record, and what a row is and what lies under it.
//
// A level provides:
//   Db, Rec, kRows, kCopyFirstFreeOffset, kEmptyNameText, kOwnedByDivision, kTableKinds;
//   Open(db, kind, division), Connection(db) (for write groups);
//   SeekOwner(db, owner), AtEnd(db), Next(db) (nonzero: stop), ReadCurrent(db, rec);
//   Owner(rec), Adopt(rec, db, parent) (a new row's owner), ClearNew(rec) (what a named row
//   starts without), Reparent(rec, parent) (a transferred row), Write(db, rec), Delete(db, key);
//   CopyChildren(db, from, to) (within one table);
//   CanRestore(kind), CopyAreaSource(kind), CopyAreaTarget(kind) and TakeOut, which copies
//   what lies under an entry of another table kind: TakeOut(), Copy(sourceKind, from, db, to).
// and may provide (the defaults in brackets):
//   RowOf(rec), SetRowOf(rec, row) [the record's 1-based `row`], for records that keep their
//   place in another field; kMarkRemovedAtOnce [true]: erased and deleted rows are written with
//   行番号 0 at once, else nothing is written before the save. kEmptyNameText may be a nullptr_t (an
//   empty name is refused without a message).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kRestoreFailedText = "一部／全部が復活できません。";
inline constexpr const char* kSaveFailedText = "変更を保存できませんでした。";
inline constexpr const char* kSavePartlyFailedText =
    "変更の一部を保存できませんでした。次の保存でもう一度書き込みます。";

// Outcome of ending a name edit.
enum class NameEdit {
    Unchanged,    // same name, or row outside the table
    Renamed,      // a stored row took the new name (written by the next save)
    Added,        // a new row was written at once and holds its key
    EmptyRefused, // empty name: the entry keeps its stored name (the caller puts it back)
    NotWritten,   // a new row could not be written: it stays empty
};

enum class SaveResult { NothingToSave, Saved, NotOpened, PartlyFailed };

// Puts back the listed removed rows (indices into `removed`, taken newest first, each once)
// through `putBack`; a restored row leaves the list. The first that finds no room stops the rest
// with kRestoreFailedText (false); those stay listed.
template <class Rec, class PutBack>
bool RestoreRemovedRows(std::vector<Rec>& removed, std::vector<int> indices, PutBack putBack);

template <class Level>
class CategoryRows {
public:
    using Rec = typename Level::Rec;
    static constexpr int kRows = Level::kRows;

    // One entry of the inter-table copy area: the table it was taken from, read again at take-out.
    struct CopyEntry {
        Rec rec;
        int sourceKind;
    };

    CategoryRows();

    // Table kind (below the level's count) and division; other kinds are ignored.
    void SetTable(int kind, int division);
    // The row whose children the table holds (levels not owned by the division).
    void SetParent(std::int64_t majorKey) { parent_ = majorKey; }
    int TableKind() const { return kind_; }
    int Division() const { return division_; }
    std::int64_t Parent() const { return parent_; }

    // Empties the table and reads the stored rows by 行番号 (rows 0, beyond the table, of another
    // division or parent are skipped). Clears the modified flag and the deleted-rows list.
    // 0 when the database does not open (its message has been shown).
    int Load();
    // Writes every entry with its row as 行番号, then removes the deleted rows with everything
    // under them. On failure says so and keeps the modified flag (and the rows not removed), so
    // that the next save tries again.
    SaveResult Save();

    bool IsModified() const { return modified_; }
    void SetModified() { modified_ = true; }
    bool Holds(int row) const { return row >= 1 && row <= kRows && rows_[row - 1].key != 0; }
    // Row 1..kRows; a row outside gives an empty record.
    const Rec& Entry(int row) const;
    // Replaces the fields of a stored row (the pane's percentage cells); sets the modified flag.
    void SetEntry(int row, const Rec& rec);
    bool HasStoredRows() const;

    // The end of a name edit (CP932 text, cut to 30 bytes at a character boundary).
    NameEdit SetName(int row, std::string_view cp932);
    // Writes a new row at once into the empty row `row` (the record as the caller filled it,
    // its owner and place set here); false when the row is taken or the write failed.
    bool AddEntry(int row, Rec rec);

    bool CanInsertRow(int row) const;
    bool CanCopyRow(int row) const;
    bool CanMoveRow(int row) const { return Holds(row); }
    bool AnyStored(int first, int last) const;
    bool CanRestore() const;

    // Blank row at `row`; the rows down to the last empty one move one down.
    bool InsertRow(int row);
    // Rows first..last holding a category go to the deleted-rows list and are stored with
    // 行番号 0; erase leaves their rows empty, delete closes the table up. 0 when the
    // database does not open.
    int EraseRows(int first, int last);
    int DeleteRows(int first, int last);
    // Copies the row below itself (pushing rows down to the next empty one when the next row is
    // taken) with everything under it, under new keys and without line symbols, in one
    // transaction. True when the copy was written.
    bool CopyRow(int row);
    // Moves the row `from` to `to`: onto an empty row it just moves; onto a taken row the rows in
    // between shift by one. Nothing on `to` outside the table or equal to `from`.
    bool MoveRow(int from, int to);

    // The deleted-rows list, oldest first; 行番号 is the row each came from.
    const std::vector<Rec>& Removed() const { return removed_; }
    // Puts back the listed entries (indices into Removed()), as the restore dialog marks them,
    // newest first. Stops with kRestoreFailedText when one finds no room; those left stay listed.
    bool Restore(std::vector<int> indices);

    // Inter-table copy area: stored from the kinds the level copies from, taken out into the
    // kinds it copies to, with everything under each entry. Rows 0,0 store the whole table.
    bool CanStoreCopyArea(int activeRow) const;
    bool CanTakeOutCopyArea() const;
    int StoreCopyArea(int first, int last);
    // Places the entries into the empty rows from the top; the area is emptied in any case.
    // Returns the number placed.
    int TakeOutCopyArea();
    void CancelCopyArea() { copyArea_.clear(); }
    const std::vector<CopyEntry>& CopyArea() const { return copyArea_; }

    // Transfer area (levels under a parent): moves rows to another parent of the same table.
    int StoreTransfer(int first, int last, bool wholeRows, int activeRow);
    bool CanTakeOutTransfer() const;
    int TakeOutTransfer();
    void CancelTransfer();
    const std::vector<Rec>& TransferArea() const { return transfer_; }

    static constexpr std::size_t kCopyAreaCapacity = kRows;

private:
    using Db = typename Level::Db;
    int OpenDb(Db& db) const;
    // Moves the stored rows of first..last to the removed list (marking them in `db` when the
    // level wants that and `db` is given).
    bool StoreRemoved(Db* db, int first, int last);
    void ShiftDown(int from, int to);
    int LastEmptyAfter(int row) const;
    void Empty(int row) { rows_[row - 1] = Rec{}; }
    bool PutBack(const Rec& rec);

    int kind_ = 0xFFFF;
    int division_ = 0xFFFF;
    std::int64_t parent_ = 0;
    bool modified_ = false;
    std::vector<Rec> rows_;
    std::vector<Rec> removed_;
    std::vector<CopyEntry> copyArea_;
    std::vector<Rec> transfer_;
    std::int64_t transferParent_ = 0;
    int transferKind_ = -1;
};

