// The one-off statement on the recording device: column tables by paper, orientation and the
// remarks and date options, the table's place on the page, the statement page's header and
// footer, the rows of every kind with their marks, the last line, symbols, condensed fonts, and
// what a printer without rows or beyond the 500th row draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "common/TanpyouJouhouRec.h"
#include "oneoff/TanpyouMeisai.h"
#include "oneoff/TanpyouPrinter.h"
#include "platform/Cp932.h"
#include "printing/MeisaiCells.h"
#include "printing/MeisaiLog.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// Quantities, prices and amounts are stored in ten-thousandths, so Y(500) is 5,000,000 and prints
// as "500".
constexpr std::int64_t Y(std::int64_t v) { return v * 10000; }

// Builds the request the layout reads. Orientation 0 is landscape and 1 portrait; the two options
// take the column's width away in the layout, unlike the PageOptions flags, which act while a page
// is drawn.
InsatsuShijiRec Request(int paper, int orientation, bool noRemarks = false, bool noDate = false)
{
    InsatsuShijiRec r;
    r.form = 1;
    r.paper = static_cast<std::int16_t>(paper);
    r.orientation = static_cast<std::int16_t>(orientation);
    r.noRemarks = noRemarks ? 1 : 0;
    r.noDate = noDate ? 1 : 0;
    return r;
}

FormDeviceCaps Caps(int paper, int orientation) { return SheetCaps(paper, orientation); }

// Symbols of the keys it holds.
class FakeSymbols : public ISymbolFigureSource {
public:
    std::vector<std::int64_t> keys;
    bool Open() override { return true; }
    // Answers false for an unlisted key and leaves the buffer untouched, which is how a material
    // without a symbol looks to the printer. A listed key gives a figure with all bits set.
    bool Read(std::int64_t key, std::uint8_t out[kSymbolFigureBytes]) override
    {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) return false;
        std::memset(out, 0xff, kSymbolFigureBytes);
        return true;
    }
    void Close() override {}
};

// Quantity, price and amount are in ten-thousandths, so callers wrap them in Y(). The fields not
// set here keep the record's defaults.
TanpyouMeisaiRec Row(int kind, const char* name, std::int64_t qty = 0, std::int64_t price = 0,
                     std::int64_t amount = 0)
{
    TanpyouMeisaiRec r;
    r.kind = kind;
    Set(r.name, name);
    r.suuryou = qty;
    r.uriTanka = price;
    r.uriKingaku = amount;
    return r;
}

