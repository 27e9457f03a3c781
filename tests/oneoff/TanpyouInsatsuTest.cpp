// The one-off print's page lists and print loop without a printer: the list of every form family
// (separate cover, one-piece forms under the cover bottom, cover page, envelopes, totals list,
// forms without pages) over paper and orientation, and the loop's copies, office copy, range,
// preview pages and the print result handed over only after a whole list.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oneoff/TanpyouInsatsu.h"
#include "oneoff/TanpyouJouhou.h"
#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "support/TestEnv.h"

namespace {

// The statement printer's table: rows of 580 below a given top down to `bottom`.
class FakePrinter : public ITanpyouPrinterFace {
public:
    int top = 1750, bottom = 19000;
    std::vector<std::string> log;
    void BeginLayout(const InsatsuShijiRec&, const TanpyouJouhouRec*, const TanpyouMeisaiRec*, int) override {}
    int GetTableTop() const override { return top; }
    int AlignRowY(int y) const override { return y + 10; }
    int RowsLeft(int y) const override { return (bottom - y) / 580; }
    void PrintPage(IFormDevice&, const CPrintInfo*, const TanpyouPageRec& p, const PageOptions& opt) override
    {
        log.push_back(std::to_string(p.kind) + ":" + std::to_string(p.firstRow) + (opt.copyMark ? " copy" : ""));
    }
};

class FakeShuukei : public ITanpyouShuukeiFace {
public:
    int count = 0;
    int GetRowsPerPage(int paper) const override { return paper == kPaperB4 ? 37 : paper == kPaperA4 ? 29 : 0; }
    int GetCount() const override { return count; }
    void PrintPage(IFormDevice&, const CPrintInfo*, const TanpyouPageRec&, const PageOptions&) override {}
};

// "kind:first/no/rows" per page, with "!" on the last statement page.
std::string Plan(const std::vector<TanpyouPageRec>& pages)
{
    std::string out;
    for (const TanpyouPageRec& p : pages) {
        if (!out.empty()) out += ' ';
        out += std::to_string(p.kind) + ":" + std::to_string(p.firstRow) + "/" + std::to_string(p.pageNo) + "/" +
               std::to_string(p.rows) + (p.lastPage ? "!" : "");
    }
    return out;
}

class TanpyouInsatsuTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CopySjisField(header.fileName, "0A1B2C3D4E5F6");
        header.goukei = 12345670000;
        header.jikkouGoukei = 9876540000;
        print.SetPrinter(&printer);
        print.SetShuukei(&shuukei);
        SetLastRow(0);
        request.paper = kPaperA4;
        request.orientation = kOrientLandscape;
        request.copies = 1;
        print.SetRequest(&request);
    }
    void SetLastRow(int last)
    {
        TanpyouInsatsuJob job;
        job.header = &header;
        job.lastRow = last;
        print.SetJob(job);
    }
    std::string PlanOf(int form)
    {
        request.form = form;
        print.BuildPageList();
        return Plan(print.Pages());
    }
    int Run(unsigned abortAfter = 0)
    {
        RecordingFormDevice dc;
        CPrintInfo info;
        if (!print.OnPreparePrinting(info)) return -1;
        const unsigned printed = RunPageLoop(
            print, dc, info, [&](unsigned page) { return abortAfter == 0 || page <= abortAfter; }, [] {});
        // As a printer whose output was written, stopped or not: the run alone decides.
        print.OnPrintJobDone();
        return static_cast<int>(printed);
    }

    TanpyouJouhouRec header;
    FakePrinter printer;
    FakeShuukei shuukei;
    InsatsuShijiRec request;
    CTanpyouInsatsu print;
};

