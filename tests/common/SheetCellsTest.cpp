#include <gtest/gtest.h>

#include "common/SheetCells.h"
#include "platform/Cp932.h"

namespace {

SheetCellFormat TypeFormat(SheetCellType t)
{
    SheetCellFormat f;
    f.type = t;
    return f;
}

std::vector<std::string> Column(const SheetCells& s, int col)
{
    std::vector<std::string> out;
    for (int r = 1; r <= s.Rows(); ++r) out.emplace_back(s.Text(col, r));
    return out;
}

}  // namespace

TEST(SheetCellsTest, TextCellsAreCutToTheirCp932LimitAtACharacterBoundary)
{
    struct Case {
        int limit;
        const char* in;
        const char* stored;
    } cases[] = {
        {4, "abcdef", "abcd"},
        {4, "電気設備", "電気"},      // 2 bytes each
        {5, "電気設備", "電気"},      // never half of 設
        {3, "aｱｲｳ", "aｱｲ"},           // half-width katakana is one byte
        {6, "ab電気cd", "ab電気"},
        {0, "x", ""},
    };
    for (const auto& c : cases) {
        SheetCells s(1, 1);
        s.ChangeFormat({1, 1, 1, 1}, [&](SheetCellFormat& f) { f.maxTextBytes = c.limit; });
        EXPECT_TRUE(s.SetText(1, 1, c.in));
        EXPECT_EQ(s.Text(1, 1), c.stored) << c.in << " limit " << c.limit;
    }
    EXPECT_EQ(Cp932Length("電気abｱ"), 7u);
}

TEST(SheetCellsTest, NumberIntegerAndDateCellsCheckAndNormaliseTheirText)
{
    SheetCells s(1, 1);
    struct Case {
        SheetCellType type;
        int decimals;
        const char* in;
        const char* stored;  // nullptr: refused
        const char* shown;
    } cases[] = {
        {SheetCellType::Number, 2, "1234.5", "1234.50", "1,234.50"},
        {SheetCellType::Number, 2, "1,234.567", "1234.57", "1,234.57"},
        {SheetCellType::Number, 0, "-0.4", "0", "0"},
        {SheetCellType::Number, 1, "9.95", "10.0", "10.0"},
        {SheetCellType::Number, 2, "１２３", "123.00", "123.00"},  // full-width digits from the input method
        {SheetCellType::Number, 2, "12a", nullptr, nullptr},
        {SheetCellType::Number, 2, "", "", ""},
        {SheetCellType::Integer, 0, "-1234567", "-1234567", "-1,234,567"},
        {SheetCellType::Integer, 0, "1.5", nullptr, nullptr},
        {SheetCellType::Date, 0, "2024/2/29", "20240229", "2024/02/29"},
        {SheetCellType::Date, 0, "2023/2/29", nullptr, nullptr},
        {SheetCellType::Date, 0, "05.1.7", "20050107", "2005/01/07"},
    };
    for (const auto& c : cases) {
        SheetCellFormat f = TypeFormat(c.type);
        f.decimals = static_cast<uint8_t>(c.decimals);
        f.thousands = true;
        s.ChangeFormat({-1, -1, -1, -1}, [&](SheetCellFormat& g) { g = f; });
        s.SetText(1, 1, "");
        ASSERT_TRUE(s.SetText(1, 1, "")) << c.in;
        if (!c.stored) {
            EXPECT_FALSE(s.SetText(1, 1, c.in)) << c.in;
            continue;
        }
        EXPECT_TRUE(s.SetText(1, 1, c.in)) << c.in;
        EXPECT_EQ(s.Text(1, 1), c.stored) << c.in;
        EXPECT_EQ(s.DisplayText(1, 1), c.shown) << c.in;
    }
}

