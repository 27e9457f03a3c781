// Rounding steps (端数処理) of the four kinds of amount: the record set that every job's header
// carries and the installation's defaults file holds.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

#pragma pack(push, 1)
struct HasuuSetteiRec {
    std::int32_t item = 0;  // 0 工事項目合計, 1 労務費, 2 率計算経費, 3 同上付属品等
    std::int32_t mode = 0;  // 0 none, 1 100 yen, 2 1,000 yen, 3 10,000 yen
    std::int64_t step = 0;  // money scale, derived from the mode
};
#pragma pack(pop)
static_assert(sizeof(HasuuSetteiRec) == 16);

// One set: the four items in order, 64 bytes.
using HasuuSetteiSet = std::array<HasuuSetteiRec, 4>;
static_assert(sizeof(HasuuSetteiSet) == 64);

// 0, 1,000,000, 10,000,000 or 100,000,000 for modes 0-3; 0 for any other mode.
std::int64_t HasuuStepOfMode(int mode);
// The step one item rounds to: 0 when it rounds nothing (mode 0), else its stored step, or its
// mode's when none was stored.
std::int64_t HasuuStepOf(const HasuuSetteiRec& rec);
// Items 0-3, all without rounding.
HasuuSetteiSet NoRoundingSet();
