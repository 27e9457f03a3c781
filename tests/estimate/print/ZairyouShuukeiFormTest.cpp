// The labour-rated material aggregation: gathering from a job's take-off and result files (equal
// materials merged, supplied and service goods, the item's total line and count, the job's
// repetitions), the order and totals, an empty job, one page on the recording device, and the
// pages of the print loop around the page boundary.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "estimate/print/SekisanInsatsu.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "printing/MeisaiCells.h"
#include "printing/MeisaiLog.h"
#include "estimate/print/ZairyouShuukeiForm.h"
#include "settings/JishaJouhou.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// Writes small take-off and result files for one job, gathers them with CZairyouShuukeiForm, and
// checks the merged rows, the totals and the drawn page. ListSource hands out the items, while
// Takeoff and Material build records tied together by a key. WriteJob stores the job whose numbers
// two of the tests expect. The page test gathers first, then calls Bind, then PrintPage, because
// the page shows what the gathering left in the form. The boundary test drives the same work
// through CSekisanInsatsu and finds each page by counting device calls.
constexpr const char* kJob = "0A1B2C3D4E5F6";

class ListSource : public IKoumokuSource {
public:
    std::vector<KoujiKouseiRec> rows;
    // Takes the first row whose rowNumber matches, so the order of the list does not matter, and a
    // second row with the same number is never reached. Without a match it returns 0 and leaves
    // *rec untouched.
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

// The supply kind is set here and not in Material, so a result row is tied to its kind only
// through the key that both records hold.
BugakeHiroiRec Takeoff(int n, std::int64_t key, int kyoukyuu)
{
    BugakeHiroiRec r = Hiroi(n, key, "x");
    r.kyoukyuu = static_cast<std::uint8_t>(kyoukyuu);
    return r;
}

// Quantities and prices are scaled integers, so a plain product would carry the scale twice.
// MulDiv divides one of them out again: a quantity of 10 at a price of 100 gives an amount of
// 1,000.
SekisanKekkaRec Material(int n, std::string_view name, std::int64_t qty, std::int64_t uri, std::int64_t gen,
                         std::int64_t hiroiKey, std::int64_t ginou = 0, std::int64_t futsuu = 0)
{
    SekisanKekkaRec r = Kekka(n, kKekkaZairyou, name, "2C", "m", qty, uri, MulDiv(qty, uri, kYen), gen,
                              MulDiv(qty, gen, kYen));
    // The offset constants are larger than the index into part by 162, hence the subtraction in
    // each of these writes. The key should equal that of a row in the item's take-off list. The
    // boundary test passes 0 with an empty list and still gets its rows.
    PutInt64(r.part + (kKekkaHiroiKey - 162), hiroiKey);
    PutInt64(r.part + (kKekkaGinouKousuu - 162), ginou);
    PutInt64(r.part + (kKekkaFutsuuKousuu - 162), futsuu);
    return r;
}

// Both files go under the same item key. If the take-off cannot be written, the results are not
// tried and the caller sees false.
bool WriteItemFiles(std::int32_t key, const std::vector<BugakeHiroiRec>& takeoff,
                    const std::vector<SekisanKekkaRec>& results)
{
    return WriteItem(KoujiFileKind::BZH, kJob, 0, key, takeoff, static_cast<int>(kBugakeHiroiFileSize)) &&
           WriteItem(KoujiFileKind::BSK, kJob, 0, key, results);
}

// A missing row reads as "-", so an expectation fails with a message instead of crashing on null.
// The stored bytes are CP932 and are converted to compare with the UTF-8 literals.
std::string Name(const ZairyouShuukeiRec* r) { return r ? Cp932ToUtf8(MeisaiField(r->name, sizeof r->name)) : "-"; }

class ZairyouShuukeiFormTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The page test looks for this company name on the sheet. The record holds CP932 bytes, so
        // the UTF-8 literal is converted first.
        SetJishaField(TheJishaJouhou().Rec(0), 11, Utf8ToCp932("見本電設").value());
        header = Header(kJob, 0, "本社ビル改修工事", "電灯設備", "M-12", "S-34");
        summary.resize(kSoukatuRows);
    }
    void TearDown() override
    {
        // The company record lives outside the fixture, so the name set above would otherwise
        // still be there for the next test.
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        DataFolderTest::TearDown();
    }

    // Item 101: cables (one from a service take-off row), supplied terminals beside bought ones,
    // a priced free line, a plain note and an expense. Item 102 (count 3): a cable and a box of
    // odd quantity, a total line of 2, then a cable the total line does not reach. A heading row
    // that is not an item.
    void WriteJob()
    {
        // This row has the same kind as the plain note in row 6. The free flag below is what gets
        // it gathered, and its hours go into fields of their own instead of the ones Material
        // fills.
        SekisanKekkaRec free = Kekka(8, kKekkaChuushaku, "雑工事", "", "式", M(1), M(3000), M(3000), M(2000),
                                     M(2000));
        PutInt32(free.part + (kKekkaFreeFlag - 162), 1);
        PutInt64(free.part + (kKekkaFreeGinou - 162), M(2));
        PutInt64(free.part + (kKekkaFreeFutsuu - 162), M(0.25));
        // Rows 1 and 5 share take-off key 11 but differ in sale price, 100 against 120, so they
        // must not merge. Row 2 reaches the service row through key 12, and rows 3 and 4 reach the
        // supplied and the bought terminals through 13 and 14. Rows 6 and 7 must leave no trace in
        // the list.
        ASSERT_TRUE(WriteItemFiles(
            101,
            {Takeoff(1, 11, kKyoukyuuJikyuu), Takeoff(2, 12, kKyoukyuuService), Takeoff(3, 13, kKyoukyuuShikyuu),
             Takeoff(4, 14, kKyoukyuuJikyuu)},
            {
                Material(1, "ケーブル", M(10), M(100), M(80), 11, M(1.2345), M(0.5)),
                Material(2, "ケーブル", M(5), M(100), M(80), 12),
                Material(3, "端子", M(4), M(50), M(40), 13),
                Material(4, "端子", M(6), M(50), M(40), 14),
                Material(5, "ケーブル", M(1), M(120), M(80), 11),
                Kekka(6, kKekkaChuushaku, "注記"),
                Kekka(7, kKekkaKeihi, "運搬費", "", "式", M(1), 0, M(2000)),
                free,
            }));
        SekisanKekkaRec odd = Material(2, "ボックス", M(0.333), M(31.5), M(10), 22);
        // Replaces the computed 0.333 × 31.5 = 10.4895, so that the total line of 2 gives exactly
        // 21 yen.
        odd.uriKingaku = M(10.5);
        // The total line in row 3 multiplies only the rows above it, and the item count of 3 set
        // below then applies to all of them. The cable in row 1 becomes 2 × 2 × 3 = 12, the one in
        // row 4 only 1 × 3 = 3.
        ASSERT_TRUE(WriteItemFiles(102, {Takeoff(1, 21, kKyoukyuuJikyuu), Takeoff(2, 22, kKyoukyuuJikyuu)},
                                   {
                                       Material(1, "ケーブル", M(2), M(100), M(80), 21, M(0.1)),
                                       odd,
                                       Kekka(3, kKekkaKurikaeshi, "上記合計", "", "式", M(2), 0, M(1000)),
                                       Material(4, "ケーブル", M(1), M(120), M(80), 21),
                                   }));
        source.rows.push_back(Koumoku(101, "1", "幹線設備", 1));
        source.rows.push_back(Koumoku(102, "2", "電灯設備", 2));
        source.rows.back().soukatuSuuryou = 3;
        KoujiKouseiRec heading = Koumoku(103, "3", "見出し", 3);
        heading.kind = kKoujiKouseiDai;
        source.rows.push_back(heading);
        // The heading gets real files on purpose: if its kind were ignored, 見出し材 would turn up as
        // a seventh row.
        ASSERT_TRUE(WriteItemFiles(103, {Takeoff(1, 31, 0)}, {Material(1, "見出し材", M(1), M(1), M(1), 31)}));
    }

    // Passes the fixture's own summary rows, so a test that wants repetitions must set them before
    // calling this.
    int Gather() { return form.Aggregate(&source, summary.data(), kJob, kKoujiFolderMitsumori); }

    KoujiJouhouRec header;
    ListSource source;
    std::vector<SoukatuGyouRec> summary;
    CZairyouShuukeiForm form;
};

