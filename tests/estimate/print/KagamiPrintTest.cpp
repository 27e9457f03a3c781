// The cover sheet on the recording device: the print origin, where every kind lands, the date
// fields, the spread title, the total line, the descriptions closing up, underlines, the seal
// box, the frame, the preview outlines, and the one-off header it binds instead of a job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "common/Folders.h"
#include "common/KagamiRec.h"
#include "common/KoujiJouhou.h"
#include "common/OptionSettei.h"
#include "common/TokuisakiRec.h"
#include "estimate/print/HyoushiForm.h"
#include "estimate/print/KagamiForm.h"
#include "oneoff/TanpyouJouhou.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/RecordingFormDevice.h"
#include "printing/LayoutLimits.h"
#include "printing/MeisaiLog.h"
#include "settings/JishaJouhou.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

template <std::size_t N>
void Put(char (&field)[N], const char* utf8)
{
    CopySjisField(field, Sj(utf8));
}

constexpr int kOx = 650, kOy = 500;  // the origin on a device without margins

struct LoggedLine {
    int x1, y1, x2, y2;
};

std::vector<LoggedLine> Lines(const RecordingFormDevice& dev)
{
    std::vector<LoggedLine> out;
    for (const std::string& c : dev.Calls()) {
        LoggedLine l{};
        if (std::sscanf(c.c_str(), "Line %d,%d,%d,%d", &l.x1, &l.y1, &l.x2, &l.y2) == 4) out.push_back(l);
    }
    return out;
}

bool HasLine(const RecordingFormDevice& dev, int x, int y, int length)
{
    for (const LoggedLine& l : Lines(dev))
        if (l.x1 == x && l.y1 == -y && l.x2 == x + length && l.y2 == -y) return true;
    return false;
}

// The texts drawn with exactly this content.
std::vector<LoggedText> Drawn(const RecordingFormDevice& dev, const std::string& utf8)
{
    std::vector<LoggedText> out;
    for (const LoggedText& t : LoggedTexts(dev))
        if (t.text == utf8) out.push_back(t);
    return out;
}

class KagamiPrintTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Reset();
        Put(job.mitsumoriNo, "Q-0012");
        Put(job.seikyuuNo, "S-0034");
        Put(job.koujiMei1, "第一工場電気設備");
        Put(job.koujiMei2, "改修");
        job.mitsumoriGoukei1 = 1234567LL * 10000;
        job.jikkouGoukei1 = 1000000LL * 10000;
        Put(customer.name, "山田建設");
        Put(cover.year, "2026");
        Put(cover.month, "4");
        Put(cover.day, "5");
        Put(cover.honorific, "御中");
        Put(cover.nameLabel, "工事名");
        JishaJouhouRec& c = TheJishaJouhou().Rec(0);
        const char* fields[] = {"見本電設", "代表 太郎", "東京都", "一丁目", "電気工事", "空調工事", "許可",
                                "03",       "1234",      "03",     "5678"};
        for (int f = 0; f < 11; ++f) SetJishaField(c, f, Sj(fields[f]));
        SetJishaField(c, 12, "100-0001");
    }
    void TearDown() override
    {
        Reset();
        DataFolderTest::TearDown();
    }
    static void Reset()
    {
        for (int c = 0; c < 2; ++c) {
            CJishaJouhou::Clear(TheJishaJouhou().Rec(c));
            TheJishaJouhou().Logo(c).Load(c);
        }
        for (int i = 0; i < kSealCellCount; ++i) CKagamiForm::SetSealTitle(i, "");
        GlobalOptionSettei().SetUnderlineWidth(0);
    }
    static InsatsuShijiRec Request(FormId form, int paper = kPaperB5)
    {
        InsatsuShijiRec r;
        r.form = form;
        r.paper = static_cast<std::int16_t>(paper);
        return r;
    }
    void Bind(FormId form, int paper = kPaperB5)
    {
        sheet.Bind(Request(form, paper), 0, &job, nullptr, &customer, &cover, 0);
    }
    void Print(bool noAmount = false, bool noNumber = false, bool copy = false)
    {
        dev.Clear();
        sheet.PrintPage(dev, info, PageOptions{.noAmounts = noAmount, .noNumber = noNumber, .copyMark = copy});
    }
    // Moves and sizes the item of `slot` (0-based) as the layout editor would.
    void Edit(int slot, int x, int y, int length, int height, int width = 0)
    {
        LayoutEditItem e;
        e.index = slot;
        e.kind = Val(sheet.Items()[slot].kind);
        e.x = x, e.y = y, e.length = length, e.height = height, e.width = width, e.style = 0;
        ASSERT_TRUE(sheet.ApplyEditedItems(&e, 1));
    }
    LayoutItemRec Item(int slot) const { return sheet.Items()[slot]; }

    KoujiJouhouRec job{};
    TokuisakiRec customer{};
    KagamiRec cover;
    CKagamiForm sheet;
    CPrintInfo info;
    RecordingFormDevice dev;
};

}  // namespace

