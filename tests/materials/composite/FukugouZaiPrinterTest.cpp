/*
 * Prints lists of composite materials to a recording device and checks page breaks, positions and
 * number formats. The fixture stores a major category with two middle categories, the second of
 * which stays empty, and AddComposite fills the first one while keeping the heads array in step
 * with the database. A test calls Setup with a request, then either runs the page loop and
 * searches the recorded calls, or calls Paginate and asks for the keys on each page. Positions are
 * in tenths of a millimetre, with y recorded as a negative number going down the page.
 */
#include "support/PackedValue.h"
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "materials/composite/FukugouZaiPrinter.h"
#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "printing/InsatsuShoshiki.h"
#include "support/TestEnv.h"

namespace {

// Stored texts are CP932, while the recorded calls are searched with the UTF-8 literals of this
// source.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class FukugouZaiPrinterTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CFukugouDb db;
        ASSERT_EQ(db.Open(1), 1);
        major.division = 1;
        CopySjisField(major.name, Sj("電線管"));
        major.row = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        // The request refers to middle categories by row number, which here is the array index
        // plus one.
        for (int i = 0; i < 2; ++i) {
            FukugouChuubunruiRec& m = middles[i];
            m.parentKey = major.key;
            CopySjisField(m.name, Sj(i == 0 ? "ＶＥ管" : "空"));
            m.row = static_cast<std::int16_t>(i + 1);
            ASSERT_EQ(db.WriteMiddle(m), 1);
        }
    }
    // A composite at `row` of middle 0 whose used rows are `types` (type per row 1..n, 0 unused).
    std::int64_t AddComposite(int row, const char* name, const std::vector<int>& types,
                              const std::function<void(FukugouShousaiRec&)>& change = {})
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(1), 1);
        FukugouShousaiRec c;
        c.parentKey = middles[0].key;
        CopySjisField(c.name, Sj(name));
        CopySjisField(c.unit, Sj("ｍ"));
        c.price = 15000000;  // 1,500
        c.cost = 12345000;   // 1,234.5
        c.row = static_cast<std::int16_t>(row);
        for (std::size_t k = 0; k < types.size(); ++k) {
            FukugouKouseiRec& r = c.rows[k];
            r.type = static_cast<std::int16_t>(types[k]);
            // An unused row stays blank but still keeps its place, so the rows after it do not
            // move up.
            if (r.type == 0) continue;
            CopySjisField(r.name, Sj(r.type == 5 ? "合計" : "部材"));
            r.quantity = 30000;  // 3
            r.quoteAmount = 15000000;
            r.actualAmount = 12000000;
            // A labour row (type 2) gets no rates here, so its two rate columns print as 0.00.
            if (r.type == 1) {
                r.SetMaterialPrice(5000000);
                r.SetMaterialCost(4000000);
            } else if (r.type == 3 || r.type == 4) {
                r.SetRate(50000);  // 5
                r.SetRateBaseQuote(7000000);
                r.SetRateBaseActual(6000000);
            } else if (r.type == 5) {
                r.SetTotalBaseQuote(8000000);
                r.SetTotalBaseActual(9000000);
            }
        }
        // Runs after the standard values are set and before the record is written, so a test can
        // override figures that the printer will read.
        if (change) change(c);
        EXPECT_EQ(db.WriteDetail(c), 1);
        // The key is copied after WriteDetail, which assigns it. The heads entry must match the
        // stored record because a request of kind 2 selects through this array.
        heads[row - 1].key = c.key;
        heads[row - 1].parentKey = c.parentKey;
        std::memcpy(heads[row - 1].name, c.name, sizeof c.name);
        heads[row - 1].row = c.row;
        return c.key;
    }
    // Kind 1 lists middle categories and kind 2 lists composites of one category. The first and
    // last rows count within whichever is listed.
    FukugouListPrintRequest Request(int kind, int first = 1, int last = 200)
    {
        FukugouListPrintRequest r;
        r.divisionName = Sj("電気設備");
        r.kind = kind;
        r.paper = kPaperA4;
        r.orientation = kOrientPortrait;
        r.firstRow = first;
        r.lastRow = last;
        return r;
    }
    // Prepares the job and then runs its pages on the device. The page number is logged ahead of
    // the page's own output. A failed assertion here leaves this helper but not the calling test.
    void Run(RecordingFormDevice& dev)
    {
        CPrintInfo info;
        ASSERT_TRUE(printer.OnPreparePrinting(info));
        EXPECT_EQ(info.orientation, kOrientPortrait);
        RunPageLoop(printer, dev, info, [&](unsigned page) {
            dev.Log("Page " + std::to_string(page));
            return true;
        }, nullptr);
    }
    // Matches part of a recorded call, so a check can leave out the coordinates it does not care
    // about.
    static bool Has(const std::vector<std::string>& calls, const std::string& part)
    {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(part) != std::string::npos; });
    }

    FukugouDaibunruiRec major;
    FukugouChuubunruiRec middles[200] = {};
    FukugouShousaiHeadRec heads[300] = {};
    CFukugouZaiPrinter printer;
};

