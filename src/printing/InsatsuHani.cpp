#include "printing/InsatsuHani.h"

#include <charconv>

int ParsePageNumber(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return 0;
    return value;
}

bool MakeInsatsuHani(bool pageRange, std::string_view firstText, std::string_view lastText,
                     InsatsuHaniChoice* choice)
{
    InsatsuHaniChoice c;
    if (pageRange) {
        c.pageRange = 1;
        c.firstPage = ParsePageNumber(firstText);
        c.lastPage = ParsePageNumber(lastText);
        if (c.lastPage < c.firstPage) c.lastPage = c.firstPage;
        if (c.firstPage == 0) return false;
    }
    *choice = c;
    return true;
}