TEST_F(KagamiPrintTest, OriginComesFromThePrinterOffsetHeldAtZeroPlusTheCorrection)
{
    const struct {
        int offX, offY, dx, dy, x, y;  // offsets in 600 dpi pixels
    } cases[] = {
        {0, 0, 0, 0, 650, 500},
        {59, 47, 0, 0, 650 - 59 * 2540 / 600, 500 - 47 * 2540 / 600},  // 249, 198 of 0.01 mm
        {236, 120, 30, -20, 30, -20},  // a margin wider than 6.5 mm / 5 mm holds the origin at 0
        {59, 0, -100, 200, 650 - 249 - 100, 700},
        // A correction from a damaged file: the sum stays in the layouts' bounds, no overflow.
        {-2147483647, 0, 2147483647, -2147483647, 1000000, -1000000},
    };
    Bind(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offX << "," << c.offY);
        FormDeviceCaps caps = RecordingFormDevice::DefaultCaps();
        caps.physicalOffsetX = c.offX;
        caps.physicalOffsetY = c.offY;
        dev.SetCaps(caps);
        const FormPoint o = CKagamiForm::GetPrintOrigin(dev, c.dx, c.dy);
        EXPECT_EQ(o.x, c.x);
        EXPECT_EQ(o.y, c.y);
        dev.Clear();
        sheet.PrintPage(dev, info, PageOptions{.dx = c.dx, .dy = c.dy});
        const auto number = Drawn(dev, "No.Q-0012");
        ASSERT_EQ(number.size(), 1u);
        EXPECT_EQ(number[0].x, c.x + 19996);
        EXPECT_EQ(number[0].y, -(c.y + 1400));
    }
}

TEST_F(KagamiPrintTest, EachKindPrintsItsTextAtItsItem)
{
    Bind(1);
    Print();
    // {slot (0-based), text}: the item's own place, in the item's font.
    const struct {
        int slot;
        const char* text;
    } cases[] = {
        {0, "No.Q-0012"},
        {6, "下記の通り、御見積申し上げます。"},
        {7, "何卒ご用命頂きますよう、お願い申し上げます。"},
        {9, "上記の金額には、消費税は含まれておりません。"},
        {17, "電気工事"},
        {18, "空調工事"},
        {19, "見本電設"},
        {20, "代表 太郎"},
        {22, "東京都"},
        {23, "一丁目"},
        {24, "TEL 03 1234"},
        {25, "FAX 03 5678"},
        {26, "許可"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = Drawn(dev, c.text);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].x, kOx + Val(Item(c.slot).x));
        EXPECT_EQ(t[0].y, -(kOy + Val(Item(c.slot).y)));
    }
    // The postal code carries its mark, which stands before the code's own place.
    {
        const auto t = Drawn(dev, "〒100-0001");
        ASSERT_EQ(t.size(), 1u);
        EXPECT_LT(t[0].x, kOx + Val(Item(21).x));
        EXPECT_EQ(t[0].y, -(kOy + Val(Item(21).y)));
    }
    // Every item in its own font, made and given back.
    EXPECT_TRUE(LogHas(dev, "SelectFont ＭＳ 明朝 h=635 w=0"));

    // No number when asked; the invoice side's number when the header is on that side (a
    // combined invoice stores 2).
    Print(false, true);
    EXPECT_FALSE(LogHas(dev, "\"No."));
    job.side = 2;
    Print();
    EXPECT_EQ(Drawn(dev, "No.S-0034").size(), 1u);

    // Taxed, with the tax name of the settings.
    job.zeiMode = 2;
    Print();
    EXPECT_EQ(Drawn(dev, "上記の金額には、消費税が含まれています。").size(), 1u);
    // The open document's own tax name, as its owner hands it over.
    sheet.SetZeiName(Sj("地方消費税"));
    Print();
    EXPECT_EQ(Drawn(dev, "上記の金額には、地方消費税が含まれています。").size(), 1u);
    sheet.SetZeiName(Sj("消費税"));

    // Sentences by document: invoices, delivery notes, and none for the combined invoice.
    const struct {
        FormId form;
        const char* lead;  // empty: none
        bool closing;
    } forms[] = {
        {10, "下記の通り、御請求申し上げます。", false},
        {27, "下記の通り、納品申し上げます。", false},
        {15, "", false},
        {4, "下記の通り、御見積申し上げます。", true},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        Bind(f.form);
        Print();
        EXPECT_EQ(LogHas(dev, "下記の通り"), *f.lead != 0);
        if (*f.lead) {
            EXPECT_EQ(Drawn(dev, f.lead).size(), 1u);
        }
        EXPECT_EQ(LogHas(dev, "何卒ご用命"), f.closing);
    }
}

