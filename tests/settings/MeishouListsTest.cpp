#include <gtest/gtest.h>

#include "settings/MeishouLists.h"

namespace {

// One list of 100 rows; names given as {row, text}.
CMeishouLists With(std::initializer_list<std::pair<int, const char*>> rows)
{
    CMeishouLists l({36}, 100);
    for (auto [r, t] : rows) l.LoadText(0, r, t);
    return l;
}

std::string Rows(const CMeishouLists& l, int a, int b)
{
    std::string s;
    for (int r = a; r <= b; ++r) s += (l.IsEmpty(0, r) ? std::string("-") : l.Text(0, r)) + (r < b ? "," : "");
    return s;
}

TEST(MeishouLists, InsertTakesTheLowestEmptyRowBelowAndNothingAtTheLastRow)
{
    auto l = With({{1, "a"}, {2, "b"}, {3, "c"}, {5, "e"}, {6, "f"}});
    EXPECT_TRUE(l.Insert(0, 2));
    EXPECT_EQ(Rows(l, 1, 7), "a,-,b,c,-,e,f");  // the empty row 100 made the room
    EXPECT_TRUE(l.IsModified());

    auto full = With({});
    for (int r = 1; r <= 100; ++r) full.LoadText(0, r, "x");
    full.LoadText(0, 50, "");
    EXPECT_FALSE(full.CanInsert(0, 50));
    EXPECT_TRUE(full.CanInsert(0, 49));
    EXPECT_TRUE(full.Insert(0, 10));
    EXPECT_TRUE(full.IsEmpty(0, 10));
    EXPECT_EQ(full.Text(0, 100), "x");  // the empty row 50 made the room, nothing was pushed out

    auto last = With({{100, "z"}});
    EXPECT_FALSE(last.CanInsert(0, 100));
    EXPECT_FALSE(last.Insert(0, 100));
    EXPECT_FALSE(last.IsModified());
}

TEST(MeishouLists, DeleteAndEraseKeepTheNamesForRestore)
{
    auto l = With({{3, "c"}, {4, "d"}, {6, "f"}});
    EXPECT_FALSE(l.BlockHasName(0, 1, 2));
    l.Delete(0, 2, 1);  // only empty rows: deleted all the same
    EXPECT_EQ(Rows(l, 1, 4), "c,d,-,f");
    EXPECT_TRUE(l.DeletedRows(0).empty());

    auto e = With({{4, "d"}});
    e.Erase(0, 5, 3);
    EXPECT_EQ(Rows(e, 3, 5), "-,-,-");
    ASSERT_EQ(e.DeletedRows(0).size(), 1u);
    EXPECT_EQ(e.DeletedRows(0)[0].row, 4);
    EXPECT_EQ(e.DeletedRows(0)[0].name, "d");
}

TEST(MeishouLists, MoveShiftsTheRowsBetween)
{
    auto l = With({{2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}, {7, "g"}});
    EXPECT_TRUE(l.Move(0, 7, 2));
    EXPECT_EQ(Rows(l, 1, 8), "-,g,b,c,d,e,f,-");
    EXPECT_TRUE(l.Move(0, 2, 7));
    EXPECT_EQ(Rows(l, 1, 8), "-,b,c,d,e,f,g,-");
    EXPECT_TRUE(l.Move(0, 3, 9));  // into an empty row
    EXPECT_EQ(Rows(l, 2, 9), "b,-,d,e,f,g,-,c");
    EXPECT_FALSE(l.Move(0, 4, 4));
    EXPECT_FALSE(l.Move(0, 1, 4));  // nothing to move
}

TEST(MeishouLists, RestoreInsertsIntoATakenRowAndRefusesIntoAFullList)
{
    auto l = With({{2, "b"}, {3, "c"}});
    l.Delete(0, 2, 2);  // c moves up to 2
    EXPECT_EQ(l.Restore(0, {0}), 0);
    EXPECT_EQ(Rows(l, 1, 4), "-,b,c,-");
    EXPECT_TRUE(l.DeletedRows(0).empty());

    CMeishouLists full({36}, 100);
    for (int r = 1; r <= 100; ++r) full.LoadText(0, r, "x" + std::to_string(r));
    full.Erase(0, 5, 5);
    full.SetText(0, 5, "new");
    EXPECT_EQ(full.Restore(0, {0}), 1);
    EXPECT_EQ(full.Text(0, 100), "x100");  // nothing pushed out
    ASSERT_EQ(full.DeletedRows(0).size(), 1u);  // the entry stays

    // Newest first: two entries for row 1 end in their deletion order.
    auto two = With({{1, "old"}});
    two.Delete(0, 1, 1);
    two.SetText(0, 1, "new");
    two.Delete(0, 1, 1);
    EXPECT_EQ(two.Restore(0, {0, 1}), 0);
    EXPECT_EQ(Rows(two, 1, 2), "old,new");
}

TEST(MeishouLists, TextsAreCutAtACharacterBoundary)
{
    CMeishouLists l({5}, 10);
    l.SetText(0, 1, "ab\x82\xa0\x82\xa2");  // 6 bytes; the second character would split
    EXPECT_EQ(l.Text(0, 1), "ab\x82\xa0");
    l.SetModified(false);
    l.SetText(0, 1, "ab\x82\xa0");
    EXPECT_FALSE(l.IsModified());
}

}  // namespace
