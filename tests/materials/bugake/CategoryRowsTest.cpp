/*
 * Exercises the category grids of the material master, MajorRows and MiddleRows, against real
 * database files in the fixture's data folder. Each test writes records directly through
 * CZairyouDb, points a grid at them with SetTable (and SetParent for the middle level), calls
 * Load, edits, and then compares the grid's entries with what a newly opened database returns.
 * That comparison separates edits stored at once, such as a new name or an erased row, from row
 * numbers that wait for Save. The later tests carry one grid object across several tables, because
 * the copy and transfer areas live in the grid and outlast SetTable and Load.
 */
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "materials/bugake/CategoryRows.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// Turns a UTF-8 literal into the CP932 bytes the records hold. The result is unwrapped without a
// check, so text passed here must have a CP932 form.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Every helper opens its own database object, so it reports what is stored and not what a grid
// under test holds in memory. Text passed to AddMajor and AddMiddle is UTF-8 and is converted
// there.
class CategoryRowsTest : public DataFolderTest {
protected:
    // Writes a major category straight into table `kind`; returns its key.
    static std::int64_t AddMajor(int kind, int kubun, const char* name, int row)
    {
        CZairyouDb db;
        // EXPECT is used here because gtest's ASSERT macros return without a value and so cannot
        // stand in a function that returns a key.
        EXPECT_EQ(db.Open(kind, kubun), 1);
        ZairyouDaibunruiRec r{};
        r.kubun = static_cast<std::int16_t>(kubun);
        CopySjisField(r.name, Sjis(name));
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteMajor(r), 1);
        // The record starts with key 0 and the key is read back only after the write, so callers
        // depend on WriteMajor filling it in.
        return r.key;
    }
    static std::int64_t AddMiddle(int kind, std::int64_t parent, const char* name, int row)
    {
        CZairyouDb db;
        EXPECT_EQ(db.Open(kind, 0), 1);
        ZairyouChuubunruiRec r{};
        // A middle category is tied to its major by this key alone; it carries no division of its
        // own, which is why the helper takes none.
        r.parentKey = parent;
        CopySjisField(r.name, Sjis(name));
        // A non-zero rate sets these records apart from middle categories created through SetName,
        // which NameEditRules expects to start at 0.
        r.profitRate = 125000;
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteMiddle(r), 1);
        return r.key;
    }
    // `count` materials under a middle category, the first one with a line symbol.
    static void AddDetails(int kind, std::int64_t parent, int count)
    {
        // A failed ASSERT in this void helper leaves only the helper; the calling test goes on and
        // fails later on its own counts.
        CZairyouDb db;
        ASSERT_EQ(db.Open(kind, 0), 1);
        for (int i = 1; i <= count; ++i) {
            ZairyouShousaiRec d{};
            d.parentKey = parent;
            CopySjisField(d.name, "CV" + std::to_string(i));
            d.prices[0] = 1000000 * i;
            d.row = static_cast<std::int16_t>(i);
            ASSERT_EQ(db.WriteDetail(d), 1);
            // One symbol per call, whatever the count, gives the tests a fixed number to look for:
            // 1 under a middle category whose symbols were copied, 0 where they were left behind.
            if (i == 1) {
                CZairyouSymbolDb sym;
                ASSERT_EQ(sym.Open(), 1);
                ZairyouSymbolRec s{};
                // The symbol record is found by the material's key, so the material has to be
                // written first to have one.
                s.key = d.key;
                s.displayFigure[0] = 0xA5;
                ASSERT_EQ(sym.Write(s), 1);
            }
        }
    }
    static ZairyouDaibunruiRec StoredMajor(int kind, std::int64_t key)
    {
        CZairyouDb db;
        ZairyouDaibunruiRec r{};
        // Division 0 does not limit a read by key: tests fetch majors of divisions 2, 3, 4 and 6
        // through this helper.
        EXPECT_EQ(db.Open(kind, 0), 1);
        EXPECT_EQ(db.ReadMajor(r, key), 1);
        return r;
    }
    // Here a failed read is the answer and not a test failure, unlike in StoredMajor, so this is
    // the one to use for keys that should be gone.
    static bool MajorExists(int kind, std::int64_t key)
    {
        CZairyouDb db;
        ZairyouDaibunruiRec r{};
        db.Open(kind, 0);
        return db.ReadMajor(r, key) == 1;
    }
    static std::vector<ZairyouChuubunruiRec> Middles(int kind, std::int64_t major)
    {
        CZairyouDb db;
        db.Open(kind, 0);
        return ReadMiddlesOf(db, major);
    }
    static std::vector<ZairyouShousaiRec> Details(int kind, std::int64_t middle)
    {
        CZairyouDb db;
        db.Open(kind, 0);
        return ReadDetailsOf(db, middle);
    }
    static int SymbolsOf(const std::vector<ZairyouShousaiRec>& details)
    {
        CZairyouSymbolDb sym;
        sym.Open();
        int n = 0;
        for (const auto& d : details) {
            ZairyouSymbolRec s{};
            if (sym.Read(s, d.key)) ++n;
        }
        return n;
    }
    // The save's one message: its text, with what the database said below it.
    bool Said(const char* text) const
    {
        // rfind with start position 0 can match only at the beginning, so this is a prefix test
        // and any lines after the expected text are ignored.
        for (const auto& m : messages.Messages())
            if (m.text.rfind(text, 0) == 0) return true;
        return false;
    }
    // A middle-level table of kind 1 under a new major category, with middle categories at the given rows.
    static MiddleRows MiddlesAt(std::initializer_list<int> rows)
    {
        // Row 0 is no grid row, so this parent would not show up in a major grid; only its key
        // matters here.
        const std::int64_t major = AddMajor(1, 1, "親", 0);
        MiddleRows t;
        t.SetTable(1, 0);
        t.SetParent(major);
        for (int row : rows) AddMiddle(1, major, ("中" + std::to_string(row)).c_str(), row);
        // Load comes last because the middle categories were written behind the grid's back and
        // appear in it only once it reads the table.
        t.Load();
        return t;
    }
};

