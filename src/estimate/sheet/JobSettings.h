// The rounding steps and total-line names the result tables compute with, read where the open job
// keeps them (its header and its options) at the moment a table computes. The item pane points the
// result tables of all three methods at the same two records, so a change made anywhere in the job
// reaches the next computation of every item, whichever item is open; a table set up without them
// (a table on its own, a test) reads the records it was handed itself.
#pragma once

#include <cstdint>

#include "common/HasuuSetteiRec.h"
#include "estimate/SekisanOptions.h"

struct SekisanJobSettings {
    const HasuuSetteiSet* hasuu = nullptr;    // the job header's four steps
    const GoukeiSetteiRec* goukei = nullptr;  // the job's material-total and expense-total lines

    // Step of item 0-3 (工事項目合計, 労務費, 率計算経費, 同上付属品等), from `own` when no job
    // is linked; 0 when it rounds nothing.
    std::int64_t Step(int item, const HasuuSetteiSet& own) const
    {
        const HasuuSetteiSet& set = hasuu ? *hasuu : own;
        return HasuuStepOf(set[static_cast<std::size_t>(item)]);
    }
    const GoukeiSetteiRec& Goukei(const GoukeiSetteiRec& own) const { return goukei ? *goukei : own; }
};
