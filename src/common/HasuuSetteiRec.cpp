/*
 * Turns rounding modes into steps.
 */
#include "common/HasuuSetteiRec.h"

std::int64_t HasuuStepOfMode(int mode)
{
    switch (mode) {
    case 1: return 1000000;
    case 2: return 10000000;
    case 3: return 100000000;
    default: return 0;
    }
}

std::int64_t HasuuStepOf(const HasuuSetteiRec& rec)
{
    if (rec.mode == 0) return 0;
    // A stored step wins over the mode: mode 2 with step 5000000 gives 5000000, with step 0 it
    // gives 10000000.
    return rec.step != 0 ? rec.step : HasuuStepOfMode(rec.mode);
}

HasuuSetteiSet NoRoundingSet()
{
    HasuuSetteiSet set{};
    for (int i = 0; i < 4; ++i) set[i] = HasuuSetteiRec{i, 0, 0};
    return set;
}