TEST_F(KagamiPrintTest, DateFieldsRightAlignNumbersWithAndWithoutAnEra)
{
    // Item 2 of 鏡分離 B5: height 370, so a byte (and a digit, D) is 185 wide.
    const int X = kOx + 19996;
    const struct {
        const char* year;
        const char* month;
        const char* day;
        std::vector<std::pair<const char*, int>> texts;  // text and its x from X
    } cases[] = {
        // P = X + 4D; the year ends at P + 50; 月 field two digits from 50 after 年.
        {"2026", "4", "5", {{"2026年", 50}, {"4月", 1395}, {"5日", 2185}}},
        {"2026", "12", "31", {{"2026年", 50}, {"12月", 1210}, {"31日", 2000}}},
        // Era: its name at X, the year in two digits after it.
        {"令和7", "1", "12", {{"令和", 0}, {"7年", 975}, {"1月", 1765}, {"12日", 2370}}},
        {"令和10", "1", "1", {{"令和", 0}, {"10年", 790}, {"1月", 1765}, {"1日", 2555}}},
        // A cleared date leaves the units for handwriting.
        {"", "", "", {{"年", 790}, {"月", 1580}, {"日", 2370}}},
    };
    Bind(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        Put(cover.year, c.year);
        Put(cover.month, c.month);
        Put(cover.day, c.day);
        Print();
        for (const auto& [text, dx] : c.texts) {
            SCOPED_TRACE(text);
            const auto t = Drawn(dev, text);
            ASSERT_EQ(t.size(), 1u);
            EXPECT_EQ(t[0].x, X + dx);
            EXPECT_EQ(t[0].y, -(kOy + 1900));
        }
    }
}

TEST_F(KagamiPrintTest, TitleSpreadsOverItsItemWithADoubleUnderlineAndTheCopyMark)
{
    // Item 3 of 鏡分離 B5: x 9234, y 3000, length 5432, height 776 (a byte 388 wide).
    const int X = kOx + 9234, Y = kOy + 3000;
    const struct {
        FormId form;
        int length;
        std::vector<const char*> chars;  // drawn one by one; a single entry: drawn once
        std::vector<int> xs;
        int copyX;
    } cases[] = {
        // 納品書: 2328 wide, three characters two equal gaps apart, the last ending at X + L.
        {25, 5432, {"納", "品", "書"}, {0, 2328, 4656}, 5432 + 200},
        {13, 5432, {"御", "請", "求", "書"}, {0, 1552, 3104, 4656}, 5432 + 200},
        {1, 5432, {"御", "見", "積", "書"}, {0, 1552, 3104, 4656}, 5432 + 200},
        // Wider than its item: drawn once, the copy mark after the text.
        {9, 3000, {"御請求書"}, {0}, 3104 + 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        Bind(c.form);
        Edit(2, 9234, 3000, c.length, 776);
        Print(false, false, true);
        for (std::size_t i = 0; i < c.chars.size(); ++i) {
            const auto t = Drawn(dev, c.chars[i]);
            ASSERT_EQ(t.size(), 1u) << c.chars[i];
            EXPECT_EQ(t[0].x, X + c.xs[i]);
            EXPECT_EQ(t[0].y, -Y);
        }
        const auto mark = Drawn(dev, "（控）");
        ASSERT_EQ(mark.size(), 1u);
        EXPECT_EQ(mark[0].x, X + c.copyX);
        EXPECT_TRUE(HasLine(dev, X - 200, Y + 776, c.length + 400));
        EXPECT_TRUE(HasLine(dev, X - 200, Y + 776 + 70, c.length + 400));
    }
    // Only the copy print carries the mark.
    Print();
    EXPECT_FALSE(LogHas(dev, "（控）"));
}

TEST_F(KagamiPrintTest, TotalLineWithAndWithoutAmountAndTax)
{
    // Item 9 of 鏡分離 B5: x 1400, y 9000, length 10000, height 635 (a byte 317 wide).
    const int X = kOx + 1400, Y = kOy + 9000;
    const struct {
        std::int64_t yen;
        std::int32_t zeiMode;
        bool noAmount;
        const char* text;
        int bytes;     // of the text
        bool taxMark;  // "（税込み）" in a quarter-width font (158), 10 bytes
    } cases[] = {
        {1234567, 0, false, "合計金額 \\1,234,567.-", 21, false},
        {-1234567, 0, false, "合計金額 \\-1,234,567.-", 22, false},
        {999, 1, false, "合計金額 \\999.-", 15, true},
        {0, 0, false, "合計金額 \\0.-", 13, false},
        {1234567, 0, true, "合計金額 \\", 10, false},
        {1234567, 2, true, "合計金額 \\", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        job.mitsumoriGoukei1 = c.yen * 10000;
        job.zeiMode = c.zeiMode;
        Bind(1);
        Print(c.noAmount);
        const auto t = Drawn(dev, c.text);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].x, X);
        EXPECT_EQ(t[0].y, -Y);
        const int wt = c.bytes * 317;
        const auto mark = Drawn(dev, "（税込み）");
        ASSERT_EQ(mark.size(), c.taxMark ? 1u : 0u);
        if (c.taxMark) {
            EXPECT_EQ(mark[0].x, X + wt);
            EXPECT_EQ(mark[0].fontWidth, 635 / 4);
        }
        const int length = (c.noAmount ? 10000 : wt) + 200 + (c.taxMark ? 10 * (635 / 4) : 0);
        EXPECT_TRUE(HasLine(dev, X - 70, Y + 635, length));
    }
    EXPECT_EQ(sheet.Total(), 1234567LL * 10000);
    EXPECT_EQ(sheet.Cost(), 1000000LL * 10000);
}

