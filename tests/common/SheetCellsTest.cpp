/*
 * Checks the SheetCells grid: what a cell accepts, stores and shows under its format, and how
 * rows, blocks and sorts move cells. A format has to be set before the text, since SetText checks
 * and normalises by the type the cell has at that moment; Text gives the stored form and
 * DisplayText the one with commas or date separators. Sizes are given as rows, then columns, but
 * cells are addressed as column, then row, both from 1. A block is column, row, column, row, where
 * -1 leaves that direction unbounded, so four times -1 is the whole sheet.
 */
#include <gtest/gtest.h>

#include "common/SheetCells.h"
#include "platform/Cp932.h"

namespace {

// Leaves everything but the type at its default, so a caller sets just the fields its case is
// about.
SheetCellFormat TypeFormat(SheetCellType t)
{
    SheetCellFormat f;
    f.type = t;
    return f;
}

// Collects a column from top to bottom, blanks included, so that one comparison covers both the
// order and the number of rows.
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
        // Text over the limit is shortened and still accepted, unlike a bad number, which is
        // refused. With limit 0 the call succeeds and the cell stays empty.
        EXPECT_TRUE(s.SetText(1, 1, c.in));
        EXPECT_EQ(s.Text(1, 1), c.stored) << c.in << " limit " << c.limit;
    }
    // Two kanji of two bytes, two letters and one half-width kana: 4 + 2 + 1 = 7.
    EXPECT_EQ(Cp932Length("電気abｱ"), 7u);
}

TEST(SheetCellsTest, NumberIntegerAndDateCellsCheckAndNormaliseTheirText)
{
    SheetCells s(1, 1);
    // Stored and shown texts are listed apart because commas and slashes belong to the display: a
    // date is stored as eight digits, 20240229, and shown as 2024/02/29. Rounding comes before
    // storing, so 9.95 with one decimal is kept as 10.0, and -0.4 with none loses its sign.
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
        // Set for date cells too, where the expected texts show that it adds no commas.
        f.thousands = true;
        // Replaces the whole format, so no decimals or type remain from the case before.
        s.ChangeFormat({-1, -1, -1, -1}, [&](SheetCellFormat& g) { g = f; });
        s.SetText(1, 1, "");
        // Empty text is accepted by each of the types in the table, which makes it the way to
        // empty a cell between cases.
        ASSERT_TRUE(s.SetText(1, 1, "")) << c.in;
        // A refused text has no shown form either, so the remaining checks are skipped.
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
    // Three texts that are no date for different reasons: letters, month 13, and seven digits
    // instead of eight. The last one is a real date.
    for (const char* text : {"abcdefgh", "20241301", "2024051", "20240501"}) {
        // Back to a text cell first, since a date cell would refuse the bad texts and there would
        // be nothing to show.
        s.ChangeFormat({-1, -1, -1, -1}, [](SheetCellFormat& f) { f.type = SheetCellType::Text; });
        ASSERT_TRUE(s.SetText(1, 1, text));
        s.ChangeFormat({-1, -1, -1, -1}, [](SheetCellFormat& f) {
            f.type = SheetCellType::Date;
            f.dateFormat = 1;  // dd/MMM/yy names the month
        });
        // Changing the type does not check or convert what is stored, so DisplayText has to fall
        // back to the raw text where it finds no date.
        EXPECT_EQ(s.DisplayText(1, 1), std::string(text) == "20240501" ? "01/MAY/2024" : text) << text;
    }
}

TEST(SheetCellsTest, NumberAndIntegerLimitsRefuseValuesOutsideTheirRange)
{
    SheetCells s(1, 2);
    // Column 1 over its full height; the second call does the same for column 2, so the two types
    // do not touch each other.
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
    // The limits belong to the range: 100 passes, 100.01 does not.
    EXPECT_TRUE(s.SetText(1, 1, "100"));
    EXPECT_FALSE(s.SetText(1, 1, "100.01"));
    EXPECT_FALSE(s.SetText(1, 1, "-1"));
    // The two refused texts left the earlier value in place. Its two decimals come from the
    // default format, as none were set here.
    EXPECT_EQ(s.Text(1, 1), "100.00");
    EXPECT_TRUE(s.SetText(2, 1, "-5"));
    EXPECT_FALSE(s.SetText(2, 1, "6"));
    EXPECT_EQ(s.Text(2, 1), "-5");
}

