// The estimate's page plans and print loop without a printer: every planner's list for a job made
// here (counts, first rows, rows per page, table tops, page numbers), copies with the file copy,
// page ranges, and the rule that only a complete quotation print is recorded.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "estimate/print/SekisanInsatsu.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

class ListSource : public IKoumokuSource {
public:
    std::vector<KoujiKouseiRec> rows;
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override
    {
        if (n < 1 || n > kKoujiKouseiRows) return 0;
        if (n > static_cast<int>(rows.size())) {
            rec->kind = 0;
            return 0;
        }
        *rec = rows[static_cast<std::size_t>(n - 1)];
        return rec->kind != 0 ? 1 : 0;
    }
};

// The summary printer's geometry as its layout rules give it, and a log of what it was asked.
class FakeSoukatuPrinter : public ISoukatuMeisaiFace {
public:
    int m = 0, lines = 0, bottom = 0;
    std::vector<std::string>* log = nullptr;
    void BeginLayout(const InsatsuShijiRec& r, int, const KoujiJouhouRec*, int) override
    {
        m = r.paper == kPaperB5 && r.orientation == 0 ? 800 : 1000;
        lines = GetUchiwakeLinesPerPage(r.paper, r.orientation);
        bottom = (lines + 1) * 580 + m + 750;
    }
    int GetTableTop() const override { return m + 750; }
    int AlignRowY(int y) const override
    {
        const int c = bottom + 580 - 400;
        return c - 580 * ((c - y) / 580);
    }
    int RowsLeft(int y) const override { return (bottom + 580 - y - 400) / 580 - 1; }
    void PrintPage(IFormDevice&, const CPrintInfo*, const SoukatuGyouRec* rows, const InsatsuPageRec& p,
                   const PageOptions& opt) override
    {
        if (log)
            log->push_back("summary " + std::to_string(p.pageType) + " " + std::to_string(p.firstRow) +
                           (rows ? "" : " no rows") + (opt.copyMark ? " copy" : ""));
    }
    void PrintDetailPage(IFormDevice&, const CPrintInfo*, const SoukatuGyouRec*, const SoukatuGyouRec*,
                         const InsatsuPageRec& p, const PageOptions&) override
    {
        if (log) log->push_back("detail " + std::to_string(p.firstDetailRow));
    }
};

class FakeKubunGenka : public IKubunGenkaFace {
public:
    std::map<int, int> lines;
    int Aggregate(const InsatsuShuukeiSource&) override { return 1; }
    void SetProgress(std::function<void(std::string_view)>, std::function<void()>) override {}
    void BeginLayout(const InsatsuShijiRec&, const KoujiJouhouRec*, int) override {}
    int GetLineCount(int c) const override
    {
        auto it = lines.find(c > 7 ? 255 : c);
        return it == lines.end() ? 0 : it->second;
    }
    int GetLinesPerPage(int paper) const override { return paper == kPaperB4 ? 36 : paper == kPaperA4 ? 30 : 0; }
    void PrintPage(IFormDevice&, const CPrintInfo*, const InsatsuPageRec&, const PageOptions&) override {}
    void FreeWork() override {}
};

class FakeShuukei : public IZairyouShuukeiFace {
public:
    int count = 0;
    void SetProgress(std::function<void(std::string_view)>, std::function<void()>) override {}
    int Aggregate(const InsatsuShuukeiSource&) override { return 1; }
    void Bind(const InsatsuShijiRec&, const KoujiJouhouRec*, int) override {}
    int GetCount() const override { return count; }
    int GetRowsPerPage(int paper) const override { return paper == kPaperB4 ? 37 : paper == kPaperA4 ? 29 : 0; }
    void PrintPage(IFormDevice&, const CPrintInfo*, const InsatsuPageRec&, const PageOptions&) override {}
    void FreeWork() override {}
};

class FakeIchiran : public IZairyouIchiranFace {
public:
    void SetProgress(std::function<void(std::string_view)>, std::function<void()>) override {}
    int Aggregate(const InsatsuShuukeiSource&) override { return 1; }
    void Bind(const InsatsuShijiRec&, const KoujiJouhouRec*, const TokuisakiRec*, int) override {}
    int Paginate() override { return 3; }
    void PrintPage(IFormDevice&, const CPrintInfo*, const InsatsuPageRec&, const PageOptions&) override {}
    void FreeWork() override {}
};

