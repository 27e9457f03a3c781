/*
 * Tests two separate containers. CTokuisakiList gathers customers either from the database, sorted
 * by reading, or from a callback that is asked number by number, and pads itself with blank
 * entries to at least 100. CTokuisakiBunruiRows holds the class table as 20 rows that can be
 * inserted, moved and deleted, with row numbers starting at 1. The list tests need the fixture's
 * data folder and message record; the row tests work purely in memory.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "customers/TokuisakiBunruiRows.h"
#include "customers/TokuisakiDb.h"
#include "customers/TokuisakiList.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// Names and readings are stored in CP932, so the UTF-8 literals are converted before they are
// written or compared.
std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value();
}

class TokuisakiListTest : public DataFolderTest {
protected:
    // Stores a customer and returns its code.
    static int Add(CTokuisakiDb& db, const char* name, const char* reading, int bunrui = 1)
    {
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis(name));
        CopySjisField(r.reading, Sjis(reading));
        r.bunrui = bunrui;
        EXPECT_EQ(db.Write(&r), 1);
        return r.code;
    }
    // Walks Taken() and not Size(), because the entries after the taken ones are blank padding.
    static std::vector<int> Codes(const CTokuisakiList& list)
    {
        std::vector<int> codes;
        for (int i = 0; i < list.Taken(); ++i) codes.push_back(list.Entries()[i].code);
        return codes;
    }
};

// Eight customers are stored and one is deleted, which leaves seven. The empty reading sorts
// first, then ABC (0x41), then the kana from 0xB1 up. ka1 and ka2 share a reading and keep the
// order in which they were stored.
TEST_F(TokuisakiListTest, DatabaseLoadListsLiveCustomersByUnsignedReadingBytesKeepingEqualReadingsInOrder)
{
    int ai, a, empty, latin, ka1, ka2, gone, kan;
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        ai = Add(db, "アイ商事", "ｱｲ");
        a = Add(db, "ア商店", "ｱ");
        ka1 = Add(db, "カ建設一", "ｶ");
        empty = Add(db, "読みなし", "");
        ka2 = Add(db, "カ建設二", "ｶ", 2);
        // As signed bytes the half-width kana (0xB1...) would sort before Latin letters.
        latin = Add(db, "ABC", "ABC");
        gone = Add(db, "削除済", "ｱｱ");
        kan = Add(db, "官公庁様", "ｺ", 2);
        ASSERT_EQ(db.MarkDeleted(gone), 1);
    }
    CTokuisakiList list;
    ASSERT_TRUE(list.LoadFromDb(0));
    EXPECT_EQ(Codes(list), (std::vector<int>{empty, latin, a, ai, ka1, ka2, kan}));
    EXPECT_EQ(list.Size(), 100);
    // Index 7 is the first entry after the seven taken ones and must be blank.
    EXPECT_EQ(list.Entries()[7].code, 0);
    EXPECT_EQ(SjisFieldText(list.Entries()[3].name), Sjis("アイ商事"));

    // Loading again replaces the earlier entries. Class 2 keeps ka2 and kan; class 0 in the call
    // above meant no restriction.
    ASSERT_TRUE(list.LoadFromDb(2));
    EXPECT_EQ(Codes(list), (std::vector<int>{ka2, kan}));
    // No customer has class 9. That counts as a successful load with no entries, unlike a database
    // that fails to open.
    ASSERT_TRUE(list.LoadFromDb(9));
    EXPECT_EQ(list.Taken(), 0);
    EXPECT_EQ(list.Size(), 100);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TokuisakiListTest, AMasterThatDoesNotOpenSaysSoAndLeavesBlankRows)
{
    std::filesystem::create_directories(Folders::Master() / CTokuisakiDb::kFileName);  // not a database
    CTokuisakiList list;
    EXPECT_FALSE(list.LoadFromDb(0));
    EXPECT_EQ(list.Taken(), 0);
    EXPECT_EQ(list.Size(), 100);
    ASSERT_FALSE(messages.Messages().empty());
    // rfind with position 0 is a prefix test, since the text after the first line depends on the
    // cause.
    EXPECT_EQ(messages.Messages().back().text.rfind("得意先データベースがオープンできません。\n", 0), 0u) << messages.Messages().back().text;  // with its cause
}

TEST_F(TokuisakiListTest, OwnerIsAskedForEveryNumberAndItsEntriesKeepItsOrderNarrowedByClass)
{
    struct Entry { int n, code, bunrui; const char* reading; };
    // The numbers leave gaps on purpose: 7 shows that a 0 from the owner does not end the
    // questioning, and 10000 shows that the last number is still asked.
    const Entry owned[] = {{1, 30, 1, "ｻ"}, {2, 10, 2, "ｱ"}, {7, 20, 1, "ｶ"}, {10000, 40, 1, "ﾀ"}};
    std::vector<int> asked;
    // The owner's contract: fill rec and return 1 for a number it knows, or return 0 for one it
    // doesn't.
    auto owner = [&](int n, TokuisakiRec* rec) {
        asked.push_back(n);
        for (const Entry& e : owned) {
            if (e.n != n) continue;
            rec->code = e.code;
            rec->bunrui = e.bunrui;
            CopySjisField(rec->name, "N" + std::to_string(e.code));
            CopySjisField(rec->reading, Sjis(e.reading));
            return 1;
        }
        return 0;
    };
    CTokuisakiList list;
    list.LoadFromOwner(0, owner);
    EXPECT_EQ(Codes(list), (std::vector<int>{30, 10, 20, 40}));  // not sorted
    // Must be checked before the next load, because asked is never cleared and would go on
    // growing.
    ASSERT_EQ(asked.size(), 10000u);
    EXPECT_EQ(asked.front(), 1);
    EXPECT_EQ(asked.back(), 10000);
    // Class 1 drops code 10, which has class 2, and the rest keep the owner's order.
    list.LoadFromOwner(1, owner);
    EXPECT_EQ(Codes(list), (std::vector<int>{30, 20, 40}));
    EXPECT_EQ(SjisFieldText(list.Entries()[1].name), "N20");

    list.LoadFromOwner(0, [](int, TokuisakiRec*) { return 0; });
    EXPECT_EQ(list.Taken(), 0);
    EXPECT_EQ(list.Size(), 100);

    // Past 100 entries the list grows.
    list.LoadFromOwner(0, [](int n, TokuisakiRec* rec) {
        rec->code = n;
        return n <= 150 ? 1 : 0;
    });
    EXPECT_EQ(list.Taken(), 150);
    EXPECT_EQ(list.Size(), 150);
}

// --- class rows -------------------------------------------------------------------------

CTokuisakiBunruiRows RowsWith(std::initializer_list<int> filled)
{
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots]{};
    for (int r : filled) {
        // Row r lives in slot r - 1 and gets code 100 + r, so a code still tells where a row
        // started after it has moved.
        table[r - 1].code = 100 + r;
        CopySjisField(table[r - 1].name, "C" + std::to_string(r));
    }
    CTokuisakiBunruiRows rows;
    rows.Load(table);
    return rows;
}

// The codes of rows 1 to n (0 for empty).
std::vector<int> CodesOf(const CTokuisakiBunruiRows& rows, int n)
{
    std::vector<int> codes;
    // Row counts from 1, so n itself is included.
    for (int r = 1; r <= n; ++r) codes.push_back(rows.Row(r).code);
    return codes;
}

TEST(TokuisakiBunruiRowsTest, InsertTakesOutTheLastEmptyRowBelowAndDoesNothingWhenFull)
{
    CTokuisakiBunruiRows rows = RowsWith({1, 2, 3, 5});
    ASSERT_TRUE(rows.Insert(2));
    // Rows 4 and 6 to 20 are empty. Had the nearest empty row, 4, been used up, 105 would have
    // stayed in row 5; instead it moves to 6 and the gap moves from 4 to 5.
    EXPECT_EQ(CodesOf(rows, 6), (std::vector<int>{101, 0, 102, 103, 0, 105}));  // row 20 was taken out
    EXPECT_EQ(rows.Row(2).name, "");

    std::initializer_list<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    CTokuisakiBunruiRows full = RowsWith(all);
    EXPECT_FALSE(full.Insert(2));
    EXPECT_EQ(CodesOf(full, 3), (std::vector<int>{101, 102, 103}));
    // Only rows below count: an empty row above the active one is not taken.
    CTokuisakiBunruiRows gapAbove = RowsWith({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    // Row 1 is the only empty one and lies above row 5, so there is no room to push rows down
    // into.
    EXPECT_FALSE(gapAbove.Insert(5));
}

TEST(TokuisakiBunruiRowsTest, MoveIntoAnEmptyRowOrShiftsTheRowsBetween)
{
    struct Case { int from, to; bool moved; std::vector<int> codes; };
    // Moving 1 to the empty row 10 leaves 102 and 103 in place and a gap in row 1. Moving 1 to the
    // taken row 3 closes the gap, as 102 and 103 go up by one. A move onto itself or to row 0
    // returns false and changes nothing.
    const Case cases[] = {
        {1, 10, true, {0, 102, 103, 0, 0, 0, 0, 0, 0, 101}},
        {1, 3, true, {102, 103, 101, 0, 0, 0, 0, 0, 0, 0}},
        {3, 1, true, {103, 101, 102, 0, 0, 0, 0, 0, 0, 0}},
        {2, 2, false, {101, 102, 103, 0, 0, 0, 0, 0, 0, 0}},
        {2, 0, false, {101, 102, 103, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CTokuisakiBunruiRows rows = RowsWith({1, 2, 3});
        EXPECT_EQ(rows.Move(c.from, c.to), Val(c.moved)) << c.from << "->" << c.to;
        EXPECT_EQ(CodesOf(rows, 10), Val(c.codes)) << c.from << "->" << c.to;
    }
}

TEST(TokuisakiBunruiRowsTest, DeleteShiftsRowsUpAndRemembersTheClass)
{
    CTokuisakiBunruiRows rows = RowsWith({1, 2, 3, 20});
    // Rows 3 to 20 each move up one, so the class from row 20 is found in row 19 and the last row
    // becomes blank.
    ASSERT_TRUE(rows.Delete(2));
    EXPECT_EQ(CodesOf(rows, 3), (std::vector<int>{101, 103, 0}));
    EXPECT_EQ(rows.Row(19).code, 120);
    EXPECT_EQ(rows.Row(20).code, 0);
    // Deleting an empty row still succeeds, but Removed keeps its single entry.
    ASSERT_TRUE(rows.Delete(5));  // an empty row: nothing to remember
    ASSERT_EQ(rows.Removed().size(), 1u);
    EXPECT_EQ(rows.Removed()[0].code, 102);
    EXPECT_EQ(rows.Removed()[0].name, "C2");
}

TEST(TokuisakiBunruiRowsTest, NamesAreCutToTwelveBytesAtACharacterBoundary)
{
    CTokuisakiBunruiRows rows;
    // The leading "a" shifts the double-byte characters to odd offsets. Without it, twelve bytes
    // would end exactly after the sixth character and the boundary rule would not be tested.
    rows.SetRow(4, "a" + Sjis("電気設備工事業"), 0);  // 1 + 14 bytes
    EXPECT_EQ(rows.Row(4).name, "a" + Sjis("電気設備工"));  // 11 bytes: 12 would split 事
}

}  // namespace
