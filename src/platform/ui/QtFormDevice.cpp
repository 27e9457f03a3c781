#include "platform/ui/QtFormDevice.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/Cp932.h"

QtFormDevice::QtFormDevice(QPainter* painter, const FormDeviceCaps& caps, double scaleX, double scaleY)
    : painter_(painter), caps_(caps), scaleX_(scaleX), scaleY_(scaleY), startPen_(painter->pen()),
      startBrush_(painter->brush()), startFont_(painter->font())
{
    state_.pen = QPen(Qt::black, 0);
    state_.pen.setCosmetic(true);
}

QtFormDevice::~QtFormDevice()
{
    if (!painter_->isActive()) return;
    // A Save without its Restore keeps its state on the painter, as before.
    if (painter_->pen() != startPen_) painter_->setPen(startPen_);
    if (painter_->brush() != startBrush_) painter_->setBrush(startBrush_);
    if (painter_->font() != startFont_) painter_->setFont(startFont_);
}

double QtFormDevice::PxPerUnitX() const
{
    const double unitsPerInch = state_.mode == MappingMode::HiMetric ? 2540.0 : 254.0;
    return caps_.pixelsPerInchX / unitsPerInch * scaleX_;
}

double QtFormDevice::PxPerUnitY() const
{
    const double unitsPerInch = state_.mode == MappingMode::HiMetric ? 2540.0 : 254.0;
    return caps_.pixelsPerInchY / unitsPerInch * scaleY_;
}

QPointF QtFormDevice::Map(int x, int y) const { return {x * PxPerUnitX(), -y * PxPerUnitY()}; }

QRectF QtFormDevice::MapRect(const FormRect& r) const
{
    return QRectF(Map(r.left, r.top), Map(r.right, r.bottom)).normalized();
}

namespace {

bool SameFont(const FormFont& a, const FormFont& b)
{
    return a.height == b.height && a.width == b.width && a.weight == b.weight && a.escapement == b.escapement &&
           a.orientation == b.orientation && a.face == b.face;
}

}  // namespace

void QtFormDevice::SelectFont(const FormFont& font)
{
    for (const auto& f : fonts_)
        if (f->mode == state_.mode && SameFont(f->form, font)) {
            state_.font = f;
            return;
        }
    QString face = QString::fromUtf8(font.face.c_str());
    // Qt has no vertical-writing faces: the upright face of the family draws, and TextOut turns
    // the full-width characters of a vertical run itself.
    const bool vertical = face.startsWith(QLatin1Char('@'));
    if (vertical) face.remove(0, 1);
    QFont f(face);
    const double px = std::max(1.0, std::abs(font.height) * PxPerUnitY());
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
    f.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    if (font.width > 0) {
        const double natural = QFontMetricsF(f, painter_->device()).horizontalAdvance(QLatin1Char('0'));
        const double wanted = font.width * PxPerUnitX();
        if (natural > 0) f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * wanted / natural)), 1, 4000));
    }
    auto made = std::make_shared<Font>(f, painter_->device());
    made->form = font;
    made->mode = state_.mode;
    made->vertical = vertical;
    made->id = ++lastFontId_;
    // A form uses a handful of fonts; a long run of others (a layout being edited) starts over.
    if (fonts_.size() >= 64) fonts_.clear();
    fonts_.push_back(made);
    state_.font = std::move(made);
}

const QtFormDevice::Font& QtFormDevice::CurrentFont()
{
    if (!state_.font) SelectFont(FormFont{});
    return *state_.font;
}

namespace {

// The text as it is printed: the byte 0x5C before an amount is the money sign, printed as the yen
// sign. Measured the same way, so that what follows an amount starts after it.
QString PrintedText(std::string_view cp932)
{
    QString text = QString::fromUtf8(Cp932ToUtf8(cp932).c_str());
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char('\\') && (text[i + 1].isDigit() || text[i + 1] == QLatin1Char('-')))
            text[i] = QChar(0x00A5);
    return text;
}

}  // namespace

const QtFormDevice::Measured& QtFormDevice::Measure(std::string_view cp932)
{
    const Font& font = CurrentFont();
    if (measured_.font != font.id || measured_.cp932 != cp932) {
        measured_.font = font.id;
        measured_.cp932.assign(cp932);
        measured_.text = PrintedText(cp932);
        measured_.width = font.metrics.horizontalAdvance(measured_.text);
    }
    return measured_;
}

