// The Qt form device: logical units to pixels with y upward in both modes, a font width that
// makes one byte that wide, alignment, clipping, the inverted figure and save/restore; the
// escapement and the vertical faces.
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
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

namespace {

// The dark pixels' bounding box inside `area`; null when none.
QRect DarkBox(const QImage& img, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (DarkAt(img, x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

// 254 dpi, 1 mm = 10 px; a 4 mm font (40 px) with the escapement, the text at (x, y) mm.
QImage Drawn(const char* face, int escapement, const char* utf8, int xMm, int yMm, unsigned align = kTextLeft | kTextTop)
{
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QtFormDevice dev(&p, Caps(254));
    dev.SetMappingMode(MappingMode::HiMetric);
    FormFont font;
    font.face = face;
    font.height = 400;
    font.escapement = escapement;
    dev.SelectFont(font);
    dev.SetTextAlign(align);
    dev.TextOut(xMm * 100, -yMm * 100, Utf8ToCp932(utf8).value());
    p.end();
    return img;
}

}  // namespace

// A vertical face turned by 2700 writes down the page from its point, its column to the left:
// full-width characters stand upright one em apart (a horizontal bar stays horizontal),
// half-width ones lie along the column (a dash turns into an upright stroke).
TEST(QtFormDeviceUiTest, AVerticalFaceStacksFullWidthCharactersUprightDownTheColumn)
{
    const QImage img = Drawn("@ＭＳ ゴシック", 2700, "━━━", 20, 5);
    EXPECT_FALSE(DarkBox(img, QRect(201, 0, 199, 400)).isValid()) << "nothing right of the point";
    EXPECT_FALSE(DarkBox(img, QRect(0, 0, 400, 50)).isValid()) << "nothing above the point";
    for (int k = 0; k < 3; ++k) {
        // Each bar in its own 40 px square below the point, wider than it is tall.
        const QRect bar = DarkBox(img, QRect(150, 50 + 40 * k, 51, 40));
        ASSERT_TRUE(bar.isValid()) << "character " << k;
        EXPECT_GT(bar.width(), 3 * bar.height()) << "character " << k << " upright";
        EXPECT_NEAR(bar.center().x(), 180, 4) << "centred in the column";
    }
    EXPECT_FALSE(DarkBox(img, QRect(150, 171, 51, 229)).isValid()) << "three squares, no more";

    const QImage dashes = Drawn("@ＭＳ ゴシック", 2700, "--", 20, 5);
    const QRect lying = DarkBox(dashes, QRect(0, 0, 400, 400));
    ASSERT_TRUE(lying.isValid());
    EXPECT_GT(lying.height(), 3 * lying.width()) << "half-width dashes lie along the column";
    EXPECT_GE(lying.top(), 50);
    EXPECT_LE(lying.right(), 200);

    // Measured along the run: an em for each full-width character, its own width for a half one.
    QImage scratch(10, 10, QImage::Format_RGB32);
    QPainter p(&scratch);
    QtFormDevice dev(&p, Caps(254));
    dev.SetMappingMode(MappingMode::HiMetric);
    FormFont font;
    font.face = "@ＭＳ ゴシック";
    font.height = 400;
    font.escapement = 2700;
    dev.SelectFont(font);
    EXPECT_NEAR(dev.GetTextExtent(Utf8ToCp932("東京都").value()).cx, 1200, 10);
    const int half = dev.GetTextExtent("-").cx;
    EXPECT_GT(half, 100);
    EXPECT_NEAR(dev.GetTextExtent(Utf8ToCp932("東-").value()).cx, 400 + half, 10);

    // An address with half-width digits and kana, for the eye.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    Drawn("@ＭＳ 明朝", 2700, "東京都千代田区1-2 ﾋﾞﾙ３階", 25, 1).save(folder + QStringLiteral("/form-device-vertical.png"));
}

// The escapement turns an upright face counter-clockwise; 0 leaves a run exactly as before.
TEST(QtFormDeviceUiTest, EscapementTurnsTheRunAndNoneLeavesItAlone)
{
    // 900: the run goes up from its point; the bars stand on end, to the right of the point.
    const QImage up = Drawn("ＭＳ ゴシック", 900, "━━━", 20, 30);
    const QRect run = DarkBox(up, QRect(0, 0, 400, 400));
    ASSERT_TRUE(run.isValid());
    EXPECT_LE(run.bottom(), 300);
    EXPECT_GE(run.top(), 300 - 125);
    EXPECT_GE(run.left(), 200);
    EXPECT_GT(run.height(), 2 * run.width());

    // No escapement: the same pixels as the painter's own text at the point, ascent below it.
    const QImage flat = Drawn("ＭＳ ゴシック", 0, "東京都-1", 5, 5);
    QImage same(400, 400, QImage::Format_RGB32);
    same.fill(Qt::white);
    QPainter p(&same);
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPixelSize(40);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(50, 50 + QFontMetricsF(f, &same).ascent()), QStringLiteral("東京都-1"));
    p.end();
    EXPECT_EQ(flat, same);
}

// Fonts are kept once made: the same font selected again in the other units takes their size;
// a cell's text inside its clip is drawn whole, beyond it cut; the painter gets back its pen,
// brush and font when the device is done.
TEST(QtFormDeviceUiTest, KeptFontsFollowTheUnitsClipsCutOnlyWhatReachesOutAndThePainterIsGivenBack)
{
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    const QPen pen(Qt::red, 3);
    p.setPen(pen);
    p.setBrush(Qt::green);
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPixelSize(11);
    p.setFont(font);
    {
        QtFormDevice dev(&p, Caps(254));  // 1 mm = 10 px
        FormFont f;
        f.face = "ＭＳ ゴシック";
        f.height = 40;  // 4 mm in 0.1 mm, 0.4 mm in 0.01 mm
        dev.SetMappingMode(MappingMode::LoMetric);
        dev.SelectFont(f);
        const FormSize lo = dev.GetTextExtent("00");
        dev.SetMappingMode(MappingMode::HiMetric);
        dev.SelectFont(f);
        const FormSize hi = dev.GetTextExtent("00");
        // Each font is 40 of its own units high: a font kept from the other units would measure 430.
        EXPECT_NEAR(hi.cy, lo.cy, lo.cy / 3);

        // A 4 mm font; the text inside a 20 mm cell, then the same text in a 5 mm cell.
        dev.SetMappingMode(MappingMode::LoMetric);
        dev.SelectFont(f);
        dev.SetTextAlign(kTextLeft | kTextTop);
        const FormRect wide{0, 0, 200, -80}, narrow{0, -100, 50, -180};
        dev.TextOut(10, -20, Utf8ToCp932("■■■").value(), &wide);
        dev.TextOut(10, -120, Utf8ToCp932("■■■").value(), &narrow);
        dev.SelectPen(FormPenStyle::Solid, 0);
        dev.FrameRect({0, -300, 100, -350});
    }
    EXPECT_EQ(p.pen(), pen);
    EXPECT_EQ(p.brush(), QBrush(Qt::green));
    EXPECT_EQ(p.font().pixelSize(), 11);
    p.end();
    const QRect whole = DarkBox(img, QRect(0, 0, 400, 80));
    ASSERT_TRUE(whole.isValid());
    EXPECT_GE(whole.right(), 100) << "three 4 mm squares from 1 mm: drawn whole";
    const QRect cut = DarkBox(img, QRect(0, 100, 400, 80));
    ASSERT_TRUE(cut.isValid());
    EXPECT_LE(cut.right(), 50) << "cut at the cell's edge";
    EXPECT_EQ(img.pixel(50, 325), qRgb(255, 255, 255)) << "a frame leaves its inside alone";
}
