// The composite result sheet's rows: the labour-rated result record (SekisanKekkaRec, .FSK) with
// the composite method's own row kinds and tails.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/SekisanKekkaRec.h"
#include "estimate/bugake/SekisanKekkaRow.h"

inline constexpr int kFukugouKekkaRows = 550;

// Row kinds (+158).
inline constexpr int kFukugouKekkaFukugou = 1;     // a composite, from a pick-up row
inline constexpr int kFukugouKekkaChuushaku = 2;   // comment row
inline constexpr int kFukugouKekkaGoukei = 3;      // total or subtotal
inline constexpr int kFukugouKekkaNebiki = 4;      // discount
inline constexpr int kFukugouKekkaKurikaeshi = 5;  // repetition of the total
inline constexpr int kFukugouKekkaNyuuryoku = 6;   // typed item (a comment row with a quantity or unit)
inline constexpr int kFukugouKekkaKeihi = 7;       // expense, from an expense row

// Tails.
inline constexpr std::size_t kFukugouKekkaHiroiKey = 162;   // kind 1: int64 pick-up row key
inline constexpr std::size_t kFukugouKekkaFukugouKey = 170; // kind 1: int64 composite key
inline constexpr std::size_t kFukugouKekkaGoukeiType = 162; // kind 3: int32 sub-kind
inline constexpr std::size_t kFukugouKekkaNebikiBlock = 162;  // kind 4: NebikiRec (target, method, amount, rate, step)
inline constexpr std::size_t kFukugouKekkaZokusei = 162;    // kind 7: int32 attribute
inline constexpr std::size_t kFukugouKekkaBase = 166;       // kind 7: int32 rate base
inline constexpr std::size_t kFukugouKekkaRate = 170;       // kind 7: int64 rate
inline constexpr std::size_t kFukugouKekkaKeihiKey = 178;   // kind 7: int32 expense row key

// Sub-kinds of total rows.
inline constexpr int kFukugouGoukeiZairyou = 0;      // material total
inline constexpr int kFukugouGoukeiShoukei = 1;      // 小計
inline constexpr int kFukugouGoukeiTani = 2;         // １%s当り合計
inline constexpr int kFukugouGoukeiKei = 3;          // 計 before a material discount
inline constexpr int kFukugouGoukeiNebikiShoukei = 4;  // 小計 after a material discount
inline constexpr int kFukugouGoukeiGoukei = 5;       // 合計
inline constexpr int kFukugouGoukeiChuukei = 6;      // 中計
inline constexpr int kFukugouGoukeiKeihi = 7;        // expense total

// Discount targets.
inline constexpr int kFukugouNebikiZairyou = 1;
inline constexpr int kFukugouNebikiKeihi = 3;
inline constexpr int kFukugouNebikiSougou = 4;

inline std::int64_t KekkaFukugouHiroiKey(const SekisanKekkaRec& r) { return KekkaInt64(r, kFukugouKekkaHiroiKey); }
inline int KekkaGoukeiSubKind(const SekisanKekkaRec& r) { return KekkaInt32(r, kFukugouKekkaGoukeiType); }
