/*
 * Changes the cost or the four prices of many unit details in one go. Each command passes a
 * callback to ForEachDetail, which reads a detail, lets the callback edit it and writes it back
 * inside one write group. The changing commands collect the old amounts in a local list that
 * replaces the member undo list only after the whole group succeeded, so a failed command leaves
 * the earlier undo usable. The undo commands run the same loop over the keys of that list.
 */
#include "materials/unit/TantaiPriceCommands.h"

#include <functional>

#include "common/DaoFieldIo.h"
#include "common/Money.h"
#include "materials/unit/TantaiDb.h"

namespace {

// Percentages are scaled by 10,000, so 100 % is 1,000,000 and 25 % is 250,000.
constexpr std::int64_t kHundredPercent = 1000000;

// Pointers into `d`, good only while it lives. The order must match PriceEntry::prices and the
// `rates` of PricesFromCost, which are paired with it by index.
std::array<std::int64_t*, 4> Prices(TantaiShousaiRec& d)
{
    return {&d.standardPrice, &d.priceA, &d.priceB, &d.priceC};
}

// Runs `change` over the details of `keys` (those without a detail passed over) in one write
// group; a unit `change` returns false for is left as it was. False when the database could not
// be opened or a write failed (nothing of the group is kept then).
bool ForEachDetail(const std::vector<std::int64_t>& keys, const std::function<bool(TantaiShousaiRec&)>& change)
{
    CTantaiDb db;
    if (!db.Open(1)) return false;
    return dao_field::WriteGroup(db.Database(), [&] {
        for (std::int64_t key : keys) {
            TantaiShousaiRec d;
            // The key test comes first, so no read is made with key 0, the value the row levels
            // pass to read a table's current row.
            if (key == 0 || !db.ReadDetail(d, key)) continue;
            if (!change(d)) continue;
            if (!db.WriteDetail(d)) return false;
        }
        return true;
    });
}

}  // namespace

bool TantaiPriceCommands::AdjustCostPercent(const std::vector<std::int64_t>& keys, std::int64_t percent)
{
    if (percent == 0) return false;
    std::vector<CostEntry> undo;
    const bool ok = ForEachDetail(keys, [&](TantaiShousaiRec& d) {
        undo.push_back({d.key, d.cost});
        // With percent 100000 (10 %) a cost of 2000 grows by 200 to 2200.
        d.cost += SignedPercentOf(d.cost, percent);
        return true;
    });
    if (ok) costs_ = std::move(undo);
    return ok;
}

bool TantaiPriceCommands::AdjustPricePercent(const std::vector<std::int64_t>& keys, std::int64_t percent)
{
    if (percent == 0) return false;
    std::vector<PriceEntry> undo;
    const bool ok = ForEachDetail(keys, [&](TantaiShousaiRec& d) {
        undo.push_back({d.key, {d.standardPrice, d.priceA, d.priceB, d.priceC}});
        for (std::int64_t* p : Prices(d)) *p += SignedPercentOf(*p, percent);
        return true;
    });
    if (ok) prices_ = std::move(undo);
    return ok;
}

bool TantaiPriceCommands::PricesFromCost(const std::vector<std::int64_t>& keys,
                                         const std::array<std::int64_t, 4>& rates)
{
    std::vector<PriceEntry> undo;
    const bool ok = ForEachDetail(keys, [&](TantaiShousaiRec& d) {
        // Leaving before the undo entry is made keeps passed-over units out of a later UndoPrice.
        if (d.cost <= 0) return false;
        undo.push_back({d.key, {d.standardPrice, d.priceA, d.priceB, d.priceC}});
        const auto prices = Prices(d);
        // A rate of 0 keeps that price. A cost of 1000 with a rate of 300000 (30 %) gives 1300.
        for (std::size_t i = 0; i < prices.size(); ++i)
            if (rates[i] > 0) *prices[i] = AddPercent(d.cost, rates[i]);
        return true;
    });
    if (ok) prices_ = std::move(undo);
    return ok;
}

bool TantaiPriceCommands::CostFromPrice(const std::vector<std::int64_t>& keys, std::int64_t rate)
{
    if (rate <= 0 || rate >= kHundredPercent) return false;
    std::vector<CostEntry> undo;
    const bool ok = ForEachDetail(keys, [&](TantaiShousaiRec& d) {
        undo.push_back({d.key, d.cost});
        if (d.standardPrice <= 0) return false;
        // A standard price of 1000 at rate 600000 (60 %) gives a cost of 600.
        d.cost = PercentOf(d.standardPrice, rate);
        return true;
    });
    if (ok) costs_ = std::move(undo);
    return ok;
}

bool TantaiPriceCommands::UndoCost()
{
    std::vector<std::int64_t> keys;
    for (const CostEntry& e : costs_) keys.push_back(e.key);
    // `i` walks the undo list in step with the loop, which visits the keys in the same order;
    // entries whose detail is gone by now are stepped over.
    std::size_t i = 0;
    const bool ok = ForEachDetail(keys, [&](TantaiShousaiRec& d) {
        while (i < costs_.size() && costs_[i].key != d.key) ++i;
        if (i == costs_.size()) return false;
        d.cost = costs_[i].cost;
        return true;
    });
    costs_.clear();
    return ok;
}

bool TantaiPriceCommands::UndoPrice()
{
    std::vector<std::int64_t> keys;
    for (const PriceEntry& e : prices_) keys.push_back(e.key);
    std::size_t i = 0;
    const bool ok = ForEachDetail(keys, [&](TantaiShousaiRec& d) {
        while (i < prices_.size() && prices_[i].key != d.key) ++i;
        if (i == prices_.size()) return false;
        const auto prices = Prices(d);
        for (std::size_t k = 0; k < prices.size(); ++k) *prices[k] = prices_[i].prices[k];
        return true;
    });
    prices_.clear();
    return ok;
}
