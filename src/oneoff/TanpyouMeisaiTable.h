// The 500 detail rows of the open one-off document with their composite copies, and every
// command that changes them: typed edits, picks, insert, move, copy, delete and erase with
// restore, sort, total and subtotal, discount, comment, tax, repetition, merge and take-over.
// The input sheet draws the rows and asks the user; the table keeps no window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cad/CadShuukei.h"
#include "oneoff/TanpyouMeisai.h"

// Columns of the input grid.
namespace TanpyouCol {
inline constexpr int kDate = 1, kName = 2, kSpec = 3, kQuantity = 4, kUnit = 5, kSalePrice = 6, kSale = 7,
                     kBikou = 8, kCostPrice = 9, kCost = 10, kProfit = 11, kRate = 12, kFigure = 13;
inline constexpr int kCount = 13;
}  // namespace TanpyouCol

// The row of one CAD item: its mapped material as a pick from the tables (prices by the header's
// ranks) when `entry` holds one, else a free material row of the item's texts; the item's
// quantity and the CAD flag either way.
TanpyouMeisaiRec TanpyouCadRow(const CadShuukeiRec& item, const CadZairyouEntry& entry, const TanpyouJouhouRec& header);

class CTanpyouMeisaiTable {
public:
    enum class Result { Done, Unchanged, Full, Duplicate, Occupied };

    CTanpyouMeisaiTable();

    static bool InRange(int row) { return row >= 1 && row <= kTanpyouRows; }

    // Rows are 1-based.
    const TanpyouMeisaiRec& Row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    TanpyouMeisaiRec& MutableRow(int row) { return rows_[static_cast<std::size_t>(row - 1)]; }
    bool IsUsed(int row) const { return InRange(row) && Row(row).kind != kTanpyouEmpty; }
    std::vector<TanpyouMeisaiRec>& Rows() { return rows_; }
    const std::vector<TanpyouMeisaiRec>& Rows() const { return rows_; }
    std::vector<TanpyouFukugouRec>& Slots() { return slots_; }
    const std::vector<TanpyouFukugouRec>& Slots() const { return slots_; }
    // All rows and slots empty, the restore area too.
    void Clear();
    // The 0-based index of the last used row, 0 when none.
    int LastUsedIndex() const;

    // The composite copy of a row's link key (null when the key is 0 or has none).
    TanpyouFukugouRec* SlotOf(std::int64_t linkKey);
    // A new link key from the clock, above every key made before in this program.
    static std::int64_t NewLinkKey();

    // Typed edits. Whether a cell of `col` may be edited on `row`.
    bool CanEdit(int row, int col) const;
    // An edit of `col` on `row` ended with a change: an empty row becomes a comment row, a
    // comment row whose quantity or unit changed a free material row; then the texts of the line
    // (UTF-8, by column) are read back into the row. False when the edit was not allowed.
    bool ApplyEdit(int row, int col, const std::function<std::string(int col)>& cellText);
    // The line's texts read back into `row`: texts cut at their widths (a text equal to the
    // field's own is kept byte for byte), numbers that parse.
    static void ReadBack(TanpyouMeisaiRec& row, const std::function<std::string(int col)>& cellText);

    // Picks. The row a picked material or composite goes to; 0 when there is no room.
    int FindMaterialInsertRow() const;
    // The row filled, 0 (nothing changed) when there was no room. `figure` is the material's
    // 32-byte display figure (null: none).
    int InsertMaterial(const ZairyouShousaiRec& material, const ZairyouChuubunruiRec& middle,
                       const TanpyouJouhouRec& header, std::int32_t position, const std::uint8_t* figure);
    int InsertComposite(const FukugouShousaiRec& composite, std::int32_t position);

    // CAD pick-ups. Every row taken from the CAD removed, the rows below moving up.
    void RemoveCadRows();
    enum class CadResult { Done, Full, NoRoom };
    // One row per item (entries in the same order) from the row a pick goes to, the rows there
    // moving down; with `replace` the earlier CAD rows go first. Full (no row for a pick) and
    // NoRoom (fewer empty rows at the end than items) leave every row as it was.
    CadResult InsertCadRows(const std::vector<CadShuukeiRec>& items, const std::vector<CadZairyouEntry>& entries,
                            const TanpyouJouhouRec& header, bool replace, int* first = nullptr);

