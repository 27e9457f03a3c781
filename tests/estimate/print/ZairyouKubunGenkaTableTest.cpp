// The cost table by material category: gathering from a job's take-off and result files (merge,
// supplied and service goods, item quantities, repeated totals, the job repetition, 128-bit
// products, rounding), sorting and total lines, and the printed pages on A4 and B4.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "estimate/print/ZairyouKubunGenkaTable.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "printing/MeisaiCells.h"
#include "printing/MeisaiLog.h"
#include "settings/JishaJouhou.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// Both the files written to the test folder and the gathering use this job key. WriteItemFiles and
// Gather must name the same job, or the table would find no rows.
constexpr const char* kJob = "0A1B2C3D4E5F6";

// Answers from memory by comparing rowNumber, not by using n as an index, so the order of `rows`
// does not matter. With duplicate row numbers the first one wins.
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
        // An unknown number returns 0 and leaves *rec untouched.
        return 0;
    }
};

// The category is cut to one unsigned byte, so 9 and 200 arrive unchanged and can stand for
// categories outside the eight lettered ones. `source` stays 0 unless a test wants to follow the
// key through a merge.
BugakeHiroiRec Takeoff(int n, std::int64_t key, int kubun, int kyoukyuu, std::int64_t source = 0)
{
    BugakeHiroiRec r = Hiroi(n, key, "x");
    r.zairyouKubun = static_cast<std::uint8_t>(kubun);
    r.kyoukyuu = static_cast<std::uint8_t>(kyoukyuu);
    r.sourceKey = source;
    return r;
}

// A material result row tied to take-off row `hiroiKey`, with its two hour fields.
SekisanKekkaRec Material(int n, std::string_view name, std::int64_t qty, std::int64_t uri, std::int64_t gen,
                         std::int64_t hiroiKey, std::int64_t ginou = 0, std::int64_t futsuu = 0)
{
    // Quantity and price are both fixed-point numbers scaled by kYen, so their product carries the
    // scale twice and is divided by it once: M(10) × M(100) / kYen = M(1000). A test that needs
    // another amount overwrites the field afterwards.
    SekisanKekkaRec r = Kekka(n, kKekkaZairyou, name, "2C", "m", qty, uri, MulDiv(qty, uri, kYen), gen,
                              MulDiv(qty, gen, kYen));
    // The take-off key is the only link from a result row to its category and supply kind. The
    // offset constants are rebased by 162 to index into `part`.
    PutInt64(r.part + (kKekkaHiroiKey - 162), hiroiKey);
    PutInt64(r.part + (kKekkaGinouKousuu - 162), ginou);
    PutInt64(r.part + (kKekkaFutsuuKousuu - 162), futsuu);
    return r;
}

// The result file is written only if the take-off file succeeded, and false means either write
// failed. Writing an item again between two gatherings changes what the next one reads.
bool WriteItemFiles(std::int32_t key, const std::vector<BugakeHiroiRec>& takeoff,
                    const std::vector<SekisanKekkaRec>& results)
{
    return WriteItem(KoujiFileKind::BZH, kJob, 0, key, takeoff, static_cast<int>(kBugakeHiroiFileSize)) &&
           WriteItem(KoujiFileKind::BSK, kJob, 0, key, results);
}

// A null line becomes "(none)", so a missing line shows up as a failed comparison instead of a
// crash.
std::string Name(const GenkaLineRec* l) { return l ? Cp932ToUtf8(MeisaiField(l->name, sizeof l->name)) : "(none)"; }

class ZairyouKubunGenkaTableTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Only company record 0 gets a print name. Pages laid out for side 0 therefore show it,
        // while side 1 has nothing to print.
        SetJishaField(TheJishaJouhou().Rec(0), 11, Utf8ToCp932("見本電設").value());
        header = Header(kJob, 0, "本社ビル改修工事", "電灯設備", "M-12", "S-34");
        // The summary needs its full row count because Aggregate receives only a bare pointer, and
        // the tests address rows such as 20 directly.
        summary.resize(kSoukatuRows);
    }
    void TearDown() override
    {
        // The company record is global to the process, so it is emptied here; otherwise the name
        // would leak into tests that run later.
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        DataFolderTest::TearDown();
    }

    // Item 101 (summary quantity 1) and item 102 (summary quantity 3, a repeated total of 2),
    // and a heading row that is not an item.
    void WriteJob()
    {
        // A row of this kind is normally left out, as the 注記 row below is. With its free flag set
        // to 1 it is gathered as a line of its own, and its hours come from the two free fields
        // set here.
        SekisanKekkaRec free = Kekka(10, kKekkaChuushaku, "雑工事", "", "式", M(1), M(3000), M(3000), M(2000),
                                     M(2000));
        PutInt32(free.part + (kKekkaFreeFlag - 162), 1);
        PutInt64(free.part + (kKekkaFreeGinou - 162), M(2));
        PutInt64(free.part + (kKekkaFreeFutsuu - 162), M(0.25));
        // Take-off key 99 is deliberately absent from the first list, so the switch has no
        // take-off row to take a category from. The plate appears as self-supplied (15) and
        // service (14), the box as service only (16).
        ASSERT_TRUE(WriteItemFiles(101,
                                   {Takeoff(1, 11, 0, kKyoukyuuJikyuu, 5001), Takeoff(2, 12, 0, kKyoukyuuShikyuu),
                                    Takeoff(3, 13, 9, kKyoukyuuJikyuu), Takeoff(4, 14, 1, kKyoukyuuService),
                                    Takeoff(5, 15, 1, kKyoukyuuJikyuu), Takeoff(6, 16, 1, kKyoukyuuService)},
                                   {
                                       Material(1, "ケーブル", M(10), M(100), M(80), 11, M(1.2345), M(0.5)),
                                       Material(2, "端子", M(4), M(50), M(40), 12),
                                       Material(3, "照明器具", M(1), M(9000), M(7000), 13),
                                       Material(4, "スイッチ", M(2), M(300), M(200), 99),
                                       Material(5, "プレート", M(3), M(100), M(60), 15),
                                       Material(6, "プレート", M(1), M(100), M(60), 14),
                                       Material(7, "ボックス", M(1), M(100), M(60), 16),
                                       Kekka(8, kKekkaChuushaku, "注記"),
                                       Kekka(9, kKekkaKeihi, "運搬費", "", "式", M(1), 0, M(2000)),
                                       free,
                                   }));
        // Computed normally, the sale amount would be 0.333 × 31.5 = 10.4895. Setting it to 10.5
        // makes the product with the item quantity 3 exactly 31.5, a half that shows the rounding
        // direction.
        SekisanKekkaRec odd = Material(4, "ボックス", M(0.333), M(31.5), M(10), 22);
        odd.uriKingaku = M(10.5);
        // The repeated total multiplies only the rows above it: the two cables are taken × 2,
        // while the box and the last material after it are not.
        ASSERT_TRUE(WriteItemFiles(102, {Takeoff(1, 21, 0, kKyoukyuuJikyuu), Takeoff(2, 22, 2, kKyoukyuuJikyuu)},
                                   {
                                       Material(1, "ケーブル", M(5), M(100), M(80), 21, M(0.1)),
                                       Material(2, "ケーブル", M(2), M(100), M(70), 21),
                                       Kekka(3, kKekkaKurikaeshi, "上記合計", "", "式", M(2), 0, M(1000)),
                                       odd,
                                       Material(5, "手配品", M(1), M(10), M(5), 0),
                                   }));
        source.rows.push_back(Koumoku(101, "1", "幹線設備", 1));
        source.rows.push_back(Koumoku(102, "2", "電灯設備", 2));
        // This quantity scales everything gathered from item 102, on top of any repeated total
        // inside the item: its first cable counts 5 × 2 × 3 = 30 m.
        source.rows.back().soukatuSuuryou = 3;
        KoujiKouseiRec heading = Koumoku(103, "3", "見出し", 3);
        heading.kind = kKoujiKouseiKoumoku + 1;
        source.rows.push_back(heading);
        // The heading gets real files with a category 0 material. If headings were gathered, that
        // material would appear as an extra line in the first list and break its count.
        ASSERT_TRUE(WriteItemFiles(103, {Takeoff(1, 31, 0, 0)}, {Material(1, "見出し材", M(1), M(1), M(1), 31)}));
    }

    int Gather()
    {
        // Returns the table's own result. The lines stay in `table` until the next gathering or
        // FreeWork, so a test may call this repeatedly after changing `source`, `summary` or the
        // files.
        return table.Aggregate(&source, summary.data(), kJob, kKoujiFolderMitsumori);
    }

    KoujiJouhouRec header;
    ListSource source;
    std::vector<SoukatuGyouRec> summary;
    CZairyouKubunGenkaTable table;
};

