// The itemised statement on the recording device: column tables by paper, orientation and the
// remarks option, page placement, header and footer, the rows of each calculation method by kind,
// supplied goods by their option bits, condensed fonts, symbols, and what bad input leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/UchiwakeMeisaiForm.h"
#include "printing/MeisaiLog.h"
#include "settings/JishaJouhou.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// Job and item key shared by the fixtures: FirstPage puts kKey in the page record and WriteItem
// stores the rows under kJob and kKey, so the two must agree for a page to find its rows.
constexpr const char* kJob = "0A1B2C3D4E5F6";
constexpr std::int32_t kKey = 101;

// Builds the print request. Orientation 0 is landscape and takes form 5; 1 is portrait and takes
// form 6. The form number is derived here so that a case can't pair it with the wrong orientation.
InsatsuShijiRec Request(int paper, int orientation, bool noRemarks = false)
{
    InsatsuShijiRec r;
    r.form = orientation == 0 ? 5 : 6;
    r.paper = static_cast<std::int16_t>(paper);
    r.orientation = static_cast<std::int16_t>(orientation);
    r.noRemarks = noRemarks ? 1 : 0;
    return r;
}

FormDeviceCaps Caps(int paper, int orientation) { return SheetCaps(paper, orientation); }

// Item list held in memory. Tests change `rows` between pages, and a form bound to this source
// sees the change without a new Bind.
class VectorSource : public IKoumokuSource {
public:
    std::vector<KoujiKouseiRec> rows;
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override
    {
        // A number outside 1 … kKoujiKouseiRows returns 0 and leaves *rec untouched, unlike an
        // absent row in range, which also sets rec->kind to 0.
        if (n < 1 || n > kKoujiKouseiRows) return 0;
        for (const KoujiKouseiRec& r : rows)
            if (r.rowNumber == n) {
                *rec = r;
                // A row of kind 0 counts as empty: it is copied out, yet the result is 0. Any
                // other kind returns 1, so judging whether the row is a job item is left to the
                // form.
                return r.kind != 0 ? 1 : 0;
            }
        rec->kind = 0;
        return 0;
    }
};

// Symbol database with a single figure. `opens` makes Open fail on request and `openCalls` counts
// the attempts.
class FakeSymbols : public ISymbolFigureSource {
public:
    bool opens = true;
    int openCalls = 0;
    bool Open() override
    {
        ++openCalls;
        return opens;
    }
    bool Read(std::int64_t key, std::uint8_t out[kSymbolFigureBytes]) override
    {
        // Key 77 alone has a figure, filled with 0xF0 so that a loaded figure can be told from a
        // blank one, whose bytes are 0.
        if (key != 77) return false;
        std::memset(out, 0xF0, kSymbolFigureBytes);
        return true;
    }
    void Close() override {}
};

// Page record for the item in row 1 of the source. pageNo 3 and pageInItem 1 differ on purpose of
// the footers: the ordinary one shows "工No.3", the statement one ":No.1", so a mix-up of the two
// numbers is visible.
InsatsuPageRec FirstPage(int koumokuNo = 1)
{
    InsatsuPageRec p;
    p.pageType = kPageUchiwake;
    p.koumokuKey = kKey;
    p.koumokuNo = koumokuNo;
    p.pageNo = 3;
    p.pageInItem = 1;
    p.lastPage = 1;
    // Four double-byte CP932 characters are exactly 8 bytes. The terminator isn't copied, so the
    // end of the name depends on what the new record holds after them.
    std::memcpy(p.koumokuName, Utf8ToCp932("幹線設備").value().c_str(), 8);
    return p;
}

class UchiwakeMeisaiFormTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The company records are global and outlive a test, so both are cleared here before being
        // filled and again in TearDown; otherwise a name would leak into the next test.
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        CJishaJouhou::Clear(TheJishaJouhou().Rec(1));
        SetJishaField(TheJishaJouhou().Rec(0), 11, Utf8ToCp932("見本電設").value());
        // The two companies get different print names, so the footer shows which record the last
        // argument of Bind selected.
        SetJishaField(TheJishaJouhou().Rec(1), 11, Utf8ToCp932("第二電設").value());
        header = Header(kJob, 0, "本社ビル改修工事", "電灯設備", "M-12", "S-34");
        source.rows.push_back(Koumoku(kKey, "1-2", "幹線設備", 1));
    }
    void TearDown() override
    {
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        CJishaJouhou::Clear(TheJishaJouhou().Rec(1));
        DataFolderTest::TearDown();
    }

    // Prints the page and returns the texts of line `line` by column.
    std::map<int, std::string> Line(const RecordingFormDevice& dev, const CUchiwakeMeisaiForm& form, int line)
    {
        // The left edge is read back from the logged frame instead of being computed, so Line
        // works for any horizontal placement, provided the page drew a frame.
        const int left = FrameLeft(dev);
        std::vector<int> starts;
        for (const MeisaiColumn& c : form.Columns()) starts.push_back(left + c.start);
        // Closing bound of the last column. When the remarks column has width 0 it starts at
        // TableWidth itself, and the + 1 keeps the bounds rising.
        starts.push_back(left + form.TableWidth() + 1);
        const int top = 500 + form.TableTop() + 580 * (line + 1);
        return TextsInBand(LoggedTexts(dev), top, top + 580, starts);
    }
    static int FrameLeft(const RecordingFormDevice& dev)
    {
        // The first FrameRect is taken as the table frame. Its prefix is 10 characters long, and
        // atoi stops at the comma after the left coordinate. Without a frame the result is 0.
        for (const std::string& c : dev.Calls())
            if (c.rfind("FrameRect ", 0) == 0) return std::atoi(c.c_str() + 10);
        return 0;
    }
    // Turns the filled columns into a string of digits in rising order, which the map supplies.
    // "01245" means that column 3, the unit price, has no text. One digit per column is enough for
    // the six columns.
    static std::string Columns(const std::map<int, std::string>& cells)
    {
        std::string s;
        for (const auto& [c, t] : cells) s += std::to_string(c);
        return s;
    }

    KoujiJouhouRec header;
    VectorSource source;
};

