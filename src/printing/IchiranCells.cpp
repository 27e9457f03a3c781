/*
 * Draws the cells, captions, title, footer and date of a list page and works out where its block
 * stands. Each drawing function sets the text alignment it needs and leaves it set. Only the title
 * and an over-wide caption select a font; the rest print in the one already selected, so the
 * caller's order of font selection matters.
 */
#include "printing/IchiranCells.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/CurrencyText.h"
#include "common/InsatsuFont.h"
#include "common/SjisChars.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"

FormFont IchiranMincho(int height, int width)
{
    CInsatsuFont f;
    f.CreateFormFont(0, height, width, 0, 0, 0);
    return f.ToFormFont();
}

std::string FormatAmountText(std::int64_t value) { return GroupedCurrencyText(value); }

void DrawRightText(IFormDevice& device, std::string_view cp932, int, int top, int right, int bottom)
{
    const FormSize ext = device.GetTextExtent(cp932);
    device.SetTextAlign(kTextLeft | kTextTop);
    // With right 500 and a text 120 wide, x is 375; with top 100, bottom 160 and a height of 40, y
    // is -110.
    device.TextOut(right - ext.cx - 5, -((top + bottom - ext.cy) / 2), cp932);
}

void DrawSpreadCaption(IFormDevice& device, std::string_view cp932, int colLeft, int colWidth, int top,
                       const FormFont& narrow)
{
    const FormSize ext = device.GetTextExtent(cp932);
    const int n = CountNonBlankChars(cp932);
    // The test for n also keeps the divisor n - 1 below from being zero.
    if (ext.cx * 10 < colWidth * 4 && n > 1) {
        const int span = colWidth * 4 / 10;
        const int start = colLeft + (colWidth - span) / 2;
        // Room for one average character is kept at the end. Column 500, text 120, 4 characters:
        // span 200, step (200 - 30) / 3 = 56, so the last one starts at 168 and ends near 198.
        const int step = (span - ext.cx / n) / (n - 1);
        device.SetTextAlign(kTextLeft | kTextTop);
        int k = 0;
        for (std::size_t i = 0; i < cp932.size();) {
            // A lead byte takes its trail byte along; one cut off at the end of the text counts as
            // a single byte, so i never passes the end.
            const std::size_t len = IsSjisLeadByte(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size() ? 2 : 1;
            if (!(len == 1 && cp932[i] == ' ')) device.TextOut(start + k++ * step, -top, cp932.substr(i, len));
            i += len;
        }
        return;
    }
    // The narrow font stays selected, so the body font has to be selected again before the next
    // caption.
    if (ext.cx > colWidth - 20) device.SelectFont(narrow);
    device.SetTextAlign(kTextCenter | kTextTop);
    device.TextOut(colLeft + colWidth / 2, -top, cp932);
}

IchiranPlacement PlaceIchiranBlock(const IFormDevice& device, int width, int height, int leftPercent)
{
    const FormDeviceCaps caps = device.GetCaps();
    const int physW = device.PixelsToUnitsX(caps.physicalWidth);
    const int physH = device.PixelsToUnitsY(caps.physicalHeight);
    const int printW = device.PixelsToUnitsX(caps.printableWidth);
    const int printH = device.PixelsToUnitsY(caps.printableHeight);
    IchiranPlacement p;
    // Sheet 2100, block 1900 and offset 50 give 50; a leftPercent of 80 makes it 40.
    p.left = ((physW - width) / 2 - device.PixelsToUnitsX(caps.physicalOffsetX)) * leftPercent / 100;
    if (p.left + width > printW) p.left = printW - width;
    // Done after the right-edge limit, so that a block wider than the printable area starts at 0,
    // not at a negative position.
    p.left = std::max(0, p.left);
    p.top = (physH - height) / 2 - device.PixelsToUnitsY(caps.physicalOffsetY);
    if (p.top + height > printH) p.top = printH - height;
    p.top = std::max(0, p.top);
    return p;
}

void DrawIchiranTitle(IFormDevice& device, std::string_view cp932, int left, int width, int top)
{
    // Stays selected on return, so the body font must be selected before the footer.
    device.SelectFont(IchiranMincho(38, 38));
    device.SetTextAlign(kTextCenter | kTextTop);
    device.TextOut(left + width / 2, -top, cp932);
}

void DrawIchiranFooter(IFormDevice& device, int left, int width, int top, int page, std::string_view company)
{
    device.SetTextAlign(kTextLeft | kTextTop);
    device.TextOut(left + width - 210, -top, "P-" + std::to_string(page));
    if (company.empty()) return;
    device.SetTextAlign(kTextCenter | kTextTop);
    device.TextOut(left + width / 2, -top, company);
}

void DrawIchiranDate(IFormDevice& device, int right, int top)
{
    const ClockTime today = Clock::NowLocal();
    char date[16];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", today.year, today.month, today.day);
    device.SetTextAlign(kTextRight | kTextTop);
    device.TextOut(right, -top, date);
}