TEST_F(KagamiPrintTest, CustomerAndJobNamesWithTheirUnderlines)
{
    // Customer (item 4: x 1400, y 4500, length 14452, height 705 = 352 a byte): "山田建設 御中".
    Bind(1);
    Print();
    const int cx = kOx + 1400, cy = kOy + 4500;
    auto t = Drawn(dev, "山田建設 御中");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].x, cx);
    EXPECT_TRUE(HasLine(dev, cx - 70, cy + 705, 13 * 352 + 200));

    // Job names (items 5, 6: x 1400, height 635 = 317 a byte): the label "工事名 " (7 bytes)
    // before name 1, name 2 under it; both lines as long as the wider name.
    const int jx = kOx + 1400, y1 = kOy + 5600, y2 = kOy + 6435;
    const int label = 7 * 317, wider = 16 * 317;
    EXPECT_EQ(Drawn(dev, "工事名 ").at(0).x, jx);
    EXPECT_EQ(Drawn(dev, "第一工場電気設備").at(0).x, jx + label);
    EXPECT_EQ(Drawn(dev, "改修").at(0).x, jx + label);
    EXPECT_EQ(Drawn(dev, "改修").at(0).y, -y2);
    EXPECT_TRUE(HasLine(dev, jx - 70, y1 + 635, label + wider + 270));
    EXPECT_TRUE(HasLine(dev, jx - 70, y2 + 635, label + wider + 270));

    // An empty second name: neither its text nor its underline.
    Put(job.koujiMei2, "");
    Print();
    EXPECT_FALSE(HasLine(dev, jx - 70, y2 + 635, label + wider + 270));
    EXPECT_TRUE(HasLine(dev, jx - 70, y1 + 635, label + wider + 270));

    // A customer wider than its item is narrowed to fit, its underline following the text.
    Edit(3, 1400, 4500, 2000, 705);
    Print();
    t = Drawn(dev, "山田建設 御中");
    ASSERT_EQ(t.size(), 1u);
    const int w = 705 * 2000 / (2 * 13 * 352);
    EXPECT_EQ(t[0].fontWidth, w);
    EXPECT_TRUE(HasLine(dev, cx - 70, cy + 705, 13 * w + 200));

    // No customer: the blank and the honorific. No header: "No." alone and the label alone.
    sheet.Bind(Request(1), 0, nullptr, nullptr, nullptr, &cover, 0);
    Print();
    EXPECT_EQ(Drawn(dev, " 御中").size(), 1u);
    EXPECT_EQ(Drawn(dev, "No.").size(), 1u);
    EXPECT_EQ(Drawn(dev, "工事名 ").size(), 1u);
    EXPECT_FALSE(LogHas(dev, "第一工場"));
    EXPECT_TRUE(HasLine(dev, jx - 70, y1 + 635, label + 270));
    EXPECT_FALSE(sheet.IsTaxIncluded());
    EXPECT_EQ(sheet.Total(), 1234567LL * 10000);  // as last bound
}