TEST_F(UchiwakeMeisaiFormTest, ColumnsLinesAndOffsetsByPaperOrientationAndRemarksOption)
{
    struct Case {
        int paper, orientation;
        bool noRemarks;
        std::array<int, 6> widths;
        int W, lines, base, shift;
    };
    // Without remarks the sixth column has width 0 and its room goes mainly to the name. The total
    // need not stay the same: on A4 landscape the name gains 3000 and the unit price 1000 for the
    // 3900 given up, so W goes from 26800 to 26900.
    const Case cases[] = {
        {kPaperB5, 0, false, {11500, 2000, 1100, 2500, 3000, 3000}, 23100, 24, 800, 0},
        {kPaperB5, 1, false, {7600, 1800, 1000, 2000, 2200, 1800}, 16400, 36, 1000, 250},
        {kPaperA4, 0, false, {12700, 2300, 1300, 3000, 3600, 3900}, 26800, 29, 1000, 0},
        {kPaperA4, 1, false, {8900, 1700, 1000, 2400, 2400, 2000}, 18400, 43, 1000, 400},
        {kPaperB5, 0, true, {14500, 2000, 1100, 2500, 3000, 0}, 23100, 24, 800, 0},
        {kPaperB5, 1, true, {9500, 1800, 1000, 2100, 2200, 0}, 16600, 36, 1000, 250},
        {kPaperA4, 0, true, {15700, 2300, 1300, 4000, 3600, 0}, 26900, 29, 1000, 0},
        {kPaperA4, 1, true, {11000, 1700, 1000, 2400, 2400, 0}, 18500, 43, 1000, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paper) + "/" + std::to_string(c.orientation) + (c.noRemarks ? " noRemarks" : ""));
        CUchiwakeMeisaiForm form;
        form.Bind(Request(c.paper, c.orientation, c.noRemarks), 0, 0, &header, &source, 0);
        // Running sum of the widths: a column has to start where the one before it ends, with no
        // gap.
        int start = 0;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(form.Columns()[i].start, start);
            EXPECT_EQ(form.Columns()[i].width, c.widths[i]);
            start += c.widths[i];
        }
        EXPECT_EQ(form.TableWidth(), c.W);
        EXPECT_EQ(form.LinesPerPage(), c.lines);
        EXPECT_EQ(form.LinesPerPage(), GetUchiwakeLinesPerPage(static_cast<std::int16_t>(c.paper),
                                                               static_cast<std::int16_t>(c.orientation)));
        // Title and table hang on the same base. For A4, base 1000 puts the title at 850 and the
        // table top at 1750.
        EXPECT_EQ(form.TitleOffset(), c.base - 150);
        EXPECT_EQ(form.TableTop(), c.base + 750);
        // One row more than LinesPerPage, for the column headings. A4 portrait: 44 x 580 + 1750 =
        // 27270.
        EXPECT_EQ(form.TableBottom(), (c.lines + 1) * 580 + c.base + 750);
        EXPECT_EQ(form.PortraitShift(), c.shift);
    }
    // An unsupported paper or orientation yields 0 lines, not an error, so a caller must not
    // divide by the result unchecked.
    EXPECT_EQ(GetUchiwakeLinesPerPage(kPaperB4, 0), 0);
    EXPECT_EQ(GetUchiwakeLinesPerPage(kPaperA4, 2), 0);
}

// Binds a second form with other paper and no remarks, then looks at the first again. If the
// column table were shared between instances, a would now show the widths of b.
TEST_F(UchiwakeMeisaiFormTest, EachInstanceKeepsItsOwnColumns)
{
    CUchiwakeMeisaiForm a, b;
    a.Bind(Request(kPaperA4, 1), 0, 0, &header, &source, 0);
    b.Bind(Request(kPaperB5, 0, true), 0, 0, &header, &source, 0);
    EXPECT_EQ(a.TableWidth(), 18400);
    EXPECT_EQ(a.Columns()[5].width, 2000);
}

