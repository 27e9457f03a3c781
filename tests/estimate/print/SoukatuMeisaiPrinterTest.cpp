// The summary statement on the recording device: column tables by paper, orientation and the
// remarks option, the row grid the page plans align to, page placement from the printer's
// offsets, title block and footer by page kind, the cells of every summary row kind, the
// combined invoice's 147-byte lines and the grouped statement's detail pages.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "common/SoukatuGyou.h"
#include "estimate/print/SoukatuMeisaiPrinter.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "printing/MeisaiCells.h"
#include "printing/MeisaiLog.h"
#include "settings/JishaJouhou.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// Height of one table row, in 0.01 mm. The headings take one row of their own, so a table of n
// rows is (n + 1) * kH high; 43 rows give 44 * 580 = 25520.
constexpr int kH = 580;
constexpr int kBody = 370;  // 10.5 pt in 0.01 mm; the recording device makes a byte half as wide

// noRemarks set here reaches BeginLayout and takes the remarks column out of the table.
// PageOptions.noRemarks, passed to PrintPage, leaves the column and its heading in place and
// blanks the cells.
InsatsuShijiRec Request(int paper, int orientation, bool noRemarks = false)
{
    InsatsuShijiRec r;
    r.paper = static_cast<std::int16_t>(paper);
    r.orientation = static_cast<std::int16_t>(orientation);
    r.noRemarks = noRemarks ? 1 : 0;
    return r;
}

// 2540 pixels per inch: one pixel is one unit, so placements read plainly.
FormDeviceCaps Caps(int paper, int orientation, int offX = 0, int offY = 0, int printable = 0)
{
    FormDeviceCaps c;
    c.pixelsPerInchX = c.pixelsPerInchY = 2540;
    int w = paper == kPaperA4 ? 21000 : 18200;
    int h = paper == kPaperA4 ? 29700 : 25700;
    // The sizes above are for upright paper. Orientation 0 is landscape, so A4 becomes 29700 wide
    // and 21000 high.
    if (orientation == 0) std::swap(w, h);
    c.physicalWidth = w;
    c.physicalHeight = h;
    // A printable width of 0 stands for the whole sheet, so a test that passes nothing gets a
    // printer without side limits.
    c.printableWidth = printable ? printable : w;
    c.printableHeight = h;
    c.physicalOffsetX = offX;
    c.physicalOffsetY = offY;
    return c;
}

// The amount goes into element 0, which belongs to the first amount pair. A test of the second
// pair has to fill element 2 itself.
SoukatuGyouRec Row(int kind, std::string_view name, std::int64_t amount = 0, std::string_view remark = {})
{
    SoukatuGyouRec r;
    r.kind = kind;
    Set(r.name, name);
    Set(r.bikou, remark);
    r.amount[0] = amount;
    return r;
}

// tableTop is measured from the top margin, not from the paper edge, and rows leaves out the
// heading row.
InsatsuPageRec Page(int kind, int tableTop, int rows, int first = 0, int pageNo = 3)
{
    InsatsuPageRec p;
    p.pageType = kind;
    p.tableTop = tableTop;
    p.rowsOnPage = rows;
    p.firstRow = first;
    p.pageNo = pageNo;
    return p;
}

int FrameLeft(const RecordingFormDevice& dev)
{
    // The 10 skipped characters are the call name and its blank. atoi then stops at the first
    // comma, which leaves the left edge; -1 means that no frame was drawn.
    for (const std::string& c : dev.Calls())
        if (c.rfind("FrameRect ", 0) == 0) return std::atoi(c.c_str() + 10);
    return -1;
}

// Gives "left,top,right,bottom" of the first frame as logged, with y negative going down the page.
// An empty result means no frame, so a comparison with a real rectangle fails.
std::string FrameRect(const RecordingFormDevice& dev)
{
    for (const std::string& c : dev.Calls())
        if (c.rfind("FrameRect ", 0) == 0) return c.substr(10);
    return {};
}