TEST_F(CategoryRowsTest, LoadsByRowNumberAndSaveLeavesStrayRowsAlone)
{
    const auto a = AddMajor(1, 3, "配管", 5);
    const auto b = AddMajor(1, 3, "電線", 1);
    const auto zero = AddMajor(1, 3, "行ゼロ", 0);
    // Major grids have rows 1 to 500, so 501 is the first number past the end, as 0 is the last
    // one before the start.
    const auto high = AddMajor(1, 3, "範囲外", 501);
    const auto other = AddMajor(1, 4, "他区分", 2);

    MajorRows t;
    t.SetTable(1, 3);
    ASSERT_EQ(t.Load(), 1);
    EXPECT_EQ(Val(t.Entry(5).key), a);
    EXPECT_EQ(Val(t.Entry(1).key), b);
    // The major of division 4 is stored with row 2, so this row would be filled if Load ignored
    // the division.
    EXPECT_FALSE(t.Holds(2));
    EXPECT_FALSE(t.IsModified());

    // Saving stores the grid row as 行番号 and neither rewrites nor deletes the stray rows.
    ASSERT_TRUE(t.MoveRow(5, 3));
    ASSERT_TRUE(t.DeleteRows(1, 1));  // 電線 goes, 配管 closes up to row 2
    EXPECT_EQ(t.Save(), SaveResult::Saved);
    EXPECT_EQ(Val(StoredMajor(1, a).row), 2);
    EXPECT_FALSE(MajorExists(1, b));
    EXPECT_EQ(Val(StoredMajor(1, zero).row), 0);
    EXPECT_EQ(Val(StoredMajor(1, high).row), 501);
    EXPECT_EQ(Val(StoredMajor(1, other).row), 2);
    EXPECT_FALSE(t.IsModified());
}

TEST_F(CategoryRowsTest, EraseStoresRowZeroAtOnceAndSaveRemovesWithChildren)
{
    const auto major = AddMajor(1, 1, "配管", 1);
    const auto middle = AddMiddle(1, major, "鋼管", 1);
    AddDetails(1, middle, 3);
    MajorRows t;
    t.SetTable(1, 1);
    t.Load();

    // Erasing leaves the row empty and moves the entry to Removed, whereas DeleteRows closes the
    // gap. The children stay in the database until Save deletes the major together with its middle
    // categories and their materials.
    ASSERT_EQ(t.EraseRows(1, 1), 1);
    EXPECT_FALSE(t.Holds(1));
    EXPECT_EQ(Val(StoredMajor(1, major).row), 0);  // written at once, before the save
    ASSERT_EQ(t.Removed().size(), 1u);
    // The removed entry keeps its former row although the stored one is already 0; Restore needs
    // it to know where to put the entry back.
    EXPECT_EQ(Val(t.Removed()[0].row), 1);

    EXPECT_EQ(t.Save(), SaveResult::Saved);
    EXPECT_FALSE(MajorExists(1, major));
    EXPECT_TRUE(Middles(1, major).empty());
    EXPECT_TRUE(Details(1, middle).empty());
    EXPECT_TRUE(t.Removed().empty());
}

