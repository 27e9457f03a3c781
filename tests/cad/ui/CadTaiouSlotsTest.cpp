/*
 * Checks, without a window, the table of rows behind the mapping grid and the code helpers beside
 * it. Rows count from 1, and free slots may lie between used ones. The tests fill slots through
 * At, call an operation and compare the order of the codes as one text. Restore puts back what the
 * last Delete took out, so these two depend on the order of calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cad/ui/CadTaiouSlots.h"
#include "support/PackedValue.h"

namespace {

CadZairyouTaiouRec Row(const char* code)
{
    CadZairyouTaiouRec r;
    // Copies at most 12 bytes and fills up with NULs, so the codes of 3 and 4 digits used here
    // compare as plain strings.
    std::strncpy(r.code, code, 12);
    return r;
}

// The codes of rows 1..n, "." for a free slot.
std::string Codes(const CCadTaiouSlots& s, int n)
{
    std::string out;
    for (int r = 1; r <= n; ++r) out += (s.Used(r) ? std::string(s.At(r).code) : ".") + " ";
    return out;
}

void Fill(CCadTaiouSlots& s, int n)
{
    s.Clear();
    for (int r = 1; r <= n; ++r) s.At(r) = Row(std::to_string(100 + r).c_str());
}

}  // namespace

TEST(CadTaiouSlots, SymbolCodeCheck)
{
    const struct {
        const char* text;
        CadCodeCheck want;
    } cases[] = {{"123", CadCodeCheck::Ok},          {"123456789012", CadCodeCheck::Ok},
                 {"12", CadCodeCheck::BadLength},    {"", CadCodeCheck::BadLength},
                 {"1234567890123", CadCodeCheck::BadLength}, {"12AB", CadCodeCheck::NotDigits},
                 {"12 4", CadCodeCheck::NotDigits},  {"\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93", CadCodeCheck::NotDigits}};
    // The length is counted in bytes, from 3 to 12, and comes first: three full-width digits are 9
    // bytes, pass it and then fail as no digits.
    for (const auto& c : cases) EXPECT_EQ(CheckCadSymbolCode(c.text), c.want) << c.text;
}

TEST(CadTaiouSlots, SortedByCodeBytesKeepingEqualCodesInOrder)
{
    CCadTaiouSlots s;
    s.At(1) = Row("120");
    s.At(2) = Row("1000");
    s.At(3) = Row("999");
    s.At(4) = Row("120");
    s.At(1).cadKey = 1;
    s.At(4).cadKey = 4;
    // As text 1000 comes before 120, since its second character 0 is less than 2.
    s.SortByCode(4);
    EXPECT_EQ(Codes(s, 4), "1000 120 120 999 ");
    EXPECT_EQ(Val(s.At(2).cadKey), 1);
    EXPECT_EQ(Val(s.At(3).cadKey), 4);
}

TEST(CadTaiouSlots, InsertDeleteAndRestore)
{
    CCadTaiouSlots s;
    Fill(s, 10);
    EXPECT_EQ(s.Insert(3), kCadTaiouRows);
    EXPECT_EQ(Codes(s, 12), "101 102 . 103 104 105 106 107 108 109 110 . ");
    // No free slot below the row: nothing.
    Fill(s, kCadTaiouRows);
    EXPECT_EQ(s.Insert(3), 0);
    EXPECT_EQ(Codes(s, 4), "101 102 103 104 ");

    Fill(s, 10);
    const auto removed = s.Delete(2, 4);
    ASSERT_EQ(removed.size(), 3u);
    EXPECT_STREQ(removed[0].code, "102");
    EXPECT_EQ(Codes(s, 10), "101 105 106 107 108 109 110 . . . ");
    ASSERT_TRUE(s.CanRestore());
    const auto back = s.Restore();
    EXPECT_EQ(back.size(), 3u);
    EXPECT_EQ(Codes(s, 11), "101 102 103 104 105 106 107 108 109 110 . ");
    EXPECT_FALSE(s.CanRestore());

    // Restoring into a full table pushes the last rows out; free slots deleted come back free.
    Fill(s, 5);
    // Leaves 101, 104 and 105. With 555 from row 4 on no slot is free, so the two rows put back at
    // 2 and 3 drive two of the 555 off the end.
    s.Delete(2, 3);
    for (int r = 4; r <= kCadTaiouRows; ++r) s.At(r) = Row("555");
    EXPECT_EQ(s.Restore().size(), 2u);
    EXPECT_STREQ(s.At(2).code, "102");
    EXPECT_STREQ(s.At(kCadTaiouRows).code, "555");
    Fill(s, 2);
    EXPECT_TRUE(s.Delete(5, 6).empty());
    EXPECT_TRUE(s.CanRestore());
}

TEST(CadTaiouSlots, GroupAndSubgroupCodes)
{
    EXPECT_EQ(NextFreeCadGroupCode({}), 1);
    EXPECT_EQ(NextFreeCadGroupCode({1, 2}), 3);
    EXPECT_EQ(NextFreeCadGroupCode({2, 3}), 1);  // a freed code comes back
    // The group's code times 10000 plus the lowest free number.
    EXPECT_EQ(NextFreeCadSubGroupCode(7, {}), 70001);
    EXPECT_EQ(NextFreeCadSubGroupCode(7, {70001}), 70002);
    EXPECT_EQ(NextFreeCadSubGroupCode(7, {70002}), 70001);
    std::vector<std::int32_t> all;
    for (int n = 1; n <= 100; ++n) all.push_back(n);
    EXPECT_EQ(NextFreeCadGroupCode(all), 0);

    // The place does not matter: 3 and 1 only changed theirs, and the 0 of an empty slot is no
    // code, which leaves 2.
    std::array<CadGroupRec, 3> before{}, after{};
    before[0].code = 1;
    before[1].code = 2;
    before[2].code = 3;
    after[0].code = 3;
    after[2].code = 1;
    EXPECT_EQ(VanishedCadCodes(before, after), std::vector<std::int32_t>{2});
}
