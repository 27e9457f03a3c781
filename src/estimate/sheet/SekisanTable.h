// The rows of a job item's result sheet and everything done to them that needs no window: the
// rebuild from the take-off and expense rows, the totals walk, the row commands with their restore
// buffer, the labour settings, and the item's files (the method's result rows and labour
// settings, through its adapter). The sheet widget (ui/SekisanSheet) draws the table and drives it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/KoujiJouhou.h"
#include "common/Money.h"
#include "common/NebikiRec.h"
#include "common/SekisanKekkaRec.h"
#include "estimate/KoujiKousei.h"
#include "estimate/SekisanOptions.h"
#include "estimate/sheet/KekkaRows.h"
#include "estimate/sheet/JobSettings.h"
#include "estimate/sheet/SekisanMethod.h"
#include "estimate/sheet/SheetLinks.h"
#include "estimate/bugake/SekisanKekkaRow.h"

struct KouchinRec;

// Total types of kind-7 rows (+162).
inline constexpr int kKekkaGoukeiZairyou = 0;   // material total
inline constexpr int kKekkaGoukeiKeihi = 1;     // expense total
inline constexpr int kKekkaGoukeiShoukei = 2;   // 小計
inline constexpr int kKekkaGoukeiTani = 3;      // per-unit total
inline constexpr int kKekkaGoukeiKei = 4;       // 計 before a material discount
inline constexpr int kKekkaGoukeiNebikiShoukei = 5;  // 小計 after a material discount
inline constexpr int kKekkaGoukeiGoukei = 6;    // grand total
inline constexpr int kKekkaGoukeiChuukei = 7;   // 中計

// Discount types (NebikiRec::kind) the result sheet uses.
inline constexpr int kKekkaNebikiZairyou = 1;
inline constexpr int kKekkaNebikiKeihi = 3;
inline constexpr int kKekkaNebikiSougou = 4;

using SekisanPair = MoneyPair;

struct SekisanTotals {
    SekisanPair grand, zairyou, roumu, keihi, running;
    SekisanPair zaiRun, zaiSub;         // materials since the last material discount; its 小計
    std::int64_t keihiRun = 0;          // sale only
    std::int64_t nebikiBase = 0;        // sale only
    std::array<SekisanPair, 7> fuzoku{};  // accessory classes of the current middle category
    std::array<SekisanPair, 8> kubun{};   // material classes A … H
    std::int64_t ginou = 0, futsuu = 0;   // hour totals
    bool zairyouShown = false;            // a material-total row came before
};

// What the sheet reports to the pane.
struct SekisanReport {
    std::int32_t key = 0;
    std::int64_t uri = 0;
    std::int64_t gen = 0;
    std::int64_t kousuu = 0;  // skilled + ordinary hours
};

class CSekisanTable {
public:
    explicit CSekisanTable(const SekisanMethod& method);

    const SekisanMethod& Method() const { return *method_; }

    // Set-up, in the pane's order.
    void SetHeader(const KoujiJouhouRec& header) { header_ = header; }
    const KoujiJouhouRec& Header() const { return header_; }
    void SetSourceSheets(IHiroiSource* hiroi, IKeihiHiroiSource* keihi);
    IHiroiSource* HiroiSource() const { return hiroi_; }
    // The remark of supplied-material rows (CP932); empty gives "支給品".
    void SetViewLink(const std::string& shikyuuRemark) { shikyuuRemark_ = shikyuuRemark; }
    void SetViewSettings(const GoukeiSetteiRec* rec);
    // The open job's steps and names, read at each computation in place of the header's copy
    // and the names handed here.
    void SetJobSettings(const SekisanJobSettings& settings) { job_ = settings; }
    const GoukeiSetteiRec& Goukei() const { return job_.Goukei(goukei_); }
    void SetKoujiKoumoku(KoujiKouseiRec* rec) { koumoku_ = rec; }
    KoujiKouseiRec* KoujiKoumoku() const { return koumoku_; }
    void SetSuuryouRounding(std::uint8_t v) { suuryouRounding_ = v; }
    void SetTankaRounding(std::uint8_t v) { tankaRounding_ = v; }
    void SetDisplayMode(std::uint8_t v) { displayMode_ = v; }
    std::uint8_t SuuryouRounding() const { return suuryouRounding_; }
    std::uint8_t TankaRounding() const { return tankaRounding_; }
    bool CostsHidden() const { return displayMode_ == 'A'; }
    // The standard trade the labour defaults come from (null or key 0: the job header's). The
    // program's own one unless a caller sets another.
    void SetStandardTrade(const KouchinRec* rec) { standard_ = rec; }

