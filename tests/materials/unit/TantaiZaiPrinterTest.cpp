#include "support/PackedValue.h"
#include <algorithm>
#include <gtest/gtest.h>

#include "materials/unit/TantaiZaiPrinter.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "printing/InsatsuShoshiki.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A4 (or B4) landscape at 600 dpi without margins.
FormDeviceCaps Landscape(bool b4)
{
    FormDeviceCaps c = RecordingFormDevice::DefaultCaps();
    c.physicalWidth = c.printableWidth = b4 ? 8598 : 7016;
    c.physicalHeight = c.printableHeight = b4 ? 6071 : 4961;
    return c;
}

class TantaiZaiPrinterTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CTantaiDb db;
        ASSERT_EQ(db.Open(1), 1);
        CopySjisField(bunya.name, Sj("電灯"));
        bunya.row = 1;
        ASSERT_EQ(db.WriteKoujiBunya(bunya), 1);
    }
    // A group in palette slot `slot` with symbols at `frames`, each with a detail unless
    // `withoutDetail` names its frame.
    int AddGroup(int slot, const char* name, const std::vector<int>& frames, int withoutDetail = -1)
    {
        CTantaiDb db;
        EXPECT_EQ(db.Open(1), 1);
        TantaiGroupRec& g = groups[slot];
        g.bunyaKey = bunya.key;
        CopySjisField(g.name, Sj(name));
        g.slot = static_cast<std::int16_t>(slot);
        EXPECT_EQ(db.WriteGroup(g), 1);
        for (int f : frames) {
            TantaiSymbolRec s;
            s.groupKey = g.key;
            CopySjisField(s.name, "S" + std::to_string(f));
            s.frame = static_cast<std::int16_t>(f);
            EXPECT_EQ(db.WriteSymbol(s), 1);
            if (f < 200) symbols[f] = s;
            if (f == withoutDetail) continue;
            TantaiShousaiRec d;
            d.key = s.key;
            d.groupKey = g.key;
            CopySjisField(d.name, std::string(name) + "-" + std::to_string(f));
            CopySjisField(d.spec, Sj("規格"));
            CopySjisField(d.unit, Sj("個"));
            d.cost = 12505000;          // 1,250.5
            d.standardPrice = 12500000;  // 1,250
            EXPECT_EQ(db.WriteDetail(d), 1);
        }
        return slot;
    }
    ListPrintRequest Request(int kind, int paper = kPaperA4, int copies = 1, int range = 0, int slot = 0)
    {
        ListPrintRequest r;
        r.kind = kind;
        r.range = range;
        r.paper = static_cast<std::int16_t>(paper);
        r.copies = copies;
        r.groupSlot = slot;
        if (kind == 2) r.groupKey = groups[slot].key;
        return r;
    }
    // The job on the recording device; the pages in order.
    std::vector<unsigned> Run(RecordingFormDevice& dev)
    {
        CPrintInfo info;
        EXPECT_TRUE(printer.OnPreparePrinting(info));
        EXPECT_TRUE(info.directPrinting);
        EXPECT_EQ(info.orientation, kOrientLandscape);
        std::vector<unsigned> sheets;
        RunPageLoop(printer, dev, info, [&](unsigned page) {
            sheets.push_back(page);
            dev.Log("Page " + std::to_string(page));
            return true;
        }, nullptr);
        return sheets;
    }
    static std::vector<std::string> Texts(const std::vector<std::string>& calls, const std::string& part)
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("TextOut", 0) == 0 && c.find(part) != std::string::npos) out.push_back(c);
        return out;
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& line)
    {
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    KoujiBunyaRec bunya;
    TantaiGroupRec groups[100] = {};
    TantaiSymbolRec symbols[200] = {};
    CTantaiZaiPrinter printer;
};

TEST_F(TantaiZaiPrinterTest, SetupRefusesWithoutPaperOrGroup)
{
    AddGroup(3, "G", {0});
    EXPECT_EQ(printer.Setup(Request(1, 3), &bunya, groups, symbols), 0);         // not A4 or B4
    EXPECT_EQ(printer.Setup(Request(0), &bunya, groups, symbols), 0);            // no list kind
    EXPECT_EQ(printer.Setup(Request(1, kPaperA4, 1, 1, 4), &bunya, groups, symbols), 0);  // empty slot
    EXPECT_EQ(printer.Setup(Request(1, kPaperA4, 1, 1, 3), &bunya, groups, symbols), 1);
    ASSERT_EQ(printer.Groups().size(), 1u);
    EXPECT_EQ(printer.Setup(Request(1, kPaperB4), &bunya, groups, symbols), 1);
    EXPECT_EQ(printer.RowHeight(), 63);
    EXPECT_EQ(printer.RowsPerPage(), 32);
}

