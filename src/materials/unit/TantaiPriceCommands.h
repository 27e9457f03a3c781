// The group-wide price commands of the unit symbol pane: percent changes of the costs or the
// prices, prices from the costs, costs from the standard prices, each over the unit details of
// the given symbols (in that order) and written at once; the costs and the prices can each be
// put back once, as they were before the last command that changed them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CTantaiDb;

class TantaiPriceCommands {
public:
    struct CostEntry {
        std::int64_t key;
        std::int64_t cost;
    };
    struct PriceEntry {
        std::int64_t key;
        std::array<std::int64_t, 4> prices;  // 標準, A, B, C
    };

    // A percentage (× 10,000) added to each 原価; 0 does nothing.
    bool AdjustCostPercent(const std::vector<std::int64_t>& keys, std::int64_t percent);
    // The same to each of the four prices.
    bool AdjustPricePercent(const std::vector<std::int64_t>& keys, std::int64_t percent);
    // Each price whose rate is above 0 becomes 原価 plus that rate; units without a cost are
    // passed over.
    bool PricesFromCost(const std::vector<std::int64_t>& keys, const std::array<std::int64_t, 4>& rates);
    // 原価 becomes the rate of 標準売価 (0 < rate < 100 %, else nothing).
    bool CostFromPrice(const std::vector<std::int64_t>& keys, std::int64_t rate);
    bool UndoCost();
    bool UndoPrice();

    bool CanUndoCost() const { return !costs_.empty(); }
    bool CanUndoPrice() const { return !prices_.empty(); }
    void ClearUndo()
    {
        costs_.clear();
        prices_.clear();
    }
    const std::vector<CostEntry>& CostUndo() const { return costs_; }
    const std::vector<PriceEntry>& PriceUndo() const { return prices_; }

private:
    std::vector<CostEntry> costs_;
    std::vector<PriceEntry> prices_;
};
