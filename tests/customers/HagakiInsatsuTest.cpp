// The postcard: its layout file, the address list and the honorific, the drawing of one postcard
// (on the recording device) and the print run over the list, and the layout editor's hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/TokuisakiRec.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/RecordingFormDevice.h"
#include "customers/HagakiInsatsu.h"
#include "printing/InsatsuShoshiki.h"
#include "settings/JishaJouhou.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

std::string Le32(std::int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

std::string Bytes(const AtenaItemRec& it) { return std::string(reinterpret_cast<const char*>(&it), sizeof it); }

std::string Text(int x, int y, const std::string& utf8)
{
    return "TextOut " + std::to_string(x) + "," + std::to_string(-y) + " align=0 \"" + utf8 + "\"";
}

bool Has(const std::vector<std::string>& calls, const std::string& line)
{
    for (const std::string& c : calls)
        if (c == line) return true;
    return false;
}

int CountTexts(const std::vector<std::string>& calls)
{
    int n = 0;
    for (const std::string& c : calls) n += c.rfind("TextOut", 0) == 0 ? 1 : 0;
    return n;
}

class HagakiInsatsuTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        std::filesystem::create_directories(Folders::Master());
        CJishaJouhou::Clear(company);
        SetJishaField(company, 0, Sj("見本電設"));
        SetJishaField(company, 2, Sj("東京都港区"));
        hagaki.SetCompany(&company);
        customer = Customer(7, "山田建設株式会社");
    }
    static TokuisakiRec Customer(int code, const char* name)
    {
        TokuisakiRec c;
        std::memset(&c, 0, sizeof c);
        c.code = code;
        CopySjisField(c.name, Sj(name));
        CopySjisField(c.department, Sj("工事部"));
        CopySjisField(c.address1, Sj("江東区 1-2"));
        CopySjisField(c.postalCode, "135-0061");
        return c;
    }
    AtenaItemRec& Item(int kind)
    {
        for (int i = 0; i < kHagakiItemCount; ++i)
            if (hagaki.Items()[i].kind == kind) return hagaki.Items()[i];
        throw std::runtime_error("no item");
    }
    // The preview of the selected row.
    std::vector<std::string> Preview(FormDeviceCaps caps = RecordingFormDevice::DefaultCaps())
    {
        RecordingFormDevice dc(caps);
        CPrintInfo info;
        info.preview = true;
        hagaki.PrintPage(dc, &info);
        return dc.Calls();
    }

    JishaJouhouRec company;
    TokuisakiRec customer;
    CHagakiInsatsu hagaki;
};

TEST_F(HagakiInsatsuTest, LayoutFileIsTakenOnlyWhenSoundAndEachItemOnlyWhole)
{
    AtenaItemRec defaults[kHagakiItemCount] = {};
    CHagakiInsatsu::SetDefaultItems(defaults);
    AtenaItemRec moved = defaults[0];
    moved.x = 1234;
    AtenaItemRec wild = defaults[1];
    wild.y = 2000000000;  // brought back within 10 m
    wild.fontHeight = -2000000000;

    struct Case {
        const char* what;
        std::string bytes;
        int slot0x, slot1y, slot2x;
    };
    const Case cases[] = {
        {"wrong item size", Le32(28) + Bytes(moved), 4500, 3000, 7524},
        {"too short for the size", std::string("\x2c\x00", 2), 4500, 3000, 7524},
        {"two whole items and a part", Le32(44) + Bytes(moved) + Bytes(wild) + std::string(20, '\x7f'), 1234, 1000000, 7524},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomic(CHagakiInsatsu::LayoutPath(), c.bytes));
        hagaki.LoadLayout();
        EXPECT_EQ(Val(hagaki.Items()[0].x), c.slot0x);
        EXPECT_EQ(Val(hagaki.Items()[1].y), c.slot1y);
        EXPECT_EQ(Val(hagaki.Items()[2].x), c.slot2x);
    }
    EXPECT_EQ(Val(hagaki.Items()[1].fontHeight), -100000);

    // Written back whole: 44 and the nine items, 400 bytes, read again as they were.
    hagaki.Items()[8].x = 777;
    ASSERT_TRUE(hagaki.SaveLayout(InsatsuShijiRec{}));
    const auto bytes = ReadWholeFile(CHagakiInsatsu::LayoutPath(), 1000);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 400u);
    EXPECT_EQ(bytes->substr(0, 4), Le32(44));
    CHagakiInsatsu again;
    again.LoadLayout();
    EXPECT_EQ(Val(again.Items()[8].x), 777);
    EXPECT_EQ(Val(again.Items()[0].x), 1234);
}