TEST(ZairyouKubunGenkaLine, LayoutAndOrdering)
{
    // Neither 153 nor the odd offset 95 is possible with natural alignment of 64-bit fields, so
    // the record must stay packed. Adding or reordering a field breaks these checks.
    EXPECT_EQ(sizeof(GenkaLineRec), 153u);
    EXPECT_EQ(offsetof(GenkaLineRec, suuryou), 95u);
    EXPECT_EQ(offsetof(GenkaLineRec, zairyouKubun), 151u);
    const auto line = [](std::string_view name, std::string_view spec, std::string_view unit, std::int64_t gen,
                         std::int64_t uri, int kubun) {
        GenkaLineRec l;
        Set(l.name, name);
        Set(l.kikaku, spec);
        Set(l.tani, unit);
        l.genTanka = gen;
        l.uriTanka = uri;
        l.zairyouKubun = static_cast<std::uint8_t>(kubun);
        return l;
    };
    const GenkaLineRec base = line("ケーブル", "2C", "m", M(80), M(100), 0);
    struct Case {
        GenkaLineRec other;
        int expected;  // sign of Compare(base, other)
    };
    // The keys are compared in the order name, 規格, unit, cost price, sale price, category; a later
    // key counts only when all earlier ones are equal. Thus "2C" sorts after "2" even though the
    // other line has the higher category. Read as signed, category 255 would be -1 and come before
    // 0.
    const Case cases[] = {
        {base, 0},
        {line("ケーブル", "2C", "m", M(80), M(100), 255), -1},   // category, unsigned
        {line("ケーブル", "2C", "m", M(80), M(99), 0), 1},       // sale price after cost price
        {line("ケーブル", "2C", "m", M(-1), M(500), 0), 1},      // cost price, signed
        {line("ケーブル", "2C", "本", M(1), M(1), 0), -1},        // unit bytes: 'm' before 0x96
        {line("ケーブル", "2", "m", M(1), M(1), 7), 1},          // a prefix sorts first
        {line("端子", "", "", 0, 0, 0), -1},                      // name first: 0x83 before 0x92
    };
    for (const Case& c : cases) {
        const int got = CZairyouKubunGenkaTable::CompareLines(base, c.other);
        // Only the sign is compared with the table, since the size of the result is not fixed.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << Name(&c.other);
        // Swapping the arguments must give exactly the negated value; a comparison that is not
        // symmetric would make the sort order unreliable.
        EXPECT_EQ(CZairyouKubunGenkaTable::CompareLines(c.other, base), -got);
    }
}