TEST_F(KagamiPrintTest, DescriptionsCloseUpOverEmptyEntries)
{
    // Entries 2 and 5 filled: they print at description items 1 and 2 (slots 11, 12).
    Put(cover.lines[1].title, "工期");
    Put(cover.lines[1].body, "契約後三十日");
    Put(cover.lines[4].title, "支払条件");
    Put(cover.lines[4].body, "月末締め");
    Bind(1);
    Print();
    // Items 11/12 of 鏡分離 B5: x 1400, y 11000 / 11700, length 9435, height 370: a kanji 370
    // wide (K), titles spaced over six kanji, bodies from 7 K.
    const int X = kOx + 1400, K = 370;
    const struct {
        int y;
        std::vector<std::pair<const char*, int>> chars;
        const char* body;
    } rows[] = {
        {kOy + 11000, {{"工", 0}, {"期", K + (6 * K - 2 * K)}}, "契約後三十日"},
        {kOy + 11700, {{"支", 0}, {"払", K + 2 * K / 3}, {"条", 2 * (K + 2 * K / 3)}, {"件", 3 * (K + 2 * K / 3)}},
         "月末締め"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.body);
        for (const auto& [ch, dx] : r.chars) {
            const auto t = Drawn(dev, ch);
            ASSERT_EQ(t.size(), 1u) << ch;
            EXPECT_EQ(t[0].x, X + dx) << ch;
            EXPECT_EQ(t[0].y, -r.y);
        }
        EXPECT_EQ(Drawn(dev, r.body).at(0).x, X + 7 * K);
        EXPECT_TRUE(HasLine(dev, X - 100, r.y + 370, 9435 + 200));
    }
    EXPECT_FALSE(HasLine(dev, X - 100, kOy + 12400 + 370, 9435 + 200));  // item 3 stays empty

    // A hidden description item takes no entry: entry 2 goes to item 2, entry 5 to item 3.
    Edit(10, -1, 11000, 9435, 370);
    Print();
    EXPECT_EQ(Drawn(dev, "契約後三十日").at(0).y, -(kOy + 11700));
    EXPECT_EQ(Drawn(dev, "月末締め").at(0).y, -(kOy + 12400));

    // Without underlines by the option; and nothing at all for six empty entries.
    InsatsuShijiRec req = Request(1);
    req.noDescriptionUnderline = 1;
    sheet.Bind(req, 0, &job, nullptr, &customer, &cover, 0);
    Print();
    EXPECT_TRUE(LogHas(dev, "契約後三十日"));
    EXPECT_FALSE(HasLine(dev, X - 100, kOy + 11000 + 370, 9435 + 200));
    KagamiRec empty;
    sheet.Bind(Request(1), 0, &job, nullptr, &customer, &empty, 0);
    Print();
    for (int y : {11000, 11700, 12400, 13100, 13800, 14500}) EXPECT_FALSE(HasLine(dev, X - 100, kOy + y + 370, 9635));
}

TEST_F(KagamiPrintTest, UnderlinesTakeTheWidthOfTheOption)
{
    Bind(1);
    for (const auto& [option, pen] : {std::pair{0, 1}, std::pair{1, 25}, std::pair{2, 35}}) {
        SCOPED_TRACE(option);
        GlobalOptionSettei().SetUnderlineWidth(option);
        EXPECT_EQ(GetUnderlinePenWidth(), pen);
        Print();
        // The pen selected right before the title's double underline.
        const auto& calls = dev.Calls();
        bool found = false;
        for (std::size_t i = 0; i + 1 < calls.size(); ++i)
            found = found || (calls[i] == "SelectPen solid " + std::to_string(pen) &&
                              calls[i + 1] == "Line " + std::to_string(kOx + 9234 - 200) + "," +
                                                  std::to_string(-(kOy + 3000 + 776)) + "," +
                                                  std::to_string(kOx + 9234 + 5432 + 200) + "," +
                                                  std::to_string(-(kOy + 3000 + 776)));
        EXPECT_TRUE(found);
    }
}