TEST(SheetCellsTest, ColumnFormatsReachRowsAddedLaterAndClearFallsBackToThem)
{
    SheetCells s(2, 2);
    // The open row range makes this a format of the column itself, which rows added later take
    // over.
    s.ChangeFormat({2, -1, 2, -1}, [](SheetCellFormat& f) { f.type = SheetCellType::Static; });
    // Changes one field of one cell; the cell keeps the Static type it got from its column.
    s.ChangeFormat({2, 1, 2, 1}, [](SheetCellFormat& f) { f.back = 0xFF0000; });
    s.Resize(4, 2);
    // Row 4 did not exist when the column format was set.
    EXPECT_EQ(s.Format(2, 4).type, SheetCellType::Static);
    EXPECT_EQ(s.Format(2, 1).type, SheetCellType::Static);
    EXPECT_EQ(s.Format(2, 1).back, 0xFF0000u);
    // Clear drops the cell's own colour but not the column's format, so the background returns to
    // white while the type stays Static.
    s.Clear({2, 1, 2, 1});
    EXPECT_EQ(s.Format(2, 1).back, 0xFFFFFFu);
    EXPECT_EQ(s.Format(2, 1).type, SheetCellType::Static);
}

TEST(SheetCellsTest, InsertAndDeleteRowsKeepTheRowCount)
{
    SheetCells s(5, 1);
    for (int r = 1; r <= 5; ++r) s.SetText(1, r, std::to_string(r));
    // Two blank rows go in at row 2. The sheet does not grow, so the old rows 4 and 5 fall off the
    // end.
    s.InsertRows(2, 2);
    EXPECT_EQ(Column(s, 1), (std::vector<std::string>{"1", "", "", "2", "3"}));
    // Takes out "1" and the two blanks; the rest moves up and blank rows fill the bottom.
    s.DeleteRows(1, 3);
    EXPECT_EQ(Column(s, 1), (std::vector<std::string>{"2", "3", "", "", ""}));
    s.DeleteRows(5, 9);  // past the end: only what is there goes
    EXPECT_EQ(s.Rows(), 5);
}

TEST(SheetCellsTest, CopyAndMoveBlocksOverlapLikeASnapshot)
{
    // Blank cells count as content: moving rows 3 to 5 up to row 1 puts the blank of row 4 over
    // "b" in row 2. Row 3 is both source and target there and ends up with the "e" of row 5, not
    // emptied as a source.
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
        // Each case starts from a fresh sheet with a, b, c, a blank and e, so no result depends on
        // an earlier move.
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
    // A key is a column and an order, 1 for ascending and 2 for descending. The second key decides
    // between equal first keys: both "a" rows lead, 9 before 2. The row without a name goes last,
    // although its number is 1.
    s.Sort({-1, -1, -1, -1}, true, {{1, 1}, {2, 2}});
    EXPECT_EQ(Column(s, 1), (std::vector<std::string>{"a", "a", "b", "c", ""}));
    EXPECT_EQ(Column(s, 2), (std::vector<std::string>{"9", "2", "10", "100", "1"}));
    s.Sort({-1, -1, -1, -1}, true, {{2, 1}});
    // Compared as text, 10 and 100 would stand before 2.
    EXPECT_EQ(Column(s, 2), (std::vector<std::string>{"1", "2", "9", "10", "100"}));
    // Sorting columns by a key row.
    SheetCells cols(2, 3);
    const char* keys[] = {"c", "a", "b"};
    for (int c = 1; c <= 3; ++c) {
        cols.SetText(c, 1, keys[c - 1]);
        cols.SetText(c, 2, std::to_string(c));
    }
    // With false the columns change places and the key names a row. Row 1 reads c, a, b, so the
    // columns numbered 2, 3, 1 follow each other.
    cols.Sort({-1, -1, -1, -1}, false, {{1, 1}});
    EXPECT_EQ(std::string(cols.Text(1, 2)) + std::string(cols.Text(2, 2)) + std::string(cols.Text(3, 2)), "231");
    // A column's cells keep their type when the sort moves them to another column.
    SheetCells typed(2, 2);
    // A column format, yet the checks below find it in column 2 after the sort: the format goes
    // with the cells and does not stay with the position.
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
    // The letters A to Z cover 26 columns, so the 27th is the first with two.
    EXPECT_EQ(s.ColumnCaption(27), "AA");
    EXPECT_EQ(s.RowCaption(3), "3");
    s.SetColumnCaption(2, "名称");
    EXPECT_EQ(s.ColumnCaption(2), "名称");
}