TEST_F(UchiwakeMeisaiFormTest, PlacementHeaderGridAndFooterOnA4Portrait)
{
    CUchiwakeMeisaiForm form;
    // The last argument, 1, selects the second company record, which the footer check below relies
    // on.
    form.Bind(Request(kPaperA4, 1), 0, 0, &header, &source, 1);
    RecordingFormDevice dev(Caps(kPaperA4, 1));
    InsatsuPageRec page = FirstPage();
    form.PrintPage(dev, nullptr, page, PageOptions{.copyMark = 1, .dx = 30, .dy = -20});
    // 4961 px = 21001 units: (21001 - 18400) / 2 = 1300, + 400 portrait shift + dx 30.
    const int left = 1730;
    const int top = 480;  // 500 - 20
    // The log has y negated because the axis points up, hence the minus on each vertical value.
    // Right edge: 1730 + 18400 = 20130; the height is 43 lines plus the heading row.
    EXPECT_TRUE(LogHas(dev, "FrameRect 1730," + std::to_string(-(top + 1750)) + ",20130," +
                                std::to_string(-(top + 1750 + 44 * 580))));
    EXPECT_TRUE(LogHas(dev, "SelectPen solid 25"));
    EXPECT_TRUE(LogHas(dev, "Line 1730," + std::to_string(-(top + 1750 + 580)) + ",20130,"));
    // Title: height and width H (370), 12 bytes wide = 4440, centred; the copy mark 100 after it.
    EXPECT_TRUE(LogHas(dev, "SelectFont ＭＳ 明朝 h=370 w=370"));
    // 1730 + (18400 - 4440) / 2 = 8710. The copy mark is not part of the centring: it follows the
    // title at 8710 + 4440 + 100 = 13250.
    const int tx = left + (18400 - 12 * 370) / 2;
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(tx) + "," + std::to_string(-(top + 850)) +
                                " align=0 \"[内訳明細書]\""));
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(tx + 4440 + 100) + "," + std::to_string(-(top + 850)) +
                                " align=0 \"（控）\""));
    // Job names: 工事件名２ just above the table (bottom 70 above it), 工事件名１ 30 above that.
    const int low = top + 1750 - 70;
    // Text starts 200 inside the frame, 1730 + 200 = 1930. TextOut takes the top of the letters,
    // so the height 370 is taken off the bottom edge: 2160 - 370 = 1790, and 1390 for the upper
    // name.
    EXPECT_TRUE(LogHas(dev, "TextOut 1930," + std::to_string(-(low - 370)) + " align=0 \"電灯設備\""));
    EXPECT_TRUE(LogHas(dev, "TextOut 1930," + std::to_string(-(low - 370 - 30 - 370)) +
                                " align=0 \"本社ビル改修工事\""));
    // align=2 makes x the right end of the text, 500 inside the right edge of the frame.
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(left + 18400 - 500) + "," + std::to_string(-(low - 370)) +
                                " align=2 \"No.M-12\""));
    // Headings: 数量 (740 wide) is not narrower than 40 % of 1700: centred.
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(left + 8900 + (1700 - 740) / 2) + "," +
                                std::to_string(-(top + 1750 + (580 - 370) / 2 + 25)) + " align=0 \"数量\""));
    // 名称／規格 (1850) is narrower than 40 % of 8900 = 3560: spread from x + (8900 - 3560) / 2.
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(left + 2670) + "," +
                                std::to_string(-(top + 1750 + (580 - 370) / 2 + 25)) + " align=0 \"名称／規格\" dx="));
    // Footer: the second company's print name centred, the page number at left + W - 2000.
    const int band = top + 1750 + 44 * 580 + (580 - 370) / 2;
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(left + (18400 - 8 * 185) / 2) + "," + std::to_string(-band) +
                                " align=0 \"第二電設\""));
    EXPECT_TRUE(LogHas(dev, "TextOut " + std::to_string(left + 16400) + "," + std::to_string(-band) +
                                " align=0 \"工No.3\""));

    // Statement footer: the item name ending 1800 left of the right edge, then ":No." and the
    // page within the item; "No.を印刷しない" drops the number, not the title; no name 2.
    header = Header(kJob, 0, "本社ビル改修工事", "", "M-12", "S-34", 1);
    RecordingFormDevice dev2(Caps(kPaperA4, 1));
    form.PrintPage(dev2, nullptr, page, PageOptions{.noNumber = 1, .statementFooter = 1});
    // No dx here, so the frame starts at 1700: 1700 + 18400 - 1800 = 18300. For the same reason
    // the job name below is at 1900 and not 1930.
    EXPECT_TRUE(LogHas(dev2, "TextOut 18300,"));
    EXPECT_TRUE(LogHas(dev2, "align=2 \"幹線設備\""));
    EXPECT_TRUE(LogHas(dev2, "\":No.1\""));
    // The header is already on the invoice side, so S-34 is the number that would appear if
    // noNumber had no effect; the third device prints it.
    EXPECT_FALSE(LogHas(dev2, "No.S-34"));
    EXPECT_FALSE(LogHas(dev2, "（控）"));
    EXPECT_TRUE(LogHas(dev2, "[内訳明細書]"));
    EXPECT_TRUE(LogHas(dev2, "TextOut 1900," + std::to_string(-(500 + 1750 - 70 - 370)) +
                                 " align=0 \"本社ビル改修工事\""));
    // Invoice side: the 請求番号.
    RecordingFormDevice dev3(Caps(kPaperA4, 1));
    form.PrintPage(dev3, nullptr, page, PageOptions{.textSize = 1});
    EXPECT_TRUE(LogHas(dev3, "\"No.S-34\""));
    // Lengths are in hundredths of a millimetre, 2540 to the inch: 12 / 72 x 2540 = 423.3, cut to
    // 423. Width 0 leaves the letter width to the font.
    EXPECT_TRUE(LogHas(dev3, "SelectFont ＭＳ 明朝 h=423 w=0"));  // 12 pt with 帳票の文字サイズ 大
}

