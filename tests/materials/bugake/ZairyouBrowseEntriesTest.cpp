/*
 * Writes small master files through CZairyouDb, then loads them into ZairyouBrowseEntries and
 * checks the fixed-size list that each level shows. Init picks the level (1 majors, 2 middles, 3
 * materials) and comes before Load, which takes a parent key, a table kind and a division. A
 * record lands at the place its own row number names, so gaps stay as entries with key 0. The
 * objects that write the fixtures live in inner blocks and are gone before the list opens the same
 * file. Parents are written before children because the file refuses a child whose parent is not
 * there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "materials/bugake/ZairyouBrowseEntries.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "common/Folders.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// The literals are UTF-8 while records and list texts hold CP932 bytes, so written and expected
// Japanese texts both pass through here.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class ZairyouBrowseEntriesTest : public DataFolderTest {
protected:
    void Major(CZairyouDb& db, std::int64_t key, int kubun, const char* name, int row)
    {
        ZairyouDaibunruiRec r{};
        r.key = key;
        r.kubun = static_cast<std::int16_t>(kubun);
        CopySjisField(r.name, Sj(name));
        r.row = static_cast<std::int16_t>(row);
        ASSERT_EQ(db.WriteMajor(r), 1);
    }
    void Middle(CZairyouDb& db, std::int64_t key, std::int64_t parent, const char* name, int row)
    {
        ZairyouChuubunruiRec r{};
        r.key = key;
        r.parentKey = parent;
        CopySjisField(r.name, Sj(name));
        r.row = static_cast<std::int16_t>(row);
        ASSERT_EQ(db.WriteMiddle(r), 1);
    }
    void Detail(CZairyouDb& db, std::int64_t key, std::int64_t parent, const char* name, const char* spec, int row)
    {
        ZairyouShousaiRec r{};
        r.key = key;
        r.parentKey = parent;
        CopySjisField(r.name, Sj(name));
        CopySjisField(r.spec, Sj(spec));
        r.row = static_cast<std::int16_t>(row);
        ASSERT_EQ(db.WriteDetail(r), 1);
    }
    // Rows count from 1 and the vector from 0, so row 1 is Entries()[0]; row 0 must not be passed,
    // as nothing is checked here.
    static std::string Text(const ZairyouBrowseEntries& e, int row) { return e.Entries()[row - 1].text; }
    static std::int64_t Key(const ZairyouBrowseEntries& e, int row) { return e.Entries()[row - 1].key; }
};

TEST_F(ZairyouBrowseEntriesTest, EachModeFromAFixtureTable)
{
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(0, 0), 1);
        Major(db, 1, 0, "電線", 1);
        Major(db, 2, 0, "配管", 3);
        // Row numbers 0 and 501 lie outside the list, so majors 3 and 4 are in the file but must
        // not show.
        Major(db, 3, 0, "行番号なし", 0);
        Major(db, 4, 0, "範囲外", 501);
        Major(db, 5, 2, "他の区分", 2);
        Major(db, 6, 0, "先", 5);
        Major(db, 7, 0, "後", 5);
        Middle(db, 11, 1, "ＶＶＦ", 2);
        Middle(db, 12, 1, "ＣＶ", 1);
        Middle(db, 13, 2, "他", 1);
        Detail(db, 101, 11, "ＶＶＦケーブル", "2.0-3C", 1);
        Detail(db, 102, 11, "ケーブル規格なし", "", 4);
        // 17 full-width characters make 34 bytes; the list is expected to show the first 16, which
        // are 32 bytes, with no half character at the end.
        Detail(db, 103, 11, "あいうえおかきくけこさしすせそたち", std::string(36, 's').c_str(), 2);
        Detail(db, 104, 12, "別", "x", 1);
    }
    ZairyouBrowseEntries majors;
    ASSERT_TRUE(majors.Init(1));
    majors.Load(999, 0, 0);  // the parent key is ignored
    EXPECT_EQ(Key(majors, 1), 1);
    EXPECT_EQ(Text(majors, 1), Sj("電線"));
    EXPECT_EQ(Key(majors, 2), 0);  // a gap, and division 2's row is not listed
    EXPECT_EQ(Key(majors, 3), 2);
    EXPECT_EQ(Key(majors, 5), 7);  // the later of two equal row numbers
    EXPECT_EQ(majors.HighestRow(), 5);
    EXPECT_EQ(majors.FindFirstEmptyRow(), 2);
    // Of the seven majors written, keys 1, 2 and 7 are left: 5 is in another division, 3 and 4
    // have rows off the list, and 6 lost row 5 to 7.
    int used = 0;
    for (const auto& e : majors.Entries()) used += e.key != 0;
    EXPECT_EQ(used, 3);

    ZairyouBrowseEntries middles;
    ASSERT_TRUE(middles.Init(2));
    EXPECT_EQ(middles.Entries().size(), 200u);
    // Middle 13 also has row 1 but belongs to major 2; were it listed, it would take row 1 from
    // 12.
    middles.Load(1, 0, 0);
    EXPECT_EQ(Key(middles, 1), 12);
    EXPECT_EQ(Key(middles, 2), 11);
    EXPECT_EQ(Key(middles, 3), 0);

    ZairyouBrowseEntries materials;
    ASSERT_TRUE(materials.Init(3));
    materials.Load(11, 0, 0);
    EXPECT_EQ(Text(materials, 1), Sj("ＶＶＦケーブル 2.0-3C"));
    EXPECT_EQ(Text(materials, 4), Sj("ケーブル規格なし "));  // 品名 and one blank
    EXPECT_EQ(Text(materials, 2), Sj("あいうえおかきくけこさしすせそた") + " " + std::string(36, 's'));
    // Row 2 is the longest: 32 bytes of name, one blank and 36 bytes of spec, 69 together. The
    // length counts bytes, not characters.
    EXPECT_EQ(materials.GetMaxTextLength(), 32 + 1 + 36);
    ZairyouShousaiRec d{};
    // The single reads go by key alone: 104 lies under middle 12, and 13 under major 2, though the
    // list holds the children of middle 11.
    ASSERT_EQ(materials.ReadMaterial(d, 104), 1);
    EXPECT_EQ(Val(d.parentKey), 12);
    ZairyouChuubunruiRec m{};
    ASSERT_EQ(materials.ReadMiddle(m, 13), 1);
    EXPECT_EQ(materials.ReadMiddle(m, 77), 0);

    materials.Load(0, 0, 0);  // key 0: an empty list
    EXPECT_EQ(materials.GetMaxTextLength(), 0);
    EXPECT_EQ(materials.FindFirstEmptyRow(), 1);

    // A table kind that does not open leaves the level empty.
    majors.Load(0, 9, 0);
    // The first load had filled row 1, so finding it empty shows that the failed load dropped the
    // old entries.
    EXPECT_EQ(majors.FindFirstEmptyRow(), 1);
    ZairyouBrowseEntries none;
    // A refused level has no rows, so there is no empty one to find and the answer is 0, the same
    // as for a full list.
    EXPECT_FALSE(none.Init(4));
    EXPECT_EQ(none.FindFirstEmptyRow(), 0);
}

TEST_F(ZairyouBrowseEntriesTest, SymbolsOnlyForMaterialsThatHaveThemAndFullList)
{
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(1, 0), 1);
        Major(db, 1, 0, "大", 1);
        Middle(db, 50, 1, "中", 1);
        Major(db, 2, 0, "大2", 2);
        Middle(db, 60, 1, "中2", 2);
        Detail(db, 201, 50, "a", "b", 1);
        Detail(db, 202, 50, "c", "d", 2);
        // Keys 1001 to 1200 in rows 1 to 200 fill the whole middle level of major 2.
        for (int i = 1; i <= 200; ++i) Middle(db, 1000 + i, 2, "m", i);
        CZairyouSymbolDb sdb;
        ASSERT_EQ(sdb.Open(), 1);
        ZairyouSymbolRec s{};
        s.key = 202;
        s.displayFigure[0] = 0x80;
        ASSERT_EQ(sdb.Write(s), 1);
    }
    ZairyouBrowseEntries materials;
    materials.Init(3);
    materials.Load(50, 1, 0);
    // Symbols runs parallel to the rows: index 0 is row 1 (material 201, which has no symbol,
    // hence key 0) and index 1 is row 2 (material 202).
    EXPECT_EQ(Val(materials.Symbols()[0].key), 0);
    EXPECT_EQ(Val(materials.Symbols()[1].key), 202);
    EXPECT_EQ(materials.Symbols()[1].displayFigure[0], 0x80);

    ZairyouBrowseEntries middles;
    middles.Init(2);
    middles.Load(2, 1, 0);
    EXPECT_EQ(middles.FindFirstEmptyRow(), 0);  // all 200 rows used
    EXPECT_TRUE(messages.Messages().empty());
}

// The list opens the files as a load: a master made before 定価 still gains it and lists its
// materials, a missing symbol file is made (the materials show without symbols), and each row
// gets its own symbol whatever the order of the keys down the list.
TEST_F(ZairyouBrowseEntriesTest, MaterialsOverAnOlderMasterAndAMissingOrUnorderedSymbolFile)
{
    const std::filesystem::path master = Folders::Master() / CZairyouDb::kFileNames[1];
    {
        CZairyouDb db;  // a current file, only for its table definitions
        ASSERT_EQ(db.Open(1, 0), 1);
    }
    {
        DaoDatabase cur;
        cur.Open(master, DaoOpenMode::Shared, true);
        DaoDatabase old;
        old.Create(master.string() + ".old");
        for (const char* name : {"大分類", "中分類", "材料詳細"}) {
            const auto& info = cur.Table(name);
            // A copy of the definition, so dropping the last field changes the old table alone and
            // not cur's own entry.
            DaoTable t{info.name, info.fields, info.indexes};
            if (t.name == "材料詳細") t.fields.pop_back();  // no 定価
            old.CreateTable(t);
        }
        for (const DaoRelation& r : cur.Relations()) old.CreateRelation(r);
        cur.Close();
        const auto add = [&](const char* table, std::vector<std::pair<int, DaoValue>> fields) {
            DaoRecordset rs(old, table);
            rs.AddNew();
            for (const auto& [ordinal, value] : fields) rs.SetField(ordinal, value);
            rs.Update();
        };
        // The numbers are field ordinals in the file's own order: for a major 0 is the key, 1 the
        // division, 2 the name and 3 the row.
        add("大分類", {{0, 1}, {1, 0}, {2, DaoValue::Text(Sj("大"))}, {3, 1}});
        add("中分類", {{0, 50}, {1, 1}, {2, DaoValue::Text(Sj("中"))}, {5, 1}});
        // Keys descend as rows go down: 403 in row 1 .. 400 in row 4.
        for (int row = 1; row <= 4; ++row)
            add("材料詳細", {{0, 404 - row}, {1, 50}, {2, DaoValue::Text(Sj("品"))}, {3, DaoValue::Text(Sj("規"))}, {29, row}});
        old.Close();
        // Both databases are closed by now, and the old-layout file takes the place of the current
        // one.
        std::filesystem::rename(master.string() + ".old", master);
    }
    // Removing a file that is not there is no error, so this only makes sure the load starts
    // without one.
    std::filesystem::remove(Folders::Master() / CZairyouSymbolDb::kFileName);

    ZairyouBrowseEntries list;
    list.Init(ZairyouBrowseEntries::kMaterial);
    list.Load(50, 1, 0);
    EXPECT_EQ(Key(list, 1), 403);
    EXPECT_EQ(Key(list, 4), 400);
    EXPECT_EQ(Text(list, 1), Sj("品 規"));
    {
        DaoDatabase check;
        check.Open(master, DaoOpenMode::Shared, true);
        EXPECT_EQ(check.OpenTableDef("材料詳細").FieldCount(), 31);  // gained 定価
    }
    for (const ZairyouSymbolRec& s : list.Symbols()) EXPECT_EQ(Val(s.key), 0);
    EXPECT_TRUE(std::filesystem::exists(Folders::Master() / CZairyouSymbolDb::kFileName));

    {
        CZairyouSymbolDb sdb;
        ASSERT_EQ(sdb.Open(), 1);
        // 401 is left out on purpose. The mark is key - 399, so 400 gives 1, 402 gives 3 and 403
        // gives 4; none is 0, the value a row without a symbol has.
        for (std::int64_t key : {400, 402, 403}) {
            ZairyouSymbolRec s{};
            s.key = key;
            s.displayFigure[0] = static_cast<unsigned char>(key - 400 + 1);
            ASSERT_EQ(sdb.Write(s), 1);
        }
    }
    // The same list object loads again and must pick up the symbols written since its first load.
    list.Load(50, 1, 0);
    const auto& symbols = list.Symbols();
    EXPECT_EQ(Val(symbols[0].key), 403);
    EXPECT_EQ(symbols[0].displayFigure[0], 4);
    EXPECT_EQ(Val(symbols[1].key), 402);
    EXPECT_EQ(symbols[1].displayFigure[0], 3);
    EXPECT_EQ(Val(symbols[2].key), 0);  // 401 has none
    EXPECT_EQ(Val(symbols[3].key), 400);
    EXPECT_EQ(symbols[3].displayFigure[0], 1);
    EXPECT_EQ(Val(symbols[4].key), 0);  // an empty row
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
