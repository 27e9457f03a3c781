/*
 * Tests the yearly summary of ledger jobs in two halves. The first fills customer and ledger
 * databases in the fixture's data folder, runs FillShuukei over them and checks rows, totals, the
 * row limit and what happens when a database cannot be opened. The second builds rows in memory
 * and prints them through CShuukeiInsatsu onto a recording device, whose logged calls stand for
 * the paper. There the order is SetList, StartPrint, OnPreparePrinting, then the page loop. Stored
 * texts are in code page 932, so literals are converted on the way in and results back to UTF-8
 * for comparing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/Money.h"
#include "customers/TokuisakiDb.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/SekisanShuukei.h"
#include "ledger/ShuukeiInsatsu.h"
#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }
std::string Utf8(const std::string& cp932) { return Cp932ToUtf8(cp932); }

// The helpers write through the database classes themselves, so the records get real codes and
// keys. They use EXPECT rather than ASSERT because a fatal assertion cannot stand in a function
// that returns a value.
class ShuukeiFillTest : public DataFolderTest {
protected:
    static int AddClass(const char* name, int slot)
    {
        CTokuisakiDb db;
        TokuisakiBunruiRec b{};
        CopySjisField(b.name, Sjis(name));
        EXPECT_EQ(1, db.AddBunrui(&b, slot));
        // Read only after AddBunrui, which gives the class its code; until then it is 0.
        return b.code;
    }
    static int AddCustomer(const char* name, int bunrui)
    {
        CTokuisakiDb db;
        EXPECT_TRUE(db.Open(1));
        TokuisakiRec r{};
        CopySjisField(r.name, Sjis(name));
        r.bunrui = bunrui;
        EXPECT_EQ(1, db.Write(&r));
        return r.code;
    }
    // Amounts are given in whole yen and scaled by kYen here. A date left as {} counts as not set.
    // The key returned is the one the record has after WriteDaityou, so it must not be read
    // earlier.
    static std::int64_t AddRow(const char* kenmei, int year, int customer, PackedDate mSaku, PackedDate mIns,
                               std::int64_t teishutsu, std::int64_t seikyuu = 0, PackedDate sSaku = {},
                               PackedDate sIns = {}, PackedDate gSaku = {}, int keishiki = 0)
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        CopySjisField(r.kenmei1, Sjis(kenmei));
        CopySjisField(r.fileName, "1UH419050703R");
        r.nendo = year;
        r.tokuisakiCode = customer;
        r.mitsumoriSakusei = mSaku;
        r.mitsumoriInsatsu = mIns;
        r.teishutsuKingaku = teishutsu * kYen;
        // Half the submitted amount, so that a row added with 1000 must show 500 in its own cell.
        r.jikkouKingaku = teishutsu * kYen / 2;
        r.seikyuuKingaku = seikyuu * kYen;
        r.seikyuuSakusei = sSaku;
        r.seikyuuInsatsu = sIns;
        r.sougouSakusei = gSaku;
        r.keishiki = keishiki;
        EXPECT_TRUE(db.WriteDaityou(r));
        return r.key;
    }
    // Sorted, so the comparisons do not depend on the order in which FillShuukei lists the rows.
    static std::vector<std::string> Names(const ShuukeiResult& r)
    {
        std::vector<std::string> out;
        for (const ShuukeiRow& row : r.rows) out.push_back(Utf8(row.kenmei1));
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(ShuukeiFillTest, ListsTheYearByEachCriterionWithItsTotals)
{
    const int kouji = AddClass("工事業者", 1);
    const int other = AddClass("個人", 2);
    const int a = AddCustomer("青山電設", kouji);
    const int b = AddCustomer("坂本様", other);
    // A is the complete job and the only one with an invoice amount, so the invoice total must
    // come out as exactly 900.
    AddRow("A工事", 2024, a, {2024, 5, 1}, {2024, 5, 2}, 1000, 900, {2024, 6, 1}, {2024, 6, 2});
    AddRow("B工事", 2024, b, {2024, 5, 3}, {}, 2000);  // no print date: no amount, not totalled
    AddRow("C工事", 2024, a, {}, {}, 0, 0, {}, {}, {2024, 7, 1}, 2);  // only a combined invoice
    AddRow("D工事", 2024, b, {}, {2024, 1, 1}, 5000);  // no creation date at all: never listed
    AddRow("E工事", 2023, a, {2023, 5, 1}, {2023, 5, 1}, 7000);
    AddRow("F工事", 2024, 999, {2024, 8, 1}, {2024, 8, 2}, 300);  // its customer is missing

    ShuukeiJouken all;
    ShuukeiResult r = FillShuukei(2024, all);
    EXPECT_EQ((std::vector<std::string>{"A工事", "B工事", "C工事", "F工事"}), Names(r));
    // 1000 from A plus 300 from F. B is listed but its 2000 stays out because it has no print
    // date. A missing customer, as for F, costs the row its name and class but not its amount.
    EXPECT_EQ(1300 * kYen, r.mitsumoriTotal);
    EXPECT_EQ(900 * kYen, r.seikyuuTotal);
    EXPECT_FALSE(r.Cut());
    for (const ShuukeiRow& row : r.rows) {
        const std::string k = Utf8(row.kenmei1);
        if (k == "A工事") {
            EXPECT_EQ("青山電設", Utf8(row.cell[1]));
            EXPECT_EQ("工事業者", Utf8(row.cell[2]));
            EXPECT_EQ("1,000", row.cell[5]);
            EXPECT_EQ("900", row.cell[6]);
            EXPECT_EQ("500", row.cell[7]);
            EXPECT_EQ("歩掛計算", Utf8(row.cell[8]));
            EXPECT_EQ("2024.05.01", row.cell[9]);
            EXPECT_EQ("2024.06.02", row.cell[12]);
            EXPECT_EQ("無", Utf8(row.cell[13]));
            // Cell 15 carries the ledger key as text, so a row's record can be found again from
            // its cells alone.
            EXPECT_EQ(Val(row.key), ParseShuukeiKeyText(row.cell[15]));
        } else if (k == "B工事") {
            EXPECT_EQ("", row.cell[5]);
            EXPECT_EQ("", row.cell[7]);
        } else if (k == "C工事") {
            EXPECT_EQ("2024.07.01", row.cell[11]);  // the combined invoice's date stands in
            EXPECT_EQ("複合計算", Utf8(row.cell[8]));
        } else if (k == "F工事") {
            EXPECT_EQ("", row.cell[1]);
            EXPECT_EQ("", row.cell[2]);
        }
    }

    ShuukeiJouken one;
    // Kind 1 selects by customer and kind 2 by customer class, while kind 3 lists nothing. D's
    // customer is in the class asked for below, yet D still lacks a creation date, so only B is
    // left.
    one.kind = 1;
    one.tokuisakiCode = a;
    EXPECT_EQ((std::vector<std::string>{"A工事", "C工事"}), Names(FillShuukei(2024, one)));
    ShuukeiJouken cls;
    cls.kind = 2;
    cls.bunruiCode = other;
    EXPECT_EQ((std::vector<std::string>{"B工事"}), Names(FillShuukei(2024, cls)));
    ShuukeiJouken bad;
    bad.kind = 3;
    EXPECT_TRUE(FillShuukei(2024, bad).rows.empty());
    EXPECT_TRUE(FillShuukei(2025, all).rows.empty());

    // Beyond the limit the first rows are listed and totalled and the cut is reported.
    const ShuukeiResult cut = FillShuukei(2024, all, 2);
    EXPECT_EQ(2u, cut.rows.size());
    // The jobs beyond the limit are still counted: 4 found, 2 kept.
    EXPECT_EQ(4, cut.matched);
    EXPECT_TRUE(cut.Cut());
}

// Two jobs at the largest amount the ledger holds: the totals stop at the limit rather than wrap
// round to a negative figure.
TEST_F(ShuukeiFillTest, TotalsSaturate)
{
    const int a = AddCustomer("青山電設", 0);
    // The largest whole-yen amount whose product with kYen still fits in 64 bits. AddRow therefore
    // does not overflow when it scales the amount; only the sum of the two jobs would.
    const std::int64_t most = std::numeric_limits<std::int64_t>::max() / kYen;
    for (const char* k : {"A工事", "B工事"})
        AddRow(k, 2024, a, {2024, 5, 1}, {2024, 5, 2}, most, most, {2024, 6, 1}, {2024, 6, 2});
    const ShuukeiResult r = FillShuukei(2024, ShuukeiJouken{});
    ASSERT_EQ(2u, r.rows.size());
    EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), r.mitsumoriTotal);
    EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), r.seikyuuTotal);
}

TEST_F(ShuukeiFillTest, WithoutTheDatabases)
{
    const int a = AddCustomer("青山電設", 0);
    AddRow("A工事", 2024, a, {2024, 5, 1}, {2024, 5, 2}, 1000);
    // A customer master that cannot be opened: kind 1 compares codes only, kind 2 lists nothing.
    std::filesystem::rename(Folders::Master() / "得意先.mdb", Folders::Master() / "moved.mdb");
    // A folder now holds the file's name, so the path exists yet cannot be opened as a database.
    // Moving the file away alone would only test a missing one.
    std::filesystem::create_directory(Folders::Master() / "得意先.mdb");
    ShuukeiJouken one;
    one.kind = 1;
    one.tokuisakiCode = a;
    EXPECT_EQ(1u, FillShuukei(2024, one).rows.size());
    ShuukeiJouken cls;
    cls.kind = 2;
    EXPECT_TRUE(FillShuukei(2024, cls).rows.empty());

    // A ledger that cannot be opened: empty, totals 0.
    std::filesystem::rename(Folders::Data() / "積算管理台帳.mdb", Folders::Data() / "moved.mdb");
    std::filesystem::create_directory(Folders::Data() / "積算管理台帳.mdb");
    const ShuukeiResult r = FillShuukei(2024, ShuukeiJouken{});
    // This flag is what tells a failed open from a year without jobs, since both give no rows and
    // a total of 0.
    EXPECT_FALSE(r.ledgerOpened);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(0, r.mitsumoriTotal);
}

TEST(ShuukeiTexts, DatesKeysAndCriterion)
{
    // Years at the edges give a blank text: 1900 and 2999 show nothing, while 1901 is shown with
    // month and day padded to two digits.
    EXPECT_EQ("", ShuukeiDateText({1900, 12, 31}));
    EXPECT_EQ("1901.01.01", ShuukeiDateText({1901, 1, 1}));
    EXPECT_EQ("", ShuukeiDateText({2999, 1, 1}));
    EXPECT_TRUE(IsShuukeiDateSet({0, 12, 31}));  // the year is not looked at
    EXPECT_FALSE(IsShuukeiDateSet({2024, 13, 1}));
    EXPECT_FALSE(IsShuukeiDateSet({2024, 1, 0}));
    // The 17-digit key is odd and larger than 2^53, so a detour through double would change it.
    // INT64_MAX and a negative key must survive the round trip too.
    for (std::int64_t key : {std::int64_t{1}, std::int64_t{20241231235959999}, INT64_MAX, std::int64_t{-5}})
        EXPECT_EQ(key, ParseShuukeiKeyText(ShuukeiKeyText(key)));
}

// ---- the printout on the recording device ----------------------------------------------------

namespace {

// Fills just a few cells and leaves the others empty. The customer text goes in as given, so a
// caller can pass ASCII of a known byte length.
std::vector<ShuukeiRow> Rows(int n, const std::string& customer = "")
{
    std::vector<ShuukeiRow> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ShuukeiRow& r = rows[static_cast<std::size_t>(i)];
        r.kenmei1 = Sjis("照明改修");
        r.cell[0] = r.kenmei1;
        r.cell[1] = customer;
        r.cell[5] = "1,000";
        r.cell[13] = Sjis("無");
    }
    return rows;
}

// Sizes are in pixels at 600 per inch: 297 mm / 25.4 × 600 gives 7016. Printable and physical size
// are equal, so the sheet has no margins unless a test sets them.
FormDeviceCaps Landscape(int paperCode)
{
    FormDeviceCaps c;
    c.pixelsPerInchX = c.pixelsPerInchY = 600;
    const bool b4 = paperCode == kShuukeiPaperB4;
    c.physicalWidth = c.printableWidth = b4 ? 8598 : 7016;    // 364 or 297 mm
    c.physicalHeight = c.printableHeight = b4 ? 6071 : 4961;  // 257 or 210 mm
    return c;
}

// What one print run leaves behind: pages is the count returned by the page loop, pageNumbers the
// page labels found in the log, in the order they were drawn.
struct PrintRun {
    unsigned pages = 0;
    std::vector<std::string> calls;
    std::vector<std::string> pageNumbers;
};

// The owner must have had its StartPrint before this. OnPreparePrinting comes ahead of the loop
// because both work on the same info. Afterwards the owner can still be asked where it placed the
// block.
PrintRun Print(CShuukeiInsatsu& owner, const FormDeviceCaps& caps)
{
    RecordingFormDevice device(caps);
    CPrintInfo info;
    owner.OnPreparePrinting(info);
    PrintRun run;
    run.pages = RunPageLoop(owner, device, info, nullptr, [&] { device.Log("NewPage"); });
    run.calls = device.Calls();
    for (const std::string& c : run.calls) {
        const std::size_t p = c.find("\"P-");
        // Takes the label out of its quotes: p is the opening quote, so starting one further and
        // dropping two from the remaining length leaves P-1. This relies on the text being the
        // last part of the logged call.
        if (c.rfind("TextOut", 0) == 0 && p != std::string::npos) run.pageNumbers.push_back(c.substr(p + 1, c.size() - p - 2));
    }
    return run;
}

bool Has(const PrintRun& run, const std::string& part)
{
    return std::any_of(run.calls.begin(), run.calls.end(), [&](const std::string& c) { return c.find(part) != std::string::npos; });
}

}  // namespace

TEST(ShuukeiInsatsu, ColumnTablesPagesAndCopies)
{
    struct Case {
        int paper;
        int rows;
        int copies;
        std::vector<std::string> pages;
    };
    // Full pages and one row more: A4 takes 21 rows and B4 takes 25, so row 22 or 26 opens a
    // second page. 60 rows need three A4 pages (21 + 21 + 18). Two copies come out as whole sets,
    // with the numbering starting again at P-1 and six pages counted in total.
    const std::vector<Case> cases = {
        {kShuukeiPaperA4, 21, 1, {"P-1"}},
        {kShuukeiPaperA4, 22, 1, {"P-1", "P-2"}},
        {kShuukeiPaperB4, 25, 1, {"P-1"}},
        {kShuukeiPaperB4, 26, 1, {"P-1", "P-2"}},
        {kShuukeiPaperA4, 60, 2, {"P-1", "P-2", "P-3", "P-1", "P-2", "P-3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paper) + " " + std::to_string(c.rows));
        const std::vector<ShuukeiRow> rows = Rows(c.rows);
        CShuukeiInsatsu owner;
        owner.SetList(&rows, 2024, 0, 0, Sjis("ミトセ電工"));
        owner.StartPrint(c.paper, c.copies);
        const PrintRun run = Print(owner, Landscape(c.paper));
        EXPECT_EQ(c.pages, run.pageNumbers);
        EXPECT_EQ(c.pages.size(), run.pages);
        EXPECT_EQ(c.pages.size(), owner.GetPageCount());
    }

    CShuukeiInsatsu a4;
    a4.StartPrint(kShuukeiPaperA4, 1);
    EXPECT_EQ(2763, a4.TableWidth());
    EXPECT_EQ(21, a4.RowsPerPage());
    EXPECT_EQ(0, a4.Column(10).width);
    EXPECT_EQ("工事集計表 Ａ４横", Utf8(a4.GetPrintTitle()));
    CShuukeiInsatsu b4;
    b4.StartPrint(kShuukeiPaperB4, 0);
    EXPECT_EQ(3360, b4.TableWidth());
    EXPECT_EQ(25, b4.RowsPerPage());
    EXPECT_EQ(85, b4.RowHeight());
    // The sum is 2640. On A4 the same column has width 0.
    EXPECT_EQ(90 + 620 + 620 + 150 + 205 + 205 + 270 + 240 + 240, b4.Column(10).offset);
    // StartPrint was given 0 copies, which still means one.
    EXPECT_EQ(1, b4.Copies());
}

TEST(ShuukeiInsatsu, TitleLineEraAndCondensedNames)
{
    // 2019 counts as 令和 for the whole year, and later years are the year minus 2018, so 2024 is 6.
    // Only the first year of 令和 is written 元; 1989 stays 平成1.
    EXPECT_EQ("平成30年度(2018年)", Utf8(CShuukeiInsatsu::YearTitle(2018)));
    EXPECT_EQ("令和元年度(2019年)", Utf8(CShuukeiInsatsu::YearTitle(2019)));
    EXPECT_EQ("令和6年度(2024年)", Utf8(CShuukeiInsatsu::YearTitle(2024)));
    EXPECT_EQ("平成1年度(1989年)", Utf8(CShuukeiInsatsu::YearTitle(1989)));

    // On the recording device a byte is half the font height wide (17.5 → 17): a 40-byte name
    // (680) is wider than its column (639) and 75 % of it fits: width 13; 60 bytes: width 8.
    std::vector<ShuukeiRow> rows = Rows(2, std::string(40, 'N'));
    rows[1].cell[1] = std::string(60, 'W');
    CShuukeiInsatsu owner;
    owner.SetList(&rows, 2019, 12345 * kYen, 678 * kYen, Sjis("ミトセ電工"));
    owner.StartPrint(kShuukeiPaperA4, 1);
    const PrintRun run = Print(owner, Landscape(kShuukeiPaperA4));
    EXPECT_TRUE(Has(run, "\"[工事集計表]\""));
    EXPECT_TRUE(Has(run, "\"令和元年度(2019年)\""));
    EXPECT_TRUE(Has(run, "\"件数:   2件\""));
    EXPECT_TRUE(Has(run, "\"見積金額合計:12,345円\""));
    EXPECT_TRUE(Has(run, "\"請求金額合計:678円\""));
    EXPECT_TRUE(Has(run, "\"ミトセ電工\""));
    // The font is expected in the call right before the text, so the width is looked for in the
    // previous log entry. A short name keeps w=0, the font's natural width. Comparing i + 1 with
    // the size also holds for an empty log, where size - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < run.calls.size(); ++i) {
        const std::string& next = run.calls[i + 1];
        const std::string& font = run.calls[i];
        if (next.find(std::string(40, 'N')) != std::string::npos) {
            EXPECT_NE(std::string::npos, font.find("w=13")) << font;
        }
        if (next.find(std::string(60, 'W')) != std::string::npos) {
            EXPECT_NE(std::string::npos, font.find("w=8")) << font;
        }
        if (next.find("\"照明改修\"") != std::string::npos) {
            EXPECT_NE(std::string::npos, font.find("w=0")) << font;
        }
    }

    // Centred on the page: A4 landscape 2970 wide, table 2763 → left 103; block 21 × 80 + 240
    // high on 2100 → top 90; the title line sits 55 + (60 - 35) / 2 = 67 below it.
    EXPECT_EQ(103, owner.BlockLeft());
    EXPECT_EQ(90, owner.BlockTop());
    // Units are tenths of a millimetre and y runs negative down the page: 90 + 67 gives -157. The
    // text starts 10 units inside the block, at 103 + 10 = 113.
    EXPECT_TRUE(Has(run, "TextOut 113,-157 align=0 \"令和元年度(2019年)\""));
}

TEST(ShuukeiInsatsu, TheBlockStaysInsideThePrintableArea)
{
    // A printer with wide bottom and right margins: centred on the sheet the block would run
    // past them, so it moves up and left.
    FormDeviceCaps c = Landscape(kShuukeiPaperA4);
    c.physicalOffsetY = 20;
    c.physicalOffsetX = 50;
    c.printableHeight = 4961 - 20 - 400;
    c.printableWidth = 7016 - 50 - 300;
    const std::vector<ShuukeiRow> rows = Rows(3);
    CShuukeiInsatsu owner;
    owner.SetList(&rows, 2024, 0, 0, "");
    owner.StartPrint(kShuukeiPaperA4, 1);
    const PrintRun run = Print(owner, c);
    // An inch is 254 tenths of a millimetre. The height of 4541 pixels becomes 1922 and the block
    // needs 1920, so its top ends up at 2. The width of 6666 pixels becomes 2821, less 2763 leaves
    // 58. The block keeps its height for 21 rows although only 3 are printed.
    const int printableHeight = c.printableHeight * 254 / 600;
    const int printableWidth = c.printableWidth * 254 / 600;
    EXPECT_EQ(printableHeight - (21 * 80 + 240), owner.BlockTop());
    EXPECT_EQ(printableWidth - 2763, owner.BlockLeft());
    EXPECT_TRUE(Has(run, "\"P-1\""));
}
