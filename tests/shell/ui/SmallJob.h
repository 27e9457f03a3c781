// A labour-rated job with one item (key 101) in the ledger, for the widget tests that open the
// estimate input through the application; its ledger key.
#pragma once

#include <gtest/gtest.h>

#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "support/KoujiFixture.h"

inline std::int64_t MakeSmallJob()
{
    constexpr const char* kJob = "JOB0000000001";
    SekisanDaityouRec row{};
    CopySjisField(row.fileName, kJob);
    fixture::Set(row.kenmei1, "本社ビル電気設備工事");
    CSekisanDaityouDb db;
    EXPECT_EQ(db.Open(1), 1);
    EXPECT_EQ(db.WriteDaityou(row), 1);
    db.Close();
    KoujiJouhouRec header = fixture::Header(kJob, 0, "本社ビル電気設備工事", "", "M-1", "");
    header.koujiCode = row.key;
    EXPECT_TRUE(fixture::WriteHeader(header));
    EXPECT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    return row.key;
}
