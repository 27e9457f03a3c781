/*
 * Prices the rows of the unit result sheet from top to bottom, keeping running totals that later
 * rows draw on. TantaiRecalc drives the walk: unit rows and expenses add to TantaiTotals, total
 * rows read it, discounts take from it and the repetition row multiplies it. The order matters
 * because a rate or a total sees just what has been added so far. When the item total has to be
 * stepped, the rise goes onto one expense row and the rows are walked a second time with expense
 * and discount amounts as stored.
 */
#include "estimate/tantai/TantaiKeisan.h"

#include <cstring>

#include "common/Money.h"
#include "common/NebikiRec.h"
#include "estimate/bugake/BugakeKeisan.h"
#include "platform/LittleEndian.h"

namespace {

// Offsets are counted so that part begins at 162; an offset of 170 reads part[8].
std::int32_t PartInt32(const TantaiKekkaRec& r, std::size_t offset) { return GetInt32(r.part + (offset - 162)); }
std::int64_t PartInt64(const TantaiKekkaRec& r, std::size_t offset) { return GetInt64(r.part + (offset - 162)); }

void Add(SekisanPair& p, std::int64_t uri, std::int64_t gen)
{
    p.uri += uri;
    p.gen += gen;
}

void Times(SekisanPair& p, std::int64_t n)
{
    p.uri = KeisanTimes(n, p.uri);
    p.gen = KeisanTimes(n, p.gen);
}

void SetProfit(TantaiKekkaRec& row, std::int64_t profit)
{
    row.rieki = profit;
    row.riekiRitsu = KeisanProfitRate(profit, row.uriKingaku);
}

void AddExpense(const TantaiKekkaRec& row, TantaiTotals& t, bool clearRunning)
{
    const std::int64_t uri = row.uriKingaku, gen = row.genKingaku;
    if (row.kind == kTantaiZaiKeihi) {
        Add(t.zairyou, uri, gen);
    } else {
        if (clearRunning) ClearMoneyPair(t.running);
        Add(t.keihi, uri, gen);
        t.keihiRun += uri;
        t.sougouRun += uri;
    }
    Add(t.grand, uri, gen);
    Add(t.running, uri, gen);
}

// Takes the amount already stored in the row from the sale side; cost totals stay. A material
// discount (scope 1) also clears zaiRun, so the next one is based on the unit rows that follow it.
// Scope 4 leaves sougouRun as it is, so a later scope 4 rate works on the same base.
void SubtractDiscount(const TantaiKekkaRec& row, TantaiTotals& t)
{
    NebikiRec n;
    std::memcpy(&n, row.part + (kTantaiNebikiBlock - 162), sizeof n);
    const std::int64_t d = row.uriKingaku;
    const int scope = n.kind;
    t.grand.uri -= d;
    t.running.uri -= d;
    if (scope == 1) {
        t.zairyou.uri -= d;
        t.zaiSub.uri -= d;
        ClearMoneyPair(t.zaiRun);
    }
    if (scope == 3) t.keihi.uri -= d;
    if (scope == 1 || scope == 3) t.sougouRun -= d;
}

enum class Walk { Price, Stored };

// Stored differs from Price for expenses and discounts alone, which then keep the amounts in the
// row; unit, total and repetition rows are worked out again either way.
void WalkRow(TantaiKekkaRec& r, TantaiTotals& t, const TantaiKeisanSettings& s, Walk walk)
{
    switch (r.kind) {
    case kTantaiZairyou: ComputeTantaiRow(r, t); break;
    case kTantaiZaiKeihi:
    case kTantaiKeihi:
        if (walk == Walk::Price) ComputeExpenseRow(r, t, s);
        else AddExpense(r, t, false);
        break;
    case kTantaiGoukei: SetTotalRowAmounts(r, t); break;
    case kTantaiNebiki:
        if (walk == Walk::Price) ComputeDiscountRow(r, t);
        else SubtractDiscount(r, t);
        break;
    case kTantaiKurikaeshi: ComputeRepetitionRow(r, t); break;
    default: break;
    }
}

}  // namespace