TEST_F(TanpyouInsatsuTest, SeparateCoverSheetPagesByPaperAndOrientation)
{
    struct Case {
        int paper, orientation, lastRow;
        std::string plan;
    };
    // Statement pages hold n lines and repeat one line of the page before: page k starts at
    // (k - 1)(n - 1).
    const Case cases[] = {
        {kPaperA4, kOrientLandscape, 0, "1:0/1/0 16:0/1/29!"},  // no rows: cover and one page
        {kPaperA4, kOrientLandscape, 27, "1:0/1/0 16:0/1/29!"},
        {kPaperA4, kOrientLandscape, 28, "1:0/1/0 16:0/1/29 16:28/2/29!"},
        {kPaperA4, kOrientPortrait, 42, "1:0/1/0 16:0/1/43 16:42/2/43!"},
        {kPaperB5, kOrientLandscape, 60, "1:0/1/0 16:0/1/24 16:23/2/24 16:46/3/24!"},
        {kPaperB5, kOrientPortrait, 35, "1:0/1/0 16:0/1/36 16:35/2/36!"},
        {kPaperB4, kOrientLandscape, 10, "1:0/1/0 16:0/1/0!"},  // no lines on B4: one page
    };
    for (const Case& c : cases) {
        request.paper = static_cast<std::int16_t>(c.paper);
        request.orientation = static_cast<std::int16_t>(c.orientation);
        SetLastRow(c.lastRow);
        for (int form : {1, 3, 9, 11, 25, 27}) EXPECT_EQ(PlanOf(form), Val(c.plan)) << form << " " << c.lastRow;
    }
    EXPECT_EQ(Val(print.Pages()[1].tableTop), Val(printer.top));
}

TEST_F(TanpyouInsatsuTest, OnePieceFormsStartBelowTheCoverSheet)
{
    // The first page's table starts 150 under the cover's bottom, continuation pages at 1200;
    // each page starts one line before the previous one ended.
    request.form = 2;
    print.BuildPageList();
    const int y = print.Kagami().GetBottom() + 150;
    const int n1 = printer.RowsLeft(y);
    const int n2 = printer.RowsLeft(1200);  // 30
    ASSERT_GT(n1, 2);
    const std::string first = ":0/1/" + std::to_string(n1);
    SetLastRow(n1 - 2);
    EXPECT_EQ(PlanOf(2), "2" + first + "!");
    EXPECT_EQ(Val(print.Pages()[0].tableTop), y + 10);
    EXPECT_EQ(PlanOf(4), "3" + first + "!");
    SetLastRow(n1 - 1);
    EXPECT_EQ(PlanOf(10), "2" + first + " 17:" + std::to_string(n1 - 1) + "/2/30!");
    EXPECT_EQ(Val(print.Pages()[1].tableTop), 1210);
    SetLastRow(n1 - 1 + n2 - 1);
    EXPECT_EQ(PlanOf(26), "3" + first + " 17:" + std::to_string(n1 - 1) + "/2/30 17:" + std::to_string(n1 + n2 - 2) +
                              "/3/30!");
    // A table that holds no line below the cover still ends.
    printer.bottom = 200;
    SetLastRow(40);
    EXPECT_EQ(PlanOf(12), "3:0/1/0!");
}

TEST_F(TanpyouInsatsuTest, CoverPageEnvelopesTotalsListAndFormsWithoutPages)
{
    for (int form : {7, 8, 19, 20}) EXPECT_EQ(PlanOf(form), "12:0/1/0");
    for (int form : {30, 31, 32}) EXPECT_EQ(PlanOf(form), "13:0/1/0");
    request.companyOnBack = 1;
    EXPECT_EQ(PlanOf(31), "13:0/1/0 14:0/2/0");

    struct Case {
        int paper, count;
        std::string plan;
    };
    const Case cases[] = {
        {kPaperA4, 30, "21:0/1/29 21:29/2/29"},
        {kPaperA4, 29, "21:0/1/29"},
        {kPaperA4, 0, "21:0/1/29"},
        {kPaperB4, 75, "21:0/1/37 21:37/2/37 21:74/3/37"},
        {kPaperB5, 75, ""},  // no rows on this paper: no pages
    };
    for (const Case& c : cases) {
        request.paper = static_cast<std::int16_t>(c.paper);
        shuukei.count = c.count;
        EXPECT_EQ(PlanOf(36), Val(c.plan)) << c.paper << " " << c.count;
    }
    request.paper = kPaperA4;
    for (int form : {5, 6, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 29, 33, 34, 35, 0, 99}) EXPECT_EQ(PlanOf(form), "") << form;
    // A form without pages starts no job.
    request.form = 5;
    EXPECT_EQ(Run(), -1);
}

