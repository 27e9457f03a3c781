// The surface every print form draws on: logical units of 0.01 mm or 0.1 mm with y upward (a
// point y below the top is drawn at -y), CP932 text in form fonts, pens, lines, rectangles,
// white fills, one-bit figures and pictures, and the printer capabilities the forms read to
// place their origin. One implementation paints through Qt (printer, PDF, preview); another
// records every call for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>


// The logical units a page is drawn in: 0.01 mm or 0.1 mm, y upward.
enum class MappingMode { HiMetric, LoMetric };

// A font in the form's logical units: the face (UTF-8; "@" in front asks for the vertical-writing
// face), height, width (0 = the face's own), weight and escapement in tenths of a degree.
struct FormFont {
    std::string face;
    int height = 0;
    int width = 0;
    int weight = 400;
    int escapement = 0;
    int orientation = 0;
};

struct FormPoint {
    int x = 0;
    int y = 0;
};
struct FormSize {
    int cx = 0;
    int cy = 0;
};
// Logical coordinates; with y upward top is above bottom (top > bottom).
struct FormRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What the forms read of the printer, in printer pixels.
struct FormDeviceCaps {
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int printableWidth = 0;   // horizontal resolution
    int printableHeight = 0;  // vertical resolution
    int pixelsPerInchX = 600;
    int pixelsPerInchY = 600;
};

// Text alignment about the point given to TextOut (the platform's values, so they combine).
enum FormTextAlign : unsigned {
    kTextLeft = 0,
    kTextRight = 2,
    kTextCenter = 6,
    kTextTop = 0,
    kTextBottom = 8,
    kTextBaseline = 24,
};

enum class FormPenStyle { Solid, Dot };

class IFormDevice {
public:
    virtual ~IFormDevice() = default;

    virtual void SetMappingMode(MappingMode mode) = 0;
    virtual MappingMode GetMappingMode() const = 0;
    virtual FormDeviceCaps GetCaps() const = 0;
    // The printer's printing offset (the unprintable margin), printer pixels.
    virtual FormPoint GetPrintingOffset() const
    {
        const FormDeviceCaps c = GetCaps();
        return {c.physicalOffsetX, c.physicalOffsetY};
    }

    virtual void SelectFont(const FormFont& font) = 0;
    virtual void SetTextAlign(unsigned align) = 0;
    virtual unsigned GetTextAlign() const = 0;
    // The extent of CP932 text in the selected font, logical units (cy positive).
    virtual FormSize GetTextExtent(std::string_view cp932) = 0;
    // Text at (x, y) by the alignment. `clip` keeps it inside a rectangle; `advances` gives the
    // advance of each byte (a double-byte character moves by the sum of its two entries).
    virtual void TextOut(int x, int y, std::string_view cp932, const FormRect* clip = nullptr,
                         const int* advances = nullptr) = 0;

    // Pen width in logical units; 0 is the thinnest line the device draws.
    virtual void SelectPen(FormPenStyle style, int width) = 0;
    // A coloured pen (0xRRGGBB), for what only the preview shows; a device without colour draws
    // it black.
    virtual void SelectColorPen(FormPenStyle style, int width, std::uint32_t rgb)
    {
        (void)rgb;
        SelectPen(style, width);
    }
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // The outline in the current pen; the inside stays as it is.
    virtual void FrameRect(const FormRect& r) = 0;
    virtual void FillWhite(const FormRect& r) = 0;
    // A 32 x 32 one-bit figure (4 bytes a row, top row first, leftmost pixel in the high bit)
    // stretched into the rectangle, inverted: set bits print black, clear bits white.
    virtual void DrawFigure32(const std::uint8_t* bits128, const FormRect& r) = 0;
    // A one-bit figure of any size laid out the same way (width / 8 bytes a row, width a
    // multiple of 8), stretched into the rectangle.
    virtual void DrawFigure(const std::uint8_t* bits, int width, int height, const FormRect& r) = 0;
    // A picture (the bytes of an image file) scaled into the rectangle; nothing when it does not
    // decode.
    virtual void DrawPicture(std::string_view imageBytes, const FormRect& r) = 0;

    // Saves font, pen, alignment, units and clipping; Restore takes back the last saved state.
    virtual void Save() = 0;
    virtual void Restore() = 0;

    // Logical units per millimetre in the current mode (100 or 10).
    int UnitsPerMm() const { return GetMappingMode() == MappingMode::HiMetric ? 100 : 10; }
    // A printer-pixel distance in logical units (x or y).
    int PixelsToUnitsX(int px) const;
    int PixelsToUnitsY(int px) const;
};
