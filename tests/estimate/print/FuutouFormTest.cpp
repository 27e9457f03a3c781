// The envelope: sizes and sheet offsets, the built-in layouts of the three forms, what each side
// draws for a fixture customer and company (on the recording device), the .FLO file (missing,
// damaged, short, out of range, written back) and the layout editor's hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/TokuisakiRec.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/RecordingFormDevice.h"
#include "estimate/print/FuutouForm.h"
#include "common/KagamiRec.h"
#include "settings/JishaJouhou.h"
#include "settings/JishaLogo.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

template <std::size_t N>
void Put(char (&field)[N], const char* utf8)
{
    CopySjisField(field, Sj(utf8));
}

std::string Le32(std::int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

std::string Bitmap24(int w, int h)
{
    const int stride = (w * 3 + 3) / 4 * 4;
    std::string s = "BM" + Le32(54 + stride * h) + Le32(0) + Le32(54) + Le32(40) + Le32(w) + Le32(h) +
                    std::string("\x01\x00\x18\x00", 4) + Le32(0) + Le32(stride * h) + Le32(0) + Le32(0) +
                    Le32(0) + Le32(0);
    s.append(static_cast<std::size_t>(stride * h), '\x40');
    return s;
}

std::string Items(const LayoutItemRec* items, int count)
{
    return std::string(reinterpret_cast<const char*>(items), sizeof(LayoutItemRec) * static_cast<std::size_t>(count));
}

class FuutouFormTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        std::filesystem::create_directories(Folders::Master());
        for (int c = 0; c < 2; ++c) {
            CJishaJouhou::Clear(TheJishaJouhou().Rec(c));
            TheJishaJouhou().Logo(c).Load(c);
        }
        JishaJouhouRec& c = Company();
        SetJishaField(c, 0, Sj("見本電設株式会社"));
        SetJishaField(c, 1, Sj("見本太郎"));
        SetJishaField(c, 2, Sj("東京都千代田区一丁目"));
        SetJishaField(c, 3, Sj("見本ビル２階"));
        SetJishaField(c, 4, Sj("電気設備工事"));
        SetJishaField(c, 5, Sj("空調設備工事"));
        SetJishaField(c, 6, Sj("知事許可第１２号"));
        SetJishaField(c, 7, "03-1234");
        SetJishaField(c, 8, "5678");
        SetJishaField(c, 9, "03-1234");
        SetJishaField(c, 10, "5679");
        SetJishaField(c, 12, "100-0001");
        Put(customer.name, "山田建設株式会社");
        Put(customer.department, "工事部");
        Put(customer.address1, "東京都江東区一丁目");
        Put(customer.address2, "山田ビル1-2");
        Put(customer.postalCode, "135-0061");
        Put(cover.honorific, "御中");
    }
    void TearDown() override
    {
        for (int c = 0; c < 2; ++c) {
            CJishaJouhou::Clear(TheJishaJouhou().Rec(c));
            std::error_code ec;
            std::filesystem::remove(CJishaLogo::FilePath(c), ec);
            TheJishaJouhou().Logo(c).Load(c);
        }
        DataFolderTest::TearDown();
    }
    static JishaJouhouRec& Company() { return TheJishaJouhou().Rec(0); }
    static InsatsuShijiRec Request(FormId form, int paper)
    {
        InsatsuShijiRec r;
        r.form = form;
        r.paper = static_cast<std::int16_t>(paper);
        return r;
    }
    void Bind(CFuutouForm& form, FormId id, int paper, int invoice = 0)
    {
        form.Bind(request = Request(id, paper), invoice, &customer, &cover, &Company());
    }
    // The calls of one page.
    static std::vector<std::string> Draw(CFuutouForm& form, int pageType, bool preview)
    {
        RecordingFormDevice dc;
        CPrintInfo info;
        info.preview = preview;
        form.PrintPage(dc, &info, pageType);
        return dc.Calls();
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& line)
    {
        for (const std::string& c : calls)
            if (c == line) return true;
        return false;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        int n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    static std::string Text(int x, int y, const std::string& utf8)
    {
        return "TextOut " + std::to_string(x) + "," + std::to_string(-y) + " align=0 \"" + utf8 + "\"";
    }
    // The front slot holding a kind.
    static LayoutItemRec ItemOf(const LayoutItemRec* items, int kind)
    {
        for (int i = 0; i < kFuutouItemCount; ++i)
            if (items[i].kind == kind) return items[i];
        return LayoutItemRec{};
    }

    TokuisakiRec customer{};
    KagamiRec cover;
    InsatsuShijiRec request;
};

}  // namespace

