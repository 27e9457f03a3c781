/*
 * Writes a date or an amount into the caller's char buffer as NUL-terminated text.
 */
#include "common/CardText.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/CurrencyText.h"

void FormatPackedDatePadded(const PackedDate& date, char out[11])
{
    if (date.year != 0 && date.month != 0 && date.day != 0)
        std::snprintf(out, 11, "%4d/%2d/%2d", date.year % 10000, date.month % 100, date.day % 100);
    else
        std::memcpy(out, "    /  /  ", 11);
}

int FormatYen(std::int64_t value, char* out, std::size_t size)
{
    if (out == nullptr || size == 0) return 0;
    const std::string text = std::string(1, kYenSignByte) + GroupedCurrencyText(value);
    // The NUL counts too: 12340000 becomes the sign and "1,234", 6 bytes, so `size` must be at
    // least 7.
    if (text.size() + 1 > size) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}