TEST_F(HagakiInsatsuTest, MissingLayoutFileGivesTheDefaults)
{
    hagaki.LoadLayout();
    EXPECT_TRUE(hagaki.IsLayoutLoaded());
    const AtenaItemRec own = Item(6);
    EXPECT_EQ(Val(own.x), 650);
    EXPECT_EQ(Val(own.y), 13000);
    EXPECT_EQ(Val(own.fontStyle), 1);
    EXPECT_EQ(Val(own.fontWidth), 310);
    EXPECT_EQ(Val(hagaki.Items()[3].kind), 4);
    EXPECT_EQ(Val(hagaki.Items()[3].length), 10000);
}

TEST_F(HagakiInsatsuTest, AddressListFillsDeletesAndKeepsEachRowsHonorific)
{
    EXPECT_FALSE(hagaki.CanPrint());
    hagaki.SetKeishou(1);
    // A name of the full 60 bytes is kept whole.
    TokuisakiRec longName = customer;
    std::memset(longName.name, 'A', 60);
    longName.name[60] = '\0';
    for (int row = 0; row < 6; ++row) ASSERT_TRUE(hagaki.FillRow(row, row == 2 ? longName : Customer(row + 1, "得意先")));
    EXPECT_FALSE(hagaki.FillRow(100, customer));
    EXPECT_TRUE(hagaki.CanPrint());
    EXPECT_EQ(SjisFieldText(hagaki.List().Row(0).honorific), Sj("様"));
    EXPECT_EQ(SjisFieldText(hagaki.List().Row(0).postalCode), "135-0061");
    EXPECT_EQ(SjisFieldText(hagaki.List().Row(0).department), Sj("工事部"));
    EXPECT_EQ(SjisFieldText(hagaki.List().Row(2).name).size(), 60u);

    // Changing the honorific later leaves filled rows alone; the cycle is 御中 → 様 → 殿 → 御中.
    hagaki.CycleKeishou();
    EXPECT_EQ(KeishouText(hagaki.Keishou()), Sj("殿"));
    hagaki.CycleKeishou();
    EXPECT_EQ(KeishouText(hagaki.Keishou()), Sj("御中"));
    EXPECT_EQ(SjisFieldText(hagaki.List().Row(1).honorific), Sj("様"));

    // Deleting row 3 of rows 0 … 5 leaves rows 0 … 4 filled, the later ones moved up.
    ASSERT_TRUE(hagaki.List().Delete(3));
    for (int row = 0; row < 5; ++row) EXPECT_TRUE(hagaki.List().IsFilled(row)) << row;
    EXPECT_FALSE(hagaki.List().IsFilled(5));
    EXPECT_EQ(Val(hagaki.List().Row(3).code), 5);
    EXPECT_FALSE(hagaki.List().Delete(100));

    hagaki.Select(4);
    hagaki.ClearList();
    EXPECT_FALSE(hagaki.CanPrint());
    EXPECT_EQ(hagaki.Selected(), -1);
}

TEST_F(HagakiInsatsuTest, PostalCodesGoIntoTheirBoxes)
{
    hagaki.LoadLayout();
    hagaki.FillRow(0, customer);
    hagaki.Select(0);
    const std::vector<std::string> calls = Preview();
    // "135-0061": 6.9 mm pitch, 7.7 mm after the third digit; the hyphen takes no room.
    const int xs[] = {4500, 5190, 5880, 6650, 7340, 8030, 8720};
    const char* digits = "1350061";
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Has(calls, Text(xs[i], 1500, std::string(1, digits[i])))) << i;
    const AtenaItemRec code = Item(1);
    EXPECT_EQ(Val(code.right), 8720 + 338);
    EXPECT_EQ(Val(code.bottom), 1500 + 423);

    // No own postal code: the sample in the sender's boxes, 4 mm pitch, 5 mm after the third digit.
    const int own[] = {650, 1050, 1450, 1950, 2350, 2750, 3150};
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Has(calls, Text(own[i], 13000, std::string(1, digits[i])))) << i;
    SetJishaField(company, 12, "100-0001");
    EXPECT_TRUE(Has(Preview(), Text(650, 13000, "1")));
    EXPECT_TRUE(Has(Preview(), Text(1450, 13000, "0")));
}

