// The address labels: both item sets and specs with their files (byte for byte, defaults for
// missing, foreign and partial files), the sheet drawn on the recording device at its origins,
// the 6-row sheet keeping the seventh row aside, dialog 366's spec save, and the editor hooks.
#include "support/PackedValue.h"
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/TokuisakiRec.h"
#include "customers/TakkuShiiru.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/RecordingFormDevice.h"
#include "printing/InsatsuShoshiki.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }
std::string Le32(std::int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}
// An item as the file holds it: eleven int32, the drawn rectangle zero.
std::string Item(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t length, std::int32_t height)
{
    return Le32(kind) + Le32(x) + Le32(y) + Le32(length) + Le32(0) + Le32(height) + Le32(0) + std::string(16, '\0');
}
// The default sets as their table gives them.
std::string DefaultLayoutBytes()
{
    return Le32(44) + Item(1, 500, 500, 1414, 282) + Item(2, 500, 832, 5710, 317) + Item(3, 500, 1199, 5710, 317) +
           Item(4, 200, 1906, 8000, 388) + Item(5, 2000, 2344, 5000, 317) + Item(1, 500, 500, 1414, 282) +
           Item(2, 500, 832, 6034, 335) + Item(3, 500, 1217, 6034, 335) + Item(4, 200, 1606, 8000, 388) +
           Item(5, 2000, 2044, 5000, 335);
}
std::string ReadAll(const std::filesystem::path& p) { return ReadWholeFile(p, 1 << 20).value_or(std::string()); }
std::vector<std::string> Texts(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind("TextOut", 0) == 0) out.push_back(c);
    return out;
}

class TakkuShiiruTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        std::filesystem::create_directories(Folders::Master());
        CTakkuShiiru::LoadSpec();
        labels.LoadLayout();
        labels.SetRows(6);
    }
    static TokuisakiRec Customer(int code, const char* name)
    {
        TokuisakiRec c;
        std::memset(&c, 0, sizeof c);
        c.code = code;
        CopySjisField(c.name, Sj(name));
        CopySjisField(c.address1, Sj("江東区 1-2"));
        CopySjisField(c.postalCode, "135-0061");
        return c;
    }
    CTakkuShiiru labels;
};

}  // namespace

TEST_F(TakkuShiiruTest, LayoutFileRoundTripsByteForByteAndKeepsDefaultsWhereItHasNone)
{
    // No file: the defaults of both kinds, written as the table gives them.
    EXPECT_TRUE(labels.SaveLayout({}));
    EXPECT_EQ(ReadAll(CTakkuShiiru::LayoutPath()), DefaultLayoutBytes());
    EXPECT_EQ(ReadAll(CTakkuShiiru::LayoutPath()).size(), 444u);

    // A file from elsewhere reads into both sets and writes back unchanged.
    std::string file = DefaultLayoutBytes();
    const std::string moved = Item(4, 300, 2000, 7000, 400);
    file.replace(4 + 3 * 44, 44, moved);          // 縦６, slot 3
    file.replace(4 + 5 * 44 + 4 * 44, 44, Item(5, 2100, 2100, 4000, 300));  // 縦７, slot 4
    ASSERT_TRUE(WriteFileAtomic(CTakkuShiiru::LayoutPath(), file));
    labels.LoadLayout();
    EXPECT_EQ(Val(labels.GetItemStates()[3].x), 300);
    labels.SetRows(7);
    EXPECT_EQ(Val(labels.GetItemStates()[4].x), 2100);
    EXPECT_TRUE(labels.SaveLayout({}));
    EXPECT_EQ(ReadAll(CTakkuShiiru::LayoutPath()), file);

    // Another first int32: the defaults; a file cut short: the slots it holds whole.
    ASSERT_TRUE(WriteFileAtomic(CTakkuShiiru::LayoutPath(), Le32(40) + file.substr(4)));
    labels.LoadLayout();
    labels.SetRows(6);
    EXPECT_EQ(Val(labels.GetItemStates()[3].x), 200);
    ASSERT_TRUE(WriteFileAtomic(CTakkuShiiru::LayoutPath(), file.substr(0, 4 + 4 * 44 + 20)));
    labels.LoadLayout();
    EXPECT_EQ(Val(labels.GetItemStates()[3].x), 300);   // whole
    EXPECT_EQ(Val(labels.GetItemStates()[4].x), 2000);  // cut: the default
}

