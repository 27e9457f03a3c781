#include "shell/ui/HaikeiPaint.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <initializer_list>

#include "cad/CadKankyou.h"
#include "common/ui/SjisText.h"
#include "shell/HaikeiSettei.h"

namespace {

const QColor kPlainColor(110, 110, 120);
const QColor kDarkShadow(64, 64, 64);
const QColor kHighlight(255, 255, 255);
const QColor kFace(212, 208, 200);

// The decoded picture, kept while the settings hold the same bytes.
const QImage& DecodedPicture(const HaikeiPicture& picture)
{
    static unsigned long long decoded = 0;
    static QImage image;
    if (decoded != picture.serial) {
        decoded = picture.serial;
        image = picture.IsBitmap()
                    ? QImage::fromData(reinterpret_cast<const uchar*>(picture.bytes.data()),
                                       static_cast<int>(picture.bytes.size()), "BMP")
                    : QImage();
    }
    return image;
}

QFont MakeFont(const char* face, int pixelHeight)
{
    QFont f(QString::fromUtf8(face));
    f.setPixelSize(std::max(1, pixelHeight));
    f.setWeight(QFont::Normal);
    f.setStyleStrategy(QFont::PreferQuality);
    return f;
}

// The product title's font: a cell height of H/6 and a character width of two fifths of that.
QFont TitleFont(int h)
{
    // Fitting it measures the font twice; the fit is kept for the height, as every paint of a
    // screen asks for the same one.
    static int fittedFor = -1;
    static int pixelSize = 0;
    static int stretch = 0;
    if (h != fittedFor) {
        const int cell = std::max(1, h / 6);
        QFont f = MakeFont("標準ゴシック", cell);
        // Scale so the font's line height is the cell height, then narrow the letters: the
        // half-width advance becomes two fifths of the cell height.
        const QFontMetrics m(f);
        pixelSize = m.height() > 0 ? std::max(1, cell * cell / m.height()) : cell;
        f.setPixelSize(pixelSize);
        const QFontMetrics m2(f);
        const int half = m2.horizontalAdvance(QLatin1Char('0'));
        stretch = half > 0 ? std::clamp(100 * (cell * 2 / 5) / half, 1, 4000) : 0;
        fittedFor = h;
    }
    QFont f = MakeFont("標準ゴシック", pixelSize);
    if (stretch > 0) f.setStretch(stretch);
    return f;
}

// One pass of raised or sunken letters: the text in a colour, shifted by (dx, dy).
struct Pass {
    int dx, dy;
    QColor colour;
};

// Lays the text down once a pass, in the painter's font, its top-left at (x, y). A title larger
// than the glyph cache is filled as outlines on every drawText, and five passes of it were the
// largest part of the main menu's first paint: the letters are rasterised once, as coverage, and
// that is laid down in each pass's colour, which blends exactly as drawing the text in it.
void DrawPasses(QPainter& p, int x, int y, const QString& text, std::initializer_list<Pass> passes)
{
    const QFontMetrics m = p.fontMetrics();
    const int pad = 2 + m.height() / 8;  // letters that overhang their advance
    const QRect box = m.boundingRect(text).adjusted(-pad, -pad, pad, pad);  // about the baseline origin
    const QPoint origin(x, y + m.ascent());
    if (p.hasClipping() && !p.clipBoundingRect().intersects(box.translated(origin).adjusted(-2, -2, 2, 2))) return;
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    QImage coverage(box.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(ratio);
    coverage.fill(Qt::transparent);
    {
        QPainter c(&coverage);
        c.setFont(p.font());
        c.setPen(Qt::black);
        c.drawText(-box.left(), -box.top(), text);
    }
    // The passes' colours are opaque: filled "source in", one keeps each pixel's alpha (the
    // coverage) and replaces only its colour, so the one image is re-tinted in place for each
    // colour, never copied.
    bool tinted = false;
    QColor tint;
    for (const Pass& pass : passes) {
        if (!tinted || pass.colour != tint) {
            tinted = true;
            tint = pass.colour;
            QPainter t(&coverage);
            t.setCompositionMode(QPainter::CompositionMode_SourceIn);
            t.fillRect(QRect(QPoint(0, 0), box.size()), tint);
        }
        p.drawImage(origin + box.topLeft() + QPoint(pass.dx, pass.dy), coverage);
    }
}

void DrawRaised(QPainter& p, int x, int y, const QString& text)
{
    DrawPasses(p, x, y, text,
               {{2, 2, kDarkShadow}, {1, 2, kDarkShadow}, {0, 0, kHighlight}, {1, 0, kHighlight}, {1, 1, kFace}});
}

void DrawSunken(QPainter& p, int x, int y, const QString& text)
{
    DrawPasses(p, x, y, text,
               {{0, 0, kHighlight}, {0, 1, kHighlight}, {2, 2, kDarkShadow}, {2, 1, kDarkShadow}, {1, 1, kFace}});
}

void PaintTexts(QPainter& p, const QRect& a)
{
    const CHaikeiSettei& s = TheHaikeiSettei();
    const int w = a.width(), h = a.height();
    if (h <= 0 || w <= 0) return;
    p.save();
    p.setClipRect(a);
    p.setBackgroundMode(Qt::TransparentMode);

    if (!s.CompanyName().empty()) {
        p.setFont(MakeFont("標準ゴシック", h / 18));
        const QString text = SjisToQString(s.CompanyName());
        const QFontMetrics m = p.fontMetrics();
        DrawRaised(p, a.left() + (w - m.horizontalAdvance(text)) / 2,
                   a.top() + h / 4 + h / 8 - m.height() / 2, text);
    }
    if (!s.DealerName().empty()) {
        p.setFont(MakeFont("ＭＳ ゴシック", h / 30));
        const QString text = SjisToQString(s.DealerName());
        const QFontMetrics m = p.fontMetrics();
        const int margin = 2 * m.horizontalAdvance(QStringLiteral("あ"));
        DrawSunken(p, a.left() + w - margin - m.horizontalAdvance(text), a.top() + h - h / 5, text);
    }
    {
        p.setFont(TitleFont(h));
        const QString text = QString::fromUtf8(CHaikeiSettei::ProductTitle(TheCadKankyou().Found()));
        const QFontMetrics m = p.fontMetrics();
        DrawRaised(p, a.left() + (w - m.horizontalAdvance(text)) / 2,
                   a.top() + h / 4 - m.height() / 2, text);
    }
    p.restore();
}

}  // namespace

void PaintBackground(QPainter& p, const QRect& a)
{
    const HaikeiPicture& picture = TheHaikeiSettei().Background();
    const QImage& image = DecodedPicture(picture);
    p.save();
    p.setClipRect(a);
    if (image.isNull()) {
        p.fillRect(a, kPlainColor);
    } else {
        if (picture.placement == HaikeiPlacement::Centre) p.fillRect(a, kPlainColor);
        for (const PictureCell& c : PicturePlacements(a.width(), a.height(), image.width(),
                                                      image.height(), picture.placement))
            p.drawImage(QRect(a.left() + c.x, a.top() + c.y, c.w, c.h), image);
    }
    p.restore();
    PaintTexts(p, a);
}

void PaintBreakTexts(QPainter& p, const QRect& a) { PaintTexts(p, a); }