    // Files. Load empties the table, places the item's .BSK records by row number (1 … 1100;
    // others skipped) and takes the .BEX record when its ordinary sale rate is in range.
    void Load(std::int32_t key);
    // Load, the accessory rows refreshed and the totals walk (RefreshFromHiroidashi and
    // RecomputeTotals), without totalling the rows as stored first.
    void LoadAndRecompute(std::int32_t key);
    // Writes the rows when changed (clearing the flag only when written) and then the labour
    // settings. False with `error` when a file could not be written; `lastRow` the last row
    // number written (0 when the rows were not written).
    bool Save(int& lastRow, std::string& error);
    // Takes the result rows and labour settings of every live item of another job (path without
    // extension) into this job's files; the labour block starts from `defaults`' job-header
    // entries. 0 when the source's directory could not be read.
    int ImportFromFileSet(const std::filesystem::path& source, const KoujiJouhouRec& defaults);

    std::int32_t ItemKey() const { return key_; }
    bool Changed() const { return changed_; }
    void SetChanged() { changed_ = true; }

    // The labour block (the first 97 bytes of BugakeRoumuRec) and the switches.
    const BugakeRoumuRec& Roumu() const { return roumu_; }
    void ResetRoumuDefaults(const KoujiJouhouRec& header, bool useStandard);
    void SetRoumuBlock(const unsigned char block[kBugakeRoumuBlockSize]);
    void SetNoRoumu(bool on) { roumu_.noRoumu = on ? 1 : 0; }
    void SetIgnoreHokyuu(bool on) { roumu_.ignoreHokyuu = on ? 1 : 0; }
    void SetChouseiKey(std::int32_t key) { roumu_.chouseiKeihiKey = key; }
    bool HasRoumuRow() const;

    // Rows 1 … 1100.
    const SekisanKekkaRec& Row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    SekisanKekkaRec& Row(int row) { return Rows()[static_cast<std::size_t>(row - 1)]; }
    const SekisanTotals& Totals() const { return totals_; }
    SekisanReport Report() const;
    // The last non-empty row (0 when none).
    int LastUsedRow() const;

    // The rebuild from the take-off and expense rows (abandons the restore buffer).
    void BuildRows();
    // The totals walk over the rows as they stand.
    void RecomputeTotals();
    // Recomputes amounts, profit and rate of a row from its quantity and prices.
    void RecomputeRow(int row);
    // The accessory rows again from the take-off rows, after row edits.
    void RefreshFromHiroidashi();
    // Every material row's labour hours again from its take-off row (after 工数調整).
    void RecomputeLabourHours();
    // A material row's quantity again from its take-off row (after dialog 230).
    void RecomputeQuantity(int row);
    // The take-off row a material result row came from (null when gone).
    const BugakeHiroiRec* HiroiRowOf(const SekisanKekkaRec& row) const;

    // Row commands. Each returns false when it did nothing.
    bool HasEmptyRowBelow(int row) const;  // an empty row at or below `row`
    bool InsertBlankRow(int row);
    bool DeleteRows(int a, int b);
    bool EraseRows(int a, int b);
    bool RestoreRows();
    bool CanRestore() const { return !restore_.Empty(); }
    void ClearRestore() { restore_.Clear(); }
    bool MoveRow(int from, int to);
    // 小計 (type 2) or 中計 (type 7) at the row.
    bool InsertShoukei(int row, int type);
    // Bits 1 material, 2 expense, 4 grand total.
    int GetNebikiArea(int row) const;
    // Inserts 計, the discount and 小計 (material) or the discount alone at the row.
    bool InsertNebiki(int row, const std::string& name, const NebikiRec& block);
    void RewriteNebiki(int row, const std::string& name, const NebikiRec& block);
    NebikiRec NebikiOf(int row) const;
    // A note row with the text (CP932, first 32 bytes) at the row.
    bool InsertChuushaku(int row, const std::string& text);
    void SetGoukeiRows(const GoukeiSetteiRec& rec);
    void ApplyKurikaeshi();

