/*
 * Drives CFukugouDb against a real database file in the data folder that the base fixture
 * supplies, covering packed record layout, file schema, reads, writes, deletes and error messages.
 * The fixture opens the file before each of its tests, and its helpers build a major, a middle
 * under it and a composite under that, passing each new key on as the next parentKey. Calls answer
 * 1 or 0, and the text of a failure is looked up in messages. The last fixture leaves the opening
 * to its test, because there the opening itself has to fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/Folders.h"
#include "materials/composite/FukugouDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "support/SchemaText.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }
std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

}  // namespace

class FukugouDbTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base has to run first, since Open(1) puts the file into Folders::Master(). A failing
        // ASSERT in SetUp keeps the test body from running on a database that is not open.
        DataFolderTest::SetUp();
        ASSERT_EQ(db.Open(1), 1);
    }
    std::int64_t AddMajor(const char* name, std::int16_t division = 1)
    {
        FukugouDaibunruiRec r;
        r.division = division;
        CopySjisField(r.name, Sjis(name));
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so compiles
        // only in void functions. The key starts at zero and WriteMajor fills it in, which is why
        // it can be returned from the record.
        EXPECT_EQ(db.WriteMajor(r), 1);
        return r.key;
    }
    std::int64_t AddMiddle(std::int64_t major, const char* name)
    {
        FukugouChuubunruiRec r;
        r.parentKey = major;
        CopySjisField(r.name, Sjis(name));
        EXPECT_EQ(db.WriteMiddle(r), 1);
        return r.key;
    }
    std::int64_t AddComposite(std::int64_t middle, const char* name)
    {
        FukugouShousaiHeadRec r;
        r.parentKey = middle;
        CopySjisField(r.name, Sjis(name));
        EXPECT_EQ(db.WriteDetailHead(r), 1);
        return r.key;
    }

    CFukugouDb db;
};

TEST_F(FukugouDbTest, CompositionRowTailIsLaidOutByType)
{
    // The offsets pin the stored format: type at byte 0, quantity at 102 and a 32-byte tail from
    // 126, little-endian. For a main material the tail holds an 8-byte key, a 4-byte table kind,
    // then price and cost of 8 bytes each. Moving a field would make rows already on file read
    // differently.
    FukugouKouseiRec m;
    m.type = kKouseiShuyouZairyou;
    m.quantity = 0x0102;
    m.SetMaterialKey(0x1122334455667788);
    m.SetMaterialTableKind(3);
    m.SetMaterialPrice(0x0A0B);
    m.SetMaterialCost(-1);
    const std::string row = Bytes(&m, sizeof m);
    EXPECT_EQ(BytesToHex(row.substr(0, 2)), BytesToHex(HexToBytes("01 00")));
    EXPECT_EQ(BytesToHex(row.substr(102, 8)), BytesToHex(HexToBytes("02 01 00 00 00 00 00 00")));
    EXPECT_EQ(BytesToHex(row.substr(126, 32)),
              BytesToHex(HexToBytes("88 77 66 55 44 33 22 11  03 00 00 00  0b 0a 00 00 00 00 00 00"
                                    "ff ff ff ff ff ff ff ff  00 00 00 00")));

    // The same tail bytes mean something else here: a 4-byte method code at 126, an 8-byte rate at
    // 130 and the designated row at 154. 1004 is 0x3EC, stored as ec 03 00 00. The type therefore
    // decides which accessors may be used on a row.
    FukugouKouseiRec z;
    z.type = kKouseiFuzokuZatsuzai;
    z.SetMethodCode(1004);
    z.SetRate(800);
    z.SetDesignatedRow(15);
    EXPECT_EQ(BytesToHex(Bytes(&z, sizeof z).substr(126, 32)),
              BytesToHex(HexToBytes("ec 03 00 00  20 03 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
                                    "00 00 00 00 00 00 00 00  0f 00 00 00")));
    EXPECT_EQ(z.DesignatedRow(), 15);

    FukugouKouseiRec t;
    t.type = kKouseiGoukei;
    t.SetMethodCode(1010);
    t.SetTotalBaseQuote(5);
    t.SetRoundingCode(3006);
    // A total row keeps its rounding code at 146, where a main material has its cost: 3006 is
    // 0xBBE, stored as be 0b. The two reads after it show that the base quote and the rounding
    // code do not overlap.
    EXPECT_EQ(BytesToHex(Bytes(&t, sizeof t).substr(146, 4)), BytesToHex(HexToBytes("be 0b 00 00")));
    EXPECT_EQ(t.RoundingCode(), 3006);
    EXPECT_EQ(t.TotalBaseQuote(), 5);
}

TEST_F(FukugouDbTest, CreatedOnFirstOpenAndOpenedAfterwards)
{
    EXPECT_TRUE(std::filesystem::exists(Folders::Master() / CFukugouDb::kFileName));
    EXPECT_EQ(db.Seek(0, 0, 0, 3), 0);
    // Opened while db still holds the file, so two objects must be able to share it.
    CFukugouDb second;
    EXPECT_EQ(second.Open(0), 1);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(FukugouDbTest, FileHasTheTablesIndexesAndRelationsOfTheMaster)
{
    db.Close();
    // 構成要素 takes 2370 bytes: 15 composition rows of 158 bytes, each 126 bytes plus the 32-byte
    // tail. A change to the row size or the row count has to show up here. The cascade relations
    // agree with what the delete test below sees.
    EXPECT_EQ(SchemaText(Folders::Master() / CFukugouDb::kFileName, {"複合大分類", "複合中分類", "複合詳細"}),
              "table 複合大分類\n"
              "  複合大分類ID Currency\n"
              "  複合材料区分 Integer\n"
              "  複合大分類名称 Text 31\n"
              "  行番号 Integer\n"
              "  index 複合大分類キー 複合大分類ID primary unique required ignorenulls\n"
              "  index 複合区分キー 複合材料区分\n"
              "table 複合中分類\n"
              "  複合中分類ID Currency\n"
              "  親大分類ID Currency\n"
              "  複合中分類名称 Text 31\n"
              "  行番号 Integer\n"
              "  index 複合中分類キー 複合中分類ID primary unique required ignorenulls\n"
              "  index 親大分類キー 親大分類ID required ignorenulls\n"
              "table 複合詳細\n"
              "  複合材料ID Currency\n"
              "  親中分類ID Currency\n"
              "  単体名称 Text 33 zl\n"
              "  規格 Text 37 zl\n"
              "  単位 Text 9 zl\n"
              "  単価 Currency\n"
              "  原価 Currency\n"
              "  行番号 Integer\n"
              "  構成要素 LongBinary 2370\n"
              "  index 複合材料コードキー 複合材料ID primary unique required ignorenulls\n"
              "  index 親中分類キー 親中分類ID required ignorenulls\n"
              "relation 大分類対中分類 複合大分類.複合大分類ID -> 複合中分類.親大分類ID cascade\n"
              "relation 中分類対複合詳細 複合中分類.複合中分類ID -> 複合詳細.親中分類ID cascade\n");
}

TEST_F(FukugouDbTest, ZeroKeyAddsThenUpdatesAndKeysOfOneMillisecondDiffer)
{
    // With the clock frozen both writes see the same time, so keys taken from the clock alone
    // would collide. The second key must still be different, and larger.
    Clock::Freeze(Clock::FromUtc(2004, 6, 1));
    FukugouDaibunruiRec a, b;
    a.division = 2;
    // The text is 16 double-byte characters, 32 bytes, for a column 31 wide. Fifteen whole
    // characters stay.
    CopySjisField(a.name, Sjis("配管工事ＡＢＣＤＥＦＧＨＩＪＫＬ"));  // 30 bytes
    ASSERT_EQ(SjisFieldText(a.name).size(), 30u);
    CopySjisField(b.name, "B");
    ASSERT_EQ(db.WriteMajor(a), 1);
    ASSERT_EQ(db.WriteMajor(b), 1);
    EXPECT_GT(Val(b.key), Val(a.key));
    // The key is no longer zero, so this write updates the row just added. The memcmp then
    // compares the whole record, not only the changed row number.
    a.row = 7;
    ASSERT_EQ(db.WriteMajor(a), 1);
    FukugouDaibunruiRec back;
    ASSERT_EQ(db.ReadMajor(back, a.key), 1);
    EXPECT_EQ(0, std::memcmp(&a, &back, sizeof a));

    // Stepping a division from 複合区分キー.
    std::vector<std::int64_t> keys;
    // ReadMajor with key 0 reads the row the cursor is on. Rows of one division lie next to each
    // other in this index, so the first row of another division ends the walk.
    for (bool ok = db.Seek(0, 2, 2, 2); ok && !db.IsEOF(0); db.MoveNext(0)) {
        if (!db.ReadMajor(back, 0) || back.division != 2) break;
        keys.push_back(Val(back.key));
    }
    EXPECT_EQ(keys, (std::vector<std::int64_t>{a.key}));
}

TEST_F(FukugouDbTest, CompositeWithItsRowsRoundTripsByteForByte)
{
    const std::int64_t mid = AddMiddle(AddMajor("大"), "中");
    FukugouShousaiRec d;
    d.parentKey = mid;
    // Sixteen double-byte characters make 32 bytes, the most that the 33-wide name column holds
    // beside a terminator.
    CopySjisField(d.name, Sjis("ケーブルラック敷設工事ＡＢＣＤＥ"));
    CopySjisField(d.spec, Sjis("幅３００　鋼製　溶融亜鉛めっき"));
    CopySjisField(d.unit, "m");
    d.price = 45670000;
    d.cost = 31230000;
    d.row = 12;
    for (int i = 0; i < kFukugouKouseiRows; ++i) {
        FukugouKouseiRec& r = d.rows[i];
        // Types run from 0 to 5 and every tail is filled with raw bytes, whatever the type. The
        // database must store a row as it is and not interpret it.
        r.type = static_cast<std::int16_t>(i % 6);
        CopySjisField(r.name, Sjis("名称"));
        CopySjisField(r.remark, Sjis("3行目の単価×率"));
        r.quantity = i * 10000;
        r.quoteAmount = -i;
        r.actualAmount = i * 3;
        for (int j = 0; j < 32; ++j) r.tail[j] = static_cast<unsigned char>(i * 32 + j);
    }
    ASSERT_EQ(db.WriteDetail(d), 1);
    FukugouShousaiRec back;
    // The target is filled with 0x77 first, so a byte that ReadDetail fails to set shows up in the
    // memcmp.
    std::memset(static_cast<void*>(&back), 0x77, sizeof back);
    ASSERT_EQ(db.ReadDetail(back, d.key), 1);
    EXPECT_EQ(0, std::memcmp(&d, &back, sizeof d));

    FukugouShousaiHeadRec head;
    ASSERT_EQ(db.ReadDetailHead(head, d.key), 1);
    // The head record has to match the start of the full record byte for byte, up to rows.
    EXPECT_EQ(0, std::memcmp(&head, &d, offsetof(FukugouShousaiRec, rows)));
    EXPECT_EQ(Val(head.row), 12);
}

TEST_F(FukugouDbTest, HeadWritesLeaveTheRowsAlone)
{
    const std::int64_t mid = AddMiddle(AddMajor("大"), "中");
    FukugouShousaiHeadRec h;
    h.parentKey = mid;
    CopySjisField(h.name, "X");
    ASSERT_EQ(db.WriteDetailHead(h), 1);
    FukugouShousaiRec d;
    ASSERT_EQ(db.ReadDetail(d, h.key), 1);
    const FukugouShousaiRec zero{};
    // The record was added through its head only, yet a full read must give fifteen zeroed rows
    // and not leftovers.
    EXPECT_EQ(0, std::memcmp(d.rows, zero.rows, sizeof d.rows));

    d.rows[0].type = kKouseiRoumu;
    d.rows[0].SetQuoteLabourRate(150000000);
    ASSERT_EQ(db.WriteDetail(d), 1);
    // h carries the key from its first write, so this updates the head of the record whose rows
    // were just stored. The rows must survive it.
    CopySjisField(h.name, "Y");
    h.price = 10000;
    h.cost = 20000;
    h.row = 3;
    ASSERT_EQ(db.WriteDetailHead(h), 1);
    FukugouShousaiRec after;
    ASSERT_EQ(db.ReadDetail(after, h.key), 1);
    EXPECT_EQ(SjisFieldText(after.name), "Y");
    EXPECT_EQ(Val(after.price), 10000);
    EXPECT_EQ(Val(after.row), 3);
    EXPECT_EQ(0, std::memcmp(after.rows, d.rows, sizeof d.rows));
}

TEST_F(FukugouDbTest, DeletingAMajorTakesItsMiddlesAndCompositesOnly)
{
    // Two separate branches: m1 holds c1 and c2, m2 holds c3. Only the first may disappear with
    // its major.
    const std::int64_t major = AddMajor("大1"), other = AddMajor("大2");
    const std::int64_t m1 = AddMiddle(major, "中1"), m2 = AddMiddle(other, "中2");
    const std::int64_t c1 = AddComposite(m1, "複1"), c2 = AddComposite(m1, "複2");
    const std::int64_t c3 = AddComposite(m2, "複3");

    ASSERT_EQ(db.DeleteDetail(c2), 1);
    FukugouChuubunruiRec mr;
    FukugouShousaiHeadRec hr;
    EXPECT_EQ(db.ReadMiddle(mr, m1), 1);
    EXPECT_EQ(db.ReadDetailHead(hr, c2), 0);

    ASSERT_EQ(db.DeleteMajor(major), 1);
    EXPECT_EQ(db.ReadMiddle(mr, m1), 0);
    EXPECT_EQ(db.ReadDetailHead(hr, c1), 0);
    EXPECT_EQ(db.ReadMiddle(mr, m2), 1);
    EXPECT_EQ(db.ReadDetailHead(hr, c3), 1);
    EXPECT_TRUE(messages.Messages().empty());

    // Key 0 is refused without a message, while a key that is not found reports one. c1 went with
    // its major, so deleting it now counts as not found.
    EXPECT_EQ(db.DeleteMajor(0), 0);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(db.DeleteMajor(major), 0);
    EXPECT_EQ(db.DeleteDetail(c1), 0);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "複合大分類を削除できませんでした。");
    EXPECT_EQ(Val(messages.Messages()[1].text), "複合材料詳細を削除できませんでした。");
}

TEST_F(FukugouDbTest, SeeksOutsideTheIndexTableAndBlankNames)
{
    AddMajor("大");
    // The same call answers 0 on an empty table, as in the test of the first opening; one row
    // makes it 1. The next three name a table and index pair, or a table, that has no entry, and
    // answer 0.
    EXPECT_EQ(db.Seek(0, 0, 0, 3), 1);
    EXPECT_EQ(db.Seek(0, 1, 0, 3), 0);
    EXPECT_EQ(db.Seek(2, 2, 0, 3), 0);
    EXPECT_EQ(db.Seek(3, 0, 0, 3), 0);

    // The major and middle name columns lack the zl mark that the composite's texts carry in the
    // schema above.
    FukugouDaibunruiRec blank;
    EXPECT_EQ(db.WriteMajor(blank), 0);
    FukugouChuubunruiRec blankMid;
    EXPECT_EQ(db.WriteMiddle(blankMid), 0);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_FALSE(messages.Messages()[0].text.empty());  // the engine's text alone
}

class FukugouDbEngineTest : public DataFolderTest {};

TEST_F(FukugouDbEngineTest, AnEngineThatCannotStartIsReportedOnCreationAndOpen)
{
    CFukugouDb db;
    {
        // The failure lasts as long as this object, so the Open after the block works on the same
        // db. A failed Open must leave it usable.
        DaoDatabase::EngineFailureForTesting noEngine;
        EXPECT_EQ(db.Open(1), 0);
    }
    // One Open(1) gives two messages: creation fails first, then opening.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(Val(messages.Messages()[0].text),
              "複合材料マスターを作成できません。\nデータベースエンジンがインストールされていません。");
    // rfind from position 0 tests for a prefix, leaving the engine's own text after the line break
    // open.
    EXPECT_EQ(messages.Messages()[1].text.rfind("複合材料マスターをオープンできません。\n", 0), 0u);
    EXPECT_EQ(db.Open(1), 1);
}
