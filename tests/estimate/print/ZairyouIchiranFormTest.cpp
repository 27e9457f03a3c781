// The material list: categories found through the take-off rows and the material tables, the
// other materials, the summary lines of each item column, the item's total line, the job's first
// repetition as one more column, the row order, the page table, and one page on the recording
// device.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "common/TokuisakiRec.h"
#include "estimate/print/SekisanInsatsu.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "printing/MeisaiCells.h"
#include "printing/MeisaiLog.h"
#include "estimate/print/ZairyouIchiranForm.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

constexpr const char* kJob = "0A1B2C3D4E5F6";

class ListSource : public IKoumokuSource {
public:
    std::vector<KoujiKouseiRec> rows;
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override
    {
        for (const KoujiKouseiRec& r : rows)
            if (r.rowNumber == n) {
                *rec = r;
                return 1;
            }
        return 0;
    }
};

// A take-off row of `kind` naming material `material` of table `table`.
BugakeHiroiRec Takeoff(int n, std::int64_t key, int kind, std::int64_t material, int table)
{
    BugakeHiroiRec r = Hiroi(n, key, "x");
    r.kind = kind;
    r.sourceKey = material;
    r.sourceTable = table;
    return r;
}

// A material result row of cost `gen` (sale gen + 100) from take-off row `hiroiKey` of `kind`.
SekisanKekkaRec Material(int n, double gen, std::int64_t hiroiKey, int kind)
{
    SekisanKekkaRec r = Kekka(n, kKekkaZairyou, "材", "", "m", M(1), M(gen + 100), M(gen + 100), M(gen), M(gen));
    PutInt64(r.part + (kKekkaHiroiKey - 162), hiroiKey);
    PutInt32(r.part + (kKekkaHiroiKind - 162), kind);
    return r;
}

SekisanKekkaRec Row(int n, int kind, double gen)
{
    return Kekka(n, kind, "行", "", "", M(1), 0, M(gen), 0, M(gen));
}

std::string Text(const char* field, std::size_t n) { return Cp932ToUtf8(MeisaiField(field, n)); }

class ZairyouIchiranFormTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        header = Header(kJob, 0, "本社ビル改修工事", "電灯設備", "M-12", "S-34");
        header.mitsumoriGoukei1 = M(1234567);
        header.jikkouGoukei1 = M(987654);
        customer = TokuisakiRec{};
        Set(customer.name, "見本建設株式会社");
        summary.resize(kSoukatuRows);
    }

    static void Tables()
    {
        const auto major = [](CZairyouDb& db, std::int64_t key, const char* name, int row) {
            ZairyouDaibunruiRec r{};
            r.key = key;
            Set(r.name, name);
            r.row = static_cast<std::int16_t>(row);
            ASSERT_EQ(db.WriteMajor(r), 1);
        };
        const auto middle = [](CZairyouDb& db, std::int64_t key, std::int64_t parent) {
            ZairyouChuubunruiRec r{};
            r.key = key;
            r.parentKey = parent;
            Set(r.name, "中");
            ASSERT_EQ(db.WriteMiddle(r), 1);
        };
        const auto detail = [](CZairyouDb& db, std::int64_t key, std::int64_t parent) {
            ZairyouShousaiRec r{};
            r.key = key;
            r.parentKey = parent;
            Set(r.name, "材");
            ASSERT_EQ(db.WriteDetail(r), 1);
        };
        CZairyouDb standard;
        ASSERT_EQ(standard.Open(0, 0), 1);
        major(standard, 900, "電線類", 2);
        major(standard, 901, "配管類", 1);
        major(standard, 902, "器具類", 2);
        middle(standard, 910, 900);
        middle(standard, 911, 901);
        middle(standard, 912, 902);
        detail(standard, 920, 910);
        detail(standard, 921, 911);
        detail(standard, 922, 912);
        CZairyouDb own;
        ASSERT_EQ(own.Open(1, 0), 1);
        major(own, 900, "独自電線", 5);
        middle(own, 930, 900);
        detail(own, 940, 930);
    }

    // Item 101: a cable and a conduit from the standard table; a typed material, a material not in
    // its table and one of the composite table go to the others; a composite component is not
    // counted; expenses, labour, related materials, a discount; a total line of 2 at the end.
    // Item 102: a unit component of the fittings, the own table's category 900 and the cable again.
    void WriteJob()
    {
        Tables();
        ASSERT_TRUE(WriteItem(KoujiFileKind::BZH, kJob, 0, 101,
                              std::vector<BugakeHiroiRec>{
                                  Takeoff(1, 11, kHiroiZairyou, 920, 0), Takeoff(2, 12, kHiroiZairyou, 921, 0),
                                  Takeoff(3, 13, kHiroiNyuuryoku, 0, -1), Takeoff(4, 14, kHiroiFukugouBuhin, 0, 4),
                                  Takeoff(5, 15, kHiroiZairyou, 999, 0), Takeoff(6, 16, kHiroiZairyou, 920, 4)},
                              static_cast<int>(kBugakeHiroiFileSize)));
        ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, 101,
                              std::vector<SekisanKekkaRec>{
                                  Material(1, 1000, 11, kHiroiZairyou), Material(2, 2000, 12, kHiroiZairyou),
                                  Material(3, 300, 13, kHiroiNyuuryoku), Material(4, 400, 14, kHiroiFukugouBuhin),
                                  Material(5, 500, 15, kHiroiZairyou), Material(6, 600, 16, kHiroiZairyou),
                                  Row(7, kKekkaKeihi, 500), Row(8, kKekkaRoumu, 3000), Row(9, kKekkaZaiKeihi, 100),
                                  Row(10, kKekkaFuzoku, 50), Row(11, kKekkaNebiki, -200), Row(12, kKekkaChuushaku, 9),
                                  Kekka(13, kKekkaKurikaeshi, "計", "", "", M(2))},
                              static_cast<int>(sizeof(SekisanKekkaRec))));
        ASSERT_TRUE(WriteItem(KoujiFileKind::BZH, kJob, 0, 102,
                              std::vector<BugakeHiroiRec>{Takeoff(1, 21, kHiroiTantaiBuhin, 922, 0),
                                                          Takeoff(2, 22, kHiroiZairyou, 940, 1),
                                                          Takeoff(3, 23, kHiroiZairyou, 920, 0)},
                              static_cast<int>(kBugakeHiroiFileSize)));
        ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, 102,
                              std::vector<SekisanKekkaRec>{Material(1, 7000, 21, kHiroiTantaiBuhin),
                                                           Material(2, 800, 22, kHiroiZairyou),
                                                           Material(3, 1500, 23, kHiroiZairyou)},
                              static_cast<int>(sizeof(SekisanKekkaRec))));
        source.rows.push_back(Koumoku(101, "1", "幹線設備", 1));
        source.rows.back().bugakeMitsumori = M(50000);
        source.rows.back().bugakeJikkou = M(40000);
        source.rows.push_back(Koumoku(102, "2", "電灯設備", 2));
        source.rows.back().bugakeMitsumori = M(20000);
        source.rows.back().bugakeJikkou = M(15000);
        // The count of an item is not applied here.
        source.rows.back().soukatuSuuryou = 3;
        KoujiKouseiRec heading = Koumoku(103, "", "見出し", 3);
        heading.kind = kKoujiKouseiDai;
        source.rows.push_back(heading);
        // Only the first repetition counts.
        summary[10].kind = kSoukatuKurikaeshi;
        Set(summary[10].name, "上記の繰返し");
        SetRowInt32(summary[10], kSoukatuRepeatCount, 3);
        summary[11].kind = kSoukatuKurikaeshi;
        SetRowInt32(summary[11], kSoukatuRepeatCount, 5);
    }

    int Gather() { return form.Aggregate(&source, summary.data(), kJob, kKoujiFolderMitsumori); }

    // Row names in order, each with its cost total in yen.
    std::string RowList() const
    {
        std::string out;
        for (const IchiranGyouRec& r : form.Rows())
            out += Text(r.name, sizeof r.name) + "=" + std::to_string(r.genTotal / kYen) + " ";
        return out;
    }

    KoujiJouhouRec header;
    TokuisakiRec customer{};
    ListSource source;
    std::vector<SoukatuGyouRec> summary;
    CZairyouIchiranForm form;
};