TEST_F(FuutouFormTest, SizesSheetOffsetsAndFileNames)
{
    const struct {
        FormId form;
        int paper;
        int ox, oy;
        const char* file;
    } cases[] = {
        {30, kPaperKaku2, 3200, 850, "封筒横横角２.FLO"}, {31, kPaperKaku2, 850, 1600, "封筒縦縦角２.FLO"},
        {32, kPaperKaku2, 850, 1600, "封筒縦横角２.FLO"}, {30, kPaperKaku3, 1000, -300, "封筒横横角３.FLO"},
        {31, kPaperKaku3, -300, 1000, "封筒縦縦角３.FLO"}, {32, kPaperKaku3, -300, 1000, "封筒縦横角３.FLO"},
        {30, kPaperChou3, 2200, 6200, "封筒横横長３.FLO"}, {31, kPaperChou3, 0, 1100, "封筒縦縦長３.FLO"},
        {32, kPaperChou3, 0, 1100, "封筒縦横長３.FLO"},    {32, kPaperA4, 0, 0, "封筒縦横長３.FLO"},
        {7, kPaperKaku2, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << " paper " << c.paper);
        const FormPoint o = CFuutouForm::GetSheetOffset(c.form, c.paper);
        EXPECT_EQ(o.x, c.ox);
        EXPECT_EQ(o.y, c.oy);
        std::filesystem::path p;
        EXPECT_EQ(CFuutouForm::MakeFuutouLayoutPath(p, c.form, c.paper), c.file != nullptr);
        if (c.file) {
            EXPECT_EQ(p, Folders::Master() / Utf8Path(c.file));
        }
    }
    EXPECT_EQ(CFuutouForm::GetFuutouSize(kPaperKaku2, 0).width, 32200);
    EXPECT_EQ(CFuutouForm::GetFuutouSize(kPaperKaku2, 0).height, 23000);
    EXPECT_EQ(CFuutouForm::GetFuutouSize(kPaperChou3, 1).width, 11000);
    EXPECT_EQ(CFuutouForm::GetFuutouSheetSize(kPaperKaku3, 1).height, 28700);
    EXPECT_EQ(CFuutouForm::GetFuutouSize(kPaperA4, 1).width, -1000);
}

TEST_F(FuutouFormTest, VerticalDefaultsOnKaku2)
{
    CFuutouForm form;
    Bind(form, 31, kPaperKaku2);
    const LayoutItemRec* it = form.FrontItems();
    ASSERT_NE(it, nullptr);
    // slot: kind, x, y, font height, length
    const int want[][5] = {
        {1, 11500, 7000, 1058, 0},   {2, 10283, 11000, 917, 0},   {5, 18000, 5242, 458, 2290},
        {3, 19507, 6000, 493, 0},    {4, 18714, 7479, 493, 0},    {6, 4000, 8050, 564, 0},
        {10, 2000, 29312, 388, 1940}, {14, 2000, 20586, 423, 7614}, {13, 2573, 20586, 423, 7614},
        {9, 3146, 20586, 423, 7614}, {8, 3719, 18586, 776, 7614}, {12, 4645, 18586, 423, 7614},
        {11, 5218, 18586, 423, 7614}, {7, 3719 + 388 - 640, 18586 - 1280 - 300, 1280, 1280},
        {16, -1, -1, 423, 0},        {15, -1, -1, 423, 0},        {17, -1, -1, 423, 0},
    };
    for (int s = 0; s < kFuutouItemCount; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Val(it[s].kind), want[s][0]);
        EXPECT_EQ(Val(it[s].x), want[s][1]);
        EXPECT_EQ(Val(it[s].y), want[s][2]);
        EXPECT_EQ(Val(it[s].fontHeight), want[s][3]);
        EXPECT_EQ(Val(it[s].length), want[s][4]);
    }
    EXPECT_EQ(Val(it[10].fontWidth), 0);  // 16 bytes fit 18 × 423

    // A name too long for the column gets narrower glyphs and a smaller height.
    SetJishaField(Company(), 0, std::string(36, 'N'));
    Bind(form, 31, kPaperKaku2);
    EXPECT_EQ(Val(it[10].fontWidth), 388);
    EXPECT_EQ(Val(it[10].fontHeight), 776 * 18 * 423 / (388 * 36));

    // The back: A is the smaller of H - 9260 and H / 2.
    const LayoutItemRec* back = form.BackItems();
    EXPECT_EQ(Val(back[0].kind), 11);
    EXPECT_EQ(Val(back[0].x), 23000 / 2 - 488);
    EXPECT_EQ(Val(back[0].y), 16100);
    EXPECT_EQ(Val(back[2].kind), 8);
    EXPECT_EQ(Val(back[2].length), 32200 - 15600 - 1500);
    EXPECT_EQ(Val(back[4].y), 16100 + 1500);
    EXPECT_EQ(Val(back[7].x), 2000);
    EXPECT_EQ(Val(back[7].y), 32200 - 2888);
    EXPECT_EQ(Val(back[10].kind), 7);
    EXPECT_EQ(Val(back[10].y), 16100 - 1280 - 688);
    for (int s = 11; s < kFuutouItemCount; ++s) EXPECT_EQ(Val(back[s].kind), 0) << s;
}