// The order of every kind of key, written down before the sort learned to prepare its keys, so
// that any change to how the keys are compared shows here. Each item carries a tag; the result
// is the items' tags in their sorted order.
TEST(SheetCellsTest, SortOrderByKindOfKey)
{
    struct Item {
        // The number of texts must match the key lines of the case, since both are walked by the
        // same index.
        std::vector<std::string> keys;  // one text per key line
        std::vector<SheetCellType> types = {};  // per key line; empty = the line's type
    };
    struct Case {
        const char* what;
        std::vector<SheetCellType> lineTypes;  // type of each key line
        std::vector<Item> items;               // tagged 1, 2, 3 … in this order
        // Order 1 is ascending, 2 descending, and 0 makes the sort pass over that key. Earlier
        // keys weigh more.
        std::vector<SheetSortKey> keys;        // index = key line (1-based)
        std::vector<int> expected;             // tags after the sort
        bool byRows = true;
    };
    using T = SheetCellType;
    // Blanks go last for each key on its own and in both directions. In "two keys" the a items
    // come first with 3, 3, 1, then b with 2 before b with a blank number, and the item with a
    // blank first key closes the list, which gives 3, 5, 1, 2, 6, 4. Equal items keep the order in
    // which they were entered, so tag 3 stands before tag 5.
    const Case cases[] = {
        // CP932 byte order: ASCII, the yen sign (0x5C) among it, full-width digits, kana, then
        // kanji in JIS order (亜 before 一), half-width katakana last. Code-point order differs.
        {"text", {T::Text},
         {{{"b"}}, {{"一"}}, {{"亜"}}, {{"あ"}}, {{"１"}}, {{"¥5"}}, {{"a"}}, {{"ｱ"}}, {{"A"}}},
         {{1, 1}}, {9, 6, 7, 1, 5, 4, 3, 2, 8}},
        {"text, a prefix first", {T::Text}, {{{"ab"}}, {{"a"}}, {{"a b"}}, {{"abc"}}}, {{1, 1}}, {2, 3, 1, 4}},
        // A character without a CP932 code: that cell compares by its UTF-8 bytes (é is C3 A9).
        {"text outside CP932", {T::Text}, {{{"é"}}, {{"ｱ"}}, {{"ﾝ"}}, {{"a"}}}, {{1, 1}}, {4, 2, 1, 3}},
        {"text descending, empties last", {T::Text}, {{{"b"}}, {{""}}, {{"a"}}, {{"c"}}, {{""}}}, {{1, 2}},
         {4, 1, 3, 2, 5}},
        {"equal texts keep their order", {T::Text}, {{{"x"}}, {{"y"}}, {{"x"}}, {{"y"}}, {{"x"}}}, {{1, 1}},
         {1, 3, 5, 2, 4}},
        {"equal texts keep their order descending", {T::Text}, {{{"x"}}, {{"y"}}, {{"x"}}, {{"y"}}, {{"x"}}},
         {{1, 2}}, {2, 4, 1, 3, 5}},
        {"numbers by value", {T::Number},
         {{{"10"}}, {{"9.5"}}, {{"-3"}}, {{"100"}}, {{""}}, {{"0"}}, {{"-10"}}}, {{1, 1}}, {7, 3, 6, 2, 1, 4, 5}},
        {"integers descending, equal values keep their order", {T::Integer},
         {{{"5"}}, {{"7"}}, {{"5"}}, {{""}}, {{"7"}}, {{"-1"}}}, {{1, 2}}, {2, 5, 1, 3, 6, 4}},
        {"number and integer cells compare by value", {T::Number},
         {{{"3"}, {T::Integer}}, {{"2.5"}}, {{"12"}, {T::Integer}}, {{"-0.5"}}}, {{1, 1}}, {4, 2, 1, 3}},
        // Numbers compare as numbers only with numbers; a text cell among them compares as text.
        {"a text cell among numbers", {T::Number}, {{{"abc"}, {T::Text}}, {{"10"}}, {{"2"}}}, {{1, 1}}, {3, 2, 1}},
        {"dates", {T::Date},
         {{{"2024/2/29"}}, {{"99/12/31"}}, {{"05/1/7"}}, {{""}}, {{"2024/02/29"}}}, {{1, 1}}, {2, 3, 1, 5, 4}},
        {"dates descending", {T::Date},
         {{{"2024/2/29"}}, {{"99/12/31"}}, {{"05/1/7"}}, {{""}}, {{"2024/02/29"}}}, {{1, 2}}, {1, 5, 3, 2, 4}},
        {"two keys", {T::Text, T::Number},
         {{{"a", "1"}}, {{"b", "2"}}, {{"a", "3"}}, {{"", "5"}}, {{"a", "3"}}, {{"b", ""}}},
         {{1, 1}, {2, 2}}, {3, 5, 1, 2, 6, 4}},
        {"keys without an order are passed over", {T::Text, T::Text},
         {{{"b", "1"}}, {{"a", "2"}}, {{"a", "1"}}}, {{1, 0}, {2, 1}}, {1, 3, 2}},
        {"no key with an order: nothing moves", {T::Text}, {{{"b"}}, {{"a"}}}, {{1, 0}}, {1, 2}},
        {"a key outside the sheet: nothing moves", {T::Text}, {{{"b"}}, {{"a"}}}, {{9, 1}}, {1, 2}},
        {"columns by a key row", {T::Text, T::Number},
         {{{"c", "1"}}, {{"a", "2"}}, {{"", "3"}}, {{"b", "4"}}, {{"a", "1"}}}, {{1, 1}, {2, 2}},
         {2, 5, 4, 1, 3}, false},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.items.size());
        const int lines = static_cast<int>(c.lineTypes.size());
        // Key lines first, then the tag line.
        SheetCells s(c.byRows ? n : lines + 1, c.byRows ? lines + 1 : n);
        // Turns a line and an item into column and row. Sorting rows, an item is a row and a line
        // a column; sorting columns, the two swap. The rest of the loop needs no second version.
        auto at = [&](int line, int item) { return c.byRows ? std::pair{line, item} : std::pair{item, line}; };
        for (int l = 1; l <= lines; ++l) {
            const auto [col1, row1] = at(l, 1);
            const auto [col2, row2] = at(l, n);
            // For a row sort this formats a whole column; for a column sort it is row l across all
            // n items.
            s.ChangeFormat({col1, c.byRows ? -1 : row1, col2, c.byRows ? -1 : row2},
                           [&](SheetCellFormat& f) { f.type = c.lineTypes[static_cast<std::size_t>(l - 1)]; });
        }
        for (int i = 1; i <= n; ++i) {
            const Item& item = c.items[static_cast<std::size_t>(i - 1)];
            for (int l = 1; l <= lines; ++l) {
                const auto [col, row] = at(l, i);
                // An item's own type replaces the line's type for that cell, and must do so before
                // the text is set: a number cell would refuse "abc".
                if (!item.types.empty())
                    s.ChangeFormat({col, row, col, row},
                                   [&](SheetCellFormat& f) { f.type = item.types[static_cast<std::size_t>(l - 1)]; });
                ASSERT_TRUE(s.SetText(col, row, item.keys[static_cast<std::size_t>(l - 1)])) << c.what;
            }
            // The tag sits on the line after the keys, so it takes no part in the comparison but
            // moves with its item.
            const auto [col, row] = at(lines + 1, i);
            s.SetText(col, row, std::to_string(i));
        }
        s.Sort({-1, -1, -1, -1}, c.byRows, c.keys);
        std::vector<int> tags;
        // Reads the tags in their new places; position i then tells which item the sort put there.
        for (int i = 1; i <= n; ++i) {
            const auto [col, row] = at(lines + 1, i);
            tags.push_back(std::stoi(std::string(s.Text(col, row))));
        }
        EXPECT_EQ(tags, c.expected) << c.what;
    }
}