TEST_F(UchiwakeMeisaiFormTest, TableIsPulledInsideThePrintableWidth)
{
    CUchiwakeMeisaiForm form;
    form.Bind(Request(kPaperA4, 0), 0, 0, &header, &source, 0);
    FormDeviceCaps caps = Caps(kPaperA4, 0);
    // Offsets and widths in the caps are device pixels at 600 per inch, while the form works in
    // hundredths of a millimetre, so 6000 pixels become 25400.
    caps.physicalOffsetX = 600;   // 1 inch = 2540
    caps.printableWidth = 6000;   // 25400
    caps.physicalOffsetY = 600;   // beyond 5 mm: top margin 0
    RecordingFormDevice dev(caps);
    form.PrintPage(dev, nullptr, FirstPage(), PageOptions{});
    // The table, 26800 wide, exceeds the printable 25400. Its right edge is put on the limit,
    // which makes the left edge -1400. With the top margin at 0, only the table top of 1750
    // remains vertically.
    EXPECT_TRUE(LogHas(dev, "FrameRect " + std::to_string(25400 - 26800) + ",-1750,"));
}

TEST_F(UchiwakeMeisaiFormTest, LabourRatedRowsPrintTheColumnsOfTheirKind)
{
    // Arguments run row number, kind, name, spec, unit, quantity, unit price, amount. Row 2 has a
    // unit price of 500 but quantity 1, and the expected columns leave the price out; row 1 with
    // quantity 3 prints it.
    std::vector<SekisanKekkaRec> rows = {
        Kekka(1, kKekkaZairyou, "ケーブル", "2C", "m", M(3), M(1000), M(3000)),
        Kekka(2, kKekkaZairyou, "端子", "", "個", M(1), M(500), M(500)),
        Kekka(3, kKekkaZairyou, "照明器具", "LED", "台", M(2), M(8000), M(16000)),
        Kekka(4, kKekkaKurikaeshi, "上記合計", "", "式", M(2), M(500), M(1000)),
        Kekka(5, kKekkaKeihi, "運搬費", "", "式", M(1), 0, M(2000)),
        Kekka(6, kKekkaRoumu, "電工", "", "人", M(2.5), 0, M(45000)),
        Kekka(7, kKekkaZaiKeihi, "雑材料", "", "式", M(1), 0, M(300)),
        Kekka(8, kKekkaFuzoku, "同上付属品", "", "式", M(1), 0, M(200)),
        Kekka(9, kKekkaChuushaku, "既設流用", "", "式", 0, 0, M(100)),
        Kekka(10, kKekkaChuushaku, "※ 注記"),
        Kekka(11, kKekkaGoukei, "小計", "", "", 0, 0, M(1234567)),
        Kekka(12, kKekkaNebiki, "値引", "", "", 0, 0, M(-5000)),
        Kekka(13, 0, "消えた行"),
        Kekka(0, kKekkaZairyou, "範囲外"),
        Kekka(1101, kKekkaZairyou, "範囲外"),
    };
    // Every row gets a remark, so a missing column 5 in the results comes from the kind of the row
    // and not from an empty field.
    for (SekisanKekkaRec& r : rows) std::strcpy(r.bikou, "R");
    // rows[8] is row number 9: the vector counts from 0, the rows from 1. This flag is the
    // difference between the two note rows: row 9 prints unit and amount, while row 10 without it
    // prints just name and remark.
    PutInt32(reinterpret_cast<unsigned char*>(&rows[8]) + kKekkaFreeFlag, 1);
    rows[2].kyoukyuu = kKyoukyuuService;
    ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, kKey, rows));

    CUchiwakeMeisaiForm form;
    form.Bind(Request(kPaperA4, 0), kMethodBugake, 0, &header, &source, 0);
    RecordingFormDevice dev(Caps(kPaperA4, 0));
    form.PrintPage(dev, nullptr, FirstPage(), PageOptions{});

    // Line 0 is the item heading: number, one blank, name, at indent 0.
    EXPECT_EQ(Line(dev, form, 0), (std::map<int, std::string>{{0, "1-2 幹線設備"}}));
    struct Case {
        int line;
        std::string columns;
        std::string amount;  // column 4 when given
    };
    const Case cases[] = {
        {1, "012345", "3,000"},  {2, "01245", "500"},        {3, "012345", "*16,000"},
        {4, "012345", "1,000"},  {5, "01245", "2,000"},      {6, "01245", "45,000"},
        {7, "01245", "300"},     {8, "01245", "200"},        {9, "0245", "100"},
        {10, "05", ""},          {11, "045", "\\1,234,567"}, {12, "045", "△-5,000"},
        {13, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto cells = Line(dev, form, c.line);
        EXPECT_EQ(Columns(cells), c.columns);
        if (!c.amount.empty()) {
            EXPECT_EQ(cells.count(4) ? cells.at(4) : "", c.amount);
        }
    }
    // Texts that fall in the same column come back joined by "|"; here the spec precedes the name,
    // though it stands to the right of it on paper.
    EXPECT_EQ(Line(dev, form, 1).at(0), "2C|ケーブル");
    EXPECT_EQ(Line(dev, form, 1).at(1), "3");
    EXPECT_EQ(Line(dev, form, 1).at(3), "1,000");
    EXPECT_EQ(Line(dev, form, 6).at(1), "2.5");
    // Rows numbered outside 1 … 1100 were skipped while loading.
    EXPECT_FALSE(LogHas(dev, "範囲外"));

    // Without amounts the price and amount columns stay empty on every row; their headings stay.
    RecordingFormDevice hidden(Caps(kPaperA4, 0));
    // The request bound above keeps the remarks column, so the widths are unchanged and Line still
    // finds column 5; the page option merely leaves it empty.
    form.PrintPage(hidden, nullptr, FirstPage(), PageOptions{.noAmounts = 1, .noRemarks = 1});
    for (int line = 1; line <= 12; ++line) {
        const auto cells = Line(hidden, form, line);
        EXPECT_FALSE(cells.count(3) || cells.count(4)) << line;
        EXPECT_FALSE(cells.count(5)) << line;  // no remarks either
    }
    EXPECT_TRUE(LogHas(hidden, "\"単価\""));
    EXPECT_TRUE(LogHas(hidden, "\"金額\""));
}

