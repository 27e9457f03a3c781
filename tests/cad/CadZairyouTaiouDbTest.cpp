/*
 * Exercises the database that maps CAD materials to the program's own materials, from creating or
 * upgrading its file to writing, seeking and deleting rows. The fixture opens a new file before
 * each test, and tests that inspect or replace the file close it first. Data forms three levels
 * tied by relations, groups, subgroups and mapping rows, so the tests add them in that order and
 * deletions run down the same path. Seek positions a table on a row, and a read with id 0 then
 * takes that current row. Most tests also check the message list, because some failures report a
 * text and others only return 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "cad/CadZairyouTaiouDb.h"
#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "support/SchemaText.h"
#include "support/TestEnv.h"
#include "support/PackedValue.h"

namespace {

// The conversion result is dereferenced unchecked, so the text must be representable in CP932.
std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// Builds a mapping row that points to no material yet; a test fills in the keys it needs. The code
// is copied without conversion, so it has to be plain ASCII.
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

class CadZairyouTaiouDbTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base class prepares the data folder first, since Open creates the database file
        // inside it.
        DataFolderTest::SetUp();
        ASSERT_EQ(db.Open(0), 1);
    }
    // An ASSERT in a helper leaves only the helper, not the test that called it, so after a
    // failure here the test goes on and its later checks fail too.
    void AddGroup(std::int32_t code, int row)
    {
        CadGroupRec g;
        g.code = code;
        CopySjisField(g.name, Sjis("グループ"));
        ASSERT_EQ(db.WriteGroup(g, row), 1);
    }
    // The parent is stored in a field of its own, and that field is what the cascade follows.
    // Codes such as 30001 under group 3 are only a numbering habit of these tests.
    void AddSubGroup(std::int32_t code, std::int32_t parent, int row)
    {
        CadSubGroupRec s;
        s.code = code;
        s.parentCode = parent;
        CopySjisField(s.name, Sjis("サブ"));
        ASSERT_EQ(db.WriteSubGroup(s, row), 1);
    }
    // Collects the ids of one subgroup by seeking its first row in the subgroup index and walking
    // on until the code changes. With ids 100 and 200 under 20001 it returns both, in that order.
    // It moves the current row of table 2, so a test must not count on an earlier position
    // afterwards.
    std::vector<std::int64_t> RowsOf(std::int32_t subGroup)
    {
        std::vector<std::int64_t> ids;
        // The last argument 2 asks for an equal key, so a subgroup without rows ends here with an
        // empty result.
        if (!db.Seek(2, 4, subGroup, 2)) return ids;
        CadZairyouTaiouRec r;
        // The end is tested before the read, because past the last row there is no current record
        // to take. Comparing the code stops the walk at the first row of the next subgroup.
        while (!db.IsEOF(2) && db.ReadTaiou(r, 0) && r.subGroupCode == subGroup) {
            ids.push_back(Val(r.cadKey));
            db.MoveNextIfNotEOF(2);
        }
        return ids;
    }

    CCadZairyouTaiouDb db;
};

namespace {

// Holds the columns alone, without indexes, so that it serves two tests: one appends the indexes
// and the other tables to it, the other compares only this leading part. Column order counts in
// both.
const char* const kMappingSchema =
    "table CAD材料対応テーブル\n"
    "  CAD材料コード Text 13\n"
    "  ＣＡＤ材料名称 Text 33 zl\n"
    "  ＣＡＤ材料規格 Text 37 zl\n"
    "  CAD材料グループ Long\n"
    "  CAD材料ＩＤ Currency\n"
    "  歩掛材料ＩＤ Currency\n"
    "  歩掛材料中分類ＩＤ Currency\n"
    "  歩掛材料表ＩＤ Integer\n"
    "  歩掛材料並び順 Long\n"
    "  単体材料ＩＤ Currency\n"
    "  単体グループＩＤ Currency\n"
    "  単体材料並び順 Long\n"
    "  複合材料ＩＤ Currency\n"
    "  複合材料中分類ＩＤ Currency\n"
    "  複合材料並び順 Long\n";

// A file of the older layout: the mapping table ends after 単体材料並び順.
void MakeOldFile(const std::filesystem::path& path)
{
    // Builds the file with the engine directly, because the class under test would create the
    // present layout. The mapping table gets 12 columns instead of 15; its relations match those
    // of a new file.
    DaoDatabase db;
    db.Create(path);
    db.CreateTable({"CAD材料グループ",
                    {{"CADグループコード", DaoType::Long, 4}, {"CADグループ名称", DaoType::Text, 55, false, true},
                     {"行番号", DaoType::Integer, 2}},
                    {{"GROUPCODE_KEY", {{"CADグループコード"}}, true, true, true, true}}});
    db.CreateTable({"CAD材料サブグループ",
                    {{"サブグループコード", DaoType::Long, 4}, {"サブグループ名称", DaoType::Text, 55, false, true},
                     {"親グループコード", DaoType::Long, 4}, {"行番号", DaoType::Integer, 2}},
                    {{"SUBGRPCODE_KEY", {{"サブグループコード"}}, true, true, true, true},
                     {"PARENTGROUP_KEY", {{"親グループコード"}}}}});
    db.CreateTable({"CAD材料対応テーブル",
                    {{"CAD材料コード", DaoType::Text, 13}, {"ＣＡＤ材料名称", DaoType::Text, 33, false, true},
                     {"ＣＡＤ材料規格", DaoType::Text, 37, false, true}, {"CAD材料グループ", DaoType::Long, 4},
                     {"CAD材料ＩＤ", DaoType::Currency, 8}, {"歩掛材料ＩＤ", DaoType::Currency, 8},
                     {"歩掛材料中分類ＩＤ", DaoType::Currency, 8}, {"歩掛材料表ＩＤ", DaoType::Integer, 2},
                     {"歩掛材料並び順", DaoType::Long, 4}, {"単体材料ＩＤ", DaoType::Currency, 8},
                     {"単体グループＩＤ", DaoType::Currency, 8}, {"単体材料並び順", DaoType::Long, 4}},
                    {{"CADZAIRYOUID_KEY", {{"CAD材料ＩＤ"}}, true, true, true},
                     {"CADCODE_KEY", {{"CAD材料コード"}}, false, false, true, true},
                     {"CADGROUP_KEY", {{"CAD材料グループ"}}},
                     {"BUGAKEID_KEY", {{"歩掛材料ＩＤ"}}},
                     {"TANTAIID_KEY", {{"単体材料ＩＤ"}}}}});
    db.CreateRelation({"グループ対サブグループ", "CAD材料グループ", "CADグループコード", "CAD材料サブグループ",
                       "親グループコード", dao_relation::kDeleteCascade});
    db.CreateRelation({"サブグループ対対応表", "CAD材料サブグループ", "サブグループコード", "CAD材料対応テーブル",
                       "CAD材料グループ", dao_relation::kDeleteCascade});
    db.Close();
    db.Open(path, DaoOpenMode::Shared, false);
    // The recordsets are declared after the database object, so they are destroyed before it.
    DaoRecordset g(db, "CAD材料グループ"), s(db, "CAD材料サブグループ"), m(db, "CAD材料対応テーブル");
    // The rows go in from the top down: group 1, then subgroup 10001 naming group 1, then the
    // mapping row naming subgroup 10001. Each parent exists before a row refers to it.
    g.AddNew();
    g.SetField(0, DaoValue(1));
    g.SetField(1, DaoValue::Text("G"));
    g.SetField(2, DaoValue(1));
    g.Update();
    s.AddNew();
    s.SetField(0, DaoValue(10001));
    s.SetField(1, DaoValue::Text("S"));
    s.SetField(2, DaoValue(1));
    s.SetField(3, DaoValue(1));
    s.Update();
    m.AddNew();
    m.SetField(0, DaoValue::Text("42           "));
    m.SetField(1, DaoValue::Text("old"));
    m.SetField(2, DaoValue::Text(""));
    m.SetField(3, DaoValue(10001));
    m.SetField(4, DaoValue(std::int64_t{777}));
    // Gives each remaining column its own position as its value. Position 11, the last old column,
    // is 単体材料並び順, which is why the upgrade test expects 11 in tantaiOrder.
    for (int i = 5; i < 12; ++i) m.SetField(i, DaoValue(i));
    m.Update();
}

}  // namespace

TEST_F(CadZairyouTaiouDbTest, CreatedWhenMissingAndASecondOpenChangesNothing)
{
    const auto path = Folders::Master() / CCadZairyouTaiouDb::kFileName;
    // SetUp has already created the file; closing it lets the schema be read from the finished
    // file on disk.
    db.Close();
    const std::string schema = SchemaText(path, {"CAD材料対応テーブル", "CAD材料グループ", "CAD材料サブグループ"});
    std::string expected(kMappingSchema);
    expected.append("  index CADZAIRYOUID_KEY CAD材料ＩＤ primary unique required\n"
                  "  index CADCODE_KEY CAD材料コード required ignorenulls\n"
                  "  index CADGROUP_KEY CAD材料グループ\n"
                  "  index BUGAKEID_KEY 歩掛材料ＩＤ\n"
                  "  index TANTAIID_KEY 単体材料ＩＤ\n"
                  "table CAD材料グループ\n"
                  "  CADグループコード Long\n"
                  "  CADグループ名称 Text 55 zl\n"
                  "  行番号 Integer\n"
                  "  index GROUPCODE_KEY CADグループコード primary unique required ignorenulls\n"
                  "table CAD材料サブグループ\n"
                  "  サブグループコード Long\n"
                  "  サブグループ名称 Text 55 zl\n"
                  "  親グループコード Long\n"
                  "  行番号 Integer\n"
                  "  index SUBGRPCODE_KEY サブグループコード primary unique required ignorenulls\n"
                  "  index PARENTGROUP_KEY 親グループコード\n"
                  "relation グループ対サブグループ CAD材料グループ.CADグループコード -> "
                  "CAD材料サブグループ.親グループコード cascade\n"
                  "relation サブグループ対対応表 CAD材料サブグループ.サブグループコード -> "
                  "CAD材料対応テーブル.CAD材料グループ cascade\n");
    EXPECT_EQ(schema, expected);
    CCadZairyouTaiouDb again;
    // Opening an up-to-date file must leave the layout as it was, which the second schema text
    // compared with the first shows.
    ASSERT_EQ(again.Open(0), 1);
    again.Close();
    EXPECT_EQ(SchemaText(path, {"CAD材料対応テーブル", "CAD材料グループ", "CAD材料サブグループ"}), schema);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CadZairyouTaiouDbTest, AnOldTwelveFieldTableGainsTheCompositeFieldsOnOpen)
{
    db.Close();
    TempDir other;
    // Folders::Master() follows this variable, so from here on it leads to the new, empty home.
    // The folder therefore has to be created before the old file can be placed in it.
    setenv("HOBARUMITSE_HOME", other.path().c_str(), 1);
    std::filesystem::create_directories(Folders::Master());
    const auto path = Folders::Master() / CCadZairyouTaiouDb::kFileName;
    MakeOldFile(path);

    CCadZairyouTaiouDb upgraded;
    ASSERT_EQ(upgraded.Open(0), 1);
    CadZairyouTaiouRec r;
    ASSERT_EQ(upgraded.ReadTaiou(r, 777), 1);
    EXPECT_EQ(SjisFieldText(r.name), "old");
    // An old column keeps its value through the upgrade, while the three added ones read as 0 in a
    // row that was written before they existed.
    EXPECT_EQ(Val(r.tantaiOrder), 11);
    EXPECT_EQ(Val(r.fukugouKey), 0);
    EXPECT_EQ(Val(r.fukugouChuuKey), 0);
    EXPECT_EQ(Val(r.fukugouOrder), 0);
    // Writing and reading back shows that the added columns are usable, not merely listed.
    r.fukugouKey = 123;
    ASSERT_EQ(upgraded.WriteTaiou(r), 1);
    ASSERT_EQ(upgraded.ReadTaiou(r, 777), 1);
    EXPECT_EQ(Val(r.fukugouKey), 123);
    upgraded.Close();
    const std::string fields = SchemaText(path, {"CAD材料対応テーブル"});
    // Only the columns are compared here, by cutting the text to the length of the expected list.
    // The new columns must follow the old ones in the same order as in a newly created file.
    EXPECT_EQ(fields.substr(0, std::strlen(kMappingSchema)), kMappingSchema);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CadZairyouTaiouDbTest, AFileHeldElsewhereOpensUnlessItNeedsTheUpgrade)
{
    const auto path = Folders::Master() / CCadZairyouTaiouDb::kFileName;
    {
        // Up to date: a second holder does not stand in the way.
        CCadZairyouTaiouDb second;
        EXPECT_EQ(second.Open(0), 1);
    }
    db.Close();
    std::filesystem::remove(path);
    MakeOldFile(path);
    DaoDatabase holder;
    holder.Open(path, DaoOpenMode::Shared, true);
    CCadZairyouTaiouDb blocked;
    // Adding columns needs the file to itself, so another holder makes Open fail with one message.
    // The up-to-date file above needed no change and could be shared.
    EXPECT_EQ(blocked.Open(0), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);  // the engine's text
    EXPECT_FALSE(messages.Messages()[0].text.empty());
    holder.Close();
    // The same object is used again: a failed Open must leave it in a state from which a later one
    // succeeds.
    EXPECT_EQ(blocked.Open(0), 1);
}

TEST_F(CadZairyouTaiouDbTest, MappingRowsRoundTripWithBlankPaddedCodes)
{
    AddGroup(1, 1);
    AddSubGroup(10001, 1, 1);
    // The id does not fit in 32 bits and one key below is negative, so a value narrowed or
    // stripped of its sign on the way would show in the comparison.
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
    // Padding is the one expected difference: 7 digits gain 5 blanks. Putting the original code
    // back lets the whole record be compared at once, including the bytes behind the end of each
    // text.
    std::memcpy(back.code, r.code, sizeof r.code);
    EXPECT_EQ(0, std::memcmp(&back, &r, sizeof r));

    // The item's code seeks with or without its blanks.
    ASSERT_EQ(db.Seek(2, CCadZairyouTaiouDb::kCadCodeKey, std::string("1234567"), 2), 1);
    ASSERT_EQ(db.Seek(2, CCadZairyouTaiouDb::kCadCodeKey, std::string("1234567  "), 2), 1);
    ASSERT_EQ(db.ReadTaiou(back, 0), 1);
    EXPECT_EQ(Val(back.cadKey), Val(r.cadKey));
    // A shorter code must not match as a prefix: 123456 is padded with blanks to 12 bytes and then
    // differs from 1234567 at the seventh.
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
    // The id decides between adding and changing. Id 100 is written twice, yet the list below
    // holds it once.
    ASSERT_EQ(db.WriteTaiou(a), 1);
    CadZairyouTaiouRec b = Row(200, "555", 20001, "名前B");
    // The same code under another id adds a second row, which the code index permits because it is
    // not unique.
    ASSERT_EQ(db.WriteTaiou(b), 1);
    EXPECT_EQ(RowsOf(20001), (std::vector<std::int64_t>{100, 200}));
    CadZairyouTaiouRec back;
    ASSERT_EQ(db.ReadTaiou(back, 100), 1);
    EXPECT_EQ(SjisFieldText(back.name), Sjis("名前A改"));

    ASSERT_EQ(db.DeleteTaiou(b), 1);
    // Deleting a row that is already gone returns 0 silently, whereas reading it by id also
    // returns 0 but puts a message in the list.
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
    EXPECT_EQ(Val(s.code), 30001);
    EXPECT_EQ(Val(s.parentCode), 3);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(SjisFieldText(s.name), Sjis("サブ"));

    // The relations carry the deletion down two levels: both subgroups of group 3 go, then the
    // rows filed under them. Group 4 with its subgroup and row must stay.
    EXPECT_EQ(db.DeleteGroup(3), 1);
    EXPECT_EQ(db.Seek(1, CCadZairyouTaiouDb::kSubGrpCodeKey, 30001, 2), 0);
    EXPECT_EQ(db.Seek(1, CCadZairyouTaiouDb::kSubGrpCodeKey, 30100, 2), 0);
    EXPECT_TRUE(RowsOf(30001).empty());
    EXPECT_TRUE(RowsOf(30100).empty());
    EXPECT_EQ(RowsOf(40001), (std::vector<std::int64_t>{3}));

    EXPECT_EQ(db.DeleteSubGroup(40001), 0);  // always 0, yet the subgroup goes with its rows
    EXPECT_TRUE(RowsOf(40001).empty());
    // The last argument 3 accepts a key beyond the one given. Starting from 0 it lands on the
    // lowest group left, which is 4 now that 3 is gone.
    ASSERT_EQ(db.Seek(0, CCadZairyouTaiouDb::kGroupCodeKey, 0, 3), 1);
    CadGroupRec g;
    ASSERT_EQ(db.ReadGroup(g, row), 1);
    EXPECT_EQ(Val(g.code), 4);
    // The row number is stored data and is not recounted, so group 4 keeps 2 although it is now
    // the only group.
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(messages.Messages().empty());
}

// The first argument picks the table: 0 for groups, 1 for subgroups, 2 for mapping rows. An index
// number belongs to one table, so index 1 finds group 1 in table 0, while index 2 on that table
// gives 0. A table number of 3 is refused in the same way instead of failing harder.
TEST_F(CadZairyouTaiouDbTest, SeeksOnlyOnTheirOwnTables)
{
    AddGroup(1, 1);
    EXPECT_EQ(db.Seek(0, 1, 1, 2), 1);
    EXPECT_EQ(db.Seek(0, 2, 1, 2), 0);
    EXPECT_EQ(db.Seek(1, 1, 1, 2), 0);
    EXPECT_EQ(db.Seek(2, 2, 1, 2), 0);
    EXPECT_EQ(db.Seek(3, 1, 1, 2), 0);
}