TEST_F(FuutouFormTest, HorizontalDefaultsFollowTheBoundTexts)
{
    CFuutouForm form;
    // A 30-byte company name is squeezed into the 7614 column of form 30 on 角２.
    SetJishaField(Company(), 0, std::string(30, 'N'));
    Bind(form, 30, kPaperKaku2);
    const LayoutItemRec* it = form.FrontItems();
    EXPECT_EQ(Val(it[13].kind), 8);
    EXPECT_EQ(Val(it[13].x), 21586);
    EXPECT_EQ(Val(it[13].length), 7614);
    EXPECT_EQ(Val(it[13].fontWidth), 253);
    EXPECT_EQ(Val(it[0].y), (23000 - 1058) / 2);
    EXPECT_EQ(Val(it[2].x), 4000);  // postcode
    EXPECT_EQ(Val(it[5].y), 23000 - 3564);
    // Without a logo file the logo is the built-in 128 pixels: a 12.8 mm box.
    EXPECT_EQ(Val(it[16].kind), 7);
    EXPECT_EQ(Val(it[16].length), 1280);
    EXPECT_EQ(Val(it[16].fontHeight), 1280);

    // Form 32 without a customer: the name box is 13225 at most W - 500, the department empty.
    for (int paper : {kPaperKaku3, kPaperChou3}) {
        form.Bind(Request(32, paper), 0, nullptr, nullptr, &Company());
        const int W = CFuutouForm::GetFuutouSize(paper, 1).width;
        EXPECT_EQ(Val(it[0].length), std::min(13225, W - 500)) << paper;
        EXPECT_EQ(Val(it[1].length), 0);
        EXPECT_EQ(Val(it[1].x), Val(it[0].x) + 1000);
    }
    // With one bound, the name box holds name, blank and honorific at 529 a byte.
    Bind(form, 32, kPaperKaku3);
    EXPECT_EQ(Val(it[0].length), 529 * (16 + 4 + 1));
    EXPECT_EQ(Val(it[1].length), 917 * 6 / 2);

    // An empty company name: form 32 keeps slot 12's x, form 30 the column's left.
    SetJishaField(Company(), 0, "");
    Bind(form, 32, kPaperKaku3);
    EXPECT_EQ(Val(it[13].x), Val(it[12].x));
    EXPECT_EQ(Val(it[13].length), 7614);
    Bind(form, 30, kPaperKaku3);
    EXPECT_EQ(Val(it[13].x), 26700 - 9614);
    EXPECT_EQ(Val(it[13].length), 7614);

    // The first company's logo sets the box, also when the second company is bound.
    ASSERT_TRUE(WriteFileAtomic(CJishaLogo::FilePath(0), Bitmap24(100, 50)));
    TheJishaJouhou().Logo(0).Load(0);
    form.Bind(Request(30, kPaperKaku2), 0, &customer, &cover, &TheJishaJouhou().Rec(1));
    EXPECT_EQ(Val(it[16].length), 1000);
    EXPECT_EQ(Val(it[16].fontHeight), 500);
    EXPECT_EQ(Val(it[16].fontWidth), 100);
    EXPECT_EQ(Val(it[16].x), 32200 - 10614 + (7614 - 1000) / 2);
    const LayoutItemRec* back = form.BackItems();
    EXPECT_EQ(Val(back[10].kind), 7);
    EXPECT_EQ(Val(back[10].length), 1000);
    EXPECT_EQ(Val(back[0].y), 23000 - 4388);
    EXPECT_EQ(Val(back[0].x), 32200 - 14760);
}

