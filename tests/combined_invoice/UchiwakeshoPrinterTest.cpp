// A constituent job's statement on the recording device: its column tables by paper, orientation
// and the remarks option, where the table lands on the page, the title line, the rows of each line
// kind with their marks and fonts, the paging of a job's lines, and what an unreadable job prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/UchiwakeshoPrinter.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"
#include "printing/MeisaiCells.h"
#include "printing/MeisaiLog.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

constexpr const char* kInvoice = "SOUGOU0000009";
constexpr std::int32_t kKey = 31;
constexpr std::int64_t Y(std::int64_t yen) { return yen * 10000; }

InsatsuShijiRec Request(int paper, int orientation, bool noRemarks = false)
{
    InsatsuShijiRec r;
    r.form = orientation == 0 ? 13 : 15;
    r.paper = static_cast<std::int16_t>(paper);
    r.orientation = static_cast<std::int16_t>(orientation);
    r.noRemarks = noRemarks ? 1 : 0;
    return r;
}

FormDeviceCaps Caps(int paper, int orientation) { return SheetCaps(paper, orientation); }

SoukatuGyouRec MakeLine(int kind, const char* name, std::int64_t sale = 0, const char* remark = "")
{
    SoukatuGyouRec l;
    l.kind = kind;
    Set(l.name, name);
    Set(l.bikou, remark);
    l.amount[0] = sale;
    l.amount[2] = sale * 2;  // the method pair differs, so the pair in use shows
    return l;
}

class UchiwakeshoPrinterTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Set(header.fileName, kInvoice);
        Set(header.koujiMei1, "総合工事");
        Set(header.seikyuuNo, "S-77");
        Set(header.mitsumoriNo, "M-11");
        header.side = kKoujiSideSougouSeikyuu;
        kousei.SetInvoice(kInvoice, 0);
        SougouKouseiRec job;
        job.kind = kSougouKouji;
        job.lineKey = kKey;
        Set(job.name1, "第一工区");
        Set(job.name2, "電気設備");
        kousei.SetRow(3, job);
    }

    void SaveLines() { ASSERT_TRUE(lines.Save(kInvoice, kKey)); }

    // Page of the job with its first line index; the device log of the page.
    RecordingFormDevice& Print(const InsatsuShijiRec& r, int firstRow, const PageOptions& opt = {}, int pageNo = 3)
    {
        printer.BeginLayout(r, 0, &header, &kousei, 0);
        dev = RecordingFormDevice(Caps(r.paper, r.orientation));
        InsatsuPageRec page;
        page.pageType = 15;
        page.koumokuKey = kKey;
        page.koumokuNo = 3;
        page.firstRow = firstRow;
        page.pageNo = pageNo;
        printer.PrintPage(dev, nullptr, page, opt);
        return dev;
    }

    // Texts of body row `row` by column (0 名称 … 5 備考).
    std::map<int, std::string> Row(int row)
    {
        std::vector<int> starts;
        for (const MeisaiColumn& c : printer.Columns()) starts.push_back(x0 + c.start);
        starts.push_back(x0 + printer.TableWidth());
        const int top = 500 + printer.HeadingTop() + row * CUchiwakeshoPrinter::kRowHeight;
        return TextsInBand(LoggedTexts(dev), top, top + CUchiwakeshoPrinter::kRowHeight, starts);
    }

    // The first text drawn as `text`; the pointer lives until the next call.
    const LoggedText* Find(const std::string& text)
    {
        found = LoggedTexts(dev);
        for (const LoggedText& t : found)
            if (t.text == text) return &t;
        return nullptr;
    }

    KoujiJouhouRec header;
    SougouKousei kousei;
    SeikyuuKoujiLines lines;
    CUchiwakeshoPrinter printer;
    RecordingFormDevice dev;
    std::vector<LoggedText> found;
    int x0 = 0;
};

