// What the readers of the labour-rate master share: the listing into the 100 slots of the pane
// and the dialog, and the rate of a price rank.
#pragma once

#include <array>
#include <cstdint>

#include "settings/KouchinDb.h"

inline constexpr int kKouchinSlots = 100;
// Slot n (0-based n − 1) is row n of the pane; a slot with key 0 is empty.
using KouchinSlots = std::array<KouchinRec, kKouchinSlots>;

// Lists every row of the open master into `slots` at its 行番号 (rows with key 0 or 行番号
// outside 1–100 are read but not placed; of two rows with one 行番号 the later, higher key
// wins). The slots are not cleared first. Returns the number of rows read.
int ListKouchinMaster(CKouchinDb& db, KouchinSlots& slots);

// The rate of a price rank: 1 工賃(A), 2 工賃(B), 3 工賃(C), any other 標準工賃.
std::int64_t KouchinRateOfRank(const KouchinRec& rec, int rank);
