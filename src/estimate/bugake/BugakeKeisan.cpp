/*
 * Turns one take-off row into quantity, unit prices, amounts and labour hours by fixed-point
 * integer arithmetic. Sums are taken in 128 bits and clamped to int64, ratios go through MulDiv,
 * and KeisanRound then brings each result to its step. The functions keep no state. A caller
 * passes the quantity from KeisanQuantity on to KeisanAmount and KeisanLabourHours.
 */
#include "estimate/bugake/BugakeKeisan.h"

#include <limits>

#include "common/Money.h"

namespace {

using i128 = __int128;

std::int64_t Clamp(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// A price up to 100 yen keeps a tenth of a yen.
std::int64_t PriceStep(std::int64_t price) { return price <= 100 * kYen ? kStepSen : kStepYen; }

}  // namespace

std::int64_t KeisanUnitRound(std::int64_t a, std::int64_t u)
{
    if (u <= 0 || a <= u / 2) return a;
    // With u = 100, 51 becomes (51 + 50) / 100 * 100 = 100, while 50 and negative values have
    // already returned unchanged.
    return Clamp((i128(a) + u / 2) / u * u);
}

std::int64_t KeisanQuantity(const BugakeHiroiRec& h, bool ignoreHokyuu, bool wholeUnits)
{
    i128 sum = 0;
    for (int i = 0; i < 6; ++i) sum += h.suuryou[i];
    std::int64_t q = Clamp(sum);
    if (!ignoreHokyuu) q = MulDiv(q, kYen + h.ritsu[0], kYen);
    q = KeisanRound(q, kStepCent);
    if (wholeUnits) q = KeisanRound(q, kStepYen);
    return q;
}

KeisanPrices KeisanPricesOf(const BugakeHiroiRec& h, bool tankaRounding)
{
    KeisanPrices p;
    if (h.uriTanka != 0) {
        p.uri = h.uriTanka;
    } else if (h.kind != kHiroiNyuuryoku && h.kind != kHiroiTantai) {
        // The rate is percent × 10,000, so 1,000,000 stands for 100 %: a cost of 200 yen with 25 %
        // gives x = 50 yen and a sale price of 250.
        const std::int64_t x = MulDiv(h.genka, h.riekiRitsu, 1000000);
        p.uri = Clamp(i128(h.genka) + KeisanRound(x, PriceStep(h.genka)));
    }
    if (tankaRounding) p.uri = KeisanRound(p.uri, kStepYen);
    if (h.genka != 0) {
        p.gen = h.genka;
    } else {
        // Derived from the row's stored sale price, not from p.uri, so tankaRounding never reaches
        // the cost.
        const std::int64_t x = MulDiv(h.uriTanka, h.shiireRitsu, 1000000);
        p.gen = KeisanRound(x, PriceStep(h.uriTanka));
    }
    return p;
}

std::int64_t KeisanAmount(std::int64_t quantity, std::int64_t price)
{
    return KeisanRound(MulDiv(quantity, price, kYen), kStepYen);
}

std::int64_t KeisanProfitRate(std::int64_t profit, std::int64_t sale)
{
    if (sale == 0) return 0;
    // The ratio has four decimals before the × 100: profit 25 on sale 100 gives 2,500, then
    // 250,000, which is 25 %.
    return KeisanRound(Clamp(i128(MulDiv(profit, kYen, sale)) * 100), kStepSen);
}

KeisanHours KeisanLabourHours(const BugakeHiroiRec& h, std::int64_t quantity, std::int64_t adjustment)
{
    i128 sum = 0;
    for (int i = 0; i < 6; ++i) {
        const std::int64_t v = MulDiv(h.suuryou[i], kYen + h.ritsu[0], kYen);
        // Each quantity has its own labour factor and is rounded before summing; rounding only the
        // total could give other hours.
        sum += KeisanRound(MulDiv(h.bugake[i], v, kYen), kStepHour);
    }
    std::int64_t hours = Clamp(sum);
    if (adjustment != 0)
        hours = KeisanRound(Clamp(i128(hours) + MulDiv(hours, adjustment, 1000000)), kStepHour);
    KeisanHours r;
    r.ginou = hours;
    r.futsuu = KeisanRound(MulDiv(h.bugake[6], quantity, kYen), kStepHour);
    return r;
}

std::int64_t KeisanAccessory(std::int64_t amount, std::int64_t rate)
{
    return KeisanRound(MulDiv(amount, rate, kYen), kStepYen);
}

std::int64_t KeisanRateAmount(std::int64_t base, std::int64_t rate)
{
    return KeisanRound(MulDiv(base, rate, 1000000), kStepYen);
}

std::int64_t KeisanLabourAmount(std::int64_t rate, std::int64_t hours)
{
    return KeisanRound(MulDiv(rate, hours, kYen), kStepYen);
}

std::int64_t KeisanHasuuRise(std::int64_t total, std::int64_t u)
{
    if (u <= 0 || total <= u || total % u == 0) return 0;
    // For total 1,234 and u 1,000 the remainder is 234 and the rise 766.
    return u - total % u;
}

std::int64_t KeisanTimes(std::int64_t n, std::int64_t value) { return Clamp(i128(n) * value); }
