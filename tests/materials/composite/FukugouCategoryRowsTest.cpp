#include <algorithm>
#include <type_traits>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "materials/composite/FukugouCategoryRows.h"
#include "materials/composite/FukugouKubunFile.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class FukugouCategoryRowsTest : public DataFolderTest {
protected:
    static std::int64_t AddMajor(int division, const std::string& name, int row)
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(0), 1);
        FukugouDaibunruiRec r{};
        r.division = static_cast<std::int16_t>(division);
        CopySjisField(r.name, name);
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteMajor(r), 1);
        return r.key;
    }
    static std::int64_t AddMiddle(std::int64_t major, const std::string& name, int row, int composites = 0)
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(0), 1);
        FukugouChuubunruiRec r{};
        r.parentKey = major;
        CopySjisField(r.name, name);
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteMiddle(r), 1);
        for (int i = 1; i <= composites; ++i) {
            FukugouShousaiRec d{};
            d.parentKey = r.key;
            CopySjisField(d.name, name + "-" + std::to_string(i));
            d.price = 1000 * i;
            d.cost = 800 * i;
            d.rows[0].type = kKouseiRoumu;
            CopySjisField(d.rows[0].name, "電工");
            d.rows[0].quantity = 25 * i;
            d.rows[0].SetQuoteLabourRate(2000000);
            d.rows[14].type = kKouseiGoukei;
            d.row = static_cast<std::int16_t>(i);
            EXPECT_EQ(db.WriteDetail(d), 1);
        }
        return r.key;
    }
    // Many categories under one owner (a division or a major category) in one transaction:
    // (row, name) pairs.
    template <class Rec>
    static void AddMany(std::int64_t owner, const std::vector<std::pair<int, std::string>>& rows)
    {
        CFukugouDb db;
        ASSERT_EQ(db.Open(0), 1);
        DaoTransaction tx(db.Database());
        for (const auto& [row, name] : rows) {
            Rec r{};
            CopySjisField(r.name, name);
            r.row = static_cast<std::int16_t>(row);
            if constexpr (std::is_same_v<Rec, FukugouDaibunruiRec>) {
                r.division = static_cast<std::int16_t>(owner);
                ASSERT_EQ(db.WriteMajor(r), 1);
            } else {
                r.parentKey = owner;
                ASSERT_EQ(db.WriteMiddle(r), 1);
            }
        }
        tx.Commit();
    }
    static std::vector<FukugouChuubunruiRec> Middles(std::int64_t major)
    {
        CFukugouDb db;
        db.Open(0);
        return ReadFukugouMiddlesOf(db, major);
    }
    static std::vector<FukugouShousaiHeadRec> Heads(std::int64_t middle)
    {
        CFukugouDb db;
        db.Open(0);
        return ReadFukugouHeadsOf(db, middle);
    }
    static FukugouShousaiRec Whole(std::int64_t key)
    {
        CFukugouDb db;
        db.Open(0);
        FukugouShousaiRec r{};
        EXPECT_EQ(db.ReadDetail(r, key), 1);
        return r;
    }
    static bool MajorStored(std::int64_t key, int* row = nullptr)
    {
        CFukugouDb db;
        db.Open(0);
        FukugouDaibunruiRec r{};
        if (db.ReadMajor(r, key) != 1) return false;
        if (row) *row = r.row;
        return true;
    }
    static int MiddleRowInDb(std::int64_t key)
    {
        CFukugouDb db;
        db.Open(0);
        FukugouChuubunruiRec r{};
        return db.ReadMiddle(r, key) == 1 ? r.row : -1;
    }
    bool Said(const char* text) const
    {
        for (const auto& m : messages.Messages())
            if (m.text == text) return true;
        return false;
    }
    static FukugouMajorRows MajorsOf(int division)
    {
        FukugouMajorRows t;
        t.SetTable(0, division);
        t.Load();
        return t;
    }
    static FukugouMiddleRows MiddlesOf(std::int64_t major)
    {
        FukugouMiddleRows t;
        t.SetTable(0, 0);
        t.SetParent(major);
        t.Load();
        return t;
    }
};

