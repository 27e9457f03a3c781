/*
 * Runs the customer list print job against a device that records drawing calls, then checks those
 * calls as text. Grid plays the data source: the job asks it for a row number and gets a record or
 * a 0. Pages drives a whole job through RunPageLoop and returns one list of calls per page, which
 * Matching filters by regular expression. A job is set up in a fixed order: SetPrintJob with
 * paper, copies and range, then SetSources, then printing. Expected values are page counts, quoted
 * texts and coordinates worked out from the column widths.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>

#include "customers/TokuisakiIchiranPrint.h"
#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "printing/InsatsuShoshiki.h"

namespace {

// The job takes its texts in CP932 while the literals here are UTF-8. The result is unwrapped
// without a check, so a literal has to be convertible.
std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value();
}

// Swaps both the physical and the printable size. Swapping just one pair would leave a sheet whose
// printable area does not fit its paper.
FormDeviceCaps A4Landscape()
{
    FormDeviceCaps c = RecordingFormDevice::DefaultCaps();
    std::swap(c.physicalWidth, c.physicalHeight);
    std::swap(c.printableWidth, c.printableHeight);
    return c;
}

// Grid rows 1..n: a customer "客<row>" in every row not listed as empty.
struct Grid {
    // Highest row that can hold a customer; 0 makes every row empty.
    int customers = 0;
    std::vector<int> empty;
    // Records that replace the generated one. The range and empty checks come first, so a special
    // row must still be no greater than customers.
    std::map<int, TokuisakiRec> special;
    int operator()(int row, TokuisakiRec* rec) const
    {
        *rec = TokuisakiRec{};
        // The record is already zeroed here, so a refused row leaves no data from the previous
        // call in rec.
        if (row > customers || std::find(empty.begin(), empty.end(), row) != empty.end()) return 0;
        if (auto it = special.find(row); it != special.end()) {
            *rec = it->second;
            return 1;
        }
        // The row number serves as code and as part of the name, so a printed "客7" shows which row
        // it came from.
        rec->code = row;
        CopySjisField(rec->name, Sjis(("客" + std::to_string(row)).c_str()));
        CopySjisField(rec->reading, "\xB7\xC4");  // ｷｬ
        rec->closingDay = 20;
        return 1;
    }
};


// The callback runs between pages, so it stores the page just finished and clears the device for
// the next. The last page has no callback after it and is collected once the loop returns.
std::vector<std::vector<std::string>> Pages(CTokuisakiIchiranPrint& job)
{
    RecordingFormDevice device(A4Landscape());
    CPrintInfo info;
    job.OnPreparePrinting(info);
    std::vector<std::vector<std::string>> pages;
    unsigned printed = RunPageLoop(job, device, info, nullptr, [&] {
        pages.push_back(device.Calls());
        device.Clear();
    });
    // Without this test a job that printed nothing would still yield one page made of setup calls.
    if (printed > 0) pages.push_back(device.Calls());
    return pages;
}

// Uses regex_search, so a pattern may match anywhere in a call unless it is anchored with ^. The
// quotes in the patterns tie them to a complete text: "\"客[0-9]+\"" cannot match a longer string
// that merely contains a name.
std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& pattern)
{
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (const std::string& c : calls)
        if (std::regex_search(c, re)) out.push_back(c);
    return out;
}

// A4 landscape holds 28 lines and B4 holds 34, so 30 customers split into 28 + 2 and 35 into 34 +
// 1. Exactly 28 customers must not open a second, empty page.
TEST(TokuisakiIchiranPrintTest, PagesBreakAtTheLinesOfThePaperWithNumbersOnlyUnderACompanyName)
{
    struct Case {
        int paper;
        int customers;
        const char* company;
        std::vector<std::size_t> linesPerPage;
        std::vector<std::string> footers;
    };
    const Case cases[] = {
        {kPaperA4, 30, "三田電設", {28, 2}, {"P-1", "P-2"}},
        {kPaperA4, 30, "", {28, 2}, {}},
        {kPaperA4, 28, "三田電設", {28}, {"P-1"}},
        {kPaperB4, 35, "三田電設", {34, 1}, {"P-1", "P-2"}},
        {kPaperA4, 0, "三田電設", {0}, {"P-1"}},  // an empty range still prints the ruled table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paper) + "/" + std::to_string(c.customers) + "/" + c.company);
        CTokuisakiIchiranPrint job;
        ASSERT_EQ(job.SetPrintJob(c.paper, 1, 0, 0, 0), 1);
        job.SetSources(Grid{c.customers, {}, {}}, nullptr, Sjis(c.company));
        const auto pages = Pages(job);
        // Has to stop the test on a mismatch, because the loop below indexes linesPerPage by page.
        ASSERT_EQ(pages.size(), c.linesPerPage.size());
        std::vector<std::string> footers;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(Matching(pages[p], "\"客[0-9]+\"").size(), c.linesPerPage[p]);
            EXPECT_EQ(Matching(pages[p], "\"\\[得意先一覧表\\]\"").size(), 1u);
            // The +1 steps over the opening quote and the length 3 takes "P-1", which is enough
            // for page numbers of one digit.
            for (const std::string& f : Matching(pages[p], "\"P-[0-9]+\"")) footers.push_back(f.substr(f.find("\"P-") + 1, 3));
            EXPECT_EQ(Matching(pages[p], "\"三田電設\"").size(), c.company[0] ? 1u : 0u);
        }
        EXPECT_EQ(footers, c.footers);
    }
}

TEST(TokuisakiIchiranPrintTest, EveryCopyRestartsAtPageOne)
{
    CTokuisakiIchiranPrint job;
    job.SetPrintJob(kPaperA4, 3, 0, 0, 0);
    job.SetSources(Grid{30, {}, {}}, nullptr, Sjis("三田電設"));
    const auto pages = Pages(job);
    // 3 copies of 2 pages each (28 + 2 lines).
    ASSERT_EQ(pages.size(), 6u);
    std::vector<std::string> numbers, firsts;
    for (const auto& page : pages) {
        const auto f = Matching(page, "\"P-[0-9]+\"");
        ASSERT_EQ(f.size(), 1u);
        numbers.push_back(f[0].substr(f[0].find("\"P-") + 1, 3));
        firsts.push_back(Matching(page, "\"客[0-9]+\"").at(0));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"P-1", "P-2", "P-1", "P-2", "P-1", "P-2"}));
    // Indexes 0 and 2 are the first pages of copies one and two; 1 and 5 are the second pages of
    // copies one and three.
    EXPECT_EQ(firsts[0], firsts[2]);
    EXPECT_EQ(firsts[1], firsts[5]);
    // The preview asks for a page twice: the same calls both times.
    RecordingFormDevice a(A4Landscape()), b(A4Landscape());
    // PrintPage is called directly here, without RunPageLoop, so the test sets the mapping mode
    // itself. Clear then drops that setup call, leaving only the calls of the page to be counted.
    a.SetMappingMode(MappingMode::LoMetric);
    b.SetMappingMode(MappingMode::LoMetric);
    a.Clear();
    b.Clear();
    job.PrintPage(a, 2);
    job.PrintPage(a, 2);
    job.PrintPage(b, 2);
    ASSERT_EQ(a.Calls().size(), 2 * b.Calls().size());
    // Compares the second printing on a with the single one on b. The size check above guarantees
    // that the offset leaves exactly that many calls.
    EXPECT_TRUE(std::equal(b.Calls().begin(), b.Calls().end(), a.Calls().begin() + static_cast<long>(b.Calls().size())));
}

// The bounds go in as 7, 5 and come out as first row 5 and last row 7. Row 6 is empty and takes no
// line, so the page holds 客5 and 客7.
TEST(TokuisakiIchiranPrintTest, ASelectionSkipsItsEmptyRows)
{
    CTokuisakiIchiranPrint job;
    job.SetPrintJob(kPaperA4, 1, 1, 7, 5);
    EXPECT_EQ(job.FirstRow(), 5);
    EXPECT_EQ(job.LastRow(), 7);
    job.SetSources(Grid{100, {6}, {}}, nullptr, "");
    const auto pages = Pages(job);
    ASSERT_EQ(pages.size(), 1u);
    const auto names = Matching(pages[0], "\"客[0-9]+\"");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0].find("\"客5\""), std::string::npos);
    EXPECT_NE(names[1].find("\"客7\""), std::string::npos);
}

TEST(TokuisakiIchiranPrintTest, CellsNarrowLongTextsButNeverTheReadingAndLeaveDayZeroEmpty)
{
    TokuisakiRec rec{};
    rec.code = 1;
    CopySjisField(rec.name, std::string(60, 'N'));     // 60 × 18 wide: too wide for 520 − 10
    CopySjisField(rec.reading, std::string(36, 'R'));  // too wide, but never narrowed
    rec.closingDay = 0;
    rec.paymentDay = 25;
    rec.priceRank = 2;
    rec.bunrui = 7;
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots]{};
    table[0].code = 7;
    CopySjisField(table[0].name, Sjis("官公庁"));
    CTokuisakiIchiranPrint job;
    job.SetPrintJob(kPaperA4, 1, 0, 0, 0);
    job.SetSources(Grid{1, {}, {{1, rec}}}, table, "");
    const auto pages = Pages(job);
    ASSERT_EQ(pages.size(), 1u);
    const auto& calls = pages[0];

    // Table at (120, 147) on A4 landscape: (2970 − 2730) / 2 and (2100 − 1805) / 2.
    EXPECT_EQ(Matching(calls, "^FrameRect 120,-210,2850,-1892$").size(), 1u);
    // The name: the font before it is narrowed so that 60 bytes fit in 510 units.
    const auto it = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.find("\"NNNN") != std::string::npos; });
    // Must hold before it - 2 is read, since end() - 2 would point at unrelated calls.
    ASSERT_NE(it, calls.end());
    const std::string font = *(it - 2);
    ASSERT_EQ(font.rfind("SelectFont", 0), 0u) << font;
    const int width = std::stoi(font.substr(font.find(" w=") + 3));
    EXPECT_GT(width, 0);
    // 510 / 60 is 8.5, so the chosen width can be at most 8. The 510 units run from the text start
    // at 125 to the right clip edge at 635, which is 5 units inside the 520 column on either side.
    EXPECT_LE(60 * width, 520 - 10);
    EXPECT_NE(it->find("TextOut 125,"), std::string::npos);
    EXPECT_NE(it->find("clip=120,-268,635,-326"), std::string::npos) << *it;
    // The reading keeps the ordinary font and is clipped to its column.
    const auto reading = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.find("\"RRRR") != std::string::npos; });
    ASSERT_NE(reading, calls.end());
    EXPECT_NE((reading - 2)->find(" w=0 "), std::string::npos) << *(reading - 2);
    // Days, class and rank.
    EXPECT_EQ(Matching(calls, "\"25日\"").size(), 1u);
    // The star also accepts a bare "日", so one match in total proves that closing day 0 printed
    // neither "0日" nor a lone "日".
    EXPECT_EQ(Matching(calls, "\"[0-9]*日\"").size(), 1u);
    EXPECT_EQ(Matching(calls, "\"官公庁\"").size(), 1u);
    EXPECT_EQ(Matching(calls, "\"Ｂﾗﾝｸ\"").size(), 1u);
}

// An empty Grid still prints one page, which is all the headings need.
TEST(TokuisakiIchiranPrintTest, NarrowHeadingsAreSpreadOverFortyPercentOfTheColumn)
{
    CTokuisakiIchiranPrint job;
    job.SetPrintJob(kPaperA4, 1, 0, 0, 0);
    job.SetSources(Grid{}, nullptr, "");
    const auto pages = Pages(job);
    ASSERT_EQ(pages.size(), 1u);
    // "住所": 2 characters, 72 wide, in a 720 column at 120 + 950: span 288 from 1286, step 252.
    const auto ju = Matching(pages[0], "\"住\"");
    const auto sho = Matching(pages[0], "\"所\"");
    ASSERT_EQ(ju.size(), 1u);
    ASSERT_EQ(sho.size(), 1u);
    EXPECT_EQ(ju[0].rfind("TextOut 1286,", 0), 0u) << ju[0];
    // 40% of 720 is 288, centred at 1070 + (720 − 288) / 2 = 1286. The last character is 36 wide
    // and ends with the span: 1286 + 288 − 36 = 1538.
    EXPECT_EQ(sho[0].rfind("TextOut 1538,", 0), 0u) << sho[0];
    // "ＦＡＸ番号" (10 bytes × 18 = 180 wide) fills its 180 column: the narrow font, centred.
    const auto fax = Matching(pages[0], "\"ＦＡＸ番号\"");
    // One match means the heading went out as a single text; a spread heading is drawn one
    // character per call.
    ASSERT_EQ(fax.size(), 1u);
}

}  // namespace
