#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/Folders.h"
#include "materials/unit/SlotGrid.h"
#include "materials/unit/TantaiRows.h"
#include "platform/Cp932.h"
#include "support/DaoInternals.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

class TantaiRowsTest : public DataFolderTest {
protected:
    static std::int64_t AddBunya(const char* name, int row)
    {
        CTantaiDb db;
        EXPECT_EQ(db.Open(1), 1);
        KoujiBunyaRec r;
        CopySjisField(r.name, Sjis(name));
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteKoujiBunya(r), 1);
        return r.key;
    }
    // A group in `slot` with a composition block and `symbols` symbols, each with a detail.
    static std::int64_t AddGroup(std::int64_t bunya, const char* name, int slot, int symbols)
    {
        CTantaiDb db;
        EXPECT_EQ(db.Open(1), 1);
        TantaiGroupRec g;
        g.bunyaKey = bunya;
        CopySjisField(g.name, Sjis(name));
        g.figure[0] = 0x80;
        g.slot = static_cast<std::int16_t>(slot);
        EXPECT_EQ(db.WriteGroup(g), 1);
        TantaiKouseiRec k;
        k.key = g.key;
        CopySjisField(k.categoryNames[0], Sjis("電線"));
        EXPECT_EQ(db.WriteKousei(k), 1);
        for (int i = 0; i < symbols; ++i) {
            TantaiSymbolRec s;
            s.groupKey = g.key;
            CopySjisField(s.name, std::string(name) + std::to_string(i));
            s.frame = static_cast<std::int16_t>(i);
            s.lineFigure[1] = static_cast<unsigned char>(i);
            EXPECT_EQ(db.WriteSymbol(s), 1);
            TantaiShousaiRec d;
            d.key = s.key;
            d.groupKey = g.key;
            d.cost = 1000 * (i + 1);
            EXPECT_EQ(db.WriteDetail(d), 1);
        }
        return g.key;
    }
    static std::vector<KoujiBunyaRec> StoredBunya()
    {
        CTantaiDb db;
        db.Open(0);
        std::vector<KoujiBunyaRec> out;
        if (!db.Seek(0, 0, 0, 3)) return out;
        while (!db.IsEOF(0)) {
            KoujiBunyaRec r;
            if (!db.ReadKoujiBunya(r, 0)) break;
            out.push_back(r);
            db.MoveNext(0);
        }
        return out;
    }
    static int StoredRow(std::int64_t key)
    {
        CTantaiDb db;
        db.Open(0);
        KoujiBunyaRec r;
        return db.ReadKoujiBunya(r, key) ? r.row : -1;
    }
    static bool GroupExists(std::int64_t key)
    {
        CTantaiDb db;
        db.Open(0);
        TantaiGroupRec g;
        return db.ReadGroup(g, key) != 0;
    }
    static KoujiBunyaRows LoadedBunya()
    {
        KoujiBunyaRows rows;
        rows.SetTable(0, 0);
        EXPECT_EQ(rows.Load(), 1);
        return rows;
    }
};

TEST_F(TantaiRowsTest, NewWorkFieldIsWrittenAtOnceRenamesMovesAndDeletesWaitForTheSave)
{
    const std::int64_t a = AddBunya("電灯", 1);
    const std::int64_t b = AddBunya("動力", 2);
    const std::int64_t c = AddBunya("弱電", 3);
    AddGroup(c, "配線", 0, 2);
    KoujiBunyaRows rows = LoadedBunya();
    ASSERT_TRUE(rows.Holds(1) && rows.Holds(2) && rows.Holds(3));

    // A name typed into an empty row is stored at once under its row.
    EXPECT_EQ(rows.SetName(5, Sjis("空調")), NameEdit::Added);
    const std::int64_t d = rows.Entry(5).key;
    ASSERT_NE(d, 0);
    EXPECT_EQ(StoredRow(d), 5);

    // A blank name on an empty row stores nothing and says nothing.
    EXPECT_EQ(rows.SetName(7, ""), NameEdit::EmptyRefused);
    EXPECT_FALSE(rows.Holds(7));
    EXPECT_EQ(rows.SetName(1, ""), NameEdit::EmptyRefused);
    EXPECT_TRUE(messages.Messages().empty());

    // A rename, a move and a delete change nothing stored until the save.
    EXPECT_EQ(rows.SetName(1, Sjis("電灯設備")), NameEdit::Renamed);
    EXPECT_TRUE(rows.MoveRow(2, 10));
    EXPECT_EQ(rows.DeleteRows(3, 3), 1);  // 弱電 with its group
    EXPECT_EQ(StoredRow(b), 2);
    EXPECT_EQ(StoredRow(c), 3);
    KoujiBunyaRec stored;
    {
        CTantaiDb db;
        db.Open(0);
        db.ReadKoujiBunya(stored, a);
    }
    EXPECT_EQ(SjisFieldText(stored.name), Sjis("電灯"));

    EXPECT_EQ(rows.Save(), SaveResult::Saved);
    EXPECT_EQ(StoredRow(a), 1);
    EXPECT_EQ(StoredRow(b), 9);  // row 10, moved up one by the delete of row 3
    EXPECT_EQ(StoredRow(d), 4);
    EXPECT_EQ(StoredRow(c), -1);
    const std::vector<KoujiBunyaRec> all = StoredBunya();
    EXPECT_EQ(all.size(), 3u);
    // The deleted work field took its groups, symbols and details with it.
    CTantaiDb db;
    db.Open(0);
    EXPECT_FALSE(db.Seek(CTantaiDb::kGroup, 1, c, 2));
}

