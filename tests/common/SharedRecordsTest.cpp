/*
 * Checks small shared helpers: names and bit masks of the material classes, the font built for
 * printed forms, and the table that holds the order of columns. The name lookups and the table
 * report failure by their return value, so the tests look at both the result and what is left in
 * the output arguments. Table rows count from 1, and a table must be created with SetEntryCount
 * before rows can be set or read.
 */
#include <gtest/gtest.h>

#include "common/InsatsuFont.h"
#include "common/KubunMeishou.h"
#include "common/RanNarabiEntries.h"
#include "platform/Cp932.h"

TEST(KubunMeishouTest, ClassAndSupplyKindNames)
{
    CKubunMeishou k;
    std::string name = "unchanged";
    EXPECT_TRUE(k.GetZairyouKubunName(0, name));
    EXPECT_EQ(name, "Ａ材");
    EXPECT_TRUE(k.GetZairyouKubunName(7, name));
    EXPECT_EQ(name, "Ｈ材");
    EXPECT_FALSE(k.GetZairyouKubunName(8, name));
    // A refused number leaves the caller's string alone, so the name from the lookup before is
    // still there.
    EXPECT_EQ(name, "Ｈ材");
    const char* kinds[] = {"自給品", "支給品", "サービス品"};
    for (uint8_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(k.GetKyoukyuuKubunName(i, name));
        EXPECT_EQ(name, kinds[i]);
    }
    EXPECT_FALSE(k.GetKyoukyuuKubunName(3, name));
    EXPECT_EQ(name, "サービス品");
}

TEST(KubunMeishouTest, ClassBitsLeaveTheOtherBitsAlone)
{
    const uint32_t bits = 0x0500 | 0x3;  // Ａ材 and Ｃ材, plus two bits of the caller
    // Class n sits at bit 8 + n: 0x0500 is 0x0100 for class 0 plus 0x0400 for class 2, and class 7
    // is 0x8000.
    EXPECT_TRUE(HasZairyouKubun(bits, 0));
    EXPECT_FALSE(HasZairyouKubun(bits, 1));
    EXPECT_TRUE(HasZairyouKubun(bits, 2));
    EXPECT_EQ(ToggleZairyouKubun(bits, 2), 0x0100u | 0x3u);
    EXPECT_EQ(ToggleZairyouKubun(0, 7), 0x8000u);
}

TEST(InsatsuFontTest, FaceAndWeightByKindAndDirection)
{
    struct Case {
        int kind, vertical;
        const char* face;
        int weight;
    } cases[] = {
        {1, 0, "ＭＳ ゴシック", 300},
        {1, 1, "@ＭＳ ゴシック", 300},
        {0, 0, "ＭＳ 明朝", 400},
        {2, 1, "@ＭＳ 明朝", 400},
    };
    for (const auto& c : cases) {
        CInsatsuFont f;
        // The vertical flag puts "@" before the face name, which on Windows selects the font for
        // vertical writing. Kind 1 gives the Gothic face at weight 300, kinds 0 and 2 the Mincho
        // face at 400.
        ASSERT_TRUE(f.CreateFormFont(c.kind, 350, 175, c.vertical, 900, 900));
        EXPECT_EQ(f.face, c.face);
        EXPECT_EQ(f.weight, c.weight);
        EXPECT_EQ(f.height, 350);
        EXPECT_EQ(f.width, 175);
        EXPECT_EQ(f.escapement, 900);
        EXPECT_FALSE(f.italic || f.underline || f.strikeOut);
    }
}

namespace {
// Reads the ids from row 1 to the last, which turns the order of the table into a list that can be
// compared whole.
std::vector<int> Ids(const RanNarabiEntries& e)
{
    std::vector<int> ids;
    for (int i = 1; i <= e.Count(); ++i) {
        int id = 0;
        uint8_t bg = 0;
        e.GetEntry(i, id, bg);
        ids.push_back(id);
    }
    return ids;
}
}  // namespace

TEST(RanNarabiEntriesTest, MovesShiftTheRowsBetweenAndKeepTheFirstTwo)
{
    struct Case {
        int from, to;
        bool moved;
        std::vector<int> order;
    } cases[] = {
        {5, 3, true, {1, 2, 5, 3, 4, 6}},
        {3, 5, true, {1, 2, 4, 5, 3, 6}},
        {4, 4, false, {1, 2, 3, 4, 5, 6}},
        {4, 2, false, {1, 2, 3, 4, 5, 6}},
        {2, 5, false, {1, 2, 3, 4, 5, 6}},
        {6, 7, false, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        RanNarabiEntries e;
        ASSERT_TRUE(e.SetEntryCount(6));
        for (int i = 1; i <= 6; ++i) e.SetEntry(i, "x", i, 0);
        // A move is refused if either end lies in the first two rows or outside the table, or if
        // both are the same row. The order must then be untouched.
        EXPECT_EQ(e.Move(c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(Ids(e), c.order) << c.from << "->" << c.to;
    }
}

TEST(RanNarabiEntriesTest, TableLimitsAndNamesCutAtTwentyBytes)
{
    RanNarabiEntries e;
    EXPECT_FALSE(e.SetEntryCount(0));  // only asks whether a table exists
    int id = 0;
    uint8_t bg = 0;
    EXPECT_FALSE(e.GetEntry(1, id, bg));
    ASSERT_TRUE(e.SetEntryCount(3));
    // With a table present the same question answers true, and the three rows remain usable below.
    EXPECT_TRUE(e.SetEntryCount(-1));
    e.SetEntry(1, "abcdefghijklmnopqrstuvwxy", 7, 1);  // 25 bytes
    EXPECT_EQ(e.Name(1), "abcdefghijklmnopqrst");
    const std::string kanji = *Utf8ToCp932("ああああああああああい");  // 22 bytes
    // Eleven characters of two bytes make 22; the cut at 20 leaves ten whole ones.
    e.SetEntry(2, kanji, 8, 0);
    EXPECT_EQ(Cp932ToUtf8(e.Name(2)), "ああああああああああ");
    e.SetEntry(4, "out", 9, 0);  // outside the table: ignored
    EXPECT_FALSE(e.GetEntry(4, id, bg));
    EXPECT_FALSE(e.GetEntry(0, id, bg));
    ASSERT_TRUE(e.GetEntry(1, id, bg));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(bg, 1);
    e.ToggleBackground(1);
    EXPECT_FALSE(e.Background(1));
}