TEST_F(TanpyouInsatsuTest, CopiesOfficeCopyRangeAndThePrintResult)
{
    std::vector<std::pair<int, int>> drawn;  // page number within the list, copy mark
    print.onPageDrawn = [&](const TanpyouPageRec& p, int mark) { drawn.emplace_back(p.kind * 100 + p.pageNo, mark); };
    int results = 0;
    print.onPrintResult = [&](std::int64_t sale, std::int64_t cost, PackedDate) {
        ++results;
        EXPECT_EQ(sale, Val(header.goukei));
        EXPECT_EQ(cost, Val(header.jikkouGoukei));
    };
    // Form 1 with 5 pages: the cover and four statement pages.
    SetLastRow(3 * 28 + 1);
    request.form = 1;
    print.BuildPageList();
    ASSERT_EQ(print.PageCount(), 5);

    struct Case {
        int range, first, last, copies, office;
        unsigned abortAfter;
        int pages, results;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 0, 5, 1},    // the whole list
        {0, 0, 0, 2, 0, 0, 10, 1},   // twice
        {0, 0, 0, 1, 1, 0, 10, 1},   // with the office copy
        {1, 2, 3, 2, 0, 0, 4, 0},    // pages 2 and 3, twice: not the whole list
        {1, 1, 99, 1, 0, 0, 5, 0},   // a range covering everything is still a range
        {1, 9, 12, 1, 0, 0, 0, 0},   // a range beyond the list prints nothing
        {0, 0, 0, 1, 0, 3, 3, 0},    // cancelled after three pages
    };
    for (const Case& c : cases) {
        request.pageRange = c.range;
        request.firstPage = c.first;
        request.lastPage = c.last;
        request.copies = c.copies;
        request.fileCopy = c.office;
        drawn.clear();
        results = 0;
        EXPECT_EQ(Run(c.abortAfter), Val(c.pages)) << c.first << " " << c.copies;
        EXPECT_EQ(static_cast<int>(drawn.size()), Val(c.pages));
        EXPECT_EQ(results, Val(c.results)) << c.first << " " << c.copies;
    }
    // The range's pages once per copy; the office copy marks its second pass only.
    request.pageRange = 1;
    request.firstPage = 2;
    request.lastPage = 3;
    request.copies = 2;
    request.fileCopy = 0;
    drawn.clear();
    Run();
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{1601, 0}, {1602, 0}, {1601, 0}, {1602, 0}}));
    request.pageRange = 0;
    request.copies = 1;
    request.fileCopy = 1;
    drawn.clear();
    Run();
    ASSERT_EQ(drawn.size(), 10u);
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(Val(drawn[i].second), i >= 5 ? 1 : 0) << i;
    EXPECT_EQ(printer.log.back(), "16:84 copy");
    // Cover pages and envelopes hand over nothing.
    for (int form : {7, 25, 30}) {
        request.form = form;
        results = 0;
        EXPECT_GT(Run(), 0);
        EXPECT_EQ(results, 0) << form;
    }
}