TEST_F(FuutouFormTest, FrontDrawsEveryItemFromItsSourceMovedByTheSheetOffset)
{
    CFuutouForm form;
    Bind(form, 30, kPaperKaku2);  // sheet offset (3200, 850)
    const std::vector<std::string> calls = Draw(form, 13, false);
    const LayoutItemRec* it = form.FrontItems();
    const struct {
        int kind;
        const char* text;
    } cases[] = {
        {1, "山田建設株式会社 御中"}, {2, "工事部"}, {3, "東京都江東区一丁目"}, {4, "山田ビル1-2"},
        {5, "135-0061"}, {6, "見積書在中"}, {8, "見本電設株式会社"}, {9, "見本太郎"}, {10, "100-0001"},
        {11, "東京都千代田区一丁目"}, {12, "見本ビル２階"}, {13, "03-1234 5678"}, {14, "03-1234 5679"},
        {15, "電気設備工事"}, {16, "空調設備工事"}, {17, "知事許可第１２号"},
    };
    for (const auto& c : cases) {
        const LayoutItemRec item = ItemOf(it, c.kind);
        EXPECT_TRUE(Has(calls, Text(item.x + 3200, item.y + 850, c.text))) << c.kind << " " << c.text;
    }
    // The stamp's frame: 1 mm around the text, 0.25 mm pen.
    const LayoutItemRec stamp = ItemOf(it, 6);
    const int x = stamp.x + 3200, y = stamp.y + 850, cx = 10 * 564 / 2;
    EXPECT_TRUE(Has(calls, "SelectPen solid 25"));
    EXPECT_TRUE(Has(calls, "FrameRect " + std::to_string(x - 100) + "," + std::to_string(-(y - 100)) + "," +
                               std::to_string(x + cx + 100) + "," + std::to_string(-(y + 564 + 100))));
    // No logo file: the logo's box stays, nothing is drawn in it.
    EXPECT_EQ(Count(calls, "DrawPicture"), 0);
    const FuutouItemState& logo = form.GetItemStates()[16];
    EXPECT_EQ(logo.kind, 7);
    EXPECT_EQ(logo.right - logo.left, 1280);
    EXPECT_EQ(Count(calls, "TextOut"), 16);

    // Preview draws without the offset.
    const std::vector<std::string> preview = Draw(form, 13, true);
    EXPECT_TRUE(Has(preview, Text(ItemOf(it, 2).x, ItemOf(it, 2).y, "工事部")));
}

TEST_F(FuutouFormTest, OptionsChooseStampSenderAndSide)
{
    CFuutouForm form;
    request = Request(32, kPaperKaku3);
    request.noZaichuu = 1;
    request.companyOnBack = 1;
    form.Bind(request, 1, &customer, &cover, &Company());
    const std::vector<std::string> front = Draw(form, 13, true);
    // Only the customer's five items: no stamp, no frame, no sender block.
    EXPECT_EQ(Count(front, "TextOut"), 5);
    EXPECT_EQ(Count(front, "FrameRect"), 0);
    for (const std::string& c : front) EXPECT_EQ(c.find("見本"), std::string::npos) << c;

    // The back prints the sender block of the back set alone, from W / 2.
    const std::vector<std::string> back = Draw(form, 14, true);
    EXPECT_EQ(Count(back, "TextOut"), 10);
    const LayoutItemRec name = ItemOf(form.BackItems(), 8);
    EXPECT_TRUE(Has(back, Text(name.x, name.y, "見本電設株式会社")));
    for (const std::string& c : back) EXPECT_EQ(c.find("山田"), std::string::npos) << c;

    // The invoice stamp; other page types and an unbound form draw nothing.
    request.noZaichuu = 0;
    form.Bind(request, 1, &customer, &cover, &Company());
    const LayoutItemRec stamp = ItemOf(form.FrontItems(), 6);
    EXPECT_TRUE(Has(Draw(form, 13, true), Text(stamp.x, stamp.y, "請求書在中")));
    EXPECT_TRUE(Draw(form, 12, false).empty());
    form.FreeBuffers();
    EXPECT_TRUE(Draw(form, 13, false).empty());
    EXPECT_TRUE(Draw(form, 14, false).empty());
}

