// The rows of a composite job item's result sheet and everything done to them that needs no
// window: the rebuild from the pick-up and expense rows, the recomputation with its discounts,
// repetition and rounding adjustment, the total rows, the row commands with their restore buffer,
// and the item's files (.FSK rows, .FEX adjustment key). The widget (ui/FukugouSekisanSheet)
// draws the table and drives it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/KoujiJouhou.h"
#include "common/Money.h"
#include "common/NebikiRec.h"
#include "estimate/KoujiKousei.h"
#include "estimate/SekisanOptions.h"
#include "estimate/fukugou/FukugouKekka.h"
#include "estimate/sheet/JobSettings.h"
#include "estimate/sheet/SheetLinks.h"
#include "materials/composite/FukugouHiroiRec.h"

struct KoujiDirEntry;

struct FukugouTotals {
    MoneyPair running, zairyou, keihi, sinceSub;
    MoneyPair zaiBase, zaiBaseCopy;  // the material discount base and its copy
    std::int64_t keihiBase = 0, totalBase = 0;
};

// A discount the dialog proposes for the active row.
struct FukugouNebikiProposal {
    int target = kFukugouNebikiSougou;
    bool follows = false;  // a composite, typed, total, expense or total-discount row comes after
};

class CFukugouSekisanTable {
public:
    CFukugouSekisanTable();

    // Set-up. The pick-up rows are read when the rows are built (500 rows, key 0 empty).
    void SetHeader(const KoujiJouhouRec& header) { header_ = header; }
    const KoujiJouhouRec& Header() const { return header_; }
    void SetJob(std::string fileName, int folderKind);
    void SetSourceRows(std::function<const FukugouHiroiRec*()> hiroi, IKeihiHiroiSource* keihi);
    void SetViewSettings(const GoukeiSetteiRec* rec);
    // The open job's steps and names, read at each computation in place of the header's copy
    // and the names handed here.
    void SetJobSettings(const SekisanJobSettings& settings) { job_ = settings; }
    const GoukeiSetteiRec& ViewSettings() const { return job_.Goukei(goukei_); }
    void SetKoujiKoumoku(const KoujiKouseiRec* rec) { koumoku_ = rec; }
    void SetDisplayMode(std::uint8_t mode) { displayMode_ = mode; }
    bool CostsHidden() const { return displayMode_ == 'A'; }

    // Rows 1 … 550.
    static bool InRange(int row) { return row >= 1 && row <= kFukugouKekkaRows; }
    const SekisanKekkaRec& Row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    SekisanKekkaRec& MutableRow(int row) { return rows_[static_cast<std::size_t>(row - 1)]; }
    const SekisanKekkaRec* Rows() const { return rows_.data(); }
    bool IsUsed(int row) const { return InRange(row) && Row(row).kind != 0; }
    bool AnyUsed(int a, int b) const;
    int LastUsedRow() const;
    const FukugouTotals& Totals() const { return totals_; }

    std::int32_t ItemKey() const { return key_; }
    bool Changed() const { return changed_; }
    void SetChanged() { changed_ = true; }
    bool Notice() const { return notice_; }
    std::int32_t ChouseiKey() const { return chouseiKey_; }
    // A different key stored: recomputed, true.
    bool SetChouseiKey(std::int32_t key);

