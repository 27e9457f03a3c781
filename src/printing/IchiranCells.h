// What the master list printouts share ("[単体材料一覧表]", "[複合材料一覧表]", "[歩掛材料一覧表]"):
// amounts as grouped currency text, texts right-aligned in a cell, captions spread over 40 % of
// their column, the block centred on the sheet and kept on it, the title over the table and the
// footer with the page number and the company's print name. Distances are 0.1 mm below the
// page top (positive), drawn at -d on the device.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FormDevice.h"

// The body font of the lists: mincho `height` high, `width` wide (0: the face's own).
FormFont IchiranMincho(int height, int width = 0);

// A money value with a comma before every group of three whole digits and its decimals
// unchanged: 1,234,567.5; -1,234; 999.
std::string FormatAmountText(std::int64_t value);

// `cp932` in the current font, its right end 5 left of `right`, vertically centred between `top`
// and `bottom`; nothing is clipped and `left` is not used.
void DrawRightText(IFormDevice& device, std::string_view cp932, int left, int top, int right, int bottom);

// A column caption with its top at `top`: narrower than 40 % of the column, spread one
// character at a time over a centred span of 40 %; else centred, drawn in `narrow` when wider
// than the column less 20. The body font is selected on the device before the call.
void DrawSpreadCaption(IFormDevice& device, std::string_view cp932, int colLeft, int colWidth, int top,
                       const FormFont& narrow);

// Where a list's block stands on the sheet (0.1 mm from the printable origin).
struct IchiranPlacement {
    int left = 0;
    int top = 0;
};
// Centred on the physical sheet less the printer's offsets (the horizontal offset scaled by
// `leftPercent` / 100), pulled inside the printable width; a block that would run past the
// printable area is moved inside it, so the title, the table and the footer stay on the sheet.
IchiranPlacement PlaceIchiranBlock(const IFormDevice& device, int width, int height, int leftPercent = 100);

// The title centred over the table, 38 high and wide, its top at `top`.
void DrawIchiranTitle(IFormDevice& device, std::string_view cp932, int left, int width, int top);
// "P-n" 210 left of the table's right edge and the company's print name centred, their top at
// `top`, in the body font.
void DrawIchiranFooter(IFormDevice& device, int left, int width, int top, int page, std::string_view company);
// Today's date "%Y/%m/%d" (local), right-aligned at `right`, its top at `top`.
void DrawIchiranDate(IFormDevice& device, int right, int top);