TEST_F(UchiwakeMeisaiFormTest, SuppliedGoodsPrintWhatTheirOptionWordAsks)
{
    struct Case {
        std::uint16_t options;
        std::int64_t qty;
        std::string cells;  // columns 1 to 4 joined by "/"
    };
    // Read the option word by hex digits. The lowest picks quantity and unit: 1 gives "1/式", 2 the
    // real values. The next prints the unit price when it is 1. The third picks the amount: 1
    // gives 0, 2 the word 支給, 3 the computed value in brackets.
    const Case cases[] = {
        {0x0000, M(3), "///"},
        {0x0001, M(3), "1/式//"},
        {0x0002, M(3), "3/m//"},
        {0x0012, M(3), "3/m/1,234.5/"},
        {0x0012, M(1), "1/m//"},          // quantity exactly 1: no unit price
        {0x0022, M(3), "3/m//"},          // only the value 1 prints the price
        {0x0100, M(3), "///0"},
        {0x0300, M(3), "///(3,704)"},     // 3 x 1234.5 = 3703.5, half a yen up
        {0x0200, M(3), "///支給"},
    };
    int row = 1;
    std::vector<SekisanKekkaRec> bsk;
    std::vector<HiroiKyoukyuuRec> hrx;
    for (const Case& c : cases) {
        // The stored amount, 99, appears in none of the expected cells. With 0x0300 the figure is
        // worked out from quantity and unit price, so 3,704 can't have come from the row.
        SekisanKekkaRec r = Kekka(row, kKekkaZairyou, "支給材", "", "m", c.qty, M(1234.5), M(99));
        r.kyoukyuu = kKyoukyuuShikyuu;
        // The key ties the row to its entry in the HRX file: row 1 has 901 in both, row 2 has 902,
        // and so on. Without the match the option word would not be found.
        PutInt64(reinterpret_cast<unsigned char*>(&r) + kKekkaHiroiKey, 900 + row);
        bsk.push_back(r);
        hrx.push_back(Kyoukyuu(900 + row, row, c.options, "支給"));
        ++row;
    }
    // A supplied row without its entry prints as an ordinary material row.
    SekisanKekkaRec lone = Kekka(row, kKekkaZairyou, "支給材", "", "m", M(2), M(10), M(20));
    lone.kyoukyuu = kKyoukyuuShikyuu;
    PutInt64(reinterpret_cast<unsigned char*>(&lone) + kKekkaHiroiKey, 5555);
    bsk.push_back(lone);
    // Both files must exist before the first PrintPage, because the form loads an item once and
    // serves later pages from its tables.
    ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, kKey, bsk));
    ASSERT_TRUE(WriteItem(KoujiFileKind::HRX, kJob, 0, kKey, hrx));

    CUchiwakeMeisaiForm form;
    form.Bind(Request(kPaperA4, 0), kMethodBugake, 0, &header, &source, 0);
    RecordingFormDevice dev(Caps(kPaperA4, 0));
    form.PrintPage(dev, nullptr, FirstPage(), PageOptions{});
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto cells = Line(dev, form, i + 1);
        // A column without text is missing from the map, so it is read as an empty string; at() on
        // the map would throw.
        auto at = [&](int c) { return cells.count(c) ? cells.at(c) : std::string(); };
        EXPECT_EQ(at(1) + "/" + at(2) + "/" + at(3) + "/" + at(4), cases[i].cells) << std::hex << cases[i].options;
    }
    const auto lastCells = Line(dev, form, static_cast<int>(std::size(cases)) + 1);
    EXPECT_EQ(lastCells.at(4), "20");
}

