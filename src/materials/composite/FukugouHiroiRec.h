// One row of an estimate's composite pick-up sheet, 2510 bytes, the same in memory and in the
// job file .FZH: a composite taken from the composite master, or an item typed in, with its
// quantity, prices and the fifteen composition rows it was priced from. It lives beside the
// master's records because the master's registration dialog reads and rewrites it as well.
#pragma once

#include <cstddef>
#include <cstdint>

#include "materials/composite/FukugouDb.h"

inline constexpr int kFukugouHiroiRows = 500;

#pragma pack(push, 1)
struct FukugouHiroiRec {
    std::int64_t rowKey = 0;          // +0    sheet-row key; 0 = the slot is empty
    char hinmei[33] = {};             // +8    品名
    char kikaku[37] = {};             // +41   規格
    char tani[9] = {};                // +78   単位
    std::int64_t fukugouKey = 0;      // +87   the composite's key; 0 for a typed row
    std::int64_t chuubunruiKey = 0;   // +95   its 複合中分類
    std::int64_t suuryou = 0;         // +103  数量 × 10,000
    std::int64_t tanka = 0;           // +111  複合単価
    std::int64_t genka = 0;           // +119  複合原価
    std::int32_t masterPosition = 0;  // +127  place in the master lists; 0 for a typed row
    std::int32_t rowNumber = 0;       // +131  1 … 500, written on save
    std::int32_t direct = 0;          // +135  1 = typed in (or a CAD item without a composite)
    FukugouKouseiRec kousei[kFukugouKouseiRows] = {};  // +139
    std::uint8_t cad = 0;             // +2509 1 = made by the CAD take-off
};
#pragma pack(pop)

static_assert(sizeof(FukugouHiroiRec) == 2510);
static_assert(offsetof(FukugouHiroiRec, suuryou) == 103);
static_assert(offsetof(FukugouHiroiRec, masterPosition) == 127);
static_assert(offsetof(FukugouHiroiRec, direct) == 135);
static_assert(offsetof(FukugouHiroiRec, kousei) == 139);
static_assert(offsetof(FukugouHiroiRec, cad) == 2509);
