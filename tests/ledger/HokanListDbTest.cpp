/*
 * Runs CHokanListDb against a real file in a temporary folder: creating it, storing and finding
 * job rows, and reporting failures. Rows come from Job, go in through WriteKouji, and come back
 * either by key or by Seek followed by ReadKouji on the current row. One test pins the stored
 * layout as text, so a changed column or index shows up there; the failure tests compare the texts
 * left in messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "ledger/HokanListDb.h"
#include "platform/Cp932.h"
#include "support/SchemaText.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

SekisanDaityouRec Job(std::int64_t key, int year, int customer)
{
    // A row that WriteKouji accepts; kenmei1 has to be filled, since a row with an empty one is
    // refused.
    SekisanDaityouRec r;
    r.key = key;
    CopySjisField(r.kenmei1, *Utf8ToCp932("保管する工事"));
    CopySjisField(r.fileName, "1UH419050703R");
    r.nendo = year;
    r.tokuisakiCode = customer;
    r.mitsumoriSakusei = {static_cast<std::uint16_t>(year), 7, 7};
    r.teishutsuKingaku = 1000000;
    r.keishiki = 1;
    return r;
}

}  // namespace

class HokanListDbTest : public DataFolderTest {};

TEST_F(HokanListDbTest, CreatedAtAnEmptyDestinationAndOneRowPerJob)
{
    TempDir dest;
    CHokanListDb list;
    ASSERT_EQ(list.Open(dest.path()), 1);
    EXPECT_TRUE(std::filesystem::exists(dest.path() / CHokanListDb::kFileName));
    // An empty list answers 0; after the writes the same call returns 1 and lands on 300, the
    // highest key.
    EXPECT_EQ(list.Seek(0, INT64_MAX, 4), 0);

    SekisanDaityouRec a = Job(100, 2004, 5);
    a.nyuukin = 1;
    a.reserved[0] = 0xAA;
    ASSERT_EQ(list.WriteKouji(a), 1);
    a.teishutsuKingaku = 2000000;
    ASSERT_EQ(list.WriteKouji(a), 1);  // replaces its row
    ASSERT_EQ(list.WriteKouji(Job(200, 2005, 5)), 1);
    ASSERT_EQ(list.WriteKouji(Job(300, 2004, 6)), 1);

    // The restore side: 年度キー "=" a year, then rows while the year matches.
    std::vector<std::int64_t> keys;
    SekisanDaityouRec back;
    // Values other than those written (1 and 0xAA), so finding 7 and 0x55 after the read proves
    // that ReadKouji neither loads nor clears these fields.
    back.nyuukin = 7;
    back.reserved[0] = 0x55;
    ASSERT_EQ(list.Seek(2, 2004, 2), 1);
    while (list.ReadKouji(back) && back.nendo == 2004) {
        keys.push_back(Val(back.key));
        // 年度キー descends, so 2005 lies before both 2004 rows and the walk stops here at the end. A
        // 2003 row would stop it at the year test above.
        if (!list.MoveNext() || list.IsEOF()) break;
    }
    // The key orders by year alone, so jobs 100 and 300 may come in either order.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::int64_t>{100, 300}));

    ASSERT_EQ(list.ReadKouji(back, 100), 1);
    EXPECT_EQ(Val(back.teishutsuKingaku), 2000000);
    EXPECT_EQ(back.nyuukin, 7);          // 入金 and Reserved are not kept in the list
    EXPECT_EQ(back.reserved[0], 0x55);
    // With the two unstored fields copied over, the whole record can be compared, which also
    // covers the date and the fields not checked singly.
    back.nyuukin = a.nyuukin;
    back.reserved[0] = a.reserved[0];
    EXPECT_EQ(0, std::memcmp(&back, &a, sizeof a));

    // 積算キー descends; 得意先キー ascends.
    ASSERT_EQ(list.Seek(0, INT64_MAX, 4), 1);
    ASSERT_EQ(list.ReadKouji(back), 1);
    EXPECT_EQ(Val(back.key), 300);
    ASSERT_EQ(list.Seek(1, 6, 2), 1);
    ASSERT_EQ(list.ReadKouji(back), 1);
    EXPECT_EQ(Val(back.key), 300);
    // The list has three keys, 0 to 2, so 3 finds nothing, and does so without a message.
    EXPECT_EQ(list.Seek(3, 0, 2), 0);
    EXPECT_TRUE(messages.Messages().empty());

    list.Close();
    CHokanListDb again;
    // Opening a folder that already has the file must keep its rows.
    ASSERT_EQ(again.Open(dest.path()), 1);
    ASSERT_EQ(again.ReadKouji(back, 200), 1);
    EXPECT_EQ(Val(back.nendo), 2005);
}

TEST_F(HokanListDbTest, FileHasTheTableAndIndexesOfTheList)
{
    TempDir dest;
    {
        // The block ends the list's life before SchemaText reads the file.
        CHokanListDb list;
        ASSERT_EQ(list.Open(dest.path()), 1);
    }
    EXPECT_EQ(SchemaText(dest.path() / CHokanListDb::kFileName, {"保管工事"}),
              "table 保管工事\n"
              "  （予約） Byte\n"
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
              "  index 積算キー 工事コード desc primary unique required ignorenulls\n"
              "  index 得意先キー 得意先コード required ignorenulls\n"
              "  index 年度キー 工事年度 desc required ignorenulls\n");
}

TEST_F(HokanListDbTest, EmptyNameOrFileNameIsRefusedAndUntrustedNamesRoundTrip)
{
    TempDir dest;
    CHokanListDb list;
    ASSERT_EQ(list.Open(dest.path()), 1);
    SekisanDaityouRec r = Job(1, 2004, 1);
    std::memset(r.kenmei1, 0, sizeof r.kenmei1);
    EXPECT_EQ(list.WriteKouji(r), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // A prefix test: rfind may match at position 0 only, and whatever follows the line break is
    // left open.
    EXPECT_EQ(messages.Messages()[0].text.rfind("保管工事テーブルの登録/更新ができません！\n", 0), 0u);
    EXPECT_EQ(list.Seek(0, 1, 2), 0);

    // A name from a restored list is kept as stored; the callers check it before any path.
    r = Job(2, 2004, 1);
    CopySjisField(r.fileName, "..\\..\\x");
    ASSERT_EQ(list.WriteKouji(r), 1);
    SekisanDaityouRec back;
    ASSERT_EQ(list.ReadKouji(back, 2), 1);
    EXPECT_EQ(SjisFieldText(back.fileName), "..\\..\\x");
}

TEST_F(HokanListDbTest, AnUncreatableDestinationSaysSo)
{
    TempDir dest;
    const auto missing = dest.path() / "no" / "such";
    CHokanListDb list;
    EXPECT_EQ(list.Open(missing), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // With the cause on its own line, which the caller's message repeats.
    EXPECT_EQ(messages.Messages()[0].text, (missing / CHokanListDb::kFileName).string() + " を作成できません\n" + list.OpenFailure());
    // Needed beside the comparison above, which would also hold with an empty cause.
    EXPECT_FALSE(list.OpenFailure().empty());
}
