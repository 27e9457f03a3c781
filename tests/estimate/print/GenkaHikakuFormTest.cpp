// The estimate and cost comparison on the recording device: rows per page, geometry and column
// tables by paper and page type in both units, the job-summary rows and the result rows by kind,
// the item total with its hours, and what composite jobs and empty summary lines print.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "estimate/print/GenkaHikakuForm.h"
#include "printing/MeisaiCells.h"
#include "printing/MeisaiLog.h"
#include "settings/JishaJouhou.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// The job key and the item key tie the test data together: the header record, the item record and
// the files from `WriteItem` carry the same pair. The form finds an item's result rows by them, so
// a test that changes one has to change the others too.
constexpr const char* kJob = "0A1B2C3D4E5F6";
constexpr std::int32_t kKey = 101;

class OneItem : public IKoumokuSource {
public:
    KoujiKouseiRec rec;
    int GetKoumoku(int n, KoujiKouseiRec* out) const override
    {
        // Item numbers start at 1. For another number the kind is cleared as well, so a record
        // reused by the caller does not keep the kind of an earlier item.
        if (n != 1) {
            out->kind = 0;
            return 0;
        }
        *out = rec;
        return 1;
    }
};

InsatsuShijiRec Request(int paper)
{
    InsatsuShijiRec r;
    r.form = 23;
    r.paper = static_cast<std::int16_t>(paper);
    return r;
}

// Printable and physical size are equal, so no unprintable border shifts the expected positions.
// The pixel counts are for 600 dpi: 364 mm / 25.4 * 600 gives 8598 and 297 mm gives 7016. A paper
// other than B4 gets the A4 size.
FormDeviceCaps Landscape(int paper)
{
    FormDeviceCaps c;
    c.physicalWidth = c.printableWidth = paper == kPaperB4 ? 8598 : 7016;  // 364 / 297 mm
    c.physicalHeight = c.printableHeight = paper == kPaperB4 ? 6071 : 4961;
    return c;
}

// Reduces a line to the numbers of the columns that hold text, for instance "0,4,5,9". The map is
// ordered, so the numbers ascend and one string comparison checks both the filled and the empty
// columns.
std::string Cols(const std::map<int, std::string>& cells)
{
    std::string s;
    for (const auto& [c, t] : cells) s += (s.empty() ? "" : ",") + std::to_string(c);
    return s;
}

class GenkaHikakuFormTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The company record is shared by the whole process. It is cleared before the test fills a
        // field and again in `TearDown`, so nothing carries over from one test to another.
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        SetJishaField(TheJishaJouhou().Rec(0), 11, Utf8ToCp932("見本電設").value());
        header = Header(kJob, 0, "本社ビル改修工事", "電灯設備", "M-12", "S-34");
        item.rec = Koumoku(kKey, "3", "動力設備", 1);
        // The two pairs differ on purpose: the first gives 100,000 with a 25% profit, the second
        // 50,000 with 20%. The amount on the total line therefore shows which pair the calculation
        // method selected.
        item.rec.bugakeMitsumori = M(100000);
        item.rec.bugakeJikkou = M(75000);
        item.rec.resultMitsumori = M(50000);
        item.rec.resultJikkou = M(40000);
    }
    void TearDown() override
    {
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        DataFolderTest::TearDown();
    }
    // Texts of line `line` by column; `unit` 2540 or 254.
    static std::map<int, std::string> Line(const RecordingFormDevice& dev, const CGenkaHikakuForm& form, int line,
                                           int left, int top, int u)
    {
        // The starts come from the form's current columns, so a page has to be examined before the
        // same form prints another one with a different layout. The extra start just past the
        // table closes the last column.
        std::vector<int> starts;
        for (const MeisaiColumn& c : form.Columns()) starts.push_back(left + c.start);
        starts.push_back(left + form.TableWidth() + 1);
        const int lt = top + form.TableTop() + (line + 1) * u / 4;
        const int lb = top + form.TableTop() + (line + 2) * u / 4;
        return TextsInBand(LoggedTexts(dev), lt, lb, starts);
    }
    // An item page from its first row. Only the page marked as the last one carries the total
    // line, so `last` decides whether the bottom line is a total or an ordinary row.
    InsatsuPageRec ItemPage(bool last = true)
    {
        InsatsuPageRec p;
        p.pageType = kPageHikakuKoumoku;
        p.koumokuKey = kKey;
        p.koumokuNo = 1;
        p.pageNo = 4;
        p.lastPage = last ? 1 : 0;
        return p;
    }

    KoujiJouhouRec header;
    OneItem item;
};

