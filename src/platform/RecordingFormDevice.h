// A form device that draws nothing and logs every call with its logical coordinates, so the
// place of every item of a form is tested without fonts or printers. Metrics are fixed: a
// byte is half the font height wide (or the font's width when one is given) and a text is as
// high as its font.
#pragma once

#include <string>
#include <vector>

#include "platform/FormDevice.h"

class RecordingFormDevice : public IFormDevice {
public:
    explicit RecordingFormDevice(FormDeviceCaps caps = DefaultCaps()) : caps_(caps) {}
    // An A4 portrait sheet at 600 pixels per inch without margins.
    static FormDeviceCaps DefaultCaps();

    void SetMappingMode(MappingMode mode) override;
    MappingMode GetMappingMode() const override { return state_.mode; }
    FormDeviceCaps GetCaps() const override { return caps_; }
    void SetCaps(const FormDeviceCaps& caps) { caps_ = caps; }

    void SelectFont(const FormFont& font) override;
    void SetTextAlign(unsigned align) override;
    unsigned GetTextAlign() const override { return state_.align; }
    FormSize GetTextExtent(std::string_view cp932) override;
    void TextOut(int x, int y, std::string_view cp932, const FormRect* clip = nullptr,
                 const int* advances = nullptr) override;

    void SelectPen(FormPenStyle style, int width) override;
    // Logged as "SelectPen solid 0 rgb=c00000".
    void SelectColorPen(FormPenStyle style, int width, std::uint32_t rgb) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void FrameRect(const FormRect& r) override;
    void FillWhite(const FormRect& r) override;
    void DrawFigure32(const std::uint8_t* bits128, const FormRect& r) override;
    // Logged as "DrawFigure 48x60 left,top,right,bottom".
    void DrawFigure(const std::uint8_t* bits, int width, int height, const FormRect& r) override;
    void DrawPicture(std::string_view imageBytes, const FormRect& r) override;
    void Save() override;
    void Restore() override;

    // One line per call, e.g. "TextOut 650,-500 align=0 \"見積書\"" (text shown as UTF-8).
    const std::vector<std::string>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    // Marks a page boundary in the log (the page loop calls it).
    void Log(const std::string& line) { calls_.push_back(line); }

private:
    struct State {
        MappingMode mode = MappingMode::HiMetric;
        FormFont font;
        unsigned align = 0;
        FormPenStyle pen = FormPenStyle::Solid;
        int penWidth = 0;
    };
    int ByteWidth() const;

    FormDeviceCaps caps_;
    State state_;
    std::vector<State> saved_;
    std::vector<std::string> calls_;
};
