// One row of the labour-rated result sheet (.BSK; the composite result sheet's .FSK uses the same
// record with its own kinds) and the item's labour settings (.BEX). Money, prices, quantities and
// rates are int64 × 10,000; texts CP932, NUL-terminated in their width. The 28 bytes from +162
// depend on the row kind: read and write them with the offsets below (platform/LittleEndian.h).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kSekisanKekkaRows = 1100;

// Row kinds (+158).
inline constexpr int kKekkaZairyou = 1;     // material row
inline constexpr int kKekkaKeihi = 2;       // expense row
inline constexpr int kKekkaRoumu = 3;       // labour row
inline constexpr int kKekkaZaiKeihi = 4;    // material-side expense row (attributes 4, 5)
inline constexpr int kKekkaFuzoku = 5;      // accessory row 同上付属品 …
inline constexpr int kKekkaChuushaku = 6;   // note row or free row
inline constexpr int kKekkaGoukei = 7;      // total row
inline constexpr int kKekkaNebiki = 8;      // discount row
inline constexpr int kKekkaKurikaeshi = 9;  // repeated-total row

// Offsets of the kind-dependent fields, from the start of the row.
inline constexpr std::size_t kKekkaHiroiKey = 162;       // kind 1: int64 take-off row key
inline constexpr std::size_t kKekkaHiroiKind = 170;      // kind 1: int32 take-off row kind
inline constexpr std::size_t kKekkaGinouKousuu = 174;    // kinds 1, 9: int64 技能工数
inline constexpr std::size_t kKekkaFutsuuKousuu = 182;   // kinds 1, 9: int64 普通工数
inline constexpr std::size_t kKekkaKeihiKey = 162;       // kinds 2, 4: int32 expense row key
inline constexpr std::size_t kKekkaKeihiZokusei = 166;   // kinds 2, 4: int32 attribute
inline constexpr std::size_t kKekkaKeihiBase = 170;      // kinds 2, 4: int32 rate base
inline constexpr std::size_t kKekkaKeihiRate = 174;      // kinds 2, 4: int64 rate
inline constexpr std::size_t kKekkaRoumuClass = 162;     // kind 3: int32 0 skilled, 1 ordinary
inline constexpr std::size_t kKekkaRoumuKousuu = 166;    // kind 3: int64 hours
inline constexpr std::size_t kKekkaFuzokuIndex = 162;    // kind 5: int32 0–6
inline constexpr std::size_t kKekkaFreeFlag = 162;       // kind 6: int32 0 note, 1 free row
inline constexpr std::size_t kKekkaFreeGinou = 166;      // kind 6: int64 技能工数
inline constexpr std::size_t kKekkaFreeFutsuu = 174;     // kind 6: int64 普通工数
inline constexpr std::size_t kKekkaGoukeiType = 162;     // kind 7: int32 total type 0–7
inline constexpr std::size_t kKekkaNebikiBlock = 162;    // kind 8: 32-byte NebikiRec (to +193)

#pragma pack(push, 1)
struct SekisanKekkaRec {
    char name[33] = {};             // +0
    char kikaku[37] = {};           // +33
    char tani[9] = {};              // +70
    char bikou[21] = {};            // +79
    std::int64_t suuryou = 0;       // +100
    std::int64_t uriTanka = 0;      // +108
    std::int64_t uriKingaku = 0;    // +116
    std::int64_t genTanka = 0;      // +124
    std::int64_t genKingaku = 0;    // +132
    std::int64_t rieki = 0;         // +140
    std::int64_t riekiRitsu = 0;    // +148 in steps of 0.1 %
    std::int16_t rowNumber = 0;     // +156 1 … 1100 on file
    std::int32_t kind = 0;          // +158 0 = empty
    std::uint8_t part[28] = {};     // +162 by kind (offsets above)
    std::uint8_t zairyouKubun = 0;  // +190 kind 1: 0–7 (A–H)
    std::uint8_t kyoukyuu = 0;      // +191 kind 1: 0, 1 支給品, 2 サービス品
    std::int16_t carried = 0;       // +192 kept as read
};

// The labour settings of one labour-rated job item; the sheet holds the first 97 bytes.
struct BugakeRoumuRec {
    char futsuuName[21] = {};         // +0  ordinary worker (labour class 1)
    std::int64_t futsuuUri = 0;       // +21 sale rate, yen per hour
    std::int64_t futsuuGen = 0;       // +29 cost rate
    char ginouName[21] = {};          // +37 skilled worker (labour class 0)
    std::int64_t ginouUri = 0;        // +58
    std::int64_t ginouGen = 0;        // +66
    std::int32_t rank = 0;            // +74 1 A, 2 B, 3 C, other standard
    std::int64_t shokushuKey = 0;     // +78 standard trade; 1 = from the job header
    char shokushuText[10] = {};       // +86
    std::uint8_t carried = 0;         // +96
    std::uint8_t noRoumu = 0;         // +97 労務費を計上しない
    std::uint8_t ignoreHokyuu = 0;    // +98 補給率を無視する
    std::int32_t chouseiKeihiKey = 0; // +99 端数調整行; 0 none
    std::uint8_t zero[26] = {};       // +103
};
#pragma pack(pop)

inline constexpr std::size_t kBugakeRoumuBlockSize = 97;

static_assert(sizeof(SekisanKekkaRec) == 194);
static_assert(offsetof(SekisanKekkaRec, rowNumber) == 156);
static_assert(offsetof(SekisanKekkaRec, part) == 162);
static_assert(offsetof(SekisanKekkaRec, zairyouKubun) == 190);
static_assert(sizeof(BugakeRoumuRec) == 129);
static_assert(offsetof(BugakeRoumuRec, rank) == 74);
static_assert(offsetof(BugakeRoumuRec, noRoumu) == 97);
static_assert(offsetof(BugakeRoumuRec, chouseiKeihiKey) == 99);