void SetSummaryRow(SoukatuSekisan& s, int r, int kind, const char* name, std::int32_t key = 0)
{
    SoukatuGyouRec& row = s.MutableRow(r);
    row = SoukatuGyouRec{};
    Set(row.name, name);
    row.kind = kind;
    if (kind == kSoukatuKoumoku) {
        SetRowInt32(row, kSoukatuItemKey, key);
        SetRowInt16(row, kSoukatuCount, 1);
    }
}

// A compact view of a page list: "kind:first/no" per entry.
std::string Kinds(const std::vector<InsatsuPageRec>& pages)
{
    std::string out;
    for (const InsatsuPageRec& p : pages) {
        if (!out.empty()) out += ' ';
        out += std::to_string(p.pageType) + ":" + std::to_string(p.firstRow) + "/" + std::to_string(p.pageNo);
    }
    return out;
}

class SekisanInsatsuTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        header = Header("0A1B2C3D4E5F6", 0, "本社ビル", "", "M-1", "S-1");
        header.mitsumoriGoukei1 = M(1234567);
        header.jikkouGoukei1 = M(987654);
        // Item 101 has no result rows, 102 fifty, 103 ten; a heading and an empty row between.
        kousei.rows.push_back(Koumoku(101, "1", "幹線", 1));
        kousei.rows.push_back(Koumoku(102, "2", "照明", 2));
        kousei.rows.back().bugakeLastRow = 50;
        kousei.rows.back().resultLastRow = 5;
        KoujiKouseiRec heading = Koumoku(900, "", "大区分", 3);
        heading.kind = kKoujiKouseiDai;
        kousei.rows.push_back(heading);
        kousei.rows.push_back(KoujiKouseiRec{});
        kousei.rows.push_back(Koumoku(103, "3", "弱電", 5));
        kousei.rows.back().bugakeLastRow = 10;
        kousei.rows.back().resultLastRow = 40;
        // 41 summary rows: two pages of 29 on A4 landscape.
        for (int r = 1; r <= 41; ++r) SetSummaryRow(soukatu, r, kSoukatuChuushaku, "注記");

        auto printer = std::make_unique<FakeSoukatuPrinter>();
        printer->log = &log;
        fake = printer.get();
        print.SetSoukatuPrinter(std::move(printer));
        SekisanInsatsuJob job;
        job.header = &header;
        job.kousei = &kousei;
        job.soukatu = &soukatu;
        job.lookupKeyValue = [this](std::int32_t key) { return chosen.count(key) ? 1 : 0; };
        print.SetJob(job);
        request.paper = kPaperA4;
        request.orientation = kOrientLandscape;
        request.copies = 1;
        print.SetRequest(&request);
    }

    std::vector<InsatsuPageRec> Plan(int form, int koumuten = 0, int displayMode = 0)
    {
        SekisanInsatsuJob job = print.Job();
        job.koumutenKeishiki = koumuten;
        job.displayMode = displayMode;
        print.SetJob(job);
        request.form = form;
        print.BuildPageList();
        return print.Pages();
    }

    // Runs the print loop on the recording device; `abortAfter` pages end it early.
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

    KoujiJouhouRec header;
    ListSource kousei;
    SoukatuSekisan soukatu;
    std::set<std::int32_t> chosen;
    std::vector<std::string> log;
    FakeSoukatuPrinter* fake = nullptr;
    InsatsuShijiRec request;
    CSekisanInsatsu print;
};

