// The labour settings of a labour-rated job item (the skilled labour of one trade and the
// ordinary labour) and what the labour-rate dialog does with them: the trade's and the ordinary
// labourer's master rows, with 工賃表.mas as fallback, the choice of a price rank, and rows taken
// from the rate table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/KouchinList.h"

#pragma pack(push, 1)
struct KouchinSetteiRec {
    char futsuuTotalName[21];   // 集計名称 of the ordinary labour, at most 20 bytes and NUL
    std::int64_t futsuuQuoted;  // 見積工賃 of the ordinary labour, yen × 10,000
    std::int64_t futsuuActual;  // 実行工賃 of the ordinary labour
    char ginouTotalName[21];    // 集計名称 of the skilled labour
    std::int64_t ginouQuoted;   // 見積工賃 of the skilled labour
    std::int64_t ginouActual;   // 実行工賃 of the skilled labour
    std::int32_t rank;          // 0 標準, 1 Ａ, 2 Ｂ, 3 Ｃ
    std::int64_t tradeKey;      // key of the trade's row in the labour-rate master
    char tradeName[11];         // 技能職名 of that row
};
#pragma pack(pop)
static_assert(sizeof(KouchinSetteiRec) == 97);

class CKouchinSettei {
public:
    // Takes a copy of the caller's block, reads the trade's row (by the block's trade key) and
    // the ordinary labourer's row (key 2) from the master and lists the master into the rate
    // table. Without the trade's row, 工賃表.mas gives the 技能者 row (only for trade key 1) and
    // the ordinary labourer's rates. A block without a trade (key 0) reads no trade's row.
    void Load(const KouchinSetteiRec& block);

    const KouchinSetteiRec& Block() const { return block_; }
    KouchinSetteiRec& Block() { return block_; }
    const KouchinRec& Trade() const { return trade_; }
    const KouchinRec& Futsuu() const { return futsuu_; }
    // The rank buttons work only when the trade's row was found.
    bool TradeFound() const { return found_; }
    // The master opened (the rate table lists it).
    bool MasterOpened() const { return masterOpened_; }
    const KouchinSlots& Slots() const { return slots_; }
    const KouchinRec& Slot(int row) const;

    // The rank's rates of the two rows become the quoted rates.
    void ChooseRank(int rank);
    // Takes row `row` of the rate table: the ordinary labourer's row (key 2) gives the ordinary
    // labour, any other row with a key becomes the trade. Returns 1 for the trade, 2 for the
    // ordinary labour, 0 when the row is empty.
    int TakeRow(int row);

    // One labour row as read back from the grid: a rate that did not parse keeps the block's.
    struct RowInput {
        std::optional<std::int64_t> quoted;
        std::optional<std::int64_t> actual;
        std::string totalName;  // CP932, cut to 20 bytes here
    };
    void ApplyRows(const RowInput& ginou, const RowInput& futsuu);

private:
    KouchinSetteiRec block_{};
    KouchinRec trade_{};
    KouchinRec futsuu_{};
    KouchinSlots slots_{};
    bool found_ = false;
    bool masterOpened_ = false;
};
