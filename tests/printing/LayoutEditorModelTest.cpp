// The layout editor's model: the layout table and catalogue geometry, the canvas's page metrics,
// placements and conversions, and the sample data with its era date.
#include "support/PackedValue.h"
#include <cstring>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "printing/LayoutBinding.h"
#include "printing/LayoutCatalogue.h"
#include "printing/LayoutGeometry.h"

namespace {

// The record fields hold Shift-JIS in fixed-size arrays; they are converted to UTF-8 so that they
// compare with the literals in this source.
std::string Text(const char* field, std::size_t size) { return Cp932ToUtf8(SjisFieldText(field, size)); }

}  // namespace

TEST(LayoutCatalogueTest, TableOfTheTwentyThreeLayouts)
{
    struct Case {
        LayoutId id;
        FormId form;
        int paper, orientation;
        const char* label;
        const char* paperName;
    };
    // A layout id stands for a form, a paper and an orientation together. Two ids may share a form
    // and differ in paper, as 32647 and 32648 do, so the form alone does not identify the layout.
    const Case cases[] = {
        {32641, 1, kPaperA4, 0, "鏡１（分離型、Ａ４横）", "Ａ４横"},
        {32646, 3, kPaperB5, 1, "鏡６（分離型、Ｂ５縦）", "Ｂ５縦"},
        {32647, 4, kPaperA4, 1, "鏡７（一体型、Ａ４縦）", "Ａ４縦"},
        {32648, 4, kPaperB5, 1, "鏡８（一体型、Ｂ５縦）", "Ｂ５縦"},
        {32654, 8, kPaperB5, 1, "表紙４（Ｂ５縦）", "Ｂ５縦"},
        {32665, 31, kPaperChou3, 1, "封筒５(長３ 縦置き縦書き)", "長３ 縦置"},
        {32668, 30, kPaperChou3, 0, "封筒８(長３ 横置き横書き)", "長３ 横置"},
        {32670, 34, kPaperHagaki, 1, "はがき 縦", "はがき 縦"},
        {32673, 29, kPaperTackSeal, 1, "ﾀｯｸｼｰﾙ(A4 縦７×横２)", "ﾀｯｸｼｰﾙ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        InsatsuShijiRec r;
        r.noAmounts = 1;
        ASSERT_TRUE(LayoutIdToRequest(c.id, r));
        EXPECT_EQ(Val(r.form), Val(c.form));
        EXPECT_EQ(Val(r.paper), Val(c.paper));
        EXPECT_EQ(Val(r.orientation), Val(c.orientation));
        EXPECT_EQ(Val(r.noAmounts), 0);  // cleared first
        EXPECT_STREQ(FindLayoutId(c.id)->label, c.label);
        EXPECT_STREQ(GetLayoutPaperName(c.id), c.paperName);
    }
    // Besides 0, these ids lie just outside the valid ranges or in the gaps between them, so a
    // plain check from the lowest to the highest id would accept some of them.
    for (LayoutId bad : {0, 32640, 32649, 32669, 32671, 32674}) {
        InsatsuShijiRec r;
        // A stale form is set first: a failed lookup must still clear the request, so that a
        // caller ignoring the result does not print the previous form. The paper name is then an
        // empty string, not a null pointer.
        r.form = 5;
        EXPECT_FALSE(LayoutIdToRequest(bad, r)) << bad;
        EXPECT_EQ(Val(r.form), 0);
        EXPECT_STREQ(GetLayoutPaperName(bad), "");
    }
    EXPECT_EQ(LayoutCatalogue(kLayoutKagami).size(), 8u);
    EXPECT_EQ(LayoutCatalogue(kLayoutHyoushi).size(), 4u);
    EXPECT_EQ(LayoutCatalogue(kLayoutFuutou).size(), 8u);
    EXPECT_EQ(LayoutCatalogue(kLayoutTakku).size(), 2u);
    EXPECT_EQ(Val(LayoutCatalogue(kLayoutTakku)[0]->id), 32672);
}

TEST(LayoutCatalogueTest, EntryGeometryAndHitTestWithEdgesExcluded)
{
    EXPECT_EQ(LayoutMenuWidth(kLayoutKagami), 510);
    EXPECT_EQ(LayoutMenuWidth(kLayoutHyoushi), 446);
    EXPECT_EQ(LayoutMenuWidth(kLayoutFuutou), 574);
    EXPECT_EQ(LayoutMenuWidth(kLayoutTakku), 510);
    // Two entries share a row of 71 pixels: eight entries make 4 * 71 = 284 and two make a single
    // row.
    EXPECT_EQ(LayoutMenuExtraHeight(8), 284);
    EXPECT_EQ(LayoutMenuExtraHeight(2), 71);
    // Entries are laid out row by row in two columns, so index 3 is column 3 % 2 = 1 and row 3 / 2
    // = 1. A column is 510 / 2 = 255 wide and the picture starts 7 pixels in: 255 + 7 = 262 across
    // and 71 + 7 = 78 down.
    const std::vector<LayoutMenuEntry> e = LayoutMenuEntries(kLayoutKagami, 510);
    ASSERT_EQ(e.size(), 8u);
    // Entry 3: second column, second row.
    EXPECT_EQ(Val(e[3].pictureRect.left), 262);
    EXPECT_EQ(Val(e[3].pictureRect.top), 78);
    EXPECT_EQ(Val(e[3].pictureRect.right), 326);
    EXPECT_EQ(Val(e[3].labelRect.left), 333);
    EXPECT_EQ(Val(e[3].labelRect.top), 97);
    EXPECT_EQ(Val(e[3].labelRect.right), 503);
    EXPECT_EQ(Val(e[3].labelRect.bottom), 123);
    EXPECT_EQ(Val(e[3].layoutId), 32644);
    // Picture and label both lead to the entry. The edges do not count here, in contrast to
    // picking items on the layout canvas, where they do.
    EXPECT_EQ(LayoutMenuHitTest(e, 300, 100), 3);
    EXPECT_EQ(LayoutMenuHitTest(e, 400, 110), 3);
    EXPECT_EQ(LayoutMenuHitTest(e, 262, 100), -1);  // on the picture's edge
    EXPECT_EQ(LayoutMenuHitTest(e, 400, 97), -1);   // on the label's edge
    EXPECT_EQ(LayoutMenuHitTest(e, 75, 40), -1);    // between picture and label
}

TEST(LayoutGeometryTest, ConversionsRoundEdgesAsTheirSideWants)
{
    // One pixel per millimetre.
    LayoutConversion c{1000, 1000, 2540, 2540, 100000, 100000};
    struct Case {
        int mm;
        int nearest, up;
    };
    // The first result rounds to the nearest pixel, the second goes up as soon as the fraction
    // reaches 0.2: 1.20 becomes 2 but 1.19 stays 1. An exact value such as 1.00 must not be
    // raised.
    for (const Case& k : {Case{150, 2, 2}, Case{149, 1, 2}, Case{120, 1, 2}, Case{119, 1, 1}, Case{100, 1, 1},
                          Case{0, 0, 0}}) {
        EXPECT_EQ(c.MmToScreenX(k.mm, false), Val(k.nearest)) << k.mm;
        EXPECT_EQ(c.MmToScreenX(k.mm, true), Val(k.up)) << k.mm;
        EXPECT_EQ(c.MmToScreenY(k.mm, false), Val(k.nearest)) << k.mm;
    }
    EXPECT_EQ(c.ScreenToMmX(3), 300);
    // The products of a large page pass 32 bits on the way.
    LayoutConversion big{6000, 6000, 1200, 1200, 14000, 14000};
    // 29700 * 1200 * 6000 is about 2.1e11, so a 32-bit intermediate would overflow long before the
    // division brings the result back into range.
    EXPECT_EQ(big.MmToScreenX(29700, false), 6013);  // 6013.498…
    EXPECT_EQ(big.MmToScreenX(29700, true), 6014);
}

// Going from a pixel to 0.01 mm and back must give the same pixel, or an item would creep whenever
// its frame is converted. This works because a pixel covers several hundredths, still about 7 for
// the smallest page here at triple size, so the rounding stays below half a pixel.
TEST(LayoutGeometryTest, PixelsRoundTripAtSeveralPagesResolutionsAndZooms)
{
    struct Page {
        int pw, ph, dpi;
    };
    for (const Page& pg : {Page{4961, 7016, 600}, Page{2480, 3508, 300}, Page{7016, 4961, 600}, Page{4299, 6070, 600},
                           Page{1181, 1748, 300}}) {
        for (int zoom = 0; zoom < 3; ++zoom) {
            LayoutPageInput in{pg.pw, pg.ph, pg.dpi, pg.dpi, 96, 96};
            // The height given here must match the client height passed to ComputePageRect, since
            // the whole-page scale is derived from it.
            const LayoutPageMetrics m = ComputePageMetrics(in, 684);
            const LayoutPagePlacement p = ComputePageRect(m, zoom, 984, 684, 16, 16);
            LayoutConversion c{p.page.Width(), p.page.Height(), pg.dpi, pg.dpi, pg.pw, pg.ph};
            for (int px : {0, 1, 7, 100, 333, p.page.Width() - 1}) {
                EXPECT_EQ(c.MmToScreenX(c.ScreenToMmX(px), false), px) << pg.pw << " zoom " << zoom;
                EXPECT_EQ(c.MmToScreenY(c.ScreenToMmY(px), false), px) << pg.ph << " zoom " << zoom;
            }
        }
    }
}

TEST(LayoutGeometryTest, WholePageFitsTheLongerSideToTheClientHeight)
{
    // A4 landscape at 600 dpi on a 96-dpi screen: 1122 x 793 at 100 %.
    const LayoutPageMetrics land = ComputePageMetrics({7016, 4961, 600, 600, 96, 96}, 584);
    EXPECT_EQ(Val(land.screenWidth), 1122);
    EXPECT_EQ(Val(land.screenHeight), 793);
    EXPECT_EQ(Val(land.whole.num), 584);
    EXPECT_EQ(Val(land.whole.den), 1122);
    const LayoutPagePlacement whole = ComputePageRect(land, 0, 984, 584, 16, 16);
    EXPECT_EQ(whole.page.Width(), 584);  // the width equals the client height
    // A range of -1 means that the direction needs no scroll bar; the page is then centred in the
    // client width after a margin of 8 pixels.
    EXPECT_EQ(Val(whole.hRange), -1);
    EXPECT_EQ(Val(whole.vRange), -1);
    EXPECT_EQ(Val(whole.page.left), 8 + (984 - 584) / 2);

    // ２倍: neither direction fits a 1000 x 600 canvas.
    const LayoutPagePlacement two = ComputePageRect(land, 1, 984, 584, 16, 16);
    EXPECT_EQ(two.page.Width(), 1168);
    // The range is the page plus both 8-pixel margins less the visible width: 1168 + 16 - 984 =
    // 200. A page that scrolls starts at the margin instead of being centred.
    EXPECT_EQ(Val(two.hRange), 1168 + 16 - 984);
    EXPECT_EQ(Val(two.vRange), two.page.Height() + 16 - 584);
    EXPECT_EQ(Val(two.page.left), 8);

    // Portrait at ２倍 in a wide canvas: no horizontal bar, the page centred across.
    const LayoutPageMetrics port = ComputePageMetrics({4961, 7016, 600, 600, 96, 96}, 784);
    EXPECT_EQ(Val(port.whole.num), 784);
    EXPECT_EQ(Val(port.whole.den), 1122);
    const LayoutPagePlacement tall = ComputePageRect(port, 1, 1384, 784, 16, 16);
    EXPECT_EQ(Val(tall.hRange), -1);
    // The visible height is 800 here, not 784: without a horizontal bar its 16 pixels go back to
    // the canvas, and a range based on 784 would scroll too far.
    EXPECT_EQ(Val(tall.vRange), tall.page.Height() + 16 - 800);
    EXPECT_EQ(Val(tall.page.left), 8 + (1384 - tall.page.Width()) / 2);
    // ３倍 is three times the whole-page scale.
    const LayoutPagePlacement three = ComputePageRect(port, 2, 1384, 784, 16, 16);
    // The numerator is multiplied and the fraction is not reduced, so the test can compare it
    // directly.
    EXPECT_EQ(Val(three.scale.num), 3 * 784);
    EXPECT_GT(Val(three.hRange), 0);
}

TEST(LayoutGeometryTest, EnvelopeLayoutsShowTheEnvelopeItself)
{
    int w = 0, h = 0;
    // The printer page passed in is ignored for envelopes; the size comes from the envelope in
    // 0.01 mm, truncated to dots: 24000 * 600 / 2540 = 5669. For orientation 0 the long side,
    // 23500, becomes the width.
    LayoutPagePixels(31, kPaperKaku2, 1, 6070, 8598, 600, 600, w, h);  // on its B4 carrier
    EXPECT_EQ(w, 24000 * 600 / 2540);
    EXPECT_EQ(h, 33200 * 600 / 2540);
    LayoutPagePixels(30, kPaperChou3, 0, 6070, 8598, 600, 600, w, h);
    EXPECT_EQ(w, 23500 * 600 / 2540);
    EXPECT_EQ(h, 12000 * 600 / 2540);
    // For a form that is not an envelope the given page size is returned unchanged.
    LayoutPagePixels(1, kPaperA4, 0, 7016, 4961, 600, 600, w, h);
    EXPECT_EQ(w, 7016);
    EXPECT_EQ(h, 4961);
}

TEST(LayoutSampleTest, SampleJobAndCoverRecord)
{
    // The date is passed in, so the expected texts do not depend on the day the test runs.
    ClockTime today;
    today.year = 2026;
    today.month = 4;
    today.day = 5;
    LayoutSampleData s;
    MakeLayoutSampleData(s, today);
    // Raw offsets are read on purpose: they pin the packed layout of the record, which a check by
    // field name would not notice shifting.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&s.job);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 29)), "99999999");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 42)), "12345678");
    std::int32_t nendo = 0;
    // Offset 55 is not aligned for a 32-bit integer, so the value is copied out instead of being
    // read through a pointer.
    std::memcpy(&nendo, bytes + 55, 4);
    EXPECT_EQ(nendo, 2002);
    // The repeated text fills the field and is cut after 18 characters, 36 bytes in Shift-JIS, at
    // a character boundary and not in the middle of a two-byte character.
    EXPECT_EQ(Text(s.job.koujiMei1, sizeof s.job.koujiMei1), "工事名１工事名１工事名１工事名１工事");
    EXPECT_EQ(Val(s.job.mitsumoriGoukei1), 999'999'999'000'000);
    EXPECT_EQ(Val(s.job.jikkouGoukei2), 222'222'222'000'000);
    EXPECT_EQ(Val(s.job.side), 0);
    EXPECT_EQ(bytes[376], 0);  // no version mark

    EXPECT_EQ(Val(s.customer.code), 1);
    EXPECT_EQ(Text(s.customer.name, sizeof s.customer.name), "得意先名称得意先名称得意先名称得意先");
    EXPECT_EQ(Text(s.customer.postalCode, sizeof s.customer.postalCode), "135-0061");
    EXPECT_EQ(Text(s.customer.fax, sizeof s.customer.fax), "012-345-6789");

    // Month and day are written without a leading zero or padding.
    EXPECT_EQ(Text(s.cover.month, sizeof s.cover.month), "4");
    EXPECT_EQ(Text(s.cover.day, sizeof s.cover.day), "5");
    EXPECT_EQ(Text(s.cover.honorific, sizeof s.cover.honorific), "御中");
    EXPECT_EQ(Text(s.cover.nameLabel, sizeof s.cover.nameLabel), "工事名");
    EXPECT_EQ(Text(s.cover.lines[5].title, 13), "タイトル６");
    EXPECT_EQ(Text(s.cover.lines[5].body, 37), "内容６内容６内容６内容６内容６内容６");

    struct Case {
        int year, month;
        const char* text;
    };
    // The era changes by month: April 2019 is still 平成31 and May is 令和元, with 元 in place of 1 for
    // a first year. Later years count from there, 2026 - 2018 = 8. The whole of January 1989
    // counts as 平成元, and a year before that era appears in the Western calendar.
    for (const Case& c : {Case{2019, 4, "平成31"}, Case{2019, 5, "令和元"}, Case{2019, 12, "令和元"},
                          Case{2026, 12, "令和8"}, Case{1989, 1, "平成元"}, Case{1985, 6, "1985"}}) {
        today.year = c.year;
        today.month = c.month;
        MakeLayoutSampleData(s, today);
        EXPECT_EQ(Text(s.cover.year, sizeof s.cover.year), Val(c.text)) << c.year << "-" << c.month;
    }
}