TEST_F(SekisanInsatsuTest, QuotationPlannerSeparateAndOnePieceForms)
{
    // Separate cover: the item pages count on after the two summary pages; an item without rows
    // still gets a page; 50 rows take two pages (28 below the heading line, then 22).
    auto pages = Plan(1);
    EXPECT_EQ(Kinds(pages), "1:0/0 4:0/1 4:29/2 6:0/3 6:0/4 6:28/5 6:0/6");
    EXPECT_EQ(Val(pages[1].rowsOnPage), 29);
    EXPECT_EQ(Val(pages[1].tableTop), 1750);
    EXPECT_EQ(Val(pages[3].koumokuKey), 101);
    EXPECT_EQ(Val(pages[5].pageInItem), 2);
    EXPECT_EQ(Val(pages[5].lastPage), 1);
    EXPECT_EQ(Val(pages[4].lastPage), 0);
    EXPECT_EQ(Val(pages[6].koumokuNo), 5);
    EXPECT_STREQ(pages[6].koumokuName, Utf8ToCp932("弱電").value().c_str());

    // One-piece: the table starts on the row line below the cover sheet; continuations from the
    // line at or below 1200 with the rows left there; item pages start again at 1.
    pages = Plan(2);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(Val(pages[0].pageType), kPageKagamiSoukatu);
    const int top = fake->AlignRowY(print.Kagami().GetBottom() + 150);
    EXPECT_EQ(Val(pages[0].tableTop), top);
    EXPECT_GE(top, print.Kagami().GetBottom() + 150);
    EXPECT_EQ(Val(pages[0].rowsOnPage), fake->RowsLeft(top));
    EXPECT_EQ(Val(pages[1].pageType), kPageSoukatuZoku);
    EXPECT_EQ(Val(pages[1].firstRow), Val(pages[0].rowsOnPage));
    EXPECT_EQ(Val(pages[1].tableTop), fake->AlignRowY(1200));
    EXPECT_EQ(Val(pages[1].rowsOnPage), fake->RowsLeft(fake->AlignRowY(1200)));
    int firstItem = 0;
    while (pages[static_cast<std::size_t>(firstItem)].pageType != kPageUchiwake) ++firstItem;
    EXPECT_EQ(Val(pages[static_cast<std::size_t>(firstItem)].pageNo), 1);
    EXPECT_EQ(Val(Plan(4)[0].pageType), kPageKagamiSoukatu2);
    EXPECT_EQ(Val(Plan(12)[0].pageType), kPageKagamiSoukatu2);

    // Portrait A4 holds 43 lines: one summary page.
    request.orientation = kOrientPortrait;
    EXPECT_EQ(Kinds(Plan(9)), "1:0/0 4:0/1 6:0/2 6:0/3 6:42/4 6:0/5");
}

TEST_F(SekisanInsatsuTest, DeliveryNotesAndItemRowsOfTheDisplayedMethod)
{
    // Delivery notes: items without name or page-in-item number; the one-piece pair uses kind 3.
    auto pages = Plan(25);
    EXPECT_EQ(Kinds(pages), "1:0/0 4:0/1 4:29/2 6:0/3 6:0/4 6:28/5 6:0/6");
    EXPECT_EQ(pages[3].koumokuName[0], '\0');
    EXPECT_EQ(Val(pages[3].pageInItem), 0);
    EXPECT_EQ(Val(Plan(26)[0].pageType), kPageKagamiSoukatu2);
    // With the unit display the item pages follow the unit rows (5 and 40 rows).
    pages = Plan(1, 0, 1);
    EXPECT_EQ(Kinds(pages), "1:0/0 4:0/1 4:29/2 6:0/3 6:0/4 6:0/5 6:28/6");
}

TEST_F(SekisanInsatsuTest, ItemisedStatementKeepsTheNumbersOfLeftOutPages)
{
    EXPECT_EQ(Kinds(Plan(5)), "4:0/1 4:29/2 6:0/3 6:0/4 6:28/5 6:0/6");
    request.noSummaryStatement = 1;
    EXPECT_EQ(Kinds(Plan(6)), "6:0/3 6:0/4 6:28/5 6:0/6");
    request.chosenItemsOnly = 1;
    chosen = {103};
    EXPECT_EQ(Kinds(Plan(17)), "6:0/6");
    chosen = {};
    EXPECT_TRUE(Plan(18).empty());
}