TEST_F(GenkaHikakuFormTest, GeometryAndColumnsByPaperAndPageType)
{
    // The table bottoms below follow from these counts plus one heading row: B4 has 34 rows of 254
    // / 4, which is 2159, and with the table top of 160 ends at 2319. Zero marks a paper the form
    // has no layout for.
    EXPECT_EQ(CGenkaHikakuForm::GetRowsPerPage(kPaperB4), 33);
    EXPECT_EQ(CGenkaHikakuForm::GetRowsPerPage(kPaperA4), 27);
    EXPECT_EQ(CGenkaHikakuForm::GetRowsPerPage(kPaperB5), 0);
    struct Case {
        int paper, type;
        bool noRemarks;
        std::vector<int> widths;
        int title, top, bottom;
    };
    // A4 values are in 0.01 mm and B4 values in 0.1 mm. Without remarks, type 9 keeps ten columns
    // but gives the last one width 0, and the A4 table grows from 28200 to 28400 because the name
    // column gains 2700 for the 2500 removed. Type 10 keeps its remarks column even with the flag
    // set.
    const Case cases[] = {
        {kPaperA4, 9, false, {9600, 1800, 900, 2300, 2800, 2800, 1500, 2500, 1500, 2500}, 400, 1000, 28 * 2540 / 4 + 1000},
        {kPaperA4, 9, true, {12300, 1800, 900, 2300, 2800, 2800, 1500, 2500, 1500, 0}, 400, 1000, 18780},
        {kPaperB4, 9, false, {1210, 220, 90, 250, 350, 350, 190, 240, 200, 280}, 100, 160, 34 * 254 / 4 + 160},
        {kPaperB4, 9, true, {1530, 220, 90, 250, 350, 350, 190, 240, 200, 0}, 100, 160, 2319},
        {kPaperA4, 10, true, {10200, 1500, 900, 2000, 2400, 2000, 2400, 1600, 1600, 2200, 1400}, 400, 1000, 18780},
        {kPaperB4, 10, false, {1210, 200, 120, 240, 290, 240, 290, 190, 190, 240, 170}, 100, 160, 2319},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paper) + "/" + std::to_string(c.type));
        CGenkaHikakuForm form;
        form.Bind(Request(c.paper), &header, &item, 0, 0, 0);
        form.SetLayout(c.type, c.noRemarks);
        // This has to stop the case on a mismatch, because the loop below indexes the form's
        // columns by the expected count.
        ASSERT_EQ(form.Columns().size(), c.widths.size());
        // The running sum proves that the columns adjoin without gaps, and after the loop it is
        // the expected table width.
        int start = 0;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_EQ(form.Columns()[i].start, start);
            EXPECT_EQ(form.Columns()[i].width, c.widths[i]);
            start += c.widths[i];
        }
        // Without remarks the type 9 name column grows by more than the remarks' width.
        EXPECT_EQ(form.TableWidth(), start);
        EXPECT_EQ(form.TitleOffset(), c.title);
        EXPECT_EQ(form.TableTop(), c.top);
        EXPECT_EQ(form.TableBottom(), c.bottom);
    }
    // Another paper: no geometry and nothing drawn.
    CGenkaHikakuForm b5;
    b5.Bind(Request(kPaperB5), &header, &item, 0, 0, 0);
    // The device itself is A4, so an empty log can only come from the paper in the request.
    RecordingFormDevice dev(Landscape(kPaperA4));
    b5.PrintPage(dev, nullptr, nullptr, ItemPage(), PageOptions{});
    EXPECT_TRUE(dev.Calls().empty());
}