// Which rows of a table hold an entry, and their names' first letters.
template <class Rows>
std::string Layout(const Rows& t, int upTo)
{
    std::string s;
    for (int n = 1; n <= upTo; ++n) s += t.Holds(n) ? SjisFieldText(t.Entry(n).name).substr(0, 1) : ".";
    return s;
}

}  // namespace

TEST_F(FukugouCategoryRowsTest, MajorNamesAreWrittenAtOnceWithTheDivisionAndReloadAtTheirRows)
{
    FukugouMajorRows t = MajorsOf(5);
    // A 32-byte name is cut at a character boundary (never inside a double-byte character).
    const std::string longName = std::string("a") + Sjis("電気設備電気設備電気設備電気設備");
    EXPECT_EQ(t.SetName(7, longName), NameEdit::Added);
    const std::int64_t key = t.Entry(7).key;
    ASSERT_NE(key, 0);
    EXPECT_EQ(SjisFieldText(t.Entry(7).name), std::string("a") + Sjis("電気設備電気設備電気設備電気"));
    int row = 0;
    ASSERT_TRUE(MajorStored(key, &row));
    EXPECT_EQ(row, 7);
    messages.Clear();
    EXPECT_EQ(t.SetName(7, ""), NameEdit::EmptyRefused);
    EXPECT_TRUE(Said("大分類名称は空白にできません。"));
    EXPECT_EQ(t.SetName(8, ""), NameEdit::EmptyRefused);
    EXPECT_FALSE(t.Holds(8));
    EXPECT_EQ(t.Save(), SaveResult::Saved);

    // Another division does not see it; the same one finds it in row 7, division 5 kept.
    EXPECT_FALSE(MajorsOf(4).HasStoredRows());
    const FukugouMajorRows again = MajorsOf(5);
    EXPECT_EQ(Val(again.Entry(7).key), key);
    EXPECT_EQ(Val(again.Entry(7).division), 5);
    // An odd division is worked with as it is.
    FukugouMajorRows odd = MajorsOf(9);
    EXPECT_EQ(odd.SetName(1, "x"), NameEdit::Added);
    EXPECT_EQ(Val(MajorsOf(9).Entry(1).division), 9);
}