TEST(ZairyouShuukeiCompare, NameSpecUnitCostThenSale)
{
    const auto rec = [](std::string_view name, std::string_view spec, std::string_view unit, std::int64_t gen,
                        std::int64_t uri, int kyoukyuu) {
        ZairyouShuukeiRec r;
        Set(r.name, name);
        Set(r.kikaku, spec);
        Set(r.tani, unit);
        r.genTanka = gen;
        r.uriTanka = uri;
        r.kyoukyuu = static_cast<std::uint8_t>(kyoukyuu);
        return r;
    };
    const ZairyouShuukeiRec base = rec("ケーブル", "2C", "m", M(80), M(100), 0);
    struct Case {
        ZairyouShuukeiRec other;
        int expected;  // sign of Compare(base, other)
    };
    // In the cost, unit and name cases the later fields point the other way, so a wrong order of
    // keys flips the sign. Read as unsigned, M(-1) would exceed M(80); read as a signed char, 0x96
    // would be negative and come before 'm', which is 0x6D.
    const Case cases[] = {
        {rec("ケーブル", "2C", "m", M(80), M(100), 1), 0},   // the supply kind is not part of the order
        {rec("ケーブル", "2C", "m", M(80), M(99), 0), 1},    // sale price last
        {rec("ケーブル", "2C", "m", M(-1), M(500), 0), 1},   // cost price before it, signed
        {rec("ケーブル", "2C", "本", M(1), M(1), 0), -1},     // unit bytes unsigned: 'm' before 0x96
        {rec("ケーブル", "2", "m", M(1), M(1), 0), 1},       // a prefix sorts first
        {rec("端子", "", "", 0, 0, 0), -1},                   // name first: 0x83 before 0x92
    };
    for (const Case& c : cases) {
        const int got = CZairyouShuukeiForm::Compare(base, c.other);
        // The size of the result does not matter here, so it is reduced to -1, 0 or 1. The swapped
        // call must then give the exact negative, which keeps the order consistent for sorting.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << Name(&c.other);
        EXPECT_EQ(CZairyouShuukeiForm::Compare(c.other, base), -got);
    }
}

