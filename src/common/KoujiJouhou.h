// The job header: the whole .KJH file of a job (380 bytes). The estimate ledger creates it,
// estimate input and the combined invoice read and rewrite it, the print forms print from it.
// CKoujiFile::WriteNewHeader, ReadHeader and SaveHeader read and write it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/Keys.h"
#include "common/HasuuSetteiRec.h"

#pragma pack(push, 1)

// One labour block: trade name and the quoted and actual labour rates (money × 10,000).
struct KoujiRoumuRec {
    char shokushu[21] = {};         // trade name, at most 20 bytes
    std::int64_t mitsumoriKouchin = 0;  // 見積工賃
    std::int64_t jikkouKouchin = 0;     // 実行工賃
};
static_assert(sizeof(KoujiRoumuRec) == 37);

// Document sides (+276), also the folder kind of the job's files.
enum KoujiSide { kKoujiSideMitsumori = 0, kKoujiSideSeikyuu = 1, kKoujiSideSougouSeikyuu = 2 };
// Tax modes (+284).
enum KoujiZeiMode { kZeiFuyou = 0, kZeiYou = 1, kZeiUchizeikomi = 2 };

inline constexpr char kKoujiJouhouVersion[4] = {'J', '0', '1', '2'};

struct KoujiJouhouRec {
    std::int64_t koujiCode = 0;      // +0   key of the job's ledger row
    char fileName[17] = {};          // +8   the job's file name (13 characters in practice)
    std::int32_t tokuisakiCode = 0;  // +25  customer code, 0 = none
    char mitsumoriNo[13] = {};       // +29  見積番号
    char seikyuuNo[13] = {};         // +42  請求番号
    std::int32_t nendo = 0;          // +55  工事年度, 0 to 9999
    char koujiMei1[37] = {};         // +59  工事名 上段
    char koujiMei2[37] = {};         // +96  工事名 下段
    char bikou[37] = {};             // +133 備考
    std::int64_t mitsumoriGoukei1 = 0;  // +170 見積合計, first pair
    std::int64_t jikkouGoukei1 = 0;     // +178 実行合計, first pair
    std::int64_t mitsumoriGoukei2 = 0;  // +186 見積合計, second pair
    std::int64_t jikkouGoukei2 = 0;     // +194 実行合計, second pair
    KoujiRoumuRec ginou;             // +202 skilled worker (技能)
    KoujiRoumuRec futsuu;            // +239 ordinary worker (普通)
    std::int32_t side = 0;           // +276 KoujiSide
    std::int32_t keisanHoushiki = 0; // +280 0 歩掛計算, 1 単体計算, 2 複合計算
    std::int32_t zeiMode = 0;        // +284 KoujiZeiMode
    PackedDate mitsumoriSakusei;     // +288 見積作成日
    PackedDate mitsumoriInsatsu;     // +292 見積印刷日
    PackedDate seikyuuSakusei;       // +296 請求作成日
    PackedDate seikyuuInsatsu;       // +300 請求印刷日
    std::int16_t tankaRank = 0;      // +304 0 標準, 1 A, 2 B, 3 C
    std::int16_t genkaRank = 0;      // +306 0 標準, 1 A, 2 B, 3 C
    std::int32_t tokuisakiRank = 0;  // +308 the customer's price rank when the job was made
    // +312 the four rounding records copied from the rounding settings when the job was made
    // (item total, labour, rate expenses, their accessories).
    HasuuSetteiSet hasuuSettei = {};
    char version[4] = {'J', '0', '1', '2'};  // +376 "J012", no NUL
};

#pragma pack(pop)

static_assert(sizeof(KoujiJouhouRec) == 380);
static_assert(offsetof(KoujiJouhouRec, tokuisakiCode) == 25);
static_assert(offsetof(KoujiJouhouRec, bikou) == 133);
static_assert(offsetof(KoujiJouhouRec, ginou) == 202);
static_assert(offsetof(KoujiJouhouRec, futsuu) == 239);
static_assert(offsetof(KoujiJouhouRec, side) == 276);
static_assert(offsetof(KoujiJouhouRec, mitsumoriSakusei) == 288);
static_assert(offsetof(KoujiJouhouRec, tankaRank) == 304);
static_assert(offsetof(KoujiJouhouRec, hasuuSettei) == 312);
static_assert(offsetof(KoujiJouhouRec, version) == 376);

bool HasCurrentVersion(const KoujiJouhouRec& record);
// The name of a calculation method (keisanHoushiki), UTF-8; "" for an unknown method.
const char* KeishikiName(int keishiki);
// What a title names for the figures shown: the labour-rated ones (flag 0), or the job's own
// method's (a unit or composite job; 単体計算 without a header).
const char* MethodPairName(int keisanFlag, const KoujiJouhouRec* header);
// Terminates every text field of a header read from a file inside its width.
void TerminateTexts(KoujiJouhouRec& record);