std::vector<QtFormDevice::RunChar> QtFormDevice::Run(std::string_view cp932, const int* advances)
{
    const Font& font = CurrentFont();
    std::vector<RunChar> run;
    std::size_t i = 0;
    while (i < cp932.size()) {
        const bool wide = IsSjisLeadByte(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size();
        const std::size_t n = wide ? 2 : 1;
        RunChar c;
        // The money sign before an amount, as PrintedText gives it for the whole run.
        const bool money = !wide && cp932[i] == '\\' && i + 1 < cp932.size() &&
                           (std::isdigit(static_cast<unsigned char>(cp932[i + 1])) || cp932[i + 1] == '-');
        c.text = money ? QString(QChar(0x00A5)) : QString::fromUtf8(Cp932ToUtf8(cp932.substr(i, n)).c_str());
        // A vertical face stands a full-width character upright: it takes a square of the font's
        // height along the run. Half-width characters lie along the run as they are.
        c.upright = font.vertical && wide;
        if (advances) {
            for (std::size_t k = 0; k < n; ++k) c.advance += advances[i + k] * PxPerUnitX();
        } else {
            c.advance = c.upright ? font.qfont.pixelSize() : font.metrics.horizontalAdvance(c.text);
        }
        run.push_back(c);
        i += n;
    }
    return run;
}

FormSize QtFormDevice::GetTextExtent(std::string_view cp932)
{
    // Along the run and across it, whatever the escapement, as the forms measure before turning.
    const Font& font = CurrentFont();
    double w = 0;
    if (font.vertical) {
        for (const RunChar& c : Run(cp932, nullptr)) w += c.advance;
    } else {
        w = Measure(cp932).width;
    }
    return {static_cast<int>(std::lround(w / PxPerUnitX())), static_cast<int>(std::lround(font.metrics.height() / PxPerUnitY()))};
}

void QtFormDevice::UseFont(const Font& font)
{
    if (painterFont_ == font.id) return;
    painter_->setFont(font.qfont);
    painterFont_ = font.id;
}

void QtFormDevice::UseTextPen()
{
    // Text takes the pen's colour only: any solid black pen draws it.
    const QPen& pen = painter_->pen();
    if (pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && pen.color() == Qt::black) return;
    painter_->setPen(Qt::black);
}

void QtFormDevice::UsePen(const QPen& pen)
{
    if (painter_->pen() != pen) painter_->setPen(pen);
}

void QtFormDevice::TextOut(int x, int y, std::string_view cp932, const FormRect* clip, const int* advances)
{
    if (cp932.empty()) return;
    const Font& font = CurrentFont();
    if (advances || font.vertical || font.form.escapement % 3600 != 0) {
        TurnedTextOut(x, y, cp932, clip, advances);
        return;
    }
    const QFontMetricsF& fm = font.metrics;
    const unsigned h = state_.align & 6;
    const unsigned v = state_.align & 24;
    const bool needWidth = h == kTextCenter || h == kTextRight || clip;
    QString own;
    const QString* text = &own;
    double width = 0;
    if (needWidth) {
        const Measured& m = Measure(cp932);
        text = &m.text;
        width = m.width;
    } else {
        own = PrintedText(cp932);
    }
    QPointF p = Map(x, y);
    if (h == kTextCenter) p.rx() -= width / 2;
    else if (h == kTextRight) p.rx() -= width;
    if (v == kTextBottom) p.ry() -= fm.descent();
    else if (v != kTextBaseline) p.ry() += fm.ascent();
    UseFont(font);
    UseTextPen();
    bool clipped = false;
    if (clip) {
        // The glyphs' reach: the run's advance, widened where its first or last character
        // overhangs it, and the line from ascent to descent, with a little to spare. Text inside
        // its cell looks the same without the clip.
        const double spare = 1 + fm.height() / 50;
        const double left = text->isEmpty() ? 0 : std::min(0.0, fm.leftBearing(text->front()));
        const double right = text->isEmpty() ? 0 : std::min(0.0, fm.rightBearing(text->back()));
        const QRectF reach(QPointF(p.x() + left - spare, p.y() - fm.ascent() - spare),
                           QPointF(p.x() + width - right + spare, p.y() + fm.descent() + spare));
        if (!MapRect(*clip).contains(reach)) {
            painter_->save();
            painter_->setClipRect(MapRect(*clip), Qt::IntersectClip);
            clipped = true;
        }
    }
    painter_->drawText(p, *text);
    if (clipped) painter_->restore();
}

// A run laid out character by character (given advances, a vertical face) or turned by the
// escapement, inside a saved painter state.
void QtFormDevice::TurnedTextOut(int x, int y, std::string_view cp932, const FormRect* clip, const int* advances)
{
    const Font& font = CurrentFont();
    UseFont(font);
    UseTextPen();
    painter_->save();
    if (clip) painter_->setClipRect(MapRect(*clip), Qt::IntersectClip);
    const QFontMetricsF& fm = font.metrics;
    const bool perChar = advances || font.vertical;
    std::vector<RunChar> run;
    QString text;
    if (perChar) run = Run(cp932, advances);
    else text = PrintedText(cp932);
    const unsigned h = state_.align & 6;
    double width = 0;  // needed only to centre or right-align
    if (h == kTextCenter || h == kTextRight) {
        if (perChar) {
            for (const RunChar& c : run) width += c.advance;
        } else {
            width = fm.horizontalAdvance(text);
        }
    }
    // The run is laid out from the reference point along its own direction: the escapement
    // turns it counter-clockwise on the page, alignment included.
    painter_->translate(Map(x, y));
    if (font.form.escapement % 3600 != 0) painter_->rotate(-font.form.escapement / 10.0);
    QPointF p(0, 0);
    if (h == kTextCenter) p.rx() -= width / 2;
    else if (h == kTextRight) p.rx() -= width;
    const unsigned v = state_.align & 24;
    if (v == kTextBaseline) {
    } else if (v == kTextBottom) {
        p.ry() -= fm.descent();
    } else {
        p.ry() += fm.ascent();
    }
    if (!perChar) {
        painter_->drawText(p, text);
    } else {
        double at = p.x();
        for (const RunChar& c : run) {
            if (c.upright) {
                // Turned back a quarter about the middle of its square, so that it stands upright
                // when the run goes down the page.
                const QPointF middle(at + c.advance / 2, p.y() - fm.ascent() + fm.height() / 2);
                painter_->save();
                painter_->translate(middle);
                painter_->rotate(-90);
                painter_->drawText(QPointF(-fm.horizontalAdvance(c.text) / 2, fm.ascent() - fm.height() / 2), c.text);
                painter_->restore();
            } else {
                painter_->drawText(QPointF(at, p.y()), c.text);
            }
            at += c.advance;
        }
    }
    painter_->restore();
}

void QtFormDevice::SelectPen(FormPenStyle style, int width)
{
    const double px = width * PxPerUnitX();
    QPen pen(Qt::black);
    if (px < 1.0) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(px);
    }
    pen.setStyle(style == FormPenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    state_.pen = pen;
}

void QtFormDevice::SelectColorPen(FormPenStyle style, int width, std::uint32_t rgb)
{
    SelectPen(style, width);
    state_.pen.setColor(QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                               static_cast<int>(rgb & 0xFF)));
}