TEST_F(ZairyouIchiranFormTest, CategoriesItemColumnsAndTheRepetition)
{
    WriteJob();
    std::vector<std::string> progress;
    form.onProgressBegin = [&](std::string_view t) { progress.emplace_back(t); };
    form.onProgressEnd = [&] { progress.emplace_back("end"); };
    ASSERT_EQ(Gather(), 1);
    EXPECT_EQ(progress, (std::vector<std::string>{"材料一覧の集計中...", "end"}));

    // Ascending row numbers, equal numbers latest first, the others last; everything × 3.
    EXPECT_EQ(RowList(), "配管類=12000 器具類=21000 電線類=10500 独自電線=2400 その他=8400 ");
    EXPECT_EQ(Val(form.Rows()[3].tableKind), 1);
    EXPECT_EQ(Val(form.Rows()[4].tableKind), -1);

    ASSERT_EQ(form.Columns().size(), 3u);
    EXPECT_EQ(Text(form.Columns()[0].name, 37), "幹線設備");
    EXPECT_EQ(Text(form.Columns()[2].name, 37), "上記の繰返し");
    // Column of item 101: its three category records, then the six summary records, doubled by
    // the total line (sale 50,000 and cost 40,000 from the composition are not).
    const auto column = [&](int c) {
        std::string out;
        const IchiranRetsuRec& col = form.Columns()[static_cast<std::size_t>(c)];
        for (int k = 0; k < col.count; ++k) {
            const IchiranKingakuRec& a = form.Amounts()[static_cast<std::size_t>(col.first + k)];
            out += std::to_string(a.type) + ":" + std::to_string((a.type == 6 ? a.uri : a.gen) / kYen) + " ";
        }
        return out;
    };
    EXPECT_EQ(column(0), "0:2000 0:4000 1:2800 2:300 3:1000 4:6000 5:-400 6:50000 7:40000 ");
    EXPECT_EQ(column(1), "0:7000 0:800 0:1500 2:0 3:0 4:0 5:0 6:20000 7:15000 ");
    // The repetition column: each row's total and the summary lines times 3.
    EXPECT_EQ(column(2), "0:10500 0:12000 1:8400 0:21000 0:2400 2:900 3:3000 4:18000 5:-1200 6:210000 7:165000 ");
    const auto& g = form.GrandSet();
    EXPECT_EQ(Val(g[4].uri), M(210000));
    EXPECT_EQ(Val(g[5].gen), M(165000));
    EXPECT_EQ(Val(g[6].gen), 0);

    form.FreeWork();
    EXPECT_TRUE(form.Rows().empty());
    EXPECT_TRUE(form.Columns().empty());
}

TEST_F(ZairyouIchiranFormTest, EmptyJobAndMissingTables)
{
    // No material tables at all: a material of the standard table counts as another.
    ASSERT_TRUE(WriteItem(KoujiFileKind::BZH, kJob, 0, 101,
                          std::vector<BugakeHiroiRec>{Takeoff(1, 11, kHiroiZairyou, 920, 0)},
                          static_cast<int>(kBugakeHiroiFileSize)));
    ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, 101,
                          std::vector<SekisanKekkaRec>{Material(1, 1000, 11, kHiroiZairyou)},
                          static_cast<int>(sizeof(SekisanKekkaRec))));
    source.rows.push_back(Koumoku(101, "1", "幹線設備", 1));
    ASSERT_EQ(form.Aggregate(&source, nullptr, kJob, kKoujiFolderMitsumori), 1);
    EXPECT_EQ(RowList(), "その他=1000 ");
    EXPECT_FALSE(std::filesystem::exists(Folders::Master() / CZairyouDb::kFileNames[0]));

    // An item without files: a column of its six summary records only.
    source.rows[0].key = 105;
    ASSERT_EQ(form.Aggregate(&source, nullptr, kJob, kKoujiFolderMitsumori), 1);
    EXPECT_TRUE(form.Rows().empty());
    ASSERT_EQ(form.Columns().size(), 1u);
    EXPECT_EQ(Val(form.Columns()[0].count), 6);

    // No job items: no rows, no columns, one page showing everything.
    source.rows.clear();
    ASSERT_EQ(Gather(), 1);
    EXPECT_TRUE(form.Columns().empty());
    ASSERT_EQ(form.Paginate(), 1);
    EXPECT_EQ(Val(form.Pages()[0].flags), 3);
}

// The estimate's print state has the form installed: 20098 gathers, the planner pages it and the
// loop draws its pages.
TEST_F(ZairyouIchiranFormTest, InstalledInTheEstimatePrintState)
{
    WriteJob();
    CSekisanInsatsu print;
    SekisanInsatsuJob job;
    job.header = &header;
    job.customer = &customer;
    job.kousei = &source;
    print.SetJob(job);
    InsatsuShijiRec request;
    request.form = 22;
    request.paper = kPaperA3;
    request.orientation = kOrientLandscape;
    request.copies = 1;
    print.SetRequest(&request);
    // The window side is told when the gathering starts and ends (it shows the wait popup).
    std::string said;
    int ended = 0;
    print.ZairyouIchiran()->SetProgress([&](std::string_view text) { said = text; }, [&] { ++ended; });
    ASSERT_EQ(print.Aggregate(20098), 1);
    EXPECT_EQ(said, "材料一覧の集計中...");
    EXPECT_EQ(ended, 1);
    RecordingFormDevice dc;
    CPrintInfo info;
    ASSERT_TRUE(print.OnPreparePrinting(info));
    EXPECT_EQ(print.PageCount(), 1);
    EXPECT_EQ(RunPageLoop(print, dc, info, [](unsigned) { return true; }, [] {}), 1u);
    EXPECT_TRUE(LogHas(dc, "\"決          定\""));
    EXPECT_TRUE(LogHas(dc, "\"配管類\""));
    EXPECT_TRUE(LogHas(dc, "\"1\""));  // page number
    print.FreeWork();
}

