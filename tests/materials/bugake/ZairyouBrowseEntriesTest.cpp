#include <gtest/gtest.h>

#include "materials/bugake/ZairyouBrowseEntries.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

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
    int used = 0;
    for (const auto& e : majors.Entries()) used += e.key != 0;
    EXPECT_EQ(used, 3);

    ZairyouBrowseEntries middles;
    ASSERT_TRUE(middles.Init(2));
    EXPECT_EQ(middles.Entries().size(), 200u);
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
    EXPECT_EQ(materials.GetMaxTextLength(), 32 + 1 + 36);
    ZairyouShousaiRec d{};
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
    EXPECT_EQ(majors.FindFirstEmptyRow(), 1);
    ZairyouBrowseEntries none;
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
    EXPECT_EQ(Val(materials.Symbols()[0].key), 0);
    EXPECT_EQ(Val(materials.Symbols()[1].key), 202);
    EXPECT_EQ(materials.Symbols()[1].displayFigure[0], 0x80);

    ZairyouBrowseEntries middles;
    middles.Init(2);
    middles.Load(2, 1, 0);
    EXPECT_EQ(middles.FindFirstEmptyRow(), 0);  // all 200 rows used
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