TEST_F(TanpyouInsatsuTest, PreviewDrawsItsPageAndChangesNothing)
{
    SetLastRow(60);
    request.form = 1;
    request.pageRange = 1;
    request.firstPage = 3;
    request.lastPage = 3;
    CPrintInfo info;
    info.preview = true;
    ASSERT_TRUE(print.OnPreparePrinting(info));
    EXPECT_EQ(Val(info.maxPage), 4u);
    RecordingFormDevice dc;
    print.OnBeginPrinting(dc, info);
    for (unsigned page : {2u, 2u, 4u}) {
        info.currentPage = page;
        print.OnPrepareDC(dc, info);
        EXPECT_TRUE(info.continuePrinting);
        print.OnPrint(dc, info);
    }
    EXPECT_EQ(Val(printer.log), (std::vector<std::string>{"16:0", "16:0", "16:56"}));
    EXPECT_EQ(print.CurrentPage(), 3);
    EXPECT_EQ(print.CopyCounter(), 1);
    int results = 0;
    print.onPrintResult = [&](std::int64_t, std::int64_t, PackedDate) { ++results; };
    print.OnEndPrinting(dc, info);
    print.OnPrintJobDone();
    EXPECT_EQ(results, 0);
}

TEST_F(TanpyouInsatsuTest, PaperOrientationUnitsAndDocumentName)
{
    CopySjisField(request.name, Utf8ToCp932("見積書鏡別").value());
    CopySjisField(request.paperText, Utf8ToCp932("Ａ４横").value());
    request.form = 1;
    EXPECT_EQ(Cp932ToUtf8(print.DocumentName()), "見積書鏡別 Ａ４横");
    struct Case {
        int paper, orientation, form, printerPaper, printerOrientation;
        MappingMode mode;
    };
    const Case cases[] = {
        {kPaperB5, 0, 1, kPaperB5, kOrientLandscape, MappingMode::HiMetric},
        {kPaperChou3, 1, 30, kPaperB5, kOrientPortrait, MappingMode::HiMetric},
        {kPaperB4, 0, 1, kPaperB4, kOrientLandscape, MappingMode::LoMetric},
        {kPaperKaku2, 1, 31, kPaperB4, kOrientPortrait, MappingMode::HiMetric},
        {kPaperA4, 1, 1, kPaperA4, kOrientPortrait, MappingMode::HiMetric},
        {kPaperKaku3, 0, 32, kPaperA4, kOrientLandscape, MappingMode::HiMetric},
        {kPaperA3, 0, 7, kPaperA3, kOrientLandscape, MappingMode::LoMetric},
        {kPaperA4, 0, 36, kPaperA4, kOrientLandscape, MappingMode::LoMetric},  // the totals list
    };
    shuukei.count = 1;
    for (const Case& c : cases) {
        request.paper = static_cast<std::int16_t>(c.paper);
        request.orientation = static_cast<std::int16_t>(c.orientation);
        request.form = c.form;
        CPrintInfo info;
        print.OnPreparePrinting(info);
        EXPECT_EQ(Val(info.paperCode), Val(c.printerPaper)) << c.paper;
        EXPECT_EQ(Val(info.orientation), Val(c.printerOrientation)) << c.paper;
        RecordingFormDevice dc;
        print.OnBeginPrinting(dc, info);
        EXPECT_EQ(dc.GetMappingMode(), Val(c.mode)) << c.paper << " " << c.form;
    }

    // The PDF file's name, as a job's print proposes it: the side's number, the subject line and
    // the format, no empty part.
    TanpyouJouhouRec h{};
    CopySjisField(h.mitsumoriNo, "Q-7");
    CopySjisField(h.kenmei, Utf8ToCp932("店舗照明").value());
    TanpyouInsatsuJob job;
    job.header = &h;
    print.SetJob(job);
    EXPECT_EQ(Cp932ToUtf8(print.FileTitle()), "Q-7 店舗照明 見積書鏡別");
    h.side = 1;
    EXPECT_EQ(Cp932ToUtf8(print.FileTitle()), "店舗照明 見積書鏡別");
}

}  // namespace
