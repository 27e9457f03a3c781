/*
 * Tests CShousaiRows, the model behind the rows of one middle category's materials, against real
 * database files. A typical test writes materials with the fixture, names the table and category
 * with SetTable and SetMiddle, calls Load, edits the rows, then compares what the model shows with
 * what the database holds. Much of it concerns when a change is stored: new rows, copies and CSV
 * merges are written at once, while renames, moves, removals and transfers wait for Save. Refusals
 * by the database are staged with SQL triggers or a file that is no database, and the collected
 * messages show what the user would be told.
 */
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/Folders.h"
#include "common/Money.h"
#include "materials/bugake/ShousaiFixture.h"
#include "materials/bugake/ShousaiRows.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

using namespace shousai_fixture;

namespace {

// Gives each test a fresh pair of middle categories in the table of kind 1, plus helpers that read
// a model's rows as plain names and row numbers.
class ShousaiRowsTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because MakeMiddles already opens and writes the
        // material table.
        DataFolderTest::SetUp();
        mids = MakeMiddles();
    }
    // The table of middle category a with materials at the given rows (named "M<row>").
    CShousaiRows RowsAt(std::initializer_list<int> rows)
    {
        // The price is 1000 + row, so each row has amounts of its own. Amounts count 10000 to the
        // yen: row 2 gets prices[0] = 1002 * 10000 = 10020000 and costs[0] = 1002 * 7000 =
        // 7014000. Each call adds new records, so calling this twice with the same row stores two
        // materials there.
        for (int r : rows) AddMaterial(mids.a.key, r, ("M" + std::to_string(r)).c_str(), 1000 + r);
        CShousaiRows t;
        t.SetTable(1, 1);
        t.SetMiddle(mids.a);
        EXPECT_EQ(t.Load(), 1);
        return t;
    }
    static std::string Name(const CShousaiRows& t, int row) { return SjisFieldText(t.Row(row).name); }
    // Row numbers that hold a material, scanned upwards from 1, so expected lists must be in
    // ascending order.
    static std::vector<int> Filled(const CShousaiRows& t)
    {
        std::vector<int> out;
        for (int n = 1; n <= kShousaiRows; ++n)
            if (t.Holds(n)) out.push_back(n);
        return out;
    }
    // The save's one message: its text, with what the database said below it.
    bool Said(const char* text) const
    {
        // Matches the start of the message only, so the database's own wording may follow the
        // expected text without breaking a test.
        for (const auto& m : messages.Messages())
            if (m.text.rfind(text, 0) == 0) return true;
        return false;
    }
    // The grid's reading of a row: the stored row with the typed texts.
    static ZairyouShousaiRec Typed(const CShousaiRows& t, int row, const char* name, const char* spec = nullptr)
    {
        // Starting from the current row keeps its key, prices and other fields, as an edit changes
        // just the typed texts. A null spec leaves the stored one alone, while an empty string
        // would clear it.
        ZairyouShousaiRec r = t.Row(row);
        CopySjisField(r.name, Sjis(name));
        if (spec) CopySjisField(r.spec, Sjis(spec));
        return r;
    }
    // Both categories belong to the same major one, and their keys are set once SetUp has written
    // them.
    Middles mids;
};

TEST_F(ShousaiRowsTest, LoadPlacesMaterialsByRowNumberAndTheLaterOfTwoWins)
{
    AddMaterial(mids.a.key, 3, "first three");
    AddMaterial(mids.a.key, 3, "second three");
    AddMaterial(mids.a.key, 0, "row zero");
    AddMaterial(mids.a.key, 501, "row 501");
    AddMaterial(mids.a.key, 500, "last");
    AddMaterial(mids.b.key, 1, "other middle");
    CShousaiRows t;
    t.SetTable(1, 1);
    t.SetTable(5, 3);  // ignored
    t.SetMiddle(mids.a);
    ASSERT_EQ(t.Load(), 1);
    EXPECT_EQ(t.TableKind(), 1);
    // Rows 0 and 501 lie outside 1 to 500 and are not shown, and category b's material is not
    // loaded. The two materials at row 3 share one place, which the one written later takes.
    EXPECT_EQ(Filled(t), (std::vector<int>{3, 500}));
    EXPECT_EQ(Name(t, 3), "second three");
    EXPECT_FALSE(t.IsChanged());

    // Saving touches neither the hidden rows nor the first of the pair.
    t.SetChanged();
    // Nothing was edited, so SetChanged is what makes Save do its work; an unchanged model would
    // answer NothingToSave.
    ASSERT_EQ(t.Save(), SaveResult::Saved);
    const auto stored = Stored(mids.a.key);
    // Five are stored for category a: two at row 3 and one each at rows 0, 500 and 501. Materials
    // the pane cannot show must survive a save.
    ASSERT_EQ(stored.size(), 5u);
    for (const auto& s : stored) {
        const std::string n = SjisFieldText(s.name);
        if (n == "row zero") {
            EXPECT_EQ(Val(s.row), 0);
        }
        if (n == "row 501") {
            EXPECT_EQ(Val(s.row), 501);
        }
    }
}