TEST_F(UchiwakeMeisaiFormTest, LongTextsTakeTheNarrowOrMediumFontAndCaptionsSpread)
{
    // B5 portrait name column 7600 with a spec: spec room (7600 - 300 - 130) / 2 = 3585, name room
    // 7600 - 3585 - 300 - 230 = 3485; bytes are 185 wide. 32 bytes (5920, 75 % 4440) take the
    // narrow font, 20 bytes (3700, 75 % 2775) the medium one, 18 bytes (3330) the body font.
    std::vector<SekisanKekkaRec> rows = {
        Kekka(1, kKekkaKeihi, std::string(32, 'N'), "S"),
        Kekka(2, kKekkaKeihi, std::string(20, 'M'), "S"),
        Kekka(3, kKekkaKeihi, std::string(18, 'B'), "S"),
        Kekka(4, kKekkaGoukei, "計"),
        Kekka(5, kKekkaGoukei, "合 計"),
        Kekka(6, kKekkaGoukei, "直接工事費合計"),
    };
    ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, kKey, rows));
    CUchiwakeMeisaiForm form;
    form.Bind(Request(kPaperB5, 1), kMethodBugake, 0, &header, &source, 0);
    RecordingFormDevice dev(Caps(kPaperB5, 1));
    form.PrintPage(dev, nullptr, FirstPage(), PageOptions{});
    const auto texts = LoggedTexts(dev);
    // Returns the first text that matches exactly. The three "S" specs share one x, so taking the
    // first is enough.
    auto find = [&](const std::string& t) {
        for (const LoggedText& l : texts)
            if (l.text == t) return l;
        return LoggedText{};
    };
    // Widths derive from the body letter of 185: half, 92.5, is cut to 92 and 75 %, 138.75, to
    // 138. The name of 18 bytes fits its room of 3485 and keeps width 0, the font's own.
    EXPECT_EQ(find(std::string(32, 'N')).fontWidth, 92);
    EXPECT_EQ(find(std::string(20, 'M')).fontWidth, 138);
    EXPECT_EQ(find(std::string(18, 'B')).fontWidth, 0);
    const int left = FrameLeft(dev);
    // The row indent is 300 and the text margin 100. The spec is placed from the right: its room
    // of 3585 ends 30 before the column edge.
    EXPECT_EQ(find(std::string(18, 'B')).x, left + 300 + 100);
    EXPECT_EQ(find("S").x, left + 7600 - 30 - 3585);

    // Captions: "直接工事費計" is 12 bytes = 2220 wide, centred in the name column. One character
    // starts there; two with a blank between are spread to both ends (pitch 2220 x 5 / 6);
    // seven are centred.
    const int w6Start = left + (7600 - 2220) / 2;
    EXPECT_EQ(find("計").x, w6Start);
    EXPECT_EQ(find("合 計").x, w6Start);
    EXPECT_TRUE(LogHas(dev, "\"合 計\" clip=" + std::to_string(left) + ","));
    // One advance per byte in CP932. The first character moves on by 2220 x 5 / 6 = 1850, its
    // second byte and the blank by 0, so the second character starts 1850 later and ends level
    // with the reference width.
    EXPECT_TRUE(LogHas(dev, "dx=1850,0,0,1850,0"));
    EXPECT_EQ(find("直接工事費合計").x, left + (7600 - 14 * 185) / 2);
}