class TanpyouPrinterTest : public DataFolderTest {
protected:
    // Binds a full set of rows, so a test fills in just the ones it needs and the others stay
    // blank. The base class goes first because it prepares the data folder.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        rows.resize(kTanpyouRows);
        Set(header.kenmei, "事務所改修");
        Set(header.mitsumoriNo, "Q-5");
        Set(header.seikyuuNo, "B-9");
        header.goukei = Y(98765);
        auto fake = std::make_unique<FakeSymbols>();
        // The raw pointer is taken before the move, since `fake` is null afterwards. The printer
        // then owns the source, and the test changes its keys through `symbols`.
        symbols = fake.get();
        printer.SetSymbolSource(std::move(fake));
    }

    // A page of `kind` with `n` lines from row `first`, on the bound paper.
    RecordingFormDevice& Print(const InsatsuShijiRec& r, int kind, int first, int n, bool last,
                               const PageOptions& opt = {}, std::optional<FormDeviceCaps> caps = {})
    {
        // The layout comes before anything that asks for the table's place. A cleared vector may
        // still return a non-null data(), so no rows is passed explicitly as null.
        printer.BeginLayout(r, &header, rows.empty() ? nullptr : rows.data(), 0);
        // A new device for each page keeps the log free of calls from an earlier Print in the same
        // test.
        dev = RecordingFormDevice(caps ? *caps : Caps(r.paper, r.orientation));
        page = TanpyouPageRec{};
        page.kind = kind;
        page.firstRow = first;
        page.rows = n;
        page.lastPage = last ? 1 : 0;
        page.pageNo = 3;
        // The table's top belongs to the layout just made: 1600 on A4 landscape, a top margin of
        // 1000 and 600 for the header.
        page.tableTop = printer.GetTableTop();
        printer.PrintPage(dev, nullptr, page, opt);
        return dev;
    }
    // Expected left edge of the table in hundredths of a millimetre. A4 landscape is 7016 pixels
    // at 600 per inch, so 29701; a table of 27000 leaves 2701, and half of that is 1350. The width
    // and shift come from the printer, so `r` must be the request it was last laid out with.
    int Left(const InsatsuShijiRec& r) const
    {
        const FormDeviceCaps c = Caps(r.paper, r.orientation);
        return (c.physicalWidth * 2540 / 600 - printer.TableWidth()) / 2 + printer.PortraitShift();
    }
    // Texts of line `line` (1 the first under the heading) by column.
    std::map<int, std::string> Line(const InsatsuShijiRec& r, int line)
    {
        const int x0 = Left(r);
        std::vector<int> starts;
        for (const MeisaiColumn& c : printer.Columns()) starts.push_back(x0 + c.start);
        starts.push_back(x0 + printer.TableWidth());
        const int top = 500 + page.tableTop + line * CTanpyouPrinter::kRowHeight;
        return TextsInBand(LoggedTexts(dev), top, top + CTanpyouPrinter::kRowHeight, starts);
    }
    // First recorded call that draws exactly this text, found with its quotes so that a longer
    // text does not match. It gives an empty string when there is none.
    std::string CallWith(const std::string& text) const
    {
        for (const std::string& c : dev.Calls())
            if (c.find("\"" + text + "\"") != std::string::npos) return c;
        return {};
    }
    // Refills `texts` and returns a pointer into it, so the next Find makes an earlier result
    // dangle. Use each result before searching again.
    const LoggedText* Find(const std::string& text)
    {
        texts = LoggedTexts(dev);
        for (const LoggedText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }

    TanpyouJouhouRec header;
    std::vector<TanpyouMeisaiRec> rows;
    CTanpyouPrinter printer;
    FakeSymbols* symbols = nullptr;
    RecordingFormDevice dev;
    TanpyouPageRec page;
    std::vector<LoggedText> texts;
};