TEST_F(ZairyouKubunGenkaTableTest, GathersMergesScalesAndTotals)
{
    WriteJob();
    // The job total repeated twice.
    summary[20].kind = kSoukatuKurikaeshi;
    // The job repetition acts after the items have been merged, so it doubles every line in every
    // category.
    SetRowInt32(summary[20], kSoukatuRepeatCount, 2);
    std::vector<std::string> progress;
    table.onProgressBegin = [&](std::string_view t) { progress.emplace_back(t); };
    table.onProgressEnd = [&] { progress.emplace_back("end"); };
    ASSERT_EQ(Gather(), 1);
    EXPECT_EQ(progress, (std::vector<std::string>{"歩掛材料を集計中...", "end"}));

    // Ａ材: the cheaper cable of item 102 (2 × 2 × 3 × 2 = 24 m) first; item 101's 10 m merged
    // with item 102's 5 × 2 × 3 = 30 m, all doubled; the supplied terminals without amounts.
    ASSERT_EQ(table.GetLineCount(0), 4);
    // The cables share name, 規格, unit and sale price but differ in cost price (70 and 80), so they
    // remain two lines and the cheaper one sorts first.
    const GenkaLineRec* a0 = table.GetLine(0, 0);
    const GenkaLineRec* a1 = table.GetLine(0, 1);
    const GenkaLineRec* a2 = table.GetLine(0, 2);
    const GenkaLineRec* total = table.GetLine(0, 3);
    EXPECT_EQ(Name(a0), "ケーブル");
    EXPECT_EQ(Val(a0->genTanka), M(70));
    EXPECT_EQ(Val(a0->suuryou), M(24));
    EXPECT_EQ(Val(a0->genKingaku), M(1680));
    EXPECT_EQ(Val(a1->genTanka), M(80));
    EXPECT_EQ(Val(a1->suuryou), M(80));
    EXPECT_EQ(Val(a1->uriKingaku), M(8000));
    EXPECT_EQ(Val(a1->genKingaku), M(6400));
    // The merged line has the source key of item 101's cable; item 102's take-off row carries 0
    // and does not replace it.
    EXPECT_EQ(Val(a1->sourceKey), 5001);
    EXPECT_EQ(Val(a1->lineKind), kGenkaLineZairyou);
    // Hours: 1.2345 + 0.1 × 2 × 3 = 1.8345, doubled; truncated, never rounded.
    EXPECT_EQ(Val(a1->ginouKousuu), M(3.669));
    // Only item 101's cable has ordinary hours: 0.5 doubled by the job repetition.
    EXPECT_EQ(Val(a1->futsuuKousuu), M(1));
    EXPECT_EQ(Name(a2), "端子");
    EXPECT_EQ(Val(a2->kyoukyuu), kKyoukyuuShikyuu);
    // Supplied goods keep their quantity, 4 × 2 = 8, but their amounts are zero and so add nothing
    // to the total line.
    EXPECT_EQ(Val(a2->suuryou), M(8));
    EXPECT_EQ(Val(a2->uriKingaku), 0);
    EXPECT_EQ(Val(a2->genKingaku), 0);
    EXPECT_EQ(Val(total->lineKind), kGenkaLineGoukei);
    EXPECT_EQ(Name(total), "合    計");
    // Sale: 24 × 100 + 80 × 100. Cost: 24 × 70 + 80 × 80.
    EXPECT_EQ(Val(total->uriKingaku), M(2400 + 8000));
    EXPECT_EQ(Val(total->genKingaku), M(1680 + 6400));

    // Ｂ材: the service plate joins its self-supplied twin (3 + 1, doubled); the service box with
    // no twin keeps its kind.
    ASSERT_EQ(table.GetLineCount(1), 3);
    EXPECT_EQ(Name(table.GetLine(1, 0)), "プレート");
    EXPECT_EQ(Val(table.GetLine(1, 0)->suuryou), M(8));
    EXPECT_EQ(Val(table.GetLine(1, 0)->kyoukyuu), kKyoukyuuJikyuu);
    EXPECT_EQ(Name(table.GetLine(1, 1)), "ボックス");
    EXPECT_EQ(Val(table.GetLine(1, 1)->kyoukyuu), kKyoukyuuService);

    // Ｃ材: one line, no total. 0.333 × 3 = 0.999 rounds to 1.00; 10.5 yen × 3 = 31.5 to 32 yen;
    // then doubled without rounding.
    ASSERT_EQ(table.GetLineCount(2), 1);
    // A total line is added only when a list holds at least two material lines, so this single
    // line stands alone.
    EXPECT_EQ(Val(table.GetLine(2, 0)->suuryou), M(2));
    EXPECT_EQ(Val(table.GetLine(2, 0)->uriKingaku), M(64));

    // The others: a take-off row outside Ａ–Ｈ, a result row whose take-off row is missing, one
    // without a take-off key (never taken for an empty slot) and the free row with its own hour
    // fields; the heading's materials are never read.
    ASSERT_EQ(table.GetLineCount(8), 5);
    // Four materials and their total. Index 8 and category 255 reach the same list, which lets a
    // page request carry either value.
    EXPECT_EQ(table.GetLineCount(255), 5);
    EXPECT_EQ(Name(table.GetLine(8, 0)), "スイッチ");
    EXPECT_EQ(Val(table.GetLine(8, 0)->zairyouKubun), kGenkaNoCategory);
    EXPECT_EQ(Name(table.GetLine(8, 1)), "雑工事");
    // The free row's own hours, 2 and 0.25, doubled by the job repetition.
    EXPECT_EQ(Val(table.GetLine(8, 1)->ginouKousuu), M(4));
    EXPECT_EQ(Val(table.GetLine(8, 1)->futsuuKousuu), M(0.5));
    EXPECT_EQ(Name(table.GetLine(8, 2)), "手配品");
    EXPECT_EQ(Val(table.GetLine(8, 2)->zairyouKubun), kGenkaNoCategory);
    EXPECT_EQ(Name(table.GetLine(8, 3)), "照明器具");
    // The unlisted category value 9 is kept on the line, although it is filed with the others;
    // only lines with no take-off row get kGenkaNoCategory.
    EXPECT_EQ(Val(table.GetLine(8, 3)->zairyouKubun), 9);
    for (int c = 3; c < 8; ++c) EXPECT_EQ(table.GetLineCount(c), 0) << c;

    // Gathering again starts afresh; FreeWork empties everything.
    summary[20].kind = 0;
    ASSERT_EQ(Gather(), 1);
    // Without the job repetition the cable is 10 + 30 = 40 m. Lines left over from the first
    // gathering would have raised this.
    EXPECT_EQ(Val(table.GetLine(0, 1)->suuryou), M(40));
    table.FreeWork();
    for (int c = 0; c < 9; ++c) EXPECT_EQ(table.GetLineCount(c), 0);
}