TEST_F(HagakiInsatsuTest, ColumnsRunDownwardAndStopAtTheirEnd)
{
    hagaki.LoadLayout();
    hagaki.FillRow(0, customer);
    hagaki.Select(0);
    std::vector<std::string> calls = Preview();
    // Name column, font height 493 and no font width: the column is 493 wide, a character 492.
    const int x = 4754, fh = 493;
    EXPECT_TRUE(Has(calls, Text(x, 3500, "山")));
    EXPECT_TRUE(Has(calls, Text(x, 3500 + 7 * fh, "社")));
    // The honorific follows a third of the height below the name.
    const int honorific = 3500 + 8 * fh + fh / 3;
    EXPECT_TRUE(Has(calls, Text(x, honorific, "御")));
    EXPECT_TRUE(Has(calls, Text(x, honorific + fh, "中")));
    EXPECT_EQ(Val(Item(4).right), x + fh);
    EXPECT_EQ(Val(Item(4).bottom), 3500 + 10000);  // at least the column's length

    // The department item prints the department.
    EXPECT_TRUE(Has(calls, Text(3961, 5500, "工")));
    // Address 1 "江東区 1-2": a blank moves half a height, a digit is centred, a dash is an
    // upright stroke clipped to the upper half of its place less 0.2 mm.
    const int ax = 8112, ah = 388;
    int pen = 3000 + 3 * ah + ah / 2;
    EXPECT_TRUE(Has(calls, Text(ax + (ah - ah / 2) / 2, pen, "1")));
    pen += ah;
    const std::string dash = Text(ax + (ah - ah / 2) / 2, pen, "|") + " clip=" + std::to_string(ax) + "," +
                             std::to_string(-pen) + "," + std::to_string(ax + ah) + "," +
                             std::to_string(-(pen + ah / 2 - 20));
    EXPECT_TRUE(Has(calls, dash)) << dash;
    EXPECT_TRUE(Has(calls, Text(ax + (ah - ah / 2) / 2, pen + ah / 2, "2")));

    // A name too long for its column stops at the last character that fits; no honorific then.
    Item(4).length = 5 * fh;
    calls = Preview();
    EXPECT_TRUE(Has(calls, Text(x, 3500 + 4 * fh, "株")));
    EXPECT_FALSE(Has(calls, Text(x, 3500 + 5 * fh, "式")));
    for (const std::string& c : calls) EXPECT_EQ(c.find("御"), std::string::npos) << c;

    // A font width makes the column twice as wide.
    Item(4).fontWidth = 300;
    Preview();
    EXPECT_EQ(Val(Item(4).right), x + 600);
}

TEST_F(HagakiInsatsuTest, ItemsArePlacedFromThePrintableArea)
{
    hagaki.LoadLayout();
    hagaki.FillRow(0, customer);
    hagaki.Select(0);
    FormDeviceCaps caps = RecordingFormDevice::DefaultCaps();
    caps.physicalOffsetX = 60;  // 2.54 mm at 600 dpi
    caps.physicalOffsetY = 120;
    const std::vector<std::string> calls = Preview(caps);
    EXPECT_TRUE(Has(calls, Text(4500 - 254, 1500 - 508, "1")));
    EXPECT_EQ(Val(Item(1).left), 4500 - 254);
    // An item with x < 0 is not printed.
    Item(9).x = -1;
    for (const std::string& c : Preview()) EXPECT_EQ(c.find("見"), std::string::npos) << c;
}