TEST_F(TanpyouPrinterTest, ColumnTablesByPaperAndOptions)
{
    // A width of 0 marks a column that is left out. Without the date its width goes to the name:
    // on B5 landscape 10300 + 2300 = 12600, and the table stays 23600 wide. Leaving out the
    // remarks uses a table of its own, whose sum may differ, 22600 on the same sheet.
    const struct {
        int paper, orientation;
        bool noRemarks, noDate;
        std::vector<int> widths;
        int top, lines, shift;
    } cases[] = {
        {kPaperB5, 0, false, false, {2300, 10300, 2000, 1100, 2500, 3000, 2400}, 800, 24, 0},
        {kPaperB5, 1, false, false, {1400, 7000, 1500, 900, 1800, 1800, 1700}, 1000, 36, 250},
        {kPaperA4, 0, false, false, {2400, 12200, 2100, 1200, 2700, 3300, 3100}, 1000, 29, 0},
        {kPaperA4, 1, false, false, {1500, 8000, 1700, 900, 2050, 2050, 1800}, 1000, 43, 400},
        {kPaperB5, 0, true, false, {2400, 11600, 2000, 1100, 2500, 3000, 0}, 800, 24, 0},
        {kPaperB5, 1, true, false, {1600, 8100, 1600, 800, 1900, 2000, 0}, 1000, 36, 250},
        {kPaperA4, 0, true, false, {2400, 14400, 2300, 1300, 3000, 3600, 0}, 1000, 29, 0},
        {kPaperA4, 1, true, false, {1900, 9300, 1700, 900, 2100, 2100, 0}, 1000, 43, 400},
        {kPaperA4, 1, true, true, {0, 11200, 1700, 900, 2100, 2100, 0}, 1000, 43, 400},
        {kPaperB5, 0, false, true, {0, 12600, 2000, 1100, 2500, 3000, 2400}, 800, 24, 0},
    };
    for (const auto& c : cases) {
        const InsatsuShijiRec r = Request(c.paper, c.orientation, c.noRemarks, c.noDate);
        Print(r, kTanpyouPageMeisai, 0, 5, true);
        const std::string at = std::to_string(c.paper) + "/" + std::to_string(c.orientation) + "/" +
                               std::to_string(c.noRemarks) + std::to_string(c.noDate);
        std::vector<int> widths;
        for (const MeisaiColumn& col : printer.Columns()) widths.push_back(col.width);
        EXPECT_EQ(widths, c.widths) << at;
        const int w = std::accumulate(c.widths.begin(), c.widths.end(), 0);
        EXPECT_EQ(printer.TableWidth(), w) << at;
        EXPECT_EQ(printer.TopMargin(), c.top) << at;
        EXPECT_EQ(printer.LinesPerPage(), c.lines) << at;
        EXPECT_EQ(printer.PortraitShift(), c.shift) << at;
        EXPECT_EQ(printer.GetTableTop(), c.top + 600) << at;
        // The heading counts as one more row: A4 landscape ends at 30 * 580 + 1600 = 19000.
        EXPECT_EQ(printer.TableBottom(), (c.lines + 1) * 580 + c.top + 600) << at;
        // The table is centred on the sheet, shifted in portrait, 5 mm from the top.
        const int left = Left(r);
        // Heights in the log are negative because the y axis points up, while the layout counts
        // down from the sheet's top. The 500 is added by drawing and is not part of GetTableTop().
        EXPECT_TRUE(LogHas(dev, "FrameRect " + std::to_string(left) + "," + std::to_string(-(500 + c.top + 600)) +
                                    "," + std::to_string(left + w) + ","))
            << at;
        EXPECT_EQ(Find("備考") != nullptr, !c.noRemarks) << at;
        EXPECT_EQ(Find("日付") != nullptr, !c.noDate) << at;
    }
    // The line grid of the one-piece pages.
    printer.BeginLayout(Request(kPaperA4, 1), &header, nullptr, 0);
    // On A4 portrait the table ends at 44 * 580 + 1600 = 27120, so the reference line c is 27300.
    // A position between two lines moves down the page to the next one, 26719 to 26720, and a
    // position on a line stays. From 1200 there are 26100 / 580 = 45 steps, less one, so 44 rows.
    const int c = printer.TableBottom() + 580 - 400;
    EXPECT_EQ(printer.AlignRowY(c), c);
    EXPECT_EQ(printer.AlignRowY(c - 581), c - 580);
    EXPECT_EQ(printer.AlignRowY(c - 1160), c - 1160);
    EXPECT_EQ(printer.RowsLeft(1200), (c - 1200) / 580 - 1);
}

TEST_F(TanpyouPrinterTest, OffsetsAndOriginCorrection)
{
    const InsatsuShijiRec r = Request(kPaperA4, 0);
    FormDeviceCaps caps = Caps(kPaperA4, 0);
    caps.physicalOffsetY = 120;  // 5.08 mm: no margin of its own
    // 60 pixels are 254 units, which the expected left edge subtracts because drawing starts at
    // the printable area and not at the paper's edge.
    caps.physicalOffsetX = 60;
    PageOptions opt;
    opt.dx = 70;
    opt.dy = 40;
    Print(r, kTanpyouPageMeisai, 0, 5, true, opt, caps);
    // The centred 1350 less 254 plus the user's 70 gives 1166. Vertically the 500 is gone, as the
    // device's own offset of 508 already exceeds it, and just the user's 40 is left.
    const int left = (29701 - 27000) / 2 - 254 + 70;
    EXPECT_TRUE(LogHas(dev, "FrameRect " + std::to_string(left) + "," + std::to_string(-(40 + 1600)) + ","));
    const LoggedText* title = Find("[明 細 書]");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y, -(40 + 1000));
}

