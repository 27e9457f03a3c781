// The combined invoice's print run on the recording device: the page table the bound forms give,
// copies with the office copy, page ranges (also beyond the table), the preview, and which runs
// stamp the print date and the ledger amounts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouInsatsu.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/KoujiJouhou.h"
#include "platform/RecordingFormDevice.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

constexpr const char* kInvoice = "SOUGOU0000011";

class SougouInsatsuTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Set(header.fileName, kInvoice);
        header.side = kKoujiSideSougouSeikyuu;
        header.mitsumoriGoukei1 = 1234567;
        header.jikkouGoukei1 = 987654;
        kousei.SetInvoice(kInvoice, 0);
        // Two jobs (3 lines and 30 lines) and a heading, which prints nothing.
        int row = 1;
        for (const auto& [key, count] : {std::pair{41, 3}, std::pair{42, 30}}) {
            SougouKouseiRec job;
            job.kind = kSougouKouji;
            job.lineKey = key;
            kousei.SetRow(row++, job);
            SeikyuuKoujiLines lines;
            for (int n = 1; n <= count; ++n) lines.Line(n).kind = kSoukatuChuushaku;
            ASSERT_TRUE(lines.Save(kInvoice, key));
        }
        SougouKouseiRec heading;
        heading.kind = kSougouMidashi;
        heading.lineKey = 43;
        kousei.SetRow(row, heading);
        summary.resize(kSoukatsuRows);

        request.form = 13;
        request.paper = kPaperA4;
        request.orientation = 0;
        request.copies = 1;
        SougouInsatsuJob job;
        job.header = &header;
        job.kousei = &kousei;
        job.summary = summary.data();
        print.SetJob(job);
        print.SetRequest(&request);
        print.today = [] { return PackedDate{2026, 12, 15}; };
        print.onPageDrawn = [this](const InsatsuPageRec& p, int mark) {
            drawn += std::to_string(p.pageType) + "/" + std::to_string(p.firstRow) + (mark ? "c" : "") + " ";
        };
        print.onStamp = [this](std::int64_t sale, std::int64_t cost, PackedDate date) {
            stamps.push_back({sale, cost, date});
        };
    }

    // The print loop on the recording device; `abortAfter` pages end it early. -1: no job.
    int Run(unsigned abortAfter = 0)
    {
        drawn.clear();
        stamps.clear();
        RecordingFormDevice dc;
        CPrintInfo info;
        if (!print.OnPreparePrinting(info)) return -1;
        const unsigned printed = RunPageLoop(
            print, dc, info, [&](unsigned page) { return abortAfter == 0 || page <= abortAfter; }, [] {});
        // As a printer whose output was written, stopped or not: the run alone decides.
        print.OnPrintJobDone();
        return static_cast<int>(printed);
    }

    struct Stamp {
        std::int64_t sale, cost;
        PackedDate date;
    };
    KoujiJouhouRec header;
    SougouKousei kousei;
    std::vector<SougouSoukatsuRec> summary;
    InsatsuShijiRec request;
    CSougouInsatsu print;
    std::string drawn;
    std::vector<Stamp> stamps;
};

TEST_F(SougouInsatsuTest, PagesOfTheBoundForms)
{
    // A4 landscape: 29 lines a statement page; the second job's 30 lines take two pages.
    EXPECT_EQ(Run(), 5);
    EXPECT_EQ(drawn, "1/0 4/0 15/0 15/0 15/28 ");
    const std::vector<InsatsuPageRec>& pages = print.Pages();
    EXPECT_EQ(pages[2].koumokuKey, 41);
    EXPECT_EQ(pages[4].koumokuNo, 2);
    EXPECT_EQ(pages[4].pageNo, 4);
    EXPECT_EQ(pages[4].lastPage, 1);
    EXPECT_GT(pages[1].tableTop, 0);
    EXPECT_EQ(pages[1].rowsOnPage, 29);

    // One piece: the summary's table sits below the cover sheet's items.
    request.form = 14;
    print.BuildPageTable();
    ASSERT_EQ(print.PageCount(), 4);
    EXPECT_EQ(print.Pages()[0].pageType, kPageKagamiSoukatu);
    EXPECT_GT(print.Pages()[0].tableTop, print.Kagami().GetBottom());
    EXPECT_GT(print.Pages()[0].rowsOnPage, 0);
    EXPECT_EQ(print.Pages()[1].pageNo, 1);

    // Cover page, envelope with its back, and a form the table does not hold.
    request.form = 20;
    EXPECT_EQ(Run(), 1);
    request.form = 31;
    request.companyOnBack = 1;
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(drawn, "13/0 14/0 ");
    request.form = 5;
    EXPECT_EQ(Run(), -1);
}