// With quantity 3, price 1,000 and cost 600, a service item (supply 2) shows 3,000 and 1,800 on
// its row with a profit of -1,800, while the totals receive 0 and 1,800. A supplied item (supply
// 1) has both amounts set to zero.
void ComputeTantaiRow(TantaiKekkaRec& row, TantaiTotals& t)
{
    const int supply = row.part[kTantaiKyoukyuu - 162];
    const int kubun = row.part[kTantaiKubun - 162];
    if (supply == 1) {
        row.uriKingaku = row.genKingaku = 0;
    } else {
        row.uriKingaku = KeisanAmount(row.suuryou, row.uriTanka);
        row.genKingaku = KeisanAmount(row.suuryou, row.genTanka);
    }
    SetProfit(row, supply == 2 ? -row.genKingaku : row.uriKingaku - row.genKingaku);
    // Supplied and service items count at cost only.
    const std::int64_t uri = supply == 0 ? static_cast<std::int64_t>(row.uriKingaku) : 0;
    const std::int64_t gen = row.genKingaku;
    Add(t.grand, uri, gen);
    Add(t.zairyou, uri, gen);
    Add(t.running, uri, gen);
    // A class outside 0 … 7 still counts as material but enters no class total, so a class-based
    // expense does not see it.
    if (kubun >= 0 && kubun < 8) Add(t.kubun[static_cast<std::size_t>(kubun)], uri, gen);
    if (supply == 0) {
        Add(t.zaiRun, uri, gen);
        t.zaiSub = t.zaiRun;
        t.sougouRun += uri;
    }
}

void ComputeExpenseRow(TantaiKekkaRec& row, TantaiTotals& t, const TantaiKeisanSettings& s)
{
    const std::int32_t attribute = PartInt32(row, kTantaiKeihiZokusei);
    if (attribute == 0) {
        row.uriKingaku = row.genKingaku = 0;
    } else if (attribute != 1) {
        const std::int32_t code = PartInt32(row, kTantaiKeihiBase);
        const std::int64_t rate = PartInt64(row, kTantaiKeihiRate);
        SekisanPair base = t.grand;
        switch (code & 0xFF) {
        case 1: case 2: case 7: base = t.zairyou; break;
        case 8:
            ClearMoneyPair(base);
            // Bits 8 to 15 of the code pick the classes: 0x0508 adds kubun[0] and kubun[2]. With
            // no bit set the base stays zero.
            for (int k = 0; k < 8; ++k)
                if (code & (0x100 << k)) Add(base, t.kubun[static_cast<std::size_t>(k)].uri, t.kubun[static_cast<std::size_t>(k)].gen);
            break;
        case 9: ClearMoneyPair(base); break;  // the unit method has no labour
        default: break;
        }
        row.uriKingaku = KeisanRateAmount(base.uri, rate);
        row.genKingaku = KeisanRateAmount(base.gen, rate);
        if (row.kind == kTantaiKeihi) row.uriKingaku = KeisanUnitRound(row.uriKingaku, s.rateStep);
    }
    row.rieki = row.riekiRitsu = 0;
    AddExpense(row, t, false);
}

void SetTotalRowAmounts(TantaiKekkaRec& row, TantaiTotals& t)
{
    const std::int32_t sub = PartInt32(row, kTantaiGoukeiType);
    SekisanPair v;
    switch (sub) {
    case 0: v = t.zairyou; t.zairyouShown = true; break;
    case 1:
        v = t.keihi;
        // When no material total row stood above, the expense total takes in the material as well.
        if (!t.zairyouShown) Add(v, t.zairyou.uri, t.zairyou.gen);
        break;
    case 2: v = t.running; break;
    case 4: v = t.zaiRun; break;
    // With zaiRun at 100,000 and a material discount of 5,000, the type 4 row above the discount
    // shows 100,000 and this one 95,000.
    case 5: v = t.zaiSub; ClearMoneyPair(t.zaiSub); break;
    default: v = t.grand; break;  // 3, 6, 7
    }
    row.uriKingaku = v.uri;
    row.genKingaku = v.gen;
    SetProfit(row, v.uri - v.gen);
    if (sub != 4 && sub != 5) ClearMoneyPair(t.running);
}

void ComputeDiscountRow(TantaiKekkaRec& row, TantaiTotals& t)
{
    NebikiRec n;
    std::memcpy(&n, row.part + (kTantaiNebikiBlock - 162), sizeof n);
    const int scope = n.kind;
    const std::int64_t rateBase = scope == 1 ? t.zaiRun.uri : scope == 3 ? t.keihiRun : scope == 4 ? t.sougouRun : 0;
    const std::int64_t fractionBase = scope == 1 ? t.zairyou.uri : scope == 3 ? t.keihi.uri : scope == 4 ? t.grand.uri : 0;
    row.uriKingaku = KeisanDiscount(n.method, n.amount, n.rate, n.unit, rateBase, fractionBase);
    row.genKingaku = 0;
    // Must come last: it reads the amount just stored in the row and, for scope 1, clears the
    // zaiRun that served as the rate base.
    SubtractDiscount(row, t);
}

