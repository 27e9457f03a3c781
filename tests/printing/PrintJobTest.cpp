// The page loop on the recording device: pages, units per paper, y upward from the form origin,
// an owner ending early, the cancel check before each page, and document names.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "printing/PageTestOwner.h"
#include "printing/PrintJob.h"
#include "support/PackedValue.h"

namespace {

bool Has(const std::vector<std::string>& calls, const std::string& line)
{
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

}  // namespace

TEST(PrintJobTest, PagesOnTheRecordingDeviceInBothUnits)
{
    struct Case {
        int paper;
        const char* mode;
        std::string frame;  // the frame of the first page, from the form origin downward
        std::string title;
    } cases[] = {
        // 0.01 mm: origin 6.5 mm from the left, 5 mm down (y negative); 1 mm = 100.
        // The printable width of the A4 sheet is 4961 px = 21001 units; the frame keeps the origin's
        // distance on the right.
        {kPaperA4, "SetMappingMode HiMetric", "FrameRect 650,-500,20351,-4500",
         "TextOut 10500,-1000 align=6 \"見積書 1\""},
        // 0.1 mm on B4: 1 mm = 10, the same places in a tenth of the numbers.
        {kPaperB4, "SetMappingMode LoMetric", "FrameRect 65,-50,2035,-450", "TextOut 1050,-100 align=6 \"見積書 1\""},
    };
    for (const Case& c : cases) {
        PageTestOwner owner;
        owner.paper = c.paper;
        CPrintInfo info;
        ASSERT_TRUE(owner.OnPreparePrinting(info));
        RecordingFormDevice device;  // A4 at 600 dpi without margins
        int sheets = 0;
        const unsigned printed = RunPageLoop(owner, device, info, nullptr, [&] { ++sheets; });
        EXPECT_EQ(printed, 3u);
        EXPECT_EQ(sheets, 2);
        EXPECT_TRUE(Has(device.Calls(), c.mode)) << c.paper;
        EXPECT_TRUE(Has(device.Calls(), c.frame)) << c.paper;
        EXPECT_TRUE(Has(device.Calls(), c.title)) << c.paper;
        EXPECT_EQ(owner.log.front(), "prepare");
        EXPECT_EQ(owner.log.back(), "end");
    }
}

TEST(PrintJobTest, PrinterOffsetMovesTheOriginAndFixedMetricsHold)
{
    FormDeviceCaps caps = RecordingFormDevice::DefaultCaps();
    caps.physicalOffsetX = 600;  // one inch = 25.4 mm at 600 dpi
    caps.physicalOffsetY = 60;   // 2.54 mm
    RecordingFormDevice device(caps);
    device.SetMappingMode(MappingMode::HiMetric);
    EXPECT_EQ(device.PixelsToUnitsX(600), 2540);
    EXPECT_EQ(device.PixelsToUnitsY(60), 254);
    PageTestOwner owner;
    owner.pages = 1;
    CPrintInfo info;
    owner.OnPreparePrinting(info);
    RunPageLoop(owner, device, info, nullptr, nullptr);
    // x0 = 650 - 2540, y0 = -(500 - 254)
    EXPECT_TRUE(std::any_of(device.Calls().begin(), device.Calls().end(),
                            [](const std::string& s) { return s.rfind("FrameRect -1890,-246,", 0) == 0; }));

    FormFont font;
    font.height = 400;
    device.SelectFont(font);
    EXPECT_EQ(device.GetTextExtent("AB").cx, 400);  // a byte is half the height
    EXPECT_EQ(device.GetTextExtent("AB").cy, 400);
    font.width = 150;
    device.SelectFont(font);
    EXPECT_EQ(device.GetTextExtent(Utf8ToCp932("見").value()).cx, 300);
    device.Save();
    device.SetMappingMode(MappingMode::LoMetric);
    device.Restore();
    EXPECT_EQ(device.GetMappingMode(), MappingMode::HiMetric);
}

TEST(PrintJobTest, CancelBeforeAPageAndAnOwnerEndingEarly)
{
    PageTestOwner owner;
    owner.pages = 5;
    CPrintInfo info;
    owner.OnPreparePrinting(info);
    RecordingFormDevice device;
    EXPECT_EQ(RunPageLoop(owner, device, info, [](unsigned page) { return page < 3; }, nullptr), 2u);
    EXPECT_EQ(owner.log.back(), "end");  // the job still ends properly

    // The range asked for, within the document's.
    PageTestOwner ranged;
    CPrintInfo r;
    ranged.OnPreparePrinting(r);
    r.fromPage = 2;
    r.toPage = 99;
    EXPECT_EQ(RunPageLoop(ranged, device, r, nullptr, nullptr), 2u);
    EXPECT_EQ(Val(ranged.log[2]), "page 2");

    // The owner clears the continue flag while preparing page 3.
    PageTestOwner early;
    early.pages = 2;
    CPrintInfo e;
    early.OnPreparePrinting(e);
    e.maxPage = 10;
    EXPECT_EQ(RunPageLoop(early, device, e, nullptr, nullptr), 2u);
}

TEST(PrintJobTest, DocumentNamesAreCutAtACharacterBoundary)
{
    const std::string name = Utf8ToCp932("見積書見積書見積書見積書見積書見積書").value();  // 36 bytes
    EXPECT_EQ(CutDocumentName(name).size(), 30u);
    EXPECT_EQ(CutDocumentName("A" + name).size(), 31u);
    EXPECT_EQ(CutDocumentName(std::string("ab\0cd", 5)), "ab");
}