void QtFormDevice::Line(int x1, int y1, int x2, int y2)
{
    UsePen(state_.pen);
    painter_->drawLine(Map(x1, y1), Map(x2, y2));
}

void QtFormDevice::FrameRect(const FormRect& r)
{
    UsePen(state_.pen);
    if (painter_->brush().style() != Qt::NoBrush) painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(MapRect(r));
}

void QtFormDevice::FillWhite(const FormRect& r) { painter_->fillRect(MapRect(r), Qt::white); }

void QtFormDevice::DrawFigure32(const std::uint8_t* bits128, const FormRect& r) { DrawFigure(bits128, 32, 32, r); }

void QtFormDevice::DrawFigure(const std::uint8_t* bits, int width, int height, const FormRect& r)
{
    if (width <= 0 || height <= 0 || width % 8 != 0) return;
    QImage img(width, height, QImage::Format_Mono);
    img.setColorCount(2);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    const int bytes = width / 8;
    for (int row = 0; row < height; ++row)
        std::memcpy(img.scanLine(row), bits + static_cast<std::ptrdiff_t>(row) * bytes, static_cast<std::size_t>(bytes));
    painter_->drawImage(MapRect(r), img);
}

void QtFormDevice::DrawPicture(std::string_view imageBytes, const FormRect& r)
{
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(imageBytes.data()), static_cast<int>(imageBytes.size())))
        return;
    painter_->drawImage(MapRect(r), img);
}

void QtFormDevice::Save()
{
    saved_.push_back(state_);
    painter_->save();
    painterFont_ = 0;  // a font set from here on is gone after the Restore
}

void QtFormDevice::Restore()
{
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
    painter_->restore();
    painterFont_ = 0;
}