TEST_F(UchiwakeshoPrinterTest, ColumnTablesAndPlacementByPaper)
{
    const struct {
        int paper, orientation;
        bool noRemarks;
        std::vector<int> widths;
        int top, lines;
    } cases[] = {
        {kPaperB5, 0, false, {11500, 2000, 1100, 2500, 3000, 3000}, 800, 24},
        {kPaperB5, 1, false, {7700, 1800, 1000, 2100, 2300, 1900}, 1000, 36},
        {kPaperA4, 0, false, {12700, 2300, 1300, 3000, 3600, 3900}, 1000, 29},
        {kPaperA4, 1, false, {9000, 1800, 1000, 2500, 2500, 2100}, 1000, 43},
        {kPaperB5, 0, true, {14500, 2000, 1100, 2500, 3000, 0}, 800, 24},
        {kPaperB5, 1, true, {9600, 1800, 1000, 2100, 2300, 0}, 1000, 36},
        {kPaperA4, 0, true, {15700, 2300, 1300, 3900, 3600, 0}, 1000, 29},
        {kPaperA4, 1, true, {11100, 1800, 1000, 2500, 2500, 0}, 1000, 43},
    };
    for (const auto& c : cases) {
        const InsatsuShijiRec r = Request(c.paper, c.orientation, c.noRemarks);
        Print(r, 0);
        const std::string at = std::to_string(c.paper) + "/" + std::to_string(c.orientation) + "/" +
                               std::to_string(c.noRemarks);
        std::vector<int> widths;
        int sum = 0;
        for (const MeisaiColumn& col : printer.Columns()) {
            EXPECT_EQ(col.start, sum) << at;
            widths.push_back(col.width);
            sum += col.width;
        }
        EXPECT_EQ(widths, c.widths) << at;
        // The table keeps its width without the remarks.
        const int w = std::accumulate(c.widths.begin(), c.widths.end(), 0);
        EXPECT_EQ(printer.TableWidth(), w) << at;
        EXPECT_EQ(printer.TopMargin(), c.top) << at;
        EXPECT_EQ(printer.HeadingTop(), c.top + 600) << at;
        EXPECT_EQ(printer.LinesPerPage(), c.lines) << at;
        EXPECT_EQ(printer.TableBottom(), (c.lines + 1) * 580 + c.top + 600) << at;
        // Centred on the sheet, 5 mm from its top.
        const FormDeviceCaps caps = Caps(c.paper, c.orientation);
        const int left = (caps.physicalWidth * 2540 / 600 - w) / 2;
        const std::string frame = "FrameRect " + std::to_string(left) + "," + std::to_string(-(500 + c.top + 600)) +
                                  "," + std::to_string(left + w) + "," +
                                  std::to_string(-(500 + printer.TableBottom()));
        EXPECT_TRUE(LogHas(dev, frame)) << at << " " << frame;
        EXPECT_EQ(Find("備考") != nullptr, !c.noRemarks) << at;
        EXPECT_NE(Find("名称"), nullptr) << at;
    }
}

TEST_F(UchiwakeshoPrinterTest, PrinterOffsetAndOriginCorrection)
{
    const InsatsuShijiRec r = Request(kPaperA4, 1);
    printer.BeginLayout(r, 0, &header, &kousei, 0);
    FormDeviceCaps caps = Caps(kPaperA4, 1);
    caps.physicalOffsetX = caps.physicalOffsetY = 60;  // 2.54 mm
    caps.printableWidth = 4800;
    RecordingFormDevice d(caps);
    InsatsuPageRec page;
    page.koumokuKey = kKey;
    page.koumokuNo = 3;
    PageOptions opt;
    opt.dx = 100;
    opt.dy = -50;
    printer.PrintPage(d, nullptr, page, opt);
    // x0 = (21001 - 18900) / 2 - 254, then the correction; y0 = 500 - 254 - 50.
    const int left = (21001 - 18900) / 2 - 254 + 100;
    const int top = 500 - 254 - 50;
    EXPECT_TRUE(LogHas(d, "FrameRect " + std::to_string(left) + "," + std::to_string(-(top + 1600))));
    // A printable width too narrow for the table pulls it inside.
    caps.printableWidth = 3300;  // 13970 < x0 + W
    RecordingFormDevice narrow(caps);
    printer.PrintPage(narrow, nullptr, page, {});
    EXPECT_TRUE(LogHas(narrow, "FrameRect " + std::to_string(13970 - 18900) + ","));
}

