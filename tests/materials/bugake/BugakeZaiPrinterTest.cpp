/*
 * Tests the material table printout without a printer, by page counts, by cell texts and by
 * searching the log of a recording device. Categories and materials are stored in a test database
 * or handed over as arrays. Prepare takes them with a request, Paginate splits them into pages,
 * and Run drives the page loop that draws each sheet. Prepare has to succeed before either of the
 * others. Most positions are worked out from the printer's own geometry, so the checks follow the
 * layout.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "materials/bugake/BugakeZaiPrinter.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "printing/InsatsuShoshiki.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A4 (or B4) landscape at 600 dpi without margins.
FormDeviceCaps Landscape(bool b4)
{
    FormDeviceCaps c = RecordingFormDevice::DefaultCaps();
    // Paper size in mm / 25.4 * 600: A4 is 297 x 210, giving 7016 x 4961, and B4 is 364 x 257,
    // giving 8598 x 6071. Printable and physical size are equal, so there are no margins.
    c.physicalWidth = c.printableWidth = b4 ? 8598 : 7016;
    c.physicalHeight = c.printableHeight = b4 ? 6071 : 4961;
    return c;
}

class BugakeZaiPrinterTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base class sets up the data folder, so it has to run before the database is opened.
        DataFolderTest::SetUp();
        CZairyouDb db;
        ASSERT_EQ(db.Open(1, 2), 1);
        major = {};
        major.kubun = 2;
        CopySjisField(major.name, Sjis("配管材"));
        major.row = 1;
        // Writing gives the record its key, which AddMiddle then uses as the parent of its
        // categories.
        ASSERT_EQ(db.WriteMajor(major), 1);
    }
    // A middle category at `row` of the item table with `count` materials (rows 1..count).
    void AddMiddle(int row, const char* name, int count)
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(1, 2), 1);
        ZairyouChuubunruiRec m{};
        m.parentKey = major.key;
        CopySjisField(m.name, Sjis(name));
        m.row = static_cast<std::int16_t>(row);
        ASSERT_EQ(db.WriteMiddle(m), 1);
        // Copied after WriteMiddle so that the entry carries the key. Row r sits at index r - 1,
        // and entries not filled stay zeroed and count as empty rows.
        items[row - 1] = m;
        for (int i = 1; i <= count; ++i) {
            ZairyouShousaiRec d{};
            d.parentKey = m.key;
            // The name is used without conversion to CP932, so callers have to pass plain ASCII.
            CopySjisField(d.name, std::string(name) + std::to_string(i));
            d.row = static_cast<std::int16_t>(i);
            ASSERT_EQ(db.WriteDetail(d), 1);
        }
    }
    BugakeZaiPrintRequest Request(int paper, int copies = 1)
    {
        BugakeZaiPrintRequest r;
        r.tableName = Sjis("独自");
        r.kubunName = Sjis("機械設備");
        // With source 1 the printer reads the materials from the database itself, and the row
        // range 1 to 200 covers the whole item table. Source 2 instead takes the material rows
        // handed to Prepare.
        r.source = 1;
        r.paper = paper;
        r.copies = copies;
        r.firstRow = 1;
        r.lastRow = 200;
        return r;
    }
    // Runs the job on the recording device; the page loop's sheet numbers in order.
    std::vector<unsigned> Run(RecordingFormDevice& dev)
    {
        CPrintInfo info;
        // Preparing comes before the loop. A test that just draws may go straight from Prepare to
        // Run, without calling Paginate.
        EXPECT_TRUE(printer.OnPreparePrinting(info));
        std::vector<unsigned> sheets;
        RunPageLoop(printer, dev, info, [&](unsigned page) {
            sheets.push_back(page);
            dev.Log("Page " + std::to_string(page));
            return true;
        }, nullptr);
        return sheets;
    }
    static std::vector<std::string> Texts(const std::vector<std::string>& calls, const std::string& part)
    {
        std::vector<std::string> out;
        // Matches drawing calls at the start of the log line, then the wanted text anywhere in it.
        // Callers include the quotes to match a whole text: "P-1" with its quotes does not find
        // P-10.
        for (const auto& c : calls)
            if (c.rfind("TextOut", 0) == 0 && c.find(part) != std::string::npos) out.push_back(c);
        return out;
    }

    ZairyouDaibunruiRec major{};
    ZairyouChuubunruiRec items[200]{};
    CBugakeZaiPrinter printer;
};

TEST_F(BugakeZaiPrinterTest, PagesFollowTheItemsAndEveryCopyRestartsThePageNumber)
{
    AddMiddle(1, "VE", 40);
    AddMiddle(2, "PF", 0);
    AddMiddle(3, "CD", 17);
    // The null pointer stands for the material rows, which source 1 does not use. The last two
    // arguments match those of the Open(1, 2) calls that stored the data.
    ASSERT_TRUE(printer.Prepare(Request(kPaperA4, 2), major, items, 200, nullptr, 1, 2));
    printer.Paginate();
    // A4 holds 17 rows: VE takes 17 + 17 + 6, PF gets a page although it has no materials, and CD
    // fills exactly one page without a blank one after it. That makes 3 + 1 + 1.
    ASSERT_EQ(printer.PagesPerCopy(), 5);
    std::vector<std::size_t> lines;
    std::vector<int> numbers;
    for (unsigned s = 1; s <= 10; ++s) {
        lines.push_back(printer.RowsOf(s).size());
        // Sheets run on across the copies while page numbers restart: with 5 pages a copy, sheet 7
        // is page 2 of the second copy.
        numbers.push_back(printer.PageNumberOf(s));
    }
    EXPECT_EQ(lines, (std::vector<std::size_t>{17, 17, 6, 0, 17, 17, 17, 6, 0, 17}));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
    // Sheet 4 has no rows but still knows its category, so the header can name it.
    EXPECT_EQ(Sjis("PF"), SjisFieldText(printer.ItemOf(4)->name));

    // The job runs ten sheets (the progress dialog counts 1-10) and the footers say P-1..P-5 twice.
    RecordingFormDevice dev(Landscape(false));
    EXPECT_EQ(Run(dev), (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    std::vector<std::string> footers;
    for (const auto& t : Texts(dev.Calls(), "\"P-")) footers.push_back(t.substr(t.find('"')));
    EXPECT_EQ(footers, (std::vector<std::string>{"\"P-1\"", "\"P-2\"", "\"P-3\"", "\"P-4\"", "\"P-5\"", "\"P-1\"",
                                                 "\"P-2\"", "\"P-3\"", "\"P-4\"", "\"P-5\""}));
}

TEST_F(BugakeZaiPrinterTest, RowsPerPageByPaperAndOnlyStoredMiddlesOfTheRange)
{
    AddMiddle(2, "VE", 45);
    AddMiddle(5, "CD", 3);
    BugakeZaiPrintRequest r = Request(kPaperB4);
    ASSERT_TRUE(printer.Prepare(r, major, items, 200, nullptr, 1, 2));
    printer.Paginate();
    EXPECT_EQ(printer.Items().size(), 2u);
    EXPECT_EQ(printer.PagesPerCopy(), 4);  // 20 + 20 + 5, then 3
    EXPECT_EQ(printer.RowHeight(), 100);
    EXPECT_EQ(printer.ColumnCount(), 22);
    // Offsets and widths are in tenths of a millimetre, so the last column ends 337 mm from the
    // table's left edge.
    EXPECT_EQ(printer.Columns()[21].offset + printer.Columns()[21].width, 3370);

    r.firstRow = 4;  // a selection of rows 4-3 holds only CD
    r.lastRow = 3;
    // The range now runs from 5 to 3. A last row smaller than the first is accepted, and the
    // category stored in row 5 is found.
    r.firstRow = 5;
    ASSERT_TRUE(printer.Prepare(r, major, items, 200, nullptr, 1, 2));
    EXPECT_EQ(printer.Items().size(), 1u);
    r.firstRow = 3;
    r.lastRow = 4;  // nothing stored there
    // Rows 3 and 4 lie between the stored rows 2 and 5. With no category to print, Prepare refuses
    // the job.
    EXPECT_FALSE(printer.Prepare(r, major, items, 200, nullptr, 1, 2));
}

TEST_F(BugakeZaiPrinterTest, HeaderTextsAndTheDocumentName)
{
    // Frozen because the header prints the current date; 03:00 UTC is noon of the same day in
    // Japan.
    Clock::Freeze(Clock::FromUtc(2026, 12, 14, 3, 0));
    AddMiddle(1, "VE", 1);
    printer.SetCompanyName(Sjis("ミトセ電設"));
    ASSERT_TRUE(printer.Prepare(Request(kPaperA4), major, items, 200, nullptr, 1, 2));
    RecordingFormDevice dev(Landscape(false));
    Run(dev);
    Clock::Unfreeze();
    const auto& calls = dev.Calls();
    const BugakeZaiPageGeometry g = printer.Geometry(dev);
    // The 2740 wide table is centred on the 2970 wide sheet, which puts its left edge at 115.
    EXPECT_EQ(g.left, (2970 - 2740) / 2);
    // Vertical positions are logged as negative numbers growing downwards, hence the minus sign.
    const std::string top = std::to_string(-g.top);
    auto has = [&](const std::string& needle) {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(needle) != std::string::npos; });
    };
    // Half the table width from its left edge is 115 + 1370 = 1485, the middle of the sheet.
    EXPECT_TRUE(has("TextOut " + std::to_string(g.left + 1370) + "," + top + " align=6 \"[歩掛材料一覧表]\""));
    EXPECT_TRUE(has("SelectFont ＭＳ 明朝 h=38 w=38") || has("h=38 w=38"));
    EXPECT_TRUE(has("\"材料表：\""));
    EXPECT_TRUE(has("\"独自\""));
    EXPECT_TRUE(has("\"区分：機械設備\""));
    EXPECT_TRUE(has("\"大分類：配管材\""));
    EXPECT_TRUE(has("\"中分類：VE\""));
    // The date is right-aligned 30 units inside the table's right edge: 115 + 2740 - 30 = 2825.
    EXPECT_TRUE(has(std::to_string(g.left + 2740 - 30) + "," + std::to_string(-(g.top + 70)) + " align=2 \"2026/12/14\""));
    EXPECT_TRUE(has("align=6 \"ミトセ電設\""));
    EXPECT_EQ(Cp932ToUtf8(printer.DocumentName()), "独自 機械設備");

    // Without a print name no name is printed, the page number still is.
    printer.SetCompanyName("");
    ASSERT_TRUE(printer.Prepare(Request(kPaperA4), major, items, 200, nullptr, 1, 2));
    // A new device starts with an empty log; the first one still holds the company name.
    RecordingFormDevice bare(Landscape(false));
    Run(bare);
    EXPECT_TRUE(Texts(bare.Calls(), "ミトセ電設").empty());
    EXPECT_EQ(Texts(bare.Calls(), "\"P-1\"").size(), 1u);
}

TEST_F(BugakeZaiPrinterTest, CellTextsOfFactorsPricesAndClasses)
{
    struct Factor {
        std::int64_t stored;
        const char* text;
    };
    // Factors are stored in units of 1/10000 and shown with three decimals, the fourth being cut
    // off and not rounded: 12345 is 1.2345 and prints as 1.234.
    for (const Factor& f : {Factor{500, "0.050"}, Factor{0, "0.000"}, Factor{12345, "1.234"}, Factor{10000, "1.000"},
                            Factor{1234567899, "123456.789"}, Factor{-500, "-0.050"}})
        EXPECT_EQ(CBugakeZaiPrinter::FactorText(f.stored), f.text) << f.stored;
    // Prices use the same scale: 12345678000 / 10000 = 1234567.8. A whole amount prints without a
    // decimal part, as 1,000 does.
    EXPECT_EQ(CBugakeZaiPrinter::PriceText(12345678000), "1,234,567.8");
    EXPECT_EQ(CBugakeZaiPrinter::PriceText(10000000), "1,000");
    EXPECT_EQ(Cp932ToUtf8(CBugakeZaiPrinter::ClassText(0)), "Ａ材");
    EXPECT_EQ(Cp932ToUtf8(CBugakeZaiPrinter::ClassText(7)), "Ｈ材");
    EXPECT_EQ(CBugakeZaiPrinter::ClassText(9), "");
}

TEST_F(BugakeZaiPrinterTest, DetailRowsOnB4WithAlignedPricesAndNoClassFor9)
{
    ZairyouChuubunruiRec middle{};
    middle.key = 77;
    CopySjisField(middle.name, Sjis("電線"));
    // Two of the 500 rows are filled in and the others keep key 0, as empty table rows do.
    std::vector<ZairyouShousaiRec> rows(500);
    ZairyouShousaiRec& a = rows[2];
    a.key = 1;
    CopySjisField(a.name, Sjis("ＣＶケーブル"));
    CopySjisField(a.spec, "38sq");
    CopySjisField(a.unit, Sjis("ｍ"));
    a.prices[0] = 12345678000;  // 1,234,567.8
    a.costs[0] = 10000000;      // 1,000
    a.labour[0] = 500;
    a.kubun = 9;
    ZairyouShousaiRec& b = rows[7];
    b.key = 2;
    CopySjisField(b.name, "IV");
    b.kubun = 1;

    BugakeZaiPrintRequest r = Request(kPaperB4);
    r.source = 2;
    r.firstRow = 1;
    r.lastRow = 500;
    ASSERT_TRUE(printer.Prepare(r, major, &middle, 1, rows.data(), 1, 2));
    RecordingFormDevice dev(Landscape(true));
    Run(dev);
    const auto& calls = dev.Calls();
    const BugakeZaiPageGeometry g = printer.Geometry(dev);
    // The right edge of the price column: the widths up to its end, less 5 units of padding. The
    // cost is aligned to the same edge.
    const int priceRight = g.left + 520 + 130 + 200 - 5;
    // Row fonts are narrow on B4; ".0" is as wide as two bytes of it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SelectFont ＭＳ 明朝 h=37 w=13 weight=400"), calls.end());
    const auto price = Texts(calls, "\"1,234,567.8\"");
    const auto cost = Texts(calls, "\"1,000\"");
    ASSERT_EQ(price.size(), 1u);
    ASSERT_EQ(cost.size(), 1u);
    // Drawn from their left ends: 13 units a byte.
    EXPECT_EQ(price[0].find("TextOut " + std::to_string(priceRight - 11 * 13) + ","), 0u) << price[0];
    // A whole amount is moved left by the width of ".0", 2 * 13 = 26, so that its last digit
    // stands under the digit before the other's decimal point. Its own 5 bytes take another 65
    // units.
    EXPECT_EQ(cost[0].find("TextOut " + std::to_string(priceRight - 26 - 5 * 13) + ","), 0u) << cost[0];
    EXPECT_EQ(Texts(calls, "\"0.050\"").size(), 1u);
    // Class 9 prints nothing, class 1 "Ｂ材".
    std::size_t classes = 0;
    // Empty rows have class 0, which would print as Ａ材. A total of one therefore also shows that
    // no class was drawn for them.
    for (const char* c : {"Ａ材", "Ｂ材", "Ｃ材", "Ｄ材", "Ｅ材", "Ｆ材", "Ｇ材", "Ｈ材"})
        classes += Texts(calls, std::string("\"") + c + "\"").size();
    EXPECT_EQ(classes, 1u);
    EXPECT_EQ(Texts(calls, "\"Ｂ材\"").size(), 1u);
    // Headings wider than their column less 2 mm are condensed.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SelectFont ＭＳ 明朝 h=37 w=12 weight=400"), calls.end());
}

TEST_F(BugakeZaiPrinterTest, A4LeavesFactorsOutAndAnUnreadableTablePrintsAnEmptyPage)
{
    AddMiddle(1, "VE", 2);
    ASSERT_TRUE(printer.Prepare(Request(kPaperA4), major, items, 200, nullptr, 1, 2));
    RecordingFormDevice dev(Landscape(false));
    Run(dev);
    // The materials were stored with factors of zero, which would print as 0.000, so finding none
    // shows that A4 has no factor columns.
    EXPECT_TRUE(Texts(dev.Calls(), "\"0.000\"").empty());
    EXPECT_TRUE(Texts(dev.Calls(), "標準歩掛").empty());
    EXPECT_EQ(Texts(dev.Calls(), "\"VE1\"").size(), 1u);

    // The materials of a table that does not open: the header and an empty table.
    ASSERT_TRUE(printer.Prepare(Request(kPaperA4), major, items, 200, nullptr, 9, 2));
    printer.Paginate();
    EXPECT_EQ(printer.PagesPerCopy(), 1);
    EXPECT_TRUE(printer.RowsOf(1).empty());
}

}  // namespace
