// The money routines over one summary row that the posting, estimate input and the combined
// invoice share. Sums wrap at 64 bits, as stored totals always have; nothing here rounds.
#pragma once

#include "common/SoukatuGyouRec.h"

// Sets the four amounts to 0 and returns the record.
GoukeiKingakuRec& ClearAmounts(GoukeiKingakuRec& total);
// A job-item row (kind 1): amount k := per-unit amount k x the row's count, k = 1 to 5, keeping
// the low 64 bits of the product. Rows of any other kind are left as they are.
void RecalcItemRowAmounts(SoukatuGyouRec& row);
// total.amount[k] -= row.amount[k] for the four amounts, wrapping; returns the total.
GoukeiKingakuRec& SubtractRowAmounts(GoukeiKingakuRec& total, const SoukatuGyouRec& row);