TEST_F(TanpyouPrinterTest, HeaderAndFooterOfAStatementPage)
{
    const InsatsuShijiRec r = Request(kPaperB5, 0);
    Print(r, kTanpyouPageMeisai, 0, 24, true);
    const int x0 = Left(r);
    const LoggedText* title = Find("[明 細 書]");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y, -(500 + 800));
    const LoggedText* name = Find("事務所改修");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, x0 + 200);
    // The name's lower edge rests 500 below the top margin: with a height of 370 its top is at 500
    // + 800 + 130 = 1430.
    EXPECT_EQ(name->y, -(500 + 800 + 500 - 370));
    const LoggedText* no = Find("No.Q-5");
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(no->x, x0 + 23600 - 500);
    const LoggedText* footer = Find("P-3");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->x, x0 + 23600 - 2000);
    // The page number is centred in an imagined row under the table. The table ends at 15900, so
    // the text starts at 500 + 15900 + 105 = 16505.
    EXPECT_EQ(footer->y, -(500 + printer.TableBottom() + (580 - 370) / 2));
    EXPECT_EQ(Find("（控）"), nullptr);

    // The copy mark, the invoice's number, and no number with the option.
    PageOptions opt;
    opt.copyMark = 1;
    // Side 1 turns the page into the invoice, which takes its number from seikyuuNo instead of
    // mitsumoriNo.
    header.side = 1;
    Print(r, kTanpyouPageMeisai, 0, 24, true, opt);
    EXPECT_NE(Find("（控）"), nullptr);
    EXPECT_NE(Find("No.B-9"), nullptr);
    opt.noNumber = 1;
    Print(r, kTanpyouPageMeisai, 0, 24, true, opt);
    EXPECT_EQ(Find("No.B-9"), nullptr);

    // A one-piece page draws the table only.
    Print(r, kPageKagamiSoukatu, 0, 10, true);
    EXPECT_EQ(Find("[明 細 書]"), nullptr);
    EXPECT_EQ(Find("P-3"), nullptr);
    EXPECT_NE(Find("名称／規格"), nullptr);

    // A name too long to end before the title is left out; the number stays.
    Set(header.kenmei, "とても長い件名のとても長い件名のとて");
    Print(Request(kPaperB5, 1), kTanpyouPageMeisai, 0, 36, true);
    EXPECT_EQ(Find("とても長い件名のとても長い件名のとて"), nullptr);
    // The number is still the invoice's, because `side` keeps the value set above.
    EXPECT_NE(Find("No.B-9"), nullptr);
}