// Positions here are worked out by hand from margins, offsets and the font size of 37. Text width
// counts 37 per CP932 byte: the title has 17 bytes, so 629 units, and starts at 139 + (3380 - 629)
// / 2 = 1514.
TEST_F(GenkaHikakuFormTest, B4PageInTenthsOfAMillimetre)
{
    CGenkaHikakuForm form;
    form.Bind(Request(kPaperB4), &header, &item, 0, 0, 0);
    RecordingFormDevice dev(Landscape(kPaperB4));
    // In this mode y grows upwards, so positions down the page appear in the log as negative
    // numbers.
    dev.SetMappingMode(MappingMode::LoMetric);
    InsatsuPageRec page = ItemPage();
    page.pageType = kPageHikakuSoukatu;
    // The offsets are given in 0.01 mm whatever the unit of the page: 100 and 200 become 10 and 20
    // units here.
    form.PrintPage(dev, nullptr, nullptr, page, PageOptions{.copyMark = 1, .dx = 100, .dy = 200});
    // 8598 px = 3639 units: left (3639 - 3380) / 2 = 129 + 10; top 50 + 20.
    EXPECT_TRUE(LogHas(dev, "SelectPen solid 3"));
    // The right edge is 139 + 3380 = 3519. The vertical edges add the top of 70 to the table's 160
    // and 2319.
    EXPECT_TRUE(LogHas(dev, "FrameRect 139,-230,3519,-2389"));
    EXPECT_TRUE(LogHas(dev, "SelectFont ＭＳ 明朝 h=37 w=37"));
    // Title 10 mm below the top margin; name and number with their bottom 5 mm below the title.
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(139 + (3380 - 17 * 37) / 2) + ",-170 align=0 \"[見積･原価比較表]\""));
    // The title is at 70 + 100 = 170. Its names end 50 lower at 220, and less the text height of
    // 37 that gives 183. The job name is inset 20 from the left edge, the number 50 from the
    // right.
    EXPECT_TRUE(LogHas(dev, "TextOut 159,-183 align=0 \"本社ビル改修工事\""));
    EXPECT_TRUE(LogHas(dev, "TextOut 3469,-183 align=2 \"No.M-12\""));
    EXPECT_FALSE(LogHas(dev, "電灯設備"));
    // Footer: "P %d" 20 mm left of the right edge, in the band below the table.
    EXPECT_TRUE(LogHas(dev, "TextOut 3319,-" + std::to_string(2389 + (63 - 37) / 2) + " align=0 \"P 4\""));
    EXPECT_TRUE(LogHas(dev, "\"（控）\""));
}

