// One row of the unit pick-up sheet (.TZH), 930 bytes, the same in memory and on file. Money,
// prices, quantities and percentages are int64 × 10,000. Each row carries both compositions of
// its unit (埋込 and 露出) already worked out for its quantity, so that the take-off merge and
// the result sheet need not read the unit master again.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kTantaiHiroiRows = 200;
inline constexpr int kTantaiHiroiKousei = 10;  // composition categories per method

// 施工方法 (+159).
inline constexpr int kSekouUmekomi = 0;
inline constexpr int kSekouRoshutsu = 1;

#pragma pack(push, 1)
// One composition entry: the labour-rated material of one category, 36 bytes.
struct TantaiHiroiKouseiRec {
    std::int64_t materialKey = 0;  // +0  0 = category not used
    std::uint16_t choice = 0;      // +8  the category's master row 0 … 4
    std::int64_t perUnit = 0;      // +10 quantity per unit
    std::int16_t bunkatsu = 0;     // +18 分割数
    std::int64_t santei = 0;       // +20 算定数量
    std::int64_t hosei = 0;        // +28 補正数量
};

struct TantaiHiroiRec {
    std::int64_t rowKey = 0;        // +0   0 = empty slot
    char name[33] = {};             // +8   単体名称
    char kikaku[37] = {};           // +41
    char tani[9] = {};              // +78
    std::int64_t tantaiKey = 0;     // +87  unit detail (= symbol) key; 0 for a free row
    std::int64_t groupKey = 0;      // +95
    std::int64_t suuryou = 0;       // +103 拾出数量
    std::int64_t uriTanka = 0;      // +111
    std::int64_t genka = 0;         // +119
    std::int64_t uriBase = 0;       // +127 sale price before the adjustment
    std::int64_t genkaBase = 0;     // +135
    std::int64_t uriPercent = 0;    // +143 adjustment, 0 = none
    std::int64_t genkaPercent = 0;  // +151
    std::int32_t sekou = 0;         // +159 施工方法
    TantaiHiroiKouseiRec umekomi[kTantaiHiroiKousei] = {};   // +163
    TantaiHiroiKouseiRec roshutsu[kTantaiHiroiKousei] = {};  // +523
    std::int32_t sortOrder = 0;     // +883 palette slot (or the CAD mapping's order); 0 free
    std::int32_t rowNumber = 0;     // +887 1 … 200, written on save
    std::int32_t free = 0;          // +891 1 = typed row (or a CAD item without a unit)
    std::uint8_t kubun = 0;         // +895 材料区分 0 … 7
    std::uint8_t kyoukyuu = 0;      // +896 供給区分 0 自給品, 1 支給品, 2 サービス品
    std::uint8_t figure[32] = {};   // +897 16 × 16 one-bit line figure
    std::uint8_t cad = 0;           // +929 1 = made by the CAD take-off
};
#pragma pack(pop)

// The composition of a 施工方法: 0 埋込, any other value 露出.
inline TantaiHiroiKouseiRec* SekouKousei(TantaiHiroiRec& row, int sekou)
{
    return sekou == kSekouUmekomi ? row.umekomi : row.roshutsu;
}
inline const TantaiHiroiKouseiRec* SekouKousei(const TantaiHiroiRec& row, int sekou)
{
    return sekou == kSekouUmekomi ? row.umekomi : row.roshutsu;
}

static_assert(sizeof(TantaiHiroiKouseiRec) == 36);
static_assert(offsetof(TantaiHiroiKouseiRec, santei) == 20);
static_assert(sizeof(TantaiHiroiRec) == 930);
static_assert(offsetof(TantaiHiroiRec, suuryou) == 103);
static_assert(offsetof(TantaiHiroiRec, sekou) == 159);
static_assert(offsetof(TantaiHiroiRec, roshutsu) == 523);
static_assert(offsetof(TantaiHiroiRec, sortOrder) == 883);
static_assert(offsetof(TantaiHiroiRec, kubun) == 895);
static_assert(offsetof(TantaiHiroiRec, cad) == 929);