TEST(SheetCellsTest, TextsStoredBeforeACellBecameADateCellAreShownAsTheyStand)
{
    SheetCells s(1, 1);
    for (const char* text : {"abcdefgh", "20241301", "2024051", "20240501"}) {
        s.ChangeFormat({-1, -1, -1, -1}, [](SheetCellFormat& f) { f.type = SheetCellType::Text; });
        ASSERT_TRUE(s.SetText(1, 1, text));
        s.ChangeFormat({-1, -1, -1, -1}, [](SheetCellFormat& f) {
            f.type = SheetCellType::Date;
            f.dateFormat = 1;  // dd/MMM/yy names the month
        });
        EXPECT_EQ(s.DisplayText(1, 1), std::string(text) == "20240501" ? "01/MAY/2024" : text) << text;
    }
}

TEST(SheetCellsTest, NumberAndIntegerLimitsRefuseValuesOutsideTheirRange)
{
    SheetCells s(1, 2);
    s.ChangeFormat({1, -1, 1, -1}, [](SheetCellFormat& f) {
        f.type = SheetCellType::Number;
        f.numberMin = 0;
        f.numberMax = 100;
    });
    s.ChangeFormat({2, -1, 2, -1}, [](SheetCellFormat& f) {
        f.type = SheetCellType::Integer;
        f.integerMin = -5;
        f.integerMax = 5;
    });
    EXPECT_TRUE(s.SetText(1, 1, "100"));
    EXPECT_FALSE(s.SetText(1, 1, "100.01"));
    EXPECT_FALSE(s.SetText(1, 1, "-1"));
    EXPECT_EQ(s.Text(1, 1), "100.00");
    EXPECT_TRUE(s.SetText(2, 1, "-5"));
    EXPECT_FALSE(s.SetText(2, 1, "6"));
    EXPECT_EQ(s.Text(2, 1), "-5");
}

TEST(SheetCellsTest, ColumnFormatsReachRowsAddedLaterAndClearFallsBackToThem)
{
    SheetCells s(2, 2);
    s.ChangeFormat({2, -1, 2, -1}, [](SheetCellFormat& f) { f.type = SheetCellType::Static; });
    s.ChangeFormat({2, 1, 2, 1}, [](SheetCellFormat& f) { f.back = 0xFF0000; });
    s.Resize(4, 2);
    EXPECT_EQ(s.Format(2, 4).type, SheetCellType::Static);
    EXPECT_EQ(s.Format(2, 1).type, SheetCellType::Static);
    EXPECT_EQ(s.Format(2, 1).back, 0xFF0000u);
    s.Clear({2, 1, 2, 1});
    EXPECT_EQ(s.Format(2, 1).back, 0xFFFFFFu);
    EXPECT_EQ(s.Format(2, 1).type, SheetCellType::Static);
}

TEST(SheetCellsTest, InsertAndDeleteRowsKeepTheRowCount)
{
    SheetCells s(5, 1);
    for (int r = 1; r <= 5; ++r) s.SetText(1, r, std::to_string(r));
    s.InsertRows(2, 2);
    EXPECT_EQ(Column(s, 1), (std::vector<std::string>{"1", "", "", "2", "3"}));
    s.DeleteRows(1, 3);
    EXPECT_EQ(Column(s, 1), (std::vector<std::string>{"2", "3", "", "", ""}));
    s.DeleteRows(5, 9);  // past the end: only what is there goes
    EXPECT_EQ(s.Rows(), 5);
}

