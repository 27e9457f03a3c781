/*
 * Checks the database of middle and small classes: its creation on first open, its exact schema,
 * and the reading and writing of rows by code. Records are filled with CP932 text in fixed fields,
 * written, and read back into a second record for comparison. Middle classes must be stored before
 * the small classes that name them as parent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "support/SchemaText.h"
#include "support/TestEnv.h"
#include "wizards/BukkaTaiouDb.h"

class BukkaTaiouDbTest : public DataFolderTest {};

TEST_F(BukkaTaiouDbTest, FolderAndFileAreMadeOnFirstOpenAndKeptAfterwards)
{
    const auto folder = Folders::Home() / CBukkaTaiouDb::kFolderName;
    ASSERT_FALSE(std::filesystem::exists(folder));
    {
        // The block closes the database before its schema is read and before it is opened a second
        // time.
        CBukkaTaiouDb db;
        ASSERT_EQ(db.Open(), 1);
        BukkaChuubunruiRec c;
        CopySjisField(c.code, "0101");
        CopySjisField(c.parentCode, "01");
        CopySjisField(c.name, *Utf8ToCp932("電線・ケーブル"));
        c.division = 1;
        ASSERT_EQ(db.WriteChuubunrui(c), 1);
    }
    EXPECT_EQ(SchemaText(folder / CBukkaTaiouDb::kFileName, {"中分類表", "小分類表"}),
              "table 中分類表\n"
              "  中分類コード Text 5\n"
              "  親コード Text 3\n"
              "  中分類名称 Text 31\n"
              "  材料区分 Integer\n"
              "  index 中分類キー 中分類コード primary unique required ignorenulls\n"
              "  index 親大分類キー 親コード required ignorenulls\n"
              "table 小分類表\n"
              "  小分類コード Text 8\n"
              "  親中分類コード Text 5\n"
              "  小分類名称 Text 31\n"
              "  index 小分類キー 小分類コード primary unique required ignorenulls\n"
              "  index 親中分類キー 親中分類コード required ignorenulls\n"
              "relation 中分類対小分類 中分類表.中分類コード -> 小分類表.親中分類コード cascade\n");
    // The second open must find the existing file and keep it; a file made anew would have lost
    // class 0101.
    CBukkaTaiouDb db;
    ASSERT_EQ(db.Open(), 1);
    BukkaChuubunruiRec back;
    ASSERT_EQ(db.ReadChuubunrui(back, "0101"), 1);
    EXPECT_EQ(SjisFieldText(back.name), *Utf8ToCp932("電線・ケーブル"));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(BukkaTaiouDbTest, WritesReplaceByCodeAndUnknownCodesReadNothing)
{
    CBukkaTaiouDb db;
    ASSERT_EQ(db.Open(), 1);
    BukkaChuubunruiRec c;
    CopySjisField(c.code, "0102");
    CopySjisField(c.parentCode, "01");
    CopySjisField(c.name, "old");
    c.division = 2;
    ASSERT_EQ(db.WriteChuubunrui(c), 1);
    CopySjisField(c.parentCode, "09");
    // Fifteen kana of two bytes each, one byte below the column width of 31.
    CopySjisField(c.name, *Utf8ToCp932("あいうえおかきくけこさしすせそ"));  // 30 bytes
    c.division = 6;
    ASSERT_EQ(db.WriteChuubunrui(c), 1);
    BukkaChuubunruiRec back;
    ASSERT_EQ(db.ReadChuubunrui(back, "0102"), 1);
    // Compares whole records, so bytes behind the end of a text must survive the round trip too.
    EXPECT_EQ(0, std::memcmp(&back, &c, sizeof c));

    BukkaShoubunruiRec s;
    CopySjisField(s.code, "0102001");
    CopySjisField(s.parentCode, "0102");
    CopySjisField(s.name, *Utf8ToCp932("ＶＶＦケーブル"));
    ASSERT_EQ(db.WriteShoubunrui(s), 1);
    BukkaShoubunruiRec sb;
    ASSERT_EQ(db.ReadShoubunrui(sb, "0102001"), 1);
    EXPECT_EQ(0, std::memcmp(&sb, &s, sizeof s));

    EXPECT_EQ(db.ReadChuubunrui(back, "9999"), 0);
    EXPECT_EQ(db.ReadShoubunrui(sb, "0102002"), 0);
    // A small class under a middle class that is not there is refused, silently.
    CopySjisField(s.code, "7777001");
    // No middle class 7777 was written, so the relation between the two tables has no parent row
    // for this one.
    CopySjisField(s.parentCode, "7777");
    EXPECT_EQ(db.WriteShoubunrui(s), 0);
    EXPECT_TRUE(messages.Messages().empty());
}
