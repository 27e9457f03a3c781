// The one-off totals without a window: the year's rows with their texts and totals under the
// three filters, the listing limit, the key's round trip through its hidden cell, the payment
// write, databases that do not open, and the printout "[工事集計表]" on the recording device.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/Money.h"
#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "oneoff/TanpyouInsatsu.h"
#include "oneoff/TanpyouShuukei.h"
#include "oneoff/TanpyouShuukeiInsatsu.h"
#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "printing/InsatsuShoshiki.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"

namespace {

// Literals here are UTF-8 and the records hold CP932, so texts are converted on the way in and
// back before they are compared.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }
std::string Utf8(const std::string& cp932) { return Cp932ToUtf8(cp932); }

class TanpyouShuukeiTest : public DataFolderTest {
protected:
    // Adds a customer and returns the code the master gave it. The class is written first because
    // the customer record refers to it by code; without a class name the code stays 0. Tests that
    // need two classes give them different slots.
    static int AddCustomer(const char* name, const char* className = nullptr, int slot = 1)
    {
        CTokuisakiDb db;
        std::int32_t bunrui = 0;
        if (className) {
            TokuisakiBunruiRec b{};
            CopySjisField(b.name, Sjis(className));
            EXPECT_EQ(1, db.AddBunrui(&b, slot));
            bunrui = b.code;
        }
        EXPECT_TRUE(db.Open(1));
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis(name));
        r.bunrui = bunrui;
        EXPECT_EQ(1, db.Write(&r));
        return r.code;
    }
    // The customer is marked as deleted, and slips keep the code they were written with. That is
    // what the filter test relies on.
    static void DeleteCustomer(int code)
    {
        CTokuisakiDb db;
        ASSERT_TRUE(db.Open(1));
        ASSERT_EQ(1, db.MarkDeleted(code));
    }
    // Writes a slip and returns the key it got. `yen` is in whole yen; the invoice amount is half
    // the estimate, so the two totals differ and cannot be mixed up unnoticed. By default there is
    // an estimate date and no invoice date.
    static std::int64_t AddSlip(const char* kenmei, int year, int customer, std::int64_t yen,
                                std::int64_t ledger = 0, PackedDate mitsumori = {2020, 5, 1}, PackedDate seikyuu = {})
    {
        CTanpyouDaityouDb db;
        EXPECT_EQ(db.Open(1), 1);
        TanpyouDaityouRec r;
        CopySjisField(r.kenmei, Sjis(kenmei));
        CopySjisField(r.fileName, "1UH419050703R");
        CopySjisField(r.mitsumoriNo, "M-0001");
        r.folderKey = ledger;
        r.tokuisakiCode = customer;
        r.nendo = year;
        r.mitsumoriKingaku = yen * kYen;
        r.seikyuuKingaku = yen * kYen / 2;
        r.mitsumoriSakusei = mitsumori;
        r.seikyuuSakusei = seikyuu;
        EXPECT_EQ(db.WriteSlip(&r), 1);
        return r.key;
    }
    // Sorted, because the order of the listing is not what these tests check. The expected lists
    // must therefore be in UTF-8 byte order.
    static std::vector<std::string> Names(const TanpyouShuukeiResult& r)
    {
        std::vector<std::string> out;
        for (const TanpyouShuukeiRow& row : r.rows) out.push_back(Utf8(row.Cell(1)));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(TanpyouShuukeiTest, RowTextsAndTotals)
{
    const int a = AddCustomer("青山電設株式会社", "工事業者");
    TanpyouDaityouRec r;
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        CopySjisField(r.kenmei, Sjis("第二工場照明改修"));
        CopySjisField(r.fileName, "1UH419050703R");
        CopySjisField(r.mitsumoriNo, "M-0012");
        CopySjisField(r.seikyuuNo, "S-0007");
        r.tokuisakiCode = a;
        r.nendo = 2024;
        r.mitsumoriKingaku = 1234567 * kYen;
        r.jikkouKingaku = 0;
        // One yen is 10000 units, so this is 10,005,000. The cell shows 1,001, but the total below
        // keeps the half yen: amounts are added before rounding, not from the cell texts.
        r.seikyuuKingaku = 1000 * kYen + 5000;  // 1000.5 yen shows rounded
        r.mitsumoriSakusei = {2024, 4, 3};
        r.mitsumoriInsatsu = {1900, 1, 1};   // no date
        r.seikyuuSakusei = {2025, 3, 31};
        r.nyuukin = 1;
        ASSERT_EQ(db.WriteSlip(&r), 1);
    }
    // A slip of the next fiscal year for the same customer, which must stay out of the list and
    // the totals of 2024.
    AddSlip("翌年度の工事", 2025, a, 500);

    const TanpyouShuukeiResult res = LoadTanpyouShuukei(2024, ShuukeiJouken{});
    ASSERT_TRUE(res.ledgerOpened);
    ASSERT_EQ(res.rows.size(), 1u);
    const TanpyouShuukeiRow& row = res.rows[0];
    // Texts for columns 1 onward, so column c is expected[c - 1]. The 1900 date gives the empty
    // text in column 10, a payment flag of 1 gives 有 in column 13, and the unset invoice print
    // date leaves column 12 empty.
    const char* expected[kTanpyouShuukeiColumns] = {"第二工場照明改修", "青山電設株式会社", "工事業者", "M-0012",
                                                    "S-0007", "1,234,567", "1,001", "", "2024.04.03", "",
                                                    "2025.03.31", "", "有", ""};
    for (int c = 1; c < kTanpyouShuukeiColumns; ++c) EXPECT_EQ(Utf8(row.Cell(c)), expected[c - 1]) << "column " << c;
    // The key column carries the slip's key as text; the list uses it to get back to the ledger
    // row, so it must parse to the same value.
    EXPECT_EQ(ParseShuukeiKeyText(row.Cell(kTanpyouShuukeiKeyCol)), Val(r.key));
    EXPECT_EQ(res.mitsumoriTotal, 1234567 * kYen);
    EXPECT_EQ(res.seikyuuTotal, 1000 * kYen + 5000);

    // A year without rows: nothing listed, both totals zero.
    const TanpyouShuukeiResult none = LoadTanpyouShuukei(2023, ShuukeiJouken{});
    // The ledger does open here. An empty year is a normal result, unlike the failure in
    // DatabasesThatDoNotOpen, where ledgerOpened is false.
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.mitsumoriTotal + none.seikyuuTotal, 0);
}