TEST_F(TanpyouPrinterTest, RowsOfEveryKind)
{
    // One row of each kind, with amounts filled in even where the kind must not print them, so the
    // checks below also show what is suppressed.
    rows[0] = Row(kTanpyouMaterial, "ケーブル", Y(1), Y(500), Y(500));
    Set(rows[0].spec, "VVF2.0");
    Set(rows[0].unit, "m");
    Set(rows[0].bikou, "支給");
    Set(rows[0].date, "4/1");
    rows[1] = Row(kTanpyouMaterial, "配管", Y(2), Y(1500), Y(3000));
    Set(rows[1].unit, "本");
    rows[2] = Row(kTanpyouTakenIn, "別途見積", Y(2), Y(700), Y(1400));
    rows[3] = Row(kTanpyouTotal, "小　計", 0, 0, Y(1234567));
    rows[4] = Row(kTanpyouDiscount, "出精値引", 0, 0, Y(12000));
    rows[5] = Row(kTanpyouComment, "以下余白", 0, 0, Y(99));
    rows[6] = Row(kTanpyouTax, "消費税", 0, 0, Y(3300));
    rows[7] = Row(kTanpyouRepeat, "上記繰返", Y(3), Y(10), Y(30));
    rows[8] = Row(kTanpyouComposite, "照明器具", Y(1), Y(80), Y(80));
    const InsatsuShijiRec r = Request(kPaperA4, 0);
    Print(r, kTanpyouPageMeisai, 0, 29, true);
    using M = std::map<int, std::string>;
    // Column 4, the price, stays empty for a quantity of 1, where it would equal the amount. The
    // 規格 and the name share column 1.
    EXPECT_EQ(Line(r, 1), (M{{0, "4/1"}, {1, "VVF2.0|ケーブル"}, {2, "1"}, {3, "m"}, {5, "500"}, {6, "支給"}}));
    EXPECT_EQ(Line(r, 2), (M{{1, "配管"}, {2, "2"}, {3, "本"}, {4, "1,500"}, {5, "3,000"}}));
    // A taken-in row hides its price even with a quantity of 2; the amount stays.
    EXPECT_EQ(Line(r, 3), (M{{1, "別途見積"}, {2, "2"}, {5, "1,400"}}));
    EXPECT_EQ(Line(r, 4), (M{{1, "小　計"}, {5, "\\1,234,567"}}));
    EXPECT_EQ(Line(r, 5), (M{{1, "出精値引"}, {5, "△12,000"}}));
    // The 99 stored in the comment row does not appear.
    EXPECT_EQ(Line(r, 6), (M{{1, "以下余白"}}));
    EXPECT_EQ(Line(r, 7), (M{{1, "消費税"}, {5, "3,300"}}));
    EXPECT_EQ(Line(r, 8), (M{{1, "上記繰返"}, {2, "3"}, {4, "10"}, {5, "30"}}));
    EXPECT_EQ(Line(r, 9), (M{{1, "照明器具"}, {2, "1"}, {5, "80"}}));
    // The last line: the spread "合計" with the document's total.
    EXPECT_EQ(Line(r, 29), (M{{1, "合計"}, {5, "\\98,765"}}));
    // A " dx=" in the call means that the characters were drawn with explicit spacing, which is
    // how a text is spread over its cell.
    EXPECT_NE(CallWith("合計").find(" dx="), std::string::npos);
    EXPECT_NE(CallWith("小　計").find(" dx="), std::string::npos);

    // Tax included; another page continues; no amounts, dates or remarks with the options.
    header.zeiMode = 2;
    Print(r, kTanpyouPageMeisai, 0, 29, true);
    EXPECT_EQ(Line(r, 29)[1], "合計(税込み)");
    Print(r, kTanpyouPageMeisai, 0, 29, false);
    // The whole map is compared, so a page that is not the last must show no total beside the
    // continuation text.
    EXPECT_EQ(Line(r, 29), (M{{1, "次ページへ続く"}}));
    EXPECT_EQ(CallWith("次ページへ続く").find(" dx="), std::string::npos);
    header.zeiMode = 0;
    PageOptions opt;
    opt.noAmounts = 1;
    opt.noRemarks = 1;
    // The request removes the date and remarks columns and `opt` suppresses the amounts, the
    // document's total included. Quantity and unit remain.
    Print(Request(kPaperA4, 0, true, true), kTanpyouPageMeisai, 0, 29, true, opt);
    EXPECT_EQ(Line(Request(kPaperA4, 0, true, true), 1), (M{{1, "VVF2.0|ケーブル"}, {2, "1"}, {3, "m"}}));
    EXPECT_EQ(Line(Request(kPaperA4, 0, true, true), 29), (M{{1, "合計"}}));
}

