/*
 * Loads a bitmap file whole, checks its header before decoding it and stretches it over a
 * rectangle. The frame widget does this again on each paint and keeps only the path.
 */
#include "updater/ui/BmpDraw.h"

#include <QImage>
#include <QPainter>

#include "platform/BmpHeader.h"
#include "platform/FileIo.h"
#include "ids/UpdaterIds.h"

bool DrawBmpFile(QPainter& painter, const QRect& rect, const std::filesystem::path& file)
{
    if (file.empty() || !file.has_filename()) return false;
    const std::optional<std::string> bytes = ReadWholeFile(file, kPictureFileLimit);
    if (!bytes || !ParseBmpHeader(*bytes)) return false;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "BMP"))
        return false;
    painter.drawImage(rect, image);
    return true;
}

CPictureFrame::CPictureFrame(std::filesystem::path file, QWidget* parent) : QFrame(parent), file_(std::move(file))
{
    setObjectName(QString::number(UpdaterIds::kCtlPicture));
    setFrameShape(QFrame::Box);
}

// The base class paints the box first and the picture fills contentsRect, so the border stays; a
// file that fails leaves the frame blank.
void CPictureFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    DrawBmpFile(painter, contentsRect(), file_);
}
