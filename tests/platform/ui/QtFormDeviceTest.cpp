#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/ui/QtFormDevice.h"

// What follows an amount starts after it: an amount's money sign is measured as it is printed
// (the yen sign, which in a fixed-pitch face is twice as wide as the byte it is stored as), so
// a cover's "（税込み）" no longer runs into the amount before it.
TEST(QtFormDeviceTest, AnAmountIsMeasuredAsItIsPrinted)
{
    constexpr int kDpi = 600;
    QImage image(3000, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    FormDeviceCaps caps;
    caps.pixelsPerInchX = caps.pixelsPerInchY = kDpi;
    caps.physicalWidth = caps.printableWidth = image.width();
    caps.physicalHeight = caps.printableHeight = image.height();
    QtFormDevice dc(&painter, caps);
    dc.SetMappingMode(MappingMode::LoMetric);
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐ明朝"}) {
        SCOPED_TRACE(face);
        image.fill(Qt::white);
        FormFont font;
        font.face = face;
        font.height = 60;
        dc.SelectFont(font);
        dc.SetTextAlign(kTextLeft | kTextTop);
        const std::string amount = "\\184,140.-";
        const double measured = dc.GetTextExtent(amount).cx * kDpi / 254.0;
        dc.TextOut(0, 0, amount);
        int right = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) right = std::max(right, x);
        EXPECT_LE(right, measured + 2);
        EXPECT_GT(right, measured * 0.8);
    }
}