TEST_F(FukugouZaiPrinterTest, BlocksFillPagesWholeAndEmptyMiddlesPrintTheirHeader)
{
    std::vector<int> last(15, 0);
    last[14] = 1;  // only row 15 used: a block of 16 lines, 992 high
    // Height follows the last used row, not the number of used rows: 56 x (15 + 1) + 96 = 992.
    const std::int64_t a = AddComposite(1, "A", last), b = AddComposite(2, "B", last), c = AddComposite(3, "C", last);
    EXPECT_EQ(printer.Setup(FukugouListPrintRequest{}, 1, &major, middles, heads), 0);  // kind 0
    ASSERT_EQ(printer.Setup(Request(1), 1, &major, middles, heads), 1);
    EXPECT_EQ(printer.TableWidth(), 1848);
    EXPECT_EQ(printer.Columns()[3].width, 375);
    EXPECT_EQ(printer.Columns()[4].width, 376);
    RecordingFormDevice dev;  // A4 portrait
    Run(dev);
    // Two blocks of 992 and the gap (2014 of 2450) on page 1; the third moves whole to page 2;
    // the empty middle category prints its header alone on page 3.
    EXPECT_EQ(printer.PagesPerCopy(), 0);  // freed with the job
    // The page plan has to be built again because the finished job released it.
    printer.Paginate();
    ASSERT_EQ(printer.PagesPerCopy(), 3);
    EXPECT_EQ(printer.KeysOf(1), (std::vector<std::int64_t>{a, b}));
    EXPECT_EQ(printer.KeysOf(2), (std::vector<std::int64_t>{c}));
    EXPECT_TRUE(printer.KeysOf(3).empty());
    const auto& calls = dev.Calls();
    // The table is 1848 wide on a 2100 page. The margin of 126 is scaled by 120 / 100 and cut to
    // 151, and the top is 155. The first block starts 150 below that, at 305, and ends at 1297.
    const int left = (2100 - 1848) / 2 * 120 / 100, top = (2970 - 2660) / 2;
    EXPECT_TRUE(Has(calls, "FrameRect " + std::to_string(left) + "," + std::to_string(-(top + 150)) + "," +
                               std::to_string(left + 1848) + "," + std::to_string(-(top + 150 + 992))));
    // The second block follows after a gap of 30, at 1327. A third one would need 3 x 992 + 2 x 30
    // = 3036, more than the 2450 available.
    EXPECT_TRUE(Has(calls, "FrameRect " + std::to_string(left) + "," + std::to_string(-(top + 150 + 992 + 30)) + ","));
    EXPECT_TRUE(Has(calls, "\"中分類：空\""));
    EXPECT_TRUE(Has(calls, "\"P-3\""));
    EXPECT_TRUE(Has(calls, "\"区分：電気設備\""));
    EXPECT_TRUE(Has(calls, "\"大分類：電線管\""));
    // Fourteen blank lines above row 15: its name on the 15th composition line.
    const int b0 = top + 150, line15 = b0 + 152 + 14 * 56;
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + 5) + "," + std::to_string(-(line15 + (56 - 37) / 2)) + " align=0 \"部材\""));
}

TEST_F(FukugouZaiPrinterTest, RowTypesPrintTheirColumns)
{
    AddComposite(1, "複合", {1, 2, 3, 4, 5});
    // An empty composite counts as having one used row, so its block keeps one composition line
    // and is 208 high.
    EXPECT_EQ(CFukugouZaiPrinter::LastUsedRow(FukugouShousaiRec{}), 1);
    EXPECT_EQ(CFukugouZaiPrinter::BlockHeight(FukugouShousaiRec{}), 56 * 2 + 96);
    // The range 1 to 1 leaves out the empty second category, whose header would otherwise take a
    // page of its own.
    ASSERT_EQ(printer.Setup(Request(1, 1, 1), 1, &major, middles, heads), 1);
    RecordingFormDevice dev;
    Run(dev);
    const auto& calls = dev.Calls();
    std::vector<std::string> texts;
    for (const std::string& c : calls)
        if (c.rfind("TextOut", 0) == 0) {
            const std::size_t q = c.find('"');
            // The quotes are kept so that the counts compare whole texts. Otherwise "500.00" would
            // also be found inside "1,500.00".
            texts.push_back(c.substr(q, c.find('"', q + 1) - q + 1));
        }
    auto count = [&](const char* t) { return std::count(texts.begin(), texts.end(), std::string("\"") + t + "\""); };
    // The composite line: ".0" added; composition amounts ".00"; quantities as they are.
    EXPECT_EQ(count("1,500.0"), 1);
    EXPECT_EQ(count("1,234.5"), 1);
    // Rows of types 3 and 4 show their rate in this column, and the total row shows no quantity,
    // though all five records hold a 3.
    EXPECT_EQ(count("3"), 2);       // types 1 and 2
    EXPECT_EQ(count("5"), 2);       // the rate of types 3 and 4
    EXPECT_EQ(count("500.00"), 1);  // the material's price
    EXPECT_EQ(count("1,500.00"), 5);  // every row's quote amount
    EXPECT_EQ(count("700.00"), 1);  // type 3's base; その他 prints no unit price
    EXPECT_EQ(count("800.00"), 1);  // 合計's base
    EXPECT_EQ(count("0.00"), 2);    // type 2's labour rates
    // 合計's name centred in its column.
    const int left = (2100 - 1848) / 2 * 120 / 100;
    // The fifth composition line starts at 155 + 150 + 152 + 4 x 56 = 681. The name is 72 wide in
    // a column of 362, so it begins 145 from the left edge.
    const int line5 = (2970 - 2660) / 2 + 150 + 152 + 4 * 56;
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + (362 - 72) / 2) + "," + std::to_string(-(line5 + 9)) + " align=0 \"合計\""));
}