TEST_F(TantaiZaiPrinterTest, GroupsBreakIntoPagesAndCopiesRunWhole)
{
    std::vector<int> many;
    for (int f = 0; f < 28; ++f) many.push_back(f);
    AddGroup(0, "A", many);
    AddGroup(1, "B", {});
    AddGroup(5, "C", {150, 5, 0});
    ASSERT_EQ(printer.Setup(Request(1, kPaperA4, 2), &bunya, groups, symbols), 1);
    RecordingFormDevice dev(Landscape(false));
    const std::vector<unsigned> sheets = Run(dev);
    EXPECT_EQ(sheets.size(), 8u);
    // P-1..P-4 twice: A on two pages (27 + 1), B alone with its header, C.
    std::vector<std::string> pages, headers;
    for (const std::string& c : dev.Calls()) {
        const auto p = c.find("\"P-");
        if (p != std::string::npos) pages.push_back(c.substr(p + 1, c.size() - p - 2));
        const auto h = c.find(Cp932ToUtf8(Sj("グループ：")));
        if (h != std::string::npos) headers.push_back(c.substr(h));
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"P-1", "P-2", "P-3", "P-4", "P-1", "P-2", "P-3", "P-4"}));
    ASSERT_EQ(headers.size(), 8u);
    EXPECT_EQ(headers[0], "グループ：A\"");
    EXPECT_EQ(headers[1], "グループ：A\"");
    EXPECT_EQ(headers[2], "グループ：B\"");
    EXPECT_EQ(headers[3], "グループ：C\"");
    // The 28th symbol of A is line 1 of page 2; C lists frames 0, 5, 150 on lines 1-3.
    const int left = (2970 - 2744) / 2, top = (2100 - (28 * 60 + 180)) / 2, table = top + 120;
    const int textTop = table + 60 + (60 - 37) / 2;
    EXPECT_EQ(Texts(dev.Calls(), "\"A-27\"")[0].find("TextOut " + std::to_string(left + 125) + "," + std::to_string(-textTop)), 0u);
    const char* order[] = {"\"C-0\"", "\"C-5\"", "\"C-150\""};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Texts(dev.Calls(), order[i])[0].find("," + std::to_string(-(textTop + i * 60)) + " "),
                  std::string("TextOut ").size() + std::to_string(left + 125).size())
            << order[i];
}