TEST_F(KagamiPrintTest, SealBoxCellsAndTitles)
{
    const struct {
        int length, height, cells;
    } cases[] = {
        {5400, 1800, 3}, {9000, 1800, 5}, {1000, 1800, 1}, {5400, 100, 3}, {5400, 60, 3}, {30000, 1000, 5},
    };
    Bind(1);
    const int X = kOx + 16700, Y = kOy + 13496;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << "x" << c.height);
        Edit(27, 16700, 13496, c.length, c.height);
        Print();
        EXPECT_TRUE(LogHas(dev, "FrameRect " + std::to_string(X) + "," + std::to_string(-Y) + "," +
                                    std::to_string(X + c.length) + "," + std::to_string(-(Y + c.height))));
        int dividers = 0;
        const int cell = c.length / c.cells;
        for (const LoggedLine& l : Lines(dev))
            if (l.x1 == l.x2 && l.y1 == -Y && l.y2 == -(Y + c.height)) {
                ++dividers;
                EXPECT_EQ((l.x1 - X) % cell, 0);
            }
        EXPECT_EQ(dividers, c.cells - 1);
    }

    // Titles: a row of a fifth of the height (at most 5 mm), each title centred in its cell.
    Edit(27, 16700, 13496, 5400, 1800);
    sheet.SetPrintSealTitles(true);
    CKagamiForm::SetSealTitle(0, Sj("所長"));
    CKagamiForm::SetSealTitle(2, Sj("担当"));
    CKagamiForm::SetSealTitle(3, Sj("課長"));  // a fourth cell does not exist in a box of three
    Print();
    const int T = 1800 / 5, h = T * 85 / 100, w = 4 * (h / 2);
    EXPECT_TRUE(HasLine(dev, X, Y + T, 5400));
    EXPECT_TRUE(LogHas(dev, "SelectFont ＭＳ 明朝 h=" + std::to_string(h) + " w=0"));
    const int ty = -((2 * Y + T - h) / 2 + w / 50);
    auto t = Drawn(dev, "所長");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].x, X + (1800 - w) / 2);
    EXPECT_EQ(t[0].y, ty);
    t = Drawn(dev, "担当");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].x, X + 2 * 1800 + (1800 - w) / 2);
    EXPECT_FALSE(LogHas(dev, "課長"));
    // A tall box keeps its title row at 5 mm.
    Edit(27, 16700, 13496, 9000, 4000);
    Print();
    EXPECT_TRUE(HasLine(dev, X, Y + 500, 9000));
}

// A layout file from a damaged or restored MASTER folder: every number is brought into the
// layouts' bounds as it is read, so the cover sheet and the cover page draw without a fault (a
// seal box 4,772,185.89 mm high once made the cell width 0 and the print divide by it).
TEST_F(KagamiPrintTest, AStoredLayoutIsBoundedBeforeItIsDrawn)
{
    const std::int32_t kMax = 0x7FFFFFFF, kMin = -kMax - 1;
    auto file = [](const LayoutItemRec* items, int count) {
        std::string bytes(4, '\0');
        const std::int32_t size = sizeof(LayoutItemRec);
        std::memcpy(bytes.data(), &size, 4);
        bytes.append(reinterpret_cast<const char*>(items), sizeof(LayoutItemRec) * static_cast<std::size_t>(count));
        return bytes + std::string(4, '\0');
    };
    auto bounded = [](const LayoutItemRec& it) {
        return std::abs(std::int64_t{it.x}) <= kLayoutPlaceLimit && std::abs(std::int64_t{it.y}) <= kLayoutPlaceLimit &&
               std::abs(std::int64_t{it.length}) <= kLayoutPlaceLimit &&
               std::abs(std::int64_t{it.fontHeight}) <= kLayoutFontLimit &&
               std::abs(std::int64_t{it.fontWidth}) <= kLayoutFontLimit;
    };
    const LayoutItemRec damaged[] = {
        {28, 16700, 13496, 5400, 0, 477218589, 0},  // the seal box's height
        {28, kMax, kMax, kMax, 0, kMax, kMax},
        {28, kMin, kMin, kMin, 0, kMin, kMin},
        {4, kMax - 100, 2000, kMax, 1, kMax, 0},     // the customer's name fitted into its length
    };
    for (const LayoutItemRec& bad : damaged) {
        SCOPED_TRACE(testing::Message() << bad.kind << " " << bad.x << " " << bad.fontHeight);
        // The cover sheet, landscape and portrait (whose older layouts are shifted right as read).
        for (FormId form : {FormId{1}, FormId{3}}) {
            LayoutItemRec items[kKagamiItemCount] = {};
            for (int i = 0; i < kKagamiItemCount; ++i) items[i] = {i + 1, 1000, 1000 + 400 * i, 3000, 0, 370, 0};
            items[bad.kind - 1] = bad;
            std::filesystem::path klo;
            ASSERT_TRUE(MakeKagamiLayoutPath(klo, form, kPaperA4));
            ASSERT_TRUE(WriteFileAtomic(klo, file(items, kKagamiItemCount)));
            InsatsuShijiRec request = Request(form, kPaperA4);
            request.orientation = form == 3 ? kOrientPortrait : kOrientLandscape;
            sheet.Bind(request, 0, &job, nullptr, &customer, &cover, 0);
            sheet.SetPrintSealTitles(true);
            CKagamiForm::SetSealTitle(0, Sj("所長"));
            EXPECT_TRUE(std::all_of(sheet.Items(), sheet.Items() + kKagamiItemCount, bounded));
            Print();
        }
        // The cover page.
        LayoutItemRec items[kHyoushiItemCount] = {};
        for (int i = 0; i < kHyoushiItemCount; ++i) items[i] = {i + 1, 1000, 1000 + 400 * i, 3000, 0, 370, 0};
        items[1] = bad;
        items[1].kind = 2;  // the customer's name, narrowed to its length
        std::filesystem::path hlo;
        ASSERT_TRUE(MakeHyoushiLayoutPath(hlo, 7, kPaperA4));
        ASSERT_TRUE(WriteFileAtomic(hlo, file(items, kHyoushiItemCount)));
        CHyoushiForm page;
        page.Bind(Request(7, kPaperA4), &customer, &cover, &TheJishaJouhou().Rec(0));
        EXPECT_TRUE(std::all_of(page.GetItems(), page.GetItems() + kHyoushiItemCount, bounded));
        dev.Clear();
        page.PrintPage(dev, info, PageOptions{});
        page.DrawItemOutlines(dev, &info, FormPoint{});
    }
}

