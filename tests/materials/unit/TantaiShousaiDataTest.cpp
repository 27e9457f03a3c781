/*
 * Exercises the editing model of one unit: its own row, and the material rows of its two
 * compositions, which are split into categories. The fixture stores a symbol without a detail and
 * fills the standard and the own material table. A case loads the symbol, edits in memory and,
 * where storage matters, saves and loads a second object to compare. Composition and category
 * select which rows the row calls work on, so they must be set before a row is read or changed.
 * Category names belong to the group and are written at once, while the unit and its rows wait for
 * SaveDetail.
 */
#include "support/PackedValue.h"
#include <gtest/gtest.h>
#include <set>

#include <functional>

#include "materials/bugake/ZairyouDb.h"
#include "materials/unit/TantaiShousaiData.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A middle category with materials 101.. in the standard table and 201.. in the own table.
void AddMaterials(int kind, std::int64_t firstKey, int count)
{
    CZairyouDb db;
    ASSERT_EQ(db.Open(kind, kind == 1 ? 1 : 0), 1);
    ZairyouDaibunruiRec ma{};
    // Keys are fixed by hand and are the same for both kinds; only the material keys differ, so a
    // key tells which table a material came from.
    ma.key = 1;
    ma.row = 1;
    ma.kubun = static_cast<std::int16_t>(kind == 1 ? 1 : 0);
    CopySjisField(ma.name, Sj("電気"));
    ASSERT_EQ(db.WriteMajor(ma), 1);
    ZairyouChuubunruiRec mi{};
    mi.key = 11;
    mi.parentKey = 1;
    mi.row = 1;
    CopySjisField(mi.name, Sj("電線"));
    ASSERT_EQ(db.WriteMiddle(mi), 1);
    for (int i = 0; i < count; ++i) {
        ZairyouShousaiRec r{};
        r.key = firstKey + i;
        r.parentKey = 11;
        CopySjisField(r.name, Sj(kind == 1 ? "独自ケーブル" : "ＶＶＦケーブル"));
        CopySjisField(r.spec, Sj("２．０ｍｍ－３Ｃ"));
        CopySjisField(r.unit, Sj("ｍ"));
        for (int k = 0; k < 4; ++k) {
            // Prices run from 100 to 103 yen and costs from 80 to 83, in 1/10000 yen. The four
            // values differ so that a transfer into the wrong field shows up.
            r.prices[k] = (100 + k) * 10000LL;
            r.costs[k] = (80 + k) * 10000LL;
        }
        r.labour[2] = 123;
        r.kubun = 3;
        r.row = static_cast<std::int16_t>(i + 1);
        ASSERT_EQ(db.WriteDetail(r), 1);
    }
}

class TantaiShousaiDataTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CTantaiDb db;
        ASSERT_EQ(db.Open(1), 1);
        KoujiBunyaRec b;
        CopySjisField(b.name, Sj("電気"));
        b.row = 1;
        ASSERT_EQ(db.WriteKoujiBunya(b), 1);
        TantaiGroupRec g;
        g.bunyaKey = b.key;
        CopySjisField(g.name, Sj("コンセント"));
        ASSERT_EQ(db.WriteGroup(g), 1);
        symbol.groupKey = g.key;
        CopySjisField(symbol.name, Sj("２口"));
        ASSERT_EQ(db.WriteSymbol(symbol), 1);
        // Six materials: five fill a category and the sixth is there to be refused.
        AddMaterials(0, 101, 6);
        AddMaterials(1, 201, 1);
    }
    static ZairyouShousaiRec Material(std::int64_t key)
    {
        ZairyouShousaiRec m{};
        // The lookup takes no table, only the key: 101 is found in the standard table and 201 in
        // the own one.
        EXPECT_TRUE(TantaiShousaiData::FindMaterial(key, m));
        return m;
    }
    // Lists the rows of the composition and category selected at the moment, with 0 for an empty
    // row.
    std::vector<std::int64_t> Keys(const TantaiShousaiData& d) const
    {
        std::vector<std::int64_t> keys;
        for (int r = 0; r < TantaiShousaiData::kRows; ++r) keys.push_back(Val(d.Row(r).materialKey));
        return keys;
    }
    TantaiSymbolRec symbol;
};