TEST(ZairyouIchiranPages, RowAndColumnBlocks)
{
    struct Case {
        int rows, columns;
        const char* pages;  // firstRow/firstColumn/flags
    };
    const Case cases[] = {
        {0, 0, "0/0/3"},
        {37, 10, "0/0/3"},
        {38, 10, "0/0/1 44/0/3"},  // the second row block shows only the summary lines
        {37, 11, "0/0/2 0/10/3"},
        {81, 21, "0/0/0 0/10/0 0/20/1 44/0/2 44/10/2 44/20/3"},
    };
    for (const Case& c : cases) {
        std::string got;
        for (const IchiranPageRec& p : CZairyouIchiranForm::PlanPages(c.rows, c.columns))
            got += (got.empty() ? "" : " ") + std::to_string(p.firstRow) + "/" + std::to_string(p.firstColumn) +
                   "/" + std::to_string(p.flags);
        EXPECT_EQ(got, c.pages) << c.rows << " rows, " << c.columns << " columns";
    }
}

TEST_F(ZairyouIchiranFormTest, OnePageOnTheRecordingDevice)
{
    WriteJob();
    ASSERT_EQ(Gather(), 1);
    InsatsuShijiRec request;
    form.Bind(request, &header, &customer, 0);
    ASSERT_EQ(form.Paginate(), 1);
    InsatsuPageRec page;
    page.firstRow = 0;
    page.pageNo = 1;
    page.pageCount = 1;

    RecordingFormDevice dc;
    form.PrintPage(dc, nullptr, page, PageOptions{});
    dc.SetMappingMode(MappingMode::LoMetric);
    const MeisaiOrigin o = PlaceMeisaiTable(dc, 3945, 254, 50);
    const auto texts = LoggedTexts(dc);
    std::vector<int> starts{o.left, o.left + 619};
    for (int j = 1; j <= 10; ++j) starts.push_back(o.left + 619 + 297 * j);
    starts.push_back(o.left + 3946);
    const auto line = [&](int r) {
        const int top = 364 + (r + 3) * 254 / 5 + o.top;
        return TextsInBand(texts, top, 364 + (r + 4) * 254 / 5 + o.top, starts);
    };
    // Rows: label, item 101, item 102, the repetition, and the job total in the last column.
    using Cells = std::map<int, std::string>;
    EXPECT_EQ(line(0), (Cells{{0, "配管類"}, {1, "4,000"}, {3, "12,000"}, {11, "12,000"}}));
    EXPECT_EQ(line(2), (Cells{{0, "電線類"}, {1, "2,000"}, {2, "1,500"}, {3, "10,500"}, {11, "10,500"}}));
    // The same key of another table keeps its own line.
    EXPECT_EQ(line(3), (Cells{{0, "独自電線"}, {2, "800"}, {3, "2,400"}, {11, "2,400"}}));
    EXPECT_EQ(line(5), Cells{});
    // Summary lines: zeros print; 各見積合計 shows the sale amounts; 決定 has no amounts.
    EXPECT_EQ(line(37), (Cells{{0, "同上関係材料"}, {1, "300"}, {2, "0"}, {3, "900"}, {11, "900"}}));
    EXPECT_EQ(line(41), (Cells{{0, "各見積合計"}, {1, "50,000"}, {2, "20,000"}, {3, "210,000"}, {11, "210,000"}}));
    EXPECT_EQ(line(43), (Cells{{0, "決          定"}}));
    // Headings and the header block.
    const auto headings = TextsInBand(texts, o.top + 364 + 50, o.top + 364 + 152, starts);
    EXPECT_EQ(headings.at(1), "幹線設備");
    EXPECT_EQ(headings.at(3), "上記の繰返し");
    EXPECT_TRUE(LogHas(dc, "\"見本建設株式会社\""));
    EXPECT_TRUE(LogHas(dc, "\\1,234,567.-"));
    EXPECT_TRUE(LogHas(dc, "\\987,654"));
    EXPECT_TRUE(LogHas(dc, "\"No.M-12\""));
    EXPECT_TRUE(LogHas(dc, "\" / 1\""));
    EXPECT_TRUE(LogHas(dc, "\"合\""));

    // Without amounts: labels and headings only; the invoice side's number.
    header.side = 1;
    RecordingFormDevice bare;
    form.PrintPage(bare, nullptr, page, PageOptions{.noAmounts = 1});
    const auto bareTexts = LoggedTexts(bare);
    const int top = 364 + 5 * 254 / 5 + o.top;
    EXPECT_EQ(TextsInBand(bareTexts, top, top + 50, starts), (Cells{{0, "電線類"}}));
    EXPECT_FALSE(LogHas(bare, "1,234,567"));
    EXPECT_FALSE(LogHas(bare, "987,654"));
    EXPECT_TRUE(LogHas(bare, "\"No.S-34\""));
}

}  // namespace