TEST_F(GenkaHikakuFormTest, JobSummaryRowsByKind)
{
    std::vector<SoukatuGyouRec> rows(kSoukatuRows);
    struct Case {
        int kind, param;
        std::string cols;
    };
    // For a total row the parameter decides the columns: 0 prints hours and profit, 2 drops the
    // hours, and 3 leaves only amounts and remarks. The other kinds have a fixed set. The position
    // in this list is also the line number on the page.
    const Case cases[] = {
        // 工数 (6) as the summary shows it: items, repetitions and the direct-work total alone.
        {kSoukatuKoumoku, 0, "0,1,2,4,5,6,7,8,9"}, {kSoukatuMidashi, 0, "0,9"},
        {kSoukatuKeihi, 0, "0,1,2,4,5,7,8,9"},     {kSoukatuChuushaku, 0, "0,9"},
        {kSoukatuGoukei, 2, "0,4,5,7,8,9"},        {kSoukatuGoukei, 3, "0,4,5,9"},
        {kSoukatuNebiki, 0, "0,4,5,9"},            {kSoukatuRitsu, 0, "0,4,5,9"},
        {kSoukatuKurikaeshi, 3, "0,1,2,4,5,6,7,8,9"}, {kSoukatuMaeuke, 0, "0,9"},
        {kSoukatuGoukei, 0, "0,4,5,6,7,8,9"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The rows start at index 100 to match `firstRow` below, so the test also shows that the
        // page begins at that index and not at the start of the table.
        SoukatuGyouRec& r = rows[100 + i];
        Set(r.name, "行" + std::to_string(i));
        Set(r.bikou, "備");
        r.kind = cases[i].kind;
        // Amounts are written by byte offset into the record. Offsets 69 and 77 hold the first
        // estimate and budget pair, 85 and 93 the second, and 101 the hours. The pairs differ so
        // that printing the wrong one would be noticed.
        auto* b = reinterpret_cast<unsigned char*>(&r);
        PutInt64(b + 69, M(1000));
        PutInt64(b + 77, M(800));
        PutInt64(b + 85, M(2000));
        PutInt64(b + 93, M(1500));
        PutInt64(b + 101, M(2.5));
        PutInt32(b + kSoukatuParam, cases[i].param);
        // Count and repeat unit are set only for the kind that prints them. The four bytes of
        // "set" include its terminator.
        if (cases[i].kind == kSoukatuKoumoku) PutInt16(b + kSoukatuCount, 2);
        if (cases[i].kind == kSoukatuKurikaeshi) std::memcpy(b + kSoukatuRepeatUnit, "set", 4);
    }
    CGenkaHikakuForm form;
    form.Bind(Request(kPaperA4), &header, &item, 1, 0, 0);  // unit method: the second pair
    RecordingFormDevice dev(Landscape(kPaperA4));
    InsatsuPageRec page;
    page.pageType = kPageHikakuSoukatu;
    page.firstRow = 100;
    page.pageNo = 1;
    form.PrintPage(dev, nullptr, rows.data(), page, PageOptions{});
    const int left = (29700 - 28200) / 2;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Cols(Line(dev, form, static_cast<int>(i), left, 500, 2540)), cases[i].cols) << i;
    // This local hides the fixture's `item`. Method 1 selects 2,000 and 1,500, so the profit is
    // 500 and the rate 500 / 2,000 = 25.0%.
    const auto item = Line(dev, form, 0, left, 500, 2540);
    EXPECT_EQ(item.at(1), "2");
    EXPECT_EQ(item.at(4), "2,000");
    EXPECT_EQ(item.at(5), "1,500");
    EXPECT_EQ(item.at(6), "2.500");
    EXPECT_EQ(item.at(7), "500");
    EXPECT_EQ(item.at(8), "25.0%");
    // The yen sign is the backslash byte of CP932. Totals carry it, plain items do not, and a
    // discount row gets a triangle before its amount.
    EXPECT_EQ(Line(dev, form, 4, left, 500, 2540).at(4), "\\2,000");
    EXPECT_EQ(Line(dev, form, 6, left, 500, 2540).at(4), "△2,000");
    EXPECT_EQ(Line(dev, form, 8, left, 500, 2540).at(2), "set");
    // The empty lines up to the page's last print nothing: no 合計 from an unset item number.
    for (int line = static_cast<int>(std::size(cases)); line < 27; ++line)
        EXPECT_TRUE(Line(dev, form, line, left, 500, 2540).empty()) << line;
    EXPECT_FALSE(LogHas(dev, "\"合計\""));

    // Without amounts: hours stay, amounts and profit go; without remarks the column is gone.
    RecordingFormDevice hidden(Landscape(kPaperA4));
    // The form is used again with other options, which rebuilds its columns. Of the columns on the
    // item row, 4, 5, 7 and 8 disappear with the amounts and 9 with the remarks.
    form.PrintPage(hidden, nullptr, rows.data(), page, PageOptions{.noAmounts = 1, .noRemarks = 1});
    // The wider name column makes the table 28400 wide: (29701 - 28400) / 2.
    EXPECT_EQ(Cols(Line(hidden, form, 0, 650, 500, 2540)), "0,1,2,6");
}