TEST_F(SekisanInsatsuTest, GroupedQuotationPagesOnThePrintTable)
{
    // A heading with 40 items under it folds into one group row: the print table needs one
    // summary page where the full summary needs two.
    for (int r = 1; r <= 41; ++r) soukatu.MutableRow(r) = SoukatuGyouRec{};
    SetSummaryRow(soukatu, 1, kSoukatuMidashi, "1 幹線");
    kousei.rows.clear();
    for (int i = 0; i < 40; ++i) {
        const std::string number = "1-" + std::to_string(i + 1);
        SetSummaryRow(soukatu, 2 + i, kSoukatuKoumoku, (number + " 動力").c_str(), 201 + i);
        kousei.rows.push_back(Koumoku(201 + i, number, "動力", i + 1));
    }
    SetSummaryRow(soukatu, 42, kSoukatuKoumoku, "2 照明", 300);
    kousei.rows.push_back(Koumoku(300, "2", "照明", 41));
    kousei.rows.back().bugakeLastRow = 30;
    // A detail row whose item is gone gets no item pages.
    kousei.rows[5].kind = kKoujiKouseiEmpty;

    auto pages = Plan(1, 1);
    ASSERT_GE(pages.size(), 5u);
    EXPECT_EQ(Val(pages[0].pageType), kPageKagami);
    EXPECT_EQ(Val(pages[1].pageType), kPageKoumutenSoukatu);
    EXPECT_EQ(Val(pages[2].pageType), kPageKoumutenDetail);
    // 40 detail rows: 28 below the group row, then 12.
    EXPECT_EQ(Val(pages[2].firstRow), 0);
    EXPECT_EQ(Val(pages[2].firstDetailRow), 0);
    EXPECT_EQ(Val(pages[2].detailRows), 28);
    EXPECT_EQ(Val(pages[2].tableTop), 1750);
    EXPECT_EQ(Val(pages[3].pageType), kPageKoumutenDetail2);
    EXPECT_EQ(Val(pages[3].firstDetailRow), 28);
    EXPECT_EQ(Val(pages[3].detailRows), 12);
    // Then the 39 live items of the group, one page each, and the ungrouped item's two pages.
    int items = 0;
    for (const InsatsuPageRec& p : pages) items += p.pageType == kPageUchiwake ? 1 : 0;
    EXPECT_EQ(items, 39 + 2);
    EXPECT_EQ(Val(pages[4].koumokuKey), 201);
    EXPECT_EQ(Val(pages.back().koumokuKey), 300);
    EXPECT_EQ(Val(pages.back().pageInItem), 2);
    EXPECT_EQ(Val(pages[2].pageNo), 1);
    EXPECT_EQ(Val(pages.back().pageNo), 2 + 41);

    // One-piece grouped forms start with kind 22 (forms 2, 10) or 23 (4, 12).
    EXPECT_EQ(Val(Plan(10, 1)[0].pageType), kPageKoumutenKagami);
    EXPECT_EQ(Val(Plan(4, 1)[0].pageType), kPageKoumutenKagami2);
}

TEST_F(SekisanInsatsuTest, SmallPlanners)
{
    // Cover pages and envelopes.
    for (int form : {7, 8, 19, 20}) EXPECT_EQ(Kinds(Plan(form)), "12:0/1") << form;
    EXPECT_EQ(Kinds(Plan(30)), "13:0/1");
    request.companyOnBack = 1;
    EXPECT_EQ(Kinds(Plan(31)), "13:0/1 14:0/2");
    // Forms without a planner print nothing.
    for (int form : {0, 13, 29, 33, 36}) EXPECT_TRUE(Plan(form).empty()) << form;

    // Cost comparison: summary part (27 lines), then items keeping a line for their total (a
    // 26-row item needs two pages), numbered on.
    kousei.rows[1].bugakeLastRow = 26;
    EXPECT_EQ(Kinds(Plan(23)), "9:0/1 9:27/2 10:0/3 10:0/4 10:26/5 10:0/6");
    // Detailed comparison: the labour-rated rows whatever the display (item 103's 10, not its
    // 40 unit rows), 27 lines, from 1.
    EXPECT_EQ(Kinds(Plan(24, 0, 1)), "11:0/1 11:0/2 11:0/3");
}