TEST_F(ZairyouShuukeiFormTest, MergesScalesSortsAndTotals)
{
    WriteJob();
    // Two repetition rows: every row times 6.
    summary[20].kind = kSoukatuKurikaeshi;
    SetRowInt32(summary[20], kSoukatuRepeatCount, 2);
    summary[30].kind = kSoukatuKurikaeshi;
    SetRowInt32(summary[30], kSoukatuRepeatCount, 3);
    std::vector<std::string> progress;
    form.onProgressBegin = [&](std::string_view t) { progress.emplace_back(t); };
    form.onProgressEnd = [&] { progress.emplace_back("end"); };
    ASSERT_EQ(Gather(), 1);
    // Comparing the whole list also proves that begin and end were each reported once and in this
    // order.
    EXPECT_EQ(progress, (std::vector<std::string>{"歩掛材料を集計中...", "end"}));

    // ケーブル 80/100: item 101's 10 + 5 (service joins self-supplied), item 102's 2 × 2 × 3 = 12,
    // all × 6; ケーブル 80/120 apart; ボックス; the free line; the two 端子 in the order met.
    ASSERT_EQ(form.GetCount(), 6);
    std::vector<std::string> order;
    for (int i = 0; i < form.GetCount(); ++i) order.push_back(Name(form.GetRow(i)));
    EXPECT_EQ(order, (std::vector<std::string>{"ケーブル", "ケーブル", "ボックス", "雑工事", "端子", "端子"}));

    const ZairyouShuukeiRec* cable = form.GetRow(0);
    EXPECT_EQ(Val(cable->uriTanka), M(100));
    EXPECT_EQ(Val(cable->suuryou), M(27 * 6));
    EXPECT_EQ(Val(cable->genKingaku), M(80 * 27 * 6));
    EXPECT_EQ(Val(cable->uriKingaku), M(100 * 27 * 6));
    // Hours: 1.2345 of item 101, 0.1 × 2 × 3 of item 102; × 6.
    EXPECT_EQ(Val(cable->ginouKousuu), (M(1.2345) + M(0.6)) * 6);
    EXPECT_EQ(Val(cable->futsuuKousuu), M(0.5) * 6);
    EXPECT_EQ(Val(form.GetRow(1)->uriTanka), M(120));
    EXPECT_EQ(Val(form.GetRow(1)->suuryou), M(4 * 6));  // after the total line: not doubled

    // 0.333 × 2 = 0.666 rounds to 0.67 and 10.5 × 2 = 21 yen; × 3 × 6.
    const ZairyouShuukeiRec* box = form.GetRow(2);
    // Rounding comes straight after the total line, before the item count and the repetitions.
    // That gives 0.67 × 18 = 12.06, where rounding last would give 0.333 × 36 = 11.988, or 11.99.
    EXPECT_EQ(Val(box->suuryou), M(0.67) * 18);
    EXPECT_EQ(Val(box->uriKingaku), M(21) * 18);
    EXPECT_EQ(Val(box->genKingaku), M(7) * 18);  // 3.33 × 2 = 6.66 → 7 yen

    const ZairyouShuukeiRec* free = form.GetRow(3);
    EXPECT_EQ(Val(free->ginouKousuu), M(12));
    EXPECT_EQ(Val(free->futsuuKousuu), M(1.5));

    // The supplied terminals keep quantity and prices, no amounts, and stay apart.
    const ZairyouShuukeiRec* supplied = form.GetRow(4);
    const ZairyouShuukeiRec* bought = form.GetRow(5);
    EXPECT_EQ(Val(bought->kyoukyuu), 0);
    EXPECT_EQ(Val(bought->suuryou), M(36));
    EXPECT_EQ(Val(bought->genKingaku), M(240 * 6));
    EXPECT_EQ(Val(supplied->kyoukyuu), 1);
    EXPECT_EQ(Val(supplied->suuryou), M(24));
    EXPECT_EQ(Val(supplied->genTanka), M(40));
    EXPECT_EQ(Val(supplied->genKingaku), 0);
    EXPECT_EQ(Val(supplied->uriKingaku), 0);

    // The totals must equal the sum of the rows, where the supplied terminals count as zero.
    // Charged like the others they would add 4 × 40 × 6 = 960 to the cost.
    std::int64_t gen = 0, uri = 0;
    for (int i = 0; i < form.GetCount(); ++i) {
        gen += form.GetRow(i)->genKingaku;
        uri += form.GetRow(i)->uriKingaku;
    }
    EXPECT_EQ(form.TotalGenka(), gen);
    EXPECT_EQ(form.TotalUriage(), uri);
    EXPECT_EQ(form.TotalGinou(), (M(1.2345) + M(0.6)) * 6 + M(12));

    // A second gathering starts from empty; FreeWork empties.
    ASSERT_EQ(Gather(), 1);
    EXPECT_EQ(form.GetCount(), 6);
    form.FreeWork();
    EXPECT_EQ(form.GetCount(), 0);
    EXPECT_EQ(form.GetRow(0), nullptr);
}