    // The restore buffer's rows, for tests.
    int RestoreCount() const { return static_cast<int>(restore_.rows.size()); }

private:
    struct Kept {
        int row;  // 1-based
        SekisanKekkaRec rec;
    };

    // The item's rows and labour settings from its files, before any totals.
    void LoadFiles(std::int32_t key);
    void ClearTotals();
    void AddToTotal(const SekisanKekkaRec& r, bool kubun);
    void FillTotalRow(SekisanKekkaRec& r, int type);
    void ComputeExpenseAmount(SekisanKekkaRec& r);
    void ComputeRoumuRow(SekisanKekkaRec& r);
    void ComputeDiscount(SekisanKekkaRec& r);
    void SubtractNebiki(int type, std::int64_t amount);
    void Accumulate(const SekisanKekkaRec& r);
    void ComputeKurikaeshiRow(SekisanKekkaRec& r);
    void AdjustHasuu();
    void Walk(bool recompute);
    void SetProfit(SekisanKekkaRec& r);
    using RemarkIndex = std::unordered_map<std::int64_t, const SekisanKekkaRec*>;
    void MakeMaterialRow(SekisanKekkaRec& r, const BugakeHiroiRec& h, const RemarkIndex& aside);
    void MakeExpenseRow(SekisanKekkaRec& r, const KeihiHiroiRec& k);
    void MakeRoumuRow(SekisanKekkaRec& r, int cls);
    void MakeTotalRow(SekisanKekkaRec& r, int type, const std::string& name);
    void AddAccessoryAmounts(const SekisanKekkaRec& r, const BugakeHiroiRec& h);
    void MakeAccessoryRow(SekisanKekkaRec& r, int cls);
    std::int64_t HasuuStep(int item) const;
    // Shifts rows [row, last empty at or below) down by one; false when no empty row is below.
    bool OpenRowAt(int row);
    // Removes a row, moving the rows below up.
    void RemoveRow(int row);
    int LastContentRowOfKinds(std::initializer_list<int> kinds) const;
    // The rows for a change that may touch any of them: the rows past the last one loaded are no
    // longer known to be empty.
    std::vector<SekisanKekkaRec>& Rows()
    {
        zeroFrom_ = kSekisanKekkaRows;
        return rows_;
    }
    // The rows before zeroFrom_: the passes over the table skip the zero rows past them.
    std::span<SekisanKekkaRec> Placed() { return {rows_.data(), static_cast<std::size_t>(zeroFrom_)}; }
    std::span<const SekisanKekkaRec> Placed() const { return {rows_.data(), static_cast<std::size_t>(zeroFrom_)}; }

    const SekisanMethod* method_;
    KoujiJouhouRec header_{};
    KoujiKouseiRec* koumoku_ = nullptr;
    IHiroiSource* hiroi_ = nullptr;
    IKeihiHiroiSource* keihiSource_ = nullptr;
    const KouchinRec* standard_ = nullptr;
    std::vector<SekisanKekkaRec> rows_;
    // Rows from this index on are all zero. A load sets it to its last placed row; the totals
    // walks and the save keep it (they change only rows of a kind); every other change drops it
    // (Rows(), the mutable Row()). Load then empties only the rows before it.
    int zeroFrom_ = 0;
    kekka_rows::Restore<SekisanKekkaRec> restore_;
    std::vector<Kept> aside_;
    SekisanTotals totals_;
    BugakeRoumuRec roumu_{};
    GoukeiSetteiRec goukei_{};
    SekisanJobSettings job_;
    std::string shikyuuRemark_;
    std::int32_t key_ = 0;
    bool changed_ = false;
    std::uint8_t suuryouRounding_ = 0, tankaRounding_ = 0, displayMode_ = 0;
};

// The .BEX record of a labour block and its switches, as Save writes it.
BugakeRoumuRec MakeRoumuFileRecord(const BugakeRoumuRec& block);
// A .BEX record is taken only when its ordinary-worker sale rate lies in 0 … 9,999,999,999.
bool RoumuRecordInRange(const BugakeRoumuRec& rec);
