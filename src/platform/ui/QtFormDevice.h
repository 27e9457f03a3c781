// The form device over a QPainter: a printer, a PDF file, or the preview widget at a scale.
// The painter's origin is the top left of the printable area; logical units become printer
// pixels through the printer's resolution, then target pixels through the scale (1 on the
// printer itself). A font width scales the face so one byte is that wide.
// Texts and lines change the painter's font and pen only where they differ and save its state
// only to clip or turn (a PDF carries every save and clip into the page): a cell's clip is set
// when its text could reach outside it. The painter gets its pen, brush and font back at the end.
#pragma once

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FormDevice.h"

class QPainter;

class QtFormDevice : public IFormDevice {
public:
    // `scaleX`/`scaleY`: target pixels per printer pixel.
    QtFormDevice(QPainter* painter, const FormDeviceCaps& caps, double scaleX = 1.0, double scaleY = 1.0);
    ~QtFormDevice() override;
    QtFormDevice(const QtFormDevice&) = delete;
    QtFormDevice& operator=(const QtFormDevice&) = delete;

    void SetMappingMode(MappingMode mode) override { state_.mode = mode; }
    MappingMode GetMappingMode() const override { return state_.mode; }
    FormDeviceCaps GetCaps() const override { return caps_; }

    void SelectFont(const FormFont& font) override;
    void SetTextAlign(unsigned align) override { state_.align = align; }
    unsigned GetTextAlign() const override { return state_.align; }
    FormSize GetTextExtent(std::string_view cp932) override;
    void TextOut(int x, int y, std::string_view cp932, const FormRect* clip = nullptr,
                 const int* advances = nullptr) override;

    void SelectPen(FormPenStyle style, int width) override;
    void SelectColorPen(FormPenStyle style, int width, std::uint32_t rgb) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void FrameRect(const FormRect& r) override;
    void FillWhite(const FormRect& r) override;
    void DrawFigure32(const std::uint8_t* bits128, const FormRect& r) override;
    void DrawFigure(const std::uint8_t* bits, int width, int height, const FormRect& r) override;
    void DrawPicture(std::string_view imageBytes, const FormRect& r) override;
    void Save() override;
    void Restore() override;

    // Logical point to target pixels.
    QPointF Map(int x, int y) const;
    QRectF MapRect(const FormRect& r) const;

private:
    // A selected font as the painter takes it, with its metrics, made once per face, size and
    // units: forms select their few fonts again for every cell.
    struct Font {
        FormFont form;
        MappingMode mode = MappingMode::HiMetric;
        QFont qfont;
        QFontMetricsF metrics;
        bool vertical = false;  // an "@" face
        std::uint64_t id = 0;   // never reused, unlike an address
        Font(const QFont& f, const QPaintDevice* device) : qfont(f), metrics(f, device) {}
    };
    struct State {
        MappingMode mode = MappingMode::HiMetric;
        std::shared_ptr<const Font> font;
        unsigned align = 0;
        QPen pen;
    };
    // One character of a run: its text, its advance along the run (target pixels) and whether it
    // stands upright across the run.
    struct RunChar {
        QString text;
        double advance = 0;
        bool upright = false;
    };
    // The text last measured, so that drawing it right after (aligned, or in a clipped cell)
    // neither converts nor measures it again.
    struct Measured {
        std::uint64_t font = 0;
        std::string cp932;
        QString text;
        double width = 0;
    };
    const Font& CurrentFont();
    const Measured& Measure(std::string_view cp932);
    std::vector<RunChar> Run(std::string_view cp932, const int* advances);
    double PxPerUnitX() const;
    double PxPerUnitY() const;
    void UseFont(const Font& font);
    void UseTextPen();
    void UsePen(const QPen& pen);
    void TurnedTextOut(int x, int y, std::string_view cp932, const FormRect* clip, const int* advances);

    QPainter* painter_;
    FormDeviceCaps caps_;
    double scaleX_;
    double scaleY_;
    State state_;
    std::vector<State> saved_;
    std::vector<std::shared_ptr<const Font>> fonts_;
    Measured measured_;
    std::uint64_t lastFontId_ = 0;
    std::uint64_t painterFont_ = 0;  // the font last set on the painter outside a save; 0 none
    // What the painter had when the device took it, given back at the end.
    QPen startPen_;
    QBrush startBrush_;
    QFont startFont_;
};