void ComputeRepetitionRow(TantaiKekkaRec& row, TantaiTotals& t)
{
    // The count is cut to whole repetitions and written back: 2.5 becomes 2, and a grand total of
    // 10,000 becomes 20,000. From here on the totals stand for all repetitions, so rows below the
    // repetition row work on the multiplied sums.
    const std::int64_t n = row.suuryou / kYen;
    row.suuryou = n * kYen;
    row.uriTanka = t.grand.uri;
    row.genTanka = t.grand.gen;
    row.uriKingaku = KeisanTimes(n, t.grand.uri);
    row.genKingaku = KeisanTimes(n, t.grand.gen);
    SetProfit(row, row.uriKingaku - row.genKingaku);
    t.grand = SekisanPair{row.uriKingaku, row.genKingaku};
    for (SekisanPair* p : {&t.zairyou, &t.keihi, &t.running}) Times(*p, n);
    for (SekisanPair& k : t.kubun) Times(k, n);
    t.zaiRun = t.zaiSub = t.grand;
    t.sougouRun = t.grand.uri;
}

TantaiTotals TantaiRecalc(TantaiKekkaRec* rows, const TantaiKeisanSettings& s)
{
    TantaiTotals t;
    int firstRepetition = kTantaiKekkaRows;
    for (int i = 0; i < kTantaiKekkaRows; ++i)
        if (rows[i].kind == kTantaiKurikaeshi) {
            firstRepetition = i;
            break;
        }
    auto adjust = [&](int end) {
        const std::int64_t rise = KeisanHasuuRise(t.grand.uri, s.itemStep);
        if (rise == 0) return;
        // The chosen expense row, else the last kind-2 row, else the last rate-like kind-3 row.
        int at = -1;
        for (int i = 0; i < kTantaiKekkaRows && at < 0 && s.hasuuKey != 0; ++i)
            if (rows[i].kind == kTantaiKeihi && PartInt32(rows[i], kTantaiKeihiKey) == s.hasuuKey) at = i;
        for (int i = 0; i < kTantaiKekkaRows && at < 0; ++i)
            if (rows[kTantaiKekkaRows - 1 - i].kind == kTantaiZaiKeihi) at = kTantaiKekkaRows - 1 - i;
        for (int i = 0; i < kTantaiKekkaRows && at < 0; ++i) {
            const TantaiKekkaRec& r = rows[kTantaiKekkaRows - 1 - i];
            const std::int32_t a = PartInt32(r, kTantaiKeihiZokusei);
            if (r.kind == kTantaiKeihi && (a == 2 || a == 3 || a == 6)) at = kTantaiKekkaRows - 1 - i;
        }
        // With no row to carry the rise, the item total stays unstepped.
        if (at < 0) return;
        rows[at].uriKingaku += rise;
        // The totals again up to the repetition, with the stored amounts.
        t = TantaiTotals{};
        for (int i = 0; i < end; ++i) WalkRow(rows[i], t, s, Walk::Stored);
    };
    int previous = 0;
    for (int i = 0; i < kTantaiKekkaRows; ++i) {
        // The adjustment comes before the multiplication, so the step applies to the total of one
        // repetition.
        if (i == firstRepetition) adjust(i);
        TantaiKekkaRec& r = rows[i];
        // Skipped rows do not touch previous, so a blank or a note between unit rows and the first
        // expense does not hide the change of section.
        if (r.kind == 0 || r.kind == kTantaiChuushaku) continue;
        // An expense after unit or material-expense rows starts its own subtotal.
        if (r.kind == kTantaiKeihi && (previous == kTantaiZairyou || previous == kTantaiZaiKeihi)) ClearMoneyPair(t.running);
        if ((r.kind == kTantaiZaiKeihi || r.kind == kTantaiKeihi) && PartInt32(r, kTantaiKeihiZokusei) == 1)
            AddExpense(r, t, false);
        else
            WalkRow(r, t, s, Walk::Price);
        previous = r.kind;
    }
    if (firstRepetition == kTantaiKekkaRows) adjust(kTantaiKekkaRows);
    return t;
}
