// One row of the labour-rated take-off sheet (.BZH) and its print supplement (.HRX). Money, prices,
// quantities, factors and percentages are int64 × 10,000; texts CP932, NUL-terminated in their width.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kBugakeHiroiRows = 1000;
inline constexpr std::size_t kBugakeHiroiFileSize = 353;  // bytes of a row in .BZH

// Row kinds (+0).
inline constexpr int kHiroiZairyou = 1;         // material from a table
inline constexpr int kHiroiNyuuryoku = 2;       // typed in
inline constexpr int kHiroiTantaiBuhin = 3;     // unit component
inline constexpr int kHiroiTantai = 4;          // unit row
inline constexpr int kHiroiFukugouBuhin = 5;    // composite component
inline constexpr int kHiroiFukugou = 6;         // composite row

// Supply kinds (+328).
inline constexpr int kKyoukyuuJikyuu = 0;   // 自給品
inline constexpr int kKyoukyuuShikyuu = 1;  // 支給品
inline constexpr int kKyoukyuuService = 2;  // サービス品

#pragma pack(push, 1)
struct BugakeHiroiRec {
    std::int32_t kind = 0;            // +0
    std::int64_t rowKey = 0;          // +4   0 = empty slot
    std::int64_t sourceKey = 0;       // +12
    std::int32_t sourceTable = 0;     // +20  table kind 0–4; −1 for kinds 4 and 6
    char hinmei[33] = {};             // +24  品名
    char kikaku[37] = {};             // +57  規格
    char tani[9] = {};                // +94  単位
    std::int64_t suuryou[6] = {};     // +103 標準, 隠蔽, 露出, ﾋﾟｯﾄ, ﾀﾞｸﾄ, 埋設
    std::int64_t uriTanka = 0;        // +151 売単価
    std::int64_t genka = 0;           // +159 原価
    std::int64_t uriBase = 0;         // +167 売単価 before the first adjustment
    std::int64_t genkaBase = 0;       // +175
    std::int64_t uriPercent = 0;      // +183 last adjustment; 0 = none
    std::int64_t genkaPercent = 0;    // +191
    std::int64_t bugake[7] = {};      // +199 標準, 隠蔽, 露出, ﾋﾟｯﾄ, ﾀﾞｸﾄ, 埋設, 補助
    std::int64_t ritsu[8] = {};       // +255 補給, 付属品, 支持材, ｺﾈｸｼｮﾝ, 加工材, 継手, 接合材, 雑材
    std::int64_t chuubunruiKey = 0;   // +319
    std::uint8_t zairyouKubun = 0;    // +327 0–7 (Ａ材 … Ｈ材)
    std::uint8_t kyoukyuu = 0;        // +328 kKyoukyuu*
    std::int64_t riekiRitsu = 0;      // +329 利益率 of the middle category
    std::int64_t shiireRitsu = 0;     // +337 仕入率 of the middle category
    std::int32_t masterPosition = 0;  // +345
    std::int32_t rowNumber = 0;       // +349 1 … 1000, written on save
    // In memory only (not in .BZH):
    std::uint8_t cadMark = 0;           // +353
    std::int64_t teika = 0;             // +354 定価 (.HRX)
    std::uint16_t shikyuuOptions = 0;   // +362 (.HRX)
    char shikyuuText[13] = {};          // +364 (.HRX)
};

// One record of .HRX, one per used row. The print forms read the same 35 bytes as the
// supplied-goods settings of a row (they skip the list price).
struct BugakeHiroiExRec {
    std::int64_t rowKey = 0;           // +0
    std::int32_t rowNumber = 0;        // +8
    std::int64_t teika = 0;            // +12
    std::uint16_t shikyuuOptions = 0;  // +20 bits 0–2 数量・単位, 4–5 単価, 8–10 金額
    char shikyuuText[13] = {};         // +22
};
#pragma pack(pop)

using HiroiKyoukyuuRec = BugakeHiroiExRec;

static_assert(sizeof(BugakeHiroiRec) == 377);
static_assert(offsetof(BugakeHiroiRec, hinmei) == 24);
static_assert(offsetof(BugakeHiroiRec, suuryou) == 103);
static_assert(offsetof(BugakeHiroiRec, bugake) == 199);
static_assert(offsetof(BugakeHiroiRec, ritsu) == 255);
static_assert(offsetof(BugakeHiroiRec, chuubunruiKey) == 319);
static_assert(offsetof(BugakeHiroiRec, rowNumber) == 349);
static_assert(offsetof(BugakeHiroiRec, cadMark) == kBugakeHiroiFileSize);
static_assert(offsetof(BugakeHiroiRec, shikyuuText) == 364);
static_assert(sizeof(BugakeHiroiExRec) == 35);
static_assert(offsetof(BugakeHiroiExRec, shikyuuOptions) == 20);
