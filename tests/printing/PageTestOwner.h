// A small print owner for tests: a few pages of a frame, a title, a rule and a figure, placed
// from the form origin (6.5 mm from the left, 5 mm from the top, less the printer's offset).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/PrintJob.h"

class PageTestOwner : public IPrintOwner {
public:
    unsigned pages = 3;
    int paper = kPaperA4;
    int orientation = kOrientPortrait;
    bool prepare = true;
    // The owner ends the job itself, past its last page, as the page-list owners do (no last
    // page given to the loop).
    bool openEnded = false;
    std::function<void(unsigned page)> onPage;  // called as each page is printed
    std::function<void()> onEnd;                // called as the job ends
    std::vector<std::string> log;
    unsigned printCalls = 0;

    bool OnPreparePrinting(CPrintInfo& info) override
    {
        log.push_back("prepare");
        info.minPage = 1;
        if (!openEnded) info.maxPage = pages;
        info.paperCode = paper;
        info.orientation = orientation;
        return prepare;
    }
    void OnBeginPrinting(IFormDevice&, CPrintInfo&) override { log.push_back("begin"); }
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override
    {
        device.SetMappingMode(MappingModeOf(paper));
        if (info.currentPage > pages) info.continuePrinting = false;
    }
    void OnPrint(IFormDevice& device, CPrintInfo& info) override
    {
        ++printCalls;
        log.push_back("page " + std::to_string(info.currentPage));
        const int u = device.UnitsPerMm();
        const FormDeviceCaps caps = device.GetCaps();
        const int x0 = 65 * u / 10 - device.PixelsToUnitsX(caps.physicalOffsetX);
        const int y0 = -(5 * u - device.PixelsToUnitsY(caps.physicalOffsetY));
        const int w = info.drawRect.right - 2 * x0;
        device.SelectPen(FormPenStyle::Solid, u / 5);
        device.FrameRect({x0, y0, x0 + w, y0 - 40 * u});
        FormFont font;
        font.face = "ＭＳ ゴシック";
        font.height = 8 * u;
        font.weight = 300;
        device.SelectFont(font);
        device.SetTextAlign(kTextCenter | kTextTop);
        device.TextOut(x0 + w / 2, y0 - 5 * u, Utf8ToCp932("見積書 " + std::to_string(info.currentPage)).value());
        device.SelectPen(FormPenStyle::Dot, 0);
        device.Line(x0, y0 - 20 * u, x0 + w, y0 - 20 * u);
        std::uint8_t figure[128];
        for (int i = 0; i < 128; ++i) figure[i] = (i / 4) % 2 ? 0xF0 : 0x0F;
        device.DrawFigure32(figure, {x0 + 5 * u, y0 - 25 * u, x0 + 15 * u, y0 - 35 * u});
        if (onPage) onPage(info.currentPage);
    }
    void OnEndPrinting(IFormDevice&, CPrintInfo&) override
    {
        log.push_back("end");
        if (onEnd) onEnd();
    }
    unsigned GetPageCount() const override { return pages; }
};