// The pointer leads into the caller's vector, so that vector must outlive it. When a text occurs
// more than once the first one counts.
const LoggedText* Find(const std::vector<LoggedText>& texts, const std::string& text)
{
    for (const LoggedText& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

// Shared setup for the tests below: two company records with different names, and a header whose
// two numbers, M-12 and S-34, show which side of the documents a page was printed for.
class SoukatuMeisaiPrinterTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The name is stored in CP932, where its four characters take 8 bytes. The footer test
        // relies on that count when it works out the centred position.
        SetJishaField(TheJishaJouhou().Rec(0), 11, Utf8ToCp932("見本電設").value());
        SetJishaField(TheJishaJouhou().Rec(1), 11, Utf8ToCp932("第二電設").value());
        header = Header("0A1B2C3D4E5F6", 0, "本社ビル改修工事", "電灯設備", "M-12", "S-34");
    }
    void TearDown() override
    {
        // The company records are reached through TheJishaJouhou() and not held by the fixture, so
        // they are emptied here to keep the names out of later tests.
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        CJishaJouhou::Clear(TheJishaJouhou().Rec(1));
        DataFolderTest::TearDown();
    }

    // Texts of table line `line` (0 = the first row under the headings) by column.
    std::map<int, std::string> Line(const RecordingFormDevice& dev, int tableTop, int line, int top = 500)
    {
        // Column starts are relative to the table, so the frame's left edge is added. Columns()
        // describes the latest BeginLayout, so call this before the layout is changed for another
        // page.
        const int left = FrameLeft(dev);
        std::vector<int> starts;
        for (const MeisaiColumn& c : printer.Columns()) starts.push_back(left + c.start);
        // One more start just past the right edge closes the last column.
        starts.push_back(left + printer.TableWidth() + 1);
        const int y = top + tableTop + kH * (line + 1);
        return TextsInBand(LoggedTexts(dev), y, y + kH, starts);
    }

    KoujiJouhouRec header;
    CSoukatuMeisaiPrinter printer;
};

TEST_F(SoukatuMeisaiPrinterTest, ColumnsGridAndHeadingsByPaperOrientationAndRemarks)
{
    // w holds the column widths from name to remarks, where 0 means the column is absent. In
    // landscape, dropping the remarks hands their width to other columns: on A4 the 3900 split
    // into 3000 for the name and 900 for the amount, and the table stays 26800 wide. In portrait
    // the table gets a little narrower, 18500 to 18100 on A4.
    struct Case {
        int paper, orient;
        bool noRemarks;
        int w[6];
        int lines, titleY, bodyTop, shift;
    };
    const Case cases[] = {
        {kPaperB5, 0, false, {11500, 1700, 1100, 2500, 3300, 3000}, 24, 650, 1550, 0},
        {kPaperB5, 0, true, {14500, 1700, 1100, 2500, 3300, 0}, 24, 650, 1550, 0},
        {kPaperB5, 1, false, {9000, 900, 1000, 0, 2900, 2500}, 36, 850, 1750, 250},
        {kPaperB5, 1, true, {10300, 1400, 1500, 0, 2900, 0}, 36, 850, 1750, 250},
        {kPaperA4, 0, false, {12700, 2000, 1300, 3000, 3900, 3900}, 29, 850, 1750, 0},
        {kPaperA4, 0, true, {15700, 2000, 1300, 3000, 4800, 0}, 29, 850, 1750, 0},
        {kPaperA4, 1, false, {10100, 1300, 1000, 0, 3100, 3000}, 43, 850, 1750, 400},
        {kPaperA4, 1, true, {11700, 1800, 1500, 0, 3100, 0}, 43, 850, 1750, 400},
    };
    static const char* const kHeads[6] = {"名称", "数量", "単位", "単価", "金額", "備考"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " orientation " << c.orient << " noRemarks "
                                        << c.noRemarks);
        printer.BeginLayout(Request(c.paper, c.orient, c.noRemarks), 0, &header, 0);
        int width = 0;
        for (int w : c.w) width += w;
        EXPECT_EQ(printer.TableWidth(), width);
        EXPECT_EQ(printer.LinesPerPage(), c.lines);
        EXPECT_EQ(printer.GetTableTop(), c.bodyTop);
        EXPECT_EQ(printer.TitleY(), c.titleY);
        // The bottom counts the heading row too. A4 portrait: 44 * 580 + 1750 = 27270.
        EXPECT_EQ(printer.BottomY(), (c.lines + 1) * kH + c.bodyTop);

        // The layout canvas's call: no rows, a full page.
        RecordingFormDevice dev(Caps(c.paper, c.orient));
        printer.PrintPage(dev, nullptr, nullptr, Page(kPageSoukatuMeisai, c.bodyTop, c.lines), PageOptions{});
        // The table is centred on the sheet and then moved right by the portrait shift: (21000 -
        // 18500) / 2 + 400 = 1650 on A4.
        const int left = (dev.GetCaps().physicalWidth - width) / 2 + c.shift;
        // y runs negative down the page, and 500 is the top margin that every vertical position is
        // counted from here.
        EXPECT_EQ(FrameRect(dev), std::to_string(left) + "," + std::to_string(-(500 + c.bodyTop)) + "," +
                                      std::to_string(left + width) + "," +
                                      std::to_string(-(500 + c.bodyTop + (c.lines + 1) * kH)));
        // Sets merge lines drawn at the same position, so the checks below compare where the rules
        // lie and not how many calls drew them.
        std::set<int> verticals, horizontals;
        for (const std::string& call : dev.Calls()) {
            int x1, y1, x2, y2;
            if (std::sscanf(call.c_str(), "Line %d,%d,%d,%d", &x1, &y1, &x2, &y2) != 4) continue;
            (x1 == x2 ? verticals : horizontals).insert(x1 == x2 ? x1 : y1);
        }
        std::set<int> expected;
        // x moves on by the current column's width before i is raised; the other order would add
        // the next column's width. The left edge is expected as a rule of its own, while the right
        // edge is closed by the frame alone.
        for (int i = 0, x = left; i < 6; x += c.w[i], ++i)
            if (c.w[i] > 0) expected.insert(x);
        EXPECT_EQ(verticals, expected);
        EXPECT_EQ(horizontals.size(), static_cast<std::size_t>(c.lines));  // under the headings and every row but the last
        const auto texts = LoggedTexts(dev);
        // A heading appears exactly when its column has a width, so portrait pages have no 単価
        // heading.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Find(texts, kHeads[i]) != nullptr, c.w[i] > 0) << kHeads[i];
    }
}

