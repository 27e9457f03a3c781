// The row table behind the material detail pane: the materials of one middle category, one per
// grid row (at most 500), their line symbols, the removed rows, the two undo lists of the bulk
// price commands and the transfer area that carries materials to another middle category.
// New materials are written at once (to get their keys); every other change waits for Save,
// which stores each row's number as 行番号 and deletes the removed rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "materials/bugake/CategoryRows.h"
#include "materials/bugake/CsvZairyou.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouSymbolDb.h"

#pragma pack(push, 1)
// The costs (or prices) of one material before a bulk change: 標準, A, B, C.
struct CostUndoRec {
    std::int64_t key;
    std::int64_t costs[4];
};
struct PriceUndoRec {
    std::int64_t key;
    std::int64_t prices[4];
};
#pragma pack(pop)
static_assert(sizeof(CostUndoRec) == 40);
static_assert(sizeof(PriceUndoRec) == 40);

inline constexpr int kShousaiRows = 500;
inline constexpr int kShousaiCols = 29;
// Grid columns: 1 品名, 2 規格, 3 単位, 4-27 values, 28 区分, 29 記号.
inline constexpr int kColName = 1;
inline constexpr int kColSpec = 2;
inline constexpr int kColUnit = 3;
inline constexpr int kColFirstValue = 4;
inline constexpr int kColFirstFactor = 13;  // 標準歩掛; 13-19 labour factors, 20-27 rates
inline constexpr int kColLastValue = 27;
inline constexpr int kColKubun = 28;
inline constexpr int kColSymbol = 29;

inline constexpr const char* kNewMaterialFailedText = "新規材料の登録、更新に失敗しました。";
inline constexpr const char* kEmptyMaterialNameText = "品名は空白にできません。";

// The field of a value column (4 定価, 5/6 標準単価/標準原価, 7-12 A-C price and cost, 13-19 歩掛,
// 20-27 rates), read and written by value (the record is packed); nullptr / 0 / false for any
// other column.
void* ShousaiValue(ZairyouShousaiRec& rec, int col);
std::int64_t ShousaiValueOf(const ZairyouShousaiRec& rec, int col);
bool SetShousaiValue(ZairyouShousaiRec& rec, int col, std::int64_t value);

// The end of a changed cell edit.
enum class ShousaiEdit {
    NotOpened,   // the database did not open (its message shown): nothing changed
    Changed,     // a stored row took the typed values (written by the next save)
    Added,       // a new material was written at once and holds its key
    NotWritten,  // a new material could not be written: the row stays empty
    EmptyName,   // no 品名: refused with its message; the row keeps what it held
};

class CShousaiRows {
public:
    using Rec = ZairyouShousaiRec;
    static constexpr int kRows = kShousaiRows;

    CShousaiRows();

    // Table kind 0-4 and division; a kind of 5 or above is ignored.
    void SetTable(int kind, int division);
    int TableKind() const { return kind_; }
    int Division() const { return division_; }
    // The middle category shown: its key is the parent of new materials.
    void SetMiddle(const ZairyouChuubunruiRec& middle) { middle_ = middle; }
    const ZairyouChuubunruiRec& Middle() const { return middle_; }

    // Empties the table and reads the middle category's materials by 行番号 (0 or above 500 are
    // skipped; of two with one number the later wins), then their symbols. Clears the changed
    // flag. 0 when the database does not open (its message shown; no rows).
    int Load();
    // Reads the symbol of every filled row again (none when the symbol database does not open).
    void LoadSymbols();
    // Writes every filled row with its row number as 行番号 and deletes the removed rows, in one
    // transaction. A row or delete the engine refuses is reported and the rest go on; then the
    // changed flag and the removed rows not deleted stay, and the user is told that not
    // everything was saved. A database that does not open keeps everything and says so.
    SaveResult Save();
    // The removed-rows list and both undo lists are emptied (showing or hiding the pane).
    void ResetLists();

    bool IsChanged() const { return changed_; }
    void SetChanged() { changed_ = true; }
    bool Holds(int row) const { return row >= 1 && row <= kRows && rows_[row - 1].key != 0; }
    // Row 1..500; outside, an empty record.
    const Rec& Row(int row) const;
    const std::vector<Rec>& Rows() const { return rows_; }
    // The row's symbol while its key is the material's; else nullptr.
    const ZairyouSymbolRec* Symbol(int row) const;
    bool AnyFilled(int first, int last) const;
    int FirstFilled(int first, int last) const;

    // The end of a changed edit of column `col` of `row`; `typed` is the row as the grid now
    // shows it (read over the stored row). A new row edited in 規格 takes the nearest material
    // above it with the typed 規格. Both undo lists are emptied.
    ShousaiEdit EndEdit(int row, int col, Rec typed);
    // A stored row's fields replaced (input aids); its key and place stay. Marks changed.
    void ReplaceRow(int row, const Rec& rec);
    // 単位 (CP932, cut at 8 bytes) or 区分 of a stored row; marks changed.
    void SetUnit(int row, std::string_view cp932);
    void SetKubun(int row, std::uint8_t kubun);
    // Every filled row of first..last takes the value in column `col` (4-27) or the class;
    // the number of rows set (changed when any).
    int FillValue(int col, std::int64_t value, int first, int last);
    int FillKubun(std::uint8_t kubun, int first, int last);
    // The value the batch input starts from: column `col` of the first filled row of
    // first..last (1..500 when first is 0 or below), else 0. Column 28 gives 区分.
    std::int64_t BatchStartValue(int col, int first, int last) const;