TEST_F(FuutouFormTest, VerticalEnvelopeStacksCharactersAndBoxesThePostcode)
{
    CFuutouForm form;
    Bind(form, 31, kPaperChou3);
    const std::vector<std::string> calls = Draw(form, 13, true);
    const LayoutItemRec* it = form.FrontItems();

    // Seven full-width digits at 6.83 mm, 0.97 mm more after the third, on the line below y.
    const LayoutItemRec code = ItemOf(it, 5);
    const char* digits[] = {"１", "３", "５", "０", "０", "６", "１"};
    for (int i = 0; i < 7; ++i) {
        const int x = code.x + 683 * i + (i >= 3 ? 97 : 0);
        EXPECT_TRUE(Has(calls, Text(x, code.y + code.fontHeight, digits[i]))) << i;
    }
    EXPECT_EQ(form.GetItemStates()[2].top, code.y + code.fontHeight);

    // The name stacks downward a character at a time; the blank takes half a step.
    const LayoutItemRec name = ItemOf(it, 1);
    const int fh = name.fontHeight;
    EXPECT_TRUE(Has(calls, Text(name.x, name.y, "山")));
    EXPECT_TRUE(Has(calls, Text(name.x, name.y + fh, "田")));
    EXPECT_TRUE(Has(calls, Text(name.x, name.y + 8 * fh + fh / 2, "御")));
    const FuutouItemState& ns = form.GetItemStates()[0];
    EXPECT_EQ(ns.right - ns.left, 2 * (fh / 2));  // a full-width character is two half-height bytes here
    EXPECT_EQ(ns.bottom - ns.top, 10 * fh + fh / 2);

    // Half-width characters sit in the middle of the column; a dash becomes a clipped stroke.
    const LayoutItemRec addr = ItemOf(it, 4);
    const int h = addr.fontHeight, half = h / 4, top = addr.y + 4 * h;
    EXPECT_TRUE(Has(calls, Text(addr.x + half, top, "1")));
    EXPECT_TRUE(Has(calls, Text(addr.x + half, top + h, "|") + " clip=" + std::to_string(addr.x + half) + "," +
                               std::to_string(-(top + h)) + "," + std::to_string(addr.x + half + h / 2) + "," +
                               std::to_string(-(top + h + h / 2 - 20))));
    EXPECT_TRUE(Has(calls, Text(addr.x + half, top + h + h / 2, "2")));

    // The own postcode stays horizontal; slots at x = -1 are neither printed nor outlined.
    const LayoutItemRec own = ItemOf(it, 10);
    EXPECT_TRUE(Has(calls, Text(own.x, own.y, "100-0001")));
    for (const char* gone : {"\"気\"", "\"空\"", "\"知\""})
        for (const std::string& c : calls) EXPECT_EQ(c.find(gone), std::string::npos) << c;
    RecordingFormDevice dc;
    CPrintInfo info;
    info.preview = true;
    form.DrawItemOutlines(dc, &info, {});
    EXPECT_EQ(Count(dc.Calls(), "FrameRect"), 14);
    EXPECT_TRUE(Has(dc.Calls(), "SelectPen solid 0 rgb=c00000"));
    info.preview = false;
    RecordingFormDevice printed;
    form.DrawItemOutlines(printed, &info, {});
    EXPECT_TRUE(printed.Calls().empty());
}

