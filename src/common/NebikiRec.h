// The values of one discount line, in the order of the callers' discount rows.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct NebikiRec {
    int32_t kind = 0;    // 0 none, 1 material cost, 2 construction cost, 3 expenses, 4 grand total
    int32_t method = 0;  // 0 none, 1 amount given, 2 rate given, 3 fraction below a unit
    int64_t amount = 0;  // money x 10,000 (method 1)
    int64_t rate = 0;    // percent x 10,000 (method 2)
    int64_t unit = 0;    // money x 10,000; the fraction below it is discounted (method 3)
};
#pragma pack(pop)
static_assert(sizeof(NebikiRec) == 32, "NebikiRec is 32 bytes");
