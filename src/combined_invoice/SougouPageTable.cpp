/*
 * Turns a combined invoice into the ordered list of pages to print. SougouPrintJobs first collects
 * each job row with the last line stored for it; BuildSougouPageTable then takes those jobs with
 * the form number and geometry and lays out cover, summary and job pages. One running page number
 * passes through the summary pages and the job statements, and the form decides whether it
 * restarts between them.
 */
#include "combined_invoice/SougouPageTable.h"

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouKousei.h"

std::vector<SougouPageJob> SougouPrintJobs(const SougouKousei& kousei, std::string_view fileName)
{
    std::vector<SougouPageJob> jobs;
    // One reader serves all jobs and is loaded anew with each job's line key.
    SeikyuuKoujiLines lines;
    for (int row = 1; row <= kSougouKouseiRows; ++row) {
        if (!kousei.IsJob(row)) continue;
        SougouPageJob job;
        job.key = kousei.Row(row).lineKey;
        job.row = row;
        // A job whose lines cannot be read prints its first page only.
        job.lastLine = lines.Load(fileName, job.key) ? lines.LastLine() : 0;
        jobs.push_back(job);
    }
    return jobs;
}

namespace {

InsatsuPageRec Page(int type)
{
    InsatsuPageRec p;
    p.pageType = type;
    return p;
}

// `firstRow` is the 0-based summary row the page starts with.
InsatsuPageRec SummaryPage(int type, int firstRow, int pageNo, int top, int rows)
{
    InsatsuPageRec p = Page(type);
    p.firstRow = firstRow;
    p.pageNo = pageNo;
    p.tableTop = top;
    p.rowsOnPage = rows;
    p.rowFormat = 1;
    return p;
}

}  // namespace

std::vector<InsatsuPageRec> BuildSougouPageTable(int form, bool companyOnBack, int lastSummaryRow,
                                                 const SougouPageGeometry& g, const std::vector<SougouPageJob>& jobs)
{
    std::vector<InsatsuPageRec> pages;
    switch (form) {
    case 7:
    case 8:
    case 19:
    case 20: pages.push_back(Page(kPageHyoushi)); return pages;
    case 30:
    case 31:
    case 32:
        pages.push_back(Page(kPageFuutouOmote));
        if (companyOnBack) pages.push_back(Page(kPageFuutouUra));
        return pages;
    case 13:
    case 14:
    case 15:
    case 16: break;
    default: return pages;
    }
    int pageNo = 1;
    if (form == 13 || form == 15) {
        pages.push_back(Page(kPageKagami));
        const int r = g.summaryRowsPerPage;
        // The last row is inclusive, so even 0 gives one page. With 20 rows a page and last row
        // 45, pages start at 0, 20 and 40, and the jobs go on from page 4. The test of r prevents
        // an endless loop.
        for (int first = 0; r > 0 && first <= lastSummaryRow; first += r)
            pages.push_back(SummaryPage(kPageSoukatuMeisai, first, pageNo++, g.summaryTableTop, r));
    } else {
        pages.push_back(SummaryPage(form == 14 ? kPageKagamiSoukatu : kPageKagamiSoukatu2, 0, pageNo++,
                                    g.firstTableTop, g.firstRows));
        // The cover already shows the first rows. With 10 there, 25 on further pages and last row
        // 40, further pages start at 10 and 35; a last row of 9 needs none.
        for (int first = g.firstRows; g.firstRows > 0 && g.nextRows > 0 && first <= lastSummaryRow;
             first += g.nextRows)
            pages.push_back(SummaryPage(kPageSoukatuZoku, first, pageNo++, g.nextTableTop, g.nextRows));
        // The statements of a one-piece layout are numbered on their own.
        pageNo = 1;
    }
    for (const SougouPageJob& job : jobs) {
        std::vector<InsatsuPageRec> own =
            PlanItemPages(kPageSougouUchiwake, job.key, job.row, {}, job.lastLine, g.jobLinesPerPage, false, pageNo);
        for (InsatsuPageRec& p : own) {
            p.rowFormat = 1;
            pages.push_back(p);
        }
        // Advances by the pages this job took: three pages from number 4 let the next job start at
        // 7.
        pageNo += static_cast<int>(own.size());
    }
    return pages;
}