TEST_F(TanpyouShuukeiTest, FiltersByCustomerAndClass)
{
    const int aoyama = AddCustomer("青山電設", "工事業者", 1);
    const int sakamoto = AddCustomer("坂本 一郎", "個人", 2);
    const int gone = AddCustomer("閉店した商店", nullptr);
    // AddCustomer returns just the customer's code, so the class codes are read back from the
    // master.
    std::int32_t kouji = 0, kojin = 0;
    {
        CTokuisakiDb db;
        TokuisakiRec c{};
        ASSERT_TRUE(db.Open(0));
        ASSERT_EQ(db.ReadByCode(aoyama, &c), 1);
        kouji = c.bunrui;
        ASSERT_EQ(db.ReadByCode(sakamoto, &c), 1);
        kojin = c.bunrui;
    }
    // The deleted customer had the class of 工事業者: it no longer counts as one.
    {
        CTokuisakiDb db;
        ASSERT_TRUE(db.Open(1));
        TokuisakiRec c{};
        ASSERT_EQ(db.ReadByCode(gone, &c), 1);
        // The class is set before the deletion, so the customer would match the class filter if
        // deleted records were still counted.
        c.bunrui = kouji;
        ASSERT_EQ(db.Write(&c), 1);
    }
    DeleteCustomer(gone);
    AddSlip("照明改修", 2024, aoyama, 100);
    AddSlip("空調更新", 2024, sakamoto, 200);
    AddSlip("店舗改装", 2024, gone, 300);
    AddSlip("倉庫動力", 2024, 999, 400);  // a code the master never had

    // Kind 0 lists the whole year. Kind 1 compares the code stored in the slip, so a deleted
    // customer still matches. Kind 2 needs the class from the master, which a deleted or unknown
    // customer no longer has. Kind 3 is outside the known filters and lists nothing, although both
    // of its codes would match a slip.
    struct Case {
        int kind;
        std::int32_t customer;
        std::int32_t bunrui;
        std::vector<std::string> names;
    } cases[] = {
        {0, 0, 0, {"倉庫動力", "店舗改装", "照明改修", "空調更新"}},
        {1, sakamoto, 0, {"空調更新"}},
        {1, gone, 0, {"店舗改装"}},  // the code still matches
        {2, 0, kouji, {"照明改修"}},
        {2, 0, kojin, {"空調更新"}},
        {3, aoyama, kouji, {}},
    };
    for (const Case& c : cases) {
        ShuukeiJouken f;
        f.kind = c.kind;
        f.tokuisakiCode = c.customer;
        f.bunruiCode = c.bunrui;
        const TanpyouShuukeiResult r = LoadTanpyouShuukei(2024, f);
        EXPECT_EQ(Names(r), c.names) << "kind " << c.kind;
        for (const TanpyouShuukeiRow& row : r.rows) {
            if (Utf8(row.Cell(1)) == "店舗改装" || Utf8(row.Cell(1)) == "倉庫動力") {
                EXPECT_EQ(row.Cell(2), "");  // deleted or unknown customer: no name, no class
                EXPECT_EQ(row.Cell(3), "");
            }
        }
    }
}