TEST_F(SoukatuMeisaiPrinterTest, RowGridAlignsBelowAndCountsRowsLeft)
{
    printer.BeginLayout(Request(kPaperA4, 1), 0, &header, 0);
    // Bottom 27270; the grid is anchored at 27270 + 580 - 400 = 27450.
    EXPECT_EQ(printer.AlignRowY(1200), 1350);
    // 27450 - 45 * 580 = 1350, so this position is already on the grid and comes back unchanged.
    // One unit lower, 1351, moves down a whole row to 1930.
    EXPECT_EQ(printer.AlignRowY(1350), 1350);
    EXPECT_EQ(printer.AlignRowY(1351), 1930);
    // From 1350 to the anchor there are 26100 units, or 45 rows; one is kept for the headings,
    // which leaves 44.
    EXPECT_EQ(printer.RowsLeft(1350), 44);
    EXPECT_EQ(printer.RowsLeft(1930), 43);
    // A table placed so ends on the anchor: heading and rows fill it exactly.
    const int top = printer.AlignRowY(5000);
    // 5000 is moved down to 5410, which has 37 rows left; 5410 + 38 * 580 = 27450.
    EXPECT_EQ(top + (printer.RowsLeft(top) + 1) * kH, 27450);

    printer.BeginLayout(Request(kPaperB5, 0), 0, &header, 0);
    EXPECT_EQ(printer.GetTableTop(), 1550);
    // From the standard table top the count agrees with LinesPerPage for the same paper, 24 rows.
    EXPECT_EQ(printer.RowsLeft(printer.GetTableTop()), 24);

    // Papers without a table: nothing is drawn.
    printer.BeginLayout(Request(kPaperB4, 0), 0, &header, 0);
    RecordingFormDevice dev(Caps(kPaperA4, 0));
    printer.PrintPage(dev, nullptr, nullptr, Page(kPageSoukatuMeisai, 1750, 20), PageOptions{});
    // Not even a frame or a font call is expected, although the device itself has valid A4 paper:
    // the layout decides, not the device.
    EXPECT_TRUE(dev.Calls().empty());
}

TEST_F(SoukatuMeisaiPrinterTest, PlacementFollowsPrinterOffsetsAndCorrections)
{
    printer.BeginLayout(Request(kPaperA4, 1), 0, &header, 0);
    const InsatsuPageRec page = Page(kPageSoukatuMeisai, 1750, 43);
    // The first three values describe the printer, dx and dy are the corrections from the page
    // options, and left and top are the expected table origin before the table top of 1750 is
    // added.
    struct Case {
        int offX, offY, printable, dx, dy;
        int left, top;
    };
    // The base position is 1250, half of 21000 - 18500, and 500 from the top. Printer offsets are
    // subtracted first. The limit at 0 comes before the correction, so 500 - 600 gives 0 and then
    // -20. In the last case the right edge, 19750, is pulled back by 750 to 19000, and the
    // portrait shift of 400 is added after that.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 1250 + 400, 500},
        {300, 200, 0, 100, 50, 950 + 400 + 100, 300 + 50},
        {0, 600, 0, 0, -20, 1650, -20},             // offset beyond the margin: top 0
        {0, 0, 19000, 0, 0, 500 + 400, 500},         // pulled inside the printable width
    };
    for (const Case& c : cases) {
        RecordingFormDevice dev(Caps(kPaperA4, 1, c.offX, c.offY, c.printable));
        // One layout serves all four printers, because the offsets are taken from the device when
        // the page is printed.
        printer.PrintPage(dev, nullptr, nullptr, page, PageOptions{.dx = c.dx, .dy = c.dy});
        EXPECT_EQ(FrameRect(dev), std::to_string(c.left) + "," + std::to_string(-(c.top + 1750)) + "," +
                                      std::to_string(c.left + 18500) + "," +
                                      std::to_string(-(c.top + 1750 + 44 * kH)))
            << c.offX << "/" << c.offY << "/" << c.printable;
    }
    // Text size 1 takes the 12 pt font; the condensed fonts are a quarter and three eighths wide.
    RecordingFormDevice dev(Caps(kPaperA4, 1));
    // 12 pt is 12 / 72 inch, about 423 units of 0.01 mm, just as 10.5 pt comes to 370.
    printer.PrintPage(dev, nullptr, nullptr, page, PageOptions{.textSize = 1});
    EXPECT_TRUE(LogHas(dev, "h=423 w=0"));
    EXPECT_TRUE(LogHas(dev, "h=423 w=423"));  // the title's square font
}

