/*
 * Exercises two databases that share one packed document record: a ledger in the application's own
 * folder and a list created at a destination the caller names. A typical test fills a record,
 * writes it, reads it back and compares fields or raw bytes. Rows are reached by key or through a
 * Seek on a numbered index, which sets the current row that later read, move, update and delete
 * calls work on. Opens, reads and writes answer 1 or 0, and the tests also count the captured
 * messages, because some failures report to the user and others stay silent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/Folders.h"
#include "common/Keys.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouHokanListDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "support/SchemaText.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

// The conversion result is dereferenced without a check, so pass only text that CP932 can
// represent.
std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// Builds a record with just enough filled in to be stored. The key stays 0, which makes the
// ledger's WriteSlip choose one; the list tests set a key themselves.
TanpyouDaityouRec MakeSlip(const char* title, int year, std::int64_t folder = 0)
{
    TanpyouDaityouRec r;
    CopySjisField(r.kenmei, Sjis(title));
    CopySjisField(r.fileName, "1UH419050703R");
    r.folderKey = folder;
    r.nendo = year;
    // The packed date holds a 16-bit year, while nendo in the same record is 32 bits wide, hence
    // the cast here only.
    r.mitsumoriSakusei = {static_cast<std::uint16_t>(year), 4, 1};
    return r;
}

}  // namespace

// Gives each test a fresh, open ledger. Tests that touch the file directly close db first.
class TanpyouDaityouDbTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Open(1) creates the missing ledger. A fatal failure in SetUp makes gtest skip the test
        // body, so no test runs on a closed database.
        ASSERT_EQ(db.Open(1), 1);
    }
    CTanpyouDaityouDb db;
};

// Pins the record byte for byte, since a reordered, widened or padded field would shift everything
// after it. Fields left unset must come out as zero bytes, so this also proves that a new record
// starts cleared.
TEST_F(TanpyouDaityouDbTest, DocumentRowLayoutIsTheHtrFileFormat)
{
    TanpyouDaityouRec r;
    // Eight different byte values reveal the byte order: the lowest byte, 08, must come first.
    r.key = 0x0102030405060708;
    r.kenmei[0] = 'T';
    std::memcpy(r.fileName, "F1", 2);
    r.folderKey = 0x1112131415161718;
    r.tokuisakiCode = 7;
    r.mitsumoriNo[0] = 'M';
    r.seikyuuNo[0] = 'S';
    r.nendo = 2004;
    r.mitsumoriKingaku = 1;
    r.seikyuuKingaku = 2;
    r.jikkouKingaku = 3;
    r.mitsumoriSakusei = {2004, 4, 1};
    r.seikyuuInsatsu = {2005, 3, 31};
    r.nyuukin = 1;
    std::string expect = HexToBytes("08 07 06 05 04 03 02 01");
    expect += "T" + std::string(36, '\0') + "F1" + std::string(15, '\0');
    expect += HexToBytes("18 17 16 15 14 13 12 11  07 00 00 00");
    expect += "M" + std::string(12, '\0') + "S" + std::string(12, '\0');
    // Numbers are little-endian: 2004 is 0x07D4, stored as d4 07 00 00 in nendo. A date takes four
    // bytes, so 2005-03-31 becomes d5 07 03 1f, and an unset date is four zeros.
    expect += HexToBytes(
        "d4 07 00 00  01 00 00 00 00 00 00 00  02 00 00 00 00 00 00 00  03 00 00 00 00 00 00 00"
        "d4 07 04 01  00 00 00 00  00 00 00 00  d5 07 03 1f  01");
    // 8 + 37 + 17 + 8 + 4 + 13 + 13 + 4 + 3 × 8 + 4 × 4 + 1 = 145, which leaves no room for
    // padding.
    ASSERT_EQ(expect.size(), 145u);
    EXPECT_EQ(BytesToHex(std::string(reinterpret_cast<const char*>(&r), sizeof r)), BytesToHex(expect));
}

TEST_F(TanpyouDaityouDbTest, CreatedOnFirstUseWithEmptyTables)
{
    EXPECT_TRUE(db.WasCreated());
    EXPECT_TRUE(std::filesystem::exists(Folders::Tanpatu() / CTanpyouDaityouDb::kFileName));
    TanpyouFolderRec f;
    // Reading with no current row answers 0 and, as the last check shows, gives no message.
    EXPECT_EQ(db.ReadFolder(&f), 0);
    // A second connection opens while db still holds the file, and must not claim to have created
    // it.
    CTanpyouDaityouDb reader;
    ASSERT_EQ(reader.Open(0), 1);
    EXPECT_FALSE(reader.WasCreated());
    EXPECT_TRUE(messages.Messages().empty());
}

// A ledger that cannot be opened says so with the cause below.
TEST_F(TanpyouDaityouDbTest, AnOpenThatFailsGivesItsCause)
{
    db.Close();
    const std::filesystem::path file = Folders::Tanpatu() / CTanpyouDaityouDb::kFileName;
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "x");  // a folder in the file's place
    CTanpyouDaityouDb other;
    EXPECT_EQ(other.Open(1), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    const std::string& text = messages.Messages()[0].text;
    const std::string head = "単票管理データベースをオープンできません。\n";
    // rfind with position 0 can match only at the start, so this is a prefix test. The length
    // check below then proves that a cause follows the fixed text.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_GT(text.size(), head.size());
}

// Text widths equal the record's char arrays, terminator included. Columns without "zl" refuse
// empty text, which is why an empty 件名 fails in UpdateCurrentSlip. Dates are stored as text of up
// to 11 characters, not in their packed form.
TEST_F(TanpyouDaityouDbTest, FileHasTheTablesIndexesAndTheUnenforcedRelation)
{
    db.Close();
    EXPECT_EQ(SchemaText(Folders::Tanpatu() / CTanpyouDaityouDb::kFileName, {"単票フォルダー", "単票台帳"}),
              "table 単票フォルダー\n"
              "  フォルダーコード Currency\n"
              "  フォルダー名称 Text 21\n"
              "  index フォルダーコードキー フォルダーコード primary unique required ignorenulls\n"
              "table 単票台帳\n"
              "  単票コード Currency\n"
              "  件名 Text 37\n"
              "  ファイル名 Text 17\n"
              "  親フォルダー Currency\n"
              "  得意先コード Long\n"
              "  見積番号 Text 13 zl\n"
              "  請求番号 Text 13 zl\n"
              "  年度 Integer\n"
              "  見積金額 Currency\n"
              "  請求金額 Currency\n"
              "  実行金額 Currency\n"
              "  見積作成日 Text 11 zl\n"
              "  見積印刷日 Text 11 zl\n"
              "  請求作成日 Text 11 zl\n"
              "  請求印刷日 Text 11 zl\n"
              "  入金 Byte\n"
              "  index 単票キー 単票コード desc primary unique required ignorenulls\n"
              "  index 親フォルダーキー 親フォルダー required ignorenulls\n"
              "  index 得意先キー 得意先コード required ignorenulls\n"
              "  index 年度キー 年度 desc required ignorenulls\n"
              "  index 見積番号キー 見積番号 ignorenulls\n"
              "  index 請求番号キー 請求番号 ignorenulls\n"
              "relation フォルダ対単票台帳 単票フォルダー.フォルダーコード -> 単票台帳.親フォルダー notenforced\n");
}

TEST_F(TanpyouDaityouDbTest, SlipsRoundTripAndEveryYearFitsTheSixteenBitField)
{
    TanpyouDaityouRec r = MakeSlip("事務所改修工事　見積", 2004);
    CopySjisField(r.kenmei, Sjis("あいうえおかきくけこさしすせそたちつてと"));  // 40 bytes: cut to 36
    EXPECT_EQ(SjisFieldText(r.kenmei).size(), 36u);
    r.tokuisakiCode = 123456;
    CopySjisField(r.mitsumoriNo, "000000000012");
    r.mitsumoriKingaku = 1234567890000;
    r.seikyuuKingaku = -1;
    // INT64_MAX has no exact double, so an amount that passed through floating point would come
    // back changed.
    r.jikkouKingaku = INT64_MAX;
    // Day 0 is not a calendar date, yet it must survive the trip through the text column.
    r.seikyuuInsatsu = {2004, 12, 0};
    r.nyuukin = 1;
    ASSERT_EQ(db.WriteSlip(&r), 1);
    TanpyouDaityouRec back;
    // Filling the target with junk first means a field that ReadSlip forgets to set shows up in
    // the memcmp.
    std::memset(static_cast<void*>(&back), 0x33, sizeof back);
    ASSERT_EQ(db.ReadSlip(&back, r.key), 1);
    EXPECT_EQ(0, std::memcmp(&r, &back, sizeof r));

    for (int year : {1900, 2004, 9999}) {
        r.nendo = year;
        ASSERT_EQ(db.WriteSlip(&r), 1);
        ASSERT_EQ(db.ReadSlip(&back, r.key), 1);
        EXPECT_EQ(Val(back.nendo), year);
    }
}

TEST_F(TanpyouDaityouDbTest, ZeroKeyAddsThenUpdatesAndAnEmptyTitleKeepsTheStoredOne)
{
    TanpyouDaityouRec r = MakeSlip("元の件名", 2004);
    ASSERT_EQ(db.WriteSlip(&r), 1);
    // WriteSlip put the new key into the caller's record, so the next write of the same record
    // updates that row.
    const std::int64_t key = r.key;
    std::memset(r.kenmei, 0, sizeof r.kenmei);
    r.jikkouKingaku = 50000;
    ASSERT_EQ(db.WriteSlip(&r), 1);
    EXPECT_EQ(Val(r.key), key);
    TanpyouDaityouRec back;
    ASSERT_EQ(db.ReadSlip(&back, key), 1);
    EXPECT_EQ(SjisFieldText(back.kenmei), Sjis("元の件名"));
    EXPECT_EQ(Val(back.jikkouKingaku), 50000);
    // Keys are indexed in descending order, so this seek from the largest value lands on the first
    // row. ReadSlip with key 0 then reads the current row, and reaching the end after one MoveNext
    // proves the update added no second row.
    ASSERT_EQ(db.Seek(1, 0, INT64_MAX, 4), 1);
    ASSERT_EQ(db.ReadSlip(&back, 0), 1);
    db.MoveNext(1);
    EXPECT_TRUE(db.IsEOF(1));
}

TEST_F(TanpyouDaityouDbTest, SlipsAndFoldersOfOneMillisecondNeverOverwriteEachOther)
{
    // With the clock frozen, keys taken from the time alone would collide. The existing row holds
    // the first key, so the two adds must get that key plus 1 and plus 2.
    Clock::Freeze(Clock::FromUtc(2004, 6, 1, 9, 0, 0, 5));
    TanpyouDaityouRec old = MakeSlip("既存", 2003);
    old.key = CTanpyouDaityouDb::NewKey();
    ASSERT_EQ(db.WriteSlip(&old), 1);
    TanpyouDaityouRec a = MakeSlip("新A", 2004), b = MakeSlip("新B", 2004);
    ASSERT_EQ(db.WriteSlip(&a), 1);
    ASSERT_EQ(db.WriteSlip(&b), 1);
    EXPECT_EQ(Val(a.key), old.key + 1);
    EXPECT_EQ(Val(b.key), old.key + 2);
    TanpyouDaityouRec back;
    ASSERT_EQ(db.ReadSlip(&back, old.key), 1);
    EXPECT_EQ(SjisFieldText(back.kenmei), Sjis("既存"));

    TanpyouFolderRec f1, f2;
    CopySjisField(f1.name, Sjis("台帳一"));
    CopySjisField(f2.name, Sjis("台帳二"));
    ASSERT_EQ(db.WriteFolder(&f1), 1);
    ASSERT_EQ(db.WriteFolder(&f2), 1);
    EXPECT_NE(Val(f1.key), Val(f2.key));
    std::vector<std::string> names;
    TanpyouFolderRec got;
    // Folder keys are indexed in ascending order, so walking up from 0 also shows that the second
    // folder got the larger key.
    for (bool ok = db.Seek(0, 0, 0, 3); ok && !db.IsEOF(0); db.MoveNext(0)) {
        if (!db.ReadFolder(&got)) break;
        names.push_back(SjisFieldText(got.name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{Sjis("台帳一"), Sjis("台帳二")}));
}

TEST_F(TanpyouDaityouDbTest, FolderTitleOfTwentyBytesAndDeletingAFolderKeepsItsDocuments)
{
    TanpyouFolderRec f;
    CopySjisField(f.name, Sjis("あいうえおかきくけこさ"));  // 22 bytes: cut to 20
    EXPECT_EQ(SjisFieldText(f.name), Sjis("あいうえおかきくけこ"));
    ASSERT_EQ(db.WriteFolder(&f), 1);
    TanpyouDaityouRec s = MakeSlip("書類", 2004, f.key);
    ASSERT_EQ(db.WriteSlip(&s), 1);

    ASSERT_EQ(db.Seek(0, 0, f.key, 2), 1);
    TanpyouFolderRec back;
    std::memset(static_cast<void*>(&back), 0x41, sizeof back);
    ASSERT_EQ(db.ReadFolder(&back), 1);
    EXPECT_EQ(0, std::memcmp(&f, &back, sizeof f));

    ASSERT_EQ(db.DeleteFolder(&f.key), 1);
    // The exact-key seek finds nothing once the folder is gone, while its document below keeps the
    // old folderKey.
    EXPECT_EQ(db.Seek(0, 0, f.key, 2), 0);
    TanpyouDaityouRec slip;
    ASSERT_EQ(db.ReadSlip(&slip, s.key), 1);
    EXPECT_EQ(Val(slip.folderKey), Val(f.key));  // the relation is not enforced
    // A document may also name a ledger that never existed.
    TanpyouDaityouRec stray = MakeSlip("迷子", 2004, 4242);
    EXPECT_EQ(db.WriteSlip(&stray), 1);
    EXPECT_TRUE(messages.Messages().empty());

    // Deleting a folder that is already gone fails with a message, unlike DeleteSlip on a missing
    // key, which fails silently.
    EXPECT_EQ(db.DeleteFolder(&f.key), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("データベースから単票台帳を削除できませんでした。\n", 0), 0u);
}

// A nonzero key not yet in the table is added under that key, so the rows here are 10 and 20. Each
// current-row call gets its own Seek instead of relying on the position an earlier call left
// behind.
TEST_F(TanpyouDaityouDbTest, CurrentRowOperations)
{
    TanpyouDaityouRec a = MakeSlip("A", 2004), b = MakeSlip("B", 2003);
    a.key = 10;
    b.key = 20;
    ASSERT_EQ(db.WriteSlip(&a), 1);
    ASSERT_EQ(db.WriteSlip(&b), 1);

    // Index 3 is the year, so 2004 selects row 10 and SetNyuukin must change that row.
    ASSERT_EQ(db.Seek(1, 3, 2004, 2), 1);
    ASSERT_EQ(db.SetNyuukin(1), 1);
    TanpyouDaityouRec r;
    ASSERT_EQ(db.ReadSlip(&r, 10), 1);
    EXPECT_EQ(Val(r.nyuukin), 1);

    ASSERT_EQ(db.Seek(1, 0, 20, 2), 1);
    // WriteSlip would keep the stored title when given an empty one; this call writes it as it is,
    // and the column refuses it.
    TanpyouDaityouRec c = MakeSlip("", 2003);  // 件名 always written here
    c.key = 20;
    EXPECT_EQ(db.UpdateCurrentSlip(&c), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("積算台帳テーブルの更新ができません！\n", 0), 0u);
    CopySjisField(c.kenmei, "C");
    ASSERT_EQ(db.Seek(1, 0, 20, 2), 1);
    ASSERT_EQ(db.UpdateCurrentSlip(&c), 1);
    ASSERT_EQ(db.ReadSlip(&r, 20), 1);
    EXPECT_EQ(SjisFieldText(r.kenmei), "C");

    ASSERT_EQ(db.Seek(1, 0, 20, 2), 1);
    ASSERT_EQ(db.DeleteCurrentSlip(), 1);
    EXPECT_EQ(db.ReadSlip(&r, 20), 0);
    EXPECT_EQ(db.DeleteSlip(20), 0);
    ASSERT_EQ(db.DeleteSlip(10), 1);
    EXPECT_EQ(db.Seek(1, 0, INT64_MAX, 4), 0);
    EXPECT_EQ(db.Seek(1, 4, 0, 2), 0);
    EXPECT_EQ(db.Seek(0, 1, 0, 2), 0);
    // Still only the message from the refused update: failed seeks, reads and DeleteSlip add none.
    EXPECT_EQ(messages.Messages().size(), 1u);
}

// Opens nothing in advance, because each test picks its own destination folder.
class TanpyouHokanListDbTest : public DataFolderTest {};

TEST_F(TanpyouHokanListDbTest, CreatedAtTheDestinationAndOneRowPerDocument)
{
    TempDir dest;
    CTanpyouHokanListDb list;
    ASSERT_EQ(list.Open(dest.path()), 1);
    EXPECT_TRUE(std::filesystem::exists(dest.path() / CTanpyouHokanListDb::kFileName));
    EXPECT_EQ(list.Seek(0, INT64_MAX, 4), 0);

    TanpyouDaityouRec r = MakeSlip("あいうえおかきくけこさしすせそたちつてと", 2004);
    r.key = 555;
    r.nyuukin = 1;
    ASSERT_EQ(list.WriteSlip(r), 1);
    r.jikkouKingaku = 90000;
    // The second write under key 555 replaces the row, so the scan below must meet that key once,
    // with the amount 90000.
    ASSERT_EQ(list.WriteSlip(r), 1);
    TanpyouDaityouRec other = MakeSlip("別年度", 2003);
    other.key = 556;
    other.mitsumoriSakusei = {};
    ASSERT_EQ(list.WriteSlip(other), 1);

    std::vector<std::int64_t> keys;
    TanpyouDaityouRec back;
    back.nyuukin = 9;
    ASSERT_EQ(list.Seek(2, 2004, 2), 1);
    // The year index is descending, so the 2003 row follows the 2004 ones and the year check ends
    // the loop there.
    while (!list.IsEOF() && list.ReadSlip(back) && back.nendo == 2004) {
        keys.push_back(Val(back.key));
        list.MoveNext();
    }
    EXPECT_EQ(keys, (std::vector<std::int64_t>{555}));
    ASSERT_EQ(list.Seek(0, 555, 2), 1);
    back.nyuukin = 9;
    ASSERT_EQ(list.ReadSlip(back), 1);
    EXPECT_EQ(Val(back.jikkouKingaku), 90000);
    EXPECT_EQ(Val(back.nyuukin), 9);  // not kept in the list
    // Copying the one field the list does not store lets memcmp compare all the rest.
    back.nyuukin = r.nyuukin;
    EXPECT_EQ(0, std::memcmp(&back, &r, sizeof r));
    EXPECT_EQ(SjisFieldText(back.kenmei).size(), 36u);

    ASSERT_EQ(list.Seek(0, 556, 2), 1);
    ASSERT_EQ(list.ReadSlip(back), 1);
    // An unset date must come back as all zeros, not as some default day.
    EXPECT_EQ(Val(back.mitsumoriSakusei), PackedDate{});
    EXPECT_EQ(list.Seek(3, 0, 2), 0);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TanpyouHokanListDbTest, FileHasTheTableAndIndexesOfTheList)
{
    // The inner scope destroys the list object, and so closes the file, before the schema is read.
    TempDir dest;
    {
        CTanpyouHokanListDb list;
        ASSERT_EQ(list.Open(dest.path()), 1);
    }
    // Compared with the ledger, this table has no 入金 column, starts with a 予約 byte, calls the year
    // 工事年度 and has no index on the parent folder.
    EXPECT_EQ(SchemaText(dest.path() / CTanpyouHokanListDb::kFileName, {"単票保管"}),
              "table 単票保管\n"
              "  予約 Byte\n"
              "  単票コード Currency\n"
              "  件名 Text 37\n"
              "  ファイル名 Text 17\n"
              "  親フォルダー Currency\n"
              "  得意先コード Long\n"
              "  見積番号 Text 13 zl\n"
              "  請求番号 Text 13 zl\n"
              "  工事年度 Integer\n"
              "  見積金額 Currency\n"
              "  請求金額 Currency\n"
              "  実行金額 Currency\n"
              "  見積作成日 Text 11 zl\n"
              "  見積印刷日 Text 11 zl\n"
              "  請求作成日 Text 11 zl\n"
              "  請求印刷日 Text 11 zl\n"
              "  index 単票キー 単票コード desc primary unique required ignorenulls\n"
              "  index 得意先キー 得意先コード required ignorenulls\n"
              "  index 年度キー 工事年度 desc required ignorenulls\n");
}

TEST_F(TanpyouHokanListDbTest, UntrustedFileNamesRoundTripAsStored)
{
    TempDir dest;
    CTanpyouHokanListDb list;
    ASSERT_EQ(list.Open(dest.path()), 1);
    TanpyouDaityouRec r = MakeSlip("件名", 2004);
    r.key = 1;
    // The list keeps the name as plain text and checks nothing about it, so code that builds a
    // path from it must do its own checking.
    CopySjisField(r.fileName, "../../etc/pass");
    ASSERT_EQ(list.WriteSlip(r), 1);
    TanpyouDaityouRec back;
    ASSERT_EQ(list.Seek(0, 1, 2), 1);
    ASSERT_EQ(list.ReadSlip(back), 1);
    EXPECT_EQ(SjisFieldText(back.fileName), "../../etc/pass");

    CopySjisField(r.fileName, "");
    // ファイル名 does not accept empty text, so the write fails with a message.
    EXPECT_EQ(list.WriteSlip(r), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("積算台帳テーブルの登録/更新ができません！\n", 0), 0u);
}

TEST_F(TanpyouHokanListDbTest, AnUncreatableDestinationSaysSo)
{
    TempDir dest;
    // Two folder levels are missing; Open does not create them, and its message gives the full
    // file path followed by the text from OpenFailure.
    const auto missing = dest.path() / "無い" / "所";
    CTanpyouHokanListDb list;
    EXPECT_EQ(list.Open(missing), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text),
              (missing / CTanpyouHokanListDb::kFileName).string() + " を作成できません\n" + list.OpenFailure());
    EXPECT_FALSE(list.OpenFailure().empty());
}
