#include "shell/ui/HaikeiPaint.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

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
    const int cell = std::max(1, h / 6);
    QFont f = MakeFont("標準ゴシック", cell);
    // Scale so the font's line height is the cell height, then narrow the letters: the
    // half-width advance becomes two fifths of the cell height.
    const QFontMetrics m(f);
    if (m.height() > 0) f.setPixelSize(std::max(1, cell * cell / m.height()));
    const QFontMetrics m2(f);
    const int half = m2.horizontalAdvance(QLatin1Char('0'));
    if (half > 0) f.setStretch(std::clamp(100 * (cell * 2 / 5) / half, 1, 4000));
    return f;
}

void DrawRaised(QPainter& p, int x, int y, const QString& text)
{
    const int base = y + p.fontMetrics().ascent();
    p.setPen(kDarkShadow);
    p.drawText(x + 2, base + 2, text);
    p.drawText(x + 1, base + 2, text);
    p.setPen(kHighlight);
    p.drawText(x, base, text);
    p.drawText(x + 1, base, text);
    p.setPen(kFace);
    p.drawText(x + 1, base + 1, text);
}

void DrawSunken(QPainter& p, int x, int y, const QString& text)
{
    const int base = y + p.fontMetrics().ascent();
    p.setPen(kHighlight);
    p.drawText(x, base, text);
    p.drawText(x, base + 1, text);
    p.setPen(kDarkShadow);
    p.drawText(x + 2, base + 2, text);
    p.drawText(x + 2, base + 1, text);
    p.setPen(kFace);
    p.drawText(x + 1, base + 1, text);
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
