/*
 * Decodes the logo's bytes as BMP on every call and keeps no image, so a reloaded logo shows at
 * the next paint.
 */
#include "settings/ui/JishaLogoView.h"

#include <QImage>
#include <QPainter>

#include "settings/JishaLogo.h"

void DrawJishaLogo(QPainter& painter, const CJishaLogo& logo, const QRect& target)
{
    if (!logo.IsLoaded()) return;
    const std::string& bytes = logo.Bytes();
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP"))
        return;
    // One short side stretches both: a 100 x 20 bitmap fills a 64 x 64 target.
    if (target.width() < image.width() || target.height() < image.height())
        painter.drawImage(target, image);
    else
        painter.drawImage(target.topLeft(), image);
}