TEST_F(UchiwakeshoPrinterTest, TitleLineNumberAndCopyMark)
{
    const InsatsuShijiRec r = Request(kPaperA4, 0);
    Print(r, 0);
    const LoggedText* title = Find("[内  訳  書]");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y, -(500 + 1000));
    EXPECT_EQ(Find("（控）"), nullptr);
    const LoggedText* name = Find("総合工事");
    ASSERT_NE(name, nullptr);
    x0 = (29701 - 26800) / 2;
    EXPECT_EQ(name->x, x0 + 200);
    // The invoice number (the side is not 0), ending 500 inside the table.
    const LoggedText* no = Find("No.S-77");
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(no->x, x0 + 26800 - 500);
    EXPECT_EQ(no->align & 6, 2u);
    EXPECT_NE(Find("工No.3"), nullptr);

    PageOptions copy;
    copy.copyMark = 1;
    Print(r, 0, copy);
    EXPECT_NE(Find("（控）"), nullptr);

    // A name that would reach the title is left out; an estimate side shows the quotation number.
    Set(header.koujiMei1, "とても長い総合請求の名称ですとても長");
    header.side = 0;
    Print(Request(kPaperB5, 1), 0);
    EXPECT_EQ(Find("とても長い総合請求の名称ですとても長"), nullptr);
    EXPECT_NE(Find("No.M-11"), nullptr);
}

TEST_F(UchiwakeshoPrinterTest, RowsByKind)
{
    SoukatuGyouRec item = MakeLine(kSoukatuKoumoku, "幹線工事", Y(30000), "別途");
    SetRowInt16(item, kSoukatuCount, 3);
    lines.Line(1) = item;
    lines.Line(2) = MakeLine(kSoukatuKeihi, "諸経費", Y(3000));
    // Lines 3 to 4 stay empty: their rows stay blank.
    lines.Line(5) = MakeLine(kSoukatuGoukei, "合           計", Y(1234567));
    lines.Line(6) = MakeLine(kSoukatuNebiki, "出精値引", Y(12000));
    lines.Line(7) = MakeLine(kSoukatuRitsu, "消費税", Y(3300));
    SoukatuGyouRec repeat = MakeLine(kSoukatuKurikaeshi, "同上", Y(5000));
    SetRowInt32(repeat, kSoukatuRepeatCount, 2);
    std::string unit = Utf8ToCp932("回").value();
    std::copy(unit.begin(), unit.end(), reinterpret_cast<char*>(repeat.param) + (kSoukatuRepeatUnit - kSoukatuParam));
    lines.Line(8) = repeat;
    lines.Line(9) = MakeLine(kSoukatuChuushaku, "以下余白");
    lines.Line(10) = MakeLine(kSoukatuGoukei, "直接工事費計", Y(100));
    SaveLines();

    const InsatsuShijiRec r = Request(kPaperA4, 0);
    Print(r, 0);
    x0 = (29701 - 26800) / 2;
    // Row 1 names the job; line 1 is in row 2.
    EXPECT_EQ(Row(1)[0], "第一工区 電気設備");
    EXPECT_EQ(Row(2), (std::map<int, std::string>{{0, "幹線工事"}, {1, "3"}, {2, "式"}, {4, "30,000"}, {5, "別途"}}));
    EXPECT_EQ(Row(3), (std::map<int, std::string>{{0, "諸経費"}, {1, "1"}, {2, "式"}, {4, "3,000"}}));
    EXPECT_TRUE(Row(4).empty());
    EXPECT_TRUE(Row(5).empty());
    EXPECT_EQ(Row(6)[4], "\\1,234,567");
    EXPECT_EQ(Row(7)[4], "△12,000");
    EXPECT_EQ(Row(8), (std::map<int, std::string>{{0, "消費税"}, {4, "3,300"}}));
    EXPECT_EQ(Row(9), (std::map<int, std::string>{{0, "同上"}, {1, "2"}, {2, "回"}, {4, "5,000"}}));
    EXPECT_EQ(Row(10), (std::map<int, std::string>{{0, "以下余白"}}));

    // Two characters of a total are spread over the width of "直接工事費計", six are centred.
    bool spread = false, centred = false;
    for (const std::string& call : dev.Calls()) {
        if (call.find("\"合           計\"") != std::string::npos) spread = call.find(" dx=") != std::string::npos;
        if (call.find("\"直接工事費計\"") != std::string::npos) centred = call.find(" dx=") == std::string::npos;
    }
    EXPECT_TRUE(spread);
    EXPECT_TRUE(centred);

    // The method pair's amounts with that flag; no amounts at all with the option, the rest stays.
    printer.BeginLayout(r, 1, &header, &kousei, 0);
    dev = RecordingFormDevice(Caps(kPaperA4, 0));
    InsatsuPageRec page;
    page.koumokuKey = kKey;
    page.koumokuNo = 3;
    printer.PrintPage(dev, nullptr, page, {});
    EXPECT_EQ(Row(2)[4], "60,000");
    PageOptions blank;
    blank.noAmounts = 1;
    Print(r, 0, blank);
    EXPECT_EQ(Row(2), (std::map<int, std::string>{{0, "幹線工事"}, {1, "3"}, {2, "式"}, {5, "別途"}}));
    // Without remarks the remark is gone too.
    blank.noRemarks = 1;
    Print(Request(kPaperA4, 0, true), 0, blank);
    EXPECT_EQ(Row(2), (std::map<int, std::string>{{0, "幹線工事"}, {1, "3"}, {2, "式"}}));
}