TEST_F(TantaiZaiPrinterTest, HeaderFrameCaptionsFiguresAndAmounts)
{
    Clock::Freeze(Clock::FromUtc(2026, 12, 14, 3, 0));
    AddGroup(2, "G", {0, 1}, 1);
    printer.SetCompanyName(Sj("ミトセ電設"));
    ASSERT_EQ(printer.Setup(Request(1), &bunya, groups, symbols), 1);
    RecordingFormDevice dev(Landscape(false));
    Run(dev);
    Clock::Unfreeze();
    const auto& calls = dev.Calls();
    const int left = 113, top = 120, table = 240, W = 2744;
    auto y = [](int d) { return std::to_string(-d); };
    // Title, the group's figure framed at the block's top left, the group and work field lines.
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + W / 2) + "," + y(top) + " align=6 \"[単体材料一覧表]\""));
    EXPECT_TRUE(Has(calls, "DrawFigure 48x60 113," + y(top) + "," + std::to_string(left + 112 * 48 / 60) + "," + y(top + 112)));
    const int groupTop = top + 120 - 37 - (60 - 37) / 2;
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + 110) + "," + y(groupTop) + " align=0 \"グループ：G\""));
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + W - 30) + "," + y(groupTop) + " align=2 \"2026/12/14\""));
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + 110) + "," + y(groupTop - 37 - 5) + " align=0 \"工事分野：電灯\""));
    // The frame: the thick outline over caption row and 27 lines, a line per column edge.
    EXPECT_TRUE(Has(calls, "FrameRect 113," + y(table) + "," + std::to_string(left + W) + "," + y(table + 28 * 60)));
    EXPECT_TRUE(Has(calls, "Line " + std::to_string(left + 120) + "," + y(table) + "," + std::to_string(left + 120) + "," + y(table + 28 * 60)));
    // "名称" is spread over 40 % of its 580: the second character 196 after the first.
    const int captionTop = table + (60 - 37) / 2 + 2;
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + 120 + 174) + "," + y(captionTop) + " align=0 \"名\""));
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + 120 + 174 + 196) + "," + y(captionTop) + " align=0 \"称\""));
    // "標準単価" is wider than 40 % of 262: centred whole.
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + 1434 + 262 + 131) + "," + y(captionTop) + " align=6 \"標準単価\""));
    // Both figures of line 1 in the 記号 cell.
    const int line1 = table + 60;
    EXPECT_TRUE(Has(calls, "DrawFigure 48x60 " + std::to_string(left + 10) + "," + y(line1 + 4) + "," +
                               std::to_string(left + 10 + 41) + "," + y(line1 + 56)));
    EXPECT_TRUE(Has(calls, "DrawFigure 32x32 " + std::to_string(left + 20 + 41) + "," + y(line1 + 6) + "," +
                               std::to_string(left + 61 + 48) + "," + y(line1 + 54)));
    // 1,250.5 ends 5 before the 原価 cell's right edge; 1,250 one ".0" further left.
    const int costRight = left + 120 + 580 + 580 + 154 + 262, priceRight = costRight + 262;
    const int textTop = line1 + (60 - 37) / 2;
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(costRight - 5 - 7 * 18) + "," + y(textTop) + " align=0 \"1,250.5\""));
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(priceRight - 36 - 5 - 5 * 18) + "," + y(textTop) + " align=0 \"1,250\""));
    // The unit right-aligned in its cell.
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + 1434 - 5 - 36) + "," + y(textTop) + " align=0 \"個\""));
    // Frame 1 has no detail: its figures alone on line 2.
    EXPECT_TRUE(Texts(calls, "\"G-1\"").empty());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("DrawFigure 32x32", 0) == 0; }), 2);
    // Footer: page number and the company's name under the table.
    const int footTop = table + 28 * 60 + (60 - 37) / 2;
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + W - 210) + "," + y(footTop) + " align=0 \"P-1\""));
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(left + W / 2) + "," + y(footTop) + " align=6 \"ミトセ電設\""));
}

TEST_F(TantaiZaiPrinterTest, SymbolPaneListNarrowsLongNamesAndKeepsTheBlockOnTheSheet)
{
    AddGroup(7, "G", {3, 9});
    // The symbol pane's slots: frames 3 and 9 hold symbols; a long name in the detail of 9.
    {
        CTantaiDb db;
        ASSERT_EQ(db.Open(1), 1);
        TantaiShousaiRec d;
        ASSERT_EQ(db.ReadDetail(d, symbols[9].key), 1);
        CopySjisField(d.name, std::string(32, 'W'));
        ASSERT_EQ(db.WriteDetail(d), 1);
    }
    ASSERT_EQ(printer.Setup(Request(2, kPaperA4, 1, 0, 7), nullptr, groups, symbols), 1);
    // A printer with a wide bottom margin: the block moves up to stay printable.
    FormDeviceCaps caps = Landscape(false);
    caps.printableHeight = 4961 - 300;  // half an inch less
    RecordingFormDevice dev(caps);
    Run(dev);
    const auto& calls = dev.Calls();
    EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.find("工事分野") != std::string::npos; }));
    const int printH = (4961 - 300) * 254 / 600, top = printH - (28 * 60 + 180);
    ASSERT_GT(top, 0);
    EXPECT_TRUE(Has(calls, "TextOut 1485," + std::to_string(-top) + " align=6 \"[単体材料一覧表]\""));
    // Lines 1 and 2 in slot order; the long name narrowed to (580 - 10) * 37 / (2 * 32 * 18).
    EXPECT_EQ(Texts(calls, "\"G-3\"").size(), 1u);
    EXPECT_EQ(Texts(calls, std::string(32, 'W')).size(), 1u);
    EXPECT_TRUE(Has(calls, "SelectFont ＭＳ 明朝 h=37 w=" + std::to_string(570 * 37 / (2 * 32 * 18)) + " weight=400"));
}

}  // namespace