    // Files. Load empties the table, places the item's records of a non-zero kind by row number
    // (1 … 550; others skipped) and reads the adjustment key. Clears the changed and notice flags.
    void Load(std::int32_t key);
    // Writes the rows when changed (clearing the flag only when written), then the item's .FEX
    // record whenever an item is loaded. False with `error` when a file could not be written;
    // `lastRow` the highest row number written (0 when none was).
    bool Save(int& lastRow, std::string& error);
    // Every live item of another job's .FSK and .FEX (path without extension) into this job's.
    // 0 without a directory table, else 1.
    int ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory);

    // The rows built again from the pick-up and expense rows, kept rows back at their places,
    // then recomputed. Marks changed and empties the restore buffer.
    void BuildRows();
    // One pass over the rows: amounts, totals, discounts, repetition, rounding adjustment.
    void Recompute();
    // Every composite row takes its pick-up row's current prices; recomputed and changed.
    void RefreshPrices();
    // The repetition of the item (its record's count, name and unit) onto the rows.
    void ApplyKurikaeshi();
    // The material-total and expense-total rows by the block (removed, renamed or inserted).
    void SetGoukeiRows(const GoukeiSetteiRec& rec);

    // Cell edits: which cells may start an edit (columns 1 … 11).
    bool CanEdit(int row, int column) const;
    // A text or number written back into the row; an empty row becomes a comment row, a comment
    // row given a quantity or unit a typed row. Recomputed. Whether the row is a composite row
    // whose name, spec, unit or quantity changed (to be passed back to the pick-up sheet).
    bool SetText(int row, int column, const std::string& cp932);
    bool SetNumber(int row, int column, std::int64_t value);

    // Row commands; each false when it did nothing.
    bool CanInsertBlank(int row) const;
    bool InsertBlank(int row);
    bool EraseRows(int a, int b);
    bool DeleteRows(int a, int b);
    bool Restore();
    bool CanRestore() const { return !restore_.empty(); }
    int RestoreCount() const { return static_cast<int>(restore_.size()); }
    void ClearRestore() { restore_.clear(); }
    bool CanInsertShoukei(int row) const;
    bool HasEmptyRowBelow(int row) const { return EmptyRowBelow(row) != 0; }
    bool InsertShoukei(int row, int subKind);
    FukugouNebikiProposal ProposeNebiki(int row) const;
    bool InsertNebiki(int row, const std::string& nameCp932, const NebikiRec& block);
    bool RewriteNebiki(int row, const std::string& nameCp932, const NebikiRec& block);
    NebikiRec NebikiOf(int row) const;
    bool InsertChuushaku(int row, const std::string& textCp932);
    bool MoveRow(int from, int to);

private:
    struct Kept {
        int row;
        SekisanKekkaRec rec;
    };
    void ClearTotals() { totals_ = FukugouTotals{}; }
    std::int64_t HasuuStep(int item) const;
    void SetProfit(SekisanKekkaRec& r) const;
    MoneyPair TotalValue(int subKind, bool zairyouShown) const;
    std::int64_t DiscountAmount(const SekisanKekkaRec& r) const;
    void SubtractDiscount(const SekisanKekkaRec& r);
    void AdjustHasuu(int stopAt);
    void ComputeKurikaeshi(SekisanKekkaRec& r);
    // The lowest empty row below `row` found from the end upwards; 0 when none.
    int EmptyRowBelow(int row) const;
    // The rows from `row` down to the empty row EmptyRowBelow finds move down one; `row` empties.
    bool ShiftDownFrom(int row);
    // `row` made free: when it is used the rows down to an empty one move down. False when full.
    bool OpenRowAt(int row);
    // Delete (rows below move up) or erase (rows empty in place), kept for restore.
    bool RemoveRows(int a, int b, bool erase);
    void RemoveRow(int row);
    void InsertAt(int row, const SekisanKekkaRec& rec);
    void MakeTotalRow(SekisanKekkaRec& r, int subKind, const std::string& nameCp932) const;
    std::string PerUnitName() const;

    KoujiJouhouRec header_{};
    std::string fileName_;
    int folderKind_ = 0;
    std::function<const FukugouHiroiRec*()> hiroi_;
    IKeihiHiroiSource* keihi_ = nullptr;
    GoukeiSetteiRec goukei_{};
    SekisanJobSettings job_;
    const KoujiKouseiRec* koumoku_ = nullptr;
    std::uint8_t displayMode_ = 0;
    std::vector<SekisanKekkaRec> rows_;
    std::vector<Kept> restore_;
    int restoreMode_ = 0;
    FukugouTotals totals_;
    std::int32_t key_ = 0;
    std::int32_t chouseiKey_ = 0;
    bool changed_ = false;
    bool notice_ = false;
};