TEST_F(TantaiRowsTest, DeletingRowsThreeToFiveClosesTheGapAndRestoringPutsRowsBack)
{
    std::vector<std::int64_t> keys;
    for (int i = 1; i <= 8; ++i) keys.push_back(AddBunya(("分野" + std::to_string(i)).c_str(), i));
    KoujiBunyaRows rows = LoadedBunya();
    rows.DeleteRows(3, 5);
    EXPECT_EQ(Val(rows.Entry(3).key), keys[5]);
    EXPECT_EQ(Val(rows.Entry(5).key), keys[7]);
    EXPECT_FALSE(rows.Holds(6));
    ASSERT_EQ(rows.Removed().size(), 3u);
    // Newest first is row 3; restoring it pushes rows 3..5 down into the empty row 6.
    EXPECT_TRUE(rows.Restore({2}));
    EXPECT_EQ(Val(rows.Entry(3).key), keys[2]);
    EXPECT_EQ(Val(rows.Entry(4).key), keys[5]);
    EXPECT_EQ(Val(rows.Entry(6).key), keys[7]);

    // Erase empties the row in place; restoring before the save keeps the work field.
    rows.EraseRows(1, 1);
    EXPECT_FALSE(rows.Holds(1));
    EXPECT_TRUE(rows.Restore({2}));
    EXPECT_EQ(Val(rows.Entry(1).key), keys[0]);
    EXPECT_EQ(rows.Save(), SaveResult::Saved);
    EXPECT_EQ(StoredRow(keys[0]), 1);
    EXPECT_EQ(StoredRow(keys[3]), -1);  // still deleted
    EXPECT_EQ(StoredRow(keys[2]), 3);
}

TEST_F(TantaiRowsTest, RestoreIntoAFullTableFailsWithItsMessage)
{
    for (int i = 1; i <= 50; ++i) AddBunya(("分野" + std::to_string(i)).c_str(), i);
    KoujiBunyaRows rows = LoadedBunya();
    EXPECT_FALSE(rows.CanInsertRow(1));
    EXPECT_FALSE(rows.CanCopyRow(50));
    rows.EraseRows(2, 2);
    EXPECT_TRUE(rows.CanInsertRow(1));
    EXPECT_TRUE(rows.InsertRow(1));  // takes the only empty row
    EXPECT_FALSE(rows.Restore({0}));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "一部／全部が復活できません。");
    EXPECT_EQ(rows.Removed().size(), 1u);
}

TEST_F(TantaiRowsTest, CopyingAWorkFieldCopiesItsGroupsSymbolsAndDetailsUnderNewKeys)
{
    const std::int64_t a = AddBunya("電灯", 1);
    AddBunya("動力", 2);
    const std::int64_t g1 = AddGroup(a, "照明", 0, 3);
    AddGroup(a, "コンセント", 5, 1);
    KoujiBunyaRows rows = LoadedBunya();
    ASSERT_TRUE(rows.CopyRow(1));
    // The copy sits in row 2, the old row 2 moved to row 3.
    const KoujiBunyaRec copy = rows.Entry(2);
    ASSERT_NE(Val(copy.key), 0);
    EXPECT_NE(Val(copy.key), a);
    EXPECT_EQ(SjisFieldText(copy.name), Sjis("電灯"));
    EXPECT_EQ(StoredRow(copy.key), 2);  // written at once

    CTantaiDb db;
    ASSERT_EQ(db.Open(0), 1);
    const std::vector<TantaiGroupRec> groups = ReadGroupsOf(db, copy.key);
    ASSERT_EQ(groups.size(), 2u);
    const TantaiGroupRec* lighting = nullptr;
    for (const TantaiGroupRec& g : groups) {
        EXPECT_NE(Val(g.key), g1);
        if (g.slot == 0) lighting = &g;
    }
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(Val(lighting->figure[0]), 0x80);
    TantaiKouseiRec k;
    ASSERT_EQ(db.ReadKousei(k, lighting->key), 1);
    EXPECT_EQ(SjisFieldText(k.categoryNames[0]), Sjis("電線"));
    const std::vector<TantaiSymbolRec> symbols = ReadSymbolsOf(db, lighting->key);
    ASSERT_EQ(symbols.size(), 3u);
    for (const TantaiSymbolRec& s : symbols) {
        TantaiShousaiRec d;
        ASSERT_EQ(db.ReadDetail(d, s.key), 1);
        EXPECT_EQ(Val(d.groupKey), Val(lighting->key));
        EXPECT_EQ(Val(d.cost), 1000 * (s.frame + 1));
    }
    // The source is untouched.
    EXPECT_EQ(ReadSymbolsOf(db, g1).size(), 3u);
}