TEST_F(FukugouCategoryRowsTest, SlotOperationsOnBothLevels)
{
    // The same moves on each level, against its own capacity; every block starts on a table of
    // its own (a division or a major category nobody else uses), its rows written beforehand.
    auto run = [&](auto make, int capacity, int copyOffset) {
        int block = 0;
        auto fresh = [&](std::vector<std::pair<int, std::string>> at, int fillFrom = 0, const char* fill = "z") {
            if (fillFrom > 0)
                for (int n = fillFrom; n <= capacity; ++n) at.emplace_back(n, fill);
            return make(++block, at);
        };
        SCOPED_TRACE(capacity);
        {  // insert pushes down to the last empty row
            auto r = fresh({{1, "a"}, {3, "b"}, {4, "c"}});
            ASSERT_TRUE(r.InsertRow(3));
            EXPECT_EQ(Layout(r, 6), "a..bc.");
        }
        {  // delete closes up, erase leaves the rows empty
            auto r = fresh({{1, "a"}, {3, "b"}, {5, "c"}});
            ASSERT_EQ(r.DeleteRows(4, 2), 1);
            EXPECT_EQ(Layout(r, 4), "ac..");
            ASSERT_EQ(r.EraseRows(1, 1), 1);
            EXPECT_EQ(Layout(r, 4), ".c..");
            // Restore, newest first: a back to 1, b back to 3.
            ASSERT_TRUE(r.Restore({0, 1}));
            EXPECT_EQ(Layout(r, 4), "acb.");
        }
        {  // moves up, down and onto an empty row
            auto r = fresh({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
            ASSERT_TRUE(r.MoveRow(1, 3));
            EXPECT_EQ(Layout(r, 5), "bcad.");
            ASSERT_TRUE(r.MoveRow(4, 1));
            EXPECT_EQ(Layout(r, 5), "dbca.");
            ASSERT_TRUE(r.MoveRow(2, 5));
            EXPECT_EQ(Layout(r, 5), "d.cab");
            EXPECT_FALSE(r.MoveRow(3, capacity + 1));
        }
        {  // copy: straight below when empty; the next row only counts for the major level
            auto r = fresh({{1, "a"}, {3, "b"}});
            EXPECT_TRUE(r.CanCopyRow(3));
            ASSERT_TRUE(r.CopyRow(1));
            EXPECT_EQ(Layout(r, 4), "aab.");
            // Only row 11 is empty below row 10.
            auto s = fresh({{10, "a"}}, 12);
            EXPECT_EQ(s.CanCopyRow(10), copyOffset == 1);
        }
        {  // a full table: no insert or copy; a restore finds no room
            auto r = fresh({}, 1, "f");
            EXPECT_FALSE(r.CanInsertRow(capacity));
            EXPECT_FALSE(r.CanInsertRow(1));
            EXPECT_FALSE(r.CanCopyRow(capacity));
            ASSERT_EQ(r.EraseRows(2, 2), 1);
            EXPECT_EQ(r.SetName(2, "g"), NameEdit::Added);
            messages.Clear();
            EXPECT_FALSE(r.Restore({0}));
            EXPECT_TRUE(Said(kRestoreFailedText));
            EXPECT_EQ(r.Removed().size(), 1U);
        }
    };
    run(
        [](int block, const std::vector<std::pair<int, std::string>>& at) {
            AddMany<FukugouDaibunruiRec>(100 + block, at);
            return MajorsOf(100 + block);
        },
        500, 1);
    run(
        [](int block, const std::vector<std::pair<int, std::string>>& at) {
            const std::int64_t major = AddMajor(1, "p" + std::to_string(block), block);
            AddMany<FukugouChuubunruiRec>(major, at);
            return MiddlesOf(major);
        },
        200, 2);
}

TEST_F(FukugouCategoryRowsTest, RemovedMajorsGoWithEverythingUnderThemAtTheSaveRestoredOnesStay)
{
    const std::int64_t a = AddMajor(1, "A", 1), b = AddMajor(1, "B", 2), c = AddMajor(1, "C", 3);
    const std::int64_t am = AddMiddle(a, "a1", 1, 2);
    const std::int64_t bm = AddMiddle(b, "b1", 1, 1);
    AddMiddle(c, "c1", 1, 1);
    FukugouMajorRows t = MajorsOf(1);
    ASSERT_EQ(t.DeleteRows(1, 2), 1);
    // Written with 行番号 0 at once, still there.
    int row = -1;
    ASSERT_TRUE(MajorStored(a, &row));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(Layout(t, 3), "C..");
    ASSERT_TRUE(t.Restore({0}));  // B (the block is listed bottom up) back to row 2
    EXPECT_EQ(Layout(t, 3), "CB.");
    EXPECT_EQ(t.Save(), SaveResult::Saved);
    EXPECT_FALSE(MajorStored(a));
    EXPECT_TRUE(Middles(a).empty());
    EXPECT_TRUE(Heads(am).empty());
    ASSERT_TRUE(MajorStored(b, &row));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(Heads(bm).size(), 1U);
}

TEST_F(FukugouCategoryRowsTest, DeletedMiddlesStayInTheDatabaseWithRowZeroUntilTheirMajorGoes)
{
    const std::int64_t major = AddMajor(1, "A", 1);
    const std::int64_t m1 = AddMiddle(major, "m1", 1, 2);
    const std::int64_t m2 = AddMiddle(major, "m2", 2, 1);
    FukugouMiddleRows t = MiddlesOf(major);
    ASSERT_EQ(t.DeleteRows(1, 1), 1);
    EXPECT_EQ(MiddleRowInDb(m1), 0);
    ASSERT_EQ(t.EraseRows(1, 1), 1);  // m2 moved up into row 1
    EXPECT_EQ(MiddleRowInDb(m2), 0);
    EXPECT_EQ(t.Save(), SaveResult::Saved);
    EXPECT_EQ(MiddleRowInDb(m1), 0);
    EXPECT_EQ(Heads(m1).size(), 2U);
    EXPECT_FALSE(MiddlesOf(major).HasStoredRows());

    // A restored middle category comes back with its composites.
    FukugouMiddleRows u = MiddlesOf(major);
    const std::int64_t m3 = AddMiddle(major, "m3", 3, 1);
    u.Load();
    ASSERT_EQ(u.DeleteRows(3, 3), 1);
    ASSERT_TRUE(u.Restore({0}));
    EXPECT_EQ(u.Save(), SaveResult::Saved);
    EXPECT_EQ(MiddleRowInDb(m3), 3);
    EXPECT_EQ(Heads(m3).size(), 1U);

    // The major category's deletion takes the hidden ones with it.
    FukugouMajorRows majors = MajorsOf(1);
    ASSERT_EQ(majors.DeleteRows(1, 1), 1);
    EXPECT_EQ(majors.Save(), SaveResult::Saved);
    EXPECT_EQ(MiddleRowInDb(m1), -1);
    EXPECT_TRUE(Heads(m1).empty());
}

TEST_F(FukugouCategoryRowsTest, CopyingAMajorCopiesItsMiddlesAndTheirCompositesWholeUnderNewKeys)
{
    const std::int64_t src = AddMajor(2, Sjis("配管"), 10);
    AddMajor(2, Sjis("次"), 11);
    AddMajor(2, Sjis("後"), 12);
    const std::int64_t m1 = AddMiddle(src, "m1", 4, 3);
    const std::int64_t m2 = AddMiddle(src, "m2", 9, 1);
    FukugouMajorRows t = MajorsOf(2);
    // Rows 11 and 12 are taken: they move down to the first empty row from the bottom.
    ASSERT_TRUE(t.CopyRow(10));
    EXPECT_EQ(SjisFieldText(t.Entry(11).name), Sjis("配管"));
    EXPECT_EQ(SjisFieldText(t.Entry(12).name), Sjis("次"));
    EXPECT_EQ(SjisFieldText(t.Entry(13).name), Sjis("後"));
    const std::int64_t copy = t.Entry(11).key;
    ASSERT_NE(copy, src);
    int row = 0;
    ASSERT_TRUE(MajorStored(copy, &row));
    EXPECT_EQ(row, 11);

    auto copies = Middles(copy);
    auto originals = Heads(m1);
    auto heads = Heads(0);
    const auto byRow = [](const auto& x, const auto& y) { return Val(x.row) < Val(y.row); };
    std::sort(copies.begin(), copies.end(), byRow);
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(Val(copies[0].row), 4);
    EXPECT_EQ(Val(copies[1].row), 9);
    for (const auto& m : copies) EXPECT_TRUE(m.key != m1 && m.key != m2);
    heads = Heads(copies[0].key);
    std::sort(heads.begin(), heads.end(), byRow);
    std::sort(originals.begin(), originals.end(), byRow);
    ASSERT_EQ(heads.size(), 3U);
    for (std::size_t i = 0; i < heads.size(); ++i) {
        EXPECT_NE(Val(heads[i].key), Val(originals[i].key));
        FukugouShousaiRec a = Whole(originals[i].key), b = Whole(heads[i].key);
        EXPECT_EQ(Val(b.parentKey), Val(copies[0].key));
        EXPECT_EQ(Val(b.row), Val(a.row));
        EXPECT_EQ(Val(b.price), Val(a.price));
        EXPECT_EQ(std::memcmp(a.rows, b.rows, sizeof a.rows), 0);
    }
    // The source keeps its own.
    EXPECT_EQ(Heads(m1).size(), 3U);
}

TEST_F(FukugouCategoryRowsTest, CopyingAMiddleCopiesItsComposites)
{
    const std::int64_t major = AddMajor(1, "A", 1);
    const std::int64_t m = AddMiddle(major, "m", 10, 2);
    AddMiddle(major, "n", 15, 0);
    FukugouMiddleRows t = MiddlesOf(major);
    ASSERT_TRUE(t.CopyRow(10));
    EXPECT_EQ(Layout(t, 16), ".........mm...n.");
    const auto heads = Heads(t.Entry(11).key);
    ASSERT_EQ(heads.size(), 2U);
    EXPECT_EQ(Heads(m).size(), 2U);
}

TEST_F(FukugouCategoryRowsTest, TransferMovesMiddlesWithTheirCompositesToAnotherMajor)
{
    const std::int64_t a = AddMajor(1, "A", 1), b = AddMajor(1, "B", 2);
    std::int64_t keys[6] = {};
    for (int n = 1; n <= 5; ++n) keys[n] = AddMiddle(a, "a" + std::to_string(n), n, n == 2 ? 2 : 0);
    FukugouMiddleRows ta = MiddlesOf(a);
    // Storing one row twice keeps one entry; a block starts the area again.
    EXPECT_EQ(ta.StoreTransfer(0, 0, false, 2), 1);
    EXPECT_EQ(ta.StoreTransfer(0, 0, false, 2), 1);
    EXPECT_EQ(ta.TransferArea().size(), 1U);
    EXPECT_EQ(ta.StoreTransfer(5, 2, true, 0), 4);
    EXPECT_FALSE(ta.CanTakeOutTransfer());  // not into the major category they came from

    // The area goes with the rows object as the pane keeps it across major categories.
    ta.SetParent(b);
    ta.Load();
    std::vector<std::pair<int, std::string>> many;
    for (int n = 1; n <= 198; ++n) many.emplace_back(n, "b");
    AddMany<FukugouChuubunruiRec>(b, many);
    ta.Load();
    ASSERT_TRUE(ta.CanTakeOutTransfer());
    EXPECT_EQ(ta.TakeOutTransfer(), 2);  // rows 199 and 200; the other two are dropped
    EXPECT_TRUE(ta.TransferArea().empty());
    EXPECT_EQ(ta.Save(), SaveResult::Saved);
    EXPECT_EQ(Middles(b).size(), 200U);
    EXPECT_EQ(Middles(a).size(), 3U);
    EXPECT_EQ(MiddleRowInDb(keys[3]), 200);
    EXPECT_EQ(Heads(keys[2]).size(), 2U);  // a2 moved with its composites
    EXPECT_EQ(MiddleRowInDb(keys[2]), 199);
}

TEST_F(FukugouCategoryRowsTest, ADatabaseThatDoesNotOpenListsNothingAndWritesNothing)
{
    const std::int64_t a = AddMajor(1, "A", 1);
    const auto file = Folders::Master() / CFukugouDb::kFileName;
    const auto aside = dataFolder() / "aside.mdb";
    std::filesystem::rename(file, aside);
    std::filesystem::create_directory(file);
    FukugouMajorRows t = MajorsOf(1);
    EXPECT_FALSE(t.HasStoredRows());
    EXPECT_EQ(t.SetName(1, "B"), NameEdit::NotWritten);
    EXPECT_FALSE(t.Holds(1));
    std::filesystem::remove(file);
    std::filesystem::rename(aside, file);
    EXPECT_EQ(Layout(MajorsOf(1), 2), "A.");
    (void)a;
}

TEST_F(FukugouCategoryRowsTest, DivisionFileBytes)
{
    EXPECT_EQ(ReadFukugouKubunFile(), 1);  // missing
    ASSERT_TRUE(WriteFukugouKubunFile(5));
    std::ifstream in(FukugouKubunFilePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string("\x05\x00\x00\x00", 4));
    EXPECT_EQ(ReadFukugouKubunFile(), 5);
    struct {
        std::string content;
        int division;
    } const cases[] = {
        {std::string("\x05\x00\x00", 3), 1},                 // short
        {std::string("\xFE\xFF\xFF\xFF", 4), -2},            // odd, kept
        {std::string("\x00\x00\x00\x00\x07\x00", 6), 0},     // longer: the first four bytes
    };
    for (const auto& c : cases) {
        std::ofstream(FukugouKubunFilePath(), std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(ReadFukugouKubunFile(), c.division);
    }
    EXPECT_EQ(FukugouKubunName(0), "その他");
    EXPECT_EQ(FukugouKubunName(5), "共通資材");
    EXPECT_EQ(FukugouKubunName(6), "");
}

TEST_F(FukugouCategoryRowsTest, CompositesAreRemovedOnlyAtTheSaveAndACopyTakesTheWholeComposite)
{
    const std::int64_t major = AddMajor(1, "A", 1);
    const std::int64_t middle = AddMiddle(major, "m", 1, 3);
    FukugouDetailRows t;
    t.SetTable(0, 0);
    t.SetParent(middle);
    t.Load();
    ASSERT_EQ(Layout(t, 4), "mmm.");
    const std::int64_t first = t.Entry(1).key, second = t.Entry(2).key;

    // A new composite: written at once at its row, without price, cost or composition.
    EXPECT_EQ(t.SetName(12, Sjis("照明器具")), NameEdit::Added);
    const FukugouShousaiRec fresh = Whole(t.Entry(12).key);
    EXPECT_EQ(Val(fresh.row), 12);
    EXPECT_EQ(Val(fresh.price), 0);
    EXPECT_EQ(Val(fresh.rows[0].type), 0);
    messages.Clear();
    EXPECT_EQ(t.SetName(13, ""), NameEdit::EmptyRefused);
    EXPECT_TRUE(Said("品名は空白にできません。"));

    // Deleting and erasing write nothing; one restored before the save stays.
    ASSERT_EQ(t.DeleteRows(1, 1), 1);
    ASSERT_EQ(t.EraseRows(1, 1), 1);
    EXPECT_EQ(Heads(middle).size(), 4U);
    EXPECT_EQ(Val(Whole(first).row), 1);
    ASSERT_TRUE(t.Restore({1}));  // the erased one (listed last) back at row 1
    EXPECT_EQ(t.Save(), SaveResult::Saved);
    EXPECT_EQ(Heads(middle).size(), 3U);
    EXPECT_EQ(Val(Whole(second).row), 1);

    // A copy duplicates the composition, price and cost under the same middle category.
    const FukugouShousaiRec source = Whole(second);
    ASSERT_TRUE(t.CopyRow(1));
    const FukugouShousaiRec copy = Whole(t.Entry(2).key);
    EXPECT_NE(Val(copy.key), second);
    EXPECT_EQ(Val(copy.row), 2);
    EXPECT_EQ(Val(copy.parentKey), middle);
    EXPECT_EQ(Val(copy.price), Val(source.price));
    EXPECT_EQ(Val(copy.cost), Val(source.cost));
    EXPECT_EQ(std::memcmp(copy.rows, source.rows, sizeof copy.rows), 0);

    // A renamed head keeps the composition rows when it is written.
    FukugouShousaiHeadRec head = t.Entry(1);
    CopySjisField(head.spec, "VVF");
    t.SetEntry(1, head);
    EXPECT_EQ(t.Save(), SaveResult::Saved);
    const FukugouShousaiRec after = Whole(second);
    EXPECT_EQ(SjisFieldText(after.spec), "VVF");
    EXPECT_EQ(std::memcmp(after.rows, source.rows, sizeof after.rows), 0);
}