TEST_F(SoukatuMeisaiPrinterTest, TitleBlockAndFooterByPageKind)
{
    printer.BeginLayout(Request(kPaperA4, 0), 0, &header, 0);
    const int L = (29700 - 26800) / 2;
    {
        RecordingFormDevice dev(Caps(kPaperA4, 0));
        printer.PrintPage(dev, nullptr, nullptr, Page(kPageSoukatuMeisai, 1750, 29, 0, 3), PageOptions{.copyMark = 1});
        const auto texts = LoggedTexts(dev);
        const LoggedText* title = Find(texts, "[総括明細書]");
        ASSERT_TRUE(title);
        // The title is 12 bytes in CP932, five double-byte characters and two brackets, so it is
        // 12 * 370 = 4440 wide.
        const int tw = 12 * kBody;  // square font: a byte as wide as the font is high
        EXPECT_EQ(title->x, L + (26800 - tw) / 2);
        EXPECT_EQ(title->y, -(500 + 850));
        const LoggedText* copy = Find(texts, "（控）");
        ASSERT_TRUE(copy);
        // The copy mark starts 100 to the right of the title's end and does not take part in
        // centring the title.
        EXPECT_EQ(copy->x, title->x + tw + 100);
        // Name line 2 sits 70 above the body, line 1 30 above it.
        const LoggedText* n2 = Find(texts, "電灯設備");
        const LoggedText* n1 = Find(texts, "本社ビル改修工事");
        ASSERT_TRUE(n1 && n2);
        EXPECT_EQ(n2->x, L + 200);
        EXPECT_EQ(n2->y, -(500 + 1750 - 70 - kBody));
        EXPECT_EQ(n1->y, n2->y + 30 + kBody);
        const LoggedText* no = Find(texts, "No.M-12");
        ASSERT_TRUE(no);
        EXPECT_EQ(no->x, L + 26800 - 500);
        // The mask takes out the horizontal alignment, where 2 is right and 6 is centre in the
        // Windows text flags. Testing bit 2 alone would accept centred text as well. Right
        // alignment makes x the right end of the number.
        EXPECT_EQ(no->align & 6u, 2u);
        EXPECT_EQ(no->y, n2->y);
        const LoggedText* page = Find(texts, "工No.3");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->x, L + 26800 - 2000);
        // 19150 is the bottom of this layout, 30 * 580 + 1750. The footer is centred in a strip
        // one row high directly below it, 105 down.
        EXPECT_EQ(page->y, -(500 + 19150 + (kH - kBody) / 2));
        const LoggedText* company = Find(texts, "見本電設");
        ASSERT_TRUE(company);
        EXPECT_EQ(company->x, L + (26800 - 8 * kBody / 2) / 2);
    }
    {
        // Invoice side, second company, number hidden, line 2 empty: line 1 takes its place.
        KoujiJouhouRec invoice = Header("0A1B2C3D4E5F6", 0, "本社ビル改修工事", "", "M-12", "S-34", 1);
        // The last argument selects the invoice side, which makes the number S-34 instead of M-12.
        printer.BeginLayout(Request(kPaperA4, 0), 0, &invoice, 1);
        RecordingFormDevice dev(Caps(kPaperA4, 0));
        printer.PrintPage(dev, nullptr, nullptr, Page(kPageSoukatuMeisai, 1750, 29), PageOptions{});
        const auto texts = LoggedTexts(dev);
        ASSERT_TRUE(Find(texts, "No.S-34"));
        EXPECT_EQ(Find(texts, "本社ビル改修工事")->y, -(500 + 1750 - 70 - kBody));
        EXPECT_TRUE(Find(texts, "第二電設"));
        EXPECT_FALSE(Find(texts, "（控）"));
        RecordingFormDevice hidden(Caps(kPaperA4, 0));
        printer.PrintPage(hidden, nullptr, nullptr, Page(kPageSoukatuMeisai, 1750, 29), PageOptions{.noNumber = 1});
        EXPECT_FALSE(Find(LoggedTexts(hidden), "No.S-34"));
    }
    // Continuation pages carry neither; the contractor style's first page has the title only.
    printer.BeginLayout(Request(kPaperA4, 0), 0, &header, 0);
    // The three kinds share one layout, so any difference between their pages comes from the page
    // kind alone.
    for (int kind : {kPageSoukatuZoku, kPageKoumutenSoukatu, kPageKoumutenZoku}) {
        RecordingFormDevice dev(Caps(kPaperA4, 0));
        printer.PrintPage(dev, nullptr, nullptr, Page(kind, 1200, 10), PageOptions{});
        const auto texts = LoggedTexts(dev);
        EXPECT_EQ(Find(texts, "[総括明細書]") != nullptr, kind == kPageKoumutenSoukatu) << kind;
        EXPECT_FALSE(Find(texts, "工No.3")) << kind;
        // The frame spans the entry's rows from the entry's table top.
        EXPECT_EQ(FrameRect(dev), std::to_string(L) + ",-1700," + std::to_string(L + 26800) + "," +
                                      std::to_string(-(1700 + 11 * kH)));
    }
}

