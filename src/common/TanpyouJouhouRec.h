// The header of a one-off document: the whole .TJH file (144 bytes) in TANPATU/見積 or
// TANPATU/請求. The one-off documents' input sheet keeps its totals and tax mode; the cover
// sheet prints its numbers, subject line and total.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/Keys.h"

#pragma pack(push, 1)
struct TanpyouJouhouRec {
    std::int64_t tanpyouCode = 0;     // +0   key of the document's ledger row
    char fileName[17] = {};           // +8   the document's file name
    std::int32_t tokuisakiCode = 0;   // +25  customer code, 0 = none
    char mitsumoriNo[13] = {};        // +29  見積番号
    char seikyuuNo[13] = {};          // +42  請求番号
    std::int32_t nendo = 0;           // +55  年度
    char kenmei[37] = {};             // +59  件名 (subject line)
    std::int64_t goukei = 0;          // +96  合計金額, sale total
    std::int64_t jikkouGoukei = 0;    // +104 実行合計, cost total
    std::int32_t side = 0;            // +112 0 quotation, 1 invoice
    std::int32_t zeiMode = 0;         // +116 0 none, 1 tax row, 2 tax included
    PackedDate mitsumoriSakusei;      // +120 見積作成日
    PackedDate mitsumoriInsatsu;      // +124 見積印刷日
    PackedDate seikyuuSakusei;        // +128 請求作成日
    PackedDate seikyuuInsatsu;        // +132 請求印刷日
    std::uint16_t tankaRank = 0;      // +136
    std::uint16_t genkaRank = 0;      // +138
    char version[4] = {'T', '0', '0', '8'};  // +140 no NUL
};
#pragma pack(pop)

static_assert(sizeof(TanpyouJouhouRec) == 144);
static_assert(offsetof(TanpyouJouhouRec, fileName) == 8);
static_assert(offsetof(TanpyouJouhouRec, tokuisakiCode) == 25);
static_assert(offsetof(TanpyouJouhouRec, mitsumoriNo) == 29);
static_assert(offsetof(TanpyouJouhouRec, seikyuuNo) == 42);
static_assert(offsetof(TanpyouJouhouRec, nendo) == 55);
static_assert(offsetof(TanpyouJouhouRec, kenmei) == 59);
static_assert(offsetof(TanpyouJouhouRec, goukei) == 96);
static_assert(offsetof(TanpyouJouhouRec, jikkouGoukei) == 104);
static_assert(offsetof(TanpyouJouhouRec, side) == 112);
static_assert(offsetof(TanpyouJouhouRec, zeiMode) == 116);
static_assert(offsetof(TanpyouJouhouRec, mitsumoriSakusei) == 120);
static_assert(offsetof(TanpyouJouhouRec, seikyuuInsatsu) == 132);
static_assert(offsetof(TanpyouJouhouRec, tankaRank) == 136);
static_assert(offsetof(TanpyouJouhouRec, version) == 140);
