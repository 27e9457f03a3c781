/*
 * Computes the amounts of a composite's rows and its price and cost in one pass from top to
 * bottom. Running totals for main materials, all materials, labour, repair and everything so far
 * serve as bases for the rate and total rows, so the order of rows changes the result. Quote and
 * actual figures travel side by side as a Pair and never mix. The totals are members but are reset
 * at the start of Compute, so one calculator can serve many composites.
 */
#include "materials/composite/FukugouTankaCalculator.h"

#include <cstring>
#include <limits>

#include "common/Money.h"
#include "materials/composite/FukugouSetteiFiles.h"

namespace {
using i128 = __int128;

// Holds an oversized result at the 64-bit limit instead of letting it wrap to the other sign.
std::int64_t Clamp64(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// The rounding unit of a total row, on the money scale.
std::int64_t RoundingUnit(std::int32_t code)
{
    std::int64_t unit = kYen;  // 3001 and any unknown code
    // Each code above 3001 multiplies the unit by ten: 3003 runs the loop twice and gives 100 yen.
    if (code >= 3002 && code <= kShishaGonyuuLast)
        for (std::int32_t c = 3001; c < code; ++c) unit *= 10;
    return unit;
}

// A total row rounds half up to its unit, but takes a base below half a unit unrounded.
std::int64_t RoundToUnit(std::int64_t base, std::int64_t unit)
{
    const std::int64_t half = unit / 2;
    // With a unit of 10 yen, 4 yen stays 4, 5 becomes 10 and 14 becomes 10. Negative bases also
    // leave here unrounded.
    if (base < half) return base;
    return Clamp64((static_cast<i128>(base) + half) / unit * unit);
}
}  // namespace

std::int64_t CFukugouTankaCalculator::RoundedProduct(std::int64_t value, std::int64_t multiplier)
{
    // Both factors carry the money scale, so one kYen is divided out again: 200 yen times a
    // quantity of 3 gives 600 yen. The product needs 128 bits because it can exceed 64 before the
    // division.
    const i128 t = static_cast<i128>(value) * multiplier / kYen;
    return RoundCurrency(Clamp64(t), 3);
}

CFukugouTankaCalculator::Pair CFukugouTankaCalculator::Sum(Pair a, Pair b)
{
    return {Clamp64(static_cast<i128>(a.quote) + b.quote), Clamp64(static_cast<i128>(a.actual) + b.actual)};
}

void CFukugouTankaCalculator::Compute(FukugouKouseiRec rows[kFukugouKouseiRows], std::int64_t* price,
                                      std::int64_t* cost)
{
    shuyou_ = zairyou_ = roumu_ = hoshuu_ = goukei_ = Pair{};
    int lastUsed = -1;
    int lastGoukei = -1;
    Pair goukeiRow;

    for (int i = 0; i < kFukugouKouseiRows; ++i) {
        FukugouKouseiRec& r = rows[i];
        if (r.type < kKouseiShuyouZairyou || r.type > kKouseiGoukei) {
            // A row of unknown type is neither computed nor added, but it counts as used, so a
            // total row above it is no longer the last row.
            if (r.type != kKouseiEmpty) lastUsed = i;
            continue;
        }
        r.quoteAmount = 0;
        r.actualAmount = 0;
        Pair base;
        switch (r.type) {
        case kKouseiShuyouZairyou:
            r.quoteAmount = RoundedProduct(r.MaterialPrice(), r.quantity);
            r.actualAmount = RoundedProduct(r.MaterialCost(), r.quantity);
            break;
        case kKouseiRoumu:
            r.quoteAmount = RoundedProduct(r.QuoteLabourRate(), r.quantity);
            r.actualAmount = RoundedProduct(r.ActualLabourRate(), r.quantity);
            break;
        case kKouseiFuzokuZatsuzai:
        case kKouseiSonota:
            // A method that does not belong to the row's type leaves the base at 0, and so the
            // amounts too.
            switch (r.MethodCode()) {
            case kHouhouShuyouZairyou: base = shuyou_; break;
            case kHouhouZairyouGoukei: base = zairyou_; break;
            case kHouhouShiteiGyou:
                if (r.type == kKouseiFuzokuZatsuzai) {
                    const int d = r.DesignatedRow();
                    // Takes the unit price and cost, not the amounts, so the designated row may
                    // also lie below this one. With 1,000 and 700 yen there and a rate of 0.6, the
                    // amounts are 600 and 420 yen.
                    if (d >= 1 && d <= kFukugouKouseiRows && rows[d - 1].type == kKouseiShuyouZairyou)
                        base = {rows[d - 1].MaterialPrice(), rows[d - 1].MaterialCost()};
                }
                break;
            case kHouhouRoumuhi: if (r.type == kKouseiSonota) base = roumu_; break;
            case kHouhouTougaiGoukeiRitsu: if (r.type == kKouseiSonota) base = goukei_; break;
            case kHouhouZairyouRoumu: if (r.type == kKouseiSonota) base = Sum(zairyou_, roumu_); break;
            case kHouhouRoumuHoshuu: if (r.type == kKouseiSonota) base = Sum(roumu_, hoshuu_); break;
            default: break;
            }
            // The rate is the master value: a quantity changed without its rate is overwritten
            // here.
            r.quantity = r.Rate();
            r.SetRateBaseQuote(base.quote);
            r.SetRateBaseActual(base.actual);
            r.quoteAmount = RoundedProduct(r.Rate(), base.quote);
            r.actualAmount = RoundedProduct(r.Rate(), base.actual);
            break;
        case kKouseiGoukei: {
            if (r.MethodCode() == kHouhouTougaiGoukei) base = goukei_;
            else if (r.MethodCode() == kHouhouZairyouKei) base = zairyou_;
            r.SetTotalBaseQuote(base.quote);
            r.SetTotalBaseActual(base.actual);
            const std::int64_t unit = RoundingUnit(r.RoundingCode());
            r.quoteAmount = RoundToUnit(base.quote, unit);
            r.actualAmount = RoundToUnit(base.actual, unit);
            lastGoukei = i;
            goukeiRow = {r.quoteAmount, r.actualAmount};
            break;
        }
        }
        // Added only after the row is computed, so a rate row never counts itself. Material of
        // 1,000 and labour of 500 yen give a 1007 row at 0.1 an amount of 150, and the running sum
        // becomes 1,650.
        const Pair amount{r.quoteAmount, r.actualAmount};
        switch (r.type) {
        case kKouseiShuyouZairyou:
            shuyou_ = Sum(shuyou_, amount);
            zairyou_ = Sum(zairyou_, amount);
            break;
        case kKouseiFuzokuZatsuzai: zairyou_ = Sum(zairyou_, amount); break;
        case kKouseiRoumu: roumu_ = Sum(roumu_, amount); break;
        case kKouseiSonota:
            if (r.OtherCostKind() == kZokuseiHoshuu) hoshuu_ = Sum(hoshuu_, amount);
            break;
        default: break;
        }
        // Total rows stay out of the sum; otherwise a subtotal would count the rows above it
        // twice.
        if (r.type != kKouseiGoukei) goukei_ = Sum(goukei_, amount);
        lastUsed = i;
    }

    std::int64_t p = 0, c = 0;
    // A total row decides the result only when no used row follows it; empty rows after it do not
    // matter. A sum of 1,650 yen under rounding 3003 then gives 1,700. With no used rows both
    // results are 0.
    if (lastUsed >= 0 && lastUsed == lastGoukei) {
        p = goukeiRow.quote;
        c = goukeiRow.actual;
    } else {
        p = RoundCurrency(goukei_.quote, 2);
        c = RoundCurrency(goukei_.actual, 2);
    }
    // The callers pass members of packed records: stored byte-wise, never through an aligned store.
    std::memcpy(price, &p, sizeof p);
    std::memcpy(cost, &c, sizeof c);
}