TEST_F(SekisanInsatsuTest, AggregationListAndCostTablePlanners)
{
    auto shuukei = std::make_unique<FakeShuukei>();
    FakeShuukei* s = shuukei.get();
    print.SetZairyouShuukei(std::move(shuukei));
    print.SetZairyouIchiran(std::make_unique<FakeIchiran>());
    auto kubun = std::make_unique<FakeKubunGenka>();
    FakeKubunGenka* k = kubun.get();
    print.SetKubunGenka(std::move(kubun));

    struct Case {
        int count;
        const char* pages;
        int last;  // index of the entry marked last, -1 none
    };
    // A count that fills its page exactly is followed by one more page, where the form ends.
    for (const Case& c : {Case{0, "7:0/1", -1}, Case{10, "7:0/1", 0}, Case{29, "7:0/1 7:29/2", 1},
                          Case{30, "7:0/1 7:29/2", 1}}) {
        s->count = c.count;
        const auto pages = Plan(21);
        EXPECT_EQ(Kinds(pages), c.pages) << c.count;
        for (std::size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(Val(pages[i].lastPage), static_cast<int>(i) == c.last ? 1 : 0) << c.count;
    }
    const auto list = Plan(22);
    EXPECT_EQ(Kinds(list), "8:0/1 8:1/2 8:2/3");
    EXPECT_EQ(Val(list[2].pageCount), 3);

    k->lines = {{0, 31}, {3, 5}, {255, 2}};
    auto pages = Plan(35);
    EXPECT_EQ(Kinds(pages), "20:0/1 20:30/2 20:0/3 20:0/4");
    EXPECT_EQ(Val(pages[2].category), 3);
    EXPECT_EQ(Val(pages[3].category), 255);
    EXPECT_EQ(Val(pages[3].lastPage), 1);
    EXPECT_EQ(Val(pages[0].lastPage), 0);
    request.paper = kPaperB4;
    EXPECT_EQ(Kinds(Plan(35)), "20:0/1 20:0/2 20:0/3");

    EXPECT_EQ(print.Aggregate(20097), 1);
    EXPECT_EQ(print.Aggregate(20099), 1);
    EXPECT_EQ(print.Aggregate(20100), 0);
}

TEST_F(SekisanInsatsuTest, CopiesPrintTheListAgainTheLastWithTheCopyMark)
{
    std::vector<std::pair<int, int>> drawn;  // page type, copy mark
    print.onPageDrawn = [&](const InsatsuPageRec& p, int mark) { drawn.emplace_back(p.pageType, mark); };
    int records = 0;
    print.onRecord = [&](std::int64_t total, std::int64_t cost, PackedDate) {
        ++records;
        EXPECT_EQ(total, M(1234567));
        EXPECT_EQ(cost, M(987654));
    };
    request.form = 1;
    request.copies = 2;
    request.fileCopy = 1;
    EXPECT_EQ(Run(), 3 * 7);
    ASSERT_EQ(drawn.size(), 21u);
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].second, i >= 14 ? 1 : 0) << i;
    EXPECT_EQ(drawn[7].first, kPageKagami);
    EXPECT_EQ(records, 1);
    // The summary printer got the rows and the copy mark on the last pass.
    EXPECT_EQ(log.back(), "summary 4 29 copy");
}