TEST_F(ZairyouKubunGenkaTableTest, ProductsStayInRangeAndMissingFilesGiveNothing)
{
    // Nothing on disk: every item reads no rows.
    source.rows.push_back(Koumoku(101, "1", "幹線設備", 1));
    // Missing item files are not an error: the gathering succeeds with empty lists.
    ASSERT_EQ(Gather(), 1);
    for (int c = 0; c < 9; ++c) EXPECT_EQ(table.GetLineCount(c), 0);

    // 90 million yen times the factor 9,999 × 10,000 passes the 64-bit range before the division.
    const std::int64_t big = M(90000000.0);
    // In fixed point the amount is 9 × 10^11, and the scaled factor 99,990,000 takes the product
    // to about 9 × 10^19, beyond the signed 64-bit limit of about 9.2 × 10^18. The quotient, about
    // 9 × 10^15, fits again.
    SekisanKekkaRec row = Material(1, "大型設備", M(1), big, big, 11);
    row.uriKingaku = big;
    row.genKingaku = big;
    ASSERT_TRUE(WriteItemFiles(101, {Takeoff(1, 11, 0, 0)}, {row}));
    source.rows[0].soukatuSuuryou = 9999;
    ASSERT_EQ(Gather(), 1);
    ASSERT_EQ(table.GetLineCount(0), 1);
    EXPECT_EQ(Val(table.GetLine(0, 0)->uriKingaku), big * 9999);
    EXPECT_EQ(Val(table.GetLine(0, 0)->suuryou), M(9999));
}

// ---- pages ----