TEST_F(SoukatuMeisaiPrinterTest, SummaryRowCellsByKind)
{
    // The printer receives a bare pointer and the page asks for 29 rows, so the array is made at
    // the full kSoukatuRows size; rows left at their defaults print as blank lines.
    std::vector<SoukatuGyouRec> rows(kSoukatuRows);
    rows[0] = Row(kSoukatuKoumoku, "1 幹線設備", fixture::M(150000), "別途");
    SetRowInt16(rows[0], kSoukatuCount, 3);
    // Amount of the second pair. It must stay out of the first print and appear as 99,999 once the
    // layout is started with pair 1.
    rows[0].amount[2] = fixture::M(99999);
    rows[1] = Row(kSoukatuKeihi, "運搬費", fixture::M(2000));
    rows[2] = Row(kSoukatuGoukei, "合           計", fixture::M(152000));
    rows[3] = Row(kSoukatuGoukei, "直接工事費計", fixture::M(1));
    rows[4] = Row(kSoukatuGoukei, "合  計 (税込み)", fixture::M(2));
    rows[5] = Row(kSoukatuNebiki, "値引き", fixture::M(1000));
    rows[6] = Row(kSoukatuChuushaku, "※別途工事", 0);
    rows[7] = Row(kSoukatuKurikaeshi, "上記工事の繰り返し", fixture::M(300000));
    SetRowInt32(rows[7], kSoukatuRepeatCount, 2);
    // Copies the two bytes of one CP932 character into the unit field, whose offset is given from
    // the start of the row and so has to be reduced by the start of param.
    std::memcpy(rows[7].param + (kSoukatuRepeatUnit - kSoukatuParam), Utf8ToCp932("回").value().c_str(), 2);
    rows[8] = Row(kSoukatuMaeuke, "前受金", fixture::M(50000));
    // A heading row prints its name only; the 7 is there to show that its amount is ignored.
    rows[9] = Row(kSoukatuMidashi, "A 電灯", fixture::M(7));
    // rows[10] empty
    rows[11] = Row(kSoukatuKoumoku, "2 数なし", fixture::M(5));

    printer.BeginLayout(Request(kPaperA4, 0), 0, &header, 0);
    const InsatsuPageRec page = Page(kPageSoukatuMeisai, 1750, 29);
    RecordingFormDevice dev(Caps(kPaperA4, 0));
    printer.PrintPage(dev, nullptr, rows.data(), page, PageOptions{});
    using Cells = std::map<int, std::string>;
    EXPECT_EQ(Line(dev, 1750, 0), (Cells{{0, "1 幹線設備"}, {1, "3"}, {2, "式"}, {4, "150,000"}, {5, "別途"}}));
    // An expense row prints a quantity of 1 and the unit 式 although the row holds no count.
    EXPECT_EQ(Line(dev, 1750, 1), (Cells{{0, "運搬費"}, {1, "1"}, {2, "式"}, {4, "2,000"}}));
    // Totals carry the byte 0x5C in front, a single backslash in this escaped literal, which
    // Japanese fonts show as the yen sign.
    EXPECT_EQ(Line(dev, 1750, 2), (Cells{{0, "合           計"}, {4, "\\152,000"}}));
    // The amount is stored as a positive number; the triangle marks it as a deduction. Advance
    // payments below are printed the same way.
    EXPECT_EQ(Line(dev, 1750, 5), (Cells{{0, "値引き"}, {4, "△1,000"}}));
    EXPECT_EQ(Line(dev, 1750, 6), (Cells{{0, "※別途工事"}}));
    EXPECT_EQ(Line(dev, 1750, 7), (Cells{{0, "上記工事の繰り返し"}, {1, "2"}, {2, "回"}, {4, "300,000"}}));
    EXPECT_EQ(Line(dev, 1750, 8), (Cells{{0, "前受金"}, {4, "△50,000"}}));
    EXPECT_EQ(Line(dev, 1750, 9), (Cells{{0, "A 電灯"}}));
    EXPECT_TRUE(Line(dev, 1750, 10).empty());
    // An item without a count leaves the quantity cell empty but keeps its unit, unlike an expense
    // row.
    EXPECT_EQ(Line(dev, 1750, 11), (Cells{{0, "2 数なし"}, {2, "式"}, {4, "5"}}));

    // Totals: two characters spread over the width of 直接工事費計 (six characters), centred and
    // clipped 30 inside the column; six and seven characters centred without spreading.
    const int L = FrameLeft(dev);
    // Twelve bytes at 185 each make 2220, the width that the two-character total is spread over as
    // well.
    const int w6 = 12 * kBody / 2;
    const int x6 = L + (12700 - w6) / 2;
    const auto texts = LoggedTexts(dev);
    const std::string spreadCall = "\"合           計\" clip=" + std::to_string(L + 30);
    // The checks inside the loop run only when the call is found, so this flag makes the test fail
    // if the text was never drawn that way.
    bool spread = false;
    for (const std::string& c : dev.Calls())
        if (c.find(spreadCall) != std::string::npos) {
            spread = true;
            EXPECT_EQ(std::atoi(c.c_str() + 8), x6);
            // Five sixths of 2220 is 1850, which leaves the last sixth, 370, for the second
            // character. Both totals therefore begin and end at the same places.
            EXPECT_NE(c.find(" dx=" + std::to_string(w6 * 5 / 6) + ",0,"), std::string::npos) << c;
        }
    EXPECT_TRUE(spread);
    EXPECT_EQ(Find(texts, "直接工事費計")->x, x6);
    for (const std::string& c : dev.Calls()) {
        if (c.find("\"直接工事費計\"") != std::string::npos) {
            EXPECT_EQ(c.find(" dx="), std::string::npos) << c;
        }
    }
    // The width is taken from bytes because blanks and brackets are half as wide as the other
    // characters: 15 * 370 / 2 = 2775.
    const int w7 = static_cast<int>(Utf8ToCp932("合  計 (税込み)").value().size()) * kBody / 2;
    EXPECT_EQ(Find(texts, "合  計 (税込み)")->x, L + (12700 - w7) / 2);
    // Row text sits (580 - height) / 2 + 25 below its line.
    EXPECT_EQ(Find(texts, "運搬費")->y, -(500 + 1750 + 2 * kH + (kH - kBody) / 2 + 25));
    EXPECT_EQ(Find(texts, "運搬費")->x, L + 100);

    // The second pair with a non-zero method flag; amounts and remarks hidden on request; the
    // 単価 column stays empty whatever is asked.
    printer.BeginLayout(Request(kPaperA4, 0), 1, &header, 0);
    RecordingFormDevice pair2(Caps(kPaperA4, 0));
    printer.PrintPage(pair2, nullptr, rows.data(), page, PageOptions{});
    EXPECT_EQ(Line(pair2, 1750, 0)[4], "99,999");
    RecordingFormDevice hidden(Caps(kPaperA4, 0));
    // Both options act on the cells at print time. The layout is unchanged, so the columns remain
    // and the 金額 heading is still expected below.
    printer.PrintPage(hidden, nullptr, rows.data(), page, PageOptions{.noAmounts = 1, .noRemarks = 1});
    for (int line = 0; line < 12; ++line) {
        const auto cells = Line(hidden, 1750, line);
        EXPECT_EQ(cells.count(4), 0u) << line;
        EXPECT_EQ(cells.count(5), 0u) << line;
        EXPECT_EQ(cells.count(3), 0u) << line;
    }
    EXPECT_TRUE(Find(LoggedTexts(hidden), "金額"));
}

