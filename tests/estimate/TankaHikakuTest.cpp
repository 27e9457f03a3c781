// The unit-price comparison: take-off rows of every job item, one material's rows together.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "estimate/KoujiKousei.h"
#include "estimate/TankaHikaku.h"
#include "platform/Cp932.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

using fixture::M;

namespace {

constexpr const char* kFile = "0123456789ABC";

// A take-off row whose cost is half its sale price. Three of the quantity fields are filled, with
// gaps between them, so the expected total of 10 + 2.5 + 0.25 = 12.75 is reached only if the whole
// array is summed.
BugakeHiroiRec Row(int n, std::string_view name, std::string_view spec, std::int64_t price)
{
    BugakeHiroiRec r = fixture::Hiroi(n, 1000 + n, name);
    fixture::Set(r.kikaku, spec);
    fixture::Set(r.tani, "m");
    r.uriTanka = price;
    r.genka = price / 2;
    r.suuryou[0] = M(10);
    r.suuryou[2] = M(2.5);
    r.suuryou[5] = M(0.25);
    return r;
}

std::string Utf8(const char* field, std::size_t size) { return Cp932ToUtf8(SjisFieldText(field, size)); }

class TankaHikakuTest : public DataFolderTest {};

TEST_F(TankaHikakuTest, OneMaterialAcrossItemsFormsOneBlockInOrderOfAppearance)
{
    ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::BZH, kFile, 0, 101,
                                   std::vector<BugakeHiroiRec>{Row(1, "電線", "IV 2.0", M(120)),
                                                               Row(2, "電線", "IV 5.5", M(300)),
                                                               Row(3, "ボックス", "", M(80))},
                                   static_cast<int>(kBugakeHiroiFileSize)));
    // The same three materials in reverse order and at other prices. Grouping therefore has to go
    // by name and specification, and the block order can only come from where a material first
    // appears.
    ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::BZH, kFile, 0, 102,
                                   std::vector<BugakeHiroiRec>{Row(1, "ボックス", "", M(85)),
                                                               Row(2, "電線", "IV 5.5", M(310)),
                                                               Row(3, "電線", "IV 2.0", M(125))},
                                   static_cast<int>(kBugakeHiroiFileSize)));
    KoujiKousei kousei;
    kousei.SetJob(kFile, 0);
    // A heading has no take-off file of its own and must add no entries.
    KoujiKouseiRec heading;
    heading.kind = kKoujiKouseiDai;
    heading.key = 100;
    kousei.SetRow(1, heading);
    kousei.SetRow(2, fixture::Koumoku(101, "1-1", "幹線", 2));
    kousei.SetRow(3, fixture::Koumoku(103, "1-2", "空の項目", 3));  // no take-off rows
    // Row 4 is left unset, so collecting has to go on past a gap to reach this item.
    kousei.SetRow(5, fixture::Koumoku(102, "2-3", "照明", 5));

    const std::vector<TankaHikakuRec> entries = CollectTankaHikaku(kFile, 0, kousei);
    // Three rows each from items 101 and 102; the heading, the item without rows and the gap add
    // none.
    ASSERT_EQ(entries.size(), 6u);
    const TankaHikakuRec& first = entries[0];
    EXPECT_EQ(Utf8(first.name, sizeof first.name), "電線");
    EXPECT_EQ(Utf8(first.kikaku, sizeof first.kikaku), "IV 2.0");
    EXPECT_EQ(Utf8(first.tani, sizeof first.tani), "m");
    EXPECT_EQ(Val(first.suuryou), M(12.75)) << "the six take-off quantities summed";
    EXPECT_EQ(Val(first.uriTanka), M(120));
    EXPECT_EQ(Val(first.genka), M(60));
    EXPECT_EQ(Utf8(first.koumokuNo, sizeof first.koumokuNo), "1-1");
    EXPECT_EQ(Utf8(first.koumokuName, sizeof first.koumokuName), "幹線");
    EXPECT_EQ(Val(first.hiroiRow), 1);

    // Grid rows: 電線 IV 2.0 of 1-1 then of 2-3, 電線 IV 5.5 likewise, then ボックス.
    const std::vector<int> rows = PlaceTankaHikaku(entries);
    // rows[i] is the 1-based grid row of entry i, so this puts the entries into display order. The
    // IV 2.0 wire of item 2-3 is third in its own file but lands in grid row 2, straight after the
    // one from item 1-1.
    std::vector<std::string> shown(entries.size());
    // Each grid row must be given to exactly one entry; a duplicate would leave another string
    // empty and fail the comparison.
    for (std::size_t i = 0; i < entries.size(); ++i)
        shown[static_cast<std::size_t>(rows[i] - 1)] =
            Utf8(entries[i].name, 33) + "/" + Utf8(entries[i].kikaku, 37) + "/" + Utf8(entries[i].koumokuNo, 9);
    EXPECT_EQ(shown, (std::vector<std::string>{"電線/IV 2.0/1-1", "電線/IV 2.0/2-3", "電線/IV 5.5/1-1",
                                               "電線/IV 5.5/2-3", "ボックス//1-1", "ボックス//2-3"}));

    // A job without .BZH lists nothing.
    kousei.SetJob("0123456789ABD", 0);
    EXPECT_TRUE(CollectTankaHikaku("0123456789ABD", 0, kousei).empty());
}

}  // namespace
