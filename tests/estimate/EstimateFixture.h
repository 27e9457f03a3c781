// A job made by the test: a ledger row and its header in the side's folder.
#pragma once

#include <cstring>
#include <string>

#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

// value() throws when the text cannot be converted, so a bad literal fails the test at once.
inline std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value();
}

class EstimateTest : public DataFolderTest {
protected:
    // Stores a ledger row and writes the job's header; returns the ledger key.
    std::int64_t MakeJob(int side = 0, int method = 0, const char* fileName = "JOB0000000001",
                         std::int32_t customer = 0)
    {
        SekisanDaityouRec row{};
        CopySjisField(row.fileName, fileName);
        // Differs from the names in the header below, so a test can tell which of the two a text
        // came from.
        CopySjisField(row.kenmei1, Sjis("旧件名"));
        CSekisanDaityouDb db;
        EXPECT_EQ(db.Open(1), 1);
        EXPECT_EQ(db.WriteDaityou(row), 1);
        db.Close();
        header = KoujiJouhouRec{};
        // The row started with key 0; WriteDaityou fills in the key, so the header can be linked
        // only after that write.
        header.koujiCode = row.key;
        CopySjisField(header.fileName, fileName);
        CopySjisField(header.koujiMei1, Sjis("本社ビル電気設備工事"));
        CopySjisField(header.koujiMei2, Sjis("二期"));
        header.tokuisakiCode = customer;
        header.side = side;
        header.keisanHoushiki = method;
        header.mitsumoriGoukei1 = 12345670000;  // 1,234,567
        header.mitsumoriGoukei2 = 7654320000;
        EXPECT_TRUE(CKoujiFile::WriteNewHeader(&header));
        return row.key;
    }
    // Uses EXPECT because ASSERT cannot return from a function with a result; after a failed read
    // the caller gets whatever is in the record, which starts zeroed.
    static SekisanDaityouRec LedgerRow(std::int64_t key)
    {
        SekisanDaityouRec row{};
        CSekisanDaityouDb db;
        EXPECT_EQ(db.Open(0), 1);
        EXPECT_EQ(db.ReadDaityou(row, key), 1);
        return row;
    }
    static void DeleteLedgerRow(std::int64_t key)
    {
        CSekisanDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.DeleteDaityou(key), 1);
    }
    // Holds the header last written by MakeJob; later changes stay in memory unless a test writes
    // them.
    KoujiJouhouRec header{};
};