TEST_F(SoukatuMeisaiPrinterTest, RemarksOptionDropsColumnAndLongTextsCondense)
{
    std::vector<SoukatuGyouRec> rows(kSoukatuRows);
    rows[0] = Row(kSoukatuKoumoku, "1 幹線設備", fixture::M(10), "別途");
    // B5 portrait remarks are 2,500 wide, 2,370 of room: 16 bytes (2,960) fit at three quarters,
    // 20 bytes (3,700) do not.
    rows[1] = Row(kSoukatuKoumoku, "2 動力", fixture::M(10), "あいうえおかきく");
    rows[2] = Row(kSoukatuKoumoku, "3 弱電", fixture::M(10), "あいうえおかきくけこ");
    printer.BeginLayout(Request(kPaperB5, 0, true), 0, &header, 0);
    RecordingFormDevice dev(Caps(kPaperB5, 0));
    printer.PrintPage(dev, nullptr, rows.data(), Page(kPageSoukatuMeisai, 1550, 24), PageOptions{});
    // Asked for in the request, the option removes the column with its heading and the name column
    // grows from 11500 to 14500.
    EXPECT_EQ(printer.Columns()[0].width, 14500);
    EXPECT_FALSE(Find(LoggedTexts(dev), "別途"));
    EXPECT_FALSE(Find(LoggedTexts(dev), "備考"));

    printer.BeginLayout(Request(kPaperB5, 1), 0, &header, 0);
    RecordingFormDevice narrow(Caps(kPaperB5, 1));
    printer.PrintPage(narrow, nullptr, rows.data(), Page(kPageSoukatuMeisai, 1750, 36), PageOptions{});
    const auto texts = LoggedTexts(narrow);
    ASSERT_TRUE(Find(texts, "別途") && Find(texts, "あいうえおかきく") && Find(texts, "あいうえおかきくけこ"));
    EXPECT_EQ(Find(texts, "別途")->fontWidth, 0);
    // Widths are per byte, normally half the height. Three quarters of 185 gives 370 * 3 / 8 =
    // 138, and 16 bytes then take 2208, within the 2370 of room.
    EXPECT_EQ(Find(texts, "あいうえおかきく")->fontWidth, kBody * 3 / 8);
    // Twenty bytes would still need 2775 at three quarters, so half width is used: 370 / 4 = 92
    // per byte, 1840 in total.
    EXPECT_EQ(Find(texts, "あいうえおかきくけこ")->fontWidth, kBody / 4);
}