TEST_F(TantaiRowsTest, GroupSlotsKeepTheirPlaceAsSlotNumbers)
{
    const std::int64_t a = AddBunya("電灯", 1);
    const std::int64_t b = AddBunya("動力", 2);
    const std::int64_t g0 = AddGroup(a, "照明", 0, 0);
    const std::int64_t g1 = AddGroup(a, "器具", 1, 2);
    const std::int64_t g3 = AddGroup(a, "配管", 3, 0);
    TantaiGroupRows rows;
    rows.SetTable(0, 0);
    rows.SetParent(a);
    ASSERT_EQ(rows.Load(), 1);
    EXPECT_EQ(Val(rows.Entry(1).key), g0);  // slot 0 is row 1
    EXPECT_EQ(Val(rows.Entry(4).key), g3);

    // Delete of an empty slot (slot 2) closes the gap; erase leaves the slot empty.
    EXPECT_EQ(rows.DeleteRows(3, 3), 1);
    EXPECT_EQ(Val(rows.Entry(3).key), g3);
    EXPECT_TRUE(rows.Removed().empty());
    rows.EraseRows(2, 2);
    ASSERT_EQ(rows.Removed().size(), 1u);
    EXPECT_EQ(Val(rows.Removed()[0].slot), 1);
    EXPECT_TRUE(GroupExists(g1));  // nothing written before the save

    // A new group is written at once in its slot.
    TantaiGroupRec fresh;
    CopySjisField(fresh.name, Sjis("盤"));
    ASSERT_TRUE(rows.AddEntry(10, fresh));
    const std::int64_t g9 = rows.Entry(10).key;
    {
        CTantaiDb db;
        db.Open(0);
        TantaiGroupRec stored;
        ASSERT_EQ(db.ReadGroup(stored, g9), 1);
        EXPECT_EQ(Val(stored.slot), 9);
        EXPECT_EQ(Val(stored.bunyaKey), a);
    }
    EXPECT_FALSE(rows.AddEntry(10, fresh));  // taken

    // Transfer: store 配管, take it out in another work field, save there.
    EXPECT_EQ(rows.StoreTransfer(0, 0, false, 3), 1);
    EXPECT_EQ(rows.StoreTransfer(0, 0, false, 3), 1);
    EXPECT_EQ(rows.TransferArea().size(), 1u);  // stored twice, kept once
    EXPECT_FALSE(rows.CanTakeOutTransfer());    // not into its own work field
    EXPECT_EQ(rows.Save(), SaveResult::Saved);
    EXPECT_FALSE(GroupExists(g1));  // erased: deleted by the save with its symbols

    TantaiGroupRows other;
    other.SetTable(0, 0);
    other.SetParent(b);
    ASSERT_EQ(other.Load(), 1);
    // The area lives with the pane's table, not with the work field: hand it over as the pane does.
    rows.SetParent(b);
    ASSERT_EQ(rows.Load(), 1);
    ASSERT_TRUE(rows.CanTakeOutTransfer());
    EXPECT_EQ(rows.TakeOutTransfer(), 1);
    EXPECT_EQ(Val(rows.Entry(1).key), g3);
    EXPECT_EQ(rows.Save(), SaveResult::Saved);
    CTantaiDb db;
    db.Open(0);
    TantaiGroupRec moved;
    ASSERT_EQ(db.ReadGroup(moved, g3), 1);
    EXPECT_EQ(Val(moved.bunyaKey), b);
    EXPECT_EQ(Val(moved.slot), 0);
}