    // The symbol becomes the row's (key = the material's) and is written to the symbol
    // database at once. False when the row is empty or the database did not take it (the
    // pane still shows it until the symbols are read again).
    bool SetSymbol(int row, ZairyouSymbolRec symbol);
    static bool SaveSymbol(const ZairyouSymbolRec& symbol);

    // Row commands. Each empties both undo lists.
    int LastEmptyAfter(int row) const;
    bool CanInsertRow(int row) const;
    // Blank row at `row`; rows down to the last empty one below move one down. The last empty
    // row that absorbed the shift, 0 when refused.
    int InsertRow(int row);
    // Filled rows of first..last go to the removed-rows list (last first); delete closes the
    // table up, erase leaves them empty in place.
    void DeleteRows(int first, int last);
    void EraseRows(int first, int last);
    const std::vector<Rec>& Removed() const { return removed_; }
    // Puts back the listed entries (indices into Removed(), newest first); a filled target row
    // pushes the rows below it down to the last empty one. Stops at the first that finds no
    // room (false; the rest stay listed). Reads the symbols again.
    bool Restore(std::vector<int> indices);
    bool CanCopyRow(int row) const;
    // Copies `row` below itself under a new key written at once, with its line symbol. The
    // empty row that absorbed the shift (or row + 1 when none was needed); 0 when refused or not
    // written (the rows then stay where they were). `written` says whether the database took
    // the copy.
    int CopyRow(int row, bool* written = nullptr);
    bool MoveRow(int from, int to);
    void ClearUndo();

    // Transfer area.
    bool CanStoreTransfer(bool wholeRows, int activeRow) const;
    int StoreTransfer(int first, int last, bool wholeRows, int activeRow);
    bool CanTakeTransfer() const;
    bool CanCancelTransfer() const { return !transfer_.empty(); }
    // Places the entries in the empty rows from the top under the middle category shown (their
    // keys kept); entries beyond the free rows are dropped; the area is emptied. Rows placed.
    int TakeTransfer();
    void CancelTransfer();
    const std::vector<Rec>& TransferArea() const { return transfer_; }
    std::int64_t TransferMiddle() const { return transferMiddle_; }

    // Price rules. Percentages are × 10,000 (12.5 % = 125,000).
    // Rows first..last (clamped to 1..500): each cost (or price) changes by the percentage.
    // False, with nothing touched, for 0 %.
    bool AdjustCostPercent(std::int64_t percent, int first, int last);
    bool AdjustPricePercent(std::int64_t percent, int first, int last);
    // Rates 標準, A, B, C. A rank whose rate is 0 keeps its price.
    void PricesFromCosts(const std::array<std::int64_t, 4>& rates);
    // Rows whose 標準単価 is above 0; a rank whose price is above 0 gets PercentOf(price, rate),
    // so an empty rate gives cost 0.
    void CostsFromPrices(const std::array<std::int64_t, 4>& rates);
    // Rates 標準単価, 単価A-C, 標準原価, 原価A-C of 定価; a rate of 0 keeps the field.
    void FromListPrice(const std::array<std::int64_t, 8>& rates);
    // Restores the values kept by the last bulk change; the lists stay. False when empty.
    bool UndoCosts();
    bool UndoPrices();
    const std::vector<CostUndoRec>& CostUndo() const { return costUndo_; }
    const std::vector<PriceUndoRec>& PriceUndo() const { return priceUndo_; }

    // The wizard's records: every row with equal 品名, 規格 and 単位 takes the non-zero values;
    // a record matching none becomes a new material in the first empty row (written at once);
    // with no empty row it is dropped. Returns the records that made new rows; `counts`, when
    // given, also says how many updated rows and how many were dropped for want of a row.
    struct CsvMergeCounts {
        int added = 0;    // new materials
        int updated = 0;  // records that matched rows of the pane
        int dropped = 0;  // new materials with no empty row left
    };
    int MergeCsv(const CsvZairyouRec* records, int count, CsvMergeCounts* counts = nullptr);
    // What a merge that dropped records tells the user.
    static std::string CsvDroppedText(const CsvMergeCounts& counts);

private:
    int OpenDb(CZairyouDb& db) const;
    void Empty(int row);
    void ShiftDown(int from, int to);
    bool PutBack(const Rec& rec);
    void RemoveRow(int row);

    int kind_ = 0xFFFF;
    int division_ = 0;
    ZairyouChuubunruiRec middle_{};
    bool changed_ = false;
    std::vector<Rec> rows_;
    std::vector<ZairyouSymbolRec> symbols_;
    std::vector<Rec> removed_;
    std::vector<CostUndoRec> costUndo_;
    std::vector<PriceUndoRec> priceUndo_;
    std::vector<Rec> transfer_;
    std::int64_t transferMiddle_ = 0;
};