TEST_F(SoukatuMeisaiPrinterTest, CombinedInvoiceLinesAndContractorPagesReadTheirOwnRows)
{
    // Zero-filled, so lines that are not written below have kind 0 and no text.
    std::vector<unsigned char> lines(kSougouSoukatsuLineSize * kSougouSoukatsuLines, 0);
    // Builds one line at fixed byte offsets: caption at 0, remark at 48, amount at 85, kind at
    // 111. A caption may take at most 48 bytes and a remark 37 before they run into the next
    // field. The numbers are stored bytewise because their offsets are not aligned.
    const auto put = [&](int i, int kind, std::string_view caption, std::int64_t amount, std::string_view remark) {
        unsigned char* p = lines.data() + i * kSougouSoukatsuLineSize;
        const std::string c = Utf8ToCp932(caption).value();
        const std::string r = Utf8ToCp932(remark).value();
        std::memcpy(p, c.data(), c.size());
        std::memcpy(p + 48, r.data(), r.size());
        PutInt64(p + 85, amount);
        PutInt32(p + 111, kind);
    };
    put(0, 1, "本社ビル改修工事", fixture::M(120000), "4月分");
    put(1, 4, "合  計", fixture::M(120000), "");
    put(2, 5, "値引", fixture::M(2000), "");
    put(3, 2, "見出し", fixture::M(9), "");

    printer.BeginLayout(Request(kPaperA4, 0), 0, &header, 0);
    InsatsuPageRec page = Page(kPageSoukatuMeisai, 1750, 29);
    // PrintPage takes the rows as an untyped pointer, and this value tells it to step through
    // 147-byte lines instead of summary rows. Pointer and format have to be set together.
    page.rowFormat = 1;
    RecordingFormDevice dev(Caps(kPaperA4, 0));
    printer.PrintPage(dev, nullptr, lines.data(), page, PageOptions{});
    using Cells = std::map<int, std::string>;
    EXPECT_EQ(Line(dev, 1750, 0), (Cells{{0, "本社ビル改修工事"}, {1, "1"}, {2, "式"}, {4, "120,000"}, {5, "4月分"}}));
    EXPECT_EQ(Line(dev, 1750, 1), (Cells{{0, "合  計"}, {4, "\\120,000"}}));
    EXPECT_EQ(Line(dev, 1750, 2), (Cells{{0, "値引"}, {4, "△2,000"}}));
    // Kind 2 is a caption alone; its amount of 9 is not printed.
    EXPECT_EQ(Line(dev, 1750, 3), (Cells{{0, "見出し"}}));
    // Past the 120 lines nothing is read.
    page.firstRow = 118;
    RecordingFormDevice tail(Caps(kPaperA4, 0));
    printer.PrintPage(tail, nullptr, lines.data(), page, PageOptions{});
    for (int line = 2; line < 29; ++line) EXPECT_TRUE(Line(tail, 1750, line).empty());

    // Contractor-style pages print summary rows whatever the row format says.
    std::vector<SoukatuGyouRec> rows(kSoukatuRows);
    rows[0] = Row(kSoukatuKeihi, "運搬費", fixture::M(2000));
    page = Page(kPageKoumutenSoukatu, 1750, 29);
    // Set on purpose with summary rows behind the pointer: if the format were obeyed here, the
    // rows would be read at the wrong offsets and the check below would fail.
    page.rowFormat = 1;
    RecordingFormDevice gyousha(Caps(kPaperA4, 0));
    printer.PrintPage(gyousha, nullptr, rows.data(), page, PageOptions{});
    EXPECT_EQ(Line(gyousha, 1750, 0), (Cells{{0, "運搬費"}, {1, "1"}, {2, "式"}, {4, "2,000"}}));
}