class ZairyouKubunGenkaPageTest : public ZairyouKubunGenkaTableTest {
protected:
    // `n` materials of category 0 (材料00 …) in item 101, and one without a category.
    void WriteMaterials(int n)
    {
        std::vector<BugakeHiroiRec> takeoff;
        std::vector<SekisanKekkaRec> results;
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "材料%02d", i);
            // The two-digit names keep byte order equal to numeric order, so material i lands on
            // line i. That holds up to 100 materials.
            takeoff.push_back(Takeoff(i + 1, 100 + i, 0, 0));
            results.push_back(Material(i + 1, name, M(2), M(1234567), M(1000), 100 + i, M(1.23456), M(0.5)));
        }
        // Category 200 lies outside the lettered ones, so this material goes to the others and
        // leaves the list of category 0 at n lines plus its total.
        takeoff.push_back(Takeoff(n + 1, 999, 200, 0));
        results.push_back(Material(n + 1, "雑品", M(1), M(10), M(5), 999));
        ASSERT_TRUE(WriteItemFiles(101, takeoff, results));
        source.rows.push_back(Koumoku(101, "1", "幹線設備", 1));
        ASSERT_EQ(Gather(), 1);
    }
    static InsatsuPageRec Page(int category, int first, int pageNo)
    {
        InsatsuPageRec p;
        p.pageType = kPageKubunGenka;
        p.category = category;
        // `first` is an index into the category's list, not a row on the page: 30 starts the
        // second A4 page.
        p.firstRow = first;
        p.pageNo = pageNo;
        return p;
    }
    static InsatsuShijiRec Request(int paper)
    {
        InsatsuShijiRec r;
        r.paper = static_cast<std::int16_t>(paper);
        r.orientation = kOrientLandscape;
        return r;
    }
    // Texts of table row j by column.
    std::map<int, std::string> Row(const RecordingFormDevice& dev, int left, int top, int j)
    {
        std::vector<int> starts;
        for (const MeisaiColumn& c : table.Columns()) starts.push_back(left + c.start);
        // The extra boundary just past the right edge closes the last column, so texts to the
        // right of the table are not counted in it.
        starts.push_back(left + table.TableWidth() + 1);
        // The heading row takes the first pitch below BodyTop, hence j + 1 for table row j.
        const int y = top + table.BodyTop() + (j + 1) * table.RowPitch();
        return TextsInBand(LoggedTexts(dev), y, y + table.RowPitch(), starts);
    }
    static const LoggedText* Find(const std::vector<LoggedText>& texts, const std::string& text)
    {
        // Returns the first exact match or null. The pointer refers into `texts`, so the vector
        // must outlive it.
        for (const LoggedText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
};

TEST_F(ZairyouKubunGenkaPageTest, A4PagesTitleCellsFooterAndPaging)
{
    WriteMaterials(34);  // 34 lines and a total: a full page of 30 and a second of 5
    // The layout must be set before widths are read or pages printed, because the paper decides
    // column positions, row pitch and unit.
    table.BeginLayout(Request(kPaperA4), &header, 0);
    EXPECT_EQ(CZairyouKubunGenkaTable::GetLinesPerPage(kPaperA4), 30);
    EXPECT_EQ(CZairyouKubunGenkaTable::GetLinesPerPage(kPaperB4), 36);
    EXPECT_EQ(CZairyouKubunGenkaTable::GetLinesPerPage(kPaperB5), 0);
    EXPECT_EQ(table.TableWidth(), 28200);
    // 1,000 down to the table, one heading row of 580, then 30 rows of 580.
    EXPECT_EQ(table.BottomY(), 30 * 580 + 1580);
    ASSERT_EQ(table.GetLineCount(0), 35);

    FormDeviceCaps caps;
    // At 2540 pixels per inch one pixel is 0.01 mm, the unit of HiMetric, so expected positions
    // need no conversion.
    caps.pixelsPerInchX = caps.pixelsPerInchY = 2540;
    caps.physicalWidth = caps.printableWidth = 29700;
    caps.physicalHeight = caps.printableHeight = 21000;
    caps.physicalOffsetY = 100;
    // Centring gives 750 and the correction adds 30, so the table starts at 780.
    const int L = (29700 - 28200) / 2 + 30;
    const int T = 400 + 20;
    RecordingFormDevice dev(caps);
    table.PrintPage(dev, nullptr, Page(0, 0, 1), PageOptions{.copyMark = 1, .dx = 30, .dy = 20});
    EXPECT_TRUE(LogHas(dev, "SetMappingMode HiMetric"));
    // Vertical positions are negative because y grows upwards in the metric mapping modes.
    EXPECT_TRUE(LogHas(dev, "FrameRect " + std::to_string(L) + "," + std::to_string(-(T + 1000)) + "," +
                                std::to_string(L + 28200) + "," + std::to_string(-(T + 18980))));
    EXPECT_TRUE(LogHas(dev, "SelectPen solid 25"));
    const auto texts = LoggedTexts(dev);
    const LoggedText* title = Find(texts, "[材料区分別原価表]");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->y, -(T + 400));
    // The title is 18 half-width cells, two brackets and eight full-width characters, at 370 each:
    // 6,660 wide and centred over the table.
    EXPECT_EQ(title->x, L + (28200 - 18 * 370) / 2);
    ASSERT_TRUE(Find(texts, "（控）"));
    EXPECT_EQ(Find(texts, "（控）")->x, title->x + 18 * 370 + 100);
    ASSERT_TRUE(Find(texts, "本社ビル改修工事"));
    EXPECT_EQ(Find(texts, "本社ビル改修工事")->x, L + 200);
    EXPECT_EQ(Find(texts, "本社ビル改修工事")->y, -(T + 400 + 500 - 370));
    ASSERT_TRUE(Find(texts, "No.M-12"));
    EXPECT_EQ(Find(texts, "No.M-12")->x, L + 28200 - 500);
    ASSERT_TRUE(Find(texts, "P 1"));
    EXPECT_EQ(Find(texts, "P 1")->x, L + 28200 - 2000);
    // The page number is centred in a strip one row high just below the frame: (580 - 370) / 2 =
    // 105 under the edge.
    EXPECT_EQ(Find(texts, "P 1")->y, -(T + 18980 + (580 - 370) / 2));
    ASSERT_TRUE(Find(texts, "見本電設"));
    EXPECT_FALSE(Find(texts, "電灯設備"));  // one name line only

    using Cells = std::map<int, std::string>;
    // The amounts are 2 × 1,234,567 and 2 × 1,000. The hours show three decimals, cut rather than
    // rounded: 1.23456 prints as 1.234.
    EXPECT_EQ(Row(dev, L, T, 0), (Cells{{0, "Ａ材"},
                                        {1, "材料00|2C"},
                                        {2, "2"},
                                        {3, "m"},
                                        {4, "1,234,567"},
                                        {5, "2,469,134"},
                                        {6, "1,000"},
                                        {7, "2,000"},
                                        {8, "1.234"},
                                        {9, "0.500"}}));
    EXPECT_EQ(Row(dev, L, T, 29)[1], "材料29|2C");
    // The gap between name and 規格, and the vertical centring.
    const LoggedText* name = Find(texts, "材料00");
    const LoggedText* spec = nullptr;
    // Every material row prints "2C", so the match on y picks the one belonging to the first row.
    for (const LoggedText& t : texts)
        if (t.text == "2C" && t.y == name->y) spec = &t;
    ASSERT_TRUE(spec);
    EXPECT_EQ(name->x, L + 1000 + 50);
    // 材料00 is 6 half-width cells of 185, and 規格 follows after a gap of 200.
    EXPECT_EQ(spec->x, name->x + 6 * 185 + 200);
    EXPECT_EQ(name->y, -(T + 1000 + 580 + (580 - 370) / 2));

    // Page 2 starts with the line after page 1's last; the total closes the list; amounts hidden
    // leave the hours.
    RecordingFormDevice second(caps);
    table.PrintPage(second, nullptr, Page(0, 30, 2), PageOptions{.noAmounts = 1, .noNumber = 1, .dx = 30, .dy = 20});
    EXPECT_EQ(Row(second, L, T, 0), (Cells{{0, "Ａ材"}, {1, "材料30|2C"}, {2, "2"}, {3, "m"}, {8, "1.234"}, {9, "0.500"}}));
    EXPECT_EQ(Row(second, L, T, 4), (Cells{{1, "合    計"}}));
    EXPECT_TRUE(Row(second, L, T, 5).empty());
    EXPECT_FALSE(Find(LoggedTexts(second), "No.M-12"));
    EXPECT_FALSE(Find(LoggedTexts(second), "（控）"));
    RecordingFormDevice shown(caps);
    table.PrintPage(shown, nullptr, Page(0, 30, 2), PageOptions{.dx = 30, .dy = 20});
    // 34 × 2,469,134 and 34 × 2,000. Amounts on the total line carry a yen sign, those on material
    // lines do not.
    EXPECT_EQ(Row(shown, L, T, 4), (Cells{{1, "合    計"}, {5, "\\83,950,556"}, {7, "\\68,000"}}));

    // Materials without a category print "他".
    RecordingFormDevice other(caps);
    table.PrintPage(other, nullptr, Page(255, 0, 3), PageOptions{.dx = 30, .dy = 20});
    EXPECT_EQ(Row(other, L, T, 0)[0], "他");
    EXPECT_EQ(Row(other, L, T, 0)[1], "雑品|2C");
}

