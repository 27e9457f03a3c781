// The item-total adjustment record of a unit or composite job item: one 32-byte record per item
// in .TEX (unit) or .FEX (composite), naming the expense row that absorbs the rounding
// difference.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct HasuuChouseiRec {
    std::int32_t keihiKey = 0;   // +0 KeihiHiroiRec row key; 0 none chosen
    std::uint8_t zero[28] = {};  // +4
};
#pragma pack(pop)
static_assert(sizeof(HasuuChouseiRec) == 32);
