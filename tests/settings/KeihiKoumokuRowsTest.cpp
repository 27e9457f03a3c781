/*
 * Checks a 40-row table of expense items by turning short letter pictures into rows, running one
 * command and drawing the result as a picture again. Rows builds the table and Picture and Names
 * read it back, so a failure shows as two strings that differ. The first tests work in memory on
 * row commands, the restore list and the editing rules; the last one uses a data folder to load,
 * save and retry. They share no state, since each test builds its own table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/KeihiKoumokuRows.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// Rows from a picture: one letter per row from row 1, '.' an empty row; the letter is the
// item's name, its id 100 + row; 'G' rows are 現場経費 (attribute 6), 'I' 一般管理費等 (8), others
// 金額指定.
CKeihiKoumokuRows Rows(const std::string& picture, int kind = 1)
{
    // Value-initialised, so a row skipped for '.' stays all zero and counts as empty.
    KeihiList list{};
    for (std::size_t i = 0; i < picture.size() && i < list.size(); ++i) {
        if (picture[i] == '.') continue;
        KeihiRec& r = list[i];
        r.id = 100 + static_cast<std::uint32_t>(i) + 1;
        SetKeihiName(r, std::string(1, picture[i]));
        SetKeihiAttribute(r, picture[i] == 'G' ? 6 : picture[i] == 'I' ? 8 : 1);
    }
    CKeihiKoumokuRows rows(kind);
    // SetRows must leave the table unchanged: RowCommands expects IsChanged to be false after a
    // refused command.
    rows.SetRows(list);
    return rows;
}

// The picture of the rows, trailing empty rows left off.
std::string Picture(const CKeihiKoumokuRows& rows)
{
    std::string s;
    for (int r = 1; r <= kKeihiRows; ++r) s += rows.IsItem(r) ? SjisFieldText(rows.Row(r).name) : std::string(".");
    // With no item at all find_last_not_of gives npos, and npos + 1 wraps to 0, so an empty table
    // yields "" instead of an exception.
    s.erase(s.find_last_not_of('.') + 1);
    return s;
}

// Prints each entry as its name and the row number stored in it: an A taken from row 2 gives "A2
// ".
std::string Names(const std::vector<KeihiRec>& list)
{
    std::string s;
    for (const KeihiRec& r : list) s += SjisFieldText(r.name) + std::to_string(r.row) + " ";
    return s;
}

const std::string kFull(40, 'X');

TEST(KeihiKoumokuRows, RowCommands)
{
    // done is used twice: as the expected answer of the command and as the expected IsChanged
    // afterwards. Delete and Erase answer a count, so their lambdas compare it and done stays a
    // bool.
    struct Case {
        const char* what;
        std::string before;
        std::function<bool(CKeihiKoumokuRows&)> command;
        bool done;
        std::string after;
    };
    const Case cases[] = {
        {"insert gives up the bottom-most free row", "ABC.D", [](auto& r) { return r.Insert(2); }, true, "A.BC.D"},
        {"insert without a free row below", "AB" + std::string(38, 'X'), [](auto& r) { return r.Insert(2); }, false,
         "AB" + std::string(38, 'X')},
        {"move onto an empty row", "AB.C", [](auto& r) { return r.Move(1, 3); }, true, ".BAC"},
        {"move up onto an item", "ABCD", [](auto& r) { return r.Move(4, 2); }, true, "ADBC"},
        {"move down onto an item", "ABCD", [](auto& r) { return r.Move(1, 3); }, true, "BCAD"},
        {"move of an empty row", "A.C", [](auto& r) { return r.Move(2, 1); }, false, "A.C"},
        {"copy into the free row below", "AB.C", [](auto& r) { return r.Copy(2); }, true, "ABBC"},
        {"copy above an item pushes it down", "ABCD", [](auto& r) { return r.Copy(2); }, true, "ABBCD"},
        {"copy while row 40 is an item", "A" + std::string(38, '.') + "Z", [](auto& r) { return r.Copy(1); }, false,
         "A" + std::string(38, '.') + "Z"},
        {"delete closes the gap", "ABCDE", [](auto& r) { return r.Delete(4, 2) == 3; }, true, "AE"},
        {"erase leaves the places", "AB.DE", [](auto& r) { return r.Erase(2, 4) == 2; }, true, "A...E"},
        {"the last of a protected attribute stays", "AIG", [](auto& r) { return r.Delete(1, 3) == 1; }, true, "IG"},
        {"of two 現場経費 rows one goes", "GAG", [](auto& r) { return r.Delete(1, 3) == 2; }, true, "G"},
        {"erase keeps the last protected one", "GIG", [](auto& r) { return r.Erase(1, 3) == 1; }, true, ".IG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKeihiKoumokuRows rows = Rows(c.before);
        EXPECT_EQ(c.command(rows), c.done);
        EXPECT_EQ(Picture(rows), c.after);
        EXPECT_EQ(rows.IsChanged(), c.done);
        // A shifted record must also carry its new row number, which the picture alone would not
        // reveal.
        for (int r = 1; r <= kKeihiRows; ++r) {
            if (rows.IsItem(r)) {
                EXPECT_EQ(Val(rows.Row(r).row), r);
            }
        }
    }
}

TEST(KeihiKoumokuRows, CopyGetsANewIdAndKeepsTheRest)
{
    CKeihiKoumokuRows rows = Rows("AB");
    // Accepted because Rows gives A the attribute 金額指定; an item without it would refuse an amount,
    // as EditRules shows.
    ASSERT_TRUE(rows.SetAmount(1, 50000));
    ASSERT_TRUE(rows.Copy(1));
    EXPECT_NE(Val(rows.Row(2).id), Val(rows.Row(1).id));
    EXPECT_NE(Val(rows.Row(2).id), 0u);
    EXPECT_EQ(Val(rows.Row(2).amount), 50000);
    EXPECT_EQ(Picture(rows), "AAB");
}

TEST(KeihiKoumokuRows, DeletedAndErasedItemsComeBackToTheirRows)
{
    CKeihiKoumokuRows rows = Rows("GAGB");
    // Delete keeps the upper G here, while Erase on "GIG" above empties the upper one and keeps
    // the lower.
    ASSERT_EQ(rows.Delete(1, 3), 2);  // A and the second G go, the first G stays
    EXPECT_EQ(Picture(rows), "GB");
    EXPECT_EQ(Names(rows.RestoreList()), "A2 G3 ");
    ASSERT_EQ(rows.Erase(2, 2), 1);
    // B is listed with row 2, its place when it was erased, not row 4 where it began: the Delete
    // had closed two rows above it.
    EXPECT_EQ(Names(rows.RestoreList()), "A2 G3 B2 ");

    // The last appended first: B into its empty row 2, G into the empty row 3, then A above B.
    EXPECT_EQ(rows.Restore({0, 1, 2}), 0);
    EXPECT_EQ(Picture(rows), "GABG");
    EXPECT_TRUE(rows.RestoreList().empty());
}

TEST(KeihiKoumokuRows, RestoreAboveAnItemNeedsRoomAndKeepsTheEntryWithout)
{
    // All 40 rows are items, so a restore that has to push rows down can only succeed after one of
    // them is freed.
    CKeihiKoumokuRows rows = Rows("AB" + std::string(38, 'X'));
    ASSERT_EQ(rows.Delete(1, 1), 1);
    ASSERT_TRUE(rows.Insert(1));  // the free row 40 moves to row 1
    rows.SetName(1, "N");         // and is filled: row 40 is an item again
    ASSERT_TRUE(rows.IsItem(kKeihiRows));
    // Restore answers how many of the marked entries could not be placed, so 1 is the refusal and
    // 0 further down is full success.
    EXPECT_EQ(rows.Restore({0}), 1);
    EXPECT_EQ(Names(rows.RestoreList()), "A1 ");
    EXPECT_EQ(SjisFieldText(rows.Row(kKeihiRows).name), "X");

    // This appends X to the restore list behind A, so index 0 still means A. Restoring it to row 1
    // pushes N and B down to rows 2 and 3.
    rows.Erase(kKeihiRows, kKeihiRows);  // room again
    EXPECT_EQ(rows.Restore({0}), 0);
    EXPECT_EQ(Picture(rows).substr(0, 3), "ANB");
}

TEST(KeihiKoumokuRows, EditRules)
{
    CKeihiKoumokuRows rows = Rows("..G");
    rows.SetName(1, "");  // an empty name makes no item
    EXPECT_FALSE(rows.IsItem(1));
    rows.SetName(1, "new");
    ASSERT_TRUE(rows.IsItem(1));
    // A row that becomes an item by being named starts with attribute 0, which accepts neither an
    // amount nor a rate until an attribute is chosen.
    EXPECT_EQ(KeihiAttribute(rows.Row(1)), 0);
    EXPECT_EQ(Val(rows.Row(1).row), 1);
    EXPECT_FALSE(rows.SetAmount(1, 10000));
    EXPECT_FALSE(rows.SetRate(1, 10000));

    ASSERT_TRUE(rows.SetAttribute(1, kKeihiKingaku));
    EXPECT_TRUE(rows.SetAmount(1, 10000));
    EXPECT_FALSE(rows.SetRate(1, 10000));
    ASSERT_TRUE(rows.SetAttribute(1, kKeihiRitsu));  // 金額指定 → 経費率指定 drops the amount
    EXPECT_EQ(Val(rows.Row(1).amount), 0);
    EXPECT_TRUE(rows.SetRate(1, 55000));
    EXPECT_TRUE(rows.SetBase(1, 4));
    ASSERT_TRUE(rows.SetAttribute(1, kKeihiKingaku));  // and back drops the rate and the base
    EXPECT_EQ(Val(rows.Row(1).rate), 0);
    EXPECT_EQ(KeihiBase(rows.Row(1)), 0);
    EXPECT_FALSE(rows.SetAttribute(1, kKeihiKingaku));  // unchanged

    ASSERT_TRUE(rows.SetAttribute(1, kKeihiKubunZatsuzai));
    // Choosing this attribute sets the base to 8 by itself; the base was 0 just before.
    EXPECT_EQ(KeihiBase(rows.Row(1)), 8);
    // System items keep their attribute.
    EXPECT_FALSE(rows.CanChooseAttribute(3));
    EXPECT_FALSE(rows.SetAttribute(3, kKeihiKingaku));
    EXPECT_FALSE(rows.SetAttribute(2, kKeihiKingaku));  // not an item
}

class KeihiKoumokuRowsFileTest : public DataFolderTest {};

TEST_F(KeihiKoumokuRowsFileTest, LoadCreatesTheDefaultsAndAFailedSaveKeepsTheChange)
{
    CKeihiKoumokuRows rows(3);
    ASSERT_TRUE(rows.Load());
    EXPECT_TRUE(rows.IsItem(3));
    EXPECT_FALSE(rows.IsItem(4));
    EXPECT_TRUE(rows.Save());  // unchanged: nothing written
    // 183 bytes are 3 records of 61, the default items. A save writes all 40 rows, so the
    // unchanged Save above would have made the file larger had it written anything.
    EXPECT_EQ(ReadWholeFile(Folders::Master() / "総括経費.mas")->size(), 183u);

    rows.SetName(5, "x");
    const auto path = Folders::Master() / "総括経費.mas";
    std::filesystem::remove(path);
    // A directory under the file's name makes the write fail without any fault injection.
    std::filesystem::create_directory(path);  // cannot be replaced
    EXPECT_FALSE(rows.Save());
    // The change must stay flagged after the failure, otherwise the next Save would take the table
    // as unchanged and write nothing.
    EXPECT_TRUE(rows.IsChanged());
    std::filesystem::remove(path);
    EXPECT_TRUE(rows.Save());
    EXPECT_FALSE(rows.IsChanged());
    // 40 rows of 61 bytes, empty ones included.
    EXPECT_EQ(ReadWholeFile(path)->size(), 2440u);
}

}  // namespace
