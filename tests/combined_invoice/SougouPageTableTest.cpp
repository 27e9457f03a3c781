// The combined invoice's page table by form: cover sheet and summary pages apart or in one piece,
// their numbering, the job statements by line count (below, at and above one page), jobs whose
// lines were added after the take-in, cover page and envelope, and forms without pages.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouPageTable.h"
#include "support/TestEnv.h"

namespace {

// type/firstRow/pageNo/lastPage of each page, for one comparison per case.
std::string Plan(const std::vector<InsatsuPageRec>& pages)
{
    std::string s;
    for (const InsatsuPageRec& p : pages)
        s += std::to_string(p.pageType) + "/" + std::to_string(p.firstRow) + "/" + std::to_string(p.pageNo) +
             (p.lastPage ? "L" : "") + " ";
    return s;
}

SougouPageGeometry Geometry()
{
    SougouPageGeometry g;
    g.summaryRowsPerPage = 10;
    g.summaryTableTop = 3000;
    g.firstTableTop = 15000;
    g.firstRows = 4;
    g.nextTableTop = 1200;
    g.nextRows = 12;
    g.jobLinesPerPage = 5;
    return g;
}

TEST(SougouPageTable, FormsAndTheirPages)
{
    const SougouPageGeometry g = Geometry();
    // Jobs of 0, 4 (L − 1), 5 (L) and 9 lines.
    const std::vector<SougouPageJob> jobs = {{11, 1, 0}, {12, 2, 4}, {13, 4, 5}, {14, 5, 9}};
    const struct {
        int form;
        bool back;
        int lastRow;
        std::vector<SougouPageJob> jobs;
        const char* plan;
    } cases[] = {
        // An empty summary still prints its first page.
        {13, false, 0, {}, "1/0/0 4/0/1 "},
        // Summary rows to index 2R: three summary pages, the statements numbered on.
        {15, false, 20, {{11, 1, 0}}, "1/0/0 4/0/1 4/10/2 4/20/3 15/0/4L "},
        // One piece: 4 rows on the cover, 12 on each further page; statements from 1.
        {14, false, 16, {{11, 1, 0}}, "2/0/1 5/4/2 5/16/3 15/0/1L "},
        {16, false, 3, {{11, 1, 0}}, "3/0/1 15/0/1L "},
        {13, false, 0, jobs, "1/0/0 4/0/1 15/0/2L 15/0/3L 15/0/4 15/4/5L 15/0/6 15/4/7L "},
        {19, false, 5, jobs, "12/0/0 "},
        {31, true, 5, jobs, "13/0/0 14/0/0 "},
        {30, false, 5, jobs, "13/0/0 "},
        {5, false, 5, jobs, ""},
    };
    for (const auto& c : cases) {
        const auto pages = BuildSougouPageTable(c.form, c.back, c.lastRow, g, c.jobs);
        EXPECT_EQ(Plan(pages), c.plan) << "form " << c.form;
    }
    const auto pages = BuildSougouPageTable(14, false, 16, g, jobs);
    EXPECT_EQ(pages[0].tableTop, 15000);
    EXPECT_EQ(pages[0].rowsOnPage, 4);
    EXPECT_EQ(pages[1].tableTop, 1200);
    EXPECT_EQ(pages[1].rowFormat, 1);
    EXPECT_EQ(pages[3].koumokuKey, 11);
    EXPECT_EQ(pages[3].koumokuNo, 1);
}

class SougouPrintJobsTest : public DataFolderTest {};

TEST_F(SougouPrintJobsTest, StatementsReachTheLastStoredLine)
{
    constexpr const char* kInvoice = "SOUGOU0000002";
    SougouKousei kousei;
    kousei.SetInvoice(kInvoice, 0);
    SougouKouseiRec job, heading;
    job.kind = kSougouKouji;
    job.lineKey = 7;
    job.lineCount = 3;  // as copied at take-in
    heading.kind = kSougouMidashi;
    heading.lineKey = 8;
    kousei.SetRow(1, heading);
    kousei.SetRow(2, job);
    // Lines added after the take-in, up to line 12.
    SeikyuuKoujiLines lines;
    lines.Line(1).kind = kSoukatuKoumoku;
    lines.Line(12).kind = kSoukatuChuushaku;
    ASSERT_TRUE(lines.Save(kInvoice, 7));

    const std::vector<SougouPageJob> jobs = SougouPrintJobs(kousei, kInvoice);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].key, 7);
    EXPECT_EQ(jobs[0].row, 2);
    EXPECT_EQ(jobs[0].lastLine, 12);
}

}  // namespace