// Every filled row gets the symbol stored under its key, a row without one none, however the
// keys of other materials' symbols lie between; a load of a table whose files are missing makes
// them, as every open of the pane does.
TEST_F(ShousaiRowsTest, LoadReadsEachRowsSymbolAndMakesMissingFiles)
{
    CShousaiRows none;
    // Table 2 has not been opened yet in this test, so the load finds neither its file nor any
    // material under the key of category a.
    none.SetTable(2, 1);
    none.SetMiddle(mids.a);
    ASSERT_EQ(none.Load(), 1);
    EXPECT_TRUE(Filled(none).empty());
    EXPECT_TRUE(std::filesystem::exists(Folders::Master() / CZairyouDb::kFileNames[2]));
    EXPECT_TRUE(std::filesystem::exists(Folders::Master() / CZairyouSymbolDb::kFileName));

    // Middle b's materials (with symbols) are made between a's, so their keys lie among a's.
    for (int row = 1; row <= 6; ++row) {
        // Category a is filled from row 6 up to row 1, so its rows run against the order in which
        // its materials were made. A lookup that relied on both rising together would mix up the
        // symbols.
        AddMaterial(mids.a.key, 7 - row, ("M" + std::to_string(7 - row)).c_str());
        // The runs of b's materials are 20 long except the third, which covers rows 60 to 62. The
        // reading thus has to cope with long and short stretches of foreign keys between two of
        // a's.
        AddMaterials(mids.b.key, 20 * row, 20 * row + (row == 3 ? 2 : 19), "B");
    }
    {
        CZairyouSymbolDb sym;
        ASSERT_EQ(sym.Open(), 1);
        auto write = [&](std::int64_t key, int figure) {
            ZairyouSymbolRec s{};
            s.key = key;
            // The figure goes into the first display byte and into print byte 127, so a record
            // that was read only in part would show up in the checks.
            s.displayFigure[0] = static_cast<unsigned char>(figure);
            s.printFigure[127] = static_cast<unsigned char>(figure);
            ASSERT_EQ(sym.Write(s), 1);
        };
        // 0xEE marks the symbols of category b. It would appear as 238 in the list below if one of
        // them landed on a row of a.
        for (const auto& m : Stored(mids.b.key)) write(Val(m.key), 0xEE);
        for (const auto& m : Stored(mids.a.key))
            if (Val(m.row) != 2 && Val(m.row) != 5) write(Val(m.key), Val(m.row));
    }
    CShousaiRows t;
    t.SetTable(1, 1);
    t.SetMiddle(mids.a);
    ASSERT_EQ(t.Load(), 1);
    ASSERT_EQ(Filled(t), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    std::vector<int> figures;
    for (int row = 1; row <= 6; ++row) {
        const ZairyouSymbolRec* s = t.Symbol(row);
        // Symbol gives null for a row without one, noted here as -1. Rows 2 and 5 were left out
        // above; the others carry their own row number as figure.
        figures.push_back(s ? s->displayFigure[0] : -1);
        if (s) {
            EXPECT_EQ(Val(s->key), Val(t.Row(row).key));
            EXPECT_EQ(s->printFigure[127], row);
        }
    }
    EXPECT_EQ(figures, (std::vector<int>{1, -1, 3, 4, -1, 6}));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ShousaiRowsTest, EditsAddVariantsRefuseEmptyNamesAndWaitForTheSave)
{
    CShousaiRows t = RowsAt({3});
    // Kept as a copy taken before any edit, so the later checks compare with the original values
    // and key.
    const ZairyouShousaiRec above = t.Row(3);

    // A 規格 typed under a material: a variant with its values, written at once.
    ASSERT_EQ(t.EndEdit(5, kColSpec, Typed(t, 5, "", "600V 2sq")), ShousaiEdit::Added);
    // Row 4 is empty, so the variant takes its values from row 3, the nearest filled row above. It
    // still gets its own key and its own row number, 5, in the database.
    const ZairyouShousaiRec variant = t.Row(5);
    EXPECT_NE(Val(variant.key), 0);
    EXPECT_NE(Val(variant.key), Val(above.key));
    EXPECT_EQ(SjisFieldText(variant.name), "M3");
    EXPECT_EQ(SjisFieldText(variant.spec), "600V 2sq");
    EXPECT_EQ(Val(variant.prices[2]), Val(above.prices[2]));
    EXPECT_EQ(Val(variant.parentKey), mids.a.key);
    ZairyouShousaiRec stored{};
    ASSERT_TRUE(StoredDetail(variant.key, stored));
    EXPECT_EQ(Val(stored.row), 5);

    // Row 1 has nothing above: a 規格 alone has no 品名.
    messages.Clear();
    EXPECT_EQ(t.EndEdit(1, kColSpec, Typed(t, 1, "", "x")), ShousaiEdit::EmptyName);
    EXPECT_TRUE(Said(kEmptyMaterialNameText));
    EXPECT_FALSE(t.Holds(1));

    // Clearing the name of a stored row is refused and the row keeps its name.
    EXPECT_EQ(t.EndEdit(3, kColName, Typed(t, 3, "")), ShousaiEdit::EmptyName);
    EXPECT_EQ(Name(t, 3), "M3");

    // A changed stored row reaches the database only with the save.
    ASSERT_EQ(t.EndEdit(3, kColName, Typed(t, 3, "改名")), ShousaiEdit::Changed);
    // The model already has the new name, but the stored record must still say M3 until Save has
    // run.
    ASSERT_TRUE(StoredDetail(above.key, stored));
    EXPECT_EQ(SjisFieldText(stored.name), "M3");
    ASSERT_EQ(t.Save(), SaveResult::Saved);
    ASSERT_TRUE(StoredDetail(above.key, stored));
    EXPECT_EQ(SjisFieldText(stored.name), Sjis("改名"));
    EXPECT_FALSE(t.IsChanged());
}

TEST_F(ShousaiRowsTest, ANewMaterialTheDatabaseRefusesStaysEmpty)
{
    // The pane is loaded before the trigger exists, so the refusal strikes the new row's insert
    // and nothing earlier.
    CShousaiRows t = RowsAt({});
    {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CZairyouDb::kFileNames[1], DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, "CREATE TRIGGER refuse_new BEFORE INSERT ON \"材料詳細\" "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    messages.Clear();
    EXPECT_EQ(t.EndEdit(2, kColName, Typed(t, 2, "new")), ShousaiEdit::NotWritten);
    // A refused insert must leave no trace: a row shown without a stored record would have no key
    // for later saves to write to.
    EXPECT_FALSE(t.Holds(2));
    EXPECT_TRUE(Said(kNewMaterialFailedText));
    EXPECT_FALSE(t.IsChanged());
}

// A copy the database refuses: the rows below stay in their rows and nothing is marked to move.
TEST_F(ShousaiRowsTest, ACopyTheDatabaseRefusesLeavesTheRowsBelowInPlace)
{
    CShousaiRows t = RowsAt({4, 5, 8});
    {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CZairyouDb::kFileNames[1], DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, "CREATE TRIGGER refuse_new BEFORE INSERT ON \"材料詳細\" "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // Starts as true so that the false checked below can only come from CopyRow itself.
    bool written = true;
    EXPECT_EQ(t.CopyRow(4, &written), 0);
    EXPECT_FALSE(written);
    // Row 5 is taken, so a successful copy would have pushed rows 5 and 8 down to 6 and 9. Since
    // the insert fails, that shift must not remain, or the next save would store moved row numbers
    // for a copy that does not exist.
    EXPECT_EQ(Filled(t), (std::vector<int>{4, 5, 8}));
    EXPECT_EQ(Name(t, 5), "M5");
    EXPECT_FALSE(t.IsChanged());
}

TEST_F(ShousaiRowsTest, SaveWritesRowNumbersAndDeletesRemovedRowsOnlyThen)
{
    CShousaiRows t = RowsAt({1, 2, 4});
    // Keys are noted first because the rows are about to move, and the database is asked by key.
    const std::int64_t k1 = t.Row(1).key, k2 = t.Row(2).key, k4 = t.Row(4).key;
    ASSERT_TRUE(t.MoveRow(1, 9));  // rows 2 and 4 stay; 1 goes to the empty row 9
    t.EraseRows(2, 2);
    EXPECT_EQ(Stored(mids.a.key).size(), 3u) << "nothing deleted before the save";
    ASSERT_EQ(t.Save(), SaveResult::Saved);
    ZairyouShousaiRec r{};
    ASSERT_TRUE(StoredDetail(k1, r));
    EXPECT_EQ(Val(r.row), 9);
    ASSERT_TRUE(StoredDetail(k4, r));
    EXPECT_EQ(Val(r.row), 4);
    EXPECT_FALSE(StoredDetail(k2, r));
    EXPECT_TRUE(t.Removed().empty());
    // A successful save clears both the changed mark and the list of removed rows, so a second one
    // has nothing left to do.
    EXPECT_EQ(t.Save(), SaveResult::NothingToSave);
}

TEST_F(ShousaiRowsTest, ARefusedRowInTheMiddleOfASaveLeavesTheLaterRowsSavedAndTheChangesKept)
{
    CShousaiRows t = RowsAt({1, 2, 3, 6});
    const std::int64_t k3 = t.Row(3).key, k6 = t.Row(6).key;
    // M2 itself is not edited in this test. The save still fails on it, which shows that Save also
    // updates filled rows whose content has not changed.
    RefuseUpdatesOf("M2");
    ASSERT_TRUE(t.MoveRow(3, 10));
    t.EraseRows(6, 6);
    messages.Clear();
    EXPECT_EQ(t.Save(), SaveResult::PartlyFailed);
    ZairyouShousaiRec r{};
    ASSERT_TRUE(StoredDetail(k3, r));
    EXPECT_EQ(Val(r.row), 10) << "rows after the refused one are written";
    EXPECT_FALSE(StoredDetail(k6, r)) << "the removed row is deleted";
    // The changed mark stays although rows 3 and 6 got through, so the user can save again for the
    // row that was refused.
    EXPECT_TRUE(t.IsChanged());
    EXPECT_TRUE(Said(kSavePartlyFailedText));
    // One failed save, one message, with the database's refusal as its cause.
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The message starts with the fixed text but is not equal to it, because the cause stands
    // below.
    EXPECT_NE(messages.Messages()[0].text, kSavePartlyFailedText);
}

TEST_F(ShousaiRowsTest, ADatabaseThatDoesNotOpenKeepsEverything)
{
    CShousaiRows t = RowsAt({1, 2});
    t.EraseRows(1, 1);
    {
        // Truncating and overwriting the file makes the next opening fail. The block closes the
        // stream, so the text is on disk before Save runs.
        std::ofstream broken(Folders::Master() / CZairyouDb::kFileNames[1], std::ios::binary | std::ios::trunc);
        broken << "not a database";
    }
    messages.Clear();
    EXPECT_EQ(t.Save(), SaveResult::NotOpened);
    EXPECT_TRUE(t.IsChanged());
    // The erased row must stay listed: its record has not been deleted yet, and a later save still
    // has to do that.
    EXPECT_EQ(t.Removed().size(), 1u);
    EXPECT_TRUE(Said(kSaveFailedText));
    // One box: the save, what could not be opened, then the engine's cause, as every master's.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind(std::string(kSaveFailedText) + "\n材料マスターをオープンできません。\n", 0), 0u)
        << messages.Messages()[0].text;
}

TEST_F(ShousaiRowsTest, InsertMovesRowsDownToTheLastEmptyRow)
{
    // absorbed is the empty row that takes up the shift, which InsertRow returns; 0 means there
    // was no empty row from the insert position down and nothing moved, as with 499 and 500 both
    // filled.
    struct Case {
        std::vector<int> filled;
        int at;
        int absorbed;
        std::vector<int> after;
    };
    const Case cases[] = {
        // Row 500 empty: everything from 10 on moves down one; the gap at 13 travels too.
        {{10, 11, 12, 14}, 10, 500, {11, 12, 13, 15}},
        // Row 500 filled: only down to the last empty row (498).
        {{10, 11, 499, 500}, 10, 498, {11, 12, 499, 500}},
        {{499, 500}, 499, 0, {499, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        CShousaiRows t;
        t.SetTable(1, 1);
        // New categories for each case keep the materials of the earlier cases out of the load.
        const Middles m = MakeMiddles();
        for (int r : c.filled) AddMaterial(m.a.key, r, "x");
        t.SetMiddle(m.a);
        t.Load();
        EXPECT_EQ(t.InsertRow(c.at), c.absorbed);
        EXPECT_EQ(Filled(t), c.after);
    }
}

TEST_F(ShousaiRowsTest, DeleteClosesUpAndEraseLeavesGaps)
{
    CShousaiRows t = RowsAt({2, 4, 7});
    // The bounds come in reverse order and are taken as rows 3 to 5. Three rows go, so the
    // material at row 7 moves up to 4, while row 2 lies above and stays.
    t.DeleteRows(5, 3);  // only row 4 filled
    EXPECT_EQ(Filled(t), (std::vector<int>{2, 4}));
    EXPECT_EQ(Name(t, 4), "M7");
    ASSERT_EQ(t.Removed().size(), 1u);
    EXPECT_EQ(Val(t.Removed()[0].row), 4);
    t.EraseRows(1, 4);
    EXPECT_TRUE(Filled(t).empty());
    ASSERT_EQ(t.Removed().size(), 3u);
    // Removed rows are appended in row order and keep the row they had when they went: first 4
    // (M4), then 2 and 4 (M7). Restore relies on that row number to know where they belong.
    EXPECT_EQ(Val(t.Removed()[1].row), 2);
}

TEST_F(ShousaiRowsTest, RestorePushesRowsDownOrIsRefused)
{
    CShousaiRows t = RowsAt({7, 8, 10});
    t.EraseRows(7, 7);
    ASSERT_EQ(t.EndEdit(7, kColName, Typed(t, 7, "new seven")), ShousaiEdit::Added);
    // The argument holds positions in the Removed list, not row numbers. Row 7 is taken by the new
    // material, so it and the rows below make room.
    ASSERT_TRUE(t.Restore({0}));
    EXPECT_EQ(Name(t, 7), "M7");
    EXPECT_EQ(Name(t, 8), "new seven");
    EXPECT_EQ(Name(t, 9), "M8");
    EXPECT_EQ(Name(t, 11), "M10") << "every row down to the last empty one moves";
    EXPECT_TRUE(t.Removed().empty());

    // Every row below the target filled: refused, the candidates stay.
    CShousaiRows full;
    full.SetTable(1, 1);
    full.SetMiddle(mids.b);
    AddMaterials(mids.b.key, 1, 500, "f");
    full.Load();
    // The order of these two calls sets the list: position 0 is row 498, position 1 is row 3.
    // Filling 498 again below leaves row 3 as the one empty row, too high up to help 498.
    full.EraseRows(498, 498);
    full.EraseRows(3, 3);
    ASSERT_EQ(full.EndEdit(498, kColName, Typed(full, 498, "new")), ShousaiEdit::Added);
    messages.Clear();
    // Newest first: row 3 (empty) comes back; row 498 is filled again with nothing empty below.
    EXPECT_FALSE(full.Restore({0, 1}));
    EXPECT_TRUE(Said(kRestoreFailedText));
    // A false result does not mean that nothing came back: row 3 was restored before row 498 was
    // refused, and only the refused one remains listed.
    ASSERT_EQ(full.Removed().size(), 1u);
    EXPECT_EQ(Val(full.Removed()[0].row), 498);
    EXPECT_TRUE(full.Holds(3));
}

TEST_F(ShousaiRowsTest, CopyIsRefusedNearTheEndAndCarriesTheSymbol)
{
    for (int row : {499}) {
        CShousaiRows t = RowsAt({row});
        // Row 500 is empty here, yet copying row 499 is still refused.
        EXPECT_FALSE(t.CanCopyRow(row));
    }
    CShousaiRows t;
    t.SetTable(1, 1);
    t.SetMiddle(mids.b);
    AddMaterials(mids.b.key, 1, 10, "B");
    AddMaterials(mids.b.key, 12, 500, "B");
    t.Load();
    EXPECT_FALSE(t.CanCopyRow(10)) << "only the row right below is empty";
    // Row 11 is the only gap. A copy of row 9 goes to row 10, whose material can move down into
    // 11.
    EXPECT_TRUE(t.CanCopyRow(9));

    // Category a still has the material at row 499 from the start of this test, so the load finds
    // rows 4, 5, 8 and 499. That one moves to 500 when the copy shifts the rows, which is why 500
    // is in the list below.
    CShousaiRows a = RowsAt({4, 5, 8});
    ZairyouSymbolRec s{};
    s.displayFigure[0] = 0x81;
    ASSERT_TRUE(a.SetSymbol(4, s));
    bool written = false;
    // Row 5 is taken: rows 5 onwards move down to the last empty row (500).
    EXPECT_EQ(a.CopyRow(4, &written), 500);
    EXPECT_TRUE(written);
    EXPECT_EQ(Filled(a), (std::vector<int>{4, 5, 6, 9, 500}));
    EXPECT_EQ(Name(a, 5), "M4");
    EXPECT_EQ(Name(a, 6), "M5");
    EXPECT_NE(Val(a.Row(5).key), Val(a.Row(4).key));
    ASSERT_NE(a.Symbol(5), nullptr);
    CZairyouSymbolDb sym;
    ASSERT_EQ(sym.Open(), 1);
    ZairyouSymbolRec back{};
    // Reading the symbol file directly under the copy's key proves that the symbol was stored with
    // the copy, without any Save.
    ASSERT_EQ(sym.Read(back, a.Row(5).key), 1);
    EXPECT_EQ(back.displayFigure[0], 0x81);
}

TEST_F(ShousaiRowsTest, MoveShiftsTheRowsBetween)
{
    CShousaiRows t = RowsAt({1, 2, 3, 4});
    EXPECT_FALSE(t.MoveRow(2, 2));
    // A filled target closes the gap: rows 2 and 3 move up and M1 takes row 3, giving M2, M3, M1,
    // M4. Moving row 4 to 1 then gives M4, M2, M3, M1.
    ASSERT_TRUE(t.MoveRow(1, 3));
    EXPECT_EQ(Name(t, 1), "M2");
    EXPECT_EQ(Name(t, 2), "M3");
    EXPECT_EQ(Name(t, 3), "M1");
    ASSERT_TRUE(t.MoveRow(4, 1));
    EXPECT_EQ(Name(t, 1), "M4");
    EXPECT_EQ(Name(t, 4), "M1");
    // An empty target is different: M2 jumps to row 9, row 2 stays empty and the rows between do
    // not move.
    ASSERT_TRUE(t.MoveRow(2, 9));
    EXPECT_FALSE(t.Holds(2));
    EXPECT_EQ(Name(t, 9), "M2");
}

TEST_F(ShousaiRowsTest, TransferAreaMovesMaterialsToAnotherMiddleCategoryAfterTheSave)
{
    CShousaiRows t = RowsAt({1, 2, 3});
    AddMaterial(mids.b.key, 1, "B1");
    const std::int64_t k2 = t.Row(2).key, k3 = t.Row(3).key;
    // Storing only notes the materials. They stay in their category and the model stays unchanged
    // until they are taken elsewhere.
    EXPECT_EQ(t.StoreTransfer(2, 3, true, 0), 2);
    EXPECT_FALSE(t.CanTakeTransfer()) << "not into the category it came from";
    EXPECT_FALSE(t.IsChanged());

    // The transfer area has to outlive the change of category and the new load, since that is how
    // materials get from one category to the other.
    t.SetMiddle(mids.b);
    t.Load();
    ASSERT_TRUE(t.CanTakeTransfer());
    EXPECT_EQ(t.TakeTransfer(), 2);
    EXPECT_FALSE(t.CanCancelTransfer());
    EXPECT_EQ(Name(t, 2), "M2");
    EXPECT_EQ(Val(t.Row(3).key), k3);
    ASSERT_EQ(t.Save(), SaveResult::Saved);
    // The records move rather than being copied: their keys stay the same and the save changes the
    // parent, so a drops from 3 to 1 and b grows from 1 to 3.
    EXPECT_EQ(Stored(mids.a.key).size(), 1u);
    EXPECT_EQ(Stored(mids.b.key).size(), 3u);
    ZairyouShousaiRec r{};
    ASSERT_TRUE(StoredDetail(k2, r));
    EXPECT_EQ(Val(r.parentKey), Val(mids.b.key));

    // The active row replaces an entry with its key; a whole-rows store starts afresh.
    EXPECT_EQ(t.StoreTransfer(0, 0, false, 1), 1);
    EXPECT_EQ(t.StoreTransfer(0, 0, false, 1), 1);
    EXPECT_EQ(t.TransferArea().size(), 1u);
    t.CancelTransfer();
    EXPECT_FALSE(t.CanCancelTransfer());
}

TEST_F(ShousaiRowsTest, PercentChangesTouchTheSelectedFilledRowsAndUndoTwice)
{
    CShousaiRows t = RowsAt({1, 2, 4});
    const ZairyouShousaiRec r1 = t.Row(1), r2 = t.Row(2);
    // A change of 0 percent is refused and leaves no undo list behind.
    EXPECT_FALSE(t.AdjustCostPercent(0, 1, 500));
    EXPECT_TRUE(t.CostUndo().empty());
    // +12.5 % on rows 2-3: 701.4 yen + 87.675 yen, rounded to whole yen (88).
    ASSERT_TRUE(t.AdjustCostPercent(125000, 2, 3));
    ASSERT_EQ(t.CostUndo().size(), 1u);
    // The change is rounded, not the result: 7014000 + 880000 is 789.4 yen, with the 0.4 still
    // there. Row 3 is empty, so the undo list has one entry.
    EXPECT_EQ(Val(t.Row(2).costs[0]), 7014000 + 880000);
    EXPECT_EQ(Val(t.Row(1).costs[0]), Val(r1.costs[0]));
    // -10 % on prices, every row (a negative change keeps its sign through SignedPercentOf).
    ASSERT_TRUE(t.AdjustPricePercent(-100000, 1, 500));
    EXPECT_EQ(t.PriceUndo().size(), 3u);
    EXPECT_EQ(Val(t.Row(2).prices[0]), 10020000 - 1000000);  // 100.2 yen rounds to 100

    // The second round must succeed and give the original values again: undoing neither empties
    // the list nor swaps old and new values.
    for (int twice = 0; twice < 2; ++twice) {
        ASSERT_TRUE(t.UndoCosts());
        ASSERT_TRUE(t.UndoPrices());
        EXPECT_EQ(Val(t.Row(2).costs[0]), Val(r2.costs[0]));
        EXPECT_EQ(Val(t.Row(2).prices[3]), Val(r2.prices[3]));
    }
}

TEST_F(ShousaiRowsTest, PricesAndCostsAreDerivedByTheirRules)
{
    CShousaiRows t = RowsAt({1});
    ASSERT_EQ(t.EndEdit(2, kColName, Typed(t, 2, "zero A cost")), ShousaiEdit::Added);
    ZairyouShousaiRec z = t.Row(2);
    z.prices[0] = 5000000;
    z.costs[0] = 2000000;
    z.costs[1] = 0;
    z.prices[1] = 700000;
    z.prices[2] = 0;
    z.listPrice = 999999;
    t.ReplaceRow(2, z);
    const ZairyouShousaiRec r1 = t.Row(1);

    // Prices from costs: 標準 +5 %, A +10 %; B and C keep their prices.
    t.PricesFromCosts({50000, 100000, 0, 0});
    // Percentages also count 10000 to the unit, so 50000 is 5 %. A rate of 0 leaves that price
    // alone, whereas a cost of 0 with a rate set clears the price.
    EXPECT_EQ(Val(t.Row(1).prices[0]), AddPercent(r1.costs[0], 50000));
    EXPECT_EQ(Val(t.Row(2).prices[0]), 2100000);  // 200 yen + 5 %
    EXPECT_EQ(Val(t.Row(2).prices[1]), 0) << "a cost of 0 gives the price 0";
    EXPECT_EQ(Val(t.Row(1).prices[2]), Val(r1.prices[2]));
    EXPECT_EQ(t.PriceUndo().size(), 2u);

    // Costs from prices with only the 標準 rate: ranks with a price get cost 0.
    t.CostsFromPrices({700000, 0, 0, 0});
    EXPECT_EQ(Val(t.Row(1).costs[0]), PercentOf(t.Row(1).prices[0], 700000));
    EXPECT_EQ(Val(t.Row(1).costs[1]), 0);
    EXPECT_EQ(Val(t.Row(1).costs[3]), 0);
    EXPECT_EQ(Val(t.Row(2).costs[2]), Val(z.costs[2])) << "price C of 0 leaves the cost";

    // From the list price: 99.9999 yen x 12.5 % takes the 0.1-yen step.
    t.FromListPrice({125000, 0, 0, 0, 0, 0, 0, 500000});
    EXPECT_EQ(Val(t.Row(2).prices[0]), 125000);
    EXPECT_EQ(Val(t.Row(2).costs[3]), 500000);
    EXPECT_EQ(Val(t.Row(1).prices[0]), PercentOf(r1.listPrice, 125000));
    EXPECT_EQ(t.CostUndo().size(), 2u);
    EXPECT_EQ(t.PriceUndo().size(), 2u);
}

TEST_F(ShousaiRowsTest, UndoListsAreEmptiedByEveryRowChange)
{
    struct Step {
        const char* what;
        std::function<void(CShousaiRows&)> run;
    };
    // Steps that change nothing count too: restoring an empty list and moving a row onto itself
    // must also empty the undo lists, just like a real row change.
    const Step steps[] = {
        {"edit", [](CShousaiRows& t) { t.EndEdit(1, kColName, Typed(t, 1, "x")); }},
        {"insert", [](CShousaiRows& t) { t.InsertRow(1); }},
        {"delete", [](CShousaiRows& t) { t.DeleteRows(3, 3); }},
        {"erase", [](CShousaiRows& t) { t.EraseRows(3, 3); }},
        {"restore", [](CShousaiRows& t) { t.Restore({}); }},
        {"copy", [](CShousaiRows& t) { t.CopyRow(1); }},
        {"move", [](CShousaiRows& t) { t.MoveRow(1, 1); }},
        {"show", [](CShousaiRows& t) { t.ResetLists(); }},
    };
    // Written once, before the loop. Passing the rows to RowsAt inside it would store another pair
    // of materials for each step.
    AddMaterial(mids.a.key, 1, "one");
    AddMaterial(mids.a.key, 3, "three");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        CShousaiRows t = RowsAt({});
        t.PricesFromCosts({10000, 0, 0, 0});
        t.CostsFromPrices({10000, 0, 0, 0});
        ASSERT_FALSE(t.CostUndo().empty());
        s.run(t);
        EXPECT_FALSE(t.UndoCosts());
        EXPECT_FALSE(t.UndoPrices());
    }
    // Input aids, batch input and the transfer area keep them.
    CShousaiRows t = RowsAt({1});
    t.PricesFromCosts({10000, 0, 0, 0});
    t.SetKubun(1, 3);
    t.FillValue(20, 1, 1, 500);
    t.StoreTransfer(1, 1, true, 0);
    EXPECT_TRUE(t.UndoPrices());
}

TEST_F(ShousaiRowsTest, BatchInputSetsOnlyFilledRowsAndTakesValuesBeyondTheColumnLimits)
{
    CShousaiRows t = RowsAt({4, 5, 8, 9, 12});
    // The start value comes from the first filled row of the selection, here row 8. With 0, 0 it
    // is the first filled row of the pane, and a selection without a filled row gives 0.
    EXPECT_EQ(t.BatchStartValue(kColFirstFactor, 6, 9), Val(t.Row(8).labour[0]));
    EXPECT_EQ(t.BatchStartValue(kColFirstFactor, 0, 0), Val(t.Row(4).labour[0]));
    EXPECT_EQ(t.BatchStartValue(kColKubun, 0, 0), 2);
    EXPECT_EQ(t.BatchStartValue(kColFirstFactor, 6, 7), 0);
    // Rows 5, 8 and 9 are the filled ones between 5 and 9, so three are set; the empty rows 6 and
    // 7 are not turned into materials.
    EXPECT_EQ(t.FillValue(19, 1500000, 5, 9), 3);  // 150: beyond 99.999 all the same
    EXPECT_EQ(Val(t.Row(5).labour[6]), 1500000);
    EXPECT_EQ(Val(t.Row(9).labour[6]), 1500000);
    EXPECT_EQ(Val(t.Row(4).labour[6]), 0);
    EXPECT_FALSE(t.Holds(6));
    EXPECT_EQ(t.FillKubun(7, 1, 500), 5);
    EXPECT_EQ(Val(t.Row(12).kubun), 7);
    EXPECT_EQ(t.FillValue(28, 1, 1, 500), 0) << "column 28 is no value column";
}

TEST_F(ShousaiRowsTest, CsvMergeUpdatesEveryEqualRowAndAddsTheRest)
{
    AddMaterial(mids.a.key, 1, "CV", 100, 1, "2sq", "m");
    // Rows 1 and 3 agree in name, spec and unit, so one CSV record updates both. Row 4 differs in
    // the unit alone, which is enough to keep it out.
    AddMaterial(mids.a.key, 3, "CV", 100, 1, "2sq", "m");
    AddMaterial(mids.a.key, 4, "CV", 100, 1, "2sq", "本");
    CShousaiRows t;
    t.SetTable(1, 1);
    t.SetMiddle(mids.a);
    t.Load();
    const ZairyouShousaiRec before = t.Row(1);

    std::vector<CsvZairyouRec> recs(2);
    CopySjisField(recs[0].name, Sjis("CV"));
    CopySjisField(recs[0].spec, Sjis("2sq"));
    CopySjisField(recs[0].unit, Sjis("m"));
    recs[0].values[0] = 3000000;  // 定価
    recs[0].values[6] = 555;      // 原価A
    recs[0].values[15] = 42;      // 補助歩掛
    CopySjisField(recs[1].name, Sjis("VVF"));
    CopySjisField(recs[1].unit, Sjis("m"));
    recs[1].values[1] = 7770000;
    // The result counts added materials only: the first record updates two rows and adds nothing,
    // the second adds one.
    EXPECT_EQ(t.MergeCsv(recs.data(), 2), 1);
    for (int row : {1, 3}) {
        EXPECT_EQ(Val(t.Row(row).listPrice), 3000000);
        EXPECT_EQ(Val(t.Row(row).costs[1]), 555);
        EXPECT_EQ(Val(t.Row(row).labour[6]), 42);
        EXPECT_EQ(Val(t.Row(row).prices[0]), Val(before.prices[0])) << "a zero never clears";
        EXPECT_EQ(Val(t.Row(row).rates[0]), Val(before.rates[0]));
        EXPECT_EQ(Val(t.Row(row).kubun), Val(before.kubun));
    }
    EXPECT_EQ(Val(t.Row(4).listPrice), Val(before.listPrice)) << "another unit";
    ASSERT_TRUE(t.Holds(2)) << "the new one goes into the first empty row";
    EXPECT_EQ(SjisFieldText(t.Row(2).name), "VVF");
    EXPECT_EQ(Val(t.Row(2).prices[0]), 7770000);
    ZairyouShousaiRec stored{};
    EXPECT_TRUE(StoredDetail(t.Row(2).key, stored)) << "written at once";

    // A write that fails midway takes back the whole merge: nothing stored, the rows as before.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((Folders::Master() / CZairyouDb::kFileNames[1]).c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TRIGGER refuse BEFORE INSERT ON \"材料詳細\" WHEN NEW.\"材料品名\" = 'BAD' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    const ZairyouShousaiRec row1 = t.Row(1);
    // The failing record comes last on purpose. By then the first has changed rows 1 and 3 and the
    // second has filled row 5, so there is something to take back both in the model and in the
    // database.
    std::vector<CsvZairyouRec> more(3);
    more[0] = recs[0];
    more[0].values[0] = 9;
    CopySjisField(more[1].name, Sjis("NEW"));
    CopySjisField(more[2].name, Sjis("BAD"));
    EXPECT_EQ(t.MergeCsv(more.data(), 3), 0);
    EXPECT_EQ(Val(t.Row(1).listPrice), Val(row1.listPrice));
    EXPECT_FALSE(t.Holds(5)) << "the row the failed merge had filled is empty again";
    // The three CV materials and VVF from the first merge remain; NEW was inserted before the
    // failure and must be gone again.
    EXPECT_EQ(Stored(mids.a.key).size(), 4u);

    // A full pane drops records that match nothing.
    CShousaiRows full;
    full.SetTable(1, 1);
    full.SetMiddle(mids.b);
    AddMaterials(mids.b.key, 1, 500, "f");
    full.Load();
    // The trigger still exists but refuses only the name BAD, so the 0 here comes from the lack of
    // an empty row.
    EXPECT_EQ(full.MergeCsv(&recs[1], 1), 0);
    EXPECT_EQ(Stored(mids.b.key).size(), 500u);
}

// Past a middle category's 500 rows the new records are dropped, and counted: taken, updated and
// dropped, with the text that tells the user why.
TEST_F(ShousaiRowsTest, CsvMergePastTheLastRowCountsWhatItDropped)
{
    AddMaterials(mids.b.key, 1, 302, "f");
    CShousaiRows t;
    t.SetTable(1, 1);
    t.SetMiddle(mids.b);
    t.Load();
    std::vector<CsvZairyouRec> recs(251);
    recs[0] = CsvZairyouRec{};
    CopySjisField(recs[0].name, SjisFieldText(t.Row(1).name));  // one updates row 1
    CopySjisField(recs[0].spec, SjisFieldText(t.Row(1).spec));
    CopySjisField(recs[0].unit, SjisFieldText(t.Row(1).unit));
    recs[0].values[0] = 1;
    // None of these 250 names occurs among the stored materials, so each needs an empty row.
    for (int i = 1; i < 251; ++i) CopySjisField(recs[static_cast<std::size_t>(i)].name, "n" + std::to_string(i));
    CShousaiRows::CsvMergeCounts counts;
    // With 302 rows filled, 198 are free: 250 new records less 198 leaves 52 dropped, and with the
    // one update that accounts for all 251. The returned number is the added count alone.
    EXPECT_EQ(t.MergeCsv(recs.data(), 251, &counts), 198);
    EXPECT_EQ(counts.added, 198);
    EXPECT_EQ(counts.updated, 1);
    EXPECT_EQ(counts.dropped, 52);
    EXPECT_EQ(Stored(mids.b.key).size(), 500u);
    EXPECT_EQ(CShousaiRows::CsvDroppedText(counts),
              "198 件の材料を追加し、1 件の材料を更新しました。\n52 件は、この中分類の材料が 500 件に達して空きの行がないため、取り込みませんでした。");
}

}  // namespace