TEST_F(CategoryRowsTest, RestorePutsKeysBackAtFormerRowsPushingDown)
{
    MiddleRows t = MiddlesAt({1, 2, 3});
    const auto k1 = t.Entry(1).key, k2 = t.Entry(2).key;
    ASSERT_EQ(t.EraseRows(1, 2), 1);
    // Row 1 is taken meanwhile: restoring row 1 pushes it down to the next empty row.
    ASSERT_TRUE(t.MoveRow(3, 1));
    // The numbers are indexes into Removed, not grid rows, and they are handled in order. k1 goes
    // to row 1 and pushes the moved entry to 2, then k2 goes to row 2 and pushes it to 3. In the
    // reverse order k2 would end up in row 3.
    ASSERT_TRUE(t.Restore({0, 1}));
    EXPECT_EQ(Val(t.Entry(1).key), k1);
    EXPECT_EQ(Val(t.Entry(2).key), k2);
    EXPECT_TRUE(t.Holds(3));
    EXPECT_TRUE(t.Removed().empty());
    EXPECT_EQ(t.Save(), SaveResult::Saved);
    // All three are still stored, so Save no longer treats the restored entries as removed.
    EXPECT_EQ(Middles(1, t.Parent()).size(), 3u);
}

TEST_F(CategoryRowsTest, RestoreWithoutRoomSaysSoAndKeepsTheEntry)
{
    MiddleRows t = MiddlesAt({});
    // The middle level has 200 rows; filling them all leaves no empty row for a restore to push
    // entries into.
    for (int row = 1; row <= 200; ++row) ASSERT_EQ(t.SetName(row, "x"), NameEdit::Added);
    ASSERT_EQ(t.EraseRows(150, 150), 1);
    ASSERT_EQ(t.SetName(150, "y"), NameEdit::Added);  // the only empty row is taken again
    EXPECT_FALSE(t.Restore({0}));
    EXPECT_TRUE(Said(kRestoreFailedText));
    // A refused restore must not lose the entry, so it can be tried again once a row is free.
    EXPECT_EQ(t.Removed().size(), 1u);
}

TEST_F(CategoryRowsTest, StandardMajorsCannotBeRestored)
{
    AddMajor(0, 1, "標準", 1);
    MajorRows t;
    t.SetTable(0, 1);
    t.Load();
    t.EraseRows(1, 1);
    // Kind 0 is the standard table. The enabling check and the operation itself both refuse, so a
    // caller that skips the check still restores nothing.
    EXPECT_FALSE(t.CanRestore());
    EXPECT_FALSE(t.Restore({0}));
}

TEST_F(CategoryRowsTest, InsertCases)
{
    struct Case { std::vector<int> filled; int at; bool done; std::vector<int> after; };
    const Case cases[] = {
        {{199}, 199, true, {200}},               // old row 199 moves to 200
        {{3, 4}, 3, true, {4, 5}},
        {{3, 4, 6}, 3, true, {4, 5, 7}},        // everything down to the last empty row moves
        {{}, 200, false, {}},                    // last row
        {{198, 199, 200}, 198, false, {198, 199, 200}},  // nothing empty below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // MiddlesAt takes an initializer_list, which a vector cannot become, so the grid starts
        // empty, the rows are written under its parent, and Load runs a second time.
        MiddleRows t = MiddlesAt({});
        for (int row : c.filled) AddMiddle(1, t.Parent(), "m", row);
        t.Load();
        EXPECT_EQ(t.CanInsertRow(c.at), c.done);
        EXPECT_EQ(t.InsertRow(c.at), c.done);
        for (int row : c.after) EXPECT_TRUE(t.Holds(row)) << row;
        // After a refusal row `at` keeps whatever it had, filled in the 198 case and empty in the
        // 200 case, so its emptiness is checked only when the insert happened.
        if (c.done) {
            EXPECT_FALSE(t.Holds(c.at));
        }
    }
}

