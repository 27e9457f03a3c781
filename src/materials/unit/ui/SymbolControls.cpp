/*
 * Draws one-bit figures and lets the user change them by mouse. CSymbolEdit works on the owner's
 * buffer directly: a press or drag finds the cell, sets the bit, then emits pixelChanged.
 * CSymbolDisplay paints from a picture made of the buffer in SetFigure, so a later change of the
 * buffer reaches the screen only through DrawPixel or another SetFigure. Both keep just the
 * pointer, so the buffer has to outlive its use by the control.
 */
#include "materials/unit/ui/SymbolControls.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <QLineEdit>

#include "common/ui/WindowFrame.h"
#include "platform/ui/Ime.h"

namespace {

const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);

}  // namespace

// ---------------------------------------------------------------------------------------------

QImage FigureImage(const unsigned char* figure, int width, int height)
{
    // A QImage made this way starts with undefined pixels, so the loops write the white ones as
    // well as the black.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, SymbolBit(figure, width, x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

void DrawFigure(QPainter& painter, const QPoint& at, const unsigned char* figure, int width, int height)
{
    painter.drawImage(at, FigureImage(figure, width, height));
}

// ---------------------------------------------------------------------------------------------

CSymbolDisplay::CSymbolDisplay(QWidget* parent) : QWidget(parent) {}

void CSymbolDisplay::SetFigure(const unsigned char* figure, int width, int height)
{
    figure_ = figure;
    width_ = width;
    height_ = height;
    Render();
    update();
}

QPoint CSymbolDisplay::Origin() const
{
    // The 2 pixels at each side belong to the sunken edge. What is centred is the figure with its
    // one-pixel frame, hence the - 2, and the final + 1 steps over the frame: a widget 56 wide
    // with a 48-pixel figure gives (2 + 53 + 1 - 48 - 2) / 2 = 3 for the frame and 4 for the
    // figure.
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    const int left = (inside.left() + inside.right() + 1 - width_ - 2) / 2;
    const int top = (inside.top() + inside.bottom() + 1 - height_ - 2) / 2;
    return QPoint(left + 1, top + 1);
}

void CSymbolDisplay::Render()
{
    if (figure_ == nullptr) {
        screen_ = QImage();
        return;
    }
    screen_ = FigureImage(figure_, width_, height_);
}

void CSymbolDisplay::DrawPixel(int x, int y, int on)
{
    if (figure_ == nullptr || screen_.isNull() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    screen_.setPixel(x, y, on ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const QPoint o = Origin();
    repaint(QRect(o.x() + x, o.y() + y, 1, 1));
}

void CSymbolDisplay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect().adjusted(2, 2, -2, -2), Qt::white);
    DrawSunkenEdge(p, this, rect());
    const QPoint o = Origin();
    p.setPen(kLightGrey);
    p.drawRect(o.x() - 1, o.y() - 1, width_ + 1, height_ + 1);
    if (!screen_.isNull()) p.drawImage(o, screen_);
}

void CSymbolDisplay::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit clicked();
    QWidget::mousePressEvent(e);
}

// ---------------------------------------------------------------------------------------------

CSymbolEdit::CSymbolEdit(QWidget* parent) : QWidget(parent) {}

void CSymbolEdit::SetFigure(unsigned char* figure, int width, int height)
{
    figure_ = figure;
    width_ = width;
    height_ = height;
    Layout();
    update();
}

void CSymbolEdit::SetLayoutSize(int columns, int rows)
{
    layoutColumns_ = std::max(1, columns);
    layoutRows_ = std::max(1, rows);
    Layout();
    update();
}

void CSymbolEdit::resizeEvent(QResizeEvent*) { Layout(); }

void CSymbolEdit::Layout()
{
    // Cells keep the size of the layout, so a smaller figure is drawn smaller and centred.
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    // Whole pixels per cell, at least 1 because HitTest divides by them. A widget 244 wide has 240
    // inside, so 48 columns get 5 each; a 24-column figure then starts at 2 + (240 - 120 - 1) / 2
    // = 61.
    cellWidth_ = std::max(1, inside.width() / layoutColumns_);
    cellHeight_ = std::max(1, inside.height() / layoutRows_);
    gridLeft_ = inside.left() + (inside.width() - cellWidth_ * width_ - 1) / 2;
    gridTop_ = inside.top() + (inside.height() - cellHeight_ * height_ - 1) / 2;
}

