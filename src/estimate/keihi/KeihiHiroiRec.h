// One expense row of a job item (.BKH, .TKH) or of the job summary (.SKH): 69 bytes, the same in
// memory and on file. Bytes 8–68 are the expense master's row it was taken from (a typed row fills
// the same fields itself, with master id 0xFFFFFFFF); the master's row field holds the row's
// place in the sheet (1 … 50). Attribute and rate-base codes are the master's (settings/KeihiFile.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/KeihiFile.h"

inline constexpr int kKeihiHiroiRows = 50;

// Origins (+0).
inline constexpr int kKeihiOriginList1 = 1;
inline constexpr int kKeihiOriginList2 = 2;
inline constexpr int kKeihiOriginTyped = 4;
inline constexpr std::uint32_t kKeihiTypedMasterId = 0xFFFFFFFFu;

#pragma pack(push, 1)
struct KeihiHiroiRec {
    std::int32_t origin = 0;   // +0  0 = empty slot
    std::uint32_t rowKey = 0;  // +4  0 = empty row
    KeihiRec master{};         // +8  id, name +12, attribute +43, amount +47, rate +55,
                               //     base +63, row +67 (the row number 1 … 50)
};
#pragma pack(pop)

static_assert(sizeof(KeihiHiroiRec) == 69);
static_assert(offsetof(KeihiHiroiRec, master) + offsetof(KeihiRec, attribute) == 43);
static_assert(offsetof(KeihiHiroiRec, master) + offsetof(KeihiRec, row) == 67);
