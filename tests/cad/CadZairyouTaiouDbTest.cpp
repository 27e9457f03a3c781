#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "cad/CadZairyouTaiouDb.h"
#include "common/Folders.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

CadZairyouTaiouRec Row(std::int64_t id, const char* code, std::int32_t subGroup, const char* name)
{
    CadZairyouTaiouRec r;
    CopySjisField(r.code, code);
    CopySjisField(r.name, Sjis(name));
    r.subGroupCode = subGroup;
    r.cadKey = id;
    return r;
}

}  // namespace

class CadZairyouTaiouDbTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_EQ(db.Open(0), 1);
    }
    void AddGroup(std::int32_t code, int row)
    {
        CadGroupRec g;
        g.code = code;
        CopySjisField(g.name, Sjis("グループ"));
        ASSERT_EQ(db.WriteGroup(g, row), 1);
    }
    void AddSubGroup(std::int32_t code, std::int32_t parent, int row)
    {
        CadSubGroupRec s;
        s.code = code;
        s.parentCode = parent;
        CopySjisField(s.name, Sjis("サブ"));
        ASSERT_EQ(db.WriteSubGroup(s, row), 1);
    }
    std::vector<std::int64_t> RowsOf(std::int32_t subGroup)
    {
        std::vector<std::int64_t> ids;
        if (!db.Seek(2, 4, subGroup, 2)) return ids;
        CadZairyouTaiouRec r;
        while (!db.IsEOF(2) && db.ReadTaiou(r, 0) && r.subGroupCode == subGroup) {
            ids.push_back(r.cadKey);
            db.MoveNextIfNotEOF(2);
        }
        return ids;
    }

    CCadZairyouTaiouDb db;
};

TEST_F(CadZairyouTaiouDbTest, CreatedWhenMissingAndASecondOpenChangesNothing)
{
    const auto path = Folders::Master() / CCadZairyouTaiouDb::kFileName;
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(db.Seek(0, 1, 0, 3), 0);
    db.Close();
    CCadZairyouTaiouDb again;
    ASSERT_EQ(again.Open(0), 1);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CadZairyouTaiouDbTest, MappingRowsRoundTripWithBlankPaddedCodes)
{
    AddGroup(1, 1);
    AddSubGroup(10001, 1, 1);
    CadZairyouTaiouRec r = Row(723495071230, "1234567", 10001, "ＶＶＦケーブル２．０ｍｍ－２Ｃ");
    CopySjisField(r.spec, Sjis("あいうえおかきくけこさしすせそたちつ"));  // 36 bytes
    r.bugakeKey = 1;
    r.bugakeChuuKey = 2;
    r.bugakeTable = 4;
    r.bugakeOrder = 123456;
    r.tantaiKey = 5;
    r.tantaiGroupKey = 6;
    r.fukugouKey = -7;
    r.fukugouChuuKey = 8;
    r.fukugouOrder = 9;
    ASSERT_EQ(db.WriteTaiou(r), 1);

    CadZairyouTaiouRec back;
    ASSERT_EQ(db.ReadTaiou(back, r.cadKey), 1);
    // The code is a fixed-width field: it comes back blank-padded to 12 bytes.
    EXPECT_EQ(std::string(back.code, 13), std::string("1234567     ") + '\0');
    std::memcpy(back.code, r.code, sizeof r.code);
    EXPECT_EQ(0, std::memcmp(&back, &r, sizeof r));

    // The item's code seeks with or without its blanks.
    ASSERT_EQ(db.Seek(2, CCadZairyouTaiouDb::kCadCodeKey, std::string("1234567"), 2), 1);
    ASSERT_EQ(db.Seek(2, CCadZairyouTaiouDb::kCadCodeKey, std::string("1234567  "), 2), 1);
    ASSERT_EQ(db.ReadTaiou(back, 0), 1);
    EXPECT_EQ(back.cadKey, r.cadKey);
    EXPECT_EQ(db.Seek(2, CCadZairyouTaiouDb::kCadCodeKey, std::string("123456"), 2), 0);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CadZairyouTaiouDbTest, WriteAddsAnUnknownIdThenChangesItsRowAndCodesMayRepeat)
{
    AddGroup(2, 1);
    AddSubGroup(20001, 2, 1);
    CadZairyouTaiouRec a = Row(100, "555", 20001, "名前A");
    ASSERT_EQ(db.WriteTaiou(a), 1);
    CopySjisField(a.name, Sjis("名前A改"));
    ASSERT_EQ(db.WriteTaiou(a), 1);
    CadZairyouTaiouRec b = Row(200, "555", 20001, "名前B");
    ASSERT_EQ(db.WriteTaiou(b), 1);
    EXPECT_EQ(RowsOf(20001), (std::vector<std::int64_t>{100, 200}));
    CadZairyouTaiouRec back;
    ASSERT_EQ(db.ReadTaiou(back, 100), 1);
    EXPECT_EQ(SjisFieldText(back.name), Sjis("名前A改"));

    ASSERT_EQ(db.DeleteTaiou(b), 1);
    EXPECT_EQ(db.DeleteTaiou(b), 0);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(db.ReadTaiou(back, 200), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "集計した材料がＣＡＤ材料対応表にありません。");
}

