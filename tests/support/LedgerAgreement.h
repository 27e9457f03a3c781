// The estimate ledger and the job folders as a user meets them after a start, for the tests of
// the operations that change both (a copy, a drawer's deletion, a new job).
#pragma once

#include <vector>

#include "common/SekisanDaityouRec.h"

#include <cstdint>

// The ledger row of `key` (a test failure when it cannot be read).
SekisanDaityouRec LedgerRowOf(std::int64_t key);

// Every ledger row, by year (none when the ledger cannot be opened).
std::vector<SekisanDaityouRec> AllLedgerRows();

// Every row has its drawer and its header file on each side it is listed on, every job's files
// have their row, and nothing hidden (a unit's record or leftovers, a temporary) is left in the
// folders or beside the ledger.
void ExpectLedgerAndFilesAgree();
