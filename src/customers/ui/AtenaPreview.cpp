/*
 * Shows one printer page scaled into a pane, at fit size or enlarged 1.5 or 2 times with scroll
 * bars. PageSize works out the scaled page from the printer caps and the pane, PageRect places it
 * using the scroll values, and both painting and mouse clicks start from that rectangle. New caps,
 * a new zoom or a new pane size change the page size, so each of these runs UpdateScrollBars. The
 * page is drawn through the drawer callback during painting.
 */
#include "customers/ui/AtenaPreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "common/ui/WindowFrame.h"
#include "platform/ui/QtFormDevice.h"

namespace {

constexpr int kBar = 16;
constexpr int kMargin = 8;

double ZoomFactor(int zoom) { return zoom == 2 ? 2.0 : zoom == 1 ? 1.5 : 1.0; }

}  // namespace

CAtenaPreview::CAtenaPreview(QWidget* parent) : QWidget(parent)
{
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_->hide();
    vBar_->hide();
    connect(hBar_, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(vBar_, &QScrollBar::valueChanged, this, [this] { update(); });
}

void CAtenaPreview::SetCaps(const FormDeviceCaps& caps)
{
    caps_ = caps;
    UpdateScrollBars();
    update();
}

void CAtenaPreview::SetZoom(int zoom)
{
    zoom = std::clamp(zoom, 0, 2);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    UpdateScrollBars();
    update();
    emit zoomChanged(zoom_);
}

QRect CAtenaPreview::Area() const
{
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    return zoom_ == 0 ? inner : inner.adjusted(0, 0, -kBar, -kBar);
}

QSize CAtenaPreview::PageSize() const
{
    if (caps_.pixelsPerInchX <= 0 || caps_.pixelsPerInchY <= 0 || caps_.physicalWidth <= 0 || caps_.physicalHeight <= 0)
        return {};
    // The page at screen resolution, fitted into the area (less 16 pixels) keeping its proportions.
    const double w = static_cast<double>(caps_.physicalWidth) * logicalDpiX() / caps_.pixelsPerInchX;
    const double h = static_cast<double>(caps_.physicalHeight) * logicalDpiY() / caps_.pixelsPerInchY;
    // The bar strip is taken off at zoom 0 too, so the fit scale is the same at each zoom and the
    // larger pages are 1.5 and 2 times the fit size. For a pane of 420 by 620 and a page of 300 by
    // 600 at screen resolution, the inner size is 400 by 600, the scale is 1, and zoom 1 gives 450
    // by 900.
    const QRect inner = rect().adjusted(2, 2, -2 - kBar, -2 - kBar);
    const double scale = inner.width() < w * inner.height() / h ? inner.width() / w : inner.height() / h;
    const double s = std::max(0.0, scale) * ZoomFactor(zoom_);
    return {static_cast<int>(w * s), static_cast<int>(h * s)};
}

QRect CAtenaPreview::PageRect() const
{
    const QRect area = Area();
    const QSize size = PageSize();
    if (zoom_ == 0)
        return QRect(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
                     size.width(), size.height());
    return QRect(area.left() + kMargin - hBar_->value(), area.top() + kMargin - vBar_->value(), size.width(),
                 size.height());
}

void CAtenaPreview::UpdateScrollBars()
{
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    if (zoom_ == 0) {
        hBar_->hide();
        vBar_->hide();
        return;
    }
    hBar_->setGeometry(inner.left(), inner.bottom() - kBar + 1, inner.width() - kBar, kBar);
    vBar_->setGeometry(inner.right() - kBar + 1, inner.top(), kBar, inner.height() - kBar);
    const QRect area = Area();
    const QSize size = PageSize();
    // The margin of 8 pixels on both sides scrolls with the page: 450 + 16 - 400 leaves a range of
    // 66. setRange also pulls a value beyond the new end back into the range.
    const int hRange = std::max(0, size.width() + 2 * kMargin - area.width());
    const int vRange = std::max(0, size.height() + 2 * kMargin - area.height());
    hBar_->setRange(0, hRange);
    vBar_->setRange(0, vRange);
    hBar_->setEnabled(hRange > 0);
    vBar_->setEnabled(vRange > 0);
    hBar_->setPageStep(area.width());
    vBar_->setPageStep(area.height());
    hBar_->setSingleStep(hRange / 100 + 1);
    vBar_->setSingleStep(vRange / 100 + 1);
    hBar_->show();
    vBar_->show();
}

void CAtenaPreview::resizeEvent(QResizeEvent*) { UpdateScrollBars(); }

void CAtenaPreview::mousePressEvent(QMouseEvent* e)
{
    const QRect page = PageRect();
    const QPoint at = e->position().toPoint();
    if (!page.contains(at) || page.width() <= 0 || page.height() <= 0) return;
    // The click is kept as a fraction of the page because SetZoom changes the page size.
    const double fx = static_cast<double>(at.x() - page.left()) / page.width();
    const double fy = static_cast<double>(at.y() - page.top()) / page.height();
    SetZoom(zoom_ == 2 ? 0 : zoom_ + 1);
    if (zoom_ == 0) return;
    // The clicked point of the page comes to the middle of the area.
    const QRect area = Area();
    const QSize size = PageSize();
    // SetZoom has already set the new ranges, so these values are clamped to them and not to the
    // old ones. A click halfway across a page that becomes 450 wide in a 400 pixel area gives 225
    // + 8 - 200 = 33, the middle of the range 0 to 66.
    hBar_->setValue(static_cast<int>(fx * size.width()) + kMargin - area.width() / 2);
    vBar_->setValue(static_cast<int>(fy * size.height()) + kMargin - area.height() / 2);
}

void CAtenaPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    DrawSunkenEdge(p, this, rect());
    const QRect area = Area();
    const QRect page = PageRect();
    // Unusable caps end here too, before the divisions by physicalWidth and physicalHeight.
    if (page.isEmpty()) return;
    p.setClipRect(area);
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    p.setBrush(Qt::white);
    p.drawRect(page);
    if (!drawer_) return;
    // Printer pixels to screen pixels at the page's scale.
    const double sx = static_cast<double>(page.width()) / caps_.physicalWidth;
    const double sy = static_cast<double>(page.height()) / caps_.physicalHeight;
    // This replaces the first clip so that the form can't paint over the page's border. It has to
    // come before translate, since the rectangle is given in pane coordinates.
    p.setClipRect(area.intersected(page.adjusted(1, 1, -1, -1)));
    p.translate(page.topLeft() +
                QPoint(static_cast<int>(caps_.physicalOffsetX * sx), static_cast<int>(caps_.physicalOffsetY * sy)));
    QtFormDevice device(&p, caps_, sx, sy);
    device.SetMappingMode(MappingMode::HiMetric);
    CPrintInfo info;
    info.preview = true;
    drawer_(device, info);
}

void DrawKeishouBox(QPainter& painter, const QWidget* widget, const QRect& box, const QString& honorific)
{
    painter.save();
    painter.setPen(widget->palette().color(QPalette::WindowText));
    painter.drawText(QRect(box.left() - 40, box.top(), 38, box.height()), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("敬称"));
    painter.fillRect(box, Qt::white);
    DrawSunkenEdge(painter, widget, box);
    painter.drawText(box, Qt::AlignCenter, honorific);
    painter.restore();
}
