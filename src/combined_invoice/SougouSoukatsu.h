// The combined summary: one row per line of the composition with each job's totals, 計, the tax
// row, 合計, the user's discounts and notes; its .SES file; the pass that totals it; the
// discounts offered and the placing of the tax row. The summary pane draws these rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "combined_invoice/LineTable.h"

class SougouKousei;

inline constexpr int kSoukatsuRows = 120;

// Row kinds (+111).
enum SougouSoukatsuKind {
    kSoukatsuEmpty = 0, kSoukatsuJob = 1, kSoukatsuOther = 2, kSoukatsuNote = 3, kSoukatsuTotal = 4,
    kSoukatsuDiscount = 5, kSoukatsuTax = 6,
};
// Total sub-kinds (parameter A of a total row).
inline constexpr int kSoukatsuGoukei = 2, kSoukatsuShoukei = 3, kSoukatsuKei = 4;
// Discount bases (parameter A of a discount row) and the bits of the offered set.
inline constexpr int kSoukatsuBaseKoujihi = 2, kSoukatsuBaseZentai = 4;
inline constexpr int kOfferKoujihi = 1, kOfferZentai = 4;

#pragma pack(push, 1)
struct SougouSoukatsuRec {
    char name[48] = {};           // +0
    char bikou[37] = {};          // +48
    std::int64_t sale = 0;        // +85
    std::int64_t cost = 0;        // +93
    std::int64_t kousuu = 0;      // +101
    std::int16_t rowNumber = 0;   // +109 1 … 120, stamped when written
    std::int32_t kind = 0;        // +111
    std::int32_t paramA = 0;      // +115 job: line key; total: sub-kind; discount: base
    std::int32_t paramB = 0;      // +119 job: composition kind; discount: mode
    std::int64_t amount = 0;      // +123 fixed discount
    std::int64_t rate = 0;        // +131 discount rate
    std::int64_t unit = 0;        // +139 discount unit
};
#pragma pack(pop)
static_assert(sizeof(SougouSoukatsuRec) == 147);
static_assert(offsetof(SougouSoukatsuRec, sale) == 85);
static_assert(offsetof(SougouSoukatsuRec, rowNumber) == 109);
static_assert(offsetof(SougouSoukatsuRec, paramA) == 115);
static_assert(offsetof(SougouSoukatsuRec, unit) == 139);

// The tax rate of a tax row: parameters A and B read as one 64-bit value.
std::int64_t SoukatsuTaxRate(const SougouSoukatsuRec& row);
void SetSoukatsuTaxRate(SougouSoukatsuRec& row, std::int64_t rate);

inline constexpr const char* kSoukatsuTaxFull = "データがいっぱいで、税を挿入できません";
inline constexpr const char* kSoukatsuDiscountMoved =
    "構成から外れた工事の下にあった値引きを、工事の行の後ろに移しました。\n値引きの金額を確かめてください。";
inline constexpr const char* kSoukatsuNotSaved =
    "総合請求の総括を保存できませんでした。\n変更は保存されていません。";

// What a pass leaves for the pane and the view.
struct SougouSoukatsuResult {
    std::int64_t sale = 0, cost = 0;  // the running grand total (20104)
    // The tax state (20105): 1 a tax row exists, 0 none while the header's tax mode is 1, -1 nothing to report.
    int zeiState = -1;
};

class SougouSoukatsu {
public:
    using Table = LineTable<SougouSoukatsuRec, kSoukatsuRows>;

    // The combined invoice's file name (.SES in the invoice folder) and its tax mode (+284).
    void SetInvoice(std::string fileName) { fileName_ = std::move(fileName); }
    void SetZeiMode(int mode) { zeiMode_ = mode; }
    int ZeiMode() const { return zeiMode_; }
    // The tax's name (CP932) and rate for new tax rows.
    void SetTax(std::string name, std::int64_t rate)
    {
        taxName_ = std::move(name);
        taxRate_ = rate;
    }

    Table& Rows() { return table_; }
    const Table& Rows() const { return table_; }
    const SougouSoukatsuRec& Row(int row) const { return table_.Row(row); }

    // Reads .SES: rows numbered 1 … 120 go to their row, texts NUL-bounded. False when the file
    // cannot be opened (an empty summary). The changed flag is cleared.
    bool Load();
    // Rewrites .SES (through a temporary file) from the non-empty rows when changed. On failure
    // says so and keeps the flag.
    bool Save();
    bool Changed() const { return changed_; }
    void MarkChanged() { changed_ = true; }

    // The rows made anew from the composition: one per non-empty line, then 計 and tax (tax mode
    // 1), 合計, one empty row and the old notes. The user's discounts are kept: a 工事費 discount
    // that stood above the old totals follows the composition row it followed (after all of them,
    // with a message, when that row has gone); one on the whole stands after the last composition
    // row, in its order among them, however the composition emptied and filled; those below the
    // old totals stand just before the new 合計.
    SougouSoukatsuResult Rebuild(const SougouKousei& kousei);
    SougouSoukatsuResult Recalculate();
    // Every job row of the line key takes the record's totals; false when no row matched.
    bool UpdateJobRow(std::int32_t key, std::int64_t sale, std::int64_t cost, std::int64_t kousuu);

    void ComputeDiscountRow(SougouSoukatsuRec& row) const;
    void ComputeTaxRow(SougouSoukatsuRec& row) const;
    void MakeTotalRow(int subKind, SougouSoukatsuRec& row) const;
    // Bits kOfferKoujihi and kOfferZentai of the discounts a new discount at `row` may take.
    int OfferedDiscounts(int row) const;
    // Places, refreshes or removes the tax row for the mode; false (with the message) when no
    // row was free for it.
    bool ApplyTaxSetting(int mode);
    // A new discount at `row` (pushing down when occupied); false without room.
    bool InsertDiscount(int row, std::string_view name, int base, int mode, std::int64_t amount, std::int64_t rate,
                        std::int64_t unit);

private:
    Table table_;
    std::string fileName_;
    std::string taxName_;
    std::int64_t taxRate_ = 0;
    int zeiMode_ = 0;
    bool changed_ = false;
    // The discounts that stood after the totals when the composition emptied (Rebuild).
    std::vector<SougouSoukatsuRec> afterTotals_;
    // Accumulators of a pass.
    std::int64_t grandSale_ = 0, grandCost_ = 0, jobSale_ = 0, jobCost_ = 0, kousuu_ = 0;
};