TEST_F(CategoryRowsTest, DeleteOfEmptyRowsClosesUpWithoutTouchingTheDatabase)
{
    MiddleRows t = MiddlesAt({1, 4, 200});
    const auto k4 = t.Entry(4).key;
    // Two rows are taken out, so everything below moves up by two: row 4 becomes 2 and row 200
    // becomes 198. No entry was removed, yet the grid counts as modified because the stored row
    // numbers are now out of date.
    ASSERT_EQ(t.DeleteRows(2, 3), 1);
    EXPECT_EQ(Val(t.Entry(2).key), k4);
    EXPECT_TRUE(t.Holds(198));
    EXPECT_FALSE(t.Holds(200));
    EXPECT_TRUE(t.Removed().empty());
    EXPECT_TRUE(t.IsModified());
}

TEST_F(CategoryRowsTest, CopyEnableRulesDifferByLevel)
{
    // Only the next row free: the middle level refuses, the major level copies into it.
    MiddleRows mid = MiddlesAt({});
    for (int row = 1; row <= 200; ++row)
        if (row != 11) mid.SetName(row, "m");
    // At the middle level the row directly below does not count as room. With only row 11 empty,
    // row 10 is refused, while row 9 is accepted because the empty row lies two below it.
    EXPECT_FALSE(mid.CanCopyRow(10));
    EXPECT_TRUE(mid.CanCopyRow(9));
    EXPECT_FALSE(mid.CanCopyRow(200));
    EXPECT_FALSE(mid.CanCopyRow(11));  // empty row

    MajorRows maj;
    maj.SetTable(1, 2);
    maj.Load();
    maj.SetName(1, "a");
    EXPECT_TRUE(maj.CanCopyRow(1));
    EXPECT_FALSE(maj.CanCopyRow(500));
}

TEST_F(CategoryRowsTest, CopyOfMajorWritesNewKeysForEveryChildAndNoSymbols)
{
    const auto major = AddMajor(1, 2, "盤", 1);
    AddMajor(1, 2, "次", 2);
    std::vector<std::int64_t> oldMiddles;
    for (int i = 1; i <= 3; ++i) {
        oldMiddles.push_back(AddMiddle(1, major, "分電盤", i));
        AddDetails(1, oldMiddles.back(), 10);
    }
    MajorRows t;
    t.SetTable(1, 2);
    t.Load();
    // Taken before the copy, because afterwards row 2 holds the copy and this entry has moved to
    // row 3.
    const auto next = t.Entry(2).key;
    ASSERT_TRUE(t.CopyRow(1));
    EXPECT_EQ(Val(t.Entry(3).key), next);  // the next row was pushed down
    const auto copy = t.Entry(2).key;
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, major);
    // Save has not been called, so the copy and its children are written by CopyRow itself.
    EXPECT_EQ(Val(StoredMajor(1, copy).kubun), 2);
    const auto middles = Middles(1, copy);
    ASSERT_EQ(middles.size(), 3u);
    for (const auto& m : middles) {
        EXPECT_EQ(std::count(oldMiddles.begin(), oldMiddles.end(), Val(m.key)), 0);
        const auto details = Details(1, m.key);
        EXPECT_EQ(details.size(), 10u);
        // Each source middle category has one material with a symbol, so 0 shows that CopyRow
        // leaves symbols behind, unlike taking entries out of the copy area.
        EXPECT_EQ(SymbolsOf(details), 0);
    }
    EXPECT_EQ(Middles(1, major).size(), 3u);  // the source is untouched
}

TEST_F(CategoryRowsTest, MoveCases)
{
    struct Case { int from, to; bool moved; std::vector<int> order; };  // order: rows 1..4 by name
    const Case cases[] = {
        {1, 3, true, {2, 3, 1, 4}},
        {4, 2, true, {1, 4, 2, 3}},
        {2, 6, true, {1, 0, 3, 4}},  // onto an empty row
        {2, 2, false, {1, 2, 3, 4}},
        {2, 0, false, {1, 2, 3, 4}},  // header row
        {5, 1, false, {1, 2, 3, 4}},  // empty source
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ">" + std::to_string(c.to));
        MiddleRows t = MiddlesAt({1, 2, 3, 4});
        // Index 0 stands for an empty row, whose key is 0. An order of {1, 0, 3, 4} therefore
        // means row 2 was left empty and rows 3 and 4 did not close up, while {2, 3, 1, 4} means
        // the rows between source and target moved up by one.
        std::int64_t keys[5] = {0, t.Entry(1).key, t.Entry(2).key, t.Entry(3).key, t.Entry(4).key};
        EXPECT_EQ(t.MoveRow(c.from, c.to), c.moved);
        EXPECT_EQ(t.IsModified(), c.moved);
        for (int row = 1; row <= 4; ++row) EXPECT_EQ(Val(t.Entry(row).key), keys[c.order[row - 1]]);
    }
}

