// The cover page's layout: paths, defaults with the computed company rows and the bound
// company's logo, the .HLO file byte for byte, and the editor hooks.
#include <gtest/gtest.h>

#include <cstring>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "estimate/print/HyoushiForm.h"
#include "settings/JishaJouhou.h"
#include "settings/JishaLogo.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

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

class HyoushiLayoutTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Reset();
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
    }
    static InsatsuShijiRec Request(FormId form, int paper)
    {
        InsatsuShijiRec r;
        r.form = form;
        r.paper = static_cast<std::int16_t>(paper);
        return r;
    }
};

}  // namespace

TEST_F(HyoushiLayoutTest, PathsByOrientationAndPaper)
{
    const struct {
        FormId form;
        int paper;
        const char* name;
    } cases[] = {
        {7, kPaperB5, "表紙横B5.HLO"}, {19, kPaperA4, "表紙横A4.HLO"}, {8, kPaperB5, "表紙縦B5.HLO"},
        {20, kPaperA4, "表紙縦A4.HLO"}, {7, kPaperB4, ""},              {20, kPaperA3, ""},
    };
    for (const auto& c : cases) {
        std::filesystem::path p;
        const bool has = MakeHyoushiLayoutPath(p, c.form, c.paper);
        EXPECT_EQ(has, *c.name != 0) << c.form;
        if (has) {
            EXPECT_EQ(p, Folders::Master() / c.name);
        }
    }
}

TEST_F(HyoushiLayoutTest, DefaultsCentreTheCompanyTextsAndUseTheBoundCompanysLogo)
{
    JishaJouhouRec& second = TheJishaJouhou().Rec(1);
    SetJishaField(second, 0, std::string(36, 'N'));  // wider than the box, never narrowed
    SetJishaField(second, 4, "ABCD");
    ASSERT_TRUE(WriteFileAtomic(CJishaLogo::FilePath(1), Bitmap24(100, 50)));
    TheJishaJouhou().Logo(1).Load(1);

    CHyoushiForm form;
    form.Bind(Request(7, kPaperB5), nullptr, nullptr, &second);  // 横 B5: box 13750, base 11300
    const LayoutItemRec* it = form.GetItems();
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(Val(it[0].x), 9239);
    EXPECT_EQ(Val(it[1].length), 22100);
    EXPECT_EQ(Val(it[2].length), 1000);  // the second company's 100 x 50 logo
    EXPECT_EQ(Val(it[2].fontHeight), 500);
    EXPECT_EQ(Val(it[2].fontWidth), 100);
    EXPECT_EQ(Val(it[2].x), 13750 + (8000 - 1000) / 2);
    EXPECT_EQ(Val(it[2].y), 11300 - 500 - 200);
    EXPECT_EQ(Val(it[3].length), 4 * 388 / 2);                     // 業務内容１
    EXPECT_EQ(Val(it[3].x), 13750 + (8000 - 776) / 2);
    EXPECT_EQ(Val(it[4].x), 13750);                               // 業務内容２ empty
    EXPECT_EQ(Val(it[4].length), 8000);
    EXPECT_EQ(Val(it[5].length), 36 * 705 / 2);                    // 自社名
    EXPECT_EQ(Val(it[5].x), 13750 + (8000 - 36 * 705 / 2) / 2);    // left of the box
    EXPECT_EQ(Val(it[5].fontWidth), 0);
    EXPECT_EQ(Val(it[6].length), 1358);                           // empty 代表者名
    EXPECT_EQ(Val(it[6].x), 13750 + (8000 - 1358) / 2);
    EXPECT_EQ(Val(it[12].y), 15217);
    EXPECT_TRUE(form.HasFrame());
    EXPECT_EQ(form.FrameRect().right, 25700 - 1950);

    // 縦 A4: box (21000 - 9300) / 2 = 5850, base 19700; the first company's built-in logo.
    form.Bind(Request(20, kPaperA4), nullptr, nullptr, &TheJishaJouhou().Rec(0));
    EXPECT_EQ(Val(it[2].x), 5850 + (8000 - 1280) / 2);
    EXPECT_EQ(Val(form.GetItems()[2].y), 19700 - 1280 - 200);
    EXPECT_EQ(Val(form.GetItems()[7].x), 4274);
    EXPECT_EQ(form.FrameRect().bottom, 29700 - 1800);

    // Another paper: no items, no file.
    form.Bind(Request(8, kPaperB4), nullptr, nullptr, nullptr);
    for (int i = 0; i < kHyoushiItemCount; ++i) EXPECT_EQ(Val(form.GetItems()[i].kind), 0);
    EXPECT_FALSE(form.SaveLayout(Request(8, kPaperB4)));
}

