// Money, percentages, quantities and labour factors are signed 64-bit integers x 10,000.
// These are the only rounding routines of the program; every subsystem calls them.
#pragma once

#include <cstdint>

inline constexpr std::int64_t kYen = 10000;  // one yen on the money scale

// Steps of KeisanRound.
inline constexpr std::int64_t kStepYen = 10000;  // 1 yen, 1 unit
inline constexpr std::int64_t kStepSen = 1000;   // 0.1 yen, 0.1 %
inline constexpr std::int64_t kStepCent = 100;   // 0.01
inline constexpr std::int64_t kStepHour = 10;    // 0.001 hour

// Half away from zero to a multiple of s (s > 0; s ≤ 0 returns x), held inside the 64-bit range.
std::int64_t KeisanRound(std::int64_t x, std::int64_t s);

// Half away from zero to a step chosen by type: 1 whole yen, 2 0.1 yen, 3 0.01 yen; any other
// type returns the value unchanged.
std::int64_t RoundCurrency(std::int64_t value, int type);

// The sale amount of a discount, the one rule of every result sheet, summary and invoice.
// Methods 1 amount, 2 rate (percent × 10,000, of `rateBase`, truncated to whole yen), 3 the
// remainder of `fractionBase` below `unit` (a unit under 10 yen, or a base not above it, gives
// 0), truncated to whole yen; any other 0; never negative.
std::int64_t KeisanDiscount(int method, std::int64_t amount, std::int64_t rate, std::int64_t unit,
                            std::int64_t rateBase, std::int64_t fractionBase);

// value x percent / 1,000,000 (percent on the money scale: 12.5 % = 125,000), rounded half up
// to 1 yen when value is 100 yen or more, else to 0.1 yen. Intermediates are 128-bit, so no
// in-range input overflows.
std::int64_t PercentOf(std::int64_t value, std::int64_t percent);
// value + PercentOf(value, percent).
std::int64_t AddPercent(std::int64_t value, std::int64_t percent);
// PercentOf on the magnitude with the sign given back; a negative value takes the 0.1-yen step.
std::int64_t SignedPercentOf(std::int64_t value, std::int64_t percent);

// a x b / c with a 128-bit product, truncating toward zero; the result is clamped to the 64-bit
// range. c == 0 gives 0.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c);

// a + b, saturating at the ends of the 64-bit range: sums of amounts read from files, which may
// hold any value.
std::int64_t AddSaturating(std::int64_t a, std::int64_t b);

// Products on the money scale, computed through 128 bits so that values at the grids' limits
// never overflow.
// yen(a x b): a product of two scaled values (quantity x price), half away from zero to 1 yen.
std::int64_t YenOfProduct(std::int64_t a, std::int64_t b);
// yenOfRate(value x rate): a scaled value times a percentage, half away from zero to 1 yen.
std::int64_t YenOfRate(std::int64_t value, std::int64_t rate);
// taxOf(value x rate): as YenOfRate, but truncated toward zero to 1 yen (tax is never raised).
std::int64_t TaxOfRate(std::int64_t value, std::int64_t rate);

// A sale and cost amount side by side: the running totals of the result sheets and the combined
// invoice.
struct MoneyPair {
    std::int64_t uri = 0;  // sale
    std::int64_t gen = 0;  // cost
};

// Zeroes both amounts; every result sheet and the combined invoice clear their totals with it.
inline void ClearMoneyPair(MoneyPair& p)
{
    p.uri = 0;
    p.gen = 0;
}
