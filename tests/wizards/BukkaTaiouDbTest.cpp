#include <gtest/gtest.h>

#include <filesystem>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"
#include "wizards/BukkaTaiouDb.h"

class BukkaTaiouDbTest : public ProgramFolderTest {};

TEST_F(BukkaTaiouDbTest, FolderAndFileAreMadeOnFirstOpenAndKeptAfterwards)
{
    const auto folder = Folders::Program() / CBukkaTaiouDb::kFolderName;
    ASSERT_FALSE(std::filesystem::exists(folder));
    {
        CBukkaTaiouDb db;
        ASSERT_EQ(db.Open(), 1);
        BukkaChuubunruiRec c;
        CopySjisField(c.code, "0101");
        CopySjisField(c.parentCode, "01");
        CopySjisField(c.name, *Utf8ToCp932("電線・ケーブル"));
        c.division = 1;
        ASSERT_EQ(db.WriteChuubunrui(c), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / CBukkaTaiouDb::kFileName));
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
    CopySjisField(c.name, *Utf8ToCp932("あいうえおかきくけこさしすせそ"));  // 30 bytes
    c.division = 6;
    ASSERT_EQ(db.WriteChuubunrui(c), 1);
    BukkaChuubunruiRec back;
    ASSERT_EQ(db.ReadChuubunrui(back, "0102"), 1);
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
    CopySjisField(s.parentCode, "7777");
    EXPECT_EQ(db.WriteShoubunrui(s), 0);
    EXPECT_TRUE(messages.Messages().empty());
}