TEST_F(SekisanInsatsuTest, OnlyACompleteQuotationPrintIsRecorded)
{
    std::vector<int> drawn;
    print.onPageDrawn = [&](const InsatsuPageRec& p, int) { drawn.push_back(p.pageNo); };
    int records = 0;
    print.onRecord = [&](std::int64_t, std::int64_t, PackedDate) { ++records; };
    struct Case {
        int form, range, first, last, copies;
        unsigned abortAfter;
        int pages, records;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0, 7, 1},    // the whole quotation
        {9, 0, 0, 0, 1, 0, 7, 1},    // an invoice
        {2, 0, 0, 0, 1, 0, -2, 1},   // one-piece (its own count)
        {1, 1, 2, 3, 2, 0, 4, 0},    // a range, twice: never recorded
        {1, 1, 1, 99, 1, 0, 7, 0},   // a range covering everything is still a range
        {1, 1, 50, 60, 1, 0, 0, 0},  // a range beyond the list prints nothing
        {1, 0, 0, 0, 1, 3, 3, 0},    // stopped by the user
        {1, 0, 0, 0, 2, 9, 9, 0},    // stopped in the second copy
        {1, 0, 0, 0, 2, 7, 7, 0},    // stopped between the copies
        {5, 0, 0, 0, 1, 0, 6, 0},    // the itemised statement records nothing
        {23, 0, 0, 0, 1, 0, 6, 0},   // nor the cost comparison
    };
    for (const Case& c : cases) {
        request.form = c.form;
        request.pageRange = c.range;
        request.firstPage = c.first;
        request.lastPage = c.last;
        request.copies = c.copies;
        drawn.clear();
        records = 0;
        const int printed = Run(c.abortAfter);
        const int expected = c.pages == -2 ? print.PageCount() : c.pages;
        EXPECT_EQ(printed, expected) << c.form << " " << c.first;
        EXPECT_EQ(static_cast<int>(drawn.size()), printed);
        EXPECT_EQ(records, c.records) << c.form << " " << c.first;
    }
    // The range's pages, once per copy.
    request.form = 1;
    request.pageRange = 1;
    request.firstPage = 2;
    request.lastPage = 3;
    request.copies = 2;
    drawn.clear();
    Run();
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 1, 2}));

    // An empty list starts no job at all.
    request.form = 29;
    EXPECT_EQ(Run(), -1);
}

TEST_F(SekisanInsatsuTest, PreviewDrawsItsOwnPageAndChangesNothing)
{
    request.form = 1;
    request.pageRange = 1;
    request.firstPage = 3;
    request.lastPage = 3;
    CPrintInfo info;
    info.preview = true;
    ASSERT_TRUE(print.OnPreparePrinting(info));
    EXPECT_EQ(info.maxPage, 7u);
    EXPECT_EQ(print.GetPageCount(), 7u);
    RecordingFormDevice dc;
    print.OnBeginPrinting(dc, info);
    // Pages outside the request's range are drawn, each as often as asked, with no copy mark.
    for (unsigned page : {2u, 2u, 7u}) {
        info.currentPage = page;
        print.OnPrepareDC(dc, info);
        EXPECT_TRUE(info.continuePrinting);
        print.OnPrint(dc, info);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"summary 4 0", "summary 4 0"}));
    EXPECT_EQ(print.CurrentPage(), 3);
    EXPECT_EQ(print.CopyCounter(), 1);
    int records = 0;
    print.onRecord = [&](std::int64_t, std::int64_t, PackedDate) { ++records; };
    print.OnEndPrinting(dc, info);
    print.OnPrintJobDone();
    EXPECT_EQ(records, 0);
}

TEST_F(SekisanInsatsuTest, DocumentNameAndUnits)
{
    Set(request.name, "見積書鏡別");
    Set(request.paperText, "Ａ４横");
    request.form = 1;
    EXPECT_EQ(Cp932ToUtf8(print.DocumentName()), "見積書鏡別 Ａ４横");
    {
        // The PDF file's name: the side's number, the job's name and the format, no empty part.
        const SekisanInsatsuJob before = print.Job();
        KoujiJouhouRec h{};
        CopySjisField(h.mitsumoriNo, "2026-001");
        CopySjisField(h.seikyuuNo, "");
        CopySjisField(h.koujiMei1, Utf8ToCp932("倉庫動力設備").value());
        SekisanInsatsuJob job = before;
        job.header = &h;
        print.SetJob(job);
        EXPECT_EQ(Cp932ToUtf8(print.FileTitle()), "2026-001 倉庫動力設備 見積書鏡別");
        h.side = kKoujiSideSeikyuu;
        EXPECT_EQ(Cp932ToUtf8(print.FileTitle()), "倉庫動力設備 見積書鏡別");
        print.SetJob(before);
    }

    struct Case {
        int paper;
        int printerPaper;
        MappingMode mode;
    };
    for (const Case& c : {Case{kPaperB5, kPaperB5, MappingMode::HiMetric}, Case{kPaperB4, kPaperB4, MappingMode::LoMetric},
                          Case{kPaperA3, kPaperA3, MappingMode::LoMetric}, Case{kPaperKaku2, kPaperB4, MappingMode::HiMetric},
                          Case{kPaperKaku3, kPaperA4, MappingMode::HiMetric}, Case{kPaperChou3, kPaperB5, MappingMode::HiMetric},
                          Case{kPaperHagaki, 0, MappingMode::HiMetric}}) {
        request.paper = static_cast<std::int16_t>(c.paper);
        request.orientation = kOrientPortrait;
        request.form = 7;
        CPrintInfo info;
        ASSERT_TRUE(print.OnPreparePrinting(info));
        EXPECT_EQ(info.paperCode, c.printerPaper) << c.paper;
        EXPECT_EQ(info.orientation, kOrientPortrait);
        RecordingFormDevice dc;
        print.OnBeginPrinting(dc, info);
        EXPECT_EQ(dc.GetMappingMode(), c.mode) << c.paper;
    }
}