TEST_F(SoukatuMeisaiPrinterTest, DetailPagesShowGroupRowThenDetailRowsThatFit)
{
    // Two arrays of the same type: print supplies the group row, chosen by the page's firstRow,
    // and detail supplies the rows beneath it, chosen by firstDetailRow.
    std::vector<SoukatuGyouRec> print(kSoukatuRows), detail(kSoukatuRows);
    print[4] = Row(kSoukatuFolded, "A 電灯設備", fixture::M(500), "まとめ");
    for (int i = 0; i < 5; ++i) {
        detail[i] = Row(kSoukatuKoumoku, "A-" + std::to_string(i + 1) + " 照明", fixture::M(100 * (i + 1)));
        SetRowInt16(detail[i], kSoukatuCount, 1);
    }
    detail[2].kind = kSoukatuGoukei;  // only item rows belong to the detail

    printer.BeginLayout(Request(kPaperA4, 1), 0, &header, 0);
    // Four rows on the page, starting from row 4 of print, as page 7. The group row uses one of
    // them, which leaves three for the five detail rows.
    InsatsuPageRec first = Page(kPageKoumutenDetail, 1750, 4, 4, 7);
    first.firstDetailRow = 0;
    first.detailRows = 5;
    RecordingFormDevice dev(Caps(kPaperA4, 1));
    printer.PrintDetailPage(dev, nullptr, print.data(), detail.data(), first, PageOptions{});
    EXPECT_EQ(FrameLeft(dev), 1250);  // no portrait shift on detail pages
    using Cells = std::map<int, std::string>;
    // The folded group row shows its name and remark but not its amount of 500.
    EXPECT_EQ(Line(dev, 1750, 0), (Cells{{0, "A 電灯設備"}, {5, "まとめ"}}));
    EXPECT_EQ(Line(dev, 1750, 1), (Cells{{0, "A-1 照明"}, {1, "1"}, {2, "式"}, {4, "100"}}));
    EXPECT_EQ(Line(dev, 1750, 2), (Cells{{0, "A-2 照明"}, {1, "1"}, {2, "式"}, {4, "200"}}));
    // The third detail row is a total, so its line stays blank. It still uses up its place, and
    // the rows after it do not move up.
    EXPECT_TRUE(Line(dev, 1750, 3).empty());
    EXPECT_TRUE(Line(dev, 1750, 4).empty());  // the fourth row is past the page's rows
    const auto texts = LoggedTexts(dev);
    EXPECT_TRUE(Find(texts, "[総括明細書]"));
    EXPECT_TRUE(Find(texts, "工No.7"));

    InsatsuPageRec next = Page(kPageKoumutenDetail2, 1750, 43, 4, 8);
    next.firstDetailRow = 3;
    next.detailRows = 2;
    RecordingFormDevice cont(Caps(kPaperA4, 1));
    printer.PrintDetailPage(cont, nullptr, print.data(), detail.data(), next, PageOptions{.noAmounts = 1, .noRemarks = 1});
    EXPECT_EQ(Line(cont, 1750, 0), (Cells{{0, "A-4 照明"}, {1, "1"}, {2, "式"}}));
    EXPECT_EQ(Line(cont, 1750, 1), (Cells{{0, "A-5 照明"}, {1, "1"}, {2, "式"}}));
    // detailRows ends the list after two rows although the page has room for 43.
    EXPECT_TRUE(Line(cont, 1750, 2).empty());
}

}  // namespace