TEST_F(CadZairyouTaiouDbTest, DeletingAGroupTakesItsSubgroupsAndTheirRows)
{
    AddGroup(3, 1);
    AddGroup(4, 2);
    AddSubGroup(30001, 3, 1);
    AddSubGroup(30100, 3, 2);
    AddSubGroup(40001, 4, 1);
    ASSERT_EQ(db.WriteTaiou(Row(1, "1", 30001, "a")), 1);
    ASSERT_EQ(db.WriteTaiou(Row(2, "2", 30100, "b")), 1);
    ASSERT_EQ(db.WriteTaiou(Row(3, "3", 40001, "c")), 1);

    // Groups and subgroups read back with their row numbers.
    ASSERT_EQ(db.Seek(1, CCadZairyouTaiouDb::kParentGroupKey, 3, 2), 1);
    CadSubGroupRec s;
    int row = 0;
    ASSERT_EQ(db.ReadSubGroup(s, row), 1);
    EXPECT_EQ(s.code, 30001);
    EXPECT_EQ(s.parentCode, 3);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(SjisFieldText(s.name), Sjis("サブ"));

    EXPECT_EQ(db.DeleteGroup(3), 1);
    EXPECT_EQ(db.Seek(1, CCadZairyouTaiouDb::kSubGrpCodeKey, 30001, 2), 0);
    EXPECT_EQ(db.Seek(1, CCadZairyouTaiouDb::kSubGrpCodeKey, 30100, 2), 0);
    EXPECT_TRUE(RowsOf(30001).empty());
    EXPECT_TRUE(RowsOf(30100).empty());
    EXPECT_EQ(RowsOf(40001), (std::vector<std::int64_t>{3}));

    EXPECT_EQ(db.DeleteSubGroup(40001), 0);  // always 0, yet the subgroup goes with its rows
    EXPECT_TRUE(RowsOf(40001).empty());
    ASSERT_EQ(db.Seek(0, CCadZairyouTaiouDb::kGroupCodeKey, 0, 3), 1);
    CadGroupRec g;
    ASSERT_EQ(db.ReadGroup(g, row), 1);
    EXPECT_EQ(g.code, 4);
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CadZairyouTaiouDbTest, SeeksOnlyOnTheirOwnTables)
{
    AddGroup(1, 1);
    EXPECT_EQ(db.Seek(0, 1, 1, 2), 1);
    EXPECT_EQ(db.Seek(0, 2, 1, 2), 0);
    EXPECT_EQ(db.Seek(1, 1, 1, 2), 0);
    EXPECT_EQ(db.Seek(2, 2, 1, 2), 0);
    EXPECT_EQ(db.Seek(3, 1, 1, 2), 0);
}