TEST_F(TakkuShiiruTest, SpecFileRoundTripsAndDialogSavesOnlyAChangeOfTheCurrentKind)
{
    EXPECT_EQ(labels.Spec(), (TakkuShiiruSpecRec{8640, 4230, 2120, 1860, 0}));
    labels.SetRows(7);
    EXPECT_EQ(labels.Spec(), (TakkuShiiruSpecRec{8380, 3620, 2000, 2030, 380}));
    // Unchanged: nothing written.
    EXPECT_EQ(labels.ApplySpec(labels.Spec()), CTakkuShiiru::SpecResult::Unchanged);
    EXPECT_FALSE(std::filesystem::exists(CTakkuShiiru::SpecPath()));
    // Only the gap of the 7-row sheet changed.
    TakkuShiiruSpecRec s = labels.Spec();
    s.gap = 500;
    EXPECT_EQ(labels.ApplySpec(s), CTakkuShiiru::SpecResult::Saved);
    const std::string expect = Le32(20) + Le32(8640) + Le32(4230) + Le32(2120) + Le32(1860) + Le32(0) + Le32(8380) +
                               Le32(3620) + Le32(2000) + Le32(2030) + Le32(500);
    EXPECT_EQ(ReadAll(CTakkuShiiru::SpecPath()), expect);
    CTakkuShiiru::LoadSpec();
    EXPECT_EQ(Val(CTakkuShiiru::SharedSpec(7).gap), 500);

    // A foreign first int32 keeps the defaults; a partial file its whole spec only.
    ASSERT_TRUE(WriteFileAtomic(CTakkuShiiru::SpecPath(), Le32(21) + expect.substr(4)));
    CTakkuShiiru::LoadSpec();
    EXPECT_EQ(Val(CTakkuShiiru::SharedSpec(7).gap), 380);
    ASSERT_TRUE(WriteFileAtomic(CTakkuShiiru::SpecPath(), Le32(20) + Le32(9000) + Le32(4000) + Le32(0) + Le32(0) + Le32(0) + Le32(1)));
    CTakkuShiiru::LoadSpec();
    EXPECT_EQ(Val(CTakkuShiiru::SharedSpec(6).width), 9000);
    EXPECT_EQ(Val(CTakkuShiiru::SharedSpec(7).width), 8380);

    // A write that fails keeps the working spec and says so to the caller.
    std::filesystem::remove(CTakkuShiiru::SpecPath());
    CTakkuShiiru::LoadSpec();
    labels.SetRows(6);
    std::filesystem::create_directories(CTakkuShiiru::SpecPath());
    s = labels.Spec();
    s.top = 100;
    EXPECT_EQ(labels.ApplySpec(s), CTakkuShiiru::SpecResult::NotSaved);
    EXPECT_EQ(Val(labels.Spec().top), 2120);
    EXPECT_EQ(Val(CTakkuShiiru::SharedSpec(6).top), 2120);
}

