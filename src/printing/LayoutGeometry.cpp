/*
 * Computes how large a page appears on the canvas and converts between 0.01 mm, printer pixels and
 * screen pixels. ComputePageMetrics turns the printer page into screen size and a fitting scale,
 * which ComputePageRect then multiplies by the zoom to place the page and derive scroll ranges.
 * The LayoutConversion methods share two integer helpers, one for each direction, and a zero
 * divisor gives 0.
 */
#include "printing/LayoutGeometry.h"

#include <algorithm>

#include "common/Money.h"
#include "printing/InsatsuShoshiki.h"

void LayoutPagePixels(int formId, int paper, int orientation, int physicalWidth, int physicalHeight, int dpiX,
                      int dpiY, int& width, int& height)
{
    width = physicalWidth;
    height = physicalHeight;
    if (!IsEnvelopeForm(formId)) return;
    // An envelope layout shows the envelope itself, not the sheet it is carried on.
    const PaperSize s = GetEnvelopeSize(paper, orientation);
    if (s.width <= 0 || s.height <= 0) return;
    width = static_cast<int>(MulDiv(s.width, dpiX, 2540));
    height = static_cast<int>(MulDiv(s.height, dpiY, 2540));
}

LayoutPageMetrics ComputePageMetrics(const LayoutPageInput& in, int clientHeight)
{
    LayoutPageMetrics m;
    m.screenWidth = static_cast<int>(MulDiv(in.printerWidth, in.screenDpiX, in.printerDpiX));
    m.screenHeight = static_cast<int>(MulDiv(in.printerHeight, in.screenDpiY, in.printerDpiY));
    const int h = clientHeight;
    // The longer side is fitted to the client height: a page of 800 by 600 at height 400 would
    // become 533 wide, so the scale is 400/800.
    if (m.screenHeight > 0 && MulDiv(m.screenWidth, h, m.screenHeight) > h) m.whole = {h, std::max(1, m.screenWidth)};
    else m.whole = {h, std::max(1, m.screenHeight)};
    return m;
}

LayoutPagePlacement ComputePageRect(const LayoutPageMetrics& m, int zoom, int clientW, int clientH, int barW,
                                    int barH)
{
    LayoutPagePlacement p;
    p.scale = m.whole;
    if (zoom == 1) p.scale.num *= 2;
    else if (zoom == 2) p.scale.num *= 3;
    const int pw = static_cast<int>(MulDiv(m.screenWidth, p.scale.num, p.scale.den));
    const int ph = static_cast<int>(MulDiv(m.screenHeight, p.scale.num, p.scale.den));
    p.page = {8, 8, 8 + pw, 8 + ph};
    if (zoom == 0) {
        const int dx = (clientW - pw) / 2, dy = (clientH - ph) / 2;
        p.page = {p.page.left + dx, p.page.top + dy, p.page.right + dx, p.page.bottom + dy};
        return p;
    }
    const int extentW = pw + 16, extentH = ph + 16;
    int cw = clientW, ch = clientH;
    // A page that fits in width needs no horizontal bar, so the bar's height is given back before
    // the height is tested.
    if (cw >= extentW) {
        ch += barH;
        const int dx = (cw - pw) / 2;
        p.page.left += dx;
        p.page.right += dx;
    }
    if (ch >= extentH) {
        cw += barW;
        const int dy = (ch - ph) / 2;
        p.page.top += dy;
        p.page.bottom += dy;
    }
    // The range is what does not fit, with -1 for no scrolling: extent 1016 in 800 gives 216.
    p.hRange = cw < extentW ? extentW - cw : -1;
    p.vRange = ch < extentH ? extentH - ch : -1;
    return p;
}

namespace {

int Forward(std::int64_t v, std::int64_t screen, std::int64_t dpi, std::int64_t printer, bool roundUp)
{
    const std::int64_t d = printer * 2540;
    if (d == 0) return 0;
    // Rounding up starts at a fraction of about 0.2: 1.1 stays 1, while 1.3 becomes 2.
    const std::int64_t r = roundUp ? 4 * d / 5 : d / 2;
    return static_cast<int>((screen * dpi * v + r) / d);
}

int Back(std::int64_t p, std::int64_t screen, std::int64_t dpi, std::int64_t printer)
{
    // The inverse of Forward, rounded to nearest for positive input; 64-bit arguments keep the
    // products out of int range trouble.
    const std::int64_t d = screen * dpi;
    if (d == 0) return 0;
    return static_cast<int>((p * printer * 2540 + d / 2) / d);
}

}  // namespace

int LayoutConversion::MmToScreenX(int x, bool roundUp) const { return Forward(x, W, dpiX, PW, roundUp); }
int LayoutConversion::MmToScreenY(int y, bool roundUp) const { return Forward(y, H, dpiY, PH, roundUp); }
int LayoutConversion::ScreenToMmX(int px) const { return Back(px, W, dpiX, PW); }
int LayoutConversion::ScreenToMmY(int px) const { return Back(px, H, dpiY, PH); }
int LayoutConversion::PrinterToScreenX(int px) const { return PW ? static_cast<int>(MulDiv(px, W, PW)) : 0; }
int LayoutConversion::PrinterToScreenY(int px) const { return PH ? static_cast<int>(MulDiv(px, H, PH)) : 0; }