TEST_F(TantaiShousaiDataTest, FirstOpeningWritesTheDefaultNamesAndANewUnitIsStoredUnderTheSymbol)
{
    TantaiShousaiData d;
    d.Load(symbol);
    // Key 0 means that no detail is stored yet; the save gives the unit the key of its symbol.
    EXPECT_EQ(Val(d.Unit().key), 0);
    EXPECT_EQ(SjisFieldText(d.Kousei().categoryNames[3]), Sj("配線器具・部材"));
    EXPECT_EQ(SjisFieldText(d.Kousei().categoryNames[7]), "");
    // Each name once: the list must tell its categories apart.
    std::set<std::string> names;
    for (const auto& name : d.Kousei().categoryNames)
        if (!SjisFieldText(name).empty()) {
            EXPECT_TRUE(names.insert(SjisFieldText(name)).second);
        }
    EXPECT_EQ(names.size(), 7u);
    {
        CTantaiDb db;
        ASSERT_EQ(db.Open(0), 1);
        TantaiKouseiRec k;
        // Read through a separate connection, which shows that Load itself stored the default
        // names and did not just hold them in memory.
        ASSERT_EQ(db.ReadKousei(k, symbol.groupKey), 1);
        EXPECT_EQ(SjisFieldText(k.categoryNames[0]), Sj("電線"));
    }
    // A name is cut at a character boundary and written at once.
    EXPECT_TRUE(d.SetCategoryName(9, Sj("あいうえおかきくけ"), symbol.groupKey));
    // Nine two-byte characters make 18 bytes; eight of them, 16 bytes, are kept. Setting the name
    // already held returns false.
    EXPECT_EQ(SjisFieldText(d.Kousei().categoryNames[9]), Sj("あいうえおかきく"));
    EXPECT_FALSE(d.SetCategoryName(9, Sj("あいうえおかきく"), symbol.groupKey));

    // 転記 into the unit row and into both compositions, then the save.
    d.TransferToUnitRow(Material(102));
    EXPECT_EQ(Val(d.Unit().materialKey), 102);
    // The cost comes from the first of the material's four costs, and priceC from the last of its
    // four prices.
    EXPECT_EQ(Val(d.Unit().cost), 80 * 10000);
    EXPECT_EQ(Val(d.Unit().priceC), 103 * 10000);
    EXPECT_EQ(Val(d.Unit().materialClass), 3);
    EXPECT_TRUE(d.TransferToCompositionRow(Material(101)));
    // The first transfer went into the embedded composition, category 0. This one goes into the
    // exposed composition, category 4, so the two must not mix after the save.
    d.SetComposition(1);
    d.SetCategory(4);
    EXPECT_TRUE(d.TransferToCompositionRow(Material(201)));
    // Cells read back: a typed name, an amount that does not parse keeps its value.
    d.ReadUnitRow("新しい名前", "規格", "個", {"85.5", "abc", "", "1,234", "0"});
    EXPECT_TRUE(d.SaveDetail(symbol));
    EXPECT_FALSE(d.Changed());

    TantaiShousaiData again;
    again.Load(symbol);
    const TantaiShousaiRec& u = again.Unit();
    EXPECT_EQ(Val(u.key), symbol.key);
    EXPECT_EQ(Val(u.groupKey), symbol.groupKey);
    EXPECT_EQ(SjisFieldText(u.name), Sj("新しい名前"));
    EXPECT_EQ(Val(u.cost), 855000);
    // "abc" does not parse and the next cell is empty, so both prices keep what the transfer put
    // there. "1,234" is read with its comma, and "0" is a real value that replaces the old price.
    EXPECT_EQ(Val(u.standardPrice), 100 * 10000);
    EXPECT_EQ(Val(u.priceA), 101 * 10000);
    EXPECT_EQ(Val(u.priceB), 1234 * 10000);
    EXPECT_EQ(Val(u.priceC), 0);
    EXPECT_EQ(SjisFieldText(again.Kousei().categoryNames[9]), Sj("あいうえおかきく"));
    EXPECT_EQ(Val(again.Row(0).materialKey), 101);
    // A transfer enters a quantity of 1, held as 10000.
    EXPECT_EQ(Val(again.Row(0).quantity), 10000);
    EXPECT_TRUE(again.Shown(0));
    // The exposed row's material is found in the own table.
    again.SetComposition(1);
    again.SetCategory(4);
    EXPECT_EQ(Val(again.Row(0).materialKey), 201);
    EXPECT_TRUE(again.Shown(0));
    EXPECT_EQ(SjisFieldText(again.Material(0).name), Sj("独自ケーブル"));
    // The embedded category 4 is still empty.
    again.SetComposition(0);
    EXPECT_FALSE(again.Holds(0));
}

