// The Qt form device: logical units to pixels with y upward in both modes, a font width that
// makes one byte that wide, alignment, clipping, the inverted figure and save/restore.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"

namespace {

FormDeviceCaps Caps(int dpi)
{
    FormDeviceCaps c;
    c.pixelsPerInchX = c.pixelsPerInchY = dpi;
    c.physicalWidth = c.printableWidth = 2000;
    c.physicalHeight = c.printableHeight = 2000;
    return c;
}

bool DarkAt(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

}  // namespace

TEST(QtFormDeviceUiTest, UnitsScaleAndTextMetrics)
{
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QtFormDevice dev(&p, Caps(254), 2.0, 2.0);  // 254 dpi: 1 mm = 10 printer px; preview at twice
    dev.SetMappingMode(MappingMode::HiMetric);
    EXPECT_EQ(dev.Map(100, -250), QPointF(20, 50));  // 1 mm right, 2.5 mm down
    dev.SetMappingMode(MappingMode::LoMetric);
    EXPECT_EQ(dev.Map(10, -25), QPointF(20, 50));

    FormFont font;
    font.face = "ＭＳ ゴシック";
    font.height = 50;  // 5 mm = 100 target px
    dev.SelectFont(font);
    const int natural = dev.GetTextExtent("0000").cx;
    font.width = 40;  // 4 mm a byte
    dev.SelectFont(font);
    EXPECT_NEAR(dev.GetTextExtent("0000").cx, 160, 8);
    EXPECT_NE(natural, dev.GetTextExtent("0000").cx);
    EXPECT_NEAR(dev.GetTextExtent("0").cy, 50, 12);

    // Right-aligned text ends at its point; clipped text stays inside its rectangle.
    dev.SetMappingMode(MappingMode::HiMetric);
    font.height = 400;
    font.width = 0;
    dev.SelectFont(font);
    dev.SetTextAlign(kTextRight | kTextTop);
    const FormRect clip{0, 0, 1000, -1000};  // the top-left 10 mm square = 200 px
    dev.TextOut(1500, 0, Utf8ToCp932("■■■").value(), &clip);
    p.end();
    bool insideDark = false;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 100; ++y) insideDark = insideDark || DarkAt(img, x, y);
    bool outsideDark = false;
    for (int x = 201; x < 300; ++x)
        for (int y = 0; y < 100; ++y) outsideDark = outsideDark || DarkAt(img, x, y);
    EXPECT_TRUE(insideDark);
    EXPECT_FALSE(outsideDark);
}

TEST(QtFormDeviceUiTest, FiguresFillsAndSaveRestore)
{
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter p(&img);
    QtFormDevice dev(&p, Caps(254));
    dev.SetMappingMode(MappingMode::HiMetric);
    std::uint8_t bits[128] = {};
    bits[0] = 0x80;  // the top-left pixel set
    dev.DrawFigure32(bits, {0, 0, 640, -640});  // 6.4 mm = 64 px: 2 px a bit
    dev.FillWhite({1000, -1000, 1500, -1500});
    dev.Save();
    dev.SetMappingMode(MappingMode::LoMetric);
    dev.Restore();
    EXPECT_EQ(dev.GetMappingMode(), MappingMode::HiMetric);
    p.end();
    EXPECT_TRUE(DarkAt(img, 1, 1));                   // set bit: black
    EXPECT_EQ(img.pixel(5, 1), qRgb(255, 255, 255));   // clear bit: white
    EXPECT_EQ(img.pixel(120, 120), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(195, 195), QColor(Qt::gray).rgb());
}