TEST_F(GenkaHikakuFormTest, LabourRatedRowsByKindAndTheItemTotal)
{
    // The row at index n prints on line n + 1. Rows 6 and 7 are both notes: the free flag set
    // below makes row 6 print unit prices, amounts and hours, while row 7 prints its text alone.
    std::vector<SekisanKekkaRec> rows = {
        Kekka(1, kKekkaZairyou, "ケーブル", "2C", "m", M(3), M(1000), M(3000), M(800), M(2400)),
        Kekka(2, kKekkaKurikaeshi, "繰返し", "", "式", M(2), M(500), M(1000), M(400), M(800)),
        Kekka(3, kKekkaKeihi, "運搬費", "", "式", M(1), 0, M(2000), 0, M(1500)),
        Kekka(4, kKekkaRoumu, "電工", "", "人", M(2.5), 0, M(45000), 0, M(40000)),
        Kekka(5, kKekkaRoumu, "普通作業員", "", "人", M(1), 0, M(15000), 0, M(12000)),
        Kekka(6, kKekkaChuushaku, "手元", "", "式", 0, M(300), M(300), M(200), M(200)),
        Kekka(7, kKekkaChuushaku, "※ 注記"),
        Kekka(8, kKekkaGoukei, "小計", "", "", 0, 0, M(66300), 0, M(56900)),
        Kekka(9, kKekkaNebiki, "値引", "", "", 0, 0, M(-300), 0, 0),
        Kekka(10, kKekkaZairyou, "照明", "", "台", M(1), M(100), M(100), M(80), M(80)),
    };
    auto* m = reinterpret_cast<unsigned char*>(&rows[0]);
    // Materials carry both kinds of hours, in columns 7 and 8. A labour row has a single hours
    // value, and its class picks the column: class 0 goes to column 7, class 1 to column 8.
    PutInt64(m + kKekkaGinouKousuu, M(1.5));
    PutInt64(m + kKekkaFutsuuKousuu, M(0.25));
    PutInt64(reinterpret_cast<unsigned char*>(&rows[3]) + kKekkaRoumuKousuu, M(2.5));
    PutInt32(reinterpret_cast<unsigned char*>(&rows[4]) + kKekkaRoumuClass, 1);
    PutInt64(reinterpret_cast<unsigned char*>(&rows[4]) + kKekkaRoumuKousuu, M(1));
    PutInt32(reinterpret_cast<unsigned char*>(&rows[5]) + kKekkaFreeFlag, 1);
    PutInt64(reinterpret_cast<unsigned char*>(&rows[9]) + kKekkaGinouKousuu, M(1));
    rows[9].kyoukyuu = kKyoukyuuService;
    // The form loads the item's rows from this file, which is why `PrintPage` below gets null for
    // the summary rows. Method 0 reads .BSK, method 1 .TSK and method 2 .FSK.
    ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, kKey, rows));

    CGenkaHikakuForm form;
    form.Bind(Request(kPaperA4), &header, &item, 0, 0, 0);
    RecordingFormDevice dev(Landscape(kPaperA4));
    form.PrintPage(dev, nullptr, nullptr, ItemPage(), PageOptions{});
    const int left = (29700 - 28200) / 2;
    auto line = [&](int l) { return Line(dev, form, l, left, 500, 2540); };
    EXPECT_EQ(line(0).at(0), "3 動力設備");
    const std::string expected[] = {
        "0,1,2,3,4,5,6,7,8,9,10", "0,1,2,3,4,5,6,9,10", "0,1,2,4,6,9,10", "0,1,2,4,6,7,9,10",
        "0,1,2,4,6,8,9,10",       "0,2,3,4,5,6,7,8,9,10", "0",           "0,4,6,9,10",
        "0,4,6",                  "0,1,2,3,4,5,6,7,8,9,10",
    };
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Cols(line(i + 1)), expected[i]) << i + 1;
    EXPECT_EQ(line(1).at(7), "1.500");
    EXPECT_EQ(line(1).at(8), "0.250");
    // Profit over estimate: (3,000 - 2,400) / 3,000 = 20.0%.
    EXPECT_EQ(line(1).at(10), "20.0%");
    EXPECT_EQ(line(4).at(7), "2.500");
    EXPECT_EQ(line(8).at(4), "\\66,300");
    EXPECT_EQ(line(9).at(4), "△-300");
    // Service goods keep their amount but get a star before it.
    EXPECT_EQ(line(10).at(4), "＊100");
    // The item total on the last line: "合計", the item's labour-rated pair, the summed hours.
    EXPECT_EQ(form.GinouTotal(), M(2.5));
    EXPECT_EQ(form.FutsuuTotal(), M(0.25));
    const auto total = line(26);
    EXPECT_EQ(Cols(total), "0,4,6,7,8,9,10");
    EXPECT_EQ(total.at(0), "合計");
    // The amount comes from the item record and not from adding up the rows, whereas the hours on
    // the same line are the sums above.
    EXPECT_EQ(total.at(4), "\\100,000");
    EXPECT_EQ(total.at(7), "2.500");
    EXPECT_EQ(total.at(10), "25.0%");

    // Without amounts: prices and budgets go, hours and profit stay; the total keeps its caption.
    RecordingFormDevice hidden(Landscape(kPaperA4));
    form.PrintPage(hidden, nullptr, nullptr, ItemPage(), PageOptions{.noAmounts = 1});
    EXPECT_EQ(Cols(Line(hidden, form, 1, left, 500, 2540)), "0,1,2,7,8,9,10");
    EXPECT_EQ(Cols(Line(hidden, form, 26, left, 500, 2540)), "0");
    // Not the last page: no total, and the last line holds a row.
    RecordingFormDevice middle(Landscape(kPaperA4));
    form.PrintPage(middle, nullptr, nullptr, ItemPage(false), PageOptions{});
    EXPECT_FALSE(LogHas(middle, "\"合計\""));
}