TEST_F(KagamiPrintTest, FrameHiddenItemsAndTheBottom)
{
    Bind(1);
    EXPECT_FALSE(sheet.HasFrame());
    Print();
    const std::string frame = "FrameRect " + std::to_string(kOx + 650) + "," + std::to_string(-(kOy + 800)) + "," +
                              std::to_string(kOx + 25700 - 1950) + "," + std::to_string(-(kOy + 18200 - 1800));
    EXPECT_FALSE(LogHas(dev, frame));
    sheet.SetFrame(true);
    Print();
    const auto& calls = dev.Calls();
    const auto at = std::find(calls.begin(), calls.end(), frame);
    ASSERT_NE(at, calls.end());
    EXPECT_EQ(*(at - 1), "SelectPen solid 25");

    // A hidden item is neither printed nor counted by the bottom.
    Bind(2);  // 鏡一体 B5: the seal box (8044 + 1700) is the lowest
    EXPECT_TRUE(sheet.HasFrame());  // no layout file: the flag stays as it was
    sheet.SetFrame(false);
    EXPECT_EQ(sheet.GetBottom(), 8044 + 1700);
    Edit(27, -1, 8044, 5400, 1700);
    EXPECT_EQ(sheet.GetBottom(), 8720 + 370);
    Print();
    EXPECT_FALSE(LogHas(dev, "FrameRect"));
    Edit(0, -5, 900, 3404, 370);
    Print();
    EXPECT_FALSE(LogHas(dev, "No.Q-0012"));
}

TEST_F(KagamiPrintTest, OutlinesOnlyInPreview)
{
    Bind(1);
    dev.Clear();
    sheet.DrawItemOutlines(dev, &info, {0, 0});
    EXPECT_TRUE(dev.Calls().empty());
    info.preview = true;
    sheet.RemoveItem(5);
    sheet.DrawItemOutlines(dev, &info, {10, 20});
    int boxes = 0;
    for (const std::string& c : dev.Calls()) boxes += c.rfind("FrameRect ", 0) == 0;
    EXPECT_EQ(boxes, 27);
    EXPECT_TRUE(LogHas(dev, "SelectPen solid 0 rgb=c00000"));
    const LayoutItemRec seal = Item(27);
    EXPECT_TRUE(LogHas(dev, "FrameRect " + std::to_string(kOx + 10 + seal.x) + "," + std::to_string(-(kOy + 20 + seal.y)) +
                                "," + std::to_string(kOx + 10 + seal.x + seal.length) + "," +
                                std::to_string(-(kOy + 20 + seal.y + seal.fontHeight))));

    CHyoushiForm page;
    page.Bind(Request(7), &customer, &cover, &TheJishaJouhou().Rec(0));
    dev.Clear();
    info.preview = false;
    page.DrawItemOutlines(dev, &info, {0, 0});
    EXPECT_TRUE(dev.Calls().empty());
    info.preview = true;
    page.DrawItemOutlines(dev, &info, {0, 0});
    boxes = 0;
    for (const std::string& c : dev.Calls()) boxes += c.rfind("FrameRect ", 0) == 0;
    EXPECT_EQ(boxes, kHyoushiItemCount);
}

