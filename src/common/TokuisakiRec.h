// One customer of the customer master (得意先.mdb), as every subsystem reads it: the ledger
// and estimate input take its price rank, the print forms its name and address.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct TokuisakiRec {
    std::int32_t code;        // 得意先コード; 0 for a customer not yet stored
    char name[61];            // 得意先名称
    char department[37];      // 部署
    char reading[37];         // 呼び方 (half-width katakana)
    char address1[37];        // 住所１
    char address2[37];        // 住所２
    char postalCode[11];      // 郵便番号
    char phone[21];           // 電話
    char fax[21];             // FAX
    std::int32_t closingDay;  // 締め日 (stored as 16 bits)
    std::int32_t paymentDay;  // 支払日 (stored as 16 bits)
    std::int32_t bunrui;      // 分類: a class code
    std::int32_t priceRank;   // 単価ランク 0 standard, 1 A, 2 B, 3 C (stored as 16 bits)
};
#pragma pack(pop)
static_assert(sizeof(TokuisakiRec) == 282);