TEST_F(TanpyouShuukeiTest, RowsPastTheLimitAreNeitherListedNorTotalled)
{
    // Estimates of 1000, 2000, 3000 and 4000 yen, 10000 together. With a limit of 3 one is
    // dropped, and whichever it is, the total must equal the sum of the listed rows. The test does
    // not fix which slip falls out.
    for (int i = 1; i <= 4; ++i) AddSlip("工事", 2024, 0, i * 1000);
    const TanpyouShuukeiResult r = LoadTanpyouShuukei(2024, ShuukeiJouken{}, 3);
    ASSERT_EQ(r.rows.size(), 3u);
    std::int64_t listed = 0;
    for (const TanpyouShuukeiRow& row : r.rows) listed += row.amount[0];
    EXPECT_EQ(r.mitsumoriTotal, listed);
    EXPECT_LT(r.mitsumoriTotal, 10000 * kYen);
}

// Documents at the ends of the amount range add up to that end, never to a sum of the other sign.
TEST_F(TanpyouShuukeiTest, TotalsSaturateAtTheEndsOfTheRange)
{
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    struct Case {
        int year;
        // Each pair has its own year, so the cases do not mix. Two maxima stay at the maximum and
        // two minima at the minimum. The maximum plus the minimum is exactly -1, and the maximum
        // less one yen is exact too, so sums that fit must not be clamped.
        std::int64_t a, b, total;
    } cases[] = {{2021, hi, hi, hi}, {2022, lo, lo, lo}, {2023, hi, lo, -1}, {2024, hi, -kYen, hi - kYen}};
    for (const Case& c : cases) {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        for (std::int64_t amount : {c.a, c.b}) {
            TanpyouDaityouRec r;
            CopySjisField(r.fileName, "1UH419050703R");
            r.nendo = c.year;
            r.mitsumoriKingaku = r.seikyuuKingaku = amount;
            ASSERT_EQ(db.WriteSlip(&r), 1);
        }
        // The writing connection is closed before the loader opens the same ledger for itself.
        db.Close();
        const TanpyouShuukeiResult res = LoadTanpyouShuukei(c.year, ShuukeiJouken{});
        ASSERT_EQ(res.rows.size(), 2u);
        EXPECT_EQ(res.mitsumoriTotal, c.total) << c.year;
        EXPECT_EQ(res.seikyuuTotal, c.total) << c.year;
    }
}

TEST_F(TanpyouShuukeiTest, KeyTextRoundTripsEveryKey)
{
    // The smallest 64-bit value is the hard case: its magnitude does not fit the signed type, so a
    // conversion that negates first would overflow. Its neighbour, one higher, is the lowest value
    // whose magnitude does fit. Zero and -1 cover the sign.
    for (std::int64_t key : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{260512093015123},
                             std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::min() + 1})
        EXPECT_EQ(ParseShuukeiKeyText(ShuukeiKeyText(key)), key) << ShuukeiKeyText(key);
}

