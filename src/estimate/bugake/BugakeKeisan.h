// The arithmetic of the labour-rated result sheet, as plain functions: the sheet and its tests
// call the same routines. Values are int64 × 10,000 (yen, units, hours); percentages are
// percent × 10,000, the supply rate, accessory rates and labour factors ratios × 10,000.
// Every product and quotient goes through 128 bits (MulDiv), so no in-range input overflows.
#pragma once

#include <cstdint>

#include "common/BugakeHiroiRec.h"
#include "common/Money.h"  // KeisanRound, KeisanDiscount and their steps

// The job's step rounding: above half of u, half up to a multiple of u; at most half a step, or
// u ≤ 0, unchanged.
std::int64_t KeisanUnitRound(std::int64_t a, std::int64_t u);

// The result quantity of a take-off row: the six quantities summed, the supply rate added
// unless ignored, to 0.01, then to whole units when `wholeUnits`.
std::int64_t KeisanQuantity(const BugakeHiroiRec& h, bool ignoreHokyuu, bool wholeUnits);

struct KeisanPrices {
    std::int64_t uri = 0;
    std::int64_t gen = 0;
};
// Sale and cost unit prices of a take-off row; a missing price is derived from the other one
// (the markup on the cost, the purchase rate on the take-off sale price).
KeisanPrices KeisanPricesOf(const BugakeHiroiRec& h, bool tankaRounding);

// quantity × price to whole yen.
std::int64_t KeisanAmount(std::int64_t quantity, std::int64_t price);
// Profit rate in percent × 10,000, to 0.1 %; 0 when the sale amount is 0.
std::int64_t KeisanProfitRate(std::int64_t profit, std::int64_t sale);

struct KeisanHours {
    std::int64_t ginou = 0;   // 技能工数
    std::int64_t futsuu = 0;  // 普通工数
};
// Labour hours of a take-off row: the supply rate always applies to the hours; `adjustment` is
// the item's 工数調整 in percent × 10,000; `quantity` is the row's result quantity.
KeisanHours KeisanLabourHours(const BugakeHiroiRec& h, std::int64_t quantity, std::int64_t adjustment);

// One accessory allowance: plain amount × rate to whole yen.
std::int64_t KeisanAccessory(std::int64_t amount, std::int64_t rate);

// base × rate (percent × 10,000) to whole yen.
std::int64_t KeisanRateAmount(std::int64_t base, std::int64_t rate);
// Labour amount: rate (yen per hour) × hours to whole yen.
std::int64_t KeisanLabourAmount(std::int64_t rate, std::int64_t hours);

// The rise that takes an item total up to the next multiple of u; 0 when u ≤ 0, the total is
// not above u, or it is a multiple already.
std::int64_t KeisanHasuuRise(std::int64_t total, std::int64_t u);

// n × value (128-bit, clamped).
std::int64_t KeisanTimes(std::int64_t n, std::int64_t value);