TEST_F(UchiwakeMeisaiFormTest, UnitRowsWithSymbolsAndCompositeRowsByKind)
{
    std::vector<TantaiKekkaRec> tsk = {
        Tantai(1, kTantaiZairyou, "コンセント", "2P", "個", M(2), M(800), M(1600)),
        Tantai(2, kTantaiZaiKeihi, "雑材", "", "式", M(1), M(0), M(300)),
        Tantai(3, kTantaiKeihi, "運搬", "", "式", M(1), M(0), M(500)),
        Tantai(4, kTantaiChuushaku, "注記"),
        Tantai(5, kTantaiGoukei, "小計", "", "", 0, 0, M(2400)),
        Tantai(6, kTantaiNebiki, "値引", "", "", 0, 0, M(-400)),
        Tantai(7, kTantaiKurikaeshi, "繰返し", "", "式", M(2), M(2000), M(4000)),
    };
    // Only the first row gets a symbol key, and 77 is the one key FakeSymbols knows.
    PutInt64(reinterpret_cast<unsigned char*>(&tsk[0]) + kTantaiSymbolKey, 77);
    // The constant is an offset in the whole record, while `part` is indexed from 0, so 162 is
    // taken off. The composite row further down does the same with 179.
    tsk[0].part[kTantaiKyoukyuu - 162] = kKyoukyuuService;
    ASSERT_TRUE(WriteItem(KoujiFileKind::TSK, kJob, 0, kKey, tsk));

    CUchiwakeMeisaiForm form;
    form.Bind(Request(kPaperA4, 0), kMethodTantai, 0, &header, &source, 0);
    auto symbols = std::make_unique<FakeSymbols>();
    // The form takes ownership of the source, so a plain pointer is kept to read the counter. It
    // must not be used once the form has been given another source.
    FakeSymbols* fake = symbols.get();
    form.SetSymbolSource(std::move(symbols));
    RecordingFormDevice dev(Caps(kPaperA4, 0));
    form.PrintPage(dev, nullptr, FirstPage(), PageOptions{.symbols = 1});
    EXPECT_EQ(fake->openCalls, 1);
    EXPECT_EQ(form.SymbolFigures()[0], 0xF0);
    // These rows carry no remark, so column 5 is absent throughout. Rows 2 and 3 have quantity 1
    // and lose the unit price; row 7 with quantity 2 keeps it.
    const std::string kinds[] = {"01234", "0124", "0124", "0", "04", "04", "01234"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Columns(Line(dev, form, i + 1)), kinds[i]) << i;
    EXPECT_EQ(Line(dev, form, 1).at(4), "*1,600");
    // The symbol square: 384 wide, 100 inside the name column, centred in its line (+25).
    const int lineTop = 500 + 1750 + 580 * 2;
    const int top = lineTop + (580 - 384) / 2 + 25;
    EXPECT_TRUE(LogHas(dev, "DrawFigure32 1550," + std::to_string(-top) + ",1934," + std::to_string(-(top + 384))));
    // The name moves to indent 434: x + 434 + 100.
    EXPECT_TRUE(LogHas(dev, "TextOut 1984,"));

    // A database that does not open leaves the figures blank, and the rows print.
    form.FreeBuffers();
    form.Bind(Request(kPaperA4, 0), kMethodTantai, 0, &header, &source, 0);
    auto failing = std::make_unique<FakeSymbols>();
    failing->opens = false;
    form.SetSymbolSource(std::move(failing));
    RecordingFormDevice dev2(Caps(kPaperA4, 0));
    form.PrintPage(dev2, nullptr, FirstPage(), PageOptions{.symbols = 1});
    EXPECT_EQ(form.SymbolFigures()[0], 0);
    EXPECT_TRUE(LogHas(dev2, "\"コンセント\""));

    // Composite rows (.FSK): 1 material, 2 note, 3 total, 4 discount, 5 item total, others expenses.
    std::vector<SekisanKekkaRec> fsk = {
        Kekka(1, 1, "分電盤", "L-1", "面", M(2), M(5000), M(10000)),
        Kekka(2, 2, "注記"),
        Kekka(3, 3, "小計", "", "", 0, 0, M(10000)),
        Kekka(4, 4, "値引", "", "", 0, 0, M(-100)),
        Kekka(5, 5, "合計行", "", "式", M(2), M(300), M(600)),
        Kekka(6, 9, "経費", "", "式", M(1), M(300), M(300)),
    };
    fsk[0].part[179 - 162] = kKyoukyuuService;
    ASSERT_TRUE(WriteItem(KoujiFileKind::FSK, kJob, 0, kKey, fsk));
    CUchiwakeMeisaiForm composite;
    composite.Bind(Request(kPaperA4, 0), kMethodFukugou, 0, &header, &source, 0);
    RecordingFormDevice dev3(Caps(kPaperA4, 0));
    composite.PrintPage(dev3, nullptr, FirstPage(), PageOptions{});
    // The kind numbers of the composite file have their own meaning and must not be read as the
    // kKekka constants. Kind 9 stands for the expenses branch; with quantity 1 its unit price of
    // 300 is left out.
    const std::string ckinds[] = {"01234", "0", "04", "04", "01234", "0124"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Columns(Line(dev3, composite, i + 1)), ckinds[i]) << i;
    EXPECT_EQ(Line(dev3, composite, 1).at(4), "*10,000");
}

