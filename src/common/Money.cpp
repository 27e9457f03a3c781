/*
 * Multiplies, divides and rounds scaled integers, going to 128 bits where a 64-bit intermediate
 * could overflow and clamping on the way back. YenOfProduct and YenOfRate pass a MulDiv quotient
 * to RoundCurrency, which picks the step for KeisanRound; TaxOfRate and the rate discount cut to
 * whole yen with a divide and multiply instead. The functions share no state, so they can be
 * called in any order.
 */
#include "common/Money.h"

#include <limits>

namespace {
using i128 = __int128;

std::int64_t Clamp64(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// The step switch: 1 yen from 100 yen up, else 0.1 yen. Decided on the value given, not on d.
i128 PercentStep(std::int64_t value) { return value >= 100 * kYen ? 10000 : 1000; }
}  // namespace

std::int64_t KeisanRound(std::int64_t x, std::int64_t s)
{
    if (s <= 0) return x;
    // Within 64 bits the steps give the same result without the slow 128-bit division.
    std::int64_t t;
    // Half a step is added away from zero, then the truncating division drops the rest: x = 15000
    // with s = 10000 gives 25000 / 10000 * 10000 = 20000, and -15000 gives -20000. The builtins
    // return true on overflow, which sends x to the 128-bit path below.
    if (x >= 0 ? !__builtin_add_overflow(x, s / 2, &t) : !__builtin_sub_overflow(x, s / 2, &t)) return t / s * s;
    const i128 half = s / 2;
    const i128 v = x >= 0 ? (i128(x) + half) / s * s : (i128(x) - half) / s * s;
    // Near the ends of the range the rounded multiple may not fit; the clamped result is then no
    // longer a multiple of s.
    return Clamp64(v);
}

std::int64_t RoundCurrency(std::int64_t value, int type)
{
    switch (type) {
    case 1: return KeisanRound(value, kStepYen);
    case 2: return KeisanRound(value, kStepSen);
    case 3: return KeisanRound(value, kStepCent);
    default: return value;
    }
}

std::int64_t KeisanDiscount(int method, std::int64_t amount, std::int64_t rate, std::int64_t unit,
                            std::int64_t rateBase, std::int64_t fractionBase)
{
    std::int64_t d = 0;
    switch (method) {
    case 1: d = amount; break;
    // Dividing the rate by 100 first drops its digits below 0.01 %. 12.5 % of 1,000 yen: 125000 /
    // 100 = 1250, times 10,000,000 / 10,000 = 1,250,000, which is 125 yen.
    case 2: d = MulDiv(rate / 100, rateBase, kYen) / kYen * kYen; break;
    case 3:
        // A base of 12,345 yen with a unit of 1,000 yen gives 345 yen.
        if (unit >= 10 * kYen && fractionBase > unit) d = fractionBase % unit / kYen * kYen;
        break;
    default: break;
    }
    return d < 0 ? 0 : d;
}

std::int64_t PercentOf(std::int64_t value, std::int64_t percent)
{
    i128 d = static_cast<i128>(value) * percent / 1000000;
    // The step changes the result: 5 % of 110 yen is 55,000 and rounds to 60,000 (6 yen), while 5
    // % of 90 yen is 45,000 and stays 4.5 yen.
    i128 step = PercentStep(value);
    return Clamp64((d + step / 2) / step * step);
}

std::int64_t AddPercent(std::int64_t value, std::int64_t percent)
{
    return Clamp64(static_cast<i128>(value) + PercentOf(value, percent));
}

std::int64_t SignedPercentOf(std::int64_t value, std::int64_t percent)
{
    i128 d = static_cast<i128>(value) * percent / 1000000;
    i128 step = PercentStep(value);
    bool negative = d < 0;
    // Rounding the magnitude sends a negative tie away from zero: -45,500 with step 1,000 becomes
    // -46,000.
    i128 m = negative ? -d : d;
    i128 r = (m + step / 2) / step * step;
    return Clamp64(negative ? -r : r);
}

std::int64_t AddSaturating(std::int64_t a, std::int64_t b) { return Clamp64(i128(a) + b); }

std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0) return 0;
    // A product that fits 64 bits gives the same quotient without the slow 128-bit division
    // (a positive divisor keeps the quotient in range).
    std::int64_t p;
    if (c > 0 && !__builtin_mul_overflow(a, b, &p)) return p / c;
    // A product of INT64_MIN divided by -1 comes this way, and its quotient is clamped to the
    // maximum.
    return Clamp64(static_cast<i128>(a) * b / c);
}

std::int64_t YenOfProduct(std::int64_t a, std::int64_t b)
{
    return RoundCurrency(MulDiv(a, b, kYen), 1);
}

std::int64_t YenOfRate(std::int64_t value, std::int64_t rate)
{
    // A rate of 1,000,000 is 100 %. 10 % of 1,005 yen is 100.5 yen and gives 101 here, but 100 in
    // TaxOfRate.
    return RoundCurrency(MulDiv(value, rate, 1000000), 1);
}

std::int64_t TaxOfRate(std::int64_t value, std::int64_t rate)
{
    return MulDiv(value, rate, 1000000) / kYen * kYen;
}
