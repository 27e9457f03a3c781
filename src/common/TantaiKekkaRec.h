// One row of the unit result sheet (.TSK), 212 bytes, the same in memory and on file. Money,
// prices, quantities and rates are int64 × 10,000. The 50 bytes from +162 depend on the row kind.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kTantaiKekkaRows = 300;

// Row kinds (+158).
inline constexpr int kTantaiZairyou = 1;     // unit material
inline constexpr int kTantaiZaiKeihi = 2;    // expense counted as material (attributes 4, 5)
inline constexpr int kTantaiKeihi = 3;       // other expense
inline constexpr int kTantaiChuushaku = 4;   // comment
inline constexpr int kTantaiGoukei = 5;      // total (sub-kind at +162)
inline constexpr int kTantaiNebiki = 6;      // discount (NebikiRec at +162)
inline constexpr int kTantaiKurikaeshi = 7;  // repetition total

// Offsets of the kind-dependent fields, from the start of the row.
inline constexpr std::size_t kTantaiHiroiKey = 162;     // kind 1: int64 pick-up row key
inline constexpr std::size_t kTantaiKubun = 170;        // kind 1: uint8 material class 0–7
inline constexpr std::size_t kTantaiKyoukyuu = 171;     // kind 1: uint8 supply kind
inline constexpr std::size_t kTantaiSymbolKey = 172;    // kind 1: int64 unit material key
inline constexpr std::size_t kTantaiFigure = 180;       // kind 1: 32-byte 16 × 16 one-bit figure
inline constexpr std::size_t kTantaiKeihiZokusei = 162; // kinds 2, 3: int32 attribute
inline constexpr std::size_t kTantaiKeihiBase = 166;    // kinds 2, 3: int32 rate base
inline constexpr std::size_t kTantaiKeihiRate = 170;    // kinds 2, 3: int64 rate
inline constexpr std::size_t kTantaiKeihiKey = 178;     // kinds 2, 3: int32 expense row key
inline constexpr std::size_t kTantaiGoukeiType = 162;   // kind 5: int32 sub-kind 0–7
inline constexpr std::size_t kTantaiNebikiBlock = 162;  // kind 6: 32-byte NebikiRec

#pragma pack(push, 1)
struct TantaiKekkaRec {
    char name[33] = {};           // +0
    char kikaku[37] = {};         // +33
    char tani[9] = {};            // +70
    char bikou[21] = {};          // +79
    std::int64_t suuryou = 0;     // +100
    std::int64_t uriTanka = 0;    // +108
    std::int64_t genTanka = 0;    // +116
    std::int64_t uriKingaku = 0;  // +124
    std::int64_t genKingaku = 0;  // +132
    std::int64_t rieki = 0;       // +140
    std::int64_t riekiRitsu = 0;  // +148
    std::int16_t rowNumber = 0;   // +156 1 … 300
    std::int32_t kind = 0;        // +158 0 = empty
    std::uint8_t part[50] = {};   // +162 by kind (offsets above)
};
#pragma pack(pop)

static_assert(sizeof(TantaiKekkaRec) == 212);
static_assert(offsetof(TantaiKekkaRec, uriKingaku) == 124);
static_assert(offsetof(TantaiKekkaRec, part) == 162);
