/*
 * Draws small monochrome pictures of page layouts from lines and filled bars and keeps them by id.
 * ShoshikiThumbnail refuses unlisted ids, then looks in its cache, and only on a miss has Draw
 * paint a white image that is reduced to one bit and stored. Draw places a Sheet first and
 * positions lines, tables and bars from the rectangle it returns, so the contents move with the
 * sheet. The cache is a plain static without a lock and QPixmap belongs to the GUI thread, so
 * calls have to come from there.
 */
#include "printing/ui/ShoshikiThumbnail.h"

#include <QBitmap>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <iterator>

#include "ids/PrintingIds.h"

namespace {

// A sheet of paper in the 64 x 64 box: landscape or portrait, its outline and a folded corner.
QRect Sheet(QPainter& p, bool portrait, int width = 0, int height = 0)
{
    // Zero means the default size for the orientation, 42 x 58 or 58 x 42; when both sizes are
    // given, `portrait` has no effect.
    const int w = width ? width : (portrait ? 42 : 58);
    const int h = height ? height : (portrait ? 58 : 42);
    // Centred in the box: a default portrait sheet gets left 11 and top 3. QRect::right() is left
    // + width - 1, but drawRect with a one-pixel pen puts the right edge at left + width, so this
    // outline spans columns 11 to 53.
    const QRect r((64 - w) / 2, (64 - h) / 2, w, h);
    p.drawRect(r);
    return r;
}

void TextLines(QPainter& p, int x, int y, int width, int count, int step = 4)
{
    for (int i = 0; i < count; ++i) p.drawLine(x, y + i * step, x + width, y + i * step);
}

void Table(QPainter& p, const QRect& r, int rows, int cols)
{
    p.drawRect(r);
    // Multiplying before dividing spreads the remainder over the rows: a height of 33 in 6 rows
    // puts the lines at 5, 11, 16, 22 and 27, where a fixed step of 5 would leave the last row 8
    // high.
    for (int i = 1; i < rows; ++i) p.drawLine(r.left(), r.top() + r.height() * i / rows, r.right(), r.top() + r.height() * i / rows);
    for (int i = 1; i < cols; ++i) p.drawLine(r.left() + r.width() * i / cols, r.top(), r.left() + r.width() * i / cols, r.bottom());
}

void Title(QPainter& p, int cx, int y, int half)
{
    p.fillRect(cx - half, y, 2 * half, 3, Qt::black);
}

void Draw(QPainter& p, int id)
{
    switch (id) {
    case PrintingIds::kThumbYokoSideBySide: {  // landscape, title block and table side by side
        const QRect s = Sheet(p, false);
        Title(p, s.left() + 15, s.top() + 4, 9);
        TextLines(p, s.left() + 4, s.top() + 12, 20, 5);
        Table(p, QRect(s.left() + 29, s.top() + 4, 25, s.height() - 9), 6, 2);
        break;
    }
    case PrintingIds::kThumbYokoOne: {  // landscape, one piece
        const QRect s = Sheet(p, false);
        Title(p, s.center().x(), s.top() + 4, 12);
        TextLines(p, s.left() + 4, s.top() + 11, 22, 2);
        // Both subtractions are the table's offset plus 5 (4 + 5 across, 20 + 5 down): the table
        // is 17 high and ends at s.top() + 37, five pixels above the sheet's lower edge.
        Table(p, QRect(s.left() + 4, s.top() + 20, s.width() - 9, s.height() - 25), 4, 3);
        break;
    }
    case PrintingIds::kThumbTateOne: {  // portrait, one piece
        const QRect s = Sheet(p, true);
        Title(p, s.center().x(), s.top() + 4, 10);
        TextLines(p, s.left() + 4, s.top() + 11, 18, 3);
        Table(p, QRect(s.left() + 4, s.top() + 25, s.width() - 9, s.height() - 30), 6, 2);
        break;
    }
    case PrintingIds::kThumbTateBlocks: {  // portrait, separate blocks
        const QRect s = Sheet(p, true);
        Title(p, s.center().x(), s.top() + 4, 10);
        TextLines(p, s.left() + 4, s.top() + 11, 30, 6);
        Table(p, QRect(s.left() + 4, s.top() + 37, s.width() - 9, s.height() - 42), 3, 2);
        break;
    }
    case PrintingIds::kThumbYokoMeisai: {  // landscape statement
        const QRect s = Sheet(p, false);
        Title(p, s.center().x(), s.top() + 3, 8);
        Table(p, QRect(s.left() + 3, s.top() + 9, s.width() - 7, s.height() - 13), 7, 5);
        break;
    }
    case PrintingIds::kThumbTateMeisai: {  // portrait statement
        const QRect s = Sheet(p, true);
        Title(p, s.center().x(), s.top() + 3, 8);
        Table(p, QRect(s.left() + 3, s.top() + 9, s.width() - 7, s.height() - 13), 10, 4);
        break;
    }
    case PrintingIds::kThumbHyoushiYoko:
    case PrintingIds::kThumbHyoushiTate: {  // cover pages: a large title over a box
        const QRect s = Sheet(p, id == 411);
        p.fillRect(s.center().x() - 12, s.top() + s.height() / 3, 24, 5, Qt::black);
        p.drawRect(s.center().x() - 14, s.top() + s.height() / 3 + 10, 28, 8);
        break;
    }
    case PrintingIds::kThumbFuutouTate: {  // envelope, vertical writing
        const QRect s = Sheet(p, true, 30, 58);
        // The columns run from right to left, each 10 pixels shorter than the one before: x = 40,
        // 33, 26 with lower ends at y = 54, 44, 34.
        for (int i = 0; i < 3; ++i) p.drawLine(s.right() - 6 - 7 * i, s.top() + 10, s.right() - 6 - 7 * i, s.bottom() - 6 - 10 * i);
        p.drawRect(s.left() + 3, s.top() + 3, 14, 4);
        break;
    }
    case PrintingIds::kThumbFuutouYoko: {  // landscape envelope, horizontal writing
        const QRect s = Sheet(p, false, 58, 40);
        TextLines(p, s.left() + 6, s.top() + 10, 30, 3, 6);
        p.drawRect(s.right() - 12, s.top() + 4, 8, 8);
        break;
    }
    case PrintingIds::kThumbFuutouYokoTate: {  // portrait envelope, horizontal writing
        const QRect s = Sheet(p, true, 40, 56);
        TextLines(p, s.left() + 5, s.top() + 12, 28, 4, 6);
        p.drawRect(s.left() + 4, s.top() + 3, 16, 4);
        break;
    }
    case PrintingIds::kThumbHagaki: {  // postcard
        const QRect s = Sheet(p, true, 34, 50);
        for (int i = 0; i < 7; ++i) p.drawRect(s.left() + 3 + 4 * i, s.top() + 3, 3, 4);
        for (int i = 0; i < 2; ++i) p.drawLine(s.right() - 6 - 8 * i, s.top() + 12, s.right() - 6 - 8 * i, s.bottom() - 6);
        break;
    }
    case PrintingIds::kThumbLabel: {  // label sheet
        const QRect s = Sheet(p, true);
        Table(p, QRect(s.left() + 3, s.top() + 3, s.width() - 7, s.height() - 7), 7, 2);
        break;
    }
    case PrintingIds::kThumbA3List: {  // A3 material list
        const QRect s = Sheet(p, false, 60, 44);
        Table(p, QRect(s.left() + 2, s.top() + 6, s.width() - 5, s.height() - 9), 8, 6);
        break;
    }
    default:
        break;
    }
}

}  // namespace

QPixmap ShoshikiThumbnail(int id)
{
    static QHash<int, QPixmap> cache;
    static const int ids[] = {404, 405, 406, 408, 409, 410, 411, 412, 413, 414, 416, 417, 418, 419};
    // Checked before the cache, so an unknown id is neither drawn nor stored as a blank picture.
    if (std::find(std::begin(ids), std::end(ids), id) == std::end(ids)) return {};
    auto it = cache.find(id);
    if (it != cache.end()) return *it;
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is converted. Without antialiasing the
        // pixels are pure black or white, so the threshold below loses nothing.
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 1));
        Draw(p, id);
    }
    // One bit per pixel, as the pictures are monochrome.
    const QPixmap pixmap = QPixmap::fromImage(img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));
    cache.insert(id, pixmap);
    return pixmap;
}
