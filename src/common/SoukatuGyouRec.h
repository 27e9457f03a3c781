// One row of the job summary (.SSK), 165 bytes, the same in memory and on file, and the
// four-amount total. Amount pair 1 is the labour-rated calculation, pair 2 the unit or composite
// one; money is int64 × 10,000. The 50 bytes from +115 depend on the row kind.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kSoukatuRows = 1040;

// Row kinds (+111).
inline constexpr int kSoukatuEmpty = 0;
inline constexpr int kSoukatuKoumoku = 1;     // job item
inline constexpr int kSoukatuMidashi = 2;     // heading of the composition (no amounts)
inline constexpr int kSoukatuKeihi = 3;       // expense from the summary expense sheet
inline constexpr int kSoukatuChuushaku = 4;   // comment (caption only)
inline constexpr int kSoukatuGoukei = 5;      // total; sub-kind at +115
inline constexpr int kSoukatuNebiki = 6;      // discount
inline constexpr int kSoukatuRitsu = 7;       // percentage row (the consumption tax)
inline constexpr int kSoukatuKurikaeshi = 8;  // repetition of the job total
inline constexpr int kSoukatuMaeuke = 9;      // advance payment
inline constexpr int kSoukatuFolded = 10;     // statement printer only: heading with folded items

// Offsets of the kind-dependent fields, from the start of the row.
inline constexpr std::size_t kSoukatuParam = 115;
inline constexpr std::size_t kSoukatuItemKey = 115;        // kinds 1, 2: int32 composition key
inline constexpr std::size_t kSoukatuItemKind = 119;       // kinds 1, 2: int32 composition kind
inline constexpr std::size_t kSoukatuPerUnit = 123;        // kind 1: 5 × int64 (4 amounts, hours)
inline constexpr std::size_t kSoukatuCount = 163;          // kind 1: int16 1 … 9999
inline constexpr std::size_t kSoukatuKeihiKey = 115;       // kind 3: int32 expense row key
inline constexpr std::size_t kSoukatuKeihiZokusei = 119;   // kind 3: int32 attribute
inline constexpr std::size_t kSoukatuKeihiBase = 123;      // kind 3: int32 rate base
inline constexpr std::size_t kSoukatuKeihiRate = 127;      // kind 3: int64 rate
inline constexpr std::size_t kSoukatuGoukeiType = 115;     // kind 5: int32 sub-kind 0–6
inline constexpr std::size_t kSoukatuNebikiType = 115;     // kind 6: int32 2, 3, 4
inline constexpr std::size_t kSoukatuNebikiMethod = 119;   // kind 6: int32 1, 2, 3
inline constexpr std::size_t kSoukatuNebikiAmount = 123;   // kind 6: int64
inline constexpr std::size_t kSoukatuNebikiRate = 131;     // kind 6: int64
inline constexpr std::size_t kSoukatuNebikiUnit = 139;     // kind 6: int64
inline constexpr std::size_t kSoukatuRate = 115;           // kind 7: int64 percent × 10,000
inline constexpr std::size_t kSoukatuRepeatCount = 115;    // kind 8: int32
inline constexpr std::size_t kSoukatuRepeatUnit = 119;     // kind 8: char[9]

// Total-row sub-kinds (+115 of a kind-5 row).
enum SoukatuGoukeiType {
    kGoukeiChokusetsu = 0,  // 直接工事費計
    kGoukeiKeihi = 1,       // 経費計
    kGoukeiGoukei = 2,      // 合計
    kGoukeiShoukei = 3,     // 小計
    kGoukeiKei = 4,         // 計 (running total)
    kGoukeiKoumokuKei = 5,  // 計 (item total)
    kGoukeiChuukei = 6,     // 中計
};

// Discount types (+115 of a kind-6 row).
enum SoukatuNebikiType { kNebikiKoujihi = 2, kNebikiKeihi = 3, kNebikiZentai = 4 };

#pragma pack(push, 1)
struct SoukatuGyouRec {
    char name[48] = {};            // +0   名称, at most 47 bytes
    char bikou[21] = {};           // +48  備考, at most 20 bytes
    std::int64_t amount[4] = {};   // +69  見積, 実行 of pair 1; 見積, 実行 of pair 2
    std::int64_t kousuu = 0;       // +101 工数
    std::int16_t rowNumber = 0;    // +109 1 … 1040, written on save
    std::int32_t kind = 0;         // +111 0 = empty
    std::uint8_t param[50] = {};   // +115 by kind (offsets above)
};

struct GoukeiKingakuRec {
    std::int64_t amount[4] = {};   // in the order of a summary row's amounts
};
#pragma pack(pop)

static_assert(sizeof(SoukatuGyouRec) == 165);
static_assert(offsetof(SoukatuGyouRec, amount) == 69);
static_assert(offsetof(SoukatuGyouRec, rowNumber) == 109);
static_assert(offsetof(SoukatuGyouRec, param) == kSoukatuParam);
static_assert(sizeof(GoukeiKingakuRec) == 32);
