/*
 * Turns drawing calls into lines of text in calls_, so that a test can compare a form's layout as
 * strings. The selecting calls also update state_, which the text calls read back for the
 * alignment and the font's fixed metrics. Save and Restore keep copies of that state on a stack,
 * while the log itself runs on and is never rolled back.
 */
#include "platform/RecordingFormDevice.h"

#include <cstdio>

#include "platform/Cp932.h"

namespace {

std::string Rect(const FormRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

FormDeviceCaps RecordingFormDevice::DefaultCaps()
{
    FormDeviceCaps c;
    c.pixelsPerInchX = c.pixelsPerInchY = 600;
    // 210 / 25.4 * 600 = 4960.6, rounded to 4961. Printable equals physical and the offsets stay
    // 0, which is what leaves the sheet without margins.
    c.physicalWidth = c.printableWidth = 4961;    // 210 mm
    c.physicalHeight = c.printableHeight = 7016;  // 297 mm
    return c;
}

void RecordingFormDevice::SetMappingMode(MappingMode mode)
{
    state_.mode = mode;
    // Whole literals: gcc 12 warns falsely about appending to a temporary string here.
    calls_.emplace_back(mode == MappingMode::HiMetric ? "SetMappingMode HiMetric" : "SetMappingMode LoMetric");
}

void RecordingFormDevice::SelectFont(const FormFont& font)
{
    state_.font = font;
    calls_.push_back("SelectFont " + font.face + " h=" + std::to_string(font.height) + " w=" +
                     std::to_string(font.width) + " weight=" + std::to_string(font.weight));
}

void RecordingFormDevice::SetTextAlign(unsigned align)
{
    state_.align = align;
    calls_.push_back("SetTextAlign " + std::to_string(align));
}

int RecordingFormDevice::ByteWidth() const
{
    // Integer halving: a height of 35 with width 0 gives 17.
    return state_.font.width > 0 ? state_.font.width : state_.font.height / 2;
}

FormSize RecordingFormDevice::GetTextExtent(std::string_view cp932)
{
    // Counts bytes, so a double-byte character takes two widths: 4 bytes at height 350 and width 0
    // measure 4 * 175 = 700 by 350.
    return {static_cast<int>(cp932.size()) * ByteWidth(), state_.font.height};
}

void RecordingFormDevice::TextOut(int x, int y, std::string_view cp932, const FormRect* clip, const int* advances)
{
    std::string line = "TextOut " + std::to_string(x) + "," + std::to_string(y) + " align=" +
                       std::to_string(state_.align) + " \"" + Cp932ToUtf8(cp932) + "\"";
    if (clip) line += " clip=" + Rect(*clip);
    if (advances) {
        line += " dx=";
        // Reads one entry per byte, not per character, so the array must be at least as long as
        // the text.
        for (std::size_t i = 0; i < cp932.size(); ++i) line += (i ? "," : "") + std::to_string(advances[i]);
    }
    calls_.push_back(line);
}

void RecordingFormDevice::SelectPen(FormPenStyle style, int width)
{
    state_.pen = style;
    state_.penWidth = width;
    calls_.push_back(std::string("SelectPen ") + (style == FormPenStyle::Solid ? "solid" : "dot") + " " +
                     std::to_string(width));
}

void RecordingFormDevice::SelectColorPen(FormPenStyle style, int width, std::uint32_t rgb)
{
    SelectPen(style, width);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    // SelectPen has just logged its own line; the colour is added to that one, so a coloured pen
    // still makes a single entry.
    calls_.back() += std::string(" rgb=") + hex;
}

void RecordingFormDevice::Line(int x1, int y1, int x2, int y2)
{
    calls_.push_back("Line " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
                     std::to_string(y2));
}

void RecordingFormDevice::FrameRect(const FormRect& r) { calls_.push_back("FrameRect " + Rect(r)); }
void RecordingFormDevice::FillWhite(const FormRect& r) { calls_.push_back("FillWhite " + Rect(r)); }
void RecordingFormDevice::DrawFigure32(const std::uint8_t*, const FormRect& r)
{
    // The bits are not logged: two different figures in the same rectangle give the same line.
    calls_.push_back("DrawFigure32 " + Rect(r));
}
void RecordingFormDevice::DrawFigure(const std::uint8_t*, int width, int height, const FormRect& r)
{
    calls_.push_back("DrawFigure " + std::to_string(width) + "x" + std::to_string(height) + " " + Rect(r));
}
void RecordingFormDevice::DrawPicture(std::string_view imageBytes, const FormRect& r)
{
    calls_.push_back("DrawPicture " + Rect(r) + " bytes=" + std::to_string(imageBytes.size()));
}

void RecordingFormDevice::Save()
{
    saved_.push_back(state_);
    calls_.push_back("Save");
}

void RecordingFormDevice::Restore()
{
    // Without a saved state the current one stays, but the call is still logged, so an unmatched
    // Restore shows in the log.
    if (!saved_.empty()) {
        state_ = saved_.back();
        saved_.pop_back();
    }
    calls_.push_back("Restore");
}