TEST_F(ZairyouShuukeiFormTest, EmptyJobAndMissingFiles)
{
    // Items without files, and no summary at all.
    source.rows.push_back(Koumoku(101, "1", "幹線設備", 1));
    // Having nothing to gather is not a failure: the result is still 1, with an empty list and
    // zero totals. The summary may be null, and so may the item source in the call below.
    EXPECT_EQ(form.Aggregate(&source, nullptr, kJob, kKoujiFolderMitsumori), 1);
    EXPECT_EQ(form.GetCount(), 0);
    EXPECT_EQ(form.TotalGenka(), 0);
    EXPECT_EQ(form.Aggregate(nullptr, nullptr, kJob, kKoujiFolderMitsumori), 1);
    EXPECT_EQ(form.GetCount(), 0);
}

TEST_F(ZairyouShuukeiFormTest, OnePageOnTheRecordingDevice)
{
    WriteJob();
    ASSERT_EQ(Gather(), 1);
    InsatsuShijiRec request;
    request.paper = kPaperA4;
    request.orientation = kOrientLandscape;
    form.Bind(request, &header, 0);
    // The grid is 1600 down to the heading line plus 30 lines of 580, which makes 19000: one
    // heading and 29 lines for rows and the total.
    EXPECT_EQ(form.GridBottom(), 19000);
    EXPECT_EQ(form.TotalWidth(), 27500);
    InsatsuPageRec page;
    // No print loop runs in this test, so the page record is filled by hand. Being page 1 of 1
    // makes it the page that carries the total.
    page.pageNo = 1;
    page.lastPage = 1;

    RecordingFormDevice dc;
    form.PrintPage(dc, nullptr, page, PageOptions{.copyMark = 1});
    const auto texts = LoggedTexts(dc);
    // Works out the table's origin separately for the same width of 27500, so that the bands below
    // can be measured from it.
    const MeisaiOrigin o = PlaceMeisaiTable(dc, 27500, 2540, 500);
    // Ten column starts and one closing bound just past the right edge, so that the last column
    // has an end as well.
    std::vector<int> starts;
    for (int c = 0; c < 10; ++c) starts.push_back(o.left + form.ColumnStart(c));
    starts.push_back(o.left + 27500 + 1);
    const auto line = [&](int j) {
        const int top = o.top + 1600 + (j + 1) * 580;
        return TextsInBand(texts, top, top + 580, starts);
    };
    const auto heading = TextsInBand(texts, o.top + 1600, o.top + 2180, starts);
    EXPECT_EQ(heading.at(0), "品  名   ／   規  格");
    EXPECT_EQ(heading.at(9), "備考");

    auto cable = line(0);
    EXPECT_EQ(cable[0], "ケーブル|2C");
    EXPECT_EQ(cable[1], "27");
    EXPECT_EQ(cable[2], "m");
    EXPECT_EQ(cable[3], "80");
    EXPECT_EQ(cable[4], "2,160");
    EXPECT_EQ(cable[6], "2,700");
    // The hours are 1.2345 + 0.1 × 2 × 3 = 1.8345 and appear as 1.834, so the fourth decimal does
    // not round up.
    EXPECT_EQ(cable[7], "1.834");
    EXPECT_EQ(cable[8], "0.500");
    auto supplied = line(4);
    EXPECT_EQ(supplied[4], "0");
    EXPECT_EQ(supplied[9], "支給品");
    // Asks whether the column holds text at all; reading it with [] would add an empty entry
    // instead.
    EXPECT_EQ(line(5).count(9), 0u);
    // The total on the page's last line; nothing between.
    EXPECT_TRUE(line(6).empty());
    EXPECT_EQ(form.TotalGenka(), M(2160 + 320 + 21 + 2000 + 240));
    auto total = line(28);
    // The backslash is the byte that Japanese fonts show as the yen sign.
    EXPECT_EQ(total[4], "\\4,741");
    EXPECT_TRUE(total[0].find("合") != std::string::npos);
    EXPECT_TRUE(LogHas(dc, "[材料集計表]"));
    EXPECT_TRUE(LogHas(dc, "（控）"));
    EXPECT_TRUE(LogHas(dc, "No.M-12"));
    EXPECT_TRUE(LogHas(dc, "本社ビル改修工事"));
    EXPECT_TRUE(LogHas(dc, "見本電設"));
    EXPECT_TRUE(LogHas(dc, "\"P1\""));

    // Without amounts, remarks and number: quantities and hours stay.
    RecordingFormDevice bare;
    // The copy mark is left unset here, so （控） has to disappear along with the three parts
    // switched off.
    form.PrintPage(bare, nullptr, page, PageOptions{.noAmounts = 1, .noRemarks = 1, .noNumber = 1});
    const auto bareTexts = LoggedTexts(bare);
    const int top = o.top + 1600 + 580;
    const auto row = TextsInBand(bareTexts, top, top + 580, starts);
    EXPECT_EQ(row.count(4), 0u);
    EXPECT_EQ(row.at(1), "27");
    EXPECT_FALSE(LogHas(bare, "支給品"));
    EXPECT_FALSE(LogHas(bare, "No."));
    EXPECT_FALSE(LogHas(bare, "（控）"));

    // B4 divides every length by ten.
    request.paper = kPaperB4;
    // Lengths are worked out for the bound paper, so a changed request has to be bound again. The
    // heading and 37 lines then end at 160 + 38 × 58 = 2364.
    form.Bind(request, &header, 0);
    EXPECT_EQ(form.GridBottom(), 2364);
    EXPECT_EQ(form.TotalWidth(), 3410);
    EXPECT_EQ(form.ColumnStart(1), 1330);
    EXPECT_EQ(form.RowsPerPage(), 37);
}