TEST_F(FuutouFormTest, NameIsNarrowedToItsBoxAndCentredInForm32)
{
    CFuutouForm form;
    Put(customer.name, "山山山山山山山山山山山山山山山山山山山山山山山山山山山山山山");  // 60 bytes
    Bind(form, 32, kPaperKaku3);
    LayoutItemRec* it = form.FrontItems();
    EXPECT_EQ(Val(it[0].length), 20600 - 500);
    std::vector<std::string> calls = Draw(form, 13, true);
    const int width = 1058 * (100 * 20100 / (65 * 529)) / 200;
    EXPECT_TRUE(Has(calls, "SelectFont ＭＳ 明朝 h=1058 w=" + std::to_string(width) + " weight=400"));
    EXPECT_TRUE(Has(calls, Text(Val(it[0].x) + (20100 - 65 * width) / 2, Val(it[0].y),
                                Cp932ToUtf8(SjisFieldText(customer.name)) + " 御中")));

    // A short name in a wider box keeps its font and sits in the middle.
    Put(customer.name, "山田");
    it[0].length = 15000;
    calls = Draw(form, 13, true);
    EXPECT_TRUE(Has(calls, Text(Val(it[0].x) + (15000 - 9 * 529) / 2, Val(it[0].y), "山田 御中")));
    EXPECT_EQ(form.GetItemStates()[0].right - form.GetItemStates()[0].left, 15000);

    // A box far too small still narrows: the proportional width would come out 0, the face's own.
    it[0].length = 10;
    calls = Draw(form, 13, true);
    EXPECT_TRUE(Has(calls, "SelectFont ＭＳ 明朝 h=1058 w=1 weight=400"));
}

TEST_F(FuutouFormTest, LayoutFileOverridesTheFrontWhenSound)
{
    std::filesystem::path path;
    ASSERT_TRUE(CFuutouForm::MakeFuutouLayoutPath(path, 32, kPaperKaku3));
    CFuutouForm form;
    Bind(form, 32, kPaperKaku3);
    LayoutItemRec defaults[kFuutouItemCount];
    std::memcpy(defaults, form.FrontItems(), sizeof defaults);

    // Edited and saved: the file is 488 bytes with the computed offset, and a new Bind reads it.
    form.FrontItems()[3].x = 1234;
    EXPECT_FALSE(form.SaveLayout(Request(30, kPaperKaku3)));
    ASSERT_TRUE(form.SaveLayout(request));
    const auto saved = ReadWholeFile(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), kFuutouLayoutBytes);
    EXPECT_EQ(saved->substr(480), Le32(-300) + Le32(1000));
    CFuutouForm other;
    Bind(other, 32, kPaperKaku3);
    EXPECT_EQ(Val(other.FrontItems()[3].x), 1234);

    // Slots 0 to 9 only: the rest and the offset stay built-in; a short postcode box is widened.
    LayoutItemRec stored[kFuutouItemCount];
    std::memcpy(stored, defaults, sizeof stored);
    for (int s = 0; s < 10; ++s) stored[s].y = 500 + s;
    stored[2].length = 50;
    stored[9].kind = 99;  // unknown kinds load and draw nothing
    ASSERT_TRUE(WriteFileAtomic(path, Le32(28) + Items(stored, 10) + std::string(10, '\0')));
    Bind(other, 32, kPaperKaku3);
    const LayoutItemRec* it = other.FrontItems();
    EXPECT_EQ(Val(it[0].y), 500);
    EXPECT_EQ(Val(it[2].length), 1940);
    EXPECT_EQ(Val(it[9].kind), 99);
    EXPECT_EQ(Val(it[10].y), Val(defaults[10].y));
    EXPECT_EQ(other.SheetOffset().x, -300);
    EXPECT_EQ(Count(Draw(other, 13, true), "TextOut"), 15);

    // Out-of-range numbers are brought into range; a stored offset replaces the computed one.
    stored[0].x = 2147483647;
    stored[0].fontHeight = -2147483647;
    ASSERT_TRUE(WriteFileAtomic(path, Le32(28) + Items(stored, kFuutouItemCount) + Le32(7) + Le32(-8)));
    Bind(other, 32, kPaperKaku3);
    EXPECT_EQ(Val(it[0].x), 1000000);
    EXPECT_EQ(Val(it[0].fontHeight), -100000);
    EXPECT_EQ(other.SheetOffset().x, 7);
    EXPECT_EQ(other.SheetOffset().y, -8);
    EXPECT_FALSE(Draw(other, 13, false).empty());

    // A damaged first value, an empty file or none: the built-in layout and offset.
    for (const std::optional<std::string>& bytes :
         {std::optional<std::string>(Le32(27) + Items(stored, kFuutouItemCount)), std::optional<std::string>(""),
          std::optional<std::string>()}) {
        if (bytes) {
            ASSERT_TRUE(WriteFileAtomic(path, *bytes));
        } else {
            std::filesystem::remove(path);
        }
        Bind(other, 32, kPaperKaku3);
        EXPECT_EQ(Items(other.FrontItems(), kFuutouItemCount), Items(defaults, kFuutouItemCount));
        EXPECT_EQ(other.SheetOffset().y, 1000);
    }
}