TEST_F(TantaiShousaiDataTest, AMaterialInNeitherTableShowsEmptyAndKeepsItsKey)
{
    {
        CTantaiDb db;
        ASSERT_EQ(db.Open(1), 1);
        TantaiShousaiRec u;
        u.key = symbol.key;
        u.groupKey = symbol.groupKey;
        // The first embedded entry is row 0 of category 0, the selection in force after Load.
        u.umekomi[0].materialKey = 999;
        u.umekomi[0].quantity = 30000;
        ASSERT_EQ(db.WriteDetail(u), 1);
    }
    TantaiShousaiData d;
    d.Load(symbol);
    EXPECT_TRUE(d.Holds(0));
    // Holds asks whether the row has a key, Shown whether its material was found. An unknown
    // material must still be saved, or opening and saving a unit would lose the row.
    EXPECT_FALSE(d.Shown(0));
    d.SetQuantity(0, "x", "2");  // the quantity does not parse: kept
    EXPECT_EQ(Val(d.Row(0).quantity), 30000);
    // The two cells are parsed separately, so the bad quantity does not stop the second value from
    // being taken.
    EXPECT_EQ(Val(d.Row(0).bunkatsu), 2);
    EXPECT_TRUE(d.SaveDetail(symbol));
    TantaiShousaiData again;
    again.Load(symbol);
    EXPECT_EQ(Val(again.Row(0).materialKey), 999);
    EXPECT_EQ(Val(again.Row(0).bunkatsu), 2);
}

TEST_F(TantaiShousaiDataTest, CompositionRowCommandsMoveTheRowsWithTheirMaterials)
{
    // Rows 1..5 name materials 101..105 (r0..r4).
    auto filled = [this] {
        // Nothing here is saved, so each call loads an empty unit and fills it again, and no case
        // sees the changes of another.
        TantaiShousaiData d;
        d.Load(symbol);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(d.TransferToCompositionRow(Material(101 + i)));
        // A sixth 転記 into the full category is ignored.
        EXPECT_FALSE(d.TransferToCompositionRow(Material(106)));
        return d;
    };
    using K = std::vector<std::int64_t>;
    struct Case {
        const char* what;
        std::function<void(TantaiShousaiData&)> run;
        K expected;
    };
    // Row numbers in the texts count from 1, the arguments from 0. Delete closes the gap and
    // leaves empty rows at the end; erase leaves the gap. A move onto a filled row shifts the rows
    // in between.
    const Case cases[] = {
        {"delete rows 2-3", [](TantaiShousaiData& d) { d.DeleteRows(1, 2); }, K{101, 104, 105, 0, 0}},
        {"erase rows 2-3", [](TantaiShousaiData& d) { d.EraseRows(1, 2); }, K{101, 0, 0, 104, 105}},
        {"move row 1 onto 4", [](TantaiShousaiData& d) { EXPECT_TRUE(d.MoveRow(0, 3)); }, K{102, 103, 104, 101, 105}},
        {"move row 5 onto 2", [](TantaiShousaiData& d) { EXPECT_TRUE(d.MoveRow(4, 1)); }, K{101, 105, 102, 103, 104}},
        {"move onto an empty row",
         [](TantaiShousaiData& d) {
             d.EraseRows(4, 4);
             // Row 5 is empty, so row 2 goes there directly and leaves its own place empty; the
             // rows in between stay.
             EXPECT_TRUE(d.MoveRow(1, 4));
         },
         K{101, 0, 103, 104, 102}},
        {"move onto itself", [](TantaiShousaiData& d) { EXPECT_FALSE(d.MoveRow(2, 2)); }, K{101, 102, 103, 104, 105}},
        {"insert at row 2 after erasing row 4",
         [](TantaiShousaiData& d) {
             d.EraseRows(3, 3);
             // The insert pushes rows down only as far as the next empty one: 102 and 103 move,
             // while 105 below the gap stays. Without an empty row it is refused, since a material
             // would fall off the end.
             EXPECT_TRUE(d.InsertRow(1));
         },
         K{101, 0, 102, 103, 105}},
        {"insert with no empty row below", [](TantaiShousaiData& d) { EXPECT_FALSE(d.InsertRow(0)); },
         K{101, 102, 103, 104, 105}},
    };
    for (const Case& c : cases) {
        TantaiShousaiData d = filled();
        c.run(d);
        EXPECT_EQ(Keys(d), c.expected) << c.what;
        // Every row shows the material of its own key.
        for (int r = 0; r < 5; ++r)
            EXPECT_TRUE(!d.Holds(r) || d.Shown(r)) << c.what << " row " << r;
    }
    // Categories and compositions keep their own rows.
    TantaiShousaiData d = filled();
    d.SetCategory(1);
    EXPECT_FALSE(d.Holds(0));
    d.SetCategory(0);
    d.SetComposition(1);
    EXPECT_FALSE(d.Holds(0));
    d.SetComposition(0);
    // The five rows are still there after switching away and back without a save.
    EXPECT_TRUE(d.Holds(4));
}

}  // namespace
