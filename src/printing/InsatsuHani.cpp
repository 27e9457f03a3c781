/*
 * Reads the page range typed in the dialog; ParsePageNumber returns 0 for unusable text, and
 * MakeInsatsuHani takes that as a missing page.
 */
#include "printing/InsatsuHani.h"

#include <limits>

#include "common/NumberText.h"

int ParsePageNumber(std::string_view text)
{
    const std::optional<std::int64_t> value = ReadTypedInteger(text);
    if (!value || *value < 0 || *value > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(*value);
}

bool MakeInsatsuHani(bool pageRange, std::string_view firstText, std::string_view lastText,
                     InsatsuHaniChoice* choice)
{
    InsatsuHaniChoice c;
    if (pageRange) {
        c.pageRange = 1;
        c.firstPage = ParsePageNumber(firstText);
        c.lastPage = ParsePageNumber(lastText);
        // "5" with an empty last page gives 5 to 5.
        if (c.lastPage < c.firstPage) c.lastPage = c.firstPage;
        // Returns before *choice is written, so the caller's previous values stay.
        if (c.firstPage == 0) return false;
    }
    *choice = c;
    return true;
}
