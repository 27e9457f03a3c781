// The form device over a QPainter: a printer, a PDF file, or the preview widget at a scale.
// The painter's origin is the top left of the printable area; logical units become printer
// pixels through the printer's resolution, then target pixels through the scale (1 on the
// printer itself). A font width scales the face so one byte is that wide.
#pragma once

#include <QFont>
#include <QPen>
#include <QString>
#include <vector>

#include "platform/FormDevice.h"

class QPainter;

class QtFormDevice : public IFormDevice {
public:
    // `scaleX`/`scaleY`: target pixels per printer pixel.
    QtFormDevice(QPainter* painter, const FormDeviceCaps& caps, double scaleX = 1.0, double scaleY = 1.0);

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
    struct State {
        MappingMode mode = MappingMode::HiMetric;
        FormFont font;
        QFont qfont;
        unsigned align = 0;
        QPen pen;
        bool vertical = false;  // an "@" face
    };
    // One character of a run: its text, its advance along the run (target pixels) and whether it
    // stands upright across the run.
    struct RunChar {
        QString text;
        double advance = 0;
        bool upright = false;
    };
    std::vector<RunChar> Run(std::string_view cp932, const int* advances) const;
    double PxPerUnitX() const;
    double PxPerUnitY() const;

    QPainter* painter_;
    FormDeviceCaps caps_;
    double scaleX_;
    double scaleY_;
    State state_;
    std::vector<State> saved_;
};