TEST_F(TantaiRowsTest, CopyingAGroupCopiesItsCompositionNamesAndSymbols)
{
    const std::int64_t a = AddBunya("電灯", 1);
    const std::int64_t g0 = AddGroup(a, "照明", 0, 4);
    AddGroup(a, "器具", 1, 0);
    TantaiGroupRows rows;
    rows.SetTable(0, 0);
    rows.SetParent(a);
    ASSERT_EQ(rows.Load(), 1);
    ASSERT_TRUE(rows.CopyRow(1));
    const TantaiGroupRec copy = rows.Entry(2);
    EXPECT_NE(Val(copy.key), g0);
    EXPECT_EQ(Val(rows.Entry(3).slot), 1);  // 器具 pushed on one slot (its number follows at the save)
    CTantaiDb db;
    ASSERT_EQ(db.Open(0), 1);
    TantaiGroupRec stored;
    ASSERT_EQ(db.ReadGroup(stored, copy.key), 1);
    EXPECT_EQ(Val(stored.slot), 1);
    TantaiKouseiRec k;
    EXPECT_EQ(db.ReadKousei(k, copy.key), 1);
    EXPECT_EQ(ReadSymbolsOf(db, copy.key).size(), 4u);
}

TEST(SlotGridTest, ColumnsHitsAndArrowMovesForSeveralWidths)
{
    struct Case {
        int viewWidth, columns, rows;
    };
    for (const Case& c : {Case{100, 1, 100}, Case{27 + 247, 1, 100}, Case{27 + 3 * 247 + 10, 3, 34},
                          Case{27 + 10 * 247, 10, 10}, Case{27 + 7 * 247, 7, 15}}) {
        SlotGrid g{100, 247, 91, SlotGrid::ColumnsFor(c.viewWidth, 27, 247)};
        EXPECT_EQ(Val(g.columns), Val(c.columns)) << c.viewWidth;
        EXPECT_EQ(g.Rows(), Val(c.rows)) << c.viewWidth;
        // Edges: left from column 0, right from the last column, up from row 0 stay put.
        EXPECT_EQ(g.Step(0, -1, 0), -1);
        EXPECT_EQ(g.Step(g.columns - 1, 1, 0), c.columns == 1 ? -1 : -1);
        EXPECT_EQ(g.Step(0, 0, -1), -1);
        EXPECT_EQ(g.Step(99, 0, 1), -1);
        EXPECT_EQ(g.Step(0, 0, 1), g.columns < 100 ? g.columns : -1);
    }
    SlotGrid three{100, 247, 91, 3};
    EXPECT_EQ(three.Step(97, 0, 1), -1);
    EXPECT_EQ(three.Step(98, 0, 1), -1);
    EXPECT_EQ(three.Step(99, 1, 0), -1);
    EXPECT_EQ(three.Step(96, 0, 1), 99);
    // Hits: the cell under a point, nothing past the columns or beyond slot 99.
    EXPECT_EQ(three.HitTest(250, 100, 0), 4);
    EXPECT_EQ(three.HitTest(250, 100, 5), 19);
    EXPECT_EQ(three.HitTest(3 * 247 + 1, 10, 0), -1);
    EXPECT_EQ(three.HitTest(300, 91 * 2, 31), -1);  // row 33, column 1: slot 100
    EXPECT_EQ(three.MaxFirstRow(91 * 5 + 40), 29);
    EXPECT_TRUE(three.InView(15, 5, 91 * 2));
    EXPECT_FALSE(three.InView(21, 5, 91 * 2));
}

}  // namespace

// A work field's copy refused by the master (its groups cannot be copied: the whole copy is
// taken back) leaves the work field below in its row, unmarked: nothing moves at the save.
TEST_F(TantaiRowsTest, ACopyTheMasterRefusesLeavesTheRowsBelowInPlace)
{
    const std::int64_t a = AddBunya("電灯", 1);
    const std::int64_t b = AddBunya("動力", 2);
    AddGroup(a, "照明", 0, 1);
    {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CTantaiDb::kFileName, DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, "CREATE TRIGGER refuse BEFORE INSERT ON \"単体グループ\" "
                                        "BEGIN SELECT RAISE(FAIL, 'refused'); END");
    }
    KoujiBunyaRows rows = LoadedBunya();
    EXPECT_FALSE(rows.CopyRow(1));
    EXPECT_EQ(Val(rows.Entry(1).key), a);
    EXPECT_EQ(Val(rows.Entry(2).key), b);
    EXPECT_EQ(Val(rows.Entry(3).key), 0);
    EXPECT_FALSE(rows.IsModified());
    EXPECT_EQ(StoredBunya().size(), 2u) << "the copied work field is taken back with its groups";
    EXPECT_EQ(StoredRow(b), 2);
}