TEST_F(HyoushiLayoutTest, LayoutFileRoundTripsAndOddFilesKeepDefaults)
{
    CHyoushiForm form;
    const InsatsuShijiRec req = Request(19, kPaperA4);
    form.Bind(req, nullptr, nullptr, nullptr);
    LayoutEditItem edit;
    edit.index = 0, edit.kind = 1, edit.x = 10, edit.y = 20, edit.height = 30, edit.length = 40,
    edit.style = 1, edit.width = 77;
    EXPECT_TRUE(form.ApplyEditedItems(&edit, 1));
    EXPECT_EQ(Val(form.GetItems()[0].fontWidth), 0);  // the font width is not taken
    form.SetFrame(false);
    EXPECT_TRUE(std::filesystem::is_empty(Folders::Master()));
    EXPECT_FALSE(form.SaveLayout(Request(20, kPaperA4)));
    ASSERT_TRUE(form.SaveLayout(req));

    const auto hlo = ReadWholeFile(Folders::Master() / "表紙横A4.HLO");
    ASSERT_TRUE(hlo);
    ASSERT_EQ(hlo->size(), 372u);
    EXPECT_EQ(BytesToHex(hlo->substr(0, 32)),
              BytesToHex(HexToBytes("1c000000 01000000 0a000000 14000000 28000000 01000000 1e000000 00000000")));
    EXPECT_EQ(BytesToHex(hlo->substr(368)), BytesToHex(HexToBytes("01000000")));
    EXPECT_EQ(hlo->substr(4, 364),
              std::string(reinterpret_cast<const char*>(form.GetItems()), 364));

    // The quotation's landscape cover page shares the file.
    CHyoushiForm other;
    other.Bind(Request(7, kPaperA4), nullptr, nullptr, nullptr);
    EXPECT_FALSE(other.HasFrame());
    EXPECT_EQ(Val(other.GetItems()[0].x), 10);

    // Truncated inside slot 3: slots 1-2 from the file, the rest defaults, the frame drawn.
    ASSERT_TRUE(WriteFileAtomic(Folders::Master() / "表紙横A4.HLO", hlo->substr(0, 4 + 2 * 28 + 10)));
    other.ReloadLayout(Request(7, kPaperA4));
    EXPECT_EQ(Val(other.GetItems()[0].x), 10);
    EXPECT_EQ(Val(other.GetItems()[2].kind), 3);
    EXPECT_EQ(Val(other.GetItems()[2].x), 17750 + (8000 - 1280) / 2);
    EXPECT_TRUE(other.HasFrame());
    // Another item size: the whole file is ignored.
    std::string bad = *hlo;
    bad.replace(0, 4, Le32(44));
    ASSERT_TRUE(WriteFileAtomic(Folders::Master() / "表紙横A4.HLO", bad));
    other.ReloadLayout(Request(7, kPaperA4));
    EXPECT_EQ(Val(other.GetItems()[0].x), 11239);
    EXPECT_TRUE(other.HasFrame());
}

TEST_F(HyoushiLayoutTest, EditorHooksAndFreedItems)
{
    CHyoushiForm form;
    ILayoutForm& face = form;  // as the layout editor drives it
    EXPECT_FALSE(face.RemoveItem(3));  // never bound: no items
    form.Bind(Request(8, kPaperB5), nullptr, nullptr, nullptr);
    EXPECT_TRUE(face.RemoveItem(3));
    EXPECT_EQ(Val(form.GetItems()[2].x), -1);
    const auto list = face.GetItemList();
    ASSERT_EQ(list.size(), 13u);
    const int order[13] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11, 12, 13};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(list[i].kind, order[i]);
        EXPECT_EQ(list[i].absent, order[i] == 3);
    }
    EXPECT_EQ(std::string(list[0].name), Utf8ToCp932("表紙タイトル").value());
    EXPECT_EQ(CHyoushiForm::GetItemName(14), nullptr);
    EXPECT_FALSE(face.InsertDefaultItem(1));
    EXPECT_TRUE(face.InsertDefaultItem(3));
    EXPECT_EQ(Val(form.GetItems()[2].x), 4450 + (8000 - 1280) / 2);

    form.FreeItems();
    EXPECT_FALSE(form.HasItems());
    form.Bind(Request(8, kPaperB5), nullptr, nullptr, nullptr);
    ASSERT_TRUE(form.HasItems());
    EXPECT_EQ(Val(form.GetItems()[0].x), 5489);
}

#include "common/TokuisakiRec.h"
#include "platform/RecordingFormDevice.h"
#include "common/KagamiRec.h"

namespace {

bool Has(const std::vector<std::string>& calls, const std::string& line)
{
    for (const auto& c : calls)
        if (c == line) return true;
    return false;
}

}  // namespace