TEST_F(KagamiPrintTest, OneOffHeaderIsReadAndPrintedInPlaceOfAJob)
{
    // The .TJH bytes at their offsets, the subject line unterminated.
    std::string bytes(144, '\0');
    auto put = [&bytes](std::size_t at, const void* p, std::size_t n) { std::memcpy(bytes.data() + at, p, n); };
    put(8, "0A1B2C3D4E5F6", 13);
    put(29, "T-0007", 6);
    put(42, "U-0008", 6);
    const std::string subject = Sj("ポンプ交換工事") + std::string(37, 'x');
    put(59, subject.data(), 37);
    const std::int64_t total = 55000LL * 10000, cost = 30000LL * 10000;
    put(96, &total, 8);
    put(104, &cost, 8);
    const std::int32_t side = 1, tax = 2;
    put(112, &side, 4);
    put(116, &tax, 4);
    const unsigned char printed[4] = {0xEA, 0x07, 7, 9};  // 2026-07-09 on the invoice side
    put(132, printed, 4);
    put(140, "T008", 4);
    std::filesystem::create_directories(Folders::TanpatuSeikyuu());
    ASSERT_TRUE(WriteFileAtomic(Folders::TanpatuSeikyuu() / "0A1B2C3D4E5F6.TJH", bytes));

    TanpyouJouhouRec head;
    ASSERT_TRUE(ReadTanpyouJouhou(head, "0A1B2C3D4E5F6", 1));
    EXPECT_EQ(Val(head.goukei), total);
    EXPECT_EQ(head.kenmei[36], '\0');
    // Refused: the other side (no file, none made), a name that is no document name, a short
    // file, another version tag. The record stays as it was.
    TanpyouJouhouRec untouched;
    EXPECT_FALSE(ReadTanpyouJouhou(untouched, "0A1B2C3D4E5F6", 0));
    EXPECT_FALSE(std::filesystem::exists(Folders::TanpatuMitsumori() / "0A1B2C3D4E5F6.TJH"));
    EXPECT_FALSE(ReadTanpyouJouhou(untouched, "../0A1B2C3D4E5F6", 1));
    ASSERT_TRUE(WriteFileAtomic(Folders::TanpatuSeikyuu() / "SHORT.TJH", bytes.substr(0, 143)));
    EXPECT_FALSE(ReadTanpyouJouhou(untouched, "SHORT", 1));
    bytes.replace(140, 4, "T007");
    ASSERT_TRUE(WriteFileAtomic(Folders::TanpatuSeikyuu() / "OLD.TJH", bytes));
    EXPECT_FALSE(ReadTanpyouJouhou(untouched, "OLD", 1));
    EXPECT_EQ(Val(untouched.goukei), 0);

    sheet.Bind(Request(9), 0, nullptr, &head, &customer, &cover, 0);
    EXPECT_EQ(sheet.Total(), total);
    EXPECT_EQ(sheet.Cost(), cost);
    EXPECT_EQ(Val(sheet.PrintDate().month), 7);
    EXPECT_TRUE(sheet.IsTaxIncluded());
    Print();
    EXPECT_EQ(Drawn(dev, "No.U-0008").size(), 1u);
    // The subject line in item 5, cut to 36 bytes, underlined over its own width; item 6 empty.
    const std::string shown = Cp932ToUtf8(Sj("ポンプ交換工事") + std::string(36 - 14, 'x'));
    EXPECT_EQ(Drawn(dev, shown).at(0).x, kOx + 1400 + 7 * 317);
    EXPECT_TRUE(HasLine(dev, kOx + 1400 - 70, kOy + 5600 + 635, 7 * 317 + 36 * 317 + 270));
    EXPECT_FALSE(HasLine(dev, kOx + 1400 - 70, kOy + 6435 + 635, 7 * 317 + 36 * 317 + 270));
    EXPECT_EQ(Drawn(dev, "合計金額 \\55,000.-").size(), 1u);
    EXPECT_EQ(Drawn(dev, "（税込み）").size(), 1u);

    // A job binding after it forgets the one-off header.
    sheet.Bind(Request(9), 0, &job, &head, &customer, &cover, 0);
    EXPECT_FALSE(sheet.IsTaxIncluded());
    EXPECT_EQ(sheet.Total(), 1234567LL * 10000);
}