TEST_F(GenkaHikakuFormTest, UnitAndCompositeJobsPrintTheirOwnResultRows)
{
    std::vector<TantaiKekkaRec> tsk = {
        Tantai(1, kTantaiZairyou, "コンセント", "2P", "個", M(2), M(800), M(1600), M(600), M(1200)),
        Tantai(2, kTantaiKeihi, "運搬", "", "式", M(1.5), 0, M(500), 0, M(400)),
        Tantai(3, kTantaiChuushaku, "注記"),
        Tantai(4, kTantaiGoukei, "小計", "", "", 0, 0, M(2100), 0, M(1600)),
        Tantai(5, kTantaiNebiki, "値引", "", "", 0, 0, M(-100), 0, 0),
    };
    ASSERT_TRUE(WriteItem(KoujiFileKind::TSK, kJob, 0, kKey, tsk));
    CGenkaHikakuForm unit;
    // Method 1 also switches the item total to the second pair. Unit-price rows have no hours, so
    // columns 7 and 8 stay empty throughout.
    unit.Bind(Request(kPaperA4), &header, &item, 1, 0, 0);
    RecordingFormDevice dev(Landscape(kPaperA4));
    unit.PrintPage(dev, nullptr, nullptr, ItemPage(), PageOptions{});
    const int left = (29700 - 28200) / 2;
    const std::string expected[] = {"0,1,2,3,4,5,6,9,10", "0,1,2,4,6,9,10", "0", "0,4,6,9,10", "0,4,6"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Cols(Line(dev, unit, i + 1, left, 500, 2540)), expected[i]) << i;
    // Quantities of this job type show at least one decimal, so 2 prints as "2.0".
    EXPECT_EQ(Line(dev, unit, 1, left, 500, 2540).at(1), "2.0");
    EXPECT_EQ(Line(dev, unit, 2, left, 500, 2540).at(1), "1.5");
    EXPECT_EQ(Line(dev, unit, 26, left, 500, 2540).at(4), "\\50,000");  // the method pair

    // A composite job reads its .FSK rows (it has no .TSK).
    std::vector<SekisanKekkaRec> fsk = {
        Kekka(1, 1, "分電盤", "L-1", "面", M(2), M(5000), M(10000), M(4000), M(8000)),
        Kekka(2, 3, "小計", "", "", 0, 0, M(10000), 0, M(8000)),
    };
    // The composite file uses the same record type as .BSK. Its kinds are given as plain numbers:
    // 1 prints like a priced material, 3 like a subtotal.
    ASSERT_TRUE(WriteItem(KoujiFileKind::FSK, kJob, 0, kKey, fsk));
    CGenkaHikakuForm composite;
    composite.Bind(Request(kPaperA4), &header, &item, 2, 0, 0);
    RecordingFormDevice cdev(Landscape(kPaperA4));
    composite.PrintPage(cdev, nullptr, nullptr, ItemPage(), PageOptions{});
    EXPECT_EQ(Cols(Line(cdev, composite, 1, left, 500, 2540)), "0,1,2,3,4,5,6,9,10");
    // Specification and name are separate texts in one cell; the bar is how the helper joins them.
    EXPECT_EQ(Line(cdev, composite, 1, left, 500, 2540).at(0), "L-1|分電盤");
    EXPECT_EQ(Cols(Line(cdev, composite, 2, left, 500, 2540)), "0,4,6,9,10");
}

// One line of the first page goes to the caption and, on the last page, one to the total, hence 27
// - 2 = 25 rows.
TEST_F(GenkaHikakuFormTest, TheItemPagePlanKeepsTheTotalLineFree)
{
    // 27 lines: 25 rows fill the first page up to the line before the total; 26 rows need a page more.
    EXPECT_EQ(PlanItemPages(kPageHikakuKoumoku, kKey, 1, "", 25, 27, true, 1).size(), 1u);
    const auto two = PlanItemPages(kPageHikakuKoumoku, kKey, 1, "", 26, 27, true, 1);
    ASSERT_EQ(two.size(), 2u);
    // Row indexes start at 0. The first page is no longer the last, so it needs no total line and
    // takes all 26 rows; the second page then has no row left and exists only for the total.
    EXPECT_EQ(two[1].firstRow, 26);
    EXPECT_EQ(two[1].lastPage, 1);
    EXPECT_EQ(two[0].lastPage, 0);
    // Without a total line, 26 rows and the caption fill exactly one page.
    EXPECT_EQ(PlanItemPages(kPageHikakuKoumoku, kKey, 1, "", 26, 27, false, 1).size(), 1u);
}

}  // namespace