TEST_F(UchiwakeshoPrinterTest, LongTextsAreCondensed)
{
    lines.Line(1) = MakeLine(kSoukatuKoumoku, "高圧受変電設備改修工事一式既設撤去及び仮設工事", Y(1),
                             "現場搬入は夜間");
    lines.Line(2) = MakeLine(kSoukatuKoumoku, "照明", Y(1), "短");
    SaveLines();
    Print(Request(kPaperB5, 1), 0);
    const int h = 105 * 2540 / 720;
    const auto width = [this](const char* text) {
        const LoggedText* t = Find(text);
        return t ? t->fontWidth : -1;
    };
    // The name fits in three quarters, the remark needs the half width.
    EXPECT_EQ(width("高圧受変電設備改修工事一式既設撤去及び仮設工事"), h * 75 / 200);
    EXPECT_EQ(width("現場搬入は夜間"), h / 4);
    EXPECT_EQ(width("照明"), 0);
    EXPECT_EQ(width("短"), 0);
}

TEST_F(UchiwakeshoPrinterTest, PagingOfAJobsLines)
{
    // 43 rows on A4 portrait: the first page shows the heading and lines 1 to 42.
    for (int n = 1; n <= 90; ++n) lines.Line(n) = MakeLine(kSoukatuChuushaku, ("行" + std::to_string(n)).c_str());
    SaveLines();
    const InsatsuShijiRec r = Request(kPaperA4, 1);
    Print(r, 0);
    x0 = (21001 - 18900) / 2;
    EXPECT_EQ(Row(1)[0], "第一工区 電気設備");
    EXPECT_EQ(Row(2)[0], "行1");
    EXPECT_EQ(Row(43)[0], "行42");
    EXPECT_EQ(Find("行43"), nullptr);
    Print(r, 42);
    EXPECT_EQ(Row(1)[0], "行43");
    EXPECT_EQ(Row(43)[0], "行85");
    // Indexes beyond the 1040 lines print nothing.
    Print(r, 1030);
    EXPECT_TRUE(Row(11).empty());
}

TEST_F(UchiwakeshoPrinterTest, UnreadableJobPrintsItsFrameOnly)
{
    // No .SEI file at all.
    Print(Request(kPaperB5, 0), 0);
    x0 = (25700 - 23100) / 2;
    EXPECT_NE(Find("[内  訳  書]"), nullptr);
    EXPECT_NE(Find("工No.3"), nullptr);
    EXPECT_EQ(Row(1)[0], "第一工区 電気設備");
    EXPECT_TRUE(Row(2).empty());
    EXPECT_TRUE(LogHas(dev, "FrameRect "));
}

}  // namespace
