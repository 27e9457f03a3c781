/*
 * Exercises the job ledger database through CSekisanDaityouDb, on a file in the test's own data
 * folder. A test opens the ledger, writes cabinets, drawers or jobs, then reads them back by key
 * or by walking an index. Seek makes a row current, and ReadDaityou with key 0, MoveNext,
 * SetNyuukin and UpdateDaityou then work on that row, so their order matters. Seek's last argument
 * is the comparison: 2 is "=" and 3 is ">" in index order. Failures come back as 0, and the shared
 * messages object shows whether the user was told.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/Folders.h"
#include "common/Keys.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "support/SchemaText.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

// The conversion result is dereferenced unchecked, so pass only text that has a CP932 form.
std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// Fills both the name and the file name, because the table refuses a job whose name is empty. The
// key stays 0, which makes WriteDaityou add a new row and put the chosen key into the record.
SekisanDaityouRec MakeJob(const char* name, int year, std::int64_t drawer = 0)
{
    SekisanDaityouRec r;
    CopySjisField(r.kenmei1, Sjis(name));
    CopySjisField(r.fileName, "1UH419050703R");
    r.hikidashiKey = drawer;
    r.nendo = year;
    // The cast is needed because brace initialisation rejects narrowing an int to the 16-bit year.
    r.mitsumoriSakusei = PackedDate{static_cast<std::uint16_t>(year), 5, 1};
    return r;
}

}  // namespace

class SekisanDaityouDbTest : public DataFolderTest {
protected:
    std::filesystem::path DbPath() const { return Folders::Data() / CSekisanDaityouDb::kFileName; }
};

TEST_F(SekisanDaityouDbTest, LedgerRowLayoutIsTheHdrFileFormat)
{
    SekisanDaityouRec r;
    // Every byte of the key differs, so a swapped byte order or a shifted offset shows up in the
    // comparison.
    r.key = 0x0102030405060708;
    std::memcpy(r.fileName, "ABC", 3);
    r.hikidashiKey = 0x1112131415161718;
    r.tokuisakiCode = 0x21222324;
    std::memcpy(r.mitsumoriNo, "M1", 2);
    std::memcpy(r.seikyuuNo, "S1", 2);
    r.nendo = 2004;
    r.kenmei1[0] = 'K';
    r.kenmei2[0] = 'L';
    r.teishutsuKingaku = 1;
    r.seikyuuKingaku = 2;
    r.jikkouKingaku = 3;
    r.keishiki = 2;
    // A date takes four bytes: the year low byte first, then month and day. 2004 is 0x07D4, so
    // this one becomes d4 07 04 01. Only the first and last of the six dates are set, which leaves
    // 16 zero bytes between them.
    r.mitsumoriSakusei = {2004, 4, 1};
    r.sougouInsatsu = {2005, 12, 31};
    r.nyuukin = 1;
    // The last byte of the row, at offset 194 + 15 = 209, pins the end of the layout.
    r.reserved[15] = 0xEE;
    std::string expect = HexToBytes(
        "08 07 06 05 04 03 02 01"                       // 0 工事コード
        "41 42 43 00 00 00 00 00 00 00 00 00 00 00 00 00 00"  // 8 ファイル名
        "18 17 16 15 14 13 12 11"                       // 25 親引出コード
        "24 23 22 21"                                   // 33 得意先コード
        "4d 31 00 00 00 00 00 00 00 00 00 00 00"        // 37 見積番号
        "53 31 00 00 00 00 00 00 00 00 00 00 00"        // 50 請求番号
        "d4 07 00 00");                                 // 63 工事年度
    // One letter and 36 NULs make 37 bytes per name: 67 + 37 = 104 and 104 + 37 = 141, where the
    // amounts start.
    expect += "K" + std::string(36, '\0') + "L" + std::string(36, '\0');  // 67, 104
    expect += HexToBytes(
        "01 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00"  // 141 amounts
        "02 00 00 00"                                   // 165 積算形式
        "d4 07 04 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 d5 07 0c 1f"  // 169 dates
        "01"                                            // 193 入金
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ee");  // 194 Reserved
    ASSERT_EQ(expect.size(), 210u);
    // Taking sizeof r bytes also catches padding: the 8-byte drawer key sits at offset 25, so an
    // aligned struct would come out longer than 210 bytes.
    EXPECT_EQ(BytesToHex(std::string(reinterpret_cast<const char*>(&r), sizeof r)), BytesToHex(expect));
}

TEST_F(SekisanDaityouDbTest, CreatesTheFileOnFirstOpenAndFindsItAfterwards)
{
    // The test means something only if the folder starts without a ledger.
    ASSERT_FALSE(std::filesystem::exists(DbPath()));
    {
        // A read of a folder without a ledger creates nothing: it finds nothing and says so.
        CSekisanDaityouDb reader;
        EXPECT_EQ(reader.Open(0), 0);
        EXPECT_TRUE(reader.Missing());
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_FALSE(std::filesystem::exists(DbPath()));
    }
    {
        CSekisanDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        EXPECT_TRUE(db.WasCreated());
        EXPECT_TRUE(std::filesystem::exists(DbPath()));
        EXPECT_EQ(db.Seek(CSekisanDaityouDb::kDaityou, 0, 0, 3), 0);
    }
    // A second object has to find the file on disk; the first one has already gone out of scope.
    CSekisanDaityouDb again;
    ASSERT_EQ(again.Open(0), 1);
    EXPECT_FALSE(again.WasCreated());
    // This covers the whole test, so the read of the missing ledger must have been silent too.
    EXPECT_TRUE(messages.Messages().empty());
}

// Compares the whole schema as text, so a changed column, width, index or relation fails here.
// Other tests lean on its details: the desc indexes give the newest-first walks, cascade removes a
// cabinet's drawers, and notenforced lets a job name a drawer that does not exist. Dates are text
// columns here but four packed bytes in the record, so they are converted on the way in and out.
TEST_F(SekisanDaityouDbTest, FileHasTheTablesIndexesAndRelationsOfTheLedger)
{
    {
        CSekisanDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
    }
    EXPECT_EQ(SchemaText(DbPath(), {"積算キャビネット", "積算引出", "積算台帳"}),
              "table 積算キャビネット\n"
              "  キャビネットコード Currency\n"
              "  キャビネット名称 Text 25\n"
              "  index キャビネットコードキー キャビネットコード primary unique required ignorenulls\n"
              "table 積算引出\n"
              "  引出コード Currency\n"
              "  親キャビネット Currency\n"
              "  引出名称 Text 25\n"
              "  引出タイプ Integer\n"
              "  得意先コード Long\n"
              "  引出位置 Integer\n"
              "  index 引出キー 引出コード primary unique required ignorenulls\n"
              "  index 親キャビネットキー 親キャビネット required ignorenulls\n"
              "table 積算台帳\n"
              "  工事コード Currency\n"
              "  工事件名１ Text 37\n"
              "  工事件名２ Text 37 zl\n"
              "  ファイル名 Text 17\n"
              "  親引出コード Currency\n"
              "  得意先コード Long\n"
              "  見積番号 Text 13 zl\n"
              "  請求番号 Text 13 zl\n"
              "  工事年度 Integer\n"
              "  提出金額 Currency\n"
              "  請求金額 Currency\n"
              "  実行金額 Currency\n"
              "  積算形式 Integer\n"
              "  見積作成日 Text 11 zl\n"
              "  見積印刷日 Text 11 zl\n"
              "  請求作成日 Text 11 zl\n"
              "  請求印刷日 Text 11 zl\n"
              "  総合請求作成日 Text 11 zl\n"
              "  総合請求印刷日 Text 11 zl\n"
              "  入金 Byte\n"
              "  Reserved LongBinary 16\n"
              "  index 積算キー 工事コード desc primary unique required ignorenulls\n"
              "  index 親引出キー 親引出コード required ignorenulls\n"
              "  index 得意先キー 得意先コード required ignorenulls\n"
              "  index 年度キー 工事年度 desc required ignorenulls\n"
              "  index 見積番号キー 見積番号 ignorenulls\n"
              "  index 請求番号キー 請求番号 ignorenulls\n"
              "relation キャビネット対引出 積算キャビネット.キャビネットコード -> 積算引出.親キャビネット cascade\n"
              "relation 引出対積算台帳 積算引出.引出コード -> 積算台帳.親引出コード notenforced\n");
}

TEST_F(SekisanDaityouDbTest, AnEngineThatCannotStartIsReportedOnCreation)
{
    CSekisanDaityouDb db;
    {
        // The simulated failure lasts as long as this object, so the block ends it before the
        // retry. The ledger object is declared outside so that the same one is used for both
        // tries.
        DaoDatabase::EngineFailureForTesting noEngine;
        EXPECT_EQ(db.Open(1), 0);
    }
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "積算管理データベースを作成できません。\nデータベースエンジンがインストールされていません");
    // A failed creation must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(DbPath()));
    EXPECT_EQ(db.Open(1), 1);  // the next try creates it
}

TEST_F(SekisanDaityouDbTest, LedgerRowRoundTripsByteForByte)
{
    CSekisanDaityouDb db;
    ASSERT_EQ(db.Open(1), 1);
    // Drawer 77 was never created; the job can still be written because that relation is not
    // enforced.
    SekisanDaityouRec r = MakeJob("第一工事（電気設備）", 2004, 77);
    // 36 bytes of double-byte text exactly fill 工事件名２.
    CopySjisField(r.kenmei2, Sjis("あいうえおかきくけこさしすせそたちつ"));
    CopySjisField(r.mitsumoriNo, "123456789012");
    // The leading zeros must survive, so the number has to travel as text.
    CopySjisField(r.seikyuuNo, "000000000001");
    r.tokuisakiCode = -5;
    r.teishutsuKingaku = 123456789012345;
    // Amounts are counted in ten-thousandths of a yen, so this is minus one yen.
    r.seikyuuKingaku = -10000;
    r.jikkouKingaku = 99990000;
    r.keishiki = 2;
    r.mitsumoriInsatsu = {2004, 2, 31};  // written whatever the month
    // An all-zero date must come back as zeros, and the day 0 below must not be corrected either.
    r.seikyuuSakusei = {};
    r.sougouSakusei = {2005, 1, 0};
    r.nyuukin = 1;
    for (int i = 0; i < 16; ++i) r.reserved[i] = static_cast<unsigned char>(0xF0 + i);
    ASSERT_EQ(db.WriteDaityou(r), 1);
    // The new key is now in r, so the comparison below covers the key as well.
    ASSERT_NE(Val(r.key), 0);

    SekisanDaityouRec back;
    // The filler makes any byte that ReadDaityou fails to set differ from r.
    std::memset(static_cast<void*>(&back), 0x5A, sizeof back);
    ASSERT_EQ(db.ReadDaityou(back, r.key), 1);
    EXPECT_EQ(0, std::memcmp(&r, &back, sizeof r));
    EXPECT_TRUE(messages.Messages().empty());
}

// The first write sees key 0, adds a row and stores its key in r. The second sees that key and
// updates the same row, so r must be kept between the two writes.
TEST_F(SekisanDaityouDbTest, ZeroKeyAddsOnceThenTheSameRecordUpdatesItsRow)
{
    CSekisanDaityouDb db;
    ASSERT_EQ(db.Open(1), 1);
    SekisanDaityouRec r = MakeJob("工事A", 2004);
    ASSERT_EQ(db.WriteDaityou(r), 1);
    const std::int64_t key = r.key;
    CopySjisField(r.kenmei1, Sjis("工事A改"));
    ASSERT_EQ(db.WriteDaityou(r), 1);
    EXPECT_EQ(Val(r.key), key);

    int rows = 0;
    SekisanDaityouRec got;
    // Starts at the first row of the descending key index. IsEOF is asked as well because MoveNext
    // can succeed while stepping past the last row.
    for (bool ok = db.Seek(2, 0, INT64_MAX, 4); ok; ok = db.MoveNext(2) && !db.IsEOF(2)) {
        // Key 0 reads the current row instead of looking one up, so the walk keeps its place.
        if (!db.ReadDaityou(got, 0)) break;
        ++rows;
    }
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(SjisFieldText(got.kenmei1), Sjis("工事A改"));
    SekisanDaityouRec none;
    EXPECT_EQ(db.ReadDaityou(none, key + 1), 0);
}

TEST_F(SekisanDaityouDbTest, TwoRowsAddedInOneMillisecondGetTwoKeysAndNeitherIsOverwritten)
{
    // With the clock frozen, every key made from the time starts from the same value, which forces
    // the collision.
    Clock::Freeze(Clock::FromUtc(2004, 6, 1, 9, 0, 0, 5));
    CSekisanDaityouDb db;
    ASSERT_EQ(db.Open(1), 1);
    // A row already sits at the key the clock gives now.
    SekisanDaityouRec old = MakeJob("既存の工事", 2003);
    // A key that is set but has no row yet is added under that key, not treated as a failed
    // update.
    old.key = MakePlainTimeKey();
    ASSERT_EQ(db.WriteDaityou(old), 1);

    SekisanDaityouRec a = MakeJob("新規A", 2004), b = MakeJob("新規B", 2004);
    ASSERT_EQ(db.WriteDaityou(a), 1);
    ASSERT_EQ(db.WriteDaityou(b), 1);
    // With the old row at K, the first new job moves to K + 1. The second finds K and K + 1 both
    // taken and gets K + 2.
    EXPECT_EQ(Val(a.key), old.key + 1);
    EXPECT_EQ(b.key, old.key + 2);

    SekisanDaityouRec got;
    ASSERT_EQ(db.ReadDaityou(got, old.key), 1);
    EXPECT_EQ(SjisFieldText(got.kenmei1), Sjis("既存の工事"));
    ASSERT_EQ(db.ReadDaityou(got, a.key), 1);
    EXPECT_EQ(SjisFieldText(got.kenmei1), Sjis("新規A"));
    ASSERT_EQ(db.ReadDaityou(got, b.key), 1);
    EXPECT_EQ(SjisFieldText(got.kenmei1), Sjis("新規B"));
}

TEST_F(SekisanDaityouDbTest, DescendingIndexesWalkNewestFirstAndGreaterMeansNextInIndexOrder)
{
    CSekisanDaityouDb db;
    ASSERT_EQ(db.Open(1), 1);
    std::vector<std::int64_t> keys;
    // The years are written out of order, so a walk in order of insertion would fail.
    for (int year : {2003, 2005, 2004}) {
        SekisanDaityouRec r = MakeJob("工事", year);
        r.key = 1000 + year;
        ASSERT_EQ(db.WriteDaityou(r), 1);
    }
    // The job search: past the year 9999 on 年度キー, then every row in index order.
    std::vector<int> years;
    SekisanDaityouRec r;
    ASSERT_EQ(db.Seek(2, 3, 9999, 3), 1);
    while (db.ReadDaityou(r, 0)) {
        years.push_back(Val(r.nendo));
        if (!db.MoveNext(2) || db.IsEOF(2)) break;
    }
    EXPECT_EQ(years, (std::vector<int>{2005, 2004, 2003}));

    // ">" 2005 on the descending index is the next year down; "=" finds the year itself.
    ASSERT_EQ(db.Seek(2, 3, 2005, 3), 1);
    ASSERT_EQ(db.ReadDaityou(r, 0), 1);
    EXPECT_EQ(Val(r.nendo), 2004);
    ASSERT_EQ(db.Seek(2, 3, 2003, 2), 1);
    ASSERT_EQ(db.ReadDaityou(r, 0), 1);
    EXPECT_EQ(Val(r.key), 3003);
    // 2003 is last in the descending order, so nothing follows it.
    EXPECT_EQ(db.Seek(2, 3, 2003, 3), 0);

    // 積算キー is descending too: the highest key comes first.
    ASSERT_EQ(db.Seek(2, 0, INT64_MAX, 4), 1);
    ASSERT_EQ(db.ReadDaityou(r, 0), 1);
    EXPECT_EQ(Val(r.key), 3005);

    // Outside the table of kinds: nothing, and no recordset touched.
    EXPECT_EQ(db.Seek(2, 4, 0, 2), 0);
    EXPECT_EQ(db.Seek(3, 0, 0, 2), 0);
    EXPECT_EQ(db.Seek(0, 1, 0, 2), 0);
}

TEST_F(SekisanDaityouDbTest, EmptyNameOrFileNameIsRefusedWithTheWriteMessage)
{
    CSekisanDaityouDb db;
    ASSERT_EQ(db.Open(1), 1);
    SekisanDaityouRec r = MakeJob("", 2004);
    EXPECT_EQ(db.WriteDaityou(r), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // rfind from position 0 is a starts-with test; only the fixed first line is compared, not the
    // detail after it.
    EXPECT_EQ(messages.Messages()[0].text.rfind("積算台帳テーブルの登録/更新ができません！\n", 0), 0u);
    EXPECT_EQ(messages.Messages()[0].caption, "ミトセ");
    // The refused row is not there.
    EXPECT_EQ(db.Seek(2, 0, INT64_MAX, 4), 0);
}

TEST_F(SekisanDaityouDbTest, ACabinetTakesItsDrawersButADrawerLeavesItsJobs)
{
    // The frozen clock makes both drawers below ask for the same key.
    Clock::Freeze(Clock::FromUtc(2004, 6, 1, 9, 0, 0, 5));
    CSekisanDaityouDb db;
    ASSERT_EQ(db.Open(1), 1);
    CabinetRec cab;
    CopySjisField(cab.name, Sjis("ＡＢＣＤＥＦＧＨＩＪＫＬＭ"));  // 26 bytes: cut to 24 at a boundary
    ASSERT_EQ(db.WriteCabinet(cab), 1);
    ASSERT_NE(Val(cab.key), 0);
    CabinetRec cabBack;
    ASSERT_EQ(db.FindCabinet(cab.key, cabBack), 1);
    EXPECT_EQ(SjisFieldText(cabBack.name), Sjis("ＡＢＣＤＥＦＧＨＩＪＫＬ"));

    HikidashiRec d1, d2;
    // The cabinet must be written first: its key exists only after WriteCabinet, and a drawer
    // belongs to its cabinet through the cascading relation.
    d1.cabinetKey = d2.cabinetKey = cab.key;
    CopySjisField(d1.name, Sjis("得意先の引出"));
    d1.type = kHikidashiTokuisaki;
    d1.tokuisakiCode = 123;
    d1.position = 3;
    d2.type = kHikidashiHanyou;
    CopySjisField(d2.name, "B");
    ASSERT_EQ(db.WriteHikidashi(d1), 1);
    ASSERT_EQ(db.WriteHikidashi(d2), 1);  // same millisecond: raised to a free key
    EXPECT_NE(Val(d1.key), Val(d2.key));
    HikidashiRec got;
    ASSERT_EQ(db.FindHikidashi(d1.key, got), 1);
    EXPECT_EQ(0, std::memcmp(&got, &d1, sizeof got));

    SekisanDaityouRec job = MakeJob("引出の工事", 2004, d2.key);
    ASSERT_EQ(db.WriteDaityou(job), 1);
    ASSERT_EQ(db.DeleteHikidashi(d2.key), 1);
    EXPECT_EQ(db.FindHikidashi(d2.key, got), 0);
    EXPECT_EQ(db.DeleteHikidashi(d2.key), 0);  // silently
    SekisanDaityouRec jobBack;
    ASSERT_EQ(db.ReadDaityou(jobBack, job.key), 1);
    // The job keeps the key of the deleted drawer; deleting a drawer does not clear it.
    EXPECT_EQ(Val(jobBack.hikidashiKey), Val(d2.key));
    EXPECT_TRUE(messages.Messages().empty());
    db.Close();

    // The ledger offers no cabinet deletion of its own: the cabinet window removes the row.
    {
        // The row is deleted through the database layer alone, so the drawer can only disappear
        // through the relation stored in the file.
        DaoDatabase raw;
        raw.Open(DbPath(), DaoOpenMode::Shared, false);
        DaoRecordset cabinets(raw, "積算キャビネット");
        cabinets.SetCurrentIndex("キャビネットコードキー");
        ASSERT_TRUE(cabinets.Seek("=", DaoValue(cab.key)));
        cabinets.Delete();
    }
    ASSERT_EQ(db.Open(1), 1);
    // d1 went with its cabinet. The job was filed under d2, which was deleted earlier, and it is
    // still there.
    EXPECT_EQ(db.FindHikidashi(d1.key, got), 0);
    EXPECT_EQ(db.ReadDaityou(jobBack, job.key), 1);
}

TEST_F(SekisanDaityouDbTest, UpdateDeleteAndPaymentMarkWorkOnTheCurrentRow)
{
    CSekisanDaityouDb db;
    ASSERT_EQ(db.Open(1), 1);
    SekisanDaityouRec a = MakeJob("A", 2004), b = MakeJob("B", 2004);
    a.key = 10;
    b.key = 20;
    ASSERT_EQ(db.WriteDaityou(a), 1);
    ASSERT_EQ(db.WriteDaityou(b), 1);

    // SetNyuukin takes no key, so this Seek decides which row is marked.
    ASSERT_EQ(db.Seek(2, 0, 10, 2), 1);
    ASSERT_EQ(db.SetNyuukin(1), 1);
    SekisanDaityouRec r;
    ASSERT_EQ(db.ReadDaityou(r, 10), 1);
    EXPECT_EQ(r.nyuukin, 1);

    // UpdateDaityou rewrites the current row and never its key.
    ASSERT_EQ(db.Seek(2, 0, 20, 2), 1);
    SekisanDaityouRec changed = MakeJob("B改", 2005);
    // This key must be ignored: row 20 takes the new contents and no row 999 appears.
    changed.key = 999;
    ASSERT_EQ(db.UpdateDaityou(changed), 1);
    ASSERT_EQ(db.ReadDaityou(r, 20), 1);
    EXPECT_EQ(SjisFieldText(r.kenmei1), "B" + Sjis("改"));
    EXPECT_EQ(Val(r.nendo), 2005);
    EXPECT_EQ(db.ReadDaityou(r, 999), 0);

    ASSERT_EQ(db.DeleteDaityou(10), 1);
    EXPECT_EQ(db.ReadDaityou(r, 10), 0);
    EXPECT_TRUE(messages.Messages().empty());
    // Unlike a missing drawer, a missing job is reported to the user.
    EXPECT_EQ(db.DeleteDaityou(10), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("積算台帳レコードの削除ができません！\n", 0), 0u);
}

// What a full disk left beside the ledger (an empty write-ahead log, a short index of it) does
// not make its rows unreadable once there is room again.
TEST_F(SekisanDaityouDbTest, ACutShortLogBesideTheLedgerLeavesItsRowsReadable)
{
    // Declared outside the block because its key is needed after the writing ledger is closed.
    SekisanDaityouRec row;
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        CopySjisField(row.fileName, "1VACI51H040IC");
        CopySjisField(row.kenmei1, "A");
        ASSERT_TRUE(db.WriteDaityou(row));
    }
    const std::filesystem::path ledger = Folders::Data() / CSekisanDaityouDb::kFileName;
    { std::ofstream(ledger.string() + "-wal", std::ios::binary); }
    { std::ofstream(ledger.string() + "-shm", std::ios::binary) << "abc"; }
    // The read-only open comes first, while the side files are still as left above; a writable
    // open might replace them.
    for (int writable : {0, 1}) {
        SCOPED_TRACE(writable);
        messages.Clear();
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(writable));
        SekisanDaityouRec back;
        EXPECT_TRUE(db.ReadDaityou(back, row.key));
        EXPECT_TRUE(messages.Messages().empty());
    }
}
