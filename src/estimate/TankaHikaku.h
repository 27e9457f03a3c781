// The unit-price comparison of a whole job: every take-off row of every job item, rows of the
// same material (name and spec byte for byte) brought together, so the user sees whether one
// material was priced alike throughout the job. Read only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class KoujiKousei;

#pragma pack(push, 1)
// One take-off row of one job item, as the comparison lists it.
struct TankaHikakuRec {
    char name[33] = {};              // +0   品名
    char kikaku[37] = {};            // +33  規格
    char tani[8] = {};               // +70  単位, up to 8 bytes: NUL-terminated only when shorter
    std::int64_t suuryou = 0;        // +78  sum of the six take-off quantities
    std::int64_t uriTanka = 0;       // +86
    std::int64_t genka = 0;          // +94
    char koumokuNo[9] = {};          // +102 項目番号
    char koumokuName[37] = {};       // +111 工事項目
    std::uint8_t zero1[2] = {};      // +148
    std::int32_t hiroiRow = 0;       // +150 take-off row number
    std::uint8_t zero2[6] = {};      // +154
};
#pragma pack(pop)

static_assert(sizeof(TankaHikakuRec) == 160);
static_assert(offsetof(TankaHikakuRec, suuryou) == 78);
static_assert(offsetof(TankaHikakuRec, koumokuNo) == 102);
static_assert(offsetof(TankaHikakuRec, hiroiRow) == 150);

// The take-off rows of every job item of the composition (rows 1 … 1000 in order), each item's
// rows in their stored order, at most 1000 per item. Nothing when .BZH cannot be opened.
std::vector<TankaHikakuRec> CollectTankaHikaku(std::string_view fileName, int folderKind, const KoujiKousei& kousei);

// The grid row (1-based) of each entry: blocks of equal name and spec in the order of their first
// appearance, each block in collection order.
std::vector<int> PlaceTankaHikaku(const std::vector<TankaHikakuRec>& entries);
