// The ledger row of a job, in its own header so that the job file store can read it without
// the ledger database.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/Keys.h"

#pragma pack(push, 1)

// The ledger row of a job: also the whole of an archived job's .HDR file and the row of the
// archive list, so its layout is a file format.
struct SekisanDaityouRec {
    std::int64_t key = 0;         // 工事コード; 0 = not stored yet
    char fileName[17] = {};       // ファイル名
    std::int64_t hikidashiKey = 0;  // 親引出コード
    std::int32_t tokuisakiCode = 0; // 得意先コード
    char mitsumoriNo[13] = {};    // 見積番号
    char seikyuuNo[13] = {};      // 請求番号
    std::int32_t nendo = 0;       // 工事年度 (stored 16-bit)
    char kenmei1[37] = {};        // 工事件名１
    char kenmei2[37] = {};        // 工事件名２
    std::int64_t teishutsuKingaku = 0;  // 提出金額
    std::int64_t seikyuuKingaku = 0;    // 請求金額
    std::int64_t jikkouKingaku = 0;     // 実行金額
    std::int32_t keishiki = 0;    // 積算形式 (stored 16-bit)
    PackedDate mitsumoriSakusei;  // 見積作成日
    PackedDate mitsumoriInsatsu;  // 見積印刷日
    PackedDate seikyuuSakusei;    // 請求作成日
    PackedDate seikyuuInsatsu;    // 請求印刷日
    PackedDate sougouSakusei;     // 総合請求作成日
    PackedDate sougouInsatsu;     // 総合請求印刷日
    std::uint8_t nyuukin = 0;     // 入金
    unsigned char reserved[16] = {};
};
static_assert(sizeof(SekisanDaityouRec) == 210);
static_assert(offsetof(SekisanDaityouRec, kenmei1) == 67);
static_assert(offsetof(SekisanDaityouRec, keishiki) == 165);
static_assert(offsetof(SekisanDaityouRec, nyuukin) == 193);

#pragma pack(pop)
