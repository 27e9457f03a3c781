// The unit price and cost of a composite from its fifteen composition rows, computed in two
// columns side by side: the quote column (sale prices, quoted labour rates) gives the price, the
// actual column (costs, actual labour rates) the cost. Each row's amounts, and the base amounts
// of rate and total rows, are written into the rows so they show and store as computed.
#pragma once

#include <cstdint>

#include "materials/composite/FukugouDb.h"

class CFukugouTankaCalculator {
public:
    CFukugouTankaCalculator() = default;
    virtual ~CFukugouTankaCalculator() = default;

    // Computes rows 1 to 15 in place and stores the composite's price and cost.
    void Compute(FukugouKouseiRec rows[kFukugouKouseiRows], std::int64_t* price, std::int64_t* cost);

    // value × multiplier back on the money scale, then half away from zero to 0.01 yen; the
    // product is 128-bit and the result clamped to the 64-bit range.
    static std::int64_t RoundedProduct(std::int64_t value, std::int64_t multiplier);

private:
    struct Pair {
        std::int64_t quote = 0;
        std::int64_t actual = 0;
    };
    static Pair Sum(Pair a, Pair b);

    // Running totals of the rows above the one being computed.
    Pair shuyou_;   // main materials (type 1)
    Pair zairyou_;  // materials (types 1 and 3)
    Pair roumu_;    // labour (type 2)
    Pair hoshuu_;   // other costs of kind 補修費
    Pair goukei_;   // grand total (types 1 to 4)
};