TEST_F(TanpyouPrinterTest, SymbolsOnlyWithTheOptionAndAMatchingSlot)
{
    // Three rows differ in one condition each: row 0 has flag and symbol, row 1 has the flag but
    // no symbol, row 2 has a symbol but no flag. Just the first may give a figure.
    for (int i : {0, 1, 2}) {
        rows[static_cast<std::size_t>(i)] = Row(kTanpyouMaterial, "器具", Y(1), Y(1), Y(1));
        rows[static_cast<std::size_t>(i)].part[TanpyouPart::kMaterialFlag] = i == 2 ? 0 : 1;
        SetPartInt64(rows[static_cast<std::size_t>(i)], TanpyouPart::kMaterialKey, 70 + i);
    }
    rows[3] = Row(kTanpyouComment, "注記");
    symbols->keys = {70, 72};  // 71 has no symbol; 72's row has no material flag
    const InsatsuShijiRec r = Request(kPaperA4, 1);
    PageOptions opt;
    opt.symbols = 1;
    Print(r, kTanpyouPageMeisai, 0, 43, true, opt);
    // A key of 0 stands for a row without a symbol, whichever condition failed.
    EXPECT_EQ(printer.SymbolKey(0), 70);
    EXPECT_EQ(printer.SymbolKey(1), 0);
    EXPECT_EQ(printer.SymbolKey(2), 0);
    int figures = 0;
    for (const std::string& c : dev.Calls()) figures += c.rfind("DrawFigure32 ", 0) == 0;
    EXPECT_EQ(figures, 1);
    const int x = Left(r) + printer.Columns()[1].start;
    // Top of the first row under the heading, 2680. The figure is 384 high in a row of 580, so
    // centring takes 98, and 25 more moves it down; its top is at 2803.
    const int t = 500 + 1600 + 580;
    EXPECT_TRUE(LogHas(dev, "DrawFigure32 " + std::to_string(x + 50) + "," + std::to_string(-(t + 98 + 25)) + "," +
                                std::to_string(x + 50 + 384)));
    // Every name moves right by the symbol's room, also without a symbol.
    texts = LoggedTexts(dev);
    for (const LoggedText& tx : texts) {
        if (tx.text == "注記" || tx.text == "器具") {
            // The usual inset of 100 plus the 384 of the figure. The comment row moves too, so the
            // names stay aligned.
            EXPECT_EQ(tx.x, x + 484);
        }
    }
    // Without the option: no figure, names at their place.
    Print(r, kTanpyouPageMeisai, 0, 43, true);
    EXPECT_FALSE(LogHas(dev, "DrawFigure32"));
    ASSERT_NE(Find("注記"), nullptr);
    EXPECT_EQ(Find("注記")->x, x + 100);
}

TEST_F(TanpyouPrinterTest, LongTextsTakeACondensedFont)
{
    rows[0] = Row(kTanpyouMaterial, "ＬＥＤベースライト埋込形下面開放", Y(1), Y(1), Y(1));
    Set(rows[0].spec, "X");
    Set(rows[0].bikou, "現地確認後");
    rows[1] = Row(kTanpyouMaterial, "照明", Y(1), Y(1), Y(1));
    Set(rows[1].bikou, "短");
    Print(Request(kPaperB5, 1), kTanpyouPageMeisai, 0, 36, true);
    const int h = 370;
    // A text that was not drawn gives -1, because 0 is a valid answer: the font's natural width.
    const auto width = [this](const char* text) {
        const LoggedText* t = Find(text);
        return t ? t->fontWidth : -1;
    };
    // The name (5920 beside a 規格, room 3435) needs the half width; the remark (1850 in room 1570)
    // fits in three quarters.
    EXPECT_EQ(width("ＬＥＤベースライト埋込形下面開放"), h / 4);
    EXPECT_EQ(width("現地確認後"), h * 75 / 200);
    EXPECT_EQ(width("照明"), 0);
    EXPECT_EQ(width("短"), 0);
}

TEST_F(TanpyouPrinterTest, NoRowsAndRowsBeyondTheLast)
{
    rows[499] = Row(kTanpyouComment, "最終行");
    const InsatsuShijiRec r = Request(kPaperA4, 0);
    // From row 495: rows 495 to 499 print, the lines after the 500th stay empty.
    Print(r, kTanpyouPageMeisai, 495, 29, false);
    EXPECT_EQ(Line(r, 5)[1], "最終行");
    for (int line = 6; line < 29; ++line) EXPECT_TRUE(Line(r, line).empty()) << line;
    // No rows bound: headings, no rows and no last line.
    rows.clear();
    // Print passes null for the emptied vector, so the printer draws the frame and headings
    // without reading a row.
    Print(r, kTanpyouPageMeisai, 0, 29, true);
    EXPECT_NE(Find("名称／規格"), nullptr);
    EXPECT_EQ(Find("合計"), nullptr);
    EXPECT_EQ(Find("次ページへ続く"), nullptr);
}

}  // namespace
