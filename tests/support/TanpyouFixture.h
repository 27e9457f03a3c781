// One-off ledger rows for tests: a ledger added under a name, and a document row looked up by key.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "oneoff/TanpyouDaityouDb.h"
#include "platform/Cp932.h"

// A new ledger named `utf8`; its key.
inline std::int64_t AddTanpyouLedger(const char* utf8)
{
    CTanpyouDaityouDb db;
    EXPECT_EQ(db.Open(1), 1);
    TanpyouFolderRec f;
    CopySjisField(f.name, Utf8ToCp932(utf8).value());
    EXPECT_EQ(db.WriteFolder(&f), 1);
    return f.key;
}

// Whether the ledger database holds the document row `key` (copied to `out` when it does).
inline bool TanpyouRowExists(std::int64_t key, TanpyouDaityouRec* out = nullptr)
{
    CTanpyouDaityouDb db;
    EXPECT_EQ(db.Open(0), 1);
    TanpyouDaityouRec r;
    const bool found = db.ReadSlip(&r, key) == 1 && r.key == key;
    if (found && out) *out = r;
    return found;
}