TEST_F(UchiwakeMeisaiFormTest, PagesOfAnItemFollowTheFirstRowAndReadTheFilesOnce)
{
    std::vector<SekisanKekkaRec> rows;
    for (int r = 1; r <= 90; ++r) rows.push_back(Kekka(r, kKekkaKeihi, "行" + std::to_string(r), "", "式", M(1), 0, M(r)));
    ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, kKey, rows));
    // A4 portrait: 43 lines; the first page holds the heading and rows 0 … 41, the next 42 … 84.
    const std::vector<InsatsuPageRec> plan = PlanItemPages(kPageUchiwake, kKey, 1, "幹線", 90, 43, false, 1);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[1].firstRow, 42);
    EXPECT_EQ(plan[2].firstRow, 85);
    EXPECT_EQ(plan[2].lastPage, 1);

    CUchiwakeMeisaiForm form;
    form.Bind(Request(kPaperA4, 1), kMethodBugake, 0, &header, &source, 0);
    RecordingFormDevice first(Caps(kPaperA4, 1));
    form.PrintPage(first, nullptr, plan[0], PageOptions{});
    EXPECT_EQ(Line(first, form, 42).at(0), "行42");
    EXPECT_FALSE(LogHas(first, "\"行43\""));
    // The second page of the same item comes from the tables, not the files.
    std::filesystem::remove(MakeKoujiFilePath(KoujiFileKind::BSK, kJob, 0));
    RecordingFormDevice second(Caps(kPaperA4, 1));
    form.PrintPage(second, nullptr, plan[1], PageOptions{});
    EXPECT_EQ(Line(second, form, 0).at(0), "行43");
    EXPECT_EQ(Line(second, form, 42).at(0), "行85");
    // A page whose first row is past the item's rows prints an empty table.
    InsatsuPageRec past = plan[2];
    // 1200 lies beyond the 90 rows and also beyond the highest accepted row number, 1100, so this
    // covers the limit of the table as well.
    past.firstRow = 1200;
    RecordingFormDevice empty(Caps(kPaperA4, 1));
    form.PrintPage(empty, nullptr, past, PageOptions{});
    // The pattern includes the opening quote, so it matches any text beginning with 行, whatever
    // its number.
    EXPECT_FALSE(LogHas(empty, "\"行"));
    EXPECT_TRUE(LogHas(empty, "FrameRect"));
}

TEST_F(UchiwakeMeisaiFormTest, BadInputGivesFrameHeadingsAndFooterWithoutRows)
{
    // No job files at all.
    CUchiwakeMeisaiForm form;
    form.Bind(Request(kPaperB5, 0), kMethodBugake, 0, &header, &source, 0);
    RecordingFormDevice dev(Caps(kPaperB5, 0));
    form.PrintPage(dev, nullptr, FirstPage(), PageOptions{});
    EXPECT_TRUE(LogHas(dev, "FrameRect"));
    EXPECT_TRUE(LogHas(dev, "\"名称／規格\""));
    EXPECT_TRUE(LogHas(dev, "\"工No.3\""));
    // The heading line comes from the source, not from the job files, and so is printed although
    // there are no rows.
    EXPECT_TRUE(LogHas(dev, "\"1-2 幹線設備\""));
    // Missing files count as an item without rows, so no message may be raised.
    EXPECT_TRUE(messages.Messages().empty());

    // An item that is not a job item gives no heading line; nor does a missing source.
    source.rows[0].kind = kKoujiKouseiDai;
    RecordingFormDevice heading(Caps(kPaperB5, 0));
    form.PrintPage(heading, nullptr, FirstPage(), PageOptions{});
    EXPECT_FALSE(LogHas(heading, "幹線設備\""));
    CUchiwakeMeisaiForm noSource;
    noSource.Bind(Request(kPaperB5, 0), kMethodBugake, 0, &header, nullptr, 0);
    RecordingFormDevice none(Caps(kPaperB5, 0));
    noSource.PrintPage(none, nullptr, FirstPage(), PageOptions{});
    EXPECT_TRUE(LogHas(none, "FrameRect"));

    // A paper without geometry draws nothing; freed tables print no rows.
    CUchiwakeMeisaiForm b4;
    // B4 has 0 lines per page, and the form must stop before its first device call, even though
    // the device describes a valid A4 sheet.
    b4.Bind(Request(kPaperB4, 0), kMethodBugake, 0, &header, &source, 0);
    RecordingFormDevice b4dev(Caps(kPaperA4, 0));
    b4.PrintPage(b4dev, nullptr, FirstPage(), PageOptions{});
    EXPECT_TRUE(b4dev.Calls().empty());
    // FreeBuffers releases the tables but leaves the binding usable: the next page still draws its
    // frame.
    form.FreeBuffers();
    RecordingFormDevice freed(Caps(kPaperB5, 0));
    form.PrintPage(freed, nullptr, FirstPage(), PageOptions{});
    EXPECT_TRUE(LogHas(freed, "FrameRect"));
}

}  // namespace