TEST(SheetCellsTest, CopyAndMoveBlocksOverlapLikeASnapshot)
{
    struct Case {
        bool move;
        SheetBlock block;
        int destCol, destRow;
        std::vector<std::string> result;
    } cases[] = {
        // rows 1-3 one row down: the block lands whole although source and target overlap
        {true, {1, 1, 1, 3}, 1, 2, {"", "a", "b", "c", "e"}},
        {false, {1, 1, 1, 3}, 1, 2, {"a", "a", "b", "c", "e"}},
        // rows 3-5 up to row 1
        {true, {1, 3, 1, 5}, 1, 1, {"c", "", "e", "", ""}},
        // whole rows (-1 columns) ignore the destination column
        {true, {-1, 4, -1, 4}, 7, 1, {"", "b", "c", "", "e"}},
        // a block running past the end is cut
        {false, {1, 1, 1, 3}, 1, 4, {"a", "b", "c", "a", "b"}},
    };
    for (const auto& c : cases) {
        SheetCells s(5, 1);
        const char* init[] = {"a", "b", "c", "", "e"};
        for (int r = 1; r <= 5; ++r) s.SetText(1, r, init[r - 1]);
        if (c.move) s.MoveBlock(c.block, c.destCol, c.destRow);
        else s.CopyBlock(c.block, c.destCol, c.destRow);
        EXPECT_EQ(Column(s, 1), c.result) << "move " << c.move << " from row " << c.block.row1;
    }
}

TEST(SheetCellsTest, SortOrdersRowsByKeysNumbersByValueAndEmptiesLast)
{
    SheetCells s(5, 2);
    s.ChangeFormat({2, -1, 2, -1}, [](SheetCellFormat& f) {
        f.type = SheetCellType::Number;
        f.decimals = 0;
    });
    const char* names[] = {"b", "a", "", "c", "a"};
    const char* nums[] = {"10", "9", "1", "100", "2"};
    for (int r = 1; r <= 5; ++r) {
        s.SetText(1, r, names[r - 1]);
        s.SetText(2, r, nums[r - 1]);
    }
    s.Sort({-1, -1, -1, -1}, true, {{1, 1}, {2, 2}});
    EXPECT_EQ(Column(s, 1), (std::vector<std::string>{"a", "a", "b", "c", ""}));
    EXPECT_EQ(Column(s, 2), (std::vector<std::string>{"9", "2", "10", "100", "1"}));
    s.Sort({-1, -1, -1, -1}, true, {{2, 1}});
    EXPECT_EQ(Column(s, 2), (std::vector<std::string>{"1", "2", "9", "10", "100"}));
    // Sorting columns by a key row.
    SheetCells cols(2, 3);
    const char* keys[] = {"c", "a", "b"};
    for (int c = 1; c <= 3; ++c) {
        cols.SetText(c, 1, keys[c - 1]);
        cols.SetText(c, 2, std::to_string(c));
    }
    cols.Sort({-1, -1, -1, -1}, false, {{1, 1}});
    EXPECT_EQ(std::string(cols.Text(1, 2)) + std::string(cols.Text(2, 2)) + std::string(cols.Text(3, 2)), "231");
    // A column's cells keep their type when the sort moves them to another column.
    SheetCells typed(2, 2);
    typed.ChangeFormat({1, -1, 1, -1}, [](SheetCellFormat& f) { f.type = SheetCellType::Number; });
    typed.SetText(1, 1, "2");
    typed.SetText(2, 1, "1");
    typed.Sort({-1, -1, -1, -1}, false, {{1, 1}});
    EXPECT_EQ(typed.Format(2, 1).type, SheetCellType::Number);
    EXPECT_EQ(typed.Format(1, 1).type, SheetCellType::Text);
    EXPECT_EQ(typed.DisplayText(2, 1), "2.00");
    // Kana before kanji, as in the stored records' byte order.
    SheetCells k(3, 1);
    k.SetText(1, 1, "電気");
    k.SetText(1, 2, "あ");
    k.SetText(1, 3, "A");
    k.Sort({-1, -1, -1, -1}, true, {{1, 1}});
    EXPECT_EQ(Column(k, 1), (std::vector<std::string>{"A", "あ", "電気"}));
}

TEST(SheetCellsTest, CaptionsDefaultToLettersAndNumbers)
{
    SheetCells s(3, 28);
    EXPECT_EQ(s.ColumnCaption(1), "A");
    EXPECT_EQ(s.ColumnCaption(27), "AA");
    EXPECT_EQ(s.RowCaption(3), "3");
    s.SetColumnCaption(2, "名称");
    EXPECT_EQ(s.ColumnCaption(2), "名称");
}