// Classes with the printer's and the table's own method names, behind the faces.
struct NamedPrinter {
    int laidOut = 0;
    void BeginLayout(const InsatsuShijiRec&, int calcFlag, const KoujiJouhouRec*, int) { laidOut = calcFlag; }
    int GetTableTop() const { return 1750; }
    int AlignRowY(int y) const { return y + 1; }
    int RowsLeft(int y) const { return y / 580; }
    void PrintPage(IFormDevice& dc, const CPrintInfo*, const SoukatuGyouRec*, const InsatsuPageRec&, const PageOptions&)
    {
        dc.Line(0, 0, 1, 1);
    }
    void PrintDetailPage(IFormDevice& dc, const CPrintInfo*, const SoukatuGyouRec*, const SoukatuGyouRec*,
                         const InsatsuPageRec&, const PageOptions&)
    {
        dc.Line(0, 0, 2, 2);
    }
};
struct NamedTable {
    std::function<void(std::string_view)> onProgressBegin;
    std::function<void()> onProgressEnd;
    std::string aggregated;
    int Aggregate(const IKoumokuSource*, const SoukatuGyouRec*, std::string_view fileName, int side)
    {
        if (onProgressBegin) onProgressBegin("gathering");
        aggregated = std::string(fileName) + "/" + std::to_string(side);
        if (onProgressEnd) onProgressEnd();
        return 1;
    }
    void BeginLayout(const InsatsuShijiRec&, const KoujiJouhouRec*, int) {}
    int GetLineCount(int category) const { return category; }
    int GetLinesPerPage(int paper) const { return paper * 10; }
    void PrintPage(IFormDevice& dc, const CPrintInfo*, const InsatsuPageRec&, const PageOptions&)
    {
        dc.Line(0, 0, 3, 3);
    }
    void FreeWork() {}
};

TEST(SekisanInsatsuFaces, AdaptersForwardToTheClassesOwnMethods)
{
    SoukatuMeisaiAdapter<NamedPrinter> printer;
    printer.BeginLayout(InsatsuShijiRec{}, 2, nullptr, 0);
    EXPECT_EQ(printer.Printer().laidOut, 2);
    EXPECT_EQ(printer.AlignRowY(100), 101);
    EXPECT_EQ(printer.RowsLeft(1160), 2);
    RecordingFormDevice dc;
    printer.PrintPage(dc, nullptr, nullptr, InsatsuPageRec{}, PageOptions{});
    printer.PrintDetailPage(dc, nullptr, nullptr, nullptr, InsatsuPageRec{}, PageOptions{});
    KubunGenkaAdapter<NamedTable> table;
    std::string shown;
    table.SetProgress([&](std::string_view text) { shown = text; }, [&] { shown += " done"; });
    InsatsuShuukeiSource source;
    source.fileName = "0A1B2C3D4E5F6";
    source.side = 1;
    EXPECT_EQ(table.Aggregate(source), 1);
    EXPECT_EQ(table.Table().aggregated, "0A1B2C3D4E5F6/1");
    EXPECT_EQ(shown, "gathering done");
    EXPECT_EQ(table.GetLinesPerPage(kPaperA4), 40);
    table.PrintPage(dc, nullptr, InsatsuPageRec{}, PageOptions{});
    EXPECT_EQ(dc.Calls().size(), 3u);
}

}  // namespace