// The print loop with the form installed: 28 rows end on one page with the total on its last
// line; 29 need a second page that holds only the total.
TEST_F(ZairyouShuukeiFormTest, TotalLineAtThePageBoundary)
{
    // A page holds 29 lines. With 28 rows the total takes the 29th; with 29 rows the page is full
    // and the total moves on.
    for (const int count : {28, 29}) {
        std::vector<SekisanKekkaRec> rows;
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "材料%02d", i);
            // Each name is different, so no rows merge and the number of result rows is also the
            // number of printed lines.
            rows.push_back(Material(i + 1, name, M(1), M(10), M(8), 0));
        }
        ASSERT_TRUE(WriteItemFiles(101, {}, rows));
        ListSource items;
        items.rows.push_back(Koumoku(101, "1", "幹線設備", 1));
        CSekisanInsatsu print;
        SekisanInsatsuJob job;
        // The job holds pointers. The header belongs to the fixture and items is declared before
        // print, so both outlive it.
        job.header = &header;
        job.kousei = &items;
        print.SetJob(job);
        InsatsuShijiRec request;
        request.form = 21;
        request.paper = kPaperA4;
        request.orientation = kOrientLandscape;
        request.copies = 1;
        print.SetRequest(&request);
        ASSERT_EQ(print.Aggregate(20097), 1);
        RecordingFormDevice dc;
        CPrintInfo info;
        ASSERT_TRUE(print.OnPreparePrinting(info));
        // Where each page's calls end.
        std::vector<std::size_t> ends;
        // Notes the number of device calls after each page, so page n covers the calls from ends[n
        // - 1] up to, but not including, ends[n], counting from 0.
        print.onPageDrawn = [&](const InsatsuPageRec&, int) { ends.push_back(dc.Calls().size()); };
        RunPageLoop(print, dc, info, [](unsigned) { return true; }, [] {});
        // Must stop the test on a mismatch, because the lines below index into ends.
        ASSERT_EQ(ends.size(), count == 28 ? 1u : 2u) << count;
        const auto has = [&](std::size_t from, std::size_t to, const std::string& text) {
            for (std::size_t i = from; i < to; ++i)
                if (dc.Calls()[i].find(text) != std::string::npos) return true;
            return false;
        };
        const std::size_t lastFrom = ends.size() == 1 ? 0 : ends[0];
        EXPECT_TRUE(has(lastFrom, ends.back(), "合計")) << count;
        // The opening quote ties the search to texts that begin with 材料. The title 材料集計表 is logged
        // after a bracket and so is not taken for a row.
        EXPECT_EQ(has(lastFrom, ends.back(), "\"材料"), count == 28) << count;
        if (count == 29) {
            EXPECT_FALSE(has(0, ends[0], "合計"));
            EXPECT_TRUE(has(0, ends[0], "材料28"));
            EXPECT_TRUE(has(lastFrom, ends.back(), "\"P2\""));
        }
    }
}

}  // namespace