TEST_F(CategoryRowsTest, NameEditRules)
{
    MajorRows t;
    t.SetTable(1, 4);
    t.Load();
    ASSERT_EQ(t.SetName(7, Sjis("新しい大分類")), NameEdit::Added);
    const auto key = t.Entry(7).key;
    const auto stored = StoredMajor(1, key);  // written at once, with the current division
    EXPECT_EQ(Val(stored.kubun), 4);
    EXPECT_EQ(Val(stored.row), 7);

    EXPECT_EQ(t.SetName(7, ""), NameEdit::EmptyRefused);
    EXPECT_TRUE(Said(MajorLevel::kEmptyNameText));
    EXPECT_EQ(SjisFieldText(t.Entry(7).name, 31), Sjis("新しい大分類"));

    // 16 double-byte characters are cut to 15 (30 bytes), never in the middle of one.
    ASSERT_EQ(t.SetName(7, Sjis("あいうえおかきくけこさしすせそた")), NameEdit::Renamed);
    EXPECT_EQ(SjisFieldText(t.Entry(7).name, 31), Sjis("あいうえおかきくけこさしすせそ"));

    MiddleRows m = MiddlesAt({});
    ASSERT_EQ(m.SetName(1, "x"), NameEdit::Added);
    // Read from the database and not from the grid, so it also shows that a new middle category is
    // written at once.
    EXPECT_EQ(Val(Middles(1, m.Parent()).at(0).profitRate), 0);
}

TEST_F(CategoryRowsTest, FailedSaveKeepsTheModifiedFlag)
{
    MajorRows t;
    t.SetTable(1, 1);
    t.Load();
    t.SetName(1, "a");
    t.SetName(2, "b");
    // The two names are already stored, so this move is the change that is still waiting for Save.
    ASSERT_TRUE(t.MoveRow(2, 5));
    {
        // The inner block closes the stream, so the damaged contents are on disk before Save tries
        // to open the file.
        std::ofstream broken(Folders::Master() / CZairyouDb::kFileNames[1], std::ios::binary | std::ios::trunc);
        broken << "not a database";
    }
    // Earlier messages are dropped so that the count below covers Save alone.
    messages.Clear();
    EXPECT_EQ(t.Save(), SaveResult::NotOpened);
    EXPECT_TRUE(t.IsModified());
    EXPECT_TRUE(Said(kSaveFailedText));
    // What could not be opened before the engine's cause, as in every master's save message.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind(std::string(kSaveFailedText) + "\n材料マスターをオープンできません。\n", 0), 0u)
        << messages.Messages()[0].text;
}

