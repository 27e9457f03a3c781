// The invoice lines of one constituent job of a combined invoice: the 1040-line table, its item
// in the combined invoice's .SEI file, and the one-pass recomputation that fills every computed
// line and the job's totals. The invoice-lines pane owns one and draws it; the statement printer
// and the CSV output read the same item. Lines are summary rows (SoukatuGyouRec), so that they
// are copied from an estimate's .SSK byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "combined_invoice/LineTable.h"
#include "common/SoukatuGyouRec.h"

inline constexpr int kSeikyuuLines = kSoukatuRows;  // 1040

// Bits of the discounts offered at a line.
inline constexpr int kOfferLineKoujihi = 1, kOfferLineKeihi = 2, kOfferLineZentai = 4;

inline constexpr const char* kSeikyuuTaxFull = "データがいっぱいで、税を挿入できません";
inline constexpr const char* kSeikyuuEstimateUnreadable =
    "工事見積の総括を読み込めませんでした。\n請求工事の内容はそのまま残ります。";

// Expense attributes (parameter B of an expense line) that the pass computes.
enum SeikyuuKeihiZokusei {
    kZokuseiKingakuShitei = 1, kZokuseiRitsuShitei = 2, kZokuseiGenbaKeihi = 6, kZokuseiKyoutuuKasetsu = 7,
    kZokuseiIppanKanri = 8, kZokuseiSoukatsuShokeihi = 9,
};
// Rate base of an expense line that takes the direct-work total; every other base takes the
// running grand total.
inline constexpr int kRitsuBaseChokusetsu = 4;

// Total sub-kinds (parameter A of a total line).
enum SeikyuuGoukeiType {
    kSeikyuuChokusetsuKei = 0, kSeikyuuKeihiKei = 1, kSeikyuuGoukei = 2, kSeikyuuShoukei = 3,
    kSeikyuuKei = 4, kSeikyuuKoujiKei = 5, kSeikyuuChuukei = 6,
};
// Discount bases (parameter A) and modes (parameter B).
enum SeikyuuNebikiBase { kNebikiBaseKoujihi = 2, kNebikiBaseKeihi = 3, kNebikiBaseZentai = 4 };
enum SeikyuuNebikiMode { kNebikiGaku = 1, kNebikiRitsu = 2, kNebikiHasuu = 3 };

// sale − cost, held at the 64-bit range's ends.
std::int64_t ProfitOf(std::int64_t sale, std::int64_t cost);
// Profit over sale as a percentage on the money scale with one decimal (half up); 0 when sale is 0.
std::int64_t ProfitRateOf(std::int64_t sale, std::int64_t cost);

// What one pass leaves for the pane and the view.
struct SeikyuuKoujiResult {
    GoukeiKingakuRec grand{};     // the running grand total, less a positive advance on the sales
    std::int64_t kousuu = 0;      // the running labour
    bool hasTaxLine = false;
};

class SeikyuuKoujiLines {
public:
    SeikyuuKoujiLines();

    // From the combined invoice's header: the calculation method (0 the labour-rated pair, any
    // other the method pair), the rounding unit of rate expenses (0 none) and the tax mode.
    void SetCalcMethod(int method) { method_ = method; }
    int CalcMethod() const { return method_; }
    bool UsesMethodPair() const { return method_ != 0; }
    void SetRoundingUnit(std::int64_t unit) { unit_ = unit; }
    void SetZeiMode(int mode) { zeiMode_ = mode; }

    // Lines 1 … 1040, with the row commands both line panes share.
    using Table = LineTable<SoukatuGyouRec, kSeikyuuLines>;
    Table& Rows() { return lines_; }
    const Table& Rows() const { return lines_; }
    SoukatuGyouRec& Line(int n) { return lines_.Row(n); }
    const SoukatuGyouRec& Line(int n) const { return lines_.Row(n); }
    SoukatuGyouRec* Lines() { return lines_.Rows(); }
    const SoukatuGyouRec* Lines() const { return lines_.Rows(); }
    void Clear() { lines_.Clear(); }
    // The highest line number that holds a line; 0 when none.
    int LastLine() const;

    // The item `key` of the combined invoice `fileName`'s .SEI (invoice folder): lines whose number
    // is 1 … 1040 go to their slot, others are skipped; texts are NUL-bounded. False when the file
    // cannot be opened (the table is then empty).
    bool Load(std::string_view fileName, std::int32_t key);
    // Rewrites the item from the non-empty lines in line order, each with its number stamped.
    bool Save(std::string_view fileName, std::int32_t key);

    // The whole pass over lines 1 … 1040: the summary's pass under the invoice's rules, then the
    // last 合計 named by the tax mode.
    SeikyuuKoujiResult Recalculate();
    const SeikyuuKoujiResult& LastResult() const { return result_; }

    // For each pair: sale = base sale × rate to whole yen, then to the rounding unit when above
    // half of it; cost the same without the unit (the summary's ApplyKeihiRate).
    void ApplyRateToAmountPair(GoukeiKingakuRec& result, std::int64_t rate, const GoukeiKingakuRec& base) const;
    // A fresh total line of the sub-kind, showing the total of the last pass (sub-kinds 3 and 6
    // stay zero until the next pass).
    void MakeTotalRow(int subKind, SoukatuGyouRec& line) const;

    // Line commands; each returns whether the lines changed (no room: false, nothing moved).
    bool InsertTotal(int line, int subKind);
    bool InsertDiscount(int line, std::string_view name, int base, int mode, std::int64_t amount, std::int64_t rate,
                        std::int64_t unit);
    bool InsertNote(int line, std::string_view text);
    // Bits kOfferLine* of the discounts a new discount at `line` may take.
    int OfferedDiscounts(int line) const;
    // Places, refreshes (mode 1) or removes (any other mode) the tax line with the tax's name
    // (CP932) and rate; false with the message when no line was free for it.
    bool ApplyTaxSetting(int mode, std::string_view taxName, std::int64_t rate);
    // The lines taken again from the estimate's summary (.SSK): read first, and only a summary
    // that was read replaces the lines; otherwise says so and keeps them.
    bool RetakeFromEstimate(std::string_view estimateFileName);

    // Sale and cost of the pair in use.
    std::int64_t Sale(const GoukeiKingakuRec& t) const { return t.amount[UsesMethodPair() ? 2 : 0]; }
    std::int64_t Cost(const GoukeiKingakuRec& t) const { return t.amount[UsesMethodPair() ? 3 : 1]; }

private:
    Table lines_;
    int method_ = 0;
    std::int64_t unit_ = 0;
    int zeiMode_ = 0;
    // The totals of the last pass, for fresh total lines.
    GoukeiKingakuRec direct_{}, expense_{};
    SeikyuuKoujiResult result_{};
};
