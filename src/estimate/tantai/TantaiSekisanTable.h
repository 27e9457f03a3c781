// The rows of a unit job item's result sheet (単体計算) and everything done to them that needs no
// window: the rebuild from the pick-up and expense rows, the walk that prices them (TantaiKeisan),
// the total-row and repetition settings, the row commands with their restore buffer, the
// write-backs to the pick-up rows, and the item's files (.TSK rows, .TEX adjustment record).
// The window (ui/TantaiSekisanSheet) draws the rows and drives these operations.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/HasuuChouseiRec.h"
#include "common/KoujiJouhou.h"
#include "common/KoujiKouseiRec.h"
#include "common/NebikiRec.h"
#include "common/TantaiHiroiRec.h"
#include "common/TantaiKekkaRec.h"
#include "estimate/sheet/JobSettings.h"
#include "estimate/SekisanOptions.h"
#include "estimate/sheet/KekkaRows.h"
#include "estimate/sheet/SheetLinks.h"
#include "estimate/tantai/TantaiKeisan.h"

struct KoujiDirEntry;

// The unit pick-up sheet, as the result sheet sees it.
class ITantaiHiroiSource {
public:
    virtual ~ITantaiHiroiSource() = default;
    // The 200-row table (kTantaiHiroiRows), empty slots with key 0.
    virtual const TantaiHiroiRec* GetRows() const = 0;
    // The pick-up row with the key takes the quantity; the one a unit result row came from takes
    // its name, 規格 and unit.
    virtual void SetQuantityFromResult(std::int64_t rowKey, std::int64_t quantity) = 0;
    virtual void UpdateNamesFromResult(const TantaiKekkaRec& result) = 0;
};

// Discount scopes the unit sheet offers (bits of InsertDiscountArea).
inline constexpr int kTantaiNebikiZairyou = 1;
inline constexpr int kTantaiNebikiKeihi = 3;
inline constexpr int kTantaiNebikiSougou = 4;

class CTantaiSekisanTable {
public:
    CTantaiSekisanTable();

    // Set-up, in the pane's order. The header is read where it stands (file name, side, rounding
    // steps), so the view's later changes reach the sheet.
    void SetHeader(const KoujiJouhouRec* header) { header_ = header; }
    void SetSources(ITantaiHiroiSource* hiroi, IKeihiHiroiSource* keihi)
    {
        hiroi_ = hiroi;
        keihi_ = keihi;
    }
    ITantaiHiroiSource* HiroiSource() const { return hiroi_; }
    // The remark of supplied items (CP932); empty gives "支給品".
    void SetViewLink(const std::string& shikyuuRemark) { shikyuuRemark_ = shikyuuRemark; }
    // The 44-byte total-row settings, copied; null leaves them.
    void SetViewSettings(const GoukeiSetteiRec* rec);
    // The open job's steps and names, read at each computation in place of the header's and
    // the names handed here.
    void SetJobSettings(const SekisanJobSettings& settings) { job_ = settings; }
    const GoukeiSetteiRec& ViewSettings() const { return job_.Goukei(goukei_); }
    void SetKoujiKoumoku(const KoujiKouseiRec* rec) { koumoku_ = rec; }
    void SetSuuryouRounding(std::uint8_t v) { suuryouRounding_ = v; }
    void SetTankaRounding(std::uint8_t v) { tankaRounding_ = v; }
    void SetDisplayMode(std::uint8_t v) { displayMode_ = v; }
    bool CostsHidden() const { return displayMode_ == 'A'; }

    // Files. Load empties the table and places the item's .TSK records of a kind other than 0
    // at their row numbers (1 … 300; others skipped), then takes the .TEX record's key; the
    // rows are priced again so that the totals are those of the rows as they stand.
    void Load(std::int32_t key);
    // Writes the rows when changed and an item is loaded (clearing the flag only after a
    // successful write), then the .TEX record whenever an item is loaded. False with `error`
    // when a file could not be written; `lastRow` the last row number written, 0 when the rows
    // were not written.
    bool Save(int& lastRow, std::string& error);
    // Takes the rows and .TEX record of every live item of another job (path without
    // extension) into this job's files. 0 when the source's .TSK directory could not be read.
    int ImportItems(const std::filesystem::path& source);
    // The rows kept by the last erase or delete are dropped (the sheet is left or rebuilt).
    void DiscardSavedRows() { restore_.Clear(); }