TEST_F(FuutouFormTest, EditorHooks)
{
    CFuutouForm form;
    Bind(form, 31, kPaperKaku2);
    Draw(form, 13, true);
    EXPECT_EQ(Cp932ToUtf8(CFuutouForm::GetItemName(5)), "得意先郵便番号");
    EXPECT_EQ(Cp932ToUtf8(CFuutouForm::GetItemName(14)), "自社ＦＡＸ");
    EXPECT_EQ(CFuutouForm::GetItemName(0), nullptr);
    EXPECT_EQ(CFuutouForm::GetItemName(18), nullptr);

    // Form 31: a vertical text's box sets its length from the height and scales the font by width.
    const FuutouItemState name = form.GetItemStates()[0];
    LayoutEditItem edits[3];
    edits[0].kind = 1;
    edits[0].index = 0;
    edits[0].style = 1;
    const int drawnWidth = name.right - name.left;
    const int r0[4] = {1000, 2000, 1000 + 2 * drawnWidth, 9000};
    std::memcpy(edits[0].drawnRect, r0, sizeof r0);
    edits[1].kind = 6;  // the stamp: the frame's margin comes off
    edits[1].index = 5;
    const FuutouItemState stamp = form.GetItemStates()[5];
    const int r1[4] = {stamp.left, stamp.top, stamp.right, stamp.bottom + 500};
    std::memcpy(edits[1].drawnRect, r1, sizeof r1);
    edits[2].kind = 3;  // a stale kind for slot 0: ignored
    edits[2].index = 0;
    ASSERT_TRUE(form.ApplyEditedItems(edits, 3));
    const LayoutItemRec* it = form.FrontItems();
    EXPECT_EQ(Val(it[0].x), 1000);
    EXPECT_EQ(Val(it[0].y), 2000);
    EXPECT_EQ(Val(it[0].length), 7000);
    EXPECT_EQ(Val(it[0].fontHeight), 2 * 1058);
    EXPECT_EQ(Val(it[0].fontStyle), 1);
    EXPECT_EQ(edits[0].height, 2 * 1058);
    EXPECT_EQ(Val(it[5].x), stamp.left + 100);
    EXPECT_EQ(Val(it[5].length), stamp.bottom + 500 - stamp.top);
    EXPECT_EQ(Val(it[5].fontHeight), 564);

    // Forms 30 and 32: the company name's width follows a box narrower than the name.
    Bind(form, 30, kPaperKaku2);
    Draw(form, 13, true);
    LayoutEditItem company;
    company.kind = 8;
    company.index = 13;
    const int r2[4] = {5000, 6000, 5000 + 3000, 6000 + 800};  // 16 bytes at 800 need 6400
    std::memcpy(company.drawnRect, r2, sizeof r2);
    ASSERT_TRUE(form.ApplyEditedItems(&company, 1));
    EXPECT_EQ(Val(it[13].fontHeight), 800);
    EXPECT_EQ(Val(it[13].fontWidth), 800 * 3000 / 6400 / 2);
    // An item whose drawn state is empty (not drawn yet) is not taken over.
    form.FreeBuffers();
    Bind(form, 30, kPaperKaku2);
    EXPECT_FALSE(form.ApplyEditedItems(&company, 1));

    // Remove, list and insert again from the defaults.
    ILayoutForm& face = form;  // as the layout editor drives it
    LayoutEditItem logo;
    logo.kind = 7;
    ASSERT_TRUE(face.RemoveItem(logo.kind));
    EXPECT_EQ(Val(form.FrontItems()[16].kind), 0);
    EXPECT_EQ(Val(form.FrontItems()[16].x), -1);
    EXPECT_FALSE(face.RemoveItem(logo.kind));
    const std::vector<LayoutItemListEntry> list = face.GetItemList();
    ASSERT_EQ(list.size(), 17u);
    EXPECT_TRUE(list[6].absent);
    EXPECT_FALSE(list[7].absent);
    ASSERT_TRUE(face.InsertDefaultItem(7));
    EXPECT_EQ(Items(form.FrontItems() + 16, 1), Items(CFuutouForm::DefaultItems() + 16, 1));
    EXPECT_EQ(form.GetItemStates()[16].kind, 7);
    EXPECT_FALSE(face.InsertDefaultItem(7));
}