TEST(SheetCellsTest, SortOfAPartOfTheSheetLeavesTheRestAlone)
{
    // Rows 2 to 4 of columns 1 and 2 sorted by column 1; row 1, row 5 and column 3 stay.
    SheetCells s(5, 3);
    const char* col1[] = {"z", "c", "a", "b", "y"};
    const char* col2[] = {"1", "2", "3", "4", "5"};
    const char* col3[] = {"p", "q", "r", "s", "t"};
    for (int r = 1; r <= 5; ++r) {
        s.SetText(1, r, col1[r - 1]);
        s.SetText(2, r, col2[r - 1]);
        s.SetText(3, r, col3[r - 1]);
    }
    // Marks the cell in column 2, row 3, which holds "3" and belongs to the "a" of column 1.
    s.SetFlag(2, 3, 7);
    // Rows 2 to 4 hold c, a, b, so row 3 moves to 2, row 4 to 3 and row 2 to 4. Column 2 follows
    // within the block, while column 3 lies outside it.
    s.Sort({1, 2, 2, 4}, true, {{1, 1}});
    EXPECT_EQ(Column(s, 1), (std::vector<std::string>{"z", "a", "b", "c", "y"}));
    EXPECT_EQ(Column(s, 2), (std::vector<std::string>{"1", "3", "4", "2", "5"}));
    EXPECT_EQ(Column(s, 3), (std::vector<std::string>{"p", "q", "r", "s", "t"}));
    EXPECT_EQ(s.Flag(2, 2), 7);  // a cell's flag travels with it
    // Row 3 now holds the former row 4, whose flag was not set.
    EXPECT_EQ(s.Flag(2, 3), 0);
}
