// The arithmetic of the unit result sheet over its stored rows (TantaiKekkaRec, 300 of them):
// unit rows, fixed and rate expenses with their bases, total rows, discounts, the repetition row
// and the item-total adjustment, priced in table order so that a rate expense or a total sees
// exactly the rows above it. The amounts themselves are those of the labour-rated arithmetic
// (BugakeKeisan), which the rules share.
#pragma once

#include <array>
#include <cstdint>

#include "common/TantaiKekkaRec.h"
#include "estimate/sheet/SekisanTable.h"

// The running totals of one walk.
struct TantaiTotals {
    SekisanPair grand, zairyou, keihi, running;
    SekisanPair zaiRun;     // material-discount base: own-supply unit rows since the last material discount
    SekisanPair zaiSub;     // its copy after each such row (the after-discount base)
    std::int64_t keihiRun = 0;    // expense-discount base (sale)
    std::int64_t sougouRun = 0;   // everything-discount base (sale)
    std::array<SekisanPair, 8> kubun{};  // unit rows by material class A … H
    bool zairyouShown = false;    // a material total row (5/0) stood above
};

struct TantaiKeisanSettings {
    std::int64_t itemStep = 0;   // 工事項目合計 step; 0 none
    std::int64_t rateStep = 0;   // 率計算経費 step; 0 none
    std::int32_t hasuuKey = 0;   // the expense row chosen to absorb the adjustment; 0 none
};

// Each prices one row where it stands and adds it to the totals.
void ComputeTantaiRow(TantaiKekkaRec& row, TantaiTotals& t);
void ComputeExpenseRow(TantaiKekkaRec& row, TantaiTotals& t, const TantaiKeisanSettings& s);
void SetTotalRowAmounts(TantaiKekkaRec& row, TantaiTotals& t);
void ComputeDiscountRow(TantaiKekkaRec& row, TantaiTotals& t);
void ComputeRepetitionRow(TantaiKekkaRec& row, TantaiTotals& t);

// Every stored row priced again in order, with the item-total adjustment before the first
// repetition row (or after the last row); the totals the item reports.
TantaiTotals TantaiRecalc(TantaiKekkaRec* rows, const TantaiKeisanSettings& s);