TEST_F(ZairyouKubunGenkaPageTest, B4PagesInTenthsOfMillimetres)
{
    WriteMaterials(40);  // 40 lines and a total: 36 and 5
    table.BeginLayout(Request(kPaperB4), &header, 1);
    EXPECT_EQ(table.TableWidth(), 3380);
    EXPECT_EQ(table.LinesPerPage(), 36);
    EXPECT_EQ(table.BottomY(), 36 * 58 + 218);
    // 254 pixels per inch: a pixel is 0.1 mm.
    FormDeviceCaps caps;
    caps.pixelsPerInchX = caps.pixelsPerInchY = 254;
    caps.physicalWidth = caps.printableWidth = 3640;
    caps.physicalHeight = caps.printableHeight = 2570;
    // Centring gives 130, and the correction of 30 hundredths is 3 tenths of a millimetre: 133.
    const int L = (3640 - 3380) / 2 + 3;  // the correction arrives in 0.01 mm
    const int T = 50 + 2;
    RecordingFormDevice dev(caps);
    table.PrintPage(dev, nullptr, Page(0, 36, 2), PageOptions{.dx = 30, .dy = 20});
    EXPECT_TRUE(LogHas(dev, "SetMappingMode LoMetric"));
    EXPECT_TRUE(LogHas(dev, "SelectPen solid 3"));
    EXPECT_TRUE(LogHas(dev, "FrameRect " + std::to_string(L) + "," + std::to_string(-(T + 160)) + "," +
                                std::to_string(L + 3380) + "," + std::to_string(-(T + 36 * 58 + 218))));
    EXPECT_TRUE(LogHas(dev, " h=37 w=0"));  // 10.5 pt in 0.1 mm
    using Cells = std::map<int, std::string>;
    EXPECT_EQ(Row(dev, L, T, 0)[1], "材料36|2C");
    EXPECT_EQ(Row(dev, L, T, 4), (Cells{{1, "合    計"}, {5, "\\98,765,360"}, {7, "\\80,000"}}));
    const auto texts = LoggedTexts(dev);
    ASSERT_TRUE(Find(texts, "P 2"));
    EXPECT_EQ(Find(texts, "P 2")->x, L + 3380 - 200);
    EXPECT_FALSE(Find(texts, "見本電設"));  // the second company's print name is empty
    // A heading narrower than 41 % of its column is spread over that span: 名称／規格 (180 of
    // 1,320) is, 単位 (72 of 130) is not.
    std::string nameHeading, unitHeading;
    for (const std::string& c : dev.Calls()) {
        // The raw calls are searched because the character spacing under test is part of the
        // TextOut entry.
        if (c.find("\"名称／規格\"") != std::string::npos) nameHeading = c;
        if (c.find("\"単位\"") != std::string::npos) unitHeading = c;
    }
    // 41 % of 1,320 is 541. Each of the five characters is 36 wide, and the remaining 505 is
    // divided over the four gaps, giving 126.
    EXPECT_NE(nameHeading.find(" dx=" + std::to_string((541 - 180 / 5) / 4) + ","), std::string::npos) << nameHeading;
    // The spread heading is centred in its column: (1,320 - 541) / 2 = 389 from the column's left
    // edge. rfind with position 0 tests that the entry begins with this text.
    EXPECT_EQ(nameHeading.rfind("TextOut " + std::to_string(L + 100 + (1320 - 541) / 2) + ",", 0), 0u) << nameHeading;
    // 41 % of 130 is about 53, less than the heading's own 72, so it is drawn without spacing.
    EXPECT_EQ(unitHeading.find(" dx="), std::string::npos) << unitHeading;
}

}  // namespace