TEST_F(TanpyouShuukeiTest, NyuukinWriteFindsTheRowByKey)
{
    // Two slips of the same year and amount, so a write that looked at anything but the key could
    // hit the wrong one. The second must keep its 0.
    const std::int64_t key = AddSlip("照明改修", 2024, 0, 100);
    const std::int64_t other = AddSlip("空調更新", 2024, 0, 100);
    EXPECT_EQ(WriteTanpyouNyuukin(key, 1), 1);
    TanpyouDaityouRec r;
    ASSERT_TRUE(TanpyouRowExists(key, &r));
    EXPECT_EQ(Val(r.nyuukin), 1);
    ASSERT_TRUE(TanpyouRowExists(other, &r));
    EXPECT_EQ(Val(r.nyuukin), 0);
    EXPECT_EQ(WriteTanpyouNyuukin(key + 12345, 1), 0);  // gone: nothing written
    // The flag can be taken back as well; writing 0 also counts as one row written.
    EXPECT_EQ(WriteTanpyouNyuukin(key, 0), 1);
    ASSERT_TRUE(TanpyouRowExists(key, &r));
    EXPECT_EQ(Val(r.nyuukin), 0);
}

TEST_F(TanpyouShuukeiTest, DatabasesThatDoNotOpen)
{
    const int a = AddCustomer("青山電設", "工事業者");
    AddSlip("照明改修", 2024, a, 100);
    // The customer master is a folder now: rows are listed without names and classes.
    const std::filesystem::path master = Folders::Master() / CTokuisakiDb::kFileName;
    std::filesystem::remove(master);
    std::filesystem::create_directory(master);
    TanpyouShuukeiResult r = LoadTanpyouShuukei(2024, ShuukeiJouken{});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].Cell(2), "");
    EXPECT_EQ(r.mitsumoriTotal, 100 * kYen);
    ShuukeiJouken byClass;
    byClass.kind = 2;
    // Classes come from the master, so without it no slip can match a class and the filtered list
    // is empty.
    EXPECT_TRUE(LoadTanpyouShuukei(2024, byClass).rows.empty());

    // The ledger database is a folder: an empty list after the database's own message.
    const std::filesystem::path ledger = Folders::Tanpatu() / CTanpyouDaityouDb::kFileName;
    std::filesystem::remove(ledger);
    std::filesystem::create_directory(ledger);
    // Drops the messages of the earlier steps, so that the check at the end sees just what the
    // ledger's failure reported.
    messages.Clear();
    r = LoadTanpyouShuukei(2024, ShuukeiJouken{});
    // The flag tells a ledger that failed to open from a year without slips; the rows are empty in
    // both cases.
    EXPECT_FALSE(r.ledgerOpened);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_FALSE(messages.Messages().empty());
}

// ---- the printout