QRect CSymbolEdit::CellRect(int column, int row) const
{
    return QRect(gridLeft_ + column * cellWidth_, gridTop_ + row * cellHeight_, cellWidth_, cellHeight_);
}

bool CSymbolEdit::HitTest(const QPoint& p, int& column, int& row) const
{
    // Counted from the first pixel after the outer line: with 5-pixel cells, dx 0 to 4 is column
    // 0. Negative values must go first, since -1 / 5 is 0 and would hit that column too. Beyond
    // the last cell, column and row are set although the result is false.
    const int dx = p.x() - gridLeft_ - 1, dy = p.y() - gridTop_ - 1;
    if (dx < 0 || dy < 0) return false;
    column = dx / cellWidth_;
    row = dy / cellHeight_;
    return column < width_ && row < height_;
}

bool CSymbolEdit::Bit(int x, int y) const { return SymbolBit(figure_, width_, x, y); }

void CSymbolEdit::SetBit(int x, int y, bool on)
{
    // Same layout as SymbolBit: at width 48 a row has 6 bytes, and x = 10 is mask 0x20 in the
    // row's byte 1. Nothing is checked here; the mouse handlers call it after the null test and
    // HitTest.
    const int stride = (width_ + 7) / 8;
    unsigned char& b = figure_[y * stride + x / 8];
    const unsigned char mask = static_cast<unsigned char>(0x80u >> (x % 8));
    b = static_cast<unsigned char>(on ? (b | mask) : (b & ~mask));
}

void CSymbolEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect().adjusted(2, 2, -2, -2), Qt::white);
    DrawSunkenEdge(p, this, rect());
    const int right = gridLeft_ + width_ * cellWidth_, bottom = gridTop_ + height_ * cellHeight_;
    if (figure_ != nullptr) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                p.fillRect(CellRect(x, y).adjusted(1, 1, 0, 0), Bit(x, y) ? Qt::black : Qt::white);
    }
    p.setPen(kLightGrey);
    for (int x = 0; x <= width_; ++x) p.drawLine(gridLeft_ + x * cellWidth_, gridTop_, gridLeft_ + x * cellWidth_, bottom);
    for (int y = 0; y <= height_; ++y) p.drawLine(gridLeft_, gridTop_ + y * cellHeight_, right, gridTop_ + y * cellHeight_);
    // Drawn after the light lines so that the dark ones, every fifth and the last, stay unbroken
    // where they cross.
    p.setPen(kDarkGrey);
    for (int x = 0; x <= width_; ++x)
        if (x % 5 == 0 || x == width_)
            p.drawLine(gridLeft_ + x * cellWidth_, gridTop_, gridLeft_ + x * cellWidth_, bottom);
    for (int y = 0; y <= height_; ++y)
        if (y % 5 == 0 || y == height_)
            p.drawLine(gridLeft_, gridTop_ + y * cellHeight_, right, gridTop_ + y * cellHeight_);
}

void CSymbolEdit::mousePressEvent(QMouseEvent* e)
{
    int x = 0, y = 0;
    if (e->button() == Qt::LeftButton && figure_ != nullptr && HitTest(e->position().toPoint(), x, y)) {
        const bool on = !Bit(x, y);
        SetBit(x, y, on);
        update();
        emit pixelChanged(x, y, on ? 1 : 0);
    }
    QWidget::mousePressEvent(e);
}

void CSymbolEdit::mouseMoveEvent(QMouseEvent* e)
{
    int x = 0, y = 0;
    if ((e->buttons() & Qt::LeftButton) && figure_ != nullptr && HitTest(e->position().toPoint(), x, y)) {
        // A drag paints black, or white with Shift or Ctrl, whatever the press did to its cell.
        // Cells already in that state are passed over, so moving within one emits nothing more.
        const bool on = !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        if (Bit(x, y) != on) {
            SetBit(x, y, on);
            update();
            emit pixelChanged(x, y, on ? 1 : 0);
        }
    }
    QWidget::mouseMoveEvent(e);
}

// ---------------------------------------------------------------------------------------------

namespace {

class ImeOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            if (auto* w = qobject_cast<QWidget*>(watched)) SetImeOpen(w, 1);
        // False lets the edit handle the focus event itself as well.
        return false;
    }
};

}  // namespace

void OpenImeOnFocus(QLineEdit* edit)
{
    // With the edit as its parent, the filter is deleted together with it.
    if (edit) edit->installEventFilter(new ImeOnFocus(edit));
}
