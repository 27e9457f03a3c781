// One row of a job's composition (.KKS): a job item or one of the two heading levels, with the
// item's totals, its repetition block and its summary quantity. Estimate input keeps the list;
// the summary, the print forms, the CSV output and the price comparison read its rows.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kKoujiKouseiRows = 1000;

// Row kinds (+53).
inline constexpr int kKoujiKouseiEmpty = 0;
inline constexpr int kKoujiKouseiKoumoku = 1;  // 工事項目
inline constexpr int kKoujiKouseiDai = 2;      // 大区分
inline constexpr int kKoujiKouseiShou = 3;     // 小区分

#pragma pack(push, 1)
// The 46-byte repetition block (+112 … +157), as dialog 202 edits it.
struct KurikaeshiBlock {
    char name[33] = {};        // 繰返し名称
    std::int32_t count = 0;    // 繰返し数量; 0 = no repetition
    char unit[9] = {};         // 単位
};

// One composition row and one record of the .KKS file.
struct KoujiKouseiRec {
    std::int32_t key = 0;            // +0   item key; 0 = no record
    char number[9] = {};             // +4   項目番号
    char name[37] = {};              // +13  工事項目
    char mark[3] = {};               // +50  "可" on job items
    std::int32_t kind = 0;           // +53  kKousei*
    std::int64_t bugakeMitsumori = 0;  // +57  labour-rated result: estimate total
    std::int64_t bugakeJikkou = 0;     // +65  labour-rated result: execution total
    std::int64_t resultMitsumori = 0;  // +73  unit or composite result: estimate total
    std::int64_t resultJikkou = 0;     // +81  unit or composite result: execution total
    std::int64_t kousuu = 0;           // +89  labour hours
    std::int64_t kousuuChousei = 0;    // +97  labour-hours adjustment, percent × 10,000
    std::uint8_t fuzoku[7] = {};       // +105 同上付属品等 switches
    KurikaeshiBlock kurikaeshi;        // +112
    std::int16_t soukatuSuuryou = 0;   // +158 summary quantity
    std::int16_t rowNumber = 0;        // +160 1 … 1000, written on save
    std::int16_t bugakeLastRow = 0;    // +162
    std::int16_t resultLastRow = 0;    // +164
};
#pragma pack(pop)

static_assert(sizeof(KurikaeshiBlock) == 46);
static_assert(sizeof(KoujiKouseiRec) == 166);
static_assert(offsetof(KoujiKouseiRec, kind) == 53);
static_assert(offsetof(KoujiKouseiRec, fuzoku) == 105);
static_assert(offsetof(KoujiKouseiRec, kurikaeshi) == 112);
static_assert(offsetof(KoujiKouseiRec, soukatuSuuryou) == 158);
static_assert(offsetof(KoujiKouseiRec, resultLastRow) == 164);