class TanpyouShuukeiPrintTest : public DataFolderTest {
protected:
    // A landscape sheet in tenths of a millimetre: 7016 pixels * 254 / 600 is 2970. The mapping
    // mode is set here because the tests call PrintPage directly. In this mode y grows upward, so
    // positions on the sheet are negative.
    static RecordingFormDevice Landscape(int paper)
    {
        FormDeviceCaps c;  // 600 pixels per inch, no margins
        c.physicalWidth = c.printableWidth = paper == kPaperA4 ? 7016 : 8598;    // 297 / 364 mm
        c.physicalHeight = c.printableHeight = paper == kPaperA4 ? 4961 : 6071;  // 210 / 257 mm
        RecordingFormDevice dc(c);
        dc.SetMappingMode(MappingMode::LoMetric);
        return dc;
    }
    // cell[] counts from 0 while Cell() counts from 1, so the subject is cell[0] here and Cell(1)
    // in the tests above. The texts are set ready to print, and `amount` is left alone.
    static TanpyouShuukeiRow Row(const char* kenmei, const char* customer = "")
    {
        TanpyouShuukeiRow r;
        r.cell[0] = Sjis(kenmei);
        r.cell[1] = Sjis(customer);
        r.cell[5] = "1,234,567";
        r.cell[12] = Sjis("無");
        return r;
    }
    // The font width each text was drawn with.
    static std::map<std::string, int> TextFonts(const RecordingFormDevice& dc)
    {
        std::map<std::string, int> out;
        // The log names a font just when it is selected, so the last width seen is carried forward
        // to the texts that follow. A text drawn more than once keeps the width of its last
        // drawing.
        int width = -1;
        for (const std::string& call : dc.Calls()) {
            if (call.rfind("SelectFont ", 0) == 0) width = std::stoi(call.substr(call.find(" w=") + 3));
            const std::size_t q = call.find('"');
            if (call.rfind("TextOut ", 0) == 0 && q != std::string::npos)
                out[call.substr(q + 1, call.find('"', q + 1) - q - 1)] = width;
        }
        return out;
    }
    // Compares the start of a call, so parameters after the given prefix are not checked.
    static bool Has(const RecordingFormDevice& dc, const std::string& prefix)
    {
        for (const std::string& call : dc.Calls())
            if (call.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Counts calls that hold the text between quotes, so "P-1" is not found in "P-10" and the row
    // number "  30" is not found in the count line.
    static int CountText(const RecordingFormDevice& dc, const std::string& text)
    {
        int n = 0;
        for (const std::string& call : dc.Calls())
            if (call.find("\"" + text + "\"") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(TanpyouShuukeiPrintTest, ColumnTablesAndRowsPerPage)
{
    TanpyouShuukeiColumn cols[kTanpyouShuukeiPrintColumns];
    // The A4 table ends with column 13, which starts at 2631 and is 80 wide. On B4 the columns
    // before the dates take 61 less, 2570, and the four date columns fill the 760 up to 3330.
    EXPECT_EQ(FillTanpyouShuukeiColumns(kPaperA4, cols), 2711);
    EXPECT_EQ(cols[9].width + cols[10].width + cols[11].width + cols[12].width, 0);  // no dates on A4
    EXPECT_EQ(cols[13].offset, 2631);
    EXPECT_EQ(cols[14].width, 0);
    EXPECT_EQ(FillTanpyouShuukeiColumns(kPaperB4, cols), 3410);
    EXPECT_EQ(cols[9].offset, 2570);
    EXPECT_EQ(cols[13].offset, 3330);
    // Papers the list is not printed on give 0 rows, which also marks them as unsupported.
    const struct {
        int paper, rows;
    } perPage[] = {{kPaperA4, 29}, {kPaperB4, 36}, {kPaperA3, 0}, {kPaperB5, 0}};
    for (const auto& c : perPage) EXPECT_EQ(TanpyouShuukeiRowsPerPage(c.paper), c.rows) << c.paper;

    InsatsuShijiRec r;
    // The request covers pages 1 to 9999, so its range never has to follow the number of rows; the
    // document name carries the paper.
    MakeTanpyouShuukeiRequest(&r, kPaperB4, 3);
    EXPECT_EQ(RequestDocumentName(r), Sjis("単票集計表 Ｂ４横"));
    EXPECT_EQ(Val(r.form), 36);
    EXPECT_EQ(Val(r.paper), kPaperB4);
    EXPECT_EQ(Val(r.orientation), kOrientLandscape);
    EXPECT_EQ(Val(r.firstPage), 1);
    EXPECT_EQ(Val(r.lastPage), 9999);
    EXPECT_EQ(Val(r.copies), 3);
}

TEST_F(TanpyouShuukeiPrintTest, PageGeometryCaptionsAndFooter)
{
    CTanpyouShuukeiInsatsu print;
    ASSERT_TRUE(print.PrepareColumns(kPaperA4));
    // Thirty equal rows are one more than an A4 page holds, so the counts below show where the
    // page breaks.
    std::vector<TanpyouShuukeiRow> rows(30, Row("照明改修"));
    TanpyouShuukeiSummary sum;
    sum.year = 2020;
    sum.mitsumoriTotal = 1234567 * kYen;
    sum.seikyuuTotal = 0;
    sum.company = Sjis("青山電設株式会社");
    RecordingFormDevice dc = Landscape(kPaperA4);
    TanpyouPageRec page;
    page.firstRow = 0;
    page.rows = 29;
    page.pageNo = 1;
    print.PrintPage(dc, page, rows, sum);

    // Centred: (2970 - 2711) / 2 = 129 across, (2100 - 33 * 58) / 2 = 93 down.
    EXPECT_EQ(print.Left(), 129);
    EXPECT_EQ(print.Top(), 93);
    // The title is centred on the table: 129 + 2711 / 2 = 1484. In the log align=6 is centred and
    // align=0 starts at the left.
    EXPECT_TRUE(Has(dc, "TextOut 1484,-93 align=6 \"[工事集計表]\""));
    // The summary line (body font 35 high, its top 93 + 58 + 12) with the era of the fiscal year.
    EXPECT_TRUE(Has(dc, "TextOut 191,-163 align=0 \"令和2年度(2020年)\""));
    // The count is that of the whole list, 30, although this page draws 29; it is padded to four
    // places. The totals come from the summary and print without separators.
    EXPECT_EQ(CountText(dc, "件数:  30件"), 1);
    EXPECT_EQ(CountText(dc, "見積金額合計:1234567円"), 1);
    EXPECT_EQ(CountText(dc, "請求金額合計:0円"), 1);
    // Frame 3 wide from the caption row to below row 29; a thin line under every row.
    EXPECT_TRUE(Has(dc, "FrameRect 129,-209,2840,-1949"));
    EXPECT_TRUE(Has(dc, "Line 129,-1949,2840,-1949"));
    // "分類" (68 wide) is narrower than 40 % of 180: spread from the span's left, 38 apart.
    const int bunrui = 129 + 93 + 580 + 580;
    EXPECT_TRUE(Has(dc, "TextOut " + std::to_string(bunrui + 54) + ",-222 align=0 \"分\""));
    EXPECT_TRUE(Has(dc, "TextOut " + std::to_string(bunrui + 92) + ",-222 align=0 \"類\""));
    EXPECT_EQ(CountText(dc, "入金"), 1);  // centred whole in its 80
    EXPECT_EQ(CountText(dc, "見積作成日"), 0);
    // 29 rows on the first page, numbered, amounts right-aligned 5 in.
    EXPECT_EQ(CountText(dc, "  29"), 1);
    EXPECT_EQ(CountText(dc, "  30"), 0);
    EXPECT_EQ(CountText(dc, "1,234,567"), 29);
    // Footer: the page number 210 left of the table's end and the company centred.
    EXPECT_TRUE(Has(dc, "TextOut 2630,-1960 align=0 \"P-1\""));
    EXPECT_TRUE(Has(dc, "TextOut 1484,-1960 align=6 \"青山電設株式会社\""));

    // Page 2 holds the 30th row only.
    RecordingFormDevice dc2 = Landscape(kPaperA4);
    page.firstRow = 29;
    page.pageNo = 2;
    print.PrintPage(dc2, page, rows, sum);
    EXPECT_EQ(CountText(dc2, "  30"), 1);
    EXPECT_EQ(CountText(dc2, "1,234,567"), 1);
    EXPECT_TRUE(Has(dc2, "TextOut 2630,-1960 align=0 \"P-2\""));
}

TEST_F(TanpyouShuukeiPrintTest, SummaryYearTitles)
{
    // The era changes with the fiscal year as a whole: 2018 is still 平成30, 2018 - 1988, and 2019
    // is 令和1, 2019 - 2018. The first year prints as 1 and not as 元.
    const struct {
        int year;
        const char* title;
    } cases[] = {{2005, "平成17年度(2005年)"}, {2018, "平成30年度(2018年)"}, {2019, "令和1年度(2019年)"},
                 {2020, "令和2年度(2020年)"},  {2026, "令和8年度(2026年)"}};
    CTanpyouShuukeiInsatsu print;
    ASSERT_TRUE(print.PrepareColumns(kPaperB4));
    for (const auto& c : cases) {
        TanpyouShuukeiSummary sum;
        sum.year = c.year;
        RecordingFormDevice dc = Landscape(kPaperB4);
        TanpyouPageRec page;
        page.rows = 36;
        page.pageNo = 1;
        // An empty list still prints its summary line and captions, which is all these checks
        // need.
        print.PrintPage(dc, page, {}, sum);
        EXPECT_EQ(CountText(dc, c.title), 1) << c.year;
        EXPECT_EQ(CountText(dc, "見積作成日"), 1);  // B4 prints the dates
    }
}

TEST_F(TanpyouShuukeiPrintTest, NamesTooWideTakeACondensedFace)
{
    // Byte widths on the recording device: 17 in the body font, the font's width otherwise.
    const struct {
        const char* kenmei;
        const char* customer;
        int kenmeiFont;
        int customerFont;
    } cases[] = {
        {"短い件名", "短い得意先", 0, 0},
        // 34 bytes = 578: past the subject's 575, within the customer's 580.
        {"一二三四五六七八九十一二三四五六七", "十九八七六五四三二一十九八七六五四", 13, 0},
        // 60 bytes = 1020; 75 % of it is still wider than 580.
        {"一二三四五六七八九十一二三四五六七八", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", 13, 8},
    };
    CTanpyouShuukeiInsatsu print;
    ASSERT_TRUE(print.PrepareColumns(kPaperA4));
    for (const auto& c : cases) {
        RecordingFormDevice dc = Landscape(kPaperA4);
        TanpyouPageRec page;
        page.rows = 29;
        page.pageNo = 1;
        print.PrintPage(dc, page, {Row(c.kenmei, c.customer)}, TanpyouShuukeiSummary{});
        const std::map<std::string, int> fonts = TextFonts(dc);
        // at() throws for a text that was not drawn, so a missing name fails the test instead of
        // reading as width 0.
        EXPECT_EQ(fonts.at(c.kenmei), c.kenmeiFont) << c.kenmei;
        EXPECT_EQ(fonts.at(c.customer), c.customerFont) << c.customer;
        // Left, 3 in, clipped to the cell less its last unit.
        const std::string prefix = "TextOut " + std::to_string(129 + 93 + 3) + ",";
        bool clipped = false;
        for (const std::string& call : dc.Calls())
            if (call.rfind(prefix, 0) == 0 && call.find(c.kenmei) != std::string::npos)
                clipped = call.find("clip=222,-267,801,-325") != std::string::npos;
        EXPECT_TRUE(clipped) << c.kenmei;
    }
}

TEST_F(TanpyouShuukeiPrintTest, ViewLoopPagesFollowTheRowsPerPage)
{
    class List : public ITanpyouShuukeiFace {
    public:
        int count = 0;
        // Uses the real rows-per-page function, so the test joins it to the loop's page count; the
        // drawing is left empty because no page is printed.
        int GetRowsPerPage(int paper) const override { return TanpyouShuukeiRowsPerPage(paper); }
        int GetCount() const override { return count; }
        void PrintPage(IFormDevice&, const CPrintInfo*, const TanpyouPageRec&, const PageOptions&) override {}
    } list;
    CTanpyouInsatsu loop;
    loop.SetShuukei(&list);
    InsatsuShijiRec r;
    // The request is bound once and refilled for each case below, so the loop reads the current
    // values through this pointer and `r` has to stay alive with it.
    loop.SetRequest(&r);
    const struct {
        // Pages are rounded up: 30 rows at 29 per page give 2, and 29 give 1. An empty list still
        // gives one page. On B4 the break comes after 36 rows.
        int paper, count, pages;
    } cases[] = {{kPaperA4, 30, 2}, {kPaperA4, 29, 1}, {kPaperA4, 0, 1}, {kPaperB4, 36, 1}, {kPaperB4, 37, 2}};
    for (const auto& c : cases) {
        MakeTanpyouShuukeiRequest(&r, c.paper, 1);
        list.count = c.count;
        loop.BuildPageList();
        EXPECT_EQ(loop.PageCount(), c.pages) << c.paper << " " << c.count;
    }
}

}  // namespace