TEST_F(TakkuShiiruTest, SheetDrawsEachFilledLabelAtItsOriginOnOnePage)
{
    labels.FillCell(0, Customer(1, "山田"));
    labels.FillCell(3, Customer(2, "川口"));
    CPrintInfo info;
    labels.OnPreparePrinting(info);
    EXPECT_EQ(Val(info.paperCode), kPaperTackSeal);
    EXPECT_EQ(Val(info.orientation), kOrientPortrait);
    EXPECT_TRUE(info.directPrinting);
    FormDeviceCaps caps = RecordingFormDevice::DefaultCaps();
    caps.physicalOffsetX = 60;  // 2.54 mm at 600 dpi
    caps.physicalOffsetY = 120;
    RecordingFormDevice dc(caps);
    labels.PrintPage(dc, &info);
    EXPECT_FALSE(info.continuePrinting);
    // 縦６: first label 18.6 mm from the left and 21.2 mm from the top less the offsets; the
    // second column at 105 mm; the second row 42.3 mm lower.
    const int x0 = 1860 - 254, y0 = 2120 - 508;
    const std::vector<std::string> t = Texts(dc.Calls());
    auto has = [&](int x, int y, const char* text) {
        const std::string head = "TextOut " + std::to_string(x) + "," + std::to_string(-y) + " align=0 \"" + text + "\"";
        for (const std::string& c : t)
            if (c.rfind(head, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has(x0 + 500, y0 + 500, "135-0061"));
    EXPECT_TRUE(has(x0 + 500, y0 + 832, "江東区 1-2"));
    EXPECT_TRUE(has(10500 - 254 + 500, y0 + 4230 + 500, "135-0061"));
    // The name and honorific centred in its 80 mm box, clipped to it.
    RecordingFormDevice measure(caps);
    measure.SelectFont(FormFont{"", 388, 0});
    const int w = measure.GetTextExtent(Sj("山田 御中")).cx;
    EXPECT_TRUE(has(x0 + 200 + (8000 - w) / 2, y0 + 1906, "山田 御中"));
    EXPECT_EQ(t.size(), 2u * 5u);  // every item of each filled label
    // The item's box is its drawn rectangle: the last label drawn.
    EXPECT_EQ(Val(labels.GetItemStates()[0].left), 10500 - 254 + 500);

    // 縦７: the second column at 20.3 + 83.8 + 3.8 = 107.9 mm.
    labels.SetRows(7);
    RecordingFormDevice seven(caps);
    labels.PrintPage(seven, &info);
    EXPECT_EQ(Val(labels.GetItemStates()[0].left), 10790 - 254 + 500);
}

TEST_F(TakkuShiiruTest, SixRowSheetKeepsTheSeventhRowAsideAndDeleteLeavesTheOthers)
{
    labels.SetRows(7);
    labels.FillCell(12, Customer(5, "森田"));
    EXPECT_TRUE(labels.CanPrint());
    labels.SetRows(6);
    EXPECT_FALSE(labels.CanPrint());  // not counted on the 6-row sheet
    RecordingFormDevice dc;
    CPrintInfo info;
    labels.PrintPage(dc, &info);
    EXPECT_TRUE(Texts(dc.Calls()).empty());
    labels.SetRows(7);
    EXPECT_TRUE(labels.IsFilled(12));

    labels.FillCell(0, Customer(1, "山田"));
    labels.FillCell(1, Customer(2, "川口"));
    labels.Select(0);
    EXPECT_TRUE(labels.EmptyCell(labels.Selected()));
    EXPECT_FALSE(labels.IsFilled(0));
    EXPECT_EQ(SjisFieldText(labels.Cell(1).name), Sj("川口"));
    EXPECT_FALSE(labels.EmptyCell(-1));
}

TEST_F(TakkuShiiruTest, EditorHooksBindTheKindMoveRemoveAndInsertItems)
{
    TokuisakiRec sample = Customer(1, "見本");
    labels.BindForEditor(sample, 32673);
    EXPECT_EQ(labels.Rows(), 7);
    EXPECT_TRUE(labels.IsFilled(0));
    labels.BindForEditor(sample, 32672);
    EXPECT_EQ(labels.Rows(), 6);

    CPrintInfo preview;
    preview.preview = true;
    RecordingFormDevice dc;
    labels.PrintPage(dc, &preview);
    labels.DrawSheetOutline(dc, &preview);
    labels.DrawItemOutlines(dc, &preview, {});
    int dotted = 0, red = 0;
    for (const std::string& c : dc.Calls()) {
        dotted += c == "SelectPen dot 0";
        red += c.find("rgb=c00000") != std::string::npos;
    }
    EXPECT_EQ(dotted, 1);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(Val(labels.FirstLabelOrigin().x), 1860);

    const AtenaItemRec before = labels.GetItemStates()[1];
    LayoutEditItem e;
    e.kind = 2;
    e.index = 1;
    e.drawnRect[0] = before.left + 300;
    e.drawnRect[1] = before.top + 100;
    e.drawnRect[2] = before.right + 300 + 1000;
    e.drawnRect[3] = before.bottom + 100;
    EXPECT_TRUE(labels.ApplyEditedItems(&e, 1));
    EXPECT_EQ(Val(labels.GetItemStates()[1].x), before.x + 300);
    EXPECT_EQ(Val(labels.GetItemStates()[1].y), before.y + 100);
    EXPECT_EQ(Val(labels.GetItemStates()[1].length), before.length + 1000);
    EXPECT_EQ(Val(e.x), before.x + 300);
    // Another kind in the slot: nothing taken.
    e.kind = 3;
    EXPECT_FALSE(labels.ApplyEditedItems(&e, 1));

    ILayoutForm& face = labels;
    EXPECT_TRUE(face.RemoveItem(4));
    EXPECT_TRUE(face.GetItemList()[3].absent);
    EXPECT_FALSE(face.RemoveItem(4));
    EXPECT_TRUE(face.InsertDefaultItem(4));
    EXPECT_EQ(Val(labels.GetItemStates()[3].y), 1906);
    EXPECT_FALSE(face.InsertDefaultItem(4));
    EXPECT_STREQ(CTakkuShiiru::GetItemName(4), Sj("得意先名").c_str());
}
