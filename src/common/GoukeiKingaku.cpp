/*
 * Works out a summary row's amounts from its per-unit figures and count, and clears a total or
 * takes a row's amounts off it. The arithmetic goes through unsigned 64-bit helpers, because
 * signed overflow is undefined in C++.
 */
#include "common/GoukeiKingaku.h"

#include <cstdint>

#include "platform/LittleEndian.h"

namespace {

// Two's-complement arithmetic without signed overflow.
std::int64_t WrapSub(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

std::int64_t WrapMul(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

}  // namespace

GoukeiKingakuRec& ClearAmounts(GoukeiKingakuRec& total)
{
    for (int k = 0; k < 4; ++k) total.amount[k] = 0;
    return total;
}

void RecalcItemRowAmounts(SoukatuGyouRec& row)
{
    if (row.kind != kSoukatuKoumoku) return;
    // These offsets share a base with kSoukatuParam, so subtracting it gives the index inside
    // param.
    const std::int64_t count = GetInt16(row.param + (kSoukatuCount - kSoukatuParam));
    const std::uint8_t* perUnit = row.param + (kSoukatuPerUnit - kSoukatuParam);
    for (int k = 0; k < 4; ++k) row.amount[k] = WrapMul(GetInt64(perUnit + 8 * k), count);
    // The fifth per-unit value follows the four 8-byte amounts, hence byte 32.
    row.kousuu = WrapMul(GetInt64(perUnit + 32), count);
}

GoukeiKingakuRec& SubtractRowAmounts(GoukeiKingakuRec& total, const SoukatuGyouRec& row)
{
    for (int k = 0; k < 4; ++k) total.amount[k] = WrapSub(total.amount[k], row.amount[k]);
    return total;
}