TEST_F(SougouInsatsuTest, CopiesRangesAndTheStamp)
{
    const struct {
        int form, copies, fileCopy, range, first, last;
        unsigned abortAfter;
        const char* drawn;
        bool stamped;
    } cases[] = {
        // Two copies and the office copy: three passes, the last marked.
        {13, 2, 1, 0, 0, 0, 0, "1/0 4/0 15/0 15/0 15/28 1/0 4/0 15/0 15/0 15/28 1/0c 4/0c 15/0c 15/0c 15/28c ", true},
        {16, 1, 0, 0, 0, 0, 0, "3/0 15/0 15/0 15/28 ", true},
        // A range, twice: its pages once per copy, and no stamp.
        {13, 2, 0, 1, 2, 3, 0, "4/0 15/0 4/0 15/0 ", false},
        // A range covering everything is still a range.
        {13, 1, 0, 1, 1, 99, 0, "1/0 4/0 15/0 15/0 15/28 ", false},
        // A range beyond the table prints no sheet at all.
        {13, 2, 0, 1, 7, 9, 0, "", false},
        // Cancelled by the user.
        {13, 1, 0, 0, 0, 0, 2, "1/0 4/0 ", false},
        // Cover page and envelope never stamp.
        {19, 1, 0, 0, 0, 0, 0, "12/0 ", false},
        {30, 1, 0, 0, 0, 0, 0, "13/0 ", false},
    };
    for (const auto& c : cases) {
        request.form = c.form;
        request.copies = c.copies;
        request.fileCopy = c.fileCopy;
        request.pageRange = c.range;
        request.firstPage = c.first;
        request.lastPage = c.last;
        Run(c.abortAfter);
        EXPECT_EQ(drawn, c.drawn) << c.form << " " << c.first;
        ASSERT_EQ(stamps.size(), c.stamped ? 1u : 0u) << c.form << " " << c.first;
        if (c.stamped) {
            EXPECT_EQ(stamps[0].sale, 1234567);
            EXPECT_EQ(stamps[0].cost, 987654);
            EXPECT_EQ(static_cast<int>(stamps[0].date.year), 2026);
            EXPECT_EQ(static_cast<int>(stamps[0].date.day), 15);
        }
    }
}

TEST_F(SougouInsatsuTest, PreviewShowsEveryPageAndNeverStamps)
{
    request.pageRange = 1;
    request.firstPage = 3;
    request.lastPage = 3;
    CPrintInfo info;
    info.preview = true;
    ASSERT_TRUE(print.OnPreparePrinting(info));
    EXPECT_EQ(info.maxPage, 5u);
    RecordingFormDevice dc;
    print.OnBeginPrinting(dc, info);
    for (unsigned page : {5u, 1u, 5u}) {
        info.currentPage = page;
        print.OnPrepareDC(dc, info);
        EXPECT_TRUE(info.continuePrinting);
        print.OnPrint(dc, info);
    }
    print.OnEndPrinting(dc, info);
    print.OnPrintJobDone();
    EXPECT_TRUE(stamps.empty());
    EXPECT_EQ(request.firstPage, 1);
    EXPECT_EQ(request.lastPage, 5);
    // The statement's title was drawn.
    bool title = false;
    for (const std::string& call : dc.Calls()) title = title || call.find("[内  訳  書]") != std::string::npos;
    EXPECT_TRUE(title);
}

}  // namespace