// Every figure of a price column with the column's decimals (one on the composite line, two on
// the composition lines), whatever decimals the stored value has; quantities stand as typed.
TEST_F(FukugouZaiPrinterTest, PriceColumnsKeepTheirDecimalsWhateverTheValue)
{
    AddComposite(1, "複合", {1, 1, 2}, [](FukugouShousaiRec& c) {
        c.price = 15000000;                        // 1,500
        c.cost = 12345600;                         // 1,234.56
        c.rows[0].SetMaterialPrice(125000);        // 12.5
        c.rows[0].SetMaterialCost(123456);         // 12.3456
        c.rows[0].quantity = 25000;                // 2.5
        // Rounds down to 4.16, while -2.345 below becomes -2.35, with the half going away from
        // zero.
        c.rows[0].quoteAmount = 41625;             // 4.1625
        c.rows[0].actualAmount = -23450;           // -2.345
        // Rounds up across the decimal point and must print as 10.00, with both decimals.
        c.rows[1].SetMaterialPrice(99950);         // 9.995
        c.rows[1].SetMaterialCost(10000000);       // 1,000
        c.rows[1].quantity = 33330;                // 3.333
        c.rows[2].SetQuoteLabourRate(180000000);   // 18,000
        c.rows[2].SetActualLabourRate(155000000);  // 15,500
    });
    ASSERT_EQ(printer.Setup(Request(1, 1, 1), 1, &major, middles, heads), 1);
    RecordingFormDevice dev;
    Run(dev);
    std::vector<std::string> texts;
    for (const std::string& c : dev.Calls())
        if (c.rfind("TextOut", 0) == 0) {
            const std::size_t q = c.find('"');
            // Here the quotes are stripped, and std::count still compares complete texts.
            texts.push_back(c.substr(q + 1, c.find('"', q + 1) - q - 1));
        }
    for (const char* want : {"1,500.0", "1,234.6", "12.50", "12.35", "4.16", "-2.35", "10.00", "1,000.00", "18,000.00",
                             "15,500.00", "2.5", "3.333", "3"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), want), 1) << want;
    // The same values with their unrounded or shortened decimals. Finding one would mean that a
    // price column printed the stored figure as it stands.
    for (const char* uneven : {"1,234.56", "12.5", "12.3456", "4.1625", "9.995", "1,500"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), uneven), 0) << uneven;
}

TEST_F(FukugouZaiPrinterTest, CompositePaneSelectionPrintsItsRowsInOrder)
{
    // Ten composites are stored so that rows exist on both sides of the selected range 5 to 8.
    for (int row = 1; row <= 10; ++row) AddComposite(row, ("K" + std::to_string(row)).c_str(), {1});
    FukugouListPrintRequest r = Request(2, 5, 8);
    r.paper = kPaperB4;  // B4 portrait widths
    ASSERT_EQ(printer.Setup(r, 1, &major, &middles[0], heads), 1);
    EXPECT_EQ(printer.TableWidth(), 2197);
    EXPECT_EQ(printer.BlockAreaHeight(), 3150);
    printer.Paginate();
    // Each block has one used row and is 208 high. Four of them with three gaps take 4 x 208 + 3 x
    // 30 = 922, well within 3150.
    ASSERT_EQ(printer.PagesPerCopy(), 1);
    const std::vector<std::int64_t> keys = printer.KeysOf(1);
    ASSERT_EQ(keys.size(), 4u);
    // Row 5 is heads[4], so the keys must be those of heads[4] to heads[7] in that order.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(keys[static_cast<std::size_t>(i)], Val(heads[4 + i].key));
}

}  // namespace