TEST_F(CategoryRowsTest, CopyAreaReadsEachEntryFromItsOwnTable)
{
    // Kind 2 majors with their contents; the standard table has none of them.
    std::vector<std::int64_t> sources;
    for (int i = 1; i <= 5; ++i) {
        sources.push_back(AddMajor(2, 1, ("物価" + std::to_string(i)).c_str(), i));
        const auto mid = AddMiddle(2, sources.back(), "中", 1);
        AddDetails(2, mid, 2);
    }
    MajorRows t;
    EXPECT_EQ(t.StoreCopyArea(0, 0), 0);  // no table yet
    t.SetTable(1, 1);
    t.Load();
    EXPECT_EQ(t.StoreCopyArea(0, 0), 0);  // kind 1 stores nothing
    t.SetTable(2, 1);
    t.Load();
    // The range 0 to 0 takes the whole grid, here all five filled rows. Kind 2 may store, while
    // kind 1 stored nothing just above.
    EXPECT_EQ(t.StoreCopyArea(0, 0), 5);
    EXPECT_EQ(t.StoreCopyArea(2, 2), 1);  // same key: replaced, not added
    EXPECT_EQ(t.CopyArea().size(), 5u);
    EXPECT_FALSE(t.CanTakeOutCopyArea());

    // The 複合単価 table (kind 4) of division 6 has three free rows.
    t.SetTable(4, 6);
    t.Load();
    for (int row = 1; row <= 500; ++row)
        if (row != 10 && row != 20 && row != 30) t.SetName(row, "f");
    ASSERT_TRUE(t.CanTakeOutCopyArea());
    // Five entries meet three empty rows: three are placed in rows 10, 20 and 30, and the area is
    // emptied all the same, so the other two are not kept for a later take-out.
    EXPECT_EQ(t.TakeOutCopyArea(), 3);
    EXPECT_TRUE(t.CopyArea().empty());
    for (int row : {10, 20, 30}) {
        const auto stored = StoredMajor(4, t.Entry(row).key);
        // The sources belong to division 1; a copy takes the division of the grid it is placed in.
        EXPECT_EQ(Val(stored.kubun), 6);
        const auto mids = Middles(4, stored.key);
        ASSERT_EQ(mids.size(), 1u);
        const auto details = Details(4, mids[0].key);
        EXPECT_EQ(details.size(), 2u);
        EXPECT_EQ(SymbolsOf(details), 1);  // line symbols come along
    }
}

TEST_F(CategoryRowsTest, MiddleCopyAreaTakesOutUnderTheCurrentMajor)
{
    const auto stdMajor = AddMajor(0, 1, "標準", 1);
    const auto mid = AddMiddle(0, stdMajor, "標準中", 1);
    AddDetails(0, mid, 4);
    MiddleRows t;
    t.SetTable(0, 1);
    t.SetParent(stdMajor);
    t.Load();
    EXPECT_TRUE(t.CanStoreCopyArea(1));
    ASSERT_EQ(t.StoreCopyArea(1, 1), 1);

    const auto own = AddMajor(1, 1, "独自", 1);
    t.SetTable(1, 1);
    // The new parent has to be set before the take-out, since the copies are attached to the major
    // showing at that moment. The area filled from the standard table survives the switch.
    t.SetParent(own);
    t.Load();
    ASSERT_EQ(t.TakeOutCopyArea(), 1);
    const auto placed = t.Entry(1);
    EXPECT_NE(Val(placed.key), mid);
    EXPECT_EQ(Val(placed.parentKey), own);
    const auto details = Details(1, placed.key);
    EXPECT_EQ(details.size(), 4u);
    EXPECT_EQ(SymbolsOf(details), 1);
}

TEST_F(CategoryRowsTest, TransferMovesRowsToAnotherMajorOfTheSameTableOnly)
{
    const auto a = AddMajor(1, 1, "A", 1);
    const auto b = AddMajor(1, 1, "B", 2);
    const auto m1 = AddMiddle(1, a, "m1", 1);
    AddDetails(1, m1, 2);
    AddMiddle(1, a, "m2", 2);

    MiddleRows t;
    t.SetTable(1, 1);
    t.SetParent(a);
    t.Load();
    EXPECT_EQ(t.StoreTransfer(1, 2, true, 0), 2);
    EXPECT_FALSE(t.CanTakeOutTransfer());  // still in A

    // Another table with the same parent key showing: not there.
    t.SetTable(4, 1);
    t.SetParent(b);
    t.Load();
    EXPECT_FALSE(t.CanTakeOutTransfer());

    // SetParent is not repeated: the grid keeps B as its parent across SetTable. Now both
    // conditions hold, the same table as the stored rows and a different major.
    t.SetTable(1, 1);
    t.Load();
    ASSERT_TRUE(t.CanTakeOutTransfer());
    EXPECT_EQ(t.TakeOutTransfer(), 2);
    EXPECT_TRUE(t.TransferArea().empty());
    EXPECT_EQ(t.Save(), SaveResult::Saved);
    EXPECT_TRUE(Middles(1, a).empty());
    const auto moved = Middles(1, b);
    ASSERT_EQ(moved.size(), 2u);
    // A transfer keeps the middle category's key and changes its parent, so the materials need no
    // rewriting and are still found under m1. A copy would have given new keys.
    EXPECT_EQ(Details(1, m1).size(), 2u);  // materials follow their middle category
}

}  // namespace
