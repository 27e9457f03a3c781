// The choices of the print range dialog: all pages, or a first and last page; and copies.
#pragma once

#include <string_view>

struct InsatsuHaniChoice {
    int pageRange = 0;  // 1: ページ指定
    int firstPage = 1;
    int lastPage = 65535;
};

// The number of a page edit (UTF-8): its digits, full-width ones too, as a number; 0 when empty,
// not a number or too large for an int.
int ParsePageNumber(std::string_view text);

// All pages (1 to 65535), or the pages typed: an empty last page or one below the first prints
// the first page only. False when a range has no first page (empty or 0): nothing could print.
bool MakeInsatsuHani(bool pageRange, std::string_view firstText, std::string_view lastText,
                     InsatsuHaniChoice* choice);
