/*
 * Exercises the wage master database and the small file that holds the standard trade, both built
 * on the same packed record. Records go in through Write and come back by key or by walking the
 * table, and several tests compare them byte by byte. Some tests close the wrapper and open the
 * database directly, to see its structure or to plant texts that Write could not produce. Messages
 * shown to the user are collected by the fixture and checked as well.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/dao/DaoRecordset.h"
#include "settings/HyoujunShokushu.h"
#include "settings/KouchinDb.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

class KouchinDbTest : public DataFolderTest {
protected:
    static KouchinRec Rec(std::int64_t key, const char* utf8Name, std::int16_t row)
    {
        // Zeroed first so that the bytes behind each text's NUL are defined; the memcmp checks
        // below compare them too.
        KouchinRec r{};
        r.key = key;
        CopySjisField(r.name, Utf8ToCp932(utf8Name).value());
        // Rates are in 1/10000 yen: 180000000 is 18,000 yen.
        r.standard = 180000000;
        r.rateA = 170000000;
        r.rateB = 160000000;
        r.rateC = 150000000;
        r.actual = 140000000;
        CopySjisField(r.totalName, Utf8ToCp932("労務費").value());
        r.row = row;
        return r;
    }
    // Every row, the way the readers list the master.
    static std::vector<std::int64_t> List(CKouchinDb& db)
    {
        std::vector<std::int64_t> keys;
        KouchinRec r;
        // Seek sets the position, Read with key 0 takes the row there and MoveNext steps on.
        // Without MoveNext the loop would read the same row forever.
        if (!db.Seek(0, 4)) return keys;
        while (db.Read(r, 0)) {
            keys.push_back(Val(r.key));
            db.MoveNext();
        }
        return keys;
    }
};

TEST_F(KouchinDbTest, CreatedEmptyWithItsTableAndIndex)
{
    CKouchinDb db;
    ASSERT_EQ(db.Open(0), 1);
    EXPECT_TRUE(List(db).empty());
    db.Close();
    // Looks at the table without CKouchinDb, so the names checked are those really stored.
    DaoDatabase raw;
    raw.Open(Folders::Master() / "工賃表.mdb", DaoOpenMode::Shared, true);
    EXPECT_EQ(raw.OpenTableDef("工賃表").FieldNames(),
              (std::vector<std::string>{"工賃ＩＤ", "技能職名", "標準工賃", "工賃(A)", "工賃(B)", "工賃(C)",
                                        "実行工賃", "集計名称", "行番号"}));
    const auto& ix = raw.Table("工賃表").indexes;
    ASSERT_EQ(ix.size(), 1u);
    EXPECT_EQ(ix[0].name, "工賃キー");
    EXPECT_TRUE(ix[0].primary);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(KouchinDbTest, WriteAddsThenUpdatesAndReadsBackByteForByte)
{
    // New keys come from the clock; freezing it forces the collision cases below.
    Clock::Freeze(Clock::FromUtc(2024, 5, 1, 9, 0, 0, 0));
    CKouchinDb db;
    ASSERT_EQ(db.Open(0), 1);
    KouchinRec a = Rec(0, "電　工", 1);
    // Key 0 asks Write for a new key, which it puts into the record passed in. A key that is not 0
    // is kept: it updates the row that has it or adds one.
    ASSERT_EQ(db.Write(a), 1);
    EXPECT_NE(Val(a.key), 0);
    KouchinRec b = Rec(0, "配管工", 0);  // a deleted row: still found by key
    ASSERT_EQ(db.Write(b), 1);
    EXPECT_EQ(Val(b.key), a.key + 1);  // same millisecond
    KouchinRec taken = Rec(b.key + 1, "鉄　工", 3);  // a row holding the next clock key
    ASSERT_EQ(db.Write(taken), 1);
    // The clock would offer b.key + 1 next, but taken holds it, so the search goes on to b.key +
    // 2.
    KouchinRec fresh = Rec(0, "塗装工", 4);
    ASSERT_EQ(db.Write(fresh), 1);
    EXPECT_EQ(Val(fresh.key), b.key + 2);  // not written over it
    a.rateC = 123456;
    ASSERT_EQ(db.Write(a), 1);
    KouchinRec back;
    // Filled with a pattern so that a byte Read fails to set shows up in the comparison.
    std::memset(&back, 0x5A, sizeof back);
    ASSERT_EQ(db.Read(back, a.key), 1);
    EXPECT_EQ(std::memcmp(&back, &a, sizeof a), 0);
    ASSERT_EQ(db.Read(back, b.key), 1);
    EXPECT_EQ(Val(back.row), 0);
    ASSERT_EQ(db.Read(back, taken.key), 1);
    EXPECT_EQ(std::memcmp(&back, &taken, sizeof taken), 0);
    // Four keys, not five: writing a again updated its row. The row with number 0 is listed too,
    // so readers have to skip deleted rows themselves.
    EXPECT_EQ(List(db), (std::vector<std::int64_t>{a.key, b.key, taken.key, fresh.key}));
    EXPECT_EQ(db.Read(back, 999), 0);
}

TEST_F(KouchinDbTest, WritesOfOneActionShareATransaction)
{
    CKouchinDb db;
    ASSERT_EQ(db.Open(0), 1);
    // Fixed keys let the second block write the same two records again; they are added anew
    // because the first attempt was rolled back.
    KouchinRec a = Rec(1, "技能者", 1), b = Rec(2, "普通作業員", 2);
    {
        DaoTransaction tx(db.Database());
        ASSERT_EQ(db.Write(a), 1);
        ASSERT_EQ(db.Write(b), 1);
    }  // abandoned: neither row stays
    EXPECT_TRUE(List(db).empty());
    {
        DaoTransaction tx(db.Database());
        ASSERT_EQ(db.Write(a), 1);
        ASSERT_EQ(db.Write(b), 1);
        // Without Commit the transaction is undone when tx leaves its scope, as in the block
        // above.
        tx.Commit();
    }
    EXPECT_EQ(List(db), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(KouchinDbTest, LongTextsAreCutWhenRead)
{
    CKouchinDb db;
    ASSERT_EQ(db.Open(0), 1);
    db.Close();
    {
        DaoDatabase raw;
        raw.Open(Folders::Master() / "工賃表.mdb", DaoOpenMode::Shared, false);
        DaoRecordset rs(raw, "工賃表");
        rs.AddNew();
        // Fields are addressed by column position: 0 is the key, 1 the name, 7 the totals name and
        // 8 the row number. The rates in 2 to 6 are not set, and Read still succeeds.
        rs.SetField(0, 5);
        rs.SetField(1, DaoValue::Text("ABCDEFGHIJK"));  // 11 bytes
        rs.SetField(7, DaoValue::Text("123456789012345678901"));
        rs.SetField(8, 3);
        rs.Update();
    }
    ASSERT_EQ(db.Open(0), 1);
    KouchinRec r;
    ASSERT_EQ(db.Read(r, 5), 1);
    // The name field has 11 bytes including the NUL, so 10 letters remain; the totals name has 21
    // and keeps 20.
    EXPECT_STREQ(r.name, "ABCDEFGHIJ");
    EXPECT_STREQ(r.totalName, "12345678901234567890");
}

TEST_F(KouchinDbTest, FailuresShowTheirMessages)
{
    CKouchinDb db;
    {
        DaoDatabase::EngineFailureForTesting noEngine;
        EXPECT_EQ(db.Open(0), 0);
    }
    // One failed Open tells twice: first that the master could not be created, then that it could
    // not be opened.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "工賃マスターを作成できません。\nデータベースエンジンがインストールされていません");
    EXPECT_EQ(messages.Messages()[1].text.rfind("工賃マスターをオープンできません。\n", 0), 0u) << messages.Messages()[1].text;  // with its cause
    messages.Clear();

    ASSERT_EQ(db.Open(0), 1);  // the failed creation left nothing behind
    KouchinRec r = Rec(0, "x", 1);
    std::memset(r.name, 'A', sizeof r.name);  // no NUL: read as 11 bytes, which fits
    EXPECT_EQ(db.Write(r), 1);
    // The first Write gave r a key; back to 0, the second one adds a row instead of updating that
    // one.
    r.key = 0;
    r.name[0] = '\0';
    std::memset(r.totalName, 0, sizeof r.totalName);
    EXPECT_EQ(db.Write(r), 1);  // empty texts are allowed
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(KouchinDbTest, StandardTradeFile)
{
    const auto file = Folders::Home() / "標準職種.DAT";
    CHyoujunShokushu trade;
    EXPECT_EQ(trade.Load(), 0);  // missing
    // Eight different key bytes make the stored order visible: lowest byte first.
    KouchinRec r = Rec(0x0102030405060708, "電工", 2);
    std::string bytes(reinterpret_cast<const char*>(&r), sizeof r);
    // Offsets of the file: key at 0, name at 8, rates from 19, total name at 59, row at 80.
    EXPECT_EQ(BytesToHex(bytes.substr(0, 8)), BytesToHex(HexToBytes("08 07 06 05 04 03 02 01")));
    EXPECT_EQ(bytes.substr(8, 4), Utf8ToCp932("電工").value());
    EXPECT_EQ(BytesToHex(bytes.substr(80, 2)), BytesToHex(HexToBytes("02 00")));

    // The record has 82 bytes: 19 for key and name, 40 for five rates, 21 for the totals name and
    // 2 for the row. 81 is one short, and Load refuses it.
    ASSERT_TRUE(WriteFileAtomic(file, bytes.substr(0, 81)));
    EXPECT_EQ(trade.Load(), 0);  // short
    KouchinRec zero = r;
    zero.key = 0;
    ASSERT_TRUE(WriteFileAtomic(file, &zero, sizeof zero));
    EXPECT_EQ(trade.Load(), 0);  // key 0
    EXPECT_FALSE(trade.IsSet());

    // Key 0 means no trade, whether it comes from the file or through Set.
    trade.Set(zero);
    EXPECT_FALSE(trade.IsSet());
    trade.Set(r);
    trade.Save();
    EXPECT_EQ(ReadWholeFile(file).value(), bytes);
    CHyoujunShokushu again;
    EXPECT_EQ(again.Load(), 1);
    EXPECT_EQ(std::memcmp(&again.Record(), &r, sizeof r), 0);
}

}  // namespace