    // Insert a blank row at `row`: rows move down into the last empty row below it.
    bool CanInsertBlank(int row) const;
    bool InsertBlank(int row);
    // Whether `row` or some row below it is empty (total, subtotal, discount, comment).
    bool HasRoomAt(int row) const;
    // Makes `row` empty by moving it and the rows below down into the last empty row below.
    bool MakeRoomAt(int row);
    // Moves the row `from` to `to` (used: the rows between shift; empty: the row goes there).
    bool Move(int from, int to);
    bool CanCopy(int row) const;
    // The row copied to the row below it (the rows below moving down one).
    bool Copy(int row);
    // Removes rows first..last into the restore area (delete closes the gap, erase leaves it).
    void Delete(int first, int last);
    void Erase(int first, int last);
    int RestoreCount() const { return restoreCount_; }
    bool RestoreIsDelete() const { return restoreDelete_; }
    void ClearRestore() { restoreCount_ = 0; }
    // Full when a delete's rows would push a used row past row 500, or when no empty row is left
    // for an erased row whose place an insert took; Occupied when an erased row's place holds a
    // row now (nothing changes then). Inserting a blank row moves the places kept with the rows.
    Result Restore();
    // Stable: flagged materials by table position, free materials, other rows, empty rows.
    void Sort();
    static bool SortsBefore(const TanpyouMeisaiRec& a, const TanpyouMeisaiRec& b);

    // Total rows: 計 (kTanpyouKei) or 小計 (kTanpyouSubtotal), made at `row`.
    bool InsertTotal(int row, std::uint8_t type);
    // A discount row at `row` (insert) or rewritten in place (`insert` false); name in CP932.
    bool SetDiscount(int row, bool insert, const std::string& name, int mode, std::int64_t rate, std::int64_t amount);
    bool InsertComment(int row, const std::string& text);

    // The first tax row, 0 when none.
    int TaxRow() const;
    // Mode 1 sets the tax row's rate (made when missing), 0 and 2 remove it; the header's tax
    // mode becomes `mode`. Full (nothing changed) when the new row would push a used row out.
    Result ApplyTax(int mode, std::int64_t rate, const std::string& name, TanpyouJouhouRec& header);

    int RepeatRow() const;
    // choice 0 要 (with name, count and unit, CP932), 1 不要. Full when there is no room.
    Result ApplyRepetition(int choice, const std::string& name, int count, const std::string& unit);

    // Same materials and composites summed into their first row; true when anything merged.
    bool Merge();

    // Another document of the customer as a row; the row, or Duplicate / Full.
    Result TakeOver(const TanpyouJouhouRec& other, int* at = nullptr);

private:
    // Shifts rows row..499 down one; false (nothing changed) when row 500 is used and `row` too.
    bool OpenRowAt(int row);
    // Rows below `row` move up one, row 500 becomes empty.
    void RemoveRow(int row);
    // The composite copy of `source` under a new link key (into the first free slot).
    void CopySlot(TanpyouMeisaiRec& row);
    void FreeSlot(const TanpyouMeisaiRec& row);
    void Remove(int first, int last, bool closeGap);
    // The kept places after a blank row was inserted at `row`, taking the empty row `empty`.
    void ShiftRestore(int row, int empty);
    // The restore of erased rows (Restore's erase mode), all or nothing.
    Result RestoreErased();

    std::vector<TanpyouMeisaiRec> rows_;
    std::vector<TanpyouFukugouRec> slots_;
    std::vector<TanpyouMeisaiRec> restoreRows_;
    std::vector<TanpyouFukugouRec> restoreSlots_;
    // Per erased row: its place was the empty row an insert took, so it goes back before the row
    // now at its kept place (the rows making room) rather than into an empty place.
    std::vector<char> restoreBetween_;
    int restoreCount_ = 0;
    bool restoreDelete_ = false;
};