TEST_F(HyoushiLayoutTest, PrintPagePlacesTitleCustomerCompanyAndFrame)
{
    JishaJouhouRec& first = TheJishaJouhou().Rec(0);
    SetJishaField(first, 0, "ACME");
    SetJishaField(first, 7, "03");
    SetJishaField(first, 8, "1234");
    TokuisakiRec customer{};
    std::memcpy(customer.name, "ABCDEFGH", 8);
    KagamiRec cover;
    const std::string sama = Utf8ToCp932("様").value();
    std::memcpy(cover.honorific, sama.data(), sama.size());

    CHyoushiForm form;
    CPrintInfo info;
    RecordingFormDevice device;  // no printing offset
    form.PrintPage(device, info, PageOptions{});
    EXPECT_TRUE(device.Calls().empty());  // never bound

    form.Bind(Request(7, kPaperB5), &customer, &cover, &first);
    // A printer whose printable area starts 10 mm in (236 px at 600 dpi = 999): the origin goes
    // negative rather than being held at 0.
    FormDeviceCaps caps = RecordingFormDevice::DefaultCaps();
    caps.physicalOffsetX = 236;
    device.SetCaps(caps);
    const int ox = 650 - 236 * 2540 / 600 + 5, oy = 500 + 7;
    // The layout canvas's origin, unlike the page's, stays at the correction there.
    EXPECT_EQ(CHyoushiForm::GetPrintOrigin(device, 5, 7).x, 5);
    EXPECT_EQ(CHyoushiForm::GetPrintOrigin(device, 5, 7).y, oy);
    form.PrintPage(device, info, PageOptions{.dx = 5, .dy = 7});
    const auto& calls = device.Calls();

    // Title: 8 bytes at 423 each (846 / 2) = 3384 wide; each byte advances (5922 - 846) / 6.
    const int adv = (5922 - 3384 / 4) / 6;
    std::string advances;
    for (int i = 0; i < 8; ++i) advances += (i ? "," : "") + std::to_string(adv);
    bool title = false;
    for (const auto& c : calls)
        title = title || (c.rfind("TextOut " + std::to_string(ox + 9239) + "," + std::to_string(-(oy + 3100)) +
                                      " align=0 \"御見積書\"", 0) == 0 &&
                          c.find(" dx=" + advances) != std::string::npos);
    EXPECT_TRUE(title);

    // Customer "ABCDEFGH 様" = 11 bytes x 388 = 4268 wide, centred in 22100, underlined 1 mm
    // wider each side, 0.3 mm below the text.
    const int cx = ox + 1150 + (22100 - 4268) / 2;
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(cx) + "," + std::to_string(-(oy + 6100)) +
                               " align=0 \"ABCDEFGH 様\""));
    EXPECT_TRUE(Has(calls, "Line " + std::to_string(cx - 100) + "," + std::to_string(-(oy + 6100 + 776 + 30)) +
                               "," + std::to_string(cx - 100 + 4268 + 200) + "," +
                               std::to_string(-(oy + 6100 + 776 + 30))));
    // Company texts; telephone parts joined by a blank; the empty postal code is not drawn.
    const int nameX = 13750 + (8000 - 4 * 705 / 2) / 2;
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(ox + nameX) + "," + std::to_string(-(oy + 12200)) +
                               " align=0 \"ACME\""));
    EXPECT_TRUE(Has(calls, "TextOut " + std::to_string(ox + 13750) + "," + std::to_string(-(oy + 14317)) +
                               " align=0 \"TEL 03 1234\""));
    int texts = 0;
    for (const auto& c : calls) texts += c.rfind("TextOut", 0) == 0;
    EXPECT_EQ(texts, 2 + 9);  // title, customer, kinds 4, 5 and 7-13: not the empty postal code
    // Without a logo file the logo box stays empty.
    for (const auto& c : calls) EXPECT_EQ(c.rfind("DrawPicture", 0), std::string::npos);
    EXPECT_TRUE(Has(calls, "FrameRect " + std::to_string(650 + ox) + "," + std::to_string(-(800 + oy)) + "," +
                               std::to_string(25700 - 1950 + ox) + "," + std::to_string(-(18200 - 1800 + oy))));

    // A name wider than the item is squeezed to it and stays centred; no frame when switched off.
    std::memset(customer.name, 'W', 60);
    form.SetFrame(false);
    device.Clear();
    form.PrintPage(device, info, PageOptions{});
    const int w = 22100 * 776 / (2 * 63 * 388);  // 63 bytes at the natural width 388
    EXPECT_TRUE(Has(device.Calls(), "SelectFont ＭＳ 明朝 h=776 w=" + std::to_string(w) + " weight=400"));
    for (const auto& c : device.Calls()) EXPECT_EQ(c.rfind("FrameRect", 0), std::string::npos);
}