    std::int32_t ItemKey() const { return key_; }
    bool Changed() const { return changed_; }
    void SetChanged() { changed_ = true; }
    std::int32_t HasuuKey() const { return hasuuKey_; }
    void SetHasuuKey(std::int32_t key) { hasuuKey_ = key; }

    // Rows 1 … 300.
    const TantaiKekkaRec& Row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    TantaiKekkaRec& Row(int row) { return rows_[static_cast<std::size_t>(row - 1)]; }
    int LastUsedRow() const { return kekka_rows::LastUsedRow(rows_); }
    const TantaiTotals& Totals() const { return totals_; }
    std::int64_t GrandUri() const { return totals_.grand.uri; }
    std::int64_t GrandGen() const { return totals_.grand.gen; }

    // The rebuild from the pick-up and expense rows, priced as it is laid out.
    void BuildRows();
    // Every row priced again where it stands.
    void Recalc();
    void SetGoukeiRows();
    void ApplyKurikaeshi();

    // Row commands; each false when it did nothing. None recomputes: the sheet does after them.
    bool HasEmptyRowBelow(int row) const { return kekka_rows::LastEmptyRowBelow(rows_, row) != 0; }
    bool InsertBlankRow(int row);
    bool DeleteRows(int a, int b);
    bool EraseRows(int a, int b);
    bool RestoreRows();
    bool CanRestore() const { return !restore_.Empty(); }
    bool MoveRow(int from, int to);
    // "小      計" (sub-kind 2) or "中      計" (7) at the row.
    bool InsertShoukei(int row, int subKind);
    // The discount scope offered at the row: 1 material, 3 expense, 4 everything.
    int DiscountScopeAt(int row) const;
    // 計, the discount and 小計 for a material discount, else the discount alone, from the row.
    bool InsertNebiki(int row, const std::string& name, const NebikiRec& block);
    void RewriteNebiki(int row, const std::string& name, const NebikiRec& block);
    NebikiRec NebikiOf(int row) const;
    // A comment row with the text (CP932, first 32 bytes) at the row.
    bool InsertChuushaku(int row, const std::string& text);

    // A kind-1 row's pick-up row (null when it has none or it is gone).
    const TantaiHiroiRec* HiroiRowOf(const TantaiKekkaRec& row) const;
    // The write-backs of an edited kind-1 row to its pick-up row.
    void WriteBackNames(int row);
    void WriteBackQuantity(int row);

private:
    std::int64_t HasuuStep(int item) const;
    TantaiKeisanSettings Settings() const;
    void MakeTantaiRow(TantaiKekkaRec& r, const TantaiHiroiRec& h);
    void MakeExpenseRow(TantaiKekkaRec& r, const KeihiHiroiRec& k);
    void MakeTotalRow(TantaiKekkaRec& r, int subKind, const std::string& name);
    void MakeKurikaeshiRow(TantaiKekkaRec& r, const KurikaeshiBlock& block);
    std::string PerUnitName(const KurikaeshiBlock& block) const;
    int FindTotal(int subKind) const;

    const KoujiJouhouRec* header_ = nullptr;
    const KoujiKouseiRec* koumoku_ = nullptr;
    ITantaiHiroiSource* hiroi_ = nullptr;
    IKeihiHiroiSource* keihi_ = nullptr;
    std::vector<TantaiKekkaRec> rows_;
    std::vector<TantaiKekkaRec> aside_;  // the rows as they were, during a rebuild
    kekka_rows::Restore<TantaiKekkaRec> restore_;
    TantaiTotals totals_;
    GoukeiSetteiRec goukei_{};
    SekisanJobSettings job_;
    std::string shikyuuRemark_;
    std::int32_t key_ = 0;
    std::int32_t hasuuKey_ = 0;
    bool changed_ = false;
    std::uint8_t suuryouRounding_ = 1, tankaRounding_ = 1, displayMode_ = 0;
};

// The row kinds a rebuild leaves to the user: comments, 小計/計/中計 and discounts.
bool IsUserTantaiRow(const TantaiKekkaRec& r);