TEST_F(HagakiInsatsuTest, PrintRunGivesOnePagePerRowAndEndsAfterTheLastRow)
{
    hagaki.LoadLayout();
    hagaki.FillRow(0, customer);
    hagaki.FillRow(5, Customer(9, "川口設備"));
    CPrintInfo info;
    hagaki.OnPreparePrinting(info);
    EXPECT_EQ(info.paperCode, kPaperHagaki);
    EXPECT_EQ(info.orientation, kOrientPortrait);
    EXPECT_TRUE(info.directPrinting);
    hagaki.OnBeginPrinting();
    std::vector<int> drawn;
    int pages = 0;
    while (info.continuePrinting && pages < 200) {
        RecordingFormDevice dc;
        hagaki.PrintPage(dc, &info);
        ++pages;
        if (CountTexts(dc.Calls()) > 0) drawn.push_back(pages);
    }
    EXPECT_EQ(pages, 100);
    EXPECT_EQ(drawn, (std::vector<int>{1, 6}));

    // The preview shows only the selected row, and nothing for an empty one.
    hagaki.Select(5);
    EXPECT_TRUE(Has(Preview(), Text(4754, 3500, "川")));
    hagaki.Select(1);
    EXPECT_EQ(CountTexts(Preview()), 0);
}

TEST_F(HagakiInsatsuTest, EditorHooksMoveRemoveAndRestoreItems)
{
    const TokuisakiRec sample = Customer(1, "見本");
    hagaki.BindForEditor(sample);
    ILayoutForm& face = hagaki;  // as the layout editor drives it
    EXPECT_EQ(hagaki.Selected(), 0);
    EXPECT_TRUE(hagaki.List().IsFilled(0));

    // The digit row takes its length and height across; a column takes them down.
    LayoutEditItem edits[3];
    edits[0].kind = 1;
    edits[0].index = 0;
    std::int32_t r0[4] = {100, 200, 3100, 600};
    std::memcpy(edits[0].drawnRect, r0, sizeof r0);
    edits[1].kind = 4;
    edits[1].index = 3;
    edits[1].style = 1;
    std::int32_t r1[4] = {4000, 3000, 4500, 9000};
    std::memcpy(edits[1].drawnRect, r1, sizeof r1);
    edits[2].kind = 2;  // slot 4 holds another kind: left alone
    edits[2].index = 4;
    ASSERT_TRUE(face.ApplyEditedItems(edits, 3));
    const AtenaItemRec& code = hagaki.Items()[0];
    EXPECT_EQ(Val(code.x), 100);
    EXPECT_EQ(Val(code.length), 3000);
    EXPECT_EQ(Val(code.fontHeight), 400);
    const AtenaItemRec& name = hagaki.Items()[3];
    EXPECT_EQ(Val(name.length), 6000);
    EXPECT_EQ(Val(name.fontHeight), 500);
    EXPECT_EQ(Val(name.fontStyle), 1);
    EXPECT_EQ(Val(hagaki.Items()[4].x), 3961);
    EXPECT_FALSE(face.ApplyEditedItems(edits + 2, 1));

    LayoutEditItem remove;
    remove.kind = 5;
    ASSERT_TRUE(face.RemoveItem(remove.kind));
    EXPECT_FALSE(face.RemoveItem(remove.kind));
    EXPECT_TRUE(face.GetItemList()[4].absent);
    EXPECT_FALSE(face.GetItemList()[3].absent);
    EXPECT_EQ(std::string(face.GetItemList()[4].name), Sj("部署名"));
    ASSERT_TRUE(face.InsertDefaultItem(5));
    EXPECT_FALSE(face.InsertDefaultItem(5));
    EXPECT_EQ(Val(hagaki.Items()[4].x), 3961);
    EXPECT_EQ(CHagakiInsatsu::GetItemName(10), nullptr);

    // Outlines only in preview, each value at most 32767.
    AtenaItemRec& first = hagaki.Items()[0];
    first.left = 100;
    first.top = 200;
    first.right = 50000;
    first.bottom = 600;
    RecordingFormDevice dc;
    CPrintInfo info;
    hagaki.DrawItemOutlines(dc, &info, {});
    EXPECT_TRUE(dc.Calls().empty());
    info.preview = true;
    hagaki.DrawItemOutlines(dc, &info, {});
    EXPECT_TRUE(Has(dc.Calls(), "FrameRect 100,-200,32767,-600"));
}

}  // namespace
